/*
 * Exposes colours, drawing tools, canvases and pictures to scripts. Constructing the module adds
 * the colour constants and style types first, then the classes, with TCanvas and TGraphic ahead of
 * the classes that descend from them. A drawing call casts the instance, converts its arguments by
 * zero-based position and forwards to the native object; graphics passed as arguments go through
 * Required. Objects that scripts create come from Construct, apart from the metafile canvas, which
 * is built directly.
 */
#include "kv_igraphicsrtti.h"
#include "kv_iadapter.h"

#include "Graphics.h"

using namespace kvadapter;

namespace kv_igraphicsrtti {

namespace {

TCanvas* Canvas(TObject* Instance)
{
    return As<TCanvas>(Instance);
}

Variant Done()
{
    return Variant();
}

} // namespace

// AddCanvas has to precede AddGraphics, where TMetafileCanvas names TCanvas as its ancestor.
TFunctions::TFunctions(TkvScript* AScript)
    : TkvRTTIModule(AScript)
{
    AddColors();
    AddTypes();
    AddDrawingObjects();
    AddCanvas();
    AddGraphics();
}

void TFunctions::AddColors()
{
    // GetColorValues passes one colour name after another; IdentToColor turns it into a number,
    // which becomes an Integer constant under the same name. The list of colours thus comes from
    // the graphics library, and no table has to be kept in step here.
    GetColorValues([this](const String& Name) {
        Integer color = 0;
        IdentToColor(Name, color);
        Script->AddConst(Name, QStringLiteral("Integer"), Variant(color));
    });
}

void TFunctions::AddTypes()
{
    // TFontStyles is a set, so bold and italic can be combined; the other types hold a single
    // value each.
    Script->AddEnumSet(QStringLiteral("TFontStyles"), QStringLiteral("fsBold, fsItalic, fsUnderline, fsStrikeout"));
    Script->AddEnum(QStringLiteral("TFontPitch"), QStringLiteral("fpDefault, fpVariable, fpFixed"));
    Script->AddEnum(QStringLiteral("TPenStyle"),
                    QStringLiteral("psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame"));
    Script->AddEnum(QStringLiteral("TPenMode"),
                    QStringLiteral("pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, "
                                   "pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor"));
    Script->AddEnum(QStringLiteral("TBrushStyle"), QStringLiteral("bsSolid, bsClear, bsHorizontal, bsVertical, "
                                                                  "bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross"));
}

void TFunctions::AddDrawingObjects()
{
    // One lambda serves the three classes: Construct finds the class to build from the call
    // itself, so nothing in the body names TFont, TPen or TBrush.
    for (const TClass cls : {TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass()})
        Constructor(Script->AddClass(cls, QStringLiteral("TPersistent")), "constructor Create",
                    [](TObject*, TkvMethodHelper* C) { return Construct(C, nullptr); });
}

void TFunctions::AddCanvas()
{
    TkvClassVariable* canvas = Script->AddClass(TCanvas::StaticClass(), QStringLiteral("TPersistent"));
    Constructor(canvas, "constructor Create", [](TObject*, TkvMethodHelper* C) { return Construct(C, nullptr); });
    Method(canvas, "procedure Draw(X, Y: Integer; Graphic: TGraphic)", [](TObject* I, TkvMethodHelper* C) {
        Canvas(I)->Draw(Int(C, 0), Int(C, 1), Required<TGraphic>(Param(C, 2)));
        return Done();
    });
    Method(canvas, "procedure Ellipse(X1, Y1, X2, Y2: Integer)", [](TObject* I, TkvMethodHelper* C) {
        Canvas(I)->Ellipse(Int(C, 0), Int(C, 1), Int(C, 2), Int(C, 3));
        return Done();
    });
    Method(canvas, "procedure LineTo(X, Y: Integer)", [](TObject* I, TkvMethodHelper* C) {
        Canvas(I)->LineTo(Int(C, 0), Int(C, 1));
        return Done();
    });
    Method(canvas, "procedure MoveTo(X, Y: Integer)", [](TObject* I, TkvMethodHelper* C) {
        Canvas(I)->MoveTo(Int(C, 0), Int(C, 1));
        return Done();
    });
    Method(canvas, "procedure Rectangle(X1, Y1, X2, Y2: Integer)", [](TObject* I, TkvMethodHelper* C) {
        Canvas(I)->Rectangle(Int(C, 0), Int(C, 1), Int(C, 2), Int(C, 3));
        return Done();
    });
    Method(canvas, "procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)", [](TObject* I, TkvMethodHelper* C) {
        Canvas(I)->RoundRect(Int(C, 0), Int(C, 1), Int(C, 2), Int(C, 3), Int(C, 4), Int(C, 5));
        return Done();
    });
    // The four coordinates are packed into one TRect, so the graphic is at index 4: StretchDraw(0,
    // 0, 100, 50, G) fills the rectangle from (0, 0) to (100, 50).
    Method(canvas, "procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)", [](TObject* I, TkvMethodHelper* C) {
        Canvas(I)->StretchDraw(TRect(Int(C, 0), Int(C, 1), Int(C, 2), Int(C, 3)), Required<TGraphic>(Param(C, 4)));
        return Done();
    });
    Method(canvas, "function TextHeight(const Text: string): Integer",
           [](TObject* I, TkvMethodHelper* C) { return Variant(Canvas(I)->TextHeight(Text(C, 0))); });
    Method(canvas, "procedure TextOut(X, Y: Integer; const Text: string)", [](TObject* I, TkvMethodHelper* C) {
        Canvas(I)->TextOut(Int(C, 0), Int(C, 1), Text(C, 2));
        return Done();
    });
    Method(canvas, "function TextWidth(const Text: string): Integer",
           [](TObject* I, TkvMethodHelper* C) { return Variant(Canvas(I)->TextWidth(Text(C, 0))); });
    // Two indices, X at 0 and Y at 1, select the pixel. The setter takes the colour through
    // Assigned rather than as a third parameter, and casts link TColor and Integer, so the
    // constants from AddColors fit.
    Indexed(
        canvas, "Pixels", "Integer, Integer", "TColor",
        [](TObject* I, TkvMethodHelper* C) { return Variant(Integer(Canvas(I)->GetPixel(Int(C, 0), Int(C, 1)))); },
        [](TObject* I, TkvMethodHelper* C) {
            Canvas(I)->SetPixel(Int(C, 0), Int(C, 1), TColor(kvToInteger(Assigned(C))));
            return Done();
        });
}

void TFunctions::AddGraphics()
{
    TkvClassVariable* graphic = Script->AddClass(TGraphic::StaticClass(), QStringLiteral("TPersistent"));
    // When the class named in the call yields no object, as an abstract one does, Construct raises
    // the abstract class error.
    Constructor(graphic, "constructor Create", [](TObject*, TkvMethodHelper* C) { return Construct(C, nullptr); });
    // Method returns the helper for the new member, and the flag is set on it at once. The load
    // and save methods of TGraphic and TPicture carry it; they are the members here that name a
    // file.
    Method(graphic, "procedure LoadFromFile(const Filename: string)", [](TObject* I, TkvMethodHelper* C) {
        As<TGraphic>(I)->LoadFromFile(Text(C, 0));
        return Done();
    })->NeedsSystemAccess = true;
    Method(graphic, "procedure SaveToFile(const Filename: string)", [](TObject* I, TkvMethodHelper* C) {
        As<TGraphic>(I)->SaveToFile(Text(C, 0));
        return Done();
    })->NeedsSystemAccess = true;
    Property(
        graphic, "Height", "Integer", [](TObject* I) { return Variant(As<TGraphic>(I)->GetHeight()); },
        [](TObject* I, const Variant& V) { As<TGraphic>(I)->SetHeight(kvToInteger(V)); });
    Property(
        graphic, "Width", "Integer", [](TObject* I) { return Variant(As<TGraphic>(I)->GetWidth()); },
        [](TObject* I, const Variant& V) { As<TGraphic>(I)->SetWidth(kvToInteger(V)); });

    TkvClassVariable* picture = Script->AddClass(TPicture::StaticClass(), QStringLiteral("TPersistent"));
    Method(picture, "procedure LoadFromFile(const Filename: string)", [](TObject* I, TkvMethodHelper* C) {
        As<TPicture>(I)->LoadFromFile(Text(C, 0));
        return Done();
    })->NeedsSystemAccess = true;
    Method(picture, "procedure SaveToFile(const Filename: string)", [](TObject* I, TkvMethodHelper* C) {
        As<TPicture>(I)->SaveToFile(Text(C, 0));
        return Done();
    })->NeedsSystemAccess = true;
    // Height and Width can be assigned on TGraphic, but TPicture passes no setter: its size
    // follows from the graphic it holds.
    Property(picture, "Height", "Integer", [](TObject* I) { return Variant(As<TPicture>(I)->GetHeight()); });
    Property(picture, "Width", "Integer", [](TObject* I) { return Variant(As<TPicture>(I)->GetWidth()); });

    Script->AddClass(TMetafile::StaticClass(), QStringLiteral("TGraphic"));
    TkvClassVariable* metafileCanvas = Script->AddClass(TMetafileCanvas::StaticClass(), QStringLiteral("TCanvas"));
    // Uses new directly, since the native constructor needs the metafile to draw into, which comes
    // as parameter 0. The finished object goes back through Ref.
    Constructor(metafileCanvas, "constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)",
                [](TObject*, TkvMethodHelper* C) {
                    return Ref(new TMetafileCanvas(Required<TMetafile>(Param(C, 0)), HDC(0)));
                });

    TkvClassVariable* bitmap = Script->AddClass(TBitmap::StaticClass(), QStringLiteral("TGraphic"));
    // Gives the bitmap's own canvas, so a script draws on the bitmap with the TCanvas members.
    Property(bitmap, "Canvas", "TCanvas", [](TObject* I) { return Ref(As<TBitmap>(I)->GetCanvas()); });
}

} // namespace kv_igraphicsrtti
