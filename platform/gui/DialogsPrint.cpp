// The print and printer setup dialogs: forms of our own over the print
// devices of the Printers module, so every print goes through its devices.
#include "Dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Shared by both dialogs, each of which writes its own part: the print dialog sets FileName and
// Copies, the setup dialog sets Paper and Orientation, and both set PrinterName. Paper and
// orientation chosen in setup therefore survive a later print dialog.
TPrintDestination PrintDestination;

// A dialog with OK and Cancel under a form of rows.
class TPrintForm : public QDialog {
public:
    // Layouts hand their widgets to the form as parent, so the bare new calls here and in the
    // ShowDialog methods need no delete: the form lives on the stack and destroys them when it
    // goes.
    explicit TPrintForm(const String& Title)
    {
        setWindowTitle(Title);
        setObjectName(QStringLiteral("PrintForm"));
        auto* layout = new QVBoxLayout(this);
        Rows = new QFormLayout;
        layout->addLayout(Rows);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }

    // The devices' names, Chosen (else the default) selected.
    QComboBox* AddPrinterList(const TPrinterDeviceList& List, const String& Chosen)
    {
        auto* printers = new QComboBox;
        printers->setObjectName(QStringLiteral("Printers"));
        for (const TPrinterDeviceInfo& device : List.Devices)
            printers->addItem(device.Name);
        // findText gives -1 for a printer that is no longer in the list, and the first one is
        // taken then. With no devices the box stays empty, which the callers detect by count() ==
        // 0.
        const int chosen = printers->findText(Chosen.isEmpty() ? List.DefaultName : Chosen);
        printers->setCurrentIndex(chosen < 0 ? 0 : chosen);
        Rows->addRow(QStringLiteral("Printer:"), printers);
        return printers;
    }

    QFormLayout* Rows;
};

// Returns the widget it was given, so that creating and naming fit in one expression while the
// exact widget type is kept for the caller.
template <typename TWidget>
TWidget* Named(TWidget* Widget, const char* Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

} // namespace

const TPrintDestination& CurrentPrintDestination()
{
    return PrintDestination;
}

void ResetPrintDestinationForTesting()
{
    PrintDestination = TPrintDestination();
}

// The destination is filled after Run, not inside ShowDialog, so properties set by a handler reach
// it just as the user's choices do. Copies of 0, the initial value, becomes 1, and FileName is
// emptied unless printing to a file, because a name there redirects the print.
bool TPrintDialog::Execute()
{
    if (!Run(TDialogKind::Print, [this] { return ShowDialog(); }))
        return false;
    PrintDestination.PrinterName = FPrinterName;
    PrintDestination.FileName = FPrintToFile ? FFileName : String();
    PrintDestination.Copies = std::max<Integer>(FCopies, 1);
    return true;
}

// The properties are loaded into the widgets first and written back at the very end, so every way
// of cancelling leaves the dialog object as it was.
bool TPrintDialog::ShowDialog()
{
    const TPrinterDeviceList devices = PrinterDevices();
    TPrintForm form(QStringLiteral("Print"));
    QComboBox* printers =
        form.AddPrinterList(devices, FPrinterName.isEmpty() ? PrintDestination.PrinterName : FPrinterName);
    auto* copies = Named(new QSpinBox, "Copies");
    copies->setRange(1, 9999);
    copies->setValue(std::max<Integer>(FCopies, 1));
    form.Rows->addRow(QStringLiteral("Number of copies:"), copies);
    auto* collate = Named(new QCheckBox(QStringLiteral("Collate")), "Collate");
    collate->setChecked(FCollate);
    form.Rows->addRow(collate);

    // Each radio button's id is its TPrintRange value. This lets button(FPrintRange) find the one
    // to check and checkedId() be cast straight back.
    auto* range = new QButtonGroup(&form);
    auto* all = Named(new QRadioButton(QStringLiteral("All")), "All");
    range->addButton(all, prAllPages);
    form.Rows->addRow(all);
    auto* selection = Named(new QRadioButton(QStringLiteral("Selection")), "Selection");
    range->addButton(selection, prSelection);
    selection->setEnabled(FOptions.Contains(poSelection));
    form.Rows->addRow(selection);
    auto* pages = Named(new QRadioButton(QStringLiteral("Pages")), "Pages");
    range->addButton(pages, prPageNums);
    pages->setEnabled(FOptions.Contains(poPageNums));
    // A limit of 0 means not set: with both unset the range is 1 to 1, and with 3 and 10 it is 3
    // to 10. A maximum below the minimum is raised to it, so the spin boxes never get a reversed
    // range. FromPage 0 then starts at 3 and ToPage 0 at 10.
    const Integer lowest = FMinPage > 0 ? FMinPage : 1;
    const Integer highest = std::max(FMaxPage, lowest);
    auto* from = Named(new QSpinBox, "FromPage");
    auto* to = Named(new QSpinBox, "ToPage");
    for (QSpinBox* page : {from, to}) {
        page->setRange(int(lowest), int(highest));
        page->setEnabled(pages->isEnabled());
    }
    from->setValue(int(std::max(FFromPage, lowest)));
    to->setValue(int(FToPage > 0 ? FToPage : highest));
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(pages);
    pageRow->addWidget(from);
    pageRow->addWidget(new QLabel(QStringLiteral("to")));
    pageRow->addWidget(to);
    form.Rows->addRow(pageRow);
    range->button(FPrintRange)->setChecked(true);

    auto* toFile = Named(new QCheckBox(QStringLiteral("Print to file")), "PrintToFile");
    toFile->setChecked(FPrintToFile);
    toFile->setVisible(FOptions.Contains(poPrintToFile));
    toFile->setEnabled(!FOptions.Contains(poDisablePrintToFile));
    form.Rows->addRow(toFile);

    // OK without a printer counts as a cancel, since there would be no name to store.
    if (form.exec() != QDialog::Accepted || printers->count() == 0)
        return false;
    String file = FFileName;
    if (toFile->isChecked()) {
        // Asked after OK but before any property is written: leaving the file prompt cancels the
        // whole dialog.
        file = QFileDialog::getSaveFileName(&form, QStringLiteral("Print To File"), FFileName, QString(), nullptr,
                                            QFileDialog::DontUseNativeDialog);
        if (file.isEmpty())
            return false;
    }
    FPrinterName = printers->currentText();
    FCopies = copies->value();
    FCollate = collate->isChecked();
    FPrintRange = TPrintRange(range->checkedId());
    FFromPage = from->value();
    FToPage = to->value();
    FPrintToFile = toFile->isChecked();
    FFileName = file;
    return true;
}

bool TPrinterSetupDialog::Execute()
{
    return Run(TDialogKind::PrinterSetup, [this] { return ShowDialog(); });
}

// Works on PrintDestination directly, as this dialog has no properties of its own to hold the
// choices.
bool TPrinterSetupDialog::ShowDialog()
{
    const TPrinterDeviceList devices = PrinterDevices();
    TPrintForm form(QStringLiteral("Print Setup"));
    QComboBox* printers = form.AddPrinterList(devices, PrintDestination.PrinterName);
    auto* papers = Named(new QComboBox, "Papers");
    form.Rows->addRow(QStringLiteral("Paper:"), papers);
    auto* portrait = Named(new QRadioButton(QStringLiteral("Portrait")), "Portrait");
    auto* landscape = Named(new QRadioButton(QStringLiteral("Landscape")), "Landscape");
    form.Rows->addRow(portrait);
    form.Rows->addRow(landscape);
    (PrintDestination.Orientation == poLandscape ? landscape : portrait)->setChecked(true);

    // The chosen printer's papers, the chosen paper (else its default) selected.
    const auto listPapers = [&](int Index) {
        // Runs again for each printer chosen, so the former printer's papers must go first. Index
        // is -1 when there is no printer, and the list then stays empty.
        papers->clear();
        if (Index < 0)
            return;
        // AddPrinterList adds the devices in order and unsorted, so a row of the box is also the
        // index into Devices.
        const TPrinterDeviceInfo& device = devices.Devices[size_t(Index)];
        // If the printer lacks the wanted paper, no row matches and the box keeps the first paper,
        // which it selects by itself when filled.
        const Integer wanted = PrintDestination.Paper != 0 ? PrintDestination.Paper : device.DefaultPaper;
        for (const TPrinterPaper& paper : device.Papers) {
            papers->addItem(paper.Name, paper.Number);
            if (paper.Number == wanted)
                papers->setCurrentIndex(papers->count() - 1);
        }
    };
    // Called once by hand because the printer was selected in AddPrinterList, before the signal
    // was connected.
    listPapers(printers->currentIndex());
    QObject::connect(printers, &QComboBox::currentIndexChanged, &form, listPapers);

    if (form.exec() != QDialog::Accepted || printers->count() == 0)
        return false;
    PrintDestination.PrinterName = printers->currentText();
    // The number was stored as the row's data. A printer without papers gives an invalid variant,
    // which toInt turns into 0, the default paper.
    PrintDestination.Paper = papers->currentData().toInt();
    PrintDestination.Orientation = landscape->isChecked() ? poLandscape : poPortrait;
    return true;
}
