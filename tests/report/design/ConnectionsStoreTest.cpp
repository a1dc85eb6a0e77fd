// The named connections in the registry: reading both roots, finding by
// name, masking passwords and rewriting the user's own key.
#include "SysUtils.h"
#include "zmoConnections.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ConnectionsStore : public ::testing::Test {
protected:
    void SetUp() override { SetUserConfigDirForTesting(ConfigDir.path()); }
    void TearDown() override { SetUserConfigDirForTesting(String()); }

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
        if (!registry.OpenKeyReadOnly(zmoConnections::KeyName))
            return values;
        TStringList names;
        registry.GetValueNames(&names);
        for (Integer i = 0; i < names.GetCount(); ++i)
            values << names.GetStrings(i) + "=" + registry.ReadString(names.GetStrings(i));
        return values;
    }
    static QStringList Listed(const std::vector<TzmoConnection>& List)
    {
        QStringList texts;
        for (const TzmoConnection& c : List)
            texts << (c.System ? "System:" : "User:") + c.Name + "=" + c.ConnectionString;
        return texts;
    }

    QTemporaryDir ConfigDir;
};

} // namespace

TEST_F(ConnectionsStore, ReadsTheMachineRootThenTheUserRoot)
{
    EXPECT_TRUE(zmoConnections::ReadAll().empty()) << "no key at all";
    Put(HKEY_CURRENT_USER, {{"Books", "Provider=U;Data Source=u.db"}, {"Mine", "Provider=M"}});
    EXPECT_EQ(Listed(zmoConnections::ReadAll()),
              (QStringList{"User:Books=Provider=U;Data Source=u.db", "User:Mine=Provider=M"}))
        << "a missing machine key is skipped";
    Put(HKEY_LOCAL_MACHINE, {{"books", "Provider=S"}});
    EXPECT_EQ(Listed(zmoConnections::ReadAll()),
              (QStringList{"System:books=Provider=S", "User:Books=Provider=U;Data Source=u.db", "User:Mine=Provider=M"}));

    const auto found = zmoConnections::Find("BOOKS");
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->System) << "the machine's entry comes first";
    EXPECT_EQ(found->ConnectionString, "Provider=S");
    EXPECT_EQ(zmoConnections::Find("mine")->ConnectionString, "Provider=M");
    EXPECT_FALSE(zmoConnections::Find("Other"));
}

TEST(ConnectionsMask, HidesPasswordValues)
{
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
