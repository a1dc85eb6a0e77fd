// The lookup list as a drop-down window, alone and under a data grid's
// lookup cell.
#include "LookupGridFixture.h"

#include "AxisGridFixtures.h"
#include "DBAxisGridsQzInplace.h"
#include "DBGridQz.h"
#include "DropDownFormQz.h"
#include "GridFormFixture.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace {

using PopupGrid = TOpenLookupGrid<TPopupDataGridQz>;

// The popup list over the fixture's records beside a focused edit that plays
// its owner.
struct OpenPopupList : LookupListFixture<PopupGrid> {
    TEdit* Edit = nullptr;
    OpenPopupList()
    {
        // The form owns the edit and frees it, so the plain pointer needs no cleanup.
        Edit = new TEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 300, 100, 24);
        // The edit must have its parent before it can take the focus. The tests then check that
        // the list does not take it away.
        Edit->SetFocus();
        Driver.ProcessEvents();
    }
};

} // namespace

TEST(LookupPopup, ClickingTheListLeavesTheFocusInTheOwner)
{
    OpenPopupList l;
    ASSERT_TRUE(l.Edit->Focused());
    EXPECT_TRUE(l.Grid->Focused()) << "the list paints as focused";
    // The list claims to be focused so that it paints that way, yet it refuses the real focus,
    // which has to stay in the owner for typing to go on there.
    EXPECT_FALSE(l.Grid->CanFocus());
    // Asking through a base pointer shows that the answer is overridden virtually, so code that
    // knows the list as a plain window control gets the same one.
    const TWinControl* asked = l.Grid;
    EXPECT_TRUE(asked->Focused()) << "through the base class too";

    l.Driver.Click(l.Grid, l.RowPoint(3));
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(4));
    EXPECT_TRUE(l.Edit->Focused());
    EXPECT_EQ(Screen->GetActiveForm(), l.Form.get());
}

TEST(LookupPopup, MovingWithoutAButtonChoosesTheRowUnderThePointer)
{
    OpenPopupList l;
    Integer userChanges = 0;
    // Counts the changes made by the user. Setting the key from code adds nothing, while a move of
    // the pointer and an arrow key add one each.
    l.Grid->OnUserKeyValueChange = [&](TObject*) { ++userChanges; };
    l.Grid->SetKeyValue(Variant(2));
    EXPECT_EQ(userChanges, 0) << "not a user action";
    // Row index 5 is record 6. Passing over it is enough to choose it, with no button pressed.
    l.Driver.MouseMove(l.Grid, l.RowPoint(5));
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(6));
    EXPECT_EQ(userChanges, 1);
    l.Grid->Press(VK_DOWN);
    EXPECT_EQ(l.Grid->GetKeyValue(), Variant(7));
    EXPECT_EQ(userChanges, 2);
}

TEST(LookupPopup, AReleaseTellsWhetherARowWasChosen)
{
    OpenPopupList l;
    std::vector<bool> accepts;
    l.Grid->OnMouseCloseUp = [&](TObject*, bool Accept) { accepts.push_back(Accept); };
    l.Driver.Click(l.Grid, l.RowPoint(1));
    // The press falls on a row but the release lands outside the list, so the owner is told false:
    // the list may close but nothing is to be taken.
    l.Driver.MouseDown(l.Grid, l.RowPoint(2));
    l.Driver.MouseUp(l.Grid, TPoint(-20, -20));
    EXPECT_EQ(accepts, (std::vector<bool>{true, false}));

    // A release that ends sizing a column tells nothing.
    l.Grid->SetShowTitles(true);
    l.Grid->SetLookupOptions({dlgColLinesQz, dlgColumnResizeQz});
    l.Driver.ProcessEvents();
    const TRect title = l.Grid->CellRect(0, 0);
    // The right edge of the first title, where a press starts sizing. The release after the drag
    // must not be taken for a choice, so the count stays at two.
    const TPoint edge(title.Right - 1, (title.Top + title.Bottom) / 2);
    l.Driver.MouseDown(l.Grid, edge);
    l.Driver.MouseMove(l.Grid, TPoint(edge.X + 20, edge.Y), TShiftState{ssLeft});
    l.Driver.MouseUp(l.Grid, TPoint(edge.X + 20, edge.Y));
    EXPECT_EQ(accepts.size(), 2u);
}

TEST(LookupPopup, TheWindowKeepsAMinimumSize)
{
    OpenPopupList l;
    // With the horizontal bar hidden, the least height is made up of the border, one row and the
    // special row.
    l.Grid->GetHorzScrollBar()->SetVisible(false);
    l.Grid->GetSpecRow()->SetVisible(true);
    // Far too small on purpose. The window must grow back to at least two scroll bar widths and a
    // height that still shows one record.
    l.Grid->SetBounds(l.Grid->GetLeft(), l.Grid->GetTop(), 4, 4);
    l.Driver.ProcessEvents();
    EXPECT_GE(l.Grid->GetWidth(), 2 * GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_GE(l.Grid->GetHeight(),
              l.Grid->GetBorderHeight() + l.Grid->GetListRowHeight() + l.Grid->GetSpecRowHeight());
    EXPECT_EQ(l.Grid->GetRowCount(), 1);
}

TEST(LookupPopup, ThePlacementMovesTheGripAwayFromTheAnchor)
{
    // Indexed by placement, then by the grip's corner before the message. Each placement allows
    // two corners: a grip already on one of them stays, and the others cross over to the matching
    // one. Below the anchor, for example, corners 0 and 1 become 3 and 2, while 2 and 3 stay.
    const Byte after[4][4] = {
        // corner before:  0  1  2  3
        /* right  */ {0, 0, 3, 3},
        /* left   */ {1, 1, 2, 2},
        /* above  */ {0, 1, 1, 0},
        /* below  */ {3, 2, 2, 3},
    };
    OpenPopupList l;
    for (WPARAM placement = 0; placement < 4; ++placement)
        for (Byte corner = 0; corner < 4; ++corner) {
            l.Grid->SetSizeGripPosition(corner);
            l.Grid->Perform(DropDownPlacedMessage, placement, 0);
            EXPECT_EQ(l.Grid->GetSizeGripPosition(), after[placement][corner]) << placement << " " << int(corner);
        }
    l.Grid->SetSizeGripPosition(2);
    // Not one of the four placements, so the message is ignored and the grip stays at corner 2.
    l.Grid->Perform(DropDownPlacedMessage, 7, 0);
    EXPECT_EQ(l.Grid->GetSizeGripPosition(), 2);
}

TEST(LookupPopup, TheSearchHighlightMarksTheFirstColumn)
{
    OpenPopupList l;
    l.Grid->SetListFieldNames("NAME;ID");
    l.Grid->SetSearchHighlightText("客户");
    TGridHighlightTextParamsQz* params = l.Grid->GetHighlightParams();
    EXPECT_TRUE(params->Active);
    EXPECT_EQ(params->Color, TColor(9895935));
    // The highlight is tied to a column object, not to a field name. It has to be the list's first
    // column, here NAME.
    ASSERT_EQ(params->GetColumns()->GetCount(), 1);
    EXPECT_EQ(params->GetColumns()->GetColumn(0), l.Grid->GetColumns()->GetColumn(0));
    l.Grid->SetKeyValue(Variant(1));
    // Scrolls to the end while the key stays at record 1, so the selected row is out of the
    // picture and cannot hide the highlight colour.
    l.Grid->VertScrollBarMessage(ScrollBottom, 0);
    l.Driver.ProcessEvents();
    l.Grid->Invalidate();
    EXPECT_TRUE(HasColor(l.Driver.Grab(l.Grid), Rgb(9895935)));

    l.Grid->SetSearchHighlightText("");
    EXPECT_EQ(params->GetColumns()->GetCount(), 0);
    l.Grid->Invalidate();
    EXPECT_FALSE(HasColor(l.Driver.Grab(l.Grid), Rgb(9895935)));
}

// ---------------------------------------------------------------------------
// Through a data grid's lookup cell

namespace {

// A data grid whose second column is a lookup cell. The items are declared before the form, so the
// form and the grid it owns are destroyed first, while the data still exists.
struct LookupCell {
    TItemsFixture Items;
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TDBGridQz* Grid = nullptr;

    LookupCell()
    {
        Form->SetBounds(0, 0, 420, 260);
        Grid = new TDBGridQz(Form.get());
        for (const char* name : {"NAME", "CUSTOMER"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 200);
        Grid->SetDataSource(Items.Source.get());
        // The cell's editor needs dgEditing, and the drop-down list is opened from that editor.
        Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgEditing});
        Form->Show();
        Driver.ProcessEvents();
        Grid->SetFocus();
        Driver.ProcessEvents();
    }
    TColumnQz* Column() { return Grid->GetColumns()->GetColumn(1); }
    // Selects the lookup cell, shows its editor and drops the list down with Alt+Down. The grid
    // must have the focus, as the key goes to whichever control has it. The result is null when
    // the editor is of another class.
    TDBAxisGridInplaceEdit* Open()
    {
        Grid->SetSelectedIndex(1);
        Grid->ShowEditor();
        Driver.ProcessEvents();
        auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(Grid->GetInplaceEditor());
        Driver.PressKey(VK_DOWN, TShiftState{ssAlt});
        return editor;
    }
    // Index counts data rows from 0, so the indicator columns and the rows above the data are
    // skipped first. The point lies near the cell's left edge, halfway down.
    TPoint ListRow(TPopupDataGridQz* List, Integer Index)
    {
        const TRect r = List->CellRect(List->GetIndicatorColCount(), List->GetTopDataOffset() + Index);
        return TPoint(r.Left + 5, (r.Top + r.Bottom) / 2);
    }
};

} // namespace

TEST(LookupPopup, TheCellTakesTheRowChosenWithTheMouseOrEnter)
{
    LookupCell c;
    c.Grid->SetSelectedIndex(1);
    c.Grid->ShowEditor();
    c.Driver.ProcessEvents();
    auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(c.Grid->GetInplaceEditor());
    ASSERT_TRUE(editor);
    TEditButtonControlQz* button = editor->GetButtonsBox()->Entry(0).Control;
    c.Driver.Click(button, TPoint(button->GetWidth() / 2, button->GetHeight() / 2));
    ASSERT_TRUE(editor->GetListVisible()) << "the cell's button drops the list down";
    TPopupDataGridQz* list = editor->GetLookupList();
    ASSERT_TRUE(list && list->GetVisible());
    // The list opens on the customer that the current record already has, with that row in view.
    EXPECT_EQ(list->GetKeyValue(), Variant(1));
    EXPECT_TRUE(list->GetKeyRowVisible());
    c.Driver.MouseMove(list, c.ListRow(list, 2));
    EXPECT_EQ(list->GetKeyValue(), Variant(3)) << "the list follows the pointer";
    // Passing over row 2 had set the list's key to 3, but the click on row 1 decides: 2 is written
    // to CUST_ID and the cell shows that customer's name.
    c.Driver.Click(list, c.ListRow(list, 1));
    EXPECT_FALSE(editor->GetListVisible());
    EXPECT_EQ(c.Items.Field("CUST_ID")->GetValue(), Variant(2));
    EXPECT_EQ(editor->GetText(), "李四");
    EXPECT_FALSE(list->GetAutoFitColWidths());
    EXPECT_EQ(list->GetDataSource(), nullptr) << "the list source is detached";

    editor = c.Open();
    // The list opens at customer 2, the one just taken. Down moves to 3 and Enter writes it to the
    // field.
    c.Driver.PressKey(VK_DOWN);
    c.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(c.Items.Field("CUST_ID")->GetValue(), Variant(3));
    EXPECT_EQ(editor->GetText(), "王五");

    editor = c.Open();
    c.Driver.PressKey(VK_UP);
    // Up had moved the list's key off 3, but Escape closes the list without writing, so the field
    // keeps 3.
    c.Driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(editor->GetListVisible());
    EXPECT_EQ(c.Items.Field("CUST_ID")->GetValue(), Variant(3));
}

TEST(LookupPopup, AListSizedWhileOpenHandsItsRowsAndWidthToTheColumn)
{
    LookupCell c;
    const Cardinal rows = c.Column()->GetDropDownRows();
    TDBAxisGridInplaceEdit* editor = c.Open();
    TPopupDataGridQz* list = editor->GetLookupList();
    ASSERT_TRUE(list);
    editor->CloseUp(false);
    EXPECT_EQ(c.Column()->GetDropDownRows(), rows) << "a list not sized leaves them";

    c.Column()->SetDropDownRows(2);
    editor = c.Open();
    // The list from the first drop is used again, as the editor keeps it between drops. It grows
    // by 40 pixels in width and by the height of one row.
    list->SetBounds(list->GetLeft(), list->GetTop(), list->GetWidth() + 40,
                    list->GetHeight() + list->GetListRowHeight());
    c.Driver.ProcessEvents();
    // The size is handed over even though the close takes no choice. The column was set to two
    // rows and the list grew by one, which makes three.
    editor->CloseUp(false);
    EXPECT_EQ(c.Column()->GetDropDownRows(), Cardinal(list->GetRowCount()));
    EXPECT_EQ(c.Column()->GetDropDownRows(), 3u);
    EXPECT_EQ(c.Column()->GetDropDownWidth(), list->GetWidth());
}

// A grid freed while its list is open leaves nothing behind.
TEST(LookupPopup, FreeingTheGridWithTheListOpen)
{
    LookupCell c;
    TDBAxisGridInplaceEdit* editor = c.Open();
    ASSERT_TRUE(editor->GetListVisible());
    // Deleting the grid takes it off the form that owns it, so the form does not free it a second
    // time. The events processed next would bring out anything still pointing to the grid or its
    // open list.
    delete c.Grid;
    c.Driver.ProcessEvents();
}
