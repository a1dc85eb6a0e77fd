// The grid's copy as another program reads it, and text another program
// copied pasted into the grid: xclip on a real X server (run under
// xvfb-run with the xcb platform; skipped on any other platform).
#include "Clipbrd.h"
#include "ExportFixture.h"
#include "ImportFixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

bool OnX11()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// Runs a program to its end while this process keeps serving the
// clipboard it owns; answers its standard output.
QByteArray RunServing(TGuiDriver& Driver, const QString& Program, const QStringList& Arguments,
                      const QByteArray& Input = {})
{
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForStarted(5000))
        return "(not started)";
    process.write(Input);
    process.closeWriteChannel();
    QElapsedTimer timer;
    timer.start();
    while (!process.waitForFinished(10) && timer.elapsed() < 20000)
        Driver.ProcessEvents();
    return process.readAllStandardOutput();
}

QByteArray ReadOut(TGuiDriver& Driver, const char* Mime)
{
    return RunServing(Driver, QStringLiteral("xclip"),
                      {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                       QStringLiteral("-t"), QString::fromLatin1(Mime)});
}

} // namespace

TEST(GridClipboardOutside, AnotherProgramReadsTheCopyWithoutTerminators)
{
    if (!OnX11())
        GTEST_SKIP() << "needs the xcb platform";
    ExportFixture f;
    CopyGridToClipboard(f.Grid, true);
    const QByteArray text = f.Text(true).toUtf8();
    EXPECT_EQ(ReadOut(f.Driver, "text/plain"), text);
    const QByteArray csv = AnsiToString(f.Export(TDBGridQzExportAsCSV::StaticClass(), true)).toUtf8();
    const QByteArray csvRead = ReadOut(f.Driver, "text/csv");
    EXPECT_EQ(csvRead, csv);
    EXPECT_EQ(ReadOut(f.Driver, "text/rtf"), f.Export(TDBGridQzExportAsRTF::StaticClass(), true));

    // Python's csv module reads the exact cell texts, Chinese included.
    const QByteArray cells = RunServing(
        f.Driver, QStringLiteral("python3"),
        {QStringLiteral("-c"), QStringLiteral("import csv, io, sys\n"
                                              "text = sys.stdin.buffer.read().decode('utf-8')\n"
                                              "rows = list(csv.reader(io.StringIO(text, newline=''), delimiter=';'))\n"
                                              "sys.stdout.buffer.write('\\n'.join('\\t'.join(r) for r in rows).encode())\n")},
        csvRead);
    EXPECT_EQ(QString::fromUtf8(cells), f.Text(true).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST(GridClipboardOutside, TextWithLinuxLineEndsPastesAsRows)
{
    if (!OnX11())
        GTEST_SKIP() << "needs the xcb platform";
    ImportFixture f;
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-quiet"), QStringLiteral("-i"), QStringLiteral("-t"),
                                          QStringLiteral("text/plain")});
    ASSERT_TRUE(xclip.waitForStarted(5000));
    xclip.write(u"4\t北\n5\tq\n"_qs.toUtf8());
    xclip.closeWriteChannel();
    QElapsedTimer timer;
    timer.start();
    while (Clipboard()->GetAsText() != u"4\t北\n5\tq\n"_qs && timer.elapsed() < 10000)
        f.Driver.ProcessEvents();
    PasteGridFromClipboard(f.Grid);
    xclip.kill();
    xclip.waitForFinished(5000);
    EXPECT_EQ(f.Records(), (QStringList{u"4,北"_qs, "5,q", "3,z"}));
}
