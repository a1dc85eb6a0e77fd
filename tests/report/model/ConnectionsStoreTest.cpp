// The named connections in the registry: reading both roots, finding by
// name, masking passwords and rewriting the user's own key; a report whose
// options name a connection passes on its stored string.
#include "ConnectionsTestStore.h"
#include "SysUtils.h"
#include "zmoClass.h"
#include "zmoReportLibrary.h"

#include <QTemporaryDir>

namespace {

// Gives each test its own temporary configuration folder, so the keys one test stores are not
// there for the next. The first test relies on this when it expects ReadAll to start out empty.
class ConnectionsStore : public ::testing::Test {
protected:
    void SetUp() override { SetUserConfigDirForTesting(ConfigDir.path()); }
    // Runs while ConfigDir still exists, because the fixture's members are destroyed only after
    // TearDown.
    void TearDown() override { SetUserConfigDirForTesting(String()); }

    // Flattens each entry to one text such as "System:books=Provider=S", so a single list
    // comparison checks root, order, spelling of the name and stored string together.
    static QStringList Listed(const std::vector<TzmoConnection>& List)
    {
        QStringList texts;
        for (const TzmoConnection& c : List)
            texts << (c.System ? "System:" : "User:") + c.Name + "=" + c.ConnectionString;
        return texts;
    }

    QTemporaryDir ConfigDir;
};

TzmoConnection User(const char* Name, const char* Text) { return {QString::fromUtf8(Name), QString::fromUtf8(Text), false}; }

} // namespace

TEST_F(ConnectionsStore, ReadsTheMachineRootThenTheUserRoot)
{
    EXPECT_TRUE(zmoConnections::ReadAll().empty()) << "no key at all";
    PutConnections(HKEY_CURRENT_USER, {{"Books", "Provider=U;Data Source=u.db"}, {"Mine", "Provider=M"}});
    EXPECT_EQ(Listed(zmoConnections::ReadAll()),
              (QStringList{"User:Books=Provider=U;Data Source=u.db", "User:Mine=Provider=M"}))
        << "a missing machine key is skipped";
    // The name differs from the user's "Books" only in case. ReadAll keeps both entries side by
    // side, so choosing between them is left to Find.
    PutConnections(HKEY_LOCAL_MACHINE, {{"books", "Provider=S"}});
    EXPECT_EQ(Listed(zmoConnections::ReadAll()),
              (QStringList{"System:books=Provider=S", "User:Books=Provider=U;Data Source=u.db", "User:Mine=Provider=M"}));

    // Neither stored spelling is "BOOKS", so a match here proves that the lookup ignores case.
    const auto found = zmoConnections::Find("BOOKS");
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->System) << "the machine's entry comes first";
    EXPECT_EQ(found->ConnectionString, "Provider=S");
    EXPECT_EQ(zmoConnections::Find("mine")->ConnectionString, "Provider=M");
    EXPECT_FALSE(zmoConnections::Find("Other"));
}

TEST(ConnectionsMask, HidesPasswordValues)
{
    // A value runs up to the next semicolon unless it is quoted: in the first case only "a" is
    // masked and "b" stays as a piece of its own, while the quoted "a;b" goes as a whole. Keys
    // match in either case and also with a prefix, as in "Jet OLEDB:Database Password". Spaces
    // around the equals sign survive, and an empty password is masked like a set one.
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
    PutConnections(HKEY_LOCAL_MACHINE, {{"Shared", "Provider=S"}});
    PutConnections(HKEY_CURRENT_USER, {{"Old", "Provider=O"}, {"Keep", "Provider=K"}});
    // The entry flagged as a system one is skipped, not copied into the user's key. "Twice" and
    // "twice" count as one name, and the later entry brings its own spelling along with its
    // string.
    zmoConnections::WriteUserConnections({{"Shared", "Provider=changed", true}, User("Renamed", "Provider=O"),
                                          User("Keep", "Provider=K2"), User("Twice", "first"), User("twice", "second")});
    EXPECT_EQ(StoredConnections(HKEY_LOCAL_MACHINE), QStringList{"Shared=Provider=S"}) << "system entries are never written";
    QStringList user = StoredConnections(HKEY_CURRENT_USER);
    // Sorted because the test makes no demand on the order in which the values come back.
    user.sort();
    EXPECT_EQ(user, (QStringList{"Keep=Provider=K2", "Renamed=Provider=O", "twice=second"}))
        << "the old name of a renamed entry is gone; of one name the later entry wins";

    zmoConnections::WriteUserConnections({});
    EXPECT_TRUE(StoredConnections(HKEY_CURRENT_USER).isEmpty());
    EXPECT_EQ(StoredConnections(HKEY_LOCAL_MACHINE), QStringList{"Shared=Provider=S"}) << "nor deleted";
}

TEST_F(ConnectionsStore, RefusesNamesTheStoreCannotGiveBack)
{
    PutConnections(HKEY_CURRENT_USER, {{"Old", "Provider=O"}});
    // Each bad name follows a valid entry. If entries were stored as they came, "Fine" would be
    // left in the key, or "Old" gone, when the stored values are compared at the end.
    for (const char* name : {"", " ", "a=b", " padded", ";comment", "[key]", "two\nlines"})
        EXPECT_THROW(zmoConnections::WriteUserConnections({User("Fine", "x"), User(name, "Provider=N")}), Exception)
            << name;
    EXPECT_THROW(zmoConnections::WriteUserConnections({User("Fine", "a\nb")}), Exception);
    EXPECT_EQ(StoredConnections(HKEY_CURRENT_USER), QStringList{"Old=Provider=O"}) << "nothing written";
}

TEST_F(ConnectionsStore, AFailedRewriteKeepsTheStoredValues)
{
    PutConnections(HKEY_CURRENT_USER, {{"Old", "Provider=O"}});
    const QStringList before = StoredConnections(HKEY_CURRENT_USER);
    // Where the lock has no effect, the rewrite would succeed and the test would fail for a reason
    // unrelated to the store, hence the skip.
    UnwritableFile locked(RegistryFileName());
    if (!locked.Holds())
        GTEST_SKIP() << "this file system cannot make the file unwritable for this user";
    EXPECT_THROW(zmoConnections::WriteUserConnections({User("New", "Provider=N")}), Exception);
    EXPECT_EQ(StoredConnections(HKEY_CURRENT_USER), before);
}

TEST_F(ConnectionsStore, ATemplateNamingAConnectionPassesItsStoredString)
{
    InitializeReportLibrary();
    PutConnections(HKEY_CURRENT_USER, {{"Books", "Provider=U"}});
    PutConnections(HKEY_LOCAL_MACHINE, {{"books", "Provider=S"}});
    TzmoReport named(nullptr);
    named.GetReportOptions()->SetConnectionName("BOOKS");
    TMemoryStream stream;
    named.SaveToStream(&stream);

    TzmoReport report(nullptr);
    QStringList passed;
    report.OnEditConnection = [&](const String& Text) {
        passed << Text;
        return Text;
    };
    // Saving leaves the stream at its end, so it is rewound before the second report reads it.
    stream.SetPosition(0);
    report.LoadFromStream(&stream);
    EXPECT_EQ(report.GetReportOptions()->GetConnectionName(), "BOOKS");
    EXPECT_EQ(passed, QStringList{"Provider=S"}) << "the machine's entry first";

    // "Other" is in neither root, so the count stays at the one string passed during loading.
    report.GetReportOptions()->SetConnectionName("Other");
    report.GetReportOptions()->SetConnectionName(String());
    EXPECT_EQ(passed.size(), 1) << "an unknown name or none passes nothing";
}
