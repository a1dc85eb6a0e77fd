// Image lists: adding strips with masks or a mask colour, drawing normal,
// selected (blended), as mask and disabled, and change links.
#include "ImgList.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// A Width x 16 bitmap filled with Colour, its top-left 4 x 4 corner in Corner.
std::unique_ptr<TBitmap> Filled(Integer width, TColor colour, TColor corner)
{
    // The whole strip is filled first, because the corner would be painted over in the other
    // order. The corner belongs to the strip, not to each image cut from it: in a 48-pixel strip
    // only the first 16 x 16 image has one.
    auto b = std::make_unique<TBitmap>();
    b->SetSize(width, 16);
    b->GetCanvas()->GetBrush()->SetColor(colour);
    b->GetCanvas()->FillRect(Rect(0, 0, width, 16));
    b->GetCanvas()->GetBrush()->SetColor(corner);
    b->GetCanvas()->FillRect(Rect(0, 0, 4, 4));
    return b;
}

// A white 20 x 20 canvas the image is drawn on at (2, 2).
struct Target {
    TBitmap Bitmap;
    Target()
    {
        Bitmap.SetSize(20, 20);
        Bitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
        Bitmap.GetCanvas()->FillRect(Rect(0, 0, 20, 20));
    }
    // Takes coordinates within the image and adds the drawing offset: At(1, 1) reads canvas pixel
    // (3, 3), inside the 4 x 4 corner, and At(8, 8) reads (10, 10), well outside it.
    TColor At(Integer x, Integer y) { return Bitmap.GetCanvas()->GetPixel(x + 2, y + 2); }
};

} // namespace

TEST(ImageList, AddSplitsStripsAndMasksByColourOrMask)
{
    TImageList list(nullptr);
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    auto strip = Filled(48, clRed, clFuchsia);
    // The 48-pixel strip is cut into three images 16 wide, and the result is the index of the
    // first one added. The next Add therefore returns 3.
    EXPECT_EQ(list.AddMasked(strip.get(), clFuchsia), 0);
    EXPECT_EQ(list.Count(), 3);
    auto mask = Filled(16, clBlack, clWhite); // white: transparent
    EXPECT_EQ(list.Add(Filled(16, clBlue, clBlue).get(), mask.get()), 3);
    // Four images were added by two calls: a change is reported per call, not per image.
    EXPECT_EQ(changes, 2);

    Target t;
    ASSERT_TRUE(ImageList_DrawEx(list.GetHandle(), 3, t.Bitmap.GetCanvas()->GetHandle(), 2, 2, 0, 0, CLR_NONE,
                                 CLR_NONE, ILD_NORMAL));
    EXPECT_EQ(t.At(1, 1), clWhite); // masked out
    EXPECT_EQ(t.At(8, 8), clBlue);
    ImageList_DrawEx(list.GetHandle(), 0, t.Bitmap.GetCanvas()->GetHandle(), 2, 2, 0, 0, CLR_NONE, CLR_NONE,
                     ILD_NORMAL);
    EXPECT_EQ(t.At(1, 1), clWhite); // fuchsia corner transparent
    EXPECT_EQ(t.At(8, 8), clRed);

    TBitmap copy;
    ASSERT_TRUE(list.GetBitmap(1, &copy));
    EXPECT_EQ(copy.GetWidth(), 16);
    ASSERT_TRUE(list.GetBitmap(0, &copy));
    EXPECT_EQ(qAlpha(copy.Image().pixel(0, 0)), 0); // no background: stays transparent
    // With a background colour set, the copy's masked pixels are filled with it, so the corner
    // that was transparent above turns yellow while the red stays.
    list.SetBkColor(clYellow);
    ASSERT_TRUE(list.GetBitmap(0, &copy));
    EXPECT_EQ(copy.Image().pixel(0, 0), QColor(Qt::yellow).rgb());
    EXPECT_EQ(copy.Image().pixel(8, 8), QColor(Qt::red).rgb());
    list.SetBkColor(clNone);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 3);
    // Three images are left after the deletion, with indexes 0 to 2, so 3 is just past the end and
    // raises.
    EXPECT_THROW(list.Delete(3), Exception);
    list.SetWidth(24); // a new size empties the list
    EXPECT_EQ(list.Count(), 0);
}

TEST(ImageList, DrawExStyles)
{
    TImageList list(nullptr);
    list.AddMasked(Filled(16, clRed, clFuchsia).get(), clFuchsia);
    struct Case {
        UINT Style;
        COLORREF Bk;
        TColor Inside;
        TColor Corner;
    } cases[] = {
        {ILD_NORMAL, CLR_NONE, clRed, clWhite},
        {ILD_NORMAL, RGB(0, 255, 0), clRed, clLime},          // background fills the masked pixels
        {ILD_TRANSPARENT, RGB(0, 255, 0), clRed, clWhite},
        {ILD_SELECTED, CLR_NONE, TColor(RGB(127, 0, 127)), clWhite}, // 50 % red + blue
        {ILD_MASK, CLR_NONE, clBlack, clWhite},
    };
    for (const Case& c : cases) {
        // A fresh white canvas for each case, so a white corner means that nothing of the previous
        // case shows through.
        Target t;
        // The foreground is blue in all cases, but it shows only in the selected one: half of red
        // 255 and half of blue 255 give 127 each.
        ImageList_DrawEx(list.GetHandle(), 0, t.Bitmap.GetCanvas()->GetHandle(), 2, 2, 0, 0, c.Bk, RGB(0, 0, 255),
                         c.Style);
        EXPECT_EQ(t.At(8, 8), c.Inside) << c.Style;
        EXPECT_EQ(t.At(1, 1), c.Corner) << c.Style;
    }
    Target t;
    // The list holds a single image, so index 5 does not exist and the draw reports failure
    // through its result.
    EXPECT_FALSE(ImageList_DrawEx(list.GetHandle(), 5, t.Bitmap.GetCanvas()->GetHandle(), 0, 0, 0, 0, CLR_NONE,
                                  CLR_NONE, ILD_NORMAL));
}

TEST(ImageList, DisabledDrawsGrey)
{
    TImageList list(nullptr);
    list.AddMasked(Filled(16, clRed, clFuchsia).get(), clFuchsia);
    Target t;
    list.Draw(t.Bitmap.GetCanvas(), 2, 2, 0, false);
    // Grey means equal red, green and blue, so the lowest byte is compared with the two above it.
    // The shade itself is left open.
    const Integer rgb = ColorToRGB(t.At(8, 8));
    EXPECT_EQ(rgb & 0xFF, (rgb >> 8) & 0xFF);
    EXPECT_EQ(rgb & 0xFF, (rgb >> 16) & 0xFF);
    EXPECT_EQ(t.At(1, 1), clWhite);
}

TEST(ImageList, ChangeLinksHearChangesUntilTheyGo)
{
    // Held by pointer so that the list can be destroyed before the link that listens to it.
    auto list = std::make_unique<TImageList>(nullptr);
    TChangeLink link;
    int heard = 0;
    link.OnChange = [&](TObject* sender) {
        ++heard;
        EXPECT_EQ(sender, list.get());
    };
    list->RegisterChanges(&link);
    list->SetBkColor(clBlack);
    EXPECT_EQ(heard, 1);
    {
        // Destroyed at the end of this block while still registered. It has to take itself off the
        // list, or the Clear below would notify a dead object.
        TChangeLink shortLived;
        list->RegisterChanges(&shortLived);
    }
    list->Clear(); // the freed link is gone from the list
    EXPECT_EQ(heard, 2);
    // Destroying the list must reset the sender of a link still registered, which would otherwise
    // point to freed memory.
    list.reset();
    EXPECT_EQ(link.GetSender(), nullptr);
    EXPECT_EQ(FindImageList(1000000), nullptr);
}
