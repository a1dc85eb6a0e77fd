// The tool controls' resource module and the data grid's scroll-bar panel
// controls.
#include "Clipbrd.h"
#include "DBGridQzGrid.h"
#include "DBGridQzToolCtrls.h"

#include <QImage>
#include <gtest/gtest.h>

// Checks the shared resource module and the navigator's hint texts; nothing here needs a form or a
// grid. DBGridQzRes hands out the module that holds the image lists and the copy menu, and the
// first two tests work on its objects directly. The copy test changes the menu item's hint and the
// clipboard, and does not put them back.
TEST(ToolCtrlsResources, ImageListsHoldFifteenImagesOfTheirSize)
{
    TDBGridQzRes* res = DBGridQzRes();
    ASSERT_TRUE(res);
    const struct {
        TImageList* List;
        const char* Name;
        Integer Size;
    } lists[] = {{res->IMList10, "IMList10", 10},        {res->IMList10D, "IMList10D", 10},
                 {res->IMList12_D, "IMList12_D", 12},    {res->IMList12, "IMList12", 12},
                 {res->IMList10Bmp, "IMList10Bmp", 10},  {res->IMList10DBmp, "IMList10DBmp", 10}};
    for (const auto& l : lists) {
        EXPECT_EQ(l.List->GetName(), QString::fromLatin1(l.Name));
        EXPECT_EQ(l.List->GetWidth(), l.Size) << l.Name;
        EXPECT_EQ(l.List->GetHeight(), l.Size) << l.Name;
        EXPECT_EQ(l.List->Count(), 15) << l.Name;
    }
    // Enabled and disabled pictures differ, and so do the themed and
    // classic ones.
    TBitmap enabled, disabled, classic;
    res->IMList10->GetBitmap(nbFirstQz, &enabled);
    res->IMList10D->GetBitmap(nbFirstQz, &disabled);
    res->IMList10Bmp->GetBitmap(nbFirstQz, &classic);
    EXPECT_NE(enabled.Image(), disabled.Image());
    EXPECT_NE(enabled.Image(), classic.Image());
}

TEST(ToolCtrlsResources, CopyPutsTheMenuItemsHintOnTheClipboard)
{
    TDBGridQzRes* res = DBGridQzRes();
    // The menu holds the copy item and nothing else, so index 0 below is valid and must be that
    // same object.
    ASSERT_EQ(res->PopupMenu1->GetItems()->Count(), 1);
    EXPECT_EQ(res->PopupMenu1->GetItems()->Items(0), res->Copy1);
    EXPECT_EQ(res->Copy1->GetCaption(), "Copy");
    // The hint carries the text to be copied, so it has to be set before the click.
    res->Copy1->SetHint(QStringLiteral("1,234.50"));
    res->Copy1->Click();
    EXPECT_EQ(Clipboard()->GetAsText(), "1,234.50");
}

TEST(ToolCtrlsResources, NavigatorHintsAreKeptExactly)
{
    // The order must match the values 0 to 9 of TNavigateBtnQz, because the loop turns the index
    // straight into a button.
    const char* const hints[] = {"First record", "Prior record", "Next record", "Last record", "Insert record",
                                 "Delete record", "Edit record", "Post edit", "Cancel edit", "Refresh data"};
    for (Integer i = 0; i < 10; ++i)
        EXPECT_EQ(NavigatorButtonHintQz(TNavigateBtnQz(i)), hints[i]);
}
