// Grid-level defaults of the bars and the settings of a bar's drop-down box.
#include "DBAxisGridsQzGrid.h"
#include "DBLookupGridsQz.h"

namespace {

// Holds the defaults a grid gives its bars and their titles, and the settings of a bar's drop-down
// box. Title colour and alignment are read from the grid until set, and a bit in FAssignedValues
// records that they were. Most setters act only on a change and then repaint the grid or lay it
// out again. The drop-down box passes its options, local sorting, columns and column defaults to
// the bar's data list through BoxOwner, and falls back to empty values when the bar has no such
// interface.
constexpr Byte ColorAssigned = 1;
// The constants are separate bits, so an FAssignedValues of 3 means that both colour and alignment
// are set.
constexpr Byte AlignmentAssigned = 2;

// Stores a changed value and runs the reaction.
template <class T>
void SetAndReact(T& Field, const T& Value, const std::function<void()>& React)
{
    // An equal value ends here, so setting the same value again costs no repaint. A new value is
    // stored before the reaction, which can then already read it.
    if (Field == Value)
        return;
    Field = Value;
    if (React)
        React();
}

} // namespace

// ---------------------------------------------------------------------------
// TAxisBarCaptionDefValuesQz

TPersistent* TAxisBarCaptionDefValuesQz::GetOwner() const
{
    return FOwner;
}

TCustomDBAxisGridQz* TAxisBarCaptionDefValuesQz::GetGrid() const
{
    return FOwner->GetGrid();
}

TAlignment TAxisBarCaptionDefValuesQz::GetAlignment() const
{
    // While unassigned, the alignment is taken from the grid on each read, so it follows later
    // changes of the grid's title alignment.
    return (FAssignedValues & AlignmentAssigned) ? FAlignment : GetDefaultAlignment();
}

void TAxisBarCaptionDefValuesQz::SetAlignment(TAlignment Value)
{
    // The value alone is not enough to leave early: setting a value equal to FAlignment while the
    // bit is clear must still set the bit, or the title would go on following the grid.
    if ((FAssignedValues & AlignmentAssigned) && FAlignment == Value)
        return;
    FAlignment = Value;
    FAssignedValues |= AlignmentAssigned;
    GetGrid()->LayoutChanged();
}

TColor TAxisBarCaptionDefValuesQz::GetColor() const
{
    return (FAssignedValues & ColorAssigned) ? FColor : GetDefaultColor();
}

void TAxisBarCaptionDefValuesQz::SetColor(TColor Value)
{
    // The same rule as for the alignment, but a colour does not affect sizes, so a repaint is
    // enough.
    if ((FAssignedValues & ColorAssigned) && FColor == Value)
        return;
    FColor = Value;
    FAssignedValues |= ColorAssigned;
    GetGrid()->Invalidate();
}

bool TAxisBarCaptionDefValuesQz::IsAlignmentStored() const
{
    // An assigned value that equals the grid's present default is not reported as stored, even
    // though its bit is set.
    return (FAssignedValues & AlignmentAssigned) && FAlignment != GetDefaultAlignment();
}

bool TAxisBarCaptionDefValuesQz::IsColorStored() const
{
    return (FAssignedValues & ColorAssigned) && FColor != GetDefaultColor();
}

void TAxisBarCaptionDefValuesQz::SetEndEllipsis(bool Value)
{
    SetAndReact(FEndEllipsis, Value, [this] { GetGrid()->Invalidate(); });
}

void TAxisBarCaptionDefValuesQz::SetOrientation(TTextOrientationQz Value)
{
    // Turning the text can change the space a title needs, so the grid is laid out again and not
    // just repainted.
    SetAndReact(FOrientation, Value, [this] { GetGrid()->LayoutChanged(); });
}

TAlignment TAxisBarCaptionDefValuesQz::GetDefaultAlignment() const
{
    return GetGrid()->GetDefaultTitleAlignment();
}

TColor TAxisBarCaptionDefValuesQz::GetDefaultColor() const
{
    return GetGrid()->GetFixedColor();
}

void TAxisBarCaptionDefValuesQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TAxisBarCaptionDefValuesQz*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Only values set in the source are copied. Where the source follows its grid, a value already
    // assigned here stays assigned.
    if (source->FAssignedValues & AlignmentAssigned)
        SetAlignment(source->FAlignment);
    if (source->FAssignedValues & ColorAssigned)
        SetColor(source->FColor);
    SetEndEllipsis(source->FEndEllipsis);
    SetOrientation(source->FOrientation);
    // These two are copied directly and cause no repaint by themselves.
    FTitleButton = source->FTitleButton;
    FToolTips = source->FToolTips;
}

// ---------------------------------------------------------------------------
// TAxisBarDefValuesQz

TAxisBarDefValuesQz::TAxisBarDefValuesQz(TCustomDBAxisGridQz* Grid) : FGrid(Grid)
{
}

TAxisBarDefValuesQz::~TAxisBarDefValuesQz() = default;

TPersistent* TAxisBarDefValuesQz::GetOwner() const
{
    return FGrid;
}

TAxisBarCaptionDefValuesQz* TAxisBarDefValuesQz::CreateTitleDefValues()
{
    // The new object belongs to the caller; GetTitle puts it in FTitle, which deletes it.
    return new TAxisBarCaptionDefValuesQz(this);
}

TAxisBarCaptionDefValuesQz* TAxisBarDefValuesQz::GetTitle()
{
    // The title defaults are created on first request, so callers get a valid object and need no
    // null test.
    if (!FTitle)
        FTitle.reset(CreateTitleDefValues());
    return FTitle.get();
}

void TAxisBarDefValuesQz::SetAlwaysShowEditButton(bool Value)
{
    SetAndReact(FAlwaysShowEditButton, Value, [this] { FGrid->Invalidate(); });
}

void TAxisBarDefValuesQz::SetEndEllipsis(bool Value)
{
    SetAndReact(FEndEllipsis, Value, [this] { FGrid->Invalidate(); });
}

void TAxisBarDefValuesQz::SetHighlightRequired(bool Value)
{
    SetAndReact(FHighlightRequired, Value, [this] { FGrid->Invalidate(); });
}

void TAxisBarDefValuesQz::SetLayout(TTextLayout Value)
{
    SetAndReact(FLayout, Value, [this] { FGrid->Invalidate(); });
}

void TAxisBarDefValuesQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TAxisBarDefValuesQz*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Asking the source for its title creates it there if it did not exist yet.
    SetTitle(source->GetTitle());
    SetAlwaysShowEditButton(source->FAlwaysShowEditButton);
    SetEndEllipsis(source->FEndEllipsis);
    // From here on the values are copied without a repaint, unlike the two setters above.
    FAutoDropDown = source->FAutoDropDown;
    FDblClickNextVal = source->FDblClickNextVal;
    FToolTips = source->FToolTips;
    FDropDownSizing = source->FDropDownSizing;
    FDropDownShowTitles = source->FDropDownShowTitles;
}

// ---------------------------------------------------------------------------
// TColumnDropDownBoxQz

TColumnDropDownBoxQz::TColumnDropDownBoxQz(TAxisBarQz* Bar)
    : FBar(Bar), FSpecRow(std::make_unique<TSpecRowQz>(this))
{
}

TColumnDropDownBoxQz::~TColumnDropDownBoxQz() = default;

void TColumnDropDownBoxQz::PublishProperties(TPropPublisher& p)
{
    using D = TColumnDropDownBoxQz;
    p.Add("AutoFitColWidths", &D::GetAutoFitColWidths, &D::SetAutoFitColWidths).Default(true);
    p.Add("ColumnDefValues", &D::GetColumnDefValues, &D::SetColumnDefValues);
    // Columns counts as stored only when IsColumnsStored finds customized columns.
    p.Add("Columns", &D::GetColumns, &D::SetColumns).Stored(&D::IsColumnsStored);
    p.Add("ListFieldNames", &D::GetListFieldNames, &D::SetListFieldNames);
    p.Add("ListSource", &D::GetListSource, &D::SetListSource);
    p.Add("ListSourceAutoFilter", &D::GetListSourceAutoFilter, &D::SetListSourceAutoFilter).Default(false);
    p.Add("ListSourceAutoFilterType", &D::GetListSourceAutoFilterType, &D::SetListSourceAutoFilterType)
        .Default(lsftBeginsWithQz);
    p.Add("Options", &D::GetOptions, &D::SetOptions).Default(TDBLookupGridQzOptions{dlgColLinesQz}.Mask());
    p.Add("SortLocal", &D::GetSortLocal, &D::SetSortLocal).Default(false);
    p.Add("UseMultiTitle", &D::GetUseMultiTitle, &D::SetUseMultiTitle).Default(false);
}

TPersistent* TColumnDropDownBoxQz::GetOwner() const
{
    return FBar;
}

IColumnDropDownBoxOwnerQz* TColumnDropDownBoxQz::BoxOwner() const
{
    // The bar is asked at run time whether it also implements the owner interface. The result is
    // null if it does not, so each use here tests it first.
    return dynamic_cast<IColumnDropDownBoxOwnerQz*>(FBar);
}

void TColumnDropDownBoxQz::SetListSource(TDataSource* Value)
{
    if (FListSource == Value)
        return;
    // The source is kept even when the bar has no owner interface. With one, the owner asks to be
    // told when the source is destroyed, and the data list gets the same source so that both
    // agree.
    FListSource = Value;
    if (IColumnDropDownBoxOwnerQz* owner = BoxOwner()) {
        owner->FreeNotification(Value);
        owner->GetDataList()->SetDataSourceChecked(Value);
    }
}

TDBLookupGridQzOptions TColumnDropDownBoxQz::GetOptions() const
{
    // The options live with the owner and not here; without one the set is empty, and SetOptions
    // does nothing.
    IColumnDropDownBoxOwnerQz* owner = BoxOwner();
    return owner ? owner->GetLookupOptions() : TDBLookupGridQzOptions();
}

void TColumnDropDownBoxQz::SetOptions(TDBLookupGridQzOptions Value)
{
    if (IColumnDropDownBoxOwnerQz* owner = BoxOwner())
        owner->SetLookupOptions(Value);
}

bool TColumnDropDownBoxQz::GetSortLocal() const
{
    IColumnDropDownBoxOwnerQz* owner = BoxOwner();
    return owner && owner->GetDataList()->GetSortLocal();
}

void TColumnDropDownBoxQz::SetSortLocal(bool Value)
{
    if (IColumnDropDownBoxOwnerQz* owner = BoxOwner())
        owner->GetDataList()->SetSortLocal(Value);
}

TAxisBarDefValuesQz* TColumnDropDownBoxQz::GetColumnDefValues() const
{
    IColumnDropDownBoxOwnerQz* owner = BoxOwner();
    return owner ? owner->GetDataList()->GetColumnDefValues() : nullptr;
}

void TColumnDropDownBoxQz::SetColumnDefValues(TAxisBarDefValuesQz* Value)
{
    // The values are copied into the data list's own object; the pointer passed in is not kept.
    if (TAxisBarDefValuesQz* defaults = GetColumnDefValues())
        defaults->Assign(Value);
}

TGridAxisBarsQz* TColumnDropDownBoxQz::GetColumns() const
{
    IColumnDropDownBoxOwnerQz* owner = BoxOwner();
    // The columns belong to the data list, so the result is null without an owner, and SetColumns
    // and IsColumnsStored both test for that.
    return owner ? owner->GetDataList()->GetColumns() : nullptr;
}

void TColumnDropDownBoxQz::SetColumns(TGridAxisBarsQz* Value)
{
    if (TGridAxisBarsQz* columns = GetColumns())
        columns->Assign(Value);
}

bool TColumnDropDownBoxQz::IsColumnsStored() const
{
    TGridAxisBarsQz* columns = GetColumns();
    return columns && columns->IsCustomized();
}

String TColumnDropDownBoxQz::GetListField() const
{
    // The first name of the list, without surrounding blanks: " Name ;City" gives "Name". An empty
    // list gives an empty text.
    return FListFieldNames.section(QLatin1Char(';'), 0, 0).trimmed();
}

// Lets other code supply the wildcard for datasets that are not memory tables. It may be left
// unset.
std::function<void(TDataSet* DataSet, String& Wildcard)> DataSetLikeWildcardHookQz;

void TColumnDropDownBoxQz::GetLikeWildcard(String& Text) const
{
    // The default is set first and stays when there is no dataset, no hook, or a hook that leaves
    // the text alone.
    Text = QStringLiteral("*");
    TDataSet* dataSet = FListSource ? FListSource->GetDataSet() : nullptr;
    if (!dataSet)
        return;
    if (auto* table = dynamic_cast<IMemTableQz*>(dataSet))
        Text = table->GetLikeWildcard();
    else if (DataSetLikeWildcardHookQz)
        DataSetLikeWildcardHookQz(dataSet, Text);
}

void TColumnDropDownBoxQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TColumnDropDownBoxQz*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    FAutoFitColWidths = source->FAutoFitColWidths;
    // Column defaults, columns and options are kept by the data lists, so they can be copied only
    // when both boxes have an owner. This test is also why GetColumns is used below without a null
    // test.
    if (source->BoxOwner() && BoxOwner()) {
        SetColumnDefValues(source->GetColumnDefValues());
        // Columns that were not customized in the source are not copied; the target's own are
        // cleared instead, so none of its old ones remain.
        if (source->IsColumnsStored())
            SetColumns(source->GetColumns());
        else
            GetColumns()->Clear();
        SetOptions(source->GetOptions());
    }
    FUseMultiTitle = source->FUseMultiTitle;
    // Goes through the setter, not the field, so that the data list receives the source as well.
    // Its columns and options are already in place by then.
    SetListSource(source->FListSource);
}
