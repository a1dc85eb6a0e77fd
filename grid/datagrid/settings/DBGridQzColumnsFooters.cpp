// Column footers: their stored and default values, their aggregates in the
// grid's sum list, the footer texts, the grid-level footer defaults and the
// group-footer value events.
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"

#include "Cleanup.h"
#include "KestrumVCL.h"

// ---------------------------------------------------------------------------
// TColumnFooterQz: life cycle

TColumnFooterQz::TColumnFooterQz(TCollection* Collection) : TColumnFooterQz(Collection, nullptr)
{
    // The delegated constructor has already taken FColumn from the collection, so the grid can be
    // reached here. A footer made through CreateForColumn skips this repaint request.
    InvalidateGridFooter();
}

// A footer inside a TColumnFootersQz takes its column from that collection, whatever Column was
// passed. Column counts only for a footer outside such a collection.
TColumnFooterQz::TColumnFooterQz(TCollection* Collection, TColumnQz* Column)
    : TCollectionItem(Collection), FColumn(Column), FFont(std::make_unique<TFont>())
{
    if (auto* footers = dynamic_cast<TColumnFootersQz*>(Collection))
        FColumn = footers->GetColumn();
    // The default font is copied in before the change event is attached on the next line, so
    // building the footer does not mark its font as assigned.
    RefreshDefaultFont();
    FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TColumnFooterQz* TColumnFooterQz::CreateForColumn(TColumnQz* Column)
{
    // The footer belongs to no collection, so whoever receives it has to delete it.
    return new TColumnFooterQz(nullptr, Column);
}

TColumnFooterQz::~TColumnFooterQz()
{
    // The handler captures this, so it is detached before the footer goes away.
    FFont->OnChange = nullptr;
    InvalidateGridFooter();
    // GetDBSum returns null when the sum list has already dropped the aggregate. Deleting FDBSum
    // directly could then free it a second time.
    delete GetDBSum();
}

void TColumnFooterQz::PublishProperties(TPropPublisher& p)
{
    // The Stored predicates keep a value that merely follows its default out of the stream, so
    // after loading it still follows the grid, the column or the field.
    p.Add("Alignment", &TColumnFooterQz::GetAlignment, &TColumnFooterQz::SetAlignment)
        .Stored(&TColumnFooterQz::IsAlignmentStored);
    p.Add("Color", &TColumnFooterQz::GetColor, &TColumnFooterQz::SetColor)
        .TypeName("TColor")
        .Stored(&TColumnFooterQz::IsColorStored);
    p.Add("DisplayFormat", &TColumnFooterQz::GetDisplayFormat, &TColumnFooterQz::SetDisplayFormat);
    p.Add("EndEllipsis", &TColumnFooterQz::GetEndEllipsis, &TColumnFooterQz::SetEndEllipsis).Default(0);
    p.Add("FieldName", &TColumnFooterQz::GetFieldName, &TColumnFooterQz::SetFieldName);
    p.Add("Font", &TColumnFooterQz::GetFont, &TColumnFooterQz::SetFont).Stored(&TColumnFooterQz::IsFontStored);
    p.Add("ToolTips", &TColumnFooterQz::GetToolTips, &TColumnFooterQz::SetToolTips)
        .Stored(&TColumnFooterQz::IsToolTipsStored);
    p.Add("Value", &TColumnFooterQz::GetValue, &TColumnFooterQz::SetValue);
    p.Add("ValueType", &TColumnFooterQz::GetValueType, &TColumnFooterQz::SetValueType).Default(fvtNon);
    p.Add("WordWrap", &TColumnFooterQz::GetWordWrap, &TColumnFooterQz::SetWordWrap).Default(0);
}

TCustomDBGridQz* TColumnFooterQz::GetGrid() const
{
    return FColumn ? FColumn->GetGrid() : nullptr;
}

void TColumnFooterQz::InvalidateGridFooter()
{
    if (TCustomDBGridQz* grid = GetGrid())
        grid->InvalidateFooter();
}

// Font changes pass true for AllColumns. The other setters that report a change pass false.
void TColumnFooterQz::Changed(bool AllColumns)
{
    if (FColumn)
        FColumn->BarChanged(AllColumns);
}

// Alignment, Color and Font are copied only where the source has them assigned, so a value
// assigned here survives when the source merely uses its default. ToolTips is copied by its
// effective value and therefore becomes assigned here in either case.
void TColumnFooterQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TColumnFooterQz*>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    if (source->FAssignedValues.Contains(cfvAlignmentQz))
        SetAlignment(source->FAlignment);
    if (source->FAssignedValues.Contains(cfvColorQz))
        SetColor(source->FColor);
    if (source->FAssignedValues.Contains(cfvFontQz))
        SetFont(source->FFont.get());
    SetEndEllipsis(source->FEndEllipsis);
    // Both this setter and SetFieldName bring the aggregate up to date. If the type changes to
    // fvtSum, the sum is first set up with the old field name and the next line points it at the
    // new one.
    SetValueType(source->FValueType);
    SetFieldName(source->FFieldName);
    SetValue(source->FValue);
    SetWordWrap(source->FWordWrap);
    SetDisplayFormat(source->FDisplayFormat);
    SetToolTips(source->GetToolTips());
}

void TColumnFooterQz::RestoreDefaults()
{
    // This is read before the set is cleared, because Changed needs to know whether the font may
    // look different now.
    const bool fontWasAssigned = FAssignedValues.Contains(cfvFontQz);
    // RefreshDefaultFont returns at once while the font counts as assigned, so the set has to be
    // emptied first. FAlignment, FColor and FToolTips keep their old contents, which the getters
    // ignore until they are assigned again.
    FAssignedValues = {};
    RefreshDefaultFont();
    Changed(fontWasAssigned);
}

// ---------------------------------------------------------------------------
// TColumnFooterQz: values and their defaults

TAlignment TColumnFooterQz::DefaultAlignment() const
{
    // The footer lines up with the column's data: a right-aligned field gives a right-aligned
    // footer. Without a column or field the text goes to the left.
    TField* field = FColumn ? FColumn->GetField() : nullptr;
    return field ? field->GetAlignment() : taLeftJustify;
}

TColor TColumnFooterQz::DefaultColor() const
{
    TCustomDBGridQz* grid = GetGrid();
    return grid ? grid->GetFooterColor() : clWindow;
}

// The grid's footer font comes first, then the column's font when there is no grid. Null is
// possible without a column, and RefreshDefaultFont then leaves the own font as it is.
TFont* TColumnFooterQz::DefaultFont() const
{
    if (TCustomDBGridQz* grid = GetGrid())
        return grid->GetFooterFont();
    return FColumn ? FColumn->GetFont() : nullptr;
}

bool TColumnFooterQz::DefaultToolTips() const
{
    TCustomDBGridQz* grid = GetGrid();
    return grid && grid->GetColumnDefValues()->GetFooter()->GetToolTips();
}

TAlignment TColumnFooterQz::GetAlignment() const
{
    return FAssignedValues.Contains(cfvAlignmentQz) ? FAlignment : DefaultAlignment();
}

void TColumnFooterQz::SetAlignment(TAlignment Value)
{
    // An equal value is skipped only if it was already assigned. Setting the current default
    // explicitly still marks it, so a later change of the field's alignment no longer shows
    // through.
    if (FAssignedValues.Contains(cfvAlignmentQz) && FAlignment == Value)
        return;
    FAlignment = Value;
    FAssignedValues.Include(cfvAlignmentQz);
    Changed(false);
}

bool TColumnFooterQz::IsAlignmentStored() const
{
    // An assigned value equal to the default is not stored. If the field is right-aligned and
    // taRightJustify was set by hand, nothing is written, and after loading the footer follows the
    // field again.
    return FAssignedValues.Contains(cfvAlignmentQz) && FAlignment != DefaultAlignment();
}

TColor TColumnFooterQz::GetColor() const
{
    return FAssignedValues.Contains(cfvColorQz) ? FColor : DefaultColor();
}

void TColumnFooterQz::SetColor(TColor Value)
{
    if (FAssignedValues.Contains(cfvColorQz) && FColor == Value)
        return;
    FColor = Value;
    FAssignedValues.Include(cfvColorQz);
    Changed(false);
}

bool TColumnFooterQz::IsColorStored() const
{
    return FAssignedValues.Contains(cfvColorQz) && FColor != DefaultColor();
}

bool TColumnFooterQz::GetToolTips() const
{
    return FAssignedValues.Contains(cfvToolTipsQz) ? FToolTips : DefaultToolTips();
}

void TColumnFooterQz::SetToolTips(bool Value)
{
    FToolTips = Value;
    FAssignedValues.Include(cfvToolTipsQz);
}

// Only an explicit True is stored.
bool TColumnFooterQz::IsToolTipsStored() const
{
    return FAssignedValues.Contains(cfvToolTipsQz) && FToolTips;
}

TFont* TColumnFooterQz::GetFont() const
{
    // The own font is brought up to date at each read, so a changed grid footer font shows up
    // without any notification. The returned object is the live one: editing it fires FontChanged,
    // which makes it assigned and ends the following.
    RefreshDefaultFont();
    return FFont.get();
}

// Copies the default font into the own one with the change event detached,
// so that the copy leaves the font unassigned.
void TColumnFooterQz::RefreshDefaultFont() const
{
    if (FAssignedValues.Contains(cfvFontQz))
        return;
    TFont* source = DefaultFont();
    if (!source || source == FFont.get())
        return;
    // The colour is compared separately because it is not part of the font handle. Two fonts can
    // share a handle and still differ in colour.
    if (source->GetHandle() == FFont->GetHandle() && source->GetColor() == FFont->GetColor())
        return;
    TNotifyEvent handler = std::move(FFont->OnChange);
    // A function object that has been moved from may still hold something callable, so it is
    // cleared explicitly. Otherwise Assign could reach FontChanged and turn the default into an
    // assigned font.
    FFont->OnChange = nullptr;
    FFont->Assign(source);
    FFont->OnChange = std::move(handler);
}

void TColumnFooterQz::FontChanged()
{
    // From here on RefreshDefaultFont leaves the font alone, until RestoreDefaults clears the
    // mark.
    FAssignedValues.Include(cfvFontQz);
    Changed(true);
}

void TColumnFooterQz::SetEndEllipsis(bool Value)
{
    FEndEllipsis = Value;
    Changed(false);
}

void TColumnFooterQz::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    Changed(false);
}

void TColumnFooterQz::SetValue(const String& Value)
{
    FValue = Value;
    Changed(false);
}

void TColumnFooterQz::SetDisplayFormat(const String& Value)
{
    if (FDisplayFormat == Value)
        return;
    FDisplayFormat = Value;
    Changed(false);
}

void TColumnFooterQz::SetFieldName(const String& Value)
{
    FFieldName = Value;
    // The aggregate is bound to a field name, so it must follow the new one. For a type without an
    // aggregate this creates nothing.
    EnsureSumValue();
    Changed(false);
}

void TColumnFooterQz::SetValueType(TFooterValueType Value)
{
    if (FValueType == Value)
        return;
    FValueType = Value;
    // A change from fvtSum to fvtAvg reuses the same sum item with another operation, while a
    // change to fvtStaticText deletes it. The early return above also means that setting the same
    // type again does not restore a lost sum.
    EnsureSumValue();
    Changed(false);
}

// ---------------------------------------------------------------------------
// TColumnFooterQz: the aggregate

// The remembered aggregate while it is still an item of the grid's sum
// list: replacing the list's contents frees it behind the footer's back.
TDBSum* TColumnFooterQz::GetDBSum() const
{
    TCustomDBGridQz* grid = GetGrid();
    if (!FDBSum || !grid)
        return nullptr;
    TDBSumCollection* sums = grid->GetSumList()->GetSumCollection();
    // The remembered pointer is only compared with the list's items and not dereferenced, since it
    // may point to an item that was already freed.
    for (Integer i = 0; i < sums->GetCount(); ++i)
        if (sums->SumAt(i) == FDBSum)
            return FDBSum;
    return nullptr;
}

// Call this only for fvtSum, fvtAvg or fvtCount, because every type other than the first and last
// ends up as an average. FColumn must be set, which holds once GetGrid has returned a grid.
void TColumnFooterQz::SetUpSum(TDBSum* Sum) const
{
    if (FValueType == fvtCount) {
        Sum->SetGroupOperation(goCount);
        // A count belongs to no field. GetFooterValueText looks it up with the same empty name, so
        // both places must agree.
        Sum->SetFieldName(String());
        return;
    }
    Sum->SetGroupOperation(FValueType == fvtSum ? goSum : goAvg);
    // An empty FieldName means the column's own field. GetFooterValueText applies the same
    // fallback when it searches for the sum.
    Sum->SetFieldName(FFieldName.isEmpty() ? FColumn->GetFieldName() : FFieldName);
}

// Brings the footer's item in the sum list in line with ValueType and FieldName: a live item is
// set up again or deleted, and a needed one that is absent is added. Repeated calls do not add a
// second item, as FDBSum remembers the first. Without a grid nothing happens.
void TColumnFooterQz::EnsureSumValue()
{
    TCustomDBGridQz* grid = GetGrid();
    if (!grid)
        return;
    const bool aggregates = FValueType == fvtSum || FValueType == fvtAvg || FValueType == fvtCount;
    if (TDBSum* sum = GetDBSum()) {
        if (aggregates) {
            SetUpSum(sum);
        } else {
            delete sum;
            FDBSum = nullptr;
        }
        return;
    }
    // Here the pointer is null or refers to an item no longer in the list, so it is forgotten
    // before a new sum may be added.
    FDBSum = nullptr;
    if (!aggregates)
        return;
    TDBSumCollection* sums = grid->GetSumList()->GetSumCollection();
    // Adding the item and giving it its operation and field are bracketed as one update of the
    // list, because a sum just added has neither yet.
    sums->BeginUpdate();
    RunThen(
        [&] {
            FDBSum = sums->Add();
            SetUpSum(FDBSum);
        },
        [&] { sums->EndUpdate(); });
}

TPersistent* TColumnFootersQz::GetOwner() const
{
    return FColumn;
}

// Covers the column's own footer and those of its collection. Aggregates that vanished when the
// sum list was replaced are added again, and the ones still present are just set up anew.
void TColumnQz::EnsureSumValues()
{
    FFooter->EnsureSumValue();
    for (Integer i = 0; i < FFooters->GetCount(); ++i)
        FFooters->GetItem(i)->EnsureSumValue();
}

// ---------------------------------------------------------------------------
// TColumnFooterDefValuesQz

void TColumnFooterDefValuesQz::PublishProperties(TPropPublisher& p)
{
    p.Add("ToolTips", &TColumnFooterDefValuesQz::GetToolTips, &TColumnFooterDefValuesQz::SetToolTips).Default(0);
}

void TColumnFooterDefValuesQz::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TColumnFooterDefValuesQz*>(Source))
        FToolTips = source->FToolTips;
    else
        TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------
// The grid's footer rows and texts

TFont* TCustomDBGridQz::GetFooterFont()
{
    return FPrivate->FooterParams->GetFont();
}

void TCustomDBGridQz::SetFooterFont(TFont* Value)
{
    FPrivate->FooterParams->SetFont(Value);
}

namespace {

Extended CurrencyToFloat(Currency Value)
{
    // Currency keeps a scaled integer, with four decimals in its usual form, so 123450 stands for
    // 12.345. The conversion comes before the division, which would otherwise cut off the
    // decimals.
    return Extended(Value.Value) / Currency::Scale;
}

bool IsIntegerFieldType(TFieldType Type)
{
    return Type == ftSmallint || Type == ftInteger || Type == ftWord || Type == ftAutoInc || Type == ftLargeint;
}

// A sum or average V of Field, formatted by Format, else by the field's
// own display format, else by the rules of its type.
String FormatAggregate(TField* Field, const String& Format, Currency V)
{
    const Extended value = CurrencyToFloat(V);
    const auto* numeric = dynamic_cast<TNumericField*>(Field);
    const String fieldFormat = numeric ? numeric->GetDisplayFormat() : String();
    const TFieldType type = Field->GetDataType();
    const Integer currencyDecimals = FormatSettingsProxyQz()->GetCurrencyDecimals();
    if (IsIntegerFieldType(type)) {
        if (!Format.isEmpty())
            return FormatFloat(Format, value);
        if (!fieldFormat.isEmpty())
            return FormatFloat(fieldFormat, value);
        // Only an unformatted result loses its decimals. An average of 7.75 over an integer field
        // shows as 7, and with the format 0.00 as 7.75.
        return IntToStr(Int64(std::trunc(value)));
    }
    if (type == ftFloat || type == ftCurrency) {
        if (!Format.isEmpty())
            return FormatFloat(Format, value);
        if (!fieldFormat.isEmpty())
            return FormatFloat(fieldFormat, value);
        const auto* floatField = dynamic_cast<TFloatField*>(Field);
        const bool currency = floatField && floatField->GetCurrency();
        // A float or currency type whose field is not a TFloatField gets 15 significant digits and
        // the general notation.
        const Integer precision = floatField ? floatField->GetPrecision() : 15;
        return FloatToStrF(value, currency ? ffCurrency : ffGeneral, precision, currency ? currencyDecimals : 0);
    }
    if (type == ftBCD || type == ftFMTBcd) {
        if (!Format.isEmpty())
            return FormatFloat(Format, value);
        if (!fieldFormat.isEmpty())
            return FormatCurr(fieldFormat, V);
        const auto* bcdField = dynamic_cast<TBCDField*>(Field);
        const bool currency = bcdField && bcdField->GetCurrency();
        return CurrToStrF(V, currency ? ffCurrency : ffGeneral, currency ? currencyDecimals : 0);
    }
    // Other field types have no meaningful total and show 0, even when a format is given.
    return QStringLiteral("0");
}

// The value text of Field formatted by Format: its display text without a
// format; with one, empty for Null, FormatFloat for numbers and date-time
// formatting for dates and times.
String FormatFieldValue(TField* Field, const String& Format)
{
    if (Format.isEmpty())
        return Field->GetDisplayText();
    // Null has to be caught before the conversions below, which would read it as zero and print a
    // formatted 0 or a base date.
    if (Field->IsNull())
        return String();
    if (dynamic_cast<TNumericField*>(Field))
        return FormatFloat(Format, Field->GetAsFloat());
    if (dynamic_cast<TDateTimeField*>(Field)) {
        String text;
        DateTimeToString(text, Format, Field->GetAsDateTime());
        return text;
    }
    // A format has no effect on text and other remaining types.
    return Field->GetDisplayText();
}

} // namespace

// The footer text of Column in FooterRow before OnGetFooterParams.
void TCustomDBGridQz::GetFooterValueText(Integer FooterRow, TColumnQz* Column, String& Text)
{
    // Cleared first, so each early return below leaves a defined text: empty for most types, 0 for
    // sums and averages.
    Text = String();
    TColumnFooterQz* footer = Column->UsedFooter(FooterRow);
    TDataSource* source = GetDataSource();
    TDataSet* dataSet = source ? source->GetDataSet() : nullptr;
    switch (footer->GetValueType()) {
    case fvtSum:
    case fvtAvg: {
        // This 0 remains when there is no dataset or the field is not found in it.
        Text = QStringLiteral("0");
        const String fieldName = footer->GetFieldName().isEmpty() ? Column->GetFieldName() : footer->GetFieldName();
        TField* field = dataSet ? dataSet->FindField(fieldName) : nullptr;
        if (!field)
            return;
        const TGroupOperation operation = footer->GetValueType() == fvtSum ? goSum : goAvg;
        // The sum is found by operation and field name, not through the footer's own pointer. Two
        // footers that both sum the same field can therefore show the same item.
        TDBSum* sum = FPrivate->SumList->GetSumCollection()->FindSum(operation, field->GetFieldName());
        Text = FormatAggregate(field, footer->GetDisplayFormat(), sum ? sum->GetSumValue() : Currency());
        return;
    }
    case fvtCount: {
        TDBSum* sum = FPrivate->SumList->GetSumCollection()->FindSum(goCount, String());
        // Without a count item the footer shows 0, still passed through the display format if
        // there is one.
        const Extended count = sum ? CurrencyToFloat(sum->GetSumValue()) : 0;
        Text =
            footer->GetDisplayFormat().isEmpty() ? FloatToStr(count) : FormatFloat(footer->GetDisplayFormat(), count);
        return;
    }
    case fvtFieldValue: {
        // Unlike the aggregates, a field value does not fall back to the column's field, so an
        // empty FieldName leaves the text empty.
        if (!dataSet || !dataSet->GetActive() || footer->GetFieldName().isEmpty())
            return;
        // An unknown name gives an empty text: the footer is painted and
        // measured on every repaint, where raising would repeat forever.
        if (TField* field = dataSet->FindField(footer->GetFieldName()))
            Text = FormatFieldValue(field, footer->GetDisplayFormat());
        return;
    }
    case fvtStaticText: Text = footer->GetValue(); return;
    case fvtNon: return;
    }
}

void TCustomDBGridQz::GetFooterParams(Integer DataCol, Integer Row, TColumnQz* Column, TFont* AFont,
                                      TColor& Background, TAlignment& Alignment, TGridDrawState State, String& Text)
{
    // Background, Alignment and Text are references and AFont is a pointer, so the handler changes
    // the caller's values directly.
    if (OnGetFooterParams)
        OnGetFooterParams(this, DataCol, Row, Column, AFont, Background, Alignment, State, Text);
}

// ---------------------------------------------------------------------------
// Group-footer value events

// The cell's column's event first, the grid's unless that one set
// Processed; neither while loading.
void TCustomDBGridQz::DoDataGroupFooterAggregateValue(TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
                                                      TGridDataGroupFooterColumnItemQz* FooterColumnItem,
                                                      Variant& AValue, TGroupDataTreeNodeQz* Node, bool& Processed)
{
    if (GetComponentState().Contains(csLoading))
        return;
    // AValue is passed by reference, so the grid's event sees whatever the column's handler left
    // in it. A Processed that is already true on entry does not stop the column's event, only the
    // grid's.
    if (Column && Column->OnDataGroupFooterAggregateValue)
        Column->OnDataGroupFooterAggregateValue(this, Column, GroupFooter, FooterColumnItem, AValue, Node, Processed);
    if (!Processed && OnDataGroupFooterAggregateValue)
        OnDataGroupFooterAggregateValue(this, Column, GroupFooter, FooterColumnItem, AValue, Node, Processed);
}

void TCustomDBGridQz::DoDataGroupFooterFinalizeValue(TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
                                                     TGridDataGroupFooterColumnItemQz* FooterColumnItem,
                                                     Variant& AValue, bool& Processed)
{
    if (GetComponentState().Contains(csLoading))
        return;
    // A null Column, or one without a handler, leaves the decision to the grid's event.
    if (Column && Column->OnDataGroupFooterFinalizeValue)
        Column->OnDataGroupFooterFinalizeValue(this, Column, GroupFooter, FooterColumnItem, AValue, Processed);
    if (!Processed && OnDataGroupFooterFinalizeValue)
        OnDataGroupFooterFinalizeValue(this, Column, GroupFooter, FooterColumnItem, AValue, Processed);
}

void TCustomDBGridQz::DoDataGroupFooterToDisplayText(TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
                                                     TGridDataGroupFooterColumnItemQz* FooterColumnItem,
                                                     Variant& AValue, String& DisplayValue, bool& Processed)
{
    if (GetComponentState().Contains(csLoading))
        return;
    // DisplayValue is shared in the same way as AValue: text set by the column without Processed
    // can still be replaced by the grid's handler.
    if (Column && Column->OnDataGroupFooterToDisplayText)
        Column->OnDataGroupFooterToDisplayText(this, Column, GroupFooter, FooterColumnItem, AValue, DisplayValue,
                                               Processed);
    if (!Processed && OnDataGroupFooterToDisplayText)
        OnDataGroupFooterToDisplayText(this, Column, GroupFooter, FooterColumnItem, AValue, DisplayValue, Processed);
}
