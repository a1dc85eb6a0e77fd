// The data grid demo's form: its grid written whole as CSV, text and RTF,
// and the CSV file read back by Python's csv module.
#include "DataGridDemo.h"
#include "DBGridQzImpExp.h"
#include "GuiDriver.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

TEST(DataGridDemo, TheGridIsWrittenAsCsvTextAndRtf)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 520, 360);
    TDBGridQz* grid = BuildDataGridDemo(form.get());
    grid->SetBounds(10, 10, 480, 300);
    form->Show();
    driver.ProcessEvents();

    QTemporaryDir folder;
    const struct {
        TClass Writer;
        const char* File;
    } formats[] = {{TDBGridQzExportAsCSV::StaticClass(), "demo.csv"},
                   {TDBGridQzExportAsText::StaticClass(), "demo.txt"},
                   {TDBGridQzExportAsRTF::StaticClass(), "demo.rtf"}};
    for (const auto& format : formats) {
        TFileStream file(folder.filePath(format.File), fmCreate);
        WriteGridAs(format.Writer, grid, &file, true);
    }
    QFile text(folder.filePath("demo.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QStringList lines = AnsiToString(text.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 1 + 200 + 2);
    EXPECT_EQ(lines[0], QStringLiteral("日期\t摘要\t收入金额\t支出金额\t经办人"));
    QFile rtf(folder.filePath("demo.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    EXPECT_EQ(rtf.readAll().count("\\row}"), 1 + 200 + 2);

    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, sys\n"
                                 "with open(sys.argv[1], encoding='gbk', newline='') as f:\n"
                                 "    rows = list(csv.reader(f, delimiter=';', quotechar='\"'))\n"
                                 "sys.stdout.buffer.write('\\n'.join('\\t'.join(r) for r in rows).encode())\n"),
                  folder.filePath("demo.csv")});
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), lines.join(u'\n'));
}
