// The preview window as the report opens it: toolbar by the preview
// options, zoom combo and page edit, status texts during and after a
// build, full screen, closing and the context menu.
#include "PreviewFixture.h"

#include "zmoExportFilter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// The dark pixels of an image.
int Ink(const QImage& Image)
{
    // Lightness runs from 0 to 255, so the white background adds nothing and the grey edge pixels
    // of smoothed text count when they are darker than the middle.
    int ink = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            ink += Image.pixelColor(x, y).lightness() < 128;
    return ink;
}

// The ink of the box's text as its edit part shows it, against that of the
// whole text drawn in the same font: less when part of it is scrolled out.
std::pair<int, int> ShownAndWholeInk(TzmoComboBox* Box)
{
    // Works for an editable box: Qt returns no line edit for any other combo box.
    QLineEdit* edit = static_cast<QComboBox*>(Box->Widget())->lineEdit();
    QImage whole(400, 60, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled white before drawing; leftover dark
    // pixels would count as ink.
    whole.fill(Qt::white);
    QPainter painter(&whole);
    painter.setFont(edit->font());
    painter.setPen(Qt::black);
    painter.drawText(10, 40, edit->text());
    painter.end();
    return {Ink(edit->grab().toImage()), Ink(whole)};
}

// The window from Open points at Sample's report and store, so it has to go before Sample does.
// Tests keep it in a local or see it freed before they end. The page numbers they expect rest on
// the 12 pages filled here.
class PreviewForm : public PreviewTestBase {
protected:
    void SetUp() override
    {
        PreviewTestBase::SetUp();
        Sample = std::make_unique<TPreviewReport>();
        Sample->FillPortrait(12);
        // Keeps the window at normal state, which the full screen and minimise tests expect to
        // come back to.
        Sample->Report->GetPreviewOptions()->Maximized = false;
    }
    // The window the report would open, initialised but not shown modally.
    std::unique_ptr<TzmoPreviewForm> Open()
    {
        auto form = std::make_unique<TzmoPreviewForm>(nullptr);
        TzmoPreview* preview = form->PreviewControl();
        // The report and its pages are attached before Init, because the window takes its buttons
        // from the preview options of that report. A test that wants other buttons changes the
        // options before calling Open.
        preview->Report = Sample->Report.get();
        preview->PreviewPages = Sample->Pages;
        form->Init();
        form->Show();
        Driver.ProcessEvents();
        return form;
    }
    // The visible flag alone does not tell: a control without a parent is not on the window even
    // when the flag is set.
    static bool Shown(TControl* Control) { return Control->GetVisible() && Control->GetParent(); }

    std::unique_ptr<TPreviewReport> Sample;
};

} // namespace

// A registered filter gives one export item, "<description>...", whose
// click exports the pages through it.
TEST_F(PreviewForm, OneExportFilterGivesOneMenuItem)
{
    class TPageFilter : public TzmoExportFilter {
    public:
        using TzmoExportFilter::TzmoExportFilter;
        String GetDescription() const override { return QStringLiteral("Text file"); }
        // Called once for each exported page, so the counter shows both that the export ran and
        // how far it went.
        void StartPage(TzmoPage*, Integer) override { ++Pages; }
        int Pages = 0;
    };
    TPageFilter filter(nullptr);
    filter.ShowDialog = false;
    filter.ShowProgress = false;
    auto* item = static_cast<TzmoExportFilterItem*>(zmoExportFilters()->Add());
    item->Filter = &filter;
    // Declared after the filter and before the form, so on leaving the test, also through a failed
    // ASSERT, the form goes first, then the registry item, then the filter the item refers to.
    struct Unregister {
        TzmoExportFilterItem* Item;
        ~Unregister() { delete Item; }
    } unregister{item};

    auto form = Open();
    EXPECT_TRUE(form->ExportB->GetVisible());
    EXPECT_FALSE(form->PdfB->GetVisible()) << "only a PDF filter shows the quick button";
    TMenuItem* items = form->ExportB->DropdownMenu->GetItems();
    ASSERT_EQ(items->Count(), 1);
    EXPECT_EQ(items->Items(0)->GetCaption(), "Text file...");
    // The tag is the filter's index in the registry. This filter was added last, so its index is
    // the count less one, whatever was registered before it.
    EXPECT_EQ(items->Items(0)->GetTag(), zmoExportFilters()->GetCount() - 1);
    items->Items(0)->Click();
    EXPECT_EQ(filter.Pages, 12);
    EXPECT_TRUE(form->GetEnabled());
}

// A filter freed while the window is open leaves the registry, and its
// menu item exports nothing.
TEST_F(PreviewForm, AFilterFreedWhileTheWindowIsOpenExportsNothing)
{
    auto* filter = new TzmoExportFilter(nullptr);
    filter->ShowDialog = false;
    auto* item = static_cast<TzmoExportFilterItem*>(zmoExportFilters()->Add());
    item->Filter = filter;
    // Deleting the item takes it out of the registry, so later tests that expect no export button
    // do not find it.
    const std::unique_ptr<TzmoExportFilterItem> unregister(item);

    auto form = Open();
    TMenuItem* items = form->ExportB->DropdownMenu->GetItems();
    ASSERT_EQ(items->Count(), 1);
    // The menu was built while the filter lived, so its item is still there to be clicked. The
    // registry item's reference has to clear itself, or the click would reach freed memory.
    delete filter;
    EXPECT_EQ(item->Filter.Get(), nullptr);
    items->Items(0)->Click();
    EXPECT_TRUE(form->GetEnabled());
}

TEST_F(PreviewForm, ButtonsFollowThePreviewOptions)
{
    {
        // The inner block closes this first window before the options change, so the second one is
        // built from the new options alone.
        auto form = Open();
        EXPECT_TRUE(Shown(form->ZoomPlusB));
        EXPECT_TRUE(Shown(form->Sep1));
        EXPECT_FALSE(form->PdfB->GetVisible());
        EXPECT_FALSE(form->EmailB->GetVisible());
        EXPECT_FALSE(form->ExportB->GetVisible()) << "no export filter registered";
        EXPECT_EQ(form->PrintB->GetHint(), "Print");
        EXPECT_EQ(form->GetCaption(), "Preview");
    }
    // 4095 is 2 to the 12th less 1, so the mask sets the twelve lowest members. Taking out zoom
    // and navigation then removes eight controls, the full screen button and several separators
    // among them.
    Sample->Report->GetPreviewOptions()->Buttons = TzmoPreviewButtons::FromMask(4095) - TzmoPreviewButtons{pbZoom, pbNavigator};
    auto form = Open();
    for (TControl* gone : std::initializer_list<TControl*>{form->ZoomPlusB, form->ZoomMinusB, form->Sep3,
                                                           form->FullScreenBtn, form->Sep1, form->FirstB, form->Sep4,
                                                           form->Sep5})
        EXPECT_FALSE(Shown(gone)) << gone->GetName().toStdString();
    EXPECT_TRUE(Shown(form->Sep2));
    EXPECT_TRUE(Shown(form->FindB));
}

TEST_F(PreviewForm, ContextMenuMirrorsTheToolbarToTheSecondSeparator)
{
    auto form = Open();
    TMenuItem* items = form->RightMenu->GetItems();
    QStringList captions;
    // Hidden items are collected too, which is why "Expand all" is in the list although it is not
    // visible. The mirrored buttons start at index 3 with "Print", after the two drill-down items
    // and their separator.
    for (Integer i = 0; i < items->Count(); ++i)
        captions << items->Items(i)->GetCaption();
    EXPECT_EQ(captions, (QStringList{"Collapse all", "Expand all", "-", "Print", "Open", "Save", "Find", "-",
                                     "Zoom In", "Zoom Out", "Full Screen"}));
    EXPECT_FALSE(form->ExpandAllMI->GetVisible()) << "no drill-down group in the report";
    EXPECT_TRUE(items->Items(3)->GetEnabled());
    // Imitates a build without running one. The flag has no effect on the buttons until
    // UpdateControls passes it on, and it is cleared at the end because a running preview refuses
    // to close.
    form->PreviewControl()->Running = true;
    form->UpdateControls();
    EXPECT_FALSE(items->Items(3)->GetEnabled()) << "the mirrored item follows its button";
    EXPECT_FALSE(form->PrintB->GetEnabled());
    form->PreviewControl()->Running = false;
}

TEST_F(PreviewForm, ZoomComboAndPageEdit)
{
    auto form = Open();
    TzmoPreview* preview = form->PreviewControl();
    EXPECT_EQ(form->ZoomCB->GetText(), "100%");
    struct Case {
        const char* Typed;
        Extended Zoom;
        const char* Shown;
    };
    // The cases run on from each other: "abc" and "%" are no numbers and keep the 1.5 set by the
    // first case. A comma is taken as the decimal sign, so "62,5" gives exactly 0.625 while the
    // box shows whole percent. "10" would be 0.1 and is raised to 0.25.
    for (const Case& c : {Case{"150 %", 1.5L, "150%"}, Case{"abc", 1.5L, "150%"}, Case{"%", 1.5L, "150%"},
                          Case{"62,5", 0.625L, "62%"}, Case{"10", 0.25L, "25%"}}) {
        form->ZoomCB->SetFocus();
        form->ZoomCB->SetText(QString::fromLatin1(c.Typed));
        Driver.PressKey(VK_RETURN);
        Driver.ProcessEvents();
        EXPECT_EQ(preview->GetZoom(), c.Zoom) << c.Typed;
        EXPECT_EQ(form->ZoomCB->GetText(), QString::fromLatin1(c.Shown)) << c.Typed;
    }
    // The last case left the zoom at 0.25, so the minus button has nothing to take away. The plus
    // button then adds one step of 0.25.
    form->ZoomMinusB->Click();
    EXPECT_EQ(preview->GetZoom(), 0.25L) << "the button reaches the floor of 0.25";
    form->ZoomPlusB->Click();
    EXPECT_EQ(preview->GetZoom(), 0.5L);

    // The box shows its whole text, whatever the zoom.
    for (const Extended zoom : {1.0L, 1.25L, 1.5L, 2.0L, 12.5L}) {
        preview->SetZoom(zoom);
        Driver.ProcessEvents();
        const auto [shown, whole] = ShownAndWholeInk(form->ZoomCB);
        // A tenth of the ink may be missing, since the box and the reference image need not draw
        // the text identically. A digit scrolled out of view would cost more than that.
        EXPECT_GE(shown, whole * 9 / 10) << form->ZoomCB->GetText().toStdString();
        EXPECT_LE(form->ZoomCB->GetBoundsRect().Right, form->Sep3->GetClientWidth() - 3) << "inside its panel";
    }

    // "99" is cut to the last page, 12. An empty edit keeps the current page, which is the 12 left
    // by the case before it.
    for (const auto& [typed, page] : {std::pair{"7", 7}, {"99", 12}, {"", 12}}) {
        form->PageE->SetFocus();
        // Emptied first so that the typed digits do not join the old number. The "x-" typed
        // afterwards must not disturb them: "7" followed by "x-" still means page 7.
        form->PageE->SetText(QString());
        Driver.TypeText(QString::fromLatin1(typed));
        Driver.TypeText(QStringLiteral("x-"));
        Driver.PressKey(VK_RETURN);
        EXPECT_EQ(preview->GetPageNo(), page) << typed;
        EXPECT_EQ(form->PageE->GetText(), IntToStr(page)) << "the edit shows the page again";
    }
    EXPECT_EQ(form->StatusBar->GetPanels()->Items(0)->GetText(), "Page 12 of 12");
}

// Keys pressed in the page edit, the zoom box or the outline page the
// preview as they do in the preview itself, where each is heard once.
TEST_F(PreviewForm, PagingKeysWorkFromEveryControlOfTheWindow)
{
    auto form = Open();
    TzmoPreview* preview = form->PreviewControl();
    // The outline has to be visible before it can take the focus in the loop below.
    preview->SetOutlineVisible(true);
    Driver.ProcessEvents();
    TWinControl* controls[] = {preview, form->PageE, form->ZoomCB, preview->OutlineTree()};
    for (TWinControl* control : controls) {
        SCOPED_TRACE(control->ClassName().toStdString());
        // Starting again from page 5 makes a key heard twice show up: Ctrl+PageDown would then
        // give 7 instead of 6, and Ctrl+PageUp from page 12 would give 10 instead of 11.
        preview->SetPageNo(5);
        control->SetFocus();
        Driver.PressKey(VK_NEXT, {ssCtrl});
        EXPECT_EQ(preview->GetPageNo(), 6);
        Driver.PressKey(VK_END);
        EXPECT_EQ(preview->GetPageNo(), 12);
        Driver.PressKey(VK_PRIOR, {ssCtrl});
        EXPECT_EQ(preview->GetPageNo(), 11);
    }
}

// Right to left the outline stands right of the pages, and the zoom box
// and the page edit at the right of their panels; the pages keep their
// scroll bar inside the window. (The toolbar lays its row out itself.)
TEST_F(PreviewForm, RightToLeftApplicationMirrorsTheWindow)
{
    // The direction belongs to the whole application, so it is set before the window is laid out
    // and a guard puts it back even when a check ends the test early. The guard is declared before
    // the form and so runs after the form is gone.
    Application->SetBiDiMode(bdRightToLeft);
    const auto leftToRight = qScopeGuard([] { Application->SetBiDiMode(bdLeftToRight); });
    auto form = Open();
    TzmoPreview* preview = form->PreviewControl();
    preview->SetOutlineVisible(true);
    Driver.ProcessEvents();
    EXPECT_EQ(preview->OutlineTree()->GetBoundsRect().Right, preview->GetClientWidth());
    // Right edges are exclusive, so the splitter's right equals the outline's left when they touch
    // without a gap or an overlap.
    EXPECT_EQ(preview->Splitter()->GetBoundsRect().Right, preview->OutlineTree()->GetLeft());
    EXPECT_EQ(preview->Workspace()->GetLeft(), 0);
    EXPECT_EQ(form->ZoomCB->GetBoundsRect().Right, form->Sep3->GetClientWidth() - 3);
    EXPECT_EQ(form->PageE->GetBoundsRect().Right, form->Sep4->GetClientWidth() - 5);
    const TRect bar = preview->Workspace()->VertScrollBar()->GetBoundsRect();
    // The bar starts where the client area ends, so it stays at the right of the pages also in
    // this direction, and the next check keeps it from being pushed out of the window.
    EXPECT_EQ(bar.Left, preview->Workspace()->GetClientWidth());
    EXPECT_LE(bar.Right, preview->Workspace()->GetWidth());
    EXPECT_EQ(preview->GetBorderStyle(), bsNone) << "the window's preview has no border";
}

TEST_F(PreviewForm, StatusCancelAndClosingDuringABuild)
{
    auto form = Open();
    TzmoPreview* preview = form->PreviewControl();
    TzmoReport* report = Sample->Report.get();
    // The status says "First pass" while this is false. It is set back to true before the build
    // ends.
    report->Engine()->FinalPass = false;
    // Open gives the preview the report but does not attach the preview to it, so the test makes
    // the progress calls that a store would otherwise make.
    preview->ProgressStart(report, ptRunning, 0);
    Sample->Pages->Initialize();
    Sample->Pages->AddSourceObjects(Sample->Portrait);
    Sample->Pages->BeginPass();
    // 30 ms for the first page: the status follows every fifth page.
    for (Integer i = 0; i < 12; ++i) {
        Sample->Pages->AddPage(Sample->Portrait);
        if (i == 1)
            Driver.Advance(30);
        preview->ProgressPage(report, ptRunning, i);
    }
    // Thirty milliseconds for the first page gives an interval of 5, so the status is refreshed at
    // i = 5 and i = 10. Index 10 is page 11, and the text stays there although a twelfth page has
    // been added.
    EXPECT_EQ(form->StatusBar->GetPanels()->Items(0)->GetText(), "First pass: page 11");
    EXPECT_EQ(form->CancelB->GetCaption(), "Cancel");
    // The same window is closed three ways: Close while running is refused, Esc stops the build
    // through the Cancel button, and that button closes the window once ProgressStop has turned it
    // back into Close.
    form->Close();
    Driver.ProcessEvents();
    EXPECT_TRUE(form->GetVisible()) << "closing is refused while running";
    Driver.PressKey(VK_ESCAPE);
    EXPECT_TRUE(report->GetTerminated()) << "Esc presses Cancel, which stops the build";

    report->Engine()->FinalPass = true;
    Sample->Pages->Finish();
    preview->ProgressStop(report, ptRunning, 0);
    EXPECT_EQ(form->CancelB->GetCaption(), "Close");
    preview->SetPageNo(3);
    EXPECT_EQ(form->StatusBar->GetPanels()->Items(0)->GetText(), "Page 3 of 12");
    form->CancelB->Click();
    Driver.ProcessEvents();
    EXPECT_FALSE(form->GetVisible()) << "afterwards Close closes";
}

// A refresh (here Collapse all of the drill-down) is a run: Esc and every
// way of closing stop it instead of closing, and the commands, the
// drill-down and another refresh wait for it. The modeless window is still
// there when the refresh ends, and closes afterwards.
TEST_F(PreviewForm, ARefreshCountsAsARunForEveryCommandAndForClosing)
{
    // A drill-down group makes the collapse and expand items visible. It is added before Open, so
    // the window finds it when it is initialised.
    auto* header = new TzmoGroupHeader(Sample->Portrait);
    header->SetName(QStringLiteral("GroupHeader1"));
    header->DrillDown = true;
    TzmoReport* report = Sample->Report.get();
    // The window frees itself on closing, so ownership is released here. The reference turns null
    // when the window is freed, which lets the test tell a window freed too early from one freed
    // at the end.
    TObjectRef<TzmoPreviewForm> form(Open().release());
    form->FreeOnClose = true;
    TzmoPreview* preview = form->PreviewControl();
    // The process number keeps test runs side by side from seeing each other's file. It must not
    // exist at the end, since saving during the refresh has to do nothing.
    const String file = QDir::temp().filePath(QStringLiteral("refresh-%1.zmq").arg(QCoreApplication::applicationPid()));
    const std::function<void()> commands[] = {
        [&] { Driver.PressKey(VK_ESCAPE); },
        [&] { Driver.Click(form->CancelB, Point(5, 5)); },
        [&] { form->Close(); },
        [&] { form->Perform(WM_CLOSE, 0, 0); },
        [&] { form->ExpandAllMI->Click(); },
        [&] { form->CollapseAllMI->Click(); },
        [&] { preview->RefreshReport(); },
        [&] { preview->Load(); },
        [&] { preview->LoadFromFile(file); },
        [&] { preview->SaveToFile(file); },
        [&] { preview->PageSetupDlg(); },
        [&] { preview->Print(); },
        [&] { preview->Find(); },
        [&] { preview->Clear(); },
        [&] { preview->AddPage(); },
        [&] { preview->DeletePage(); },
    };
    Integer runs = 0;
    std::vector<bool> offered;
    // Runs inside the refresh, where the engine would be preparing. The button states are read
    // before the commands are tried, and a command that started another refresh would raise the
    // count above 1.
    FakeConfig().OnRun = [&](TzmoReport*) {
        ++runs;
        Sample->FillPortrait(12);
        offered = {form->PrintB->GetEnabled(), form->OpenB->GetEnabled(), form->PageSettingsB->GetEnabled(),
                   form->ExpandAllMI->GetVisible()};
        for (const auto& command : commands)
            command();
        // Handles posted messages while the refresh is still on the stack, so a delayed close or
        // free would strike here, where it does harm, and not after the test has stopped looking.
        Driver.ProcessEvents();
    };
    form->CollapseAllMI->Click();
    Driver.ProcessEvents();
    FakeConfig().OnRun = nullptr;
    ASSERT_TRUE(form) << "the window was freed under the refresh";
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(offered, std::vector<bool>(4, false));
    EXPECT_TRUE(report->GetTerminated()) << "Esc stops the refresh";
    EXPECT_TRUE(form->GetVisible());
    EXPECT_EQ(preview->PageCount(), 12);
    // Opening, page setup, printing and finding would each have put up a dialog had they not been
    // held back.
    EXPECT_TRUE(Driver.ModalCaptions.empty());
    EXPECT_TRUE(Driver.Dialogs.empty());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(form->PrintB->GetEnabled()) << "the commands come back after it";
    EXPECT_TRUE(form->ExpandAllMI->GetVisible());
    form->Close();
    Driver.ProcessEvents();
    EXPECT_FALSE(form);
}

// A file of fewer pages than the number of the page shown, or opened into
// an emptied preview, is listed page by page as its store holds it.
TEST_F(PreviewForm, OpeningAShorterFileListsItsPages)
{
    auto* header = new TzmoGroupHeader(Sample->Portrait);
    header->SetName(QStringLiteral("GroupHeader1"));
    header->DrillDown = true;
    // Replaces the 12 pages from SetUp by two, which are then saved as the short file. The run
    // below refills the store with five.
    Sample->Pages->Clear();
    Sample->Fill({Sample->Portrait, Sample->Landscape});
    auto form = Open();
    TzmoPreview* preview = form->PreviewControl();
    QTemporaryDir dir;
    const String file = dir.filePath(QStringLiteral("two.zmq"));
    // The answer is queued before the click, because the dialog opens inside it.
    Driver.ChooseFiles({file});
    Driver.Click(form->SaveB, Point(5, 5));
    FakeConfig().OnRun = [&](TzmoReport*) { Sample->FillPortrait(5); };
    form->ExpandAllMI->Click();
    Driver.ProcessEvents();
    FakeConfig().OnRun = nullptr;
    Driver.Click(form->LastB, Point(5, 5));
    ASSERT_EQ(preview->GetPageNo(), 5);

    // The store, the workspace and the thumbnails keep counts of their own, so they are compared
    // one by one, with the page number and its edit.
    const auto expectTwoPages = [&](const char* Road) {
        EXPECT_EQ(preview->PageCount(), 2) << Road;
        EXPECT_EQ(preview->Workspace()->PageList->GetCount(), 2) << Road;
        EXPECT_EQ(preview->Thumbnails()->PageList->GetCount(), 2) << Road;
        EXPECT_EQ(preview->GetPageNo(), 1) << Road;
        EXPECT_EQ(form->PageE->GetText(), "1") << Road;
    };
    Driver.ChooseFiles({file});
    Driver.Click(form->OpenB, Point(5, 5));
    expectTwoPages("after the last of five pages");

    // Clearing leaves the preview at page 0, so this road has no old page to go back to, while the
    // first one had page 5 of a file with two.
    preview->Clear();
    preview->LoadFromFile(file);
    expectTwoPages("after the pages were cleared");
}

TEST_F(PreviewForm, FullScreenAndMinimising)
{
    auto form = Open();
    // Kept for comparison, since full screen takes the border away and has to give back the one
    // the window had.
    const TFormBorderStyle border = form->GetBorderStyle();
    Driver.PressKey(VK_F11);
    EXPECT_TRUE(form->GetFullScreen());
    EXPECT_EQ(form->GetBorderStyle(), bsNone);
    EXPECT_EQ(form->GetWindowState(), wsMaximized);
    EXPECT_FALSE(form->ToolBar->GetVisible());
    EXPECT_FALSE(form->StatusBar->GetVisible());
    Driver.DoubleClick(form->PreviewControl()->Workspace(), Point(5, 5));
    EXPECT_FALSE(form->GetFullScreen()) << "a double click on the page area leaves full screen";
    EXPECT_EQ(form->GetBorderStyle(), border);
    EXPECT_EQ(form->GetWindowState(), wsNormal);
    EXPECT_TRUE(form->ToolBar->GetVisible());
    Driver.PressKey(VK_F11);
    Driver.PressKey(VK_F11);
    EXPECT_FALSE(form->GetFullScreen());
    // Qt hides a window whose flags change, so the widget itself is asked as well as the form.
    EXPECT_TRUE(form->Widget()->isVisible()) << "the window shows again after full screen";

    form->Perform(WM_SYSCOMMAND, 0xF020, 0);
    Driver.ProcessEvents();
    EXPECT_EQ(form->GetWindowState(), wsMinimized) << "the window goes down with the application";
    Application->Restore();
    EXPECT_EQ(form->GetWindowState(), wsNormal);
}

// The window manager's minimise button takes the whole application down;
// bringing either window back from the task bar restores them all.
TEST_F(PreviewForm, MinimisedByTheWindowManagerAndBroughtBack)
{
    // Fresh windows are made for both directions, so the second round does not start from states
    // the first one left.
    for (bool bringBackPreview : {true, false}) {
        SCOPED_TRACE(bringBackPreview ? "the preview comes back" : "the other window comes back");
        TForm other(nullptr);
        other.Show();
        auto form = Open();
        // Goes through the window itself and not through a system command as in the test above, so
        // the application learns of it from the change of state.
        Driver.MinimizeWindow(form.get());
        EXPECT_EQ(form->GetWindowState(), wsMinimized);
        EXPECT_EQ(other.GetWindowState(), wsMinimized) << "the application went down with it";
        EXPECT_TRUE(other.Widget()->isMinimized());

        Driver.BringBackWindow(bringBackPreview ? static_cast<TCustomForm*>(form.get()) : &other);
        EXPECT_EQ(form->GetWindowState(), wsNormal);
        EXPECT_EQ(other.GetWindowState(), wsNormal);
        EXPECT_FALSE(form->Widget()->isMinimized());
        EXPECT_FALSE(other.Widget()->isMinimized());
    }
}

TEST_F(PreviewForm, ShowReportOpensTheWindowAndPreparesIntoIt)
{
    FakeConfig().OnRun = [this](TzmoReport*) {
        Sample->Fill({Sample->Portrait, Sample->Landscape, Sample->Portrait},
                     {QStringLiteral("Cash journal, page 1"), QStringLiteral("Page 2"), QStringLiteral("Page 3")});
    };
    TzmoReport* report = Sample->Report.get();
    // Modal makes ShowReport return only after the window has closed. The handler below therefore
    // reads everything while it is open and copies it out for the checks that follow.
    report->GetPreviewOptions()->Modal = true;
    report->GetReportOptions()->Name = QStringLiteral("Journal");
    QImage image;
    String caption;
    String status;
    Driver.OnModal([&](TCustomForm& form) {
        auto& preview = dynamic_cast<TzmoPreviewForm&>(form);
        caption = form.GetCaption();
        // Lets time pass and pending events run, so that the status and the picture show the
        // prepared report.
        Driver.Advance(60);
        Driver.ProcessEvents();
        status = preview.StatusBar->GetPanels()->Items(0)->GetText();
        image = Driver.Grab(&preview);
        // Ends the modal loop; without it ShowReport would not return.
        form.Close();
    });
    report->ShowReport();
    EXPECT_EQ(caption, "Journal");
    EXPECT_EQ(status, "Page 1 of 3");
    ASSERT_FALSE(image.isNull());
    // The picture is written only when the variable names a folder, so an ordinary run leaves no
    // file.
    if (const QByteArray folder = qgetenv("CJ_PREVIEW_PNG"); !folder.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("preview-window.png")));
}
