// The general node tree: attaching, moving, level limit, walks, sorting
// and deleting.
#include "MemTreeQz.h"

#include "SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Records what the owner is told.
class LoggingTree : public TTreeListQz {
public:
    LoggingTree() : TTreeListQz(TBaseTreeNodeQz::StaticClass()) {}
    // One line per notice, in the order received. Building a tree fills it too, so tests that
    // compare the whole log clear it first.
    std::vector<String> Log;
    void NodeNotification(TBaseTreeNodeQz* Node, Integer Kind, TBaseTreeNodeQz* OldParent, Integer OldIndex) override
    {
        // The fields are kind, node text, old parent's text and old index. A node attached with no
        // old parent logs "0 a3 - -1"; one removed from the root logs "1 a  0", with two spaces
        // because the root's text is empty.
        Log.push_back(QStringLiteral("%1 %2 %3 %4")
                          .arg(Kind)
                          .arg(Node->GetText(), OldParent ? OldParent->GetText() : QStringLiteral("-"))
                          .arg(OldIndex));
    }
    void ExpandedChanged(TBaseTreeNodeQz* Node) override
    {
        // By the time of this call GetExpanded already answers the new state, so expanding a logs
        // "expanded a 1". The inherited call is kept so that the tree's own handling still runs.
        Log.push_back(QStringLiteral("expanded %1 %2").arg(Node->GetText()).arg(Node->GetExpanded()));
        TTreeListQz::ExpandedChanged(Node);
    }
};

// "a(b c) d": texts of the tree, children in brackets.
String Shape(const TBaseTreeNodeQz* Node)
{
    // Node's own text is left out, so passing the root gives just its children and an empty tree
    // gives "".
    QStringList parts;
    for (Integer i = 0; i < Node->ChildCount(); ++i) {
        const TBaseTreeNodeQz* child = Node->GetChild(i);
        parts << child->GetText() + (child->ChildCount() ? "(" + Shape(child) + ")" : String());
    }
    return parts.join(' ');
}

// Every child's Index is its position and its Level its parent's + 1.
void ExpectConsistent(const TBaseTreeNodeQz* Node)
{
    // Recurses through the whole subtree. The child's text goes into the failure message, since an
    // index alone would not tell which depth failed.
    for (Integer i = 0; i < Node->ChildCount(); ++i) {
        const TBaseTreeNodeQz* child = Node->GetChild(i);
        EXPECT_EQ(child->GetIndex(), i) << child->GetText().toStdString();
        EXPECT_EQ(child->GetLevel(), Node->GetLevel() + 1) << child->GetText().toStdString();
        EXPECT_EQ(child->GetParent(), Node);
        ExpectConsistent(child);
    }
}

// Runs Action and answers the text of the Exception it throws, or "no error", so a test can
// compare refusals as plain strings. Anything thrown that is not an Exception passes through to
// the test framework.
String Message(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

// Root children a(a1 a2) b.
struct SmallTree {
    // The members initialise in declaration order, and that order matters: the tree must exist
    // before its nodes, and A before A1 and A2. The four AddChild calls leave four entries in Log.
    LoggingTree Tree;
    TBaseTreeNodeQz* A = Tree.AddChild(nullptr, "a", 1);
    TBaseTreeNodeQz* A1 = Tree.AddChild(A, "a1", 2);
    TBaseTreeNodeQz* A2 = Tree.AddChild(A, "a2", 3);
    TBaseTreeNodeQz* B = Tree.AddChild(nullptr, "b", 4);
    TBaseTreeNodeQz* Root = Tree.GetRoot();
};

using Mode = TNodeAttachModeQz;

// Each case starts from a(a1 a2) b, attaches a new x and compares the resulting shape.
TEST(MemTree, AttachModesPlaceTheNodeRelativeToTheDestination)
{
    struct Case {
        Mode AttachMode;
        const char* Destination; // "a1", "root" or "nil"
        const char* Expected;
    };
    // The sibling modes differ in where they place x. With a1 as destination, AddSibling goes to
    // the end of the parent's list, "a(a1 a2 x) b", while InsertAfter goes right behind a1, "a(a1
    // x a2) b". A nil destination stands for the root.
    const Case cases[] = {
        {Mode::AddSibling, "a1", "a(a1 a2 x) b"},      {Mode::AddSiblingFirst, "a1", "a(x a1 a2) b"},
        {Mode::AddChild, "a1", "a(a1(x) a2) b"},       {Mode::AddChildFirst, "a", "a(x a1 a2) b"},
        {Mode::InsertBefore, "a2", "a(a1 x a2) b"},    {Mode::InsertAfter, "a1", "a(a1 x a2) b"},
        {Mode::InsertAfter, "a2", "a(a1 a2 x) b"},     {Mode::AddChild, "root", "a(a1 a2) b x"},
        {Mode::AddChildFirst, "nil", "x a(a1 a2) b"},  {Mode::AddChild, "nil", "a(a1 a2) b x"},
        // The root has no siblings.
        {Mode::AddSibling, "root", "a(a1 a2) b"},      {Mode::AddSiblingFirst, "nil", "a(a1 a2) b"},
        {Mode::InsertBefore, "root", "a(a1 a2) b"},    {Mode::InsertAfter, "nil", "a(a1 a2) b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.AttachMode)).arg(c.Destination).toStdString());
        // A fresh tree for each case, so that no x from an earlier one shows up in the shape.
        SmallTree t;
        const String name = c.Destination;
        // Any name not listed here falls through to A2, so a new destination in the table needs
        // its own branch.
        TBaseTreeNodeQz* destination = name == "root" ? t.Root
                                       : name == "nil" ? nullptr
                                       : name == "a"   ? t.A
                                       : name == "a1"  ? t.A1
                                                       : t.A2;
        TBaseTreeNodeQz* x = t.Tree.CreateNode("x", 9);
        t.Tree.AttachNode(x, destination, true, c.AttachMode);
        EXPECT_EQ(Shape(t.Root), c.Expected);
        ExpectConsistent(t.Root);
        // The four sibling cases on the root leave x without a parent. No tree list holds it then,
        // so the test frees it; an attached x must not be deleted here.
        if (!x->GetParent())
            delete x;
    }
}

TEST(MemTree, InsertAfterAMiddleChildRenumbersTheLaterOnes)
{
    LoggingTree tree;
    std::vector<TBaseTreeNodeQz*> nodes;
    for (const char* text : {"n0", "n1", "n2", "n3"})
        nodes.push_back(tree.AddChild(nullptr, text, 0));
    // x takes index 2, which pushes n2 from 2 to 3 and n3 from 3 to 4.
    tree.AttachNode(tree.CreateNode("x", 0), nodes[1], true, Mode::InsertAfter);
    EXPECT_EQ(Shape(tree.GetRoot()), "n0 n1 x n2 n3");
    ExpectConsistent(tree.GetRoot());
    EXPECT_EQ(nodes[3]->GetIndex(), 4);
}

// A chain of Depth nodes under the root; answers the deepest.
TBaseTreeNodeQz* Chain(TTreeListQz& Tree, Integer Depth)
{
    // A null parent puts the first node under the root at level 1, and each later node goes under
    // the one before. Depth 1000 therefore ends at level 1000; Depth 0 answers nullptr.
    TBaseTreeNodeQz* node = nullptr;
    for (Integer i = 0; i < Depth; ++i)
        node = Tree.AddChild(node, QString::number(i + 1), 0);
    return node;
}

TEST(MemTree, AttachingChildrenAtOnceIsInsertingThemOneByOne)
{
    SmallTree t;
    std::vector<TBaseTreeNodeQz*> nodes{t.Tree.CreateNode("x", 0), t.Tree.CreateNode("y", 0)};
    // Both nodes go in from index 1 in the order given: x gets 1, y gets 2, and a2 moves from 1 to
    // 3.
    t.Tree.AttachChildren(t.A, 1, nodes);
    EXPECT_EQ(Shape(t.Root), "a(a1 x y a2) b");
    ExpectConsistent(t.Root);
    EXPECT_EQ(nodes[1]->GetLevel(), 2);
    EXPECT_EQ(t.A2->GetIndex(), 3);

    // Past the level limit none is attached.
    LoggingTree deep;
    // The deepest node already stands at level 1000, the last one allowed, so a child would need
    // level 1001.
    TBaseTreeNodeQz* deepest = Chain(deep, 1000);
    TBaseTreeNodeQz* z = deep.CreateNode("z", 0);
    EXPECT_EQ(Message([&] { deep.AttachChildren(deepest, 0, {z}); }),
              "TBaseTreeNodeQz.SetLevel: Max level exceed - 1000");
    EXPECT_EQ(deepest->ChildCount(), 0);
    // The refused node was taken by no parent and is still the test's to free.
    delete z;
}

TEST(MemTree, TheMaxLevelIsCheckedBeforeTheTreeChanges)
{
    const String limit = "TBaseTreeNodeQz.SetLevel: Max level exceed - 1000";
    LoggingTree tree;
    // The limit is inclusive: building a chain down to level 1000 succeeds, and only the next
    // level is refused.
    TBaseTreeNodeQz* deepest = Chain(tree, 1000);
    ASSERT_EQ(deepest->GetLevel(), 1000);

    // A child of level 1001 is refused, and the tree keeps no trace of it.
    TBaseTreeNodeQz* x = tree.CreateNode("x", 0);
    // The check has to come before any change. Otherwise a refused attach could leave the parent
    // with a child, a set HasChildren flag, or x with a parent, which the following lines look
    // for.
    EXPECT_EQ(Message([&] { tree.AttachNode(x, deepest, true, Mode::AddChild); }), limit);
    EXPECT_EQ(deepest->ChildCount(), 0);
    EXPECT_FALSE(deepest->GetHasChildren());
    EXPECT_EQ(x->GetParent(), nullptr);
    EXPECT_EQ(Message([&] { tree.AddChild(deepest, "y", 0); }), limit);
    EXPECT_EQ(deepest->ChildCount(), 0);

    // A sibling at level 1000 is accepted.
    tree.AttachNode(x, deepest, true, Mode::AddSibling);
    EXPECT_EQ(x->GetLevel(), 1000);

    // A subtree of two levels moved below level 999 would reach 1001.
    TBaseTreeNodeQz* top = tree.AddChild(nullptr, "top", 0);
    TBaseTreeNodeQz* under = tree.AddChild(top, "under", 0);
    TBaseTreeNodeQz* at999 = deepest->GetParent();
    // top alone would fit at level 1000, but under would land on 1001. The check must therefore
    // count the depth of the moved subtree, not just the level of its top node.
    EXPECT_EQ(Message([&] { tree.MoveTo(top, at999, true, Mode::AddChild); }), limit);
    EXPECT_EQ(top->GetParent(), tree.GetRoot());
    EXPECT_EQ(top->GetLevel(), 1);
    EXPECT_EQ(under->GetLevel(), 2);
    // The old position must survive as well: the index top reports still leads back to top in the
    // root's list.
    EXPECT_EQ(tree.GetRoot()->GetChild(top->GetIndex()), top);

    // Setting a level directly checks the subtree too.
    EXPECT_EQ(Message([&] { top->SetLevel(1000); }), limit);
    EXPECT_EQ(top->GetLevel(), 1);
    EXPECT_EQ(under->GetLevel(), 2);
}

TEST(MemTree, MovesKeepTheTreeWhole)
{
    SmallTree t;
    t.Tree.MoveTo(t.A2, t.B, true, Mode::AddChild);
    EXPECT_EQ(Shape(t.Root), "a(a1) b(a2)");
    EXPECT_EQ(t.A2->GetLevel(), 2);
    ExpectConsistent(t.Root);

    // b brings its child along: a1 is at level 2, so b gets 3 and a2 goes from 2 to 4.
    t.Tree.MoveTo(t.B, t.A1, true, Mode::AddChildFirst);
    EXPECT_EQ(Shape(t.Root), "a(a1(b(a2)))");
    EXPECT_EQ(t.A2->GetLevel(), 4);
    ExpectConsistent(t.Root);

    // Into its own subtree, or onto itself: refused, the node stays.
    EXPECT_EQ(Message([&] { t.Tree.MoveTo(t.A, t.A2, true, Mode::AddChild); }), "Reference-loop found");
    EXPECT_EQ(Message([&] { t.Tree.MoveTo(t.A1, t.A1, true, Mode::InsertAfter); }), "Reference-loop found");
    EXPECT_EQ(Shape(t.Root), "a(a1(b(a2)))");
    ExpectConsistent(t.Root);
}

// The owner check must hold on each of the three ways in: adding, inserting at an index, and
// attaching through the tree. A refused node keeps no parent, so the test deletes it.
TEST(MemTree, ANodeOfAnotherTreeIsRefused)
{
    const String error = "TBaseTreeNodeQz.Add: Tree nodes can not has different Owners";
    SmallTree t;
    LoggingTree other;
    TBaseTreeNodeQz* stranger = other.CreateNode("s", 0);
    EXPECT_EQ(Message([&] { t.A->AddChildNode(stranger); }), error);
    EXPECT_EQ(Message([&] { t.A->InsertChildNode(0, stranger); }), error);
    EXPECT_EQ(Message([&] { t.Tree.AttachNode(stranger, t.A, true, Mode::AddChild); }), error);
    EXPECT_EQ(Shape(t.Root), "a(a1 a2) b");
    EXPECT_EQ(stranger->GetParent(), nullptr);
    delete stranger;
}

// Walk order as texts.
String Walk(TTreeListQz& Tree, const std::function<TBaseTreeNodeQz*(TBaseTreeNodeQz*)>& Step,
            TBaseTreeNodeQz* First)
{
    // Starts at First and calls Step until it answers nullptr. First is included, and a null First
    // gives an empty string.
    QStringList texts;
    for (TBaseTreeNodeQz* n = First; n; n = Step(n))
        texts << n->GetText();
    return texts.join(' ');
}

TEST(MemTree, WalksFollowPreOrderAndSkipHiddenSubtrees)
{
    // a(a1(a11) a2) b(b1) c(c1) d
    LoggingTree tree;
    TBaseTreeNodeQz* a = tree.AddChild(nullptr, "a", 0);
    TBaseTreeNodeQz* a1 = tree.AddChild(a, "a1", 0);
    tree.AddChild(a1, "a11", 0);
    tree.AddChild(a, "a2", 0);
    TBaseTreeNodeQz* b = tree.AddChild(nullptr, "b", 0);
    tree.AddChild(b, "b1", 0);
    TBaseTreeNodeQz* c = tree.AddChild(nullptr, "c", 0);
    tree.AddChild(c, "c1", 0);
    TBaseTreeNodeQz* d = tree.AddChild(nullptr, "d", 0);

    EXPECT_EQ(Walk(tree, [&](auto* n) { return tree.GetNext(n); }, tree.GetFirst()), "a a1 a11 a2 b b1 c c1 d");
    // Walking back from the last node gives the exact reverse of the forward walk. It ends after
    // a: the root is never answered, so GetPrevious(a) is nullptr.
    EXPECT_EQ(Walk(tree, [&](auto* n) { return tree.GetPrevious(n); }, d), "d c1 c b1 b a2 a11 a1 a");
    EXPECT_EQ(tree.GetPrevious(a1), a);
    EXPECT_EQ(tree.GetPrevious(a), nullptr);

    // a expanded, a1 collapsed, b collapsed, c expanded but invisible.
    a->SetExpanded(true);
    c->SetExpanded(true);
    c->SetVisible(false);
    // The flag says whether collapsed nodes hide their children. With true, a11 and b1 drop out
    // because a1 and b are collapsed; with false both appear. In both walks the invisible c takes
    // c1 with it, although c is expanded.
    auto nextShown = [&](auto* n) { return tree.GetNextVisible(n, true); };
    auto nextVisible = [&](auto* n) { return tree.GetNextVisible(n, false); };
    // VisitShown is a second way through the same nodes and must agree with the GetNextVisible
    // walk that respects collapsing.
    const auto visited = [&] {
        QStringList texts;
        tree.VisitShown(nullptr, [&](TBaseTreeNodeQz* n) { texts << n->GetText(); });
        return texts.join(' ');
    };
    EXPECT_EQ(Walk(tree, nextShown, tree.GetFirstVisible()), "a a1 a2 b d");
    EXPECT_EQ(visited(), "a a1 a2 b d");
    EXPECT_EQ(Walk(tree, nextVisible, tree.GetFirstVisible()), "a a1 a11 a2 b b1 d");
    // Hiding a removes its whole subtree, so the first visible node becomes b.
    a->SetVisible(false);
    EXPECT_EQ(Walk(tree, nextShown, tree.GetFirstVisible()), "b d");
    EXPECT_EQ(visited(), "b d");
    // a1 was never hidden itself; it counts as not shown because its parent is.
    EXPECT_FALSE(tree.IsNodeShown(a1, true));
    EXPECT_TRUE(tree.IsNodeShown(b, true));
}

TEST(MemTree, SortingKeepsIndexRightAtEveryDepth)
{
    // Compares by text alone and ignores the third argument.
    const TTreeNodeCompareQz byText = [](TBaseTreeNodeQz* A, TBaseTreeNodeQz* B, NativeInt) {
        return A->GetText().compare(B->GetText());
    };
    LoggingTree tree;
    tree.SortNodes(0, true, byText); // no children: nothing
    EXPECT_EQ(Shape(tree.GetRoot()), "");

    TBaseTreeNodeQz* only = tree.AddChild(nullptr, "m", 0);
    tree.SortNodes(0, true, byText);
    EXPECT_EQ(Shape(tree.GetRoot()), "m");

    // Unsorted on purpose, with c twice, so that equal keys are covered as well.
    for (const char* text : {"q", "c", "x", "a", "k", "c", "z", "b"})
        tree.AddChild(only, text, 0);
    // Index 4 is k only before the sort. The pointer is taken now and gets children of its own,
    // which gives the recursive sort a deeper list to order.
    TBaseTreeNodeQz* k = only->GetChild(4);
    for (const char* text : {"3", "1", "2"})
        tree.AddChild(k, text, 0);
    tree.SortNodes(0, true, byText);
    EXPECT_EQ(Shape(tree.GetRoot()), "m(a b c c k(1 2 3) q x z)");
    ExpectConsistent(tree.GetRoot());

    // Not recursive: the inner list keeps its order.
    const TTreeNodeCompareQz reversed = [&](TBaseTreeNodeQz* A, TBaseTreeNodeQz* B, NativeInt P) {
        return -byText(A, B, P);
    };
    // Sorts just the children of m. k moves to its new place with its inner list still 1 2 3; a
    // recursive sort would have made it 3 2 1.
    only->SortChildren(0, false, reversed);
    EXPECT_EQ(Shape(tree.GetRoot()), "m(z x q k(1 2 3) c c b a)");
    ExpectConsistent(tree.GetRoot());
}

TEST(MemTree, DeletingClosesGapsAndClearsHasChildren)
{
    SmallTree t;
    // Drops the four entries made while building the tree, so that the comparison below sees this
    // test's steps alone.
    t.Tree.Log.clear();
    t.Tree.AddChild(t.A, "a3", 0);
    t.Tree.DeleteNode(t.A2, true);
    EXPECT_EQ(Shape(t.Root), "a(a1 a3) b");
    ExpectConsistent(t.Root);

    TBaseTreeNodeQz* b1 = t.Tree.AddChild(t.B, "b1", 0);
    EXPECT_TRUE(t.B->GetHasChildren());
    t.Tree.DeleteNode(b1, true);
    // Removing the last child must clear the flag as well as the list, or the node would still
    // claim to have children.
    EXPECT_FALSE(t.B->GetHasChildren());
    EXPECT_FALSE(t.Tree.HasChildNodes(t.B));

    // Deleting a node with children frees them with it.
    t.Tree.DeleteNode(t.A, true);
    EXPECT_EQ(Shape(t.Root), "b");
    EXPECT_EQ(t.B->GetIndex(), 0);

    // a2 is reported with its old parent and the index it had, 1. Deleting a logs a single line:
    // its children a1 and a3 go without notices of their own. The log is compared before Clear,
    // which could add to it.
    EXPECT_EQ(t.Tree.Log, (std::vector<String>{"0 a3 - -1", "1 a2 a 1", "0 b1 - -1", "1 b1 b 0", "1 a  0"}));
    t.Tree.Clear();
    EXPECT_EQ(Shape(t.Root), "");
    EXPECT_FALSE(t.Root->GetHasChildren());
}

// Children come and go without renumbering: every Index still answers the
// position, the sibling walks and the removal notices follow it.
TEST(MemTree, IndexesStayTrueWithoutRenumbering)
{
    LoggingTree tree;
    std::vector<TBaseTreeNodeQz*> nodes;
    for (const char* text : {"n0", "n1", "n2", "n3", "n4"})
        nodes.push_back(tree.AddChild(nullptr, text, 0));
    TBaseTreeNodeQz* x = tree.CreateNode("x", 0);
    // Passing false in these calls leaves out the renumbering, so an index has to come out right
    // when it is asked for. After the two inserts the order is y n0 n1 n2 x n3 n4.
    tree.AttachNode(x, nodes[3], false, Mode::InsertBefore);
    tree.AttachNode(tree.CreateNode("y", 0), nodes[0], false, Mode::AddSiblingFirst);
    tree.Log.clear();
    tree.DeleteNode(nodes[1], false);
    tree.MoveTo(nodes[4], nodes[0], false, Mode::AddChild);
    EXPECT_EQ(Shape(tree.GetRoot()), "y n0(n4) n2 x n3");
    ExpectConsistent(tree.GetRoot());
    EXPECT_EQ(tree.GetNextSibling(nodes[2]), x);
    EXPECT_EQ(tree.GetPrevSibling(nodes[3]), x);
    // n4 is now the last node below n0, so the next one in pre-order is n0's following sibling.
    EXPECT_EQ(tree.GetNext(nodes[4]), nodes[2]);

    // A null parent means the root's children.
    tree.DeleteChildrenIf(nullptr, [&](TBaseTreeNodeQz* Node) { return Node == x || Node == nodes[2]; });
    EXPECT_EQ(Shape(tree.GetRoot()), "y n0(n4) n3");
    ExpectConsistent(tree.GetRoot());
    // Both nodes deleted together report the index from before the call: n2 had 2 and x had 3, and
    // x is not reported as 2 although n2 went too. The move of n4 shows up as an attach without an
    // old parent.
    EXPECT_EQ(tree.Log, (std::vector<String>{"1 n1  2", "0 n4 - -1", "1 n2  2", "1 x  3"}));
}

// A long child list is kept in blocks of a few hundred that split when they
// fill and join when they empty: each step below crosses such an edge, and
// after it every child must be where a plain list has it, with that Index,
// and the sibling walks must agree.
TEST(MemTree, LongChildListsKeepOrderAndIndexAcrossBlockEdges)
{
    LoggingTree tree;
    TBaseTreeNodeQz* root = tree.GetRoot();
    // The expected order as a plain vector. Every step must change it exactly as it changes the
    // tree, since mismatch compares the two.
    std::vector<TBaseTreeNodeQz*> model;
    Integer made = 0;
    const auto make = [&] { return tree.CreateNode(QString::number(made++), 0); };
    const auto insert = [&](Integer Index) {
        TBaseTreeNodeQz* node = make();
        // At the end there is no child to insert before, so the node is appended. The model is
        // changed after the tree because the destination is looked up in it by its old position.
        if (Index == Integer(model.size()))
            tree.AttachNode(node, root, false, Mode::AddChild);
        else
            tree.AttachNode(node, model[std::size_t(Index)], false, Mode::InsertBefore);
        model.insert(model.begin() + Index, node);
    };
    const auto erase = [&](Integer Index) {
        // The node is looked up while the model still holds it; erasing from the model first would
        // delete the wrong child.
        tree.DeleteNode(model[std::size_t(Index)], false);
        model.erase(model.begin() + Index);
    };
    // The first mismatch, or "" when the tree matches the model.
    const auto mismatch = [&]() -> std::string {
        // Compares in several ways because each reads the list differently: the count, the forward
        // walk with Index and GetChild, the backward walk, and the GetChildren range. The text
        // tells which one failed and where.
        if (root->ChildCount() != Integer(model.size()))
            return "count " + std::to_string(root->ChildCount());
        Integer i = 0;
        for (TBaseTreeNodeQz* n = tree.GetFirstChild(root); n; n = tree.GetNextSibling(n), ++i)
            if (n != model[std::size_t(i)] || n->GetIndex() != i || root->GetChild(i) != n)
                return "at " + std::to_string(i);
        if (i != Integer(model.size()))
            return "walk ends at " + std::to_string(i);
        // After the forward walk i equals the child count, so decrementing before use starts at
        // the last position.
        for (TBaseTreeNodeQz* n = tree.GetLastChild(root); n; n = tree.GetPrevSibling(n))
            if (n != model[std::size_t(--i)])
                return "back at " + std::to_string(i);
        std::vector<TBaseTreeNodeQz*> listed;
        for (TBaseTreeNodeQz* n : root->GetChildren())
            listed.push_back(n);
        return listed == model ? std::string() : "listed";
    };

    struct Step {
        const char* What;
        std::function<void()> Do;
    };
    // The steps build on one another and must run in this order. The count goes 1000, 1300, 1310,
    // 1060, 1058, 1061, stays there for the exchange and the move, and ends at 707.
    const std::vector<Step> steps{
        {"1,000 attached at once",
         [&] {
             std::vector<TBaseTreeNodeQz*> nodes;
             for (int i = 0; i < 1000; ++i)
                 nodes.push_back(make());
             tree.AttachChildren(root, 0, nodes);
             model = nodes;
         }},
        {"300 inserted at one place fill a block past its size",
         [&] {
             // Each new node lands at 256 and pushes the previous one back, so all 300 go into the
             // same stretch of the list.
             for (int i = 0; i < 300; ++i)
                 insert(256);
         }},
        {"first, last and around each 256th",
         [&] {
             for (Integer at : {0, 255, 256, 257, 511, 512, 513, 767, 768, Integer(model.size())})
                 insert(at);
         }},
        {"a block emptied from its middle joins a neighbour",
         [&] {
             // Erasing at a fixed index pulls the next child into it, so this removes the run from
             // 600 to 849.
             for (int i = 0; i < 250; ++i)
                 erase(600);
         }},
        {"the first and last children deleted",
         [&] {
             erase(0);
             // The size is read again after the first deletion, so this is the last child of the
             // shortened list.
             erase(Integer(model.size()) - 1);
         }},
        {"children attached at once into a middle block",
         [&] {
             std::vector<TBaseTreeNodeQz*> nodes{make(), make(), make()};
             tree.AttachChildren(root, 700, nodes);
             model.insert(model.begin() + 700, nodes.begin(), nodes.end());
         }},
        {"exchanged across blocks",
         [&] {
             root->ExchangeChildren(1, Integer(model.size()) - 2);
             std::swap(model[1], model[model.size() - 2]);
         }},
        {"moved from the front to the back",
         [&] {
             // The tree is moved first, while model[3] and model.back() still name the right
             // nodes. In the model the node is appended before its old place is erased, as erasing
             // first would lose it.
             tree.MoveTo(model[3], model.back(), false, Mode::InsertAfter);
             model.push_back(model[3]);
             model.erase(model.begin() + 3);
         }},
        {"every third deleted at once",
         [&] {
             std::vector<TBaseTreeNodeQz*> kept;
             for (std::size_t i = 0; i < model.size(); ++i)
                 if (i % 3 != 0)
                     kept.push_back(model[i]);
             const std::vector<TBaseTreeNodeQz*> before = model;
             // The predicate looks positions up in a copy taken beforehand, so its answers do not
             // depend on indexes that may change while children are removed. Of 1061 children, 354
             // go: 0, 3, and so on up to 1059.
             tree.DeleteChildrenIf(nullptr, [&](TBaseTreeNodeQz* Node) {
                 const auto at = std::find(before.begin(), before.end(), Node) - before.begin();
                 return at % 3 == 0;
             });
             model = kept;
         }},
        {"renumbered", [&] { tree.RenumberChildren(nullptr, false, 100, 400); }},
    };
    for (const Step& step : steps) {
        step.Do();
        // Checked after every step, so a failure names the step that caused it and not just the
        // final state.
        EXPECT_EQ(mismatch(), "") << step.What;
    }
    // The valid indexes end at the count minus one. The count itself and -1 must both throw and
    // not answer some neighbouring child.
    EXPECT_THROW(root->GetChild(Integer(model.size())), std::out_of_range);
    EXPECT_THROW(root->GetChild(-1), std::out_of_range);
}

TEST(MemTree, ExpandingAsksTheOwnerAndTellsIt)
{
    SmallTree t;
    t.Tree.Log.clear();
    bool allow = false;
    // Captures allow by reference, so the same handler first refuses and later permits. Answering
    // false leaves the node as it was, with nothing logged.
    t.Tree.OnExpandedChanging = [&](TBaseTreeNodeQz*, bool) { return allow; };
    std::vector<TBaseTreeNodeQz*> told;
    t.Tree.OnExpandedChange = [&](TBaseTreeNodeQz* Node) { told.push_back(Node); };

    t.A->SetExpanded(true);
    EXPECT_FALSE(t.A->GetExpanded());
    allow = true;
    t.A->SetExpanded(true);
    t.A->SetExpanded(true); // no change: nothing told
    // b is already collapsed, so this is no change either. Of the four calls only the permitted
    // expansion of a reaches the log and the handler.
    t.B->SetExpanded(false);
    EXPECT_TRUE(t.A->GetExpanded());
    EXPECT_EQ(t.Tree.Log, (std::vector<String>{"expanded a 1"}));
    EXPECT_EQ(told, (std::vector<TBaseTreeNodeQz*>{t.A}));
}

} // namespace
