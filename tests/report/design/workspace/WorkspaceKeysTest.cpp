// The workspace's keys and the object commands: neighbours, docking,
// moving and sizing by key, Tab, Enter, Delete, group and ungroup.
#include "WorkspaceFixture.h"

#include "zmoDMPClass.h"

namespace {

struct WorkspaceKeys : TWorkspaceFixture {
    WorkspaceKeys()
    {
        Workspace->GridAlign = false;
        Workspace->SetFocus();
    }
    void Press(Word Key, TShiftState Shift = {}) { Driver.PressKey(Key, Shift); }
};

using L = std::vector<TzmoComponent*>;

} // namespace

TEST_F(WorkspaceKeys, ArrowSelectsTheNearestNeighbour)
{
    delete Memo1;
    delete Memo2;
    delete Line;
    auto* p = Add<TzmoMemoView>(Master, QStringLiteral("P"), 100, 10, 40, 20);
    auto* ahead = Add<TzmoMemoView>(Master, QStringLiteral("Ahead"), 400, 10, 40, 20);   // in the beam, far
    auto* diagonal = Add<TzmoMemoView>(Master, QStringLiteral("Diagonal"), 160, 35, 20, 10); // near, below-right
    auto* below = Add<TzmoMemoView>(Master, QStringLiteral("Below"), 150, 80, 20, 10);   // more below than beside
    const struct {
        std::vector<TzmoComponent*> Present;
        Word Key;
        TzmoComponent* Expected;
    } cases[] = {
        {{ahead, diagonal, below}, VK_RIGHT, ahead},   // the beam beats a closer diagonal
        {{diagonal, below}, VK_RIGHT, diagonal},       // only diagonal: taken
        {{below}, VK_RIGHT, p},                         // more below than beside: not taken
        {{ahead, diagonal, below}, VK_DOWN, below},
        {{ahead, diagonal, below}, VK_LEFT, p},         // nothing to the left
    };
    for (const auto& c : cases) {
        Objects.Clear();
        Objects.Add(Master);
        Objects.Add(p);
        for (TzmoComponent* o : c.Present)
            Objects.Add(o);
        Select({p});
        Press(c.Key);
        EXPECT_EQ(Selection(), L{c.Expected}) << c.Key << " " << c.Present.size();
    }
    // Only with exactly one object selected.
    Select({Page});
    Press(VK_RIGHT);
    EXPECT_EQ(Selection(), L{Page});
}

TEST_F(WorkspaceKeys, AltArrowDocks)
{
    // Alt+Down puts the object on top of the next one below, same band.
    Line->SetBounds(400, 50, 100, 0);
    Memo2->SetBounds(20, 45, 100, 10);
    Select({Memo1});
    Press(VK_DOWN, {ssAlt});
    EXPECT_DOUBLE_EQ(Memo1->GetTop(), 25);
    EXPECT_DOUBLE_EQ(Memo1->GetLeft(), 20);

    // Across bands the edges meet on the page.
    Memo2->SetParent(Footer);
    Memo2->SetTop(5);
    Press(VK_DOWN, {ssAlt});
    EXPECT_NEAR(Memo1->AbsTop() + Memo1->GetHeight(), Memo2->AbsTop(), 1e-9);
    EXPECT_EQ(Memo1->Parent(), Master);

    // Framed dot-matrix memos keep a character between them.
    auto* upper = Add<TzmoDMPMemoView>(Child, QStringLiteral("Upper"), 576, 0, 96, 17);
    auto* lower = Add<TzmoDMPMemoView>(Child, QStringLiteral("Lower"), 576, 68, 96, 17);
    upper->GetFrame()->SetTyp(TzmoFrameTypes{ftBottom});
    Refill();
    Select({upper});
    Press(VK_DOWN, {ssAlt});
    EXPECT_DOUBLE_EQ(upper->GetTop(), 68 - 17 - jq1CharY);
    Select({lower});
    Press(VK_UP, {ssAlt}); // the upper memo's bottom line counts from below too
    EXPECT_DOUBLE_EQ(lower->GetTop(), upper->GetTop() + 17 + jq1CharY);
    upper->GetFrame()->SetTyp(TzmoFrameTypes());
    Press(VK_UP, {ssAlt});
    EXPECT_DOUBLE_EQ(lower->GetTop(), upper->GetTop() + 17);
}

TEST_F(WorkspaceKeys, CtrlMovesAndShiftSizes)
{
    Select({Memo1, Memo2});
    Press(VK_RIGHT, {ssCtrl});
    EXPECT_DOUBLE_EQ(Memo1->GetLeft(), 21);
    EXPECT_DOUBLE_EQ(Memo2->GetLeft(), 201);
    Press(VK_DOWN, {ssCtrl, ssShift});
    EXPECT_DOUBLE_EQ(Memo1->GetTop(), 10 + jq01cm);
    Workspace->GridType = 4; // characters: one cell even without Shift
    Workspace->GridX = jq1CharX;
    Press(VK_LEFT, {ssCtrl});
    EXPECT_DOUBLE_EQ(Memo1->GetLeft(), 21 - jq1CharX);
    Workspace->GridType = 1;
    Workspace->GridX = jq01cm;

    Select({Memo1});
    Memo1->SetWidth(jq01cm);
    Press(VK_LEFT, {ssShift});
    EXPECT_DOUBLE_EQ(Memo1->GetWidth(), 0);
    Press(VK_LEFT, {ssShift});
    EXPECT_DOUBLE_EQ(Memo1->GetWidth(), 0);
    Press(VK_DOWN, {ssShift});
    EXPECT_DOUBLE_EQ(Memo1->GetHeight(), 20 + jq01cm);
    // A size-restricted object keeps its size.
    Memo1->SetRestrictions(TzmoRestrictions{rfDontSize});
    Press(VK_RIGHT, {ssShift});
    EXPECT_DOUBLE_EQ(Memo1->GetWidth(), 0);
}

TEST_F(WorkspaceKeys, KeyUpReportsOneChangePerPressOrBurst)
{
    Select({Memo1});
    Press(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(Modifies, 1);
    Driver.KeyDown(VK_RIGHT, {ssCtrl});
    Driver.KeyDown(VK_RIGHT, {ssCtrl});
    Driver.KeyDown(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(Modifies, 1);
    Driver.KeyUp(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(Modifies, 2);
    EXPECT_DOUBLE_EQ(Memo1->GetLeft(), 24);
    Press(VK_RIGHT); // selecting changes nothing
    EXPECT_EQ(Modifies, 2);
}

TEST_F(WorkspaceKeys, TabWalksTheBandAndEnterEdits)
{
    Select({Master});
    Press(VK_TAB);
    EXPECT_EQ(Selection(), L{Memo1});
    Press(VK_TAB);
    Press(VK_TAB);
    EXPECT_EQ(Selection(), L{Line});
    Press(VK_TAB); // wraps within the band
    EXPECT_EQ(Selection(), L{Memo1});

    Press(VK_RETURN);
    EXPECT_EQ(Edits, 1);
    Select({Memo1, Memo2});
    Press(VK_RETURN);
    EXPECT_EQ(Edits, 1);
    Select({Page}); // the page alone is one entry
    Press(VK_RETURN);
    EXPECT_EQ(Edits, 2);
}

TEST_F(WorkspaceKeys, AltShowsTheMemoUnderThePointer)
{
    Hover(At(Memo1, 50, 10));
    EXPECT_EQ(Workspace->Mode, wmNone);
    Driver.KeyDown(VK_MENU, {ssAlt});
    EXPECT_EQ(Workspace->Mode, wmEditMemo);
    EXPECT_EQ(Workspace->MemoToEdit, Memo1);
    Driver.KeyUp(VK_MENU);
}

TEST_F(WorkspaceKeys, DeleteHonoursRestrictionsAndInheritance)
{
    TObjectRef<TzmoComponent> memo2(Memo2), line(Line);
    Memo1->SetRestrictions(TzmoRestrictions{rfDontDelete});
    Select({Memo1, Memo2, Line});
    Press(VK_DELETE);
    EXPECT_EQ(Selection(), L{Memo1});
    EXPECT_EQ(memo2.Get(), nullptr);
    EXPECT_EQ(line.Get(), nullptr);
    EXPECT_EQ(Objects.IndexOf(memo2.Get()), -1);
    EXPECT_EQ(Objects.GetCount(), 7); // four bands, Memo1, report and page
    EXPECT_EQ(Modifies, 1);

    // An inherited object in the selection: nothing goes.
    auto* inherited = Add<TzmoMemoView>(Child, QStringLiteral("Inherited"), 300, 5, 50, 20);
    inherited->IsInherited = true;
    auto* plain = Add<TzmoMemoView>(Child, QStringLiteral("Plain"), 400, 5, 50, 20);
    Refill();
    Select({plain, inherited});
    const Integer count = Objects.GetCount();
    Press(VK_DELETE);
    ASSERT_FALSE(Driver.Exceptions.empty());
    EXPECT_EQ(Driver.Exceptions.back(),
              QStringLiteral("Could not delete Inherited, it was introduced in the ancestor report"));
    EXPECT_EQ(Selection(), (L{plain, inherited}));
    EXPECT_EQ(Objects.GetCount(), count);
    EXPECT_EQ(Child->FindObject(QStringLiteral("Plain")), plain);

    // A band goes with its views; the emptied selection is the page.
    TObjectRef<TzmoComponent> memo1(Memo1), master(Master);
    Memo1->SetRestrictions(TzmoRestrictions());
    Select({Master});
    Workspace->DeleteObjects();
    EXPECT_EQ(master.Get(), nullptr);
    EXPECT_EQ(memo1.Get(), nullptr);
    EXPECT_EQ(Selection(), L{Page});
    EXPECT_EQ(Objects.GetCount(), count - 2);
    EXPECT_GE(Objects.IndexOf(plain), 0);
    // The page alone: nothing to delete.
    Workspace->DeleteObjects();
    EXPECT_EQ(Selection(), L{Page});
}

TEST_F(WorkspaceKeys, GroupTakesTheSmallestFreeNumber)
{
    Select({Memo1, Memo2});
    Workspace->GroupObjects();
    EXPECT_EQ(Memo1->GetGroupIndex(), 1);
    EXPECT_EQ(Memo2->GetGroupIndex(), 1);
    Select({Line});
    Workspace->GroupObjects();
    EXPECT_EQ(Line->GetGroupIndex(), 2);
    Select({Memo1, Memo2});
    Workspace->UngroupObjects();
    EXPECT_EQ(Memo1->GetGroupIndex(), 0);
    Select({Memo2});
    Workspace->GroupObjects();
    EXPECT_EQ(Memo2->GetGroupIndex(), 1);
}

TEST_F(WorkspaceKeys, LockedIgnoresMouseAndKeys)
{
    Workspace->SetInsertion(TzmoMemoView::StaticClass(), 50, 20, 0);
    Workspace->Lock();
    EXPECT_EQ(Workspace->InsertingState, 0);
    EXPECT_EQ(Workspace->Mode, wmNone);
    Click(At(Memo1, 50, 10));
    EXPECT_EQ(Selection(), L{Page});
    EXPECT_EQ(Inserts, 0);
    Select({Memo1});
    Press(VK_RIGHT, {ssCtrl});
    EXPECT_DOUBLE_EQ(Memo1->GetLeft(), 20);
    Workspace->Unlock();
    Press(VK_RIGHT, {ssCtrl});
    EXPECT_DOUBLE_EQ(Memo1->GetLeft(), 21);
}

// The steps a user takes on the page.
TEST_F(WorkspaceKeys, ClickDragWidenWalkDeleteAndMoveIntoTheFooter)
{
    Workspace->GridAlign = true;
    Workspace->SetShowBandCaptions(true);
    Click(At(Memo1, 50, 10));
    EXPECT_EQ(Selection(), L{Memo1});
    // A press on a report page makes the scroll box the active control,
    // which passes its keys on.
    EXPECT_EQ(Form->GetActiveControl(), Box);
    EXPECT_TRUE(Box->Focused());
    Drag(At(Memo1, 50, 10), {Point(20, 0), Point(38, 0)}); // 10 mm right
    EXPECT_NEAR(Memo1->GetLeft(), 20 + 10 * jq01cm, 1e-6);
    Press(VK_RIGHT, {ssShift});
    EXPECT_NEAR(Memo1->GetWidth(), 100 + jq01cm, 1e-6);
    Press(VK_TAB);
    EXPECT_EQ(Selection(), L{Memo2});
    TObjectRef<TzmoComponent> memo2(Memo2);
    Press(VK_DELETE);
    EXPECT_EQ(memo2.Get(), nullptr);
    EXPECT_EQ(Selection(), L{Page});
    EXPECT_EQ(Modifies, 3);

    const Extended footerTop = Footer->GetTop();
    const Integer down = Integer(Round(Footer->GetTop() + 10 - Memo1->AbsTop()));
    Drag(At(Memo1, 50, 10), {Point(0, down)});
    EXPECT_EQ(Memo1->Parent(), Footer);
    // The master data band's bottom grew with nothing: the bands stand
    // where they stood, the footer's views inside it.
    EXPECT_DOUBLE_EQ(Footer->GetTop(), footerTop);
    EXPECT_GE(Memo1->GetTop(), 0);
    EXPECT_EQ(Modifies, 4);
}
