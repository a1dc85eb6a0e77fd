/*
 * Keeps actions and their links pointing at each other, so that either side may be destroyed
 * first. Execute and Update run from link to action to handler and return whether a handler was
 * assigned; Change runs the other way, through the client list to each link's OnChange.
 */
#include "BasicActions.h"

#include "Cleanup.h"

#include <algorithm>

// ---- TBasicAction ----------------------------------------------------------

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner)
{
}

TBasicAction::~TBasicAction()
{
    // Links that outlive the action must not unregister from it in their own destructors.
    for (TBasicActionLink* link : FClients)
        link->FAction = nullptr;
}

bool TBasicAction::Execute()
{
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (!OnUpdate)
        return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Link)
{
    FClients.push_back(Link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Link)
{
    std::erase(FClients, Link);
}

void TBasicAction::Change()
{
    for (TBasicActionLink* link : FClients)
        link->Change();
}

// ---- TBasicActionLink ------------------------------------------------------

TBasicActionLink::~TBasicActionLink()
{
    if (FAction)
        FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value)
{
    // Setting the same action again keeps the link's place in the client list.
    if (Value == FAction)
        return;
    if (FAction)
        FAction->UnRegisterChanges(this);
    FAction = Value;
    if (FAction)
        FAction->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent)
{
    if (!FAction)
        return false;
    FAction->SetActionComponent(AComponent);
    // Clears the component even when the handler throws. The guard holds its own copy of the
    // pointer, so a handler that gives this link another action does not misdirect the reset.
    auto reset = qScopeGuard([action = FAction] { action->SetActionComponent(nullptr); });
    return FAction->Execute();
}

bool TBasicActionLink::Update()
{
    return FAction && FAction->Update();
}

void TBasicActionLink::Change()
{
    if (OnChange)
        OnChange(FAction);
}
