// The objects drawn on a report page: shapes, lines and pictures.
#pragma once

#include "zmoClassComponent.h"

// The base of every object drawn on a report page.
class TzmoView : public TzmoReportComponent {
    T_CLASS(TzmoView, TzmoReportComponent)
public:
    explicit TzmoView(TComponent* AOwner);
    ~TzmoView() override;
    static void PublishProperties(TPropPublisher& p);

    TzmoAlign GetAlign() const { return FAlign; }
    void SetAlign(TzmoAlign Value) { FAlign = Value; }
    bool GetPrintable() const { return FPrintable; }
    void SetPrintable(bool Value) { FPrintable = Value; }
    TzmoShiftMode GetShiftMode() const { return FShiftMode; }
    void SetShiftMode(TzmoShiftMode Value) { FShiftMode = Value; }
    TBrushStyle GetBrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(TBrushStyle Value) { FBrushStyle = Value; }
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor Value) { FCursor = Value; }
    TzmoFrame* GetFrame() const { return FFrame.get(); }
    void SetFrame(TzmoFrame* Value) { FFrame->Assign(Value); }
    const String& GetTagStr() const { return FTagStr; }
    void SetTagStr(const String& Value) { FTagStr = Value; }
    const String& GetURL() const { return FURL; }
    void SetURL(const String& Value) { FURL = Value; }

    // Data binding: the dataset by object or by user name, and its field.
    TzmoDataSet* GetDataSet() const { return FDataSet.Get(); }
    void SetDataSet(TzmoDataSet* Value);
    String GetDataSetName() const;
    void SetDataSetName(const String& Value);
    const String& GetDataField() const { return FDataField; }
    void SetDataField(const String& Value) { FDataField = Value; }
    bool IsDataField() const { return GetDataSet() && !FDataField.isEmpty(); }

    // Names of the script procedures fired by the engine and the preview.
    String OnAfterData;
    String OnAfterPrint;
    String OnBeforePrint;
    String OnPreviewClick;

    void BeforePrint() override;
    void AfterPrint() override;
    // Expands the expressions in TagStr and URL.
    void GetData() override;
    // BeginDraw, DrawBackground, DrawFrame.
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;
    String Diff(const TzmoComponent* Source) const override;

    // Device coordinates: Round(Offset + Scale x absolute position).
    virtual void BeginDraw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY);
    virtual void DrawBackground();
    virtual void DrawFrame();

protected:
    // W parallel one-pixel lines (W 0 counts as 1) across the line.
    void DrawThickLine(Integer AX1, Integer AY1, Integer AX2, Integer AY2, Integer W);
    // The attributes of Diff common to all views, into Writer.
    void DiffView(TzmoDiffWriter& Writer, const TzmoComponent* Source) const;

    // The drawing state of BeginDraw.
    TCanvas* FCanvas = nullptr;
    Extended FScaleX = 1;
    Extended FScaleY = 1;
    Extended FOffsetX = 0;
    Extended FOffsetY = 0;
    Integer X = 0, Y = 0, X1 = 0, Y1 = 0, DX = 0, DY = 0, FW = 0;

private:
    void DrawSide(Integer Side);

    TzmoAlign FAlign = baNone;
    bool FPrintable = true;
    TzmoShiftMode FShiftMode = smAlways;
    TBrushStyle FBrushStyle = bsSolid;
    TColor FColor = clTransparent;
    TCursor FCursor = 0;
    std::unique_ptr<TzmoFrame> FFrame;
    String FTagStr;
    String FURL;
    String FSavedTagStr;
    String FSavedURL;
    TObjectRef<TzmoDataSet> FDataSet;
    String FDataSetName;
    String FDataField;
};

enum TzmoShapeKind { skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2 };
DECLARE_ENUM_TYPEINFO(TzmoShapeKind, skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1,
                      skDiagonal2)
enum TzmoStretchMode { smDontStretch, smActualHeight, smMaxHeight };
DECLARE_ENUM_TYPEINFO(TzmoStretchMode, smDontStretch, smActualHeight, smMaxHeight)

class TzmoShapeView : public TzmoView {
    T_CLASS(TzmoShapeView, TzmoView)
public:
    // From the designer the flags give the shape.
    explicit TzmoShapeView(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;
    String Diff(const TzmoComponent* Source) const override;

    TzmoShapeKind Shape = skRectangle;
    Integer Curve = 0;

private:
    void DrawShape();
};

// An object the engine can grow and split.
class TzmoStretcheable : public TzmoView {
    T_CLASS(TzmoStretcheable, TzmoView)
public:
    using TzmoView::TzmoView;
    static void PublishProperties(TPropPublisher& p);
    virtual Extended CalcHeight() { return GetHeight(); }
    virtual Extended DrawPart() { return 0; }
    virtual void InitPart() {}

    TzmoStretchMode StretchMode = smDontStretch;
};

class TzmoCustomLineView : public TzmoStretcheable {
    T_CLASS(TzmoCustomLineView, TzmoStretcheable)
public:
    // From the designer the flags give the diagonal and the arrows.
    explicit TzmoCustomLineView(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;

    bool Diagonal = false;
    bool ArrowStart = false;
    bool ArrowEnd = false;
    bool ArrowSolid = false;
    Integer ArrowLength = 20;
    Integer ArrowWidth = 5;

private:
    void DrawArrow(Integer TipX, Integer TipY, Integer FromX, Integer FromY);
};

class TzmoLineView : public TzmoCustomLineView {
    T_CLASS(TzmoLineView, TzmoCustomLineView)
public:
    using TzmoCustomLineView::TzmoCustomLineView;
    static void PublishProperties(TPropPublisher& p);
};

class TzmoPictureView : public TzmoView {
    T_CLASS(TzmoPictureView, TzmoView)
public:
    explicit TzmoPictureView(TComponent* AOwner);
    ~TzmoPictureView() override;
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;
    // A changed picture goes to the prepared pages' picture store first,
    // which gives it its ImageIndex.
    String Diff(const TzmoComponent* Source) const override;
    // The picture of FileLink (expanded; a relative name lies beside the
    // report's template), else of the bound blob field. A sandboxed report
    // reads only inside its template's folder, and no file larger than a
    // picture may be: what it refuses goes to the report's errors.
    void GetData() override;

    TPicture* GetPicture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    bool GetAutoSize() const { return FAutoSize; }
    // On, the object takes the picture's size.
    void SetAutoSize(bool Value);
    // S_OK when a bitmap, JPEG image or metafile was read (an optional
    // 8-byte blob header skipped); E_INVALIDARG, picture cleared, otherwise.
    HRESULT LoadPictureFromStream(TStream* Stream);

    bool Center = false;
    bool KeepAspectRatio = true;
    bool Stretched = true;
    String FileLink;
    // An untrusted script may not name a file outside the template's folder.
    void SetFileLink(const String& Value);
    Integer ImageIndex = 0;
    bool ImageIndexStored = false; // ImageIndex is written while on
    bool PictureStored = true;     // Picture is written while on
    bool PictureChanged = false;

private:
    bool GetImageIndexStored() const { return ImageIndexStored; }
    bool GetPictureStored() const { return PictureStored; }
    void PictureChange();

    std::unique_ptr<TPicture> FPicture;
    bool FAutoSize = false;
};
