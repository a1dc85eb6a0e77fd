// The font combo: its recent-font block in the registry, which changes only
// when the list closes, refilling when the installed fonts change, and its
// rows' height.
#include "zmoCtrls.h"

#include "GuiDriver.h"
#include "Registry.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test runs against its own temporary settings folder, so the recent fonts one test stores do
// not reach the next. NewCombo builds the control on a form shared within the test, Choose drives
// it by mouse and keyboard, and Block and Stored read the recent fonts from the list and from the
// registry, in the same order, so the two can be compared directly.
class FontCombo : public ::testing::Test {
protected:
    // Has to come before the first combo is made, because a combo reads its recent fonts from the
    // registry when it fills its list.
    void SetUp() override { SetUserConfigDirForTesting(Folder.path()); }
    void TearDown() override { SetUserConfigDirForTesting(String()); }

    // The form owns the combo, so tests need not delete it, and a second call puts another combo
    // on the same form. OnClick is set before the form is shown, so a click raised while showing
    // or while handling the pending events is counted.
    TzmoFontComboBox* NewCombo()
    {
        auto* combo = new TzmoFontComboBox(&Form);
        combo->SetParent(&Form);
        combo->SetBounds(10, 10, 150, 21);
        combo->OnClick = [this](TObject*) { ++Clicks; };
        Form.Show();
        Driver.ProcessEvents();
        return combo;
    }
    // Chooses the entry at Index as a person does: a click into the box,
    // F4 opens the list, the arrow keys go to the row and Enter closes the
    // list on it.
    void Choose(TzmoFontComboBox* Combo, Integer Index)
    {
        Driver.Click(Combo, Point(20, 5));
        Driver.PressKey(VK_F4);
        Driver.ProcessEvents();
        auto* list = static_cast<QComboBox*>(Combo->Widget())->view();
        // A failed ASSERT here leaves only Choose; the calling test goes on with its next line.
        ASSERT_TRUE(list->isVisible());
        // Counts from the row the open list highlights, not from the combo's item index, since the
        // two can differ: with item 3 chosen the list opens on row 0, and reaching row 2 takes two
        // Downs. The loop relies on each key moving by exactly one row.
        for (Integer row = list->currentIndex().row(); row != Index; row += row < Index ? 1 : -1)
            Driver.PressKey(row < Index ? VK_DOWN : VK_UP);
        Driver.PressKey(VK_RETURN);
        Driver.ProcessEvents();
        ASSERT_FALSE(Combo->GetDroppedDown());
    }
    // Index of the name in the alphabetical part, below the recent block.
    static Integer ListedIndex(TzmoFontComboBox* Combo, const String& Name)
    {
        // The recent block takes rows 0 to MRUCount(), so the alphabetical part starts one further
        // on. Without a block MRUCount() is -1 and the search starts at row 0.
        for (Integer i = Combo->MRUCount() + 1; i < Combo->GetItems()->GetCount(); ++i)
            if (Combo->GetItems()->GetStrings(i) == Name)
                return i;
        return -1;
    }
    // MRUCount() is the index of the block's last row rather than a count: -1 for no block, 0 for
    // one font, 4 for five. That is why the loop includes its upper bound.
    static std::vector<String> Block(TzmoFontComboBox* Combo)
    {
        std::vector<String> names;
        for (Integer i = 0; i <= Combo->MRUCount(); ++i)
            names.push_back(Combo->GetItems()->GetStrings(i));
        return names;
    }
    // Always gives five names, newest first; a value that does not exist reads as an empty string,
    // so a block of two fonts is followed by three empty names.
    std::vector<String> Stored(const String& Key = "\\Software\\Halvorn\\MRUFont")
    {
        TRegistry registry;
        registry.OpenKey(Key, true);
        std::vector<String> names;
        for (Integer n = 0; n < 5; ++n)
            names.push_back(registry.ReadString(QStringLiteral("Font%1").arg(n)));
        return names;
    }

    // Members are destroyed in reverse order, so Form and the combos it owns go while Driver and
    // Folder still exist.
    QTemporaryDir Folder;
    TGuiDriver Driver;
    TForm Form{nullptr};
    // Shared by all combos NewCombo has made, so a test that counts from a certain point has to
    // reset it.
    Integer Clicks = 0;
};

} // namespace

TEST_F(FontCombo, RecentFontsGoToTheTopAndAtMostFiveStay)
{
    TzmoFontComboBox* combo = NewCombo();
    EXPECT_EQ(Clicks, 0) << "filling the list is no click";
    EXPECT_EQ(combo->MRUCount(), -1);
    const Integer families = combo->GetItems()->GetCount();
    // Row 0 serves for the choice without effect and rows 1 to 6 supply the six fonts, one more
    // than the block can hold.
    ASSERT_GE(families, 7) << "the test needs seven installed font families";
    // Choosing the first entry does nothing: it would head the block anyway.
    Choose(combo, 0);
    EXPECT_EQ(combo->MRUCount(), -1);
    std::vector<String> fonts;
    // Taken while there is no block. Every font that joins the block pushes the alphabetical rows
    // down, so the names are kept and ListedIndex looks up their rows afresh before each choice.
    for (Integer i = 1; i < 7; ++i)
        fonts.push_back(combo->GetItems()->GetStrings(i));

    for (Integer i = 0; i < 5; ++i)
        Choose(combo, ListedIndex(combo, fonts[i]));
    EXPECT_EQ(Block(combo), (std::vector<String>{fonts[4], fonts[3], fonts[2], fonts[1], fonts[0]}));
    // The chosen font moves to the top of the block and the selection follows it there.
    EXPECT_EQ(combo->GetItemIndex(), 0);

    Choose(combo, ListedIndex(combo, fonts[5]));
    EXPECT_EQ(Block(combo), (std::vector<String>{fonts[5], fonts[4], fonts[3], fonts[2], fonts[1]}));
    EXPECT_EQ(Stored(), Block(combo)) << "the oldest left the registry too";
    // A font in the block stays in the alphabetical part as well, so a full block adds five rows
    // to the families.
    EXPECT_EQ(combo->GetItems()->GetCount(), families + 5);

    // Row 2 holds fonts[3]. Choosing a font already in the block moves it to the top and closes
    // the gap, without a second copy and without pushing out the oldest.
    Choose(combo, 2);
    EXPECT_EQ(Block(combo), (std::vector<String>{fonts[3], fonts[5], fonts[4], fonts[2], fonts[1]}));
    EXPECT_EQ(combo->GetItems()->GetCount(), families + 5);
    EXPECT_EQ(Stored(), Block(combo));
    // One choice of row 0, five to fill the block, one that drops the oldest and one inside the
    // block. The first counts too, although it left the block empty.
    EXPECT_EQ(Clicks, 8);

    TzmoFontComboBox* again = NewCombo();
    EXPECT_EQ(Block(again), Block(combo)) << "the next combo reads the block back";
}

// Up, Down and PgDn on the closed box choose fonts one after the other;
// only the font the list closes on joins the recent block.
TEST_F(FontCombo, TheClosedBoxsKeysLeaveTheRecentBlock)
{
    TzmoFontComboBox* combo = NewCombo();
    ASSERT_GE(combo->GetItems()->GetCount(), 7);
    Choose(combo, 5);
    // The same row now holds another font: the first choice put one row on top, so row 5 is the
    // family that was at row 4. This gives a block of two different fonts.
    Choose(combo, 5);
    const std::vector<String> block = Block(combo);
    ASSERT_EQ(block.size(), 2u);
    ASSERT_EQ(combo->GetItemIndex(), 0);
    Clicks = 0;
    for (Integer i = 0; i < 3; ++i)
        Driver.PressKey(VK_DOWN);
    Driver.PressKey(VK_UP);
    Driver.PressKey(VK_NEXT);
    // The steps from row 0 are 1, 2, 3 for the Downs, 2 for Up and 3 for PgDn, which moves a
    // single row here.
    EXPECT_EQ(combo->GetItemIndex(), 3);
    EXPECT_EQ(Clicks, 5) << "each step is a choice";
    EXPECT_EQ(Block(combo), block);
    EXPECT_EQ(Stored(), (std::vector<String>{block[0], block[1], "", "", ""}));

    const String chosen = combo->GetText();
    // Row 3 is selected already, yet closing the list on it still puts its font at the head of the
    // block. The selection then moves to row 0 while the text stays the same.
    Choose(combo, 3);
    EXPECT_EQ(Block(combo), (std::vector<String>{chosen, block[0], block[1]}));
    EXPECT_EQ(Stored(), (std::vector<String>{chosen, block[0], block[1], "", ""}));
    EXPECT_EQ(combo->GetText(), chosen);
}

TEST_F(FontCombo, RowsAreAsHighAsTheFontOrTheTrueTypeMark)
{
    TzmoFontComboBox* combo = NewCombo();
    TBitmap mark;
    mark.LoadFromResourceName(0, QStringLiteral("ZMOTRUETYPE_FNT"));
    // The size changes on a combo that already has its window, so the row height has to follow
    // later font changes, down as well as up.
    for (const Integer size : {4, 30}) {
        TBitmap measure;
        measure.GetCanvas()->GetFont()->SetSize(size);
        const Integer fontHeight = measure.GetCanvas()->TextHeight(QStringLiteral("Wg"));
        combo->GetFont()->SetSize(size);
        EXPECT_EQ(combo->GetItemHeight(), std::max(fontHeight, mark.GetHeight() + 1)) << size;
    }
}

TEST_F(FontCombo, StoredEntriesAreCheckedAgainstTheInstalledFonts)
{
    const String key = QStringLiteral("\\Software\\Test\\Fonts");
    String installed;
    {
        // The probe yields the name of a font that is present on whatever machine runs the test.
        // It works with the default key, so the key under test is untouched until the values are
        // written below.
        TzmoFontComboBox* probe = NewCombo();
        installed = probe->GetItems()->GetStrings(0);
        delete probe;
    }
    {
        TRegistry registry;
        registry.OpenKey(key, true);
        registry.WriteString("Font0", installed); // its FontType0 is missing
        registry.WriteString("Font1", "No Such Font Anywhere");
        registry.WriteInteger("FontType1", 4);
    }
    // NewCombo would set the parent before a test could name another key. Here the key is set
    // first, so that the list is filled from it.
    auto* combo = new TzmoFontComboBox(&Form);
    combo->SetMRURegKey(key);
    combo->SetParent(&Form);
    Driver.ProcessEvents();
    combo->HandleNeeded();
    EXPECT_EQ(combo->MRUCount(), 0);
    EXPECT_EQ(combo->GetItems()->GetStrings(0), installed);
    EXPECT_EQ(combo->FontTypeOf(0), 0) << "a missing FontType reads 0";
    TRegistry registry;
    registry.OpenKey(key, true);
    // An entry whose font is not installed is removed from the registry as well, the name together
    // with its type, which was written as 4.
    EXPECT_EQ(registry.ReadString("Font1"), "");
    EXPECT_EQ(registry.ReadInteger("FontType1"), 0);
}

TEST_F(FontCombo, ANewFontSetRefillsTheListWithoutClicks)
{
    TzmoFontComboBox* combo = NewCombo();
    const String last = combo->GetItems()->GetStrings(combo->GetItems()->GetCount() - 1);
    {
        // Written behind the combo's back, after it has read its block, so the font can only show
        // up if the refill reads the registry again.
        TRegistry registry;
        registry.OpenKey("\\Software\\Halvorn\\MRUFont", true);
        registry.WriteString("Font0", last);
        registry.WriteInteger("FontType0", 4);
    }
    const String shown = combo->GetText();
    // The expectations follow without handling events in between, so the refill has to be complete
    // when the signal returns.
    emit qGuiApp->fontDatabaseChanged();
    EXPECT_EQ(combo->MRUCount(), 0);
    EXPECT_EQ(combo->GetItems()->GetStrings(0), last);
    EXPECT_EQ(Clicks, 0);
    EXPECT_EQ(combo->GetText(), shown) << "a listed text stays chosen";
    // The one-row block now sits on top, so row 1 is the first of the alphabetical part. The text
    // is found there and not in the block.
    EXPECT_EQ(combo->GetItemIndex(), 1);
}

TEST_F(FontCombo, ThePreviewShowsBesideTheOpenList)
{
    TzmoFontComboBox* combo = NewCombo();
    combo->SetDroppedDown(true);
    Driver.ProcessEvents();
    TzmoFontPreview* preview = combo->Preview();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->GetVisible());
    ASSERT_TRUE(preview->HandleAllocated());
    EXPECT_TRUE(preview->Widget()->isVisible());
    EXPECT_TRUE(preview->Widget()->isWindow());
    // The combo's lower right corner on the screen. The preview is a window of its own, so its
    // position is in screen coordinates too; it starts one pixel to the right of that corner.
    const TPoint corner = combo->ClientToScreen(Point(combo->GetWidth(), combo->GetHeight()));
    EXPECT_EQ(preview->GetLeft(), corner.X + 1);
    EXPECT_EQ(preview->GetTop(), corner.Y);
    EXPECT_EQ(preview->GetWidth(), 200);
    combo->SetDroppedDown(false);
    Driver.ProcessEvents();
    // Asked of the same object as before: closing the list hides the preview but does not destroy
    // it.
    EXPECT_FALSE(preview->GetVisible());
}

// Opened on one of the first five rows the list highlights its first row,
// so it shows from the top; the chosen font stays until the list closes on
// another. Further down the list opens on the chosen row.
TEST_F(FontCombo, TheListOpensAtTheTopWhenTheChoiceIsNearIt)
{
    TzmoFontComboBox* combo = NewCombo();
    ASSERT_GE(combo->GetItems()->GetCount(), 7);
    auto* box = static_cast<QComboBox*>(combo->Widget());
    // Covers no choice at all (-1), the last row that still opens at the top (4) and one that
    // opens on itself (6).
    for (const auto& [chosen, highlighted] : {std::pair{3, 0}, {-1, 0}, {4, 0}, {6, 6}}) {
        combo->SetItemIndex(chosen);
        combo->SetDroppedDown(true);
        Driver.ProcessEvents();
        EXPECT_EQ(box->view()->currentIndex().row(), highlighted) << chosen;
        // The highlight is apart from the choice: with row 4 chosen the list highlights row 0,
        // while the item index stays 4.
        EXPECT_EQ(combo->GetItemIndex(), chosen);
        combo->SetDroppedDown(false);
        Driver.ProcessEvents();
    }
}
