// The memo views: text with expressions, highlight and display format.
#pragma once

#include "zmoClassViews.h"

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
    // A memo that sizes itself to its text leaves its width out of a
    // difference.
    bool WritesWidth() const override { return !AutoWidth; }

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
    TObjectRef<TzmoCustomMemoView> FFlowTo;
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
