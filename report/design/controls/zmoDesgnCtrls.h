// The designer window's small controls: the rulers along the page, the
// scroll box that carries the page, and the colour and line-style pickers
// that drop down under a toolbar button.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "zmoPopupForm.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

enum TzmoRulerUnits { ruCM, ruInches, ruPixels, ruChars };
DECLARE_ENUM_TYPEINFO(TzmoRulerUnits, ruCM, ruInches, ruPixels, ruChars)

// What decides a ruler's look: its properties, its direction and its size.
struct TzmoRulerGeometry {
    Integer Offset = 0;     // pixel position of the page origin
    Extended Scale = 1;
    Integer Start = 0;      // scroll offset subtracted from positions
    TzmoRulerUnits Units = ruCM;
    Extended Position = 0;  // marker position in Units
    Integer Size = 0;       // length of the scale; 0: up to the control's end
    bool Vertical = false;
    Integer Width = 0;
    Integer Height = 0;
};

// A tick across the strip: At along the ruler, Length 2 (minor), 4 (middle)
// or 6 (major), starting Across pixels into it.
struct TzmoRulerTick {
    Integer At = 0;
    Integer Length = 0;
    Integer Across = 0;
};

// A number written in place of a major tick; Origin is where its text is
// drawn (turned by 90 degrees on a vertical ruler).
struct TzmoRulerLabel {
    Integer At = 0;
    String Text;
    TPoint Origin;
};

struct TzmoRulerLayout {
    std::vector<TzmoRulerTick> Ticks;
    std::vector<TzmoRulerLabel> Labels;
    std::optional<Integer> Marker; // along the ruler; none before Offset
};

// Where a ruler's ticks, numbers and marker go; TextExtent measures a
// number in the ruler's font, unturned.
TzmoRulerLayout zmoLayOutRuler(const TzmoRulerGeometry& Geometry,
                               const std::function<TSize(const String&)>& TextExtent);

// A ruler along the page workspace: a scale in the designer's units with
// numbers and a position marker. Aligned left it is vertical, otherwise
// horizontal. New guides are dragged out of it.
class TzmoRuler : public TPanel {
    T_CLASS(TzmoRuler, TPanel)
public:
    explicit TzmoRuler(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    Integer GetOffset() const { return FOffset; }
    void SetOffset(Integer Value);
    Extended GetScale() const { return FScale; }
    void SetScale(Extended Value);
    Integer GetStart() const { return FStart; }
    void SetStart(Integer Value);
    TzmoRulerUnits GetUnits() const { return FUnits; }
    void SetUnits(TzmoRulerUnits Value);
    Extended GetPosition() const { return FPosition; }
    void SetPosition(Extended Value);
    Integer GetSize() const { return FSize; }
    void SetSize(Integer Value);

    TzmoRulerGeometry Geometry() const;

protected:
    void Paint() override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_ERASEBKGND, TWMEraseBkgnd, WMEraseBkgnd)
    END_MESSAGE_MAP

private:
    void WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }
    template <class T>
    void Store(T& Field, T Value);

    Integer FOffset = 0;
    Extended FScale = 1;
    Integer FStart = 0;
    TzmoRulerUnits FUnits = ruCM;
    Extended FPosition = 0;
    Integer FSize = 0;
};

// The scroll box that carries the page: every key it hears also goes to
// its windowed children, so the workspace on it gets the arrows and Tab
// while the box has the focus.
class TzmoScrollBox : public TScrollBox {
    T_CLASS(TzmoScrollBox, TScrollBox)
public:
    using TScrollBox::TScrollBox;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void KeyUp(Word& Key, TShiftState Shift) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
    END_MESSAGE_MAP

private:
    void WMGetDlgCode(TWMGetDlgCode& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB; }
};

// A picker that drops down in a popup form of its own under the control it
// is made for, and takes that control's Tag. The popup frees the picker
// when it closes.
class TzmoCustomSelector : public TPanel {
    T_CLASS(TzmoCustomSelector, TPanel)
public:
    TzmoPopupForm* GetPopupForm() const { return FPopupForm; }

protected:
    // Made on a new popup form, which it belongs to.
    explicit TzmoCustomSelector(TControl* DropDownFrom);
    // Places the popup under the control and shows it; the last step of
    // a picker's construction.
    void DropDown();
    // Marks the cell under (X, Y), drawn framed, pressed or not.
    virtual void Highlight(Integer X, Integer Y, bool Pressed) = 0;
    // The frame around the client area.
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    // Hides and closes the popup, which frees itself and the picker at the
    // next message handling.
    void Finish();

private:
    TzmoPopupForm* FPopupForm;
    TControl* FDropDownFrom;
};

// The 48 colours of the colour pickers, 8 per row, shared by all of them
// for the whole run: five rows of fixed colours (clTransparent first) and a
// last row of slots that custom colours fill.
std::array<TColor, 48>& zmoSelectorColors();

// A 155 x 143 picker of the 48 colours with an "Other..." button that opens
// the colour dialog.
class TzmoColorSelector : public TzmoCustomSelector {
    T_CLASS(TzmoColorSelector, TzmoCustomSelector)
public:
    explicit TzmoColorSelector(TControl* DropDownFrom);

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TNotifyEvent OnColorChanged;

protected:
    void Paint() override;
    void Highlight(Integer X, Integer Y, bool Pressed) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    // False when the dialog was cancelled.
    bool ChooseOtherColor();
    TColor FColor = clBlack;
    std::optional<TRect> FHot;
};

// A 98 x 106 picker of six line styles: solid, dash, dot, dash-dot,
// dash-dot-dot and double.
class TzmoLineSelector : public TzmoCustomSelector {
    T_CLASS(TzmoLineSelector, TzmoCustomSelector)
public:
    explicit TzmoLineSelector(TControl* DropDownFrom);

    Integer GetStyle() const { return FStyle; }
    void SetStyle(Integer Value) { FStyle = Value; }
    TNotifyEvent OnStyleChanged;

protected:
    void Paint() override;
    void Highlight(Integer X, Integer Y, bool Pressed) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    Integer FStyle = 0;
    std::optional<Integer> FHotRow;
    bool FHotPressed = false;
};
