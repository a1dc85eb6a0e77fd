// The axis grid: owned objects, state, locks, the field helpers of its bars
// and data link, and the neutral answers of its virtual operations that the
// data grid replaces.
#include "DBAxisGridsQzGrid.h"
#include "DBAxisGridsQzHelpers_p.h"

#include "Themes.h"

// Only the border exists once construction ends. The other owned objects wait for the first getter
// call, which runs CreateOwnedObjects.
TCustomDBAxisGridQz::TCustomDBAxisGridQz(TComponent* AOwner)
    : TCustomGridQz(AOwner), FBorder(std::make_unique<TControlBorderQz>(this))
{
    SetCellsPaintApart(false); // merged cells, multi-level titles, hidden duplicates
    SetRowCount(2);
    SetColCount(2);
    SetColor(clWindow);
    SetParentColor(false);
}

TCustomDBAxisGridQz::~TCustomDBAxisGridQz()
{
    // Sets csDestroying before anything is freed; SetAllowedOperations tests that state before it
    // asks the data link for a layout.
    Destroying();
    // Tests the field, not GetDataLink(), because the getter would make the whole set of owned
    // objects in a grid that never needed them.
    if (FDataLink)
        SetDataSource(nullptr);
    // The memory table is borrowed, so its pointer is cleared and nothing is freed.
    FMemTable = nullptr;
    // FDynProps has to outlive the five objects reset before it. While it is set,
    // CreateOwnedObjects returns at once, so a getter called during this teardown yields null for
    // an object already released instead of building a new set.
    FColCellParams.reset();
    FAxisBars.reset();
    FAxisBarDefValues.reset();
    FBarsList.reset();
    FDataLink.reset();
    FDynProps.reset();
    FBorder.reset();
}

// The factories are virtual, so the owned objects are made after
// construction, all at once and in their documented order.
void TCustomDBAxisGridQz::CreateOwnedObjects()
{
    // FDynProps is made last and so stands for the whole set. A factory or a constructor run below
    // must not call one of the getters: FDynProps is still null at that point, and the creation
    // would start again from the top.
    if (FDynProps)
        return;
    FAxisBarDefValues.reset(CreateAxisBarDefValues());
    FAxisBars.reset(CreateAxisBars());
    FBarsList = std::make_unique<TAxisBarsQzList>();
    FDataLink.reset(CreateDataLink());
    FColCellParams.reset(CreateColCellParams());
    FDynProps = std::make_unique<TDynVarsQz>(this);
}

// This getter and the five after it each make the complete set, not just their own object, so the
// creation order is the same whichever is called first. Code that must not trigger creation reads
// the field instead, as ForEachBar does.
TAxisBarDefValuesQz* TCustomDBAxisGridQz::GetAxisBarDefValues()
{
    CreateOwnedObjects();
    return FAxisBarDefValues.get();
}

TGridAxisBarsQz* TCustomDBAxisGridQz::GetAxisBars()
{
    CreateOwnedObjects();
    return FAxisBars.get();
}

TAxisBarsQzList* TCustomDBAxisGridQz::GetBarsList()
{
    CreateOwnedObjects();
    return FBarsList.get();
}

TAxisGridDataLinkQz* TCustomDBAxisGridQz::GetDataLink()
{
    CreateOwnedObjects();
    return FDataLink.get();
}

TAxisColCellParamsQz* TCustomDBAxisGridQz::GetColCellParams()
{
    CreateOwnedObjects();
    return FColCellParams.get();
}

TDynVarsQz* TCustomDBAxisGridQz::GetDynProps()
{
    CreateOwnedObjects();
    return FDynProps.get();
}

TDataSource* TCustomDBAxisGridQz::GetDataSource()
{
    return GetDataLink()->GetDataSource();
}

void TCustomDBAxisGridQz::SetReadOnly(bool Value)
{
    // There is no test for an unchanged value, so setting the same value again still repaints.
    FReadOnly = Value;
    Invalidate();
    // While the grid is being streamed in, the value is only stored and a repaint requested; the
    // column and data refreshes are left out.
    if (!GetComponentState().Contains(csReading)) {
        SetColumnAttributes();
        DataChanged();
    }
}

void TCustomDBAxisGridQz::SetAllowedOperations(TAllowedOperationsQz Value)
{
    FAllowedOperations = Value;
    // During destruction the data link may already be gone, so only the value is stored.
    if (!GetComponentState().Contains(csDestroying))
        GetDataLink()->LayoutChanged();
}

void TCustomDBAxisGridQz::SetDrawGraphicData(bool Value)
{
    if (FDrawGraphicData == Value)
        return;
    FDrawGraphicData = Value;
    LayoutChanged();
}

void TCustomDBAxisGridQz::SetDrawMemoText(bool Value)
{
    if (FDrawMemoText == Value)
        return;
    FDrawMemoText = Value;
    LayoutChanged();
}

// ---------------------------------------------------------------------------
// Bars and fields

TField* TCustomDBAxisGridQz::GetSelectedField()
{
    const Integer index = GetSelectedIndex();
    // Covers the -1 that GetSelectedIndex returns here when nothing is selected, as well as an
    // index past the last bar.
    if (index < 0 || index >= GetAxisBars()->GetCount())
        return nullptr;
    return GetAxisBars()->GetItem(index)->GetField();
}

TAxisBarQz* TCustomDBAxisGridQz::FindBarByFieldName(const String& Name)
{
    TGridAxisBarsQz* bars = GetAxisBars();
    // The lowest index wins when several bars name the same field.
    for (Integer i = 0; i < bars->GetCount(); ++i)
        if (bars->GetItem(i)->GetFieldName().compare(Name, Qt::CaseInsensitive) == 0)
            return bars->GetItem(i);
    return nullptr;
}

TAxisBarQz* TCustomDBAxisGridQz::BarByFieldName(const String& Name)
{
    TAxisBarQz* bar = FindBarByFieldName(Name);
    if (!bar)
        RaiseGridError(Format(QStringLiteral("字段名 '%s' 没有找到"), {Name}));
    return bar;
}

void TCustomDBAxisGridQz::SelectBarByField(TField* Field)
{
    // Without this test a null Field would match the first bar that has no field and select it.
    if (!Field)
        return;
    TGridAxisBarsQz* bars = GetAxisBars();
    for (Integer i = 0; i < bars->GetCount(); ++i)
        if (bars->GetItem(i)->GetField() == Field) {
            // SetSelectedIndex raises an exception in this class, so a match needs a descendant
            // that overrides it. Without a match the selection stays as it was.
            SetSelectedIndex(i);
            return;
        }
}

bool TCustomDBAxisGridQz::IsFieldMapped(TField* Field)
{
    // Asks the data link's map, not the bars, so a bar's field counts only if the link lists it.
    TAxisGridDataLinkQz* link = GetDataLink();
    for (Integer i = 0; i < link->GetMapCount(); ++i)
        if (link->GetFields(i) == Field)
            return true;
    return false;
}

bool TCustomDBAxisGridQz::IsDataSetActive()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    return link->GetActive() && link->GetDataSet() && link->GetDataSet()->GetActive();
}

void TCustomDBAxisGridQz::ForEachBar(const std::function<void(TAxisBarQz*)>& Action)
{
    // Reads the field so that a walk before first use, or during teardown, does nothing and
    // creates nothing.
    if (!FAxisBars)
        return;
    // The count is read again on each pass. An Action that removes its own bar would make the walk
    // skip the one that moves into its place.
    for (Integer i = 0; i < FAxisBars->GetCount(); ++i)
        Action(FAxisBars->GetItem(i));
}

// ---------------------------------------------------------------------------
// Overrides of the base grid

TGridLineColorsQz* TCustomDBAxisGridQz::CreateGridLineColors()
{
    return new TDBAxisGridLineParamsQz(this);
}

void TCustomDBAxisGridQz::FlatChanged()
{
    TCustomGridQz::FlatChanged();
    FHintTextMargin = GetFlat() ? 2 : 4;
}

void TCustomDBAxisGridQz::GetEditMask(Integer, Integer, String& Mask)
{
    Mask = QStringLiteral("Must be rewrited in the inherited class");
}

void TCustomDBAxisGridQz::GetEditText(Integer, Integer, String& Text)
{
    Text = QStringLiteral("Must be rewrited in the inherited class");
}

void TCustomDBAxisGridQz::SetEditText(Integer, Integer, const String& Value)
{
    FEditText = Value;
}

// ---------------------------------------------------------------------------
// Virtual operations

bool TCustomDBAxisGridQz::InplaceEditCanModify() { return true; }
void TCustomDBAxisGridQz::InplaceEditWndProc(TMessage&) {}
void TCustomDBAxisGridQz::InplaceEditKeyDown(Word&, TShiftState) {}
void TCustomDBAxisGridQz::InplaceEditKeyPress(Char&) {}
void TCustomDBAxisGridQz::InplaceEditKeyUp(Word&, TShiftState) {}

bool TCustomDBAxisGridQz::DataCanModify()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (!link->GetActive())
        return false;
    TDataSet* dataSet = link->GetDataSet();
    // A record being inserted may be filled in even when alopUpdateQz is not allowed.
    const bool mayUpdate = FAllowedOperations.Contains(alopUpdateQz) || dataSet->GetState() == dsInsert;
    const bool mayAdd = FAllowedOperations.Contains(alopInsertQz) || FAllowedOperations.Contains(alopAppendQz);
    // An empty dataset also needs the right to add a record. With only alopUpdateQz, an empty
    // dataset in browse state gives mayUpdate true and mayAdd false, so the answer is false; with
    // one record it is true. FReadOnly plays no part here.
    return mayUpdate && (!dataSet->IsEmpty() || mayAdd);
}

bool TCustomDBAxisGridQz::CanEditBar(TAxisBarQz*) { return false; }
bool TCustomDBAxisGridQz::AlwaysShowEditor() { return false; }

bool TCustomDBAxisGridQz::IsDrawCell3D(Integer, Integer, TGridDrawState State, const TRect&)
{
    return State.Contains(gdFixed);
}

TAxisBarDefValuesQz* TCustomDBAxisGridQz::CreateAxisBarDefValues() { return new TAxisBarDefValuesQz(this); }

TGridAxisBarsQz* TCustomDBAxisGridQz::CreateAxisBars()
{
    return new TGridAxisBarsQz(this, TAxisBarQz::StaticClass());
}

Integer TCustomDBAxisGridQz::GetCellButtonStyle()
{
    if (GetFlat())
        return 2;
    return ThemesEnabledQz() ? 1 : 2;
}

Integer TCustomDBAxisGridQz::GetSortMarkerStyle() { return 0; }

void TCustomDBAxisGridQz::GetBarsPropertyName(String& Name)
{
    Name = QStringLiteral("<Define property Name>");
}

TAxisColCellParamsQz* TCustomDBAxisGridQz::CreateColCellParams() { return new TAxisColCellParamsQz(); }
TAxisGridDataLinkQz* TCustomDBAxisGridQz::CreateDataLink() { return new TAxisGridDataLinkQz(this); }
TAlignment TCustomDBAxisGridQz::GetDefaultTitleAlignment() { return taLeftJustify; }
TColor TCustomDBAxisGridQz::GetFixedColor() { return TCustomGridQz::GetFixedColor(); }
TAxisBarQz* TCustomDBAxisGridQz::GetTitleBarAt(Integer, Integer) { return nullptr; }
TAxisColCellParamsQz* TCustomDBAxisGridQz::GetColCellParamsObject() { return GetColCellParams(); }
Integer TCustomDBAxisGridQz::GetEditTextLeftMargin() { return 3; }

Integer TCustomDBAxisGridQz::GetEditButtonTransparency(Integer, Integer, TAxisColCellParamsQz*, const TRect&)
{
    // At 0 DrawEditButton does no blending through the shared bitmap.
    return 0;
}

WPARAM TCustomDBAxisGridQz::GetDeferredLayoutParam() { return 0; }
Integer TCustomDBAxisGridQz::GetSelectedIndex() { return -1; }

TColor TCustomDBAxisGridQz::GetGrayHighlightColor()
{
    // clHighlight is a system colour index, so it must become a real RGB value before its channels
    // can be split.
    const COLORREF rgb = COLORREF(ColorToRGB(clHighlight));
    // The weights add up to 256, so the shift by 8 is the matching division and the result stays
    // within 0 to 255. For RGB(0, 120, 215) the sum is 18000 + 6235 = 24235, which gives gray 94.
    const Integer gray = (77 * GetRValue(rgb) + 150 * GetGValue(rgb) + 29 * GetBValue(rgb)) >> 8;
    return TColor(RGB(gray, gray, gray));
}

TFont* TCustomDBAxisGridQz::GetTitleFont()
{
    throw Exception(QStringLiteral("Write TCustomDBAxisGridQz.GetTitleFont in the inherited class"));
}

bool TCustomDBAxisGridQz::IsCustomStyleElementColors() { return false; }
bool TCustomDBAxisGridQz::IsFixed3D() { return true; }
void TCustomDBAxisGridQz::BarRemoved(TAxisBarQz*) {}
void TCustomDBAxisGridQz::DataChanged() {}

void TCustomDBAxisGridQz::EditButtonClick()
{
    if (OnEditButtonClick)
        OnEditButtonClick(this);
}

void TCustomDBAxisGridQz::GetCellParams(TAxisBarQz*, TFont*, TGridDrawState, TColor&) {}

void TCustomDBAxisGridQz::FillFieldList(TStrings* List)
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    if (!dataSet)
        return;
    // Names are appended; whatever List already holds is kept.
    for (TField* field : dataSet->Fields())
        List->Add(field->GetFieldName());
}

void TCustomDBAxisGridQz::Scroll(Integer) {}
void TCustomDBAxisGridQz::SetColumnAttributes() {}
void TCustomDBAxisGridQz::UpdateActive() {}
void TCustomDBAxisGridQz::ExecuteEditButtonAction(TEditButtonQz* Button, bool& Handled, bool Down,
                                                  TEditButtonControlQz* Control)
{
    const Integer index = GetSelectedIndex();
    // The bar is null when no valid index is selected, and the call is forwarded all the same.
    TAxisBarQz* bar = index >= 0 && index < GetAxisBars()->GetCount() ? GetAxisBars()->GetItem(index) : nullptr;
    // The centre takes Control, Down, Handled, while this method has Handled, Down, Control.
    // Handled travels by reference, so the centre's answer reaches the caller.
    GetCenter()->ExecuteEditButtonAction(this, bar, Button, Control, Down, Handled);
}
void TCustomDBAxisGridQz::FillBarPopupMenu(TAxisBarQz* Bar, TPopupMenu* Menu)
{
    GetCenter()->FillBarPopupMenu(this, Bar, Menu);
}

void TCustomDBAxisGridQz::GetBarCell(TAxisBarQz*, Integer& ACol, Integer& ARow)
{
    // Bar is ignored: the answer is the grid's current cell, whichever bar was asked for.
    ACol = GetCol();
    ARow = GetRow();
}

void TCustomDBAxisGridQz::BarLookupChanged(TAxisBarQz*) {}

void TCustomDBAxisGridQz::SetSelectedIndex(Integer)
{
    throw Exception(QStringLiteral(" TCustomDBAxisGridQz.SetSelectedIndex must be realized in the inherited class."));
}

void TCustomDBAxisGridQz::SetTitleFont(TFont*)
{
    throw Exception(QStringLiteral("Write TCustomDBAxisGridQz.SetTitleFont in the inherited class"));
}

Integer TCustomDBAxisGridQz::GetCellTreeIndent() { return 0; }

void TCustomDBAxisGridQz::CancelEdit() {}

