// Colours, fonts, pens, brushes, the canvas and the picture classes
// (bitmaps, JPEG images, pictures) over the GDI layer.
#pragma once

#include "Classes.h"
#include "TypInfo.h"
#include "WinGdi.h"

#include <memory>
#include <span>

class QImage;

// ---- Colours ---------------------------------------------------------------

// $00BBGGRR, or $FF000000 + a system-colour index, or a marker below.
using TColor = Integer;

constexpr TColor clSystemColor = TColor(0xFF000000);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clScrollBar = clSystemColor | COLOR_SCROLLBAR;
constexpr TColor clBackground = clSystemColor | COLOR_BACKGROUND;
constexpr TColor clActiveCaption = clSystemColor | COLOR_ACTIVECAPTION;
constexpr TColor clInactiveCaption = clSystemColor | COLOR_INACTIVECAPTION;
constexpr TColor clMenu = clSystemColor | COLOR_MENU;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clWindowFrame = clSystemColor | COLOR_WINDOWFRAME;
constexpr TColor clMenuText = clSystemColor | COLOR_MENUTEXT;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clCaptionText = clSystemColor | COLOR_CAPTIONTEXT;
constexpr TColor clActiveBorder = clSystemColor | COLOR_ACTIVEBORDER;
constexpr TColor clInactiveBorder = clSystemColor | COLOR_INACTIVEBORDER;
constexpr TColor clAppWorkSpace = clSystemColor | COLOR_APPWORKSPACE;
constexpr TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;
constexpr TColor clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
constexpr TColor clBtnText = clSystemColor | COLOR_BTNTEXT;
constexpr TColor clInactiveCaptionText = clSystemColor | COLOR_INACTIVECAPTIONTEXT;
constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
constexpr TColor cl3DDkShadow = clSystemColor | COLOR_3DDKSHADOW;
constexpr TColor cl3DLight = clSystemColor | COLOR_3DLIGHT;
constexpr TColor clInfoText = clSystemColor | COLOR_INFOTEXT;
constexpr TColor clInfoBk = clSystemColor | COLOR_INFOBK;
constexpr TColor clHotLight = clSystemColor | COLOR_HOTLIGHT;
constexpr TColor clGradientActiveCaption = clSystemColor | COLOR_GRADIENTACTIVECAPTION;
constexpr TColor clGradientInactiveCaption = clSystemColor | COLOR_GRADIENTINACTIVECAPTION;
constexpr TColor clMenuHighlight = clSystemColor | COLOR_MENUHILIGHT;
constexpr TColor clMenuBar = clSystemColor | COLOR_MENUBAR;

// The RGB value of a colour: system colours from the classic palette; the
// markers clNone and clDefault pass through unchanged.
Integer ColorToRGB(TColor Color);

// The colour-name table ("clBlack" ... "clMenuBar", 52 entries), in order.
void GetColorValues(const std::function<void(const String&)>& Proc);
bool ColorToIdent(Integer Color, String& Ident);
bool IdentToColor(const String& Ident, Integer& Color);
// A name from the table, else "$00BBGGRR" in hexadecimal.
String ColorToString(TColor Color);
// A name from the table or a number; raises EConvertError otherwise.
TColor StringToColor(const String& S);

// ---- Fonts, pens, brushes --------------------------------------------------

// The charset-name table ("ANSI_CHARSET" ... "OEM_CHARSET", 19 entries).
void GetCharsetValues(const std::function<void(const String&)>& Proc);
bool CharsetToIdent(Integer Charset, String& Ident);
bool IdentToCharset(const String& Ident, Integer& Charset);

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = Byte;
using TFontName = String;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

DECLARE_ENUM_TYPEINFO(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
DECLARE_SET_TYPEINFO(TFontStyles, TFontStyle)
DECLARE_ENUM_TYPEINFO(TFontPitch, fpDefault, fpVariable, fpFixed)
DECLARE_ENUM_TYPEINFO(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)
DECLARE_ENUM_TYPEINFO(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                      pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor)
DECLARE_ENUM_TYPEINFO(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                      bsDiagCross)

DECLARE_EXCEPTION(EInvalidGraphic, Exception)
DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
// A named resource the program does not have.
DECLARE_EXCEPTION(EResNotFound, Exception)

// A font, pen or brush: reports each change through OnChange.
class TGraphicsObject : public TPersistent {
    T_CLASS(TGraphicsObject, TPersistent)
public:
    TNotifyEvent OnChange;

protected:
    void Changed();
    // Sets a field and reports the change when the value differs.
    template <class T>
    void SetField(T& Field, const T& Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed();
    }
};

// Height < 0 is the character height in pixels, > 0 the cell height; Size
// is in points at the font's PixelsPerInch (96 unless a device sets its
// own). Fonts with equal attributes share one Handle.
class TFont : public TGraphicsObject {
    T_CLASS(TFont, TGraphicsObject)
public:
    static constexpr Integer DefaultPixelsPerInch = 96;
    static void PublishProperties(TPropPublisher& p);

    // Keeps the font's own PixelsPerInch: from a font of another
    // resolution it takes the Size, not the Height.
    void Assign(TPersistent* Source) override;

    // The handle of the font's attributes, or the one SetHandle gave until
    // an attribute changes.
    HFONT GetHandle() const;
    void SetHandle(HFONT Value);

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    Integer GetHeight() const { return FHeight; }
    void SetHeight(Integer Value);
    Integer GetSize() const;
    void SetSize(Integer Value);
    // Changing it keeps Height, so Size reads anew.
    Integer GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }
    const TFontName& GetName() const { return FName; }
    void SetName(const TFontName& Value);
    TFontStyles GetStyle() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TFontCharset GetCharset() const { return FCharset; }
    void SetCharset(TFontCharset Value);
    TFontPitch GetPitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    // Escapement in tenths of a degree, counter-clockwise.
    Integer GetOrientation() const { return FOrientation; }
    void SetOrientation(Integer Value);

    LOGFONT ToLogFont() const;

private:
    void AttributeChanged();
    TColor FColor = clWindowText;
    Integer FHeight = -11;
    TFontName FName = QStringLiteral("MS Sans Serif");
    TFontStyles FStyle;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TFontPitch FPitch = fpDefault;
    Integer FOrientation = 0;
    Integer FPixelsPerInch = DefaultPixelsPerInch;
    HFONT FAssignedHandle = 0;
};

class TPen : public TGraphicsObject {
    T_CLASS(TPen, TGraphicsObject)
public:
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    HPEN GetHandle() const;
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value);
    TPenStyle GetStyle() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    TPenMode GetMode() const { return FMode; }
    void SetMode(TPenMode Value);

private:
    TColor FColor = clBlack;
    Integer FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

class TBrush : public TGraphicsObject {
    T_CLASS(TBrush, TGraphicsObject)
public:
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    HBRUSH GetHandle() const;
    TColor GetColor() const { return FColor; }
    // A colour makes a clear brush solid.
    void SetColor(TColor Value);
    TBrushStyle GetStyle() const { return FStyle; }
    void SetStyle(TBrushStyle Value);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// ---- Canvas ----------------------------------------------------------------

class TGraphic;

// Draws with its Font, Pen and Brush on a device context. The handle can
// be given (SetHandle) or made on demand by a descendant (CreateHandle).
// Direct GDI calls on the handle keep their effect until the matching
// canvas object changes.
class TCanvas : public TPersistent {
    T_CLASS(TCanvas, TPersistent)
public:
    TCanvas();
    static void PublishProperties(TPropPublisher& p);
    ~TCanvas() override;

    // The context with the canvas's font and brush selected. Raises
    // EInvalidGraphicOperation "Canvas does not allow drawing" when there is
    // no handle and none can be made.
    HDC GetHandle();
    // Binds the canvas to a context (0 unbinds); the canvas never frees it.
    void SetHandle(HDC Value);
    bool HandleAllocated() const { return FHandle != 0; }

    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TPen* GetPen() const { return FPen.get(); }
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    TBrush* GetBrush() const { return FBrush.get(); }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
    TPoint GetPenPos();
    void SetPenPos(const TPoint& Value) { MoveTo(Value.X, Value.Y); }
    // Raster operation of CopyRect (SRCCOPY by default).
    DWORD GetCopyMode() const { return FCopyMode; }
    void SetCopyMode(DWORD Value) { FCopyMode = Value; }

    void FillRect(const TRect& Rect);
    void FrameRect(const TRect& Rect);
    void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void Ellipse(const TRect& Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
    void MoveTo(Integer X, Integer Y);
    void LineTo(Integer X, Integer Y);
    void Polyline(std::span<const TPoint> Points);
    // Counts[i] points of Points make the i-th polyline.
    void PolyPolyline(std::span<const TPoint> Points, std::span<const DWORD> Counts);
    void Polygon(std::span<const TPoint> Points);
    void DrawFocusRect(const TRect& Rect);
    TColor GetPixel(Integer X, Integer Y);
    void SetPixel(Integer X, Integer Y, TColor Value);

    void TextOut(Integer X, Integer Y, const String& Text);
    // Text at (X, Y) clipped to Rect, which the brush fills unless clear.
    void TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text);
    TSize TextExtent(const String& Text);
    Integer TextWidth(const String& Text) { return TextExtent(Text).cx; }
    Integer TextHeight(const String& Text) { return TextExtent(Text).cy; }

    void Draw(Integer X, Integer Y, TGraphic* Graphic);
    void StretchDraw(const TRect& Rect, TGraphic* Graphic);
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);

    // Counted lock for exclusive use; single-threaded, so it never waits.
    void Lock() { ++FLockCount; }
    void Unlock() { --FLockCount; }
    bool TryLock();
    Integer LockCount() const { return FLockCount; }

    // Forgets what is selected, so the next call selects it again.
    void Refresh();

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void CreateHandle() {}
    // Before each drawing call; a device canvas may adjust its font here.
    virtual void Changing();
    void Changed();

private:
    // What the device context must hold before a drawing call: a handle,
    // and the canvas's font, pen and brush selected into it.
    enum class TCanvasState { HandleValid, FontValid, PenValid, BrushValid };
    HDC HandleNeeded();
    HDC Ready(std::initializer_list<TCanvasState> needed);
    HDC FHandle = 0;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    bool FFontValid = false;
    bool FPenValid = false;
    bool FBrushValid = false;
    DWORD FCopyMode = SRCCOPY;
    Integer FLockCount = 0;
};

// ---- Graphics --------------------------------------------------------------

// A picture of some format. Loading bad data raises EInvalidGraphic and
// leaves the graphic empty.
class TGraphic : public TPersistent {
    T_CLASS(TGraphic, TPersistent)
public:
    virtual bool GetEmpty() const = 0;
    virtual Integer GetWidth() const = 0;
    virtual Integer GetHeight() const = 0;
    virtual void SetWidth(Integer Value) = 0;
    virtual void SetHeight(Integer Value) = 0;
    virtual bool GetTransparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    bool GetModified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    virtual void LoadFromStream(TStream* Stream) = 0;
    virtual void SaveToStream(TStream* Stream) = 0;
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);

    // Draws the graphic scaled into Rect of the canvas.
    virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;

    TNotifyEvent OnChange;

protected:
    virtual void Changed();

private:
    bool FTransparent = false;
    bool FModified = false;
};

// Largest picture data read from a stream or file.
constexpr Int64 MaxGraphicDataBytes = Int64(256) << 20;
// Reads at most MaxGraphicDataBytes from a stream; raises EInvalidGraphic
// for more.
QByteArray ReadGraphicData(TStream* Stream);

enum TTransparentMode { tmAuto, tmFixed };

// A 32-bit bitmap with its own canvas. Transparency drops the transparent
// colour (the bottom-left pixel with tmAuto) when drawn.
class TBitmap : public TGraphic {
    T_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    ~TBitmap() override;

    void Assign(TPersistent* Source) override;
    bool GetEmpty() const override;
    Integer GetWidth() const override;
    Integer GetHeight() const override;
    void SetWidth(Integer Value) override;
    void SetHeight(Integer Value) override;
    // Keeps the top-left part of the picture; new pixels are white.
    void SetSize(Integer AWidth, Integer AHeight);

    TCanvas* GetCanvas();
    HBITMAP GetHandle() const { return FHandle; }
    TColor GetTransparentColor() const;
    void SetTransparentColor(TColor Value);
    TTransparentMode GetTransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode Value);
    bool GetIgnorePalette() const { return FIgnorePalette; }
    void SetIgnorePalette(bool Value) { FIgnorePalette = Value; }

    // BMP data (PNG data is also read, for the layer's own resources).
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    // A named bitmap of the program's resources; EResNotFound when missing.
    void LoadFromResourceName(HINSTANCE Instance, const String& ResName);
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

    // The pixels; a change made here is followed by Changed by the caller.
    const QImage& Image() const;
    void SetImage(const QImage& Image);

private:
    QImage& Pixels() const;
    HBITMAP FHandle = 0;
    TSize FEmptySize; // the size asked of an empty bitmap
    std::unique_ptr<TCanvas> FCanvas;
    HDC FCanvasDC = 0; // the context made for the canvas, freed with the bitmap
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
    bool FIgnorePalette = false;
};

// A JPEG picture: keeps the compressed data as loaded and decodes it
// through libjpeg.
class TJPEGImage : public TGraphic {
    T_CLASS(TJPEGImage, TGraphic)
public:
    TJPEGImage();
    ~TJPEGImage() override;

    void Assign(TPersistent* Source) override;
    bool GetEmpty() const override { return FData.isEmpty(); }
    Integer GetWidth() const override;
    Integer GetHeight() const override;
    // A JPEG image cannot be resized: raises EInvalidGraphicOperation.
    void SetWidth(Integer Value) override;
    void SetHeight(Integer Value) override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    // The decoded picture as a bitmap owned by the image.
    TBitmap* GetBitmap() const { return FBitmap.get(); }

private:
    QByteArray FData;
    std::unique_ptr<TBitmap> FBitmap;
};

// Decodes JPEG data with libjpeg; raises EInvalidGraphic for bad data or a
// picture over the size limit.
QImage DecodeJpeg(const QByteArray& Data);

// Graphic classes by file extension ("bmp", "jpg") and by the first bytes
// of their data.
void RegisterFileFormat(const String& Extension, const String& Description, TClass GraphicClass);
TClass GraphicClassForExtension(const String& Extension);
// The class whose signature starts Data (BMP, JPEG, PNG, a metafile), or
// nullptr.
TClass GraphicClassForHeader(const QByteArray& Data);

// A vector picture: an enhanced metafile (EMF) or a Windows metafile
// (placeable or plain WMF) loaded from its data, or a picture recorded by
// drawing on a TMetafileCanvas. Loaded data is kept as it came and saved
// unchanged; it is drawn scaled as vectors (on a PDF too). A recording
// keeps what was drawn at its own size and draws it scaled, leaving the
// untouched parts transparent; it is saved in the layer's own format.
class TMetafile : public TGraphic {
    T_CLASS(TMetafile, TGraphic)
public:
    TMetafile();
    ~TMetafile() override;

    void Assign(TPersistent* Source) override;
    bool GetEmpty() const override;
    // The frame of the metafile's header in screen pixels (96 per inch).
    Integer GetWidth() const override;
    Integer GetHeight() const override;
    // A new size starts an empty recording.
    void SetWidth(Integer Value) override;
    void SetHeight(Integer Value) override;
    // EMF, WMF or the layer's own recording; raises EInvalidGraphic, and
    // leaves the metafile empty, for anything else, a malformed metafile
    // or one over 32 MB or 32767 pixels a side.
    void LoadFromStream(TStream* Stream) override;
    void LoadFromBytes(const QByteArray& Data);
    void SaveToStream(TStream* Stream) override;
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    // Whether Data starts as a metafile does: EMF, placeable or plain WMF,
    // or the layer's own recording.
    static bool HasSignature(const QByteArray& Data);
    // The EMF or WMF data as loaded; empty for a recording.
    const QByteArray& Data() const { return FData; }

private:
    friend class TMetafileCanvas;
    struct TDrawing;
    void Clear();
    void DrawVectors(TCanvas* ACanvas, const TRect& Rect);

    QByteArray FData;
    // Made from FData on loading, converted on first drawing; shared by
    // the copies.
    std::shared_ptr<TDrawing> FDrawing;
    std::unique_ptr<TBitmap> FBitmap;
};

// Records into a metafile until it is freed; the reference device is not
// used.
class TMetafileCanvas : public TCanvas {
    T_CLASS(TMetafileCanvas, TCanvas)
public:
    TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice);
    ~TMetafileCanvas() override;

private:
    Integer FMetafile; // handle
    std::unique_ptr<TBitmap> FRecording; // copied into the metafile at the end
};

// Holds one graphic of any registered class.
class TPicture : public TPersistent {
    T_CLASS(TPicture, TPersistent)
public:
    TPicture();
    ~TPicture() override;

    void Assign(TPersistent* Source) override;
    TGraphic* GetGraphic() const { return FGraphic.get(); }
    // Takes a copy of Value (nil clears the picture).
    void SetGraphic(TGraphic* Value);
    // The graphic as a bitmap, replacing any other kind by an empty bitmap.
    TBitmap* GetBitmap();
    Integer GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
    Integer GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }

    // The class comes from the extension; raises EInvalidGraphic for an
    // unknown one or bad data (the picture is then empty).
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);

    TNotifyEvent OnChange;

protected:
    // "Data": a length byte and the graphic's class name, a 32-bit length
    // and the graphic's file bytes. An unknown class or bad data clears
    // the picture.
    void DefineProperties(TFiler* Filer) override;

private:
    void SetOwnedGraphic(TGraphic* Graphic);
    void Changed();
    void ReadData(TStream* Stream);
    void WriteData(TStream* Stream);
    std::unique_ptr<TGraphic> FGraphic;
};
