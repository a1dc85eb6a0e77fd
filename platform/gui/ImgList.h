// Image lists: equally sized images kept with their masks, drawn normal,
// greyed, as mask or blended with a colour.
#pragma once

#include "Graphics.h"

#include <QImage>

#include <vector>

using HIMAGELIST = NativeUInt;

// ImageList_DrawEx styles and colours.
enum : UINT {
    ILD_NORMAL = 0x0000,
    ILD_TRANSPARENT = 0x0001,
    ILD_BLEND25 = 0x0002,
    ILD_FOCUS = ILD_BLEND25,
    ILD_BLEND50 = 0x0004,
    ILD_SELECTED = ILD_BLEND50,
    ILD_BLEND = ILD_BLEND50,
    ILD_MASK = 0x0010,
};
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Draws image Index of the list at (X, Y), Width x Height (0: the image
// size). Bk fills the masked-out pixels (CLR_NONE: left as they are,
// CLR_DEFAULT: the list's BkColor). With ILD_BLEND25/ILD_BLEND50 the image
// is mixed with Fg (CLR_DEFAULT: the highlight colour). ILD_MASK draws the
// mask: black where the image is, white elsewhere.
bool ImageList_DrawEx(HIMAGELIST List, Integer Index, HDC DC, Integer X, Integer Y, Integer Width, Integer Height,
                      COLORREF Bk, COLORREF Fg, UINT Style);

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };
DECLARE_ENUM_TYPEINFO(TDrawingStyle, dsFocus, dsSelected, dsNormal, dsTransparent)
DECLARE_ENUM_TYPEINFO(TImageType, itImage, itMask)

class TCustomImageList;

// Tells its owner about every change of the list it is registered with.
class TChangeLink : public TObject {
    T_CLASS(TChangeLink, TObject)
public:
    TChangeLink() = default;
    ~TChangeLink() override;
    TCustomImageList* GetSender() const { return FSender; }
    void SetSender(TCustomImageList* Value) { FSender = Value; }
    virtual void Change();
    TNotifyEvent OnChange;

private:
    TCustomImageList* FSender = nullptr;
};

class TCustomImageList : public TComponent {
    T_CLASS(TCustomImageList, TComponent)
public:
    explicit TCustomImageList(TComponent* AOwner);
    TCustomImageList(TComponent* AOwner, Integer AWidth, Integer AHeight);
    ~TCustomImageList() override;
    static void PublishProperties(TPropPublisher& p);

    HIMAGELIST GetHandle() const { return FHandle; }
    bool HandleAllocated() const { return FHandle != 0; }

    Integer GetWidth() const { return FWidth; }
    Integer GetHeight() const { return FHeight; }
    // A new size empties the list.
    void SetWidth(Integer Value);
    void SetHeight(Integer Value);
    Integer Count() const { return Integer(FImages.size()); }

    // Adds Image (a strip of Width-wide images) with its monochrome Mask
    // (white: transparent; nullptr: all opaque). The index of the first.
    Integer Add(TBitmap* Image, TBitmap* Mask);
    // Adds Image with MaskColor transparent (clDefault: the colour of the
    // bottom-left pixel).
    Integer AddMasked(TBitmap* Image, TColor MaskColor);
    void Delete(Integer Index);
    void Clear();
    // Copies image Index onto Image (its size becomes the list's).
    bool GetBitmap(Integer Index, TBitmap* Image) const;
    // Draws with the list's drawing style; disabled draws grey.
    void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled = true);

    TColor GetBkColor() const { return FBkColor; }
    void SetBkColor(TColor Value);
    TColor GetBlendColor() const { return FBlendColor; }
    void SetBlendColor(TColor Value);
    TDrawingStyle GetDrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TDrawingStyle Value);
    TImageType GetImageType() const { return FImageType; }
    void SetImageType(TImageType Value);
    bool GetMasked() const { return FMasked; }
    void SetMasked(bool Value);

    void RegisterChanges(TChangeLink* Value);
    void UnRegisterChanges(TChangeLink* Value);
    TNotifyEvent OnChange;

    // Used by the drawing routines: image Index with transparency as alpha.
    const QImage& Image(Integer Index) const { return FImages[Index]; }

protected:
    virtual void Change();

private:
    void CheckIndex(Integer Index) const;

    HIMAGELIST FHandle = 0;
    Integer FWidth = 16;
    Integer FHeight = 16;
    std::vector<QImage> FImages;
    std::vector<TChangeLink*> FLinks;
    TColor FBkColor = clNone;
    TColor FBlendColor = clNone;
    TDrawingStyle FDrawingStyle = dsNormal;
    TImageType FImageType = itImage;
    bool FMasked = true;
};

class TImageList : public TCustomImageList {
    T_CLASS(TImageList, TCustomImageList)
public:
    using TCustomImageList::TCustomImageList;
};

// The list behind an image-list handle; nullptr for none.
TCustomImageList* FindImageList(HIMAGELIST Handle);
