// The print device: the printers the system lists, and for each its papers,
// bins, resolution and the page geometry of a chosen layout. Printing
// itself goes through the report engine's print job.
#pragma once

#include "WinGdi.h"
#include "TypInfo.h"

#include <functional>
#include <vector>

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
};

// The devices and the name of the default one ("" when there is none).
struct TPrinterDeviceList {
    std::vector<TPrinterDeviceInfo> Devices;
    String DefaultName;
};

// The system's devices: the CUPS queues, with the default named by the
// "Default" key of the [Printing] section of printing.ini in the user's
// configuration folder, else the CUPS default.
TPrinterDeviceList PrinterDevices();
// Tests list devices of their own; an empty function restores the system's.
void SetPrinterDevicesForTesting(std::function<TPrinterDeviceList()> Devices);

class TPrinter : public TObject {
    T_CLASS(TPrinter, TObject)
public:
    explicit TPrinter(TPrinterDeviceInfo Info);

    const String& GetName() const { return FInfo.Name; }
    // Ports are not named here.
    String GetPort() const { return String(); }
    const std::vector<TPrinterPaper>& Papers() const { return FInfo.Papers; }
    // Only the automatic bin until the queue's paper sources are read.
    std::vector<TPrinterBin> Bins() const;
    TPoint Resolution() const { return TPoint{FInfo.DpiX, FInfo.DpiY}; }
    Integer DefaultPaper() const { return FInfo.DefaultPaper; }
    TPrinterOrientation DefaultOrientation() const { return FInfo.DefaultOrientation; }

    // The layout: a listed paper number, or a custom size in millimetres
    // (portrait) for any other number.
    void SetLayout(Integer Paper, Extended Width, Extended Height, TPrinterOrientation Orientation);
    Integer Paper() const { return FPaper; }
    TPrinterOrientation Orientation() const { return FOrientation; }
    // The sheet and its printable part in device pixels, as oriented.
    TRect PaperRect() const;
    TRect PageRect() const;

private:
    TPrinterDeviceInfo FInfo;
    Integer FPaper = 0;
    Extended FWidth = 0;  // portrait, millimetres
    Extended FHeight = 0;
    TPrinterOrientation FOrientation = poPortrait;
};

// Qt's name of a Win32 paper number; "" when Qt knows no such paper.
String PaperName(Integer Number);
