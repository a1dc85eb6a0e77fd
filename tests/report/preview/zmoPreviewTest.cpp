// The preview control over a store filled by hand: layout, current page,
// zoom, keys, progress of a build, the long operations, search, outline and
// thumbnails, and the commands that reach the designer.
#include "PreviewFixture.h"

#include "Dialogs.h"
#include "Math.h"
#include "zmoPageSettings.h"
#include "zmoSearchDialog.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

TPoint CenterOf(const TRect& R)
{
    return Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

// A4 portrait and A5 landscape at 96 pixels per inch.
const TPoint A4(794, 1123);
// At 96 pixels per inch 210 mm is 793.7 and 148 mm is 559.4 pixels. Both formats are 210 mm wide
// as they are used here, so a check that has to tell them apart must look at the height.
const TPoint A5Landscape(794, 559);

// Host owns the preview and outlives a sample declared in a test, so the report is usually freed
// first and the preview has to let go of it. The host's size of 900 by 700 leaves room for one A4
// page per row at full zoom.
class Preview : public PreviewTestBase {
protected:
    void SetUp() override
    {
        PreviewTestBase::SetUp();
        Host.SetBounds(0, 0, 900, 700);
        Control = new TzmoPreview(&Host);
        Control->SetAlign(alClient);
        Control->SetParent(&Host);
        Host.Show();
        Driver.ProcessEvents();
    }
    // Attaches the report, as an application's own preview control.
    void Attach(TPreviewReport& Sample)
    {
        // Tells the report about the preview, so a later build reports its progress there by
        // itself, unlike in the window tests, which set the preview's fields.
        Sample.Report->SetPreview(Control);
        Driver.ProcessEvents();
    }
    TzmoPreviewWorkspace* Workspace() const { return Control->Workspace(); }

    TForm Host{nullptr};
    TzmoPreview* Control = nullptr;
};

// A store whose printing, saving and loading fail.
class TFailingPages : public TzmoPreviewPages {
    // Gives the class its StaticClass, which TPreviewReport needs to have the report create this
    // store.
    T_CLASS(TFailingPages, TzmoPreviewPages)
public:
    using TzmoPreviewPages::TzmoPreviewPages;
    bool Print() override { throw Exception(QStringLiteral("printer on fire")); }
    void SaveToFile(const String&) override { throw Exception(QStringLiteral("disk full")); }
    bool LoadFromFile(const String&, bool) override { throw Exception(QStringLiteral("damaged")); }
};

} // namespace

TEST(PreviewPageList, RowsCentringAndBounds)
{
    struct Case {
        const char* Name;
        std::vector<TPoint> Sizes;
        Integer Width;
        std::vector<TPoint> TopLefts;
    };
    // Two pages of 300 and 200 with a gap of 10 before each take 520. In a width of 700 the row is
    // shifted by (700 - 520 + 10) / 2 = 95, so the lefts are 105 and 415. In 600 a third page of
    // 300 would need 830, so it starts a new row at 10 + 500 + 10 = 520.
    const Case cases[] = {
        {"a client narrower than a page: one page per row at left 10", {{300, 400}, {300, 400}}, 200,
         {{10, 10}, {10, 420}}},
        {"two pages side by side share a row shifted by 10 + half the free width", {{300, 400}, {200, 500}}, 700,
         {{10 + (700 - 520 + 10) / 2, 10}, {10 + (700 - 520 + 10) / 2 + 310, 10}}},
        {"a third page that does not fit starts the next row below the tallest", {{300, 400}, {200, 500}, {300, 100}},
         600, {{10 + (600 - 520 + 10) / 2, 10}, {10 + (600 - 520 + 10) / 2 + 310, 10}, {10 + (600 - 310 + 10) / 2, 520}}},
    };
    for (const Case& c : cases) {
        TzmoPageList list;
        for (const TPoint& size : c.Sizes)
            list.AddPage(size.X, size.Y, 1);
        // The positions are worked out here from the sizes added so far and the client width, so
        // it has to follow the last AddPage.
        list.CalcBounds(c.Width);
        for (size_t i = 0; i < c.TopLefts.size(); ++i) {
            EXPECT_EQ(list.Items(Integer(i))->Left, c.TopLefts[i].X) << c.Name << " page " << i;
            EXPECT_EQ(list.Items(Integer(i))->Top, c.TopLefts[i].Y) << c.Name << " page " << i;
        }
    }

    TzmoPageList list;
    EXPECT_EQ(list.GetMaxBounds(), Point(0, 0));
    EXPECT_EQ(list.FindPage(100, 0), -1);
    EXPECT_EQ(list.GetPageBounds(0, 1000, 1), Rect(103, 10, 897, 1133)) << "an A4 sheet centred";
    // An index without a page is given an A4 sheet. The top gap grows with the scale but the left
    // one does not: the top is 2 * 10 = 20 and the bottom 20 + 2 * 1123 = 2266, while the left
    // stays 10 and the right is 10 + 1588.
    EXPECT_EQ(list.GetPageBounds(5, 500, 2), Rect(10, 20, 1598, 2266)) << "wider than the client: left 10";

    list.AddPage(794, 1123, 0.5);
    list.AddPage(794, 1123, 0.5);
    EXPECT_EQ(list.Items(0)->Width, 397);
    EXPECT_EQ(list.Items(0)->Height, 562) << "561.5 rounds to even";
    // A width of 300 is less than one page of 397, so the pages stand below each other: the second
    // starts at 10 + 562 + 10 = 582, and the widest right edge is 10 + 397 = 407.
    list.CalcBounds(300);
    EXPECT_EQ(list.GetMaxBounds(), Point(407, 10 + 562 + 10 + 562));
    EXPECT_EQ(list.Items(1)->Top, 582);
    // A fifth of 562 is 112.4, so an offset of 470 already belongs to the second page and 469
    // still to the first.
    EXPECT_EQ(list.FindPage(582 - 112, 0), 1) << "a page counts from a fifth of its height above its top";
    EXPECT_EQ(list.FindPage(582 - 113, 0), 0);
    // The first argument is the vertical offset and the second the horizontal one. At 12 the point
    // lies within the pages, which start at 10; at 5 it lies beside them.
    EXPECT_EQ(list.FindPage(600, 12), 1) << "the page under a point";
    EXPECT_EQ(list.FindPage(600, 5), 1) << "a point beside the pages falls back to the search";
    EXPECT_EQ(list.FindPage(5, 12), -1) << "above every page";
}

// A single border is a client edge with 3-D controls, a line without them;
// none leaves the whole control to the pages.
TEST_F(Preview, BorderStyleFramesTheControl)
{
    EXPECT_EQ(GetPropInfo(Control, QStringLiteral("BorderStyle"))->Default, Integer(bsSingle));
    const Integer width = Control->GetWidth();
    EXPECT_EQ(Control->GetClientWidth(), width - 4);
    Control->SetCtl3D(false);
    EXPECT_EQ(Control->GetClientWidth(), width - 2);
    Control->SetBorderStyle(bsNone);
    EXPECT_EQ(Control->GetClientWidth(), width);
    EXPECT_EQ(Workspace()->GetWidth(), width) << "the pages fill it";
}

TEST_F(Preview, CurrentPageFollowsScrollingAndClamps)
{
    TPreviewReport sample;
    sample.FillPortrait(5);
    Attach(sample);
    QList<Integer> changes;
    Control->OnPageChanged = [&](TObject* Sender, Integer PageNo) {
        EXPECT_EQ(Sender, Control);
        changes << PageNo;
    };
    EXPECT_EQ(Control->GetPageNo(), 1);

    const Integer secondTop = Workspace()->PageList->Items(1)->Top;
    // At full zoom a page is 1123 high and a fifth of it is 224.6, so 226 falls just short of the
    // second page, while 112 is well within its reach.
    Workspace()->SetVScrollPos(secondTop - 226);
    EXPECT_EQ(Control->GetPageNo(), 1) << "more than a fifth below the view's top";
    Workspace()->SetVScrollPos(secondTop - 112);
    EXPECT_EQ(Control->GetPageNo(), 2) << "10 % of its height below the view's top";
    // Scrolling changes the current page, and changing the page normally scrolls to its top. The
    // two must not feed each other, or the view would jump while the user scrolls.
    EXPECT_EQ(Workspace()->GetVScrollPos(), secondTop - 112) << "the workspace does not scroll back";

    // The number is held between 1 and the page count: 0 and -3 give 1, and 9 gives 5. The page is
    // 2 before the first case, so the four calls are real changes, which the list of reported
    // pages relies on.
    for (const auto& [asked, got] : {std::pair{0, 1}, {9, 5}, {-3, 1}, {3, 3}}) {
        Control->SetPageNo(asked);
        EXPECT_EQ(Control->GetPageNo(), got) << asked;
        EXPECT_EQ(Workspace()->PageNo, got);
        EXPECT_EQ(Control->Thumbnails()->PageNo, got);
    }
    EXPECT_EQ(Workspace()->GetVScrollPos(), Workspace()->PageList->Items(2)->Top - 10) << "page 3 scrolled to";
    EXPECT_EQ(changes.mid(changes.size() - 4), (QList<Integer>{1, 5, 1, 3}));

    // A report that was not filled has no pages, and page 0 stands for that, so a request for page
    // 4 ends there and not at 1.
    TPreviewReport empty;
    Attach(empty);
    Control->SetPageNo(4);
    EXPECT_EQ(Control->GetPageNo(), 0) << "an empty store";
}

TEST_F(Preview, ZoomFloorsAndModes)
{
    TPreviewReport sample;
    sample.Fill({sample.Portrait, sample.Landscape});
    Attach(sample);
    Control->SetZoom(0.1L);
    EXPECT_EQ(Control->GetZoom(), 0.25L);
    // A quarter of 794 is 198.5, which rounds to the even 198.
    EXPECT_EQ(Workspace()->PageList->Items(0)->Width, 198) << "the layout follows the zoom (198.5 to even)";

    // The wheel steps by 0.1 and has a floor of its own. From 0.35 a step would give 0.25, which
    // SetZoom still accepts, so the 0.3 can come only from the wheel's limit.
    Control->SetZoom(0.35L);
    Control->MouseWheelScroll(-120, false, true);
    // Compared with a tolerance, because steps of 0.1 have no exact binary form.
    EXPECT_NEAR(double(Control->GetZoom()), 0.3, 1e-9) << "the wheel stops at 0.3";
    Control->MouseWheelScroll(120, false, true);
    EXPECT_NEAR(double(Control->GetZoom()), 0.4, 1e-9);
    Control->MouseWheelScroll(0, false, true);
    EXPECT_NEAR(double(Control->GetZoom()), 0.4, 1e-9);

    Control->SetZoom(1);
    Workspace()->SetVScrollPos(100);
    // With the last argument false the wheel scrolls, here 20 pixels a notch. A negative delta
    // moves down, as it zooms out above.
    Control->MouseWheelScroll(-120, false, false);
    EXPECT_EQ(Workspace()->GetVScrollPos(), 120);
    Control->MouseWheelScroll(120, false, false);
    EXPECT_EQ(Workspace()->GetVScrollPos(), 100);

    Control->SetZoomMode(zmWholePage);
    // The 26 pixels are kept free around the page; the page width mode below also leaves out the
    // vertical scroll bar.
    EXPECT_EQ(Control->GetZoom(), Extended(Workspace()->GetHeight() - 26) / A4.Y);
    Control->SetZoomMode(zmPageWidth);
    EXPECT_EQ(Control->GetZoom(),
              Extended(Workspace()->GetWidth() - GetSystemMetrics(SM_CXVSCROLL) - 26) / A4.X);
    // Page 2 is as wide as page 1 and differs in height, so whole page is the mode that shows
    // which page was measured.
    Control->SetPageNo(2);
    Control->SetZoomMode(zmWholePage);
    EXPECT_EQ(Control->GetZoom(), Extended(Workspace()->GetHeight() - 26) / A5Landscape.Y)
        << "the current page decides";
    Control->SetZoom(0.5L);
    // Setting a zoom by number ends the fitting mode.
    EXPECT_EQ(Control->GetZoomMode(), zmDefault);
}

TEST_F(Preview, KeysFollowTheTable)
{
    TPreviewReport sample;
    sample.FillPortrait(4);
    Attach(sample);
    Control->SetFocus();
    Driver.ProcessEvents();
    TzmoPreviewWorkspace* ws = Workspace();
    ws->SetVScrollPos(400);
    ws->SetHScrollPos(0);
    // Narrower than the 794 pixels of a page, so there can be something to scroll sideways. The
    // vertical position is set again afterwards, because the new size lays the pages out anew.
    Host.SetClientSize(500, 700);
    Driver.ProcessEvents();
    ws->SetVScrollPos(400);
    struct Case {
        Word Key;
        TShiftState Shift;
        Integer V, H, Page;
    };
    // The step to the right is 8 if the pages are wider than the view; otherwise the position has
    // to stay at 0.
    const Integer h = ws->GetHScrollRange() > ws->GetHScrollPage() ? 8 : 0;
    // The keys build on each other: down and up go from 400 to 408 and back, PageDown adds 300 and
    // PageUp takes it off again. A V or Page of -1 leaves that value unchecked, since after End or
    // Home the page counts and not the offset.
    const Case cases[] = {
        {VK_DOWN, {}, 408, 0, -1},  {VK_UP, {}, 400, 0, -1},     {VK_RIGHT, {}, 400, h, -1},
        {VK_LEFT, {}, 400, 0, -1},  {VK_NEXT, {}, 700, 0, -1},   {VK_PRIOR, {}, 400, 0, -1},
        {VK_END, {}, -1, 0, 4},     {VK_HOME, {}, -1, 0, 1},     {VK_NEXT, {ssCtrl}, -1, 0, 2},
        {VK_PRIOR, {ssCtrl}, -1, 0, 1},
    };
    for (const Case& c : cases) {
        Driver.PressKey(c.Key, c.Shift);
        if (c.V >= 0)
            EXPECT_EQ(ws->GetVScrollPos(), c.V) << c.Key;
        EXPECT_EQ(ws->GetHScrollPos(), c.H) << c.Key;
        if (c.Page > 0)
            EXPECT_EQ(Control->GetPageNo(), c.Page) << c.Key;
    }

    // F3 before any Find, and Ctrl+S without pbSave, do nothing.
    Driver.PressKey(VK_F3);
    EXPECT_FALSE(Control->FindActive);
    sample.Report->GetPreviewOptions()->Buttons = TzmoPreviewButtons::FromMask(4095) - TzmoPreviewButtons{pbSave};
    Driver.PressKey('S', {ssCtrl});
    // No recorded dialog means the shortcut was ignored, as the save button is missing from the
    // options. With the button back, the same key opens the dialog.
    EXPECT_TRUE(Driver.Dialogs.empty()) << "no save dialog";
    sample.Report->GetPreviewOptions()->Buttons = TzmoPreviewButtons::FromMask(4095);
    Driver.PressKey('S', {ssCtrl});
    ASSERT_EQ(Driver.Dialogs.size(), 1u) << "the save dialog";
    Driver.PressKey('O', {ssCtrl});
    EXPECT_EQ(Driver.Dialogs.size(), 2u) << "the open dialog";
}

TEST_F(Preview, ProgressLaysOutFiftyPagesAndRefreshesByTheFirstPagesSpeed)
{
    struct Case {
        DWORD FirstPageMs;
        Integer Interval;
    };
    // The slower the first page, the more often the view is refreshed: 1 ms gives every 50th page,
    // 7 ms every 20th and 30 ms every 5th.
    for (const Case& c : {Case{1, 50}, Case{7, 20}, Case{30, 5}}) {
        TPreviewReport sample;
        // Attached before Initialize, so that the preview hears the start of the build and goes
        // into its running state.
        Attach(sample);
        QList<Integer> changes;
        Control->OnPageChanged = [&](TObject*, Integer) { changes << sample.Pages->Count(); };
        // The store reports its progress to the attached preview.
        sample.Pages->Initialize();
        EXPECT_TRUE(Control->Running);
        sample.Pages->AddSourceObjects(sample.Portrait);
        sample.Pages->BeginPass();
        for (Integer i = 0; i < 120; ++i) {
            // The clock moves after the first page was added and before the second, so the elapsed
            // time measured is that of the first page.
            if (i == 1)
                Driver.Advance(c.FirstPageMs);
            // Emptied before AddPage, so that what is found afterwards comes from this page. Pages
            // 0 and 1 are not checked, because the interval is known only once the first page has
            // been timed.
            changes.clear();
            sample.Pages->AddPage(sample.Portrait);
            if (i > 1)
                EXPECT_EQ(!changes.isEmpty(), i % c.Interval == 0) << c.FirstPageMs << " ms, page " << i;
        }
        EXPECT_EQ(Control->UpdateInterval, c.Interval);
        // The store has 120 pages at this point; the other 70 are laid out when Finish ends the
        // build.
        EXPECT_EQ(Workspace()->PageList->GetCount(), 50) << "only the first 50 pages are laid out while running";
        sample.Pages->Finish();
        EXPECT_FALSE(Control->Running);
        EXPECT_EQ(Workspace()->PageList->GetCount(), 120);
        EXPECT_EQ(Control->Thumbnails()->PageList->GetCount(), 120);
        // The handler refers to the list and the sample of this round, which are about to go,
        // while the preview lives on into the next one.
        Control->OnPageChanged = nullptr;
    }
}

TEST_F(Preview, FailingStoreLeavesThePreviewUnlocked)
{
    TPreviewReport sample(TFailingPages::StaticClass());
    // Makes sure the report really has the failing store; with an ordinary one the operations
    // below would test something else.
    ASSERT_NE(dynamic_cast<TFailingPages*>(sample.Report->PreviewPages()), nullptr);
    sample.FillPortrait(3);
    Attach(sample);
    // Starts away from page 1, so that the return to it after the failed load can be seen.
    Control->SetPageNo(2);
    const std::function<void()> operations[] = {
        [&] { Control->Print(); },
        [&] { Control->SaveToFile(QStringLiteral("/nonexistent/x.zmq")); },
        [&] { Control->LoadFromFile(QStringLiteral("/nonexistent/x.zmq")); },
    };
    for (const auto& operation : operations) {
        // The error has to reach the caller, and the locks and the message panel have to be
        // released on the way out. A lock left behind would stop the view from painting, which the
        // picture at the end looks for.
        EXPECT_THROW(operation(), Exception);
        EXPECT_FALSE(Control->Locked);
        EXPECT_FALSE(Workspace()->Locked);
        EXPECT_FALSE(Control->Thumbnails()->Locked);
        EXPECT_FALSE(Control->MessagePanel()->GetVisible());
    }
    EXPECT_EQ(Control->GetPageNo(), 1) << "a load goes to the first page, also when it fails";
    // Scrolled past the top of the first page, so a point near the upper edge of the view lies on
    // the page and not on the gap above it.
    Workspace()->SetVScrollPos(300);
    const QImage image = Driver.Grab(Workspace());
    EXPECT_EQ(image.pixelColor(2, 2), QColor(128, 128, 128)) << "the background is painted";
    EXPECT_EQ(image.pixelColor(Workspace()->PageRect(1).Left + 20, 2), QColor(Qt::white)) << "and the pages";
}

TEST_F(Preview, RefreshKeepsPageAndOffsetUnlessTheReportShrank)
{
    TPreviewReport sample;
    // The handler reads this by reference when it runs, so changing it later makes the next
    // refresh deliver a report of another length.
    Integer pages = 6;
    FakeConfig().OnRun = [&](TzmoReport*) { sample.FillPortrait(pages); };
    ASSERT_TRUE(sample.Report->PrepareReport());
    Attach(sample);
    Control->SetPageNo(4);
    // Moves off the exact top of the page. A refresh that merely went back to page 4 would lose
    // these 37 pixels.
    Workspace()->SetVScrollPos(Workspace()->GetVScrollPos() + 37);
    const Integer offset = Workspace()->GetVScrollPos();
    const Integer page = Control->GetPageNo();
    Control->RefreshReport();
    EXPECT_EQ(Control->GetPageNo(), page);
    EXPECT_EQ(Workspace()->GetVScrollPos(), offset);
    EXPECT_FALSE(Control->Locked);
    EXPECT_FALSE(Workspace()->Locked);

    // Page 4 no longer exists in a report of two pages, so the preview starts again at the first
    // page and does not stop at the last one.
    pages = 2;
    Control->RefreshReport();
    EXPECT_EQ(Control->PageCount(), 2);
    EXPECT_EQ(Control->GetPageNo(), 1);
}

TEST_F(Preview, SearchFindsOccurrencesInOrder)
{
    TPreviewReport sample;
    // A memo draws each line as a run of its own.
    sample.Fill({sample.Portrait, sample.Portrait, sample.Landscape},
                {QStringLiteral("Total due\nsubtotal"), QStringLiteral("nothing"), QStringLiteral("TOTAL")});
    Attach(sample);
    auto find = [&](const String& Text, bool CaseSensitive, bool FromTop) {
        // The answer is registered first, since Find runs the dialog modally and returns after it
        // has been closed.
        Driver.OnModal([&](TCustomForm& form) {
            auto& dialog = dynamic_cast<TzmoSearchDialog&>(form);
            dialog.TextE->SetText(Text);
            dialog.CaseCB->SetChecked(CaseSensitive);
            dialog.TopCB->SetChecked(FromTop);
            dialog.SetModalResult(mrOk);
        });
        Control->Find();
    };
    // A reference and not a copy, so the checks see the state each later search leaves behind.
    const TzmoFoundText& state = Control->FoundText;
    find(QStringLiteral("total"), false, true);
    EXPECT_TRUE(Control->FindActive);
    EXPECT_EQ(state.Page, 0);
    EXPECT_EQ(state.Record, 0) << "the first line";
    EXPECT_GT(state.Rect.Width(), 0);
    Driver.PressKey(VK_F3);
    EXPECT_EQ(state.Page, 0);
    EXPECT_EQ(state.Record, 1) << "the second occurrence, on the same page";
    Driver.PressKey(VK_F3);
    EXPECT_EQ(state.Page, 2) << "then a later page";
    // The found rectangle is relative to its page and not zoomed, so it is scaled and added to the
    // page's top to compare it with the scroll position.
    const Integer foundBottom = Workspace()->PageList->Items(2)->Top + Integer(Round(state.Rect.Bottom * Control->GetZoom()));
    EXPECT_LE(foundBottom, Workspace()->GetVScrollPos() + Workspace()->GetClientHeight()) << "scrolled into view";
    EXPECT_GT(foundBottom, Workspace()->GetVScrollPos());

    find(QStringLiteral("total"), true, true);
    EXPECT_EQ(state.Page, 0);
    EXPECT_EQ(state.Record, 1) << "case-sensitive: only \"subtotal\"";
    Control->FindNext();
    EXPECT_EQ(state.Page, -1) << "\"TOTAL\" does not match";

    Control->SetPageNo(2);
    // Page and position are both kept, because a failed search that went through the pages could
    // leave either of them changed.
    const Integer position = Workspace()->GetVScrollPos();
    find(QStringLiteral("absent"), false, true);
    EXPECT_EQ(state.Page, -1);
    EXPECT_EQ(Control->GetPageNo(), 2) << "a text found nowhere changes nothing";
    EXPECT_EQ(Workspace()->GetVScrollPos(), position);
}

// The found text stays inverted while the hit stands: through a zoom, a
// resize, a print and an export, and on the thumbnails too.
TEST_F(Preview, FoundTextStaysInverted)
{
    TPreviewReport sample;
    // The hit is put on the second page, so the thumbnails and the workspace have to find the
    // right page and not just paint on the first.
    sample.Fill({sample.Portrait, sample.Portrait}, {QStringLiteral("plain"), QStringLiteral("Total due")});
    Attach(sample);
    Control->SetThumbnailVisible(true);
    Driver.OnModal([](TCustomForm& form) {
        auto& dialog = dynamic_cast<TzmoSearchDialog&>(form);
        dialog.TextE->SetText(QStringLiteral("total"));
        dialog.TopCB->SetChecked(true);
        dialog.SetModalResult(mrOk);
    });
    Control->Find();
    const TzmoFoundText& state = Control->FoundText;
    ASSERT_EQ(state.Page, 1);
    // The share of dark pixels where the hit lies on the workspace, scrolled
    // to it: the page is white, the inverted text mostly black.
    const auto darkShare = [&](TzmoPreviewWorkspace* Space) {
        const TzmoPageItem* page = Space->PageList->Items(1);
        // Scrolls to 20 pixels above the hit, so its whole height is in the picture at either
        // view's own zoom.
        Space->SetVScrollPos(page->Top + Integer(Round(state.Rect.Top * Space->Zoom)) - 20);
        // The image holds the frame around the client area.
        const TPoint client = Space->ClientToScreen(Point(0, 0));
        // The difference between the two corners is the thickness of the frame. The page rectangle
        // is relative to the client area and is moved by it to match the picture.
        const TPoint corner = Space->GetParent()->ClientToScreen(Point(Space->GetLeft(), Space->GetTop()));
        TRect r = Space->PageRect(1);
        OffsetRect(r, client.X - corner.X, client.Y - corner.Y);
        const QImage image = Driver.Grab(Space);
        Integer dark = 0, all = 0;
        for (Integer y = r.Top + Integer(Round(state.Rect.Top * Space->Zoom));
             y < r.Top + Integer(Round(state.Rect.Bottom * Space->Zoom)); ++y)
            for (Integer x = r.Left + Integer(Round(state.Rect.Left * Space->Zoom));
                 x < r.Left + Integer(Round(state.Rect.Right * Space->Zoom)); ++x, ++all)
                dark += image.pixelColor(x, y).lightness() < 128;
        // An empty rectangle gives 0, which fails the check for more than half dark, where a
        // division would give no usable number.
        return all ? double(dark) / all : 0.0;
    };
    // The steps add up: the larger zoom and the smaller window stay in force for the print and the
    // export. SetUp leaves no printer devices, so the print step prints nothing.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"found", [] {}},
        {"zoom", [&] { Control->SetZoom(1.5); }},
        {"resize", [&] { Host.SetBounds(0, 0, 800, 600); }},
        {"print", [&] { Control->Print(); }}, // no printer: told so
        {"export", [&] { Control->Export(nullptr); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        Driver.ProcessEvents();
        EXPECT_GT(darkShare(Workspace()), 0.5) << what;
        EXPECT_GT(darkShare(Control->Thumbnails()), 0.5) << what << " on the thumbnails";
    }
    // The highlight outlives the continued search: changes of layout end what F3 would go on from,
    // while the text stays inverted.
    EXPECT_FALSE(Control->FindActive) << "F3 ends with the layout";

    Control->Clear();
    EXPECT_EQ(state.Page, -1) << "the pages are gone and the hit with them";
}

// The hit is the preview's own and holds only on the pages it was found
// on: a search in another preview leaves it, any change of the pages ends
// it, and F3 searches the pages as they are.
TEST_F(Preview, FoundTextBelongsToOnePreviewAndItsPages)
{
    TPreviewReport sample;
    sample.Fill({sample.Portrait, sample.Portrait, sample.Portrait},
                {QStringLiteral("plain"), QStringLiteral("Total due"), QStringLiteral("total")});
    Attach(sample);
    TPreviewReport otherSample;
    otherSample.Fill({sample.Portrait}, {QStringLiteral("nothing")});
    auto* other = new TzmoPreview(&Host);
    other->SetBounds(0, 0, 300, 300);
    other->SetParent(&Host);
    otherSample.Report->SetPreview(other);
    const auto find = [&](TzmoPreview* Preview, const char* Text) {
        Driver.OnModal([Text](TCustomForm& form) {
            auto& dialog = dynamic_cast<TzmoSearchDialog&>(form);
            dialog.TextE->SetText(QString::fromUtf8(Text));
            dialog.TopCB->SetChecked(true);
            dialog.SetModalResult(mrOk);
        });
        Preview->Find();
    };
    const TzmoFoundText& found = Control->FoundText;
    find(Control, "total");
    // On tells whether the hit stands on that page of that store. The page counts from 0, so 1 is
    // the second page.
    ASSERT_TRUE(found.On(1, sample.Pages));
    find(other, "absent");
    EXPECT_TRUE(found.On(1, sample.Pages)) << "another preview's search";
    EXPECT_FALSE(other->FoundText.On(0, otherSample.Pages));

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a page inserted", [&] { Control->AddPage(); }},
        {"a page replaced", [&] { sample.Pages->ReplacePage(1, dynamic_cast<TzmoPage*>(sample.Pages->GetPage(0))); }},
        {"a page deleted", [&] { Control->DeletePage(); }},
    };
    for (const auto& [what, change] : changes) {
        // Searched again before the next change, because the one before has ended the hit. One
        // page is inserted and one deleted, which brings the count back to 3 after the loop.
        find(Control, "total");
        const Integer page = found.Page;
        ASSERT_GE(page, 0) << what;
        // Inserting and deleting act on the current page, so the page of the hit is made current
        // first. Hits count from 0 and current pages from 1.
        Control->SetPageNo(page + 1);
        change();
        EXPECT_FALSE(found.On(page, sample.Pages)) << what;
    }
    ASSERT_EQ(Control->PageCount(), 3);
    find(Control, "total");
    ASSERT_EQ(found.Page, 2);
    // The last hit's page is overwritten by the first one, which lacks the text. FindNext would
    // report the old hit if it searched what it had seen before and not the store.
    sample.Pages->ReplacePage(2, dynamic_cast<TzmoPage*>(sample.Pages->GetPage(0)));
    Control->FindNext();
    EXPECT_EQ(found.Page, -1) << "the text replaced is found nowhere";
}

// A file that does not read leaves the pages shown; a store emptied leaves
// no page frame behind.
TEST_F(Preview, AFailedOpenKeepsThePagesShown)
{
    TPreviewReport sample;
    sample.Fill({sample.Portrait, sample.Landscape, sample.Portrait});
    Attach(sample);
    QTemporaryDir dir;
    const String file = dir.filePath(QStringLiteral("damaged.zmq"));
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The markup is well formed, so the error comes from its content. It shows up when the load is
    // already under way, and the pages shown have to survive that.
    damaged.write("<?xml version=\"1.0\"?><preparedreport><previewpages><page7/></previewpages></preparedreport>");
    damaged.close();
    EXPECT_THROW(Control->LoadFromFile(file), TzmoInvalidXMLException);
    EXPECT_EQ(Control->PageCount(), 3);
    EXPECT_EQ(Workspace()->PageList->GetCount(), 3);
    EXPECT_EQ(Control->GetPageNo(), 1);

    // Clears the store behind the preview's back, so UpdatePages has to be called before the
    // layouts drop their frames.
    sample.Pages->Clear();
    Control->UpdatePages();
    EXPECT_EQ(Workspace()->PageList->GetCount(), 0);
    EXPECT_EQ(Control->Thumbnails()->PageList->GetCount(), 0);
}

// The workspaces reach the pages only through the preview, which loses
// them with its report: once the report is gone they paint the bare surface
// and the mouse, keys and commands find nothing.
TEST_F(Preview, AFreedReportLeavesNothingBehind)
{
    {
        // The block ends the report while it is still attached. The views have been painted once
        // by then, so anything they kept from that painting would be used again below.
        TPreviewReport sample;
        sample.FillPortrait(3);
        Attach(sample);
        Control->SetThumbnailVisible(true);
        Driver.Grab(Control);
    }
    Control->Invalidate();
    Driver.Grab(Control);
    Driver.MouseMove(Workspace(), Point(200, 200));
    Driver.Click(Workspace(), Point(200, 200));
    Driver.Click(Control->Thumbnails(), Point(20, 20));
    Control->SetFocus();
    // These keys and the commands after them would normally reach a page or the store. There is
    // nothing to check after each one beyond getting through it, and the page count and the store
    // are looked at once at the end.
    for (Word key : {Word(VK_NEXT), Word(VK_END), Word(VK_F3)})
        Driver.PressKey(key);
    Control->SetPosition(2, 40);
    Control->SetZoom(2);
    Control->PageSetupDlg();
    Control->Edit();
    Control->EditTemplate();
    Control->Print();
    Control->FindNext();
    EXPECT_EQ(Control->PageCount(), 0);
    EXPECT_EQ(Control->Workspace()->PreviewPages(), nullptr);
}

// The designer runs modally over a page or the templates; a report freed
// meanwhile takes its store along, and nothing is handed back to it.
TEST_F(Preview, AReportFreedUnderTheDesignerTakesNothingBack)
{
    zmoDesignerClass = TFakeDesigner::StaticClass();
    // Both roads are run with a report of their own, since the first round frees its report.
    for (const auto road : {&TzmoPreview::Edit, &TzmoPreview::EditTemplate}) {
        TPreviewReport sample;
        sample.FillPortrait(2);
        Attach(sample);
        // Marking the design as changed is what makes the preview want to hand it back. The report
        // is freed after that, while the call to the designer is still running, so sample.Pages
        // must not be touched any more in this round.
        FakeConfig().OnDesignerShown = [&](TzmoCustomDesigner* Designer) {
            Designer->SetModified(true);
            sample.Report.reset();
        };
        (Control->*road)();
        EXPECT_EQ(Control->PageCount(), 0);
    }
    // The class is a global of the library and would otherwise stay replaced for later tests.
    zmoDesignerClass = nullptr;
}

TEST_F(Preview, OutlineAndThumbnails)
{
    TPreviewReport sample;
    sample.FillPortrait(3);
    TzmoCustomOutline* outline = sample.Pages->Outline();
    outline->LevelRoot();
    // An item takes the page set here, counted from 0, and becomes the level the next item is
    // added to. LevelUp therefore makes "Appendix" a second root, and "Section", added without it,
    // a child of "Appendix".
    sample.Pages->CurrentPage = 0;
    outline->AddItem(QStringLiteral("Chapter"), 0);
    outline->LevelUp();
    sample.Pages->CurrentPage = 2;
    outline->AddItem(QStringLiteral("Appendix"), 0);
    sample.Pages->CurrentPage = 1;
    outline->AddItem(QStringLiteral("Section"), 200);
    Attach(sample);

    TTreeNodes* nodes = Control->OutlineTree()->Items();
    ASSERT_EQ(nodes->RootCount(), 2);
    EXPECT_EQ(nodes->Root(0)->Text, "Chapter");
    // The nodes carry their target in two number fields: ImageIndex is the page counted from 1, so
    // page 0 gives 1 and page 1 gives 2, and StateIndex is the position on the page, 200 for
    // "Section".
    EXPECT_EQ(nodes->Root(0)->ImageIndex, 1);
    ASSERT_EQ(nodes->Root(1)->Count(), 1);
    TTreeNode* section = nodes->Root(1)->Item(0);
    EXPECT_EQ(section->Text, "Section");
    EXPECT_EQ(section->ImageIndex, 2);
    EXPECT_EQ(section->StateIndex, 200);
    EXPECT_TRUE(nodes->Root(1)->GetExpanded()) << "OutlineExpand";

    Control->SetOutlineVisible(true);
    Driver.ProcessEvents();
    EXPECT_TRUE(Control->Splitter()->GetVisible());
    TTreeView* tree = Control->OutlineTree();
    const std::vector<TTreeNode*> rows = tree->VisibleNodes();
    ASSERT_EQ(rows.size(), 3u);
    // The rows are "Chapter", "Appendix" and "Section", so the third starts at twice the row
    // height. The point lies two indents in, where the text of a child is and not its expand
    // button.
    Driver.Click(tree, Point(tree->Indent * 2 + 10, 2 * tree->ItemHeight + 4));
    EXPECT_EQ(tree->GetSelected(), section);
    // A client width of 0 forces one page per row, so the top is the one the second page has in
    // the workspace.
    const TRect second = Workspace()->PageList->GetPageBounds(1, 0, 1);
    EXPECT_EQ(Workspace()->GetVScrollPos(), second.Top + Integer(Round((10 * jq01cm + 200) * Control->GetZoom())) - 10)
        << "the node's page and top, below the page's top margin";
    EXPECT_EQ(Control->GetPageNo(), 2);

    Control->SetThumbnailVisible(true);
    // The two panels share one splitter, so showing one hides the other, and the splitter goes
    // when neither is left.
    EXPECT_FALSE(Control->GetOutlineVisible()) << "thumbnails hide the outline";
    EXPECT_TRUE(Control->Splitter()->GetVisible());
    Control->SetOutlineVisible(true);
    EXPECT_FALSE(Control->GetThumbnailVisible()) << "and the other way round";
    Control->SetOutlineVisible(false);
    EXPECT_FALSE(Control->Splitter()->GetVisible());

    Control->SetThumbnailVisible(true);
    Driver.ProcessEvents();
    TGdiCallRecorder recorder;
    Control->Thumbnails()->Repaint();
    QStringList numbers;
    // The page numbers are drawn with a blank in front, which sets them apart from other text. The
    // memos of this sample are empty, so no page text can be mistaken for one.
    for (const TGdiCall& call : recorder.Of(TGdiCall::TextRun))
        if (call.Text.startsWith(QLatin1Char(' ')))
            numbers << call.Text;
    EXPECT_EQ(numbers, (QStringList{" 1 ", " 2 ", " 3 "}));

    Driver.Click(Control->Thumbnails(), CenterOf(Control->Thumbnails()->PageRect(2)));
    EXPECT_EQ(Control->GetPageNo(), 3) << "a thumbnail click makes its page current";
    // Ten pixels above the page's top, the same place SetPageNo scrolls to.
    EXPECT_EQ(Workspace()->GetVScrollPos(), Workspace()->PageList->Items(2)->Top - 10) << "and scrolls the main view";
}


// A script can nest outline items without end; the tree shows them down to
// the deepest level the outline keeps.
TEST_F(Preview, AnOutlineNestedWithoutEndShows)
{
    constexpr Integer nested = 100000;
    TPreviewReport sample;
    sample.FillPortrait(1);
    TzmoCustomOutline* outline = sample.Pages->Outline();
    outline->LevelRoot();
    // Without a LevelUp each item goes one level below the item before it, until the deepest level
    // is reached.
    for (Integer i = 1; i <= nested; ++i)
        outline->AddItem(QString::number(i), 0);
    Attach(sample);
    Control->SetOutlineVisible(true);
    Driver.ProcessEvents();

    TTreeNodes* nodes = Control->OutlineTree()->Items();
    ASSERT_EQ(nodes->RootCount(), 1);
    TTreeNode* node = nodes->Root(0);
    Integer depth = 1;
    // Follows the first child with a loop, so the walk itself needs no stack however deep the tree
    // is.
    while (node->Count() > 0) {
        node = node->Item(0);
        ++depth;
    }
    EXPECT_EQ(depth, zmoMaxOutlineDepth);
    // The levels above the deepest hold one item each, and the rest end up side by side on the
    // last one. With a limit of 3, five nested items would leave 5 - 3 + 1 = 3 there.
    ASSERT_EQ(node->Parent()->Count(), nested - zmoMaxOutlineDepth + 1);
    EXPECT_EQ(node->Parent()->Item(node->Parent()->Count() - 1)->Text, u"100000"_qs);
}
TEST_F(Preview, PageCommands)
{
    TPreviewReport sample;
    // Counts the preparations, which tells a change made to one page from one that prepares the
    // whole report again.
    Integer prepared = 0;
    FakeConfig().OnRun = [&](TzmoReport*) {
        ++prepared;
        sample.FillPortrait(3);
    };
    ASSERT_TRUE(sample.Report->PrepareReport());
    Attach(sample);

    // Page settings for the current page replace that page only.
    Control->SetPageNo(2);
    auto answerPageSettings = [&](bool All) {
        // The scope choice is captured by value, because the handler runs in the later call to
        // PageSetupDlg, when this lambda has returned.
        Driver.OnModal([&, All](TCustomForm& form) {
            // Drawing other pages meanwhile may empty the page cache.
            sample.Pages->ClearPageCache();
            auto& settings = dynamic_cast<TzmoPageSettingsForm&>(form);
            settings.LandscapeRB->SetChecked(true);
            settings.ApplyToAllRB->SetChecked(All);
            settings.ApplyToCurRB->SetChecked(!All);
            settings.OKB->Click();
        });
    };
    answerPageSettings(false);
    Control->PageSetupDlg();
    // Width and height have changed places, while the neighbouring pages keep theirs and no
    // preparation was run.
    EXPECT_EQ(sample.Pages->GetPageSize(1), Point(A4.Y, A4.X)) << "page 2 turned";
    EXPECT_NE(sample.Pages->GetPage(1)->FindObject(QStringLiteral("PortraitMemo")), nullptr) << "with its objects";
    EXPECT_EQ(sample.Pages->GetPageSize(0), A4);
    EXPECT_EQ(sample.Pages->GetPageSize(2), A4);
    EXPECT_EQ(prepared, 1);

    answerPageSettings(true);
    Control->PageSetupDlg();
    EXPECT_EQ(prepared, 2) << "all pages: the report is prepared again";
    EXPECT_EQ(sample.Portrait->GetOrientation(), poLandscape) << "with the new size";

    sample.Report->Engine()->FinalPass = true;
    Control->SetPageNo(3);
    // Page 3 was the last, so the current page goes back to 2 and does not point past the end.
    Control->DeletePage();
    EXPECT_EQ(Control->PageCount(), 2);
    EXPECT_EQ(Control->GetPageNo(), 2) << "deleting the last page steps back";
    Control->AddPage();
    EXPECT_EQ(Control->PageCount(), 3);
    Control->Clear();
    EXPECT_EQ(Control->PageCount(), 0);
    EXPECT_EQ(Control->GetPageNo(), 0);
    EXPECT_EQ(Workspace()->GetVScrollRange(), 0);
}

TEST_F(Preview, EditReachesTheDesignerAndKeepsTheTemplates)
{
    zmoDesignerClass = TFakeDesigner::StaticClass();
    TPreviewReport sample;
    sample.Fill({sample.Portrait, sample.Portrait}, {QStringLiteral("first"), QStringLiteral("second")});
    Attach(sample);
    Control->SetPageNo(2);

    struct Case {
        const char* Name;
        std::function<void(TzmoCustomDesigner*)> Designer;
        const char* PageText;
        // The message boxes seen so far, not those of one case: the count stays 0 for the first
        // two and is 1 after the third.
        size_t Errors;
    };
    // The cases build on each other. The failing one expects "edited", the text left by the case
    // before it, because an error in the designer must not alter the page.
    const Case cases[] = {
        {"cancelled", [](TzmoCustomDesigner*) {}, "second", 0},
        {"changed",
         [](TzmoCustomDesigner* designer) {
             auto* memo = dynamic_cast<TzmoMemoView*>(designer->Report->FindObject(QStringLiteral("PortraitMemo")));
             ASSERT_NE(memo, nullptr) << "flattened onto the page";
             // The memo sits directly on the page in the designer and no longer in its band, so
             // its top is the band's 40 plus its own 0.
             EXPECT_EQ(memo->Parent(), designer->Report->Objects().front());
             EXPECT_EQ(memo->GetTop(), 40) << "at its place on the page";
             memo->SetText(QStringLiteral("edited"));
             designer->SetModified(true);
         },
         "edited", 0},
        {"failing", [](TzmoCustomDesigner*) { throw Exception(QStringLiteral("designer broke")); }, "edited", 1},
    };
    // The fixture keeps errors silent; here the failure has to come out as a message box so that
    // it can be counted.
    sample.Report->GetEngineOptions()->NewSilentMode = simMessageBoxes;
    for (const Case& c : cases) {
        FakeConfig().OnDesignerShown = c.Designer;
        Control->Edit();
        auto* page = sample.Pages->GetPage(1);
        auto* memo = dynamic_cast<TzmoMemoView*>(page->FindObject(QStringLiteral("PortraitMemo")));
        ASSERT_NE(memo, nullptr) << c.Name;
        // Trimmed, so that a line end at the close of the stored text does not matter.
        EXPECT_EQ(memo->GetText().trimmed(), QString::fromLatin1(c.PageText)) << c.Name;
        EXPECT_EQ(Driver.MessageBoxes.size(), c.Errors) << c.Name;
    }
    EXPECT_TRUE(Driver.MessageBoxes.back().Text.contains(QStringLiteral("designer broke")));

    // The designer's report holds copies of the template pages; closed
    // without changes, the store keeps its own.
    TzmoComponent* designed = nullptr;
    FakeConfig().OnDesignerShown = [&](TzmoCustomDesigner* designer) {
        // Kept for comparing addresses after the designer has closed; the page behind it may be
        // gone by then and must not be read.
        designed = designer->Report->Objects().front();
        EXPECT_EQ(designed->GetName(), sample.Pages->TemplatePages(0)->GetName());
        EXPECT_EQ(designed->ObjectCount(), 1) << "with its band";
    };
    TzmoReportPage* before = sample.Pages->TemplatePages(0);
    Control->EditTemplate();
    // Two, though both pages came from the portrait source: Fill registers the landscape page as
    // well.
    ASSERT_EQ(sample.Pages->TemplateCount(), 2);
    EXPECT_NE(designed, nullptr);
    EXPECT_NE(designed, before);
    EXPECT_EQ(sample.Pages->TemplatePages(0), before);
    EXPECT_EQ(sample.Pages->TemplatePages(0)->ObjectCount(), 1) << "the template keeps its band";

    // A page built after the templates were edited has the edit, though a
    // page of the same template was built before.
    sample.Pages->ClearPageCache();
    // Builds a page from the old template on purpose, so that anything kept from it would show
    // after the edit. The cache is then cleared once more, so the last check gets a newly built
    // page.
    sample.Pages->GetPage(0);
    FakeConfig().OnDesignerShown = [](TzmoCustomDesigner* designer) {
        // Changes the margin on the copies the designer holds. The 33 can reach the store's
        // templates, which started with 10, only by being handed back after SetModified.
        for (TzmoComponent* page : designer->Report->Objects())
            static_cast<TzmoReportPage*>(page)->LeftMargin = 33;
        designer->SetModified(true);
    };
    Control->EditTemplate();
    sample.Pages->ClearPageCache();
    EXPECT_EQ(static_cast<TzmoReportPage*>(sample.Pages->GetPage(0))->LeftMargin, 33);
    zmoDesignerClass = nullptr;
}
