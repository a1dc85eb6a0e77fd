// The filter row's typed filter applied over a journal-like table of
// 100,000 rows (--rows=N): the handler column's filter cell set to 李四 and
// applied as the data grid demo applies it (the grid's filter string set on
// the table), beside a Python list comprehension keeping the same rows of
// the same values. Each round, interleaved: the grid's filter applied and
// timed, then one Python process that times its comprehension once (its
// start-up and the reading of the rows are not timed). Both must keep the
// same number of rows. Prints the filter string, medians and the ratio:
// filter_row_bench [--rows=N] [--rounds=N]
#include "BenchTiming.h"
#include "DBGridQz.h"
#include "DBGridQzFilter.h"
#include "DbUtilsQz.h"
#include "Forms.h"
#include "GridLibraryQz.h"
#include "MemDataSet.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

const char* const Summaries[] = {"备用金", "办公用品", "差旅费报销", "销售收入", "快递费"};
const char* const Handlers[] = {"张三", "李四", "王五"};

// The table's rows, and the same rows as a Python literal file.
void FillJournal(TMemDataSet* Data, int Rows, const String& PythonRows)
{
    Data->AddColumn("日期", ftDate);
    Data->AddColumn("摘要", ftString, 40);
    Data->AddColumn("收入金额", ftFloat);
    Data->AddColumn("支出金额", ftFloat);
    Data->AddColumn("经办人", ftString, 10);
    QFile file(PythonRows);
    if (!file.open(QIODevice::WriteOnly))
        std::exit(1);
    QByteArray text;
    for (int i = 0; i < Rows; ++i) {
        const bool income = i % 3 == 0;
        const double amount = 10 + i % 97 + (i % 4) * 0.25;
        const String summary = QString::fromUtf8(Summaries[i % 5]);
        const String handler = QString::fromUtf8(Handlers[(i * 7 / 3) % 3]);
        Data->AddRow({VarFromDateTime(42491 + i / 5), Variant(summary), income ? Variant(amount) : Null(),
                      income ? Null() : Variant(amount), Variant(handler)});
        const QByteArray value = QByteArray::number(amount, 'g', 17);
        text += "(" + QByteArray::number(42491 + i / 5) + ",'" + summary.toUtf8() + "'," +
                (income ? value : QByteArray("None")) + "," + (income ? QByteArray("None") : value) + ",'" +
                handler.toUtf8() + "'),\n";
    }
    file.write("rows = [\n" + text + "]\n");
    Data->Open();
}

// Runs the comprehension once in a fresh Python; answers its milliseconds
// and sets Kept to the number of rows it kept.
double PythonOnce(const String& PythonRows, int& Kept)
{
    const QString script = QStringLiteral("import time\n"
                                          "exec(open(%1, encoding='utf-8').read())\n"
                                          "start = time.perf_counter()\n"
                                          "kept = [r for r in rows if r[4] == '李四']\n"
                                          "end = time.perf_counter()\n"
                                          "print((end - start) * 1000, len(kept))\n")
                               .arg(QStringLiteral("'%1'").arg(PythonRows));
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        std::fprintf(stderr, "python3 failed: %s\n", python.readAllStandardError().constData());
        std::exit(1);
    }
    const QList<QByteArray> fields = python.readAllStandardOutput().trimmed().split(' ');
    Kept = fields.value(1).toInt();
    return fields.value(0).toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rows = BenchCount(argc, argv, "--rows=", 100000);
    const int rounds = BenchCount(argc, argv, "--rounds=", 11);
    Application->Initialize();
    InitializeGridLibraryQz();
    {
        QTemporaryDir folder;
        const String pythonRows = folder.filePath(QStringLiteral("rows.py"));
        std::unique_ptr<TForm> form(new TForm(nullptr));
        auto* data = new TMemDataSet(form.get());
        FillJournal(data, rows, pythonRows);
        auto* source = new TDataSource(form.get());
        source->SetDataSet(data);
        auto* grid = new TDBGridQz(form.get());
        grid->SetParent(form.get());
        for (const char* field : {"日期", "摘要", "收入金额", "支出金额", "经办人"})
            grid->GetColumns()->Add()->SetFieldName(QString::fromUtf8(field));
        grid->SetDataSource(source);
        grid->GetSTFilter()->SetVisible(true);
        grid->OnApplyFilter = [grid, data](TObject*) {
            String filter;
            BuildGridFilterString(grid, WriteSTFilterCondition, nullptr, false, true, false, filter);
            data->SetFilter(filter);
            data->SetFiltered(!filter.trimmed().isEmpty());
        };
        TSTColumnFilterQz* handler = grid->GetColumns()->GetColumn(4)->GetSTFilter();
        std::vector<double> ours, python;
        for (int r = 0; r < rounds; ++r) {
            ours.push_back(BenchTime([&] {
                handler->SetExpressionText(QStringLiteral("李四"));
                grid->ApplyFilter();
            }));
            const int kept = data->GetRecordCount();
            if (r == 0)
                std::printf("filter: %s\n", qPrintable(data->GetFilter()));
            handler->SetExpressionText(String());
            grid->ApplyFilter();
            int pythonKept = 0;
            python.push_back(PythonOnce(pythonRows, pythonKept));
            if (kept != pythonKept || data->GetRecordCount() != rows) {
                std::fprintf(stderr, "the grid kept %d rows, Python %d\n", kept, pythonKept);
                return 1;
            }
        }
        BenchCompare("filter row over " + std::to_string(rows) + " rows", ours, "Python list comprehension",
                     python);
    }
    FinalizeGridLibraryQz();
    return 0;
}
