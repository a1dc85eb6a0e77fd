// The designer window's small controls: the rulers along the page, the
// scroll box that carries the page, and the colour and line-style pickers
// that drop down under a toolbar button.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"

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
