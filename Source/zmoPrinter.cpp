/*
 * Keeps one program-wide list of printers, with an entry for each device found or a single virtual
 * printer when there is none. zmoPrinters builds the list on first use and its constructor
 * activates a printer, which runs Init to read the defaults, papers and bins once. SetViewParams
 * then gives the page geometry for a wanted paper, and on a device printer it needs a finished
 * Init. Sizes and margins are in millimetres, taken from the device's pixels or from the paper
 * table.
 */
#include "zmoPrinter.h"

#include "Math.h"
#include "zmoRes.h"

namespace {

struct TPaperInfo {
    Integer Number;
    Integer Width;  // tenths of a millimetre, portrait
    Integer Height;
};

// The Win32 paper sizes 1 to 68, without 48 and 49.
const TPaperInfo PaperTable[] = {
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
// Numbers 1 to 68 without two make 66 rows, so a row lost or added by mistake stops the build.
static_assert(std::size(PaperTable) == 66);

// Qt's name of a table paper; the later of two equal names carries its
// number, so that every name leads back to one paper.
String PaperTableName(Integer Number)
{
    const String name = PaperName(Number);
    // A paper that Qt has no name for goes by its number.
    if (name.isEmpty())
        return QString::number(Number);
    for (const TPaperInfo& info : PaperTable) {
        // Only earlier rows are compared, so the first paper of a name keeps it plain. This
        // depends on the table staying in ascending order of Number.
        if (info.Number >= Number)
            break;
        if (PaperName(info.Number) == name)
            return name + u' ' + QString::number(Number);
    }
    return name;
}

} // namespace

bool zmoLookupPaperSize(Integer Paper, Extended& Width, Extended& Height)
{
    for (const TPaperInfo& info : PaperTable)
        if (info.Number == Paper) {
            // The table counts tenths, so 2100 becomes 210 mm. For an unknown number the function
            // returns false and leaves both outputs as they were.
            Width = Extended(info.Width) / 10;
            Height = Extended(info.Height) / 10;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------
// Printers

namespace {

const String NotValidText = QStringLiteral("Printer selected is not valid");

Integer NumberIndex(const std::vector<TzmoPrinterChoice>& List, Integer Number)
{
    for (size_t i = 0; i < List.size(); ++i)
        if (List[i].Number == Number)
            return Integer(i);
    // A number that is not in the list gives -1.
    return -1;
}

Integer NameToNumber(const std::vector<TzmoPrinterChoice>& List, const String& Name)
{
    // The first entry with the name wins, so entries that share a name cannot be told apart here.
    for (const TzmoPrinterChoice& choice : List)
        if (choice.Name == Name)
            return choice.Number;
    // An unknown name falls back to the first entry, which the printer's constructor puts in as
    // the default bin or the custom paper. The list must not be empty.
    return List.front().Number;
}

// Pixels become whole millimetres: 4960 pixels at 600 dpi are 209.97 mm, which gives 210.
Extended WholeMM(Integer Pixels, Integer Dpi) { return Extended(Round(Extended(Pixels) / Dpi * 25.4)); }

std::unique_ptr<TzmoPrinters>& PrinterList()
{
    // The list is held in a local static, so it exists from the first call on, and the returned
    // reference lets callers fill or empty it.
    static std::unique_ptr<TzmoPrinters> list;
    return list;
}

} // namespace

TzmoCustomPrinter::TzmoCustomPrinter(const String& AName, const String& APort)
    : Canvas(std::make_unique<TzmoPrinterCanvas>())
    , Name(AName)
    , Port(APort)
{
    // These entries must stay first, since NameToNumber returns the front entry for a name it does
    // not know.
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
    // WholeMM divides by the resolution, so a device that reports none is refused before the
    // divisions.
    if (DPI.X == 0 || DPI.Y == 0)
        throw Exception(NotValidText);
    const TRect paper = FDevice->PaperRect();
    const TRect page = FDevice->PageRect();
    PaperHeight = WholeMM(paper.Height(), DPI.Y);
    PaperWidth = WholeMM(paper.Width(), DPI.X);
    LeftMargin = WholeMM(page.Left, DPI.X);
    TopMargin = WholeMM(page.Top, DPI.Y);
    // The far margins are what remains of the paper, so margins and printable area add up to the
    // paper size even though each part was rounded. A 210 mm sheet with 200 mm printable and 5 mm
    // on the left leaves 5 mm on the right.
    RightMargin = PaperWidth - WholeMM(page.Width(), DPI.X) - LeftMargin;
    BottomMargin = PaperHeight - WholeMM(page.Height(), DPI.Y) - TopMargin;
}

void TzmoPrinter::Init()
{
    if (InitDone)
        return;
    // The device is set to its default paper first, because ReadGeometry measures whatever layout
    // is current.
    FDevice->SetLayout(FDevice->DefaultPaper(), 0, 0, FDevice->DefaultOrientation());
    ReadGeometry();
    DefaultPaperNo = Paper = FDevice->DefaultPaper();
    DefaultPaperWidth = PaperWidth;
    DefaultPaperHeight = PaperHeight;
    DeviceOrientation = Orientation = FDevice->DefaultOrientation();
    // The constructor has already listed the custom paper, so the device's own entry for it is
    // skipped; the bins below do the same with the default bin.
    for (const TPrinterPaper& paper : FDevice->Papers())
        if (paper.Number != zmoCustomPaper)
            PaperList.push_back({paper.Name, paper.Number});
    for (const TPrinterBin& bin : FDevice->Bins())
        if (bin.Number != zmoDefaultBin)
            BinList.push_back({bin.Name, bin.Number});
    Bin = -1;
    // This is set last, so a printer whose geometry cannot be read stays uninitialised and Init
    // can be tried again. The exception comes before the lists grow, so a second try adds no
    // entries twice.
    InitDone = true;
}

void TzmoPrinter::SetViewParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                                TPrinterOrientation AOrientation)
{
    if (!InitDone)
        throw Exception(NotValidText);
    if (APaperSize == zmoCustomPaper) {
        // For a custom size the device is laid out with paper 9, which supplies the resolution and
        // margins, and the caller's width and height then replace that paper's. They are used as
        // given, with no swap for landscape.
        SetViewParams(9, 0, 0, AOrientation);
        PaperWidth = APaperWidth;
        PaperHeight = APaperHeight;
    } else {
        FDevice->SetLayout(APaperSize, 0, 0, AOrientation);
        ReadGeometry();
    }
    // This comes after the inner call, which has left Paper at 9 for a custom size.
    Paper = APaperSize;
    Orientation = AOrientation;
}

void TzmoPrinter::NotBuilt() const
{
    throw Exception(QStringLiteral("Printing on \"%1\" is not available").arg(Name));
}

void TzmoPrinter::Abort() { NotBuilt(); }
void TzmoPrinter::BeginDoc() { NotBuilt(); }
void TzmoPrinter::BeginPage() { NotBuilt(); }
void TzmoPrinter::BeginRAWDoc() { NotBuilt(); }
void TzmoPrinter::EndDoc() { NotBuilt(); }
void TzmoPrinter::EndPage() { NotBuilt(); }
void TzmoPrinter::EndRAWDoc() { NotBuilt(); }
void TzmoPrinter::WriteRAWDoc(const QByteArray&) { NotBuilt(); }
void TzmoPrinter::SetPrintParams(Integer, Extended, Extended, TPrinterOrientation, Integer, Integer, Integer)
{
    NotBuilt();
}
void TzmoPrinter::PropertiesDlg() { NotBuilt(); }

void TzmoVirtualPrinter::Init()
{
    if (InitDone)
        return;
    DPI = TPoint{600, 600};
    // Paper 9 is 210 by 297 mm in the table, so the three defaults agree and must change together.
    DefaultPaperNo = 9;
    DeviceOrientation = poPortrait;
    DefaultPaperWidth = 210;
    DefaultPaperHeight = 297;
    // PaperTableName keeps the names distinct, so PaperNameToNumber finds the right paper for each
    // of them.
    for (const TPaperInfo& info : PaperTable)
        PaperList.push_back({PaperTableName(info.Number), info.Number});
    Bin = -1;
    InitDone = true;
}

void TzmoVirtualPrinter::SetViewParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                                       TPrinterOrientation AOrientation)
{
    Extended width = APaperWidth, height = APaperHeight;
    // Table sizes are portrait and are swapped for landscape, so paper 9 becomes 297 by 210. A
    // number missing from the table is treated as custom paper with the caller's size, which is
    // not swapped.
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
    // The sheet is set up as for viewing, and the bin is the one further setting kept here.
    SetViewParams(APaperSize, APaperWidth, APaperHeight, AOrientation);
    Bin = ABin;
}

// Setting no page frees the device context that is still held.
TzmoPrinterCanvas::~TzmoPrinterCanvas() { SetPage(nullptr); }

void TzmoPrinterCanvas::SetPage(QImage* Page)
{
    // The canvas lets go of the old device context before it is deleted, so it does not hold a
    // dead handle. With a null Page it is left without one. The image itself is not freed here.
    SetHandle(0);
    if (FPageDC)
        DeleteDC(FPageDC);
    FPageDC = Page ? CreateImageDC(Page) : 0;
    SetHandle(FPageDC);
}

TzmoPrinters::TzmoPrinters()
{
    const TPrinterDeviceList devices = PrinterDevices();
    FDefaultPrinter = devices.DefaultName;
    for (const TPrinterDeviceInfo& device : devices.Devices) {
        FItems.push_back(std::make_unique<TzmoPrinter>(device));
        // Names and printers are added in step, so an index found by IndexOf also fits Items.
        FPrinters.append(device.Name);
    }
    FRealPrintersPresent = !FItems.empty();
    if (!FRealPrintersPresent) {
        const String name = zmoResources()->Get(QStringLiteral("prVirtual"));
        // The virtual printer keeps the list from being empty, so index 0 can be activated in
        // either case.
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
    // Names are compared without regard to case, and the first match counts.
    for (Integer i = 0; i < FPrinters.size(); ++i)
        if (SameText(FPrinters[i], AName))
            return i;
    return -1;
}

void TzmoPrinters::SetActivePrinterIndex(Integer Value)
{
    // -1 asks for the default printer. If its name is not in the list, IndexOf gives -1 and the
    // maximum turns that into the first printer.
    if (Value == -1)
        Value = std::max<Integer>(IndexOf(FDefaultPrinter), 0);
    // The index is stored before Init runs, so a printer whose Init raises is still the active
    // one.
    FActivePrinterIndex = Value;
    Items(Value)->Init();
}

TzmoPrinters* zmoPrinters()
{
    // The devices are read when the list is first asked for, not at program start.
    if (!PrinterList())
        PrinterList() = std::make_unique<TzmoPrinters>();
    return PrinterList().get();
}

// Pointers taken from the list are dead after this. A later call of zmoPrinters builds a new list
// and reads the devices again.
void zmoFreePrinters() { PrinterList().reset(); }
