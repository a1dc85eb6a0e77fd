// The report object tree: every object of a report (pages, bands, views,
// dialog objects and the report itself) derives from TzmoComponent, which
// gives it its place in the tree, float geometry in pixels at 96 per inch,
// a font that children inherit, report-wide unique names and the
// attribute-level difference that the prepared pages record.
#pragma once

#include "Classes.h"
#include "ComErrors.h"
#include "Graphics.h"
#include "Printers.h"
#include "TypInfo.h"
#include "zmoDrawText.h"
#include "zmoUtils.h"
#include "Forms.h"

#include <map>
#include <mutex>
#include <set>

#include <vector>

// Units: pixels at 96 per inch.
constexpr Extended jq01cm = 3.77953;  // per millimetre
constexpr Extended jq1cm = 37.7953;   // per centimetre
constexpr Extended jq01in = 9.6;      // per tenth of an inch
constexpr Extended jq1in = 96;        // per inch
constexpr Extended jq1CharX = 9.6;    // one character cell of a dot-matrix page
constexpr Extended jq1CharY = 17;
constexpr TColor clTransparent = 0x1FFFFFFF;
constexpr TCursor crHand = 150;
constexpr TCursor crZoom = 151;
constexpr TCursor crFormat = 152;

enum TzmoRestriction { rfDontModify, rfDontSize, rfDontMove, rfDontDelete, rfDontEdit };
using TzmoRestrictions = Set<TzmoRestriction>;
DECLARE_ENUM_TYPEINFO(TzmoRestriction, rfDontModify, rfDontSize, rfDontMove, rfDontDelete, rfDontEdit)
DECLARE_SET_TYPEINFO(TzmoRestrictions, TzmoRestriction)

enum TzmoObjectStyleFlag { csoDesignHooks, csoCopyToPreview, csoAliasByClass };
using TzmoObjectStyle = Set<TzmoObjectStyleFlag>;

enum TzmoFrameStyle { fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble };
DECLARE_ENUM_TYPEINFO(TzmoFrameStyle, fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble)
enum TzmoFrameType { ftLeft, ftRight, ftTop, ftBottom };
using TzmoFrameTypes = Set<TzmoFrameType>;
DECLARE_ENUM_TYPEINFO(TzmoFrameType, ftLeft, ftRight, ftTop, ftBottom)
DECLARE_SET_TYPEINFO(TzmoFrameTypes, TzmoFrameType)

enum TzmoAlign { baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient };
DECLARE_ENUM_TYPEINFO(TzmoAlign, baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient)
enum TzmoShiftMode { smDontShift, smAlways, smWhenOverlapped };
DECLARE_ENUM_TYPEINFO(TzmoShiftMode, smDontShift, smAlways, smWhenOverlapped)

class TzmoComponent;
class TzmoDataSet;
class TzmoXMLItem;
class TzmoPage;
class TzmoReport;
class TzmoXMLSerializer;
class TzmoNameIndex;
class TzmoCustomEngine;
class TzmoCustomPreviewPages;
class TzmoCustomPreview;
class TzmoCustomDesigner;
class TkvScript;
class TkvCustomVariable;
class TzmoCustomPreviewForm;
class TzmoCustomProgress;
class TzmoCustomDatabase;
class TCustomIniFile;
class TTimer;

// A reference to an object that reads nil once the object is freed: it
// keeps the object's handle, which is never reused.
template <class T>
class TzmoObjectRef {
public:
    TzmoObjectRef() = default;
    TzmoObjectRef(T* Object) : FHandle(ObjectToHandle(Object)) {}
    T* Get() const { return FHandle ? ObjectCast<T>(TryHandleToObject(FHandle)) : nullptr; }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

private:
    Integer FHandle = 0;
};

// Collects the attributes in which an object differs from its template:
// ' name="value"' each.
class TzmoDiffWriter {
public:
    void Float(const char* Name, Extended Value, Extended Source);
    void Ordinal(const char* Name, Int64 Value, Int64 Source);
    void Bool(const char* Name, bool Value, bool Source);
    void Str(const char* Name, const String& Value, const String& Source);
    // Writes unconditionally.
    void Put(const String& Name, const String& Value);
    const String& Text() const { return FText; }

private:
    String FText;
};

// ---------------------------------------------------------------------------
// Frames

class TzmoFrame;

class TzmoFrameLine : public TPersistent {
    T_CLASS(TzmoFrameLine, TPersistent)
public:
    explicit TzmoFrameLine(TzmoFrame* AFrame = nullptr) : FFrame(AFrame) {}
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TzmoFrameStyle GetStyle() const { return FStyle; }
    void SetStyle(TzmoFrameStyle Value) { FStyle = Value; }
    Extended GetWidth() const { return FWidth; }
    void SetWidth(Extended Value) { FWidth = Value; }
    TzmoFrame* Frame() const { return FFrame; }

    // Stored only where they differ from the owning frame.
    bool ColorStored() const;
    bool StyleStored() const;
    bool WidthStored() const;

private:
    TzmoFrame* FFrame;
    TColor FColor = 0;
    TzmoFrameStyle FStyle = fsSolid;
    Extended FWidth = 1;
};

class TzmoFrame : public TPersistent {
    T_CLASS(TzmoFrame, TPersistent)
public:
    TzmoFrame() = default;
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    // Color, Style and Width also set the four lines.
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    bool GetDropShadow() const { return FDropShadow; }
    void SetDropShadow(bool Value) { FDropShadow = Value; }
    TColor GetShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value) { FShadowColor = Value; }
    Extended GetShadowWidth() const { return FShadowWidth; }
    void SetShadowWidth(Extended Value) { FShadowWidth = Value; }
    TzmoFrameStyle GetStyle() const { return FStyle; }
    void SetStyle(TzmoFrameStyle Value);
    TzmoFrameTypes GetTyp() const { return FTyp; }
    void SetTyp(TzmoFrameTypes Value) { FTyp = Value; }
    Extended GetWidth() const { return FWidth; }
    void SetWidth(Extended Value);
    TzmoFrameLine* LeftLine() const { return &FLines[0]; }
    TzmoFrameLine* TopLine() const { return &FLines[1]; }
    TzmoFrameLine* RightLine() const { return &FLines[2]; }
    TzmoFrameLine* BottomLine() const { return &FLines[3]; }

    // The frame's part of a Diff against Source.
    void Diff(TzmoDiffWriter& Writer, const TzmoFrame* Source) const;

private:
    void SetLeftLine(TzmoFrameLine* Value) { FLines[0].Assign(Value); }
    void SetTopLine(TzmoFrameLine* Value) { FLines[1].Assign(Value); }
    void SetRightLine(TzmoFrameLine* Value) { FLines[2].Assign(Value); }
    void SetBottomLine(TzmoFrameLine* Value) { FLines[3].Assign(Value); }
    bool ShadowWidthStored() const { return FShadowWidth != 4; }
    bool TypStored() const { return FTyp.Mask() != 0; }
    bool WidthStored() const { return FWidth != 1; }

    // Left, top, right, bottom; mutable: handed out as the frame's parts.
    mutable TzmoFrameLine FLines[4]{TzmoFrameLine(this), TzmoFrameLine(this), TzmoFrameLine(this),
                                    TzmoFrameLine(this)};
    TColor FColor = 0;
    bool FDropShadow = false;
    TColor FShadowColor = 0;
    Extended FShadowWidth = 4;
    TzmoFrameStyle FStyle = fsSolid;
    TzmoFrameTypes FTyp;
    Extended FWidth = 1;
};

// ---------------------------------------------------------------------------
// The tree

class TzmoComponent : public TComponent {
    T_CLASS(TzmoComponent, TComponent)
    friend class TzmoXMLSerializer;

public:
    // With a TzmoComponent as AOwner the object is owned by that one's
    // report and becomes its child; otherwise AOwner only owns it.
    explicit TzmoComponent(TComponent* AOwner);
    ~TzmoComponent() override;

    // The designer's constructor: the object knows it was made there.
    template <class T>
    static T* DesignCreate(TComponent* AOwner, Word Flags)
    {
        TzmoDesignCreation creation(Flags);
        return new T(AOwner);
    }

    TzmoComponent* Parent() const { return FParent; }
    virtual void SetParent(TzmoComponent* AParent);
    // The children, in z-order and streaming order.
    const std::vector<TzmoComponent*>& Objects() const { return FObjects; }
    Integer ObjectCount() const { return Integer(FObjects.size()); }
    // Every descendant, depth first, as a list of the caller's own.
    std::vector<TzmoComponent*> AllObjects() const;
    // Shows Objects as the children of this childless object without
    // their parent or owner changing (a designer on a store's templates);
    // EndLending empties the list again before this object goes.
    void LendObjects(const std::vector<TzmoComponent*>& Lent);
    void EndLending() { FObjects.clear(); }
    TzmoPage* Page() const;
    TzmoReport* Report() const;
    Extended AbsLeft() const;
    Extended AbsTop() const;
    // The first descendant named Name, ignoring ASCII case.
    TzmoComponent* FindObject(const String& AName) const;

    Extended GetLeft() const { return FLeft; }
    virtual void SetLeft(Extended Value);
    Extended GetTop() const { return FTop; }
    virtual void SetTop(Extended Value);
    Extended GetWidth() const { return FWidth; }
    virtual void SetWidth(Extended Value);
    Extended GetHeight() const { return FHeight; }
    virtual void SetHeight(Extended Value);
    void SetBounds(Extended ALeft, Extended ATop, Extended AWidth, Extended AHeight);
    // Store the value without the setters.
    void SetLeftField(Extended Value) { FLeft = Value; }
    void SetTopField(Extended Value) { FTop = Value; }
    void SetWidthField(Extended Value) { FWidth = Value; }
    void SetHeightField(Extended Value) { FHeight = Value; }

    TFont* GetFont() const { return &FFont; }
    virtual void SetFont(TFont* Value);
    bool GetParentFont() const { return FParentFont; }
    virtual void SetParentFont(bool Value);
    // The font is stored only when it is the object's own.
    bool FontStored() const { return !FParentFont; }
    bool GetVisible() const { return FVisible; }
    virtual void SetVisible(bool Value) { FVisible = Value; }
    Integer GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Integer Value) { FGroupIndex = Value; }
    TzmoRestrictions GetRestrictions() const { return FRestrictions; }
    void SetRestrictions(TzmoRestrictions Value) { FRestrictions = Value; }

    void SetName(const String& NewName) override;
    // Names the object NameStem + the first free number of its report.
    void CreateUniqueName();
    // The class name without "Tzmo" and "View" unless set.
    String NameStem() const;
    void SetNameStem(const String& Value) { FNameStem = Value; }
    virtual String GetKindCaption() const { return ClassName(); }

    bool LoadingState() const;
    bool IsAncestor() const { return IsInherited; }

    virtual void AlignChildren();
    virtual void PrepareForRun() {}
    // Frees the children.
    virtual void Clear();
    virtual void DesignNotify() {}
    virtual void AfterDesignPaste() {}
    // The attributes in which this object differs from Source.
    virtual String Diff(const TzmoComponent* Source) const;
    // Only the position, size, visibility, font and tag part of Diff.
    String CommonDiff(const TzmoComponent* Source) const;
    virtual bool DesignQuery() { return false; }

    // The object (with its subtree when SaveChildren) as a template.
    virtual void SaveToStream(TStream* Stream, bool SaveChildren = true, bool SaveDefaultValues = false);
    // Clear, then reads a template into this object.
    virtual void LoadFromStream(TStream* Stream);
    // From a TzmoComponent: its properties without its children.
    void Assign(TPersistent* Source) override;
    // A full copy of Source's subtree.
    void AssignAll(TzmoComponent* Source);
    // Every stored attribute as one element writes them, then (with a
    // Source) DiffCommon against it.
    String FullDiff(const TzmoComponent* Source);
    virtual bool DesignMouseDown(TObject* Designer, Integer X, Integer Y) { return false; }
    virtual void DesignMouseMove(TObject* Designer, Integer X, Integer Y) {}
    virtual void DesignMouseUp(TObject* Designer, Integer X, Integer Y) {}

    bool InDesigner = false;
    bool InLoading = false;
    bool InPrinting = false;
    bool InWriting = false;
    bool IsInherited = false;
    TzmoObjectStyle ObjectStyle;
    String AliasName;
    String Description;
    TzmoObjectRef<TzmoComponent> TwinComponent;
    TzmoObjectRef<TzmoComponent> MovedFromBand;
    TzmoFloatRect SavedBounds;

protected:
    // The children list itself, for a band that lists objects it does not
    // own; the band empties it before it goes.
    std::vector<TzmoComponent*>& ObjectList() { return FObjects; }
    // Moves Child to Index of Objects.
    void SetObjectIndex(TzmoComponent* Child, Integer Index);
    // Component streams: the children are the objects.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    TComponent* GetChildOwner() override { return this; }
    // Called when the font changes.
    virtual void FontChanged();
    void DiffCommon(TzmoDiffWriter& Writer, const TzmoComponent* Source) const;
    virtual bool AlwaysWritesTop() const { return false; }
    virtual bool WritesWidth() const { return true; }

private:
    struct TzmoDesignCreation {
        explicit TzmoDesignCreation(Word Flags);
        ~TzmoDesignCreation();
    };
    void CollectAll(std::vector<TzmoComponent*>& List) const;

    mutable TFont FFont; // handed out as the object's part
    std::vector<TzmoComponent*> FObjects;
    TzmoComponent* FParent = nullptr;
    Extended FLeft = 0;
    Extended FTop = 0;
    Extended FWidth = 0;
    Extended FHeight = 0;
    bool FParentFont = true;
    bool FVisible = true;
    Integer FGroupIndex = 0;
    TzmoRestrictions FRestrictions;
    String FNameStem;

protected:
    // The flags the designer passed to DesignCreate (0 otherwise).
    Word DesignCreateFlags = 0;
};

class TzmoReportComponent : public TzmoComponent {
    T_CLASS(TzmoReportComponent, TzmoComponent)
public:
    explicit TzmoReportComponent(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    virtual void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) = 0;
    virtual void BeforePrint();
    virtual void GetData() {}
    virtual void AfterPrint();
    virtual String GetComponentText() const { return String(); }
    virtual TzmoFloatRect GetRealBounds() const;

    String GetDescription() const { return Description; }
    void SetDescription(const String& Value) { Description = Value; }

    // Objects the engine relates to this one during a run; freed ones
    // drop out.
    std::vector<TzmoComponent*> LinkedObjects() const;
    bool HasLinkedObjects() const;
    void AddLinkedObject(TzmoComponent* Object) { FLinkedObjects.push_back(Object); }
    void ClearLinkedObjects() { FLinkedObjects.clear(); }

    // How much the object grew in the band's current preparation.
    Extended ShiftAmount = 0;

private:
    std::vector<TzmoObjectRef<TzmoComponent>> FLinkedObjects;
};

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
    TzmoObjectRef<TzmoDataSet> FDataSet;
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

// Keeps the bytes of a metafile, which cannot be drawn here, so that they
// are stored back unchanged.
class TzmoMetafileData : public TGraphic {
    T_CLASS(TzmoMetafileData, TGraphic)
public:
    void Assign(TPersistent* Source) override;
    bool GetEmpty() const override { return FData.isEmpty(); }
    Integer GetWidth() const override { return 0; }
    Integer GetHeight() const override { return 0; }
    void SetWidth(Integer) override {}
    void SetHeight(Integer) override {}
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    void Draw(TCanvas*, const TRect&) override {}
    const QByteArray& Data() const { return FData; }

private:
    QByteArray FData;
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
    // report's template), else of the bound blob field.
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

// ---------------------------------------------------------------------------
// Memos

class TzmoStyleItem;

enum TzmoFormatKind { fkText, fkNumeric, fkDateTime, fkBoolean };
DECLARE_ENUM_TYPEINFO(TzmoFormatKind, fkText, fkNumeric, fkDateTime, fkBoolean)

// The appearance a memo takes while its Condition holds.
class TzmoHighlight : public TPersistent {
    T_CLASS(TzmoHighlight, TPersistent)
public:
    // Arial 10 pt red, no background.
    TzmoHighlight();
    ~TzmoHighlight() override;
    static void PublishProperties(TPropPublisher& p);
    // Font, colour and condition.
    void Assign(TPersistent* Source) override;

    TFont* GetFont() const { return &FFont; }
    void SetFont(TFont* Value) { FFont.Assign(Value); }
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    const String& GetCondition() const { return FCondition; }
    void SetCondition(const String& Value) { FCondition = Value; }

    bool Active = false;

private:
    mutable TFont FFont; // handed out as the highlight's part
    TColor FColor = clTransparent;
    String FCondition;
};

// How a value becomes text: as it is, by a number or date pattern, or as
// one of two words.
class TzmoFormat : public TPersistent {
    T_CLASS(TzmoFormat, TPersistent)
public:
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    String DecimalSeparator;
    String FormatStr;
    TzmoFormatKind Kind = fkText;
};

// The text object: expands its bracketed expressions, formats values,
// highlights, suppresses repeats, stretches, splits over pages and draws
// its text through the report's layout object.
class TzmoCustomMemoView : public TzmoStretcheable {
    T_CLASS(TzmoCustomMemoView, TzmoStretcheable)
public:
    explicit TzmoCustomMemoView(TComponent* AOwner);
    ~TzmoCustomMemoView() override;
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;

    void BeforePrint() override;
    void GetData() override;
    void AfterPrint() override;
    Extended CalcHeight() override;
    // The width the text needs without wrapping limits.
    virtual Extended CalcWidth();
    void InitPart() override;
    Extended DrawPart() override;
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;
    void BeginDraw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;
    // Also moves LastParaBreak into FirstParaBreak for the next part.
    String Diff(const TzmoComponent* Source) const override;
    // The text with the first "[TOTALPAGES]" replaced.
    String GetComponentText() const override;
    // Replaces the first "[TotalPages#]" and "[CopyName#]" placeholders.
    void ExpandPageMacros();
    void ResetLastValue() { PrevOutputValue = String(); }
    // Colour, font and frame of a style; nothing for nil.
    void ApplyStyle(TzmoStyleItem* Item);
    // The value as text by Format (nil: DisplayFormat); a format that does
    // not fit the value gives the value as text.
    String FormatValue(const Variant& AValue, TzmoFormat* Format = nullptr);
    Extended HorzGaps() const;
    Extended VertGaps() const;

    TWideStrings* GetMemo() const { return FMemo.get(); }
    void SetMemo(TWideStrings* Value) { FMemo->Assign(Value); }
    // The lines as one text (the script's Text).
    String GetText() const { return FMemo->GetText(); }
    void SetText(const String& Value) { FMemo->SetText(Value); }
    TzmoHighlight* GetHighlight() const { return FHighlight.get(); }
    void SetHighlight(TzmoHighlight* Value) { FHighlight->Assign(Value); }
    TzmoFormat* GetDisplayFormat() const { return FDisplayFormat.get(); }
    void SetDisplayFormat(TzmoFormat* Value) { FDisplayFormat->Assign(Value); }
    Integer GetRotation() const { return FRotation; }
    // Modulo 360, keeping the sign: 450 is 90, -90 stays -90.
    void SetRotation(Integer Value) { FRotation = Value % 360; }
    const String& GetStyle() const { return FStyle; }
    // Applies the report's style of that name.
    void SetStyle(const String& Value);
    TzmoCustomMemoView* GetFlowTo() const { return FFlowTo.Get(); }
    void SetFlowTo(TzmoCustomMemoView* Value) { FFlowTo = Value; }

    bool AllowExpressions = true;
    bool AllowHTMLTags = false;
    bool AutoWidth = false;
    Extended CharSpacing = 0;
    bool Clipped = true;
    String ExpressionDelimiters = QStringLiteral("[,]");
    mutable bool FirstParaBreak = false;
    mutable bool LastParaBreak = false;
    Extended GapX = 2;
    Extended GapY = 1;
    TzmoHAlign HAlign = haLeft;
    TzmoVAlign VAlign = vaTop;
    bool HideZeros = false;
    Extended LineSpacing = 2;
    Extended ParagraphGap = 0;
    bool RTLReading = false;
    bool SuppressRepeated = false;
    bool Underlines = false;
    bool WordBreak = false;
    bool WordWrap = true;
    bool Wysiwyg = true;

    Variant Value;
    Variant PrevOutputValue = Null();
    String SavedText;
    String PartText;
    Integer TotalPages = 0;
    Integer CopyNo = 0;
    Extended PrintScale = 1;
    TRect TextRect;

    // The stored rules of the template.
    bool ExpressionDelimitersStored() const { return ExpressionDelimiters != QStringLiteral("[,]"); }
    bool GapXStored() const { return GapX != 2; }
    bool GapYStored() const { return GapY != 1; }
    bool LineSpacingStored() const { return LineSpacing != 2; }
    bool ParagraphGapStored() const { return ParagraphGap != 0; }
    bool CharSpacingStored() const { return CharSpacing != 0; }
    bool HighlightStored() const { return !FHighlight->GetCondition().trimmed().isEmpty(); }

protected:
    // The layout object to use: the report's, or the global one.
    TzmoDrawText* SharedLayout() const;

private:
    void SetUpLayout(TzmoDrawText* Layout);
    // Lays the text out in Bounds (96 per inch) and Device.
    void LayOut(TzmoDrawText* Layout, const TRect& Bounds, const TRect& Device, Extended AScaleX, Extended AScaleY);
    // The text rectangle at scale 1, offset 0.
    TRect TextRect96();
    struct TCutExpression;
    void ExpandExpressions(TzmoReport* Owner);
    String ExpandExpression(const TCutExpression& Expr, TzmoReport* Owner);

    // The text last cut at its expressions: a record after record output
    // finds the same template text again.
    struct TExpressionText;
    std::shared_ptr<const TExpressionText> FExpressionText;
    std::unique_ptr<TWideStrings> FMemo;
    std::unique_ptr<TzmoHighlight> FHighlight;
    std::unique_ptr<TzmoFormat> FDisplayFormat;
    Integer FRotation = 0;
    String FStyle;
    TzmoObjectRef<TzmoCustomMemoView> FFlowTo;
};

class TzmoMemoView : public TzmoCustomMemoView {
    T_CLASS(TzmoMemoView, TzmoCustomMemoView)
public:
    using TzmoCustomMemoView::TzmoCustomMemoView;
    static void PublishProperties(TPropPublisher& p);
};

// A memo of system texts: fewer properties to set.
class TzmoSysMemoView : public TzmoCustomMemoView {
    T_CLASS(TzmoSysMemoView, TzmoCustomMemoView)
public:
    using TzmoCustomMemoView::TzmoCustomMemoView;
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;
};

// A non-visual object of a dialog or data page, drawn at design time as a
// 28 x 28 icon with its name under it.
class TzmoDialogComponent : public TzmoReportComponent {
    T_CLASS(TzmoDialogComponent, TzmoReportComponent)
public:
    explicit TzmoDialogComponent(TComponent* AOwner);
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;

protected:
    // In a report: "pLeft" and "pTop", the position rounded.
    void DefineProperties(TFiler* Filer) override;
};

// ---------------------------------------------------------------------------
// Datasets: the engine walks records and reads values only through these.

enum TzmoRangeBegin { rbFirst, rbCurrent };
DECLARE_ENUM_TYPEINFO(TzmoRangeBegin, rbFirst, rbCurrent)
enum TzmoRangeEnd { reLast, reCurrent, reCount };
DECLARE_ENUM_TYPEINFO(TzmoRangeEnd, reLast, reCurrent, reCount)
enum TzmoFieldType { fftNumeric, fftString, fftBoolean };
DECLARE_ENUM_TYPEINFO(TzmoFieldType, fftNumeric, fftString, fftBoolean)

using TzmoCheckEOFEvent = std::function<void(TObject* Sender, bool& Eof)>;
using TzmoGetValueEvent = std::function<void(const String& VarName, Variant& Value)>;

class TzmoDataSet : public TzmoDialogComponent {
    T_CLASS(TzmoDataSet, TzmoDialogComponent)
public:
    // Enters the program's dataset list.
    explicit TzmoDataSet(TComponent* AOwner);
    ~TzmoDataSet() override;
    static void PublishProperties(TPropPublisher& p);

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    TzmoRangeBegin GetRangeBegin() const { return FRangeBegin; }
    void SetRangeBegin(TzmoRangeBegin Value) { FRangeBegin = Value; }
    TzmoRangeEnd GetRangeEnd() const { return FRangeEnd; }
    void SetRangeEnd(TzmoRangeEnd Value) { FRangeEnd = Value; }
    Integer GetRangeEndCount() const { return FRangeEndCount; }
    void SetRangeEndCount(Integer Value) { FRangeEndCount = Value; }
    const String& GetUserName() const { return FUserName; }
    // Raises "Invalid property value" for an empty or blank name.
    virtual void SetUserName(const String& Value);
    Integer RecNo() const { return FRecNo; }
    void SetName(const String& NewName) override;

    virtual String DisplayText(const String& FieldName) { return String(); }
    virtual Integer DisplayWidth(const String& FieldName) { return 10; }
    virtual TzmoFieldType FieldType(const String& FieldName) { return fftNumeric; }
    virtual Variant Value(const String& FieldName) { return Null(); }
    virtual void Initialize() {}
    virtual void Finalize() {}
    virtual void Open();
    virtual void Close();
    virtual void First();
    virtual void Next();
    virtual void Prior();
    virtual bool Eof();
    virtual Integer FieldsCount() { return 0; }
    virtual bool IsBlobField(const String& FieldName) { return false; }
    virtual Integer RecordCount();
    virtual void AssignBlobTo(const String& FieldName, TObject* Target) {}
    virtual void GetFieldList(TStrings* List) { List->Clear(); }
    // True when GetFieldList gives the name (ignoring case).
    bool HasField(const String& FieldName);

    TzmoReport* RunReport = nullptr; // set by the report's dataset list before a run
    bool OpenedForRun = false;
    TzmoCheckEOFEvent OnCheckEOF;
    TNotifyEvent OnFirst;
    TNotifyEvent OnNext;
    TNotifyEvent OnPrior;
    TNotifyEvent OnOpen;
    TNotifyEvent OnClose;

protected:
    Integer FRecNo = 0;

private:
    bool FEnabled = true;
    bool FCountEnded = false;
    TzmoRangeBegin FRangeBegin = rbFirst;
    TzmoRangeEnd FRangeEnd = reLast;
    Integer FRangeEndCount = 0;
    String FUserName;
};

// Fields and values come from the application.
class TzmoUserDataSet : public TzmoDataSet {
    T_CLASS(TzmoUserDataSet, TzmoDataSet)
public:
    explicit TzmoUserDataSet(TComponent* AOwner);
    ~TzmoUserDataSet() override;
    static void PublishProperties(TPropPublisher& p);

    TStrings* GetFields() const { return FFields.get(); }
    void SetFields(TStrings* Value) { FFields->Assign(Value); }
    TzmoGetValueEvent OnGetValue;

    void GetFieldList(TStrings* List) override;
    Integer FieldsCount() override { return FFields->GetCount(); }
    Variant Value(const String& FieldName) override;
    String DisplayText(const String& FieldName) override;

private:
    std::unique_ptr<TStringList> FFields;
};

// A dataset a report uses, by object or by user name.
class TzmoDataSetItem : public TCollectionItem {
    T_CLASS(TzmoDataSetItem, TCollectionItem)
public:
    explicit TzmoDataSetItem(TCollection* Collection);
    static void PublishProperties(TPropPublisher& p);

    TzmoDataSet* GetDataSet() const { return FDataSet.Get(); }
    void SetDataSet(TzmoDataSet* Value);
    String GetDataSetName() const;
    void SetDataSetName(const String& Value);

private:
    TzmoObjectRef<TzmoDataSet> FDataSet;
    String FDataSetName;
};

class TzmoReportDataSets : public TCollection {
    T_CLASS(TzmoReportDataSets, TCollection)
public:
    explicit TzmoReportDataSets(TzmoReport* AReport);
    TzmoReport* Report() const { return FReport; }
    void Initialize();
    void Finalize();
    TzmoDataSetItem* Add(TzmoDataSet* DataSet);
    TzmoDataSetItem* Items(Integer Index) const;
    TzmoDataSetItem* Find(const TzmoDataSet* DataSet) const;
    TzmoDataSetItem* Find(const String& UserName) const;

private:
    TzmoReport* FReport;
};

// The dataset named Name (ignoring case) among every dataset of the
// program, skipping those of another report when Owner is a report;
// Default when none matches or Owner is nil, nil for an empty Name.
TzmoDataSet* zmoFindGlobalDataSet(TzmoDataSet* Default, const String& Name, TComponent* Owner);
// The user names and objects of the enabled, named datasets.
void zmoGetDataSetList(TStrings* List);

// ---------------------------------------------------------------------------
// Bands

class TzmoChild;

// A strip of a report page that the engine prints at the moments its class
// stands for; it owns the views placed on it.
class TzmoBand : public TzmoReportComponent {
    T_CLASS(TzmoBand, TzmoReportComponent)
public:
    explicit TzmoBand(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override {}
    String Diff(const TzmoComponent* Source) const override;
    String GetKindCaption() const override;
    // The class name without "Tzmo" and "Band".
    String KindName() const;
    // The band's index in the kind table; 0 when it has none.
    Integer BandKindIndex() const;

    TzmoChild* GetChild() const;
    // Raises "Circular child reference is not allowed" when the band would
    // come back in its own chain; the old child stays.
    void SetChild(TzmoChild* Value);
    bool GetVertical() const { return FVertical; }
    void SetVertical(bool Value) { FVertical = Value; }
    // On a dot-matrix page Left goes to whole columns, Top and Height to
    // whole lines.
    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;
    void SetHeight(Extended Value) override;

    bool AllowSplit = false;
    bool KeepChild = false;
    String OutlineText;
    bool StartNewPage = false;
    bool Stretched = false;
    bool PrintChildIfInvisible = false;
    bool Overflow = false;
    Integer ObjectMark = -1;

    // The engine's band tree and output state, rebuilt for every run. A
    // data band's SubBands are its details of the next level; the first
    // group header of a run of them holds the whole run.
    std::vector<TzmoBand*> SubBands;
    TzmoObjectRef<TzmoBand> Header;
    TzmoObjectRef<TzmoBand> Footer;
    TzmoObjectRef<TzmoBand> Group;
    Integer LineNo = 0;
    Integer LineThrough = 0;
    bool HasVBands = false;
    Extended PrintedHeight = 0;
    String OnAfterCalcHeight;
    String OnAfterPrint;
    String OnBeforePrint;

protected:
    bool AlwaysWritesTop() const override { return true; }

private:
    TzmoObjectRef<TzmoChild> FChild;
    bool FVertical = false;
};

class TzmoReportTitle : public TzmoBand {
    T_CLASS(TzmoReportTitle, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
};

class TzmoReportSummary : public TzmoBand {
    T_CLASS(TzmoReportSummary, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
};

class TzmoChild : public TzmoBand {
    T_CLASS(TzmoChild, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
};

class TzmoPageHeader : public TzmoBand {
    T_CLASS(TzmoPageHeader, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
    bool PrintOnFirstPage = true;
};

class TzmoPageFooter : public TzmoBand {
    T_CLASS(TzmoPageFooter, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
    bool PrintOnFirstPage = true;
    bool PrintOnLastPage = true;
};

class TzmoHeader : public TzmoBand {
    T_CLASS(TzmoHeader, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
    bool ReprintOnNewPage = false;
};

class TzmoFooter : public TzmoBand {
    T_CLASS(TzmoFooter, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
};

// A band printed once per record of its dataset, or RowCount times
// without one.
class TzmoDataBand : public TzmoBand {
    T_CLASS(TzmoDataBand, TzmoBand)
public:
    explicit TzmoDataBand(TComponent* AOwner);
    ~TzmoDataBand() override;
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;

    Integer GetColumns() const { return FColumns; }
    void SetColumns(Integer Value);
    Extended GetColumnWidth() const { return FColumnWidth; }
    void SetColumnWidth(Extended Value) { FColumnWidth = Value; }
    Extended GetColumnGap() const { return FColumnGap; }
    void SetColumnGap(Extended Value) { FColumnGap = Value; }
    TzmoDataSet* GetDataSet() const { return FDataSet.Get(); }
    void SetDataSet(TzmoDataSet* Value);
    String GetDataSetName() const;
    void SetDataSetName(const String& Value);
    Integer GetRowCount() const { return FRowCount; }
    void SetRowCount(Integer Value);
    // The dataset the engine walks when no DataSet is set.
    TzmoUserDataSet* VirtualDataSet() const { return FVirtualDataSet.get(); }
    // Selects column N (1 past Columns); Left follows it.
    void SetCurColumn(Integer N);
    Integer CurColumn() const { return FCurColumn; }

    bool FooterAfterEach = false;
    bool KeepFooter = false;
    bool KeepHeader = false;
    bool KeepTogether = false;
    bool PrintIfDetailEmpty = false;
    String OnMasterDetail;
    Extended ColumnValues[3] = {0, 0, 0};
    // Lowest Y reached in the current page column.
    Extended MaxY = 0;

private:
    Integer FColumns = 0;
    Extended FColumnWidth = 0;
    Extended FColumnGap = 0;
    TzmoObjectRef<TzmoDataSet> FDataSet;
    String FDataSetName;
    Integer FRowCount = 0;
    Integer FCurColumn = 0;
    std::unique_ptr<TzmoUserDataSet> FVirtualDataSet;
};

#define ZMO_DATA_BAND(Name)                                                     \
    class Name : public TzmoDataBand {                                          \
        T_CLASS(Name, TzmoDataBand)                                             \
    public:                                                                     \
        using TzmoDataBand::TzmoDataBand;                                       \
    };
ZMO_DATA_BAND(TzmoMasterData)
ZMO_DATA_BAND(TzmoDetailData)
ZMO_DATA_BAND(TzmoSubdetailData)
ZMO_DATA_BAND(TzmoDataBand4)
ZMO_DATA_BAND(TzmoDataBand5)
ZMO_DATA_BAND(TzmoDataBand6)
#undef ZMO_DATA_BAND

class TzmoGroupHeader : public TzmoBand {
    T_CLASS(TzmoGroupHeader, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
    // The common attributes, then Tag with the drill-down counter,
    // LineThrough.
    String Diff(const TzmoComponent* Source) const override;

    String Condition;
    bool DrillDown = false;
    bool ExpandDrillDown = false;
    bool KeepTogether = false;
    bool ReprintOnNewPage = false;
    bool ResetPageNumbers = false;
    bool ShowFooterIfDrillDown = false;
    // The Condition's value for the current group.
    Variant PrevOutputValue = Null();
};

class TzmoGroupFooter : public TzmoBand {
    T_CLASS(TzmoGroupFooter, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
    bool HideIfSingleDataRecord = false;
};

class TzmoColumnHeader : public TzmoBand {
    T_CLASS(TzmoColumnHeader, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
};

class TzmoColumnFooter : public TzmoBand {
    T_CLASS(TzmoColumnFooter, TzmoBand)
public:
    using TzmoBand::TzmoBand;
};

class TzmoOverlay : public TzmoBand {
    T_CLASS(TzmoOverlay, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
    bool PrintOnTop = false;
};

class TzmoNullBand : public TzmoBand {
    T_CLASS(TzmoNullBand, TzmoBand)
public:
    using TzmoBand::TzmoBand;
};

// The base of report, dialog and data pages.
class TzmoPage : public TzmoComponent {
    T_CLASS(TzmoPage, TzmoComponent)
public:
    using TzmoComponent::TzmoComponent;
    static void PublishProperties(TPropPublisher& p);
};

class TzmoSubreport;

enum TzmoDuplexMode { dmNone, dmVertical, dmHorizontal, dmSimplex };
DECLARE_ENUM_TYPEINFO(TzmoDuplexMode, dmNone, dmVertical, dmHorizontal, dmSimplex)

// A sheet of paper holding bands: its size and margins in millimetres,
// orientation, columns, background and dataset. Width and Height are the
// paper size in whole pixels.
class TzmoReportPage : public TzmoPage {
    T_CLASS(TzmoReportPage, TzmoPage)
public:
    explicit TzmoReportPage(TComponent* AOwner);
    ~TzmoReportPage() override;
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;

    TPrinterOrientation GetOrientation() const { return FOrientation; }
    // Swaps the paper sides and turns the margins with the paper.
    void SetOrientation(TPrinterOrientation Value);
    Extended GetPaperWidth() const { return FPaperWidth; }
    // Custom sizes: the paper becomes 256.
    virtual void SetPaperWidth(Extended Value);
    Extended GetPaperHeight() const { return FPaperHeight; }
    virtual void SetPaperHeight(Extended Value);
    Integer GetPaperSize() const { return FPaperSize; }
    // Sizes from the paper table (as oriented); 256 and above keep them.
    virtual void SetPaperSize(Integer Value);
    void SetSizeAndDimensions(Integer APaperSize, Extended APaperWidth, Extended APaperHeight);
    void UpdateDimensions();
    // Margins of 10 mm and the current printer's paper and orientation.
    virtual void SetDefaults();

    Extended LeftMargin = 0;
    Extended RightMargin = 0;
    Extended TopMargin = 0;
    Extended BottomMargin = 0;
    bool MirrorMargins = false;
    Integer GetColumns() const { return FColumns; }
    // Divides the printable width into equal columns.
    void SetColumns(Integer Value);
    Extended ColumnWidth = 0;
    TStrings* GetColumnPositions() const { return FColumnPositions.get(); }
    void SetColumnPositions(TStrings* Value) { FColumnPositions->Assign(Value); }
    Integer Bin = 7;
    Integer BinOtherPages = 7;
    TPicture* GetBackPicture() const { return FBackground->GetPicture(); }
    void SetBackPicture(TPicture* Value) { FBackground->SetPicture(Value); }
    TColor GetColor() const { return FBackground->GetColor(); }
    void SetColor(TColor Value) { FBackground->SetColor(Value); }
    TzmoFrame* GetFrame() const { return FBackground->GetFrame(); }
    void SetFrame(TzmoFrame* Value) { FBackground->SetFrame(Value); }
    TzmoDataSet* GetDataSet() const { return FDataSet.Get(); }
    void SetDataSet(TzmoDataSet* Value);
    String GetDataSetName() const;
    void SetDataSetName(const String& Value);
    TzmoDuplexMode Duplex = dmNone;
    bool EndlessHeight = false;
    bool EndlessWidth = false;
    bool LargeDesignHeight = false;
    String OutlineText;
    bool PrintIfEmpty = true;
    bool PrintOnPreviousPage = false;
    bool ResetPageNumbers = false;
    bool TitleBeforeHeader = true;
    TStrings* GetHGuides() const { return FHGuides.get(); }
    void SetHGuides(TStrings* Value) { FHGuides->Assign(Value); }
    TStrings* GetVGuides() const { return FVGuides.get(); }
    void SetVGuides(TStrings* Value) { FVGuides->Assign(Value); }
    void ClearGuides();
    String OnAfterPrint;
    String OnBeforePrint;
    String OnManualBuild;

    // The first child band of the class; nil when none.
    TzmoBand* FindBand(TClass BandClass) const;
    // The engine's top-level master data bands with a dataset, horizontal
    // and vertical, in position order; rebuilt for every run.
    std::vector<TzmoBand*> MasterBands;
    std::vector<TzmoBand*> VMasterBands;
    // The page is printed inside a subreport object.
    bool IsSubReport() const { return FSubReport.Get() != nullptr; }
    TzmoSubreport* SubReport() const { return FSubReport.Get(); }
    void SetSubReport(TzmoSubreport* Value) { FSubReport = Value; }
    // Draws the background inside the margins.
    void DrawBackground(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY);
    // Aligns views and bands within the printable area.
    void AlignChildren() override;

private:
    TPrinterOrientation FOrientation = poPortrait;
    Extended FPaperWidth = 0;
    Extended FPaperHeight = 0;
    Integer FPaperSize = 0;
    Integer FColumns = 0;
    std::unique_ptr<TStringList> FColumnPositions;
    std::unique_ptr<TStringList> FHGuides;
    std::unique_ptr<TStringList> FVGuides;
    std::unique_ptr<TzmoPictureView> FBackground;
    TzmoObjectRef<TzmoDataSet> FDataSet;
    String FDataSetName;
    TzmoObjectRef<TzmoSubreport> FSubReport;
};

// Prints another report page inside a band.
class TzmoSubreport : public TzmoView {
    T_CLASS(TzmoSubreport, TzmoView)
public:
    explicit TzmoSubreport(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;
    // The view's drawing, then the object's name in its own font.
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;

    TzmoReportPage* GetPage() const { return FPage.Get(); }
    // Links the page back to this object.
    void SetPage(TzmoReportPage* Value);
    bool PrintOnParent = false;

private:
    TzmoObjectRef<TzmoReportPage> FPage;
};

// Holds the non-visual data components.
class TzmoDataPage : public TzmoPage {
    T_CLASS(TzmoDataPage, TzmoPage)
public:
    explicit TzmoDataPage(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;
};

class TzmoDialogForm;

// A page of dialog controls, shown in a window of its own (its form,
// zmoClassDialog.h); absolute positions stop at it.
class TzmoDialogPage : public TzmoPage {
    T_CLASS(TzmoDialogPage, TzmoPage)
public:
    // The form of a page made while its report is Unattended is locked.
    explicit TzmoDialogPage(TComponent* AOwner);
    // Under the model's lock.
    ~TzmoDialogPage() override;
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;

    TzmoDialogForm* Form() const { return FForm.get(); }
    // The bounds go to the form, rounded.
    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;
    void SetWidth(Extended Value) override;
    void SetHeight(Extended Value) override;
    String GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    TModalResult GetModalResult() const;
    void SetModalResult(TModalResult Value);
    // Applied by ShowModal.
    TFormBorderStyle BorderStyle = bsSizeable;
    TPosition Position = poScreenCenter;
    TWindowState WindowState = wsNormal;
    String OnActivate;
    String OnClick;
    String OnCloseQuery;
    String OnDeactivate;
    String OnHide;
    String OnKeyDown;
    String OnKeyPress;
    String OnKeyUp;
    String OnShow;
    String OnResize;

    // Shows the form modally; its modal result. The form stays on top
    // afterwards.
    Integer ShowModal();
    // Takes the form's position and size, where the user left it.
    void UpdateBounds();

protected:
    void FontChanged() override;

private:
    std::unique_ptr<TzmoDialogForm> FForm;
    String FCaption;
    TColor FColor = clBtnFace;
};

// ---------------------------------------------------------------------------
// Options

enum TzmoSilentMode { simMessageBoxes, simSilent, simReThrow };
DECLARE_ENUM_TYPEINFO(TzmoSilentMode, simMessageBoxes, simSilent, simReThrow)
enum TzmoPreviewButton {
    pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbTools, pbEdit, pbNavigator,
    pbExportQuick, pbNoClose, pbNoFullScreen, pbNoEmail
};
using TzmoPreviewButtons = Set<TzmoPreviewButton>;
DECLARE_ENUM_TYPEINFO(TzmoPreviewButton, pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup,
                      pbTools, pbEdit, pbNavigator, pbExportQuick, pbNoClose, pbNoFullScreen, pbNoEmail)
DECLARE_SET_TYPEINFO(TzmoPreviewButtons, TzmoPreviewButton)
enum TzmoZoomMode { zmDefault, zmWholePage, zmPageWidth, zmManyPages };
DECLARE_ENUM_TYPEINFO(TzmoZoomMode, zmDefault, zmWholePage, zmPageWidth, zmManyPages)
enum TzmoPrintMode { pmDefault, pmSplit, pmJoin, pmScale };
DECLARE_ENUM_TYPEINFO(TzmoPrintMode, pmDefault, pmSplit, pmJoin, pmScale)
enum TzmoPrintPages { ppAll, ppOdd, ppEven };
DECLARE_ENUM_TYPEINFO(TzmoPrintPages, ppAll, ppOdd, ppEven)

class TzmoEngineOptions : public TPersistent {
    T_CLASS(TzmoEngineOptions, TPersistent)
public:
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    // The report's Clear.
    void Clear();

    bool ConvertNulls = true;
    bool RestoreAfterRun = true; // not stored
    bool DoublePass = false;
    Integer MaxMemSize = 10;
    bool PrintIfEmpty = true;
    bool Unattended = false;     // not stored
    TzmoSilentMode NewSilentMode = simMessageBoxes;
    String TempDir;
    bool UseFileCache = false;
    // True exactly for simSilent; False sets simMessageBoxes.
    bool GetSilentMode() const { return NewSilentMode == simSilent; }
    void SetSilentMode(bool Value) { NewSilentMode = Value ? simSilent : simMessageBoxes; }
};

class TzmoPreviewOptions : public TPersistent {
    T_CLASS(TzmoPreviewOptions, TPersistent)
public:
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    void Clear();

    bool AllowEdit = true;
    TzmoPreviewButtons Buttons = TzmoPreviewButtons::FromMask(4095);
    bool DoubleBuffered = true;
    bool Maximized = true;
    bool MDIChild = false;
    bool Modal = true;
    bool OutlineExpand = true;
    bool OutlineVisible = false;
    Integer OutlineWidth = 120;
    Integer PagesInCache = 50;
    bool ShowCaptions = false;
    bool ThumbnailVisible = false;
    Extended Zoom = 1;
    TzmoZoomMode ZoomMode = zmDefault;
};

class TzmoPrintOptions : public TPersistent {
    T_CLASS(TzmoPrintOptions, TPersistent)
public:
    TzmoPrintOptions() { Clear(); }
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    void Clear();

    Integer Copies = 1;
    bool Collate = true;
    String PageNumbers;
    Integer PagesOnSheet = 0; // not stored
    String Printer;
    TzmoPrintMode PrintMode = pmDefault;
    Integer PrintOnSheet = 0;
    TzmoPrintPages PrintPages = ppAll;
    bool Reverse = false;
    bool ShowDialog = true;
};

// The password window the model asks through: ShowModal answers mrOk when
// the user confirmed, Password the text typed.
class TzmoCustomPasswordForm : public TForm {
    T_CLASS(TzmoCustomPasswordForm, TForm)
public:
    using TForm::TForm;
    virtual String Password() const = 0;
};
// The inherit-error window: mrOk continues, DeleteDuplicates its choice.
class TzmoCustomInheritErrorForm : public TForm {
    T_CLASS(TzmoCustomInheritErrorForm, TForm)
public:
    using TForm::TForm;
    virtual bool DeleteDuplicates() const = 0;
};
// Set by the windows' module at its initialisation; nil: no window.
extern TClass zmoPasswordFormClass;
extern TClass zmoInheritErrorFormClass;

class TzmoReportOptions : public TPersistent {
    T_CLASS(TzmoReportOptions, TPersistent)
public:
    explicit TzmoReportOptions(TzmoReport* AReport = nullptr);
    ~TzmoReportOptions() override;
    static void PublishProperties(TPropPublisher& p);
    // The published members; the stored password form is copied as it is.
    void Assign(TPersistent* Source) override;
    void Clear();

    String Author;
    bool Compressed = false;
    String ConnectionName;
    TDateTime CreateDate = 0;
    TStrings* GetDescription() const { return FDescription.get(); }
    void SetDescription(TStrings* Value) { FDescription->Assign(Value); }
    String InitString;
    String Name;
    TDateTime LastChange = 0;
    TPicture* GetPicture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    String VersionBuild;
    String VersionMajor;
    String VersionMinor;
    String VersionRelease;

    // The stored form of the password: a salted hash, or empty for none.
    const String& GetPassword() const { return FPassword; }
    // While the report loads, or given exactly the stored form, the text
    // is kept as it is; otherwise it becomes the hash of the text.
    void SetPassword(const String& Value);
    // Writes the stored form without hashing (restoring a remembered one).
    void SetStoredPassword(const String& Value) { FPassword = Value; }
    // A stored text that is no hash is a legacy shifted one: each code
    // raised by 10, then hashed.
    void UpgradeLegacyPassword();
    // True without a password, or when it was verified or saved before;
    // else asks through the password window.
    bool CheckPassword();
    // The stored form last verified or saved; kept by Clear, so that a
    // report reloading its own template does not ask again.
    String PreviousPassword;

private:
    TzmoReport* FReport;
    std::unique_ptr<TStringList> FDescription;
    std::unique_ptr<TPicture> FPicture;
    String FPassword;
};

// True when Text is the password that Stored was made from.
bool zmoPasswordMatches(const String& Stored, const String& Text);

// ---------------------------------------------------------------------------
// Styles

class TzmoStyleItem : public TCollectionItem {
    T_CLASS(TzmoStyleItem, TCollectionItem)
public:
    explicit TzmoStyleItem(TCollection* Collection);
    ~TzmoStyleItem() override;
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    const String& GetName() const { return FName; }
    // Raises "Duplicate name" when another style of the collection has it.
    void SetName(const String& Value);
    // "Style" + the smallest free number from 1.
    void CreateUniqueName();
    TColor Color = clTransparent;
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TzmoFrame* GetFrame() const { return FFrame.get(); }
    void SetFrame(TzmoFrame* Value) { FFrame->Assign(Value); }

private:
    String FName;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TzmoFrame> FFrame;
};

class TzmoStyles : public TCollection {
    T_CLASS(TzmoStyles, TCollection)
public:
    explicit TzmoStyles(TzmoReport* AReport = nullptr);
    TzmoStyleItem* Add() { return static_cast<TzmoStyleItem*>(TCollection::Add()); }
    TzmoStyleItem* Items(Integer Index) const { return static_cast<TzmoStyleItem*>(GetItem(Index)); }
    // Ignoring case; nil when none.
    TzmoStyleItem* Find(const String& AName) const;
    void GetList(TStrings* List) const;
    TzmoReport* Report() const { return FReport; }
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);
    // Every memo of the report takes its style again, or loses a style
    // the collection does not have.
    void Apply();
    // A "style" element: Name, then one "item" per style.
    void ReadItem(TzmoXMLItem* Item);
    void WriteItem(TzmoXMLItem* Item);

    String Name;

private:
    TzmoReport* FReport;
};

class TzmoStyleSheet : public TObject {
    T_CLASS(TzmoStyleSheet, TObject)
public:
    ~TzmoStyleSheet() override { Clear(); }
    void Clear();
    void Delete(Integer Index);
    TzmoStyles* Add();
    Integer Count() const { return Integer(FItems.size()); }
    TzmoStyles* Items(Integer Index) const;
    TzmoStyles* Find(const String& AName) const;
    void GetList(TStrings* List) const;
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);

private:
    std::vector<std::unique_ptr<TzmoStyles>> FItems;
};

// ---------------------------------------------------------------------------
// Variables

class TzmoVariable : public TCollectionItem {
    T_CLASS(TzmoVariable, TCollectionItem)
public:
    explicit TzmoVariable(TCollection* Collection) : TCollectionItem(Collection) {}
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    String Name;
    Variant Value = Null();
};

// Named values in order; a name beginning with a blank heads a category
// that runs to the next header.
class TzmoVariables : public TCollection {
    T_CLASS(TzmoVariables, TCollection)
public:
    TzmoVariables() : TCollection(TzmoVariable::StaticClass()) {}
    TzmoVariable* Add() { return static_cast<TzmoVariable*>(TCollection::Add()); }
    TzmoVariable* Insert(Integer Index) { return static_cast<TzmoVariable*>(TCollection::Insert(Index)); }
    TzmoVariable* Items(Integer Index) const { return static_cast<TzmoVariable*>(GetItem(Index)); }
    // Ignoring case; -1 when none.
    Integer IndexOf(const String& AName) const;
    // Null when there is no such variable.
    Variant GetVariable(const String& AName) const;
    // Appends the variable when there is none.
    void SetVariable(const String& AName, const Variant& Value);
    void DeleteVariable(const String& AName);
    void DeleteCategory(const String& AName);
    // The last variable of the category; nothing without its header.
    void AddVariable(const String& Category, const String& AName, const Variant& Value);
    void GetCategoriesList(TStrings* List, bool ClearList = true) const;
    void GetVariablesList(const String& Category, TStrings* List) const;
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);

private:
    // The index of the header " " + Category; -1 when none.
    Integer HeaderIndex(const String& Category) const;
    // The first header after Index, or Count.
    Integer NextHeader(Integer Index) const;
};

// Values by a key compared as text.
class TzmoArray : public TCollection {
    T_CLASS(TzmoArray, TCollection)
public:
    TzmoArray() : TCollection(TzmoVariable::StaticClass()) {}
    Variant GetVariable(const Variant& Index) const;
    void SetVariable(const Variant& Index, const Variant& Value);
};

// ---------------------------------------------------------------------------
// Expressions

// Compiles each expression text once into a function of the report's
// script language and evaluates it. Texts are told apart exactly, case
// included.
class TzmoExpressionCache : public TObject {
    T_CLASS(TzmoExpressionCache, TObject)
public:
    explicit TzmoExpressionCache(TkvScript* AOwningScript);
    ~TzmoExpressionCache() override;
    // The value of Expr, found in Parent's scope; an error comes back as
    // ErrorText (Value Null), never raised.
    void Calc(const String& Expr, String& ErrorText, Variant& Value, TkvScript* Parent);
    // Forgets every compiled expression.
    void Clear();
    // The number of expressions compiled since the last Clear.
    Integer Count() const { return Integer(FExpressions.size()); }
    TkvScript* CacheScript() const { return FCacheScript.get(); }
    TkvScript* OwningScript() const { return FOwningScript; }

    String ScriptLanguage;

private:
    // The compiled function of Expr, or nil with ErrorText set.
    TkvCustomVariable* Compile(const String& Expr, String& ErrorText);

    std::map<String, TkvCustomVariable*> FExpressions;
    std::unique_ptr<TkvScript> FCacheScript;
    TkvScript* FOwningScript;
};

// The variables every report and script shares.
TzmoVariables* zmoGlobalVariables();
// The model's lock around template reading (Unattended) and a dialog
// page's destruction.
std::recursive_mutex& zmoGlobalLock();

// ---------------------------------------------------------------------------
// The report

enum TzmoProgressType { ptRunning, ptExporting, ptPrinting };
DECLARE_ENUM_TYPEINFO(TzmoProgressType, ptRunning, ptExporting, ptPrinting)

using TzmoBeforePrintEvent = std::function<void(TzmoReportComponent* Sender)>;
using TzmoBeforeConnectEvent = std::function<void(TzmoCustomDatabase* Sender, bool& Connected)>;
using TzmoClickObjectEvent =
    std::function<void(TzmoView* Sender, TMouseButton Button, TShiftState Shift, bool& Modified)>;
using TzmoManualBuildEvent = std::function<void(TzmoPage* Page)>;
using TzmoMouseOverObjectEvent = std::function<void(TzmoView* Sender)>;
using TzmoPrintPageEvent = std::function<void(TzmoReportPage* Page, Integer CopyNo)>;
using TzmoProgressEvent = std::function<void(TzmoReport* Sender, TzmoProgressType ProgressType, Integer Progress)>;
using TzmoUserFunctionEvent = std::function<Variant(const String& MethodName, Variant& Params)>;
using TzmoLoadTemplateEvent = std::function<void(TzmoReport* Report, const String& TemplateName)>;

// The root of the tree; its children are its pages. It stores and reads
// itself as a template with its options, datasets, variables and styles,
// and can inherit from a parent template.
class TzmoReport : public TzmoComponent {
    T_CLASS(TzmoReport, TzmoComponent)
public:
    explicit TzmoReport(TComponent* AOwner);
    ~TzmoReport() override;
    static void PublishProperties(TPropPublisher& p);

    Integer PagesCount() const;
    // Raises EListError outside 0 .. PagesCount - 1.
    TzmoPage* Pages(Integer Index) const;

    // Frees the pages and objects, empties the collections and returns the
    // options to their clear state.
    void Clear() override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream, bool SaveChildren = true, bool SaveDefaultValues = false) override;
    // False when the file does not exist (raised with ExceptionIfNotFound).
    bool LoadFromFile(const String& AFileName, bool ExceptionIfNotFound = false);
    // Through an atomic replace: a failed save leaves the old file whole.
    void SaveToFile(const String& AFileName);
    // False when the user cancels or the template lies outside the
    // application folder.
    bool InheritFromTemplate(const String& TemplateName);
    String GetApplicationFolder() const;
    // A data page in first place, holding the dialog components.
    void CheckDataPage();

    const String& GetVersion() const { return FVersion; }
    void SetVersion(const String&) {}
    const String& GetParentReport() const { return FParentReport; }
    void SetParentReport(const String& Value);
    TzmoDataSet* GetDataSet() const { return FDataSet.Get(); }
    void SetDataSet(TzmoDataSet* Value);
    String GetDataSetName() const;
    void SetDataSetName(const String& Value);
    TzmoEngineOptions* GetEngineOptions() const { return FEngineOptions.get(); }
    void SetEngineOptions(TzmoEngineOptions* Value) { FEngineOptions->Assign(Value); }
    TzmoPreviewOptions* GetPreviewOptions() const { return FPreviewOptions.get(); }
    void SetPreviewOptions(TzmoPreviewOptions* Value) { FPreviewOptions->Assign(Value); }
    TzmoPrintOptions* GetPrintOptions() const { return FPrintOptions.get(); }
    void SetPrintOptions(TzmoPrintOptions* Value) { FPrintOptions->Assign(Value); }
    TzmoReportOptions* GetReportOptions() const { return FReportOptions.get(); }
    void SetReportOptions(TzmoReportOptions* Value) { FReportOptions->Assign(Value); }
    TStrings* GetScriptText() const { return FScriptText.get(); }
    void SetScriptText(TStrings* Value) { FScriptText->Assign(Value); }
    TzmoReportDataSets* DataSets() const { return FDataSets.get(); }
    TzmoVariables* Variables() const { return FVariables.get(); }
    TzmoStyles* Styles() const { return FStyles.get(); }
    // The layout object of the report's memos.
    TzmoDrawText* DrawText() const { return FDrawText.get(); }
    // A copy of Value (nil: none), applied to the memos.
    void SetStyles(TzmoStyles* Value);
    // Error texts of the last load, sorted, without duplicates.
    TStringList* Errors() const { return FErrors.get(); }
    TzmoReport* ParentReportObject() const { return FParentReportObject.get(); }

    // The report script.
    TkvScript* Script() const { return FScript.get(); }
    // Made through zmoEngineClass and zmoPreviewPagesClass; nil without them.
    TzmoCustomEngine* Engine() const { return FEngine.get(); }
    TzmoCustomPreviewPages* PreviewPages() const { return FPreviewPages.get(); }
    // The stop request of the current run; True also stops the script.
    bool GetTerminated() const { return FTerminated; }
    void SetTerminated(bool Value);
    // Expressions. The value of Expr: a plain name when LookupName knows
    // it, else the expression compiled in Script's scope (nil: the report's
    // script). An error is added to Errors and raised.
    Variant Calc(const String& Expr, TkvScript* AScript = nullptr);
    // The value of a bare name: a field reference, a system name, the
    // application's OnGetValue, a report variable, a global variable or an
    // item of the report script; False when none knows it.
    bool LookupName(const String& Name, Variant& Value);
    // The dataset of DataSets with the user name Alias (ignoring case).
    TzmoDataSet* GetDataset(const String& Alias) const;
    // Splits Alias."Field" (optionally in angle brackets) into the dataset
    // and the field name; nil and empty when it is none.
    void GetDatasetAndField(const String& Name, TzmoDataSet*& DataSet, String& FieldName) const;
    String GetAlias(TzmoDataSet* DataSet) const;
    void GetDatasetList(TStrings* List, bool NoUserDataSets) const;
    // Registers the objects and host functions the script sees and
    // compiles the report script; False, with the error in Errors, when it
    // does not compile.
    bool PrepareScript();
    // Text with every expression between Open and Close replaced by the
    // text of its value; an Open without its Close is left as it stands.
    String ExpandExpressions(const String& Text, const String& Open = QStringLiteral("["),
                             const String& Close = QStringLiteral("]"));
    // Writes the script item "Value".
    void SetScriptValue(const Variant& Value);
    TzmoExpressionCache* ExpressionCache() const { return FExpressionCache.get(); }
    // "Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line",
    // "Line#", "CopyName#".
    TStringList* SysVariables() const { return FSysVariables.get(); }
    // The band or object being processed; prefixes error texts.
    String CurrentObjectName;
    TzmoGetValueEvent OnGetValue;
    TkvCustomVariable* ScriptValue = nullptr;

    // Set when the designer marks the report modified.
    bool Modified = false;
    // The open designer window, nil when none.
    TzmoCustomDesigner* Designer = nullptr;

    bool DotMatrixReport = false;
    String IniFile;
    bool OldStyleProgress = false;
    String ScriptLanguage;
    bool ShowProgress = true;
    bool StoreInDFM = true;
    String OnRunDialogs;
    String OnStartReport;
    String OnStopReport;
    TzmoBeforePrintEvent OnAfterPrint;
    TzmoBeforeConnectEvent OnBeforeConnect;
    TzmoBeforePrintEvent OnBeforePrint;
    TNotifyEvent OnBeginDoc;
    TzmoClickObjectEvent OnClickObject;
    TNotifyEvent OnEndDoc;
    TzmoManualBuildEvent OnManualBuild;
    TzmoMouseOverObjectEvent OnMouseOverObject;
    TNotifyEvent OnPreview;
    TzmoPrintPageEvent OnPrintPage;
    TNotifyEvent OnPrintReport;
    TNotifyEvent OnAfterPrintReport;
    TzmoProgressEvent OnProgressStart;
    TzmoProgressEvent OnProgress;
    TzmoProgressEvent OnProgressStop;
    TzmoUserFunctionEvent OnUserFunction;
    TzmoLoadTemplateEvent OnLoadTemplate;
    TNotifyEvent OnClosePreview;

    // Builds the prepared pages; errors are collected in Errors and shown
    // once. True on success, and for a run stopped through Terminated.
    bool PrepareReport(bool ClearLastReport = true);
    // Opens the preview and prepares inside it 50 ms later; with
    // OldStyleProgress prepares first and opens only on success.
    void ShowReport(bool ClearLastReport = true);
    bool Print();
    void DesignReport(bool Modal = true, bool MDIChild = false);
    // Opens the designer on a prepared page, modally; True when it changed it.
    bool DesignPreviewPage();
    // Called by the engine and the prepared pages.
    virtual void DoProgressStart(TzmoProgressType ProgressType);
    virtual void DoProgress(TzmoProgressType ProgressType, Integer Progress);
    virtual void DoProgressStop(TzmoProgressType ProgressType);
    void SetProgressMessage(const String& Text);
    // A preview control on the application's own form; nil: ShowReport
    // opens a preview window.
    TzmoCustomPreview* GetPreview() const;
    void SetPreview(TzmoCustomPreview* Value);
    TzmoCustomPreviewForm* PreviewForm() const;
    TzmoCustomProgress* ProgressForm() const { return FProgressForm.get(); }
    TTimer* ShowTimer() const { return FShowTimer.get(); }
    // The settings store named by IniFile; the caller frees it.
    TCustomIniFile* GetIniFile() const;
    // Makes PrintOptions.Printer the current printer when it is listed.
    void SelectPrinter();
    // Script procedures named by objects' event properties, called with
    // the object while the engine runs, or always with Force.
    void DoNotifyEvent(TObject* Obj, const String& ProcName, bool Force = false);
    void DoParamEvent(const String& ProcName, Variant& Params, bool Force = false);
    void DoBeforePrint(TzmoReportComponent* Obj);
    void DoAfterPrint(TzmoReportComponent* Obj);
    void DoPreviewClick(TzmoView* View, TMouseButton Button, TShiftState Shift, bool& Modified);
    String GetKindCaption() const override;
    // Keys of the group headers whose drill-down state the preview toggled.
    TStringList* DrillState() const { return FDrillState.get(); }
    // The datasets the designer's data dialog offers; empty: all of them.
    TzmoReportDataSets* DesignerDataSets() const { return FDesignerDataSets.get(); }

    String FileName;
    TStream* LoadStream = nullptr;
    TzmoXMLSerializer* CurrentSerializer = nullptr;
    // The objects by name while a load or save keeps an index (zmoNameIndex.h).
    TzmoNameIndex* NameIndex = nullptr;
    bool Reloading = false;
    // May the template's script reach files and automation objects: a
    // report made in code may; one loaded from a file only when the
    // template and every parent template lie in the program's folder; one
    // made while an untrusted script runs never.
    bool TrustedTemplate = true;
    // A template is being read into the report.
    bool TemplateLoading() const;
    // A read ends: the current serializer goes back to Previous, and the
    // read's errors join Errors.
    void EndRead(TzmoXMLSerializer* Previous, TStrings* ReadErrors);

protected:
    // "Datasets", "Variables" and "Style".
    void DefineProperties(TFiler* Filer) override;
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void OpenPreview();
    void ShowTimerFired();
    void RunPreparation(bool& Result);
    // Progress windows are used for this type of progress.
    bool UsesProgressWindow(TzmoProgressType ProgressType) const;
    void SaveTemplate(TStream* Stream, bool SaveChildren, bool SaveDefaultValues);
    void ReadTemplate(TStream* Stream);
    void GetAncestor(const String& AName, TPersistent*& Ancestor) const;
    void MarkInherited(bool Value);
    void CopyQuietly(TzmoReport* Source);
    bool LoadParentTemplate(const String& Value);
    void MergeFrom(TzmoComponent* Old, TzmoComponent* Counterpart, bool DeleteDuplicates);

    String FVersion;
    String FParentReport;
    TzmoObjectRef<TzmoDataSet> FDataSet;
    String FDataSetName;
    std::unique_ptr<TzmoEngineOptions> FEngineOptions;
    std::unique_ptr<TzmoPreviewOptions> FPreviewOptions;
    std::unique_ptr<TzmoPrintOptions> FPrintOptions;
    std::unique_ptr<TzmoReportOptions> FReportOptions;
    std::unique_ptr<TStringList> FScriptText;
    std::unique_ptr<TzmoReportDataSets> FDataSets;
    std::unique_ptr<TzmoVariables> FVariables;
    std::unique_ptr<TzmoStyles> FStyles;
    std::unique_ptr<TzmoDrawText> FDrawText = std::make_unique<TzmoDrawText>();
    std::unique_ptr<TStringList> FErrors;
    std::unique_ptr<TzmoReport> FParentReportObject;
    std::unique_ptr<TkvScript> FScript;
    std::unique_ptr<TzmoCustomEngine> FEngine;
    std::unique_ptr<TzmoCustomPreviewPages> FPreviewPages;
    bool FTerminated = false;
    std::unique_ptr<TzmoExpressionCache> FExpressionCache;
    std::unique_ptr<TStringList> FSysVariables;
    // Variables whose value is being evaluated, by upper-case name.
    std::set<String> FEvaluatingVariables;
    std::unique_ptr<TTimer> FShowTimer;
    std::unique_ptr<TStringList> FDrillState;
    std::unique_ptr<TzmoReportDataSets> FDesignerDataSets;
    std::unique_ptr<TzmoCustomProgress> FProgressForm;
    TzmoObjectRef<TzmoCustomPreview> FPreview;
    TzmoObjectRef<TzmoCustomPreviewForm> FPreviewForm;

    void AddHostFunctions();
    bool LookupSystemName(const String& Name, Variant& Value);
    bool LookupVariable(const String& Name, Variant& Value);
    Variant HostMacro(const String& Name, Variant& Params);
    Variant HostGet(const String& Name);
    // The templates being loaded, against parent cycles, and the depth of
    // loads (a parent template loads inside its child's).
    std::vector<String> FLoadingTemplates;
    Integer FLoadDepth = 0;
    // Loading a template may make the report trusted again.
    bool FMayBeTrusted = true;
};

// Reports Text by the report's silent mode: a message box, nothing, or a
// raised Exception.
void ShowReportError(TzmoReport* Report, const String& Text);

// The report model's start: the cursors crHand, crZoom and crFormat, the
// script engine's messages from the language table and the classes of the
// object tree in the class registry. InitializeReportLibrary calls it.
void zmoClassInitialization();
