/*
 * Keeps the records of a grid's table in a tree of group rows, adds up footer cells for the groups
 * and lists the shown rows flat for the grid. Setters of the levels, footers and defaults call
 * back into the grouping, which repaints, recounts or rebuilds. A rebuild reads keys and footer
 * inputs, places the rows, drops groups without records, totals the footers and lists the flat
 * rows. A changed record moves its one row and shifts the totals of the groups concerned, with a
 * recount where that fails. Nodes, record lookup and flat list hold plain pointers, so nodes have
 * to go before the levels and footers they point at.
 */
#include "DBGridQzGrouping.h"

#include "DBGridQzColumns.h"
#include "DBGridQzGrid.h"
#include "Math.h"
#include "SysUtils.h"
#include "TypInfo.h"

#include <QScopeGuard>

namespace {

// An enter of a record for reading, left again when the scope ends.
class RecordReading {
public:
    // A null Table makes the whole object do nothing. Callers use that to enter a record
    // conditionally, as GetRecordKeys does when the record is already the current one.
    RecordReading(IMemTableQz* Table, Integer Index) : FTable(Table)
    {
        if (FTable)
            FTable->EnterRecordReading(Index);
    }
    ~RecordReading()
    {
        if (FTable)
            FTable->LeaveRecordReading();
    }
    // A copy would leave the record a second time for a single enter, so the pairing depends on
    // there being one object per enter.
    RecordReading(const RecordReading&) = delete;
    RecordReading& operator=(const RecordReading&) = delete;

private:
    IMemTableQz* FTable;
};

// Where a search leaves a key among a node's group children.
enum SearchCode { scAppendAfter = 0, scFound = 2, scInsertBefore = 4 };

// The default, no node with scFound, is the answer for a parent without group children. PlaceChild
// therefore tests for a null node before it looks at the code.
struct SearchResult {
    TGroupDataTreeNodeQz* Node = nullptr;
    SearchCode Code = scFound;
};

// Binary search of Parent's group children for Key, the first and last
// children compared first.
SearchResult FindGroupChild(TGroupDataTreeNodeQz* Parent, const Variant& Key, TSortOrderQz Order)
{
    // The children have to be in Order already, or the halving below goes wrong. Footer rows are
    // not counted, so the search stays among groups or data rows; data rows can be searched
    // because their key value is their record index.
    const Integer count = Parent->GetGroupChildCount();
    if (count == 0)
        return {};
    TGroupDataTreeNodeQz* first = Parent->GetGroupChild(0);
    if (CompareGroupKeys(first->GetKeyValue(), Key, Order) == vrGreaterThan)
        return {first, scInsertBefore};
    TGroupDataTreeNodeQz* last = Parent->GetGroupChild(count - 1);
    if (CompareGroupKeys(last->GetKeyValue(), Key, Order) == vrLessThan)
        return {last, scAppendAfter};
    // From here child lo is not above Key and child hi is not below it, which the two end checks
    // have established. With keys 10, 20, 30, 40 and Key 25, mid goes 1, 2, 1; the next middle is
    // then 1 again, and the answer is to insert before child 2.
    Integer lo = 0;
    Integer hi = count - 1;
    Integer mid = (count - 1) / 2;
    for (;;) {
        TGroupDataTreeNodeQz* child = Parent->GetGroupChild(mid);
        const TVariantRelationship r = CompareGroupKeys(child->GetKeyValue(), Key, Order);
        if (r == vrGreaterThan)
            hi = mid;
        else if (r == vrLessThan)
            lo = mid;
        else
            return {child, scFound};
        const Integer next = (lo + hi) / 2;
        // The middle repeats once lo and hi are neighbours and lo is mid, so mid + 1 is hi and
        // exists. That child still needs a comparison, since hi may be the last child, which the
        // loop has not looked at: with keys 10, 20 and Key 20 the match is found here.
        if (next == mid) {
            TGroupDataTreeNodeQz* after = Parent->GetGroupChild(mid + 1);
            if (CompareGroupKeys(after->GetKeyValue(), Key, Order) == vrEqual)
                return {after, scFound};
            return {after, scInsertBefore};
        }
        mid = next;
    }
}

Variant ArrayElement(const Variant& Keys, Integer Index)
{
    return VarArrayGet(Keys, Index);
}

TFont* GridFont(TCustomDBGridQz* Grid)
{
    return Grid ? Grid->GetFont() : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Defaults

void TGridGroupLinePenQz::PublishProperties(TPropPublisher& p)
{
    using T = TGridGroupLinePenQz;
    p.Add("Color", &T::GetColor, &T::SetColor).TypeName("TColor").Default(clDefault);
    p.Add("Width", &T::GetWidth, &T::SetWidth).Default(1);
}

void TGridGroupLinePenQz::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    if (FChanged)
        FChanged();
}

void TGridGroupLinePenQz::SetWidth(Integer Value)
{
    if (FWidth == Value)
        return;
    FWidth = Value;
    if (FChanged)
        FChanged();
}

// The pen knows nothing of the grouping; it reports a new colour or width through this callback,
// which asks the grouping to repaint. The callback holds this object, so the pen must not outlive
// it.
TGridDataGroupRowDefValuesQz::TGridDataGroupRowDefValuesQz(TGridDataGroupsQz* Grouping)
    : FGrouping(Grouping), FBottomLine(std::make_unique<TGridGroupLinePenQz>([this] {
          if (FGrouping)
              FGrouping->Changed();
      }))
{
}

void TGridDataGroupRowDefValuesQz::PublishProperties(TPropPublisher& p)
{
    using T = TGridDataGroupRowDefValuesQz;
    p.Add("BottomLine", &T::GetBottomLine);
    p.Add("FooterInGroupRow", &T::GetFooterInGroupRow, &T::SetFooterInGroupRow).Default(0);
    p.Add("RowHeight", &T::GetRowHeight, &T::SetRowHeight).Default(0);
    p.Add("RowLines", &T::GetRowLines, &T::SetRowLines).Default(0);
}

// The setting decides whether a group's first footer row is a row of its own (see IsFlatRow). The
// list of flat rows therefore has to be made again, and a repaint would not be enough.
void TGridDataGroupRowDefValuesQz::SetFooterInGroupRow(bool Value)
{
    if (FFooterInGroupRow == Value)
        return;
    FFooterInGroupRow = Value;
    if (FGrouping)
        FGrouping->FooterStructChanged();
}

// Levels without a height of their own read this one, so the heights the nodes have kept are out
// of date. Rebuilding the footer structure also marks the row heights stale and tells the grid.
void TGridDataGroupRowDefValuesQz::SetRowHeight(Integer Value)
{
    if (FRowHeight == Value)
        return;
    FRowHeight = Value;
    if (FGrouping)
        FGrouping->FooterStructChanged();
}

void TGridDataGroupRowDefValuesQz::SetRowLines(Integer Value)
{
    if (FRowLines == Value)
        return;
    FRowLines = Value;
    if (FGrouping)
        FGrouping->FooterStructChanged();
}

void TGridDataGroupFootersDefValuesQz::PublishProperties(TPropPublisher& p)
{
    using T = TGridDataGroupFootersDefValuesQz;
    p.Add("RunTimeCustomizable", &T::GetRunTimeCustomizable, &T::SetRunTimeCustomizable).Default(0);
    p.Add("ShowFunctionName", &T::GetShowFunctionName, &T::SetShowFunctionName).Default(0);
}

void TGridDataGroupFootersDefValuesQz::SetShowFunctionName(bool Value)
{
    if (FShowFunctionName == Value)
        return;
    FShowFunctionName = Value;
    if (FGrouping)
        FGrouping->FooterValuesChanged();
}

void TDBGridQzGroupingPanelQz::PublishProperties(TPropPublisher& p)
{
    p.Add("Color", &TDBGridQzGroupingPanelQz::GetColor, &TDBGridQzGroupingPanelQz::SetColor)
        .TypeName("TColor")
        .Default(clDefault);
}

// ---------------------------------------------------------------------------
// Group levels

TGridDataGroupLevelQz::TGridDataGroupLevelQz()
    : TGroupingLookQz(nullptr),
      FRowHeight([this] { return DefaultRowValue(&TGridDataGroupRowDefValuesQz::GetRowHeight); },
                 [this] { SizeChanged(); }, [this] { SizeChanged(); }),
      FRowLines([this] { return DefaultRowValue(&TGridDataGroupRowDefValuesQz::GetRowLines); },
                [this] { SizeChanged(); }, [this] { SizeChanged(); })
{
}

void TGridDataGroupLevelQz::PublishProperties(TPropPublisher& p)
{
    using T = TGridDataGroupLevelQz;
    PublishLook(p);
    p.Add("ColumnName", &T::GetColumnName, &T::SetColumnName);
    // The height is written out when the level has one of its own; without one it is read from the
    // group row defaults and nothing is stored. The flag published next to it is not written, as
    // the presence of the value says the same.
    p.Add("RowHeight", &T::GetRowHeight, &T::SetRowHeight).Stored(&T::GetRowHeightStored);
    p.Add("RowHeightStored", &T::GetRowHeightStored, &T::SetRowHeightStored).Stored(false);
    p.Add("RowLines", &T::GetRowLines, &T::SetRowLines).Stored(&T::GetRowLinesStored);
    p.Add("RowLinesStored", &T::GetRowLinesStored, &T::SetRowLinesStored).Stored(false);
    p.Add("SortOrder", &T::GetSortOrder, &T::SetSortOrder).Default(soAscQz);
    p.Event("OnGetKeyValue", "TDBGridQzDataGroupGetKeyValueEvent", &T::OnGetKeyValue);
    p.Event("OnGetKeyValueAsText", "TDBGridQzDataGroupGetKeyValueAsTextEvent", &T::OnGetKeyValueAsText);
    p.Event("OnGetGroupRowText", "TDBGridQzDataGroupGetGroupRowTextEvent", &T::OnGetGroupRowText);
}

// The column goes over by name rather than by pointer: SetColumnName looks the name up in this
// level's own grid, so levels can be copied between two grids whose columns have the same names.
void TGridDataGroupLevelQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TGridDataGroupLevelQz*>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    AssignLook(*source);
    SetColumnName(source->GetColumnName());
    SetSortOrder(source->GetSortOrder());
    FRowHeight.Assign(source->FRowHeight);
    FRowLines.Assign(source->FRowLines);
    OnGetKeyValue = source->OnGetKeyValue;
    OnGetKeyValueAsText = source->OnGetKeyValueAsText;
    OnGetGroupRowText = source->OnGetGroupRowText;
}

String TGridDataGroupLevelQz::GetDisplayName() const
{
    TCustomDBGridQz* grid = GetGrid();
    String name = (grid ? grid->GetName() : String()) + ".DataGrouping";
    if (FColumn && !FColumn->GetFieldName().isEmpty())
        name += "['" + FColumn->GetFieldName() + "']";
    return name;
}

TGridDataGroupsQz* TGridDataGroupLevelQz::GetGrouping() const
{
    auto* levels = static_cast<TGridDataGroupLevelsQz*>(GetCollection());
    return levels ? levels->GetGrouping() : nullptr;
}

TCustomDBGridQz* TGridDataGroupLevelQz::GetGrid() const
{
    TGridDataGroupsQz* grouping = GetGrouping();
    return grouping ? grouping->GetGrid() : nullptr;
}

// The qualified call is the collection item's notification, which reaches the level list's Update
// and from there LevelsChanged. The level's own Changed would just repaint and leave the tree
// grouped by the former column.
void TGridDataGroupLevelQz::SetColumn(TColumnQz* Value)
{
    if (FColumn == Value)
        return;
    FColumn = Value;
    TCollectionItem::Changed(false);
}

// An unbound level answers with the name it was given last, so a name set during loading can be
// read back before the column is found.
String TGridDataGroupLevelQz::GetColumnName() const
{
    return FColumn ? FColumn->GetDesignName() : FPendingColumnName;
}

// The name is remembered first and looked up later if the grid is missing or still loading, when
// its columns may not be there yet; ResolveLevelColumns binds such levels afterwards. An empty
// name unbinds the level.
void TGridDataGroupLevelQz::SetColumnName(const String& Value)
{
    FPendingColumnName = Value;
    TCustomDBGridQz* grid = GetGrid();
    if (!grid || grid->IsLoading())
        return;
    SetColumn(Value.isEmpty() ? nullptr : grid->GetColumns()->FindColumnByDesignName(Value));
}

std::optional<TColor> TGridDataGroupLevelQz::ParentColor() const
{
    return GetGrouping() ? std::optional(GetGrouping()->GetColor()) : std::nullopt;
}

TFont* TGridDataGroupLevelQz::ParentFont() const
{
    return GetGrouping() ? GetGrouping()->GetFont() : nullptr;
}

// Reads one of the group row defaults through a pointer to its getter, so height and line count
// share this path. A level outside a grouping gets 0.
Integer TGridDataGroupLevelQz::DefaultRowValue(Integer (TGridDataGroupRowDefValuesQz::*Get)() const) const
{
    return GetGrouping() ? (GetGrouping()->GetGroupRowDefValues()->*Get)() : 0;
}

bool TGridDataGroupLevelQz::GetFooterInGroupRow() const
{
    return GetGrouping() && GetGrouping()->GetGroupRowDefValues()->GetFooterInGroupRow();
}

void TGridDataGroupLevelQz::SizeChanged()
{
    if (GetGrouping())
        GetGrouping()->FooterStructChanged();
}

// A level without a column is not active and has no rows in the tree, so its order is just
// remembered. For an active one the group rows are sorted again at once, because later inserts
// search them by binary search in the level's order.
void TGridDataGroupLevelQz::SetSortOrder(TSortOrderQz Value)
{
    if (FSortOrder == Value)
        return;
    FSortOrder = Value;
    const Integer active = ActiveIndex();
    if (active >= 0)
        GetGrouping()->SortLevel(active, Value);
}

Integer TGridDataGroupLevelQz::ActiveIndex() const
{
    return GetGrouping() ? GetGrouping()->IndexOfActiveLevel(this) : -1;
}

// Active levels count from 0 while their group rows start at tree level 1 under the root, hence
// the + 1. The first active level's rows are at tree level 1. An inactive level changes nothing.
void TGridDataGroupLevelQz::SetAllExpanded(bool Value)
{
    const Integer active = ActiveIndex();
    if (active >= 0)
        GetGrouping()->GetGroupDataTree()->SetLevelExpanded(active + 1, Value);
}

void TGridDataGroupLevelQz::Changed()
{
    if (TCustomDBGridQz* grid = GetGrid())
        grid->Invalidate();
}

void TDBGridQzDataGroupLevelQz::Changed()
{
    TGridDataGroupLevelQz::Changed();
    if (TCustomDBGridQz* grid = GetGrid())
        grid->UpdateRowHeights();
}

// The number in brackets counts direct children without footer rows. A group of three streets with
// ten records each therefore ends in (3) on the outer level, and each street in (10). The grid's
// handler runs before the level's, so the level's handler has the last word on the text.
void TGridDataGroupLevelQz::GetGroupRowText(TGroupDataTreeNodeQz* Node, String& Text)
{
    Text.clear();
    if (FColumn)
        Text = FColumn->GetTitle()->GetCaption() + ": ";
    Text += Node->GetKeyValueAsText() + " (" + QString::number(Node->GetGroupChildCount()) + ")";
    TCustomDBGridQz* grid = GetGrid();
    if (grid && grid->OnDataGroupGetRowText)
        grid->OnDataGroupGetRowText(grid, Node, Text);
    if (OnGetGroupRowText)
        OnGetGroupRowText(grid, Node, Text);
}

// Reads the current record, so the caller has to have entered the right one for reading. Without a
// field in an active data set Value stays as the caller passed it, and the column's handler and
// then the level's handler can still supply a key.
void TGridDataGroupLevelQz::GetKeyValue(Variant& Value)
{
    TField* field = FColumn ? FColumn->GetField() : nullptr;
    if (field && field->GetDataSet() && field->GetDataSet()->GetActive())
        Value = field->GetValue();
    TCustomDBGridQz* grid = GetGrid();
    if (FColumn && FColumn->OnGroupGetKeyValue)
        FColumn->OnGroupGetKeyValue(grid, FColumn, Value);
    if (OnGetKeyValue)
        OnGetKeyValue(grid, static_cast<TDBGridQzDataGroupLevelQz*>(this), Value);
}

// With a column the text is asked from the column and not worked out from the node's key. That is
// why the record that opens a group is entered for reading before NewGroupRow is called. The later
// handler sees, and may replace, what the earlier one made.
void TGridDataGroupLevelQz::GetKeyValueAsText(TGroupDataTreeNodeQz* Node, String& Text)
{
    Text = FColumn ? FColumn->GetPickListText() : VarToStr(Node->GetKeyValue());
    TCustomDBGridQz* grid = GetGrid();
    if (FColumn && FColumn->OnGroupGetKeyValueAsText)
        FColumn->OnGroupGetKeyValueAsText(grid, Node, Node->GetKeyValue(), Text);
    if (OnGetKeyValueAsText)
        OnGetKeyValueAsText(grid, Node, Node->GetKeyValue(), Text);
}

TGridDataGroupLevelsQz::TGridDataGroupLevelsQz(TGridDataGroupsQz* Grouping, TClass ItemClass)
    : TCollection(ItemClass), FGrouping(Grouping)
{
}

TPersistent* TGridDataGroupLevelsQz::GetOwner() const
{
    return FGrouping;
}

// The changed item does not matter: LevelsChanged compares the whole list of levels with the
// active ones and finds the first difference itself.
void TGridDataGroupLevelsQz::Update(TCollectionItem*)
{
    FGrouping->LevelsChanged();
}

// ---------------------------------------------------------------------------
// Footer cells

TGridDataGroupFooterColumnItemQz::TGridDataGroupFooterColumnItemQz(TCollection* Collection)
    : TGroupFooterOptionsQz(nullptr)
{
    JoinCollection(Collection);
}

void TGridDataGroupFooterColumnItemQz::PublishProperties(TPropPublisher& p)
{
    using T = TGridDataGroupFooterColumnItemQz;
    p.Add("Alignment", &T::GetAlignment, &T::SetAlignment).Default(taRightJustify);
    PublishLook(p);
    p.Add("DisplayFormat", &T::GetDisplayFormat, &T::SetDisplayFormat);
    PublishOptions(p);
    p.Add("ValueType", &T::GetValueType, &T::SetValueType).Default(gfvNonQz);
}

// The column is left out on purpose of the copy: a cell belongs to a column of its own grid, and
// the caller pairs cells by position.
void TGridDataGroupFooterColumnItemQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TGridDataGroupFooterColumnItemQz*>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    SetAlignment(source->GetAlignment());
    AssignLook(*source);
    SetDisplayFormat(source->GetDisplayFormat());
    SetValueType(source->GetValueType());
    AssignOptions(*source);
}

String TGridDataGroupFooterColumnItemQz::GetDisplayName() const
{
    String name = GetFooter() ? GetFooter()->GetDisplayName() : String();
    if (FColumn && !FColumn->GetFieldName().isEmpty())
        name += "[" + FColumn->GetFieldName() + "]";
    return name;
}

TGridDataGroupFooterQz* TGridDataGroupFooterColumnItemQz::GetFooter() const
{
    auto* items = static_cast<TGridDataGroupFooterColumnItemsQz*>(GetCollection());
    return items ? items->GetFooter() : nullptr;
}

TCustomDBGridQz* TGridDataGroupFooterColumnItemQz::Grid() const
{
    TGridDataGroupFooterQz* footer = GetFooter();
    return footer && footer->GetGrouping() ? footer->GetGrouping()->GetGrid() : nullptr;
}

void TGridDataGroupFooterColumnItemQz::Repaint()
{
    if (GetFooter() && GetFooter()->GetGrouping())
        GetFooter()->GetGrouping()->Changed();
}

void TGridDataGroupFooterColumnItemQz::ValuesChanged()
{
    if (GetFooter() && GetFooter()->GetGrouping())
        GetFooter()->GetGrouping()->FooterValuesChanged();
}

// The field name is kept beside the pointer so that SyncColumnItems can tell later that the same
// column now shows another field, which calls for new totals.
void TGridDataGroupFooterColumnItemQz::SetColumn(TColumnQz* Value)
{
    FColumn = Value;
    FFieldName = Value ? Value->GetFieldName() : String();
}

void TGridDataGroupFooterColumnItemQz::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Repaint();
}

std::optional<TColor> TGridDataGroupFooterColumnItemQz::ParentColor() const
{
    return GetFooter() ? std::optional(GetFooter()->GetColor()) : std::nullopt;
}

TFont* TGridDataGroupFooterColumnItemQz::ParentFont() const
{
    return GetFooter() ? GetFooter()->GetFont() : nullptr;
}

void TGridDataGroupFooterColumnItemQz::SetDisplayFormat(const String& Value)
{
    if (FDisplayFormat == Value)
        return;
    FDisplayFormat = Value;
    Repaint();
}

// What has been accumulated depends on the type, for example a sum and a count pair for an
// average, so the totals have to be counted again and not just shown differently.
void TGridDataGroupFooterColumnItemQz::SetValueType(TGroupFooterValueTypeQz Value)
{
    if (FValueType == Value)
        return;
    FValueType = Value;
    ValuesChanged();
}

bool TGridDataGroupFooterColumnItemQz::DefaultShowFunctionName() const
{
    return GetFooter() && GetFooter()->GetShowFunctionName();
}

bool TGridDataGroupFooterColumnItemQz::DefaultRunTimeCustomizable() const
{
    return GetFooter() && GetFooter()->GetRunTimeCustomizable();
}

TField* TGridDataGroupFooterColumnItemQz::ValueField() const
{
    return FColumn ? FColumn->GetField() : nullptr;
}

// For callers that have no value at hand: the field is read from the record entered at the moment,
// and a cell without a field contributes Null.
void TGridDataGroupFooterColumnItemQz::AccumulateValue(Variant& Total, TGroupDataTreeNodeQz* Node)
{
    TField* field = ValueField();
    AccumulateValue(Total, field ? field->GetValue() : Null(), Node);
}

void TGridDataGroupFooterColumnItemQz::AccumulateValue(Variant& Total, const Variant& Value, TGroupDataTreeNodeQz* Node)
{
    if (FValueType != gfvNonQz) {
        // Only a handler may take over: without one nothing is copied.
        TCustomDBGridQz* grid = Grid();
        const bool handled =
            grid && ((FColumn && FColumn->OnDataGroupFooterAggregateValue) || grid->OnDataGroupFooterAggregateValue);
        if (handled && !grid->IsLoading()) {
            bool processed = false;
            // The handler works on a copy. If it does not report the value as processed, its
            // changes are dropped and the built-in accumulation below goes on from the untouched
            // total.
            Variant accumulated = Total;
            grid->DoDataGroupFooterAggregateValue(FColumn, GetFooter(), this, accumulated, Node, processed);
            if (processed) {
                Total = accumulated;
                return;
            }
        }
    }
    // An empty total means no record has arrived yet, while a Null total means records came but
    // none had a value. The cases below treat the two differently, so a total must start out empty
    // and not Null.
    const bool first = VarIsEmpty(Total);
    const bool isNull = VarIsNull(Value);
    switch (FValueType) {
    case gfvNonQz:
        Total = first ? Null() : Variant(String());
        break;
    case gfvSumQz:
        // A Null total is replaced and not added to, since adding to Null would give Null for
        // good. The values Null, 5, Null, 7 lead to the totals Null, 5, 5, 12.
        if (first || VarIsNull(Total))
            Total = Value;
        else if (!isNull)
            Total = Total + Value;
        break;
    case gfvAvgQz:
        // The total is a pair of sum and count until FinalizeValue divides it. The values 4, Null,
        // 8 give [4, 1], [4, 1], [12, 2]. A leading Null gives [Null, 0], and the first real value
        // then replaces the Null sum.
        if (first) {
            Total = VarArrayOf({isNull ? Null() : Value, Variant(isNull ? 0 : 1)});
        } else if (!isNull) {
            const Variant sum = ArrayElement(Total, 0);
            VarArrayPut(Total, VarIsNull(sum) ? Value : sum + Value, 0);
            VarArrayPut(Total, ArrayElement(Total, 1) + Variant(1), 1);
        }
        break;
    case gfvCountQz:
        // Null values are not counted, but a first Null still turns the empty total into 0, so the
        // cell is known to have seen a record.
        if (first)
            Total = Variant(isNull ? 0 : 1);
        else if (!isNull)
            Total = Total + Variant(1);
        break;
    case gfvMaxQz:
    case gfvMinQz: {
        // The relation in which the total has to stand to the new value to be replaced: for a
        // maximum the total must be less. With equal values the earlier one stays, and a Null
        // neither replaces a total nor holds out against a value.
        const TVariantRelationship beats = FValueType == gfvMaxQz ? vrLessThan : vrGreaterThan;
        if (first || (!isNull && (VarIsNull(Total) || VarCompareValue(Total, Value) == beats)))
            Total = Value;
        break;
    }
    case gfvStaticTextQz:
        Total = Variant(String("StaticText"));
        break;
    case gfvCustomQz:
        Total = Variant(String("Custom"));
        break;
    }
}

// Turns the accumulated total into the value shown. It must run once on a fresh total, because an
// average is no longer a pair afterwards; FinalizeFooterRow takes the total anew each time for
// this reason.
void TGridDataGroupFooterColumnItemQz::FinalizeValue(Variant& Total)
{
    if (FValueType != gfvNonQz) {
        if (TCustomDBGridQz* grid = Grid(); grid && !grid->IsLoading()) {
            bool processed = false;
            grid->DoDataGroupFooterFinalizeValue(FColumn, GetFooter(), this, Total, processed);
            if (processed)
                return;
        }
    }
    if (FValueType == gfvAvgQz && !VarIsEmpty(Total)) {
        const Variant count = ArrayElement(Total, 1);
        const Variant sum = ArrayElement(Total, 0);
        // The pair [12, 2] becomes 6. A count of 0 or a Null sum gives Null, which also keeps the
        // division away from zero. An average without any record stays empty, as the check above
        // lets it through unchanged.
        Total = count.AsInteger() == 0 || VarIsNull(sum) ? Null() : Variant(sum.AsDouble() / count.AsDouble());
    } else if (FValueType == gfvCountQz && VarIsEmpty(Total)) {
        Total = Variant(0);
    }
}

// A handler can supply the whole text, and then neither the formats nor the function name below
// apply. Otherwise the cell's own format goes before the column's.
String TGridDataGroupFooterColumnItemQz::FormatValue(const Variant& Value)
{
    if (FValueType != gfvNonQz) {
        if (TCustomDBGridQz* grid = Grid(); grid && !grid->IsLoading()) {
            bool processed = false;
            Variant value = Value;
            String text;
            grid->DoDataGroupFooterToDisplayText(FColumn, GetFooter(), this, value, text, processed);
            if (processed)
                return text;
        }
    }
    TField* field = FColumn ? FColumn->GetField() : nullptr;
    String format = FDisplayFormat;
    if (format.isEmpty() && FColumn)
        format = FColumn->GetDisplayFormat();
    String text;
    if (!field) {
        text = VarToStr(Value);
    } else {
        switch (FValueType) {
        case gfvSumQz:
        case gfvMaxQz:
        case gfvMinQz:
            text = FormatValueAsFieldText(Value, field, format);
            break;
        case gfvAvgQz:
            // An average does not take over the column's format: for whole numbers such a format
            // may have no decimals, while 4 and 5 average to 4.5. Without a format of the cell's
            // own up to four decimals are shown.
            text = FormatValueAsFieldText(Value, field, FDisplayFormat.isEmpty() ? "0.####" : FDisplayFormat);
            break;
        default:
            text = VarToStr(Value);
            break;
        }
    }
    // The table is indexed by the value type itself, with an unused first entry. Its order has to
    // follow the enum from gfvSumQz to gfvMinQz, and the range check below keeps other types from
    // reading past it.
    static const char* const functionNames[] = {"", "Sum = ", "Avg = ", "Cnt = ", "Max = ", "Min = "};
    if (GetShowFunctionName() && FValueType >= gfvSumQz && FValueType <= gfvMinQz)
        text = functionNames[FValueType] + text;
    return text;
}

TGridDataGroupFooterColumnItemsQz::TGridDataGroupFooterColumnItemsQz(TGridDataGroupFooterQz* Footer)
    : TCollection(TGridDataGroupFooterColumnItemQz::StaticClass()), FFooter(Footer)
{
}

TPersistent* TGridDataGroupFooterColumnItemsQz::GetOwner() const
{
    return FFooter;
}

TGridDataGroupFooterColumnItemQz* TGridDataGroupFooterColumnItemsQz::FindColumnItem(TColumnQz* Column) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetItem(i)->GetColumn() == Column)
            return GetItem(i);
    return nullptr;
}

// Cells are copied in pairs up to the shorter list, and none are added or removed, since their
// number follows this grid's columns. The update bracket joins the notifications of the single
// cells, and the guard closes it even if a copy throws.
void TGridDataGroupFooterColumnItemsQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TGridDataGroupFooterColumnItemsQz*>(Source);
    if (!source) {
        TCollection::Assign(Source);
        return;
    }
    BeginUpdate();
    const auto end = qScopeGuard([this] { EndUpdate(); });
    for (Integer i = 0; i < std::min(GetCount(), source->GetCount()); ++i)
        GetItem(i)->Assign(source->GetItem(i));
}

// ---------------------------------------------------------------------------
// Footers

TGridDataGroupFooterQz::TGridDataGroupFooterQz(TCollection* Collection)
    : TGroupFooterOptionsQz(nullptr), FColumnItems(std::make_unique<TGridDataGroupFooterColumnItemsQz>(this))
{
    // Joining comes last because the list answers at once with Notify, which may call
    // SyncColumnItems on this footer. The cell list made in the initializer has to exist by then.
    JoinCollection(Collection);
}

TGridDataGroupFooterQz::~TGridDataGroupFooterQz()
{
    // The footer leaves its list while it is still a whole footer object. Notify then removes its
    // rows from the tree, and those rows hold a pointer to it.
    SetCollection(nullptr);
}

void TGridDataGroupFooterQz::PublishProperties(TPropPublisher& p)
{
    using T = TGridDataGroupFooterQz;
    PublishLook(p);
    p.Add("ColumnItems", &T::GetColumnItems, &T::SetColumnItems);
    PublishOptions(p);
    p.Add("Visible", &T::GetVisible, &T::SetVisible);
}

void TGridDataGroupFooterQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TGridDataGroupFooterQz*>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    AssignLook(*source);
    SetVisible(source->GetVisible());
    FColumnItems->Assign(source->GetColumnItems());
    AssignOptions(*source);
}

String TGridDataGroupFooterQz::GetDisplayName() const
{
    TGridDataGroupsQz* grouping = GetGrouping();
    const String grid = grouping && grouping->GetGrid() ? grouping->GetGrid()->GetName() : String();
    return grid + ".DataGrouping.Footers[" + QString::number(GetIndex()) + "]";
}

TGridDataGroupsQz* TGridDataGroupFooterQz::GetGrouping() const
{
    auto* footers = static_cast<TGridDataGroupFootersQz*>(GetCollection());
    return footers ? footers->GetGrouping() : nullptr;
}

std::optional<TColor> TGridDataGroupFooterQz::ParentColor() const
{
    return GetGrouping() ? std::optional(GetGrouping()->DefaultFooterColor()) : std::nullopt;
}

TFont* TGridDataGroupFooterQz::ParentFont() const
{
    return GetGrouping() ? GetGrouping()->DefaultFooterFont() : nullptr;
}

void TGridDataGroupFooterQz::LookChanged()
{
    if (GetGrouping())
        GetGrouping()->Changed();
}

// A hidden footer keeps its rows in the tree and its totals, and just its rows' places in the flat
// list go. Showing it again needs no new cells, but the list of visible footers and the flat rows
// have to be made anew.
void TGridDataGroupFooterQz::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    if (auto* footers = static_cast<TGridDataGroupFootersQz*>(GetCollection()))
        footers->StructChanged();
}

bool TGridDataGroupFooterQz::DefaultShowFunctionName() const
{
    return GetGrouping() && GetGrouping()->GetFootersDefValues()->GetShowFunctionName();
}

bool TGridDataGroupFooterQz::DefaultRunTimeCustomizable() const
{
    return GetGrouping() && GetGrouping()->GetFootersDefValues()->GetRunTimeCustomizable();
}

void TGridDataGroupFooterQz::FunctionNameStoredChanged()
{
    if (GetGrouping())
        GetGrouping()->FooterValuesChanged();
}

// Brings the cells in line with the grid's columns, so that cell i belongs to column i, and tells
// whether anything was changed. Columns A, B, C and cells B, X, A: X is deleted, A moves to the
// front, B already fits and C gets a new cell.
bool TGridDataGroupFooterQz::SyncColumnItems()
{
    TGridDataGroupsQz* grouping = GetGrouping();
    if (!grouping || !grouping->GetGrid())
        return false;
    TDBGridColumnsQz* columns = grouping->GetGrid()->GetColumns();
    auto isColumn = [columns](TColumnQz* Column) {
        for (Integer i = 0; i < columns->GetCount(); ++i)
            if (columns->GetColumn(i) == Column)
                return true;
        return false;
    };
    bool changed = false;
    // Running backwards keeps the indexes still to be visited valid after a deletion. Cells whose
    // column was set to null by ColumnRemoved go here too, as null is not among the columns.
    for (Integer i = FColumnItems->GetCount() - 1; i >= 0; --i)
        if (!isColumn(FColumnItems->GetItem(i)->GetColumn())) {
            FColumnItems->Delete(i);
            changed = true;
        }
    // Going up in column order, the cells before i are already in place, so inserting at i or
    // moving a cell to i does not disturb them.
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        TGridDataGroupFooterColumnItemQz* item = FColumnItems->FindColumnItem(column);
        if (!item) {
            item = static_cast<TGridDataGroupFooterColumnItemQz*>(FColumnItems->Insert(i));
            item->SetColumn(column);
            changed = true;
        } else if (item->GetIndex() != i) {
            item->SetIndex(i);
            changed = true;
        } else if (item->GetFieldName() != column->GetFieldName()) {
            item->SetFieldName(column->GetFieldName());
            changed = true;
        }
    }
    return changed;
}

// Pairs cells and columns purely by position. It serves loading, because the published properties
// of a cell do not name its column; the stored order is the one thing that connects them.
void TGridDataGroupFooterQz::AssignColumnItems()
{
    TGridDataGroupsQz* grouping = GetGrouping();
    if (!grouping || !grouping->GetGrid())
        return;
    TDBGridColumnsQz* columns = grouping->GetGrid()->GetColumns();
    for (Integer i = 0; i < std::min(FColumnItems->GetCount(), columns->GetCount()); ++i)
        FColumnItems->GetItem(i)->SetColumn(columns->GetColumn(i));
}

TGridDataGroupFootersQz::TGridDataGroupFootersQz(TGridDataGroupsQz* Grouping)
    : TCollection(TGridDataGroupFooterQz::StaticClass()), FGrouping(Grouping)
{
}

TPersistent* TGridDataGroupFootersQz::GetOwner() const
{
    return FGrouping;
}

// The visible list is made before the grouping is told, so whoever looks at it during the rebuild
// finds the present state.
void TGridDataGroupFootersQz::StructChanged()
{
    FVisibleFooters.clear();
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetItem(i)->GetVisible())
            FVisibleFooters.push_back(GetItem(i));
    FGrouping->FooterStructChanged();
}

void TGridDataGroupFootersQz::Update(TCollectionItem*)
{
    StructChanged();
}

void TGridDataGroupFootersQz::Notify(TCollectionItem* Item, TCollectionNotification Action)
{
    auto* footer = static_cast<TGridDataGroupFooterQz*>(Item);
    // A new footer gets its cells at once, except while the grid is loading. Then the columns may
    // be incomplete, and Loaded binds the cells by position afterwards.
    if (Action == cnAdded) {
        if (FGrouping->GetGrid() && !FGrouping->GetGrid()->IsLoading())
            footer->SyncColumnItems();
        return;
    }
    // A footer on its way out: its rows go at once, the others are
    // recomputed once it has left the list (Update).
    std::erase(FVisibleFooters, footer);
    // Footer rows point at their footer and read it for visibility and cells, for example in
    // IsFlatRow. They must be gone before the footer is destroyed.
    FGrouping->GetGroupDataTree()->DeleteFooterRows(footer);
}

// ---------------------------------------------------------------------------
// Tree nodes

TGroupDataTreeNodeQz::~TGroupDataTreeNodeQz()
{
    // A dying node takes itself out of the places that point at it: its slot in the record lookup
    // and the tree's current node. The flat list is not among them, so whoever deletes nodes has
    // to bring that list up to date.
    if (FListedIn)
        FListedIn->UnlistDataNode(this);
    if (FCurrent)
        static_cast<TGridGroupDataTreeQz*>(GetOwnerTree())->FCurrentNode = nullptr;
}

void TGroupDataTreeNodeQz::SetNodeType(TGroupDataTreeNodeKindQz Value)
{
    // The node is taken out of the lookup under its old type and index and then offered again.
    // ListDataNode ignores nodes that are not data rows, so a change to a group or footer row
    // simply leaves it unlisted.
    if (FListedIn)
        FListedIn->UnlistDataNode(this);
    FNodeType = Value;
    if (auto* tree = dynamic_cast<TGridGroupDataTreeQz*>(GetOwnerTree()))
        tree->ListDataNode(this);
}

void TGroupDataTreeNodeQz::SetRecordIndex(Integer Value)
{
    // This has to come before the new index is stored, because the slot to be emptied is found by
    // the old one.
    if (FListedIn)
        FListedIn->UnlistDataNode(this);
    FRecordIndex = Value;
    if (auto* tree = dynamic_cast<TGridGroupDataTreeQz*>(GetOwnerTree()))
        tree->ListDataNode(this);
}

const String& TGroupDataTreeNodeQz::GetKeyValueAsText() const
{
    static const String none;
    return FExtra ? FExtra->KeyValueAsText : none;
}

// An index outside the cells throws std::out_of_range, and so does any index on a node that has no
// footer data yet.
Variant TGroupDataTreeNodeQz::GetFooterValue(Integer Index) const
{
    static const std::vector<Variant> none;
    return (FExtra ? FExtra->FooterValues : none).at(std::size_t(Index));
}

// Texts, footer values and totals are needed by group and footer rows. Making them on first use
// leaves a plain data row with one null pointer, which counts with many records.
TGroupDataTreeNodeQz::TRowExtra& TGroupDataTreeNodeQz::Extra()
{
    if (!FExtra)
        FExtra = std::make_unique<TRowExtra>();
    return *FExtra;
}

// The keys live in the tree's key store under the record index, not in the node, so they can be
// given just for a data row that the lookup knows. Other nodes answer with an empty Variant.
Variant TGroupDataTreeNodeQz::GetRowKey() const
{
    if (!FListedIn)
        return Variant();
    return FListedIn->FRowKeys.RowKey(FRecordIndex);
}

// Footer rows follow the data rows among the children, so the last data row is at the group child
// count minus one, not at the end of the children.
bool TGroupDataTreeNodeQz::IsLastDataNodeOfGroup() const
{
    TGroupDataTreeNodeQz* parent = GetParentNode();
    return FNodeType == dntDataRecordQz && parent && GetIndex() == parent->GetGroupChildCount() - 1;
}

// True for a group row of the innermost active level and for the first footer row of such a group.
// In a group with three records at 0 to 2, the first footer row has index 3, which equals the
// group child count. Without active levels there is no target.
bool TGroupDataTreeNodeQz::IsInsertTarget() const
{
    const auto* tree = dynamic_cast<TGridGroupDataTreeQz*>(GetOwnerTree());
    TGridDataGroupsQz* grouping = tree ? tree->GetGrouping() : nullptr;
    const Integer levels = grouping ? grouping->GetActiveLevelCount() : 0;
    if (levels == 0)
        return false;
    TDBGridQzDataGroupLevelQz* innermost = grouping->GetActiveLevel(levels - 1);
    if (FNodeType == dntDataGroupQz)
        return FDataGroupLevel == innermost;
    TGroupDataTreeNodeQz* group = GetParentNode();
    return FNodeType == dntDataGroupFooterQz && group && group->FNodeType == dntDataGroupQz &&
           GetIndex() == group->GetGroupChildCount() && group->FDataGroupLevel == innermost;
}

Integer TGroupDataTreeNodeQz::GetRowHeight()
{
    // A height is measured when it is first asked for after it was marked stale, and then kept. A
    // data row is measured with its record entered for reading; group and footer rows need no
    // record.
    if (FRowHeightStale) {
        auto* tree = static_cast<TGridGroupDataTreeQz*>(GetOwnerTree());
        TCustomDBGridQz* grid = tree->GetGrouping()->GetGrid();
        if (FNodeType == dntDataRecordQz) {
            RecordReading reading(grid->GetMemTable(), FRecordIndex);
            FRowHeight = grid->GetGroupDataNodeHeight(this);
        } else {
            FRowHeight = grid->GetGroupDataNodeHeight(this);
        }
        FRowHeightStale = false;
    }
    return FRowHeight;
}

// Just the group children take part in the sort, so footer rows keep their place behind them.
void TGroupDataTreeNodeQz::SortChildren(NativeInt Param, bool Recursive, const TTreeNodeCompareQz& Compare)
{
    if (GetGroupChildCount() > 1)
        QuickSortChildren(0, GetGroupChildCount() - 1, Param, Compare);
    if (Recursive)
        for (Integer i = 0; i < GetGroupChildCount(); ++i)
            GetGroupChild(i)->SortChildren(Param, Recursive, Compare);
}

// ---------------------------------------------------------------------------
// The group data tree

TGridGroupDataTreeQz::TGridGroupDataTreeQz(TGridDataGroupsQz* Grouping)
    : TTreeListQz(TGroupDataTreeNodeQz::StaticClass()), FGrouping(Grouping)
{
}

TGridGroupDataTreeQz::~TGridGroupDataTreeQz()
{
    // Both steps run here, while this class's members still exist: the destructors of the nodes
    // write to the record lookup and to FCurrentNode, which would be gone by the time the base
    // class is destroyed.
    SetCurrentNode(nullptr);
    Clear();
}

void TGridGroupDataTreeQz::Clear()
{
    TTreeListQz::Clear();
    // The root outlives the clearing though its footer rows do not. With the old count
    // CreateFooterNodes would believe the rows were still there and make none.
    GetRoot()->FFooterCount = 0;
    FFlatList.Clear();
}

// The pointer here and the flag in the node change together. The flag lets a node know in its
// destructor that it has to reset the pointer.
void TGridGroupDataTreeQz::SetCurrentNode(TGroupDataTreeNodeQz* Node)
{
    if (FCurrentNode)
        FCurrentNode->FCurrent = false;
    FCurrentNode = Node;
    if (Node)
        Node->FCurrent = true;
}

void TGridGroupDataTreeQz::ListDataNode(TGroupDataTreeNodeQz* Node)
{
    const Integer index = Node->FRecordIndex;
    if (Node->FNodeType != dntDataRecordQz || index < 0)
        return;
    // The lookup grows to fit the index, with null for records that have no row yet.
    if (std::size_t(index) >= FRecordNodes.size())
        FRecordNodes.resize(std::size_t(index) + 1, nullptr);
    TGroupDataTreeNodeQz*& slot = FRecordNodes[std::size_t(index)];
    // The row that held the slot is told that it is no longer listed. Otherwise its destructor
    // would later take itself for listed, although the slot belongs to the new row.
    if (slot && slot != Node)
        slot->FListedIn = nullptr;
    slot = Node;
    Node->FListedIn = this;
}

void TGridGroupDataTreeQz::UnlistDataNode(TGroupDataTreeNodeQz* Node)
{
    const auto index = std::size_t(Node->FRecordIndex);
    // The slot is emptied only if it still holds this node; another row may have taken it over in
    // the meantime.
    if (index < FRecordNodes.size() && FRecordNodes[index] == Node)
        FRecordNodes[index] = nullptr;
    Node->FListedIn = nullptr;
}

IMemTableQz* TGridGroupDataTreeQz::Table() const
{
    TCustomDBGridQz* grid = FGrouping->GetGrid();
    return grid ? grid->GetMemTable() : nullptr;
}

void TGridGroupDataTreeQz::Changed()
{
    if (TCustomDBGridQz* grid = FGrouping->GetGrid())
        grid->GroupDataTreeChanged();
}

void TGridGroupDataTreeQz::ExpandedChanged(TBaseTreeNodeQz* Node)
{
    TTreeListQz::ExpandedChanged(Node);
    // Inside an update the rebuild is left to the code that opened the update, so expanding a
    // thousand groups lists the rows once and not a thousand times.
    if (FUpdateCount == 0)
        RebuildFlatList();
}

// Nothing is renumbered: the later siblings' indexes are found again when
// asked, so placing a row costs the same in a group of any size.
void TGridGroupDataTreeQz::PlaceChild(TGroupDataTreeNodeQz* Parent, TGroupDataTreeNodeQz* Node,
                                      TGroupDataTreeNodeQz* Found, Integer Code)
{
    // Group children have to stay in front of the footer rows. Without a found child the parent
    // has no group children, so the node goes before the first footer row, or to the end if there
    // is none. The same holds for a node that belongs after the last group child.
    if (!Found || Code == scFound) {
        if (Found) {
            // The node goes before the found one (an equal key).
            AttachNode(Node, Found, false, TNodeAttachModeQz::InsertBefore);
        } else if (Parent->GetFooterCount() > 0) {
            AttachNode(Node, Parent->GetFooterNode(0), false, TNodeAttachModeQz::InsertBefore);
        } else {
            AttachNode(Node, Parent, false, TNodeAttachModeQz::AddChild);
        }
    } else if (Code == scAppendAfter && Parent->GetFooterCount() > 0) {
        AttachNode(Node, Parent->GetFooterNode(0), false, TNodeAttachModeQz::InsertBefore);
    } else {
        AttachNode(Node, Found, false,
                   Code == scAppendAfter ? TNodeAttachModeQz::InsertAfter : TNodeAttachModeQz::InsertBefore);
    }
}

// Makes a group row with its footer rows. The record that opens it has to be entered for reading,
// since the key text is taken from it. The row is placed with its key and level before the text is
// asked for, so that handlers are given a node that already stands in the tree.
TGroupDataTreeNodeQz* TGridGroupDataTreeQz::NewGroupRow(TGroupDataTreeNodeQz* Parent, Integer Level,
                                                        const Variant& Key, Integer RecordIndex,
                                                        TGroupDataTreeNodeQz* Found, Integer Code)
{
    TDBGridQzDataGroupLevelQz* level = FGrouping->GetActiveLevel(Level);
    auto* group = static_cast<TGroupDataTreeNodeQz*>(CreateNode(String(), 0));
    group->FDataGroupLevel = level;
    group->FNodeType = dntDataGroupQz;
    group->FRecordIndex = RecordIndex;
    group->FKeyValue = Key;
    PlaceChild(Parent, group, Found, Code);
    String text;
    level->GetKeyValueAsText(group, text);
    group->SetKeyValueAsText(text);
    group->SetExpanded(FGrouping->GetDefaultStateExpanded());
    group->InvalidateRowHeight();
    CreateFooterNodes(group);
    return group;
}

// Goes down one level per key, reusing groups that exist and opening the rest. Keys holds one key
// per active level. Opened receives the topmost new node: the street group if the city existed and
// the street did not, the data row if both did. The returned node is bare until SetDataRowFields
// is called on it.
TGroupDataTreeNodeQz* TGridGroupDataTreeQz::InsertRecordNode(const Variant& Keys, Integer RecordIndex,
                                                             TGroupDataTreeNodeQz** Opened)
{
    TGroupDataTreeNodeQz* current = GetRoot();
    bool searching = true;
    for (Integer i = 0; i < FGrouping->GetActiveLevelCount(); ++i) {
        const Variant key = ArrayElement(Keys, i);
        SearchResult found;
        if (searching) {
            found = FindGroupChild(current, key, FGrouping->GetActiveLevel(i)->GetSortOrder());
            if (found.Node && found.Code == scFound) {
                current = found.Node;
                // A group kept from before a rebuild has no record; the first record to reach it
                // becomes its record.
                if (current->FRecordIndex == -1)
                    current->FRecordIndex = RecordIndex;
                continue;
            }
        }
        TGroupDataTreeNodeQz* group = NewGroupRow(current, i, key, RecordIndex, found.Node, found.Code);
        if (Opened && searching)
            *Opened = group;
        current = group;
        // Below a group just opened there is nothing to search. The empty search result then makes
        // PlaceChild put the next node in as the first child.
        searching = false;
    }
    auto* data = static_cast<TGroupDataTreeNodeQz*>(CreateNode(String(), 0));
    SearchResult found;
    if (searching) {
        // Inside a group the data rows are ordered by record index. This works because
        // SetDataRowFields and ShiftRecordIndexes keep each data row's key value equal to its
        // index.
        found = FindGroupChild(current, Variant(RecordIndex), soAscQz);
        if (found.Code == scFound && found.Node)
            found.Code = scInsertBefore;
    }
    PlaceChild(current, data, found.Node, found.Code);
    if (Opened && searching)
        *Opened = data;
    return data;
}

void TGridGroupDataTreeQz::SetDataRowFields(TGroupDataTreeNodeQz* Node, const Variant& Keys, Integer RecordIndex)
{
    FRowKeys.SetRowKey(RecordIndex, Keys);
    SetDataRowFields(Node, RecordIndex);
}

// For records whose keys are already in the key store. The node leaves the lookup under its old
// index first and is listed again after its type and new index are set, as listing reads both.
void TGridGroupDataTreeQz::SetDataRowFields(TGroupDataTreeNodeQz* Node, Integer RecordIndex)
{
    if (Node->FListedIn)
        UnlistDataNode(Node);
    Node->FDataGroupLevel = nullptr;
    Node->FNodeType = dntDataRecordQz;
    Node->FRecordIndex = RecordIndex;
    ListDataNode(Node);
    Node->FKeyValue = Variant(RecordIndex);
    Node->InvalidateRowHeight();
}

void TGridGroupDataTreeQz::CreateFooterNodes(TGroupDataTreeNodeQz* Node)
{
    TGridDataGroupFootersQz* footers = FGrouping->GetFooters();
    const Integer wanted = footers->GetCount();
    // Brings the number of footer rows to the number of footers, hidden ones included. Surplus
    // rows go from the end; which footer they showed does not matter, because the loop below binds
    // the remaining rows anew by position.
    while (Node->FFooterCount > wanted) {
        DeleteNode(Node->Child(Node->ChildCount() - 1), true);
        --Node->FFooterCount;
    }
    while (Node->FFooterCount < wanted) {
        auto* footer = static_cast<TGroupDataTreeNodeQz*>(CreateNode(String(), 0));
        footer->FNodeType = dntDataGroupFooterQz;
        AttachNode(footer, Node, true, TNodeAttachModeQz::AddChild);
        ++Node->FFooterCount;
    }
    for (Integer i = 0; i < wanted; ++i) {
        TGroupDataTreeNodeQz* row = Node->GetFooterNode(i);
        row->FFooter = footers->GetItem(i);
        // The row may now belong to another footer with another number of cells, so its values and
        // totals start empty at the right size. A recount has to follow before they are shown.
        ClearFooterRow(row);
    }
}

// The keys are read once; records whose keys order totally are sorted and
// their groups made in tree order, others inserted one by one.
void TGridGroupDataTreeQz::RebuildFromTable(IMemTableQz* Table)
{
    if (!Table)
        return;
    // The footers read the grid's table: its records' inputs come with the keys.
    const bool inputs = FGrouping->GetFooters()->GetCount() > 0 && Table == this->Table();
    BeginUpdate();
    {
        const auto end = qScopeGuard([this] { EndUpdate(); });
        // Group rows of levels that still apply survive this, so a group that gets records again
        // keeps its expanded state. Those that stay without records are removed after the new rows
        // are in place.
        ClearDataNodes();
        CreateFooterNodes(GetRoot());
        if (inputs)
            StartFooterInputs();
        ReadRecordKeys(Table, inputs);
        // Sorting places all records in one go and is worth it for large tables, but it needs keys
        // that order totally and a tree without unexpected rows. Otherwise each record searches
        // its own place.
        if (SortedBuildFits()) {
            InsertSortedRecords(Table);
        } else {
            for (Integer i = 0; i < FRowKeys.GetRecordCount(); ++i) {
                RecordReading reading(Table, i);
                SetDataRowFields(InsertRecordNode(FRowKeys.RowKey(i), i), i);
            }
        }
        RemoveEmptyGroups();
    }
    // Runs after the update has ended and the empty groups are gone, so the totals walk the final
    // tree. The inputs read together with the keys are used here and not read a second time.
    RecalcFooterValues(inputs);
    InvalidateRowHeights();
    RebuildFlatList();
}

// Each record is entered once here for both its keys and, if wanted, its footer inputs. Handlers
// of the levels are called in this pass too, as GetKeyValue writes straight into the key store.
void TGridGroupDataTreeQz::ReadRecordKeys(IMemTableQz* Table, bool Inputs)
{
    const Integer levels = FGrouping->GetActiveLevelCount();
    FRowKeys.Reset(levels, Table->GetViewRecordCount());
    for (Integer i = 0; i < FRowKeys.GetRecordCount(); ++i) {
        RecordReading reading(Table, i);
        for (Integer j = 0; j < levels; ++j)
            FGrouping->GetActiveLevel(j)->GetKeyValue(FRowKeys.Key(i, j));
        if (Inputs)
            ReadFooterInputsOf(i);
    }
}

// Whether the records can be sorted first and the groups made from runs. The kept group rows must
// form a plain tree of the active levels with nothing under the innermost ones, and their keys
// must order together with the new ones.
bool TGridGroupDataTreeQz::SortedBuildFits() const
{
    const Integer levels = FGrouping->GetActiveLevelCount();
    std::vector<TVarType> types;
    for (Integer j = 0; j < levels; ++j)
        types.push_back(FRowKeys.LevelKeyType(j));
    if (levels == 0 && GetRoot()->GetGroupChildCount() > 0)
        return false;
    for (TBaseTreeNodeQz* b = GetFirst(); b; b = GetNext(b)) {
        auto* n = static_cast<TGroupDataTreeNodeQz*>(b);
        if (n->FNodeType == dntDataGroupFooterQz)
            continue;
        const Integer level = n->GetLevel();
        // Tree level 1 belongs to active level 0. The test for too deep a level comes before the
        // active level is fetched, so the fetch stays within the list.
        if (n->FNodeType != dntDataGroupQz || level > levels ||
            n->FDataGroupLevel != FGrouping->GetActiveLevel(level - 1) ||
            (level == levels && n->GetGroupChildCount() > 0))
            return false;
        // The keys of kept groups count as well, since new groups are placed among them by
        // comparison. A level marked varAny by the join rules out the sorted way.
        TGroupRecordKeysQz::JoinKeyType(types[std::size_t(level - 1)], n->FKeyValue);
    }
    return std::find(types.begin(), types.end(), varAny) == types.end();
}

// The sort orders go in so that the runs come in the same order in which FindGroupChild expects
// the groups. The ranks are indexed by level and then by record number, not by position in the
// sorted list.
void TGridGroupDataTreeQz::InsertSortedRecords(IMemTableQz* Table)
{
    std::vector<TSortOrderQz> orders;
    for (Integer j = 0; j < FGrouping->GetActiveLevelCount(); ++j)
        orders.push_back(FGrouping->GetActiveLevel(j)->GetSortOrder());
    std::vector<std::vector<std::uint32_t>> ranks;
    const std::vector<Integer> sorted = FRowKeys.SortedRecords(orders, ranks);
    InsertRun(Table, GetRoot(), 0, sorted.data(), sorted.data() + sorted.size(), ranks);
}

// A run shares the keys of the levels above; its records are in index
// order where they share every key.
void TGridGroupDataTreeQz::InsertRun(IMemTableQz* Table, TGroupDataTreeNodeQz* Parent, Integer Level,
                                     const Integer* First, const Integer* Last,
                                     const std::vector<std::vector<std::uint32_t>>& Ranks)
{
    if (Level == FGrouping->GetActiveLevelCount()) {
        // The data rows go before the footer rows, all at once.
        std::vector<TBaseTreeNodeQz*> rows;
        rows.reserve(std::size_t(Last - First));
        for (const Integer* r = First; r != Last; ++r)
            rows.push_back(CreateNode(String(), 0));
        // The position is the present group child count, which is the place just before the first
        // footer row. The fields are set after attaching, in the same order as the run.
        AttachChildren(Parent, Parent->GetGroupChildCount(), rows);
        for (std::size_t i = 0; i < rows.size(); ++i)
            SetDataRowFields(static_cast<TGroupDataTreeNodeQz*>(rows[i]), First[i]);
        return;
    }
    const std::vector<std::uint32_t>& rank = Ranks[std::size_t(Level)];
    // Cuts the run into parts of equal rank on this level and goes down into each. Records 4, 1, 3
    // with the ranks 0, 0, 1 make the parts {4, 1} and {3}. The first part's group is opened by
    // record 1, the smallest index, not by the one that sorts first.
    while (First != Last) {
        const Integer* end = First + 1;
        while (end != Last && rank[std::size_t(*end)] == rank[std::size_t(*First)])
            ++end;
        // The group's first record opens it, as when records come one by one.
        TGroupDataTreeNodeQz* group = GroupRowFor(Table, Parent, Level, *std::min_element(First, end));
        InsertRun(Table, group, Level + 1, First, end, Ranks);
        First = end;
    }
}

TGroupDataTreeNodeQz* TGridGroupDataTreeQz::GroupRowFor(IMemTableQz* Table, TGroupDataTreeNodeQz* Parent,
                                                        Integer Level, Integer Record)
{
    // The same search and reuse as in InsertRecordNode, for one level. The record is entered for
    // reading only if a new row is needed, because just the making of its text reads from it.
    const Variant& key = FRowKeys.Key(Record, Level);
    const SearchResult found = FindGroupChild(Parent, key, FGrouping->GetActiveLevel(Level)->GetSortOrder());
    if (found.Node && found.Code == scFound) {
        if (found.Node->FRecordIndex == -1)
            found.Node->FRecordIndex = Record;
        return found.Node;
    }
    RecordReading reading(Table, Record);
    return NewGroupRow(Parent, Level, key, Record, found.Node, found.Code);
}

void TGridGroupDataTreeQz::ClearDataNodes()
{
    // Each parent loses its data rows in one pass: one by one, every
    // deletion would renumber the rows after it.
    const auto isData = [](TBaseTreeNodeQz* Node) {
        return static_cast<TGroupDataTreeNodeQz*>(Node)->FNodeType == dntDataRecordQz;
    };
    // Lists the root and the nodes below it that are not data rows, going through the list by
    // index since it grows while it is read. The data rows are deleted in a second step, so no
    // child list changes while it is being walked.
    std::vector<TBaseTreeNodeQz*> parents{GetRoot()};
    for (std::size_t i = 0; i < parents.size(); ++i)
        for (TBaseTreeNodeQz* child : parents[i]->GetChildren())
            if (!isData(child))
                parents.push_back(child);
    for (TBaseTreeNodeQz* parent : parents)
        DeleteChildrenIf(parent, isData);
    for (TGroupDataTreeNodeQz* n = static_cast<TGroupDataTreeNodeQz*>(GetFirstVisible()); n;) {
        // Marks the row as having no record. The first record that arrives during the rebuild
        // takes the place of the -1.
        n->FRecordIndex = -1;
        const Integer level = n->GetLevel();
        // An empty group row whose tree level no longer has an active level, or has a different
        // one, cannot be reused. The level count is checked first, which keeps GetActiveLevel
        // within the list.
        const bool stale = n->FNodeType == dntDataGroupQz && n->GetGroupChildCount() == 0 &&
                           (level > FGrouping->GetActiveLevelCount() ||
                            FGrouping->GetActiveLevel(level - 1) != n->FDataGroupLevel);
        if (!stale) {
            n = static_cast<TGroupDataTreeNodeQz*>(GetNextVisible(n, false));
            continue;
        }
        TBaseTreeNodeQz* previous = GetPrevious(n);
        DeleteNode(n, true);
        n = static_cast<TGroupDataTreeNodeQz*>(previous ? GetNextVisible(previous, false) : GetFirstVisible());
    }
}

void TGridGroupDataTreeQz::RemoveEmptyGroups()
{
    for (TGroupDataTreeNodeQz* n = static_cast<TGroupDataTreeNodeQz*>(GetFirstVisible()); n;) {
        if (n->FNodeType != dntDataGroupQz || n->GetGroupChildCount() > 0) {
            n = static_cast<TGroupDataTreeNodeQz*>(GetNextVisible(n, false));
            continue;
        }
        TBaseTreeNodeQz* previous = GetPrevious(n);
        DeleteNode(n, true);
        // Goes back to the previous node and not past it, because the deletion may have emptied
        // the parent. If a city's one street had no records, the street goes first, then the walk
        // is back at the city, finds it empty and removes it too.
        n = static_cast<TGroupDataTreeNodeQz*>(previous ? previous : GetFirstVisible());
    }
}

// The highest node that would be left without records if Node went. For a record alone in its
// street, in a city with that one street, the climb goes from record to street to city. It ends
// below the root or at a node that has siblings.
TGroupDataTreeNodeQz* TGridGroupDataTreeQz::LoneBranchTop(TGroupDataTreeNodeQz* Node) const
{
    TGroupDataTreeNodeQz* top = Node;
    for (Integer climbed = 0; climbed < FGrouping->GetActiveLevelCount(); ++climbed) {
        TGroupDataTreeNodeQz* parent = top->GetParentNode();
        if (parent == GetRoot() || parent->GetGroupChildCount() > 1)
            break;
        top = parent;
    }
    return top;
}

// Removes the row together with the groups it leaves empty and returns the lowest ancestor that
// stays. MoveDataRow starts from it to correct the totals. The parent has to be read before the
// node is deleted.
TGroupDataTreeNodeQz* TGridGroupDataTreeQz::DeleteDataRow(TGroupDataTreeNodeQz* Node)
{
    TGroupDataTreeNodeQz* top = LoneBranchTop(Node);
    TGroupDataTreeNodeQz* parent = top->GetParentNode();
    // As in PlaceChild, the later siblings are not renumbered.
    DeleteNode(top, false);
    return parent;
}

// The record lookup is laid out again from the listed nodes' new indexes.
void TGridGroupDataTreeQz::ShiftRecordIndexes(Integer From, Integer Delta)
{
    std::vector<TGroupDataTreeNodeQz*> listed;
    // Taking the lookup away whole avoids clashes: moved one by one, record 2 becoming 3 would
    // push the old record 3 out of its slot. The indexes are written directly for the same reason,
    // and listing comes when all are final.
    listed.swap(FRecordNodes);
    for (TBaseTreeNodeQz* b = GetFirst(); b; b = GetNext(b)) {
        auto* n = static_cast<TGroupDataTreeNodeQz*>(b);
        if (n->FRecordIndex < From)
            continue;
        // Group rows shift as well, since they remember the record that opened them. Rows without
        // a record hold -1 and lie below From.
        n->FRecordIndex += Delta;
        if (n->FNodeType == dntDataRecordQz)
            n->FKeyValue = Variant(n->FRecordIndex);
    }
    for (TGroupDataTreeNodeQz* n : listed)
        if (n)
            ListDataNode(n);
}

void TGridGroupDataTreeQz::ExpandPath(TGroupDataTreeNodeQz* Node)
{
    for (TGroupDataTreeNodeQz* p = Node->GetParentNode(); p && p != GetRoot(); p = p->GetParentNode())
        p->SetExpanded(true);
}

// Gives a record that is being inserted the keys of the group it was started in. The result tells
// whether Index is that record, even if no keys were set, because the caller then expands the
// groups above the new row.
bool TGridGroupDataTreeQz::ApplyInsertKeys(Integer Index, Variant& Keys)
{
    TCustomDBGridQz* grid = FGrouping->GetGrid();
    TDataSet* dataSet = grid ? grid->GetDataLink()->GetDataSet() : nullptr;
    if (!dataSet || dataSet->GetState() != dsInsert || Table()->GetCurrentRecordIndex() != Index)
        return false;
    const Variant insertKeys = FGrouping->GetInsertKeys();
    if (!VarIsArray(insertKeys))
        return true;
    for (Integer i = 0; i < FGrouping->GetActiveLevelCount(); ++i)
        if (TColumnQz* column = FGrouping->GetActiveLevel(i)->GetColumn(); column && column->GetField())
            column->GetField()->SetValue(ArrayElement(insertKeys, i));
    // The fields have been given the keys, and the row is placed by them too. The last element is
    // set to this record's index, and the stored keys are cleared so that the next inserted record
    // does not inherit them.
    Keys = insertKeys;
    VarArrayPut(Keys, Variant(Index), VarArrayHighBound(Keys, 1));
    FGrouping->SetInsertKeys(Unassigned());
    return true;
}

void TGridGroupDataTreeQz::RecordInserted(Integer Index)
{
    // The later records move up first, in the tree and in the key store, which frees Index for the
    // new one. With four records and an insert at 2, the old 2 and 3 become 3 and 4.
    ShiftRecordIndexes(Index, 1);
    FRowKeys.InsertRecord(Index);
    IMemTableQz* table = Table();
    TGroupDataTreeNodeQz* data;
    bool inserting;
    {
        RecordReading reading(table, Index);
        Variant keys = FGrouping->GetRecordKeys(Index);
        inserting = ApplyInsertKeys(Index, keys);
        data = InsertRecordNode(keys, Index);
        SetDataRowFields(data, keys, Index);
    }
    if (inserting)
        ExpandPath(data);
    // The stored inputs are laid out by record index, which has just shifted, so they are read
    // anew with the totals. Without footers this call does nothing, and the flat list is therefore
    // made here in either case.
    RecalcFooters();
    RebuildFlatList();
}

void TGridGroupDataTreeQz::RecordChanged(Integer Index)
{
    const Variant keys = FGrouping->GetRecordKeys(Index);
    TGroupDataTreeNodeQz* node = FindDataNode(Index);
    const bool footers = FGrouping->GetFooters()->GetCount() > 0;
    // Totals can be shifted only with a row to start from and with the inputs stored for the same
    // fields as now. If the fields have changed, the stored values belong to other columns, and
    // the footers are read and counted from the start.
    if (!node || (footers && FooterInputFields() != FFooterInputFields)) {
        if (node && FRowKeys.RowKeyDiffers(Index, keys)) {
            DeleteDataRow(node);
            {
                RecordReading reading(Table(), Index);
                SetDataRowFields(InsertRecordNode(keys, Index), keys, Index);
            }
            RebuildFlatList();
        } else if (node) {
            node->InvalidateRowHeight();
        }
        RecalcFooters();
        return;
    }
    std::vector<Variant> old, inputs;
    if (footers) {
        RecordReading reading(Table(), Index);
        // The old inputs have to be copied out before the new ones are stored over them, because
        // the totals need both: the old to take out and the new to add.
        old = StoredFooterInputs(Index);
        inputs = ReadFooterInputs();
        StoreFooterInputs(Index, inputs);
    }
    if (FRowKeys.RowKeyDiffers(Index, keys)) {
        MoveDataRow(node, keys, Index, old, inputs);
        return;
    }
    node->InvalidateRowHeight();
    if (!footers)
        return;
    std::vector<TGroupDataTreeNodeQz*> groups;
    // The climb includes the root, which has footer rows of its own.
    for (TGroupDataTreeNodeQz* g = node->GetParentNode(); g; g = g->GetParentNode())
        groups.push_back(g);
    // The record stays in its groups, so the same list is passed as left and entered. The old
    // values go out and the new ones come in. No row moved, so the flat list stays as it is.
    UpdateGroupTotals(groups, old, groups, inputs);
    Changed();
}

// The record's data row goes to the groups of its new keys. Only the
// groups it left or entered have their totals brought up to date, and only
// the flat rows of the branch it left and of the one it opened or joined
// are listed again.
void TGridGroupDataTreeQz::MoveDataRow(TGroupDataTreeNodeQz* Node, const Variant& Keys, Integer Index,
                                       const std::vector<Variant>& Old, const std::vector<Variant>& New)
{
    // A group opened on the way must not list the flat rows anew.
    BeginUpdate();
    // The guard closes the update if something below throws. On the normal way EndUpdate is called
    // by hand before the flat rows are put back, and the guard is dismissed so that the update is
    // not closed twice.
    auto end = qScopeGuard([this] { EndUpdate(); });
    // The flat rows must be taken out before the tree changes, as they are found through the
    // branch's place in the tree. It is the same branch that DeleteDataRow removes next.
    bool listed = RemoveFlatRows(LoneBranchTop(Node));
    TGroupDataTreeNodeQz* survivor = DeleteDataRow(Node);
    TGroupDataTreeNodeQz* opened = nullptr;
    TGroupDataTreeNodeQz* moved;
    {
        RecordReading reading(Table(), Index);
        moved = InsertRecordNode(Keys, Index, &opened);
        SetDataRowFields(moved, Keys, Index);
    }
    if (FGrouping->GetFooters()->GetCount() > 0) {
        // Starting from the survivor leaves out the groups that were deleted with the row, whose
        // totals no longer matter. Groups opened by the move appear only among those entered and
        // count up from empty totals.
        std::vector<TGroupDataTreeNodeQz*> left, entered;
        for (TGroupDataTreeNodeQz* g = survivor; g; g = g->GetParentNode())
            left.push_back(g);
        for (TGroupDataTreeNodeQz* g = moved->GetParentNode(); g; g = g->GetParentNode())
            entered.push_back(g);
        UpdateGroupTotals(left, Old, entered, New);
    }
    EndUpdate();
    end.dismiss();
    // If the flat list did not hold the rows expected for the old branch, it cannot be patched and
    // is made anew. Otherwise just the rows of the topmost new node are put in.
    if (listed)
        InsertFlatRows(opened);
    else
        RebuildFlatList();
    Changed();
}

void TGridGroupDataTreeQz::RecordDeleted(Integer Index)
{
    // The row goes while the indexes are still the old ones, so the lookup finds the right node.
    // The records behind it then move down by one.
    if (TGroupDataTreeNodeQz* node = FindDataNode(Index))
        DeleteDataRow(node);
    ShiftRecordIndexes(Index + 1, -1);
    FRowKeys.DeleteRecord(Index);
    RecalcFooters();
    RebuildFlatList();
}

// Only the aggregates read the values they add up.
std::vector<TField*> TGridGroupDataTreeQz::FooterInputFields() const
{
    const auto readsValues = [](TGridDataGroupFooterColumnItemQz* Cell) {
        const TGroupFooterValueTypeQz type = Cell->GetValueType();
        return type == gfvSumQz || type == gfvAvgQz || type == gfvCountQz || type == gfvMaxQz || type == gfvMinQz;
    };
    // The fields are distinct and in the order the cells first name them. Two cells on one field,
    // say a sum and a count, share one stored input per record.
    std::vector<TField*> fields;
    TGridDataGroupFootersQz* footers = FGrouping->GetFooters();
    for (Integer f = 0; f < footers->GetCount(); ++f) {
        TGridDataGroupFooterColumnItemsQz* cells = footers->GetItem(f)->GetColumnItems();
        for (Integer j = 0; j < cells->GetCount(); ++j)
            if (TField* field = cells->GetItem(j)->ValueField();
                field && readsValues(cells->GetItem(j)) && std::find(fields.begin(), fields.end(), field) == fields.end())
                fields.push_back(field);
    }
    return fields;
}

std::vector<Variant> TGridGroupDataTreeQz::ReadFooterInputs() const
{
    std::vector<Variant> inputs;
    inputs.reserve(FFooterInputFields.size());
    for (TField* field : FFooterInputFields)
        inputs.push_back(field->GetValue());
    return inputs;
}

// The inputs lie record after record in one vector: with 3 fields, record 2 has the places 6 to 8.
// A record without stored inputs gives an empty list, and where fields exist its different length
// makes ShiftGroupTotals ask for a recount.
std::vector<Variant> TGridGroupDataTreeQz::StoredFooterInputs(Integer RecordIndex) const
{
    const std::size_t width = FFooterInputFields.size();
    const std::size_t first = std::size_t(RecordIndex) * width;
    if (RecordIndex < 0 || first + width > FFooterInputs.size())
        return {};
    return {FFooterInputs.begin() + std::ptrdiff_t(first), FFooterInputs.begin() + std::ptrdiff_t(first + width)};
}

void TGridGroupDataTreeQz::ReadFooterInputsOf(Integer RecordIndex)
{
    const std::size_t width = FFooterInputFields.size();
    const std::size_t first = std::size_t(RecordIndex) * width;
    // Places of records that were passed over are filled, so that a record's place can be computed
    // from its index alone.
    if (FFooterInputs.size() < first)
        FFooterInputs.resize(first, Unassigned());
    // Records read in order append their inputs.
    if (FFooterInputs.size() == first) {
        for (TField* field : FFooterInputFields)
            FFooterInputs.push_back(field->GetValue());
        return;
    }
    for (std::size_t i = 0; i < width; ++i)
        FFooterInputs[first + i] = FFooterInputFields[i]->GetValue();
}

void TGridGroupDataTreeQz::StoreFooterInputs(Integer RecordIndex, const std::vector<Variant>& Inputs)
{
    const std::size_t width = FFooterInputFields.size();
    const std::size_t first = std::size_t(RecordIndex) * width;
    if (FFooterInputs.size() < first + width)
        FFooterInputs.resize(first + width, Unassigned());
    std::copy(Inputs.begin(), Inputs.end(), FFooterInputs.begin() + std::ptrdiff_t(first));
}

// Works out in advance, for each footer cell, where its input lies among the stored ones and
// whether it needs the accumulation in tree order. The answer holds for the whole table, which
// spares deciding it again for each record.
TGridGroupDataTreeQz::TCellInputs TGridGroupDataTreeQz::CellInputs(bool AllInputs) const
{
    const std::size_t width = FFooterInputFields.size();
    // A field is exact as long as its values can all be summed exactly. With AllInputs false the
    // values are not looked at and no field counts as exact, so the plan may fold more than needed
    // but not less.
    std::vector<bool> exact(width, AllInputs);
    std::vector<TVarType> types(width, varEmpty);
    for (std::size_t first = 0; AllInputs && first < FFooterInputs.size(); first += width)
        for (std::size_t i = 0; i < width; ++i)
            if (exact[i] && !TGroupFooterTotalQz::JoinsExactSum(types[i], FFooterInputs[first + i]))
                exact[i] = false;
    TCellInputs all;
    const bool handled = HasAggregateHandlers();
    TGridDataGroupFootersQz* footers = FGrouping->GetFooters();
    for (Integer f = 0; f < footers->GetCount(); ++f) {
        TFooterCellInputs footer{footers->GetItem(f), {}, {}};
        TGridDataGroupFooterColumnItemsQz* cells = footer.Footer->GetColumnItems();
        for (Integer j = 0; j < cells->GetCount(); ++j) {
            TGridDataGroupFooterColumnItemQz* cell = cells->GetItem(j);
            const auto found = std::find(FFooterInputFields.begin(), FFooterInputFields.end(), cell->ValueField());
            // A cell without a stored field gets the index width, one past the last input.
            // AccumulateInto then takes Null for it.
            const std::size_t input = std::size_t(found - FFooterInputFields.begin());
            footer.Inputs.push_back(input);
            // Handlers of the grid or a column may take over the accumulation, so with them every
            // cell folds.
            footer.Folds.push_back(handled || TGroupFooterTotalQz::ReadsFolded(cell->GetValueType(),
                                                                               input < width && exact[input]));
        }
        all.push_back(std::move(footer));
    }
    return all;
}

// Adds one record to the footer rows of one group. Through is the child of Group that leads to the
// record, which a handler is given as the node. With FoldingOnly the other cells are left out,
// because MergeTotalsUp brings them up from the groups below.
void TGridGroupDataTreeQz::AccumulateInto(TGroupDataTreeNodeQz* Group, TGroupDataTreeNodeQz* Through,
                                          Integer RecordIndex, const TCellInputs& Cells, bool FoldingOnly)
{
    const std::size_t width = FFooterInputFields.size();
    const std::size_t first = std::size_t(RecordIndex) * width;
    const bool stored = RecordIndex >= 0 && first + width <= FFooterInputs.size();
    static const Variant null = Null();
    for (Integer f = 0; f < Group->GetFooterCount(); ++f) {
        TGroupDataTreeNodeQz* row = Group->GetFooterNode(f);
        const auto footer = std::find_if(Cells.begin(), Cells.end(),
                                         [row](const TFooterCellInputs& C) { return C.Footer == row->FFooter; });
        const bool planned = footer != Cells.end();
        TGridDataGroupFooterColumnItemsQz* cells = row->FFooter->GetColumnItems();
        std::vector<TGroupFooterTotalQz>& totals = row->Extra().FooterTotals;
        // The totals are indexed with the size of the values, which works because ClearFooterRow
        // gives both the same length.
        const Integer count = std::min(cells->GetCount(), Integer(row->FooterValues().size()));
        for (Integer j = 0; j < count; ++j) {
            const bool folds = !planned || footer->Folds[std::size_t(j)];
            if (FoldingOnly && !folds)
                continue;
            const std::size_t input = planned ? footer->Inputs[std::size_t(j)] : width;
            const Variant& value = stored && input < width ? FFooterInputs[first + input] : null;
            TGroupFooterTotalQz& total = totals[std::size_t(j)];
            total.Add(value);
            if (folds)
                cells->GetItem(j)->AccumulateValue(total.Folded(), value, Through);
        }
    }
}

void TGridGroupDataTreeQz::AccumulateGroupFooters(TGroupDataTreeNodeQz* Node, const TCellInputs& Cells,
                                                  bool Folding)
{
    // The record's own group takes all cells. The groups above take just the folding ones, and if
    // no cell folds the climb stops after the first step. Taking the others there too would count
    // them twice after the merge.
    for (TGroupDataTreeNodeQz* n = Node; n->GetParentNode() && (Folding || n == Node); n = n->GetParentNode())
        AccumulateInto(n->GetParentNode(), n, Node->FRecordIndex, Cells, n != Node);
}

// Exact sums, counts and record counts add up the same either way.
void TGridGroupDataTreeQz::MergeTotalsUp(const std::vector<TGroupDataTreeNodeQz*>& Groups, const TCellInputs& Cells)
{
    // The groups were collected with parents before children, so going backwards completes each
    // group before it is added to its parent. For a city with the streets A and B, B and A go into
    // the city and then the city into the root.
    for (auto g = Groups.rbegin(); g != Groups.rend(); ++g) {
        TGroupDataTreeNodeQz* parent = (*g)->GetParentNode();
        for (Integer f = 0; f < (*g)->GetFooterCount(); ++f) {
            TGroupDataTreeNodeQz* row = (*g)->GetFooterNode(f);
            const auto footer = std::find_if(Cells.begin(), Cells.end(),
                                             [row](const TFooterCellInputs& C) { return C.Footer == row->FFooter; });
            // The parent's row is found by its footer, not by position. Folding cells are skipped
            // further down because every level has already received their records directly.
            TGroupDataTreeNodeQz* into = nullptr;
            for (Integer p = 0; p < parent->GetFooterCount() && !into; ++p)
                if (parent->GetFooterNode(p)->FFooter == row->FFooter)
                    into = parent->GetFooterNode(p);
            if (footer == Cells.end() || !into)
                continue;
            std::vector<TGroupFooterTotalQz>& totals = row->Extra().FooterTotals;
            std::vector<TGroupFooterTotalQz>& intoTotals = into->Extra().FooterTotals;
            for (std::size_t j = 0; j < totals.size() && j < intoTotals.size() && j < footer->Folds.size(); ++j)
                if (!footer->Folds[j])
                    intoTotals[j].Merge(totals[j]);
        }
    }
}

void TGridGroupDataTreeQz::ResetFooterRows(TGroupDataTreeNodeQz* Group)
{
    for (Integer f = 0; f < Group->GetFooterCount(); ++f)
        ClearFooterRow(Group->GetFooterNode(f));
}

// Values and totals get one entry per cell of the row's footer. Other methods index one by the
// size of the other, so they should not be resized apart.
void TGridGroupDataTreeQz::ClearFooterRow(TGroupDataTreeNodeQz* Row)
{
    const auto cells = std::size_t(Row->FFooter->GetColumnItems()->GetCount());
    Row->FooterValues().assign(cells, Variant());
    Row->Extra().FooterTotals.assign(cells, TGroupFooterTotalQz());
}

// With handlers that add up values themselves, the cells' accumulation is
// the total.
void TGridGroupDataTreeQz::FinalizeFooterRow(TGroupDataTreeNodeQz* Row, bool Handled)
{
    TGridDataGroupFooterColumnItemsQz* cells = Row->FFooter->GetColumnItems();
    for (Integer j = 0; j < cells->GetCount() && j < Integer(Row->FooterValues().size()); ++j) {
        TGroupFooterTotalQz& total = Row->Extra().FooterTotals[std::size_t(j)];
        Variant& value = Row->FooterValues()[std::size_t(j)];
        // The value is taken from the total each time and finalized as a copy. The total itself
        // stays unfinalized, so a later record can still enter or leave it.
        value = Handled ? total.Folded() : total.Value(cells->GetItem(j)->GetValueType());
        cells->GetItem(j)->FinalizeValue(value);
    }
}

// One handler on the grid or on any column is enough. The totals then cannot be shifted or merged,
// since what a handler adds up is unknown here.
bool TGridGroupDataTreeQz::HasAggregateHandlers() const
{
    TCustomDBGridQz* grid = FGrouping->GetGrid();
    if (!grid)
        return false;
    if (grid->OnDataGroupFooterAggregateValue)
        return true;
    for (Integer i = 0; i < grid->GetColumns()->GetCount(); ++i)
        if (grid->GetColumns()->GetColumn(i)->OnDataGroupFooterAggregateValue)
            return true;
    return false;
}

// The group's records in tree order, as a whole recount adds them up; a
// handler that adds up values itself sees each record entered for reading.
void TGridGroupDataTreeQz::RecalcGroupFooters(TGroupDataTreeNodeQz* Group)
{
    // Counts one group from its own records without touching other groups. It also repairs totals
    // that ShiftGroupTotals left half shifted, because the rows are emptied first.
    ResetFooterRows(Group);
    const bool reading = HasAggregateHandlers();
    const TCellInputs inputs = CellInputs(false);
    const Integer level = Group->GetLevel();
    // The group's branch ends at the first node that is not deeper than the group itself. The root
    // is not part of the walk, so for it the walk starts at the first node.
    for (TBaseTreeNodeQz* b = Group == GetRoot() ? GetFirst() : GetNext(Group); b && b->GetLevel() > level;
         b = GetNext(b)) {
        auto* n = static_cast<TGroupDataTreeNodeQz*>(b);
        if (n->FNodeType != dntDataRecordQz)
            continue;
        TGroupDataTreeNodeQz* through = n;
        while (through->GetParentNode() != Group)
            through = through->GetParentNode();
        // Entering costs time per record and is needed just for handlers, which may read fields;
        // otherwise the stored inputs are enough and the null table makes this do nothing.
        RecordReading entered(reading ? Table() : nullptr, n->FRecordIndex);
        AccumulateInto(Group, through, n->FRecordIndex, inputs);
    }
    for (Integer f = 0; f < Group->GetFooterCount(); ++f) {
        FinalizeFooterRow(Group->GetFooterNode(f), reading);
        Group->GetFooterNode(f)->InvalidateRowHeight();
    }
    Group->InvalidateRowHeight();
}

// Takes one record out of a group's totals or adds it, cell by cell. It stops at the first cell
// that cannot follow, and cells before it are then already shifted. A False result therefore
// obliges the caller to recount the group.
bool TGridGroupDataTreeQz::ShiftGroupTotals(TGroupDataTreeNodeQz* Group, const std::vector<Variant>& Inputs,
                                            bool Leaving)
{
    bool followed = Inputs.size() == FFooterInputFields.size();
    for (Integer f = 0; f < Group->GetFooterCount() && followed; ++f) {
        TGroupDataTreeNodeQz* row = Group->GetFooterNode(f);
        TGridDataGroupFooterColumnItemsQz* cells = row->FFooter->GetColumnItems();
        const Integer totals = Integer(row->Extra().FooterTotals.size());
        for (Integer j = 0; j < cells->GetCount() && j < totals && followed; ++j) {
            TGridDataGroupFooterColumnItemQz* cell = cells->GetItem(j);
            const auto found = std::find(FFooterInputFields.begin(), FFooterInputFields.end(), cell->ValueField());
            const auto input = std::size_t(found - FFooterInputFields.begin());
            const Variant& value = input < Inputs.size() ? Inputs[input] : Null();
            TGroupFooterTotalQz& total = row->Extra().FooterTotals[std::size_t(j)];
            followed = Leaving ? total.Leave(value, cell->GetValueType()) : total.Enter(value, cell->GetValueType());
        }
    }
    return followed;
}

void TGridGroupDataTreeQz::UpdateGroupTotals(const std::vector<TGroupDataTreeNodeQz*>& Left,
                                             const std::vector<Variant>& Old,
                                             const std::vector<TGroupDataTreeNodeQz*>& Entered,
                                             const std::vector<Variant>& New)
{
    const auto in = [](const std::vector<TGroupDataTreeNodeQz*>& Groups, TGroupDataTreeNodeQz* Group) {
        return std::find(Groups.begin(), Groups.end(), Group) != Groups.end();
    };
    const auto sameValue = [](const Variant& A, const Variant& B) {
        // The type counts as well as the value: an integer 1 and a floating 1 compare equal, but
        // the exact sums keep to one type, so replacing one by the other is a change.
        return A.VType() == B.VType() && VarSameValue(A, B);
    };
    const bool same = Old.size() == New.size() && std::equal(Old.begin(), Old.end(), New.begin(), sameValue);
    const bool handled = HasAggregateHandlers();
    std::vector<TGroupDataTreeNodeQz*> touched;
    // A group both left and entered needs work only if the inputs changed. When a record moves
    // from one street to another of the same city with the same amounts, the two streets are
    // touched while the city and the root are not.
    for (TGroupDataTreeNodeQz* g : Left)
        if (!same || !in(Entered, g))
            touched.push_back(g);
    for (TGroupDataTreeNodeQz* g : Entered)
        if (!in(Left, g))
            touched.push_back(g);
    for (TGroupDataTreeNodeQz* g : touched) {
        // The old values go out before the new ones come in, and a failure in either leads to the
        // recount. A group that was only left or only entered takes just its half.
        const bool followed = !handled && (!in(Left, g) || ShiftGroupTotals(g, Old, true)) &&
                              (!in(Entered, g) || ShiftGroupTotals(g, New, false));
        if (!followed) {
            RecalcGroupFooters(g);
            continue;
        }
        for (Integer f = 0; f < g->GetFooterCount(); ++f) {
            FinalizeFooterRow(g->GetFooterNode(f), false);
            g->GetFooterNode(f)->InvalidateRowHeight();
        }
        g->InvalidateRowHeight();
    }
}

void TGridGroupDataTreeQz::RecalcFooters()
{
    if (FGrouping->GetFooters()->GetCount() == 0)
        return;
    RecalcFooterValues();
    InvalidateRowHeights();
    RebuildFlatList();
}

// Fixes the fields and their order, on which the places of the stored inputs depend. The values
// have to be cleared together with the change of fields, or old values would be read under the new
// layout.
void TGridGroupDataTreeQz::StartFooterInputs()
{
    FFooterInputFields = FooterInputFields();
    FFooterInputs.clear();
    if (IMemTableQz* table = Table())
        FFooterInputs.reserve(std::size_t(table->GetViewRecordCount()) * FFooterInputFields.size());
}

void TGridGroupDataTreeQz::RecalcFooterValues(bool InputsRead)
{
    if (FGrouping->GetFooters()->GetCount() == 0)
        return;
    if (!InputsRead) {
        // Without inputs from a rebuild they are read now, in rising record order, for the records
        // that have a row in the tree.
        StartFooterInputs();
        // The inputs of every record with a data row, read record after record.
        for (std::size_t r = 0; r < FRecordNodes.size(); ++r)
            if (FRecordNodes[r]) {
                RecordReading reading(Table(), Integer(r));
                ReadFooterInputsOf(Integer(r));
            }
    }
    const TCellInputs inputs = CellInputs(true);
    const bool folding = std::any_of(inputs.begin(), inputs.end(), [](const TFooterCellInputs& Footer) {
        return std::find(Footer.Folds.begin(), Footer.Folds.end(), true) != Footer.Folds.end();
    });
    // One walk in tree order: a group's footer rows are emptied when the
    // walk reaches the group, before any of its records is added up.
    std::vector<TGroupDataTreeNodeQz*> rows, groups;
    // The root is not met by the walk below, so its rows are emptied here.
    ResetFooterRows(GetRoot());
    for (TBaseTreeNodeQz* b = GetFirst(); b; b = GetNext(b)) {
        auto* n = static_cast<TGroupDataTreeNodeQz*>(b);
        if (n->FNodeType == dntDataRecordQz) {
            AccumulateGroupFooters(n, inputs, folding);
        } else if (n->FNodeType == dntDataGroupFooterQz) {
            // Footer rows are just collected. The totals of outer groups are complete only after
            // the merge, so none can be finalized during the walk.
            rows.push_back(n);
        } else {
            groups.push_back(n);
            ResetFooterRows(n);
        }
    }
    MergeTotalsUp(groups, inputs);
    const bool handled = HasAggregateHandlers();
    for (TGroupDataTreeNodeQz* row : rows)
        FinalizeFooterRow(row, handled);
}

namespace {

// The root and every group row of Tree: the nodes that hold footer rows.
void VisitFooterOwners(TGridGroupDataTreeQz* Tree, const std::function<void(TGroupDataTreeNodeQz*)>& Visit)
{
    // Visit may delete footer rows of the node it is given, since the next node is looked up after
    // it returns. It must not delete the node itself.
    Visit(Tree->GetRoot());
    for (TBaseTreeNodeQz* b = Tree->GetFirst(); b; b = Tree->GetNext(b))
        if (auto* n = static_cast<TGroupDataTreeNodeQz*>(b); n->GetNodeType() == dntDataGroupQz)
            Visit(n);
}

} // namespace

void TGridGroupDataTreeQz::RecreateFooterNodes()
{
    VisitFooterOwners(this, [this](TGroupDataTreeNodeQz* Node) { CreateFooterNodes(Node); });
    // The recount returns early when there are no footers left. The heights and the flat list are
    // therefore renewed here too, which removing the last footer depends on.
    RecalcFooters();
    InvalidateRowHeights();
    RebuildFlatList();
}

void TGridGroupDataTreeQz::DeleteFooterRows(TGridDataGroupFooterQz* Footer)
{
    bool deleted = false;
    VisitFooterOwners(this, [&](TGroupDataTreeNodeQz* Node) {
        // Backwards, so a deletion does not move the rows still to be looked at. The footer count
        // goes down right with each row, because it tells where the footer rows begin among the
        // children.
        for (Integer i = Node->FFooterCount - 1; i >= 0; --i)
            if (TGroupDataTreeNodeQz* row = Node->GetFooterNode(i); row->FFooter == Footer) {
                DeleteNode(row, true);
                --Node->FFooterCount;
                deleted = true;
            }
    });
    if (deleted)
        RebuildFlatList();
}

// Whether a node gets a row of its own in the grid. The root's footer rows do not, nor do those of
// hidden footers, nor a group's first footer row when its level shows it within the group row.
bool TGridGroupDataTreeQz::IsFlatRow(TGroupDataTreeNodeQz* Node) const
{
    if (Node->FNodeType != dntDataGroupFooterQz)
        return true;
    TGroupDataTreeNodeQz* parent = Node->GetParentNode();
    if (parent == GetRoot() || !Node->FFooter->GetVisible())
        return false;
    return !(parent->FDataGroupLevel && parent->FDataGroupLevel->GetFooterInGroupRow() &&
             Node == parent->GetFooterNode(0));
}

void TGridGroupDataTreeQz::RebuildFlatList()
{
    // The list becomes the shown nodes in tree order without those IsFlatRow refuses. FlatPosition
    // relies on that order for its binary search.
    FFlatList.Clear();
    VisitShown(nullptr, [this](TBaseTreeNodeQz* b) {
        if (auto* n = static_cast<TGroupDataTreeNodeQz*>(b); IsFlatRow(n))
            FFlatList.Append(n);
    });
    Changed();
}

namespace {

// Whether A comes before B in the tree's pre-order, by the child indexes on
// their paths.
bool PrecedesInTree(const TBaseTreeNodeQz* A, const TBaseTreeNodeQz* B)
{
    // Both nodes have to belong to the same tree. The deeper one climbs to the other's level, then
    // both climb until they share a parent, where the indexes decide. The paths 0.2 and 1 meet
    // below the root as 0 and 1, so the first precedes. An ancestor comes before its descendants.
    if (A == B)
        return false;
    Integer levelA = A->GetLevel();
    Integer levelB = B->GetLevel();
    while (levelA > levelB) {
        A = A->GetParent();
        --levelA;
        if (A == B)
            return false; // B is an ancestor of A
    }
    while (levelB > levelA) {
        B = B->GetParent();
        --levelB;
        if (A == B)
            return true; // A is an ancestor of B
    }
    while (A->GetParent() != B->GetParent()) {
        A = A->GetParent();
        B = B->GetParent();
    }
    return A->GetIndex() < B->GetIndex();
}

} // namespace

// The flat rows that Top and its branch contribute at the moment. The result is empty if Top is
// missing, hidden or below a collapsed group; a collapsed Top still contributes its own row.
std::vector<TGroupDataTreeNodeQz*> TGridGroupDataTreeQz::ShownRows(TGroupDataTreeNodeQz* Top) const
{
    std::vector<TGroupDataTreeNodeQz*> rows;
    if (!Top || !Top->GetVisible() || !IsNodeShown(Top, true))
        return rows;
    const Integer level = Top->GetLevel();
    for (TBaseTreeNodeQz* b = Top; b && (b == Top || b->GetLevel() > level); b = GetNextVisible(b, true))
        if (auto* n = static_cast<TGroupDataTreeNodeQz*>(b); IsFlatRow(n))
            rows.push_back(n);
    return rows;
}

// The first place in the list whose node does not precede Node. For a node that has no flat row
// this is where it would go, so the caller has to check what stands there.
std::size_t TGridGroupDataTreeQz::FlatPosition(TGroupDataTreeNodeQz* Node) const
{
    return FFlatList.LowerBound(Node, PrecedesInTree);
}

// Returns True if the list is right afterwards, which includes a branch that had no rows in it. If
// the list holds other rows at that place it is left alone, and the caller has to rebuild it.
bool TGridGroupDataTreeQz::RemoveFlatRows(TGroupDataTreeNodeQz* Top)
{
    const std::vector<TGroupDataTreeNodeQz*> rows = ShownRows(Top);
    if (rows.empty())
        return true;
    const std::size_t at = FlatPosition(Top);
    if (!FFlatList.Holds(at, rows))
        return false;
    FFlatList.Erase(at, rows.size());
    return true;
}

void TGridGroupDataTreeQz::InsertFlatRows(TGroupDataTreeNodeQz* Top)
{
    const std::vector<TGroupDataTreeNodeQz*> rows = ShownRows(Top);
    FFlatList.Insert(FlatPosition(Top), rows);
}

// Nodes of another tree, detached nodes and nodes under a collapsed group give -1 before the
// search, which needs a place in this tree. The final comparison catches nodes that are shown but
// have no row of their own, such as the root's footer rows.
Integer TGridGroupDataTreeQz::IndexOfFlatNode(TGroupDataTreeNodeQz* Node) const
{
    if (!Node || Node->GetOwnerTree() != this || !Node->GetParent() || !IsNodeShown(Node, true))
        return -1;
    const std::size_t at = FlatPosition(Node);
    return at < FFlatList.Size() && FFlatList.At(at) == Node ? Integer(at) : -1;
}

Integer TGridGroupDataTreeQz::FlatIndexOfRecord(Integer RecordIndex) const
{
    return IndexOfFlatNode(FindDataNode(RecordIndex));
}

TGroupDataTreeNodeQz* TGridGroupDataTreeQz::FindDataNode(Integer RecordIndex) const
{
    if (RecordIndex < 0 || std::size_t(RecordIndex) >= FRecordNodes.size())
        return nullptr;
    return FRecordNodes[std::size_t(RecordIndex)];
}

// Deleting a group row takes its whole branch along, so removing one tree level also removes the
// deeper ones, while the groups above it stay.
void TGridGroupDataTreeQz::DeleteGroupNodesAtLevel(Integer TreeLevel)
{
    for (TBaseTreeNodeQz* b = GetFirstVisible(); b;) {
        auto* n = static_cast<TGroupDataTreeNodeQz*>(b);
        if (n->FNodeType != dntDataGroupQz || n->GetLevel() != TreeLevel) {
            b = GetNextVisible(b, false);
            continue;
        }
        TBaseTreeNodeQz* previous = GetPrevious(n);
        DeleteNode(n, true);
        b = previous ? GetNextVisible(previous, false) : GetFirstVisible();
    }
}

void TGridGroupDataTreeQz::SortGroups(Integer ActiveIndex, TSortOrderQz Order)
{
    const TTreeNodeCompareQz compare = [Order](TBaseTreeNodeQz* A, TBaseTreeNodeQz* B, NativeInt) -> Integer {
        auto* a = static_cast<TGroupDataTreeNodeQz*>(A);
        auto* b = static_cast<TGroupDataTreeNodeQz*>(B);
        if (a->GetNodeType() != dntDataGroupQz)
            return 0;
        const TVariantRelationship r = CompareGroupKeys(a->GetKeyValue(), b->GetKeyValue(), Order);
        return r == vrLessThan ? -1 : r == vrGreaterThan ? 1 : 0;
    };
    BeginUpdate();
    {
        const auto end = qScopeGuard([this] { EndUpdate(); });
        // The groups of active level 0 are children of the root, and those of level n are children
        // of the nodes at tree level n. For level 1 the children of each node at tree level 1 are
        // sorted among themselves.
        if (ActiveIndex == 0) {
            GetRoot()->SortChildren(0, false, compare);
        } else {
            for (TBaseTreeNodeQz* b = GetFirst(); b; b = GetNext(b))
                if (b->GetLevel() == ActiveIndex)
                    b->SortChildren(0, false, compare);
        }
    }
    RebuildFlatList();
}

void TGridGroupDataTreeQz::SetLevelExpanded(Integer TreeLevel, bool Expanded)
{
    BeginUpdate();
    {
        const auto end = qScopeGuard([this] { EndUpdate(); });
        for (TBaseTreeNodeQz* b = GetFirstVisible(); b; b = GetNextVisible(b, false))
            if (b->GetLevel() == TreeLevel)
                b->SetExpanded(Expanded);
    }
    RebuildFlatList();
}

void TGridGroupDataTreeQz::InvalidateRowHeights()
{
    for (TBaseTreeNodeQz* b = GetFirst(); b; b = GetNext(b))
        static_cast<TGroupDataTreeNodeQz*>(b)->InvalidateRowHeight();
}

// ---------------------------------------------------------------------------
// Grouping settings

TGridDataGroupsQz::TGridDataGroupsQz(TCustomDBGridQz* Grid)
    : FGrid(Grid), FFootersDefValues(std::make_unique<TGridDataGroupFootersDefValuesQz>(this)),
      FGroupRowDefValues(std::make_unique<TGridDataGroupRowDefValuesQz>(this)),
      FGroupDataTree(std::make_unique<TGridGroupDataTreeQz>(this)),
      FGroupLevels(std::make_unique<TGridDataGroupLevelsQz>(this, TDBGridQzDataGroupLevelQz::StaticClass())),
      FFooters(std::make_unique<TGridDataGroupFootersQz>(this))
{
}

TGridDataGroupsQz::~TGridDataGroupsQz()
{
    // The nodes go first because they point at levels and footers. The footers are destroyed here,
    // while the tree still exists, since leaving their list calls DeleteFooterRows on it.
    FGroupDataTree->Clear();
    FActiveLevels.clear();
    FActiveColumns.clear();
    FGroupLevels.reset();
    FFooters.reset();
}

void TGridDataGroupsQz::PublishProperties(TPropPublisher& p)
{
    using T = TGridDataGroupsQz;
    p.Add("Active", &T::GetActive, &T::SetActive).Default(0);
    PublishLook(p);
    p.Add("DefaultStateExpanded", &T::GetDefaultStateExpanded, &T::SetDefaultStateExpanded).Default(0);
    p.Add("Footers", &T::GetFooters, &T::SetFooters).Stored(&T::IsFootersStored);
    p.Add("FootersDefValues", &T::GetFootersDefValues);
    p.Add("GroupLevels", &T::GetGroupLevels, &T::SetGroupLevels).Stored(&T::IsGroupLevelsStored);
    p.Add("GroupPanelVisible", &T::GetGroupPanelVisible, &T::SetGroupPanelVisible).Default(0);
    p.Add("GroupRowDefValues", &T::GetGroupRowDefValues);
    p.Add("ShiftFolldataGroupRow", &T::GetShiftFolldataGroupRow, &T::SetShiftFolldataGroupRow).Default(1);
}

TPersistent* TGridDataGroupsQz::GetOwner() const
{
    return FGrid;
}

TGroupDataTreeNodeQz* TGridDataGroupsQz::GetCurrentGroupNode() const
{
    return FGrid ? FGrid->GetCurrentGroupNode() : nullptr;
}

void TGridDataGroupsQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TGridDataGroupsQz*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    SetActive(source->GetActive());
    FGroupLevels->Assign(source->GetGroupLevels());
    SetGroupPanelVisible(source->GetGroupPanelVisible());
}

void TGridDataGroupsQz::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    ActiveChanged();
}

std::optional<TColor> TGridDataGroupsQz::ParentColor() const
{
    return DefaultColor();
}

TFont* TGridDataGroupsQz::ParentFont() const
{
    return FGrid ? DefaultFont() : nullptr;
}

void TGridDataGroupsQz::RefreshParentFont()
{
    // The grouping's own font is renewed before the levels', because a level without a font of its
    // own takes the grouping's.
    RefreshFont();
    for (Integer i = 0; i < FGroupLevels->GetCount(); ++i)
        FGroupLevels->GetItem(i)->RefreshFont();
}

void TGridDataGroupsQz::ScaleFonts(Integer M, Integer D)
{
    const auto scale = [M, D](auto* Look) {
        // A font that follows its parent is left out: it changes with the parent and would
        // otherwise be scaled twice. With M 144 and D 96 a size of 8 becomes 12.
        if (!Look->GetParentFont())
            Look->GetFont()->SetSize(MulDiv(Look->GetFont()->GetSize(), M, D));
    };
    scale(this);
    for (Integer i = 0; i < FGroupLevels->GetCount(); ++i)
        scale(FGroupLevels->GetItem(i));
    for (Integer i = 0; i < FFooters->GetCount(); ++i)
        scale(FFooters->GetItem(i));
}

void TGridDataGroupsQz::SetGroupPanelVisible(bool Value)
{
    if (FGroupPanelVisible == Value)
        return;
    FGroupPanelVisible = Value;
    if (FGrid)
        FGrid->GroupingLayoutChanged();
}

void TGridDataGroupsQz::SetShiftFolldataGroupRow(bool Value)
{
    if (FShiftFolldataGroupRow == Value)
        return;
    FShiftFolldataGroupRow = Value;
    if (FGrid)
        FGrid->LayoutChanged();
}

Integer TGridDataGroupsQz::IndexOfActiveLevel(const TGridDataGroupLevelQz* Level) const
{
    const auto it = std::find(FActiveLevels.begin(), FActiveLevels.end(), Level);
    return it == FActiveLevels.end() ? -1 : Integer(it - FActiveLevels.begin());
}

// The result has one element more than there are active levels: with two levels, record 7 gives
// [key 0, key 1, 7]. The bounds of the array are inclusive, hence count and not count - 1.
Variant TGridDataGroupsQz::GetRecordKeys(Integer RecordIndex)
{
    IMemTableQz* table = FGrid ? FGrid->GetMemTable() : nullptr;
    // If the record is already the current one it is read as it stands, without being entered.
    const bool enter = table && table->GetCurrentRecordIndex() != RecordIndex;
    RecordReading reading(enter ? table : nullptr, RecordIndex);
    const Integer count = GetActiveLevelCount();
    Variant keys = VarArrayCreate({0, count}, varVariant);
    for (Integer i = 0; i < count; ++i) {
        Variant key;
        GetActiveLevel(i)->GetKeyValue(key);
        VarArrayPut(keys, key, i);
    }
    VarArrayPut(keys, Variant(RecordIndex), count);
    return keys;
}

// Called when the columns are there. The levels look up the names they remembered during loading,
// and then Loaded gives the footer cells their columns.
void TGridDataGroupsQz::ResolveLevelColumns()
{
    for (Integer i = 0; i < FGroupLevels->GetCount(); ++i)
        FGroupLevels->GetItem(i)->ResolveColumnName();
    Loaded();
}

void TGridDataGroupsQz::LevelsChanged()
{
    // Compares the levels that have a column with the active ones and finds the first position
    // that differs. Going from City, Street to City, Year gives 1: the street groups at tree level
    // 2 are deleted with their rows, and the city groups stay.
    Integer bound = 0;
    Integer difference = -1;
    for (Integer i = 0; i < FGroupLevels->GetCount(); ++i) {
        TDBGridQzDataGroupLevelQz* level = FGroupLevels->GetItem(i);
        if (!level->GetColumn())
            continue;
        // A level bound to another column counts as a difference too.
        if (difference < 0 && (bound >= GetActiveLevelCount() || FActiveLevels[std::size_t(bound)] != level ||
                               FActiveColumns[std::size_t(bound)] != level->GetColumn()))
            difference = bound;
        ++bound;
    }
    if (difference < 0 && bound == GetActiveLevelCount())
        return;
    // The loop found no mismatch but the numbers differ, so levels at the end have gone. From
    // City, Street to City alone, bound is 1, and the groups from tree level 2 down are removed.
    if (difference < 0)
        difference = bound;
    FGroupDataTree->DeleteGroupNodesAtLevel(difference + 1);
    IMemTableQz* table = FGrid ? FGrid->GetMemTable() : nullptr;
    FGroupDataTree->BeginUpdate();
    {
        const auto end = qScopeGuard([this] { FGroupDataTree->EndUpdate(); });
        if (table)
            table->BeginChange();
        // The guards run in reverse order, so the table's change ends before the tree's update
        // does, also when rebuilding the levels throws.
        const auto endChange = qScopeGuard([table] {
            if (table)
                table->EndChange(true);
        });
        RebuildActiveLevels();
    }
    if (FActive)
        ActiveLevelsChanged();
}

TColor TGridDataGroupsQz::DefaultColor() const
{
    return FGrid ? FGrid->GetColor() : OwnColor();
}

TColor TGridDataGroupsQz::DefaultFooterColor() const
{
    return DefaultColor();
}

TFont* TGridDataGroupsQz::DefaultFooterFont() const
{
    return DefaultFont();
}

TFont* TGridDataGroupsQz::DefaultFont() const
{
    return GridFont(FGrid);
}

void TGridDataGroupsQz::Changed()
{
    if (FGrid)
        FGrid->Invalidate();
}

// The two lists run in parallel. The columns are kept apart from the levels because a level can be
// bound to another column while staying the same object, which LevelsChanged would otherwise miss.
void TGridDataGroupsQz::RebuildActiveLevels()
{
    FActiveLevels.clear();
    FActiveColumns.clear();
    for (Integer i = 0; i < FGroupLevels->GetCount(); ++i)
        if (TColumnQz* column = FGroupLevels->GetItem(i)->GetColumn()) {
            FActiveLevels.push_back(FGroupLevels->GetItem(i));
            FActiveColumns.push_back(column);
        }
}

void TGridDataGroupsQz::SortLevel(Integer ActiveIndex, TSortOrderQz Order)
{
    FGroupDataTree->SortGroups(ActiveIndex, Order);
}

// Nothing is done while grouping is off; the footer rows are made when the tree is next built.
void TGridDataGroupsQz::FooterStructChanged()
{
    if (FActive)
        FGroupDataTree->RecreateFooterNodes();
}

void TGridDataGroupsQz::FooterValuesChanged()
{
    if (!IsGroupingWorks())
        return;
    FGroupDataTree->RecalcFooters();
    if (FGrid)
        FGrid->UpdateRowHeights();
}

void TGridDataGroupsQz::ColumnsChanged()
{
    if (!FActive || !FGrid || FGrid->IsLoading())
        return;
    bool changed = false;
    for (Integer i = 0; i < FFooters->GetCount(); ++i)
        changed = FFooters->GetItem(i)->SyncColumnItems() || changed;
    if (changed)
        FooterStructChanged();
}

void TGridDataGroupsQz::Loaded()
{
    for (Integer i = 0; i < FFooters->GetCount(); ++i)
        FFooters->GetItem(i)->AssignColumnItems();
}

// ---------------------------------------------------------------------------

TDBGridQzDataGroupsQz::TDBGridQzDataGroupsQz(TCustomDBGridQz* Grid)
    : TGridDataGroupsQz(Grid), FGroupPanel(std::make_unique<TDBGridQzGroupingPanelQz>())
{
}

void TDBGridQzDataGroupsQz::PublishProperties(TPropPublisher& p)
{
    p.Add("GroupPanel", &TDBGridQzDataGroupsQz::GetGroupPanel, &TDBGridQzDataGroupsQz::SetGroupPanel);
}

TColor TDBGridQzDataGroupsQz::DefaultFooterColor() const
{
    return FGrid->GetFooterColor();
}

TFont* TDBGridQzDataGroupsQz::DefaultFooterFont() const
{
    return FGrid->GetFooterFont();
}

void TDBGridQzDataGroupsQz::ActiveChanged()
{
    // Nodes of records that can no longer be grouped are dropped before the grid is told, so it
    // does not meet them while it lays out its rows.
    if (!IsGroupingWorks())
        GetGroupDataTree()->Clear();
    FGrid->DataRowsChanged(-1, 4, -1);
    FGrid->GroupingLayoutChanged();
    if (FGrid->OnActiveGroupingStructChanged)
        FGrid->OnActiveGroupingStructChanged(FGrid);
}

void TDBGridQzDataGroupsQz::ActiveLevelsChanged()
{
    FGrid->DataRowsChanged(-1, 4, -1);
    FGrid->GroupingLayoutChanged();
    if (FGrid->OnActiveGroupingStructChanged)
        FGrid->OnActiveGroupingStructChanged(FGrid);
}

void TDBGridQzDataGroupsQz::Changed()
{
    TGridDataGroupsQz::Changed();
    FGrid->UpdateRowHeights();
}

void TDBGridQzDataGroupsQz::RebuildActiveLevels()
{
    TGridDataGroupsQz::RebuildActiveLevels();
    FHotChipIndex = -1;
    if (FGrid->GetDataLink()->GetActive())
        FGrid->SortMarkingChanged();
}

void TDBGridQzDataGroupsQz::SortLevel(Integer ActiveIndex, TSortOrderQz Order)
{
    // The tree is sorted before the grid is told to renew its sort marking, and that only while
    // its data link is active.
    TGridDataGroupsQz::SortLevel(ActiveIndex, Order);
    if (FGrid->GetDataLink()->GetActive())
        FGrid->SortMarkingChanged();
}

// Grouping needs all three: the setting, a table in memory to read records from and an active data
// link. GetActive alone says just that the user wants it.
bool TDBGridQzDataGroupsQz::IsGroupingWorks()
{
    return GetActive() && FGrid->GetMemTable() && FGrid->GetDataLink()->GetActive();
}

// Levels and footer cells hold plain pointers to columns, so they have to let go before the column
// is freed. Unbinding a level also removes its groups through LevelsChanged; the cell without a
// column is deleted by the next SyncColumnItems.
void TDBGridQzDataGroupsQz::ColumnRemoved(TColumnQz* Column)
{
    for (Integer i = 0; i < GetGroupLevels()->GetCount(); ++i)
        if (GetGroupLevels()->GetItem(i)->GetColumn() == Column)
            GetGroupLevels()->GetItem(i)->SetColumn(nullptr);
    for (Integer i = 0; i < GetFooters()->GetCount(); ++i)
        if (auto* item = GetFooters()->GetItem(i)->GetColumnItems()->FindColumnItem(Column))
            item->SetColumn(nullptr);
}
