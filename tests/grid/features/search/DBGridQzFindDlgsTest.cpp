// The find dialog: what one press of "下一个&F" asks of the grid, the two
// option boxes, the history, the Find-in list, the keys, and serving
// another grid.
#include "LocateGridFixture.h"
#include "DBGridQzCenter.h"
#include "DBGridQzFindDlgs.h"
#include "DbUtilsQz.h"
#include "MemTableFixtures.h"
#include "SearchGridFixture.h"

#include "DBCtrlsQzCheckBox.h"
#include "DBCtrlsQzCombo.h"

#include <gtest/gtest.h>

namespace {

// Drives the find dialog through its own controls and checks one of two results: the request that
// reaches a centre's locate hook, or the record the grid lands on. The fixture opens a fresh
// modeless dialog for its grid, Set puts the controls into a known state, and a press of the find
// button runs the search. Tests that install a centre of their own hand the default one back
// before they return. The modal test works without the fixture, because the grid has to open the
// dialog itself there. The two constants are column indexes, and they double as Find-in item
// indexes while every column is visible.
constexpr Integer NAME = 0, NOTE = 2;

// The grid with a modeless dialog shown for it. The one dialog lives as
// long as the program: each test starts with a new one and frees it.
struct FindDialogGrid : LocateGrid {
    // Owned by the fixture from constructor to destructor, so a test may hide the dialog but must
    // not free it.
    TDBGridQzFindDlg* Dialog = nullptr;

    // Freeing the old dialog first drops the box states and picks an earlier test left behind,
    // which the starting-state checks depend on. It also clears the dialog that the modal test
    // hides but does not free.
    FindDialogGrid()
    {
        delete DBGridQzFindDlg();
        // The last argument false asks for the modeless form. A modal one would hold the
        // constructor here until somebody closed it.
        ShowDBGridQzFindDialog(Grid, String(), false);
        Dialog = DBGridQzFindDlg();
        Driver.ProcessEvents();
    }
    // This body runs before the base fixture is torn down, so the dialog goes while the grid it
    // serves still exists.
    ~FindDialogGrid()
    {
        Dialog->Close();
        delete Dialog;
    }

    // Sets the text, the Find-in item (-1: "<All>") and the boxes.
    void Set(const String& Text, Integer FindIn, Integer Direction, Integer Matching, bool CaseBox = false,
             bool FormatBox = true)
    {
        Dialog->cbText->SetText(Text);
        // "<All>" is the last item, so -1 becomes the count less one: with five items that is
        // index 4. The direction and the matching are passed on as given, so -1 there means that
        // nothing is picked.
        Dialog->cbFindIn->SetItemIndex(FindIn < 0 ? Dialog->cbFindIn->GetItems()->GetCount() - 1 : FindIn);
        Dialog->cbFindDirection->SetItemIndex(Direction);
        Dialog->cbMatchinType->SetItemIndex(Matching);
        Dialog->cbCharCase->SetChecked(CaseBox);
        Dialog->cbUseFormat->SetChecked(FormatBox);
    }
};

} // namespace

TEST(FindDialog, ControlsCaptionsAndStartingStates)
{
    FindDialogGrid g;
    TDBGridQzFindDlg* d = g.Dialog;
    EXPECT_EQ(d->GetCaption(), "查找字符");
    EXPECT_EQ(d->GetClientWidth(), 466);
    EXPECT_EQ(d->bFind->GetCaption(), "下一个&F");
    EXPECT_EQ(d->bFind->GetWidth(), 76);
    EXPECT_EQ(d->bFind->GetHeight(), 22);
    EXPECT_EQ(d->bCancel->GetCaption(), "关闭");
    // The key items are a second list beside the captions the user sees. Index 2 here is the entry
    // that the next test expects to arrive as tsmFromBeginningQz.
    EXPECT_EQ(d->cbMatchinType->GetKeyItems()->GetStrings(2), "From beging of field");
    EXPECT_EQ(d->cbMatchinType->GetItems()->GetStrings(0), "字符串的任意位置");
    EXPECT_EQ(d->cbFindDirection->GetItems()->GetStrings(2), "全部");
    // Nothing is picked at the start. A press in this state searches in all directions and at any
    // part of the field, as the row with -1 for all three lists in the next test shows.
    EXPECT_EQ(d->cbMatchinType->GetItemIndex(), -1);
    EXPECT_EQ(d->cbFindDirection->GetItemIndex(), -1);
    EXPECT_FALSE(d->cbCharCase->GetChecked());
    EXPECT_EQ(d->cbCharCase->GetCaption(), "忽略大小写&C");
    EXPECT_TRUE(d->cbUseFormat->GetChecked());
    EXPECT_EQ(d->cbUseFormat->GetCaption(), "忽略格式&o");
    EXPECT_EQ(d->cbText->GetDropDownBox()->GetRows(), 17);

    // The Find-in list: the visible columns' captions, then "<All>"; the
    // current column's caption is picked.
    TStrings* findIn = d->cbFindIn->GetItems();
    // Four visible columns and "<All>" make five items.
    ASSERT_EQ(findIn->GetCount(), 5);
    EXPECT_EQ(findIn->GetStrings(2), "NOTE");
    EXPECT_EQ(findIn->GetStrings(4), "<All>");
    EXPECT_EQ(d->cbFindIn->GetItemIndex(), NAME);
    EXPECT_FALSE(d->dbcTreeFindRange->GetVisible()) << "a plain data set shows no tree range";
    // The form ends where the hidden tree range row would begin, so the row leaves no gap at the
    // bottom.
    EXPECT_EQ(d->GetClientHeight(), d->dbcTreeFindRange->GetTop());
}

TEST(FindDialog, OnePressMapsTheControlsOntoTheSearch)
{
    FindDialogGrid g;
    std::vector<LocateRequest> requests;
    bool answer = false;
    TDBGridQzCenter centre;
    // The hook stands in for the real search: it notes what was asked and returns the answer the
    // test has set. While that is false, the repeated presses with the same text do not switch a
    // "全部" search over to downward.
    centre.OnLocateText = [&](TCustomDBGridQz*, const String& FieldName, const String& Text,
                              TTextSearchOptionsQz Options, TTextSearchDirectionQz Direction,
                              TTextSearchMatchQz Matching, TTreeSearchRangeQz) {
        requests.push_back({FieldName, Text, Options, Direction, Matching});
        return answer;
    };
    g.Grid->SetCenter(&centre);
    // Direction2 and Matching2 are the expected values; Direction and Matching are the item
    // indexes to pick.
    struct Case {
        Integer FindIn, Direction, Matching;
        bool Ctrl, CaseBox, FormatBox;
        const char* FieldName;
        TTextSearchOptionsQz Options;
        TTextSearchDirectionQz Direction2;
        TTextSearchMatchQz Matching2;
    };
    // Each box adds or removes one option. In the second row the case box is checked and the
    // format box is clear, which leaves 0. Held Ctrl turns the direction round: up (0) becomes
    // down and down (1) becomes up, while "全部" (2) becomes up. "<All>" sends an empty field name
    // together with tsoAllColumnsQz.
    const Case cases[] = {
        {NOTE, 0, 0, false, false, true, "NOTE", tsoCaseInsensitiveQz | tsoDisplayTextQz, tsdUpQz, tsmAnyPartQz},
        {NOTE, 1, 1, false, true, false, "NOTE", 0, tsdDownQz, tsmWholeFieldQz},
        {-1, 2, 2, false, true, true, "", tsoAllColumnsQz | tsoDisplayTextQz, tsdAllQz, tsmFromBeginningQz},
        {-1, -1, -1, false, true, true, "", tsoAllColumnsQz | tsoDisplayTextQz, tsdAllQz, tsmAnyPartQz},
        {NAME, 0, 0, true, true, true, "NAME", tsoDisplayTextQz, tsdDownQz, tsmAnyPartQz},
        {NAME, 1, 0, true, true, true, "NAME", tsoDisplayTextQz, tsdUpQz, tsmAnyPartQz},
        {NAME, 2, 0, true, true, true, "NAME", tsoDisplayTextQz, tsdUpQz, tsmAnyPartQz},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "find in " << c.FindIn << ", direction " << c.Direction << ", ctrl "
                                        << c.Ctrl);
        g.Set("pen", c.FindIn, c.Direction, c.Matching, c.CaseBox, c.FormatBox);
        // The click handler is given no shift state, so Ctrl has to be down on the driver before
        // the press. It is released right after, so that the next row starts without it.
        if (c.Ctrl)
            g.Driver.KeyDown(VK_CONTROL, {ssCtrl});
        g.Dialog->bFindClick(nullptr);
        if (c.Ctrl)
            g.Driver.KeyUp(VK_CONTROL);
        // Stops the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().FieldName, c.FieldName);
        EXPECT_EQ(requests.back().Text, "pen");
        EXPECT_EQ(requests.back().Options, c.Options);
        EXPECT_EQ(requests.back().Direction, c.Direction2);
        EXPECT_EQ(requests.back().Matching, c.Matching2);
    }

    // "全部" starts at the first row until a search finds something, then
    // goes on downward; a new text starts over.
    g.Set("pen", -1, 2, 0);
    g.Dialog->bFindClick(nullptr);
    EXPECT_EQ(requests.back().Direction, tsdAllQz) << "nothing found yet";
    answer = true;
    // The direction is chosen before the answer is known. This press is the first to succeed and
    // still goes out as tsdAllQz; only the press after it is sent downward.
    g.Dialog->bFindClick(nullptr);
    EXPECT_EQ(requests.back().Direction, tsdAllQz);
    g.Dialog->bFindClick(nullptr);
    EXPECT_EQ(requests.back().Direction, tsdDownQz);
    g.Dialog->cbText->SetText("ink");
    g.Dialog->bFindClick(nullptr);
    EXPECT_EQ(requests.back().Direction, tsdAllQz);
    // The centre is declared after the fixture and is destroyed before it, so the grid must let go
    // of it here. The same holds in the next test.
    g.Grid->SetCenter(DBGridDefaultCenter);
}

// The modeless dialog stays open while the program frees the picked
// column: a press searches the grid's current column, as for a column
// without a field, and a column that stays is still searched.
TEST(FindDialog, APickedColumnFreedWhileTheDialogIsOpenSearchesTheCurrentColumn)
{
    FindDialogGrid g;
    std::vector<String> fields;
    TDBGridQzCenter centre;
    centre.OnLocateText = [&](TCustomDBGridQz*, const String& FieldName, const String&, TTextSearchOptionsQz,
                              TTextSearchDirectionQz, TTextSearchMatchQz, TTreeSearchRangeQz) {
        fields.push_back(FieldName);
        return false;
    };
    g.Grid->SetCenter(&centre);
    g.Set("pen", NOTE, 1, 0);
    // The dialog's pick still stands for this column when it goes, so the press below shows that
    // the dialog does not reach for the freed object.
    delete g.Grid->GetColumns()->GetColumn(NOTE);
    g.Driver.Click(g.Dialog->bFind, Point(5, 5));
    g.Set("pen", NAME, 1, 0);
    // Another column is hidden after the pick was made, which must not change what the pick refers
    // to.
    g.Grid->GetColumns()->GetColumn(1)->SetVisible(false);
    g.Driver.Click(g.Dialog->bFind, Point(5, 5));
    // The empty name of the first request stands for the grid's current column; the second request
    // names the picked one.
    EXPECT_EQ(fields, (std::vector<String>{String(), "NAME"}));
    g.Grid->SetCenter(DBGridDefaultCenter);
}

TEST(FindDialog, TheCaseBoxMakesTheSearchCaseSensitiveAndTheFormatBoxSearchesTheDisplayText)
{
    FindDialogGrid g;
    struct Case {
        const char* Text;
        Integer FindIn;
        bool CaseBox, FormatBox;
        Integer FoundRec; // 0: not found
    };
    const Case cases[] = {
        {"abc", NAME, false, true, 2},    {"abc", NAME, true, true, 0},
        {"1,234", 1, false, true, 1},     {"1,234", 1, false, false, 0},
        {"1234.5", 1, false, false, 1},   {"1234.5", 1, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Text << (c.CaseBox ? " case" : "") << (c.FormatBox ? " format" : ""));
        // Record 5 is the result of no case, so staying there proves a miss. The hits lie above it
        // although the direction is down, so the search must carry on from the top after the last
        // record.
        g.Data->SetRecNo(5);
        // Record 1 shows its amount with a thousands separator. "1,234" therefore hits only with
        // the format box checked, and "1234.5" only with it clear.
        g.Set(c.Text, c.FindIn, 1, 0, c.CaseBox, c.FormatBox);
        g.Dialog->bFindClick(nullptr);
        EXPECT_EQ(g.RecNo(), c.FoundRec ? c.FoundRec : 5);
    }
}

TEST(FindDialog, TheHistoryKeepsEachTextOnceNewestLast)
{
    FindDialogGrid g;
    TStrings* history = g.Dialog->cbText->GetItems();
    const Integer before = history->GetCount(); // the history lasts the run
    for (const char* text : {"Quill", "nib", "QUILL", "slate"}) {
        g.Dialog->cbText->SetText(text);
        g.Dialog->bFindClick(nullptr);
    }
    // Four presses add three texts: "QUILL" differs from "Quill" in case alone, so it adds no
    // entry and the first spelling stays. Counting from the earlier size keeps the test
    // independent of those that ran before it.
    ASSERT_EQ(history->GetCount(), before + 3);
    EXPECT_EQ(history->GetStrings(before), "Quill");
    EXPECT_EQ(history->GetStrings(before + 2), "slate");
}

TEST(FindDialog, EnterSearchesEscClosesAndASecondGridIsServed)
{
    FindDialogGrid g;
    g.Set("pen", NOTE, 1, 0);
    g.Dialog->cbText->SetFocus();
    g.Driver.ProcessEvents();
    // Set by hand, so that the check below shows that the search started by Enter clears it.
    g.Dialog->cbText->SetModified(true);
    g.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(g.RecNo(), 3) << "pen holder";
    EXPECT_FALSE(g.Dialog->cbText->GetModified());
    EXPECT_TRUE(g.Dialog->GetVisible());
    EXPECT_EQ(g.Dialog->GetFormStyle(), fsStayOnTop);
    // Escape only hides the form. The object lives on, and the second grid gets the same one
    // further down.
    g.Driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(g.Dialog->GetVisible());

    // A tree-shaped table in a second grid: the tree range row shows.
    FakeMemTable tree(nullptr);
    tree.AddColumn("NAME", ftWideString, 20);
    tree.AddRow({Variant("root")});
    tree.AddRow({Variant("leaf")});
    tree.TreeView = true;
    tree.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&tree);
    // The form owns this grid, yet the test frees it itself before the data source and the table
    // on the stack are destroyed.
    auto* second = new TDBGridQz(g.Form.get());
    second->GetColumns()->Add()->SetFieldName("NAME");
    second->SetParent(g.Form.get());
    second->SetDataSource(&source);
    ShowDBGridQzFindDialog(second, "ro", false);
    g.Driver.ProcessEvents();
    EXPECT_EQ(DBGridQzFindDlg(), g.Dialog) << "one dialog for all grids";
    EXPECT_EQ(g.Dialog->GetGrid(), second);
    EXPECT_TRUE(g.Dialog->dbcTreeFindRange->GetVisible());
    EXPECT_GT(g.Dialog->GetClientHeight(), g.Dialog->dbcTreeFindRange->GetTop());
    EXPECT_EQ(g.Dialog->cbText->GetText(), "ro");
    EXPECT_EQ(g.Dialog->cbFindIn->GetItems()->GetCount(), 2);
    // Leaves record 1, so that finding "root" shows as a move.
    tree.Last();
    g.Dialog->bFindClick(nullptr);
    EXPECT_EQ(tree.GetRecNo(), 1) << "the second grid is searched";
    EXPECT_EQ(g.RecNo(), 3) << "the first is not";
    // Freeing a grid must clear the dialog's reference to it, or the next press would use a dead
    // grid.
    delete second;
    EXPECT_EQ(g.Dialog->GetGrid(), nullptr);
    g.Dialog->bFindClick(nullptr); // serves no grid: does nothing
}

TEST(FindDialog, CtrlFInTheGridOpensItModally)
{
    LocateGrid g;
    g.Grid->SetOptionsQz(g.Grid->GetOptionsQz() + TDBGridQzOptions{dghDialogFind});
    g.GoTo(1, NOTE);
    g.Grid->SetFocus();
    g.Driver.ProcessEvents();
    TDBGridQzFindDlg* shown = nullptr;
    // Installed before the key is pressed, because the modal dialog runs its course inside that
    // key press.
    g.Driver.OnModal([&](TCustomForm& Form) {
        shown = dynamic_cast<TDBGridQzFindDlg*>(&Form);
        // A failed assertion in here leaves only the lambda, so the pointer is checked again after
        // the dialog has closed.
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->GetFormStyle(), fsNormal);
        EXPECT_EQ(shown->cbFindIn->GetText(), "NOTE");
        // No control is focused first: the typed text must land in the search box of the newly
        // opened dialog by itself.
        g.Driver.TypeText("蓝");
        g.Driver.PressKey(VK_RETURN);
        EXPECT_TRUE(Form.GetVisible()) << "Enter searches, it does not close";
        g.Driver.PressKey(VK_ESCAPE);
    });
    g.Driver.PressKey('F', {ssCtrl});
    // The callback refers to local variables, so it is taken off the driver before they go.
    g.Driver.OnModal(nullptr);
    ASSERT_TRUE(shown);
    EXPECT_EQ(g.Driver.ModalCaptions, std::vector<String>{"查找字符"});
    EXPECT_EQ(g.RecNo(), 4);
    EXPECT_EQ(g.Col(), NOTE);
    EXPECT_FALSE(shown->GetVisible());
}
