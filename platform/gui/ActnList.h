// Actions: commands with a caption, state and handlers that menu items,
// buttons and controls share through action links.
#pragma once

#include "BasicActions.h"
#include "Controls.h"
#include "ImgList.h"

#include <vector>

using TShortCut = Word;

class TCustomActionList;

class TContainedAction : public TBasicAction {
    T_CLASS(TContainedAction, TBasicAction)
public:
    using TBasicAction::TBasicAction;
    ~TContainedAction() override;
    bool Execute() override;
    bool Update() override;

    TCustomActionList* GetActionList() const { return FActionList; }
    void SetActionList(TCustomActionList* Value);
    String GetCategory() const { return FCategory; }
    void SetCategory(const String& Value) { FCategory = Value; }
    Integer GetIndex() const;

private:
    friend class TCustomActionList;
    TCustomActionList* FActionList = nullptr;
    String FCategory;
};

class TCustomAction : public TContainedAction {
    T_CLASS(TCustomAction, TContainedAction)
public:
    using TContainedAction::TContainedAction;
    static void PublishProperties(TPropPublisher& p);

    // Updates, toggles an AutoCheck action, and runs only when enabled.
    bool Execute() override;

    String GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    bool GetChecked() const { return FChecked; }
    // Checking an action of a group unchecks the others of its list.
    void SetChecked(bool Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    Integer GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Integer Value);
    String GetHint() const { return FHint; }
    void SetHint(const String& Value);
    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    bool GetAutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    Integer GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(Integer Value) { FHelpContext = Value; }

private:
    // Runs Set on every link (before the action's own value changes, so
    // the links can still tell whether they follow it), then Change.
    template <class F>
    void ForEachLink(F Set);

    String FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    Integer FGroupIndex = 0;
    String FHint;
    Integer FImageIndex = -1;
    TShortCut FShortCut = 0;
    bool FVisible = true;
    bool FAutoCheck = false;
    Integer FHelpContext = 0;
};

class TAction : public TCustomAction {
    T_CLASS(TAction, TCustomAction)
public:
    using TCustomAction::TCustomAction;
};

// A link whose client shows a TCustomAction's properties. A property is
// linked while the client shows the action's value; only linked properties
// follow the action's changes.
class TActionLink : public TBasicActionLink {
    T_CLASS(TActionLink, TBasicActionLink)
public:
    using TBasicActionLink::TBasicActionLink;

    virtual bool IsCaptionLinked() { return Custom() != nullptr; }
    virtual bool IsCheckedLinked() { return Custom() != nullptr; }
    virtual bool IsEnabledLinked() { return Custom() != nullptr; }
    virtual bool IsGroupIndexLinked() { return Custom() != nullptr; }
    virtual bool IsHelpContextLinked() { return Custom() != nullptr; }
    virtual bool IsHintLinked() { return Custom() != nullptr; }
    virtual bool IsImageIndexLinked() { return Custom() != nullptr; }
    virtual bool IsShortCutLinked() { return Custom() != nullptr; }
    virtual bool IsVisibleLinked() { return Custom() != nullptr; }

    // Called by the action before it takes a new value.
    virtual void SetCaption(const String& Value) {}
    virtual void SetChecked(bool Value) {}
    virtual void SetEnabled(bool Value) {}
    virtual void SetGroupIndex(Integer Value) {}
    virtual void SetHelpContext(Integer Value) {}
    virtual void SetHint(const String& Value) {}
    virtual void SetImageIndex(Integer Value) {}
    virtual void SetShortCut(TShortCut Value) {}
    virtual void SetVisible(bool Value) {}

protected:
    TCustomAction* Custom() const { return dynamic_cast<TCustomAction*>(FAction); }
};

// The link behind TControl.Action: the control shows the action's Caption,
// Enabled, Hint and Visible and runs the action when clicked.
class TControlActionLink : public TActionLink {
    T_CLASS(TControlActionLink, TActionLink)
public:
    explicit TControlActionLink(TObject* AClient);

    bool IsCaptionLinked() override;
    bool IsEnabledLinked() override;
    bool IsHintLinked() override;
    bool IsVisibleLinked() override;

    void SetCaption(const String& Value) override;
    void SetEnabled(bool Value) override;
    void SetHint(const String& Value) override;
    void SetVisible(bool Value) override;
    // Gives the client the action's properties; with CheckDefaults only
    // those the client still has at their defaults.
    void ActionChange(bool CheckDefaults);

protected:
    TControl* FClient;
};

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

class TCustomActionList : public TComponent {
    T_CLASS(TCustomActionList, TComponent)
public:
    using TComponent::TComponent;
    ~TCustomActionList() override;
    static void PublishProperties(TPropPublisher& p);

    Integer ActionCount() const { return Integer(FActions.size()); }
    TContainedAction* Actions(Integer Index) const { return FActions[Index]; }
    // OnExecute / OnUpdate of the list; True when they handled the action.
    virtual bool ExecuteAction(TBasicAction* Action);
    virtual bool UpdateAction(TBasicAction* Action);
    // Runs every action's Update (the idle-time refresh of the states).
    void UpdateActions();

    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);

    TActionEvent OnExecute;
    TActionEvent OnUpdate;
    TNotifyEvent OnChange;

    // Used by the actions.
    void AddAction(TContainedAction* Action);
    void RemoveAction(TContainedAction* Action);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::vector<TContainedAction*> FActions;
    TCustomImageList* FImages = nullptr;
};

class TActionList : public TCustomActionList {
    T_CLASS(TActionList, TCustomActionList)
public:
    using TCustomActionList::TCustomActionList;
};
