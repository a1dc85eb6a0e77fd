// The tree view of the preview's outline, the splitter beside it, and the
// toolbar's drop-down and all-up check buttons.
#include "ComCtrls.h"
#include "ControlFixtures.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "ScrollBars.h"
#include "Splitter.h"
#include "TreeView.h"

#include <QMenu>
#include <QScopeGuard>

#include <gtest/gtest.h>

// Tests the tree view, and beside it a splitter and tool buttons, by building controls on a form,
// sending mouse and key input, and reading back state or grabbed pixels. Points in a tree are
// worked out from its ItemHeight and Indent, so they follow the row layout: a node's box lies in
// the indent step before its text. Paint and popup-menu hooks are set through free functions and
// outlast the form, so a test that sets one also clears it.
TEST(TreeView, NodesExpandCollapseAndClick)
{
    FormFixture f;
    auto* tree = f.Add<TTreeView>(0, 0, 200, 200);
    TTreeNodes* nodes = tree->Items();
    nodes->BeginUpdate();
    TTreeNode* a = nodes->AddChild(nullptr, QStringLiteral("A"));
    a->ImageIndex = 3;
    a->StateIndex = 120;
    TTreeNode* a1 = nodes->AddChild(a, QStringLiteral("A1"));
    nodes->AddChild(a1, QStringLiteral("A1x"));
    TTreeNode* b = nodes->AddChild(nullptr, QStringLiteral("B"));
    nodes->EndUpdate();
    f.ShowForm();
    EXPECT_EQ(nodes->Count(), 4);
    EXPECT_EQ(a1->Level(), 1);
    EXPECT_EQ(a->ImageIndex, 3) << "kept as data";
    EXPECT_EQ(a->StateIndex, 120);
    // Four nodes exist, but only the two at the top level have a row until A is expanded.
    EXPECT_EQ(tree->VisibleNodes(), (std::vector<TTreeNode*>{a, b})) << "collapsed at first";

    tree->FullExpand();
    EXPECT_EQ(tree->VisibleNodes().size(), 4u);
    tree->FullCollapse();
    EXPECT_EQ(tree->VisibleNodes().size(), 2u);

    int clicks = 0;
    tree->OnClick = [&](TObject*) { ++clicks; };
    const Integer row = tree->ItemHeight;
    // x = 7 falls on the box of a top-level node. The click expands A without selecting it, yet
    // still raises OnClick, which is why two clicks are counted below.
    f.Driver.Click(tree, Point(7, row / 2));
    EXPECT_TRUE(a->GetExpanded()) << "a click on the box expands";
    EXPECT_EQ(tree->GetSelected(), nullptr);
    // A1 has the second row. It is at level 1, so its text starts after two indent steps, one for
    // the level and one for the box.
    f.Driver.Click(tree, Point(tree->Indent * 2 + 5, row + row / 2));
    EXPECT_EQ(tree->GetSelected(), a1) << "a click on the text selects";
    EXPECT_EQ(clicks, 2);

    // A, A1 and B need three rows of a tree 200 high, so there is nothing to scroll and A stays on
    // top.
    tree->SetTopItem(b);
    EXPECT_EQ(tree->GetTopItem(), a) << "every row fits: none scrolls off";
    EXPECT_EQ(tree->GetNodeAt(30, 1), a);
    nodes->Clear();
    EXPECT_EQ(tree->GetSelected(), nullptr) << "a removed node is no longer selected";
    EXPECT_EQ(tree->GetTopItem(), nullptr);

    // HideSelection off keeps the selection drawn without the focus.
    TTreeNode* c = nodes->AddChild(nullptr, QStringLiteral("C"));
    tree->SetSelected(c);
    tree->SetHideSelection(false);
    const QImage shown = f.Driver.Grab(tree);
    // ColorToRGB keeps red in the lowest byte, then green, then blue, so each part is shifted out
    // separately for QColor.
    EXPECT_EQ(shown.pixelColor(tree->Indent + 6, row / 2 + 2), QColor(ColorToRGB(clHighlight) & 0xFF,
                                                                  (ColorToRGB(clHighlight) >> 8) & 0xFF,
                                                                  (ColorToRGB(clHighlight) >> 16) & 0xFF));
}

// Expanding an expanded tree or scrolling to the top row it shows asks
// for no paint; a real change does.
// Rows beyond the client area bring a vertical scroll bar, which takes its
// strip off the client area; its thumb scrolls the rows and follows the
// wheel; once the rows fit again it goes.
TEST(TreeView, OverflowingRowsShowAScrollBar)
{
    FormFixture f;
    auto* tree = f.Add<TTreeView>(0, 0, 200, 100);
    TTreeNodes* nodes = tree->Items();
    TTreeNode* root = nodes->AddChild(nullptr, QStringLiteral("Root"));
    for (Integer i = 0; i < 20; ++i)
        nodes->AddChild(root, QStringLiteral("Row %1").arg(i));
    f.ShowForm();
    // Taken while no bar is shown, as the width to compare with when the bar comes and goes.
    const Integer width = tree->GetClientWidth();
    // The bar may not have been created yet, so a null pointer passes as well as a hidden bar.
    EXPECT_TRUE(!tree->VertScrollBar() || !tree->VertScrollBar()->GetVisible()) << "one row fits";

    // Expanding the root turns one row into 21, more than 100 pixels can hold.
    root->Expand(false);
    TScrollBar* bar = tree->VertScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->GetVisible());
    EXPECT_EQ(bar->GetKind(), sbVertical);
    EXPECT_EQ(tree->GetClientWidth(), width - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(bar->GetBoundsRect(),
              Rect(tree->GetClientWidth(), 0, tree->GetClientWidth() + GetSystemMetrics(SM_CXVSCROLL),
                   tree->GetClientHeight()));

    f.Driver.ProcessEvents();
    const TPoint from = f.Driver.ScrollThumbCenter(bar);
    const TPoint to = Point(from.X, from.Y + 30);
    f.Driver.MouseDown(bar, from);
    f.Driver.MouseMove(bar, to, {ssLeft});
    f.Driver.MouseUp(bar, to);
    // How many rows 30 pixels of thumb travel stand for depends on the bar's size, so the test
    // asks only for some movement. With every node expanded, the absolute index equals the row
    // number and can be compared with the bar's position.
    const Integer top = tree->GetTopItem()->AbsoluteIndex();
    EXPECT_GT(top, 0);
    EXPECT_EQ(bar->GetPosition(), top);
    // 120 is one wheel notch away from the user and scrolls three rows up. The drag must therefore
    // have moved at least three rows, or the top could not drop by the full three.
    f.Driver.Wheel(tree, Point(50, 50), 120);
    EXPECT_EQ(tree->GetTopItem()->AbsoluteIndex(), top - 3);
    EXPECT_EQ(bar->GetPosition(), top - 3);

    tree->SetTopItem(root);
    // The bar is hidden, not destroyed: the pointer fetched earlier is read again right after.
    root->Collapse(false);
    EXPECT_FALSE(bar->GetVisible());
    EXPECT_EQ(tree->GetClientWidth(), width);
}

// A node near the end comes as near the top as the rows allow: the last
// row then stands at the bottom, with no empty space below it.
TEST(TreeView, ATopNodeNearTheEndScrollsNoFurtherThanTheLastPage)
{
    FormFixture f;
    auto* tree = f.Add<TTreeView>(0, 0, 200, 100);
    std::vector<TTreeNode*> rows;
    for (Integer i = 0; i < 20; ++i)
        rows.push_back(tree->Items()->AddChild(nullptr, QStringLiteral("Row %1").arg(i)));
    f.ShowForm();
    // Counts whole rows only. If six fit, the last page starts at row 20 - 6 = 14, and asking for
    // row 19 on top gives row 14.
    const Integer shown = tree->GetClientHeight() / tree->ItemHeight;
    // Guards the indexing below and the use of the scroll bar, which both need more rows than fit.
    ASSERT_LT(shown, 20);
    tree->SetTopItem(rows[5]);
    EXPECT_EQ(tree->GetTopItem(), rows[5]);
    tree->SetTopItem(rows[19]);
    EXPECT_EQ(tree->GetTopItem(), rows[size_t(20 - shown)]);
    EXPECT_EQ(tree->GetNodeAt(30, shown * tree->ItemHeight - 1), rows[19]) << "the last row at the bottom";
    EXPECT_EQ(tree->VertScrollBar()->GetPosition(), 20 - shown);

    // Where a node is shown, as a click finds it.
    const TRect last = rows[19]->DisplayRect(false);
    // Without the text flag the rectangle spans the whole client width. With six rows of 16 pixels
    // the last one would reach from 80 to 96.
    EXPECT_EQ(last, Rect(0, (shown - 1) * tree->ItemHeight, tree->GetClientWidth(), shown * tree->ItemHeight));
    const TRect text = rows[19]->DisplayRect(true);
    EXPECT_EQ(text.Top, last.Top);
    EXPECT_GE(text.Left, tree->Indent) << "after the box";
    EXPECT_LT(text.Right, last.Right);
    // Clicking the middle of the text rectangle ties DisplayRect to hit testing: both must place
    // the node at the same spot.
    f.Driver.Click(tree, Point((text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2));
    EXPECT_EQ(tree->GetSelected(), rows[19]);
    EXPECT_EQ(rows[0]->DisplayRect(false), TRect{}) << "scrolled off";
}

TEST(TreeView, ASettingItAlreadyHasPaintsNothing)
{
    FormFixture f;
    // A height of 40 is too little for the three rows A, A1 and B, so that moving B to the top
    // really scrolls.
    auto* tree = f.Add<TTreeView>(0, 0, 200, 40);
    TTreeNode* a = tree->Items()->AddChild(nullptr, QStringLiteral("A"));
    tree->Items()->AddChild(a, QStringLiteral("A1"));
    TTreeNode* b = tree->Items()->AddChild(nullptr, QStringLiteral("B"));
    tree->FullExpand();
    f.ShowForm();
    // Paints still pending from showing the form run now, before the hook starts to count.
    f.Driver.ProcessEvents();
    Integer paints = 0;
    // The comparison adds 1 for the tree's own window and 0 for others, so paints of the form do
    // not count.
    SetPaintHook([&](HWND Wnd, const std::vector<TRect>&) { paints += Wnd == tree->GetHandle(); });
    // The hook refers to local variables, so it has to be removed however the test ends.
    const auto unhook = qScopeGuard([] { SetPaintHook(nullptr); });
    tree->FullExpand();
    tree->SetTopItem(a);
    f.Driver.ProcessEvents();
    EXPECT_EQ(paints, 0);
    tree->SetTopItem(b);
    f.Driver.ProcessEvents();
    EXPECT_EQ(paints, 1);
}

TEST(Splitter, DraggingResizesTheControlBeforeIt)
{
    FormFixture f;
    Integer moved = 0;
    auto* left = f.Add<TPanel>(0, 0, 120, 100);
    left->SetAlign(alLeft);
    auto* splitter = new TSplitter(f.Form.get());
    splitter->SetWidth(4);
    // Controls aligned to the same side are ordered by their position: 200 puts the splitter to
    // the right of the 120 wide panel, and the alignment then moves it up against the panel's
    // edge.
    splitter->SetLeft(200);
    splitter->SetParent(f.Form.get());
    splitter->OnMoved = [&](TObject*) { ++moved; };
    auto* rest = f.Add<TPanel>(0, 0, 10, 10);
    rest->SetAlign(alClient);
    f.ShowForm();
    EXPECT_EQ(splitter->GetLeft(), 120);
    EXPECT_EQ(splitter->ResizedControl(), left);
    // Points are relative to the splitter. Moving from 2 to 32 is 30 to the right, which widens
    // the panel from 120 to 150.
    f.Driver.MouseDown(splitter, Point(2, 10));
    f.Driver.MouseMove(splitter, Point(32, 10), {ssLeft});
    // The splitter has already moved along by 30, so the same place on the screen is now 2 in its
    // own coordinates.
    f.Driver.MouseUp(splitter, Point(32 - 30, 10));
    EXPECT_EQ(left->GetWidth(), 150);
    EXPECT_EQ(splitter->GetLeft(), 150);
    EXPECT_EQ(moved, 1);
    f.Driver.MouseDown(splitter, Point(2, 10));
    // This asks for 502 pixels less than the panel's 150; the width stops at MinSize instead of
    // going below zero.
    f.Driver.MouseMove(splitter, Point(-500, 10), {ssLeft});
    f.Driver.MouseUp(splitter, Point(-500, 10));
    EXPECT_EQ(left->GetWidth(), splitter->MinSize);
}

TEST(ToolBar, DropDownMenuAndAllUpCheckButtons)
{
    FormFixture f;
    auto* bar = f.Add<TToolBar>(0, 0, 300, 30);
    TPopupMenu menu(f.Form.get());
    auto* item = new TMenuItem(&menu);
    item->SetCaption(QStringLiteral("Text file..."));
    menu.GetItems()->Add(item);
    auto* drop = new TToolButton(f.Form.get());
    drop->SetStyle(tbsDropDown);
    drop->DropdownMenu = &menu;
    drop->SetParent(bar);
    auto* outline = new TToolButton(f.Form.get());
    auto* thumbs = new TToolButton(f.Form.get());
    for (TToolButton* b : {outline, thumbs}) {
        b->SetStyle(tbsCheck);
        b->SetGrouped(true);
        // Lets a click on the button that is down release it; without this a grouped button stays
        // down.
        b->AllowAllUp = true;
        b->SetParent(bar);
    }
    f.ShowForm();

    int shown = 0;
    // The hook gets the popup together with the QMenu made from it, so both the right menu and its
    // single item can be checked.
    SetPopupMenuHook([&](TPopupMenu& popup, QMenu& qmenu) {
        EXPECT_EQ(&popup, &menu);
        EXPECT_EQ(qmenu.actions().size(), 1);
        ++shown;
    });
    f.Driver.Click(drop, Point(5, 5));
    // Cleared at once, because the hook refers to menu and shown, which live only in this test.
    SetPopupMenuHook(nullptr);
    EXPECT_EQ(shown, 1) << "the drop-down button opens its menu";

    outline->Click();
    EXPECT_TRUE(outline->GetDown());
    thumbs->Click();
    EXPECT_TRUE(thumbs->GetDown());
    EXPECT_FALSE(outline->GetDown()) << "grouped";
    thumbs->Click();
    EXPECT_FALSE(thumbs->GetDown()) << "all up allowed";
}

namespace {

QColor Rgb(TColor C)
{
    // Resolves system colours such as clWindow to real ones first. For clRed the low byte is 255
    // and the others 0, giving QColor(255, 0, 0).
    const Cardinal rgb = ColorToRGB(C);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Two 8 x 8 images: 0 red, 1 blue.
std::unique_ptr<TCustomImageList> TwoColourImages()
{
    auto images = std::make_unique<TCustomImageList>(nullptr, 8, 8);
    TBitmap strip;
    strip.SetWidth(16);
    strip.SetHeight(8);
    strip.GetCanvas()->GetBrush()->SetColor(clRed);
    strip.GetCanvas()->FillRect(Rect(0, 0, 8, 8));
    strip.GetCanvas()->GetBrush()->SetColor(clBlue);
    strip.GetCanvas()->FillRect(Rect(8, 0, 16, 8));
    // The strip is 16 wide and the list's images are 8 wide, so one Add yields two images. No mask
    // is passed.
    images->Add(&strip, nullptr);
    return images;
}

// Pixels of a row that are not the tree's background.
Integer InkInRow(const QImage& Image, Integer Top, Integer Height, const QColor& Background)
{
    // The comparison is exact, so the blended pixels at the edges of letters count as well, and so
    // would a border. The rows from Top to Top + Height - 1 must lie within the image.
    Integer ink = 0;
    for (Integer y = Top; y < Top + Height; ++y)
        for (Integer x = 0; x < Image.width(); ++x)
            ink += Image.pixelColor(x, y) != Background;
    return ink;
}

} // namespace

// Images come from the list, the selected image while selected; without
// root buttons the top level starts at the left edge; right to left, the
// row is mirrored.
TEST(TreeView, ImagesRootButtonsAndMirroring)
{
    FormFixture f;
    auto* tree = f.Add<TTreeView>(0, 0, 200, 100);
    // Without a border, the points used in the grabbed image start right at the tree's rows, which
    // the mirrored positions below rely on too.
    tree->SetBorderStyle(bsNone);
    tree->SetHideSelection(false);
    const auto images = TwoColourImages();
    tree->SetImages(images.get());
    TTreeNode* root = tree->Items()->AddChild(nullptr, QStringLiteral("Root"));
    root->ImageIndex = 0;
    root->SelectedIndex = 1;
    TTreeNode* leaf = tree->Items()->AddChild(root, QStringLiteral("Leaf"));
    leaf->ImageIndex = 0;
    root->Expand(false);
    f.ShowForm();
    const Integer row = tree->ItemHeight;
    // The image, 8 high, is centred in the row, and 3 more lands inside it: for a row of 16 that
    // is 4 + 3 = 7.
    const Integer imageY = (row - 8) / 2 + 3;

    QImage shown = f.Driver.Grab(tree);
    EXPECT_EQ(shown.pixelColor(tree->Indent + 3, imageY), Rgb(clRed)) << "image after the root's box";
    tree->SetSelected(root);
    shown = f.Driver.Grab(tree);
    EXPECT_EQ(shown.pixelColor(tree->Indent + 3, imageY), Rgb(clBlue)) << "the selected image";

    // Without the root's box each level moves one indent step to the left: the root's image starts
    // at 0 and the leaf's at Indent.
    tree->SetShowRoot(false);
    shown = f.Driver.Grab(tree);
    EXPECT_EQ(shown.pixelColor(3, imageY), Rgb(clBlue)) << "the top level at the left edge";
    EXPECT_EQ(shown.pixelColor(tree->Indent + 3, row + imageY), Rgb(clRed)) << "children one step in";
    f.Driver.Click(tree, Point(9, row / 2));
    EXPECT_TRUE(root->GetExpanded()) << "no box on the top level";
    EXPECT_EQ(tree->GetSelected(), root);

    tree->SetBiDiMode(bdRightToLeft);
    shown = f.Driver.Grab(tree);
    // Mirroring turns x into 199 - x: 3 becomes 196, and Indent + 3 becomes 200 - Indent - 4.
    EXPECT_EQ(shown.pixelColor(200 - 4, imageY), Rgb(clBlue)) << "mirrored";
    EXPECT_EQ(shown.pixelColor(200 - tree->Indent - 4, row + imageY), Rgb(clRed));
    EXPECT_NE(shown.pixelColor(3, imageY), Rgb(clBlue));
}

// Nodes carry data and an absolute index, by which the tree finds them.
TEST(TreeView, DataAbsoluteIndexAndDeletingChildren)
{
    FormFixture f;
    auto* tree = f.Add<TTreeView>(0, 0, 200, 100);
    TTreeNodes* nodes = tree->Items();
    TTreeNode* a = nodes->AddChild(nullptr, QStringLiteral("A"));
    TTreeNode* a1 = nodes->AddChild(a, QStringLiteral("A1"));
    TTreeNode* a1x = nodes->AddChild(a1, QStringLiteral("A1x"));
    TTreeNode* a2 = nodes->AddChild(a, QStringLiteral("A2"));
    TTreeNode* b = nodes->AddChild(nullptr, QStringLiteral("B"));
    TTreeNode* b1 = nodes->AddChild(b, QStringLiteral("B1"));
    int payload = 0;
    b1->Data = &payload;
    // Absolute indexes run depth first, each node followed by its whole subtree. Nothing is
    // expanded here, so hidden nodes count too.
    const std::vector<TTreeNode*> order{a, a1, a1x, a2, b, b1};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i]->AbsoluteIndex(), Integer(i)) << order[i]->Text.toStdString();
        EXPECT_EQ(nodes->Item(Integer(i)), order[i]);
    }
    // An index outside 0 to 5 gives null and raises nothing.
    EXPECT_EQ(nodes->Item(6), nullptr);
    EXPECT_EQ(nodes->Item(-1), nullptr);
    EXPECT_EQ(nodes->Item(5)->Data, &payload);

    tree->SetSelected(a1x);
    // Removes A1, A1x and A2, so their pointers, also those in order, are no longer valid. The
    // selected node was two levels down, and the selection is emptied rather than passed on to A.
    a->DeleteChildren();
    EXPECT_EQ(a->Count(), 0);
    EXPECT_EQ(tree->GetSelected(), nullptr) << "a freed node is no longer selected";
    // Of the four nodes before B only A is left, so its index drops from 4 to 1.
    EXPECT_EQ(b->AbsoluteIndex(), 1);
}

// OnExpanding may fill a node's children when it first opens, or refuse;
// OnChange tells of every new selection; the arrow keys move and open.
TEST(TreeView, ExpandingChangeAndKeys)
{
    FormFixture f;
    auto* tree = f.Add<TTreeView>(0, 0, 200, 100);
    TTreeNodes* nodes = tree->Items();
    TTreeNode* lazy = nodes->AddChild(nullptr, QStringLiteral("Lazy"));
    // The placeholder gives the node a child, so there is something to expand before the real
    // children exist.
    nodes->AddChild(lazy, QStringLiteral("more..."));
    TTreeNode* other = nodes->AddChild(nullptr, QStringLiteral("Other"));
    nodes->AddChild(other, QStringLiteral("x"));
    Integer expansions = 0;
    tree->OnExpanding = [&](TObject*, TTreeNode* Node, bool& Allow) {
        ++expansions;
        Allow = Node != other;
        // The text check keeps a second expansion from filling again, since the first child is
        // then "filled 1". The children are replaced while the node is still opening, and the
        // expansion goes on with the new ones.
        if (Node == lazy && Node->Item(0)->Text == QStringLiteral("more...")) {
            Node->DeleteChildren();
            nodes->AddChild(Node, QStringLiteral("filled 1"));
            nodes->AddChild(Node, QStringLiteral("filled 2"));
        }
    };
    std::vector<TTreeNode*> changes;
    tree->OnChange = [&](TObject*, TTreeNode* Node) { changes.push_back(Node); };
    f.ShowForm();
    const Integer row = tree->ItemHeight;

    f.Driver.Click(tree, Point(7, row / 2));
    ASSERT_TRUE(lazy->GetExpanded());
    ASSERT_EQ(lazy->Count(), 2);
    EXPECT_EQ(lazy->Item(1)->Text, QStringLiteral("filled 2"));
    lazy->Collapse(false);
    lazy->Expand(false);
    EXPECT_EQ(lazy->Count(), 2) << "filled once";
    other->Expand(false);
    EXPECT_FALSE(other->GetExpanded()) << "refused";
    // The click, the second opening of lazy and the refused attempt on other each asked once;
    // collapsing did not ask.
    EXPECT_EQ(expansions, 3);

    f.Driver.Click(tree, Point(tree->Indent + 5, row / 2));
    // Lazy is already selected by the click, so this repeat must not be reported.
    tree->SetSelected(lazy);
    EXPECT_EQ(changes, (std::vector<TTreeNode*>{lazy})) << "once per new selection";
    f.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(tree->GetSelected(), lazy->Item(0));
    f.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(tree->GetSelected(), lazy->Item(1));
    // End goes to the last visible row. That is other, because its child "x" is hidden while it is
    // collapsed.
    f.Driver.PressKey(VK_END);
    EXPECT_EQ(tree->GetSelected(), other);
    // Right tries to expand other; the handler refuses and the selection stays put.
    f.Driver.PressKey(VK_RIGHT);
    EXPECT_FALSE(other->GetExpanded());
    f.Driver.PressKey(VK_HOME);
    f.Driver.PressKey(VK_LEFT);
    EXPECT_FALSE(lazy->GetExpanded());
    EXPECT_EQ(changes.back(), lazy);
    // Lazy, its two children, other, and lazy again by Home. Right and Left changed no selection
    // and add nothing.
    EXPECT_EQ(changes.size(), 5u);
}

// The custom-draw handler sets each row's font: a bold row takes more ink
// than the same text plain.
TEST(TreeView, CustomDrawSetsTheRowFont)
{
    FormFixture f;
    auto* tree = f.Add<TTreeView>(0, 0, 200, 100);
    tree->SetBorderStyle(bsNone);
    TTreeNode* parent = tree->Items()->AddChild(nullptr, QStringLiteral("Wide text"));
    tree->Items()->AddChild(parent, QStringLiteral("child"));
    tree->Items()->AddChild(nullptr, QStringLiteral("Wide text"));
    tree->SetShowRoot(false);
    // Picks the row by structure, as two nodes share the same text: only the one with a child is
    // set in bold. The font is changed on the tree's own canvas, with which the row is then drawn.
    tree->OnCustomDrawItem = [](TTreeView* Sender, TTreeNode* Node, bool, bool&) {
        if (Node->Count() > 0)
            Sender->GetCanvas()->GetFont()->SetStyle({fsBold});
    };
    f.ShowForm();
    const QImage shown = f.Driver.Grab(tree);
    const Integer row = tree->ItemHeight;
    EXPECT_GT(InkInRow(shown, 0, row, Rgb(clWindow)), InkInRow(shown, 2 * row, row, Rgb(clWindow)));
}

// A tree that drags by itself still selects on the press and answers a
// double click; a move past the threshold drags it onto a target.
TEST(TreeView, AutomaticDragSelectsFirst)
{
    FormFixture f;
    auto* tree = f.Add<TTreeView>(0, 0, 200, 100);
    auto* target = f.Add<TTreeView>(250, 0, 100, 100);
    tree->SetDragMode(dmAutomatic);
    TTreeNode* a = tree->Items()->AddChild(nullptr, QStringLiteral("A"));
    TTreeNode* b = tree->Items()->AddChild(nullptr, QStringLiteral("B"));
    Integer doubles = 0;
    tree->OnDblClick = [&](TObject*) { ++doubles; };
    TObject* dropped = nullptr;
    // A drop is delivered only where the drag was accepted, so without this handler OnDragDrop
    // would not run.
    target->OnDragOver = [](TObject*, TObject*, Integer, Integer, TDragState, bool& Accept) { Accept = true; };
    target->OnDragDrop = [&](TObject*, TObject* Source, Integer, Integer) { dropped = Source; };
    f.ShowForm();
    const Integer row = tree->ItemHeight;

    f.Driver.Click(tree, Point(tree->Indent + 5, row + 3));
    EXPECT_EQ(tree->GetSelected(), b);
    f.Driver.DoubleClick(tree, Point(tree->Indent + 5, 3));
    EXPECT_EQ(tree->GetSelected(), a);
    EXPECT_EQ(doubles, 1);

    // The double click left A selected, so finding B selected at the end shows that this press
    // selected it although it also began a drag.
    f.Driver.MouseDown(tree, Point(tree->Indent + 5, row + 3));
    // The first move goes 20 pixels, past the threshold, and starts the drag. The second, still
    // relative to the tree, reaches x = 270, inside the target that spans 250 to 350.
    f.Driver.MouseMove(tree, Point(tree->Indent + 25, row + 3), {ssLeft});
    f.Driver.MouseMove(tree, Point(270, 20), {ssLeft});
    f.Driver.MouseUp(tree, Point(270, 20));
    EXPECT_EQ(tree->GetSelected(), b);
    EXPECT_EQ(dropped, tree);
}
