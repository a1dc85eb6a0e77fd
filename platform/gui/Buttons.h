// Buttons with glyphs: the push button TBitBtn and the drawn TSpeedButton.
#pragma once

#include "StdCtrls.h"

#include <QPointer>

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
using TNumGlyphs = Integer;
DECLARE_ENUM_TYPEINFO(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)

// A glyph image holding NumGlyphs pictures side by side (up, disabled,
// clicked, down); its bottom-left pixel is the transparent colour.
class TButtonGlyph {
public:
    TButtonGlyph();
    TBitmap* GetGlyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value);
    TNumGlyphs GetNumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(TNumGlyphs Value);
    bool Empty() const { return FGlyph->GetEmpty(); }
    // The picture for a state; a missing disabled picture is the first one
    // greyed, a missing clicked or down picture the first one.
    QImage Picture(TButtonState State) const;
    // Size of one picture.
    TSize PictureSize() const;
    std::function<void()> OnChange;

private:
    std::unique_ptr<TBitmap> FGlyph;
    TNumGlyphs FNumGlyphs = 1;
};

// A TButton with a glyph beside its caption.
class TBitBtn : public TButton {
    T_CLASS(TBitBtn, TButton)
public:
    explicit TBitBtn(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TBitmap* GetGlyph() const { return FGlyph.GetGlyph(); }
    void SetGlyph(TBitmap* Value) { FGlyph.SetGlyph(Value); }
    TNumGlyphs GetNumGlyphs() const { return FGlyph.GetNumGlyphs(); }
    void SetNumGlyphs(TNumGlyphs Value) { FGlyph.SetNumGlyphs(Value); }
    TButtonLayout GetLayout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    // Gap between the glyph and the edge it faces; -1 centres glyph and caption.
    Integer GetMargin() const { return FMargin; }
    void SetMargin(Integer Value);
    // Gap between glyph and caption; -1 centres the caption in the room
    // beyond the glyph, or with a Margin of -1 makes all three gaps equal.
    Integer GetSpacing() const { return FSpacing; }
    void SetSpacing(Integer Value);

protected:
    class QPushButton* NewPushButton(QWidget* Parent) override;
    void UpdateButton(class QPushButton* Button) override;

private:
    // Draws the glyph and the caption where Layout, Margin and Spacing put them.
    void PaintContent(class QPushButton& Button, class QStylePainter& Painter) const;

    TButtonGlyph FGlyph;
    TButtonLayout FLayout = blGlyphLeft;
    Integer FMargin = -1;
    Integer FSpacing = 4;
};

// A drawn button. With a GroupIndex it stays down when clicked, and only one
// button of its group on the same parent is down at a time; AllowAllUp lets
// a click raise the down one. A descendant follows press, move and release
// (the mouse is captured while pressed) and may override Click to suppress
// it.
class TSpeedButton : public TGraphicControl {
    T_CLASS(TSpeedButton, TGraphicControl)
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    static void PublishProperties(TPropPublisher& p);

    Integer GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Integer Value);
    bool GetDown() const { return FDown; }
    void SetDown(bool Value);
    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TBitmap* GetGlyph() const { return FGlyph.GetGlyph(); }
    void SetGlyph(TBitmap* Value) { FGlyph.SetGlyph(Value); }
    TNumGlyphs GetNumGlyphs() const { return FGlyph.GetNumGlyphs(); }
    void SetNumGlyphs(TNumGlyphs Value) { FGlyph.SetNumGlyphs(Value); }
    TButtonLayout GetLayout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);

    TButtonState State() const;
    bool MouseInControl() const { return FMouseInControl; }

    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    // The pointer came over the button or left it.
    virtual void MouseEnter();
    virtual void MouseLeave();

    // Pressed with the left button and not yet released.
    bool FDragging = false;
    // Drawn sunken while pressed over the button.
    bool FPressedLook = false;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_TEXTCHANGED, TMessageView, CMChanged)
        MESSAGE_HANDLER(CM_ENABLEDCHANGED, TMessageView, CMChanged)
    END_MESSAGE_MAP

private:
    void CMChanged(TMessageView&) { Invalidate(); }
    // Raises the other buttons of the group.
    void GroupDown();
    void WatchParentForLeave();

    TButtonGlyph FGlyph;
    Integer FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    bool FFlat = false;
    bool FTransparent = true;
    TButtonLayout FLayout = blGlyphLeft;
    bool FMouseInControl = false;
    QPointer<QObject> FLeaveWatch; // its parent widget may delete it first
};
