// Icons, and what the graphic registry tells of a graphic class: its file
// extension and the file-dialog filter of the formats it covers.
#pragma once

#include "Graphics.h"

// An icon: keeps the ICO data as loaded (and saves it unchanged) and draws
// its largest image.
class TIcon : public TGraphic {
    T_CLASS(TIcon, TGraphic)
public:
    TIcon();
    ~TIcon() override;

    void Assign(TPersistent* Source) override;
    bool GetEmpty() const override { return FData.isEmpty(); }
    Integer GetWidth() const override;
    Integer GetHeight() const override;
    // An icon cannot be resized: raises EInvalidGraphicOperation.
    void SetWidth(Integer Value) override;
    void SetHeight(Integer Value) override;
    // ICO data; bad data raises EInvalidGraphic and leaves the icon empty.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    // The decoded image as a bitmap owned by the icon.
    TBitmap* GetBitmap() const { return FBitmap.get(); }

private:
    QByteArray FData;
    std::unique_ptr<TBitmap> FBitmap;
};

// The first registered extension of exactly that class ("bmp"), or "".
String GraphicExtension(TClass GraphicClass);
// "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico":
// the registered formats whose class is GraphicClass or derives from it.
String GraphicFilter(TClass GraphicClass);
