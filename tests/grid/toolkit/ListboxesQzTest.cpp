// The grid list boxes: rows of items, selection, the nearest item,
// painting with and without images, item objects, and the popup list's
// rows, grip, mouse, keys and type-ahead.
#include "GridFormFixture.h"
#include "ImgList.h"
#include "ListboxesQz.h"
#include "PopupFixtures.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Inherits the constructors and makes DrawCell public; otherwise it behaves as the base list box.
class TTestListbox : public TCustomListboxQz {
    T_CLASS(TTestListbox, TCustomListboxQz)
public:
    using TCustomListboxQz::TCustomListboxQz;
    using TCustomListboxQz::DrawCell;
};

// Members are built in the order they are declared, so the driver exists before the form and
// outlives it. The form owns List, which is therefore a plain pointer that must not be deleted
// here.
struct ListboxForm {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TTestListbox* List = new TTestListbox(Form.get());

    ListboxForm()
    {
        Form->SetBounds(50, 50, 300, 250);
        List->SetParent(Form.get());
        List->SetBounds(10, 10, 150, 120);
        // The tests count on this height: row i starts at y = 20 * i, so y = 25 lies in row 1 and
        // y = 50 in row 2.
        List->SetItemHeight(20);
        Form->Show();
        Driver.ProcessEvents();
    }
    // Invalidates first, so the picture shows the present state even after a change that did not
    // ask for a repaint itself.
    QImage Grab()
    {
        List->Invalidate();
        return Driver.Grab(List);
    }
};

// An item object that records what reaches it and draws itself green.
class TRecordingItem : public TPopupListboxItemQz {
    T_CLASS(TRecordingItem, TPopupListboxItemQz)
public:
    // Entries are a verb and the item index, in order of arrival, such as "down 1"; key entries
    // add the character.
    std::vector<String> Calls;
    bool Closes = true;
    // Builds the text from the index and ignores the string stored in the list, so a test can tell
    // which of the two was used.
    void GetDisplayText(TCustomListboxQz*, Integer Index, String& Text) override
    {
        Text = QStringLiteral("object %1").arg(Index);
    }
    // Paints through the list's own canvas and fills the whole rectangle it is given, which makes
    // the row recognizable by a single pixel.
    void DrawItem(TCustomListboxQz* Listbox, Integer Index, TGridDrawState, const TRect& Rect) override
    {
        Calls.push_back(QStringLiteral("draw %1").arg(Index));
        Listbox->GetCanvas()->GetBrush()->SetColor(clLime);
        Listbox->GetCanvas()->FillRect(Rect);
    }
    void MouseDown(TCustomListboxQz*, Integer Index, TShiftState, TMouseButton, const TPoint&) override
    {
        Calls.push_back(QStringLiteral("down %1").arg(Index));
    }
    void MouseMove(TCustomListboxQz*, Integer Index, TShiftState, const TPoint&) override
    {
        Calls.push_back(QStringLiteral("move %1").arg(Index));
    }
    void MouseUp(TCustomListboxQz*, Integer Index, TShiftState, TMouseButton, const TPoint&) override
    {
        Calls.push_back(QStringLiteral("up %1").arg(Index));
    }
    void KeyPress(TCustomListboxQz*, Integer Index, bool&, TShiftState, Char& Key) override
    {
        Calls.push_back(QStringLiteral("key %1 %2").arg(Index).arg(Key));
    }
    // The answer decides whether a click on the item asks the popup to close; a test changes it
    // through Closes.
    bool CloseOnExecute(TCustomListboxQz*, Integer) override { return Closes; }
};

// Gives a 16 x 16 bitmap filled with one colour. The caller owns it.
std::unique_ptr<TBitmap> SolidBitmap(TColor Color)
{
    auto b = std::make_unique<TBitmap>();
    b->SetSize(16, 16);
    b->GetCanvas()->GetBrush()->SetColor(Color);
    b->GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    return b;
}

} // namespace

TEST(Listbox, RowsFollowTheItems)
{
    ListboxForm f;
    // An empty list still has one grid row, so the row count does not tell whether there are
    // items.
    EXPECT_EQ(f.List->GetRowCount(), 1);
    EXPECT_EQ(f.List->GetColCount(), 1);
    EXPECT_EQ(f.List->GetItemIndex(), -1);
    f.List->GetItems()->SetText(QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(f.List->GetRowCount(), 3);
    for (Integer i = 0; i < 3; ++i)
        EXPECT_EQ(f.List->GetRowHeights(i), 20);
    EXPECT_EQ(f.List->GetItemIndex(), -1);
    f.List->SetItemIndex(1);
    EXPECT_EQ(f.List->GetItemIndex(), 1);
    // -1 is a valid argument and takes the selection away.
    f.List->SetItemIndex(-1);
    EXPECT_EQ(f.List->GetItemIndex(), -1);

    try {
        // Items determine the count of an ordinary list, so setting it raises. SetVirtual(true)
        // has to come first, as below.
        f.List->SetCount(5);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can't assign Count when list is not virtual"));
    }
    f.List->SetVirtual(true);
    f.List->SetCount(7);
    EXPECT_EQ(f.List->GetCount(), 7);
    EXPECT_EQ(f.List->GetRowCount(), 7);
    // A virtual list with no items falls back to the single row as well.
    f.List->SetCount(0);
    EXPECT_EQ(f.List->GetRowCount(), 1);
}

TEST(Listbox, NearestItem)
{
    ListboxForm f;
    f.List->GetItems()->SetText(QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh\ni\nj"));
    const Integer h = f.List->GetClientHeight();
    // Points outside the client area are pulled to its nearest edge, and X does not affect the
    // result: y = 45 gives 45 / 20 = 2 at both -40 and 900. For y = h + 30 the last pixel row h -
    // 1 counts; with a client height of 116 that would be 115 / 20 = 5.
    struct Case {
        Integer X, Y, Item;
    } cases[] = {{5, -10, 0}, {5, 25, 1}, {5, h + 30, (h - 1) / 20}, {-40, 45, 2}, {900, 45, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(f.List->GetNearestItem(c.X, c.Y), c.Item) << c.X << ',' << c.Y;
    // Clamping upwards ends at the first visible row, which is now 3, not at item 0.
    f.List->SetTopIndex(3);
    EXPECT_EQ(f.List->GetNearestItem(5, -1), 3);
    // This point is inside the window but below the sole item. It is not pulled to that item; the
    // answer is -1.
    f.List->GetItems()->SetText(QStringLiteral("a"));
    EXPECT_EQ(f.List->GetNearestItem(5, 90), -1);
}

TEST(Listbox, PaintsSelectedAndPlainItemsWithAndWithoutImages)
{
    ListboxForm f;
    f.List->GetItems()->SetText(QStringLiteral("one\ntwo\nthree"));
    f.List->SetItemIndex(1);
    QImage image = f.Grab();
    // x = 100 lies to the right of these short texts, so the pixel shows the background of the
    // row.
    EXPECT_EQ(image.pixel(100, 5), Rgb(clWindow));
    EXPECT_EQ(image.pixel(100, 25), Rgb(clHighlight));

    TImageList images(nullptr);
    // The temporary bitmap is destroyed at the end of this statement, and the image still has to
    // be drawn later, so the image list cannot depend on it.
    images.Add(SolidBitmap(clRed).get(), nullptr);
    images.Add(SolidBitmap(clBlue).get(), nullptr);
    images.Add(SolidBitmap(clYellow).get(), nullptr);
    f.List->SetImages(&images);
    image = f.Grab();
    EXPECT_EQ(image.pixel(10, 10), Rgb(clRed)); // image 0, centred in a 20-pixel cell
    // Without a handler the image index equals the item index: y = 50 is in row 2 and shows the
    // third image.
    EXPECT_EQ(image.pixel(10, 50), Rgb(clYellow));
    EXPECT_NE(image.pixel(10, 30), Rgb(clBlue)); // selected: blended with the highlight
    EXPECT_EQ(image.pixel(100, 45), Rgb(clWindow));
    EXPECT_EQ(image.pixel(100, 25), Rgb(clHighlight));
    // ImageIndex arrives holding the default. The handler changes it for item 0 alone, so row 2
    // keeps its yellow image.
    f.List->OnGetItemImageIndex = [](TObject*, Integer Index, Integer& ImageIndex) {
        if (Index == 0)
            ImageIndex = 1;
    };
    image = f.Grab();
    EXPECT_EQ(image.pixel(10, 10), Rgb(clBlue));
    EXPECT_EQ(image.pixel(10, 50), Rgb(clYellow));
}

TEST(Listbox, RightToLeftWithImagesOverAShorterExternalListPaints)
{
    PopupOwnerForm f;
    auto* popup = new TPopupListboxQz(f.Form.get());
    TImageList images(nullptr);
    images.Add(SolidBitmap(clRed).get(), nullptr);
    // Two strings and one image stand behind five rows, so rows 2 to 4 have no text and rows 1 to
    // 4 no image of their own. Painting has to cope with an index past the end of either list.
    TStringList external;
    external.SetText(QStringLiteral("x\ny"));
    popup->SetItemsList(&external);
    // The count is accepted here without a call to SetVirtual, because the items come from an
    // external list.
    popup->SetCount(5);
    popup->SetImages(&images);
    popup->SetBiDiMode(bdRightToLeft);
    popup->SetItemHeight(20);
    popup->SetBounds(200, 200, 120, 120);
    popup->Show();
    f.Driver.ProcessEvents();
    f.Driver.Grab(popup);
    // Exceptions raised while painting are collected by the driver, so this comparison is what
    // makes the test fail for them.
    EXPECT_EQ(f.Driver.Exceptions, std::vector<String>{});
    String text;
    popup->GetItemText(1, text);
    EXPECT_EQ(text, QStringLiteral("y"));
}

TEST(Listbox, ItemObjectsTakeDrawingTextKeysAndTheMouse)
{
    ListboxForm f;
    TRecordingItem item;
    // A plain TObject is not an item object, so its row keeps its string and normal drawing even
    // when item objects are in use.
    TObject other;
    f.List->GetItems()->AddObject(QStringLiteral("plain"), &other);
    f.List->GetItems()->AddObject(QStringLiteral("rich"), &item);
    String text;
    f.List->GetItemText(1, text);
    EXPECT_EQ(text, QStringLiteral("rich")); // objects are off by default
    f.List->SetUseItemObjects(true);
    f.List->GetItemText(0, text);
    EXPECT_EQ(text, QStringLiteral("plain"));
    f.List->GetItemText(1, text);
    EXPECT_EQ(text, QStringLiteral("object 1"));
    const QImage image = f.Grab();
    EXPECT_EQ(image.pixel(50, 30), Rgb(clLime));
    EXPECT_EQ(image.pixel(50, 10), Rgb(clWindow));

    // Drops the entries left by the grab above, so that the list starts with the input.
    item.Calls.clear();
    // y = 30 is in row 1. The mouse calls go to the item under the pointer; the key later goes to
    // the selected item, which this click has made the same one.
    f.Driver.MouseMove(f.List, TPoint(30, 30));
    f.Driver.MouseDown(f.List, TPoint(30, 30));
    f.Driver.MouseUp(f.List, TPoint(30, 30));
    f.List->SetFocus();
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.List->Focused());
    EXPECT_EQ(f.List->GetItemIndex(), 1);
    f.Driver.TypeText(QStringLiteral("k"));
    std::vector<String> input;
    // Keeps what is stable: draw entries are dropped because repaints may come at different
    // moments, and a move counts only as the first entry. The sequence "move 1", "draw 1", "move
    // 1", "down 1" becomes "move 1", "down 1".
    for (const String& call : item.Calls)
        if (!call.startsWith(QStringLiteral("draw")) && (input.empty() || !call.startsWith(QStringLiteral("move"))))
            input.push_back(call);
    EXPECT_EQ(input, (std::vector<String>{QStringLiteral("move 1"), QStringLiteral("down 1"), QStringLiteral("up 1"),
                                          QStringLiteral("key 1 k")}));
}

// ---------------------------------------------------------------------------
// The popup list

namespace {

// The base is built first, so Edit already exists when the popup is created with it as owner. The
// edit therefore frees the popup.
struct PopupListForm : PopupOwnerForm {
    TPopupListboxQz* Popup = new TPopupListboxQz(Edit);

    PopupListForm()
    {
        Popup->SetVisible(false);
        Popup->SetParent(Edit);
        Popup->SetItemHeight(16);
        // The mixed case and the shared beginnings matter to the type-ahead test, which relies on
        // these positions.
        Popup->GetItems()->SetText(QStringLiteral("Apple\nabacus\nAbbey\nbanana\nBerry\ncherry\ndate\neel\nfig\ngrape"));
        // With a border of 4 and rows of 16, a height of 100 holds exactly (100 - 4) / 16 = 6
        // rows.
        Popup->SetBounds(110, 132, 150, 100);
        // Shows the window without activating it, so the focus stays in the edit. The zeros are
        // ignored because of SWP_NOMOVE and SWP_NOSIZE.
        SetWindowPos(Popup->GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        Driver.ProcessEvents();
    }
    // Sends the characters straight to the popup, which does not have the focus and would not
    // receive typed keys by itself.
    void Forward(const String& Keys)
    {
        for (Char c : Keys)
            Popup->Perform(WM_CHAR, c.unicode());
    }
};

} // namespace

TEST(PopupListbox, RowFittingKeepsWholeRows)
{
    // A new list already holds whole rows: fitting it again changes nothing.
    TPopupListboxQz fresh(nullptr);
    EXPECT_GT(fresh.GetVisibleRowCount(), 0);
    const Integer height = fresh.GetHeight();
    fresh.SetBounds(fresh.GetLeft(), fresh.GetTop(), fresh.GetWidth(), height);
    EXPECT_EQ(fresh.GetHeight(), height);

    PopupListForm f;
    EXPECT_EQ(f.Popup->GetBorderHeight(), 4);
    struct Case {
        // Rows is (Asked - 4) / 16 but at least 1, and Height is Rows * 16 + 4. Asked 51 gives 47
        // / 16 = 2 rows and 36 pixels; one pixel more makes 3 rows and 52. Asked 10 holds no whole
        // row and is raised to 20.
        Integer Asked, Rows, Height;
    } cases[] = {{100, 6, 100}, {10, 1, 20}, {36, 2, 36}, {51, 2, 36}, {52, 3, 52}};
    for (const Case& c : cases) {
        f.Popup->SetBounds(110, 132, 150, c.Asked);
        EXPECT_EQ(f.Popup->GetVisibleRowCount(), c.Rows) << c.Asked;
        EXPECT_EQ(f.Popup->GetHeight(), c.Height) << c.Asked;
    }
    f.Popup->SetRowCount(4);
    EXPECT_EQ(f.Popup->GetHeight(), 4 * 16 + 4);
    // A row count of zero is treated as one.
    f.Popup->SetRowCount(0);
    EXPECT_EQ(f.Popup->GetHeight(), 16 + 4);
    // A window never gets smaller than a scroll-bar square.
    f.Popup->SetItemHeight(2);
    // Two rows of 2 pixels and the border would make just 8 pixels, so here the minimum decides,
    // not the row fitting.
    f.Popup->SetBounds(110, 132, 3, 8);
    EXPECT_GE(f.Popup->GetWidth(), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_GE(f.Popup->GetHeight(), GetSystemMetrics(SM_CYVSCROLL));
}

TEST(PopupListbox, ThePlacementMessageMovesTheGripToTheOuterCorner)
{
    PopupListForm f;
    // Rows: placement 0..3; columns: grip corner 0..3 before.
    const Byte expected[4][4] = {{0, 0, 3, 3}, {1, 1, 2, 2}, {0, 1, 1, 0}, {3, 2, 2, 3}};
    // Placements 0 and 1 keep the corner in its pair, 0/1 or 2/3, and choose within it. Placements
    // 2 and 3 do the same for the pairs 0/3 and 1/2. Corner 2 thus becomes 3 under placement 0 and
    // 1 under placement 2.
    for (WPARAM placement = 0; placement < 4; ++placement)
        for (Byte corner = 0; corner < 4; ++corner) {
            // Set again for each combination, because the message before may have changed it.
            f.Popup->SetSizeGripPosition(corner);
            f.Popup->Perform(DropDownPlacedMessage, placement);
            EXPECT_EQ(f.Popup->GetSizeGripPosition(), expected[placement][corner]) << placement << ' ' << int(corner);
        }
}

// The grip of a popup list sizes the list, not the form it drops from.
TEST(PopupListbox, ItsSizeGripSizesTheListItself)
{
    PopupListForm f;
    // A sizeable form could be resized by a grip as well, so the unchanged form bounds below mean
    // something.
    f.Form->SetBorderStyle(bsSizeable);
    f.Popup->SetSizeGripAlwaysShow(true);
    f.Popup->SetSizeGripPosition(2);
    TSizeGripPanelQz* grip = f.Popup->GetCornerPanel();
    ASSERT_TRUE(grip->IsGripActive());
    const TRect form = f.Form->GetBoundsRect();
    const Integer width = f.Popup->GetWidth();
    f.Driver.MouseDown(grip, Point(2, 2));
    f.Driver.MouseMove(grip, Point(12, 7));
    f.Driver.MouseUp(grip, Point(12, 7));
    // The pointer moved 10 to the right, and the width follows exactly. The height is fitted to
    // whole rows of 16, so the 5 pixels down are not compared.
    EXPECT_EQ(f.Popup->GetWidth(), width + 10);
    EXPECT_EQ(f.Form->GetBoundsRect(), form);
}

TEST(PopupListbox, TopLevelOwnedByTheEditAndNeverFocused)
{
    PopupListForm f;
    EXPECT_EQ(f.Popup->GetParent(), f.Edit);
    EXPECT_FALSE(f.Popup->CanFocus());
    // Placed in screen coordinates, far beyond the edit's 120 x 22.
    EXPECT_EQ(f.Popup->GetClientOrigin(), TPoint(112, 134));
    // The popup's widget is a window of its own, although its parent widget is the edit.
    EXPECT_TRUE(f.Popup->Widget()->isVisible());
    EXPECT_TRUE(f.Popup->Widget()->isWindow());
    EXPECT_EQ(f.Popup->Widget()->parentWidget(), f.Edit->Widget());
    const QImage image = f.Driver.Grab(f.Popup);
    EXPECT_EQ(image.height(), f.Popup->GetHeight());
    EXPECT_EQ(image.pixel(7, f.Popup->GetHeight() - 5), Rgb(clWindow));
    // "banana" at index 3 is the first item that begins with b. The key changes the selection
    // without moving the focus.
    f.Forward(QStringLiteral("b"));
    EXPECT_EQ(f.Popup->GetItemIndex(), 3);
    EXPECT_TRUE(f.Edit->Focused());
    // A mouse click must not take the focus from the edit either, hence the second check.
    f.Driver.Click(f.Popup, TPoint(20, 20));
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.Edit->Focused());
}

TEST(PopupListbox, SelectionFollowsThePointerHotItemOnlyWithoutAButton)
{
    PopupListForm f;
    f.Driver.MouseMove(f.Popup, TPoint(20, 20));
    EXPECT_EQ(f.Popup->GetItemIndex(), 1);
    EXPECT_EQ(f.Popup->GetHotIndex(), 1);
    f.Driver.MouseDown(f.Popup, TPoint(20, 21));
    // While the button is held the selection still moves, to 40 / 16 = 2, but the hot item stays
    // where the drag began. It catches up with the first move after the release.
    f.Driver.MouseMove(f.Popup, TPoint(20, 40), {ssLeft});
    EXPECT_EQ(f.Popup->GetItemIndex(), 2);
    EXPECT_EQ(f.Popup->GetHotIndex(), 1);
    f.Driver.MouseUp(f.Popup, TPoint(20, 40));
    f.Driver.MouseMove(f.Popup, TPoint(20, 56));
    EXPECT_EQ(f.Popup->GetItemIndex(), 3);
    EXPECT_EQ(f.Popup->GetHotIndex(), 3);
}

TEST(PopupListbox, AnItemThatDoesNotCloseLeavesCloseUpRequestedFalse)
{
    PopupListForm f;
    TRecordingItem keeps;
    keeps.Closes = false;
    f.Popup->GetItems()->SetObjects(1, &keeps);
    f.Popup->SetUseItemObjects(true);
    // Starts as true, so the false expected after the first click also shows that the handler ran.
    bool seen = true;
    f.Popup->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
        // The flag is read inside the event, so the list has to decide about closing before it
        // raises OnMouseUp.
        seen = f.Popup->GetCloseUpRequested();
    };
    f.Driver.Click(f.Popup, TPoint(20, 20));
    EXPECT_FALSE(seen);
    // Row 2 has no item object, so nothing holds the closing back.
    f.Driver.Click(f.Popup, TPoint(20, 40));
    EXPECT_TRUE(seen);
}

TEST(PopupListbox, TypeAhead)
{
    PopupListForm f;
    // The steps build on each other: selection and search text carry over, so their order matters.
    // "a" finds Apple, "ab" moves on to abacus and "abb" to Abbey. Clearing the search text leaves
    // the selection alone, as the two steps with an empty Search show.
    struct Step {
        const char* Keys;
        DWORD WaitBefore;
        Integer Index;
        const char* Search;
    } steps[] = {
        {"ab", 0, 1, "ab"},      // prefix match, case ignored
        {"b", 500, 2, "abb"},    // grows within 2000 ms
        {"b", 2001, 3, "b"},     // restarts after
        {"x", 0, 3, "bx"},       // no match changes nothing
        {"\x1b", 0, 3, ""},      // Esc clears
        {"ch", 0, 5, "ch"},
        {"\b", 0, 5, ""},        // Backspace clears
        {"g", 0, 9, "g"},
    };
    for (const Step& s : steps) {
        f.Driver.Advance(s.WaitBefore);
        f.Forward(QString::fromLatin1(s.Keys));
        EXPECT_EQ(f.Popup->GetItemIndex(), s.Index) << s.Keys;
        EXPECT_EQ(f.Popup->GetSearchText(), QString::fromLatin1(s.Search)) << s.Keys;
    }
    // The found item scrolls into view (six rows show).
    EXPECT_LE(f.Popup->GetTopIndex(), 9);
    // Item 9 is visible when the top row is at most 9 and the top row plus the visible rows is at
    // least 10; with six rows that means a top row from 4 to 9.
    EXPECT_GE(f.Popup->GetTopIndex() + f.Popup->GetVisibleRowCount(), 10);
    // The text already holds "g", so 41 characters arrive and the length stops at 32. It grows up
    // to there although nothing matches.
    f.Forward(QString(40, u'z'));
    EXPECT_EQ(f.Popup->GetSearchText().size(), 32);
}
