// Colours, fonts, pens, brushes and the canvas.
#include "Graphics.h"

#include "Math.h"

#include <QHash>

#include <array>

// ---- Colours ---------------------------------------------------------------

namespace {

// A name and its value. ColorToIdent and IdentToColor search the table from the top, so the first
// match wins.
struct ColorName {
    const char* Name;
    TColor Value;
};

// The colour-name table in its documented order.
constexpr ColorName ColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clDefault", clDefault},
    {"clNone", clNone},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clHotLight", clHotLight},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuBar", clMenuBar},
};

} // namespace

// A negative value stands for a system colour, with its GetSysColor index in the low byte:
// $FF00000F is negative as a signed number and gives index 15. Other values are RGB already and
// pass through.
Integer ColorToRGB(TColor Color) { return Color < 0 ? Integer(GetSysColor(Color & 0xFF)) : Color; }

void GetColorValues(const std::function<void(const String&)>& Proc)
{
    for (const ColorName& entry : ColorNames)
        Proc(QString::fromLatin1(entry.Name));
}

// Only an exact value has a name; on false Ident is left as it was.
bool ColorToIdent(Integer Color, String& Ident)
{
    for (const ColorName& entry : ColorNames)
        if (entry.Value == Color) {
            Ident = QString::fromLatin1(entry.Name);
            return true;
        }
    return false;
}

// Case does not matter, but the text is not trimmed, so a blank before the name prevents a match.
// On false Color is left as it was.
bool IdentToColor(const String& Ident, Integer& Color)
{
    for (const ColorName& entry : ColorNames)
        if (Ident.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0) {
            Color = entry.Value;
            return true;
        }
    return false;
}

String ColorToString(TColor Color)
{
    String ident;
    if (ColorToIdent(Color, ident))
        return ident;
    // Taken as unsigned, a negative colour still prints as eight digits instead of a minus sign;
    // 0x123456 becomes $00123456. StringToColor reads this form back.
    return QStringLiteral("$%1").arg(Cardinal(Color), 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const String& S)
{
    Integer color = 0;
    // Names go first; what is not in the table has to be a number, hexadecimal after a $ and
    // decimal otherwise.
    if (IdentToColor(S, color))
        return color;
    String text = S.trimmed();
    bool ok = false;
    // Read in 64 bits, because a system colour such as $FF00000F (4278190095) does not fit a
    // signed 32-bit number.
    qlonglong value = text.startsWith(u'$') ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
    // Both the signed and the unsigned 32-bit ranges are accepted, so -1 and $FFFFFFFF give the
    // same colour.
    if (!ok || value < INT32_MIN || value > UINT32_MAX)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
    // The cast through Cardinal keeps the low 32 bits, which turns 4278190095 into -16777201, the
    // negative form ColorToRGB looks for.
    return TColor(Cardinal(value));
}

// ---- Charsets ---------------------------------------------------------------

namespace {

// One table serves both directions and the list of names, so a charset added here is known to all
// three functions below.
constexpr TIdentMapEntry CharsetNames[] = {
    {0, "ANSI_CHARSET"},        {1, "DEFAULT_CHARSET"},     {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},        {128, "SHIFTJIS_CHARSET"},  {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},     {134, "GB2312_CHARSET"},    {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},     {162, "TURKISH_CHARSET"},   {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},    {178, "ARABIC_CHARSET"},    {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"},   {222, "THAI_CHARSET"},      {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
};

} // namespace

void GetCharsetValues(const std::function<void(const String&)>& Proc)
{
    for (const TIdentMapEntry& entry : CharsetNames)
        Proc(QString::fromLatin1(entry.Name));
}

bool CharsetToIdent(Integer Charset, String& Ident) { return IntToIdent(Charset, Ident, CharsetNames); }
bool IdentToCharset(const String& Ident, Integer& Charset) { return IdentToInt(Ident, Charset, CharsetNames); }

// ---- Shared handles ---------------------------------------------------------

// Drawing asks for handles all the time, for every cell of a grid: the
// tables are keyed by the attributes themselves, with no key text to build.
static size_t qHash(const LOGFONT& f, size_t seed = 0)
{
    // The three flags are packed into one number, so italic with strike-out gives 5 and underline
    // alone 2. Fonts whose hashes meet are still told apart by the comparison of the whole
    // LOGFONT.
    return qHashMulti(seed, f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight,
                      f.lfItalic * 4 + f.lfUnderline * 2 + f.lfStrikeOut, f.lfCharSet, f.lfPitchAndFamily,
                      f.lfFaceName);
}

namespace {

// The attributes of a pen or a brush: a style, a width or hatch, a colour.
struct TToolKey {
    Integer Style;
    Integer Size;
    Integer Color;
    // Equality covers the same three fields as the hash below; a field added to the key belongs in
    // both, or the table may mix up tools.
    friend bool operator==(const TToolKey&, const TToolKey&) = default;
};

size_t qHash(const TToolKey& k, size_t seed = 0) { return qHashMulti(seed, k.Style, k.Size, k.Color); }

// One handle per distinct attribute set; a handle someone deleted is
// made again.
template <class Key, class Make>
HGDIOBJ SharedHandle(const Key& key, Integer type, Make make)
{
    // There is one table for each pair of Key and Make types. Pens and brushes share TToolKey but
    // pass different lambdas, which keeps their tables apart; with one common callable type, a pen
    // and a brush of equal numbers would fall on the same entry.
    static QHash<Key, HGDIOBJ> handles;
    // A new key starts with a null handle, which fails the type check below and so gets made. The
    // reference points into the table, so make must not add entries to that table.
    HGDIOBJ& handle = handles[key];
    if (GetObjectType(handle) != type)
        handle = make();
    // The handle is shared by every user with the same attributes and stays in the table, so
    // callers select it but do not delete it.
    return handle;
}

// Drawing a page switches among a few fonts again and again: the last ones
// asked for are compared before the table, which hashes the face name.
HFONT SharedFontHandle(const LOGFONT& font)
{
    struct TRecent {
        LOGFONT Font;
        HFONT Handle = 0;
    };
    static std::array<TRecent, 4> recent;
    static size_t next = 0;
    // A remembered handle counts only while it is still a font, the same test SharedHandle makes,
    // since someone may have deleted it meanwhile.
    for (const TRecent& r : recent)
        if (r.Handle && r.Font == font && GetObjectType(r.Handle) == OBJ_FONT)
            return r.Handle;
    const HFONT handle = SharedHandle(font, OBJ_FONT, [&] { return CreateFontIndirect(font); });
    // The four places are filled in turn, so a fifth font replaces the one entered first, however
    // recently that was used. The replaced font keeps its handle in the table and costs only a
    // lookup.
    recent[next] = {font, handle};
    next = (next + 1) % recent.size();
    return handle;
}

Integer PenModeToRop2(TPenMode mode)
{
    // Indexed by the pen mode itself, so the sixteen entries have to stand in the order of
    // TPenMode. There is no range check: the mode must be one of its values.
    static const Integer rops[] = {R2_BLACK,       R2_WHITE,       R2_NOP,       R2_NOT,         R2_COPYPEN, R2_NOTCOPYPEN,
                                   R2_MERGEPENNOT, R2_MASKPENNOT,  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
                                   R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,    R2_NOTXORPEN};
    return rops[mode];
}

} // namespace

void TGraphicsObject::Changed()
{
    if (OnChange)
        OnChange(this);
}

// ---- TFont -----------------------------------------------------------------

void TFont::PublishProperties(TPropPublisher& p)
{
    p.Add("Charset", &TFont::GetCharset, &TFont::SetCharset);
    p.Add("Color", &TFont::GetColor, &TFont::SetColor).TypeName("TColor");
    p.Add("Height", &TFont::GetHeight, &TFont::SetHeight);
    p.Add("Name", &TFont::GetName, &TFont::SetName);
    p.Add("Pitch", &TFont::GetPitch, &TFont::SetPitch).Default(fpDefault);
    // Size is worked out from Height, so only Height is stored; storing both would set the same
    // field twice on loading.
    p.Add("Size", &TFont::GetSize, &TFont::SetSize).Stored(false);
    p.Add("Style", &TFont::GetStyle, &TFont::SetStyle);
}

void TFont::Assign(TPersistent* Source)
{
    auto* font = dynamic_cast<TFont*>(Source);
    // Null or an object of another class goes to the base class.
    if (!font) {
        inherited::Assign(Source);
        return;
    }
    FColor = font->FColor;
    FHeight = font->FHeight;
    FName = font->FName;
    FStyle = font->FStyle;
    FCharset = font->FCharset;
    FPitch = font->FPitch;
    FOrientation = font->FOrientation;
    FAssignedHandle = font->FAssignedHandle;
    // Fonts for different densities keep the point size, not the pixel height: height -16 at 96
    // per inch is 12 points, which becomes -24 at 144. A handle copied along would still have the
    // old height, so it is dropped. This font's own density stays unchanged.
    if (FPixelsPerInch != font->FPixelsPerInch) {
        FHeight = -MulDiv(font->GetSize(), FPixelsPerInch, 72);
        FAssignedHandle = 0;
    }
    Changed();
}

LOGFONT TFont::ToLogFont() const
{
    LOGFONT lf;
    // A negative height asks for that character height and a positive one for the cell height,
    // which includes the internal leading.
    lf.lfHeight = FHeight;
    // Both angles are the same, so the letters turn together with their baseline; GDI counts them
    // in tenths of a degree.
    lf.lfEscapement = FOrientation;
    lf.lfOrientation = FOrientation;
    lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FStyle.Contains(fsItalic);
    lf.lfUnderline = FStyle.Contains(fsUnderline);
    lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    lf.lfCharSet = FCharset;
    lf.lfFaceName = FName;
    lf.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    return lf;
}

HFONT TFont::GetHandle() const
{
    // A handle given by SetHandle goes before the attributes until one of them is set.
    if (FAssignedHandle)
        return FAssignedHandle;
    return SharedFontHandle(ToLogFont());
}

void TFont::SetHandle(HFONT Value)
{
    // The attributes are not read from the handle and keep their values. Changed is called
    // directly, as AttributeChanged would drop the handle just given; a zero handle returns to the
    // font built from the attributes.
    FAssignedHandle = Value;
    Changed();
}

void TFont::AttributeChanged()
{
    FAssignedHandle = 0;
    Changed();
}

// Setting an attribute always drops a handle given by SetHandle, even when
// the value is the same, so re-assigning Height restores the font's own.
#define FONT_SETTER(Field, Value)                                                \
    if (Field == Value && !FAssignedHandle)                                      \
        return;                                                                  \
    Field = Value;                                                               \
    AttributeChanged();

void TFont::SetColor(TColor Value)
{
    // The colour is no part of the handle.
    SetField(FColor, Value);
}

void TFont::SetHeight(Integer Value) { FONT_SETTER(FHeight, Value) }
// The minus sign turns a character height into positive points: -16 at 96 per inch is 12. A
// positive cell height therefore shows as a negative size.
Integer TFont::GetSize() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }
// Rounding goes to whole pixels: 10 points at 96 per inch are 13.33 and give height -13, which
// GetSize rounds from 9.75 back to 10.
void TFont::SetSize(Integer Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }
void TFont::SetName(const TFontName& Value) { FONT_SETTER(FName, Value) }
void TFont::SetStyle(TFontStyles Value) { FONT_SETTER(FStyle, Value) }
void TFont::SetCharset(TFontCharset Value) { FONT_SETTER(FCharset, Value) }
void TFont::SetPitch(TFontPitch Value) { FONT_SETTER(FPitch, Value) }
void TFont::SetOrientation(Integer Value) { FONT_SETTER(FOrientation, Value) }

#undef FONT_SETTER

// ---- TPen and TBrush ---------------------------------------------------------

void TPen::PublishProperties(TPropPublisher& p)
{
    p.Add("Color", &TPen::GetColor, &TPen::SetColor).TypeName("TColor").Default(clBlack);
    p.Add("Mode", &TPen::GetMode, &TPen::SetMode).Default(pmCopy);
    p.Add("Style", &TPen::GetStyle, &TPen::SetStyle).Default(psSolid);
    p.Add("Width", &TPen::GetWidth, &TPen::SetWidth).Default(1);
}

void TPen::Assign(TPersistent* Source)
{
    auto* pen = dynamic_cast<TPen*>(Source);
    if (!pen) {
        inherited::Assign(Source);
        return;
    }
    FColor = pen->FColor;
    FWidth = pen->FWidth;
    FStyle = pen->FStyle;
    FMode = pen->FMode;
    Changed();
}

HPEN TPen::GetHandle() const
{
    // Styles other than psClear are passed on as numbers, so TPenStyle has to keep the order of
    // the PS_ values.
    Integer style = FStyle == psClear ? PS_NULL : Integer(FStyle);
    // System colours are resolved before the key is made. The key thus holds the real colour, and
    // a changed system colour leads to a new handle instead of the old one.
    COLORREF color = COLORREF(ColorToRGB(FColor));
    return SharedHandle(TToolKey{style, FWidth, Integer(color)}, OBJ_PEN,
                        [&] { return CreatePen(style, FWidth, color); });
}

void TPen::SetColor(TColor Value) { SetField(FColor, Value); }
// Negative widths become 0, which GDI draws as a line one pixel wide.
void TPen::SetWidth(Integer Value) { SetField(FWidth, std::max(Value, Integer(0))); }
void TPen::SetStyle(TPenStyle Value) { SetField(FStyle, Value); }
void TPen::SetMode(TPenMode Value) { SetField(FMode, Value); }

void TBrush::PublishProperties(TPropPublisher& p)
{
    p.Add("Color", &TBrush::GetColor, &TBrush::SetColor).TypeName("TColor").Default(clWhite);
    p.Add("Style", &TBrush::GetStyle, &TBrush::SetStyle).Default(bsSolid);
}

void TBrush::Assign(TPersistent* Source)
{
    auto* brush = dynamic_cast<TBrush*>(Source);
    if (!brush) {
        inherited::Assign(Source);
        return;
    }
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    Changed();
}

HBRUSH TBrush::GetHandle() const
{
    Integer style = FStyle == bsSolid ? BS_SOLID : FStyle == bsClear ? BS_NULL : BS_HATCHED;
    // Hatches are counted from bsHorizontal, which becomes 0, so the hatch styles must follow it
    // in the order of the HS_ values. Solid and clear brushes use 0, which keeps them to one entry
    // for each colour.
    Integer hatch = style == BS_HATCHED ? Integer(FStyle) - bsHorizontal : 0;
    COLORREF color = COLORREF(ColorToRGB(FColor));
    return SharedHandle(TToolKey{style, hatch, Integer(color)}, OBJ_BRUSH,
                        [&] { return CreateBrush(style, color, hatch); });
}

void TBrush::SetColor(TColor Value)
{
    // Giving a clear brush a colour makes it solid. The same colour may therefore be skipped only
    // when the brush is not clear; otherwise assigning it would leave the brush invisible.
    if (FColor == Value && FStyle != bsClear)
        return;
    FColor = Value;
    if (FStyle == bsClear)
        FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value) { SetField(FStyle, Value); }

// ---- TCanvas -----------------------------------------------------------------

TCanvas::TCanvas() : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>())
{
    // A change only marks the tool as out of date, and the next Ready selects it. Several changes
    // in a row thus cost one selection. The canvas relies on these handlers: replacing OnChange on
    // one of its tools would leave the old tool selected.
    FFont->OnChange = [this](TObject*) { FFontValid = false; };
    FPen->OnChange = [this](TObject*) { FPenValid = false; };
    FBrush->OnChange = [this](TObject*) { FBrushValid = false; };
}

TCanvas::~TCanvas() = default;

// Code that draws with the handle itself finds the font and brush selected, but not necessarily
// the current pen.
HDC TCanvas::GetHandle() { return Ready({TCanvasState::FontValid, TCanvasState::BrushValid}); }

HDC TCanvas::HandleNeeded()
{
    if (!FHandle)
        CreateHandle();
    // CreateHandle may leave the handle unset, and then this canvas cannot be drawn on.
    if (!FHandle)
        throw EInvalidGraphicOperation(QStringLiteral("Canvas does not allow drawing"));
    return FHandle;
}

void TCanvas::PublishProperties(TPropPublisher& p)
{
    p.Add("Brush", &TCanvas::GetBrush, &TCanvas::SetBrush);
    p.Add("Font", &TCanvas::GetFont, &TCanvas::SetFont);
    p.Add("Pen", &TCanvas::GetPen, &TCanvas::SetPen);
}

void TCanvas::SetHandle(HDC Value)
{
    FHandle = Value;
    // The tools were selected into the former context, so all three have to be selected again in
    // the new one.
    Refresh();
}

void TCanvas::Refresh()
{
    FFontValid = FPenValid = FBrushValid = false;
}

HDC TCanvas::Ready(std::initializer_list<TCanvasState> needed)
{
    // The handle comes before the flags are looked at: a context made just now and set through
    // SetHandle clears them, and every tool asked for is then selected into it.
    HDC dc = HandleNeeded();
    for (TCanvasState state : needed) {
        switch (state) {
        case TCanvasState::HandleValid:
            break;
        case TCanvasState::FontValid:
            if (!FFontValid) {
                SelectObject(dc, FFont->GetHandle());
                // The text colour belongs to the device context and not to the font handle, so it
                // is set along with the font. This is why a mere colour change must clear
                // FFontValid as well.
                SetTextColor(dc, COLORREF(ColorToRGB(FFont->GetColor())));
                FFontValid = true;
            }
            break;
        case TCanvasState::PenValid:
            if (!FPenValid) {
                SelectObject(dc, FPen->GetHandle());
                // The mode is likewise a setting of the context and not part of the shared pen, so
                // pens that differ only in mode use one handle.
                SetROP2(dc, PenModeToRop2(FPen->GetMode()));
                FPenValid = true;
            }
            break;
        case TCanvasState::BrushValid:
            if (!FBrushValid) {
                SelectObject(dc, FBrush->GetHandle());
                // The brush also governs what lies behind text and in the gaps of dashed lines:
                // its colour when set, or the untouched picture when the brush is clear. Methods
                // that draw text or lines ask for the brush for this reason.
                SetBkColor(dc, COLORREF(ColorToRGB(FBrush->GetColor())));
                SetBkMode(dc, FBrush->GetStyle() == bsClear ? TRANSPARENT : OPAQUE);
                FBrushValid = true;
            }
            break;
        }
    }
    return dc;
}

void TCanvas::Changing()
{
    if (OnChanging)
        OnChanging(this);
}

void TCanvas::Changed()
{
    if (OnChange)
        OnChange(this);
}

bool TCanvas::TryLock()
{
    // Any lock already held makes this fail, even one taken by the same caller, so a nested call
    // returns false.
    if (FLockCount > 0)
        return false;
    Lock();
    return true;
}

TPoint TCanvas::GetPenPos()
{
    TPoint pos;
    // The pen position is kept by the device context, so no tool is needed to read or move it.
    GetCurrentPositionEx(Ready({TCanvasState::HandleValid}), &pos);
    return pos;
}

void TCanvas::MoveTo(Integer X, Integer Y) { MoveToEx(Ready({TCanvasState::HandleValid}), X, Y); }

void TCanvas::LineTo(Integer X, Integer Y)
{
    // Changing runs before Ready, so a tool or handle its handler alters is still selected for
    // this line. The other drawing methods keep the same order, with Changed after the drawing.
    Changing();
    HDC dc = Ready({TCanvasState::PenValid, TCanvasState::BrushValid});
    ::LineTo(dc, X, Y);
    Changed();
}

void TCanvas::Polyline(std::span<const TPoint> Points)
{
    Changing();
    HDC dc = Ready({TCanvasState::PenValid, TCanvasState::BrushValid});
    ::Polyline(dc, Points.data(), Integer(Points.size()));
    Changed();
}

void TCanvas::PolyPolyline(std::span<const TPoint> Points, std::span<const DWORD> Counts)
{
    // The counts are added up before anything else, as GDI would read past the end of the points
    // if they asked for more. Counts of 3 and 4 need at least 7 points. Bad counts raise before
    // Changing, so no event is fired for a drawing that does not take place.
    size_t needed = 0;
    for (DWORD count : Counts)
        needed += count;
    if (needed > Points.size())
        throw EInvalidGraphicOperation(QStringLiteral("PolyPolyline: more points counted than given"));
    Changing();
    HDC dc = Ready({TCanvasState::PenValid, TCanvasState::BrushValid});
    ::PolyPolyline(dc, Points.data(), Counts.data(), Integer(Counts.size()));
    Changed();
}

void TCanvas::Polygon(std::span<const TPoint> Points)
{
    Changing();
    HDC dc = Ready({TCanvasState::PenValid, TCanvasState::BrushValid});
    ::Polygon(dc, Points.data(), Integer(Points.size()));
    Changed();
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    Changing();
    HDC dc = Ready({TCanvasState::PenValid, TCanvasState::BrushValid});
    ::Rectangle(dc, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    Changing();
    HDC dc = Ready({TCanvasState::PenValid, TCanvasState::BrushValid});
    ::Ellipse(dc, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3)
{
    // X3 and Y3 are the full width and height of the ellipse that rounds the corners, not its
    // radii.
    Changing();
    HDC dc = Ready({TCanvasState::PenValid, TCanvasState::BrushValid});
    ::RoundRect(dc, X1, Y1, X2, Y2, X3, Y3);
    Changed();
}

void TCanvas::FillRect(const TRect& Rect)
{
    Changing();
    // The brush is passed to GDI by handle and no pen takes part, so there is no outline and the
    // right and bottom edges stay unpainted.
    HDC dc = Ready({TCanvasState::BrushValid});
    ::FillRect(dc, Rect, FBrush->GetHandle());
    Changed();
}

void TCanvas::FrameRect(const TRect& Rect)
{
    Changing();
    HDC dc = Ready({TCanvasState::BrushValid});
    ::FrameRect(dc, Rect, FBrush->GetHandle());
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& Rect)
{
    Changing();
    // GDI draws the focus rectangle by exclusive or, so a second call with the same rectangle
    // takes it away again.
    HDC dc = Ready({TCanvasState::BrushValid});
    ::DrawFocusRect(dc, Rect);
    Changed();
}

// Outside the clipping area GDI returns CLR_INVALID, which arrives here as -1 and not as a colour
// of the picture.
TColor TCanvas::GetPixel(Integer X, Integer Y) { return TColor(::GetPixel(Ready({TCanvasState::HandleValid}), X, Y)); }

void TCanvas::SetPixel(Integer X, Integer Y, TColor Value)
{
    Changing();
    HDC dc = Ready({TCanvasState::HandleValid});
    ::SetPixel(dc, X, Y, COLORREF(ColorToRGB(Value)));
    Changed();
}

void TCanvas::TextOut(Integer X, Integer Y, const String& Text)
{
    Changing();
    HDC dc = Ready({TCanvasState::FontValid, TCanvasState::BrushValid});
    ::TextOut(dc, X, Y, Text, -1);
    // The pen moves to the end of the text, so that a caller can go on from there: text 42 wide
    // written at X 10 leaves it at 52. The height stays Y.
    MoveTo(X + TextWidth(Text), Y);
    Changed();
}

void TCanvas::TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text)
{
    Changing();
    HDC dc = Ready({TCanvasState::FontValid, TCanvasState::BrushValid});
    // The text is cut off at Rect in either case. Unless the brush is clear, the whole of Rect is
    // filled with the background colour first, not just the part behind the letters.
    UINT options = ETO_CLIPPED | (FBrush->GetStyle() != bsClear ? UINT(ETO_OPAQUE) : 0u);
    ExtTextOut(dc, X, Y, options, &Rect, Text, -1, nullptr);
    Changed();
}

TSize TCanvas::TextExtent(const String& Text)
{
    TSize size;
    // Measuring depends on the font alone and draws nothing, so neither event is fired.
    GetTextExtentPoint32(Ready({TCanvasState::FontValid}), Text, -1, size);
    return size;
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic)
{
    // Null and empty graphics are skipped before their size is asked for; others are drawn at
    // their own size.
    if (Graphic && !Graphic->GetEmpty())
        StretchDraw(Bounds(X, Y, Graphic->GetWidth(), Graphic->GetHeight()), Graphic);
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic)
{
    if (!Graphic || Graphic->GetEmpty())
        return;
    Changing();
    // Raises here if the canvas has no context, before the graphic starts to draw. Tools are left
    // to the graphic, which asks this canvas for what it needs.
    Ready({TCanvasState::HandleValid});
    Graphic->Draw(this, Rect);
    Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source)
{
    Changing();
    // A monochrome source takes on the text and background colours of the destination, which is
    // why the font and brush have to be current here.
    HDC dc = Ready({TCanvasState::FontValid, TCanvasState::BrushValid});
    // In the other direction, the background colour of the source decides which pixels turn white
    // in a monochrome destination. Canvas must not be null, and its own events are not fired, as
    // it is only read.
    HDC src = Canvas->Ready({TCanvasState::BrushValid});
    // Rectangles of different size stretch or shrink the picture, and FCopyMode is the raster
    // operation that joins it with what is already there.
    StretchBlt(dc, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), src, Source.Left, Source.Top, Source.Width(),
               Source.Height(), FCopyMode);
    Changed();
}
