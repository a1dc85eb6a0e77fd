// The report object tree: every object of a report (pages, bands, views,
// dialog objects and the report itself) derives from TzmoComponent, which
// gives it its place in the tree, float geometry in pixels at 96 per inch,
// a font that children inherit, report-wide unique names and the
// attribute-level difference that the prepared pages record.
#pragma once

#include "Classes.h"
#include "ObjectRef.h"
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
    // The same for a class known by reference; nil, making nothing, when
    // it is no report object class.
    static TzmoComponent* DesignCreate(TClass ComponentClass, TComponent* AOwner, Word Flags);

    TzmoComponent* Parent() const { return FParent; }
    virtual void SetParent(TzmoComponent* AParent);
    // The children, in z-order and streaming order.
    const std::vector<TzmoComponent*>& Objects() const { return FObjects; }
    Integer ObjectCount() const { return Integer(FObjects.size()); }
    // Every descendant, depth first, as a list of the caller's own.
    std::vector<TzmoComponent*> AllObjects() const;
    // Puts the children in Order, which must hold exactly the children;
    // any other list changes nothing.
    void SetObjectOrder(const std::vector<TzmoComponent*>& Order);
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
    // Asked to take Object, new inside its area; True when it did.
    virtual bool DesignQuery(TzmoComponent* Object) { return false; }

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
    TObjectRef<TzmoComponent> TwinComponent;
    TObjectRef<TzmoComponent> MovedFromBand;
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
    std::vector<TObjectRef<TzmoComponent>> FLinkedObjects;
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
