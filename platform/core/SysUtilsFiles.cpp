// File names, files and folders, the private temporary folder and the atomic
// replacement of a file.
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The system calls below need the name as bytes in the file system's encoding, not as a QString.
QByteArray Native(const String& fileName) { return QFile::encodeName(fileName); }

// Writes all of `data` to `fd`, resuming after partial writes.
bool WriteAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        // A signal may interrupt the call before anything is written; the same bytes are then
        // tried again. A result of 0 counts as failure, as the loop could otherwise run forever.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Copies the contents of `source` into the open descriptor `fd`.
bool CopyContents(const String& source, int fd)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    char buffer[64 * 1024];
    // read gives 0 at the end of the file and a negative number on an error, so an error fails the
    // copy instead of passing for the end.
    for (qint64 n; (n = in.read(buffer, sizeof buffer)) != 0;)
        if (n < 0 || !WriteAll(fd, buffer, n))
            return false;
    return true;
}

bool SameFile(const String& a, const String& b)
{
    // Canonical paths resolve symbolic links, so a file and a link to it count as the same. Both
    // must exist, because the canonical path of a missing file is empty and two missing files
    // would seem equal.
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// The private temporary folder, removed with everything in it at exit.
class PrivateFolder {
public:
    const String& Path()
    {
        // The folder is made on the first request. If that fails, FPath stays empty and the next
        // call tries again.
        if (FPath.isEmpty()) {
            QByteArray pattern = Native(TempFolder() + ProgramName() + QStringLiteral("-XXXXXX"));
            // mkdtemp replaces the six X in the buffer itself with a unique ending and opens the
            // folder to its owner alone, so the pattern holds the real name afterwards.
            if (!::mkdtemp(pattern.data()))
                throw Exception(CannotCreateFolderText(QFile::decodeName(pattern), errno));
            FPath = IncludeTrailingPathDelimiter(QFile::decodeName(pattern));
        }
        return FPath;
    }

    ~PrivateFolder()
    {
        // Without this test a program that never asked for the folder would call the removal with
        // an empty path.
        if (!FPath.isEmpty())
            QDir(FPath).removeRecursively();
    }

private:
    String FPath;
};

PrivateFolder& ThePrivateFolder()
{
    static PrivateFolder folder;
    return folder;
}

std::optional<TReplaceStep>& FailingStep()
{
    static std::optional<TReplaceStep> step;
    return step;
}

// An empty optional equals no step, so nothing fails unless a test has chosen a step.
bool Fails(TReplaceStep step) { return FailingStep() == step; }

// Syncing a file does not cover its entry in the folder; the folder needs an fsync of its own for
// a rename to last through a crash.
bool SyncFolder(const String& folder)
{
    const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

String& UserConfigOverride()
{
    static String dir;
    return dir;
}

} // namespace

String ProgramFileName()
{
    static const String name = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return name;
}

namespace {
String& ProgramFolderOverride()
{
    static String folder;
    return folder;
}
} // namespace

String ProgramFolder()
{
    return ProgramFolderOverride().isEmpty() ? ExtractFilePath(ProgramFileName()) : ProgramFolderOverride();
}

void SetProgramFolderForTesting(const String& dir)
{
    // The empty text is tested first because IncludeTrailingPathDelimiter would turn it into "/".
    // Empty removes the override.
    ProgramFolderOverride() = dir.isEmpty() ? String() : IncludeTrailingPathDelimiter(dir);
}

// Without a delimiter lastIndexOf gives -1, so the path is empty and ExtractFileName returns the
// whole name. Otherwise the path keeps its final delimiter: "/a/b.txt" gives "/a/".
String ExtractFilePath(const String& fileName) { return fileName.left(fileName.lastIndexOf(PathDelim) + 1); }

String ExtractFileName(const String& fileName) { return fileName.mid(fileName.lastIndexOf(PathDelim) + 1); }

String ExtractFileExt(const String& fileName)
{
    // The dot is looked for in the name alone, so "/a.b/c" has no extension. The result includes
    // the dot.
    const String name = ExtractFileName(fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? String() : name.mid(dot);
}

String ChangeFileExt(const String& fileName, const String& extension)
{
    // The last extension is replaced, or the new one appended if there is none: "a.tar.gz" with
    // ".zip" gives "a.tar.zip". The extension has to bring its own dot.
    return fileName.left(fileName.size() - ExtractFileExt(fileName).size()) + extension;
}

String IncludeTrailingPathDelimiter(const String& path)
{
    return path.endsWith(PathDelim) ? path : path + PathDelim;
}

// From "/a/b/x.txt" to "/a/c/y.txt" the empty first part and "a" are common; one folder of the
// base is left, which gives "../c/y.txt".
String ExtractRelativePath(const String& baseName, const String& destName)
{
    const QStringList base = ExtractFilePath(baseName).split(PathDelim);
    const QStringList dest = destName.split(PathDelim);
    // The last part of base is the empty text after its final delimiter,
    // the last part of dest the file name: neither is a folder.
    qsizetype common = 0;
    while (common < base.size() - 1 && common < dest.size() - 1 && base[common] == dest[common])
        ++common;
    // Nothing in common, as between an absolute and a relative name, means there is no way from
    // one to the other, so the name is returned unchanged.
    if (common == 0)
        return destName;
    String result;
    for (qsizetype i = common; i < base.size() - 1; ++i)
        result += QStringLiteral("..") + PathDelim;
    return result + dest.mid(common).join(PathDelim);
}

String SysErrorMessage(int errorCode)
{
    switch (errorCode) {
    case ENOENT:
        return QStringLiteral(u"系统找不到指定的文件。");
    case ENOTDIR:
        return QStringLiteral(u"系统找不到指定的路径。");
    case EACCES:
    case EPERM:
    case EISDIR:
        return QStringLiteral(u"拒绝访问。");
    case EEXIST:
        return QStringLiteral(u"文件已存在。");
    case ENOSPC:
        return QStringLiteral(u"磁盘空间不足。");
    case EROFS:
        return QStringLiteral(u"介质受写入保护。");
    case ENAMETOOLONG:
        return QStringLiteral(u"文件名或扩展名太长。");
    case EMFILE:
    case ENFILE:
        return QStringLiteral(u"系统无法打开文件。");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral(u"另一个程序正在使用此文件，进程无法访问。");
    case EIO:
        return QStringLiteral(u"由于 I/O 设备错误，无法运行此项请求。");
    default:
        return QString::fromLocal8Bit(std::strerror(errorCode));
    }
}

String CannotOpenFileText(const String& fileName, int errorCode)
{
    // Both values go in with one call of arg, so a "%2" inside a file name is not taken for a
    // placeholder.
    return QStringLiteral(u"无法打开文件“%1”。%2").arg(fileName, SysErrorMessage(errorCode));
}

String CannotCreateFileText(const String& fileName, int errorCode)
{
    return QStringLiteral(u"无法创建文件“%1”。%2").arg(fileName, SysErrorMessage(errorCode));
}

String CannotCreateFolderText(const String& dir, int errorCode)
{
    return QStringLiteral(u"无法创建文件夹“%1”。%2").arg(dir, SysErrorMessage(errorCode));
}

bool FileExists(const String& fileName)
{
    const QFileInfo info(fileName);
    return !fileName.isEmpty() && info.exists() && !info.isDir();
}

bool DirectoryExists(const String& dir) { return !dir.isEmpty() && QFileInfo(dir).isDir(); }

bool ForceDirectories(const String& dir) { return !dir.isEmpty() && QDir().mkpath(dir); }

bool DeleteFile(const String& fileName) { return FileExists(fileName) && QFile::remove(fileName); }

// QFile::rename does not overwrite: it fails when a file named newName exists.
bool RenameFile(const String& oldName, const String& newName) { return QFile::rename(oldName, newName); }

bool CopyFile(const String& source, const String& target, bool failIfExists)
{
    // Opening the target empties it, so copying a file onto itself would lose its contents; that
    // case is refused first.
    if (!FileExists(source) || SameFile(source, target))
        return false;
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0);
    // The mode applies to a file created here; an existing target keeps its permissions.
    const int fd = ::open(Native(target).constData(), flags, 0600);
    if (fd < 0)
        return false;
    const bool copied = CopyContents(source, fd);
    // close comes first in the condition so that it also runs after a failed copy. It can itself
    // report a late write error.
    return ::close(fd) == 0 && copied;
}

String TempFolder() { return IncludeTrailingPathDelimiter(QDir::tempPath()); }

String PrivateTempFolder() { return ThePrivateFolder().Path(); }

// Finds a free name but does not create the file. The counter is shared by all prefixes and goes
// on from call to call.
String PrivateTempFileName(const String& prefix)
{
    static int counter = 0;
    String name;
    do
        name = PrivateTempFolder() + prefix + QString::number(++counter) + QStringLiteral(".tmp");
    while (QFileInfo::exists(name));
    return name;
}

namespace {

String FolderOf(const String& fileName)
{
    // A bare name gets "./", because SyncFolder cannot open an empty path.
    return ExtractFilePath(fileName).isEmpty() ? QStringLiteral("./") : ExtractFilePath(fileName);
}

// The copies ReplaceFileAtomically makes beside a target begin with this,
// then the process id.
String ReplacementPrefix(const String& target) { return u'.' + ExtractFileName(target) + u'.'; }

// The process's file mode creation mask, read without changing it where
// the system tells it.
mode_t CurrentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            bool ok = false;
            if (line.startsWith("Umask:"))
                if (const uint mask = line.mid(6).trimmed().toUInt(&ok, 8); ok)
                    return mode_t(mask);
        }
    // umask can be read only by setting it, so the old value is put back at once. Files that
    // another thread creates between the two calls would not be masked.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Gives the new file the permissions of the file it replaces, and its group
// where the process may set it; a new target gets what the umask leaves of
// read and write for all, as any file the user makes.
bool TakeModeOf(const String& target, int fd)
{
    struct stat original {};
    // With no file to take the mode from, a umask of 022 gives 0644. The call is needed because
    // mkstemp creates its file with 0600.
    if (::stat(Native(target).constData(), &original) != 0)
        return ::fchmod(fd, 0666 & ~CurrentUmask()) == 0;
    (void)!::fchown(fd, uid_t(-1), original.st_gid);
    // The mask keeps the nine permission bits and drops set-user-ID, set-group-ID and sticky.
    return ::fchmod(fd, original.st_mode & 0777) == 0;
}

// Signal 0 sends nothing and merely checks the process. EPERM means that it exists but belongs to
// another user.
bool ProcessRuns(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

} // namespace

// RemoveLeftoversOfEndedProcesses reads the process id back from between the prefix and the "-",
// so the two must keep the same form.
String ProcessTag(const String& prefix)
{
    return prefix + QString::number(::getpid()) + u'-';
}

void RemoveLeftoversOfEndedProcesses(const String& folder, const String& prefix)
{
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList({prefix + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System)) {
        const String rest = entry.fileName().mid(prefix.size());
        bool isNumber = false;
        const qint64 pid = rest.left(rest.indexOf(u'-')).toLongLong(&isNumber);
        // Names that do not have the form number, "-", rest are left alone, as are those of
        // running processes. For ".a.txt.1234-Ab12Cd" and the prefix ".a.txt." the id is 1234. Ids
        // up to 0 are excluded because kill would address process groups with them.
        if (!isNumber || pid <= 0 || !rest.contains(u'-') || ProcessRuns(pid))
            continue;
        // isDir follows links, so a link to a folder is removed as a link and the folder behind it
        // keeps its contents.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

void RemoveStaleReplacements(const String& target)
{
    RemoveLeftoversOfEndedProcesses(FolderOf(target), ReplacementPrefix(target));
}

bool ReplaceFileAtomically(const String& source, const String& target)
{
    RemoveStaleReplacements(target);
    const String folder = FolderOf(target);
    // The copy is made in the target's own folder because rename is atomic only within one file
    // system.
    QByteArray temp = Native(folder + ProcessTag(ReplacementPrefix(target)) + QStringLiteral("XXXXXX"));
    const int fd = Fails(TReplaceStep::CreateTemp) ? -1 : ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // The contents must be complete and synced before the rename; otherwise a crash could leave
    // the target's name on an unfinished file.
    const bool written = !Fails(TReplaceStep::Write) && TakeModeOf(target, fd) && CopyContents(source, fd);
    const bool synced = written && !Fails(TReplaceStep::Sync) && ::fsync(fd) == 0;
    // Closed whether or not the earlier steps worked, so that no descriptor is left open on
    // failure.
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed || Fails(TReplaceStep::Rename) || ::rename(temp.constData(), Native(target).constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    // By now the target is already replaced, so false here means that the rename may not last
    // through a crash, not that the old file is still there.
    return !Fails(TReplaceStep::SyncFolder) && SyncFolder(folder);
}

void SetReplaceFailureForTesting(std::optional<TReplaceStep> step) { FailingStep() = step; }

namespace {

// Count points to the caller's argc, so later changes to it are seen here. A null Count means that
// no arguments have been given yet.
struct TProgramArguments {
    int* Count = nullptr;
    char** Values = nullptr;
};

TProgramArguments& GivenArguments()
{
    static TProgramArguments arguments;
    if (!arguments.Count) {
        // Stands in until SetProgramArguments is called: one argument, the path of the executable,
        // with the closing null of an argv. The statics keep the memory valid after the return.
        static int count = 1;
        static QByteArray executable = QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
        static char* values[] = {executable.data(), nullptr};
        arguments = {&count, values};
    }
    return arguments;
}

} // namespace

// argc and argv are kept by address and must live as long as anything asks for the arguments.
void SetProgramArguments(int& argc, char** argv)
{
    GivenArguments() = {&argc, argv};
}

int& ProgramArgumentCount() { return *GivenArguments().Count; }

char** ProgramArguments() { return GivenArguments().Values; }

String ProgramName()
{
    // This is the name the program was started with, which can differ from the file
    // ProgramFileName finds if it was started through a link.
    return QFileInfo(QFile::decodeName(ProgramArguments()[0])).fileName();
}

String UserConfigDir()
{
    if (!UserConfigOverride().isEmpty())
        return UserConfigOverride();
    const String xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative or missing XDG_CONFIG_HOME is passed over in favour of .config in the home
    // folder. Each of the three results ends with the delimiter.
    if (QDir::isAbsolutePath(xdg))
        return IncludeTrailingPathDelimiter(xdg);
    return IncludeTrailingPathDelimiter(QDir::homePath()) + QStringLiteral(".config/");
}

void SetUserConfigDirForTesting(const String& dir)
{
    UserConfigOverride() = dir.isEmpty() ? String() : IncludeTrailingPathDelimiter(dir);
}
