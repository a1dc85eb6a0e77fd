// The data grid's life cycle: what a new grid holds and how it goes.
#include "DBGridQzBookmarks.h"
#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzMouse.h"
#include "DBGridQzSearch.h"
#include "DBGridQzSelection.h"
#include "DBGridQzStyle.h"
#include "DBGridQzToolCtrls.h"
#include "GuiDriver.h"
#include "MemDataSet.h"

#include <gtest/gtest.h>

// Reads the state straight after construction, with no parent, data source or records, so each
// value comes from the constructor alone. The option sets are compared as bit masks, which catches
// an extra member as well as a missing one.
TEST(DBGridCore, ANewGridHoldsItsDefaultsAndOwnedObjects)
{
    TGuiDriver driver;
    TDBGridQz grid(nullptr);
    EXPECT_EQ(grid.GetOptions().Mask(), 3325u);
    EXPECT_EQ(grid.GetOptionsQz().Mask(), 10027105u);
    EXPECT_EQ(grid.GetAllowedSelections().Mask(), 15u);
    // The qualified call reaches the base grid's own option set, which the data grid's GetOptions
    // of the same name hides. The two sets are separate and have different masks.
    EXPECT_EQ(grid.TCustomGridQz::GetOptions().Mask(), 0x1E740u);
    EXPECT_EQ(grid.GetDesignTimeOptions(), TGridOptions{goColSizing});
    EXPECT_FALSE(grid.GetStoreCelExtents());
    EXPECT_EQ(grid.GetIndicatorOptions(), TDBGridQzIndicatorOptions{gioShowRowIndicatorQz});
    EXPECT_TRUE(grid.GetText().isEmpty());
    EXPECT_FALSE(grid.GetEditorMode());
    EXPECT_FALSE(grid.GetRowSizingAllowed());
    // Column and row -1 stand for no cell: no title button is held down.
    EXPECT_EQ(grid.Private().Mouse->GetHeldButton()->GetPressedTitleCell(), GridCoord(-1, -1));
    EXPECT_EQ(grid.GetFilterEditColumn(), -1);
    EXPECT_EQ(grid.Private().LoadingText, QStringLiteral("Loading..."));
    EXPECT_FALSE(grid.IsInternalGrid());
    // The grid's selection, made with no records.
    ASSERT_NE(grid.GetDataSelection(), nullptr);
    EXPECT_EQ(grid.GetDataSelection()->GetSelectionType(), gstRecordBookmarks);
    EXPECT_EQ(grid.GetSelectedRows()->GetCount(), 0);
    // The getters return pointers to different classes, so the list type is spelled out to bring
    // them all to TPersistent.
    for (TPersistent* settings : std::initializer_list<TPersistent*>{
             grid.GetTitleParams(), grid.GetIndicatorParams(), grid.GetFooterParams(), grid.GetTreeViewParams(),
             grid.GetIndicatorTitle(), grid.GetPopupMenuParams(), grid.GetEmptyDataInfo()})
        EXPECT_NE(settings, nullptr);

    // Feature objects are inactive; their windows are named, hidden children.
    EXPECT_FALSE(grid.IsRowPanelActive());
    EXPECT_FALSE(grid.IsGroupingActive());
    EXPECT_FALSE(grid.IsRowDetailPanelActive());
    EXPECT_FALSE(grid.GetSearchPanel()->GetEnabled());
    // Paired by index with the names below, so both arrays must keep the same order and length.
    TWinControl* children[] = {grid.GetRowDetailPanelControl(), grid.GetSearchPanelControl()};
    const char* names[] = {"RowDetailData", "FSearchPanelControl"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(children[i], nullptr);
        EXPECT_EQ(children[i]->GetName(), QString::fromLatin1(names[i]));
        EXPECT_EQ(children[i]->GetParent(), &grid);
        EXPECT_EQ(children[i]->GetOwner(), &grid);
        EXPECT_FALSE(children[i]->GetVisible());
    }

    // "Wg" + 1, + 2 unless Flat, + the line width with dgRowLines.
    TCanvas* canvas = grid.GetCanvas();
    // The height is measured with the grid's own font, since the canvas may hold another one until
    // something is painted.
    canvas->GetFont()->Assign(grid.GetFont());
    const Integer text = canvas->TextHeight(QStringLiteral("Wg"));
    // The 3 is 1 plus the 2 of a grid that is not Flat. With a text height of 13 and a line width
    // of 1 the row is 17 high.
    EXPECT_EQ(grid.Private().DefaultDataRowHeight, text + 3 + grid.GetGridLineWidth());
    grid.SetFlat(true);
    // Replacing the whole set drops dgRowLines, and Flat has already taken away the 2, so just the
    // text and 1 remain: 14 for a text height of 13.
    grid.SetOptions({dgTitles});
    EXPECT_EQ(grid.CalcDefaultRowHeight(), text + 1);
}

// The tag argument picks the constructor for an internal grid. The mark is the difference looked
// for; the default options stay those of an ordinary grid.
TEST(DBGridCore, AnInternalGridIsMarked)
{
    TCustomDBGridQz grid(nullptr, TCustomDBGridQz::TInternalGridQz{});
    EXPECT_TRUE(grid.IsInternalGrid());
    EXPECT_EQ(grid.GetOptions().Mask(), 3325u);
}

// The grid is deleted while its form lives on, so that the style, the center and the form can each
// be asked afterwards whether they still know it.
TEST(DBGridCore, DestroyingTheGridUnregistersItAndFreesItsWindows)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto* grid = new TDBGridQz(form.get());
    grid->SetParent(form.get());
    form->Show();
    driver.ProcessEvents();
    ASSERT_TRUE(DBGridDefaultStyle->HasGrid(grid));
    ASSERT_TRUE(DBGridDefaultCenter->HasGrid(grid));
    // Counted just before the delete, so the difference below is due to the grid alone.
    const Integer formComponents = form->GetComponentCount();
    delete grid;
    // The pointer is dangling by now and serves merely as a value to look up; it must not be
    // dereferenced.
    EXPECT_FALSE(DBGridDefaultStyle->HasGrid(grid));
    EXPECT_FALSE(DBGridDefaultCenter->HasGrid(grid));
    // The count drops by exactly one because the grid's helper windows are owned by the grid and
    // not by the form. A helper left behind on the form would show in the control count below.
    EXPECT_EQ(form->GetComponentCount(), formComponents - 1);
    EXPECT_EQ(form->ControlCount(), 0);
}

// A grid that goes while its filter-row editor is open, its search panel
// is searching and its search filter hooks the data set leaves a data set
// that filters through its own handler again; with the data set gone
// first, the grid goes without touching it.
TEST(DBGridCore, AGridGoingWhileItFiltersAndSearchesLeavesItsDataSetWhole)
{
    // Each order of destruction gets its own form, data set and source, as the first pass leaves
    // nothing that the second could use.
    for (const bool gridFirst : {true, false}) {
        TGuiDriver driver;
        std::unique_ptr<TForm> form(new TForm(nullptr));
        std::unique_ptr<TMemDataSet> data(new TMemDataSet(nullptr));
        std::unique_ptr<TDataSource> source(new TDataSource(nullptr));
        data->AddColumn("NAME", ftString, 20);
        for (const char* name : {"pen", "ink", "paper"})
            data->AddRow({Variant(QString::fromLatin1(name))});
        data->Open();
        source->SetDataSet(data.get());
        int ownFilterCalls = 0;
        // Accepts every record, so the number of calls tells how many records were put to this
        // handler and not to one of the grid's.
        data->OnFilterRecord = [&ownFilterCalls](TDataSet*, bool& Accept) {
            ++ownFilterCalls;
            Accept = true;
        };
        auto* grid = new TDBGridQz(form.get());
        grid->GetColumns()->Add()->SetFieldName("NAME");
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 300, 200);
        grid->SetDataSource(source.get());
        grid->GetSTFilter()->SetVisible(true);
        form->Show();
        driver.ProcessEvents();
        // The filter-row editor is opened first and stays open while the search starts, so the
        // grid goes with both of them in progress.
        grid->ShowFilterEdit(0);
        ASSERT_TRUE(grid->IsFilterEditing()) << gridFirst;
        grid->GetSearchPanel()->SetEnabled(true);
        grid->SetSearchingState(true);
        grid->Private().IncSearch->ApplySearchFilter("p");
        // Proves that the search filter has really taken hold of this data set; otherwise the
        // checks after the delete would show nothing.
        ASSERT_EQ(grid->Private().IncSearch->GetSearchFilterDataSet(), data.get()) << gridFirst;

        if (gridFirst) {
            delete grid;
            // Calls made while the filter was set or the grid was going do not count, so counting
            // starts afresh here.
            ownFilterCalls = 0;
            // Switching Filtered off and on makes the data set filter anew even if it was on
            // already. With the rows pen, ink and paper, its own handler has to be called three
            // times.
            data->SetFiltered(false);
            data->SetFiltered(true);
            EXPECT_EQ(ownFilterCalls, 3) << "the data set's own handler, for each record";
        } else {
            // The data set goes while the grid is still connected through the source, then the
            // form takes the grid with it. There is no expectation here: the case passes when the
            // destruction does no harm.
            data.reset();
            form.reset();
        }
    }
}

// Compares each property's declared default with the value a new grid really has. A stored form
// leaves out an ordinal property that equals its declared default, so if the two differed, the
// value would be lost on loading.
TEST(DBGridCore, PublishedDefaultsReadBackThroughPropertyAccess)
{
    TGuiDriver driver;
    TDBGridQz grid(nullptr);
    // Enumerations, booleans, colours and sets are all ordinal properties here, so one Integer
    // column can hold the expected value of each.
    const struct {
        const char* Name;
        Integer Default;
    } cases[] = {
        {"AllowedOperations", 15}, {"AllowedSelections", 15}, {"AutoFitColWidths", 0},
        {"BorderStyle", bsSingle}, {"Color", Integer(clWindow)}, {"ContraColCount", 0},
        {"DefaultDrawing", 1}, {"DrawGraphicData", 0}, {"DrawMemoText", 0},
        {"FixedColor", Integer(clBtnFace)}, {"Flat", 0}, {"FooterRowCount", 0},
        {"FrozenCols", 0}, {"IncludeImageModules", 0}, {"MinAutoFitWidth", 0},
        {"Options", 3325}, {"OptionsQz", 10027105}, {"ReadOnly", 0},
        {"RowHeight", 0}, {"RowLines", 0}, {"RowSizingAllowed", 0}, {"TabStop", 1},
        {"EditActions", 0}, {"EditButtonsShowOptions", 0}, {"ImeMode", imDontCare}, {"SortLocal", 0},
    };
    for (const auto& c : cases) {
        // The lookup gives null for a name that is not published, so the test stops here before
        // the information is read.
        PPropInfo info = GetPropInfo(&grid, QString::fromLatin1(c.Name));
        ASSERT_NE(info, nullptr) << c.Name;
        EXPECT_EQ(info->Default, c.Default) << c.Name;
        EXPECT_EQ(GetOrdProp(&grid, info), c.Default) << c.Name;
    }
    PPropInfo indicator = GetPropInfo(&grid, QStringLiteral("IndicatorOptions"));
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->Default, NoDefault); // always stored
    // The set holding just gioShowRowIndicatorQz, which the first test reads through the getter,
    // comes back as its bit mask.
    EXPECT_EQ(GetOrdProp(&grid, indicator), 1);
    // These are objects, events and fonts without an ordinal default, so just their being
    // published is checked.
    for (const char* name : {"Columns", "EmptyDataInfo", "RowPanel", "DataGrouping", "RowDetailPanel",
                             "SearchPanel", "STFilter", "SumList", "OnCellClick", "OnColumnMoved", "TitleFont",
                             "FooterFont", "TitleImages", "SelectionDrawParams", "OnGetCellParams", "OnTitleClick",
                             "OnSelectionChanged", "OnDrawFooterCell"})
        EXPECT_TRUE(IsPublishedProp(&grid, QString::fromLatin1(name))) << name;
    // A set is written through property access as its mask; the typed getter must then give the
    // same set back.
    SetOrdProp(&grid, QStringLiteral("Options"), TDBGridOptions{dgTitles}.Mask());
    EXPECT_EQ(grid.GetOptions(), TDBGridOptions{dgTitles});
}

namespace {

// A handler of the event's own shape that does nothing.
template <class F>
TMethod NoopHandler(const std::function<F>&)
{
    // The parameter is there to let F be deduced and is not used. The generic lambda takes any
    // arguments and returns an empty result, which also works for events that return void.
    return TMethod(std::function<F>([](auto&&...) { return typename std::function<F>::result_type(); }));
}

} // namespace

// Every event the grid fires is reached by name, as a stored form binds it:
// set by name it is the handler the grid calls, and an empty value clears it.
TEST(DBGridCore, EveryGridEventIsReachedByName)
{
    TGuiDriver driver;
    TDBGridQz grid(nullptr);
    // Assigned looks at the grid's own member and not at the property, so setting by name is
    // checked against the very handler the grid would call.
    struct EventCase {
        const char* Name;
        TMethod Handler;
        std::function<bool()> Assigned;
    };
    // Takes the member by reference, both to deduce its signature and to see later changes. The
    // cases must therefore not outlive the grid, which is declared before them.
    const auto event = [](const char* Name, auto& Member) {
        return EventCase{Name, NoopHandler(Member), [&Member] { return bool(Member); }};
    };
    // Each line must pair a name with the member of that name; a wrong pair shows up as a member
    // still empty after its event was set.
    const EventCase cases[] = {
        event("OnActiveGroupingStructChanged", grid.OnActiveGroupingStructChanged),
        event("OnApplyFilter", grid.OnApplyFilter),
        event("OnCellMouseClick", grid.OnCellMouseClick),
        event("OnCheckRowHaveDetailPanel", grid.OnCheckRowHaveDetailPanel),
        event("OnDataGroupGetFooterParams", grid.OnDataGroupGetFooterParams),
        event("OnDataGroupGetRowParams", grid.OnDataGroupGetRowParams),
        event("OnDataGroupGetRowText", grid.OnDataGroupGetRowText),
        event("OnDataHintShow", grid.OnDataHintShow),
        event("OnDragDrop", grid.OnDragDrop),
        event("OnDragOver", grid.OnDragOver),
        event("OnEndDock", grid.OnEndDock),
        event("OnEndDrag", grid.OnEndDrag),
        event("OnFillSTFilterListValues", grid.OnFillSTFilterListValues),
        event("OnGetRowHeight", grid.OnGetRowHeight),
        event("OnHintShowPause", grid.OnHintShowPause),
        event("OnIndicatorTitleMouseDown", grid.OnIndicatorTitleMouseDown),
        event("OnMoveRecords", grid.OnMoveRecords),
        event("OnRowDetailPanelHide", grid.OnRowDetailPanelHide),
        event("OnRowDetailPanelShow", grid.OnRowDetailPanelShow),
        event("OnSortMarkingChanged", grid.OnSortMarkingChanged),
        event("OnStartDock", grid.OnStartDock),
        event("OnStartDrag", grid.OnStartDrag),
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(IsPublishedProp(&grid, QString::fromLatin1(c.Name)));
        SetMethodProp(&grid, QString::fromLatin1(c.Name), c.Handler);
        // Checked from both sides: the member holds a handler, and reading the property by name
        // finds one too.
        EXPECT_TRUE(c.Assigned());
        EXPECT_TRUE(GetMethodProp(&grid, QString::fromLatin1(c.Name)).Assigned());
        // An empty TMethod has to leave the member itself empty, not holding a wrapper around
        // nothing, or the grid would take the event as handled.
        SetMethodProp(&grid, QString::fromLatin1(c.Name), TMethod());
        EXPECT_FALSE(c.Assigned());
    }
}

// The control settings a form sets on the grid: the drag settings, the
// input method's name and the size limits by name; the reading direction is stored only when
// the grid does not take its parent's.
TEST(DBGridCore, ControlSettingsArePublished)
{
    TGuiDriver driver;
    TDBGridQz grid(nullptr);
    SetOrdProp(&grid, QStringLiteral("DragMode"), dmAutomatic);
    SetOrdProp(&grid, QStringLiteral("DragKind"), dkDock);
    SetOrdProp(&grid, QStringLiteral("DragCursor"), crHandPoint);
    SetStrProp(&grid, QStringLiteral("ImeName"), QStringLiteral("Pinyin"));
    EXPECT_EQ(grid.GetDragMode(), dmAutomatic);
    EXPECT_EQ(grid.GetDragKind(), dkDock);
    EXPECT_EQ(grid.GetDragCursor(), crHandPoint);
    EXPECT_EQ(grid.GetImeName(), QStringLiteral("Pinyin"));
    // MaxHeight belongs to the Constraints object and not to the grid, so that object is fetched
    // by name first and the property is set on it.
    SetOrdProp(GetObjectProp(&grid, QStringLiteral("Constraints")), QStringLiteral("MaxHeight"), 120);
    // Asks for more than the limit on purpose: 400 is cut to the 120 just set.
    grid.SetHeight(400);
    EXPECT_EQ(grid.GetHeight(), 120);

    // A new grid follows its parent's reading direction, so its own is not stored at first.
    EXPECT_TRUE(GetOrdProp(&grid, QStringLiteral("ParentBiDiMode")));
    EXPECT_FALSE(IsStoredProp(&grid, QStringLiteral("BiDiMode")));
    // Setting a direction also ends following the parent, and that is what makes the property
    // stored from here on.
    SetOrdProp(&grid, QStringLiteral("BiDiMode"), bdRightToLeft);
    EXPECT_EQ(grid.GetBiDiMode(), bdRightToLeft);
    EXPECT_FALSE(grid.GetParentBiDiMode());
    EXPECT_TRUE(IsStoredProp(&grid, QStringLiteral("BiDiMode")));
}
