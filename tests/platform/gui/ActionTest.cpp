// Actions: execution through the list and the action, links that follow
// only the properties their client still shows, check groups.
#include "ActnList.h"
#include "Menus.h"

#include <gtest/gtest.h>

namespace {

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

    EXPECT_TRUE(f.Action->Execute());
    EXPECT_EQ(calls, (std::vector<String>{"update", "list", "action"}));
    calls.clear();
    listHandles = true;
    EXPECT_TRUE(f.Action->Execute());
    EXPECT_EQ(calls, (std::vector<String>{"update", "list"}));
    calls.clear();
    f.Action->SetEnabled(false);
    EXPECT_FALSE(f.Action->Execute());
    EXPECT_EQ(calls, (std::vector<String>{"update"}));
    EXPECT_FALSE(f.Action->HandlesTarget(nullptr));

    EXPECT_EQ(f.Action->GetIndex(), 0);
    delete f.Action;
    EXPECT_EQ(f.List->ActionCount(), 0);
}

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

    outside->SetAutoCheck(true);
    outside->OnExecute = [](TObject*) {};
    outside->Execute();
    EXPECT_FALSE(outside->GetChecked());
}

TEST(ActionLink, ControlFollowsTheActionWhileItShowsTheActionsValue)
{
    ActionFixture f;
    auto* control = new TControl(f.Owner.get());
    f.Action->SetCaption(QStringLiteral("保存"));
    f.Action->SetHint(QStringLiteral("保存当前行|把当前行写入数据库"));
    TControlActionLink link(control);
    link.SetAction(f.Action);
    link.ActionChange(false);
    EXPECT_EQ(control->GetCaption(), QStringLiteral("保存"));
    EXPECT_TRUE(link.IsEnabledLinked());

    f.Action->SetEnabled(false);
    EXPECT_FALSE(control->GetEnabled());
    f.Action->SetEnabled(true);
    EXPECT_TRUE(control->GetEnabled());
    f.Action->SetVisible(false);
    EXPECT_FALSE(control->GetVisible());

    // A caption the control changed itself is no longer linked.
    control->SetCaption(QStringLiteral("Own"));
    EXPECT_FALSE(link.IsCaptionLinked());
    f.Action->SetCaption(QStringLiteral("另存"));
    EXPECT_EQ(control->GetCaption(), QStringLiteral("Own"));

    int executed = 0;
    f.Action->OnExecute = [&](TObject* sender) {
        ++executed;
        EXPECT_EQ(static_cast<TBasicAction*>(sender)->GetActionComponent(), control);
    };
    EXPECT_TRUE(link.Execute(control));
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(f.Action->GetActionComponent(), nullptr);

    delete f.Action; // the link lets go
    EXPECT_EQ(link.GetAction(), nullptr);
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
    EXPECT_EQ(item->GetShortCut(), 16454);

    item->Click();
    EXPECT_EQ(executed, 1);
    EXPECT_TRUE(f.Action->GetChecked());
    EXPECT_TRUE(item->GetChecked()); // followed the action
    f.Action->SetEnabled(false);
    EXPECT_FALSE(item->GetEnabled());
}
