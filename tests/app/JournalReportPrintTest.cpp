// 打印 of the query window: the print dialog, then the journal report on the
// PDF printer that printing.ini names as the default.
#include "JournalReportFixture.h"
#include "zmoPrintDialog.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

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

// A word of a PDF page as pdftotext -bbox places it, in points from the
// page's top left corner.
struct TPdfWord {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    String Text;
};

struct TPdfWords {
    double Width = 0;
    double Height = 0;
    std::vector<TPdfWord> Words;
};

String RunPdfToText(const QStringList& Arguments)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), Arguments);
    pdftotext.waitForFinished(60000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

std::vector<TPdfWords> PdfWords(const String& FileName)
{
    const String html = RunPdfToText({QStringLiteral("-bbox"), FileName, QStringLiteral("-")});
    const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    std::vector<TPdfWords> pages;
    for (const String& line : html.split(u'\n')) {
        if (const auto match = page.match(line); match.hasMatch())
            pages.push_back({match.captured(1).toDouble(), match.captured(2).toDouble(), {}});
        else if (const auto match = word.match(line); match.hasMatch() && !pages.empty())
            pages.back().Words.push_back({match.captured(1).toDouble(), match.captured(2).toDouble(),
                                          match.captured(3).toDouble(), match.captured(4)});
    }
    return pages;
}

// The words of a page in lines, top to bottom, each left to right.
std::vector<std::vector<TPdfWord>> Lines(std::vector<TPdfWord> Words)
{
    std::sort(Words.begin(), Words.end(), [](const TPdfWord& a, const TPdfWord& b) {
        return std::tie(a.Top, a.Left) < std::tie(b.Top, b.Left);
    });
    std::vector<std::vector<TPdfWord>> lines;
    for (const TPdfWord& word : Words) {
        if (lines.empty() || word.Top - lines.back().front().Top > 3)
            lines.emplace_back();
        lines.back().push_back(word);
    }
    for (auto& line : lines)
        std::sort(line.begin(), line.end(), [](const TPdfWord& a, const TPdfWord& b) { return a.Left < b.Left; });
    return lines;
}

} // namespace

class JournalReportPrintTest : public JournalReportTest {
protected:
    void SetUp() override
    {
        JournalReportTest::SetUp();
        UsePdfPrinter();
    }

    // 打印 pressed; the print dialog answered with its OK or Cancel button.
    void Print(bool Ok)
    {
        Driver.OnModal([&](TCustomForm& Form) {
            auto* dialog = dynamic_cast<TzmoPrintDialog*>(&Form);
            ASSERT_NE(dialog, nullptr);
            DialogPrinter = dialog->PrintersCB->GetText();
            DialogTexts.clear();
            DialogTexts.push_back(dialog->GetCaption());
            for (Integer i = 0; i < dialog->GetComponentCount(); ++i)
                if (auto* control = dynamic_cast<TControl*>(dialog->GetComponent(i)); control && control->GetVisible())
                    if (const String caption = control->GetCaption(); !caption.isEmpty())
                        DialogTexts.push_back(caption);
            Driver.Click(Ok ? dialog->OkB : dialog->CancelB, TPoint(5, 5));
            Driver.ProcessEvents();
        });
        Click(Form5->ToolButton3);
        Driver.OnModal(nullptr);
    }

    // The five columns of a printed row, in points from the sheet's left
    // edge: the left edges of the row's bordered cells.
    std::array<double, 5> ColumnLefts() const
    {
        auto* page = dynamic_cast<TzmoReportPage*>(Report()->Pages(1));
        const double margin = page->LeftMargin * 72 / 25.4;
        std::array<double, 5> lefts{};
        const char* cells[] = {"Shape6", "Shape7", "Shape8", "Shape9", "Shape10"};
        for (size_t i = 0; i < lefts.size(); ++i)
            lefts[i] = margin + Object(cells[i])->GetLeft() * 72 / 96;
        return lefts;
    }

    // A line of words as a printed row: each word in the cell it starts in.
    TPrintedRow RowOf(const std::vector<TPdfWord>& Line) const
    {
        const std::array<double, 5> lefts = ColumnLefts();
        TPrintedRow row;
        for (const TPdfWord& word : Line) {
            size_t column = 0;
            while (column + 1 < lefts.size() && word.Left >= lefts[column + 1])
                ++column;
            row[column] += row[column].isEmpty() ? word.Text : u' ' + word.Text;
        }
        return row;
    }

    // The rows as the sheet shows them: a summary wider than its cell
    // keeps its first line, the one line the cell's height holds (the
    // report's own split of a memo gives it); the rest is not drawn.
    std::vector<TPrintedRow> AsShown(std::vector<TPrintedRow> Rows) const
    {
        TzmoMemoView memo(nullptr);
        memo.Assign(Object("Memo3"));
        for (TPrintedRow& row : Rows) {
            memo.SetText(row[1]);
            memo.InitPart();
            memo.DrawPart();
            row[1] = memo.GetText().trimmed();
        }
        return Rows;
    }

    String DialogPrinter;
    // The caption of the print dialog and of each of its shown controls.
    std::vector<String> DialogTexts;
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

TEST_F(JournalReportPrintTest, CancelWritesNoFileAndTheDialogSpeaksChinese)
{
    ShowJournal(5);
    Print(false);
    for (const char16_t* text : {u"打印", u"打印机", u"名称:", u"属性...", u"打印到文件", u"页码范围", u"全部",
                                 u"份数", u"逐份打印", u"确定", u"取消"})
        EXPECT_NE(std::find(DialogTexts.begin(), DialogTexts.end(), QString::fromUtf16(text)), DialogTexts.end())
            << QString::fromUtf16(text).toStdString();
    for (const char* text : {"Print", "Printer", "Name:", "Properties...", "Print to file", "Pages", "All", "Copies",
                             "Collate", "OK", "Cancel"})
        EXPECT_EQ(std::find(DialogTexts.begin(), DialogTexts.end(), QString::fromLatin1(text)), DialogTexts.end())
            << text;
    EXPECT_EQ(Driver.ModalCaptions.size(), 1u);
    EXPECT_FALSE(QFile::exists(PdfFile));
}

TEST_F(JournalReportPrintTest, AnEmptyResultPrintsOnePage)
{
    ShowJournal(3);
    Search(QStringLiteral(u"没有这样的摘要"));
    Print(true);
    EXPECT_EQ(PdfPages(PdfFile).size(), 1u);
    EXPECT_EQ(RunPdfToText({PdfFile, QStringLiteral("-")}).trimmed(), QStringLiteral("1"));
}

// The printed file read back as a reader gets it: the title and the header
// once, on page 1, each page's number at its bottom right, and every row of
// the grid on the page the preview had it on, column by column, with the
// totals of the window's footers. A summary wider than its cell shows the
// line that fits, with nothing of the next line below it.
TEST_F(JournalReportPrintTest, ThePrintedPdfReadsBackAsTheGridShowsIt)
{
    const std::vector<Integer> perPage = RowsPerPage(200);
    ShowJournal(perPage[0] + perPage[1] + 3);
    Search(QStringLiteral("2016")); // every row by its date, with the footers' totals
    const std::vector<TPrintedRow> grid = GridRows();
    const String income = IncomeFooter();
    const String expense = ExpenseFooter();
    ASSERT_FALSE(income.isEmpty());
    const std::vector<TPreparedPage> preview = Preview();
    ASSERT_EQ(preview.size(), 3u);
    Click(Form5->ToolButton7);
    ASSERT_EQ(GridRows(), grid);
    Print(true);

    const std::vector<TPdfWords> pages = PdfWords(PdfFile);
    ASSERT_EQ(pages.size(), preview.size());
    const QStringList header{u"日期"_s, u"摘要"_s, u"收入"_s, u"支出"_s, u"余额"_s};
    std::vector<TPrintedRow> printed;
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const TPdfWords& page = pages[p];
        std::vector<std::vector<TPdfWord>> lines = Lines(page.Words);
        ASSERT_GE(lines.size(), 2u);
        const std::vector<TPdfWord> number = lines.back();
        lines.pop_back();
        ASSERT_EQ(number.size(), 1u);
        EXPECT_EQ(number[0].Text, QString::number(p + 1));
        EXPECT_GT(number[0].Left, page.Width * 0.75);
        EXPECT_GT(number[0].Top, page.Height * 0.9);
        if (p == 0) {
            ASSERT_GE(lines.size(), 2u);
            ASSERT_EQ(lines[0].size(), 1u);
            const TPdfWord& title = lines[0][0];
            EXPECT_EQ(title.Text, u"现金日记帐"_s);
            EXPECT_NEAR((title.Left + title.Right) / 2, page.Width / 2, page.Width * 0.05);
            EXPECT_LT(title.Top, page.Height * 0.1);
            QStringList headerRead;
            for (const TPdfWord& word : lines[1])
                headerRead << word.Text;
            EXPECT_EQ(headerRead, header);
            lines.erase(lines.begin(), lines.begin() + 2);
        }
        std::vector<TPrintedRow> pageRows;
        for (const auto& line : lines)
            pageRows.push_back(RowOf(line));
        EXPECT_EQ(pageRows, AsShown(preview[p].Rows));
        printed.insert(printed.end(), pageRows.begin(), pageRows.end());
    }
    EXPECT_EQ(printed, AsShown(grid));
    // The journal has summaries that fit their cell and ones that do not.
    EXPECT_EQ(printed.front()[1], grid.front()[1]);
    EXPECT_TRUE(grid.back()[1].startsWith(printed.back()[1]));
    EXPECT_LT(printed.back()[1].size(), grid.back()[1].size());

    // The title and the header words nowhere else.
    const String text = RunPdfToText({QStringLiteral("-layout"), PdfFile, QStringLiteral("-")});
    EXPECT_EQ(text.count(u"现金日记帐"_s), 1);
    for (const String& word : header)
        EXPECT_EQ(text.count(word), 1) << word.toStdString();

    TAmount incomeRead, expenseRead;
    for (const TPrintedRow& row : printed) {
        incomeRead += row[2].isEmpty() ? TAmount() : StoredAmount(row[2]);
        expenseRead += row[3].isEmpty() ? TAmount() : StoredAmount(row[3]);
    }
    EXPECT_EQ(AmountText(incomeRead), AmountText(StoredAmount(income)));
    EXPECT_EQ(AmountText(expenseRead), AmountText(StoredAmount(expense)));
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back()[4], grid.back()[4]);
}
