/*
 * Lists the print devices Qt and CUPS report, with an optional PDF device from the settings, and
 * runs one job at a time on a chosen device. BeginDoc picks one of three targets: the test record,
 * a QPrinter for a queue, or a QPdfWriter that fills a memory buffer for a file. SetLayout comes
 * before NewPage, which hands out the painter; EndDoc or Abort then ends the painter before
 * releasing what it draws on. Raw jobs share the device with documents, collecting bytes from
 * BeginRaw to EndRaw, so the two kinds exclude each other.
 */
#include "Printers.h"

#include "IniFiles.h"
#include "PrintersCups_p.h"
#include "Math.h"

#include "SysUtils.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrintEngine>
#include <QPrinterInfo>

#include <cstring>

namespace {

// A function-local static is built at its first use, so it does not depend on the order in which
// globals are set up. While the function is empty, PrinterDevices asks the system.
std::function<TPrinterDeviceList()>& DevicesForTesting()
{
    static std::function<TPrinterDeviceList()> devices;
    return devices;
}

TPrinterDeviceInfo DeviceInfo(const QPrinterInfo& Info)
{
    TPrinterDeviceInfo device;
    device.Name = Info.printerName();
    for (const QPageSize& size : Info.supportedPageSizes()) {
        // Papers are chosen by their Win32 number, so a size without one could not be selected.
        if (size.windowsId() == 0)
            continue;
        const QSizeF mm = size.size(QPageSize::Millimeter);
        device.Papers.push_back({size.windowsId(), size.name(), mm.width(), mm.height()});
    }
    // Created just to read the queue's resolution and page layout; nothing is printed with it.
    QPrinter printer(Info, QPrinter::HighResolution);
    device.DefaultPaper = Info.defaultPageSize().windowsId();
    device.DefaultOrientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
    device.DpiX = device.DpiY = printer.resolution();
    const QMarginsF margins = printer.pageLayout().minimumMargins();
    // Units other than millimetres are taken as points, 72 to the inch: a margin of 18 points
    // becomes 18 * 25.4 / 72 = 6.35 mm.
    const Extended toMM = printer.pageLayout().units() == QPageLayout::Millimeter ? 1 : 25.4 / 72;
    device.MarginLeft = margins.left() * toMM;
    device.MarginTop = margins.top() * toMM;
    device.MarginRight = margins.right() * toMM;
    device.MarginBottom = margins.bottom() * toMM;
    device.Bins = CupsPaperSources(device.Name);
    return device;
}

// SetLayout keeps the caller's size for this number even when the device lists a paper under it.
constexpr Integer CustomPaper = 256;
const String PdfPrinterName = QStringLiteral("PDF");
constexpr Integer PdfDpi = 600;

struct TStandardPaper {
    Integer Number;
    Integer Width;  // tenths of a millimetre, portrait
    Integer Height;
};

// The Win32 paper sizes 1 to 68, without 48 and 49.
const TStandardPaper StandardPaperTable[] = {
    {1, 2159, 2794},  {2, 2159, 2794},  {3, 2794, 4318},  {4, 4318, 2794},  {5, 2159, 3556},  {6, 1397, 2159},
    {7, 1842, 2667},  {8, 2970, 4200},  {9, 2100, 2970},  {10, 2100, 2970}, {11, 1480, 2100}, {12, 2500, 3540},
    {13, 1820, 2570}, {14, 2159, 3302}, {15, 2150, 2750}, {16, 2540, 3556}, {17, 2794, 4318}, {18, 2159, 2794},
    {19, 984, 2254},  {20, 1048, 2413}, {21, 1143, 2635}, {22, 1207, 2794}, {23, 1270, 2921}, {24, 4318, 5588},
    {25, 5588, 8636}, {26, 8636, 11176}, {27, 1100, 2200}, {28, 1620, 2290}, {29, 3240, 4580}, {30, 2290, 3240},
    {31, 1140, 1620}, {32, 1140, 2290}, {33, 2500, 3530}, {34, 1760, 2500}, {35, 1760, 1250}, {36, 1100, 2300},
    {37, 984, 1905},  {38, 920, 1651},  {39, 3778, 2794}, {40, 2159, 3048}, {41, 2159, 3302}, {42, 2500, 3530},
    {43, 1000, 1480}, {44, 2286, 2794}, {45, 2540, 2794}, {46, 3810, 2794}, {47, 2200, 2200}, {50, 2355, 3048},
    {51, 2355, 3810}, {52, 2969, 4572}, {53, 2354, 3223}, {54, 2101, 2794}, {55, 2100, 2970}, {56, 2355, 3048},
    {57, 2270, 3560}, {58, 3050, 4870}, {59, 2159, 3223}, {60, 2100, 3300}, {61, 1480, 2100}, {62, 1820, 2570},
    {63, 3220, 4450}, {64, 1740, 2350}, {65, 2010, 2760}, {66, 4200, 5940}, {67, 2970, 4200}, {68, 3220, 4450},
};
// StandardPaperName also relies on the rows standing in ascending order of Number, which this
// count does not check.
static_assert(std::size(StandardPaperTable) == 66);

// Qt's name of a paper; the later of two equal names carries its number,
// so that every name leads back to one paper.
String StandardPaperName(Integer Number)
{
    // Without a name from Qt the number itself serves as the name, which is still unique.
    const String name = PaperName(Number);
    if (name.isEmpty())
        return QString::number(Number);
    for (const TStandardPaper& paper : StandardPaperTable) {
        // The rows ascend, so just the papers before Number are compared. If Qt calls both 9 and
        // 10 "A4", 9 keeps "A4" and 10 becomes "A4 10".
        if (paper.Number >= Number)
            break;
        if (PaperName(paper.Number) == name)
            return name + u' ' + QString::number(Number);
    }
    return name;
}

// The margins stay 0, so the printable area is the whole sheet, and Bins stays empty, which leaves
// the automatic bin alone.
TPrinterDeviceInfo PdfDevice(const String& File)
{
    TPrinterDeviceInfo device;
    device.Name = PdfPrinterName;
    device.Papers = StandardPapers();
    // Paper 9 is the 210 by 297 mm row of the table.
    device.DefaultPaper = 9;
    device.DpiX = device.DpiY = PdfDpi;
    device.Pdf = true;
    device.PdfFile = File;
    return device;
}

// Simplex and any unexpected value print on one side.
QPrinter::DuplexMode QtDuplex(TPrinterDuplex Duplex)
{
    switch (Duplex) {
    case pdLongSide: return QPrinter::DuplexLongSide;
    case pdShortSide: return QPrinter::DuplexShortSide;
    default: return QPrinter::DuplexNone;
    }
}

// Millimetres to device pixels.
Integer Pixels(Extended MM, Integer Dpi) { return Integer(Round(MM * Dpi / 25.4)); }

// Qt's CUPS print engine takes job options, as name and value after each
// other, under this key of its own.
const QPrintEngine::PrintEnginePropertyKey CupsJobOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// 600 dpi gives 600 / 0.0254 = 23622 dots per metre after rounding.
int DotsPerMeter(Integer Dpi) { return int(Round(Dpi / 0.0254)); }

// The character a text map of a PDF file names: a CJK radical as the
// ideograph of the same shape (U+2F47 ⽇ as U+65E5 日); any other as it is.
QByteArray IdeographName(const QByteArray& Hex)
{
    bool ok = false;
    const char16_t code = char16_t(Hex.toUInt(&ok, 16));
    // The range spans the CJK Radicals Supplement and the Kangxi Radicals. Text that is not
    // hexadecimal goes back unchanged as well.
    if (!ok || code < 0x2E80 || code > 0x2FDF)
        return Hex;
    // Compatibility normalization maps a radical to its ideograph; a radical without such a
    // mapping comes out as itself.
    const String ideograph = String(QChar(code)).normalized(QString::NormalizationForm_KC);
    // The result must fit one four-digit code, so a longer string or half of a surrogate pair is
    // refused.
    if (ideograph.size() != 1 || ideograph.front().isSurrogate())
        return Hex;
    return QByteArray::number(ideograph.front().unicode(), 16).toUpper().rightJustified(4, '0');
}

// Renames the characters of one text-map line: "<glyph> <character>"
// (bfchar) or "<first> <last> [<character> ...]" (bfrange); a range
// counting up from one character stays.
void RenameMapLine(char* Line, qsizetype Length, bool Range)
{
    qsizetype codes = 0;
    const bool list = QByteArray::fromRawData(Line, Length).contains('[');
    // A code is six bytes, "<XXXX>", so the last one that fits starts at Length - 6. Codes of
    // another length do not match and are not counted.
    for (qsizetype i = 0; i + 5 < Length; ++i) {
        if (Line[i] != '<' || Line[i + 5] != '>')
            continue;
        ++codes;
        // In "<0001> <2F47>" the second code is the character. In "<0001> <0002> [<2F47> <2F48>]"
        // the characters start at the third. Without brackets the third code is just the start of
        // a count, and renaming it would shift the characters after it.
        const bool character = Range ? codes > 2 && list : codes == 2;
        // IdeographName returns four bytes for the four it gets, so the copy overwrites the old
        // digits exactly.
        if (character)
            std::memcpy(Line + i + 1, IdeographName(QByteArray(Line + i + 1, 4)).constData(), 4);
        // Together with the loop's own step this moves past the closing bracket.
        i += 5;
    }
}

// Qt names each glyph in the text maps (ToUnicode) of a PDF file by the
// first character the font draws with it; a CJK font draws a radical and
// the ideograph of the same shape with one glyph, so the text read from
// the file would hold radicals. Names them by the ideographs instead; the
// maps keep their length, so the file's offsets stay.
QByteArray NameIdeographsNotRadicals(QByteArray Pdf)
{
    for (const bool range : {false, true}) {
        const QByteArray begin = range ? "beginbfrange" : "beginbfchar";
        const QByteArray end = range ? "endbfrange" : "endbfchar";
        for (qsizetype at = Pdf.indexOf(begin); at >= 0; at = Pdf.indexOf(begin, at)) {
            const qsizetype stop = Pdf.indexOf(end, at);
            // A section without its end marker stops the pass and is left unchanged.
            if (stop < 0)
                break;
            for (qsizetype line = at + begin.size(); line < stop;) {
                qsizetype next = Pdf.indexOf('\n', line);
                // The last line of a section may lack a line feed before the end marker, so the
                // line is cut off there.
                next = next < 0 || next > stop ? stop : next;
                // Positions are kept as offsets because data() may detach the array from the
                // caller's copy and move it.
                RenameMapLine(Pdf.data() + line, next - line, range);
                line = next + 1;
            }
            // Resuming at the end marker moves the search forward, so the loop terminates.
            at = stop;
        }
    }
    return Pdf;
}

// Writes Bytes as the whole file Name. A file that cannot be written whole
// raises an Exception; what was written of it is removed (a device such as
// a printer port is left alone).
void WriteWholeFile(const String& Name, const QByteArray& Bytes)
{
    QFile file(Name);
    // Unbuffered, so that write() reports what the system took; with a buffer, a full disk might
    // show only at closing. Opening truncates a file that already exists.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Exception(QStringLiteral(u"无法写入“%1”").arg(Name));
    if (file.write(Bytes) == Bytes.size())
        return;
    file.close();
    // Something that is not a regular file, such as a device node, must not be deleted.
    if (QFileInfo(Name).isFile())
        file.remove();
    throw Exception(QStringLiteral(u"无法写入“%1”").arg(Name));
}

} // namespace

// The list is built anew at each call, asking every queue for its papers and sources, so a caller
// that needs it repeatedly does better to keep the result.
TPrinterDeviceList PrinterDevices()
{
    if (DevicesForTesting())
        return DevicesForTesting()();
    TPrinterDeviceList list;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        list.Devices.push_back(DeviceInfo(info));
    TIniFile settings(UserConfigDir() + QStringLiteral("printing.ini"));
    const String pdfFile = settings.ReadString(QStringLiteral("Printing"), QStringLiteral("PdfFile"), String());
    if (!pdfFile.isEmpty())
        list.Devices.push_back(PdfDevice(pdfFile));
    // The name is not checked against the list here; FindPrinterDevice copes with a default that
    // is not listed.
    list.DefaultName = settings.ReadString(QStringLiteral("Printing"), QStringLiteral("Default"), String());
    if (list.DefaultName.isEmpty())
        list.DefaultName = QPrinterInfo::defaultPrinterName();
    return list;
}

TPrinterDeviceInfo FindPrinterDevice(const String& Name)
{
    TPrinterDeviceList list = PrinterDevices();
    const String wanted = Name.isEmpty() ? list.DefaultName : Name;
    for (TPrinterDeviceInfo& device : list.Devices)
        if (device.Name == wanted)
            return std::move(device);
    // Just the unnamed request falls back to the first device, for instance when the default queue
    // has been removed. A name that was asked for must match exactly, so that a job does not end
    // up on another printer.
    if (Name.isEmpty() && !list.Devices.empty())
        return std::move(list.Devices.front());
    throw Exception(Name.isEmpty() ? QStringLiteral(u"系统中没有安装打印机")
                                   : QStringLiteral(u"没有安装打印机“%1”").arg(Name));
}

void SetPrinterDevicesForTesting(std::function<TPrinterDeviceList()> Devices)
{
    DevicesForTesting() = std::move(Devices);
}

const std::vector<TPrinterPaper>& StandardPapers()
{
    // Built at the first call and kept for the rest of the program, so the reference stays valid.
    // Table sizes are divided by ten as Extended: 2159 becomes 215.9 mm.
    static const std::vector<TPrinterPaper> papers = [] {
        std::vector<TPrinterPaper> list;
        for (const TStandardPaper& paper : StandardPaperTable)
            list.push_back({paper.Number, StandardPaperName(paper.Number), Extended(paper.Width) / 10,
                            Extended(paper.Height) / 10});
        return list;
    }();
    return papers;
}

// The width and height are 0 until SetLayout, so PaperRect is empty before it. A test's Record is
// shared with the caller through its pointer.
TPrinter::TPrinter(TPrinterDeviceInfo Info)
    : FInfo(std::move(Info))
{
}

TPrinter::~TPrinter()
{
    // A document still open is cancelled, not submitted. Raw bytes not yet ended by EndRaw are
    // dropped with the object.
    if (FPrinting)
        Abort();
}

std::vector<TPrinterBin> TPrinter::Bins() const
{
    // The properties dialog relies on the automatic bin being first. CUPS sources are numbered
    // from 256, so they do not collide with 7.
    std::vector<TPrinterBin> bins{{7, QStringLiteral("Automatic")}};
    bins.insert(bins.end(), FInfo.Bins.begin(), FInfo.Bins.end());
    return bins;
}

void TPrinter::SetLayout(Integer Paper, Extended Width, Extended Height, TPrinterOrientation Orientation)
{
    FPaper = Paper;
    FWidth = Width;
    FHeight = Height;
    FOrientation = Orientation;
    // The listed size replaces the one passed in: on the PDF device, paper 9 with any width and
    // height becomes 210 by 297. The size stays portrait here; the orientation is applied when a
    // rectangle or layout is made.
    for (const TPrinterPaper& paper : FInfo.Papers)
        if (paper.Number == Paper && Paper != CustomPaper) {
            FWidth = paper.Width;
            FHeight = paper.Height;
        }
}

TRect TPrinter::PaperRect() const
{
    // The stored size is portrait, so landscape swaps the sides: 210 by 297 mm at 600 dpi gives
    // 7016 by 4961 pixels.
    const bool landscape = FOrientation == poLandscape;
    return Rect(0, 0, Pixels(landscape ? FHeight : FWidth, FInfo.DpiX), Pixels(landscape ? FWidth : FHeight, FInfo.DpiY));
}

// The margins are taken as the device reports them and are not turned with the sheet. On a 4961
// pixel wide sheet, margins of 5 mm at 600 dpi (118 pixels) leave 118 to 4843.
TRect TPrinter::PageRect() const
{
    const TRect paper = PaperRect();
    return Rect(Pixels(FInfo.MarginLeft, FInfo.DpiX), Pixels(FInfo.MarginTop, FInfo.DpiY),
                paper.Right - Pixels(FInfo.MarginRight, FInfo.DpiX),
                paper.Bottom - Pixels(FInfo.MarginBottom, FInfo.DpiY));
}

QPageLayout TPrinter::Layout() const
{
    // The size is passed in portrait, since QPageLayout turns it itself. The exact match keeps Qt
    // from replacing a custom size with a standard one that is merely close.
    const QPageSize size(QSizeF(FWidth, FHeight), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const QMarginsF margins(FInfo.MarginLeft, FInfo.MarginTop, FInfo.MarginRight, FInfo.MarginBottom);
    return QPageLayout(size, FOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                       QPageLayout::Millimeter);
}

void TPrinter::RecordEvent(const String& Event)
{
    // Callers check that Record is set before coming here.
    FInfo.Record->Events.append(OutputFile.isEmpty() ? Event : Event + QStringLiteral(" > ") + OutputFile);
}

bool TPrinter::Printing() const { return FPrinting; }

void TPrinter::BeginDoc(const String& Title)
{
    // Checked before any state changes, so a refused call leaves the running job untouched.
    if (FPrinting || FRawOpen)
        throw Exception(QStringLiteral("Printer is already printing"));
    FTitle = Title;
    FPrinting = true;
    if (FInfo.Record) {
        RecordEvent(QStringLiteral("BeginDoc ") + Title);
        // Abort cuts the record back to this count, keeping the pages of earlier documents.
        FRecordedBefore = FInfo.Record->Pages.size();
        return;
    }
    // The target is settled here, so OutputFile has to be set before BeginDoc.
    if (FileName().isEmpty()) {
        FQPrinter = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(FInfo.Name), QPrinter::HighResolution);
        FQPrinter->setDocName(Title);
        // Puts the painter's origin at the printable corner rather than at the edge of the sheet.
        FQPrinter->setFullPage(false);
        return;
    }
    // A file gets the document as PDF, written whole by EndDoc.
    FPdf = std::make_unique<QBuffer>();
    // The writer keeps a pointer to this buffer, which therefore has to be open first and released
    // last.
    FPdf->open(QIODevice::WriteOnly);
    FPdfWriter = std::make_unique<QPdfWriter>(FPdf.get());
    // The writer's units have to match the pixels that PaperRect and PageRect compute.
    FPdfWriter->setResolution(FInfo.DpiX);
    FPdfWriter->setTitle(Title);
}

QPagedPaintDevice* TPrinter::Device() const
{
    return FQPrinter ? static_cast<QPagedPaintDevice*>(FQPrinter.get()) : FPdfWriter.get();
}

QPainter* TPrinter::NewPage()
{
    if (!FPrinting)
        throw Exception(QStringLiteral("Printer is not printing"));
    if (FInfo.Record) {
        // The painter draws on an image inside Pages, and push_back may move those images, so it
        // has to end first.
        FPainter.reset();
        const TRect page = PageRect();
        TPrintRecord::Page record{FPaper, FWidth, FHeight, FOrientation, Copies, Duplex, Bin,
                                  QImage(page.Width(), page.Height(), QImage::Format_RGB32)};
        // A new QImage holds undefined pixels.
        record.Image.fill(Qt::white);
        // With the device's density in the image, fonts sized in points come out as large as on
        // the device.
        record.Image.setDotsPerMeterX(DotsPerMeter(FInfo.DpiX));
        record.Image.setDotsPerMeterY(DotsPerMeter(FInfo.DpiY));
        FInfo.Record->Pages.push_back(std::move(record));
        FPainter = std::make_unique<QPainter>(&FInfo.Record->Pages.back().Image);
        return FPainter.get();
    }
    // A page takes the layout in force when it starts, so this comes before both begin and
    // newPage. After a failure the document remains open until EndDoc or Abort.
    if (!Device()->setPageLayout(Layout()))
        throw Exception(QStringLiteral(u"打印机“%1”不能使用这种纸张").arg(FInfo.Name));
    // begin() starts the first page by itself; newPage is for the later ones, which go on with the
    // same painter.
    if (!FPainter) {
        if (FQPrinter)
            SetQueueJobOptions();
        FPainter = std::make_unique<QPainter>();
        if (!FPainter->begin(Device()))
            throw Exception(QStringLiteral(u"无法在“%1”上打印").arg(FInfo.Name));
    } else if (!Device()->newPage())
        throw Exception(QStringLiteral(u"无法在“%1”上打印").arg(FInfo.Name));
    return FPainter.get();
}

// A queue takes copies, duplex and paper source for the whole job.
void TPrinter::SetQueueJobOptions()
{
    // Runs once, before the painter begins; later changes to Copies, Duplex or Bin do not reach
    // the job.
    FQPrinter->setCopyCount(Copies);
    FQPrinter->setDuplex(QtDuplex(Duplex));
    // The automatic bin is not among FInfo.Bins, so its name is empty and the queue chooses the
    // source.
    const String source = CupsPaperSourceName(FInfo.Bins, Bin);
    if (!source.isEmpty())
        FQPrinter->printEngine()->setProperty(CupsJobOptions, QStringList{QStringLiteral("media-source"), source});
}

void TPrinter::EndDoc()
{
    if (!FPrinting)
        return;
    // Cleared before anything can throw, so a failed document does not block the next BeginDoc.
    FPrinting = false;
    if (FInfo.Record) {
        FPainter.reset();
        RecordEvent(QStringLiteral("EndDoc"));
        return;
    }
    // Ending the painter completes the job. With no page there is no painter, so both flags are
    // false and neither a job nor a file results.
    const bool painted = FPainter && FPainter->end();
    const bool failed = FPainter && !painted;
    // The painter goes before its device, and the writer before its buffer, which the local
    // pointer keeps until the file is written.
    FPainter.reset();
    FQPrinter.reset();
    FPdfWriter.reset();
    const std::unique_ptr<QBuffer> pdf = std::move(FPdf);
    if (failed)
        throw Exception(QStringLiteral(u"在“%1”上打印失败").arg(FInfo.Name));
    if (painted && pdf)
        WriteWholeFile(FileName(), NameIdeographsNotRadicals(pdf->data()));
}

void TPrinter::Abort()
{
    if (!FPrinting)
        return;
    FPrinting = false;
    if (FInfo.Record) {
        // nothing of the document is submitted
        FPainter.reset();
        FInfo.Record->Pages.resize(FRecordedBefore);
        RecordEvent(QStringLiteral("Abort"));
        return;
    }
    // Has to precede the painter's end, which would otherwise complete the job.
    if (FPainter && FQPrinter)
        FQPrinter->abort();
    // a file's document was never written
    FPainter.reset();
    FQPrinter.reset();
    FPdfWriter.reset();
    FPdf.reset();
}

String TPrinter::FileName() const { return OutputFile.isEmpty() && FInfo.Pdf ? FInfo.PdfFile : OutputFile; }

void TPrinter::BeginRaw(const String& Title)
{
    if (FPrinting || FRawOpen)
        throw Exception(QStringLiteral("Printer is already printing"));
    FTitle = Title;
    FRawOpen = true;
    FRaw.clear();
    if (FInfo.Record)
        RecordEvent(QStringLiteral("BeginRaw ") + Title);
}

void TPrinter::WriteRaw(const QByteArray& Bytes)
{
    if (!FRawOpen)
        throw Exception(QStringLiteral("Printer is not printing"));
    // Bytes collect in memory, so nothing reaches the device before EndRaw.
    FRaw += Bytes;
}

void TPrinter::EndRaw()
{
    if (!FRawOpen)
        return;
    // The flag and the bytes are cleared before sending, so a failure leaves the printer ready for
    // a new job.
    FRawOpen = false;
    const QByteArray bytes = std::exchange(FRaw, QByteArray());
    if (FInfo.Record) {
        FInfo.Record->Raw += bytes;
        RecordEvent(QStringLiteral("EndRaw"));
        return;
    }
    if (FileName().isEmpty())
        SubmitCupsRawJob(FInfo.Name, FTitle, bytes);
    else
        WriteWholeFile(FileName(), bytes);
}

String PaperName(Integer Number)
{
    // Qt answers Custom for a number it does not know.
    const QPageSize::PageSizeId id = QPageSize::id(Number);
    return id == QPageSize::Custom ? String() : QPageSize::name(id);
}
