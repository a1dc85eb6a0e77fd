// The connections editor: the machine's rows read-only and masked, the
// user's rows edited in the panel over the row, and OK rewriting only the
// user's key, keeping it whole when the store refuses.
#include "DesignerFixture.h"
#include "ConnectionsTestStore.h"
#include "zmoConnEditor.h"

namespace {

// Drives the connections editor against a store filled by PutConnections, the machine's
// connections under one root key and the user's under the other. Edit opens the dialog modally and
// runs the test's steps inside that call, so what the dialog wrote can be read back with
// StoredConnections once Edit returns. Rows gives the list as shown, while ConnectionString and
// the store give the real strings. Select has to come before a test touches the panel's boxes,
// because they belong to the selected row.
class ConnectionsEditor : public DesignerFixture {
protected:
    // Opens the editor; Work runs while it is up.
    void Edit(std::function<void(TzmoConnEditorForm&)> Work)
    {
        Driver.OnModal([&](TCustomForm& Shown) { Work(dynamic_cast<TzmoConnEditorForm&>(Shown)); });
        zmoEditConnections(nullptr, Report.get());
        // The handler refers to Work, which ends with this call, so it must not stay set.
        Driver.OnModal(nullptr);
    }
    static QStringList Rows(TzmoConnEditorForm& Form)
    {
        QStringList rows;
        for (Integer i = 0; i < Form.ConnLV->Items()->Count(); ++i) {
            TListItem* item = Form.ConnLV->Items()->Item(i);
            // One line per row, name, owner and shown string, as in
            // "Mine|User|Provider=M;Pwd=***".
            rows << item->Caption + "|" + item->SubItems()->GetStrings(0) + "|" + item->SubItems()->GetStrings(1);
        }
        return rows;
    }
    void Select(TzmoConnEditorForm& Form, Integer Index)
    {
        TListItem* item = Form.ConnLV->Items()->Item(Index);
        // A real click five pixels below the row's top, so that selection takes the same way as
        // for a user.
        Driver.Click(Form.ConnLV, Point(200, item->GetPosition().Y + 5));
        // A failed ASSERT leaves only this helper; the calling test goes on with its next step.
        ASSERT_EQ(Form.ConnLV->GetSelected(), item);
    }
};

} // namespace

TEST_F(ConnectionsEditor, SystemRowsAreMaskedAndReadOnly)
{
    PutConnections(HKEY_LOCAL_MACHINE, {{"Shared", "Provider=S;Password=sys"}});
    PutConnections(HKEY_CURRENT_USER, {{"Mine", "Provider=M;Pwd=pw"}});
    Edit([&](TzmoConnEditorForm& Form) {
        EXPECT_EQ(Rows(Form), (QStringList{"Shared|System|Provider=S;Password=***", "Mine|User|Provider=M;Pwd=***"}));
        EXPECT_FALSE(Form.Panel->GetVisible());

        Select(Form, 0);
        EXPECT_TRUE(Form.Panel->GetVisible());
        EXPECT_EQ(Form.Panel->GetTop(), Form.ConnLV->GetTop() + 2 + Form.ConnLV->Items()->Item(0)->GetPosition().Y)
            << "over the row";
        EXPECT_EQ(Form.ConnE->GetText(), "Provider=S;Password=***");
        EXPECT_TRUE(Form.ConnE->GetReadOnly());
        EXPECT_TRUE(Form.NameE->GetReadOnly());
        EXPECT_FALSE(Form.DeleteB->GetEnabled());
        EXPECT_FALSE(Form.ExpressionB->GetVisible());
        // The box takes up the space of the hidden button: 300 wide here, 281 on the user's row
        // where the button shows.
        EXPECT_EQ(Form.ConnE->GetWidth(), 300);

        Select(Form, 1);
        EXPECT_EQ(Form.ConnE->GetText(), "Provider=M;Pwd=pw") << "a user row is edited in full";
        EXPECT_FALSE(Form.ConnE->GetReadOnly());
        EXPECT_TRUE(Form.DeleteB->GetEnabled());
        EXPECT_TRUE(Form.ExpressionB->GetVisible());
        EXPECT_EQ(Form.ConnE->GetWidth(), 281);
        EXPECT_EQ(Rows(Form)[0], "Shared|System|Provider=S;Password=***") << "leaving a system row changes nothing";
        // The mask is for display only. The real string can still be had for a system row.
        EXPECT_EQ(Form.ConnectionString(Form.ConnLV->Items()->Item(0)), "Provider=S;Password=sys");
    });
}

TEST_F(ConnectionsEditor, OkWritesTheUsersRowsOnly)
{
    PutConnections(HKEY_LOCAL_MACHINE, {{"Shared", "Provider=S"}});
    PutConnections(HKEY_CURRENT_USER, {{"Mine", "Provider=M"}, {"Gone", "Provider=G"}});
    Edit([&](TzmoConnEditorForm& Form) {
        Select(Form, 1);
        Form.NameE->SetText("Renamed");
        Form.ConnE->SetText("Provider=M;Password=new");
        // Moving to another row must keep what was typed for row 1; the list after OK shows it as
        // "Renamed".
        Select(Form, 2);
        Form.DeleteB->Click();
        EXPECT_FALSE(Form.Panel->GetVisible());
        Form.NewB->Click();
        EXPECT_EQ(Form.ConnLV->GetSelected()->Caption, "New name");
        EXPECT_EQ(Form.NameE->GetText(), "New name");
        EXPECT_EQ(Form.OwnerE->GetText(), "User");
        Form.NameE->SetText("Added");
        Form.ConnE->SetText("Provider=A");
        Form.OKB->Click();
        // "Added" was still open in the panel when OK was pressed, and its typed values are in the
        // list all the same.
        EXPECT_EQ(Rows(Form), (QStringList{"Shared|System|Provider=S", "Renamed|User|Provider=M;Password=***",
                                           "Added|User|Provider=A"}))
            << "OK stores the open row first";
    });
    EXPECT_EQ(StoredConnections(HKEY_LOCAL_MACHINE), QStringList{"Shared=Provider=S"});
    QStringList user = StoredConnections(HKEY_CURRENT_USER);
    // Sorted so that the check does not depend on the order in which the store returns its values.
    user.sort();
    EXPECT_EQ(user, (QStringList{"Added=Provider=A", "Renamed=Provider=M;Password=new"}))
        << "the real string is stored, the old names are gone";
}

TEST_F(ConnectionsEditor, TheButtonAsksTheReportsEvent)
{
    PutConnections(HKEY_CURRENT_USER, {{"Mine", "Provider=M"}});
    Edit([&](TzmoConnEditorForm& Form) {
        Select(Form, 0);
        Form.ExpressionB->Click();
        EXPECT_EQ(Form.ConnE->GetText(), "Provider=M") << "no event: nothing changes";
        String given;
        Report->OnEditConnection = [&](const String& Text) {
            given = Text;
            return QStringLiteral("Provider=Edited");
        };
        Form.ExpressionB->Click();
        EXPECT_EQ(given, "Provider=M");
        EXPECT_EQ(Form.ConnE->GetText(), "Provider=Edited");
    });
}

TEST_F(ConnectionsEditor, AStoreThatRefusesKeepsTheDialogAndTheValues)
{
    PutConnections(HKEY_CURRENT_USER, {{"Mine", "Provider=M"}});
    // Taken before the file is locked, to compare with what is left after the failed OK.
    const QStringList before = StoredConnections(HKEY_CURRENT_USER);
    UnwritableFile locked(RegistryFileName());
    if (!locked.Holds())
        GTEST_SKIP() << "this file system cannot make the file unwritable for this user";
    Edit([&](TzmoConnEditorForm& Form) {
        Select(Form, 0);
        Form.NameE->SetText("Renamed");
        Form.OKB->Click();
        EXPECT_EQ(Driver.MessageBoxes.size(), 1u) << "the error is shown";
        EXPECT_EQ(Form.GetModalResult(), mrNone) << "the dialog stays open";
    });
    EXPECT_EQ(StoredConnections(HKEY_CURRENT_USER), before);
}

TEST_F(ConnectionsEditor, OpenedFromTheReportMenuWithAStandaloneSettingsComponent)
{
    PutConnections(HKEY_CURRENT_USER, {{"Mine", "Provider=M"}});
    for (const bool standalone : {false, true}) {
        // The component is not handed to anything here. That it exists with Standalone set is
        // enough for the menu item to show.
        TzmoDesigner settings(nullptr);
        settings.Standalone = standalone;
        TzmoReport* edited = nullptr;
        Design([&](TzmoDesignerForm& Designer) {
            auto* item = dynamic_cast<TMenuItem*>(Designer.FindComponent("ConnectionsMI"));
            EXPECT_EQ(item->GetVisible(), standalone);
            if (!standalone)
                return;
            // Set while the designer is already up, so this handler meets the editor that the
            // click opens.
            Driver.OnModal([&](TCustomForm& Shown) {
                auto& form = dynamic_cast<TzmoConnEditorForm&>(Shown);
                edited = form.Report;
                EXPECT_EQ(Rows(form), QStringList{"Mine|User|Provider=M"});
            });
            item->Click();
        });
        // In the first pass the item is hidden and never clicked, so the pointer stays null. In
        // the second the editor must have been given this very report.
        EXPECT_EQ(edited, standalone ? Report.get() : nullptr);
    }
}
