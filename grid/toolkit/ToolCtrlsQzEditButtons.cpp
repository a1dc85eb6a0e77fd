// Edit button descriptions: the published button, its images per state,
// its action link and the collection of additional buttons.
#include "ToolCtrlsQz.h"

// Styles without a case of their own are drawn as a plain drop-down button.
TButtonDrawKindQz EditButtonDrawKind(TEditButtonStyleQz Style)
{
    switch (Style) {
    case ebsEllipsisQz: return bdkEllipsisQz;
    case ebsUpDownQz: return bdkUpDownQz;
    case ebsPlusQz: return bdkPlusQz;
    case ebsMinusQz: return bdkMinusQz;
    case ebsAltDropDownQz: return bdkAltDropDownQz;
    case ebsAltUpDownQz: return bdkAltUpDownQz;
    default: return bdkDropDownQz;
    }
}

bool IsSpinStyle(TEditButtonStyleQz Style)
{
    return Style == ebsUpDownQz || Style == ebsAltUpDownQz;
}

// ---------------------------------------------------------------------------
// TEditButtonImagesQz

void TEditButtonImagesQz::PublishProperties(TPropPublisher& p)
{
    p.Add("NormalImages", &TEditButtonImagesQz::GetNormalImages, &TEditButtonImagesQz::SetNormalImages);
    p.Add("HotImages", &TEditButtonImagesQz::GetHotImages, &TEditButtonImagesQz::SetHotImages);
    p.Add("PressedImages", &TEditButtonImagesQz::GetPressedImages, &TEditButtonImagesQz::SetPressedImages);
    p.Add("DisabledImages", &TEditButtonImagesQz::GetDisabledImages, &TEditButtonImagesQz::SetDisabledImages);
    // A value equal to its declared default is not written to the form file, so the index fields
    // must start at 0 or a button would load differently from how it was saved.
    p.Add("NormalIndex", &TEditButtonImagesQz::GetNormalIndex, &TEditButtonImagesQz::SetNormalIndex).Default(0);
    p.Add("HotIndex", &TEditButtonImagesQz::GetHotIndex, &TEditButtonImagesQz::SetHotIndex).Default(0);
    p.Add("PressedIndex", &TEditButtonImagesQz::GetPressedIndex, &TEditButtonImagesQz::SetPressedIndex).Default(0);
    p.Add("DisabledIndex", &TEditButtonImagesQz::GetDisabledIndex, &TEditButtonImagesQz::SetDisabledIndex)
        .Default(0);
}

TPersistent* TEditButtonImagesQz::GetOwner() const
{
    return FOwner;
}

void TEditButtonImagesQz::Assign(TPersistent* Source)
{
    // Going through the setters tells the owner about each property that really changes. The image
    // lists themselves are shared with the source, only the pointers are taken over.
    auto* source = dynamic_cast<TEditButtonImagesQz*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    SetNormalImages(source->FNormalImages);
    SetHotImages(source->FHotImages);
    SetPressedImages(source->FPressedImages);
    SetDisabledImages(source->FDisabledImages);
    SetNormalIndex(source->FNormalIndex);
    SetHotIndex(source->FHotIndex);
    SetPressedIndex(source->FPressedIndex);
    SetDisabledIndex(source->FDisabledIndex);
}

// Serves all four list properties through a reference to the field. The owner gets the new list,
// which may be null, through its separate notification for image changes.
void TEditButtonImagesQz::SetList(TCustomImageList*& Field, TCustomImageList* Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (FOwner)
        FOwner->NotifyImagesChanged(Value);
}

// The counterpart of SetList for the indexes; a new index counts as an ordinary change of the
// button.
void TEditButtonImagesQz::SetIndex(Integer& Field, Integer Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (FOwner)
        FOwner->NotifyChanged();
}

// A state without a list of its own falls back to the normal list, but its index does not fall
// back. With only NormalImages set, NormalIndex 3 and HotIndex 0, the hot button shows image 0 of
// the normal list.
TCustomImageList* TEditButtonImagesQz::GetImagesForState(Integer State) const
{
    TCustomImageList* list = nullptr;
    switch (State) {
    case ebisNormalQz: list = FNormalImages; break;
    case ebisHotQz: list = FHotImages; break;
    case ebisPressedQz: list = FPressedImages; break;
    case ebisDisabledQz: list = FDisabledImages; break;
    default: return nullptr;
    }
    return list ? list : FNormalImages;
}

// An unknown state gives -1, matching the null list that GetImagesForState returns for it.
Integer TEditButtonImagesQz::GetIndexForState(Integer State) const
{
    switch (State) {
    case ebisNormalQz: return FNormalIndex;
    case ebisHotQz: return FHotIndex;
    case ebisPressedQz: return FPressedIndex;
    case ebisDisabledQz: return FDisabledIndex;
    default: return -1;
    }
}

// ---------------------------------------------------------------------------
// TEditButtonActionLinkQz

TEditButtonActionLinkQz::TEditButtonActionLinkQz(TObject* AClient)
    : TActionLink(AClient), FClient(static_cast<TEditButtonQz*>(AClient))
{
}

// A property counts as linked only while the button's value equals the action's. Once the button
// is given a different value, later changes of the action no longer overwrite it; the hint, short
// cut and visibility tests follow the same rule.
bool TEditButtonActionLinkQz::IsEnabledLinked()
{
    return TActionLink::IsEnabledLinked() && FClient->GetEnabled() == Custom()->GetEnabled();
}

bool TEditButtonActionLinkQz::IsHintLinked()
{
    return TActionLink::IsHintLinked() && FClient->GetHint() == Custom()->GetHint();
}

bool TEditButtonActionLinkQz::IsShortCutLinked()
{
    return TActionLink::IsShortCutLinked() && FClient->GetShortCut() == Custom()->GetShortCut();
}

bool TEditButtonActionLinkQz::IsVisibleLinked()
{
    return TActionLink::IsVisibleLinked() && FClient->GetVisible() == Custom()->GetVisible();
}

// The link test compares with the action's present value, so this must be called before the action
// stores the new one. Otherwise the two would already differ and the change would never reach the
// button. The three setters below depend on the same order.
void TEditButtonActionLinkQz::SetEnabled(bool Value)
{
    if (IsEnabledLinked())
        FClient->SetEnabled(Value);
}

void TEditButtonActionLinkQz::SetHint(const String& Value)
{
    if (IsHintLinked())
        FClient->SetHint(Value);
}

void TEditButtonActionLinkQz::SetShortCut(TShortCut Value)
{
    if (IsShortCutLinked())
        FClient->SetShortCut(Value);
}

void TEditButtonActionLinkQz::SetVisible(bool Value)
{
    if (IsVisibleLinked())
        FClient->SetVisible(Value);
}

// ---------------------------------------------------------------------------
// TEditButtonQz

TEditButtonQz::TEditButtonQz(TCollection* Collection) : TCollectionItem(nullptr)
{
    // Holds back the collection's updates until the item is fully built and has joined.
    if (Collection)
        Collection->BeginUpdate();
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->SetTransparent(true);
    FImages = std::make_unique<TEditButtonImagesQz>(this);
    FDropDownFormParams = std::make_unique<TDropDownFormCallParamsQz>();
    // The base constructor was given no collection, so the item joins only here, when its glyph,
    // images and form parameters exist and code that reacts to the new item can use them.
    JoinCollection(Collection);
    if (Collection)
        Collection->EndUpdate();
}

// A button made this way is in no collection and reports its changes only through OnChanged;
// actions run against the owner control.
TEditButtonQz* TEditButtonQz::CreateForControl(TControl* Control)
{
    auto* button = new TEditButtonQz(nullptr);
    button->SetOwnerControl(Control);
    return button;
}

TEditButtonQz::~TEditButtonQz() = default;

void TEditButtonQz::PublishProperties(TPropPublisher& p)
{
    // The Stored tests below keep values that the action still supplies out of the form file, so
    // that they follow the action when the form is loaded again.
    p.Add("Action", &TEditButtonQz::GetAction, &TEditButtonQz::SetAction);
    p.Add("DefaultAction", &TEditButtonQz::GetDefaultAction, &TEditButtonQz::SetDefaultAction)
        .Stored(&TEditButtonQz::IsDefaultActionStored);
    p.Add("DropdownMenu", &TEditButtonQz::GetDropdownMenu, &TEditButtonQz::SetDropdownMenu);
    p.Add("DropDownFormParams", &TEditButtonQz::GetDropDownFormParams, &TEditButtonQz::SetDropDownFormParams);
    p.Add("Enabled", &TEditButtonQz::GetEnabled, &TEditButtonQz::SetEnabled)
        .Default(true)
        .Stored(&TEditButtonQz::IsEnabledStored);
    p.Add("Glyph", &TEditButtonQz::GetGlyph, &TEditButtonQz::SetGlyph);
    p.Add("Hint", &TEditButtonQz::GetHint, &TEditButtonQz::SetHint).Stored(&TEditButtonQz::IsHintStored);
    p.Add("Images", &TEditButtonQz::GetImages, &TEditButtonQz::SetImages);
    p.Add("NumGlyphs", &TEditButtonQz::GetNumGlyphs, &TEditButtonQz::SetNumGlyphs).Default(1);
    p.Add("ShortCut", &TEditButtonQz::GetShortCut, &TEditButtonQz::SetShortCut)
        .Default(0)
        .Stored(&TEditButtonQz::IsShortCutStored);
    p.Add("Style", &TEditButtonQz::GetStyle, &TEditButtonQz::SetStyle).Default(ebsDropDownQz);
    p.Add("Visible", &TEditButtonQz::GetVisible, &TEditButtonQz::SetVisible)
        .Default(false)
        .Stored(&TEditButtonQz::IsVisibleStored);
    p.Add("Width", &TEditButtonQz::GetWidth, &TEditButtonQz::SetWidth).Default(0);
    p.Event("OnClick", "TButtonClickEventQz", &TEditButtonQz::OnClick);
    p.Event("OnDown", "TButtonDownEventQz", &TEditButtonQz::OnDown);
}

// Setting an equal value is silent, so repeated assignments cause no needless updates. The field
// is written before the notification, so handlers already read the new value.
template <class T>
void TEditButtonQz::SetAndNotify(T& Field, const T& Value)
{
    if (Field == Value)
        return;
    Field = Value;
    NotifyChanged();
}

void TEditButtonQz::SetDefaultAction(bool Value)
{
    // Set even when the value stays the same, since it records that the property was assigned at
    // all.
    FDefaultActionAssigned = true;
    SetAndNotify(FDefaultAction, Value);
}

void TEditButtonQz::SetDropdownMenu(TPopupMenu* Value)
{
    SetAndNotify(FDropdownMenu, Value);
}

void TEditButtonQz::SetDropDownFormParams(TDropDownFormCallParamsQz* Value)
{
    FDropDownFormParams->Assign(Value);
}

void TEditButtonQz::SetEnabled(bool Value)
{
    SetAndNotify(FEnabled, Value);
}

// Copies into the button's own bitmap, so the caller keeps Value. There is no comparison here:
// every assignment notifies.
void TEditButtonQz::SetGlyph(TBitmap* Value)
{
    FGlyph->Assign(Value);
    NotifyChanged();
}

void TEditButtonQz::SetHint(const String& Value)
{
    SetAndNotify(FHint, Value);
}

void TEditButtonQz::SetImages(TEditButtonImagesQz* Value)
{
    // No notification is needed here, as the setters used by Assign report to this button
    // themselves.
    FImages->Assign(Value);
}

void TEditButtonQz::SetNumGlyphs(Integer Value)
{
    // Clamped before the comparison: 0 becomes 1 and 9 becomes 4, and setting 9 when the value is
    // already 4 changes nothing.
    SetAndNotify(FNumGlyphs, std::clamp(Value, 1, 4));
}

void TEditButtonQz::SetStyle(TEditButtonStyleQz Value)
{
    SetAndNotify(FStyle, Value);
}

void TEditButtonQz::SetVisible(bool Value)
{
    SetAndNotify(FVisible, Value);
}

void TEditButtonQz::SetWidth(Integer Value)
{
    SetAndNotify(FWidth, Value);
}

// The value must be stored when there is no action link or when the button departs from its
// action; the other three tests work alike.
bool TEditButtonQz::IsEnabledStored() const
{
    return !FActionLink || !FActionLink->IsEnabledLinked();
}

bool TEditButtonQz::IsHintStored() const
{
    return !FActionLink || !FActionLink->IsHintLinked();
}

bool TEditButtonQz::IsShortCutStored() const
{
    return !FActionLink || !FActionLink->IsShortCutLinked();
}

bool TEditButtonQz::IsVisibleStored() const
{
    return !FActionLink || !FActionLink->IsVisibleLinked();
}

// A handler on the button itself takes precedence. Otherwise Changed(false) passes this one item
// to the collection, where it arrives in TEditButtonsQz::Update.
void TEditButtonQz::NotifyChanged()
{
    if (OnChanged)
        OnChanged(this);
    else if (GetCollection())
        Changed(false);
}

// Same order as NotifyChanged, but the fallback is the collection's own image handler. Without a
// collection of that type nothing is called.
void TEditButtonQz::NotifyImagesChanged(TCustomImageList* ImageList)
{
    if (OnImagesChanged)
        OnImagesChanged(this, ImageList);
    else if (auto* buttons = dynamic_cast<TEditButtonsQz*>(GetCollection()); buttons && buttons->OnImagesChanged)
        buttons->OnImagesChanged(this, ImageList);
}

void TEditButtonQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TEditButtonQz*>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The action must come first, because setting it can overwrite the enabled state, hint, short
    // cut and visibility. The setters that follow then put the source's own values in place.
    SetAction(source->GetAction());
    SetDropdownMenu(source->FDropdownMenu);
    SetEnabled(source->FEnabled);
    SetGlyph(source->FGlyph.get());
    SetHint(source->FHint);
    SetNumGlyphs(source->FNumGlyphs);
    SetShortCut(source->FShortCut);
    SetStyle(source->FStyle);
    SetVisible(source->GetVisible());
    SetWidth(source->FWidth);
    OnClick = source->OnClick;
    OnDown = source->OnDown;
    SetImages(source->FImages.get());
}

// ---------------------------------------------------------------------------
// Action

TBasicAction* TEditButtonQz::GetAction() const
{
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

void TEditButtonQz::SetAction(TBasicAction* Value)
{
    // Removing the action drops only the link; the button keeps the values it last took from it.
    if (!Value) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink) {
        // The static cast requires GetActionLinkClass to name TEditButtonActionLinkQz or a
        // descendant. The link is kept when one action replaces another.
        FActionLink.reset(static_cast<TEditButtonActionLinkQz*>(CreateInstance(GetActionLinkClass(), this)));
    }
    FActionLink->SetAction(Value); // the link passes on changes of linked properties
    // While the action is still loading, only properties that have not been set on the button are
    // taken over.
    ActionChange(Value, Value->GetComponentState().Contains(csLoading));
}

// With CheckDefaults, a hint already set on the button survives, and so does a short cut other
// than 0; a button that is disabled or hidden stays so. Without it the action's four values
// replace the button's. Actions not derived from TCustomAction have none of these and are ignored.
void TEditButtonQz::ActionChange(TBasicAction* Sender, bool CheckDefaults)
{
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action)
        return;
    if (!CheckDefaults || FEnabled)
        SetEnabled(action->GetEnabled());
    if (!CheckDefaults || FHint.isEmpty())
        SetHint(action->GetHint());
    if (!CheckDefaults || FShortCut == 0)
        SetShortCut(action->GetShortCut());
    if (!CheckDefaults || GetVisible())
        SetVisible(action->GetVisible());
}

void TEditButtonQz::InitiateAction()
{
    // Gives the action a chance to refresh its state, which the link then passes on to the button.
    if (FActionLink)
        FActionLink->Update();
}

// The owner control, or for an item the collection's owner component.
TComponent* TEditButtonQz::ActionTarget() const
{
    if (FOwnerControl)
        return FOwnerControl;
    return GetCollection() ? dynamic_cast<TComponent*>(GetCollection()->GetOwner()) : nullptr;
}

void TEditButtonQz::Click(TObject* Sender, bool& Handled)
{
    // An assigned OnClick replaces the action completely and decides about Handled itself.
    if (OnClick) {
        OnClick(Sender, Handled);
        return;
    }
    if (FActionLink && FActionLink->GetAction()) {
        // The click counts as handled once the action was started, whatever Execute returns.
        FActionLink->Execute(ActionTarget());
        Handled = true;
    }
}

TEditButtonControlQz* TEditButtonQz::CreateEditButtonControl()
{
    auto* control = new TEditButtonControlQz(FOwnerControl);
    // An owner that is not a windowed control cannot be a parent, so the new control then stays
    // without one.
    if (auto* parent = dynamic_cast<TWinControl*>(FOwnerControl))
        control->SetParent(parent);
    control->ControlStyle().Include(csReplicatable);
    control->SetBounds(0, 0, 10, 17);
    control->SetVisible(true);
    control->SetTransparent(false);
    return control;
}

// ---------------------------------------------------------------------------
// Descendants and the collection

TDropDownEditButtonQz::TDropDownEditButtonQz(TCollection* Collection) : TEditButtonQz(Collection)
{
    // Written straight to the field, so construction sends no notification. The number is the Alt
    // flag 32768 plus 40, the code of the Down key.
    FShortCut = 32808; // Alt+Down
}

TDropDownEditButtonQz* TDropDownEditButtonQz::CreateForControl(TControl* Control)
{
    auto* button = new TDropDownEditButtonQz(nullptr);
    button->SetOwnerControl(Control);
    return button;
}

void TDropDownEditButtonQz::PublishProperties(TPropPublisher& p)
{
    // The default must equal the constructor's value. With the base class default of 0, a short
    // cut cleared by the user would not be saved and would come back as Alt+Down.
    p.Add("ShortCut", &TEditButtonQz::GetShortCut, &TEditButtonQz::SetShortCut)
        .Default(32808)
        .Stored(&TEditButtonQz::IsShortCutStored);
}

TVisibleEditButtonQz::TVisibleEditButtonQz(TCollection* Collection) : TDropDownEditButtonQz(Collection)
{
    FVisible = true;
}

TVisibleEditButtonQz* TVisibleEditButtonQz::CreateForControl(TControl* Control)
{
    auto* button = new TVisibleEditButtonQz(nullptr);
    button->SetOwnerControl(Control);
    return button;
}

void TVisibleEditButtonQz::PublishProperties(TPropPublisher& p)
{
    // Declared again for the same reason as ShortCut above: this class starts visible, so hiding
    // the button is the choice that must be saved.
    p.Add("Visible", &TEditButtonQz::GetVisible, &TEditButtonQz::SetVisible)
        .Default(true)
        .Stored(&TEditButtonQz::IsVisibleStored);
}

// Item is the one that changed, or null when the change concerns the whole collection, so handlers
// must accept null.
void TEditButtonsQz::Update(TCollectionItem* Item)
{
    TCollection::Update(Item);
    if (OnItemsChanged)
        OnItemsChanged(Item);
}
