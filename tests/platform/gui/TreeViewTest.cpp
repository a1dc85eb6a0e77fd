// The tree view of the preview's outline, the splitter beside it, and the
// toolbar's drop-down and all-up check buttons.
#include "ComCtrls.h"
#include "ControlFixtures.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "Splitter.h"
#include "TreeView.h"

#include <QMenu>

#include <gtest/gtest.h>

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
    EXPECT_EQ(tree->VisibleNodes(), (std::vector<TTreeNode*>{a, b})) << "collapsed at first";

    tree->FullExpand();
    EXPECT_EQ(tree->VisibleNodes().size(), 4u);
    tree->FullCollapse();
    EXPECT_EQ(tree->VisibleNodes().size(), 2u);

    int clicks = 0;
    tree->OnClick = [&](TObject*) { ++clicks; };
    const Integer row = tree->ItemHeight;
    f.Driver.Click(tree, Point(7, row / 2));
    EXPECT_TRUE(a->GetExpanded()) << "a click on the box expands";
    EXPECT_EQ(tree->GetSelected(), nullptr);
    f.Driver.Click(tree, Point(tree->Indent * 2 + 5, row + row / 2));
    EXPECT_EQ(tree->GetSelected(), a1) << "a click on the text selects";
    EXPECT_EQ(clicks, 2);

    tree->SetTopItem(b);
    EXPECT_EQ(tree->GetTopItem(), b);
    EXPECT_EQ(tree->GetNodeAt(30, 1), b);
    nodes->Clear();
    EXPECT_EQ(tree->GetSelected(), nullptr) << "a removed node is no longer selected";
    EXPECT_EQ(tree->GetTopItem(), nullptr);

    // HideSelection off keeps the selection drawn without the focus.
    TTreeNode* c = nodes->AddChild(nullptr, QStringLiteral("C"));
    tree->SetSelected(c);
    tree->SetHideSelection(false);
    const QImage shown = f.Driver.Grab(tree);
    EXPECT_EQ(shown.pixelColor(tree->Indent + 6, row / 2 + 2), QColor(ColorToRGB(clHighlight) & 0xFF,
                                                                  (ColorToRGB(clHighlight) >> 8) & 0xFF,
                                                                  (ColorToRGB(clHighlight) >> 16) & 0xFF));
}

TEST(Splitter, DraggingResizesTheControlBeforeIt)
{
    FormFixture f;
    Integer moved = 0;
    auto* left = f.Add<TPanel>(0, 0, 120, 100);
    left->SetAlign(alLeft);
    auto* splitter = new TSplitter(f.Form.get());
    splitter->SetWidth(4);
    splitter->SetLeft(200);
    splitter->SetParent(f.Form.get());
    splitter->OnMoved = [&](TObject*) { ++moved; };
    auto* rest = f.Add<TPanel>(0, 0, 10, 10);
    rest->SetAlign(alClient);
    f.ShowForm();
    EXPECT_EQ(splitter->GetLeft(), 120);
    EXPECT_EQ(splitter->ResizedControl(), left);
    f.Driver.MouseDown(splitter, Point(2, 10));
    f.Driver.MouseMove(splitter, Point(32, 10), {ssLeft});
    f.Driver.MouseUp(splitter, Point(32 - 30, 10));
    EXPECT_EQ(left->GetWidth(), 150);
    EXPECT_EQ(splitter->GetLeft(), 150);
    EXPECT_EQ(moved, 1);
    f.Driver.MouseDown(splitter, Point(2, 10));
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
        b->AllowAllUp = true;
        b->SetParent(bar);
    }
    f.ShowForm();

    int shown = 0;
    SetPopupMenuHook([&](TPopupMenu& popup, QMenu& qmenu) {
        EXPECT_EQ(&popup, &menu);
        EXPECT_EQ(qmenu.actions().size(), 1);
        ++shown;
    });
    f.Driver.Click(drop, Point(5, 5));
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
