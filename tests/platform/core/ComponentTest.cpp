/*
 * Checks how components own, name, notify and free each other, and how persistent objects report a
 * failed assignment and their name path. Two helper components make hidden events visible: one
 * writes its name to a shared log from its destructor, the other holds a plain pointer and records
 * the notifications it gets. The tests build small owner trees, then free, rename or move parts of
 * them. An owner on the stack frees its heap children at the end of its scope, so a test deletes a
 * component by hand only when it has no owner or when that deletion is the subject.
 */
#include "Classes.h"
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records its own destruction in a shared log.
class TLogged : public TComponent {
    T_CLASS(TLogged, TComponent)
public:
    // The log is borrowed and must outlive the component, because the destructor still appends to
    // it.
    TLogged(TComponent* AOwner, const String& name, std::vector<String>* log)
        : TComponent(AOwner), FLog(log)
    {
        SetName(name);
    }
    // The name can still be read here because the TComponent part is destroyed only after this
    // body has run.
    ~TLogged() override { FLog->push_back(GetName()); }

private:
    std::vector<String>* FLog;
};

// Keeps a plain pointer to another component and clears it when told.
class TWatcher : public TComponent {
    T_CLASS(TWatcher, TComponent)
public:
    using TComponent::TComponent;
    // The target must not be null. Registering makes it call Notification on this object when it
    // is freed, which is the only way the plain pointer gets cleared. A second call replaces
    // Target but leaves the first registration in place.
    void Watch(TComponent* target)
    {
        Target = target;
        target->FreeNotification(this);
    }
    TComponent* Target = nullptr;
    // Kept in order of arrival. After an opRemove the component may already be gone, so the
    // pointers are for comparing, not for use.
    std::vector<std::pair<TComponent*, TOperation>> Heard;

protected:
    // Messages can also concern components other than the watched one, for example siblings under
    // the same owner, so the pointer is cleared only on an exact match.
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        inherited::Notification(AComponent, Operation);
        Heard.emplace_back(AComponent, Operation);
        if (Operation == opRemove && AComponent == Target)
            Target = nullptr;
    }
};

} // namespace

TEST(Component, OwnerFreesOwnedComponentsInReverseCreationOrder)
{
    std::vector<String> log;
    auto* owner = new TLogged(nullptr, "Owner", &log);
    auto* first = new TLogged(owner, "First", &log);
    new TLogged(owner, "Second", &log);
    new TLogged(first, "Grandchild", &log);

    // Grandchild belongs to First, so the owner counts two. The assertion is fatal because the
    // lines below index into that list.
    ASSERT_EQ(owner->GetComponentCount(), 2);
    EXPECT_EQ(owner->GetComponent(0), first);
    EXPECT_EQ(first->GetOwner(), owner);
    EXPECT_EQ(owner->GetComponent(1)->GetComponentIndex(), 1);

    delete owner;
    // A component's own destructor body runs before it frees what it owns.
    EXPECT_EQ(log, (std::vector<String>{"Owner", "Second", "First", "Grandchild"}));
}

TEST(Component, FreeingAnOwnedComponentRemovesItFromItsOwner)
{
    TComponent owner(nullptr);
    auto* child = new TComponent(&owner);
    child->SetName("Child");
    // The child has to leave the owner's list here, or the owner on the stack would free it a
    // second time at the end of the test.
    delete child;
    EXPECT_EQ(owner.GetComponentCount(), 0);
    EXPECT_EQ(owner.FindComponent("Child"), nullptr);
    EXPECT_THROW(owner.GetComponent(0), EListError);
}

TEST(Component, NamesAreIdentifiersUniqueWithinTheOwnerIgnoringCase)
{
    TComponent owner(nullptr);
    auto* edit = new TComponent(&owner);
    edit->SetName("Edit1");
    auto* other = new TComponent(&owner);

    EXPECT_EQ(owner.FindComponent("EDIT1"), edit);
    EXPECT_EQ(owner.FindComponent(""), nullptr);

    try {
        other->SetName("edit1");
        FAIL() << "duplicate name accepted";
    } catch (const EComponentError& e) {
        // The text quotes the name as it was asked for, edit1, not the stored Edit1 it clashes
        // with.
        EXPECT_EQ(e.Message(), "A component named edit1 already exists");
    }
    // In turn: a leading digit, a space, a hyphen, and letters outside ASCII.
    for (const char* bad : {"1Edit", "Edit 1", "Edit-1", "编辑"}) {
        try {
            other->SetName(bad);
            FAIL() << bad << " accepted";
        } catch (const EComponentError& e) {
            EXPECT_EQ(e.Message(), Format("'%s' is not a valid component name", {String(bad)}));
        }
    }
    EXPECT_EQ(other->GetName(), "");

    // The duplicate check has to leave out the component being renamed, or a change of case alone
    // would clash with itself.
    edit->SetName("EDIT1"); // its own name in another case
    other->SetName("_Edit2");
    EXPECT_EQ(owner.FindComponent("_edit2"), other);

    // Components without an owner may share names.
    TComponent a(nullptr), b(nullptr);
    a.SetName("Same");
    EXPECT_NO_THROW(b.SetName("Same"));
}

// An owner of many components finds them by name through an index that
// follows renames, inserts, removals and frees.
TEST(Component, AnOwnerOfManyFindsThemThroughRenamesAndFrees)
{
    TComponent owner(nullptr), other(nullptr);
    std::vector<TComponent*> owned;
    for (Integer i = 0; i < 40; ++i) {
        owned.push_back(new TComponent(&owner));
        owned.back()->SetName(QStringLiteral("C%1").arg(i));
    }
    EXPECT_EQ(owner.FindComponent("c7"), owned[7]);
    // The old name C7 must stop resolving from here on, and the new one must be found in any case.
    owned[7]->SetName("Seven");
    delete owned[8];
    // Removing gives up ownership without freeing, so the pointer stays good and the other owner
    // can take the component and free it later.
    owner.RemoveComponent(owned[9]);
    other.InsertComponent(owned[9]);
    auto* late = new TComponent(&owner);
    // C8 became free when owned[8] was deleted. An index entry left behind would make this rename
    // fail as a duplicate or lead a later search to a dead object.
    late->SetName("C8");
    owned[10]->SetName("c10"); // its own name in another case

    const std::vector<std::pair<const char*, TComponent*>> expected{
        {"C7", nullptr}, {"SEVEN", owned[7]}, {"C8", late}, {"C9", nullptr}, {"C10", owned[10]}, {"C39", owned[39]}};
    for (const auto& [name, component] : expected)
        EXPECT_EQ(owner.FindComponent(name), component) << name;
    EXPECT_EQ(other.FindComponent("c9"), owned[9]);
    EXPECT_THROW(owned[11]->SetName("seven"), EComponentError);
}

TEST(Component, InsertingANamedComponentChecksTheNewOwnersNames)
{
    TComponent owner(nullptr), stray(nullptr);
    (new TComponent(&owner))->SetName("Button1");
    auto* moving = new TComponent(&stray);
    moving->SetName("button1");
    // The name clash is found before ownership changes, so after the exception the component still
    // belongs to stray.
    EXPECT_THROW(owner.InsertComponent(moving), EComponentError);
    EXPECT_EQ(moving->GetOwner(), &stray);

    moving->SetName("Button2");
    // No removal is needed first: inserting a component that has an owner takes it out of that
    // owner's list.
    owner.InsertComponent(moving);
    EXPECT_EQ(moving->GetOwner(), &owner);
    EXPECT_EQ(stray.GetComponentCount(), 0);
    owner.RemoveComponent(moving);
    EXPECT_EQ(moving->GetOwner(), nullptr);
    // Without an owner nobody else would free it.
    delete moving;
}

TEST(Component, FreeNotificationClearsAPointerToAFreedComponent)
{
    TWatcher watcher(nullptr);
    auto* target = new TComponent(nullptr);
    watcher.Watch(target);
    EXPECT_TRUE(target->GetComponentState().Contains(csFreeNotification));

    delete target;
    EXPECT_EQ(watcher.Target, nullptr);
    // The watcher has no owner, so its registration is the only route for a message, and exactly
    // one arrives. The size is asserted before element 0 is read.
    ASSERT_EQ(watcher.Heard.size(), 1u);
    EXPECT_EQ(watcher.Heard[0].second, opRemove);
}

TEST(Component, AFreedWatcherIsNotNotifiedLater)
{
    auto* watcher = new TWatcher(nullptr);
    TComponent target(nullptr);
    // The link has to be undone from both ends: the watcher registers itself with the target, so
    // freeing the watcher must also take it off the target's list.
    watcher->Watch(&target);
    delete watcher;
    // target's destructor must not reach the freed watcher (the sanitizer
    // build reports it if it does).
}

TEST(Component, OwnerHearsOfInsertAndRemoveAndSiblingsHearToo)
{
    TWatcher form(nullptr);
    auto* sibling = new TWatcher(&form);
    auto* button = new TComponent(&form);
    sibling->Watch(button);
    // Drops whatever was recorded while the tree was built, so that the checks below see the
    // deletion alone.
    form.Heard.clear();
    sibling->Heard.clear();

    delete button;
    EXPECT_EQ(sibling->Target, nullptr);
    ASSERT_FALSE(form.Heard.empty());
    // The button no longer exists; only its address is compared.
    EXPECT_EQ(form.Heard.back(), std::make_pair(button, opRemove));
}

TEST(Component, WatchedComponentFreedByItsOwnerNotifiesTheWatcher)
{
    TWatcher outside(nullptr);
    {
        TComponent form(nullptr);
        // The watcher is outside the form's tree, so it can hear of the child's end only through
        // the registration. The child is freed when the form goes out of scope.
        outside.Watch(new TComponent(&form));
    }
    EXPECT_EQ(outside.Target, nullptr);
}

TEST(Component, StateDuringDestructionAndLoading)
{
    struct TProbe : TComponent {
        using TComponent::TComponent;
        // Must be set before the probe is freed, since the destructor writes through it unchecked.
        std::vector<bool>* Seen = nullptr;
        // This body runs ahead of the TComponent destructor, so csDestroying must already be set
        // when the owner starts to free the child.
        ~TProbe() override { Seen->push_back(GetComponentState().Contains(csDestroying)); }
        bool LoadedCalled = false;
        void Loaded() override
        {
            TComponent::Loaded();
            LoadedCalled = true;
        }
    };
    std::vector<bool> seen;
    auto* owner = new TComponent(nullptr);
    auto* probe = new TProbe(owner);
    probe->Seen = &seen;

    // Loading is a bracket: BeginLoad sets both flags, and EndLoad calls Loaded and leaves the
    // state empty.
    probe->BeginLoad();
    EXPECT_TRUE(probe->GetComponentState().Contains(csLoading));
    EXPECT_TRUE(probe->GetComponentState().Contains(csReading));
    probe->EndLoad();
    EXPECT_TRUE(probe->LoadedCalled);
    EXPECT_TRUE(probe->GetComponentState() == TComponentState());

    delete owner;
    EXPECT_EQ(seen, std::vector<bool>{true});
}

TEST(Persistent, AssignOfAnUnsupportedPairRaisesConvertError)
{
    TPersistent a;
    TComponent b(nullptr);
    try {
        // The text names the class of the source first and then that of the destination.
        a.Assign(&b);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TComponent to a TPersistent");
    }
    try {
        a.Assign(nullptr);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a nil to a TPersistent");
    }
}

TEST(Persistent, NamePathFollowsOwners)
{
    TComponent form(nullptr);
    form.SetName("Form1");
    auto* grid = new TComponent(&form);
    grid->SetName("Grid1");
    // A component answers with its own name alone, so this is Grid1 and not Form1.Grid1. A plain
    // persistent object has no name and gives its class name.
    EXPECT_EQ(grid->GetNamePath(), "Grid1");
    EXPECT_EQ(TPersistent().GetNamePath(), "TPersistent");
}
