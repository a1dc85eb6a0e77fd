// The print device: the printers the system lists, for each its papers,
// bins, resolution and the page geometry of a chosen layout, and printing
// on it: pages drawn with a painter, or raw bytes. The only code that
// prints through Qt Print Support.
#pragma once

#include "WinGdi.h"
#include "TypInfo.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class QBuffer;
class QPagedPaintDevice;
class QPainter;
class QPageLayout;
class QPdfWriter;
class QPrinter;

enum TPrinterOrientation { poPortrait, poLandscape };
DECLARE_ENUM_TYPEINFO(TPrinterOrientation, poPortrait, poLandscape)

// A paper a device offers: its Win32 paper number, name and portrait size
// in millimetres.
struct TPrinterPaper {
    Integer Number = 0;
    String Name;
    Extended Width = 0;
    Extended Height = 0;
};

struct TPrinterBin {
    Integer Number = 0;
    String Name;
};

enum TPrinterDuplex { pdSimplex, pdLongSide, pdShortSide };

// What a test device was asked to do, instead of printing it.
struct TPrintRecord {
    struct Page {
        Integer Paper = 0;
        Extended Width = 0;  // portrait, millimetres
        Extended Height = 0;
        TPrinterOrientation Orientation = poPortrait;
        Integer Copies = 1;
        TPrinterDuplex Duplex = pdSimplex;
        Integer Bin = 0;
        QImage Image;        // the printable area at the device's resolution
    };
    // "BeginDoc <title>", "EndDoc", "Abort", "BeginRaw <title>", "EndRaw",
    // each with " > <file>" when an output file was set.
    QStringList Events;
    // The pages as drawn; an aborted document leaves none.
    std::vector<Page> Pages;
    QByteArray Raw;
};

// What the system reports of one device.
struct TPrinterDeviceInfo {
    String Name;
    std::vector<TPrinterPaper> Papers;
    Integer DefaultPaper = 0;               // a paper number of Papers, 0 when none
    TPrinterOrientation DefaultOrientation = poPortrait;
    Integer DpiX = 0;
    Integer DpiY = 0;
    Extended MarginLeft = 0;                // unprintable borders, millimetres
    Extended MarginTop = 0;
    Extended MarginRight = 0;
    Extended MarginBottom = 0;
    std::vector<TPrinterBin> Bins;          // paper sources besides the automatic bin
    bool Pdf = false;                       // the PDF printer: writes PdfFile
    String PdfFile;
    std::shared_ptr<TPrintRecord> Record;   // a test device: records, prints nothing
};

// The devices and the name of the default one ("" when there is none).
struct TPrinterDeviceList {
    std::vector<TPrinterDeviceInfo> Devices;
    String DefaultName;
};

// The system's devices: the CUPS queues, then the PDF printer "PDF" when
// the "PdfFile" key of the [Printing] section of printing.ini in the
// user's configuration folder names its output file. The default is
// named by the "Default" key there, else the CUPS default.
TPrinterDeviceList PrinterDevices();
// The device of that name; for "" the default one, else the first listed.
// Raises an Exception when there is no such device.
TPrinterDeviceInfo FindPrinterDevice(const String& Name);
// Tests list devices of their own; an empty function restores the system's.
void SetPrinterDevicesForTesting(std::function<TPrinterDeviceList()> Devices);

// The Win32 papers 1 to 68 without 48 and 49, portrait sizes in
// millimetres; two papers of one size and Qt name are told apart by number.
const std::vector<TPrinterPaper>& StandardPapers();

class TPrinter : public TObject {
    T_CLASS(TPrinter, TObject)
public:
    explicit TPrinter(TPrinterDeviceInfo Info);
    ~TPrinter() override;

    const String& GetName() const { return FInfo.Name; }
    // Ports are not named here.
    String GetPort() const { return String(); }
    const std::vector<TPrinterPaper>& Papers() const { return FInfo.Papers; }
    // The automatic bin (7), then the device's paper sources.
    std::vector<TPrinterBin> Bins() const;
    TPoint Resolution() const { return TPoint{FInfo.DpiX, FInfo.DpiY}; }
    Integer DefaultPaper() const { return FInfo.DefaultPaper; }
    TPrinterOrientation DefaultOrientation() const { return FInfo.DefaultOrientation; }

    // The layout: a listed paper number, or a custom size in millimetres
    // (portrait) for any other number and for 256, the custom paper.
    void SetLayout(Integer Paper, Extended Width, Extended Height, TPrinterOrientation Orientation);
    Integer Paper() const { return FPaper; }
    TPrinterOrientation Orientation() const { return FOrientation; }
    // The sheet and its printable part in device pixels, as oriented.
    TRect PaperRect() const;
    TRect PageRect() const;

    // Settings of the pages printed next (a CUPS queue takes the copies,
    // duplex and bin of the first page for the whole job).
    Integer Copies = 1;
    TPrinterDuplex Duplex = pdSimplex;
    Integer Bin = 7;
    String OutputFile;  // "" prints on the device

    // A document: pages on the layout set before each NewPage. The painter
    // draws in device pixels with its origin at the printable corner; it
    // lives until the next NewPage, EndDoc or Abort. EndDoc submits the
    // job or writes the file as PDF (a file that cannot be written whole
    // raises an Exception and is not left behind); Abort submits nothing
    // and writes no file.
    void BeginDoc(const String& Title);
    QPainter* NewPage();
    void EndDoc();
    void Abort();
    bool Printing() const;

    // Raw bytes for the device: into OutputFile when one is set, else one
    // raw job on the CUPS queue, submitted by EndRaw. A file that cannot be
    // written whole raises an Exception and is not left behind.
    void BeginRaw(const String& Title);
    void WriteRaw(const QByteArray& Bytes);
    void EndRaw();

private:
    void RecordEvent(const String& Event);
    QPageLayout Layout() const;
    // The file printed into: OutputFile, for the PDF printer its file when
    // none is set; "" prints on the queue.
    String FileName() const;
    QPagedPaintDevice* Device() const;
    void SetQueueJobOptions();

    TPrinterDeviceInfo FInfo;
    String FTitle;
    bool FPrinting = false;
    std::unique_ptr<QPrinter> FQPrinter;      // printing on a queue
    std::unique_ptr<QBuffer> FPdf;            // or into a file: its PDF
    std::unique_ptr<QPdfWriter> FPdfWriter;   // writing into FPdf
    std::unique_ptr<QPainter> FPainter;
    size_t FRecordedBefore = 0; // a test device's pages before this document
    bool FRawOpen = false;
    QByteArray FRaw;
    Integer FPaper = 0;
    Extended FWidth = 0;  // portrait, millimetres
    Extended FHeight = 0;
    TPrinterOrientation FOrientation = poPortrait;
};

// Qt's name of a Win32 paper number; "" when Qt knows no such paper.
String PaperName(Integer Number);
