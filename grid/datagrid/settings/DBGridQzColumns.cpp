// The data grid's columns: titles with sort markers, width rules, the
// making of footers, lookup value caching, row-height measuring and the
// column list with its change propagation and navigation.
#include "DBGridQzColumns.h"
#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzUnit.h"
#include "DBGridQzHelpers_p.h"
#include "DBAxisGridsQzHelpers_p.h"

#include "Cleanup.h"
#include "Math.h"

// Runs Measure once, before returning, on a canvas fit for text measuring. A grid with a window
// handle lends its own canvas, and the font found there is put back afterwards. A grid without one
// gets a temporary canvas over the screen's device context, so widths can be computed before the
// window exists. Callers may capture locals by reference, but must not keep the canvas pointer,
// which can refer to a local object.
void MeasureOnGridCanvas(TCustomDBGridQz* Grid, const std::function<void(TCanvas*)>& Measure)
{
    if (Grid->HandleAllocated()) {
        TCanvas* canvas = Grid->GetCanvas();
        TFontDataQz saved;
        AssignFontToFontData(canvas->GetFont(), saved);
        // The guard restores the font even when Measure throws. Callers set other fonts on this
        // canvas, and without the restore the grid's next painting would start from the last one
        // measured.
        const auto restore = qScopeGuard([&] { AssignFontDataToFont(saved, canvas->GetFont()); });
        Measure(canvas);
        return;
    }
    const HDC dc = GetDC(0);
    TCanvas canvas;
    canvas.SetHandle(dc);
    // Declared after the canvas, so it runs before the canvas is destroyed. The handle is taken
    // off the canvas first, so the canvas no longer refers to the device context when ReleaseDC
    // gives it back.
    const auto release = qScopeGuard([&] {
        canvas.SetHandle(0);
        ReleaseDC(0, dc);
    });
    Measure(&canvas);
}

namespace {

// Returns the metrics of Font as realised on the canvas's device context. Canvas keeps Font as its
// font afterwards, and callers depend on that: DefaultWidth and SetWidth call TextWidth("0") right
// after this and get the digit width in the column's font.
TEXTMETRIC FontMetrics(TCanvas* Canvas, TFont* Font)
{
    Canvas->SetFont(Font);
    const HDC dc = Canvas->GetHandle();
    const HGDIOBJ old = SelectObject(dc, Font->GetHandle());
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, metrics);
    // The previous object goes back into the device context, so the font handle does not stay
    // selected there after the measuring.
    SelectObject(dc, old);
    return metrics;
}

// Counts the entries that are not null, so empty slots in the list don't count as marked columns.
Integer MarkedColumnCount(TColumnsQzList* List)
{
    Integer count = 0;
    for (Integer i = 0; i < List->GetCount(); ++i)
        if (List->GetColumn(i))
            ++count;
    return count;
}

// Both ends are inclusive, so ranges that just touch count as overlapping: 0 to 50 and 50 to 80
// give true, 0 to 50 and 51 to 80 give false.
bool RangesOverlap(Integer Left1, Integer Right1, Integer Left2, Integer Right2)
{
    return Left1 <= Right2 && Left2 <= Right1;
}

} // namespace

// ---------------------------------------------------------------------------
// TColumnsQzList

TColumnQz* TColumnsQzList::GetColumn(Integer Index) const
{
    // The cast is unchecked, so the list must hold nothing but TColumnQz pointers.
    return static_cast<TColumnQz*>(GetItems(Index));
}

// ---------------------------------------------------------------------------
// TColumnTitleQz

void TColumnTitleQz::PublishProperties(TPropPublisher& p)
{
    using T = TAxisBarTitleQz;
    using C = TColumnTitleQz;
    p.Add("Alignment", &T::GetAlignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
    p.Add("Caption", &T::GetCaption, &T::SetCaption).Stored(&T::IsCaptionStored);
    p.Add("Color", &T::GetColor, &T::SetColor).TypeName("TColor").Stored(&T::IsColorStored);
    p.Add("EndEllipsis", &T::GetEndEllipsis, &T::SetEndEllipsis).Stored(&T::IsEndEllipsisStored);
    p.Add("Font", &T::GetFont, &T::SetFont).Stored(&T::IsFontStored);
    p.Add("Hint", &T::GetHint, &T::SetHint);
    p.Add("ImageIndex", &T::GetImageIndex, &T::SetImageIndex).Default(-1);
    p.Add("Orientation", &T::GetOrientation, &T::SetOrientation).Stored(&T::IsOrientationStored);
    p.Add("PopupMenu", &T::GetPopupMenu, &T::SetPopupMenu);
    p.Add("ShowImageAndText", &C::GetShowImageAndText, &C::SetShowImageAndText)
        .Stored(&C::IsShowImageAndTextStored);
    p.Add("SortIndex", &C::GetSortIndex, &C::SetSortIndex).Default(0);
    p.Add("SortMarker", &C::GetSortMarker, &C::SetSortMarker).Default(smNoneQz);
    p.Add("TitleButton", &T::GetTitleButton, &T::SetTitleButton).Stored(&T::IsTitleButtonStored);
    p.Add("ToolTips", &T::GetToolTips, &T::SetToolTips).Stored(&T::IsToolTipsStored);
}

TColumnQz* TColumnTitleQz::GetColumn() const
{
    return static_cast<TColumnQz*>(GetBar());
}

// The sort settings are copied only from another column title; for other sources the base class
// decides. Inside TColumnQz::Assign the collection is in an update, so both setters just store
// their values and the numbering is not rearranged halfway through.
void TColumnTitleQz::Assign(TPersistent* Source)
{
    TAxisBarTitleQz::Assign(Source);
    if (auto* source = dynamic_cast<TColumnTitleQz*>(Source)) {
        SetSortIndex(source->GetSortIndex());
        SetSortMarker(source->GetSortMarker());
    }
}

// Stores the marker, then brings the sort numbers and the grid's marked list into line with it.
// Which of the two marking methods does this depends on dghMultiSortMarking. Setting the marker
// already held does nothing, which also stops the calls MarkAlone makes on other titles from going
// round in circles.
void TColumnTitleQz::SetSortMarker(TSortMarkerQz Value)
{
    if (FSortMarker == Value)
        return;
    FSortMarker = Value;
    TColumnQz* column = GetColumn();
    TCollection* columns = column->GetCollection();
    // During a collection update the new marker is just stored. The list's Update, when called for
    // the whole list, has the grid run BuildSortMarkedList, so numbers and marked list are not
    // maintained step by step here.
    if (columns && columns->GetUpdateCount() > 0)
        return;
    if (TCustomDBGridQz* grid = column->GetGrid()) {
        if (grid->GetOptionsQz().Contains(dghMultiSortMarking))
            MarkWithMultiSort(Value);
        else
            MarkAlone(Value);
    }
    column->BarChanged(false);
}

// Keeps the sort numbers consecutive from 1 while several columns are marked. A first marker puts
// the column at the end, clearing it closes the gap, and turning smDownQz into smUpQz matches
// neither branch, so the column keeps its place in the order.
void TColumnTitleQz::MarkWithMultiSort(TSortMarkerQz Value)
{
    TColumnQz* column = GetColumn();
    TCustomDBGridQz* grid = column->GetGrid();
    TDBGridColumnsQz* columns = grid->GetColumns();
    if (Value != smNoneQz && FSortIndex == 0) {
        Integer marked = 0;
        for (Integer i = 0; i < columns->GetCount(); ++i)
            if (columns->GetColumn(i)->GetTitle()->FSortIndex != 0)
                ++marked;
        // FSortIndex is still 0 here, so this column was not counted. With two columns already
        // numbered, it becomes 3.
        FSortIndex = marked + 1;
        grid->GetSortMarkedColumns()->Add(column);
    } else if (Value == smNoneQz && FSortIndex != 0) {
        // Columns sorted after this one move up by one. If A, B and C hold 1, 2 and 3 and A is
        // cleared, B becomes 1 and C becomes 2. This title's own FSortIndex must stay unchanged
        // until the loop is done, because each comparison uses it.
        for (Integer i = 0; i < columns->GetCount(); ++i) {
            TColumnTitleQz* title = columns->GetColumn(i)->GetTitle();
            if (title->FSortIndex > FSortIndex)
                --title->FSortIndex;
        }
        grid->GetSortMarkedColumns()->Remove(column);
        FSortIndex = 0;
    }
}

// Makes this column the single marked one, or leaves none marked when Value is smNoneQz.
void TColumnTitleQz::MarkAlone(TSortMarkerQz Value)
{
    TColumnQz* column = GetColumn();
    TCustomDBGridQz* grid = column->GetGrid();
    if (Value != smNoneQz) {
        TDBGridColumnsQz* columns = grid->GetColumns();
        // Clearing another title comes back here through SetSortMarker with smNoneQz, which skips
        // this loop, so the recursion is one level deep. Those calls also empty the marked list,
        // so this column must be added after the loop, not before it.
        for (Integer i = 0; i < columns->GetCount(); ++i) {
            TColumnQz* other = columns->GetColumn(i);
            if (other != column && other->GetTitle()->GetSortMarker() != smNoneQz)
                other->GetTitle()->SetSortMarker(smNoneQz);
        }
    }
    FSortIndex = Value != smNoneQz ? 1 : 0;
    grid->GetSortMarkedColumns()->Clear();
    if (Value != smNoneQz)
        grid->GetSortMarkedColumns()->Add(column);
}

// On a live grid this trades places with the column that now holds Value, rather than writing the
// number freely, so no number is used twice. With A, B and C at 1, 2 and 3, setting C to 1 gives C
// 1 and A 3, while B stays at 2. If no other column holds Value, nothing changes. Negative values
// are treated as 0.
void TColumnTitleQz::SetSortIndex(Integer Value)
{
    Value = std::max(Value, 0);
    if (FSortIndex == Value)
        return;
    TColumnQz* column = GetColumn();
    TCustomDBGridQz* grid = column->GetGrid();
    TCollection* columns = column->GetCollection();
    // Without a grid, or during a collection update, the number is stored as given. The other
    // columns may not have their numbers yet, so there is no sure partner to swap with.
    if (!grid || (columns && columns->GetUpdateCount() > 0)) {
        FSortIndex = Value;
        return;
    }
    // A column without a marker has no place in the order, and a place is given up by clearing the
    // marker, not by setting the number to 0.
    if (FSortMarker == smNoneQz || Value == 0)
        return;
    TDBGridColumnsQz* gridColumns = grid->GetColumns();
    for (Integer i = 0; i < gridColumns->GetCount(); ++i) {
        TColumnQz* other = gridColumns->GetColumn(i);
        if (other == column || other->GetTitle()->FSortIndex != Value)
            continue;
        other->GetTitle()->FSortIndex = FSortIndex;
        FSortIndex = Value;
        TColumnsQzList* marked = grid->GetSortMarkedColumns();
        const Integer mine = marked->IndexOf(column);
        const Integer theirs = marked->IndexOf(other);
        // The marked list follows the same order as the numbers, so the two entries swap as well.
        // If either column is missing from the list, the list is left alone.
        if (mine >= 0 && theirs >= 0)
            marked->Exchange(mine, theirs);
        column->BarChanged(false);
        return;
    }
}

// Moves the marker one step on. Without Multi, the other columns are cleared first and this one
// flips between smDownQz and smUpQz once it is marked. With Multi, a third step removes the
// marker: starting from smDownQz the cycle is none, down, up, none, and starting from smUpQz it is
// none, up, down, none.
void TColumnTitleQz::SetNextSortMarker(bool Multi)
{
    TColumnQz* column = GetColumn();
    TCustomDBGridQz* grid = column->GetGrid();
    if (!Multi && grid) {
        TDBGridColumnsQz* columns = grid->GetColumns();
        for (Integer i = 0; i < columns->GetCount(); ++i) {
            TColumnQz* other = columns->GetColumn(i);
            if (other != column)
                other->GetTitle()->SetSortMarker(smNoneQz);
        }
    }
    // The grid's center chooses the starting direction for this column; without a grid or a center
    // it is smDownQz.
    const TSortMarkerQz first = grid && grid->GetDBGridCenter()
                                    ? grid->GetDBGridCenter()->GetDefaultSortMarker(grid, column)
                                    : smDownQz;
    // Covers the unmarked column, which takes the starting direction. For a marked one, Multi
    // gives smNoneQz when the current marker is the opposite of the starting direction, since both
    // directions have then been shown.
    TSortMarkerQz next = first;
    if (FSortMarker == smDownQz)
        next = !Multi || first != smUpQz ? smUpQz : smNoneQz;
    else if (FSortMarker == smUpQz)
        next = !Multi || first != smDownQz ? smDownQz : smNoneQz;
    SetSortMarker(next);
}

// The title's own value wins once it has been set, even if set to false. Until then the grid's
// column defaults are read on each call, so a change of the default reaches unset titles at once.
bool TColumnTitleQz::GetShowImageAndText() const
{
    if (FShowImageAndTextAssigned)
        return FShowImageAndText;
    TCustomDBGridQz* grid = GetColumn()->GetGrid();
    return grid && grid->GetColumnDefValues()->GetTitle()->GetShowImageAndText();
}

void TColumnTitleQz::SetShowImageAndText(bool Value)
{
    FShowImageAndText = Value;
    FShowImageAndTextAssigned = true;
    GetColumn()->BarChanged(false);
}

// Gives the room the sort marker takes in the title, or 0 for a column without a sort number. The
// number's text is measured and added only when two or more columns are marked, since a single
// marked column needs no number.
Integer TColumnTitleQz::GetSortMarkerWidth()
{
    if (FSortIndex == 0)
        return 0;
    TColumnQz* column = GetColumn();
    Integer width = 16;
    if (TCustomDBGridQz* grid = column->GetGrid(); grid && MarkedColumnCount(grid->GetSortMarkedColumns()) >= 2)
        MeasureOnGridCanvas(grid, [&](TCanvas* Canvas) {
            Canvas->SetFont(SortMarkerFont);
            width += Canvas->TextWidth(IntToStr(FSortIndex));
        });
    // Four pixels of the column stay free. If the full width doesn't fit, a width 14 smaller is
    // tried, and after that the marker gets no room. With a number 6 pixels wide the full width is
    // 22: a column of 30 returns 22, one of 20 has 16 free and returns 8, and one of 10 has 6 free
    // and returns 0.
    const Integer room = column->GetWidth() - 4;
    if (width <= room)
        return width;
    if (width - 14 <= room)
        return width - 14;
    return 0;
}

// The button takes room only if the grid's filter and the column's filter are both visible and the
// filter is placed in the title. The base width is the system's scroll bar width, adjusted for a
// flat grid and for themes.
Integer TColumnTitleQz::GetFilterButtonWidth()
{
    TColumnQz* column = GetColumn();
    TCustomDBGridQz* grid = column->GetGrid();
    if (!grid || !grid->GetSTFilter()->GetVisible() || !column->GetSTFilter()->GetVisible() ||
        grid->GetSTFilter()->GetLocation() != stflInTitleFilterQz)
        return 0;
    const Integer width = GetSystemMetrics(SM_CXVSCROLL);
    if (!grid->GetFlat())
        return width;
    return FlatButtonWidth(width, true) + (ThemesEnabledQz() ? 0 : 1);
}

// Includes 2 pixels beside the image. An ImageIndex of -1 means no image, and so no room, even
// when the grid has title images.
Integer TColumnTitleQz::GetImageWidth()
{
    TCustomDBGridQz* grid = GetColumn()->GetGrid();
    TCustomImageList* images = grid ? grid->GetTitleImages() : nullptr;
    return images && GetImageIndex() != -1 ? images->GetWidth() + 2 : 0;
}

// ---------------------------------------------------------------------------
// TColumnQz: life cycle

TColumnQz::TColumnQz(TCollection* Collection) : TBaseColumnQz(Collection)
{
    auto* columns = dynamic_cast<TDBGridColumnsQz*>(Collection);
    TCustomDBGridQz* grid = columns ? columns->GetGrid() : nullptr;
    // The grid is put into an update just when the collection isn't in one already, and the same
    // flag decides whether finish ends it, so the begin and end calls stay paired.
    const bool bracket = grid && Collection->GetUpdateCount() == 0;
    if (bracket)
        grid->BeginUpdate();
    // ItemConstructed comes before EndUpdate because the list's Update returns at once while a
    // column is still noted as under construction. In the other order, a refresh set off by
    // EndUpdate would be dropped.
    const auto finish = [&] {
        if (columns)
            columns->ItemConstructed(this);
        if (bracket)
            grid->EndUpdate();
    };
    RunThen(
        [&] {
            FFooter.reset(CreateFooter());
            FFooters.reset(CreateFooters());
            FSTFilter.reset(CreateSTFilter());
            // The starting width is the base for auto-fitting: SetAutoFitColWidth returns to it
            // and RescaleInitialWidths adjusts it.
            FInitialWidth = GetWidth();
        },
        [&] { finish(); });
}

TColumnQz::~TColumnQz()
{
    // The grid and its column list hold plain pointers to this column, in the marked list, the
    // navigation anchor and the first and last visible scroll columns. They are cleared while the
    // column still belongs to the collection, since GetIndex is needed here too;
    // SetCollection(nullptr) therefore comes last.
    if (TCustomDBGridQz* grid = GetGrid()) {
        grid->GetSortMarkedColumns()->Remove(this);
        grid->GetColumns()->ForgetColumn(this);
        if (grid->IsFilterEditing() && grid->GetFilterEditColumn() == GetIndex()) {
            // The editor's text has no filter to go to any more.
            grid->SetFilterEditColumn(-1);
            grid->SetFilterEditing(false);
        }
    }
    SetCollection(nullptr);
}

// Null when the column has no grid, or when its grid is not a TCustomDBGridQz, so callers in this
// class check the result before using it.
TCustomDBGridQz* TColumnQz::GetGrid() const
{
    return dynamic_cast<TCustomDBGridQz*>(TAxisBarQz::GetGrid());
}

// Copies from another column inside one collection update, so the many setters lead to one refresh
// at the end. The guard ends the update even if a setter throws. A source of another type is left
// to the base class.
void TColumnQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TColumnQz*>(Source);
    if (!source) {
        TAxisBarQz::Assign(Source);
        return;
    }
    TCollection* collection = GetCollection();
    if (collection)
        collection->BeginUpdate();
    const auto end = qScopeGuard([collection] {
        if (collection)
            collection->EndUpdate();
    });
    TAxisBarQz::Assign(Source);
    // A width that was never set explicitly is not copied, so this column goes on computing its
    // own default from its field and font.
    if (source->IsAssigned(abvWidthQz))
        SetWidth(source->GetWidth());
    // Must come before SetAutoFitColWidth, which, when the flag changes in an auto-fitting grid,
    // sets the width back to FInitialWidth and would otherwise use the old one.
    FInitialWidth = source->FInitialWidth;
    SetAutoFitColWidth(source->GetAutoFitColWidth());
    SetFooter(source->GetFooter());
    SetFooters(source->GetFooters());
    // The limits follow the width, and each setter corrects a width that falls outside its new
    // limit.
    SetMinWidth(source->GetMinWidth());
    SetMaxWidth(source->GetMaxWidth());
    OnGetCellParams = source->OnGetCellParams;
    SetHideDuplicates(source->GetHideDuplicates());
}

TAxisBarTitleQz* TColumnQz::CreateTitle()
{
    return new TColumnTitleQz(this);
}

TDBLookupDataQz* TColumnQz::CreateLookupData()
{
    return new TDBGridColumnLookupDataQz(this);
}

TColumnFooterQz* TColumnQz::CreateFooter()
{
    return TColumnFooterQz::CreateForColumn(this);
}

TColumnFootersQz* TColumnQz::CreateFooters()
{
    return new TColumnFootersQz(this, TColumnFooterQz::StaticClass());
}

// An index outside the footers collection, including a negative one, gives the column's single
// Footer, so a column with no Footers entries still has a footer to use for each row.
TColumnFooterQz* TColumnQz::UsedFooter(Integer Index) const
{
    if (Index >= 0 && Index < FFooters->GetCount())
        return FFooters->GetItem(Index);
    return FFooter.get();
}

void TColumnQz::SetHideDuplicates(bool Value)
{
    if (FHideDuplicates == Value)
        return;
    FHideDuplicates = Value;
    BarChanged(false);
}

// Reuses the grid's routine for many columns by passing a list that holds just this one. The list
// lives on the stack, so it is valid only for the length of the call.
void TColumnQz::OptimizeWidth()
{
    TCustomDBGridQz* grid = GetGrid();
    if (!grid)
        return;
    TColumnsQzList list;
    list.Add(this);
    grid->OptimizeColsWidth(&list, -1, 0);
}

// ---------------------------------------------------------------------------
// TColumnQz: widths

Integer TColumnQz::DefaultWidth()
{
    TCustomDBGridQz* grid = GetGrid();
    if (!grid)
        return 64;
    TField* field = GetField();
    if (!field)
        return grid->GetDefaultColWidth();
    Integer width = 0;
    MeasureOnGridCanvas(grid, [&](TCanvas* Canvas) {
        const TEXTMETRIC metrics = FontMetrics(Canvas, GetFont());
        // Display width in characters times the digit width, with the font's overhang counted
        // once, plus 4 pixels. For 10 characters, 7 pixels a digit and no overhang this is 74.
        width = field->GetDisplayWidth() * (Canvas->TextWidth("0") - metrics.tmOverhang) + metrics.tmOverhang + 4;
    });
    return width;
}

// A column whose width was never assigned computes it on each call, so it follows changes of
// field, font and display width.
Integer TColumnQz::GetWidth()
{
    return IsAssigned(abvWidthQz) ? FWidth : DefaultWidth();
}

// A width equal to the current default is not written out, since a column without a stored width
// arrives at the same value.
bool TColumnQz::IsWidthStored() const
{
    return IsAssigned(abvWidthQz) && FWidth != const_cast<TColumnQz*>(this)->DefaultWidth();
}

// Sets the width, within the limits. For a column that is not stored, the field's display width is
// changed too, because that is where its default width comes from. A Value of -1 never becomes the
// assigned width.
void TColumnQz::SetWidth(Integer Value)
{
    TCustomDBGridQz* grid = GetGrid();
    bool keep = true;
    if (grid && !GetStored()) {
        TField* field = GetField();
        if (field && grid->HandleAllocated())
            MeasureOnGridCanvas(grid, [&](TCanvas* Canvas) {
                const TEXTMETRIC metrics = FontMetrics(Canvas, GetFont());
                // At least 1, so the division below can't be by zero.
                const Integer digit = std::max(Canvas->TextWidth("0"), 1);
                // Roughly the reverse of DefaultWidth. With 7 pixels a digit, an average character
                // of 6 and no overhang, 74 gives (74 + 3 - 3) / 7, which is 10 characters, and
                // DefaultWidth turns 10 back into 74.
                field->SetDisplayWidth((Value + metrics.tmAveCharWidth / 2 - metrics.tmOverhang - 3) / digit);
            });
        // If the grid's layout comes from the data link, an unassigned width of a column that
        // isn't stored remains unassigned, and the field's display width carries the change.
        keep = IsAssigned(abvWidthQz) || !grid->GetLayoutFromDataLink();
    }
    const bool loading = grid && grid->GetComponentState().Contains(csLoading);
    // A value equal to the default leaves the column unassigned, so it keeps following the
    // default. While the grid loads, such a value is kept too, because the field and font may
    // still change after it has been read.
    if (keep && Value != -1 && (IsAssigned(abvWidthQz) || Value != DefaultWidth() || loading)) {
        FWidth = Value;
        MarkAssigned(abvWidthQz);
        // The maximum is applied first and the minimum second, so the minimum wins if the two
        // conflict. A maximum of 0 means no upper limit.
        if (FMaxWidth > 0 && FMaxWidth < FWidth)
            FWidth = FMaxWidth;
        if (FMinWidth > FWidth)
            FWidth = FMinWidth;
    }
    if (grid)
        BarChanged(grid->IsRowPanelActive());
}

// Fits a proposed width to the limits without changing the column. A limit of 0 is off. With
// limits 20 and 100, a width of 10 gives 20, 150 gives 100 and 60 is returned as it is.
Integer TColumnQz::ClampWidth(Integer W) const
{
    if (FMinWidth > 0 && W < FMinWidth)
        return FMinWidth;
    if (FMaxWidth > 0 && FMaxWidth < W)
        return FMaxWidth;
    return W;
}

// Lowering the limit shrinks a wider column at once; raising it does not widen one. Zero removes
// the limit.
void TColumnQz::SetMaxWidth(Integer Value)
{
    FMaxWidth = Value;
    if (Value > 0 && Value < GetWidth())
        SetWidth(Value);
}

void TColumnQz::SetMinWidth(Integer Value)
{
    FMinWidth = Value;
    if (GetWidth() < Value)
        SetWidth(Value);
}

// In an auto-fitting grid the current width may be the result of fitting, so changing the flag
// goes back to the initial width. This is skipped during loading, when widths are still being
// read.
void TColumnQz::SetAutoFitColWidth(bool Value)
{
    if (FAutoFitColWidth == Value)
        return;
    FAutoFitColWidth = Value;
    TCustomDBGridQz* grid = GetGrid();
    if (grid && grid->IsAutoFitColWidths() && !grid->GetComponentState().Contains(csLoading))
        SetWidth(FInitialWidth);
    BarChanged(false);
}

// The first visible column also carries the grouping indent, so its grid column is wider than the
// column's own width. UpdateGridColumnWidth compares the grid's content width with this value, not
// with GetWidth.
Integer TColumnQz::GetGridColumnWidth()
{
    TCustomDBGridQz* grid = GetGrid();
    if (grid && grid->IsFirstVisibleBar(this))
        return GetWidth() + grid->GetGroupingIndent();
    return GetWidth();
}

// The bar binds a field by its name on first use.
TField* TColumnQz::GetField()
{
    TField* field = TAxisBarQz::GetField();
    // The footers come after the bar: its construction may look at the field.
    if (field != FFooterField && FFooters) {
        // The field is noted before EnsureSumValues runs, so a nested call to GetField sees it as
        // handled and does not start the work again. The sums are thus prepared once per change of
        // field rather than on each read.
        FFooterField = field;
        EnsureSumValues();
    }
    return field;
}

void TColumnQz::SetField(TField* Value)
{
    if (Value == TAxisBarQz::GetField())
        return;
    TAxisBarQz::SetField(Value);
    // A column that isn't stored takes a new initial width from the new field. The field has to be
    // set by then, as the default width is computed from it.
    if (!GetStored())
        FInitialWidth = GetWidth();
    FFooterField = Value;
    EnsureSumValues();
}

// ---------------------------------------------------------------------------
// TColumnQz: row panel

void TColumnQz::SetInRowLinePos(Integer Value)
{
    Value = std::max(Value, 0);
    if (FInRowLinePos == Value)
        return;
    FInRowLinePos = Value;
    BarChanged(true);
}

void TColumnQz::SetInRowLineHeight(Integer Value)
{
    // A cell in the row panel covers at least one line, so zero and negative values become 1.
    Value = std::max(Value, 1);
    if (FInRowLineHeight == Value)
        return;
    FInRowLineHeight = Value;
    BarChanged(true);
}

void TColumnQz::DefineProperties(TFiler* Filer)
{
    TBaseColumnQz::DefineProperties(Filer);
    // These two values are streamed by hand, and written only if they differ from 0 and 1. Reading
    // goes through the setters, so out-of-range values in a stream are corrected in the same way.
    Filer->DefineProperty(
        "InRowLinePos", [this](TReader* Reader) { SetInRowLinePos(Reader->ReadInteger()); },
        [this](TWriter* Writer) { Writer->WriteInteger(FInRowLinePos); }, FInRowLinePos != 0);
    Filer->DefineProperty(
        "InRowLineHeight", [this](TReader* Reader) { SetInRowLineHeight(Reader->ReadInteger()); },
        [this](TWriter* Writer) { Writer->WriteInteger(FInRowLineHeight); }, FInRowLineHeight != 1);
}

// ---------------------------------------------------------------------------
// TColumnQz: cells

void TColumnQz::SetTextArea(TRect& Rect)
{
    // Narrows Rect from the whole cell to the part left for text. A permanently shown edit button
    // takes room on the right; on the left, tree, detail panel and grouping indents apply to the
    // first visible column only, and an image takes its width plus 5. A cell from 0 to 100 with a
    // 17 pixel button and a 16 pixel image leaves 21 to 83.
    if (IsAlwaysShowEditButton())
        Rect.Right -= GetMainEditButtonWidth();
    TCustomDBGridQz* grid = GetGrid();
    if (grid && grid->IsFirstVisibleBar(this)) {
        Rect.Left += grid->GetCellTreeIndent();
        if (grid->IsRowDetailPanelActive())
            Rect.Left += 18;
        if (grid->IsGroupingActive())
            Rect.Left += grid->GetGroupingIndent();
    }
    if (GetImageList() && GetShowImageAndText())
        Rect.Left += GetImageList()->GetWidth() + 5;
}

// The center fills in Params first and the column's own event runs second, so the event sees the
// center's choices and has the last word.
void TColumnQz::GetColCellParams(bool Editing, TAxisColCellParamsQz* Params)
{
    TCustomDBGridQz* grid = GetGrid();
    if (grid && grid->GetDBGridCenter())
        grid->GetDBGridCenter()->GetColCellParams(this, Params);
    if (OnGetCellParams)
        OnGetCellParams(this, Editing, Params);
}

// In a row panel the number of lines the cell covers decides, not CellHeight: a cell one line high
// never wraps.
bool TColumnQz::CanWordWrap(Integer CellHeight)
{
    if (!GetWordWrap())
        return false;
    TCustomDBGridQz* grid = GetGrid();
    if (grid && grid->IsRowPanelActive())
        return FInRowLineHeight > 1;
    return TBaseColumnQz::CanWordWrap(CellHeight);
}

// Returns the height this column needs for the current record. Without a grid it is 0, and without
// dghAutoFitRowHeight it is the normal data row height, with nothing measured.
Integer TColumnQz::GetAutoFitRowHeight()
{
    TCustomDBGridQz* grid = GetGrid();
    if (!grid)
        return 0;
    const Integer rowHeight = grid->GetDataRowHeight();
    if (!grid->GetOptionsQz().Contains(dghAutoFitRowHeight))
        return rowHeight;
    Integer height = rowHeight;
    MeasureOnGridCanvas(grid, [&](TCanvas* Canvas) {
        if (GetCellKind() == 6 && grid->GetDrawGraphicData())
            height = PictureHeight(rowHeight);
        else
            height = MeasureTextHeight(Canvas, rowHeight);
    });
    return height;
}

// A picture wider than the column is scaled down in proportion: 400 by 300 in a column of 200
// needs a height of 150. A narrower one keeps its own height. Data that can't be read as a graphic
// gives the normal row height. The result may be below RowHeight, unlike that of
// MeasureTextHeight.
Integer TColumnQz::PictureHeight(Integer RowHeight)
{
    std::unique_ptr<TPicture> picture;
    try {
        picture.reset(LoadBlobPicture(GetField()));
    } catch (const EInvalidGraphic&) {
        return RowHeight;
    }
    const Integer width = picture->GetWidth();
    const Integer height = picture->GetHeight();
    const Integer columnWidth = GetWidth();
    if (width > columnWidth)
        return Integer(std::lround(double(height) * columnWidth / width));
    return height;
}

// Measures the text as the cell would show it, after the grid's and the column's parameter events
// have had their chance to change text and font. It uses the shared ColCellParamsQz object, so
// values in it from an earlier call are overwritten.
Integer TColumnQz::MeasureTextHeight(TCanvas* Canvas, Integer RowHeight)
{
    TCustomDBGridQz* grid = GetGrid();
    Canvas->SetFont(GetFont());
    TColCellParamsQz* params = ColCellParamsQz;
    FillColCellParams(params);
    // The events' font is the one measured; the shared object then points
    // back at the grid's font, which outlives a borrowed canvas.
    params->Font = Canvas->GetFont();
    const auto restore = qScopeGuard([&] { params->Font = grid->GetCanvas()->GetFont(); });
    grid->GetCellParams(this, params->Font, params->State, params->Background);
    GetColCellParams(false, params);
    // The margin gathers what the text can't use: a fixed 4 pixels, the edit button, the tree
    // indent and the image. What remains is the width in which the text may wrap.
    Integer margin = 4;
    if (IsAlwaysShowEditButton())
        margin += GetMainEditButtonWidth() + 4;
    if (grid->IsFirstVisibleBar(this))
        margin += grid->GetCellTreeIndent();
    if (GetImageList() && GetShowImageAndText())
        margin += GetImageList()->GetWidth() + 4;
    TRect rect(0, 0, GetWidth() - margin, RowHeight);
    // DT_CALCRECT makes DrawText resize the rectangle to the text without drawing. Together with
    // DT_WORDBREAK the width is held and the height grows with the number of lines.
    UINT format = DT_CALCRECT;
    if (GetWordWrap())
        format |= DT_WORDBREAK;
    DrawText(Canvas->GetHandle(), params->Text, -1, rect, format);
    const Integer measured = rect.Height();
    if (measured <= RowHeight)
        return RowHeight;
    Integer height = measured + 1;
    if (!grid->GetFlat())
        height += 2;
    if (grid->GetOptions().Contains(dgRowLines))
        height += grid->GetGridLineWidth();
    return height;
}

// ---------------------------------------------------------------------------
// TColumnQz: lookup values and value lists

TDataSet* TColumnQz::GridDataSet() const
{
    TCustomDBGridQz* grid = GetGrid();
    return grid ? grid->GetDataLink()->GetDataSet() : nullptr;
}

IMemTableQz* TColumnQz::GridMemTable() const
{
    TCustomDBGridQz* grid = GetGrid();
    return grid ? grid->GetMemTableInterface() : nullptr;
}

// The lookup cache has one slot per record index of the memory table, so it is used only with such
// a table, outside tree view mode, and in the four dataset states listed. In other states
// GetPickListText computes the text afresh.
bool TColumnQz::CachesLookupValues() const
{
    IMemTableQz* table = GridMemTable();
    if (!table || table->GetTreeViewMode())
        return false;
    const TDataSetState state = GridDataSet()->GetState();
    return state == dsBrowse || state == dsEdit || state == dsInsert || state == dsCalcFields;
}

// Finds the text for the current record's key. The special row is tried first, so its text wins
// over the lookup when the key equals its value. Its text also stands in for a Null lookup result
// if it is visible and set to show for keys not in the list.
void TColumnQz::GetLookupValue(Variant& Value)
{
    TSpecRowQz* specRow = GetDropDownSpecRow();
    TDataSet* dataSet = GridDataSet();
    TDBLookupDataQz* lookup = GetLookupData();
    if (specRow->GetVisible() && dataSet &&
        VarValuesEqual(dataSet->GetFieldValues(lookup->GetKeyFieldNames()), specRow->GetValue())) {
        Value = specRow->CellTextByIndex(0);
        return;
    }
    lookup->GetDisplayValue(Value);
    if (VarIsNull(Value) && specRow->GetVisible() && specRow->GetShowIfNotInKeyList())
        Value = specRow->CellTextByIndex(0);
}

String TColumnQz::GetPickListText()
{
    if (!GetLookupData()->GetLookupActive())
        return TBaseColumnQz::GetPickListText();
    Variant value;
    if (!CachesLookupValues()) {
        GetLookupValue(value);
        return VarToStr(value);
    }
    std::vector<Variant>& cache = GetLookupParams()->GetValues();
    const Integer index = GridMemTable()->GetCurrentRecordIndex();
    // An index of -1 has no slot in the cache, so the value is computed and not kept. Other
    // indexes outside the cache give an empty text.
    if (index == -1) {
        GetLookupValue(value);
        return VarToStr(value);
    }
    if (index < 0 || index >= Integer(cache.size()))
        return String();
    // An Empty variant marks a slot not computed yet, which is different from Null. A lookup that
    // found nothing leaves Null in the slot, so it is not repeated at each painting.
    if (VarIsEmpty(cache[index]))
        GetLookupValue(cache[index]);
    return VarToStr(cache[index]);
}

// Recomputes the cached lookup text of the current record after a field change. A null Field means
// the change isn't tied to one field and always refreshes; otherwise just the first key field
// does.
void TColumnQz::SyncLookupValue(TField* Field)
{
    TDBLookupDataQz* lookup = GetLookupData();
    if (!lookup->GetLookupActive())
        return;
    const TFieldsArrQz keys = lookup->GetKeyFields();
    if (Field && (keys.empty() || keys.front() != Field))
        return;
    IMemTableQz* table = GridMemTable();
    if (!table || table->GetTreeViewMode())
        return;
    std::vector<Variant>& cache = GetLookupParams()->GetValues();
    const Integer index = table->GetCurrentRecordIndex();
    if (index < 0 || index >= Integer(cache.size()))
        return;
    GetLookupValue(cache[index]);
    GetGrid()->Invalidate();
}

// An active lookup shows the text of its display field, so that field's alignment is used rather
// than the one the base class would choose.
TAlignment TColumnQz::DefaultAlignment() const
{
    TDBLookupDataQz* lookup = GetLookupData();
    if (lookup->GetLookupActive() && lookup->GetDisplayField())
        return lookup->GetDisplayField()->GetAlignment();
    return TBaseColumnQz::DefaultAlignment();
}

void TColumnQz::DropDownSpecRowChanged(TObject* Sender)
{
    TBaseColumnQz::DropDownSpecRowChanged(Sender);
    if (TCustomDBGridQz* grid = GetGrid())
        grid->BarLookupChanged(this);
}

// An assigned event replaces the built-in filtering entirely. It receives the filter type as an
// operator word, LIKE for a contains filter and BEGINS for the others.
void TColumnQz::DropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, const String& Text,
                                           TLSAutoFilterTypeQz FilterType)
{
    if (!OnDropDownBoxApplyTextFilter) {
        TBaseColumnQz::DropDownBoxApplyTextFilter(DataSet, FieldName, Text, FilterType);
        return;
    }
    const String operation = FilterType == lsftContainsQz ? QStringLiteral("LIKE") : QStringLiteral("BEGINS");
    OnDropDownBoxApplyTextFilter(GetGrid(), this, operation, true, Text, DataSet);
}

std::shared_ptr<IMemTableDataFieldValueListQz> TColumnQz::GetFieldValueList()
{
    // The value list is made on first use and kept in the filter. A list source set on the filter
    // comes before the memory table; with neither, the result is whatever empty source the filter
    // holds. DataFieldsChanged drops the kept list, so the next call builds a new one.
    TSTColumnFilterQz* filter = GetSTFilter();
    if (!filter->GetValueListSource()) {
        if (filter->GetListSource())
            filter->SetValueListSource(filter->GetListValues());
        else if (IMemTableQz* table = GridMemTable())
            filter->SetValueListSource(table->GetFieldValueList(GetFieldName()));
    }
    return filter->GetValueListSource();
}

// ---------------------------------------------------------------------------
// TDBGridColumnQz

void TDBGridColumnQz::PublishProperties(TPropPublisher& p)
{
    using B = TAxisBarQz;
    using C = TColumnQz;
    p.Add("Alignment", &B::GetAlignment, &B::SetAlignment).Stored(&B::IsAlignmentStored);
    p.Add("AlwaysShowEditButton", &B::GetAlwaysShowEditButton, &B::SetAlwaysShowEditButton)
        .Stored(&B::IsAlwaysShowEditButtonStored);
    p.Add("AutoDropDown", &B::GetAutoDropDown, &B::SetAutoDropDown).Stored(&B::IsAutoDropDownStored);
    p.Add("AutoFitColWidth", &C::GetAutoFitColWidth, &C::SetAutoFitColWidth).Default(true);
    p.Add("BiDiMode", &B::GetBiDiMode, &B::SetBiDiMode).Stored(&B::IsBiDiModeStored);
    p.Add("ButtonStyle", &B::GetButtonStyle, &B::SetButtonStyle).Default(cbsAuto);
    p.Add("CaseInsensitiveTextSearch", &B::GetCaseInsensitiveTextSearch, &B::SetCaseInsensitiveTextSearch)
        .Default(true);
    p.Add("Checkboxes", &B::GetCheckboxes, &B::SetCheckboxes).Stored(&B::IsCheckboxesStored);
    p.Add("Color", &B::GetColor, &B::SetColor).TypeName("TColor").Stored(&B::IsColorStored);
    p.Add("DblClickNextVal", &B::GetDblClickNextVal, &B::SetDblClickNextVal).Stored(&B::IsDblClickNextValStored);
    p.Add("DisplayFormat", &B::GetDisplayFormat, &B::SetDisplayFormat);
    p.Add("DropDownBox", &B::GetDropDownBox);
    p.Add("DropDownFormParams", &B::GetDropDownFormParams);
    p.Add("DropDownRows", &B::GetDropDownRows, &B::SetDropDownRows).Default(7);
    p.Add("DropDownShowTitles", &B::GetDropDownShowTitles, &B::SetDropDownShowTitles)
        .Stored(&B::IsDropDownShowTitlesStored);
    p.Add("DropDownSizing", &B::GetDropDownSizing, &B::SetDropDownSizing).Stored(&B::IsDropDownSizingStored);
    p.Add("DropDownSpecRow", &B::GetDropDownSpecRow);
    p.Add("DropDownWidth", &B::GetDropDownWidth, &B::SetDropDownWidth).Default(0);
    p.Add("DynProps", &B::GetDynProps);
    p.Add("EditButton", &B::GetEditButton);
    p.Add("EditButtons", &B::GetEditButtons);
    p.Add("EditMask", &B::GetEditMask, &B::SetEditMask);
    p.Add("EndEllipsis", &B::GetEndEllipsis, &B::SetEndEllipsis).Stored(&B::IsEndEllipsisStored);
    p.Add("FieldName", &B::GetFieldName, &B::SetFieldName);
    p.Add("Font", &B::GetFont, &B::SetFont).Stored(&B::IsFontStored);
    p.Add("Footer", &C::GetFooter, &C::SetFooter);
    p.Add("Footers", &C::GetFooters, &C::SetFooters);
    p.Add("HideDuplicates", &C::GetHideDuplicates, &C::SetHideDuplicates).Default(false);
    p.Add("HighlightRequired", &B::GetHighlightRequired, &B::SetHighlightRequired)
        .Stored(&B::IsHighlightRequiredStored);
    p.Add("ImageList", &B::GetImageList, &B::SetImageList);
    p.Add("ImeMode", &B::GetImeMode, &B::SetImeMode).Stored(&B::IsImeModeStored);
    p.Add("ImeName", &B::GetImeName, &B::SetImeName).Stored(&B::IsImeNameStored);
    p.Add("Increment", &B::GetIncrement, &B::SetIncrement).Stored(&B::IsIncrementStored);
    p.Add("KeyList", &B::GetKeyList, &B::SetKeyList);
    p.Add("Layout", &B::GetLayout, &B::SetLayout).Stored(&B::IsLayoutStored);
    // The flag is the value's stored mark: writing the value sets it, and
    // reading it back after the value would put the default in again.
    p.Add("LimitTextToListValues", &B::GetLimitTextToListValues, &B::SetLimitTextToListValues)
        .Stored(&B::GetLimitTextToListValuesStored);
    p.Add("LimitTextToListValuesStored", &B::GetLimitTextToListValuesStored, &B::SetLimitTextToListValuesStored)
        .Stored(false);
    p.Add("LookupDisplayFields", &B::GetLookupDisplayFields, &B::SetLookupDisplayFields)
        .Stored(&B::IsLookupDisplayFieldsStored);
    p.Add("LookupParams", &C::GetLookupParams);
    p.Add("MaxWidth", &C::GetMaxWidth, &C::SetMaxWidth).Default(0);
    p.Add("MinWidth", &C::GetMinWidth, &C::SetMinWidth).Default(0);
    p.Add("MRUList", &B::GetMRUList);
    p.Add("NotInKeyListIndex", &B::GetNotInKeyListIndex, &B::SetNotInKeyListIndex).Default(-1);
    p.Add("PickList", &B::GetPickList, &B::SetPickList);
    p.Add("PopupMenu", &B::GetAssignedPopupMenu, &B::SetPopupMenu);
    p.Add("ReadOnly", &B::GetReadOnly, &B::SetReadOnly).Stored(&B::IsReadOnlyStored);
    p.Add("ShowImageAndText", &B::GetShowImageAndText, &B::SetShowImageAndText).Default(false);
    p.Add("STFilter", &C::GetSTFilter, &C::SetSTFilter);
    p.Add("Tag", &B::GetTag, &B::SetTag).Default(0);
    p.Add("TextEditing", &B::GetTextEditing, &B::SetTextEditing).Stored(&B::IsTextEditingStored);
    // The getter comes from TColumnQz, whose title is a TColumnTitleQz with sort settings, while
    // the setter is the shared one of the base class.
    p.Add("Title", &C::GetTitle, &B::SetTitle);
    p.Add("ToolTips", &B::GetToolTips, &B::SetToolTips).Stored(&B::IsToolTipsStored);
    p.Add("Visible", &B::GetVisible, &B::SetVisible).Default(true);
    p.Add("Width", &C::GetWidth, &C::SetWidth).Stored(&C::IsWidthStored);
    p.Add("WordWrap", &B::GetWordWrap, &B::SetWordWrap).Stored(&B::IsWordWrapStored);
    p.Event("OnCloseDropDownForm", "TAxisBarCloseDropDownFormEventQz", &B::OnCloseDropDownForm);
    p.Event("OnDropDownBoxCheckButton", "TCheckTitleQzBtnEvent", &B::OnDropDownBoxCheckButton);
    p.Event("OnDropDownBoxDrawColumnCell", "TDrawColumnQzCellEvent", &B::OnDropDownBoxDrawColumnCell);
    p.Event("OnDropDownBoxGetCellParams", "TGetCellQzParamsEvent", &B::OnDropDownBoxGetCellParams);
    p.Event("OnDropDownBoxTitleBtnClick", "TTitleQzClickEvent", &B::OnDropDownBoxTitleBtnClick);
    p.Event("OnGetCellParams", "TGetColCellParamsEventQz", &C::OnGetCellParams);
    p.Event("OnOpenDropDownForm", "TAxisBarOpenDropDownFormEventQz", &B::OnOpenDropDownForm);
}

// Keeps the lookup cache in step with the records, one slot each. Kind 0 inserts a slot, 1
// recomputes one, 2 removes one, and 4 reports a lookup change to the grid; other kinds are
// ignored. Missing an insert or removal would shift the texts of later records onto the wrong
// rows.
void TDBGridColumnQz::LookupDataChanged(Integer Index, Integer Kind)
{
    if (!GetLookupData()->GetLookupActive())
        return;
    std::vector<Variant>& cache = GetLookupParams()->GetValues();
    const bool inRange = Index >= 0 && Index < Integer(cache.size());
    switch (Kind) {
    case 0:
        // An insert accepts an index equal to the size, which appends; the other kinds need an
        // existing slot. Inserting at 2 into five slots moves the old slots 2 to 4 to 3 to 5.
        if (Index < 0 || Index > Integer(cache.size()))
            return;
        cache.insert(cache.begin() + Index, Unassigned());
        GetLookupValue(cache[Index]);
        break;
    case 1:
        if (inRange)
            GetLookupValue(cache[Index]);
        break;
    case 2:
        if (inRange)
            cache.erase(cache.begin() + Index);
        break;
    case 4:
        if (TCustomDBGridQz* grid = GetGrid())
            grid->BarLookupChanged(this);
        break;
    default: break;
    }
}

// Without a field nothing is supported. Kind 1 accepts numeric and Boolean fields, kind 2 numeric
// ones alone, and 3 to 7 accept fields of any type; every other number gives false.
bool ColumnSupportsAggregate(TField* Field, Integer Kind)
{
    if (!Field)
        return false;
    const bool numeric = dynamic_cast<TNumericField*>(Field) != nullptr;
    switch (Kind) {
    case 1: return numeric || Field->GetDataType() == ftBoolean;
    case 2: return numeric;
    default: return Kind >= 3 && Kind <= 7;
    }
}

// ---------------------------------------------------------------------------
// TColumnTitleDefValuesQz, TColumnDefValuesQz

void TColumnTitleDefValuesQz::SetShowImageAndText(bool Value)
{
    FShowImageAndText = Value;
    // A repaint is enough: titles without a value of their own read this default each time they
    // are asked.
    if (TCustomDBAxisGridQz* grid = GetGrid())
        grid->Invalidate();
}

void TColumnTitleDefValuesQz::PublishProperties(TPropPublisher& p)
{
    using T = TAxisBarCaptionDefValuesQz;
    using C = TColumnTitleDefValuesQz;
    p.Add("Alignment", &T::GetAlignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
    p.Add("Color", &T::GetColor, &T::SetColor).TypeName("TColor").Stored(&T::IsColorStored);
    p.Add("EndEllipsis", &T::GetEndEllipsis, &T::SetEndEllipsis).Default(false);
    p.Add("Orientation", &T::GetOrientation, &T::SetOrientation).Default(tohHorizontal);
    p.Add("ShowImageAndText", &C::GetShowImageAndText, &C::SetShowImageAndText).Default(false);
    p.Add("TitleButton", &T::GetTitleButton, &T::SetTitleButton).Default(false);
    p.Add("ToolTips", &T::GetToolTips, &T::SetToolTips).Default(false);
}

void TColumnDefValuesQz::PublishProperties(TPropPublisher& p)
{
    using D = TAxisBarDefValuesQz;
    using C = TColumnDefValuesQz;
    p.Add("AlwaysShowEditButton", &D::GetAlwaysShowEditButton, &D::SetAlwaysShowEditButton).Default(false);
    p.Add("AutoDropDown", &D::GetAutoDropDown, &D::SetAutoDropDown).Default(false);
    p.Add("DblClickNextVal", &D::GetDblClickNextVal, &D::SetDblClickNextVal).Default(false);
    p.Add("DropDownShowTitles", &D::GetDropDownShowTitles, &D::SetDropDownShowTitles).Default(false);
    p.Add("DropDownSizing", &D::GetDropDownSizing, &D::SetDropDownSizing).Default(false);
    p.Add("EndEllipsis", &D::GetEndEllipsis, &D::SetEndEllipsis).Default(false);
    p.Add("Footer", &C::GetFooter, &C::SetFooter);
    p.Add("HighlightRequired", &D::GetHighlightRequired, &D::SetHighlightRequired).Default(false);
    p.Add("Layout", &D::GetLayout, &D::SetLayout).Default(tlTop);
    p.Add("Title", &C::GetTitle, &D::SetTitle);
    p.Add("ToolTips", &D::GetToolTips, &D::SetToolTips).Default(false);
}

TAxisBarCaptionDefValuesQz* TColumnDefValuesQz::CreateTitleDefValues()
{
    return new TColumnTitleDefValuesQz(this);
}

// ---------------------------------------------------------------------------
// TDBGridColumnsQz: changes

TDBGridColumnsQz::TDBGridColumnsQz(TCustomDBGridQz* Grid, TClass ItemClass) : TBaseColumnsQz(Grid, ItemClass) {}

TCustomDBGridQz* TDBGridColumnsQz::GetGrid() const
{
    // Nil once the data grid part of the grid is gone.
    return dynamic_cast<TCustomDBGridQz*>(TBaseColumnsQz::GetGrid());
}

// Action 0 reports an item being added, which happens while the column's constructor is still
// running. The item is noted so that Update does not touch a column whose footers and filter don't
// exist yet. ItemConstructed clears the note.
void TDBGridColumnsQz::ItemChanged(TCollectionItem* Item, Integer Action)
{
    if (Action == 0)
        FConstructingItem = Item;
}

void TDBGridColumnsQz::ItemConstructed(TColumnQz* Column)
{
    // The comparison keeps the note if it belongs to a different column than the one just
    // finished.
    if (FConstructingItem == Column)
        FConstructingItem = nullptr;
}

// Called from the column's destructor. These pointers don't own the column, and one left behind
// would be used later by navigation or scrolling after the column is gone.
void TDBGridColumnsQz::ForgetColumn(TColumnQz* Column)
{
    if (FVertNavigationAnchor == Column)
        FVertNavigationAnchor = nullptr;
    if (FFirstVisibleScrollColumn == Column)
        FFirstVisibleScrollColumn = nullptr;
    if (FLastVisibleScrollColumn == Column)
        FLastVisibleScrollColumn = nullptr;
}

// The filters' value lists were built for the previous fields, so they are dropped before the base
// class reacts; GetFieldValueList makes new ones when asked.
void TDBGridColumnsQz::DataFieldsChanged()
{
    for (Integer i = 0; i < GetCount(); ++i)
        GetColumn(i)->GetSTFilter()->SetValueListSource(nullptr);
    TBaseColumnsQz::DataFieldsChanged();
}

// Carries changes from the columns to the grid. A given Item means that one column changed, and a
// null one means the list as a whole, which rebuilds the marked list and the layout. Nothing
// happens while a column is being built, while the grid loads, or without a data grid.
void TDBGridColumnsQz::Update(TCollectionItem* Item)
{
    TCustomDBGridQz* grid = GetGrid();
    if (FConstructingItem || !grid || grid->GetComponentState().Contains(csLoading))
        return;
    if (auto* column = static_cast<TColumnQz*>(Item)) {
        const Integer col = grid->DataToRawColumn(column->GetIndex());
        if (col < grid->GetColCount())
            grid->InvalidateCol(col);
        // Outside the designer, an auto-fitting grid works out the widths itself, so a new width
        // is turned into new initial widths and the layout is done again. In other cases the grid
        // column takes the width directly.
        if (!grid->IsAutoFitColWidths() || grid->GetComponentState().Contains(csDesigning))
            UpdateGridColumnWidth(column);
        else
            RescaleInitialWidths(column);
    } else {
        grid->BuildSortMarkedList();
        grid->LayoutChanged();
    }
    // A column may just have been hidden or removed, so the selection is corrected before the
    // editor is refreshed.
    FixSelectedIndex();
    if (!grid->IsUpdateLocked())
        grid->InvalidateEditor();
    if (!grid->GetComponentState().Contains(csDestroying))
        grid->UpdateEditButtonsBox();
}

// Passes a column's width on to its grid column, with 0 for a hidden one. With a row panel active,
// or with equal widths, there is nothing to pass on, but a multi-line title still needs a new
// layout.
void TDBGridColumnsQz::UpdateGridColumnWidth(TColumnQz* Column)
{
    TCustomDBGridQz* grid = GetGrid();
    const Integer col = grid->DataToRawColumn(Column->GetIndex());
    const bool known = col < grid->GetFullColCount();
    // The grid column holds the content width and the column line.
    if (!grid->IsRowPanelActive() && known && grid->GetColContentWidth(col) != Column->GetGridColumnWidth()) {
        if (Column->GetVisible())
            grid->SetColContentWidth(col, grid->ColumnWidthToGridWidth(Column, Column->GetWidth()));
        else
            grid->SetColWidths(col, 0);
    } else if (grid->IsTitleMultiTitle()) {
        grid->LayoutChanged();
    }
}

// Translates a width chosen on the fitted layout into initial widths, and takes the difference
// from the next column so that the sum stays the same. With an initial width of 100 shown as 150,
// a new width of 180 gives 100 * 180 / 150 = 120, and a next column of 80 drops to 60.
void TDBGridColumnsQz::RescaleInitialWidths(TColumnQz* Column)
{
    TCustomDBGridQz* grid = GetGrid();
    const Integer col = grid->DataToRawColumn(Column->GetIndex());
    if (col >= grid->GetFullColCount() || grid->GetColWidths(col) <= 0)
        return;
    const Integer before = Column->GetInitialWidth();
    const Integer contentWidth = grid->GetColContentWidth(col);
    // A content width below 1 can't serve as divisor, so the column's width is taken unscaled.
    Column->SetInitialWidth(contentWidth < 1 ? Column->GetWidth()
                                             : MulDiv(before, Column->GetWidth(), contentWidth));
    if (Column->GetIndex() < GetCount() - 1) {
        TColumnQz* next = GetColumn(Column->GetIndex() + 1);
        // The next column's share stops at 0, so a large widening can raise the sum. The last
        // column has no neighbour, and its change is not balanced.
        next->SetInitialWidth(std::max(next->GetInitialWidth() - (Column->GetInitialWidth() - before), 0));
    }
    grid->LayoutChanged();
}

// Moves the selection to the first visible column if the selected index is out of range or its
// column is hidden. With no visible column the selection stays as it was.
void TDBGridColumnsQz::FixSelectedIndex()
{
    TCustomDBGridQz* grid = GetGrid();
    const Integer selected = grid->GetSelectedIndex();
    TColumnQz* firstVisible = nullptr;
    for (Integer i = 0; i < GetCount() && !firstVisible; ++i)
        if (GetColumn(i)->GetVisible())
            firstVisible = GetColumn(i);
    const bool outOfRange = selected < 0 || selected >= GetCount();
    // The grid column itself: choosing a column leaves a row-select grid's
    // column where it is, which would keep a hidden one current.
    if (firstVisible && (outOfRange || !GetColumn(selected)->GetVisible()))
        grid->FocusDataColumn(firstVisible->GetIndex());
}

// ---------------------------------------------------------------------------
// TDBGridColumnsQz: navigation

bool TDBGridColumnsQz::CanTakeFocus(TColumnQz* Column)
{
    return Column->GetVisible() && Column->CanFocusForEdit();
}

bool TDBGridColumnsQz::LeftToRightRowPanel()
{
    TCustomDBGridQz* grid = GetGrid();
    return grid && grid->IsRowPanelActive() && grid->GetRowPanelTabNavigation() == rpntLeftToRightPriorityQz;
}

// Returns the next column that can take focus, or Column itself when there is none, so callers
// compare the result with what they passed. The plain walk stops at the ends of the list; in a
// left-to-right row panel the search goes on to other lines instead.
TColumnQz* TDBGridColumnsQz::GetNextTabColumn(TColumnQz* Column, bool Forward)
{
    if (LeftToRightRowPanel())
        return FindRowPanelNeighbour(Column, Forward, true, true);
    // The contra columns are the last ones in the list and are left out of tabbing. With 10
    // columns and 2 of them contra, the last index reached is 7.
    const Integer last = GetCount() - GetGrid()->GetContraColCount() - 1;
    const Integer step = Forward ? 1 : -1;
    for (Integer i = Column->GetIndex() + step; i >= 0 && i <= last && i != Column->GetIndex(); i += step)
        if (CanTakeFocus(GetColumn(i)))
            return GetColumn(i);
    return Column;
}

// Looks along the line of the row panel that Column is in, identified by an equal Top, and takes
// the nearest match by position, not by index. Returns Column when nothing is found.
TColumnQz* TDBGridColumnsQz::FindRowPanelNeighbour(TColumnQz* Column, bool Forward, bool OnlyFocusable, bool Wrap)
{
    const TColumnQz::TRowPanelCellQz& from = Column->GetRowPanelCell();
    auto candidate = [&](TColumnQz* Other) {
        return Other != Column && Other->GetVisible() && (!OnlyFocusable || CanTakeFocus(Other));
    };
    TColumnQz* found = nullptr;
    for (Integer i = 0; i < GetCount(); ++i) {
        TColumnQz* other = GetColumn(i);
        const TColumnQz::TRowPanelCellQz& cell = other->GetRowPanelCell();
        if (!candidate(other) || cell.Top != from.Top)
            continue;
        if (Forward && cell.DataLeft > from.DataLeft &&
            (!found || cell.Left < found->GetRowPanelCell().Left))
            found = other;
        if (!Forward && cell.Left < from.Left && (!found || cell.Left > found->GetRowPanelCell().Left))
            found = other;
    }
    if (found || !Wrap)
        return found ? found : Column;
    // Reached when the line has no further match and Wrap is set. Forward considers lines below
    // the current one, backward those above.
    for (Integer i = 0; i < GetCount(); ++i) {
        TColumnQz* other = GetColumn(i);
        const TColumnQz::TRowPanelCellQz& cell = other->GetRowPanelCell();
        if (!candidate(other) || (Forward ? cell.Top <= from.Top : cell.Top >= from.Top))
            continue;
        if (!found) {
            found = other;
            continue;
        }
        const TColumnQz::TRowPanelCellQz& best = found->GetRowPanelCell();
        if (Forward ? cell.Top <= best.Top && cell.Left <= best.Left : cell.Top >= best.Top && cell.Left >= best.Left)
            found = other;
    }
    return found ? found : Column;
}

// Finds the cell in the nearest line above or below, and the leftmost one if several there
// qualify. Returns Column when there is none.
TColumnQz* TDBGridColumnsQz::FindVerticalNeighbour(TColumnQz* Column, bool Down)
{
    // The horizontal range comes from the anchor and the vertical start from Column. With an
    // anchor set, repeated moves keep to the same track even after passing through a narrower or
    // wider cell.
    TColumnQz* anchor = FVertNavigationAnchor ? FVertNavigationAnchor : Column;
    const TColumnQz::TRowPanelCellQz& from = Column->GetRowPanelCell();
    const TColumnQz::TRowPanelCellQz& across = anchor->GetRowPanelCell();
    TColumnQz* found = nullptr;
    for (Integer i = 0; i < GetCount(); ++i) {
        TColumnQz* other = GetColumn(i);
        const TColumnQz::TRowPanelCellQz& cell = other->GetRowPanelCell();
        if (!other->GetVisible() ||
            !RangesOverlap(across.Left, across.Left + across.Width, cell.Left, cell.Left + cell.Width))
            continue;
        // Going down, a cell must start at or below the bottom of the current one: from Top 0 and
        // Height 20, cells at 20 and 40 qualify and the one at 20 wins. Going up, it must start
        // above the current Top.
        if (Down ? cell.Top < from.Top + from.Height : cell.Top >= from.Top)
            continue;
        if (!found) {
            found = other;
            continue;
        }
        const TColumnQz::TRowPanelCellQz& best = found->GetRowPanelCell();
        const bool nearer = Down ? cell.Top < best.Top : cell.Top > best.Top;
        if (nearer || (cell.Top == best.Top && cell.Left < best.Left))
            found = other;
    }
    return found ? found : Column;
}

// Steps upward until FindVerticalNeighbour returns its own argument, its sign that nothing lies
// above. Each step has a smaller Top, so the loop ends.
TColumnQz* TDBGridColumnsQz::GetTopmostNeighbour(TColumnQz* Column)
{
    for (TColumnQz* next = FindVerticalNeighbour(Column, false); next != Column;
         next = FindVerticalNeighbour(Column, false))
        Column = next;
    return Column;
}

// The downward counterpart, which relies on cells having a height above 0 so that each step moves
// further down.
TColumnQz* TDBGridColumnsQz::GetBottommostNeighbour(TColumnQz* Column)
{
    for (TColumnQz* next = FindVerticalNeighbour(Column, true); next != Column;
         next = FindVerticalNeighbour(Column, true))
        Column = next;
    return Column;
}

// Null if no column can take focus, unlike GetNextTabColumn, which has a column to fall back on.
TColumnQz* TDBGridColumnsQz::GetFirstTabColumn()
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (CanTakeFocus(GetColumn(i)))
            return GetColumn(i);
    return nullptr;
}

// Walks back from the last column that isn't contra. In a left-to-right row panel the order on
// screen counts instead: the lowest line first, then the rightmost cell in it. Null means no
// column can take focus.
TColumnQz* TDBGridColumnsQz::GetLastTabColumn()
{
    if (!LeftToRightRowPanel()) {
        for (Integer i = GetCount() - GetGrid()->GetContraColCount() - 1; i >= 0; --i)
            if (CanTakeFocus(GetColumn(i)))
                return GetColumn(i);
        return nullptr;
    }
    TColumnQz* found = nullptr;
    for (Integer i = 0; i < GetCount(); ++i) {
        TColumnQz* column = GetColumn(i);
        if (!CanTakeFocus(column))
            continue;
        const TColumnQz::TRowPanelCellQz& cell = column->GetRowPanelCell();
        if (!found || cell.Top > found->GetRowPanelCell().Top ||
            (cell.Top == found->GetRowPanelCell().Top && cell.Left > found->GetRowPanelCell().Left))
            found = column;
    }
    return found;
}

// The cast is unchecked, as the list's items are TColumnQz objects; a null result stays null.
TColumnQz* TDBGridColumnsQz::FindColumnByDesignName(const String& Name)
{
    return static_cast<TColumnQz*>(FindByDesignName(Name));
}
