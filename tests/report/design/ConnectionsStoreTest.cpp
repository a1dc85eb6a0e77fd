// The named connections in the registry: reading both roots, finding by
// name, masking passwords and rewriting the user's own key.
#include "SysUtils.h"
#include "zmoConnections.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Points the registry at a fresh temporary folder for each test, so tests start without stored
// connections. Put fills a root, Stored reads it back without going through zmoConnections, and
// Listed turns what zmoConnections returns into text that can be compared as a whole.
class ConnectionsStore : public ::testing::Test {
protected:
    void SetUp() override { SetUserConfigDirForTesting(ConfigDir.path()); }
    void TearDown() override { SetUserConfigDirForTesting(String()); }

    // Creates the key if needed and adds to what is there already; values under other names stay.
    static void Put(HKEY Root, std::initializer_list<std::pair<const char*, const char*>> Values)
    {
        TRegistry registry;
        registry.SetRootKey(Root);
        ASSERT_TRUE(registry.OpenKey(zmoConnections::KeyName, true));
        for (const auto& [name, text] : Values)
            registry.WriteString(QString::fromUtf8(name), QString::fromUtf8(text));
    }
    // Name=string of every value under a root, in stored order.
    static QStringList Stored(HKEY Root)
    {
        TRegistry registry;
        registry.SetRootKey(Root);
        QStringList values;
        // A missing key gives the same empty list as a key without values, so callers cannot tell
        // the two apart.
        if (!registry.OpenKeyReadOnly(zmoConnections::KeyName))
            return values;
        TStringList names;
        registry.GetValueNames(&names);
        for (Integer i = 0; i < names.GetCount(); ++i)
            values << names.GetStrings(i) + "=" + registry.ReadString(names.GetStrings(i));
        return values;
    }
    // Keeps the order of the list and puts the origin in front, so one comparison covers order,
    // root, name and text.
    static QStringList Listed(const std::vector<TzmoConnection>& List)
    {
        QStringList texts;
        for (const TzmoConnection& c : List)
            texts << (c.System ? "System:" : "User:") + c.Name + "=" + c.ConnectionString;
        return texts;
    }

    QTemporaryDir ConfigDir;
};

// Makes a file unwritable for its lifetime, for root too (immutable where
// the file system allows it).
class UnwritableFile {
public:
    explicit UnwritableFile(const String& Path) : FPath(QFile::encodeName(Path))
    {
        ::chmod(FPath.constData(), 0444);
        // Permission bits do not stop root from writing, so for root the file gets the immutable
        // flag as well.
        if (::geteuid() == 0)
            SetImmutable(true);
    }
    // The flag has to go first: an immutable file refuses a change of its mode, and it could not
    // be removed with the temporary folder either.
    ~UnwritableFile()
    {
        SetImmutable(false);
        ::chmod(FPath.constData(), 0644);
    }
    // Tries to open the file for writing. Neither chmod nor the flag calls report failure, so this
    // is the only way to learn whether the lock works.
    bool Holds() const
    {
        const int fd = ::open(FPath.constData(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
        return fd < 0;
    }

private:
    void SetImmutable(bool On)
    {
        // Opening for reading is enough to change the flags, and it still works once the mode is
        // 0444.
        const int fd = ::open(FPath.constData(), O_RDONLY);
        if (fd < 0)
            return;
        // The present flags are read first and only the immutable bit is changed, so the file's
        // other attributes survive. If they cannot be read, nothing is written.
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = On ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }

    QByteArray FPath;
};

TzmoConnection User(const char* Name, const char* Text) { return {QString::fromUtf8(Name), QString::fromUtf8(Text), false}; }

} // namespace

TEST_F(ConnectionsStore, ReadsTheMachineRootThenTheUserRoot)
{
    EXPECT_TRUE(zmoConnections::ReadAll().empty()) << "no key at all";
    Put(HKEY_CURRENT_USER, {{"Books", "Provider=U;Data Source=u.db"}, {"Mine", "Provider=M"}});
    EXPECT_EQ(Listed(zmoConnections::ReadAll()),
              (QStringList{"User:Books=Provider=U;Data Source=u.db", "User:Mine=Provider=M"}))
        << "a missing machine key is skipped";
    // Differs from the user's entry only in case. ReadAll does not merge the two; both stay in the
    // list, the machine's first.
    Put(HKEY_LOCAL_MACHINE, {{"books", "Provider=S"}});
    EXPECT_EQ(Listed(zmoConnections::ReadAll()),
              (QStringList{"System:books=Provider=S", "User:Books=Provider=U;Data Source=u.db", "User:Mine=Provider=M"}));

    // Ignores case and returns the first match in the order of ReadAll, which is why the user's
    // entry of the same name is not reached.
    const auto found = zmoConnections::Find("BOOKS");
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->System) << "the machine's entry comes first";
    EXPECT_EQ(found->ConnectionString, "Provider=S");
    EXPECT_EQ(zmoConnections::Find("mine")->ConnectionString, "Provider=M");
    EXPECT_FALSE(zmoConnections::Find("Other"));
}

TEST(ConnectionsMask, HidesPasswordValues)
{
    // An unquoted value ends at the next semicolon, while a quoted one is masked up to its closing
    // quote, semicolons included. Longer keys that end in Password count too, an empty value is
    // masked as well, and blanks around the equals sign stay.
    const std::pair<const char*, const char*> cases[] = {
        {"Provider=X;Password=a;b;PWD=c", "Provider=X;Password=***;b;PWD=***"},
        {"Provider=Jet;Jet OLEDB:Database Password=s3cret;Mode=1", "Provider=Jet;Jet OLEDB:Database Password=***;Mode=1"},
        {"pwd = x y", "pwd = ***"},
        {"Password=\"a;b\";User=u", "Password=***;User=u"},
        {"Password=;User=u", "Password=***;User=u"},
        {"Provider=X;User ID=admin", "Provider=X;User ID=admin"},
        {"", ""},
    };
    for (const auto& [text, masked] : cases)
        EXPECT_EQ(zmoConnections::MaskSecrets(QString::fromUtf8(text)), QString::fromUtf8(masked)) << text;
}

TEST_F(ConnectionsStore, RewritesOnlyTheUsersKey)
{
    Put(HKEY_LOCAL_MACHINE, {{"Shared", "Provider=S"}});
    Put(HKEY_CURRENT_USER, {{"Old", "Provider=O"}, {"Keep", "Provider=K"}});
    // The list passed in replaces the user's values as a whole, so "Old" disappears because it is
    // not listed. The first entry is marked as a system one and is skipped, even though its text
    // differs from the stored one.
    zmoConnections::WriteUserConnections({{"Shared", "Provider=changed", true}, User("Renamed", "Provider=O"),
                                          User("Keep", "Provider=K2"), User("Twice", "first"), User("twice", "second")});
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE), QStringList{"Shared=Provider=S"}) << "system entries are never written";
    QStringList user = Stored(HKEY_CURRENT_USER);
    // The order in which the values are stored is not part of what is checked. Names that differ
    // only in case are one value, and the later spelling stays.
    user.sort();
    EXPECT_EQ(user, (QStringList{"Keep=Provider=K2", "Renamed=Provider=O", "twice=second"}))
        << "the old name of a renamed entry is gone; of one name the later entry wins";

    zmoConnections::WriteUserConnections({});
    EXPECT_TRUE(Stored(HKEY_CURRENT_USER).isEmpty());
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE), QStringList{"Shared=Provider=S"}) << "nor deleted";
}

TEST_F(ConnectionsStore, AFailedRewriteKeepsTheStoredValues)
{
    Put(HKEY_CURRENT_USER, {{"Old", "Provider=O"}});
    const QStringList before = Stored(HKEY_CURRENT_USER);
    // Locked only after Put has written the file. It is unlocked when the test body ends, before
    // the fixture removes the folder.
    UnwritableFile locked(RegistryFileName());
    if (!locked.Holds())
        GTEST_SKIP() << "this file system cannot make the file unwritable for this user";
    EXPECT_THROW(zmoConnections::WriteUserConnections({User("New", "Provider=N")}), Exception);
    // Reading still works while the file is locked. The old value has to be there in full, so a
    // failed rewrite must not leave the key emptied or half filled.
    EXPECT_EQ(Stored(HKEY_CURRENT_USER), before);
}
