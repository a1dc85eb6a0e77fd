/*
 * Checks a registry kept in an ini-like file in the user's configuration folder. TRegistry opens a
 * key by path and then reads and writes values in it, and TRegistryIniFile reaches the same store
 * through sections and names. Reads follow the file as it is at that moment, so a second object or
 * an outside edit is seen at once. The fixture points the configuration folder at a temporary one,
 * and the file and its folder come into being with the first write.
 */
#include "Registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList Lines(const TStrings& list)
{
    QStringList lines;
    for (Integer i = 0; i < list.GetCount(); ++i)
        lines << list.GetStrings(i);
    return lines;
}

// Points the user's configuration folder at a fresh folder not yet made.
class Registry : public testing::Test {
protected:
    void SetUp() override { SetUserConfigDirForTesting(Folder.filePath("config")); }
    // The folder setting outlives the fixture object, so it is reset here, before the temporary
    // folder is removed with the members.
    void TearDown() override { SetUserConfigDirForTesting(String()); }

    // Runs the action and returns the message of the registry exception it raises. An action that
    // does not raise gives a text no case expects, so the comparison fails, and an exception of
    // another type passes through and fails the test.
    template <class F>
    static String MessageOf(F action)
    {
        try {
            action();
        } catch (const ERegistryException& e) {
            return e.Message();
        }
        return "<no exception>";
    }

    QTemporaryDir Folder;
};

} // namespace

TEST_F(Registry, TypedValuesRoundTripThroughTheSettingsFile)
{
    const TDateTime stamp = EncodeDate(2016, 5, 1) + EncodeTime(10, 30, 15, 250);
    {
        TRegistry reg;
        EXPECT_EQ(reg.GetRootKey(), HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(u"\\Software\\Halvorn\\MRUFont"_s, true));
        reg.WriteString("Font0", u"宋体"_s);
        reg.WriteInteger("FontType0", -4);
        reg.WriteBool("Bold", true);
        reg.WriteFloat("Ratio", 0.1 + 0.2);
        reg.WriteDateTime("Saved", stamp);
    }
    // Named after the program: without a command line, the test program.
    EXPECT_EQ(RegistryFileName(), Folder.filePath("config/platform_core_tests-registry.ini"));
    EXPECT_TRUE(QFile::exists(RegistryFileName()));

    TRegistry reg;
    // The path is spelled in another case than when it was written, since key names match ignoring
    // case.
    ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\software\\HALVORN\\mrufont"_s));
    EXPECT_EQ(reg.ReadString("font0"), u"宋体"_s);
    EXPECT_EQ(reg.ReadInteger("FontType0"), -4);
    EXPECT_TRUE(reg.ReadBool("Bold"));
    // Exact equality is meant: 0.30000000000000004 must come back in full, unlike in the ini file
    // classes, which write such a value as "0.3". The date-time below likewise keeps its 250
    // milliseconds.
    EXPECT_EQ(reg.ReadFloat("Ratio"), 0.1 + 0.2);
    EXPECT_EQ(reg.ReadDateTime("Saved"), stamp);
    TStringList names;
    reg.GetValueNames(&names);
    // Names come in the order they were first written and in the spelling used then.
    EXPECT_EQ(Lines(names), (QStringList{"Font0", "FontType0", "Bold", "Ratio", "Saved"}));
}

TEST_F(Registry, ValuesReadBackOnlyAsValues)
{
    // A value that would read as a section and a key of their own, and one
    // of quotes and backslashes.
    const String injected = u"x\r\n[HKEY_CURRENT_USER\\Software\\Evil]\nKey=1"_s;
    const String shellText = u"\"b$(cd;touch PWNED).zmt\" \\\""_s;
    {
        // The section name becomes a subkey of the path given here, so "Form" is read back below
        // as \Software\Halvorn\Form.
        TRegistryIniFile store(u"\\Software\\Halvorn"_s);
        store.WriteString("Form", "RecentFiles", injected);
        store.WriteString("Form", "Other", shellText);
    }
    TRegistry reg;
    // If the line ends in the value were written raw, its bracketed part would start a section and
    // this key would exist.
    EXPECT_FALSE(reg.KeyExists(u"\\Software\\Evil"_s));
    ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\Software\\Halvorn\\Form"_s));
    EXPECT_EQ(reg.ReadString("RecentFiles"), injected);
    EXPECT_EQ(reg.ReadString("Other"), shellText);
    QFile file(RegistryFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The value is stored in quotes on one line, with carriage return, line feed and backslash
    // each written as a two-character escape.
    EXPECT_TRUE(text.contains(R"(RecentFiles="x\r\n[HKEY_CURRENT_USER\\Software\\Evil]\nKey=1")")) << text.constData();
}

TEST_F(Registry, KeysNestRelativeToTheCurrentKey)
{
    TRegistry reg;
    // Without leave to create, opening a key that does not exist returns false.
    EXPECT_FALSE(reg.OpenKey(u"\\Software\\Halvorn"_s, false));
    ASSERT_TRUE(reg.OpenKey(u"\\Software\\Halvorn\\Connections"_s, true));
    ASSERT_TRUE(reg.OpenKey(u"\\Software\\Halvorn"_s, false)); // the parent exists through its child
    EXPECT_EQ(reg.GetCurrentPath(), u"Software\\Halvorn"_s);
    // No leading backslash means the path starts at the current key, and the trailing one is
    // dropped from the path.
    ASSERT_TRUE(reg.OpenKey(u"Resources\\"_s, true));
    EXPECT_EQ(reg.GetCurrentPath(), u"Software\\Halvorn\\Resources"_s);
    ASSERT_TRUE(reg.OpenKey(u"Deeper\\Still"_s, true));

    // Goes back to the parent, because the last call left Deeper\Still as the current key and the
    // relative names below are looked up from Halvorn.
    reg.OpenKey(u"\\Software\\Halvorn"_s, false);
    EXPECT_TRUE(reg.KeyExists("Resources"));
    EXPECT_TRUE(reg.KeyExists(u"\\Software"_s));
    // Looked up as Software\Halvorn\Software, which does not exist.
    EXPECT_FALSE(reg.KeyExists("Software"));
    // Only the start of the name Software, so paths must be compared by whole names and not by
    // their characters alone.
    EXPECT_FALSE(reg.KeyExists(u"\\Soft"_s));
    TStringList keys;
    reg.GetKeyNames(&keys);
    // Lists direct children only: Deeper is missing because it lies under Resources.
    EXPECT_EQ(Lines(keys), (QStringList{"Connections", "Resources"}));

    reg.CloseKey();
    EXPECT_TRUE(reg.KeyExists("Software")); // relative to the root again
    // Each root has its own tree, so what was made under HKEY_CURRENT_USER is not found here.
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.KeyExists("Software"));
}

TEST_F(Registry, DeletingKeysAndValues)
{
    TRegistry reg;
    reg.OpenKey(u"\\A\\B\\C"_s, true);
    reg.WriteString("v", "1");
    reg.OpenKey(u"\\A\\Other"_s, true);
    reg.WriteString("keep", "1");
    reg.WriteString("drop", "1");
    EXPECT_TRUE(reg.DeleteValue("DROP"));
    EXPECT_FALSE(reg.DeleteValue("drop"));
    EXPECT_FALSE(reg.ValueExists("drop"));
    EXPECT_TRUE(reg.ValueExists("keep"));

    // Deleting a key takes its subkeys and their values with it, here C and "v", and leaves its
    // sibling. A second delete returns false because nothing is left, and the root itself is
    // refused.
    EXPECT_TRUE(reg.DeleteKey(u"\\A\\B"_s));
    EXPECT_FALSE(reg.KeyExists(u"\\A\\B\\C"_s));
    EXPECT_TRUE(reg.KeyExists(u"\\A\\Other"_s));
    EXPECT_FALSE(reg.DeleteKey(u"\\A\\B"_s));
    EXPECT_FALSE(reg.DeleteKey(u"\\"_s));
}

TEST_F(Registry, MissingWrongAndRefusedValuesRaise)
{
    TRegistry reg;
    EXPECT_EQ(MessageOf([&] { reg.WriteString("x", "1"); }), "Failed to set data for 'x'"); // no key open
    reg.OpenKey(u"\\K"_s, true);
    reg.WriteString("text", "abc");
    // A missing string reads as empty, but a missing number raises, and text that is no number
    // raises with a different message.
    EXPECT_EQ(reg.ReadString("absent"), "");
    EXPECT_EQ(MessageOf([&] { reg.ReadInteger("absent"); }), "Failed to get data for 'absent'");
    EXPECT_EQ(MessageOf([&] { reg.ReadInteger("text"); }), "Invalid data type for 'text'");
    EXPECT_EQ(MessageOf([&] { reg.ReadFloat("text"); }), "Invalid data type for 'text'");

    // Opening the same key for reading only makes later writes raise, while DeleteValue just
    // returns false and the value stays.
    ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\K"_s));
    EXPECT_EQ(MessageOf([&] { reg.WriteInteger("n", 1); }), "Failed to set data for 'n'");
    EXPECT_FALSE(reg.DeleteValue("text"));
    EXPECT_EQ(reg.ReadString("text"), "abc");
    EXPECT_FALSE(reg.OpenKeyReadOnly(u"\\Missing"_s));
}

// Every read sees the file as it is now: a change another program makes at
// once, of the same size, and the file removed.
TEST_F(Registry, ReadsSeeTheFileAsAnotherProgramLeftIt)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u"\\K"_s, true));
    reg.WriteString("v", "aaaa");
    EXPECT_EQ(reg.ReadString("v"), "aaaa");
    QFile file(RegistryFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray text = file.readAll();
    ASSERT_TRUE(file.seek(0));
    // The new text is as long as the old one and is written from offset 0, so it covers the whole
    // file and nothing has to be cut off.
    file.write(text.replace("aaaa", "bbbb"));
    file.close();
    EXPECT_EQ(reg.ReadString("v"), "bbbb");
    ASSERT_TRUE(QFile::remove(RegistryFileName()));
    // A missing file counts as an empty store: the key opened earlier has no values and does not
    // exist any more, and nothing raises.
    EXPECT_FALSE(reg.ValueExists("v"));
    EXPECT_FALSE(reg.KeyExists(u"\\K"_s));
}

// A value written as it is stored leaves the file as it is (a line another
// program added stays); a changed value rewrites it.
TEST_F(Registry, AnUnchangedValueLeavesTheFileAsItIs)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u"\\K"_s, true));
    reg.WriteInteger("n", 1);
    QFile file(RegistryFileName());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The comment line serves as a marker: a rewrite produces the file from keys and values and
    // loses it, so its presence shows whether the file was rewritten.
    file.write("; kept\r\n");
    file.close();
    reg.WriteInteger("n", 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("; kept\r\n"));
    file.close();
    reg.WriteInteger("n", 2);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("; kept"));
    EXPECT_EQ(reg.ReadInteger("n"), 2);
}

TEST(ProgramArguments, NameTheSettingsAfterTheProgram)
{
    int& count = ProgramArgumentCount();
    char** arguments = ProgramArguments();
    int argc = 2;
    char program[] = "/opt/tools/journal", option[] = "--x";
    char* argv[] = {program, option, nullptr};
    SetProgramArguments(argc, argv);
    // The program's name is the last part of the first argument's path, and the settings file name
    // is built from it.
    EXPECT_EQ(ProgramName(), QStringLiteral("journal"));
    EXPECT_EQ(ProgramArgumentCount(), 2);
    EXPECT_TRUE(RegistryFileName().endsWith(QStringLiteral("/journal-registry.ini")));
    // The arguments are shared by the whole process, so the test puts the real ones back for the
    // tests that follow.
    SetProgramArguments(count, arguments);
    EXPECT_EQ(ProgramName(), QStringLiteral("platform_core_tests"));
}
