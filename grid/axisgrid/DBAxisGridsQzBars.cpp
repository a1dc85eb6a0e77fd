// Bars (columns) of the axis grid: inherited values, field binding, the
// title, the main edit button and the bar collection.
#include "DBAxisGridsQzBars.h"
#include "DBAxisGridsQzGrid.h"
#include "DBLookupGridsQz.h"

#include "Cleanup.h"
#include "Forms.h"

// ---------------------------------------------------------------------------
// TAxisBarQz: life cycle

TAxisBarQz::TAxisBarQz(TCollection* Collection) : TCollectionItem(Collection)
{
    // FGrid stays null when the collection is not a grid's bar collection; the bar then works on
    // its own values and built-in defaults.
    if (auto* bars = dynamic_cast<TGridAxisBarsQz*>(Collection))
        FGrid = bars->GetGrid();
    if (!FGrid) {
        CreateParts();
        return;
    }
    // Made only for a bar with a grid, so FColCellParams is null in a bar without one.
    FColCellParams.reset(FGrid->CreateColCellParams());
    // The grid is put into an update only when the collection is not in one already. The flag is
    // kept so that EndUpdate is called exactly when BeginUpdate was.
    const bool bracket = Collection->GetUpdateCount() == 0;
    if (bracket)
        FGrid->BeginUpdate();
    RunThen(
        [&] {
            CreateParts();
        },
        [&] {
            if (bracket)
                FGrid->EndUpdate();
        });
}

// Builds the parts a bar needs from the start. The title, edit buttons, lookup data, pick and key
// lists and the data list are not among them; their getters create them on first request.
void TAxisBarQz::CreateParts()
{
    FDynProps = std::make_unique<TDynVarsQz>(this);
    FFont = std::make_unique<TFont>();
    // Copied before OnChange is attached, because FontChanged would mark the font as assigned and
    // the bar would stop following the default font.
    FFont->Assign(DefaultFont());
    FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
    FImeName = Screen ? Screen->GetDefaultIme() : String();
    FDropDownSpecRow = std::make_unique<TSpecRowQz>(this);
    FDropDownSpecRow->OnChange = [this](TSpecRowQz* Sender) { DropDownSpecRowChanged(Sender); };
    FDropDownBox = std::make_unique<TColumnDropDownBoxQz>(this);
    FMRUList = std::make_unique<TMRUListQz>(this);
    FImageChangeLink = std::make_unique<TChangeLink>();
    FImageChangeLink->OnChange = [this](TObject* Sender) { ImageListChange(Sender); };
    FDropDownFormParams = std::make_unique<TDropDownFormCallParamsQz>();
    FDropDownFormParams->OnChanged = [this](TDropDownFormCallParamsQz*) {
        if (FGrid)
            FGrid->Invalidate();
    };
    // The form parameters ask the bar through GetEditReadOnly, so read-only is worked out at the
    // time of the question and not stored with them.
    FDropDownFormParams->OnAdjustReadOnly = [this](bool& ReadOnly) { GetEditReadOnly(ReadOnly); };
}

TAxisBarQz::~TAxisBarQz()
{
    // The bar leaves its collection first, while all its parts still exist, in case leaving calls
    // back into it.
    SetCollection(nullptr);
    FColCellParams.reset();
    FDynProps.reset();
    FDropDownSpecRow.reset();
    FTitle.reset();
    FFont.reset();
    FPickList.reset();
    FKeyList.reset();
    FEditButton.reset();
    FEditButtons.reset();
    // The data list is held by a plain pointer and was created without an owner, so the bar has to
    // delete it.
    delete FDataList;
    FDropDownBox.reset();
    FMRUList.reset();
    // The image list must forget the link before the link is freed, or it would keep a dangling
    // pointer.
    if (FImageList)
        FImageList->UnRegisterChanges(FImageChangeLink.get());
    FImageChangeLink.reset();
    FDropDownFormParams.reset();
    FLookupData.reset();
    FDefaultPopupMenu.reset();
}

// The title is made on first use and not in the constructor, where a derived bar's CreateTitle
// would not be reached yet. The const_cast is needed because the creating method is not const.
TAxisBarTitleQz* TAxisBarQz::GetTitle() const
{
    if (!FTitle)
        FTitle.reset(const_cast<TAxisBarQz*>(this)->CreateTitle());
    return FTitle.get();
}

TAxisBarMainEditButtonQz* TAxisBarQz::GetEditButton() const
{
    if (!FEditButton) {
        FEditButton.reset(const_cast<TAxisBarQz*>(this)->CreateMainEditButton());
        // Attached after creation, so that later changes to the button are reported as a change of
        // this bar alone.
        FEditButton->OnChanged = [this](TEditButtonQz*) { const_cast<TAxisBarQz*>(this)->BarChanged(false); };
    }
    return FEditButton.get();
}

TEditButtonsQz* TAxisBarQz::GetEditButtons() const
{
    if (!FEditButtons) {
        FEditButtons.reset(const_cast<TAxisBarQz*>(this)->CreateEditButtons());
        FEditButtons->OnItemsChanged = [this](TCollectionItem*) { const_cast<TAxisBarQz*>(this)->BarChanged(false); };
    }
    return FEditButtons.get();
}

TDBLookupDataQz* TAxisBarQz::GetLookupData() const
{
    if (!FLookupData)
        FLookupData.reset(const_cast<TAxisBarQz*>(this)->CreateLookupData());
    return FLookupData.get();
}

TDataSource* TAxisBarQz::GetLookupGridDataSource()
{
    return FGrid ? FGrid->GetDataSource() : nullptr;
}

TComponent* TAxisBarQz::GetLookupGrid()
{
    return FGrid;
}

// The list is created without an owner and deleted by the destructor. Code that must not create it
// tests FDataList directly, as SetLookupDisplayFields does.
TPopupDataGridQz* TAxisBarQz::GetDataList()
{
    if (!FDataList) {
        FDataList = new TPopupDataGridQz(nullptr);
        FDataList->SetName(QStringLiteral("DataList"));
    }
    return FDataList;
}

// These return references to members of the data list, so even reading one of the events creates
// the list.
TCheckTitleQzBtnEvent& TAxisBarQz::OnDropDownBoxCheckButton() { return GetDataList()->OnCheckButton; }
TDrawColumnQzCellEvent& TAxisBarQz::OnDropDownBoxDrawColumnCell() { return GetDataList()->OnDrawColumnCell; }
TGetCellQzParamsEvent& TAxisBarQz::OnDropDownBoxGetCellParams() { return GetDataList()->OnGetCellParams; }
TNotifyEvent& TAxisBarQz::OnDropDownBoxSortMarkingChanged() { return GetDataList()->OnSortMarkingChanged; }
TTitleQzClickEvent& TAxisBarQz::OnDropDownBoxTitleBtnClick() { return GetDataList()->OnTitleBtnClick; }

String TAxisBarQz::GetDisplayName() const
{
    return FFieldName.isEmpty() ? TCollectionItem::GetDisplayName() : FFieldName;
}

// A bar at index 2 bound to NAME gives Column_2_NAME.
String TAxisBarQz::GetDesignName() const
{
    return QStringLiteral("Column_%1_%2").arg(GetIndex()).arg(FFieldName);
}

// ---------------------------------------------------------------------------
// Helpers of the inherited values

TAxisBarDefValuesQz* TAxisBarQz::GridDefaults() const
{
    return FGrid ? FGrid->GetAxisBarDefValues() : nullptr;
}

TDataLink* TAxisBarQz::GridDataLink() const
{
    return FGrid ? FGrid->GetDataLink() : nullptr;
}

bool TAxisBarQz::GridLinkActive() const
{
    TDataLink* link = GridDataLink();
    return link && link->GetActive();
}

// Lets const getters ask for the field. GetField may bind and cache it on the way, so even a const
// getter can change FField.
TField* TAxisBarQz::BoundField() const
{
    return const_cast<TAxisBarQz*>(this)->GetField();
}

namespace {

// A grid default, or False (tlTop) without a grid.
template <class T>
T GridDefault(TAxisBarDefValuesQz* Defaults, T (TAxisBarDefValuesQz::*Getter)() const)
{
    return Defaults ? (Defaults->*Getter)() : T();
}

bool IsWordWrapType(TFieldType Type)
{
    return Type == ftString || Type == ftMemo || Type == ftFmtMemo || Type == ftWideString || Type == ftOraClob;
}

} // namespace

// ---------------------------------------------------------------------------
// Inheritable properties

TAlignment TAxisBarQz::GetAlignment() const
{
    // The pattern of the inherited properties: the assigned flag selects the bar's own value,
    // otherwise the default is worked out on each read. A changed grid or field setting thus shows
    // at once, with nothing copied into the bar.
    return IsAssigned(abvAlignmentQz) ? FAlignment : DefaultAlignment();
}

bool TAxisBarQz::GetAlwaysShowEditButton() const
{
    return IsAssigned(abvAlwaysShowEditButtonQz) ? FAlwaysShowEditButton
                                                  : GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetAlwaysShowEditButton);
}

void TAxisBarQz::SetAlwaysShowEditButton(bool Value)
{
    SetPatternA(FAlwaysShowEditButton, Value, abvAlwaysShowEditButtonQz);
}

bool TAxisBarQz::GetAutoDropDown() const
{
    return IsAssigned(abvAutoDropDownQz) ? FAutoDropDown
                                          : GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetAutoDropDown);
}

void TAxisBarQz::SetAutoDropDown(bool Value)
{
    SetPatternB(FAutoDropDown, Value, abvAutoDropDownQz);
}

TBiDiMode TAxisBarQz::GetBiDiMode() const
{
    // Without a grid there is nothing to inherit from, so the bar's own value serves as the
    // default too.
    if (IsAssigned(abvBiDiModeQz) || !FGrid)
        return FBiDiMode;
    return FGrid->GetBiDiMode();
}

void TAxisBarQz::SetBiDiMode(TBiDiMode Value)
{
    SetPatternA(FBiDiMode, Value, abvBiDiModeQz);
}

bool TAxisBarQz::GetCheckboxes() const
{
    if (IsAssigned(abvCheckboxesQz))
        return FCheckboxes;
    // While not assigned, a Boolean field shows checkboxes and an unbound bar does not.
    TField* field = BoundField();
    return field && field->GetDataType() == ftBoolean;
}

void TAxisBarQz::SetCheckboxes(bool Value)
{
    SetPatternA(FCheckboxes, Value, abvCheckboxesQz);
}

TColor TAxisBarQz::GetColor() const
{
    return IsAssigned(abvColorQz) ? FColor : DefaultColor();
}

void TAxisBarQz::SetColor(TColor Value)
{
    SetPatternA(FColor, Value, abvColorQz);
}

bool TAxisBarQz::GetDblClickNextVal() const
{
    return IsAssigned(abvDblClickNextValQz) ? FDblClickNextVal
                                             : GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetDblClickNextVal);
}

void TAxisBarQz::SetDblClickNextVal(bool Value)
{
    SetPatternB(FDblClickNextVal, Value, abvDblClickNextValQz);
}

bool TAxisBarQz::GetDropDownShowTitles() const
{
    return IsAssigned(abvDropDownShowTitlesQz)
               ? FDropDownShowTitles
               : GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetDropDownShowTitles);
}

void TAxisBarQz::SetDropDownShowTitles(bool Value)
{
    SetPatternB(FDropDownShowTitles, Value, abvDropDownShowTitlesQz);
}

bool TAxisBarQz::GetDropDownSizing() const
{
    return IsAssigned(abvDropDownSizingQz) ? FDropDownSizing
                                            : GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetDropDownSizing);
}

void TAxisBarQz::SetDropDownSizing(bool Value)
{
    SetPatternB(FDropDownSizing, Value, abvDropDownSizingQz);
}

bool TAxisBarQz::GetEndEllipsis() const
{
    return IsAssigned(abvEndEllipsisQz) ? FEndEllipsis
                                         : GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetEndEllipsis);
}

void TAxisBarQz::SetEndEllipsis(bool Value)
{
    SetPatternA(FEndEllipsis, Value, abvEndEllipsisQz);
}

// While not assigned the own font follows the default font; the copy runs
// with the change handler detached so that it does not mark Font assigned.
void TAxisBarQz::RefreshDefaultFont() const
{
    if (IsAssigned(abvFontQz))
        return;
    TFont* source = DefaultFont();
    // Without a grid the default is the bar's own font, and with equal handles both already
    // describe the same font, so there is nothing to copy.
    if (source == FFont.get() || source->GetHandle() == FFont->GetHandle())
        return;
    TNotifyEvent handler = std::move(FFont->OnChange);
    // A moved-from handler has no guaranteed value, so it is emptied explicitly before Assign can
    // fire it.
    FFont->OnChange = nullptr;
    FFont->Assign(source);
    FFont->OnChange = std::move(handler);
}

// The font is brought up to date on each read. It is the bar's own object: changing it through the
// returned pointer fires FontChanged, and from then on the font counts as assigned.
TFont* TAxisBarQz::GetFont() const
{
    RefreshDefaultFont();
    return FFont.get();
}

void TAxisBarQz::SetFont(TFont* Value)
{
    FFont->Assign(Value);
    // Included here as well as in FontChanged, so the font counts as assigned whether or not the
    // copy fired OnChange.
    FAssignedValues.Include(abvFontQz);
    BarChanged(false);
}

bool TAxisBarQz::GetHighlightRequired() const
{
    return IsAssigned(abvHighlightRequiredQz)
               ? FHighlightRequired
               : GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetHighlightRequired);
}

TImeMode TAxisBarQz::GetImeMode() const
{
    return IsAssigned(abvImeModeQz) ? FImeMode : DefaultImeMode();
}

String TAxisBarQz::GetImeName() const
{
    return IsAssigned(abvImeNameQz) ? FImeName : DefaultImeName();
}

TTextLayout TAxisBarQz::GetLayout() const
{
    return IsAssigned(abvLayoutQz) ? FLayout : GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetLayout);
}

void TAxisBarQz::SetLayout(TTextLayout Value)
{
    SetPatternA(FLayout, Value, abvLayoutQz);
}

// True for cell kinds 2 and 3 while no OnNotInList handler is set; attaching a handler turns the
// default to false.
bool TAxisBarQz::DefaultLimitTextToListValues() const
{
    auto* self = const_cast<TAxisBarQz*>(this);
    const Integer kind = self->GetCellKind();
    return (kind == 2 || kind == 3) && !OnNotInList;
}

bool TAxisBarQz::GetLimitTextToListValues() const
{
    return FLimitTextToListValuesStored ? FLimitTextToListValues : DefaultLimitTextToListValues();
}

// Stores the value even when it equals the default. This property has its own stored flag and
// takes no part in FAssignedValues.
void TAxisBarQz::SetLimitTextToListValues(bool Value)
{
    FLimitTextToListValuesStored = true;
    FLimitTextToListValues = Value;
}

// The value is reset to the present default in both directions. Passing true therefore freezes
// that default as the bar's own value, and passing false returns to the computed one.
void TAxisBarQz::SetLimitTextToListValuesStored(bool Value)
{
    FLimitTextToListValuesStored = Value;
    FLimitTextToListValues = DefaultLimitTextToListValues();
}

String TAxisBarQz::GetLookupDisplayFields() const
{
    return IsAssigned(abvLookupDisplayFieldsQz) ? FLookupDisplayFields : GetLookupDisplayFieldName();
}

bool TAxisBarQz::GetReadOnly() const
{
    return IsAssigned(abvReadOnlyQz) ? FReadOnly : DefaultReadOnly();
}

// Text editing is on by default except for cell kinds 4, 5 and 6.
bool TAxisBarQz::DefaultTextEditing() const
{
    const Integer kind = const_cast<TAxisBarQz*>(this)->GetCellKind();
    return kind != 4 && kind != 5 && kind != 6;
}

bool TAxisBarQz::GetTextEditing() const
{
    return IsAssigned(abvTextEditingQz) ? FTextEditing : DefaultTextEditing();
}

void TAxisBarQz::SetTextEditing(bool Value)
{
    const bool loading = FGrid && FGrid->GetComponentState().Contains(csLoading);
    // A value equal to the default is not stored, so the bar goes on following its cell kind.
    // While loading it is stored regardless, since the cell kind can still change as further
    // properties arrive.
    if (IsAssigned(abvTextEditingQz) || Value != DefaultTextEditing() || loading) {
        FTextEditing = Value;
        FAssignedValues.Include(abvTextEditingQz);
    }
    BarChanged(false);
}

bool TAxisBarQz::GetToolTips() const
{
    return IsAssigned(abvToolTipsQz) ? FToolTips : GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetToolTips);
}

void TAxisBarQz::SetToolTips(bool Value)
{
    SetPatternB(FToolTips, Value, abvToolTipsQz);
}

bool TAxisBarQz::DefaultWordWrap() const
{
    // Without a grid or a bound field the default is false; with one it depends on the field being
    // of a string or memo type.
    TField* field = FGrid ? BoundField() : nullptr;
    return field && IsWordWrapType(field->GetDataType());
}

bool TAxisBarQz::GetWordWrap() const
{
    return IsAssigned(abvWordWrapQz) ? FWordWrap : DefaultWordWrap();
}

// Stored tests.
bool TAxisBarQz::IsAlignmentStored() const { return IsStoredByRule(abvAlignmentQz, FAlignment, DefaultAlignment()); }
// The stored tests hand the flag, the own value and the present default to IsStoredByRule. Bidi
// mode, checkboxes, font and word wrap go by the assigned flag alone.
bool TAxisBarQz::IsAlwaysShowEditButtonStored() const
{
    return IsStoredByRule(abvAlwaysShowEditButtonQz, FAlwaysShowEditButton,
                          GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetAlwaysShowEditButton));
}
bool TAxisBarQz::IsAutoDropDownStored() const
{
    return IsStoredByRule(abvAutoDropDownQz, FAutoDropDown,
                          GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetAutoDropDown));
}
bool TAxisBarQz::IsBiDiModeStored() const { return IsAssigned(abvBiDiModeQz); }
bool TAxisBarQz::IsCheckboxesStored() const { return IsAssigned(abvCheckboxesQz); }
bool TAxisBarQz::IsColorStored() const { return IsStoredByRule(abvColorQz, FColor, DefaultColor()); }
bool TAxisBarQz::IsDblClickNextValStored() const
{
    return IsStoredByRule(abvDblClickNextValQz, FDblClickNextVal,
                          GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetDblClickNextVal));
}
bool TAxisBarQz::IsDropDownShowTitlesStored() const
{
    return IsStoredByRule(abvDropDownShowTitlesQz, FDropDownShowTitles,
                          GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetDropDownShowTitles));
}
bool TAxisBarQz::IsDropDownSizingStored() const
{
    return IsStoredByRule(abvDropDownSizingQz, FDropDownSizing,
                          GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetDropDownSizing));
}
bool TAxisBarQz::IsEndEllipsisStored() const
{
    return IsStoredByRule(abvEndEllipsisQz, FEndEllipsis,
                          GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetEndEllipsis));
}
bool TAxisBarQz::IsFontStored() const { return IsAssigned(abvFontQz); }
bool TAxisBarQz::IsHighlightRequiredStored() const
{
    return IsStoredByRule(abvHighlightRequiredQz, FHighlightRequired,
                          GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetHighlightRequired));
}
bool TAxisBarQz::IsImeModeStored() const { return IsStoredByRule(abvImeModeQz, FImeMode, DefaultImeMode()); }
bool TAxisBarQz::IsImeNameStored() const { return IsStoredByRule(abvImeNameQz, FImeName, DefaultImeName()); }
bool TAxisBarQz::IsLayoutStored() const
{
    return IsStoredByRule(abvLayoutQz, FLayout, GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetLayout));
}
bool TAxisBarQz::IsLookupDisplayFieldsStored() const
{
    return IsStoredByRule(abvLookupDisplayFieldsQz, FLookupDisplayFields, GetLookupDisplayFieldName());
}
bool TAxisBarQz::IsReadOnlyStored() const { return IsStoredByRule(abvReadOnlyQz, FReadOnly, DefaultReadOnly()); }
bool TAxisBarQz::IsTextEditingStored() const
{
    return IsStoredByRule(abvTextEditingQz, FTextEditing, DefaultTextEditing());
}
bool TAxisBarQz::IsToolTipsStored() const
{
    return IsStoredByRule(abvToolTipsQz, FToolTips, GridDefault(GridDefaults(), &TAxisBarDefValuesQz::GetToolTips));
}
bool TAxisBarQz::IsWordWrapStored() const { return IsAssigned(abvWordWrapQz); }

// ---------------------------------------------------------------------------
// Plain and owned properties

TCellButtonStyleQz TAxisBarQz::GetButtonStyle() const
{
    // The style has no field of its own; it is read back from the main edit button. The stored
    // flag is tested first, since visibility means something here only when it was set explicitly.
    TAxisBarMainEditButtonQz* button = GetEditButton();
    if (!button->GetVisibleStored())
        return cbsAuto;
    if (!button->GetVisible())
        return cbsNone;
    switch (button->GetStyle()) {
    case ebsDropDownQz: return cbsDropDown;
    case ebsEllipsisQz: return cbsEllipsis;
    case ebsUpDownQz: return cbsUpDown;
    case ebsAltDropDownQz: return cbsAltDropDown;
    case ebsAltUpDownQz: return cbsAltUpDown;
    default: return cbsAuto;
    }
}

void TAxisBarQz::SetButtonStyle(TCellButtonStyleQz Value)
{
    // Compared with the style derived from the button, so setting the present style again leaves
    // the button untouched.
    if (Value == GetButtonStyle())
        return;
    TAxisBarMainEditButtonQz* button = GetEditButton();
    auto show = [button](TEditButtonStyleQz Style) {
        button->SetVisible(true);
        button->SetStyle(Style);
    };
    switch (Value) {
    // Clearing the stored flag is enough for GetButtonStyle to answer cbsAuto; the button keeps
    // its style.
    case cbsAuto: button->SetVisibleStored(false); break;
    case cbsEllipsis: show(ebsEllipsisQz); break;
    case cbsNone:
        // The hidden button also goes back to the drop-down style, so no earlier style remains
        // behind cbsNone.
        button->SetVisible(false);
        button->SetStyle(ebsDropDownQz);
        break;
    case cbsUpDown: show(ebsUpDownQz); break;
    case cbsDropDown: show(ebsDropDownQz); break;
    case cbsAltUpDown: show(ebsAltUpDownQz); break;
    case cbsAltDropDown: show(ebsAltDropDownQz); break;
    }
}

void TAxisBarQz::SetDisplayFormat(const String& Value)
{
    if (FDisplayFormat == Value)
        return;
    FDisplayFormat = Value;
    BarChanged(false);
}

void TAxisBarQz::SetEditMask(const String& Value)
{
    if (FEditMask == Value)
        return;
    FEditMask = Value;
    BarChanged(false);
}

void TAxisBarQz::SetDropDownWidth(Integer Value)
{
    if (FDropDownWidth == Value)
        return;
    FDropDownWidth = Value;
    BarChanged(false);
}

void TAxisBarQz::SetFieldName(const String& Value)
{
    if (FFieldName == Value)
        return;
    FFieldName = Value;
    // Binds at once when the grid is there and not loading. Otherwise the name is just kept, and
    // GetField looks the field up on a later request.
    FindBarField();
}

void TAxisBarQz::SetImageList(TCustomImageList* Value)
{
    if (FImageList == Value)
        return;
    // The link has to leave the old list before the new one takes its place, or changes to the old
    // images would go on repainting the grid.
    if (FImageList)
        FImageList->UnRegisterChanges(FImageChangeLink.get());
    FImageList = Value;
    if (Value) {
        Value->RegisterChanges(FImageChangeLink.get());
        FreeNotification(Value);
    }
    if (FGrid)
        FGrid->Invalidate();
}

void TAxisBarQz::ImageListChange(TObject*)
{
    if (FGrid)
        FGrid->Invalidate();
}

TStrings* TAxisBarQz::GetKeyList() const
{
    if (!FKeyList) {
        FKeyList = std::make_unique<TStringList>();
        // Keys that differ only in case, such as a and A, are separate entries.
        FKeyList->SetCaseSensitive(true);
    }
    return FKeyList.get();
}

// Null drops the list, and the next GetKeyList makes an empty one. Otherwise the strings are
// copied and Value stays with the caller.
void TAxisBarQz::SetKeyList(TStrings* Value)
{
    if (!Value) {
        FKeyList.reset();
        return;
    }
    GetKeyList()->Assign(Value);
    if (FGrid)
        FGrid->Invalidate();
}

TStrings* TAxisBarQz::GetPickList() const
{
    if (!FPickList)
        FPickList = std::make_unique<TStringList>();
    return FPickList.get();
}

// Null drops the list; otherwise its strings are copied into the bar's own list.
void TAxisBarQz::SetPickList(TStrings* Value)
{
    if (!Value)
        FPickList.reset();
    else
        GetPickList()->Assign(Value);
}

void TAxisBarQz::SetNotInKeyListIndex(Integer Value)
{
    if (FNotInKeyListIndex == Value)
        return;
    FNotInKeyListIndex = Value;
    if (FGrid)
        FGrid->Invalidate();
}

void TAxisBarQz::SetPopupMenu(TPopupMenu* Value)
{
    FPopupMenu = Value;
    FreeNotification(Value);
}

void TAxisBarQz::SetShowImageAndText(bool Value)
{
    if (FShowImageAndText == Value)
        return;
    FShowImageAndText = Value;
    BarChanged(false);
}

void TAxisBarQz::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    // Passes true where the other setters pass false: showing or hiding one bar affects the layout
    // of its neighbours as well.
    BarChanged(true);
}

// A bar is a collection item and not a component, so the grid is registered to hear of Component's
// destruction. Without a grid, or for null, nothing is registered.
void TAxisBarQz::FreeNotification(TComponent* Component)
{
    if (Component && FGrid)
        Component->FreeNotification(FGrid);
}

TDBLookupGridQzOptions TAxisBarQz::GetLookupOptions()
{
    return GetDataList()->GetLookupOptions();
}

void TAxisBarQz::SetLookupOptions(TDBLookupGridQzOptions Value)
{
    GetDataList()->SetLookupOptions(Value);
}

// ---------------------------------------------------------------------------
// Index, defaults and assignment

void TAxisBarQz::SetIndex(Integer Value)
{
    auto* bars = dynamic_cast<TGridAxisBarsQz*>(GetCollection());
    // Default bars mirror the data set's fields, so moving such a bar also moves its field to the
    // index of the field now at the target place. Both fields must exist for that.
    if (bars && FGrid && bars->CanUseDefaultBars() && GridLinkActive()) {
        TField* target = FGrid->GetDataLink()->GetFields(Value);
        if (target && GetField())
            GetField()->SetIndex(target->GetIndex());
    }
    const Integer current = GetIndex();
    // The collection is told before the move, and only of a real move within range: with 5 bars,
    // moving index 2 to 2 or to 5 announces nothing here.
    if (bars && current >= 0 && current != Value && Value >= 0 && Value < bars->GetCount())
        bars->ItemChanged(this, 2);
    TCollectionItem::SetIndex(Value);
}

void TAxisBarQz::RestoreDefaults()
{
    // Read before the flags are cleared, because it decides below whether the change is reported
    // for all bars or for this one.
    const bool fontAssigned = IsAssigned(abvFontQz);
    GetTitle()->RestoreDefaults();
    FAssignedValues = {};
    // Must follow the clearing of the flags: while the font counts as assigned, this call returns
    // without copying.
    RefreshDefaultFont();
    FPickList.reset();
    SetButtonStyle(cbsAuto);
    BarChanged(fontAssigned);
    FKeyList.reset();
}

void TAxisBarQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TAxisBarQz*>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    TCollection* collection = GetCollection();
    // Holds the collection in an update, so that the many setters of AssignFrom run inside one
    // bracket. A source of another class has already gone to the base method.
    if (collection)
        collection->BeginUpdate();
    RunThen(
        [&] {
            AssignFrom(source);
        },
        [&] {
            if (collection)
                collection->EndUpdate();
        });
}

void TAxisBarQz::AssignFrom(TAxisBarQz* Source)
{
    // Starting from the defaults matters, because the guarded copies below skip values the source
    // has not assigned; without the reset this bar would keep its old ones.
    RestoreDefaults();
    // Set ahead of the rest because later setters depend on the bound field: a default bar passes
    // alignment and read-only on to it.
    SetFieldName(Source->GetFieldName());
    if (Source->IsAssigned(abvColorQz))
        SetColor(Source->GetColor());
    if (Source->IsAssigned(abvFontQz))
        SetFont(Source->GetFont());
    if (Source->IsAssigned(abvImeModeQz))
        SetImeMode(Source->GetImeMode());
    if (Source->IsAssigned(abvImeNameQz))
        SetImeName(Source->GetImeName());
    if (Source->IsAssigned(abvAlignmentQz))
        SetAlignment(Source->GetAlignment());
    if (Source->IsAssigned(abvReadOnlyQz))
        SetReadOnly(Source->GetReadOnly());
    SetCaseInsensitiveTextSearch(Source->GetCaseInsensitiveTextSearch());
    if (!GetLookupData()->GetDefinedByField())
        GetLookupData()->Assign(Source->GetLookupData());
    // Copied only when stored, so an unstored source leaves this bar computing the value from its
    // own cell kind and handler.
    if (Source->GetLimitTextToListValuesStored())
        SetLimitTextToListValues(Source->GetLimitTextToListValues());
    GetTitle()->Assign(Source->GetTitle());
    SetDropDownRows(Source->GetDropDownRows());
    SetButtonStyle(Source->GetButtonStyle());
    // The member is read directly and not through GetPickList, which would create an empty list in
    // the source. A source without one passes null, and this bar then has none either. The key
    // list below works the same way.
    SetPickList(Source->FPickList.get());
    SetPopupMenu(Source->GetAssignedPopupMenu());
    // Unlike the guarded properties, this and several below pass the source's effective value,
    // even one it merely inherits from its grid.
    SetEndEllipsis(Source->GetEndEllipsis());
    SetDropDownWidth(Source->GetDropDownWidth());
    if (Source->IsAssigned(abvLookupDisplayFieldsQz))
        SetLookupDisplayFields(Source->GetLookupDisplayFields());
    SetAutoDropDown(Source->GetAutoDropDown());
    SetAlwaysShowEditButton(Source->GetAlwaysShowEditButton());
    SetWordWrap(Source->GetWordWrap());
    SetKeyList(Source->FKeyList.get());
    if (Source->IsAssigned(abvCheckboxesQz))
        SetCheckboxes(Source->GetCheckboxes());
    SetToolTips(Source->GetToolTips());
    SetIncrement(Source->GetIncrement());
    SetTag(Source->GetTag());
    SetVisible(Source->GetVisible());
    SetImageList(Source->GetImageList());
    SetNotInKeyListIndex(Source->GetNotInKeyListIndex());
    SetDblClickNextVal(Source->GetDblClickNextVal());
    SetDropDownSizing(Source->GetDropDownSizing());
    SetDropDownShowTitles(Source->GetDropDownShowTitles());
    // Handlers are copied, so both bars call the same targets from now on.
    OnNotInList = Source->OnNotInList;
    OnUpdateData = Source->OnUpdateData;
    OnEditButtonClick = Source->OnEditButtonClick;
    OnEditButtonDown = Source->OnEditButtonDown;
    GetEditButtons()->Assign(Source->GetEditButtons());
    FDropDownBox->Assign(Source->GetDropDownBox());
    FMRUList->Assign(Source->GetMRUList());
    SetDisplayFormat(Source->GetDisplayFormat());
    SetEditMask(Source->GetEditMask());
    SetShowImageAndText(Source->GetShowImageAndText());
    SetLayout(Source->GetLayout());
}

// ---------------------------------------------------------------------------
// Virtual operations

void TAxisBarQz::AdjustCellRect(TRect&) {}

TEditButtonQz* TAxisBarQz::CreateEditButton()
{
    return new TEditButtonQz(nullptr);
}

TEditButtonsQz* TAxisBarQz::CreateEditButtons()
{
    return new TEditButtonsQz(this, TVisibleEditButtonQz::StaticClass());
}

// The calling getter takes the new object into its unique_ptr. A derived bar returns its own kind
// here and must allocate it with new.
TAxisBarMainEditButtonQz* TAxisBarQz::CreateMainEditButton() { return new TAxisBarMainEditButtonQz(this); }
TDBLookupDataQz* TAxisBarQz::CreateLookupData() { return new TDBLookupDataQz(this); }
TAxisBarTitleQz* TAxisBarQz::CreateTitle() { return new TAxisBarTitleQz(this); }

// Gives the bound field, looking it up by name when there is none yet. A failed search is not
// remembered, so the next call tries again.
TField* TAxisBarQz::GetField()
{
    if (FField || FFieldName.isEmpty() || !FGrid)
        return FField;
    TAxisGridDataLinkQz* link = FGrid->GetDataLink();
    TDataSet* dataSet = link->GetDataSet();
    // A closed data set has fields only when they were defined beforehand, that is when
    // DefaultFields is false; otherwise the lookup waits until it is open.
    if (!dataSet || !(dataSet->GetActive() || !dataSet->GetDefaultFields()))
        return FField;
    TField* field = dataSet->FindField(FFieldName);
    if (field && field != FField) {
        FField = field;
        field->FreeNotification(FGrid);
        // Takes over the field's own spelling of the name.
        FFieldName = field->GetFieldName();
        GetLookupData()->DataFieldsChanged();
    }
    return FField;
}

Integer TAxisBarQz::GetEditButtonsWidth() { return FEditButtonsWidthCache; }
bool TAxisBarQz::IsAlwaysShowEditButton() { return GetAlwaysShowEditButton(); }
bool TAxisBarQz::ShowsGraphicData() { return GetCellKind() == 6 && !GetTextEditing(); }
// A default bar is one that is not stored. SetAlignment, SetReadOnly and SetField treat it
// differently, because its settings belong to the field.
bool TAxisBarQz::IsDefaultBar() const { return !FStored; }

void TAxisBarQz::SetImeMode(TImeMode Value)
{
    // Setting the default value on an unassigned bar leaves it following the grid. Once assigned,
    // each new value is kept, even one equal to the default.
    if (IsAssigned(abvImeModeQz) || Value != DefaultImeMode()) {
        FImeMode = Value;
        FAssignedValues.Include(abvImeModeQz);
    }
    BarChanged(false);
}

void TAxisBarQz::SetImeName(const String& Value)
{
    if (IsAssigned(abvImeNameQz) || Value != DefaultImeName()) {
        FImeName = Value;
        FAssignedValues.Include(abvImeNameQz);
    }
    BarChanged(false);
}

void TAxisBarQz::BarChanged(bool AllItems) { Changed(AllItems); }
void TAxisBarQz::EditButtonMouseMove(TObject*, TShiftState, Integer, Integer) {}
void TAxisBarQz::EditButtonMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {}

// Runs on changes to the bar's own font, except those RefreshDefaultFont makes with the handler
// detached. The title follows only if it already exists; going through GetTitle would create it.
void TAxisBarQz::FontChanged(TObject*)
{
    FAssignedValues.Include(abvFontQz);
    if (FTitle)
        FTitle->RefreshDefaultFont();
    BarChanged(false);
}

void TAxisBarQz::NotifyLookupChanged()
{
    if (FGrid)
        FGrid->BarLookupChanged(this);
}

void TAxisBarQz::SyncLookupValue(TField*) {}

void TAxisBarQz::SetAlignment(TAlignment Value)
{
    // For a default bar the alignment belongs to the field, so every other bar showing that field
    // sees the change. Without an active link or a field the call has no effect.
    if (!IsDefaultBar()) {
        SetPatternA(FAlignment, Value, abvAlignmentQz);
        return;
    }
    if (GridLinkActive() && GetField())
        GetField()->SetAlignment(Value);
}

void TAxisBarQz::SetField(TField* Value)
{
    if (FField == Value)
        return;
    FField = Value;
    // A field supplies its own name. With null the name is kept, so that the bar can be bound
    // again later, except in a default bar, which loses it below.
    if (Value) {
        FFieldName = Value->GetFieldName();
        if (FGrid)
            Value->FreeNotification(FGrid);
        GetLookupData()->DataFieldsChanged();
    } else if (FFieldName.isEmpty()) {
        GetLookupData()->DataFieldsChanged();
    }
    if (IsDefaultBar()) {
        if (!Value)
            FFieldName.clear();
        // A default bar takes its look from its field, so settings made for the previous field are
        // dropped.
        RestoreDefaults();
    }
    BarChanged(false);
}

void TAxisBarQz::SetHighlightRequired(bool Value)
{
    SetPatternA(FHighlightRequired, Value, abvHighlightRequiredQz);
}

void TAxisBarQz::SetLookupDisplayFields(const String& Value)
{
    if (IsAssigned(abvLookupDisplayFieldsQz) || Value != GetLookupDisplayFieldName()) {
        FLookupDisplayFields = Value;
        FAssignedValues.Include(abvLookupDisplayFieldsQz);
        // An existing data list is told at once; none is created just for this.
        if (FDataList)
            FDataList->SetListFieldNames(Value);
    }
    BarChanged(false);
}

void TAxisBarQz::SetReadOnly(bool Value)
{
    // A default bar with a bound field on an active link changes the field itself. In the other
    // cases the value is stored in the bar, unlike in SetAlignment.
    if (IsDefaultBar() && GridLinkActive() && GetField()) {
        GetField()->SetReadOnly(Value);
        return;
    }
    SetPatternA(FReadOnly, Value, abvReadOnlyQz);
}

// A derived bar has to override this before it is called; the base class has no text area to set.
void TAxisBarQz::SetTextArea(TRect&)
{
    throw Exception(QStringLiteral(" TAxisBarQz.SetTextArea must be realized in the inherited class."));
}

void TAxisBarQz::SetWordWrap(bool Value)
{
    // The effective value is read before the own one replaces it, so a change is reported only
    // when the bar really wraps differently. The value counts as assigned after each call, even
    // when it equals the default.
    const bool before = GetWordWrap();
    FWordWrap = Value;
    FAssignedValues.Include(abvWordWrapQz);
    if (before != Value)
        BarChanged(false);
}

void TAxisBarQz::DropDownSpecRowChanged(TObject*)
{
    BarChanged(false);
    // An existing data list copies the row again, since it keeps a row object of its own.
    if (FDataList)
        FDataList->AssignSpecRow(FDropDownSpecRow.get());
}

// Without a grid the bar's own value is the default, so setting the same value again does not mark
// it assigned.
TImeMode TAxisBarQz::DefaultImeMode() const { return FGrid ? FGrid->GetImeMode() : FImeMode; }
String TAxisBarQz::DefaultImeName() const { return FGrid ? FGrid->GetImeName() : FImeName; }
Integer TAxisBarQz::GetAutoFitRowHeight() { return 0; }

TAlignment TAxisBarQz::DefaultAlignment() const
{
    TField* field = BoundField();
    return field ? field->GetAlignment() : taLeftJustify;
}

TColor TAxisBarQz::DefaultColor() const { return FGrid ? FGrid->GetColor() : clWindow; }
// Without a grid this is the bar's own font, a case RefreshDefaultFont recognises and leaves
// alone.
TFont* TAxisBarQz::DefaultFont() const { return FGrid ? FGrid->GetFont() : FFont.get(); }

bool TAxisBarQz::DefaultReadOnly() const
{
    // The grid comes before the field, so a read-only grid makes its bars read-only whatever their
    // fields say. This holds only for bars whose ReadOnly is not assigned, since GetReadOnly asks
    // for the default only then.
    if (FGrid && FGrid->GetReadOnly())
        return true;
    TField* field = BoundField();
    return field && field->GetReadOnly();
}

Integer TAxisBarQz::GetFrameInset() { return 3; }

// Only the full bdRightToLeft mode turns the alignment, and only on a Middle East system. An
// unbound bar turns as well; for a bound one OkToChangeFieldAlignment decides from the field and
// the alignment.
bool TAxisBarQz::UseRightToLeftAlignment() const
{
    if (!SysLocale.MiddleEast || GetBiDiMode() != bdRightToLeft)
        return false;
    TField* field = BoundField();
    return !field || OkToChangeFieldAlignment(field, GetAlignment());
}

// The three tests differ by mode: bdRightToLeftNoAlign turns the reading order and the scroll bar
// but not the alignment. Reading is turned by each mode except bdLeftToRight.
bool TAxisBarQz::UseRightToLeftReading() const
{
    return SysLocale.MiddleEast && GetBiDiMode() != bdLeftToRight;
}

bool TAxisBarQz::UseRightToLeftScrollBar() const
{
    const TBiDiMode mode = GetBiDiMode();
    return SysLocale.MiddleEast && (mode == bdRightToLeft || mode == bdRightToLeftNoAlign);
}

// Binds by name at once. While the grid is loading nothing is done, since the data set may not be
// in place yet; GetField can bind later. A name the data set does not know unbinds the bar through
// SetField(nullptr).
void TAxisBarQz::FindBarField()
{
    if (!FGrid || FFieldName.isEmpty() || FGrid->GetComponentState().Contains(csLoading))
        return;
    TDataSet* dataSet = FGrid->GetDataLink()->GetDataSet();
    if (dataSet)
        SetField(dataSet->FindField(FFieldName));
}

// Like SetTextArea, this has to be overridden by a bar class before the grid can use it.
void TAxisBarQz::GetColCellParams(bool, TAxisColCellParamsQz*)
{
    throw Exception(QStringLiteral(" TAxisBarQz.GetColCellParams must be realized in the inherited class."));
}

// ---------------------------------------------------------------------------
// TBaseColumnQz: what the column class implements

bool TBaseColumnQz::GetAutoFitColWidth() { AbstractError(); }
// None of these bodies returns a value, so they depend on AbstractError never returning. The
// column class has to override each one it lets callers reach.
Integer TBaseColumnQz::GetWidth() { AbstractError(); }
Integer TBaseColumnQz::ReservedColumnOperation1() { AbstractError(); }
void TBaseColumnQz::ReservedColumnOperation2() { AbstractError(); }
void TBaseColumnQz::SetAutoFitColWidth(bool) { AbstractError(); }
void TBaseColumnQz::SetMaxWidth(Integer) { AbstractError(); }
void TBaseColumnQz::SetMinWidth(Integer) { AbstractError(); }
void TBaseColumnQz::SetWidth(Integer) { AbstractError(); }
