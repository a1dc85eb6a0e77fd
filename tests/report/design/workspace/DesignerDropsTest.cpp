// Items of the data tree dropped on the page become memos; the field
// drop-down list of memos in data bands.
#include "DesignerWorkspaceToolsFixture.h"

#include "zmoPopupForm.h"
#include "zmoSampleFormat.h"

namespace {

// Stands in for a data source that breaks in two ways. DisplayWidth throws on every call, while
// GetFieldList throws only as long as Fail is set, so a test can let the tree or the band read the
// fields first and make the same object fail later.
class FailingDataSet : public TzmoUserDataSet {
    T_CLASS(FailingDataSet, TzmoUserDataSet)
public:
    using TzmoUserDataSet::TzmoUserDataSet;
    void GetFieldList(TStrings* List) override
    {
        if (Fail)
            throw Exception(QStringLiteral("no fields now"));
        TzmoUserDataSet::GetFieldList(List);
    }
    Integer DisplayWidth(const String&) override { throw Exception(QStringLiteral("no width")); }
    bool Fail = false;
};

// DropItem appends to Dropped and never empties it, so a test that drops more than once has to
// clear it before each further drop. Sample belongs to the fixture and is lent to the form for
// each drop.
struct DesignerDrops : DesignerWorkspaceToolsFixture {
    // The memos the drop made, in the order they were selected.
    std::vector<TzmoMemoView*> Dropped;
    // The last formatted memo: new memos look like it.
    std::unique_ptr<TzmoMemoView> Sample = [] {
        auto memo = std::make_unique<TzmoMemoView>(nullptr);
        memo->SetColor(clYellow);
        memo->HAlign = haCenter;
        return memo;
    }();

    // Runs one whole designer session: selects the tree item, sets the two boxes, drags the item
    // to At and collects what the drop left selected. The memos stay in the report after the
    // designer closes, so callers can check them afterwards.
    void DropItem(const String& Text, bool DataTab, bool InsertField, bool InsertCaption,
                  TPoint At = Point(300, 300))
    {
        Look([&](TzmoDesignerForm& Form) {
            TTreeView* view = ShowDataTreeItem(Form, Text, DataTab);
            auto* tree = dynamic_cast<TzmoDataTreeForm*>(Form.DataTree);
            tree->InsFieldCB->SetChecked(InsertField);
            tree->InsCaptionCB->SetChecked(InsertCaption);
            const Integer before = Form.Objects()->GetCount();
            // Has to come before the drag, because the drop gives new memos the look held by the
            // form's sample.
            Form.SampleFormat()->TakeFrom(Sample.get());
            DragOnto(view, ShownAt(view->GetSelected()), At);
            EXPECT_EQ(Workspace->InsertingState, 0);
            // The drop selects what it makes, the data memo before its caption, so the selection
            // tells the new memos from the old ones.
            for (TzmoComponent* o : Selection())
                if (auto* memo = ObjectCast<TzmoMemoView>(o))
                    Dropped.push_back(memo);
            // Catches objects that were made but not selected. The sum holds only if Dropped was
            // empty at the start: one leftover entry would make it expect one object too many.
            EXPECT_EQ(Form.Objects()->GetCount(), before + Integer(Dropped.size()));
        });
    }
};

} // namespace

TEST_F(DesignerDrops, FieldWithCaptionGivesTwoMemosOneAboveTheOther)
{
    DropItem(QStringLiteral("<Customers.\"City\">"), true, true, true);
    ASSERT_EQ(Dropped.size(), 2u);
    TzmoMemoView* data = Dropped[0];
    TzmoMemoView* caption = Dropped[1];
    EXPECT_EQ(data->GetName(), QStringLiteral("CustomersCity"));
    EXPECT_EQ(data->GetDataSet(), Customers);
    EXPECT_EQ(data->GetDataField(), QStringLiteral("City"));
    EXPECT_EQ(caption->GetText().trimmed(), QStringLiteral("City"));
    EXPECT_EQ(caption->GetDataSet(), nullptr);
    // The caption sits directly on top of the data memo: its top is exactly one data memo height
    // higher, with the same left edge.
    EXPECT_NEAR(caption->AbsTop(), data->AbsTop() - data->GetHeight(), 1e-6);
    EXPECT_NEAR(caption->GetLeft(), data->GetLeft(), 1e-6);
    for (TzmoMemoView* memo : Dropped) {
        EXPECT_EQ(memo->GetColor(), clYellow);
        EXPECT_EQ(memo->HAlign, haCenter);
    }
    // 10 characters of 8 pixels, on whole grid steps.
    EXPECT_NEAR(data->GetWidth(), Round(80 / jq01cm) * jq01cm, 1e-6);
}

TEST_F(DesignerDrops, WhatTheTreeItemAndItsBoxesMake)
{
    // A text starting with "=" is compared with the data field untrimmed, so "=  ,; " expects a
    // field name with its spaces kept; other texts are compared with the trimmed memo text.
    // FirstName is only a prefix, since a number may follow to keep names unique.
    const struct {
        const char* Text;
        bool DataTab;
        bool InsertField;
        bool InsertCaption;
        std::vector<const char*> Texts; // of the memos made; "=field" for a bound memo
        const char* FirstName;
    } cases[] = {
        {"<Total>", false, true, false, {"[Total]"}, "Total"},
        {"<Total>", false, false, false, {"[Total]"}, "Total"},  // not the data tab: boxes ignored
        {"Copy(,)", false, true, false, {"[Copy(,)]"}, "Copy"},
        {"<a.b(,,,,)>", false, true, false, {"[a.b(,,,,)]"}, "Memo"}, // too little of the text is usable
        {"<Customers.\"  ,; \">", true, true, false, {"=  ,; "}, "Memo"},
        {"<Customers.\"Name\">", true, false, true, {"Name"}, "Memo"},  // caption only
        {"<Customers.\"Name\">", true, false, false, {}, ""},
        {"<Customers.\"Memo1\">", true, true, false, {"=Memo1"}, "CustomersMemo"},
    };
    for (const auto& c : cases) {
        Dropped.clear();
        DropItem(String::fromUtf8(c.Text), c.DataTab, c.InsertField, c.InsertCaption);
        ASSERT_EQ(Dropped.size(), c.Texts.size()) << c.Text;
        for (size_t i = 0; i < Dropped.size(); ++i) {
            const String expected = String::fromUtf8(c.Texts[i]);
            if (expected.startsWith(u'='))
                EXPECT_EQ(Dropped[i]->GetDataField(), expected.mid(1)) << c.Text;
            else
                EXPECT_EQ(Dropped[i]->GetText().trimmed(), expected) << c.Text;
        }
        if (!Dropped.empty())
            EXPECT_TRUE(Dropped[0]->GetName().startsWith(String::fromLatin1(c.FirstName))) << c.Text;
        // Frees the names for the next case: "<Total>" comes twice and both memos should be able
        // to start from the same page. The pointers in Dropped are stale from here until the clear
        // at the top of the loop.
        for (TzmoMemoView* memo : Dropped)
            delete memo;
    }
}

// A field of Chinese letters adds nothing to the name the tree text gives:
// what is left is the data set's own name, which the memo must not take.
TEST_F(DesignerDrops, ADroppedMemoTakesNoNameAnotherObjectHas)
{
    auto journal = std::make_unique<TzmoUserDataSet>(nullptr);
    journal->SetName(QStringLiteral("zmoDBDataset1"));
    journal->SetUserName(QStringLiteral("zmoDBDataset1"));
    journal->GetFields()->SetText(QStringLiteral("摘要"));
    Report->DataSets()->Add(journal.get());
    const String text = QStringLiteral("<zmoDBDataset1.\"摘要\">");
    std::vector<TzmoMemoView*> memos;
    // The first memo stays on the page during the second drop, so the second name has to avoid
    // both the data set and that memo.
    for (const TPoint at : {Point(300, 300), Point(300, 340)}) {
        Dropped.clear();
        DropItem(text, true, true, false, at);
        ASSERT_EQ(Dropped.size(), 1u);
        memos.push_back(Dropped[0]);
    }
    for (TzmoMemoView* memo : memos) {
        EXPECT_EQ(memo->GetDataSet(), journal.get());
        EXPECT_TRUE(memo->GetName().startsWith(QStringLiteral("zmoDBDataset1")));
        // Compared in lower case, so a name that differs from the data set's only in case fails as
        // well.
        EXPECT_NE(memo->GetName().toLower(), QStringLiteral("zmodbdataset1"));
    }
    EXPECT_NE(memos[0]->GetName(), memos[1]->GetName());
    // The report still lists journal, which this function owns and frees on return, before
    // TearDown runs. The report therefore has to go first.
    Report.reset();
}

TEST_F(DesignerDrops, DropsAreRefusedWhenInsertingIsRestricted)
{
    // The component is not handed to the form; it only has to exist while DropItem runs for its
    // restrictions to apply.
    TzmoDesigner settings(nullptr);
    settings.Restrictions = {drDontInsertObject};
    DropItem(QStringLiteral("<Total>"), false, true, false);
    EXPECT_TRUE(Dropped.empty());
}

TEST_F(DesignerDrops, FailingDisplayWidthCountsAsTenCharacters)
{
    // Fail stays false, so the tree can list Amount and only the width lookup throws. The memo
    // then gets the same width as the ten-character City field.
    auto failing = std::make_unique<FailingDataSet>(nullptr);
    failing->SetName(QStringLiteral("Orders"));
    failing->SetUserName(QStringLiteral("Orders"));
    failing->GetFields()->SetText(QStringLiteral("Amount"));
    Report->DataSets()->Add(failing.get());
    DropItem(QStringLiteral("<Orders.\"Amount\">"), true, true, false);
    ASSERT_EQ(Dropped.size(), 1u);
    EXPECT_EQ(Dropped[0]->GetDataSet(), failing.get());
    EXPECT_NEAR(Dropped[0]->GetWidth(), Round(80 / jq01cm) * jq01cm, 1e-6);
    Report.reset();
}

TEST_F(DesignerDrops, FieldListOpensUnderTheButtonAndSetsTheField)
{
    Memo2->SetDataSet(Customers);
    Memo2->SetDataField(QStringLiteral("City"));
    Integer modifies = 0;
    Look([&](TzmoDesignerForm& Form) {
        const TPoint inside = At(Memo2, 50, 10);
        Hover(inside);
        EXPECT_EQ(Workspace->FieldListMemo(), Memo2);
        Hover(At(Memo2, 98, 10));
        EXPECT_EQ(Workspace->FieldListMemo(), nullptr) << "the last 4 units are not the memo's";
        Hover(inside);
        // Selecting the page makes the later check meaningful: an ordinary click at this spot
        // would select Memo2 instead.
        Form.SelectedObjects()->Clear();
        Form.SelectedObjects()->Add(Page);
        // The designer's own handler is kept and called from the counting one, so the form still
        // reacts to the change.
        const auto onModify = Workspace->OnModify;
        Workspace->OnModify = [&](TObject* Sender) {
            ++modifies;
            onModify(Sender);
        };
        // The button sits at the memo's top-right corner.
        Click(At(Memo2, 92, 6));
        TzmoPopupForm* popup = Workspace->FieldListPopup();
        ASSERT_NE(popup, nullptr);
        auto* list = dynamic_cast<TListBox*>(popup->Controls(0));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(popup->GetWidth(), 140);
        // The height does not follow the content: two items of 16 take only 32 of the 162 pixels.
        EXPECT_EQ(popup->GetHeight(), 162);
        const TPoint corner = Workspace->ClientToScreen(At(Memo2, 100, 0));
        // The popup's right edge lines up with the memo's right edge, and its top lies 18 pixels
        // below the memo's top.
        EXPECT_EQ(popup->GetLeft(), corner.X - 140);
        EXPECT_EQ(popup->GetTop(), corner.Y + 18);
        EXPECT_EQ(list->GetItemHeight(), 16);
        ASSERT_EQ(list->GetItems()->GetCount(), 2);
        EXPECT_EQ(list->GetItems()->GetStrings(0), QStringLiteral("Name"));
        EXPECT_EQ(list->GetItems()->GetStrings(1), QStringLiteral("City"));
        EXPECT_EQ(list->GetItemIndex(), 1) << "the memo's field";
        EXPECT_EQ(Selection(), std::vector<TzmoComponent*>{Page}) << "the click selected nothing";
        // Setting the index and calling the handler by hand stands for the user's pick of "Name".
        list->SetItemIndex(0);
        list->OnClick(list);
        EXPECT_FALSE(popup->GetVisible());
        // The popup only hides at the pick and is gone once events have been processed, so the
        // popup and list pointers must not be used after this.
        Driver.ProcessEvents();
        EXPECT_EQ(Workspace->FieldListPopup(), nullptr);
    });
    EXPECT_EQ(Memo2->GetDataField(), QStringLiteral("Name"));
    EXPECT_EQ(Memo2->GetDataSet(), Customers);
    EXPECT_EQ(modifies, 1);
}

TEST_F(DesignerDrops, NoFieldButtonWithoutFieldsOrTheOption)
{
    auto failing = std::make_unique<FailingDataSet>(nullptr);
    failing->GetFields()->SetText(QStringLiteral("Amount"));
    Look([&](TzmoDesignerForm& Form) {
        Hover(At(Memo1, 50, 10));
        ASSERT_EQ(Workspace->FieldListMemo(), Memo1);
        // A data set that fails when the list opens opens none.
        Master->SetDataSet(failing.get());
        // Set only after the button has been shown for Memo1, so the failure comes with the click
        // that would open the list.
        failing->Fail = true;
        Click(At(Memo1, 92, 6));
        EXPECT_EQ(Workspace->FieldListPopup(), nullptr);
        // The option off: the click on the button's place is a plain click.
        failing->Fail = false;
        Form.DropFields = false;
        Hover(At(Memo1, 50, 10));
        Click(At(Memo1, 92, 6));
        EXPECT_EQ(Workspace->FieldListPopup(), nullptr);
        // With the option off the click reaches the memo and selects it, unlike a click on the
        // button, which leaves the selection alone.
        EXPECT_EQ(Selection(), std::vector<TzmoComponent*>{Memo1});
        // A band without fields shows no button.
        Form.DropFields = true;
        // Fail is false again here, so the band has a working data set with an empty field list, a
        // different case from one that throws.
        failing->GetFields()->Clear();
        Hover(At(Memo2, 50, 10));
        EXPECT_EQ(Workspace->FieldListMemo(), nullptr);
    });
}

// The memo under the button and the objects the snap compares with may be
// freed behind the workspace's back (undo reloads the whole report).
TEST_F(DesignerDrops, FreedObjectsAreNotTouchedAfterwards)
{
    Look([&](TzmoDesignerForm& Form) {
        Hover(At(Memo2, 50, 10));
        ASSERT_EQ(Workspace->FieldListMemo(), Memo2);
        // A pending insertion makes the mouse moves below compare the new object's place with the
        // objects on the page, Memo2 among them until now.
        Workspace->SetInsertion(TzmoMemoView::StaticClass(), 50, 20, 0);
        // Taken out of the form's list before it is freed, so that only what the workspace itself
        // remembers could still lead to Memo2.
        Form.Objects()->Remove(Memo2);
        delete Memo2;
        Workspace->Repaint();
        EXPECT_EQ(Workspace->FieldListMemo(), nullptr);
        Hover(Point(300, 300));
        Hover(Point(310, 320));
        // Ends the pending insertion before the designer closes.
        Workspace->SetInsertion(nullptr, 0, 0, 0);
    });
}
