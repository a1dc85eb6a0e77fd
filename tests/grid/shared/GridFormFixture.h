// A shown form holding one base grid, and the colour helpers of the grid
// painting tests.
#pragma once

#include "GridsQz.h"

#include "GuiDriver.h"

#include <QImage>

#include <memory>

inline QRgb Rgb(TColor Color)
{
    const Integer rgb = ColorToRGB(Color);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// A grid whose protected painting slots the tests reach.
class TPaintGrid : public TCustomGridQz {
    T_CLASS(TPaintGrid, TCustomGridQz)
public:
    using TCustomGridQz::TCustomGridQz;
    using TCustomGridQz::GetCellBorderParams;
    using TCustomGridQz::UseThemedSelection;
};

// Never used by the grid: shows pixels the grid left unpainted.
constexpr TColor Sentinel = 0x00FF00;

// A shown form holding one borderless grid without scroll bars, at the
// origin of the form's client area.
template <class TGrid = TPaintGrid>
struct GridOnForm {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TGrid* Grid = nullptr;

    explicit GridOnForm(Integer Width = 300, Integer Height = 140)
    {
        Form->SetBounds(0, 0, Width + 20, Height + 20);
        Grid = new TGrid(Form.get());
        Grid->SetBorderStyle(bsNone);
        Grid->GetHorzScrollBar()->SetVisible(false);
        Grid->GetVertScrollBar()->SetVisible(false);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, Width, Height);
        Form->Show();
        Driver.ProcessEvents();
    }

    QImage Grab()
    {
        Grid->InvalidateGrid();
        return Driver.Grab(Grid);
    }

    // Paints the backing image with the sentinel, then lets the grid paint.
    QImage GrabOverSentinel()
    {
        Grid->GetCanvas()->GetBrush()->SetColor(Sentinel);
        Grid->GetCanvas()->FillRect(Rect(0, 0, Grid->GetClientWidth(), Grid->GetClientHeight()));
        return Grab();
    }
};

inline bool HasColor(const QImage& Image, QRgb Color)
{
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixel(x, y) == Color)
                return true;
    return false;
}
