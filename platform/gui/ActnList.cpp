/*
 * Keeps the state that several controls share in one action and passes changes on to them through
 * links. A setter in TCustomAction offers the new value to the links first, stores it second and
 * calls Change last; a TControlActionLink compares its control with the action's old value to
 * decide whether the control still follows. Running or updating an action asks its list first and
 * falls back to the action's own handler. Lists and actions point at each other without owning
 * each other, so both destructors undo the membership.
 */
#include "ActnList.h"

#include <algorithm>

// ---- TContainedAction ------------------------------------------------------

TContainedAction::~TContainedAction()
{
    // Leaving the list here keeps it from holding a pointer to a destroyed action.
    SetActionList(nullptr);
}

// The old list is left before the new one is joined, so an action sits in one list at a time.
// FActionList is written by AddAction and RemoveAction, which keeps it in step with the list's
// vector.
void TContainedAction::SetActionList(TCustomActionList* Value)
{
    if (Value == FActionList)
        return;
    if (FActionList)
        FActionList->RemoveAction(this);
    if (Value)
        Value->AddAction(this);
}

Integer TContainedAction::GetIndex() const
{
    if (!FActionList)
        return -1;
    for (Integer i = 0; i < FActionList->ActionCount(); ++i)
        if (FActionList->Actions(i) == this)
            return i;
    return -1;
}

// The list's OnExecute may handle the action first.
bool TContainedAction::Execute()
{
    // Short-circuiting matters: once the list reports the action as handled, the action's own
    // handler is not run.
    return (FActionList && FActionList->ExecuteAction(this)) || TBasicAction::Execute();
}

bool TContainedAction::Update()
{
    return (FActionList && FActionList->UpdateAction(this)) || TBasicAction::Update();
}

// ---- TCustomAction ---------------------------------------------------------

void TCustomAction::PublishProperties(TPropPublisher& p)
{
    p.Add("AutoCheck", &TCustomAction::GetAutoCheck, &TCustomAction::SetAutoCheck).Default(0);
    p.Add("Caption", &TCustomAction::GetCaption, &TCustomAction::SetCaption);
    p.Add("Category", &TCustomAction::GetCategory, &TCustomAction::SetCategory);
    p.Add("Checked", &TCustomAction::GetChecked, &TCustomAction::SetChecked).Default(0);
    p.Add("Enabled", &TCustomAction::GetEnabled, &TCustomAction::SetEnabled).Default(1);
    p.Add("GroupIndex", &TCustomAction::GetGroupIndex, &TCustomAction::SetGroupIndex).Default(0);
    p.Add("HelpContext", &TCustomAction::GetHelpContext, &TCustomAction::SetHelpContext).Default(0);
    p.Add("Hint", &TCustomAction::GetHint, &TCustomAction::SetHint);
    p.Add("ImageIndex", &TCustomAction::GetImageIndex, &TCustomAction::SetImageIndex).Default(-1);
    // TShortCut is only an alias of Word, so its name has to be given explicitly.
    p.Add("ShortCut", &TCustomAction::GetShortCut, &TCustomAction::SetShortCut).TypeName("TShortCut").Default(0);
    p.Add("Visible", &TCustomAction::GetVisible, &TCustomAction::SetVisible).Default(1);
    p.Event("OnExecute", "TNotifyEvent", &TCustomAction::OnExecute);
    p.Event("OnUpdate", "TNotifyEvent", &TCustomAction::OnUpdate);
}

// Clients that are not TActionLink objects are skipped. Storing the value and calling Change stay
// with the setters.
template <class F>
void TCustomAction::ForEachLink(F Set)
{
    for (TBasicActionLink* client : Clients())
        if (auto* link = dynamic_cast<TActionLink*>(client))
            Set(*link);
}

bool TCustomAction::Execute()
{
    // Update handlers get a chance to refresh FEnabled before it is tested. A disabled action
    // returns False with its check mark untouched.
    Update();
    if (!FEnabled)
        return false;
    // The toggle precedes the handlers, so they read the new Checked value.
    if (FAutoCheck)
        SetChecked(!FChecked);
    return TContainedAction::Execute();
}

void TCustomAction::SetCaption(const String& Value)
{
    if (Value == FCaption)
        return;
    // Links must run while FCaption is still the old text. When "Open" becomes "Load", a control
    // showing "Open" matches and follows, while one showing "Browse" keeps its text; storing first
    // would make both look unlinked.
    ForEachLink([&](TActionLink& l) { l.SetCaption(Value); });
    FCaption = Value;
    Change();
}

void TCustomAction::SetChecked(bool Value)
{
    if (Value == FChecked)
        return;
    ForEachLink([&](TActionLink& l) { l.SetChecked(Value); });
    FChecked = Value;
    // A GroupIndex of 0 or less means no group. FChecked is already set, and the nested calls pass
    // False, so they skip this block and the recursion ends after one level.
    if (Value && FGroupIndex > 0 && GetActionList()) {
        for (Integer i = 0; i < GetActionList()->ActionCount(); ++i) {
            auto* other = dynamic_cast<TCustomAction*>(GetActionList()->Actions(i));
            if (other && other != this && other->FGroupIndex == FGroupIndex)
                other->SetChecked(false);
        }
    }
    // By now the rest of the group is unchecked, so this action's Change reports the finished
    // group.
    Change();
}

void TCustomAction::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    ForEachLink([&](TActionLink& l) { l.SetEnabled(Value); });
    FEnabled = Value;
    Change();
}

void TCustomAction::SetGroupIndex(Integer Value)
{
    if (Value == FGroupIndex)
        return;
    ForEachLink([&](TActionLink& l) { l.SetGroupIndex(Value); });
    FGroupIndex = Value;
    Change();
}

void TCustomAction::SetHint(const String& Value)
{
    if (Value == FHint)
        return;
    ForEachLink([&](TActionLink& l) { l.SetHint(Value); });
    FHint = Value;
    Change();
}

void TCustomAction::SetImageIndex(Integer Value)
{
    if (Value == FImageIndex)
        return;
    // TControlActionLink does not override SetImageIndex, so for such a link this call does
    // nothing.
    ForEachLink([&](TActionLink& l) { l.SetImageIndex(Value); });
    FImageIndex = Value;
    Change();
}

void TCustomAction::SetShortCut(TShortCut Value)
{
    if (Value == FShortCut)
        return;
    ForEachLink([&](TActionLink& l) { l.SetShortCut(Value); });
    FShortCut = Value;
    Change();
}

void TCustomAction::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    ForEachLink([&](TActionLink& l) { l.SetVisible(Value); });
    FVisible = Value;
    Change();
}

// ---- TControlActionLink ----------------------------------------------------

TControlActionLink::TControlActionLink(TObject* AClient)
    : TActionLink(AClient), FClient(dynamic_cast<TControl*>(AClient))
{
}

bool TControlActionLink::IsCaptionLinked()
{
    // The base test comes first because it establishes that Custom() is not null before it is
    // dereferenced.
    return TActionLink::IsCaptionLinked() && FClient->GetCaption() == Custom()->GetCaption();
}

bool TControlActionLink::IsEnabledLinked()
{
    return TActionLink::IsEnabledLinked() && FClient->GetEnabled() == Custom()->GetEnabled();
}

bool TControlActionLink::IsHintLinked()
{
    return TActionLink::IsHintLinked() && FClient->GetHint() == Custom()->GetHint();
}

bool TControlActionLink::IsVisibleLinked()
{
    return TActionLink::IsVisibleLinked() && FClient->GetVisible() == Custom()->GetVisible();
}

void TControlActionLink::SetCaption(const String& Value)
{
    // A control whose caption was changed separately no longer matches the action and keeps its
    // own text.
    if (IsCaptionLinked())
        FClient->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value)
{
    if (IsEnabledLinked())
        FClient->SetEnabled(Value);
}

void TControlActionLink::SetHint(const String& Value)
{
    if (IsHintLinked())
        FClient->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value)
{
    if (IsVisibleLinked())
        FClient->SetVisible(Value);
}

void TControlActionLink::ActionChange(bool CheckDefaults)
{
    TCustomAction* action = Custom();
    if (!action)
        return;
    // With CheckDefaults, an empty caption or one equal to the control's name counts as unset:
    // "Button1" on Button1 is replaced, "Browse" is kept.
    if (!CheckDefaults || FClient->GetCaption().isEmpty() || FClient->GetCaption() == FClient->GetName())
        FClient->SetCaption(action->GetCaption());
    // True is the default here, so a control that was already disabled stays disabled under
    // CheckDefaults.
    if (!CheckDefaults || FClient->GetEnabled())
        FClient->SetEnabled(action->GetEnabled());
    if (!CheckDefaults || FClient->GetHint().isEmpty())
        FClient->SetHint(action->GetHint());
    if (!CheckDefaults || FClient->GetVisible())
        FClient->SetVisible(action->GetVisible());
}

// ---- TCustomActionList -----------------------------------------------------

TCustomActionList::~TCustomActionList()
{
    // Each pass shrinks FActions through RemoveAction, which ends the loop. The actions are
    // detached, not deleted.
    while (!FActions.empty())
        FActions.back()->SetActionList(nullptr);
}

void TCustomActionList::PublishProperties(TPropPublisher& p)
{
    p.Add("Images", &TCustomActionList::GetImages, &TCustomActionList::SetImages);
    p.Event("OnChange", "TNotifyEvent", &TCustomActionList::OnChange);
    p.Event("OnExecute", "TActionEvent", &TCustomActionList::OnExecute);
    p.Event("OnUpdate", "TActionEvent", &TCustomActionList::OnUpdate);
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action)
{
    bool handled = false;
    if (OnExecute)
        OnExecute(Action, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action)
{
    bool handled = false;
    if (OnUpdate)
        OnUpdate(Action, handled);
    return handled;
}

void TCustomActionList::UpdateActions()
{
    // Iterating over a copy lets an update handler add or remove list members without invalidating
    // the loop.
    for (TContainedAction* action : std::vector(FActions))
        action->Update();
}

void TCustomActionList::SetImages(TCustomImageList* Value)
{
    // The old image list must stop notifying this component before its pointer is replaced.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Clears the pointer when the image list goes away, so GetImages does not return a dead
    // object.
    if (Operation == opRemove && AComponent == FImages)
        FImages = nullptr;
}

void TCustomActionList::AddAction(TContainedAction* Action)
{
    // There is no duplicate check here; SetActionList returns early when the action is already in
    // this list.
    FActions.push_back(Action);
    Action->FActionList = this;
    if (OnChange)
        OnChange(this);
}

void TCustomActionList::RemoveAction(TContainedAction* Action)
{
    std::erase(FActions, Action);
    // The back pointer is cleared before OnChange, so a handler sees list and action agree.
    Action->FActionList = nullptr;
    if (OnChange)
        OnChange(this);
}
