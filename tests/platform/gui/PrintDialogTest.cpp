// The print and printer setup dialogs over the print devices, and the rich
// edit printing on the device they chose.
#include "ComCtrls.h"
#include "ControlFixtures.h"
#include "Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Serves two made-up printers to the code under test. The installed callback returns a copy of
// Devices from this object, so the fixture has to outlive each dialog and print job of its test.
// Office is the default although Desk comes first, so a dialog that simply selected the first
// entry would not pass.
struct PrintDevicesFixture : FormFixture {
    PrintDevicesFixture()
    {
        for (const char* name : {"Desk", "Office"}) {
            TPrinterDeviceInfo device;
            device.Name = name;
            device.DpiX = device.DpiY = 100;
            // Held by shared pointer: the lists the callback returns are copies, but they point to
            // this same record, and Record() therefore sees what was printed through them.
            device.Record = std::make_shared<TPrintRecord>();
            Devices.Devices.push_back(device);
        }
        Devices.Devices[0].Papers = {{9, "A4", 210, 297}, {11, "A5", 148, 210}};
        Devices.Devices[0].DefaultPaper = 9;
        Devices.Devices[1].Papers = {{1, "Letter", 215.9, 279.4}};
        Devices.Devices[1].DefaultPaper = 1;
        Devices.DefaultName = "Office";
        SetPrinterDevicesForTesting([this] { return Devices; });
        ResetPrintDestinationForTesting(); // what another test chose is not this one's
        SetDialogHandler(nullptr); // the dialogs themselves show
    }
    ~PrintDevicesFixture()
    {
        // The callback captures this, so it is taken out before Devices is destroyed.
        SetPrinterDevicesForTesting(nullptr);
        ResetPrintDestinationForTesting();
    }

    const TPrintRecord& Record(int Index) const { return *Devices.Devices[size_t(Index)].Record; }

    // Runs Answer on the dialog that opens next, then presses OK.
    static void AnswerNextDialog(std::function<void(QDialog&)> Answer)
    {
        // Execute blocks in its own modal loop, so the answer must be queued before Execute is
        // called; the zero timer fires once that loop runs. Answer is captured by value because
        // this function has returned by then. What the callers capture by reference is still
        // alive, as their test is waiting inside Execute.
        QTimer::singleShot(0, [Answer] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            Answer(*dialog);
            dialog->accept();
        });
    }

    TPrinterDeviceList Devices;
};

template <typename TWidget>
TWidget* Child(QDialog& Dialog, const char* Name)
{
    // Looks the widget up by type and object name, so the names used in these tests must match
    // those the dialogs give their controls. EXPECT is used since ASSERT cannot leave a function
    // that returns a value.
    auto* widget = Dialog.findChild<TWidget*>(QString::fromLatin1(Name));
    EXPECT_NE(widget, nullptr) << Name;
    return widget;
}

} // namespace

TEST(PrintDialogs, PrintDialogListsTheDevicesAndKeepsTheChoice)
{
    PrintDevicesFixture f;
    TPrintDialog dialog(nullptr);
    dialog.SetOptions(TPrintDialogOptions{poPageNums});
    // Set before Execute so that the pages 2 to 4 entered below lie within the dialog's range.
    dialog.SetMaxPage(9);
    QStringList listed;
    // Runs inside Execute; listed is filled there and compared after it returns.
    f.AnswerNextDialog([&](QDialog& form) {
        auto* printers = Child<QComboBox>(form, "Printers");
        for (int i = 0; i < printers->count(); ++i)
            listed << printers->itemText(i);
        EXPECT_EQ(printers->currentText(), "Office") << "the default device first";
        printers->setCurrentText("Desk");
        Child<QSpinBox>(form, "Copies")->setValue(3);
        Child<QRadioButton>(form, "Pages")->setChecked(true);
        Child<QSpinBox>(form, "FromPage")->setValue(2);
        Child<QSpinBox>(form, "ToPage")->setValue(4);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(listed, (QStringList{"Desk", "Office"}));
    EXPECT_EQ(dialog.GetPrinterName(), "Desk");
    EXPECT_EQ(dialog.GetCopies(), 3);
    EXPECT_EQ(dialog.GetPrintRange(), prPageNums);
    EXPECT_EQ((std::pair{dialog.GetFromPage(), dialog.GetToPage()}), (std::pair{2, 4}));
    // The choice is kept twice: in the dialog's own properties, and in the shared destination that
    // later printing reads.
    EXPECT_EQ(CurrentPrintDestination().PrinterName, "Desk");
    EXPECT_EQ(CurrentPrintDestination().Copies, 3);
    EXPECT_EQ(CurrentPrintDestination().FileName, "");
}

TEST(PrintDialogs, PrinterSetupChoosesPaperAndOrientationOfTheChosenDevice)
{
    PrintDevicesFixture f;
    TPrinterSetupDialog setup(nullptr);
    QStringList papers;
    f.AnswerNextDialog([&](QDialog& form) {
        auto* list = Child<QComboBox>(form, "Papers");
        EXPECT_EQ(list->currentText(), "Letter") << "the default device's default paper";
        // The printer goes first: A5 is in Desk's list alone, so it could not be picked while
        // Office was chosen.
        Child<QComboBox>(form, "Printers")->setCurrentText("Desk");
        for (int i = 0; i < list->count(); ++i)
            papers << list->itemText(i);
        list->setCurrentText("A5");
        Child<QRadioButton>(form, "Landscape")->setChecked(true);
    });
    ASSERT_TRUE(setup.Execute());
    EXPECT_EQ(papers, (QStringList{"A4", "A5"})) << "the papers follow the printer";
    const TPrintDestination& destination = CurrentPrintDestination();
    EXPECT_EQ(destination.PrinterName, "Desk");
    // 11 is the number the fixture gives A5 among Desk's papers.
    EXPECT_EQ(destination.Paper, 11);
    EXPECT_EQ(destination.Orientation, poLandscape);

    // The rich edit prints on that device, paper and orientation, with the
    // copies of the print dialog.
    TPrintDialog print(nullptr);
    // Just the copies are touched here, so printer, paper and orientation have to carry over from
    // the setup dialog.
    f.AnswerNextDialog([](QDialog& form) { Child<QSpinBox>(form, "Copies")->setValue(2); });
    ASSERT_TRUE(print.Execute());
    auto* edit = f.Add<TRichEdit>(8, 8, 300, 200);
    f.ShowForm();
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << QString("Line %1 of the journal").arg(i);
    edit->SetText(lines.join('\n'));
    edit->Print("Journal");
    const TPrintRecord& record = f.Record(0);
    EXPECT_EQ(record.Events, (QStringList{"BeginDoc Journal", "EndDoc"}));
    ASSERT_GE(record.Pages.size(), 2u) << "80 lines take more than one A5 page";
    EXPECT_TRUE(f.Record(1).Events.isEmpty());
    for (const TPrintRecord::Page& page : record.Pages) {
        EXPECT_EQ((std::tuple{page.Paper, page.Orientation, page.Copies}), (std::tuple{11, poLandscape, 2}));
        // One pixel that is not white is enough; both loops stop at it.
        bool inked = false;
        for (int y = 0; y < page.Image.height() && !inked; ++y)
            for (int x = 0; x < page.Image.width() && !inked; ++x)
                inked = page.Image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_TRUE(inked) << "every page holds text";
    }
}

TEST(PrintDialogs, CancelledDialogsChangeNothing)
{
    PrintDevicesFixture f;
    TPrintDialog print(nullptr);
    print.SetPrinterName("Office");
    print.SetCopies(2);
    // Queued by hand because AnswerNextDialog always ends with accept, and this dialog has to be
    // rejected after its fields were changed.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        Child<QComboBox>(*form, "Printers")->setCurrentText("Desk");
        Child<QSpinBox>(*form, "Copies")->setValue(5);
        form->reject();
    });
    EXPECT_FALSE(print.Execute());
    EXPECT_EQ((std::pair{print.GetPrinterName(), print.GetCopies()}), (std::pair{QString("Office"), 2}));
    // Neither the name set on the dialog object beforehand nor the one picked in the form reaches
    // the shared destination.
    EXPECT_EQ(CurrentPrintDestination().PrinterName, "") << "the default printer stays the destination";
}
