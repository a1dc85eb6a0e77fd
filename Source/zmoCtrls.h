// The report engine's own small controls: the scrolling control under the
// preview's page workspace and the designer's code editor.
#pragma once

#include "Forms.h"
#include "ScrollBars.h"

// A control with its own 32-bit scroll ranges, pages and positions, shown
// by two scroll bars outside its client area. Descendants paint the client
// area and hear HorzScrolled and VertScrolled when a position changed.
class TzmoScrollWin : public TCustomControl {
    T_CLASS(TzmoScrollWin, TCustomControl)
public:
    explicit TzmoScrollWin(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    Integer GetHScrollRange() const { return FHScrollRange; }
    void SetHScrollRange(Integer Value);
    Integer GetHScrollPage() const { return FHScrollPage; }
    void SetHScrollPage(Integer Value);
    Integer GetHScrollPos() const { return FHScrollPos; }
    // Clamped to 0..range - page (the upper bound first).
    void SetHScrollPos(Integer Value);
    Integer GetVScrollRange() const { return FVScrollRange; }
    void SetVScrollRange(Integer Value);
    Integer GetVScrollPage() const { return FVScrollPage; }
    void SetVScrollPage(Integer Value);
    Integer GetVScrollPos() const { return FVScrollPos; }
    void SetVScrollPos(Integer Value);
    Integer GetLargeChange() const { return FLargeChange; }
    void SetLargeChange(Integer Value) { FLargeChange = Value; }
    Integer GetSmallChange() const { return FSmallChange; }
    void SetSmallChange(Integer Value) { FSmallChange = Value; }

    TScrollBar* HorzScrollBar() const { return FHorzBar; }
    TScrollBar* VertScrollBar() const { return FVertBar; }

protected:
    virtual void HorzScrolled() {}
    virtual void VertScrolled() {}
    void CreateParams(TCreateParams& Params) override;
    // The shown scroll bars take their width off the client area.
    TRect NonClientBorders() const override;
    void Paint() override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_HSCROLL, TMessageView, WMHScroll)
        MESSAGE_HANDLER(WM_VSCROLL, TMessageView, WMVScroll)
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
        MESSAGE_HANDLER(WM_ERASEBKGND, TWMEraseBkgnd, WMEraseBkgnd)
        MESSAGE_HANDLER(WM_SIZE, TWMSize, WMSize)
    END_MESSAGE_MAP

private:
    void WMHScroll(TMessageView& Message) { Scroll(sbHorizontal, Message); }
    void WMVScroll(TMessageView& Message) { Scroll(sbVertical, Message); }
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }
    void WMSize(TWMSize& Message);
    // A scroll message: WParam's low word is the scroll code, its high
    // word the position, which the bar's 32-bit track position replaces.
    void Scroll(TScrollBarKind Kind, TMessageView& Message);
    void ShowRange(TScrollBarKind Kind);
    void PlaceScrollBars();
    TScrollBar* Bar(TScrollBarKind Kind) const { return Kind == sbHorizontal ? FHorzBar : FVertBar; }
    TScrollBar* NewScrollBar(TScrollBarKind Kind);

    TBorderStyle FBorderStyle = bsSingle;
    Integer FHScrollRange = 0;
    Integer FHScrollPage = 0;
    Integer FHScrollPos = 0;
    Integer FVScrollRange = 0;
    Integer FVScrollPage = 0;
    Integer FVScrollPos = 0;
    Integer FLargeChange = 10;
    Integer FSmallChange = 1;
    TScrollBar* FHorzBar = nullptr;
    TScrollBar* FVertBar = nullptr;
    // The 32-bit position of the bar's last thumb move.
    Integer FTrackPos = 0;
};
