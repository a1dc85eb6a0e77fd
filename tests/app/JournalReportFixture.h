// The query window over a generated journal of many rows, with what the
// journal report must print computed from the report's own geometry: the
// rows of each page, from the printable height of the page, the band
// heights and the rule that a row goes to a new page when it does not fit
// above the page footer.
#pragma once

#include "Amounts.h"
#include "IniFiles.h"
#include "PreparedPagesDump.h"
#include "QueryFixture.h"
#include "zmoDesgn.h"
#include "zmoPreviewForm.h"
#include "zmoPrintDialog.h"
#include "zmoPrinter.h"

#include <QFile>
#include <QProcess>

#include <array>

// The five printed texts of one row: 日期, 摘要, 收入金额, 支出金额, 余额.
using TPrintedRow = std::array<String, 5>;

// One prepared page as the canonical dump gives it.
struct TPreparedPage {
    std::vector<TPrintedRow> Rows;
    String PageNumber;               // the text of the page footer's memo
    std::vector<String> Texts;       // every memo text of the page
};

// Rows 1 … Count: dates from 2016-05-01 on, Chinese summaries that name the
// row, an income on every third row, an expense on the others but every
// seventh, which has no amount at all, and exact running balances.
inline std::vector<TJournalRow> GeneratedJournal(Integer Count)
{
    std::vector<TJournalRow> rows;
    TAmount balance = StoredAmount(QStringLiteral("1000"));
    for (Integer i = 1; i <= Count; ++i) {
        TJournalRow row;
        row.No = i;
        row.Date = FormatDateTime(QStringLiteral("yyyy-mm-dd"), EncodeDate(2016, 5, 1) + (i - 1) / 3);
        row.Summary = QStringLiteral(u"第%1笔：购买办公用品与差旅报销").arg(i);
        const String amount = QStringLiteral("%1.%2").arg(10 + i % 90).arg(i % 100, 2, 10, QChar(u'0'));
        if (i % 7 == 0) {
        } else if (i % 3 == 0) {
            row.Income = amount;
            balance += StoredAmount(amount);
        } else {
            row.Expense = amount;
            balance -= StoredAmount(amount);
        }
        row.Balance = AmountText(balance);
        row.Person = QStringLiteral(u"张三");
        row.Voucher = QStringLiteral("V%1").arg(i);
        rows.push_back(row);
    }
    return rows;
}

class JournalReportTest : public QueryTest {
protected:
    void TearDown() override
    {
        FailOnAlarms();
        zmoFreePrinters();
        QueryTest::TearDown();
    }

    TzmoReport* Report() const { return Form5->zmoReport1; }
    // The PDF printer made the default one, printing into PdfFile.
    void UsePdfPrinter()
    {
        PdfFile = Folder.path() + QStringLiteral("/journal.pdf");
        TIniFile printing(Folder.path() + QStringLiteral("/printing.ini"));
        printing.WriteString(QStringLiteral("Printing"), QStringLiteral("PdfFile"), PdfFile);
        printing.WriteString(QStringLiteral("Printing"), QStringLiteral("Default"), QStringLiteral("PDF"));
        zmoFreePrinters();
    }
    // 打印预览 pressed; InPreview runs in the preview window once its pages
    // are built, Designer in each designer window it opens, Dialog (else
    // OnDialog) in any other window shown over them.
    void WithPreview(const std::function<void(TzmoPreviewForm&)>& InPreview,
                     const std::function<void(TzmoDesignerForm&)>& Designer,
                     const std::function<void(TCustomForm&)>& Dialog = {})
    {
        Driver.OnModal([&](TCustomForm& Form) {
            if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form)) {
                Designer(*designer);
                return;
            }
            Driver.Advance(60);
            Driver.ProcessEvents();
            if (auto* preview = dynamic_cast<TzmoPreviewForm*>(&Form))
                InPreview(*preview);
            else if (Dialog)
                Dialog(Form);
            else if (OnDialog)
                OnDialog(Form);
        });
        Click(Form5->ToolButton1);
        Driver.OnModal(nullptr);
    }
    // 打印预览, then the preview's Edit button: Designer works in the
    // designer and closes it; back in the preview the pages are dumped and
    // printed through the print dialog's OK. Answers the dump.
    String DesignThenPrint(const std::function<void(TzmoDesignerForm&)>& Designer)
    {
        String dump;
        const std::function<void(TCustomForm&)> others = OnDialog;
        OnDialog = [&](TCustomForm& Form) {
            if (auto* dialog = dynamic_cast<TzmoPrintDialog*>(&Form)) {
                Driver.Click(dialog->OkB, TPoint(5, 5));
                Driver.ProcessEvents();
            } else if (others) {
                others(Form);
            }
        };
        WithPreview(
            [&](TzmoPreviewForm& Preview) {
                Driver.Click(Preview.DesignerB, TPoint(5, 5));
                Driver.ProcessEvents();
                dump = DumpPreparedPages(Report()->PreviewPages());
                Driver.Click(Preview.PrintB, TPoint(5, 5));
                Driver.ProcessEvents();
            },
            Designer);
        OnDialog = others;
        return dump;
    }
    // The text of the printed PDF (UsePdfPrinter), as pdftotext reads it.
    String PdfText() const
    {
        EXPECT_TRUE(QFile::exists(PdfFile));
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {PdfFile, QStringLiteral("-")});
        pdftotext.waitForFinished(60000);
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
    // The modal dialogs WithPreview meets that are neither preview nor
    // designer; without it they close at once.
    std::function<void(TCustomForm&)> OnDialog;
    TzmoComponent* Object(const char* Name) const { return Report()->FindObject(QString::fromLatin1(Name)); }

    // The journal of Count generated rows, the query window showing all.
    void ShowJournal(Integer Count)
    {
        AddRows(GeneratedJournal(Count));
        ShowQueryWindow();
    }

    // The five texts of every row the grid shows, in its order, as the
    // query gives them; the current row stays. The grid is told nothing
    // while the walk runs, so it repaints once at its end, not per row.
    std::vector<TPrintedRow> GridRows()
    {
        TADOQuery* query = Form5->ADOQuery1;
        const Integer current = query->GetRecNo();
        std::vector<TPrintedRow> rows;
        const char16_t* fields[] = {u"日期", u"摘要", u"收入金额", u"支出金额", u"余额"};
        query->DisableControls();
        auto enable = qScopeGuard([query] { query->EnableControls(); });
        for (query->First(); !query->GetEof(); query->Next()) {
            TPrintedRow row;
            for (size_t i = 0; i < row.size(); ++i)
                row[i] = query->FieldByName(QString::fromUtf16(fields[i]))->GetAsString();
            rows.push_back(row);
        }
        if (current > 0)
            query->SetRecNo(current);
        return rows;
    }

    // The number of rows on each page for a journal of Rows rows.
    std::vector<Integer> RowsPerPage(Integer Rows) const
    {
        auto* page = dynamic_cast<TzmoReportPage*>(Report()->Pages(1));
        const Extended pageHeight = (page->GetPaperHeight() - page->TopMargin - page->BottomMargin) * jq01cm;
        const Extended header = Object("Header1")->GetHeight();
        const Extended row = Object("MasterData1")->GetHeight();
        const Extended footer = Object("PageFooter1")->GetHeight();
        std::vector<Integer> pages{0};
        Extended y = header;
        for (Integer i = 0; i < Rows; ++i) {
            if (pageHeight - footer - y < row) {
                pages.push_back(0);
                y = 0;
            }
            y += row;
            ++pages.back();
        }
        return pages;
    }

    // 打印预览 pressed; the preview window, once its preparation ran, read
    // through the prepared pages and closed.
    std::vector<TPreparedPage> Preview()
    {
        String dump;
        Driver.OnModal([&](TCustomForm& Form) {
            PreviewState = Form.GetWindowState();
            PreviewBounds = Form.GetBoundsRect();
            Driver.Advance(60);
            Driver.ProcessEvents();
            if (auto* preview = dynamic_cast<TzmoPreviewForm*>(&Form))
                PreviewTexts = {preview->GetCaption(), preview->CancelB->GetCaption(),
                                preview->StatusBar->GetPanels()->Items(0)->GetText()};
            dump = DumpPreparedPages(Report()->PreviewPages());
        });
        Click(Form5->ToolButton1);
        Driver.OnModal(nullptr);
        return ParseDump(dump);
    }

    // Error and warning boxes of the preview and the designer fail the test
    // unless it expected them: a test that does takes them from the driver.
    void FailOnAlarms()
    {
        for (const String& text : Driver.TakeAlarms())
            ADD_FAILURE() << "unexpected box: " << text.toStdString();
    }

    // The pages of a canonical dump: a row for each MasterData1 with the
    // texts of its memos, the page number, every memo text.
    static std::vector<TPreparedPage> ParseDump(const String& Dump)
    {
        std::vector<TPreparedPage> pages;
        const std::map<String, Integer> rowColumns{{"Memo2", 0}, {"Memo3", 1}, {"Memo4", 2}, {"Memo8", 3},
                                                   {"Memo9", 4}};
        for (const String& line : Dump.split(u'\n', Qt::SkipEmptyParts)) {
            const Integer index = line.section(u' ', 0, 0).toInt();
            while (Integer(pages.size()) <= index)
                pages.emplace_back();
            TPreparedPage& page = pages[index];
            const String name = line.section(u' ', 1, 1).section(u'.', 1);
            const Integer textAt = line.indexOf(QStringLiteral(" u="));
            const String text = textAt < 0 ? String() : line.mid(textAt + 3);
            if (name == QStringLiteral("MasterData1"))
                page.Rows.emplace_back();
            if (const auto column = rowColumns.find(name); column != rowColumns.end())
                page.Rows.back()[column->second] = text;
            if (!text.isEmpty())
                page.Texts.push_back(text);
            if (name == QStringLiteral("Memo1"))
                page.PageNumber = text;
        }
        return pages;
    }

    // The window state and bounds of the last preview window while it was
    // open; its caption, its close button's and its page counter's texts.
    TWindowState PreviewState = wsNormal;
    TRect PreviewBounds;
    std::vector<String> PreviewTexts;
    // Where the PDF printer prints (UsePdfPrinter).
    String PdfFile;
};
