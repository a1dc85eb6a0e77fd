// 打印 of the query window: the print dialog, then the journal report on the
// PDF printer that printing.ini names as the default.
#include "JournalReportFixture.h"
#include "zmoPrintDialog.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

struct TPdfPage {
    double Width = 0;
    double Height = 0;
};

// The size of every page of a PDF file, in points, as pdfinfo reads them.
std::vector<TPdfPage> PdfPages(const String& FileName)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("100000"), FileName});
    info.waitForFinished(60000);
    const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                  QRegularExpression::MultilineOption);
    std::vector<TPdfPage> pages;
    for (const auto& match : size.globalMatch(QString::fromUtf8(info.readAllStandardOutput())))
        pages.push_back({match.captured(1).toDouble(), match.captured(2).toDouble()});
    return pages;
}

} // namespace

class JournalReportPrintTest : public JournalReportTest {
protected:
    void SetUp() override
    {
        JournalReportTest::SetUp();
        PdfFile = Folder.path() + QStringLiteral("/journal.pdf");
        TIniFile printing(Folder.path() + QStringLiteral("/printing.ini"));
        printing.WriteString(QStringLiteral("Printing"), QStringLiteral("PdfFile"), PdfFile);
        printing.WriteString(QStringLiteral("Printing"), QStringLiteral("Default"), QStringLiteral("PDF"));
        zmoFreePrinters();
    }

    // 打印 pressed; the print dialog answered with its OK or Cancel button.
    void Print(bool Ok)
    {
        Driver.OnModal([&](TCustomForm& Form) {
            auto* dialog = dynamic_cast<TzmoPrintDialog*>(&Form);
            ASSERT_NE(dialog, nullptr);
            DialogPrinter = dialog->PrintersCB->GetText();
            Driver.Click(Ok ? dialog->OkB : dialog->CancelB, TPoint(5, 5));
            Driver.ProcessEvents();
        });
        Click(Form5->ToolButton3);
        Driver.OnModal(nullptr);
    }

    String PdfFile;
    String DialogPrinter;
};

TEST_F(JournalReportPrintTest, OkPrintsThePreviewsPagesOnA4IntoThePdfFile)
{
    const std::vector<Integer> perPage = RowsPerPage(200);
    const Integer rows = perPage[0] + perPage[1] + 3;
    ShowJournal(rows);
    const size_t previewPages = Preview().size();
    ASSERT_EQ(previewPages, 3u);
    Click(Form5->ToolButton7);

    Print(true);
    EXPECT_EQ(DialogPrinter, QStringLiteral("PDF"));
    ASSERT_TRUE(QFile::exists(PdfFile));
    const std::vector<TPdfPage> pages = PdfPages(PdfFile);
    ASSERT_EQ(pages.size(), previewPages);
    for (const TPdfPage& page : pages) {
        EXPECT_NEAR(page.Width, 595.28, 1);
        EXPECT_NEAR(page.Height, 841.89, 1);
    }
    EXPECT_FALSE(Form5->ADOQuery1->GetActive());
    EXPECT_TRUE(Driver.MessageBoxes.empty());
}

TEST_F(JournalReportPrintTest, CancelWritesNoFile)
{
    ShowJournal(5);
    Print(false);
    EXPECT_EQ(Driver.ModalCaptions.size(), 1u);
    EXPECT_FALSE(QFile::exists(PdfFile));
}

TEST_F(JournalReportPrintTest, AnEmptyResultPrintsOnePage)
{
    ShowJournal(3);
    Search(QStringLiteral(u"没有这样的摘要"));
    Print(true);
    EXPECT_EQ(PdfPages(PdfFile).size(), 1u);
}
