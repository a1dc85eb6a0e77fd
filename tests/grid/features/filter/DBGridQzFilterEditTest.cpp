// The filter row's editor: typing and applying a filter, its value list
// with commands and check lines, its place and its end.
#include "DBGridQzBookmarks.h"
#include "DBGridQzFilterEdit.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzSimpleFilterDlg.h"
#include "FilterValuesFixture.h"
#include "IDBGridRowPanelViewQz.h"
#include "ListboxesQz.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The steps the tests share. The line helpers look a text up in the open editor's items, so they
// need a list that has been filled, which DropDown sees to; callers pass only texts the list
// holds. Tests that replace events on the grid or the centre do it on the fixture's own objects.
struct FilterRowForm : FilterValuesForm {
    TInplaceFilterEditQz* Open(const char* FieldName)
    {
        // The grid takes the focus before the filter cell is shown, so that the editor opens from
        // a focused grid and the keys typed next reach it.
        Grid->SetFocus();
        Grid->ShowFilterEdit(Column(FieldName)->GetIndex());
        Driver.ProcessEvents();
        return Grid->GetFilterEditor();
    }
    TInplaceFilterEditQz* Editor() const { return Grid->GetFilterEditor(); }
    // Opens the editor before dropping its list, so a test can start here without calling Open.
    // The returned list box belongs to the editor, and tests go on using it for as long as the
    // list stays open.
    TCustomListboxQz* DropDown(const char* FieldName)
    {
        Open(FieldName)->DropDown();
        Driver.ProcessEvents();
        return Editor()->GetListBox();
    }
    Integer Line(const char* Text) const { return Editor()->GetItems()->IndexOf(QString::fromUtf8(Text)); }
    TPoint LinePoint(const char* Text) const
    {
        // The point is in the list box's own client coordinates: 20 pixels in from the line's left
        // edge and halfway down it. A test that sends the mouse to the grid has to convert it
        // first.
        const TRect r = Editor()->GetListBox()->ItemRect(Line(Text));
        return Point(r.Left + 20, (r.Top + r.Bottom) / 2);
    }
    // Goes through the list's mouse handling, which toggles a value and leaves the list open;
    // Choose instead closes the list.
    void ClickLine(const char* Text) { Driver.Click(Editor()->GetListBox(), LinePoint(Text)); }
    // Chooses a line as Enter in the list does.
    void Choose(const char* Text)
    {
        Editor()->GetListBox()->SetItemIndex(Line(Text));
        // True accepts the selected line: a command line runs, a value becomes the filter. The
        // tests pass false where the list should close without choosing anything.
        Editor()->CloseUp(true);
        Driver.ProcessEvents();
    }
    std::vector<String> Lines() const
    {
        std::vector<String> lines;
        for (Integer i = 0; i < Editor()->GetItems()->GetCount(); ++i)
            lines.push_back(Editor()->GetItems()->GetStrings(i));
        return lines;
    }
};

} // namespace

// A filter cell needs both its column and its filter visible. AMOUNT (index 1) fails by its hidden
// column, CUSTOMER (index 2) by its hidden filter, and asking for the editor on such a cell must
// not start editing.
TEST(FilterRowList, OnlyVisibleColumnsWithAVisibleFilterAreEditable)
{
    FilterRowForm f;
    EXPECT_TRUE(f.Grid->IsFilterCellEditable(0));
    f.Column("AMOUNT")->SetVisible(false);
    f.Filter("CUSTOMER")->SetVisible(false);
    EXPECT_FALSE(f.Grid->IsFilterCellEditable(1));
    EXPECT_FALSE(f.Grid->IsFilterCellEditable(2));
    EXPECT_FALSE(f.Grid->IsFilterCellEditable(5));
    f.Grid->ShowFilterEdit(2);
    EXPECT_FALSE(f.Grid->IsFilterEditing());
}

// A left or a right press on a filter cell opens the editor of its column,
// and the selection goes; a cell whose filter is hidden opens nothing. In
// the row panel the column is the one whose panel cell is pressed.
TEST(FilterRowList, APressOnAFilterCellOpensItsEditor)
{
    const struct {
        const char* Name;
        TMouseButton Button;
        bool HideFilter;
        bool RowPanel;
        bool Opens;
    } cases[] = {
        {"left", mbLeft, false, false, true},
        {"right", mbRight, false, false, true},
        {"right on a hidden filter", mbRight, true, false, false},
        {"left in the row panel", mbLeft, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FilterRowForm f;
        // Multiple selection, the clearing option and a selected current row together give the
        // press a selection to remove; without them the count of 0 checked below would prove
        // nothing.
        f.Grid->SetOptions(f.Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
        f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() + TDBGridQzOptions{dghClearSelection});
        f.Grid->GetSelectedRows()->SetCurrentRowSelected(true);
        f.Grid->GetRowPanel()->SetActive(c.RowPanel);
        f.Filter("AMOUNT")->SetVisible(!c.HideFilter);
        f.Driver.ProcessEvents();
        const Integer col = f.Grid->DataToRawColumn(f.Column("AMOUNT")->GetIndex());
        // The filter row is the raw row just above the first data row. With one title row it is
        // raw row 1 and the data starts at raw row 2.
        const Integer filterRow = f.Grid->GetTopDataOffset() - 1;
        // In the row panel a column's cell is not a plain grid cell, so its rectangle has to come
        // from the panel view, by column instead of by raw column number.
        const TRect cell = c.RowPanel
                               ? f.Grid->Private().RowPanelView->RowPanelDataCellRect(f.Column("AMOUNT"), filterRow)
                               : f.Grid->CellRect(col, filterRow);
        // Only the press is sent, without a release, because the press alone has to open the
        // editor.
        f.Driver.MouseDown(f.Grid, Point(cell.Left + 10, (cell.Top + cell.Bottom) / 2), c.Button);
        f.Driver.ProcessEvents();
        EXPECT_EQ(f.Grid->IsFilterEditing(), c.Opens);
        if (c.Opens) {
            EXPECT_EQ(f.Grid->GetFilterEditColumn(), f.Column("AMOUNT")->GetIndex());
            EXPECT_TRUE(f.Editor()->GetVisible());
            EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), 0);
        }
    }
}

// While the filter editor is open the wheel goes to it, or to its list
// when that is dropped down, and the grid's records stay.
TEST(FilterRowList, TheWheelGoesToTheOpenEditorOrItsList)
{
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped);
        FilterRowForm f;
        if (dropped)
            ASSERT_NE(f.DropDown("NAME"), nullptr);
        else
            ASSERT_NE(f.Open("NAME"), nullptr);
        ASSERT_TRUE(f.Grid->IsFilterEditing());
        const Integer recNo = f.Data->GetRecNo();
        // The wheel is aimed at the second data row, away from the editor and its list, so the
        // records stay put only if the grid hands the message on.
        const TRect cell = f.Grid->CellRect(1, f.Grid->GetTopDataOffset() + 1);
        f.Driver.Wheel(f.Grid, Point(cell.Left + 5, cell.Top + 3), -120);
        EXPECT_EQ(f.Data->GetRecNo(), recNo);
        EXPECT_EQ(f.Editor()->GetDroppedDown(), dropped);
    }
    // The counterpart on a fresh form: the same wheel step at the same place moves to record 2
    // when no editor is open, which shows that the message sent above could have scrolled.
    FilterRowForm f;
    const TRect cell = f.Grid->CellRect(1, f.Grid->GetTopDataOffset() + 1);
    f.Driver.Wheel(f.Grid, Point(cell.Left + 5, cell.Top + 3), -120);
    EXPECT_EQ(f.Data->GetRecNo(), 2) << "without the editor the grid scrolls";
}

TEST(FilterRowList, EnterAppliesTheTypedFilterOnce)
{
    FilterRowForm f;
    f.Open("AMOUNT");
    f.Driver.TypeText(QStringLiteral("> 5"));
    f.Driver.PressKey(VK_RETURN);
    // The typed text is read into an operator and a value: "> 5" gives stfoGreaterQz and the
    // number 5. The filter has had that text since it was typed; Enter adds the one application
    // counted in Applied, and the editor stays open.
    TSTFilterExpressionQz expression = f.Filter("AMOUNT")->GetExpression();
    EXPECT_EQ(expression.FirstOp, stfoGreaterQz);
    EXPECT_EQ(expression.FirstValue.AsDouble(), 5.0);
    EXPECT_EQ(f.Applied, 1);
    EXPECT_TRUE(f.Grid->IsFilterEditing());

    // A malformed text raises from the push and keeps the old filter.
    f.Editor()->SetText(QStringLiteral("> x"));
    f.Driver.PressKey(VK_RETURN);
    // The driver collects what a key press raises instead of letting it out, so the failure is
    // found in its list and not caught here.
    ASSERT_EQ(f.Driver.Exceptions.size(), 1u);
    EXPECT_EQ(f.Filter("AMOUNT")->GetExpressionText(), QStringLiteral("> 5"));
    EXPECT_EQ(f.Applied, 1);
}

// What is typed reaches the column's filter as it changes; a text that
// does not read yet leaves the filter as it was.
TEST(FilterRowList, TheTypedTextReachesTheFilterAsItChanges)
{
    FilterRowForm f;
    f.Open("AMOUNT");
    f.Driver.TypeText(QStringLiteral("> 5"));
    EXPECT_EQ(f.Filter("AMOUNT")->GetExpressionText(), QStringLiteral("> 5"));
    EXPECT_EQ(f.Filter("AMOUNT")->GetExpression().FirstOp, stfoGreaterQz);
    // The editor now holds "> 5x", which does not read as a number. Unlike Enter, typing raises
    // nothing for this: the filter keeps "> 5" until the text reads again.
    f.Driver.TypeText(QStringLiteral("x"));
    EXPECT_EQ(f.Filter("AMOUNT")->GetExpressionText(), QStringLiteral("> 5"));
    EXPECT_TRUE(f.Driver.Exceptions.empty());
    // Passing the text to the filter is not applying it, so the count stays at 0 without Enter.
    EXPECT_EQ(f.Applied, 0);
    EXPECT_TRUE(f.Grid->IsFilterEditing());
}

// While the filter row is edited, the focus given to the grid goes on into
// the editor; the editor giving the focus back keeps it in the grid.
TEST(FilterRowList, TheGridPassesItsFocusToTheEditor)
{
    FilterRowForm f;
    auto* other = new TEdit(f.Form.get());
    other->SetParent(f.Form.get());
    TInplaceFilterEditQz* editor = f.Open("NAME");
    ASSERT_TRUE(editor->Focused());
    other->SetFocus();
    f.Driver.ProcessEvents();
    f.Grid->SetFocus();
    f.Driver.ProcessEvents();
    EXPECT_TRUE(editor->Focused());
    // Hiding does not end the editing, so the grid is still in filter editing when the focus comes
    // back to it. It must not pass the focus on again here, or the editor could never give it up.
    f.Grid->HideFilterEditor();
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.Grid->Focused());
}

TEST(FilterRowList, TheListIsFilledByTheEventsOrTheCentre)
{
    FilterRowForm f;
    TSTColumnFilterQz* name = f.Filter("NAME");
    // The values are expected after the command lines and in exactly this order, which is not
    // alphabetical: the empty value leads and O'Neil follows c.
    const std::vector<String> values = Texts({"", "张三", "a", "b", "c", "O'Neil"});
    TStringList items;
    Integer width = 0;
    // Empties the list and the width before each fill, so that what is checked afterwards comes
    // from that call alone.
    const auto fill = [&] {
        items.Clear();
        width = 0;
        f.Grid->FillSTFilterList(name, &items, width);
        return std::vector<String>(items.GetCount() ? items.GetCount() : 0);
    };
    // With InstantApply the "(Apply filter)" line drops out, as choices apply themselves. With
    // dghAutoSortMarking the two sort lines and a "-" separator go in front of the other commands.
    const struct {
        bool SortMarking, InstantApply;
        std::vector<String> Commands;
    } cases[] = {
        {false, false, Texts({"(取消过滤)", "(Apply filter)", "(Custom...)", "(全部)", "(非空)"})},
        {false, true, Texts({"(取消过滤)", "(Custom...)", "(全部)", "(非空)"})},
        {true, false, Texts({"(降序)", "(升序)", "-", "(取消过滤)", "(Apply filter)", "(Custom...)", "(全部)", "(非空)"})},
    };
    // The title button is on in all three cases, yet the first two expect no sort lines: the
    // button does not bring them without the dghAutoSortMarking option.
    f.Column("NAME")->GetTitle()->SetTitleButton(true);
    for (const auto& c : cases) {
        TDBGridQzOptions options = f.Grid->GetOptionsQz();
        if (c.SortMarking)
            options.Include(dghAutoSortMarking);
        else
            options.Exclude(dghAutoSortMarking);
        f.Grid->SetOptionsQz(options);
        f.Grid->GetSTFilter()->SetInstantApply(c.InstantApply);
        fill();
        std::vector<String> lines;
        for (Integer i = 0; i < items.GetCount(); ++i)
            lines.push_back(items.GetStrings(i));
        std::vector<String> want = c.Commands;
        want.insert(want.end(), values.begin(), values.end());
        EXPECT_EQ(lines, want);
        // A value line carries this marker object, which sets it apart as a line with a check box.
        EXPECT_EQ(items.GetObjects(items.GetCount() - 1), GetPopupListboxItemQzData());
        // There is one state byte for each line, command lines included, so a line's index in the
        // list is also its index here; 0 is unchecked.
        EXPECT_EQ(name->CheckStates(), std::vector<Byte>(items.GetCount(), 0));
        EXPECT_GT(width, 0);
    }

    // The grid's, the column's and the centre's events in that order; any
    // of them that sets processed keeps the defaults out.
    std::vector<String> calls;
    // The stage whose handler sets Processed; at -1 none does, and the defaults are added.
    Integer stopAt = -1;
    auto event = [&](const char* Who, Integer Stage) -> TDBGridQzFillSTFilterListValuesEvent {
        // Who and Stage are captured by value because they are parameters of the factory and are
        // gone by the time the event fires. The rest are locals of the test that live on, so
        // references to them hold.
        return [&, Who, Stage](TCustomDBGridQz*, TColumnQz* Column, bool& Processed, TStrings* Lines) {
            EXPECT_EQ(Column, f.Column("NAME"));
            calls.push_back(QString::fromUtf8(Who));
            if (Stage == stopAt) {
                Lines->Add(QString::fromUtf8(Who));
                Processed = true;
            }
        };
    };
    f.Grid->OnFillSTFilterListValues = event("grid", 0);
    f.Column("NAME")->OnFillSTFilterListValues = event("column", 1);
    f.Grid->GetDBGridCenter()->OnFillSTFilterListValues = event("centre", 2);
    // The centre's handler refers to locals of this test, so it has to come off before they go,
    // also when an ASSERT returns early. The guard is declared after them and therefore runs
    // first.
    const auto unhook = qScopeGuard([&] { f.Grid->GetDBGridCenter()->OnFillSTFilterListValues = nullptr; });
    for (stopAt = -1; stopAt <= 2; ++stopAt) {
        calls.clear();
        fill();
        // Processed does not stop the chain: with stopAt 0 the grid's handler sets it, and the
        // column's and the centre's are still called. Only the default lines are left out.
        EXPECT_EQ(calls, Texts({"grid", "column", "centre"}));
        if (stopAt < 0) {
            EXPECT_GT(items.GetCount(), 6);
        } else {
            ASSERT_EQ(items.GetCount(), 1);
            EXPECT_EQ(items.GetStrings(0), calls[stopAt]);
            // The handler added its line without an object, so the fill itself gives the marker to
            // lines that came from an event.
            EXPECT_EQ(items.GetObjects(0), GetPopupListboxItemQzData());
        }
    }
}

// A fill handler that opens the same filter cell again does not reload the
// editor over the list it is filling.
TEST(FilterRowList, TheListBeingFilledIsNotReloaded)
{
    FilterRowForm f;
    f.Open("NAME");
    // Processed is left false, so the default lines are added behind "x". ShowFilterEdit is called
    // in the middle of the fill; a reload at that point would lose the line already added.
    f.Grid->OnFillSTFilterListValues = [](TCustomDBGridQz* Grid, TColumnQz* Column, bool&, TStrings* Lines) {
        Lines->Add(QStringLiteral("x"));
        Grid->ShowFilterEdit(Column->GetIndex());
    };
    f.Editor()->DropDown();
    f.Driver.ProcessEvents();
    ASSERT_FALSE(f.Lines().empty());
    EXPECT_EQ(f.Lines().front(), QStringLiteral("x"));
    EXPECT_EQ(f.Lines().back(), QStringLiteral("O'Neil")) << "the values follow";
    EXPECT_TRUE(f.Editor()->GetDroppedDown());
}

TEST(FilterRowList, ClickingValuesTogglesThemAndKeepsTheListOpen)
{
    FilterRowForm f;
    f.DropDown("NAME");
    ASSERT_TRUE(f.Editor()->GetDroppedDown());
    // The text is rebuilt from the checked lines after each click. One checked value is written
    // with "=", several with "in": a gives ='a', adding b gives in ('a','b'), and removing a
    // leaves ='b'.
    f.ClickLine("a");
    EXPECT_EQ(f.Editor()->GetText(), QStringLiteral("='a'"));
    EXPECT_TRUE(f.Editor()->GetDroppedDown());
    f.ClickLine("b");
    EXPECT_EQ(f.Editor()->GetText(), QStringLiteral("in ('a','b')"));
    EXPECT_EQ(f.Filter("NAME")->GetExpression().FirstOp, stfoInQz);
    f.ClickLine("a");
    EXPECT_EQ(f.Editor()->GetText(), QStringLiteral("='b'"));
    // A quote inside a value is doubled in the text, so O'Neil is written 'O''Neil'.
    f.ClickLine("O'Neil");
    EXPECT_EQ(f.Editor()->GetText(), QStringLiteral("in ('b','O''Neil')"));
    EXPECT_TRUE(f.Editor()->GetDroppedDown());
    EXPECT_EQ(f.Applied, 0) << "applied only on demand";
}

TEST(FilterRowList, ADragGivesTheRangeThePressedValuesOpposite)
{
    FilterRowForm f;
    TCustomListboxQz* list = f.DropDown("NAME");
    // The pressed line decides for the whole drag: a is unchecked, so every line from a to c
    // becomes checked.
    f.Driver.MouseDown(list, f.LinePoint("a"));
    f.Driver.MouseMove(list, f.LinePoint("b"), {ssLeft});
    f.Driver.MouseMove(list, f.LinePoint("c"), {ssLeft});
    f.Driver.MouseUp(list, f.LinePoint("c"));
    EXPECT_EQ(f.Editor()->GetText(), QStringLiteral("in ('a','b','c')"));
    EXPECT_TRUE(f.Editor()->GetDroppedDown());

    // Pressed on a checked value: the range is cleared.
    f.Driver.MouseDown(list, f.LinePoint("b"));
    f.Driver.MouseMove(list, f.LinePoint("c"), {ssLeft});
    f.Driver.MouseUp(list, f.LinePoint("c"));
    EXPECT_EQ(f.Editor()->GetText(), QStringLiteral("='a'"));
    EXPECT_EQ(f.Filter("NAME")->GetMouseDownRow(), -1);
}

TEST(FilterRowList, CtrlSpaceTogglesTheSelectedValue)
{
    FilterRowForm f;
    TCustomListboxQz* list = f.DropDown("NAME");
    // The first Ctrl+Space picks the value alone, the next ones keep it.
    list->SetItemIndex(f.Line("a"));
    // Checks c directly in the filter's states, behind the editor's back. The first Ctrl+Space has
    // to drop that mark, which is why the text below is ='a' and not a list with c.
    f.Filter("NAME")->CheckStates()[f.Line("c")] = 1;
    f.Driver.PressKey(VK_SPACE, {ssCtrl});
    EXPECT_EQ(f.Editor()->GetText(), QStringLiteral("='a'"));
    list->SetItemIndex(f.Line("b"));
    f.Driver.PressKey(VK_SPACE, {ssCtrl});
    EXPECT_EQ(f.Editor()->GetText(), QStringLiteral("in ('a','b')"));
    // Toggling rebuilds the text but must leave the selected line where it was, so that the
    // keyboard can go on from there.
    EXPECT_EQ(list->GetItemIndex(), f.Line("b"));
    EXPECT_TRUE(f.Editor()->GetDroppedDown());

    // A plain space is text.
    f.Editor()->CloseUp(false);
    f.Editor()->SetText(QStringLiteral("x"));
    f.Editor()->SetSelStart(1);
    f.Driver.TypeText(QStringLiteral(" "));
    EXPECT_EQ(f.Editor()->GetText(), QStringLiteral("x "));
}

TEST(FilterRowList, KeyboardSelectionSkipsTheCommandLines)
{
    FilterRowForm f;
    f.DropDown("NAME");
    // Dropping the list once fills the items, and they remain after it closes; the selection below
    // works on the closed list.
    f.Editor()->CloseUp(false);
    TInplaceFilterEditQz* editor = f.Editor();
    // The values start right behind the last command line. With five command lines and six values,
    // first is 5 and last is 10.
    const Integer first = f.Line("(非空)") + 1;
    const Integer last = editor->GetItems()->GetCount() - 1;
    // A text of no line leaves no line selected.
    const auto selectNone = [&] {
        editor->SetText(QStringLiteral("zz"));
        ASSERT_EQ(editor->GetItemIndex(), -1);
    };

    selectNone();
    // False steps down and true steps up. The steps move among the value lines only and stop at
    // either end without wrapping.
    editor->SelectNextItem(false);
    EXPECT_EQ(editor->GetItemIndex(), first) << "down from no selection";
    editor->SelectNextItem(true);
    EXPECT_EQ(editor->GetItemIndex(), first) << "up stays on the first value";
    editor->SetItemIndexInternal(last);
    editor->SelectNextItem(false);
    EXPECT_EQ(editor->GetItemIndex(), last) << "down stays on the last value";
    editor->SelectNextItem(true);
    EXPECT_EQ(editor->GetItemIndex(), last - 1);
    selectNone();
    editor->SelectNextItem(true);
    EXPECT_EQ(editor->GetItemIndex(), last) << "up from no selection";
    // Puts the selection on a command line, which stepping itself does not reach. Up from there
    // finds no value and leaves the index at 0.
    editor->SetItemIndexInternal(0);
    editor->SelectNextItem(true);
    EXPECT_EQ(editor->GetItemIndex(), 0) << "no value above a command line";

    // With no value line at all nothing is selected.
    f.Grid->OnFillSTFilterListValues = [](TCustomDBGridQz* Grid, TColumnQz* Column, bool& Processed, TStrings* Lines) {
        // Adds just the command lines, and Processed keeps the values out, which leaves a list
        // with nothing a step may select.
        Grid->GetDBGridCenter()->AddSTFilterSpecialItems(Grid, Column, Lines);
        Processed = true;
    };
    // The handler takes effect only when the list is filled again, hence another drop-down before
    // the check.
    editor->DropDown();
    editor->CloseUp(false);
    selectNone();
    editor->SelectNextItem(true);
    EXPECT_EQ(editor->GetItemIndex(), -1);
}

TEST(FilterRowList, TheListsSizeIsRememberedPerColumn)
{
    FilterRowForm f;
    TCustomListboxQz* list = f.DropDown("NAME");
    EXPECT_GE(list->GetWidth(), 100);
    // Stands for resizing the open list by hand. Closing it, even without a choice, stores the
    // width and the rows in the column's filter.
    list->SetBounds(list->GetLeft(), list->GetTop(), 240, list->GetHeight());
    f.Editor()->CloseUp(false);
    EXPECT_EQ(f.Filter("NAME")->GetDropDownWidth(), 240);
    EXPECT_GT(f.Filter("NAME")->GetDropDownRows(), 0);
    f.Grid->ShowFilterEdit(f.Column("AMOUNT")->GetIndex());
    // AMOUNT's list has not been resized, so the shared drop-down box must go back to 100 and not
    // keep the 240 set for NAME.
    EXPECT_EQ(f.Editor()->GetDropDownBox()->GetWidth(), 100);
    EXPECT_EQ(f.Editor()->GetDropDownBox()->GetRows(), f.Filter("AMOUNT")->GetDropDownRows());
    // A stored row count of 0 means that none is set; the box then takes 17 rows.
    f.Filter("AMOUNT")->SetDropDownRows(0);
    f.Grid->ShowFilterEdit(f.Column("AMOUNT")->GetIndex());
    EXPECT_EQ(f.Editor()->GetDropDownBox()->GetRows(), 17);
    f.Grid->ShowFilterEdit(f.Column("NAME")->GetIndex());
    EXPECT_EQ(f.Editor()->GetDropDownBox()->GetWidth(), 240);
}

TEST(FilterRowList, TheCommandLinesAct)
{
    for (bool instant : {false, true}) {
        SCOPED_TRACE(instant ? "InstantApply" : "applied on demand");
        FilterRowForm f;
        f.Grid->GetSTFilter()->SetInstantApply(instant);
        // How often a choice that only changes a filter is expected to apply it: once with
        // InstantApply, otherwise not at all. It is a count, so it can be multiplied for several
        // choices.
        const Integer applyOnDemand = instant ? 1 : 0;

        // The filter is set on AMOUNT while the command is chosen in NAME's list, to show that
        // cancelling clears the other columns as well. This command applies once in both modes.
        f.Filter("AMOUNT")->SetFilterText(QStringLiteral(">1"));
        f.DropDown("NAME");
        f.Choose("(取消过滤)");
        EXPECT_TRUE(f.Filter("AMOUNT")->GetExpressionText().isEmpty());
        EXPECT_EQ(f.Applied, 1);
        EXPECT_FALSE(f.Editor()->GetDroppedDown());

        f.Applied = 0;
        f.DropDown("NAME");
        f.Choose("(非空)");
        EXPECT_EQ(f.Filter("NAME")->GetExpressionText(), QStringLiteral("<>Null"));
        EXPECT_EQ(f.Editor()->GetText(), QStringLiteral("<>Null"));
        EXPECT_EQ(f.Applied, applyOnDemand);
        f.DropDown("NAME");
        f.Choose("(全部)");
        EXPECT_TRUE(f.Filter("NAME")->GetExpressionText().isEmpty());
        // The count runs on from "(非空)" without a reset, so two choices give 2 with InstantApply
        // and 0 without it.
        EXPECT_EQ(f.Applied, 2 * applyOnDemand);

        // With InstantApply the list has no "(Apply filter)" line to choose.
        if (!instant) {
            f.DropDown("NAME");
            f.Choose("(Apply filter)");
            EXPECT_EQ(f.Applied, 1);
        }

        // The pending text goes first, then the dialog; OK applies only at once.
        f.Applied = 0;
        f.Open("NAME");
        f.Editor()->SetText(QStringLiteral("=b"));
        String shown;
        // The handler has to be in place before the command is chosen, as the dialog is modal and
        // is answered from inside that call. It finds b, the value of the pending "=b", and leaves
        // c, which comes back as "=c".
        f.Driver.OnModal([&](TCustomForm& Form) {
            auto& dialog = static_cast<TDBGridQzSimpleFilterDialog&>(Form);
            shown = dialog.DBComboBoxQz1->GetText();
            dialog.DBComboBoxQz1->SetText(QStringLiteral("c"));
            dialog.bOk->Click();
        });
        f.Editor()->DropDown();
        f.Choose("(Custom...)");
        EXPECT_EQ(shown, QStringLiteral("b"));
        EXPECT_EQ(f.Filter("NAME")->GetExpressionText(), QStringLiteral("=c"));
        EXPECT_EQ(f.Applied, applyOnDemand);
        f.Driver.OnModal(nullptr);
        EXPECT_TRUE(f.Driver.Exceptions.empty());
    }
}

TEST(FilterRowList, TheSortLinesMarkTheTitle)
{
    FilterRowForm f;
    TDBGridQzOptions options = f.Grid->GetOptionsQz();
    options.Include(dghAutoSortMarking);
    f.Grid->SetOptionsQz(options);
    f.Column("NAME")->GetTitle()->SetTitleButton(true);
    Integer changed = 0;
    f.Grid->OnSortMarkingChanged = [&](TObject*) { ++changed; };
    f.DropDown("NAME");
    // The descending line sets smUpQz and the ascending one smDownQz. Each choice reports one
    // marking change, and neither applies the filter.
    f.Choose("(降序)");
    EXPECT_EQ(f.Column("NAME")->GetTitle()->GetSortMarker(), smUpQz);
    f.DropDown("NAME");
    f.Choose("(升序)");
    EXPECT_EQ(f.Column("NAME")->GetTitle()->GetSortMarker(), smDownQz);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(f.Applied, 0);
}

namespace {

// Reports an active grouping with a fixed indent of 24 pixels, so the editor's position can be
// tested without any grouped data.
struct GroupedGrid : TDBGridQz {
    using TDBGridQz::TDBGridQz;
    bool IsGroupingActive() override { return true; }
    Integer GetGroupingIndent() override { return 24; }
};

} // namespace

TEST(FilterRowList, TheEditorCoversTheFirstColumnsIndents)
{
    FilterRowForm f;
    auto cellLeft = [&](Integer DataCol) {
        TRect cell;
        // The title row count serves as the raw row number of the filter row, which lies directly
        // below the titles.
        f.Grid->GetCellRect(f.Grid->DataToRawColumn(DataCol), f.Grid->GetTitleRowCount(), cell);
        return cell.Left;
    };
    f.Open("NAME");
    EXPECT_EQ(f.Editor()->GetLeft(), cellLeft(0) + 1);
    f.Grid->GetRowDetailPanel()->SetActive(true);
    // The editor is already open, so it is told to take its new place. The cell now starts behind
    // the panel's 18 pixel indent and the editor reaches back over it: with the cell at 50 it
    // starts at 50 - 18 + 1 = 33.
    f.Grid->UpdateFilterEditPosition();
    EXPECT_EQ(f.Editor()->GetLeft(), cellLeft(0) - 18 + 1);
    f.Open("AMOUNT");
    EXPECT_EQ(f.Editor()->GetLeft(), cellLeft(1) + 1) << "only the first column";
    f.Grid->GetRowDetailPanel()->SetActive(false);

    // The grouping indent, from a grid that groups.
    auto* grouped = new GroupedGrid(f.Form.get());
    grouped->GetColumns()->Add()->SetFieldName("NAME");
    grouped->GetSTFilter()->SetVisible(true);
    grouped->SetBounds(0, 0, 300, 200);
    grouped->SetParent(f.Form.get());
    grouped->SetDataSource(f.Source.get());
    f.Driver.ProcessEvents();
    grouped->ShowFilterEdit(0);
    TRect cell;
    grouped->GetCellRect(grouped->DataToRawColumn(0), grouped->GetTitleRowCount(), cell);
    // Same rule as for the detail panel, here with the overridden 24 pixels.
    EXPECT_EQ(grouped->GetFilterEditor()->GetLeft(), cell.Left - 24 + 1);

    // The edit rectangle: one pixel in from the top and the far side.
    TInplaceFilterEditQz* editor = f.Editor();
    // The qualified call skips the editor's own override and yields the base class's rectangle to
    // compare with.
    const TRect plain = editor->TDBComboBoxQz::GetEditRect();
    TRect inner = editor->GetEditRect();
    EXPECT_EQ(inner.Top, plain.Top + 1);
    EXPECT_EQ(inner.Right, plain.Right - 1);
    EXPECT_EQ(inner.Left, plain.Left);
    // Read right to left, the far side is the left one, so the one pixel inset moves from Right to
    // Left.
    f.Grid->SetBiDiMode(bdRightToLeft);
    editor->SetBiDiMode(bdRightToLeft);
    const TRect mirroredPlain = editor->TDBComboBoxQz::GetEditRect();
    inner = editor->GetEditRect();
    EXPECT_EQ(inner.Left, mirroredPlain.Left + 1);
    EXPECT_EQ(inner.Right, mirroredPlain.Right);
}

// Editing a filter cell out of view scrolls its column in, both ways.
TEST(FilterRowList, TheEditorMovesIntoScrolledOutColumns)
{
    FilterRowForm f;
    // Three columns of 300 pixels put CUSTOMER's left edge some 600 pixels in, too far to be in
    // view together with NAME.
    for (const char* name : {"NAME", "AMOUNT", "CUSTOMER"})
        f.Column(name)->SetWidth(300);
    f.Driver.ProcessEvents();
    auto shown = [&](TInplaceFilterEditQz* Editor) {
        // The whole editor has to lie inside the client area; one that is cut off at either edge
        // does not count as shown.
        return Editor->GetVisible() && Editor->GetLeft() >= 0 &&
               Editor->GetLeft() + Editor->GetWidth() <= f.Grid->GetClientWidth();
    };
    EXPECT_TRUE(shown(f.Open("NAME")));
    EXPECT_TRUE(shown(f.Open("CUSTOMER"))) << "scrolled right";
    EXPECT_GT(f.Grid->GetColsStartVisPos(), 0);
    EXPECT_TRUE(shown(f.Open("NAME"))) << "scrolled back";
    EXPECT_EQ(f.Grid->GetColsStartVisPos(), 0);
}

TEST(FilterRowList, EditingEndsWithTheCellOrTheColumn)
{
    {
        FilterRowForm f;
        f.Open("NAME");
        f.Editor()->SetText(QStringLiteral("=a"));
        // Opening the grid's cell editor ends the filter editing, and the pending text is passed
        // to the filter on the way.
        f.Grid->ShowEditor();
        EXPECT_FALSE(f.Grid->IsFilterEditing());
        EXPECT_EQ(f.Filter("NAME")->GetExpressionText(), QStringLiteral("=a")) << "the text went to the filter";
    }
    {
        FilterRowForm f;
        f.Open("NAME");
        f.Editor()->SetText(QStringLiteral("=b"));
        f.Grid->HideFilterEditor();
        EXPECT_FALSE(f.Editor()->GetVisible());
        EXPECT_EQ(f.Filter("NAME")->GetExpressionText(), QStringLiteral("=b"));
        EXPECT_TRUE(f.Grid->IsFilterEditing()) << "hidden, not ended";
        f.Grid->StopFilterEdit();
        EXPECT_FALSE(f.Grid->IsFilterEditing());
    }
    {
        FilterRowForm f;
        f.Open("NAME");
        f.Grid->GetSTFilter()->SetVisible(false);
        EXPECT_FALSE(f.Grid->IsFilterEditing());
        EXPECT_FALSE(f.Editor()->GetVisible());
    }
    {
        // Settings assigned from another grid hide the row as Visible does,
        // and show it again.
        FilterRowForm f;
        f.Open("NAME");
        const Integer rows = f.Grid->GetFixedRowCount();
        TDBGridQz other(nullptr);
        // The other grid's filter row is off by default, so assigning its settings takes this
        // grid's row away and the fixed rows drop by one.
        f.Grid->SetSTFilter(other.GetSTFilter());
        EXPECT_FALSE(f.Grid->IsFilterEditing());
        EXPECT_FALSE(f.Editor()->GetVisible());
        EXPECT_EQ(f.Grid->GetFixedRowCount(), rows - 1);
        other.GetSTFilter()->SetVisible(true);
        f.Grid->SetSTFilter(other.GetSTFilter());
        EXPECT_EQ(f.Grid->GetFixedRowCount(), rows);
    }
    {
        // The filters move into the titles: no row left to edit in.
        FilterRowForm f;
        f.Open("NAME");
        const Integer rows = f.Grid->GetFixedRowCount();
        f.Grid->GetSTFilter()->SetLocation(stflInTitleFilterQz);
        EXPECT_FALSE(f.Grid->IsFilterEditing());
        EXPECT_FALSE(f.Editor()->GetVisible());
        EXPECT_EQ(f.Grid->GetFixedRowCount(), rows - 1) << "laid out again";
    }
    {
        FilterRowForm f;
        f.DropDown("AMOUNT");
        // The pending text cannot be read, and its column is about to go. Deleting the column has
        // to end the editing without trying to push that text.
        f.Editor()->SetText(QStringLiteral("malformed"));
        delete f.Column("AMOUNT");
        EXPECT_FALSE(f.Grid->IsFilterEditing());
        // Painting after the deletion shows that nothing still refers to the deleted column.
        f.Grid->Invalidate();
        f.Driver.ProcessEvents();
    }
    {
        FilterRowForm f;
        f.DropDown("NAME");
        f.Editor()->SetText(QStringLiteral("=a"));
        // The grid goes while its list is down and a text is pending. Events already queued are
        // then delivered and must not reach the deleted grid or its editor.
        delete f.Grid;
        f.Driver.ProcessEvents();
    }
}

TEST(FilterRowList, TheCloseUpTriggerAppliesTheSpecialLines)
{
    FilterRowForm f;
    TDBGridQzCenter* centre = f.Grid->GetDBGridCenter();
    centre->SetFilterApplyTriggers(TDBGridQzCenter::FilterApplyOnCloseUp);
    // The triggers are a setting of the centre and not of this grid, so the guard sets them back
    // to 0 when the test ends.
    const auto reset = qScopeGuard([centre] { centre->SetFilterApplyTriggers(0); });
    f.DropDown("NAME");
    f.Choose("(非空)");
    // InstantApply is not switched on here, so this application comes from the close-up trigger.
    EXPECT_EQ(f.Applied, 1);
    f.DropDown("NAME");
    f.Choose("(全部)");
    EXPECT_EQ(f.Applied, 2);
    // A value chosen with Enter is the line's own action, not the trigger's.
    f.DropDown("NAME");
    f.Choose("b");
    EXPECT_EQ(f.Filter("NAME")->GetExpressionText(), QStringLiteral("='b'"));
    EXPECT_EQ(f.Applied, 2);
}

// A press on the drop-down button of a filter cell whose editor is not open
// yet opens the editor and its list at once; the grid's window, which still
// gets the mouse, passes the release on: the button comes up, or a drag into
// the list picks the value it ends on.
TEST(FilterRowList, APressOnAFilterCellsButtonDropsItsListDown)
{
    for (bool drag : {false, true}) {
        SCOPED_TRACE(drag ? "dragged into the list" : "clicked");
        FilterRowForm f;
        const TRect cell = f.Grid->CellRect(f.Grid->DataToRawColumn(f.Column("NAME")->GetIndex()),
                                            f.Grid->GetTopDataOffset() - 1);
        // Five pixels in from the cell's right edge falls on the place of the drop-down button.
        const TPoint button = Point(cell.Right - 5, (cell.Top + cell.Bottom) / 2);
        f.Driver.MouseDown(f.Grid, button);
        f.Driver.ProcessEvents();
        ASSERT_TRUE(f.Grid->IsFilterEditing());
        ASSERT_TRUE(f.Editor()->GetDroppedDown());
        TPoint release = button;
        if (drag) {
            // The mouse messages still go to the grid, so the line's point is taken from list
            // coordinates to the screen and from there into the grid's coordinates.
            release = f.Grid->ScreenToClient(f.Editor()->GetListBox()->ClientToScreen(f.LinePoint("a")));
            f.Driver.MouseMove(f.Grid, release, {ssLeft});
        }
        f.Driver.MouseUp(f.Grid, release);
        f.Driver.ProcessEvents();
        // After the release no control may still hold the mouse, neither the grid nor the editor's
        // button.
        EXPECT_EQ(GetCaptureControl(), nullptr);
        EXPECT_EQ(f.Editor()->GetText(), drag ? QStringLiteral("='a'") : QString());
        EXPECT_TRUE(f.Editor()->GetDroppedDown()) << "a value line keeps the list open";
        f.Editor()->CloseUp(false);
        f.Driver.ProcessEvents();
        EXPECT_EQ(f.Editor()->GetButtonsBox()->Entry(0).Control->State(), bsUp);
    }
}

// The editor's text belongs to the column it was loaded from: when the
// edited column changes under a hidden editor (a selection keeps it hidden)
// or under a column move, applying the filter or a typed character puts
// none of that text into the new column's filter, and the editor shows
// over a column only that column's filter.
TEST(FilterRowList, TheEditorsTextGoesOnlyIntoItsOwnColumn)
{
    enum TStep { HiddenBySelection, ColumnMove };
    enum TAction { Apply, TypeCharacter };
    const struct {
        const char* Name;
        TStep Step;
        TAction Action;
    } cases[] = {
        {"hidden, applied", HiddenBySelection, Apply},
        {"hidden, a character typed", HiddenBySelection, TypeCharacter},
        {"moved, applied", ColumnMove, Apply},
        {"moved, a character typed", ColumnMove, TypeCharacter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FilterRowForm f;
        f.Grid->SetOptions(f.Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
        f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() + TDBGridQzOptions{dghClearSelection});
        // The column typed into, and the one the editor moves to.
        const char* typed = c.Step == ColumnMove ? "CUSTOMER" : "NAME";
        const char* next = c.Step == ColumnMove ? "NAME" : "CUSTOMER";
        const TRect cell =
            f.Grid->CellRect(f.Grid->DataToRawColumn(f.Column(typed)->GetIndex()), f.Grid->GetTopDataOffset() - 1);
        f.Driver.Click(f.Grid, Point(cell.Left + 10, (cell.Top + cell.Bottom) / 2));
        f.Driver.ProcessEvents();
        ASSERT_TRUE(f.Editor()->Focused());
        f.Driver.TypeText(QStringLiteral("=a"));
        ASSERT_EQ(f.Filter(typed)->GetExpressionText(), QStringLiteral("=a"));
        if (c.Step == HiddenBySelection) {
            // The selection made here keeps the editor hidden when the next column is asked for,
            // so the edited column changes while the editor still has no place on the screen.
            f.Grid->GetSelectedRows()->SetCurrentRowSelected(true);
            f.Grid->ShowFilterEdit(f.Column(next)->GetIndex());
            ASSERT_FALSE(f.Editor()->GetVisible());
        } else {
            // The current column (NAME) becomes the edited one.
            f.Grid->MoveColumn(f.Grid->DataToRawColumn(f.Column("AMOUNT")->GetIndex()),
                               f.Grid->DataToRawColumn(f.Column("CUSTOMER")->GetIndex()));
            ASSERT_EQ(f.Grid->GetFilterEditColumn(), f.Column(next)->GetIndex());
            EXPECT_EQ(f.Editor()->GetText(), f.Filter(next)->GetExpressionText());
        }
        if (c.Action == Apply) {
            f.Grid->ApplyFilter();
        } else {
            f.Driver.TypeText(QStringLiteral("x"));
            f.Driver.ProcessEvents();
        }
        EXPECT_EQ(f.Filter(typed)->GetExpressionText(), QStringLiteral("=a"));
        // A visible editor must agree with its column's filter, whatever was typed there. Under a
        // hidden editor the new column's filter must still be empty.
        const String shown = f.Editor()->GetVisible() ? f.Editor()->GetText() : String();
        EXPECT_EQ(f.Filter(next)->GetExpressionText(), shown);
        // "=ax" would be the old column's "=a" with the typed character added, a sign that the old
        // text was still in the editor.
        EXPECT_NE(shown, QStringLiteral("=ax"));
    }
}

// A text in the open editor that does not read raises as the filter row
// moves into the titles or goes, and the grid is laid out for the change
// all the same.
TEST(FilterRowList, AMalformedTextRaisesAndTheLayoutFollows)
{
    const struct {
        const char* Name;
        std::function<void(TSTDBGridQzFilter*)> Change;
    } cases[] = {
        {"moved into the titles", [](TSTDBGridQzFilter* Settings) { Settings->SetLocation(stflInTitleFilterQz); }},
        {"hidden", [](TSTDBGridQzFilter* Settings) { Settings->SetVisible(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FilterRowForm f;
        f.Open("AMOUNT");
        f.Editor()->SetText(QStringLiteral("> x"));
        // Counted while the filter row is still there, so one row fewer afterwards shows that the
        // layout followed.
        const Integer rows = f.Grid->GetFixedRowCount();
        // The setter is called directly and not through the driver, so the exception arrives here.
        // The checks after it require that the editing has ended and the row has gone in spite of
        // it.
        EXPECT_ANY_THROW(c.Change(f.Grid->GetSTFilter()));
        EXPECT_FALSE(f.Grid->IsFilterEditing());
        EXPECT_EQ(f.Grid->GetFixedRowCount(), rows - 1);
    }
}
