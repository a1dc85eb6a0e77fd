// The report engine's printers: the paper table, one printer object per
// device the system lists (or a virtual one when there is none), and the
// current printer that pages and preview lay out on.
#pragma once

#include "Graphics.h"
#include "Printers.h"

#include <memory>
#include <vector>

// Paper number of a custom size, and the automatic bin.
constexpr Integer zmoCustomPaper = 256;
constexpr Integer zmoDefaultBin = 7;

// The portrait size in millimetres of a Win32 paper number; false (sizes
// untouched) when the table has no such paper.
bool zmoLookupPaperSize(Integer Paper, Extended& Width, Extended& Height);

class TzmoCustomPrinter;

// The drawing surface of a printer: the painter of a page, drawing in the
// device's pixels, whose resolution is the canvas's (GetDeviceCaps
// LOGPIXELSX/Y). Its font measures at the page's vertical resolution,
// keeping point sizes.
class TzmoPrinterCanvas : public TCanvas {
    T_CLASS(TzmoPrinterCanvas, TCanvas)
public:
    ~TzmoPrinterCanvas() override;
    // Draws with Page, owned by the caller and kept active until another
    // page is set; nil detaches the canvas.
    void SetPage(QPainter* Page);

    TzmoCustomPrinter* Printer = nullptr;

protected:
    void Changing() override;

private:
    void FitFontToPage();
    HDC FPageDC = 0;
};

// A paper or a bin: its name and number.
struct TzmoPrinterChoice {
    String Name;
    Integer Number = 0;
};

class TzmoCustomPrinter : public TObject {
    T_CLASS(TzmoCustomPrinter, TObject)
public:
    TzmoCustomPrinter(const String& AName, const String& APort);

    // Reads papers, bins, resolution and default paper, once.
    virtual void Init() = 0;
    virtual void Abort() = 0;
    virtual void BeginDoc() = 0;
    virtual void BeginPage() = 0;
    virtual void BeginRAWDoc() = 0;
    virtual void EndDoc() = 0;
    virtual void EndPage() = 0;
    virtual void EndRAWDoc() = 0;
    virtual void WriteRAWDoc(const QByteArray& S) = 0;
    // Makes a paper current for layout: Paper, its size as oriented and
    // the unprintable margins, all in millimetres.
    virtual void SetViewParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                               TPrinterOrientation AOrientation) = 0;
    virtual void SetPrintParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                                TPrinterOrientation AOrientation, Integer ABin, Integer ADuplex, Integer ACopies) = 0;
    virtual void PropertiesDlg() = 0;

    // Positions in BinList and PaperList; -1 when none.
    Integer BinIndex(Integer ABin) const;
    Integer PaperIndex(Integer APaper) const;
    // The number of the named entry; the first entry's when none.
    Integer BinNameToNumber(const String& AName) const;
    Integer PaperNameToNumber(const String& AName) const;

    Integer Bin = -1;
    std::vector<TzmoPrinterChoice> BinList;   // "Default" (7) first
    std::unique_ptr<TzmoPrinterCanvas> Canvas;
    TPrinterOrientation DeviceOrientation = poPortrait;
    Integer DefaultPaperNo = 0;
    Extended DefaultPaperHeight = 0;
    Extended DefaultPaperWidth = 0;
    TPoint DPI;
    String FileName;
    bool InitDone = false;
    String Name;
    Integer Paper = 0;
    std::vector<TzmoPrinterChoice> PaperList; // "Custom" (256) first
    Extended PaperHeight = 0;
    Extended PaperWidth = 0;
    Extended LeftMargin = 0;
    Extended TopMargin = 0;
    Extended RightMargin = 0;
    Extended BottomMargin = 0;
    TPrinterOrientation Orientation = poPortrait;
    String Port;
    bool Printing = false;
    String Title;
};

// A device of the system. A page is drawn on the canvas straight onto the
// device's page, with its origin at the printable corner.
class TzmoPrinter : public TzmoCustomPrinter {
    T_CLASS(TzmoPrinter, TzmoCustomPrinter)
public:
    explicit TzmoPrinter(const TPrinterDeviceInfo& Device);

    void Init() override;
    void Abort() override;
    void BeginDoc() override;
    void BeginPage() override;
    void BeginRAWDoc() override;
    void EndDoc() override;
    void EndPage() override;
    void EndRAWDoc() override;
    void WriteRAWDoc(const QByteArray& S) override;
    // A custom size lays out on A4 in that orientation, keeping the size.
    // Raises "Printer selected is not valid" before a successful Init.
    void SetViewParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                       TPrinterOrientation AOrientation) override;
    void SetPrintParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                        TPrinterOrientation AOrientation, Integer ABin, Integer ADuplex, Integer ACopies) override;
    void PropertiesDlg() override;

    TPrinter* Device() const { return FDevice.get(); }

private:
    // DPI, sheet and margins from the device, to whole millimetres;
    // raises "Printer selected is not valid" for a resolution of 0.
    void ReadGeometry();
    void CheckValid() const;

    std::unique_ptr<TPrinter> FDevice;
};

// Stands in when the system lists no printer: the paper table at 600 dpi.
class TzmoVirtualPrinter : public TzmoCustomPrinter {
    T_CLASS(TzmoVirtualPrinter, TzmoCustomPrinter)
public:
    using TzmoCustomPrinter::TzmoCustomPrinter;

    void Init() override;
    void Abort() override {}
    void BeginDoc() override {}
    void BeginPage() override {}
    void BeginRAWDoc() override {}
    void EndDoc() override {}
    void EndPage() override {}
    void EndRAWDoc() override {}
    void WriteRAWDoc(const QByteArray&) override {}
    // A listed paper takes the table's size; any other becomes 256 with
    // the given size. Margins 5 mm.
    void SetViewParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                       TPrinterOrientation AOrientation) override;
    void SetPrintParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                        TPrinterOrientation AOrientation, Integer ABin, Integer ADuplex, Integer ACopies) override;
    void PropertiesDlg() override {}
};

class TzmoPrinters : public TObject {
    T_CLASS(TzmoPrinters, TObject)
public:
    // Lists the system's devices, or the virtual printer.
    TzmoPrinters();

    Integer Count() const { return Integer(FItems.size()); }
    TzmoCustomPrinter* Items(Integer Index) const;
    // Ignoring case; -1 when none.
    Integer IndexOf(const String& AName) const;
    Integer GetActivePrinterIndex() const { return FActivePrinterIndex; }
    // -1 selects the default printer, or the first when the default is
    // not listed; the printer chosen is initialised.
    void SetActivePrinterIndex(Integer Value);
    TzmoCustomPrinter* Printer() const { return Items(FActivePrinterIndex); }
    const String& GetDefaultPrinter() const { return FDefaultPrinter; }
    bool RealPrintersPresent() const { return FRealPrintersPresent; }
    // The printers' names, parallel to Items.
    const QStringList& Printers() const { return FPrinters; }

private:
    std::vector<std::unique_ptr<TzmoCustomPrinter>> FItems;
    QStringList FPrinters;
    Integer FActivePrinterIndex = 0;
    String FDefaultPrinter;
    bool FRealPrintersPresent = false;
};

// The printer list, made on first use.
TzmoPrinters* zmoPrinters();
// Frees the list (the module's end); the next zmoPrinters() lists anew.
void zmoFreePrinters();
