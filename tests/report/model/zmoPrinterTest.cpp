/*
 * Runs the printer list and its printers against made-up devices, without touching a real one.
 * With() installs a device list, drops the old printer objects and has new ones built; the tests
 * then set view or print parameters and look at the printer, at the TPrinter behind it and at the
 * record of what was printed. Documents go through BeginDoc, BeginPage, drawing, EndPage and
 * EndDoc, or end early with Abort. The last test needs no printer: it draws on a TzmoPrinterCanvas
 * over an image and measures the text.
 */
#include "zmoPrinter.h"

#include "zmorcClass.h"

#include "GuiDriver.h"
#include "StdCtrls.h"

#include <functional>

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Builds a device with two fixed papers, a custom one numbered 256 and no bins. A Dpi of 0 gives a
// device that its printer refuses to work with.
TPrinterDeviceInfo Device(const String& Name, Integer Dpi = 300)
{
    TPrinterDeviceInfo device;
    device.Name = Name;
    device.Papers = {{9, "A4", 210, 297}, {11, "A5", 148, 210}, {256, "Own", 0, 0}};
    device.DefaultPaper = 9;
    device.DpiX = device.DpiY = Dpi;
    // The fraction is there to show rounding: a printer reports these margins as 4.
    device.MarginLeft = device.MarginTop = device.MarginRight = device.MarginBottom = 4.2;
    return device;
}

class Printers : public ::testing::Test {
protected:
    // Loads the built-in texts, among them the words Virtual, Custom and Default that the tests
    // expect as names.
    void SetUp() override { zmorcClassInitialization(); }
    void TearDown() override
    {
        // The device source goes first, so that a printer list built after the free no longer sees
        // this test's devices.
        SetPrinterDevicesForTesting(nullptr);
        zmoFreePrinters();
    }
    // The lambda keeps its own copy of List, since it is called after this function has returned.
    // The old printers are freed once the new source is in place, so zmoPrinters() builds from it.
    // Pointers obtained through an earlier With() are dead after this call.
    static TzmoPrinters* With(TPrinterDeviceList List)
    {
        SetPrinterDevicesForTesting([List] { return List; });
        zmoFreePrinters();
        return zmoPrinters();
    }
};

} // namespace

TEST_F(Printers, NoDeviceGivesTheVirtualPrinter)
{
    TzmoPrinters* printers = With({});
    ASSERT_EQ(printers->Count(), 1);
    EXPECT_EQ(printers->Printers(), QStringList{"Virtual"});
    EXPECT_FALSE(printers->RealPrintersPresent());
    EXPECT_EQ(printers->GetActivePrinterIndex(), 0);
    TzmoCustomPrinter* printer = printers->Printer();
    // The custom paper takes index 0, which is why papers 9 and 11 are found at the index equal to
    // their number.
    ASSERT_EQ(printer->PaperList.size(), 67u);
    EXPECT_EQ(printer->PaperList[0].Name, "Custom");
    EXPECT_EQ(printer->PaperList[0].Number, 256);
    EXPECT_EQ(printer->PaperList[9].Number, 9);
    // Every name leads back to its own paper.
    for (const TzmoPrinterChoice& paper : printer->PaperList)
        EXPECT_EQ(printer->PaperNameToNumber(paper.Name), paper.Number) << paper.Name.toStdString();
    // Unknown names fall back to a usable number, 256 for paper and 7 for a bin, while BinIndex()
    // reports an unlisted bin as -1.
    EXPECT_EQ(printer->PaperNameToNumber("no such paper"), 256);
    EXPECT_EQ(printer->BinNameToNumber("no such bin"), 7);
    EXPECT_EQ(printer->PaperIndex(11), 11);
    EXPECT_EQ(printer->BinIndex(3), -1);
    // Until a paper is chosen it holds its default one, A4 portrait.
    EXPECT_EQ(printer->Paper, 9);
    EXPECT_EQ(printer->PaperWidth, 210);
    EXPECT_EQ(printer->PaperHeight, 297);

    // The zero sizes are not used for a listed paper: A4 gives 210 x 297, swapped for landscape.
    printer->SetViewParams(9, 0, 0, poLandscape);
    EXPECT_EQ(printer->PaperWidth, 297);
    EXPECT_EQ(printer->PaperHeight, 210);
    EXPECT_EQ(printer->LeftMargin, 5);
    EXPECT_EQ(printer->BottomMargin, 5);
    // Number 49 ends up as the custom paper 256, and this time the passed 100 x 50 counts.
    printer->SetViewParams(49, 100, 50, poPortrait);
    EXPECT_EQ(printer->Paper, 256);
    EXPECT_EQ(printer->PaperWidth, 100);
    EXPECT_EQ(printer->PaperHeight, 50);
}

TEST_F(Printers, DevicesAndTheDefault)
{
    // The default is spelled in another case than the device, yet index 1 becomes active; names
    // are matched without regard to case.
    TzmoPrinters* printers = With({{Device("Office"), Device("Cash Desk")}, "cash desk"});
    EXPECT_TRUE(printers->RealPrintersPresent());
    EXPECT_EQ(printers->IndexOf("OFFICE"), 0);
    EXPECT_EQ(printers->GetActivePrinterIndex(), 1);
    TzmoCustomPrinter* printer = printers->Printer();
    EXPECT_TRUE(printer->InitDone);
    EXPECT_EQ(printer->Port, "");
    EXPECT_EQ(printer->DefaultPaperNo, 9);
    EXPECT_EQ(printer->DefaultPaperWidth, 210);
    EXPECT_EQ(printer->LeftMargin, 4);
    ASSERT_EQ(printer->PaperList.size(), 3u); // "Custom", then A4 and A5 (256 skipped)
    EXPECT_EQ(printer->PaperList[2].Name, "A5");
    // The device lists no bins, so what remains is the Default entry the printer adds itself.
    ASSERT_EQ(printer->BinList.size(), 1u);
    EXPECT_EQ(printer->BinList[0].Name, "Default");

    // A custom size lays out on A4 in that orientation, keeping the size.
    printer->SetViewParams(256, 100, 50, poLandscape);
    EXPECT_EQ(printer->Paper, 256);
    EXPECT_EQ(printer->PaperWidth, 100);
    EXPECT_EQ(printer->PaperHeight, 50);
    EXPECT_EQ(static_cast<TzmoPrinter*>(printer)->Device()->Paper(), 9);
    EXPECT_EQ(static_cast<TzmoPrinter*>(printer)->Device()->Orientation(), poLandscape);
    printer->SetViewParams(11, 0, 0, poPortrait);
    EXPECT_EQ(printer->PaperWidth, 148);

    // A default that is not listed selects the first printer.
    EXPECT_EQ(With({{Device("Office"), Device("Cash Desk")}, "gone"})->GetActivePrinterIndex(), 0);
    // An empty default name gives index 0 as well. The printers used earlier in this test were
    // freed by these With() calls and must not be touched here.
    EXPECT_EQ(With({{Device("Office")}, ""})->GetActivePrinterIndex(), 0);
}

TEST_F(Printers, ADeviceWithoutResolutionIsNotValid)
{
    // The device without resolution is still listed and made active as the default; the refusal
    // comes when it is used.
    TzmoPrinters* printers = With({{Device("Broken", 0), Device("Good")}, "Broken"});
    TzmoCustomPrinter* broken = printers->Printer();
    EXPECT_FALSE(broken->InitDone);
    EXPECT_THROW(broken->SetViewParams(9, 0, 0, poPortrait), Exception);
    // Written as try and catch because the message is compared too. Index 0 is already active, and
    // choosing it again still raises the exception.
    try {
        printers->SetActivePrinterIndex(0);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Printer selected is not valid");
    }
    for (const auto& refused : std::vector<std::function<void()>>{
             [&] { broken->SetPrintParams(9, 0, 0, poPortrait, 7, 1, 1); }, [&] { broken->BeginDoc(); }}) {
        try {
            refused();
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Printer selected is not valid");
        }
    }
    broken->PropertiesDlg(); // does nothing
    // The refusals above leave the list usable: switching to the good device works.
    printers->SetActivePrinterIndex(1);
    EXPECT_TRUE(printers->Printer()->InitDone);
}

TEST_F(Printers, PrintParamsReachTheDevice)
{
    TPrinterDeviceInfo device = Device("Desk", 254); // 10 pixels a millimetre
    device.Bins = {{15, "Tray 2"}};
    // The record is a shared pointer, so the copies of the device made by With() write into the
    // same record that is read below.
    device.Record = std::make_shared<TPrintRecord>();
    TzmoCustomPrinter* printer = With({{device}, "Desk"})->Printer();
    ASSERT_EQ(printer->BinList.size(), 2u);
    EXPECT_EQ(printer->BinNameToNumber("Tray 2"), 15);
    TPrinter* target = static_cast<TzmoPrinter*>(printer)->Device();

    // Duplex is the page's mode plus one: 4 writes simplex, 1 leaves it.
    target->Duplex = pdLongSide;
    // Duplex was set to the long side first, so reading simplex proves that 4 was written.
    printer->SetPrintParams(9, 0, 0, poPortrait, 7, 4, 1);
    EXPECT_EQ(target->Duplex, pdSimplex);
    // 3 writes the short side, and the 1 that follows must leave it there.
    printer->SetPrintParams(9, 0, 0, poPortrait, 7, 3, 1);
    printer->SetPrintParams(9, 0, 0, poPortrait, 7, 1, 1);
    EXPECT_EQ(target->Duplex, pdShortSide);
    EXPECT_EQ(target->Bin, 7); // the default bin leaves the device's source

    // A custom size is a portrait sheet turned as asked; a bin chosen in
    // the properties wins.
    printer->Bin = 15;
    // The 100 x 50 landscape request is stored as a 50 x 100 sheet plus the orientation. Bin 7 is
    // asked for here, but the 15 set above reaches the device.
    printer->SetPrintParams(256, 100, 50, poLandscape, 7, 2, 3);
    EXPECT_EQ((std::tuple{printer->Paper, printer->PaperWidth, printer->PaperHeight}), (std::tuple{256, 50.0, 100.0}));
    EXPECT_EQ(printer->Orientation, poLandscape);
    EXPECT_EQ((std::tuple{target->Copies, target->Duplex, target->Bin}), (std::tuple{3, pdLongSide, 15}));
    EXPECT_EQ(printer->LeftMargin, 4);

    printer->Title = "Journal";
    printer->FileName = "/tmp/journal.prn";
    printer->BeginDoc();
    EXPECT_TRUE(printer->Printing);
    printer->BeginPage();
    printer->Canvas->GetBrush()->SetColor(clBlack);
    printer->Canvas->FillRect(Rect(0, 0, 10, 10));
    printer->EndPage();
    printer->EndDoc();
    EXPECT_FALSE(printer->Printing);
    // The chosen bin lasts for one document; -1 means that none is chosen.
    EXPECT_EQ(printer->Bin, -1);

    const TPrintRecord& record = *device.Record;
    EXPECT_EQ(record.Events, (QStringList{"BeginDoc Journal > /tmp/journal.prn", "EndDoc > /tmp/journal.prn"}));
    ASSERT_EQ(record.Pages.size(), 1u);
    const QImage& page = record.Pages[0].Image;
    // At 10 pixels a millimetre the 50 x 100 sheet is 500 x 1000 pixels, and the 4.2 mm margins
    // take 42 from each edge, leaving 416 x 916.
    EXPECT_EQ(page.size(), QSize(500 - 84, 1000 - 84)); // the printable part, landscape
    EXPECT_EQ(page.pixel(9, 9), qRgb(0, 0, 0));
    // The filled rectangle excludes its right and bottom edge: 0 to 9 is black, 10 is still paper.
    EXPECT_EQ(page.pixel(10, 10), qRgb(255, 255, 255));

    // Title and file name stay set after a document, so the next ones are recorded with the same
    // values.
    printer->BeginDoc();
    printer->BeginPage();
    printer->Abort();
    EXPECT_FALSE(printer->Printing);
    printer->BeginRAWDoc();
    printer->WriteRAWDoc("\x1b@slip");
    printer->EndRAWDoc();
    // The first two events belong to the document checked above. The aborted page is not added to
    // the record, so the page count stays at 1.
    EXPECT_EQ(record.Events.mid(2), (QStringList{"BeginDoc Journal > /tmp/journal.prn", "Abort > /tmp/journal.prn",
                                                 "BeginRaw Journal > /tmp/journal.prn", "EndRaw > /tmp/journal.prn"}));
    EXPECT_EQ(record.Pages.size(), 1u);
    EXPECT_EQ(record.Raw, "\x1b@slip");
}

// The properties dialog lists the paper sources; the one chosen is used
// until the document ends. Cancel changes nothing.
TEST_F(Printers, PropertiesChooseThePaperSource)
{
    TGuiDriver driver;
    TPrinterDeviceInfo device = Device("Desk");
    device.Bins = {{15, "Tray 2"}, {4, "Manual"}};
    device.Record = std::make_shared<TPrintRecord>();
    TzmoCustomPrinter* printer = With({{device}, "Desk"})->Printer();
    TPrinter* target = static_cast<TzmoPrinter*>(printer)->Device();
    String offered;
    driver.OnModal([&](TCustomForm& Form) {
        TListBox* sources = nullptr;
        // The list box is found by its type, so the test does not depend on its name or place in
        // the dialog.
        for (Integer i = 0; i < Form.GetComponentCount(); ++i)
            if (auto* list = dynamic_cast<TListBox*>(Form.GetComponent(i)))
                sources = list;
        ASSERT_NE(sources, nullptr);
        offered = sources->GetItems()->GetCommaText();
        // Index 0 is the automatic source and the device's bins follow in their order, so index 2
        // is Manual with number 4.
        sources->SetItemIndex(2);
        Form.SetModalResult(mrOk);
    });
    printer->PropertiesDlg();
    EXPECT_EQ(offered, "Automatic,\"Tray 2\",Manual");
    EXPECT_EQ(printer->Bin, 4);
    // Bin 15 is requested, but the 4 chosen in the dialog wins.
    printer->SetPrintParams(9, 0, 0, poPortrait, 15, 1, 1);
    EXPECT_EQ(target->Bin, 4);

    driver.OnModal(nullptr); // Cancel
    printer->PropertiesDlg();
    EXPECT_EQ(printer->Bin, 4);
    // Even a document without pages ends the choice.
    printer->BeginDoc();
    printer->EndDoc();
    EXPECT_EQ(printer->Bin, -1);
}

// Text on a printer canvas keeps its point size at the page's resolution,
// also when a font of another resolution is set just before drawing.
TEST(PrinterCanvas, TextKeepsItsPointSize)
{
    TGuiDriver driver;
    QImage page(1200, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    // Qt wants dots per metre: 600 dpi divided by 0.0254 m is about 23622.
    page.setDotsPerMeterX(qRound(600 / 0.0254));
    page.setDotsPerMeterY(qRound(600 / 0.0254));
    TzmoPrinterCanvas canvas;
    QPainter pagePainter(&page);
    canvas.SetPage(&pagePainter);
    TFont screenFont;
    screenFont.SetSize(10);
    canvas.GetFont()->Assign(&screenFont);
    // 10 pt at 600 dpi is 10 * 600 / 72 = 83.3 pixels; the negative sign marks a character height.
    EXPECT_EQ(canvas.GetFont()->GetHeight(), -83);
    EXPECT_GE(canvas.TextHeight(QStringLiteral("Ag")), 83);

    canvas.GetFont()->SetPixelsPerInch(96);
    canvas.GetFont()->SetSize(12);
    canvas.TextOut(0, 0, QStringLiteral("H"));
    // 12 * 600 / 72 = 100. Had the 96 dpi set above been kept, the height would be -16.
    EXPECT_EQ((std::pair{canvas.GetFont()->GetSize(), canvas.GetFont()->GetHeight()}), (std::pair{12, -100}));
    // The canvas lets go of the painter before the painter ends.
    canvas.SetPage(nullptr);
    pagePainter.end();
    // Rows are scanned from the top, so the last dark pixel met gives the lowest row; -1 would
    // mean that nothing was drawn.
    Integer lowestInk = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < 200; ++x)
            if (qGray(page.pixel(x, y)) < 128)
                lowestInk = y;
    EXPECT_GT(lowestInk, 60); // a 12 pt capital is about 70 pixels tall here
}
