#include "Printers.h"

#include "IniFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PrinterDevices, DefaultComesFromPrintingIni)
{
    QTemporaryDir dir;
    SetUserConfigDirForTesting(dir.path());
    {
        TIniFile settings(dir.filePath("printing.ini"));
        settings.WriteString("Printing", "Default", "Cash Desk");
    }
    EXPECT_EQ(PrinterDevices().DefaultName, "Cash Desk");
    SetUserConfigDirForTesting("");
    EXPECT_EQ(PaperName(9), "A4");
    EXPECT_EQ(PaperName(0), "");
}

TEST(PrinterDevices, LayoutGivesSheetAndPrintableRects)
{
    TPrinterDeviceInfo info;
    info.Name = "Desk";
    info.Papers = {{9, "A4", 210, 297}};
    info.DpiX = info.DpiY = 254; // 10 pixels a millimetre
    info.MarginLeft = 2;
    info.MarginTop = 3;
    info.MarginRight = 4;
    info.MarginBottom = 5;
    TPrinter printer(info);
    EXPECT_EQ(printer.GetPort(), "");
    EXPECT_EQ(printer.Bins().size(), 1u);
    EXPECT_EQ(printer.Bins()[0].Number, 7);
    printer.SetLayout(9, 0, 0, poLandscape);
    EXPECT_EQ(printer.PaperRect(), Rect(0, 0, 2970, 2100));
    EXPECT_EQ(printer.PageRect(), Rect(20, 30, 2930, 2050));
    printer.SetLayout(256, 100, 50, poPortrait); // custom: the given size
    EXPECT_EQ(printer.PaperRect(), Rect(0, 0, 1000, 500));
}
