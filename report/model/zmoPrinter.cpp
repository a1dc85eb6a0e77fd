/*
 * Lists the system's printers once, makes one active and answers for its paper, margins and
 * resolution in whole millimetres and dots per inch. Init must succeed on a device printer before
 * it lays out or prints; after that SetViewParams serves layout, while SetPrintParams, BeginDoc,
 * the BeginPage and EndPage pairs and EndDoc or Abort serve a print job. Each page's painter
 * reaches the drawing code through the printer's Canvas. With no device listed, a virtual printer
 * answers from the paper table and its document calls do nothing.
 */
#include "zmoPrinter.h"

#include "PrintersDialog.h"
#include "WinGdiPainter.h"

#include "Math.h"
#include "zmoRes.h"

bool zmoLookupPaperSize(Integer Paper, Extended& Width, Extended& Height)
{
    for (const TPrinterPaper& paper : StandardPapers())
        if (paper.Number == Paper) {
            Width = paper.Width;
            Height = paper.Height;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------
// Printers

namespace {

// A device whose geometry reads as nothing, in the language of the
// report's texts.
String NotValidText()
{
    return zmoResources()->GetOr(QStringLiteral("clPrinterNotValid"), QStringLiteral("Printer selected is not valid"));
}

// Returns the position in the list, not the number: in a fresh BinList, 7 is found at 0.
Integer NumberIndex(const std::vector<TzmoPrinterChoice>& List, Integer Number)
{
    for (size_t i = 0; i < List.size(); ++i)
        if (List[i].Number == Number)
            return Integer(i);
    return -1;
}

Integer NameToNumber(const std::vector<TzmoPrinterChoice>& List, const String& Name)
{
    for (const TzmoPrinterChoice& choice : List)
        if (choice.Name == Name)
            return choice.Number;
    // Needs a list that is not empty. The constructor's first entries ensure that, so an unknown
    // bin name gives 7 and an unknown paper name 256.
    return List.front().Number;
}

// Pixels to inches to millimetres, then rounded: 4960 pixels at 600 dpi are 209.97 mm, so 210.
Extended WholeMM(Integer Pixels, Integer Dpi) { return Extended(Round(Extended(Pixels) / Dpi * 25.4)); }

std::unique_ptr<TzmoPrinters>& PrinterList()
{
    static std::unique_ptr<TzmoPrinters> list;
    return list;
}

} // namespace

TzmoCustomPrinter::TzmoCustomPrinter(const String& AName, const String& APort)
    : Canvas(std::make_unique<TzmoPrinterCanvas>())
    , Name(AName)
    , Port(APort)
{
    // These entries go in before Init appends the device's own, which keeps them first as the
    // fallback of the name look-ups.
    BinList.push_back({zmoResources()->Get(QStringLiteral("prDefault")), zmoDefaultBin});
    PaperList.push_back({zmoResources()->Get(QStringLiteral("prCustom")), zmoCustomPaper});
    Canvas->Printer = this;
}

Integer TzmoCustomPrinter::BinIndex(Integer ABin) const { return NumberIndex(BinList, ABin); }
Integer TzmoCustomPrinter::PaperIndex(Integer APaper) const { return NumberIndex(PaperList, APaper); }
Integer TzmoCustomPrinter::BinNameToNumber(const String& AName) const { return NameToNumber(BinList, AName); }
Integer TzmoCustomPrinter::PaperNameToNumber(const String& AName) const { return NameToNumber(PaperList, AName); }

TzmoPrinter::TzmoPrinter(const TPrinterDeviceInfo& Device)
    : TzmoCustomPrinter(Device.Name, String())
    , FDevice(std::make_unique<TPrinter>(Device))
{
}

void TzmoPrinter::ReadGeometry()
{
    DPI = FDevice->Resolution();
    if (DPI.X == 0 || DPI.Y == 0)
        throw Exception(NotValidText());
    const TRect paper = FDevice->PaperRect();
    const TRect page = FDevice->PageRect();
    PaperHeight = WholeMM(paper.Height(), DPI.Y);
    PaperWidth = WholeMM(paper.Width(), DPI.X);
    LeftMargin = WholeMM(page.Left, DPI.X);
    TopMargin = WholeMM(page.Top, DPI.Y);
    // The far margins are what the other rounded parts leave, so the parts add up to the sheet
    // exactly. At 600 dpi, a sheet of 4960 pixels, a left offset of 100 and a printable width of
    // 4760 give 210, 4 and 202, leaving 4 on the right.
    RightMargin = PaperWidth - WholeMM(page.Width(), DPI.X) - LeftMargin;
    BottomMargin = PaperHeight - WholeMM(page.Height(), DPI.Y) - TopMargin;
}

void TzmoPrinter::Init()
{
    if (InitDone)
        return;
    // The default paper is set first because the geometry read next belongs to the current layout.
    // If that read raises, the lists are still untouched and InitDone is false, so Init can be
    // tried again.
    FDevice->SetLayout(FDevice->DefaultPaper(), 0, 0, FDevice->DefaultOrientation());
    ReadGeometry();
    DefaultPaperNo = Paper = FDevice->DefaultPaper();
    DefaultPaperWidth = PaperWidth;
    DefaultPaperHeight = PaperHeight;
    DeviceOrientation = Orientation = FDevice->DefaultOrientation();
    // The custom entry is already in the list; a device that reports 256 itself must not add it
    // twice.
    for (const TPrinterPaper& paper : FDevice->Papers())
        if (paper.Number != zmoCustomPaper)
            PaperList.push_back({paper.Name, paper.Number});
    for (const TPrinterBin& bin : FDevice->Bins())
        if (bin.Number != zmoDefaultBin)
            BinList.push_back({bin.Name, bin.Number});
    // -1 means that no bin was picked in the properties dialog, so the page's own bin counts.
    Bin = -1;
    InitDone = true;
}

void TzmoPrinter::SetViewParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                                TPrinterOrientation AOrientation)
{
    if (!InitDone)
        throw Exception(NotValidText());
    if (APaperSize == zmoCustomPaper) {
        // Resolution and margins come from paper 9. The inner call also sets Paper to 9 and the
        // size to that sheet's, so both are overwritten afterwards.
        SetViewParams(9, 0, 0, AOrientation);
        PaperWidth = APaperWidth;
        PaperHeight = APaperHeight;
    } else {
        FDevice->SetLayout(APaperSize, 0, 0, AOrientation);
        ReadGeometry();
    }
    Paper = APaperSize;
    Orientation = AOrientation;
}

void TzmoPrinter::CheckValid() const
{
    if (!InitDone)
        throw Exception(NotValidText());
}

void TzmoPrinter::SetPrintParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                                 TPrinterOrientation AOrientation, Integer ABin, Integer ADuplex, Integer ACopies)
{
    CheckValid();
    if (APaperSize == zmoCustomPaper)
        FDevice->SetLayout(APaperSize, APaperWidth, APaperHeight, AOrientation);
    else
        FDevice->SetLayout(APaperSize, 0, 0, AOrientation);
    FDevice->Copies = ACopies;
    // A bin picked in the dialog goes before the page's bin. The automatic bin, 7, leaves the
    // device's bin as it is.
    const Integer bin = Bin != -1 ? Bin : ABin;
    if (bin != zmoDefaultBin)
        FDevice->Bin = bin;
    // The page's duplex mode plus one: 1 leaves the device's setting.
    if (ADuplex == 2)
        FDevice->Duplex = pdLongSide;
    else if (ADuplex == 3)
        FDevice->Duplex = pdShortSide;
    else if (ADuplex == 4)
        FDevice->Duplex = pdSimplex;
    // Read again because the layout has just changed. For a custom paper the size now comes from
    // the device, not from the arguments as in SetViewParams.
    ReadGeometry();
    Paper = APaperSize;
    Orientation = AOrientation;
}

void TzmoPrinter::BeginDoc()
{
    CheckValid();
    // The output file must be set before the document starts. Printing turns true only once the
    // device has accepted the document.
    FDevice->OutputFile = FileName;
    FDevice->BeginDoc(Title);
    Printing = true;
}

// The last page's context lets go of its painter before the device turns
// the page (a recording device makes a new painter for each page).
void TzmoPrinter::BeginPage()
{
    Canvas->SetPage(nullptr);
    Canvas->SetPage(FDevice->NewPage());
}

void TzmoPrinter::EndPage() { Canvas->SetPage(nullptr); }

void TzmoPrinter::EndDoc()
{
    // The canvas drops its page before the device ends the document. Clearing Bin limits a bin
    // picked in the dialog to one document, and all state is reset before EndDoc, so it holds even
    // if that call raises.
    Canvas->SetPage(nullptr);
    Printing = false;
    Bin = -1;
    FDevice->EndDoc();
}

void TzmoPrinter::Abort()
{
    Canvas->SetPage(nullptr);
    Printing = false;
    Bin = -1;
    FDevice->Abort();
}

void TzmoPrinter::BeginRAWDoc()
{
    // A raw document bypasses the canvas and leaves Printing and Bin alone.
    CheckValid();
    FDevice->OutputFile = FileName;
    FDevice->BeginRaw(Title);
}

void TzmoPrinter::WriteRAWDoc(const QByteArray& S) { FDevice->WriteRaw(S); }
void TzmoPrinter::EndRAWDoc() { FDevice->EndRaw(); }

void TzmoPrinter::PropertiesDlg()
{
    if (!InitDone)
        return;
    Integer bin = Bin != -1 ? Bin : FDevice->Bin;
    if (!ExecutePrinterPropertiesDialog(*FDevice, bin))
        return;
    // Kept here as well as on the device, so that the next SetPrintParams does not replace it with
    // the page's bin.
    Bin = bin;
    FDevice->Bin = bin;
}

void TzmoVirtualPrinter::Init()
{
    if (InitDone)
        return;
    DPI = TPoint{600, 600};
    DefaultPaperNo = 9;
    DeviceOrientation = poPortrait;
    DefaultPaperWidth = 210;
    DefaultPaperHeight = 297;
    for (const TPrinterPaper& paper : StandardPapers())
        PaperList.push_back({paper.Name, paper.Number});
    Bin = -1;
    InitDone = true;
    // Pages made before any paper is chosen take the default one, not a
    // paper of no size.
    SetViewParams(DefaultPaperNo, DefaultPaperWidth, DefaultPaperHeight, DeviceOrientation);
}

void TzmoVirtualPrinter::SetViewParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                                       TPrinterOrientation AOrientation)
{
    Extended width = APaperWidth, height = APaperHeight;
    // Only a listed paper is turned: paper 9 in landscape becomes 297 by 210. A custom or unlisted
    // paper keeps the given width and height in either orientation, so the caller passes them
    // already turned.
    if (APaperSize != zmoCustomPaper && zmoLookupPaperSize(APaperSize, width, height)) {
        if (AOrientation == poLandscape)
            std::swap(width, height);
    } else {
        APaperSize = zmoCustomPaper;
        width = APaperWidth;
        height = APaperHeight;
    }
    Orientation = AOrientation;
    Paper = APaperSize;
    PaperWidth = width;
    PaperHeight = height;
    LeftMargin = TopMargin = RightMargin = BottomMargin = 5;
}

void TzmoVirtualPrinter::SetPrintParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                                        TPrinterOrientation AOrientation, Integer ABin, Integer, Integer)
{
    SetViewParams(APaperSize, APaperWidth, APaperHeight, AOrientation);
    Bin = ABin;
}

TzmoPrinterCanvas::~TzmoPrinterCanvas() { SetPage(nullptr); }

void TzmoPrinterCanvas::SetPage(QPainter* Page)
{
    // The canvas lets go of the old context before it is deleted, and takes the new one before the
    // font is fitted to it.
    SetHandle(0);
    if (FPageDC)
        DeleteDC(FPageDC);
    FPageDC = Page ? CreatePainterDC(Page) : 0;
    SetHandle(FPageDC);
    FitFontToPage();
}

void TzmoPrinterCanvas::Changing()
{
    inherited::Changing();
    // The font may have been replaced since SetPage and carry another resolution, so it is checked
    // again here.
    FitFontToPage();
}

void TzmoPrinterCanvas::FitFontToPage()
{
    if (!FPageDC)
        return;
    const Integer dpi = GetDeviceCaps(FPageDC, LOGPIXELSY);
    TFont* font = GetFont();
    if (dpi <= 0 || font->GetPixelsPerInch() == dpi)
        return;
    // The size is read first and set again afterwards, since a new resolution alone would keep the
    // pixel height and change the point size. A 10 point font is 13 pixels high at 96 dpi and 83
    // at 600.
    const Integer size = font->GetSize();
    font->SetPixelsPerInch(dpi);
    font->SetSize(size);
}

TzmoPrinters::TzmoPrinters()
{
    const TPrinterDeviceList devices = PrinterDevices();
    FDefaultPrinter = devices.DefaultName;
    for (const TPrinterDeviceInfo& device : devices.Devices) {
        // Both lists grow together; an index from IndexOf is used for Items.
        FItems.push_back(std::make_unique<TzmoPrinter>(device));
        FPrinters.append(device.Name);
    }
    FRealPrintersPresent = !FItems.empty();
    if (!FRealPrintersPresent) {
        const String name = zmoResources()->Get(QStringLiteral("prVirtual"));
        FItems.push_back(std::make_unique<TzmoVirtualPrinter>(name, String()));
        FPrinters.append(name);
    }
    try {
        SetActivePrinterIndex(FRealPrintersPresent ? -1 : 0);
    } catch (const Exception&) {
        // a printer that cannot be read stays uninitialised; laying out on
        // it says so
    }
}

TzmoCustomPrinter* TzmoPrinters::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}));
    return FItems[size_t(Index)].get();
}

Integer TzmoPrinters::IndexOf(const String& AName) const
{
    for (Integer i = 0; i < FPrinters.size(); ++i)
        if (SameText(FPrinters[i], AName))
            return i;
    return -1;
}

void TzmoPrinters::SetActivePrinterIndex(Integer Value)
{
    // IndexOf gives -1 for a default printer that is not listed, which the maximum turns into 0.
    if (Value == -1)
        Value = std::max<Integer>(IndexOf(FDefaultPrinter), 0);
    // Stored before Init, so a printer whose Init raises is still the active one.
    FActivePrinterIndex = Value;
    Items(Value)->Init();
}

TzmoPrinters* zmoPrinters()
{
    if (!PrinterList())
        PrinterList() = std::make_unique<TzmoPrinters>();
    return PrinterList().get();
}

void zmoFreePrinters() { PrinterList().reset(); }
