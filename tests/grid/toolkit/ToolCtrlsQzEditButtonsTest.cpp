// Edit buttons: the description's properties, notifications, actions and
// images, and the button control's halves, repeat, latching and painting.
#include "GuiDriver.h"
#include "ToolCtrlsQz.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// An owner control with one stand-alone button and its control.
struct ButtonOwner {
    // Declared first, so it exists before the form is made and outlives it. The button comes after
    // the form and is destroyed before it.
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TEditButtonQz> Button{TEditButtonQz::CreateForControl(Form.get())};
    TEditButtonControlQz* Control = nullptr;
    // Counts OnChanged calls; a test sets it to zero before the step it measures.
    int Changes = 0;
    std::vector<bool> Downs; // TopButton of every down notification

    ButtonOwner()
    {
        Form->SetBounds(100, 100, 200, 120);
        // A colour that the button does not use itself, so pixels showing the parent's colour can
        // be recognized.
        Form->SetColor(clYellow);
        Button->OnChanged = [this](TEditButtonQz*) { ++Changes; };
        Control = Button->CreateEditButtonControl();
        // Leaves both reference arguments alone, so the control's own repeat behaviour applies
        // unless a test installs another handler.
        Control->OnButtonDown = [this](TObject*, bool top, bool&, bool&) { Downs.push_back(top); };
        Form->Show();
        Driver.ProcessEvents();
    }
};

// A list of Count solid 8 x 8 images, image i in Colors[i].
std::unique_ptr<TImageList> SolidImages(std::initializer_list<TColor> Colors)
{
    // The list has no owner, so the returned pointer alone decides how long it lives. A test must
    // keep it for as long as a button uses it.
    auto list = std::make_unique<TImageList>(nullptr);
    list->SetWidth(8);
    list->SetHeight(8);
    for (TColor color : Colors) {
        TBitmap bitmap;
        bitmap.SetSize(8, 8);
        bitmap.GetCanvas()->GetBrush()->SetColor(color);
        bitmap.GetCanvas()->FillRect(Rect(0, 0, 8, 8));
        list->Add(&bitmap, nullptr);
    }
    return list;
}

// X and Y are relative to the control. The parent is grabbed as a whole, so the pixel shows what
// is really visible there, including the parent's background.
QColor PixelAt(TGuiDriver& Driver, TEditButtonControlQz* Control, Integer X, Integer Y)
{
    const QImage image = Driver.Grab(Control->GetParent());
    return image.pixelColor(Control->GetLeft() + X, Control->GetTop() + Y);
}

} // namespace

TEST(EditButton, EachRealChangeNotifiesOnce)
{
    ButtonOwner o;
    TEditButtonQz& b = *o.Button;
    // The cases share one button and depend on their order: "Hint same" expects 0 because the case
    // before it has set that hint. Visible counts as a change because a plain button starts out
    // invisible.
    struct Case {
        const char* Name;
        std::function<void()> Set;
        int Expected;
    } cases[] = {
        {"Enabled same", [&] { b.SetEnabled(true); }, 0},
        {"Enabled", [&] { b.SetEnabled(false); }, 1},
        {"Hint", [&] { b.SetHint(u"选择"_qs); }, 1},
        {"Hint same", [&] { b.SetHint(u"选择"_qs); }, 0},
        {"Style", [&] { b.SetStyle(ebsEllipsisQz); }, 1},
        {"Visible", [&] { b.SetVisible(true); }, 1},
        {"Width", [&] { b.SetWidth(15); }, 1},
        {"NumGlyphs", [&] { b.SetNumGlyphs(2); }, 1},
        {"ShortCut", [&] { b.SetShortCut(32808); }, 0},
        {"image index", [&] { b.GetImages()->SetHotIndex(3); }, 1},
    };
    for (const Case& c : cases) {
        o.Changes = 0;
        c.Set();
        EXPECT_EQ(o.Changes, c.Expected) << c.Name;
    }
    // The shortcut was stored even though its change notified nobody.
    EXPECT_EQ(b.GetShortCut(), 32808);
    // Glyph counts are limited to 1 to 4 at both ends.
    b.SetNumGlyphs(0);
    EXPECT_EQ(b.GetNumGlyphs(), 1);
    b.SetNumGlyphs(9);
    EXPECT_EQ(b.GetNumGlyphs(), 4);
}

TEST(EditButton, ItemsOfACollectionNotifyThroughTheCollection)
{
    TGuiDriver driver;
    TForm owner(nullptr);
    TEditButtonsQz buttons(&owner, TEditButtonQz::StaticClass());
    std::vector<TCollectionItem*> changed;
    buttons.OnItemsChanged = [&](TCollectionItem* item) { changed.push_back(item); };
    TEditButtonQz* b = buttons.Add();
    // Drops whatever adding the item reported, so only the width change is counted.
    changed.clear();
    b->SetWidth(20);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], b);
    std::vector<TCustomImageList*> lists;
    buttons.OnImagesChanged = [&](TEditButtonQz*, TCustomImageList* l) { lists.push_back(l); };
    auto images = SolidImages({clRed});
    // An image change reaches the collection with the list that was set, through an event of its
    // own.
    b->GetImages()->SetNormalImages(images.get());
    EXPECT_EQ(lists, std::vector<TCustomImageList*>{images.get()});
}

TEST(EditButton, DescendantsHaveTheirDefaults)
{
    TGuiDriver driver;
    TForm owner(nullptr);
    std::unique_ptr<TEditButtonQz> plain{TEditButtonQz::CreateForControl(&owner)};
    std::unique_ptr<TEditButtonQz> dropDown{TDropDownEditButtonQz::CreateForControl(&owner)};
    std::unique_ptr<TEditButtonQz> visible{TVisibleEditButtonQz::CreateForControl(&owner)};
    EXPECT_EQ(plain->GetShortCut(), 0);
    EXPECT_FALSE(plain->GetVisible());
    // The drop-down kind changes only the shortcut; the visible kind changes the shortcut and
    // Visible.
    EXPECT_EQ(dropDown->GetShortCut(), 32808);
    EXPECT_FALSE(dropDown->GetVisible());
    EXPECT_EQ(visible->GetShortCut(), 32808);
    EXPECT_TRUE(visible->GetVisible());
    // The published defaults follow, so the writer leaves these out.
    EXPECT_EQ(GetPropInfo(visible->ClassType(), QStringLiteral("Visible"))->Default, 1);
    EXPECT_EQ(GetPropInfo(dropDown->ClassType(), QStringLiteral("ShortCut"))->Default, 32808);
    EXPECT_EQ(GetPropInfo(plain->ClassType(), QStringLiteral("Visible"))->Default, 0);
}

TEST(EditButton, AssignCopiesAllButTheFormParametersAndDefaultAction)
{
    ButtonOwner o;
    std::unique_ptr<TEditButtonQz> source{TEditButtonQz::CreateForControl(o.Form.get())};
    source->SetStyle(ebsPlusQz);
    source->SetHint(u"加"_qs);
    source->SetWidth(13);
    source->SetVisible(true);
    source->SetDefaultAction(true);
    source->GetDropDownFormParams()->SetDropDownFormClassName(QStringLiteral("TSourceForm"));
    source->GetImages()->SetPressedIndex(5);
    // Set on the target beforehand: a width of 300 after Assign shows that the parameters were
    // left alone, not reset.
    o.Button->GetDropDownFormParams()->SetFormWidth(300);
    o.Button->Assign(source.get());
    EXPECT_EQ(o.Button->GetStyle(), ebsPlusQz);
    EXPECT_EQ(o.Button->GetHint(), u"加"_qs);
    EXPECT_EQ(o.Button->GetWidth(), 13);
    EXPECT_TRUE(o.Button->GetVisible());
    EXPECT_EQ(o.Button->GetImages()->GetPressedIndex(), 5);
    EXPECT_TRUE(o.Button->GetDropDownFormParams()->GetDropDownFormClassName().isEmpty());
    EXPECT_EQ(o.Button->GetDropDownFormParams()->GetFormWidth(), 300);
    // The source had its DefaultAction assigned, which marks it as stored. The mark must not come
    // along with the copied properties.
    EXPECT_FALSE(o.Button->IsDefaultActionStored());
}

TEST(EditButton, DefaultActionIsStoredOnlyOnceAssigned)
{
    ButtonOwner o;
    // A computed value is returned by the getter but is not marked as stored. Only
    // SetDefaultAction marks it, and its value then wins over the computed one.
    o.Button->SetComputedDefaultAction(true);
    EXPECT_TRUE(o.Button->GetDefaultAction());
    EXPECT_FALSE(IsStoredProp(o.Button.get(), QStringLiteral("DefaultAction")));
    o.Button->SetDefaultAction(false);
    EXPECT_FALSE(o.Button->GetDefaultAction());
    EXPECT_TRUE(IsStoredProp(o.Button.get(), QStringLiteral("DefaultAction")));
}

TEST(EditButton, ClickRunsOnClickAloneElseTheActionWithTheOwnerAsTarget)
{
    ButtonOwner o;
    TAction action(nullptr);
    TComponent* target = nullptr;
    int executed = 0;
    action.OnExecute = [&](TObject* Sender) {
        ++executed;
        // The target is read while the action executes, from the action itself, which arrives as
        // Sender.
        target = static_cast<TBasicAction*>(Sender)->GetActionComponent();
    };
    o.Button->SetAction(&action);

    bool handled = false;
    o.Button->Click(o.Control, handled);
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(target, o.Form.get());
    EXPECT_TRUE(handled);

    int clicks = 0;
    // With OnClick present the action is skipped. The handler does not touch its flag, so handled
    // keeps the false it was given.
    o.Button->OnClick = [&](TObject*, bool&) { ++clicks; };
    handled = false;
    o.Button->Click(o.Control, handled);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(executed, 1);
    EXPECT_FALSE(handled);

    TEditButtonsQz buttons(o.Form.get(), TEditButtonQz::StaticClass());
    TEditButtonQz* item = buttons.Add();
    item->SetAction(&action);
    // No control is passed, so the target can come only from the owner of the collection.
    item->Click(nullptr, handled);
    EXPECT_EQ(target, o.Form.get());
    // A collection without an owner still runs the action, but with a null target. The target held
    // the form before, so the null must come from this call.
    TEditButtonsQz orphan(nullptr, TEditButtonQz::StaticClass());
    orphan.Add()->SetAction(&action);
    orphan.GetItem(0)->Click(nullptr, handled);
    EXPECT_EQ(target, nullptr);
}

TEST(EditButton, AHintFromTheActionFollowsItUntilTheButtonsOwnHintChanges)
{
    ButtonOwner o;
    TAction action(nullptr);
    action.SetHint(u"日期"_qs);
    action.SetShortCut(32808);
    o.Button->SetAction(&action);
    EXPECT_EQ(o.Button->GetHint(), u"日期"_qs);
    EXPECT_EQ(o.Button->GetShortCut(), 32808);
    // A hint taken from the action is not stored, since it can be fetched from the action again.
    EXPECT_FALSE(IsStoredProp(o.Button.get(), QStringLiteral("Hint")));
    action.SetHint(u"选择日期"_qs);
    EXPECT_EQ(o.Button->GetHint(), u"选择日期"_qs);
    // Setting a different hint cuts the link: the hint is now stored, and later changes of the
    // action's hint no longer reach the button.
    o.Button->SetHint(u"自己的"_qs);
    EXPECT_TRUE(IsStoredProp(o.Button.get(), QStringLiteral("Hint")));
    action.SetHint(u"又变了"_qs);
    EXPECT_EQ(o.Button->GetHint(), u"自己的"_qs);
    o.Button->SetAction(nullptr);
    EXPECT_EQ(o.Button->GetAction(), nullptr);
}

TEST(EditButtonImages, ListsAndIndexesFallBackPerState)
{
    TGuiDriver driver;
    auto normal = SolidImages({clRed});
    auto hot = SolidImages({clBlue});
    TEditButtonImagesQz images(nullptr);
    images.SetNormalImages(normal.get());
    images.SetHotImages(hot.get());
    // Pressed and disabled have no list of their own and fall back to the normal one, but keep
    // their own indexes. Hot has a list, and its index was never set, so it stays 0 and does not
    // take the normal index 1. Indexes are returned as set, even beyond the single image in the
    // list.
    images.SetNormalIndex(1);
    images.SetPressedIndex(3);
    images.SetDisabledIndex(4);
    struct Case {
        Integer State;
        TCustomImageList* List;
        Integer Index;
    } cases[] = {
        {ebisNormalQz, normal.get(), 1}, {ebisHotQz, hot.get(), 0},     {ebisPressedQz, normal.get(), 3},
        {ebisDisabledQz, normal.get(), 4}, {1, nullptr, -1},            {7, nullptr, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(images.GetImagesForState(c.State), c.List) << c.State;
        EXPECT_EQ(images.GetIndexForState(c.State), c.Index) << c.State;
    }
    // Without the normal list there is nothing left for the pressed state to fall back to.
    images.SetNormalImages(nullptr);
    EXPECT_EQ(images.GetImagesForState(ebisPressedQz), nullptr);
}

// ---------------------------------------------------------------------------
// The button control

TEST(EditButtonControl, PressedHalfOverEveryRowOfAnEvenAndAnOddHeight)
{
    ButtonOwner o;
    o.Control->SetStyle(ebsUpDownQz);
    for (Integer height : {16, 17}) {
        o.Control->SetBounds(10, 10, 15, height);
        for (Integer y = 0; y < height; ++y) {
            o.Driver.MouseDown(o.Control, Point(5, y));
            // Height 16 expects 1 for rows 0 to 7 and 2 for rows 8 to 15. Height 17 expects 1 for
            // rows 0 to 7, 0 for the middle row 8, and 2 for rows 9 to 16.
            const Integer expected = y < height / 2 ? 1 : y >= height - height / 2 ? 2 : 0;
            EXPECT_EQ(o.Control->GetPressedHalf(), expected) << "height " << height << " row " << y;
            // Each press must be released before the next row is tried, or the following press
            // would start from a held button.
            o.Driver.MouseUp(o.Control, Point(5, y));
        }
    }
    // The control is still 17 high, so row 15 would be in the lower half of a spin pair. Any other
    // style reports 1 wherever it is pressed.
    o.Control->SetStyle(ebsDropDownQz);
    o.Driver.MouseDown(o.Control, Point(5, 15));
    EXPECT_EQ(o.Control->GetPressedHalf(), 1);
    o.Driver.MouseUp(o.Control, Point(5, 15));
    EXPECT_EQ(o.Control->GetPressedHalf(), 0);
}

TEST(EditButtonControl, AHeldSpinHalfRepeatsAfter400ThenEvery100Ms)
{
    ButtonOwner o;
    o.Control->SetStyle(ebsUpDownQz);
    o.Control->SetBounds(10, 10, 15, 20);
    // Row 15 of 20 is in the lower half, so each notification carries false. The first comes with
    // the press itself, before any time passes.
    o.Driver.MouseDown(o.Control, Point(5, 15));
    EXPECT_EQ(o.Downs, std::vector<bool>{false});
    o.Driver.Advance(399);
    EXPECT_EQ(o.Downs.size(), 1u);
    o.Driver.Advance(1);
    EXPECT_EQ(o.Downs.size(), 2u);
    o.Driver.Advance(99);
    EXPECT_EQ(o.Downs.size(), 2u);
    o.Driver.Advance(1);
    EXPECT_EQ(o.Downs.size(), 3u);
    // Two more intervals bring the total to five: at 0, 400, 500, 600 and 700 ms.
    o.Driver.Advance(200);
    EXPECT_EQ(o.Downs, (std::vector<bool>{false, false, false, false, false}));
    o.Driver.MouseUp(o.Control, Point(5, 15));
    // Releasing the button must end the series, so half a second more adds nothing.
    o.Driver.Advance(500);
    EXPECT_EQ(o.Downs.size(), 5u);

    // A handler that clears AutoRepeat stops the series after its call.
    o.Downs.clear();
    o.Control->OnButtonDown = [&](TObject*, bool top, bool& autoRepeat, bool&) {
        o.Downs.push_back(top);
        // The third call clears the flag, so the series ends at 500 ms. Left running, the 1000 ms
        // below would give eight notifications.
        autoRepeat = o.Downs.size() < 3;
    };
    o.Driver.MouseDown(o.Control, Point(5, 2));
    o.Driver.Advance(1000);
    EXPECT_EQ(o.Downs, (std::vector<bool>{true, true, true}));
    o.Driver.MouseUp(o.Control, Point(5, 2));

    // A button that is not a spin pair notifies once and does not repeat.
    o.Downs.clear();
    // Replaces the handler that limited the series, so the single notification below is due to the
    // style alone.
    o.Control->OnButtonDown = [&](TObject*, bool top, bool&, bool&) { o.Downs.push_back(top); };
    o.Control->SetStyle(ebsEllipsisQz);
    o.Driver.MouseDown(o.Control, Point(5, 2));
    o.Driver.Advance(1000);
    o.Driver.MouseUp(o.Control, Point(5, 2));
    EXPECT_EQ(o.Downs, std::vector<bool>{true});
}

TEST(EditButtonControl, SlidingIntoTheOtherHalfReleasesWithoutAClick)
{
    ButtonOwner o;
    o.Control->SetStyle(ebsUpDownQz);
    o.Control->SetBounds(10, 10, 15, 20);
    int clicks = 0;
    o.Control->OnClick = [&](TObject*) { ++clicks; };
    o.Driver.MouseDown(o.Control, Point(5, 3));
    // The left button is still held while the pointer crosses from the upper half, rows 0 to 9,
    // into the lower one.
    o.Driver.MouseMove(o.Control, Point(5, 15), TShiftState{ssLeft});
    EXPECT_EQ(o.Control->State(), bsUp);
    // Coming back to the first half does not press it again; the press is lost until the mouse
    // button goes down anew.
    o.Driver.MouseMove(o.Control, Point(5, 3), TShiftState{ssLeft});
    EXPECT_EQ(o.Control->State(), bsUp);
    o.Driver.MouseUp(o.Control, Point(5, 3));
    EXPECT_EQ(clicks, 0);
    // A complete click afterwards works, so the cancelled press has left nothing behind.
    o.Driver.Click(o.Control, Point(5, 3));
    EXPECT_EQ(clicks, 1);
}

TEST(EditButtonControl, AlwaysDownLatchesAndReleases)
{
    ButtonOwner o;
    o.Control->SetAlwaysDown(true);
    EXPECT_TRUE(o.Control->GetDown());
    // The latch reports half 1 although no mouse button is down.
    EXPECT_EQ(o.Control->GetPressedHalf(), 1);
    o.Driver.Click(o.Control, Point(3, 3));
    EXPECT_TRUE(o.Control->GetDown()); // a click cannot raise it
    o.Control->SetAlwaysDown(false);
    EXPECT_FALSE(o.Control->GetDown());
    // Releasing also puts the group index back to 0 and clears the pressed half.
    EXPECT_EQ(o.Control->GetGroupIndex(), 0);
    EXPECT_EQ(o.Control->GetPressedHalf(), 0);
}

TEST(EditButtonControl, ImageStateFollowsEnabledPressMouseAndLatch)
{
    ButtonOwner o;
    EXPECT_EQ(o.Control->GetImageState(), ebisNormalQz);
    o.Driver.MouseMove(o.Control, Point(3, 3));
    EXPECT_EQ(o.Control->GetImageState(), ebisHotQz);
    o.Driver.MouseDown(o.Control, Point(3, 3));
    EXPECT_EQ(o.Control->GetImageState(), ebisPressedQz);
    o.Driver.MouseUp(o.Control, Point(3, 3));
    // The mouse button is up again, so the pressed state now comes from the latch alone, and it
    // wins over the pointer still being there.
    o.Control->SetAlwaysDown(true);
    EXPECT_EQ(o.Control->GetImageState(), ebisPressedQz);
    // Disabled comes first of all: the latch is still set, but the state no longer shows it.
    o.Control->SetEnabled(false);
    EXPECT_EQ(o.Control->GetImageState(), ebisDisabledQz);
}

TEST(EditButtonControl, APressedImageMovesByOnePixel)
{
    ButtonOwner o;
    auto images = SolidImages({clRed});
    o.Button->GetImages()->SetNormalImages(images.get());
    o.Control->SetImages(o.Button->GetImages());
    o.Control->SetStyle(ebsGlyphQz);
    // The image covers pixels 6 to 13 in both directions, and 7 to 14 when pressed. So (6, 6) is
    // red only while the button is raised and (14, 14) only while it is pressed.
    o.Control->SetBounds(10, 10, 20, 20);
    // The 8 x 8 image is centred at (6, 6).
    EXPECT_EQ(PixelAt(o.Driver, o.Control, 6, 6), QColor(Qt::red));
    EXPECT_NE(PixelAt(o.Driver, o.Control, 14, 14), QColor(Qt::red));
    o.Driver.MouseDown(o.Control, Point(5, 5));
    EXPECT_NE(PixelAt(o.Driver, o.Control, 6, 6), QColor(Qt::red));
    EXPECT_EQ(PixelAt(o.Driver, o.Control, 14, 14), QColor(Qt::red));
    o.Driver.MouseUp(o.Control, Point(5, 5));
}

TEST(EditButtonControl, AFlatClassicGlyphButtonIsFramedByActive)
{
    ButtonOwner o;
    o.Control->SetStyle(ebsGlyphQz);
    o.Control->SetFlat(true);
    o.Control->SetBounds(10, 10, 20, 20);
    // Columns 0 and 19 are the outermost ones of the 20 pixel wide button. While it is inactive no
    // edge is drawn there.
    EXPECT_EQ(PixelAt(o.Driver, o.Control, 0, 5), QColor(Qt::yellow)); // the parent's Color
    EXPECT_EQ(PixelAt(o.Driver, o.Control, 19, 5), QColor(Qt::yellow));
    // Active alone brings up the edge, with no mouse over the button. The expected colours are
    // taken apart by hand because ColorToRGB returns red in the lowest byte, then green, then
    // blue.
    o.Control->SetActive(true);
    // BDR_RAISEDINNER: highlight at the top-left, shadow at the bottom-right.
    EXPECT_EQ(PixelAt(o.Driver, o.Control, 0, 5), QColor::fromRgb(ColorToRGB(clBtnHighlight) & 0xFF,
                                                                  (ColorToRGB(clBtnHighlight) >> 8) & 0xFF,
                                                                  (ColorToRGB(clBtnHighlight) >> 16) & 0xFF));
    EXPECT_EQ(PixelAt(o.Driver, o.Control, 19, 5), QColor::fromRgb(ColorToRGB(clBtnShadow) & 0xFF,
                                                                   (ColorToRGB(clBtnShadow) >> 8) & 0xFF,
                                                                   (ColorToRGB(clBtnShadow) >> 16) & 0xFF));
}
