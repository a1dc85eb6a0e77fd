// The designer's settings dialogs opened from a designer window: a test
// printer with papers and bins, and one modal handler that tells the
// designer window from the dialog shown over it.
#pragma once

#include "DesignerFixture.h"
#include "zmoClassPages.h"

class SettingsDialogsFixture : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        TPrinterDeviceInfo device;
        device.Name = QStringLiteral("Desk");
        device.Papers = {{8, QStringLiteral("A3"), 297, 420}, {9, QStringLiteral("A4"), 210, 297}};
        device.DefaultPaper = 9;
        device.DpiX = device.DpiY = 96;
        device.Bins = {{1, QStringLiteral("Upper tray")}, {2, QStringLiteral("Lower tray")}};
        SetPrinterDevicesForTesting([device] { return TPrinterDeviceList{{device}, QStringLiteral("Desk")}; });
        zmoFreePrinters();
        Page = new TzmoReportPage(Report.get());
        Page->SetName(QStringLiteral("Page1"));
        Page->LeftMargin = Page->RightMargin = Page->TopMargin = Page->BottomMargin = 10;
    }
    // Opens the designer; InDesigner runs while it is up and may open a
    // dialog, whose look is Dialog.
    void Design(std::function<void(TzmoDesignerForm&)> InDesigner, std::function<void(TCustomForm&)> Dialog)
    {
        Driver.OnModal([&](TCustomForm& Form) {
            if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form))
                InDesigner(*designer);
            else
                Dialog(Form);
        });
        Report->DesignReport();
        Driver.OnModal(nullptr);
    }

    TzmoReportPage* Page = nullptr;
};
