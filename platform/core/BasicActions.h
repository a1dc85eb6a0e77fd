// Basic actions and their links: the part of the action framework that
// code without a GUI (data links) can offer actions to.
#pragma once

#include "ClassesComponents.h"

#include <vector>

class TBasicActionLink;

class TBasicAction : public TComponent {
    T_CLASS(TBasicAction, TComponent)
public:
    explicit TBasicAction(TComponent* AOwner);
    ~TBasicAction() override;

    // Runs OnExecute; False when nothing handled the action.
    virtual bool Execute();
    // Runs OnUpdate; False when it is not assigned.
    virtual bool Update();
    // What a target-aware action does to Target (nothing here).
    virtual void ExecuteTarget(TObject* Target) {}
    virtual void UpdateTarget(TObject* Target) {}
    virtual bool HandlesTarget(TObject* Target) { return false; }

    TComponent* GetActionComponent() const { return FActionComponent; }
    void SetActionComponent(TComponent* Value) { FActionComponent = Value; }
    void RegisterChanges(TBasicActionLink* Link);
    void UnRegisterChanges(TBasicActionLink* Link);

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

protected:
    // Tells the links that the action changed.
    virtual void Change();
    const std::vector<TBasicActionLink*>& Clients() const { return FClients; }

private:
    std::vector<TBasicActionLink*> FClients;
    TComponent* FActionComponent = nullptr;
};

// Connects a client (menu item, control, button) to an action.
class TBasicActionLink : public TObject {
    T_CLASS(TBasicActionLink, TObject)
public:
    explicit TBasicActionLink(TObject* AClient) {}
    ~TBasicActionLink() override;

    TBasicAction* GetAction() const { return FAction; }
    virtual void SetAction(TBasicAction* Value);
    // Executes the action with AComponent as its action component.
    virtual bool Execute(TComponent* AComponent = nullptr);
    virtual bool Update();
    virtual bool IsOnExecuteLinked() { return true; }

    TNotifyEvent OnChange;

protected:
    friend class TBasicAction;
    virtual void Change();

    TBasicAction* FAction = nullptr;
};
