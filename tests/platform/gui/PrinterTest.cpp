/*
 * Follows a print job from the settings file to what comes out of the device. PrinterDevices()
 * builds the device list from printing.ini in the user's configuration folder, and a TPrinter is
 * made from one entry of that list or from an entry filled in by hand. A document then runs
 * through SetLayout, BeginDoc, NewPage with drawing, and EndDoc or Abort; raw bytes run through
 * BeginRaw, WriteRaw and EndRaw. The output is checked as a PDF read by outside tools, as a record
 * in memory, or as a plain file. Layout and page settings count from the next NewPage on, so they
 * are set before it.
 */
#include "Printers.h"

#include "GuiDriver.h"
#include "IniFiles.h"
#include "SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>

TEST(PrinterDevices, DefaultComesFromPrintingIni)
{
    QTemporaryDir dir;
    SetUserConfigDirForTesting(dir.path());
    {
        // The inner scope ends the TIniFile before PrinterDevices reads the settings.
        TIniFile settings(dir.filePath("printing.ini"));
        settings.WriteString("Printing", "Default", "Cash Desk");
    }
    EXPECT_EQ(PrinterDevices().DefaultName, "Cash Desk");
    SetUserConfigDirForTesting("");
    EXPECT_EQ(PaperName(9), "A4");
    EXPECT_EQ(PaperName(0), "");
}

TEST(PrinterDevices, LayoutGivesSheetAndPrintableRects)
{
    TPrinterDeviceInfo info;
    info.Name = "Desk";
    info.Papers = {{9, "A4", 210, 297}};
    info.DpiX = info.DpiY = 254; // 10 pixels a millimetre
    info.MarginLeft = 2;
    info.MarginTop = 3;
    info.MarginRight = 4;
    info.MarginBottom = 5;
    TPrinter printer(info);
    EXPECT_EQ(printer.GetPort(), "");
    EXPECT_EQ(printer.Bins().size(), 1u);
    // A device that names no bins still offers one, numbered 7. Bins the device does name come
    // after it, as the recording device further down shows.
    EXPECT_EQ(printer.Bins()[0].Number, 7);
    printer.SetLayout(9, 0, 0, poLandscape);
    EXPECT_EQ(printer.PaperRect(), Rect(0, 0, 2970, 2100));
    // Landscape turns the 210 x 297 mm sheet into 2970 x 2100 pixels, but the margins stay with
    // the sides as seen: left 20, top 30, right 2970 - 40 = 2930, bottom 2100 - 50 = 2050.
    EXPECT_EQ(printer.PageRect(), Rect(20, 30, 2930, 2050));
    printer.SetLayout(256, 100, 50, poPortrait); // custom: the given size
    EXPECT_EQ(printer.PaperRect(), Rect(0, 0, 1000, 500));
}

namespace {

// pdfinfo's "Page    N size: W x H pts" lines, as "W x H" rounded to points.
QStringList PdfPageSizes(const QString& File, int Pages)
{
    QProcess pdfinfo;
    // Without a page range pdfinfo prints a single size; with -f and -l it prints a line for each
    // page. If the tool cannot be started the output is empty, so the list is empty and the
    // caller's comparison fails.
    pdfinfo.start("pdfinfo", {"-f", "1", "-l", QString::number(Pages), File});
    pdfinfo.waitForFinished();
    QStringList sizes;
    static const QRegularExpression line(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    for (const QString& text : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split('\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            sizes << QString("%1 x %2").arg(qRound(match.captured(1).toDouble())).arg(qRound(match.captured(2).toDouble()));
    }
    return sizes;
}

TPrinterDeviceInfo PdfPrinterOf(const TPrinterDeviceList& List)
{
    for (const TPrinterDeviceInfo& device : List.Devices)
        if (device.Name == "PDF")
            return device;
    // With no such device a default entry comes back; the caller's ASSERT on the name stops the
    // test then.
    return {};
}

} // namespace

TEST(PrinterDevices, PdfPrinterWritesEachPageOnItsOwnPaper)
{
    TGuiDriver driver; // printing needs the application
    QTemporaryDir dir;
    SetUserConfigDirForTesting(dir.path());
    const QString pdf = dir.filePath("out.pdf");
    {
        TIniFile settings(dir.filePath("printing.ini"));
        settings.WriteString("Printing", "PdfFile", pdf);
        settings.WriteString("Printing", "Default", "PDF");
    }
    // The list is read while the test folder is still set. The folder is reset right after, so the
    // path of the PDF has to travel within the list.
    const TPrinterDeviceList list = PrinterDevices();
    SetUserConfigDirForTesting("");
    EXPECT_EQ(list.DefaultName, "PDF");
    TPrinter printer(PdfPrinterOf(list));
    ASSERT_EQ(printer.GetName(), "PDF");
    EXPECT_EQ(printer.Papers().size(), 66u);
    EXPECT_EQ(printer.Resolution(), (TPoint{600, 600}));

    printer.SetLayout(9, 0, 0, poPortrait);
    // At 600 dots an inch, 210 / 25.4 * 600 = 4960.6 and 297 / 25.4 * 600 = 7015.7, both rounded
    // to the nearest pixel.
    EXPECT_EQ(printer.PaperRect(), Rect(0, 0, 4961, 7016)); // 210 x 297 mm
    EXPECT_EQ(printer.PageRect(), printer.PaperRect());     // margins 0
    printer.BeginDoc("Journal");
    QPainter* page = printer.NewPage();
    page->fillRect(0, 0, 600, 600, Qt::black);
    // Ideographs whose glyphs the font shares with radicals (金, 日).
    const QString title = QString::fromUtf16(u"现金日记帐 2016-05-01 12.50");
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(100);
    page->setFont(font);
    // Starts at x 700, clear of the black square that ends at 600.
    page->drawText(700, 300, title);
    // Changing the layout within an open document leaves the page already begun as it was and
    // shapes the next one.
    printer.SetLayout(11, 0, 0, poLandscape); // A5 across
    printer.NewPage();
    printer.SetLayout(256, 100, 50, poPortrait);
    printer.NewPage();
    printer.EndDoc();
    // In points, 72 to the inch: A4 is 595.3 x 841.9, A5 across 595.3 x 419.5, and 100 x 50 mm is
    // 283.5 x 141.7.
    EXPECT_EQ(PdfPageSizes(pdf, 3), (QStringList{"595 x 842", "595 x 420", "283 x 142"}));
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-l", "1", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished());
    // A shared glyph could be read back as the radical, which looks alike but has another code
    // point, so the strings are compared exactly.
    EXPECT_EQ(QString::fromUtf8(pdftotext.readAllStandardOutput()).trimmed(), title) << "read as written";

    // The finished file goes first; otherwise its presence would hide whether Abort leaves one
    // behind.
    QFile::remove(pdf);
    printer.BeginDoc("Dropped");
    printer.NewPage();
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(PrinterDevices, TestDeviceRecordsDocumentsPagesAndRawBytes)
{
    TPrinterDeviceInfo info;
    info.Name = "Fake";
    info.Papers = {{9, "A4", 210, 297}};
    info.DpiX = info.DpiY = 254; // 10 pixels a millimetre
    // 10 pixels each at left and top, none at right and bottom, which makes the page image 2970 -
    // 10 by 2100 - 10.
    info.MarginLeft = info.MarginTop = 1;
    info.Bins = {{15, "Tray 2"}};
    info.Record = std::make_shared<TPrintRecord>();
    TPrinter printer(info);
    ASSERT_EQ(printer.Bins().size(), 2u);
    EXPECT_EQ(printer.Bins()[1].Name, "Tray 2");

    printer.SetLayout(9, 0, 0, poLandscape);
    printer.Copies = 2;
    printer.Duplex = pdLongSide;
    printer.Bin = 15;
    printer.BeginDoc("Journal");
    printer.NewPage()->fillRect(0, 0, 5, 5, Qt::black);
    // Changed between two pages: the first keeps its 2 copies and the second gets 1, since each
    // page takes the settings at its NewPage.
    printer.Copies = 1;
    printer.NewPage();
    printer.EndDoc();
    EXPECT_THROW(printer.NewPage(), Exception);
    // Set after the document has ended, so the raw events name the file and the document's events
    // do not.
    printer.OutputFile = "/tmp/x.prn";
    printer.BeginRaw("Slip");
    printer.WriteRaw(QByteArray("\x1b@", 2));
    printer.WriteRaw("abc");
    printer.EndRaw();

    const TPrintRecord& record = *info.Record;
    EXPECT_EQ(record.Events, (QStringList{"BeginDoc Journal", "EndDoc", "BeginRaw Slip > /tmp/x.prn", "EndRaw > /tmp/x.prn"}));
    ASSERT_EQ(record.Pages.size(), 2u);
    const TPrintRecord::Page& first = record.Pages[0];
    EXPECT_EQ(first.Paper, 9);
    EXPECT_EQ(first.Orientation, poLandscape);
    EXPECT_EQ((std::tuple{first.Copies, first.Duplex, first.Bin}), (std::tuple{2, pdLongSide, 15}));
    EXPECT_EQ(first.Image.size(), QSize(2960, 2090)); // printable part of the landscape sheet
    // The square covers pixels 0 to 4, so 4 is the last black one and 5 the first white.
    EXPECT_EQ(first.Image.pixel(4, 4), qRgb(0, 0, 0));
    EXPECT_EQ(first.Image.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(first.Image.logicalDpiY(), 254) << "drawing on the page measures at its resolution";
    EXPECT_EQ(record.Pages[1].Copies, 1);
    EXPECT_EQ(record.Raw, QByteArray("\x1b@abc", 5));

    printer.BeginDoc("Dropped");
    printer.NewPage();
    printer.Abort();
    EXPECT_EQ(record.Pages.size(), 2u) << "an aborted document submits nothing";
}

TEST(PrinterDevices, RawOutputGoesIntoTheOutputFile)
{
    QTemporaryDir dir;
    TPrinterDeviceInfo info;
    info.Name = "Queue";
    info.DpiX = info.DpiY = 300;
    TPrinter printer(info);
    printer.OutputFile = dir.filePath("slip.prn");
    // The length is given because the zero byte would end the string early. The zero, 0xFF and the
    // line ending would show up any handling of the bytes as text.
    const QByteArray bytes("\x1b@\x00\xff line\r\n", 11);
    printer.BeginRaw("Slip");
    printer.WriteRaw(bytes);
    printer.EndRaw();
    QFile file(printer.OutputFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

namespace {

// Files grow to at most Bytes while it lives: writing past that fails as
// on a full disk.
class FileSizeLimit {
public:
    // The default action of SIGXFSZ ends the process, so it is ignored before the limit is set; a
    // write past the limit then returns an error instead. The limit holds for the whole process,
    // so its life is kept short.
    explicit FileSizeLimit(rlim_t Bytes) : FSignal(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &FFormer);
        // Lowers the soft limit alone. The hard limit stays, which lets the destructor raise the
        // soft one again without privileges.
        const rlimit limit{Bytes, FFormer.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The reverse order of the constructor: the limit is lifted while the signal is still
        // ignored.
        setrlimit(RLIMIT_FSIZE, &FFormer);
        std::signal(SIGXFSZ, FSignal);
    }

private:
    rlimit FFormer{};
    void (*FSignal)(int);
};

} // namespace

// A document or raw bytes whose file cannot be written whole: the failure
// is reported and nothing of the file stays.
TEST(PrinterDevices, AFileThatCannotBeWrittenFailsAndIsNotLeftBehind)
{
    TGuiDriver driver;
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case {
        const char* Name;
        QString File;
        bool Raw;
        rlim_t Limit; // 0: none
    } cases[] = {
        {"document in a folder that is a file", dir.filePath("plain/out.pdf"), false, 0},
        {"document on a full disk", dir.filePath("full.pdf"), false, 2048},
        {"raw bytes on a full disk", dir.filePath("full.prn"), true, 2048},
    };
    TPrinterDeviceInfo info;
    info.Name = "PDF";
    info.Papers = StandardPapers();
    info.DpiX = info.DpiY = 600;
    info.Pdf = true;
    for (const Case& c : cases) {
        TPrinter printer(info);
        printer.OutputFile = c.File;
        printer.SetLayout(9, 0, 0, poPortrait);
        // Optional, so that a case without a limit sets none and the others can end theirs before
        // the file is looked for.
        std::optional<FileSizeLimit> limit;
        if (c.Limit)
            limit.emplace(c.Limit);
        if (c.Raw) {
            printer.BeginRaw("Slip");
            // Four times the limit. WriteRaw stands outside the EXPECT_THROW: the failure is due
            // at EndRaw.
            printer.WriteRaw(QByteArray(8192, 'x'));
            EXPECT_THROW(printer.EndRaw(), Exception) << c.Name;
        } else {
            printer.BeginDoc("Journal");
            QPainter* page = printer.NewPage();
            page->setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 12));
            page->drawText(100, 100, QString::fromUtf16(u"现金日记帐"));
            EXPECT_THROW(printer.EndDoc(), Exception) << c.Name;
            EXPECT_FALSE(printer.Printing()) << c.Name;
        }
        limit.reset();
        EXPECT_FALSE(QFile::exists(c.File)) << c.Name;
    }
    // Cleaning up after the failed document must not remove the file that stood in the folder's
    // place.
    EXPECT_TRUE(QFileInfo(plain).isFile());
}
