// The print dialog as printing opens it: what the user chooses reaches the
// report's print options, the printer list and the printed sheets.
#include "fakes/ReportFakes.h"

#include "ControlPlaces.h"
#include "GuiDriver.h"
#include "zmoClass.h"
#include "zmoPreviewPages.h"
#include "zmoPrintDialog.h"
#include "zmoPrinter.h"
#include "zmoReportLibrary.h"

#include <QWidget>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

TPrinterDeviceInfo Device(const String& Name, std::vector<TPrinterPaper> Papers)
{
    TPrinterDeviceInfo device;
    device.Name = Name;
    device.Papers = std::move(Papers);
    device.DefaultPaper = 9;
    device.DpiX = device.DpiY = 25;
    device.Record = std::make_shared<TPrintRecord>();
    return device;
}

class PrintDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeReportLibrary();
        desk = Device("Desk", {{8, "A3", 297, 420}, {9, "A4", 210, 297}});
        slip = Device("Slip", {{9, "A4", 210, 297}, {11, "A5", 148, 210}});
        SetPrinterDevicesForTesting([this] { return TPrinterDeviceList{{desk, slip}, "Desk"}; });
        zmoFreePrinters();
        zmoEngineClass = TFakeEngine::StaticClass();
        report = std::make_unique<TzmoReport>(nullptr);
        zmoEngineClass = nullptr;
        options = report->GetPrintOptions();
    }
    void TearDown() override
    {
        Application->SetBiDiMode(bdLeftToRight);
        zmoExecutePrintDialog = nullptr;
        SetDialogHandler(nullptr);
        SetPrinterDevicesForTesting(nullptr);
        zmoFreePrinters();
    }
    // Opens the dialog as printing does; Act works in it while it shows.
    // True for OK.
    bool Execute(const std::function<void(TzmoPrintDialog&)>& Act)
    {
        driver.OnModal([&](TCustomForm& Form) { Act(dynamic_cast<TzmoPrintDialog&>(Form)); });
        TzmoDuplexMode duplex = dmNone;
        const bool ok = zmoExecutePrintDialog(report.get(), duplex);
        chosenDuplex = duplex;
        return ok;
    }
    // The user picks item Index of a list with the keyboard.
    void Choose(TComboBox* List, Integer Index)
    {
        List->SetFocus();
        while (List->GetItemIndex() < Index)
            driver.PressKey(VK_DOWN);
        while (List->GetItemIndex() > Index)
            driver.PressKey(VK_UP);
    }
    void Ok(TzmoPrintDialog& Dialog) { driver.Click(Dialog.OkB, Point(5, 5)); }
    // What the copies box shows on the screen.
    QImage CopiesShown(TzmoPrintDialog& Dialog)
    {
        const TPoint box = Dialog.CopiesPB->ClientToScreen(Point(0, 0));
        const QPoint at = Dialog.Widget()->mapFromGlobal(QPoint(box.X, box.Y));
        return driver.Grab(&Dialog).copy(QRect(at, QSize(Dialog.CopiesPB->GetWidth(), Dialog.CopiesPB->GetHeight())));
    }
    String Current() const { return zmoPrinters()->Printer()->Name; }
    TGuiDriver driver;
    TPrinterDeviceInfo desk;
    TPrinterDeviceInfo slip;
    std::unique_ptr<TzmoReport> report;
    TzmoPrintOptions* options = nullptr;
    TzmoDuplexMode chosenDuplex = dmNone;
};

} // namespace

TEST_F(PrintDialog, ShowsAndWritesThePrintOptions)
{
    options->Copies = 3;
    options->Collate = false;
    options->PageNumbers = "2-4";
    options->Reverse = true;
    options->PrintMode = pmJoin;
    options->PrintOnSheet = 8;
    ASSERT_TRUE(Execute([&](TzmoPrintDialog& d) {
        EXPECT_EQ(d.CopiesE->GetText(), "3");
        EXPECT_FALSE(d.CollateCB->GetChecked());
        // Ticking Collate changes the picture, drawn over the form's colour.
        const QImage uncollated = CopiesShown(d);
        driver.Click(d.CollateCB, Point(5, 5));
        ASSERT_TRUE(d.CollateCB->GetChecked());
        const QImage collated = CopiesShown(d);
        EXPECT_NE(collated, uncollated);
        const COLORREF form = ColorToRGB(d.GetColor());
        for (const QImage& picture : {uncollated, collated}) {
            EXPECT_EQ(picture.pixel(0, picture.height() - 1), qRgb(form & 0xFF, (form >> 8) & 0xFF, (form >> 16) & 0xFF));
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    ASSERT_NE(picture.pixel(x, y), qRgb(255, 0, 255)) << "the picture's background shows";
        }
        driver.Click(d.CollateCB, Point(5, 5));
        EXPECT_TRUE(d.PageNumbersRB->GetChecked());
        EXPECT_EQ(d.OrderCB->GetItemIndex(), 1);
        EXPECT_EQ(d.PagPageSizeCB->GetText(), "A3");
        EXPECT_TRUE(d.PagPageSizeCB->GetEnabled());
        Choose(d.DuplexCB, 2);
        Choose(d.PrintPagesCB, 2);
        Ok(d);
    }));
    EXPECT_EQ((std::tuple{options->Copies, options->PageNumbers, options->PrintPages, options->PrintOnSheet}),
              (std::tuple{3, String("2-4"), ppEven, 8}));
    EXPECT_EQ(chosenDuplex, dmHorizontal);

    // Print mode Default always stores the custom sheet; "Current page"
    // stores the page the preview shows; an emptied copies field is one copy.
    report->PreviewPages()->PreviewPageNo = 7;
    ASSERT_TRUE(Execute([&](TzmoPrintDialog& d) {
        Choose(d.PrintModeCB, pmDefault);
        EXPECT_EQ(d.PagPageSizeCB->GetItemIndex(), 0);
        EXPECT_FALSE(d.PagPageSizeCB->GetEnabled());
        d.CurPageRB->SetChecked(true);
        d.CopiesE->SetText("");
        Ok(d);
    }));
    EXPECT_EQ((std::tuple{options->Copies, options->PageNumbers, options->PrintMode, options->PrintOnSheet}),
              (std::tuple{1, String("7"), pmDefault, zmoCustomPaper}));

    // A mode other than Default offers A4 at first.
    ASSERT_TRUE(Execute([&](TzmoPrintDialog& d) {
        Choose(d.PrintModeCB, pmScale);
        EXPECT_EQ(d.PagPageSizeCB->GetText(), "A4");
        Ok(d);
    }));
    EXPECT_EQ(options->PrintOnSheet, 9);
}

TEST_F(PrintDialog, ChoosingPrinters)
{
    options->PrintMode = pmSplit;
    options->PrintOnSheet = 8;
    // Cancel brings the former printer back; the sheet the new printer
    // lacks goes back to "Default".
    EXPECT_FALSE(Execute([&](TzmoPrintDialog& d) {
        EXPECT_EQ(d.PagPageSizeCB->GetText(), "A3");
        Choose(d.PrintersCB, 1);
        EXPECT_EQ(Current(), "Slip");
        EXPECT_EQ(d.PagPageSizeCB->GetItemIndex(), 0);
        EXPECT_EQ(d.PagPageSizeCB->GetItems()->GetCommaText(), "Default,A4,A5");
        driver.Click(d.CancelB, Point(5, 5));
    }));
    EXPECT_EQ(Current(), "Desk");
    EXPECT_EQ(options->PrintOnSheet, 8);

    // Printing to a file: the name gets ".prn"; cancelling the file dialog
    // cancels the print but keeps the printer chosen.
    String offered;
    SetDialogHandler([&](TDialogRequest& Request) {
        auto* files = dynamic_cast<TSaveDialog*>(Request.Dialog);
        if (!files)
            return Integer(mrCancel);
        offered = files->GetFilter();
        files->SetFileName("/tmp/journal.pdf");
        return Integer(mrOk);
    });
    ASSERT_TRUE(Execute([&](TzmoPrintDialog& d) {
        Choose(d.PrintersCB, 1);
        d.FileCB->SetChecked(true);
        Ok(d);
    }));
    EXPECT_EQ(offered, "Printer files (*.prn)|*.prn");
    EXPECT_EQ(zmoPrinters()->Printer()->FileName, "/tmp/journal.prn");
    EXPECT_EQ(Current(), "Slip");

    SetDialogHandler([](TDialogRequest&) { return Integer(mrCancel); });
    options->Copies = 5;
    EXPECT_FALSE(Execute([&](TzmoPrintDialog& d) {
        Choose(d.PrintersCB, 0);
        d.FileCB->SetChecked(true);
        d.CopiesE->SetText("2");
        Ok(d);
    }));
    EXPECT_EQ(Current(), "Desk");
    EXPECT_EQ(options->Copies, 5);
}

// With the application right to left the dialog opens mirrored: each
// control at the mirrored place in its parent, the copies picture moved
// but drawn as it is, and the dialog works as before.
TEST_F(PrintDialog, RightToLeftApplicationMirrorsTheDialog)
{
    std::vector<TControlPlace> leftToRight;
    QImage copies;
    EXPECT_FALSE(Execute([&](TzmoPrintDialog& d) {
        EXPECT_EQ(d.OkB->GetBoundsRect(), Rect(394, 302, 469, 327));
        leftToRight = ControlPlaces(d);
        copies = CopiesShown(d);
        driver.Click(d.CancelB, Point(5, 5));
    }));

    Application->SetBiDiMode(bdRightToLeft);
    EXPECT_TRUE(Execute([&](TzmoPrintDialog& d) {
        EXPECT_EQ(d.OkB->GetBoundsRect(), Rect(88, 302, 163, 327));
        EXPECT_EQ(ControlPlaces(d), Mirrored(leftToRight));
        EXPECT_EQ(CopiesShown(d), copies);
        Choose(d.PrintPagesCB, ppOdd);
        Ok(d);
    }));
    EXPECT_EQ(options->PrintPages, ppOdd);
}

// Print with the dialog: the copies typed reach the printer; the options
// are the report's own again afterwards.
TEST_F(PrintDialog, PrintingThroughTheDialog)
{
    auto* pages = dynamic_cast<TzmoPreviewPages*>(report->PreviewPages());
    auto* page = new TzmoReportPage(report.get());
    page->SetName("Page1");
    pages->Initialize();
    pages->AddSourceObjects(page);
    pages->BeginPass();
    pages->AddPage(page);
    pages->Finish();
    options->Collate = false;
    driver.OnModal([&](TCustomForm& Form) {
        auto& d = dynamic_cast<TzmoPrintDialog&>(Form);
        d.CopiesE->SetText("");
        d.CopiesE->SetFocus();
        driver.TypeText("4x");
        Ok(d);
    });
    ASSERT_TRUE(pages->Print());
    ASSERT_EQ(desk.Record->Pages.size(), 1u);
    EXPECT_EQ(desk.Record->Pages[0].Copies, 4);
    EXPECT_EQ(options->Copies, 1);

    driver.OnModal(nullptr); // closes with Cancel
    EXPECT_FALSE(pages->Print());
    EXPECT_EQ(desk.Record->Pages.size(), 1u);
}

// A report freed while its print dialog is open prints nothing on OK, and
// neither the dialog nor the printing touches it.
TEST_F(PrintDialog, AReportFreedWhileTheDialogIsOpenPrintsNothing)
{
    TzmoPreviewPages* pages = dynamic_cast<TzmoPreviewPages*>(report->PreviewPages());
    driver.OnModal([&](TCustomForm& Form) {
        report.reset();
        Ok(dynamic_cast<TzmoPrintDialog&>(Form));
    });
    EXPECT_FALSE(pages->Print());
    EXPECT_FALSE(report) << "the dialog was shown";
    EXPECT_TRUE(desk.Record->Pages.empty());
    driver.OnModal(nullptr);
}
