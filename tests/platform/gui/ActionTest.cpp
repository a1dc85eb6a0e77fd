// Actions: execution through the list and the action, links that follow
// only the properties their client still shows, check groups.
#include "ActnList.h"
#include "ControlFixtures.h"
#include "Menus.h"
#include "StdActns.h"

#include <gtest/gtest.h>

namespace {

// Members are initialised in the order they are declared, so Owner must come first, then List,
// then Action: MakeAction reads both Owner and List. The raw pointers are owned by Owner, and a
// test may delete Action earlier, after which f.Action must not be used again.
struct ActionFixture {
    std::unique_ptr<TComponent> Owner{new TComponent(nullptr)};
    TActionList* List = new TActionList(Owner.get());
    TAction* Action = MakeAction();

    TAction* MakeAction()
    {
        auto* a = new TAction(Owner.get());
        a->SetActionList(List);
        return a;
    }
};

} // namespace

// Each handler appends its name to calls, so comparing the whole vector checks both which handlers
// ran and in what order.
TEST(Action, ExecuteGoesThroughTheListThenTheAction)
{
    ActionFixture f;
    std::vector<String> calls;
    bool listHandles = false;
    f.List->OnExecute = [&](TBasicAction*, bool& handled) {
        calls.push_back(QStringLiteral("list"));
        handled = listHandles;
    };
    f.Action->OnExecute = [&](TObject*) { calls.push_back(QStringLiteral("action")); };
    f.Action->OnUpdate = [&](TObject*) { calls.push_back(QStringLiteral("update")); };

    // With the list's handler leaving handled false, all three run: update, then the list, then
    // the action.
    EXPECT_TRUE(f.Action->Execute());
    EXPECT_EQ(calls, (std::vector<String>{"update", "list", "action"}));
    calls.clear();
    // A list handler that sets handled ends the run before the action's own OnExecute, yet Execute
    // still returns true because the action was dealt with.
    listHandles = true;
    EXPECT_TRUE(f.Action->Execute());
    EXPECT_EQ(calls, (std::vector<String>{"update", "list"}));
    calls.clear();
    // The update comes before the enabled check, so a disabled action still gets its OnUpdate;
    // only the two execute handlers are skipped, and Execute returns false.
    f.Action->SetEnabled(false);
    EXPECT_FALSE(f.Action->Execute());
    EXPECT_EQ(calls, (std::vector<String>{"update"}));
    EXPECT_FALSE(f.Action->HandlesTarget(nullptr));

    EXPECT_EQ(f.Action->GetIndex(), 0);
    // Deleting the action must take it out of the list, which outlives it; otherwise the count
    // would stay at 1 with a dangling entry.
    delete f.Action;
    EXPECT_EQ(f.List->ActionCount(), 0);
}

// Checking one action of group 1 unchecks the other. The action named outside is given no group
// index, so it keeps its check while the group changes.
TEST(Action, CheckGroupsAndAutoCheck)
{
    ActionFixture f;
    TAction* second = f.MakeAction();
    TAction* outside = f.MakeAction();
    f.Action->SetGroupIndex(1);
    second->SetGroupIndex(1);
    outside->SetChecked(true);
    f.Action->SetChecked(true);
    second->SetChecked(true);
    EXPECT_FALSE(f.Action->GetChecked());
    EXPECT_TRUE(second->GetChecked());
    EXPECT_TRUE(outside->GetChecked());

    // The action is still checked from above, so a single Execute flips it from true to false.
    outside->SetAutoCheck(true);
    outside->OnExecute = [](TObject*) {};
    outside->Execute();
    EXPECT_FALSE(outside->GetChecked());
}

// The link is driven by hand here, without the control's own Action property. It is declared after
// the fixture, so it is destroyed before the control it points to.
TEST(ActionLink, ControlFollowsTheActionWhileItShowsTheActionsValue)
{
    ActionFixture f;
    auto* control = new TControl(f.Owner.get());
    f.Action->SetCaption(QStringLiteral("保存"));
    f.Action->SetHint(QStringLiteral("保存当前行|把当前行写入数据库"));
    TControlActionLink link(control);
    link.SetAction(f.Action);
    // Passes the action's current values to the control; the later changes arrive without another
    // call.
    link.ActionChange(false);
    EXPECT_EQ(control->GetCaption(), QStringLiteral("保存"));
    EXPECT_TRUE(link.IsEnabledLinked());

    // Each change leaves control and action with equal values, which is what keeps the property
    // linked for the next change.
    f.Action->SetEnabled(false);
    EXPECT_FALSE(control->GetEnabled());
    f.Action->SetEnabled(true);
    EXPECT_TRUE(control->GetEnabled());
    f.Action->SetVisible(false);
    EXPECT_FALSE(control->GetVisible());

    // A caption the control changed itself is no longer linked.
    control->SetCaption(QStringLiteral("Own"));
    // Linking is judged for each property by itself: "Own" differs from the action's caption, so
    // the next SetCaption on the action must not overwrite it.
    EXPECT_FALSE(link.IsCaptionLinked());
    f.Action->SetCaption(QStringLiteral("另存"));
    EXPECT_EQ(control->GetCaption(), QStringLiteral("Own"));

    int executed = 0;
    // The control that triggered the action is known only while Execute runs: the handler sees it
    // as the action component, and afterwards it is null again. The count proves that the check
    // inside the handler was reached.
    f.Action->OnExecute = [&](TObject* sender) {
        ++executed;
        EXPECT_EQ(static_cast<TBasicAction*>(sender)->GetActionComponent(), control);
    };
    EXPECT_TRUE(link.Execute(control));
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(f.Action->GetActionComponent(), nullptr);

    delete f.Action; // the link lets go
    EXPECT_EQ(link.GetAction(), nullptr);
    // With its action gone, the link has nothing to run and reports false.
    EXPECT_FALSE(link.Execute(control));
}

TEST(ActionLink, MenuItemShowsAndRunsItsAction)
{
    ActionFixture f;
    f.Action->SetCaption(QStringLiteral("查询"));
    f.Action->SetShortCut(ShortCut('F', {ssCtrl}));
    f.Action->SetAutoCheck(true);
    int executed = 0;
    f.Action->OnExecute = [&](TObject*) { ++executed; };
    auto* item = new TMenuItem(f.Owner.get());
    item->SetAction(f.Action);
    EXPECT_EQ(item->GetCaption(), QStringLiteral("查询"));
    // The Ctrl flag 0x4000 is 16384, and 'F' is 70, which gives 16454.
    EXPECT_EQ(item->GetShortCut(), 16454);

    // The click goes through the action, so AutoCheck flips the action first and the item takes
    // its check mark from there.
    item->Click();
    EXPECT_EQ(executed, 1);
    EXPECT_TRUE(f.Action->GetChecked());
    EXPECT_TRUE(item->GetChecked()); // followed the action
    f.Action->SetEnabled(false);
    EXPECT_FALSE(item->GetEnabled());
}

TEST(ControlAction, ControlShowsFollowsAndRunsItsAction)
{
    // The form is declared first, so the fixture and its action are destroyed while the control
    // still exists.
    FormFixture form;
    ActionFixture f;
    f.Action->SetCaption(QStringLiteral("保存"));
    f.Action->SetHint(QStringLiteral("保存当前行"));
    auto* control = form.Add<TCustomControl>(10, 10, 60, 20);
    control->SetAction(f.Action);
    form.ShowForm();
    EXPECT_EQ(control->GetAction(), f.Action);
    EXPECT_EQ(control->GetCaption(), QStringLiteral("保存"));
    EXPECT_EQ(control->GetHint(), QStringLiteral("保存当前行"));

    f.Action->SetEnabled(false);
    EXPECT_FALSE(control->GetEnabled());
    f.Action->SetEnabled(true);
    EXPECT_TRUE(control->GetEnabled());

    std::vector<String> ran;
    f.Action->OnExecute = [&](TObject* sender) {
        EXPECT_EQ(static_cast<TBasicAction*>(sender)->GetActionComponent(), control);
        ran.push_back(u"action"_qs);
    };
    form.Driver.Click(control, Point(5, 5));
    // Once the control has a handler of its own, a click runs that instead of the action's: two
    // clicks leave one entry from each, not three.
    control->OnClick = [&](TObject*) { ran.push_back(u"OnClick"_qs); };
    form.Driver.Click(control, Point(5, 5));
    EXPECT_EQ(ran, (std::vector<String>{u"action"_qs, u"OnClick"_qs}));

    // Letting go of the action does not restore or clear anything: the control keeps the last
    // caption it took over and stops following.
    control->SetAction(nullptr);
    EXPECT_EQ(control->GetAction(), nullptr);
    f.Action->SetCaption(QStringLiteral("另存"));
    EXPECT_EQ(control->GetCaption(), QStringLiteral("保存"));
}

TEST(ControlAction, FreeingTheActionFirstLeavesTheControlWithout)
{
    FormFixture form;
    ActionFixture f;
    int executed = 0;
    f.Action->OnExecute = [&](TObject*) { ++executed; };
    auto* control = form.Add<TCustomControl>(10, 10, 60, 20);
    control->SetAction(f.Action);
    form.ShowForm();

    delete f.Action;
    EXPECT_EQ(control->GetAction(), nullptr);
    form.Driver.Click(control, Point(5, 5));
    EXPECT_EQ(executed, 0);
    // The control is destroyed after its action, so its destructor must cope with the action
    // already being gone.
    delete control;
}

TEST(ControlAction, ActionIsPublished)
{
    ActionFixture f;
    std::unique_ptr<TControl> control(new TControl(nullptr));
    // Sets the property by its name, as published properties are reached, so this fails if Action
    // is missing from the control's property table.
    SetObjectProp(control.get(), "Action", f.Action);
    EXPECT_EQ(control->GetAction(), f.Action);
}

TEST(Action, StandardEditActionsAreToldApartByKind)
{
    TComponent owner(nullptr);
    const std::pair<TEditAction*, TEditActionKind> cases[] = {
        {new TEditCut(&owner), eakCut},
        {new TEditCopy(&owner), eakCopy},
        {new TEditPaste(&owner), eakPaste},
        {new TEditSelectAll(&owner), eakSelectAll},
        {new TEditDelete(&owner), eakDelete},
    };
    for (const auto& [action, kind] : cases) {
        EXPECT_EQ(action->GetKind(), kind) << action->ClassName().toStdString();
        action->SetEnabled(false);
        EXPECT_FALSE(action->GetEnabled());
    }
    TAction plain(&owner);
    // Code that holds only a TBasicAction pointer can tell an edit action by this cast, which
    // gives null for an ordinary action.
    EXPECT_EQ(dynamic_cast<TEditAction*>(static_cast<TBasicAction*>(&plain)), nullptr);
}
