// The data grid's overrides of the axis grid: when the editor may show and
// modify, column positions, moved columns, the answer to changed data,
// and the empty-data text.
#include "GroupTreeFixture.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzStyle.h"
#include "Dialogs.h"
#include "GuiDriver.h"
#include "MemDataSet.h"

#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// A grid whose selection kind and incremental search the test sets, and
// which counts its paints.
class TCoreGridQz : public TDBGridQz {
    T_CLASS(TCoreGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    using TDBGridQz::CanEditModify;
    using TDBGridQz::CanEditShow;

    // The test writes these fields and the overrides below hand them back, so a state of the grid
    // can be posed without making the selection, search or grouping that would lead to it.
    TDBGridQzSelectionType Selection = gstNon;
    bool IncSearch = false;
    // Grouping as if the data set were an in-memory table.
    bool Grouped = false;
    int Paints = 0;
    TDBGridQzSelectionType GetSelectionType() override { return Selection; }
    bool GetInIncSearch() override { return IncSearch; }
    bool IsGroupingActive() override { return Grouped; }

protected:
    void Paint() override
    {
        ++Paints;
        TDBGridQz::Paint();
    }
};

// Form owns Grid, which is why Grid is a plain pointer. Members go in reverse order: Source and
// Data are freed before the form and its grid, and Driver outlives them all.
struct CoreForm {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TCoreGridQz* Grid = nullptr;

    CoreForm()
    {
        Data->AddColumn("NAME", ftString, 20);
        Data->AddColumn("PAID", ftBoolean);
        Data->AddColumn("AMOUNT", ftFloat);
        Data->AddRow({Variant("a"), Variant(true), Variant(1.0)});
        Data->AddRow({Variant("b"), Variant(false), Variant(2.0)});
        Data->AddRow({Variant("c"), Variant(false), Variant(3.0)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 400, 240);
        Grid = new TCoreGridQz(Form.get());
        for (const char* name : {"NAME", "PAID", "AMOUNT"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 360, 200);
        Grid->SetDataSource(Source.get());
        // One indicator column and three data columns make 4. The tests rely on it: data column 2
        // is grid column 3.
        Grid->SetColCount(4); // the layout is not built yet
        Form->Show();
        Driver.ProcessEvents();
        // Focus is given after the form is shown and its events have run, and a second round of
        // events lets the grid take it.
        Grid->SetFocus();
        Driver.ProcessEvents();
    }
};

} // namespace

TEST(DBGridOverrides, WhenTheEditorMayShowAndModify)
{
    CoreForm f;
    TCoreGridQz* grid = f.Grid;
    grid->SetSelectedIndex(0);
    grid->SetEditorMode(true);
    ASSERT_TRUE(grid->CanEditShow());
    TDBGridQzDataGroupsQz* grouping = grid->GetDataGrouping();
    // The tree supplies three rows that GroupRow picks by number: 0 is the group, 1 the record and
    // 2 the footer.
    BuildGroupTree(grouping, {{dntDataGroupQz, -1}, {dntDataRecordQz, 0}, {dntDataGroupFooterQz, -1}});

    struct Case {
        const char* Name;
        TDBGridQzSelectionType Selection;
        bool ClearSelection;
        bool RectanglesAllowed;
        bool IncSearch;
        bool Grouping;
        Integer GroupRow;
        bool Shows;
    } cases[] = {
        {"plain", gstNon, true, true, false, false, 0, true},
        {"selection cleared by moving", gstRectangle, true, true, false, false, 0, false},
        {"selection kept", gstRecordBookmarks, false, true, false, false, 0, true},
        {"no rectangles", gstAll, true, false, false, false, 0, true},
        {"incremental search", gstNon, true, true, true, false, 0, false},
        {"group row", gstNon, true, true, false, true, 0, false},
        {"record row", gstNon, true, true, false, true, 1, true},
        {"group footer", gstNon, true, true, false, true, 2, false},
    };
    for (const Case& c : cases) {
        grid->Selection = c.Selection;
        TDBGridQzOptions options = grid->GetOptionsQz();
        if (c.ClearSelection)
            options.Include(dghClearSelection);
        else
            options.Exclude(dghClearSelection);
        grid->SetOptionsQz(options);
        // Rectangles are the one kind the cases switch. Where they are not allowed, "no
        // rectangles" expects the editor to show although the selection is gstAll and moving would
        // clear it.
        TDBGridQzAllowedSelections allowed{gstRecordBookmarks, gstColumns, gstAll};
        if (c.RectanglesAllowed)
            allowed.Include(gstRectangle);
        grid->SetAllowedSelections(allowed);
        grid->IncSearch = c.IncSearch;
        grid->Grouped = c.Grouping;
        // The cell is moved before the editor is asked for, since with grouping the answer depends
        // on the row: only the record row, 1, lets it show.
        grid->MoveColRow(grid->GetCol(), grid->GetTopDataOffset() + c.GroupRow, false, false);
        grid->SetEditorMode(true);
        EXPECT_EQ(grid->CanEditShow(), c.Shows) << c.Name;
        if (!c.Selection)
            EXPECT_EQ(grid->CanEditModify(), c.Shows) << c.Name;
    }

    // A check-box column is changed by clicks, not by the editor.
    grid->Grouped = false;
    grid->IncSearch = false;
    // PAID is the boolean column. The assertion on its cell kind makes sure that the refusal below
    // comes from the check box and not from a column of another kind.
    grid->MoveColRow(grid->DataToRawColumn(1), grid->GetTopDataOffset(), false, false);
    ASSERT_EQ(grid->GetColumns()->GetColumn(1)->GetCellKind(), 5);
    EXPECT_FALSE(grid->CanEditModify());
    grid->MoveColRow(grid->DataToRawColumn(2), grid->GetTopDataOffset(), false, false);
    EXPECT_TRUE(grid->CanEditModify());
    // After the yes the data set is in dsEdit, so a caller must not take CanEditModify for a mere
    // query.
    EXPECT_EQ(f.Data->GetState(), dsEdit);
}

TEST(DBGridOverrides, ColumnPositionsAndMovedColumns)
{
    CoreForm f;
    TCoreGridQz* grid = f.Grid;
    EXPECT_EQ(grid->DataToRawColumn(2), 3);
    EXPECT_EQ(grid->RawToDataColumn(3), 2);
    // An active row panel puts the data columns into one grid column, so both data column 0 and 2
    // map to grid column 1.
    grid->GetRowPanel()->SetActive(true);
    EXPECT_EQ(grid->DataToRawColumn(0), 1);
    EXPECT_EQ(grid->DataToRawColumn(2), 1);
    grid->GetRowPanel()->SetActive(false);

    std::vector<std::pair<Integer, Integer>> moves;
    // The handler receives data positions, not the grid columns passed to MoveColumn: 3 to 1
    // arrives as 2 to 0, one less each for the indicator. The filter is still updating at that
    // moment and no longer is once the call returns.
    grid->OnColumnMoved = [&](TObject* Sender, Integer From, Integer To) {
        EXPECT_EQ(Sender, grid);
        EXPECT_TRUE(grid->GetSTFilter()->IsUpdating());
        moves.emplace_back(From, To);
    };
    grid->MoveColumn(3, 1);
    EXPECT_EQ(moves, (std::vector<std::pair<Integer, Integer>>{{2, 0}}));
    EXPECT_EQ(grid->GetColumns()->GetColumn(0)->GetFieldName(), QStringLiteral("AMOUNT"));
    EXPECT_FALSE(grid->GetSTFilter()->IsUpdating());
    EXPECT_EQ(grid->GetFilterEditColumn(), grid->GetSelectedIndex());
}

TEST(DBGridOverrides, ChangedDataHidesAStaleDetailPanelAndRepaintsOnce)
{
    CoreForm f;
    TCoreGridQz* grid = f.Grid;
    TRowDetailPanelQz* panel = grid->GetRowDetailPanel();
    panel->SetVisible(true);
    grid->DataChanged();
    EXPECT_TRUE(panel->GetVisible()); // still the record the link saw

    f.Driver.ProcessEvents();
    const int paints = grid->Paints;
    // Between DisableControls and EnableControls the move stays unseen, so the grid learns of it
    // in one go. The panel then belongs to another record and closes, and the paint count may rise
    // by just one.
    f.Data->DisableControls();
    f.Data->Next();
    f.Data->EnableControls();
    f.Driver.ProcessEvents();
    EXPECT_FALSE(panel->GetVisible());
    EXPECT_EQ(grid->Paints, paints + 1);

    // While a filter list takes its values, changed data is ignored.
    panel->SetVisible(true);
    // The record moves here too, but the panel stays open because the grid skips the notification.
    // The flag has to be taken back afterwards, or the grid would go on ignoring its data.
    grid->GetSTFilter()->SetFillingList(true);
    f.Data->DisableControls();
    f.Data->Prior();
    f.Data->EnableControls();
    EXPECT_TRUE(panel->GetVisible());
    grid->GetSTFilter()->SetFillingList(false);
}

TEST(DBGridOverrides, TheEmptyDataTextShowsForAnOpenEmptyDataSet)
{
    CoreForm f;
    TGridEmptyDataInfoQz* info = f.Grid->GetEmptyDataInfo();
    EXPECT_EQ(info->GetDisplayText(), QStringLiteral("<No Records>"));
    info->SetText(QStringLiteral("没有记录"));
    EXPECT_EQ(info->GetDisplayText(), QStringLiteral("没有记录"));
    // Three things must come together for the text: Active, an open data set and no records. The
    // steps below add or remove one at a time, and at the end the data source itself.
    EXPECT_FALSE(info->IsShowing()); // not Active, and records
    info->SetActive(true);
    EXPECT_FALSE(info->IsShowing());
    f.Data->First();
    // Deleting moves on to a remaining record by itself, so the loop needs no Next and ends when
    // the data set is empty.
    while (!f.Data->IsEmpty())
        f.Data->Delete();
    EXPECT_TRUE(info->IsShowing());
    f.Data->Close();
    EXPECT_FALSE(info->IsShowing());
    f.Data->Open();
    f.Grid->SetDataSource(nullptr);
    EXPECT_FALSE(info->IsShowing());
}

TEST(DBGridOverrides, TheEmptyDataFontFollowsTheGridUntilItIsSet)
{
    CoreForm f;
    TGridEmptyDataInfoQz* info = f.Grid->GetEmptyDataInfo();
    TFont* font = info->GetFont();
    EXPECT_EQ(font->GetColor(), clGray);
    EXPECT_TRUE(info->GetParentFont());
    EXPECT_FALSE(info->IsFontStored());
    TFont* gridFont = f.Grid->GetFont();
    gridFont->SetName(QStringLiteral("宋体"));
    gridFont->SetSize(14);
    gridFont->SetCharset(GB2312_CHARSET);
    gridFont->SetColor(clRed);
    gridFont->SetStyle({fsBold});
    // Name, size and character set follow the grid's font. Colour and style do not: the text stays
    // gray and regular although the grid turned red and bold.
    EXPECT_EQ(font->GetName(), QStringLiteral("宋体"));
    EXPECT_EQ(font->GetSize(), 14);
    EXPECT_EQ(font->GetCharset(), GB2312_CHARSET);
    EXPECT_EQ(font->GetColor(), clGray);
    EXPECT_EQ(font->GetStyle().Mask(), 0u);
    EXPECT_TRUE(info->GetParentFont());

    // The first change to the font itself ends the following and makes the font worth storing; the
    // grid's later size of 9 no longer reaches it.
    font->SetSize(20);
    EXPECT_FALSE(info->GetParentFont());
    EXPECT_TRUE(info->IsFontStored());
    gridFont->SetSize(9);
    EXPECT_EQ(font->GetSize(), 20);
}

TEST(DBGridOverrides, ConfirmDeleteAsksByTheSelectedCountAndGivesTheFocusBack)
{
    CoreForm f;
    TEdit* other = new TEdit(f.Form.get());
    other->SetParent(f.Form.get());
    other->SetBounds(0, 210, 80, 20);
    f.Driver.ProcessEvents();
    f.Grid->SetFocus();
    f.Driver.ProcessEvents();
    TBMListQz* rows = f.Grid->GetSelectedRows();
    // No selection and a single selected record ask the same question, since either way one record
    // goes. From two on, the plural text is expected.
    struct Case {
        Integer Selected;
        Integer Answer;
        const char* Text;
        bool Confirmed;
    } cases[] = {
        {0, mrOk, "Delete record?", true},
        {1, mrCancel, "Delete record?", false},
        {2, mrOk, "Delete all selected records?", true},
    };
    for (const Case& c : cases) {
        rows->Clear();
        f.Data->First();
        // Marks the first Selected records by stepping through the data. For 2 it ends on the
        // third record, so the current record is not among the marked ones.
        for (Integer i = 0; i < c.Selected; ++i) {
            rows->SetCurrentRowSelected(true);
            f.Data->Next();
        }
        f.Driver.MessageBoxes.clear();
        // The box takes the focus while it is open.
        SetDialogHandler([&](TDialogRequest& Request) {
            f.Driver.MessageBoxes.push_back({Request.Caption, Request.Text, Request.ButtonTexts, c.Answer});
            // Moving the focus to the edit is what gives the later Focused check its meaning: the
            // grid has to take the focus back, whichever button was answered.
            other->SetFocus();
            return c.Answer;
        });
        EXPECT_EQ(f.Grid->ConfirmDelete(), c.Confirmed) << c.Text;
        ASSERT_EQ(f.Driver.MessageBoxes.size(), 1u);
        EXPECT_EQ(f.Driver.MessageBoxes[0].Text, QString::fromLatin1(c.Text));
        EXPECT_EQ(f.Driver.MessageBoxes[0].Buttons, (std::vector<String>{"确定", "取消"}));
        EXPECT_TRUE(f.Grid->Focused());
    }
    // The handler refers to locals of the loop and the test, so it must not stay installed after
    // them.
    SetDialogHandler(nullptr);

    // Without dgConfirmDelete the answer is yes, unasked.
    f.Grid->SetOptions({dgEditing, dgTitles, dgIndicator});
    f.Driver.MessageBoxes.clear();
    EXPECT_TRUE(f.Grid->ConfirmDelete());
    EXPECT_TRUE(f.Driver.MessageBoxes.empty());
}
