/*
 * Tests the file helpers against the real file system: name parsing, copying and deleting, private
 * temporary names, program and settings folders, and replacing a file atomically. Most tests that
 * write work in a temporary folder that the fixture creates and removes for each test. Atomic
 * replacement is checked by making it fail at a chosen step and then looking at the target and at
 * what is left in the folder. Leftovers carry a process id in their names, so the tests make one
 * from an ended process and one from their own. Overrides, umask, environment and current
 * directory belong to the whole process, so tests that change them set them back.
 */
#include "SysUtils.h"
#include "SysUtilsTestPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Replaces any earlier contents. The assertion leaves only this helper, so the calling test
// carries on after a failure.
void WriteText(const String& fileName, const QByteArray& data)
{
    QFile f(fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray ReadText(const String& fileName)
{
    QFile f(fileName);
    // The marker tells a file that cannot be opened from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

mode_t ModeOf(const String& path)
{
    // Cleared first because the result of stat is not checked: for a missing path the mode is then
    // 0, which matches none of the expected values.
    struct stat st {};
    stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// The id of a process that has ended.
qint64 EndedProcessId()
{
    // The child leaves through _exit so that it does not run the test program's exit handlers or
    // flush its copied buffers. Waiting for it matters too, since an ended child that has not been
    // waited for still exists as a process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class Files : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    // The failure step is global and would otherwise make replacements in later tests fail.
    void TearDown() override { SetReplaceFailureForTesting(std::nullopt); }
    String Path(const char* name) const { return FDir.filePath(name); }
    // Hidden files are included because the temporary copies start with a dot. QDir sorts by name
    // by default, so the result can be compared with an ordered list.
    QStringList Entries() const { return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir FDir;
};

} // namespace

TEST(FileNames, Parts)
{
    EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), "/a/b/");
    EXPECT_EQ(ExtractFilePath("c.txt"), "");
    EXPECT_EQ(ExtractFileName("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(ExtractFileName("/a/b/"), "");
    EXPECT_EQ(ExtractFileExt("/a/b/c.tar.gz"), ".gz");
    // Only a dot after the last slash starts an extension; the one in the folder name does not
    // count.
    EXPECT_EQ(ExtractFileExt("/a.d/file"), "");
    EXPECT_EQ(ChangeFileExt("/a/wvk.mdb", ".ldb"), "/a/wvk.ldb");
    // With no extension to replace, the new one is appended.
    EXPECT_EQ(ChangeFileExt("/a.d/file", ".ini"), "/a.d/file.ini");
    EXPECT_EQ(ChangeFileExt("/a/x.txt", ""), "/a/x");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
}

TEST(ProgramFolder, SameFromAnotherCurrentDirectory)
{
    const String folder = ProgramFolder();
    EXPECT_TRUE(folder.endsWith(u'/'));
    EXPECT_TRUE(FileExists(folder + ExtractFileName(ProgramFileName())));
    const QString old = QDir::currentPath();
    // Moves to the root so that a folder worked out from the current directory would give a
    // different answer.
    ASSERT_TRUE(QDir::setCurrent(QDir::rootPath()));
    EXPECT_EQ(ProgramFolder(), folder);
    QDir::setCurrent(old);
    EXPECT_NE(folder, IncludeTrailingPathDelimiter(QDir::rootPath()));

    // The override is given without a trailing slash and comes back with one, as callers append
    // file names directly.
    SetProgramFolderForTesting("/srv/journal");
    EXPECT_EQ(ProgramFolder(), "/srv/journal/");
    SetProgramFolderForTesting("");
    EXPECT_EQ(ProgramFolder(), folder);
}

TEST_F(Files, ExistDeleteRenameCopy)
{
    const String a = Path("a.txt"), b = Path("b.txt"), c = Path("c.txt");
    WriteText(a, "alpha");
    EXPECT_TRUE(FileExists(a));
    EXPECT_FALSE(FileExists(FDir.path()));
    EXPECT_TRUE(DirectoryExists(FDir.path()));
    EXPECT_FALSE(DirectoryExists(a));

    EXPECT_TRUE(CopyFile(a, b, true));
    EXPECT_EQ(ReadText(b), "alpha");
    // The copy can be read and written by its owner only.
    EXPECT_EQ(ModeOf(b), 0600u);
    // The source now differs from the copy, so the contents of b show whether a later call really
    // copied.
    WriteText(a, "beta");
    EXPECT_FALSE(CopyFile(a, b, true)); // target exists
    EXPECT_EQ(ReadText(b), "alpha");
    EXPECT_TRUE(CopyFile(a, b, false));
    EXPECT_EQ(ReadText(b), "beta");
    EXPECT_FALSE(CopyFile(a, a, false)); // would truncate its own source
    EXPECT_EQ(ReadText(a), "beta");
    EXPECT_FALSE(CopyFile(Path("none"), c, false));

    EXPECT_TRUE(RenameFile(b, c));
    EXPECT_FALSE(FileExists(b));
    EXPECT_FALSE(RenameFile(a, c)); // an existing target is not replaced
    EXPECT_TRUE(DeleteFile(c));
    EXPECT_FALSE(DeleteFile(c));
    EXPECT_FALSE(DeleteFile(FDir.path()));

    EXPECT_TRUE(ForceDirectories(Path("x/y/z")));
    EXPECT_TRUE(DirectoryExists(Path("x/y/z")));
}

TEST(TempFolders, PrivateFolderIsOwnerOnlyAndNamesAreFresh)
{
    EXPECT_TRUE(TempFolder().endsWith(u'/'));
    const String folder = PrivateTempFolder();
    EXPECT_TRUE(folder.startsWith(TempFolder()));
    EXPECT_TRUE(folder.endsWith(u'/'));
    EXPECT_EQ(ModeOf(folder), 0700u);
    // The folder is made once and then reused, so names from separate calls share it.
    EXPECT_EQ(PrivateTempFolder(), folder);

    const String first = PrivateTempFileName("~SM");
    EXPECT_EQ(ExtractFilePath(first), folder);
    EXPECT_TRUE(ExtractFileName(first).startsWith("~SM"));
    EXPECT_FALSE(FileExists(first)); // not created
    // Creating the file takes the name, so the next call has to find another one.
    WriteText(first, "taken");
    const String second = PrivateTempFileName("~SM");
    EXPECT_NE(second, first);
    EXPECT_FALSE(FileExists(second));
    // The private folder is not the fixture's, so the file has to be removed here.
    DeleteFile(first);
}

TEST_F(Files, AtomicReplaceSucceeds)
{
    const String target = Path("wvk.mdb"), source = Path("compact.tmp");
    WriteText(target, "old contents");
    WriteText(source, "new contents");
    // The copy a killed save of the same file left goes with the next save.
    WriteText(FDir.filePath(".wvk.mdb." + QString::number(EndedProcessId()) + "-AbC123"), "copy");
    EXPECT_TRUE(ReplaceFileAtomically(source, target));
    EXPECT_EQ(ReadText(target), "new contents");
    // The source is copied, not moved, so it is still there afterwards.
    EXPECT_EQ(ReadText(source), "new contents");
    EXPECT_EQ(Entries(), (QStringList{"compact.tmp", "wvk.mdb"}));
}

TEST_F(Files, AtomicReplaceKeepsTheTargetsMode)
{
    const String target = Path("wvk.mdb"), source = Path("compact.tmp");
    WriteText(target, "old contents");
    WriteText(source, "new contents");
    // The rename puts a new file in the target's place, so the old mode has to be carried over on
    // purpose. 0640 and 0604 would be lost if the copy simply kept owner-only access.
    for (mode_t mode : {0640, 0604, 0600}) {
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode), 0);
        EXPECT_TRUE(ReplaceFileAtomically(source, target));
        EXPECT_EQ(ModeOf(target), mode);
    }
}

TEST_F(Files, AtomicReplaceOfANewTargetFollowsTheUmask)
{
    const String source = Path("compact.tmp");
    WriteText(source, "new contents");
    // umask can only be read by setting it, so this call saves the old value and the loop then
    // sets its own.
    const mode_t saved = ::umask(0);
    // A new file gets 0666 without the bits in the mask: 022 leaves 0644, 077 leaves 0600 and 002
    // leaves 0664.
    for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {002, 0664}}) {
        ::umask(mask);
        // The mask is part of the name, for example new22.zmt, so each round has a target that
        // does not exist yet.
        const String target = Path(("new" + QByteArray::number(mask, 8) + ".zmt").constData());
        EXPECT_TRUE(ReplaceFileAtomically(source, target));
        EXPECT_EQ(ModeOf(target), expected) << "umask " << std::oct << mask;
        EXPECT_EQ(ReadText(target), "new contents");
    }
    ::umask(saved);
}

// What a killed run left is removed once its process has ended; the names
// of a running process, and other names, stay.
TEST_F(Files, LeftoversOfEndedProcessesAreRemoved)
{
    const String ended = QString::number(EndedProcessId()), running = QString::number(::getpid());
    const QDir dir(FDir.path());
    // A leftover is named with a dot, the target's name, the process id, a hyphen and a suffix.
    // Only the first name fits with an ended process; the others have a running process, no
    // number, no suffix or a different target.
    for (const String& name : {".wvk.mdb." + ended + "-AbC123", ".wvk.mdb." + running + "-AbC123",
                               String(".wvk.mdb.x-AbC123"), ".wvk.mdb." + ended, ".other.mdb." + ended + "-AbC123"})
        WriteText(dir.filePath(name), "copy");
    for (const String& name : {"repair-" + ended + "-Xy12Zq", "repair-" + running + "-Xy12Zq"}) {
        ASSERT_TRUE(dir.mkdir(name));
        // A file inside makes sure that folders are removed together with their contents.
        WriteText(dir.filePath(name + "/~SM.tmp"), "copy");
    }
    EXPECT_EQ(ProcessTag("repair-"), "repair-" + running + "-");

    // The first call handles copies beside one target, the second anything in the folder that
    // starts with the given prefix.
    RemoveStaleReplacements(Path("wvk.mdb"));
    RemoveLeftoversOfEndedProcesses(FDir.path(), "repair-");

    QStringList left = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList expected{".other.mdb." + ended + "-AbC123", ".wvk.mdb." + ended, ".wvk.mdb." + running + "-AbC123",
                         ".wvk.mdb.x-AbC123", "repair-" + running + "-Xy12Zq"};
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST_F(Files, AtomicReplaceStoppedBeforeTheRenameKeepsTheOldFile)
{
    const String target = Path("wvk.mdb"), source = Path("compact.tmp");
    WriteText(target, "old contents");
    WriteText(source, "new contents");
    // These four steps come before the new file is in place, so a failure at any of them must
    // leave the old contents and clean up the temporary copy.
    for (TReplaceStep step : {TReplaceStep::CreateTemp, TReplaceStep::Write, TReplaceStep::Sync, TReplaceStep::Rename}) {
        SetReplaceFailureForTesting(step);
        EXPECT_FALSE(ReplaceFileAtomically(source, target));
        EXPECT_EQ(ReadText(target), "old contents");
        EXPECT_EQ(Entries(), (QStringList{"compact.tmp", "wvk.mdb"})) << "temporary file left";
    }
    // Syncing the folder follows the rename. False therefore does not prove that the target is
    // unchanged.
    SetReplaceFailureForTesting(TReplaceStep::SyncFolder);
    EXPECT_FALSE(ReplaceFileAtomically(source, target)); // reported, though the rename happened
    EXPECT_EQ(ReadText(target), "new contents");

    // Turned off so that the failures below come from real missing paths.
    SetReplaceFailureForTesting(std::nullopt);
    EXPECT_FALSE(ReplaceFileAtomically(Path("missing"), target));
    EXPECT_EQ(ReadText(target), "new contents");
    EXPECT_FALSE(ReplaceFileAtomically(source, Path("no/such/folder/x")));
}

TEST(UserConfigDir, XdgThenHomeThenOverride)
{
    // Saved because both variables are changed for the whole process. Each result below follows
    // the latest change, so the folder is not fixed at the first call.
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME"), oldHome = qgetenv("HOME");
    qputenv("HOME", "/home/someone");
    qputenv("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(UserConfigDir(), "/xdg/config/");
    qputenv("XDG_CONFIG_HOME", "");
    EXPECT_EQ(UserConfigDir(), "/home/someone/.config/");
    qputenv("XDG_CONFIG_HOME", "relative/path"); // not absolute: ignored
    EXPECT_EQ(UserConfigDir(), "/home/someone/.config/");
    // The override wins over both variables.
    SetUserConfigDirForTesting("/tmp/cfg");
    EXPECT_EQ(UserConfigDir(), "/tmp/cfg/");
    SetUserConfigDirForTesting("");
    EXPECT_EQ(UserConfigDir(), "/home/someone/.config/");
    qputenv("XDG_CONFIG_HOME", oldXdg);
    qputenv("HOME", oldHome);
}
