// The multi-title header tree: the shapes built from column captions, the
// node errors and the band heights measured in a fixed-metric font.
#include "DBGridQzGrid.h"
#include "DBGridQzHeadTree.h"
#include "DBGridQzHelpers_p.h"
#include "GuiDriver.h"

#include <gtest/gtest.h>

namespace {

struct CaptionGrid {
    TGuiDriver Driver;
    std::unique_ptr<TDBGridQz> Grid{new TDBGridQz(nullptr)};

    explicit CaptionGrid(std::initializer_list<const char*> Captions, Integer Width = 80)
    {
        Grid->GetTitleFont()->SetName(QStringLiteral("Courier New"));
        Grid->GetTitleFont()->SetSize(10);
        for (const char* caption : Captions) {
            TColumnQz* column = Grid->GetColumns()->Add();
            column->GetTitle()->SetCaption(QString::fromUtf8(caption));
            column->SetWidth(Width);
        }
    }
    TColumnQz* Column(Integer Index) { return Grid->GetColumns()->GetColumn(Index); }
    THeadTreeNode* Build()
    {
        Grid->GetHeadTree()->BuildFromColumns(Grid.get());
        return Grid->GetHeadTree();
    }
    // The height of one line of title text, from the layer's measurement.
    Integer LineHeight()
    {
        Integer height = 0;
        MeasureOnGridCanvas(Grid.get(), [&](TCanvas* Canvas) {
            Canvas->SetFont(Grid->GetTitleFont());
            TRect rect(0, 0, 1000, 0);
            DrawText(Canvas->GetHandle(), QStringLiteral("Wg"), -1, rect, DT_CALCRECT | DT_SINGLELINE);
            height = rect.Height();
        });
        return height;
    }
    Integer CharWidth()
    {
        Integer width = 0;
        MeasureOnGridCanvas(Grid.get(), [&](TCanvas* Canvas) {
            Canvas->SetFont(Grid->GetTitleFont());
            width = Canvas->TextWidth(QStringLiteral("W"));
        });
        return width;
    }
};

// The children of Node as "caption(children) caption ...".
String Shape(THeadTreeNode* Node)
{
    QStringList parts;
    if (THeadTreeNode* child = Node->FirstChild)
        do {
            String part = child->Caption;
            if (child->FirstChild)
                part += "(" + Shape(child) + ")";
            parts << part;
            child = child->NextNode;
        } while (child != Node->FirstChild);
    return parts.join(' ');
}

} // namespace

TEST(HeadTree, CaptionsGroupByLeadingWordsOfNeighbours)
{
    const struct {
        std::initializer_list<const char*> Captions;
        const char* Shape;
    } cases[] = {
        {{"A|x", "A|y", "B"}, "A(x y) B"},
        {{"A|B|x", "A|B|y", "A|z"}, "A(B(x y) z)"},
        {{"A|x", "B|y", "A|z"}, "A(x) B(y) A(z)"},
        {{"x", "|x|"}, "x |x|"},
        {{"|A|x|", "A||y"}, "A(x| y)"},
        {{"客户|名称", "客户|城市", "金额"}, "客户(名称 城市) 金额"},
        {{"客户名称", "客户|"}, "客户名称 客户|"},
    };
    for (const auto& c : cases) {
        CaptionGrid g(c.Captions);
        THeadTreeNode* root = g.Build();
        EXPECT_EQ(Shape(root), QString::fromUtf8(c.Shape)) << c.Shape;
        for (Integer i = 0; i < g.Grid->GetColumns()->GetCount(); ++i) {
            THeadTreeNode* leaf = g.Grid->GetColumnLeaf(i);
            ASSERT_TRUE(leaf);
            EXPECT_EQ(leaf->Column, g.Column(i));
            EXPECT_FALSE(leaf->FirstChild);
        }
    }
}

TEST(HeadTree, GroupWidthsAndLeafBands)
{
    CaptionGrid g({"A|x", "A|y", "B"}, 50);
    g.Column(1)->SetWidth(70);
    g.Column(0)->GetTitle()->SetSortMarker(smDownQz);
    THeadTreeNode* root = g.Build();
    THeadTreeNode* group = root->FirstChild;
    THeadTreeNode* x = group->FirstChild;
    // Title lines on with column lines: each leaf keeps its width and one
    // line pixel separates the leaves inside the group.
    EXPECT_EQ(x->Width, 50);
    EXPECT_EQ(x->NextNode->Width, 70);
    EXPECT_EQ(x->NextNode->NextNode, x);
    EXPECT_EQ(group->Width, 50 + 1 + 70);
    EXPECT_EQ(group->LineWidth, 1);
    EXPECT_EQ(x->ReservedWidth, 16);
    EXPECT_EQ(x->NextNode->ReservedWidth, 0);
    const Integer titleHeight = g.Grid->GetRowHeights(0);
    EXPECT_EQ(group->Height, 20);
    EXPECT_EQ(x->Height, titleHeight - 20);
    EXPECT_EQ(group->NextNode->Height, titleHeight);
    EXPECT_EQ(THeadTreeNode::Level(x), 2);

    // A title line takes a pixel from a leaf without column lines and a
    // leaf without title lines takes the column line's pixel.
    const struct {
        bool ColLines, TitleLines, Visible;
        Integer Width;
    } widths[] = {
        {true, true, true, 50},    {false, true, true, 49},   {true, false, true, 51},  {false, false, true, 50},
        {true, true, false, -1},   {false, true, false, -1},  {true, false, false, 0},  {false, false, false, 0},
    };
    for (const auto& w : widths) {
        TDBGridOptions options = g.Grid->GetOptions() - TDBGridOptions{dgColLines};
        g.Grid->SetOptions(w.ColLines ? options + TDBGridOptions{dgColLines} : options);
        g.Grid->GetTitleParams()->SetVertLines(w.TitleLines);
        g.Column(2)->SetVisible(w.Visible);
        g.Build();
        EXPECT_EQ(g.Grid->GetColumnLeaf(2)->Width, w.Width) << w.ColLines << w.TitleLines << w.Visible;
        EXPECT_EQ(g.Grid->GetColumnLeaf(2)->LineWidth, w.TitleLines ? 1 : 0);
    }
}

TEST(HeadTree, NodeErrors)
{
    THeadTreeNode root(QStringLiteral("Root"), 0, 0);
    THeadTreeNode stray;
    THeadTreeNode* a = root.AddChild(&root, QStringLiteral("a"), 10, 40);
    THeadTreeNode* b = root.AddChild(&root, QStringLiteral("b"), 10, 40);
    THeadTreeNode* c = root.Add(b, QStringLiteral("c"), 10, 40);
    EXPECT_EQ(Shape(&root), QStringLiteral("a b c"));
    const struct {
        const char* Name;
        std::function<void()> Call;
        const char* Message;
    } cases[] = {
        {"Add", [&] { root.Add(&stray, "s", 1, 1); }, "Node not in Tree"},
        {"AddChild", [&] { root.AddChild(&stray, "s", 1, 1); }, "Node not in Tree"},
        {"Union", [&] { root.Union(&stray, a, 20, "g"); }, "Node not in Tree"},
        {"Union reversed", [&] { root.Union(c, a, 20, "g"); }, "ATo not in level"},
    };
    for (const auto& t : cases) {
        try {
            t.Call();
            ADD_FAILURE() << t.Name;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(t.Message)) << t.Name;
        }
    }
    THeadTreeNode* group = root.Union(a, b, 20, QStringLiteral("g"));
    EXPECT_EQ(Shape(&root), QStringLiteral("g(a b) c"));
    EXPECT_EQ(root.FirstChild, group);
    EXPECT_EQ(a->Height, 20);
}

TEST(HeadTree, BandHeightsInAFixedMetricFont)
{
    // "long words here" wraps to three lines in a seven-character column.
    CaptionGrid probe({});
    const Integer h = probe.LineHeight();
    const Integer narrow = 4 + 7 * probe.CharWidth();
    CaptionGrid g({"G|x", "G|long words here", "z", "hidden column caption"}, narrow);
    g.Column(3)->SetVisible(false);
    THeadTreeNode* root = g.Build();
    ASSERT_EQ(Shape(root), QStringLiteral("G(x long words here) z hidden column caption"));
    const Integer margin = 10;
    EXPECT_EQ(g.Grid->CalcNodeHeights(root), 4 * h + 2 * margin);
    THeadTreeNode* group = root->FirstChild;
    // Leaves take the largest total of their level; a group's band keeps
    // what its subtree leaves.
    EXPECT_EQ(group->FirstChild->Height, 3 * h + margin);
    EXPECT_EQ(group->FirstChild->NextNode->Height, 3 * h + margin);
    EXPECT_EQ(group->Height, h + margin);
    EXPECT_EQ(g.Grid->GetColumnLeaf(2)->Height, 4 * h + 2 * margin);
    EXPECT_EQ(root->Height, 4 * h + 2 * margin);

    // An invisible column adds no height.
    CaptionGrid flat({"x", "a caption long enough to wrap many times"}, narrow);
    flat.Column(1)->SetVisible(false);
    EXPECT_EQ(flat.Grid->CalcNodeHeights(flat.Build()), h + margin);
}
