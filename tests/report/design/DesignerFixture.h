// A report opened in the designer window without a display: no printers,
// silent engine, and Design runs a look while the modal window is up.
#pragma once

#include "GuiDriver.h"
#include "Printers.h"
#include "kv_iinterpreter.h"
#include "zmoDesgn.h"
#include "zmoPrinter.h"
#include "zmoReportLibrary.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class DesignerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The designer keeps its settings in the user's store.
        SetUserConfigDirForTesting(ConfigDir.path());
        kvscriptInitialization();
        InitializeReportLibrary();
        SetPrinterDevicesForTesting([] { return TPrinterDeviceList{}; });
        zmoFreePrinters();
        Report->GetEngineOptions()->NewSilentMode = simSilent;
    }
    void TearDown() override
    {
        SetPrinterDevicesForTesting(nullptr);
        zmoFreePrinters();
        SetUserConfigDirForTesting(String());
    }
    // Opens the report's designer modally; Look runs while it is up. The
    // dialogs it opens close unanswered (Cancel).
    void Design(std::function<void(TzmoDesignerForm&)> Look)
    {
        Driver.OnModal([&](TCustomForm& Form) {
            if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form))
                Look(*designer);
        });
        Report->DesignReport();
        Driver.OnModal(nullptr);
    }

    QTemporaryDir ConfigDir;
    TGuiDriver Driver;
    std::unique_ptr<TzmoReport> Report = std::make_unique<TzmoReport>(nullptr);
};
