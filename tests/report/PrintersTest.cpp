/*
 * Checks the list of printers built from a replaceable source of devices: names, papers, bins, the
 * choice of the active printer and the page size that results from a paper, a size and an
 * orientation. A test passes its devices to With, which installs them, discards the existing list
 * and has a new one built. That list is shared by the whole program, so TearDown removes the
 * source and frees the list again. Pointers taken from an earlier With are not valid after the
 * next one.
 */
#include "zmoPrinter.h"

#include "zmorcClass.h"

#include <gtest/gtest.h>

namespace {

TPrinterDeviceInfo Device(const String& Name, Integer Dpi = 300)
{
    TPrinterDeviceInfo device;
    device.Name = Name;
    // The third paper has number 256, which also stands for the custom size, so it is left out of
    // the printer's list.
    device.Papers = {{9, "A4", 210, 297}, {11, "A5", 148, 210}, {256, "Own", 0, 0}};
    device.DefaultPaper = 9;
    device.DpiX = device.DpiY = Dpi;
    // The printer reports whole millimetres: 4.2 becomes 4.
    device.MarginLeft = device.MarginTop = device.MarginRight = device.MarginBottom = 4.2;
    return device;
}

class Printers : public ::testing::Test {
protected:
    void SetUp() override { zmorcClassInitialization(); }
    void TearDown() override
    {
        // The source goes first, so a list built after this no longer sees the test's devices.
        SetPrinterDevicesForTesting(nullptr);
        zmoFreePrinters();
    }
    static TzmoPrinters* With(TPrinterDeviceList List)
    {
        // The list is captured by value because the source is called after With has returned.
        SetPrinterDevicesForTesting([List] { return List; });
        // An existing list would be returned unchanged, so it has to go before the new devices can
        // count.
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
    ASSERT_EQ(printer->PaperList.size(), 67u);
    EXPECT_EQ(printer->PaperList[0].Name, "Custom");
    EXPECT_EQ(printer->PaperList[0].Number, 256);
    EXPECT_EQ(printer->PaperList[9].Number, 9);
    // Every name leads back to its own paper.
    for (const TzmoPrinterChoice& paper : printer->PaperList)
        EXPECT_EQ(printer->PaperNameToNumber(paper.Name), paper.Number) << paper.Name.toStdString();
    // Unknown names do not fail but give a fallback: 256, the custom size, for a paper and 7 for a
    // bin.
    EXPECT_EQ(printer->PaperNameToNumber("no such paper"), 256);
    EXPECT_EQ(printer->BinNameToNumber("no such bin"), 7);
    EXPECT_EQ(printer->PaperIndex(11), 11);
    EXPECT_EQ(printer->BinIndex(3), -1);

    // A listed paper brings its own size, so the zeros are not used; landscape turns 210 x 297
    // into 297 x 210.
    printer->SetViewParams(9, 0, 0, poLandscape);
    EXPECT_EQ(printer->PaperWidth, 297);
    EXPECT_EQ(printer->PaperHeight, 210);
    EXPECT_EQ(printer->LeftMargin, 5);
    EXPECT_EQ(printer->BottomMargin, 5);
    // Number 49 ends as the custom paper 256, which takes the size passed in. Portrait does not
    // swap it: 100 stays the width although it is the larger side.
    printer->SetViewParams(49, 100, 50, poPortrait);
    EXPECT_EQ(printer->Paper, 256);
    EXPECT_EQ(printer->PaperWidth, 100);
    EXPECT_EQ(printer->PaperHeight, 50);
}

TEST_F(Printers, DevicesAndTheDefault)
{
    // The default is written in another case than the device name and still selects index 1.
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
    ASSERT_EQ(printer->BinList.size(), 1u);
    EXPECT_EQ(printer->BinList[0].Name, "Default");

    // A custom size lays out on A4 in that orientation, keeping the size.
    printer->SetViewParams(256, 100, 50, poLandscape);
    EXPECT_EQ(printer->Paper, 256);
    EXPECT_EQ(printer->PaperWidth, 100);
    EXPECT_EQ(printer->PaperHeight, 50);
    // The device is set to paper 9 while the printer itself goes on reporting 256 and 100 x 50.
    EXPECT_EQ(static_cast<TzmoPrinter*>(printer)->Device()->Paper(), 9);
    EXPECT_EQ(static_cast<TzmoPrinter*>(printer)->Device()->Orientation(), poLandscape);
    // Back on a listed paper, the custom size from the call before must not linger: A5 gives 148.
    printer->SetViewParams(11, 0, 0, poPortrait);
    EXPECT_EQ(printer->PaperWidth, 148);

    // A default that is not listed selects the first printer.
    EXPECT_EQ(With({{Device("Office"), Device("Cash Desk")}, "gone"})->GetActivePrinterIndex(), 0);
    EXPECT_EQ(With({{Device("Office")}, ""})->GetActivePrinterIndex(), 0);
}

TEST_F(Printers, ADeviceWithoutResolutionIsNotValid)
{
    // A resolution of 0 does not remove the device. It stays in the list and even becomes active
    // as the default, but with InitDone false.
    TzmoPrinters* printers = With({{Device("Broken", 0), Device("Good")}, "Broken"});
    TzmoCustomPrinter* broken = printers->Printer();
    EXPECT_FALSE(broken->InitDone);
    EXPECT_THROW(broken->SetViewParams(9, 0, 0, poPortrait), Exception);
    // Caught by hand because the text of the message is checked too.
    try {
        printers->SetActivePrinterIndex(0);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Printer selected is not valid");
    }
    // The refused selection does no lasting harm: the good printer can still be chosen.
    printers->SetActivePrinterIndex(1);
    EXPECT_TRUE(printers->Printer()->InitDone);
    // Being valid is not enough to start a document here; BeginDoc still throws.
    EXPECT_THROW(printers->Printer()->BeginDoc(), Exception);
}
