#include "Printers.h"

#include "IniFiles.h"
#include "Math.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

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
        if (size.windowsId() == 0)
            continue;
        const QSizeF mm = size.size(QPageSize::Millimeter);
        device.Papers.push_back({size.windowsId(), size.name(), mm.width(), mm.height()});
    }
    QPrinter printer(Info, QPrinter::HighResolution);
    device.DefaultPaper = Info.defaultPageSize().windowsId();
    device.DefaultOrientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
    device.DpiX = device.DpiY = printer.resolution();
    const QMarginsF margins = printer.pageLayout().minimumMargins();
    const Extended toMM = printer.pageLayout().units() == QPageLayout::Millimeter ? 1 : 25.4 / 72;
    device.MarginLeft = margins.left() * toMM;
    device.MarginTop = margins.top() * toMM;
    device.MarginRight = margins.right() * toMM;
    device.MarginBottom = margins.bottom() * toMM;
    return device;
}

// Millimetres to device pixels.
Integer Pixels(Extended MM, Integer Dpi) { return Integer(Round(MM * Dpi / 25.4)); }

} // namespace

TPrinterDeviceList PrinterDevices()
{
    if (DevicesForTesting())
        return DevicesForTesting()();
    TPrinterDeviceList list;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        list.Devices.push_back(DeviceInfo(info));
    TIniFile settings(UserConfigDir() + QStringLiteral("printing.ini"));
    list.DefaultName = settings.ReadString(QStringLiteral("Printing"), QStringLiteral("Default"), String());
    if (list.DefaultName.isEmpty())
        list.DefaultName = QPrinterInfo::defaultPrinterName();
    return list;
}

void SetPrinterDevicesForTesting(std::function<TPrinterDeviceList()> Devices)
{
    DevicesForTesting() = std::move(Devices);
}

TPrinter::TPrinter(TPrinterDeviceInfo Info)
    : FInfo(std::move(Info))
{
}

std::vector<TPrinterBin> TPrinter::Bins() const { return {{7, QStringLiteral("Automatic")}}; }

void TPrinter::SetLayout(Integer Paper, Extended Width, Extended Height, TPrinterOrientation Orientation)
{
    FPaper = Paper;
    FWidth = Width;
    FHeight = Height;
    FOrientation = Orientation;
    for (const TPrinterPaper& paper : FInfo.Papers)
        if (paper.Number == Paper) {
            FWidth = paper.Width;
            FHeight = paper.Height;
        }
}

TRect TPrinter::PaperRect() const
{
    const bool landscape = FOrientation == poLandscape;
    return Rect(0, 0, Pixels(landscape ? FHeight : FWidth, FInfo.DpiX), Pixels(landscape ? FWidth : FHeight, FInfo.DpiY));
}

TRect TPrinter::PageRect() const
{
    const TRect paper = PaperRect();
    return Rect(Pixels(FInfo.MarginLeft, FInfo.DpiX), Pixels(FInfo.MarginTop, FInfo.DpiY),
                paper.Right - Pixels(FInfo.MarginRight, FInfo.DpiX),
                paper.Bottom - Pixels(FInfo.MarginBottom, FInfo.DpiY));
}

String PaperName(Integer Number)
{
    const QPageSize::PageSizeId id = QPageSize::id(Number);
    return id == QPageSize::Custom ? String() : QPageSize::name(id);
}
