// The list view in report view (the connections editor) and in icon view
// with large images (the template and new-item galleries).
#include "ControlFixtures.h"
#include "ListView.h"

#include <gtest/gtest.h>

namespace {

// Turns a control colour into the one expected in a grabbed picture. ColorToRGB resolves system
// colours such as clHighlight to real ones, and red is in the lowest byte: 0xFF0000 is blue and
// becomes QColor(0, 0, 255).
QColor Shown(TColor Color)
{
    const Cardinal rgb = Cardinal(ColorToRGB(Color));
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Appends a row for the report view. The caption fills the first column, and sub-items 0 and 1
// fill the second and third.
TListItem* AddRow(TListView* List, const String& Caption, const String& Owner, const String& Text)
{
    TListItem* item = List->Items()->Add();
    item->Caption = Caption;
    item->SubItems()->Add(Owner);
    item->SubItems()->Add(Text);
    return item;
}

} // namespace

TEST(ListView, ReportViewRowsSelectionAndPositions)
{
    FormFixture f;
    auto* list = f.Add<TListView>(10, 10, 300, 150);
    list->SetViewStyle(vsReport);
    // The columns cover 0 to 80, 80 to 140 and 140 to 280. The points at x = 200 and x = 270 used
    // below are thus both in the third.
    for (const auto& [caption, width] : {std::pair{"Name", 80}, {"Owner", 60}, {"Connection string", 140}}) {
        TListColumn* column = list->Columns()->Add();
        column->Caption = QString::fromLatin1(caption);
        column->Width = width;
    }
    TListItem* a = AddRow(list, QStringLiteral("a"), QStringLiteral("System"), QStringLiteral("x"));
    TListItem* b = AddRow(list, QStringLiteral("b"), QStringLiteral("User"), QStringLiteral("y"));
    TListItem* c = AddRow(list, QStringLiteral("c"), QStringLiteral("User"), QStringLiteral("z"));
    f.ShowForm();

    const Integer header = list->HeaderHeight();
    EXPECT_GT(header, 0);
    // Row 1 starts one item height below the header, and its label is as wide as the first column,
    // 80.
    EXPECT_EQ(b->GetPosition(), Point(0, header + list->ItemHeight)) << "rows under the header";
    EXPECT_EQ(b->DisplayRect(drLabel), Rect(0, header + list->ItemHeight, 80, header + 2 * list->ItemHeight));
    EXPECT_EQ(b->SubItems()->GetStrings(1), QStringLiteral("y"));

    std::vector<std::pair<String, bool>> events;
    list->OnSelectItem = [&](TObject*, TListItem* Item, bool Selected) {
        events.push_back({Item->Caption, Selected});
        EXPECT_EQ(list->GetSelected(), Selected ? Item : nullptr) << "the old item is told before the new is set";
    };
    const Integer rowMiddle = header + list->ItemHeight / 2;
    // The height is right for row b but x = 200 is outside the caption column, so this click
    // selects nothing and leaves no event.
    f.Driver.Click(list, Point(200, rowMiddle + list->ItemHeight));
    EXPECT_EQ(list->GetSelected(), nullptr) << "without RowSelect only the caption column hits";
    list->SetRowSelect(true);
    f.Driver.Click(list, Point(200, rowMiddle + list->ItemHeight));
    EXPECT_EQ(list->GetSelected(), b);
    EXPECT_TRUE(b->GetSelected());
    f.Driver.Click(list, Point(20, rowMiddle));
    EXPECT_EQ(list->GetSelected(), a);
    // Five rows below the first, where the list has only three.
    f.Driver.Click(list, Point(20, rowMiddle + 5 * list->ItemHeight));
    EXPECT_EQ(list->GetSelected(), a) << "a click below the rows keeps the selection";
    f.Driver.PressKey(VK_END);
    EXPECT_EQ(list->GetSelected(), c);
    f.Driver.PressKey(VK_UP);
    EXPECT_EQ(list->GetItemIndex(), 1);
    // Each move logs the old item's loss before the new item's gain: b by click, a by click, c by
    // End, b by Up. The two clicks that hit no item add nothing.
    EXPECT_EQ(events, (std::vector<std::pair<String, bool>>{{"b", true}, {"b", false}, {"a", true}, {"a", false},
                                                             {"c", true}, {"c", false}, {"b", true}}));

    // The whole row is drawn selected, sub-items included (the grab holds
    // the 2-pixel border).
    const QImage shown = f.Driver.Grab(list);
    // Positions are relative to the client area, so the border is added to get the row's place in
    // the picture.
    const Integer bMiddle = 2 + b->GetPosition().Y + list->ItemHeight / 2;
    EXPECT_EQ(shown.pixelColor(2 + 270, bMiddle), Shown(clHighlight));
    EXPECT_EQ(shown.pixelColor(2 + 270, bMiddle + list->ItemHeight), Shown(clWindow));

    // From here on only the other two items are read. The selection is emptied, not passed to a
    // neighbour.
    b->Delete();
    EXPECT_EQ(list->GetSelected(), nullptr) << "a removed item is no longer selected";
    EXPECT_EQ(list->Items()->Count(), 2);
    EXPECT_EQ(c->Index(), 1);
    EXPECT_EQ(c->GetPosition().Y, header + list->ItemHeight) << "later rows move up";
    list->Items()->Clear();
    EXPECT_EQ(list->GetTopItem(), nullptr);
}

TEST(ListView, IconViewImagesDataAndKeys)
{
    FormFixture f;
    TCustomImageList images(nullptr, 32, 32);
    TBitmap strip;
    // Two images side by side, 32 wide each: the list cuts the strip into image 0 (red) and image
    // 1 (blue).
    strip.SetSize(64, 32);
    strip.GetCanvas()->GetBrush()->SetColor(clRed);
    strip.GetCanvas()->FillRect(Rect(0, 0, 32, 32));
    strip.GetCanvas()->GetBrush()->SetColor(clBlue);
    strip.GetCanvas()->FillRect(Rect(32, 0, 64, 32));
    images.Add(&strip, nullptr);

    // Room for three cells of 76 with 20 to spare, which is too little for a fourth.
    auto* list = f.Add<TListView>(0, 0, 3 * 76 + 20, 200);
    list->SetLargeImages(&images);
    int payload[5] = {};
    for (int i = 0; i < 5; ++i) {
        TListItem* item = list->Items()->Add();
        item->Caption = QStringLiteral("Item %1").arg(i);
        item->ImageIndex = i % 2;
        item->Data = &payload[i];
    }
    f.ShowForm();
    // The test never sets a style, so this is the default.
    EXPECT_EQ(list->GetViewStyle(), vsIcon);

    // With three cells a line, item 3 is the first cell of the second line.
    TListItem* fourth = list->Items()->Item(3);
    const TRect cell = fourth->DisplayRect(drBounds);
    EXPECT_EQ(cell.TopLeft(), Point(0, list->IconSpacingY)) << "three cells a line, the fourth starts the next";
    const TRect icon = fourth->DisplayRect(drIcon);
    EXPECT_EQ(icon.Width(), 32);
    EXPECT_GE(fourth->DisplayRect(drLabel).Top, icon.Bottom) << "the caption under the image";

    int doubleClicks = 0;
    list->OnDblClick = [&](TObject*) { ++doubleClicks; };
    // The middle of the 32-pixel icon. The double click must select the item as well as raise the
    // event, and raise it once.
    f.Driver.DoubleClick(list, Point(icon.Left + 16, icon.Top + 16));
    ASSERT_EQ(list->GetSelected(), fourth);
    EXPECT_EQ(list->GetSelected()->Data, &payload[3]);
    EXPECT_EQ(doubleClicks, 1);

    // The items stand as 0 1 2 over 3 4. From 3, Up leads to 0, Right to 1 and Down to 4, below
    // which there is no line.
    f.Driver.PressKey(VK_UP);
    EXPECT_EQ(list->GetItemIndex(), 0) << "up moves one line";
    f.Driver.PressKey(VK_RIGHT);
    EXPECT_EQ(list->GetItemIndex(), 1);
    f.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(list->GetItemIndex(), 4);
    f.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(list->GetItemIndex(), 4) << "no item below the last line";
    // The third cell of the second line would belong to item 5, but the last item is 4.
    EXPECT_EQ(list->GetItemAt(2 * 76 + 10, list->IconSpacingY + 10), nullptr) << "an empty cell";

    const QImage shown = f.Driver.Grab(list);
    const TRect first = list->Items()->Item(0)->DisplayRect(drIcon);
    const TRect second = list->Items()->Item(1)->DisplayRect(drIcon);
    // Ten pixels into each icon, after the border. Item 0 has image 0 and item 1 has image 1,
    // because the index is i % 2.
    EXPECT_EQ(shown.pixelColor(2 + first.Left + 10, 2 + first.Top + 10), Shown(clRed));
    EXPECT_EQ(shown.pixelColor(2 + second.Left + 10, 2 + second.Top + 10), Shown(clBlue));
}
