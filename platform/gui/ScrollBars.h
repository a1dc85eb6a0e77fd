// The scroll-bar control over Qt's scroll bar.
#pragma once

#include "Controls.h"

enum TScrollBarKind { sbHorizontal, sbVertical };
// A step sends its own code and then scEndScroll; a drag sends scTrack for each move, then
// scPosition and scEndScroll on release.
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
DECLARE_ENUM_TYPEINFO(TScrollBarKind, sbHorizontal, sbVertical)
DECLARE_ENUM_TYPEINFO(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom,
                      scEndScroll)

using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)>;

// The fields are the control's state, and the getters read them without asking Qt, so they work
// before the widget is created.
class TScrollBar : public TWinControl {
    T_CLASS(TScrollBar, TWinControl)
public:
    explicit TScrollBar(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TScrollBarKind GetKind() const { return FKind; }
    void SetKind(TScrollBarKind Value);
    Integer GetMin() const { return FMin; }
    // Goes through SetParams, so a new limit can move the position: with Position 10, SetMin(30)
    // makes it 30 and fires OnChange. A minimum above Max throws; to move both limits past the old
    // range, call SetParams once.
    void SetMin(Integer Value) { SetParams(FPosition, Value, FMax); }
    Integer GetMax() const { return FMax; }
    void SetMax(Integer Value) { SetParams(FPosition, FMin, Value); }
    Integer GetPosition() const { return FPosition; }
    void SetPosition(Integer Value) { SetParams(Value, FMin, FMax); }
    // Position, Min and Max together; Position is kept inside the range.
    void SetParams(Integer APosition, Integer AMin, Integer AMax);
    Integer GetPageSize() const { return FPageSize; }
    void SetPageSize(Integer Value);
    Integer GetSmallChange() const { return FSmallChange; }
    void SetSmallChange(Integer Value);
    Integer GetLargeChange() const { return FLargeChange; }
    void SetLargeChange(Integer Value);

    // The scroll code of every line, page and thumb action; a ScrollPos
    // the handler changes is the new position.
    TScrollEvent OnScroll;
    TNotifyEvent OnChange;

protected:
    // Every scroll code passes through here before the position is stored. An override that does
    // not call this one keeps OnScroll from firing.
    virtual void Scroll(TScrollCode ScrollCode, Integer& ScrollPos);
    QWidget* CreateWidget(const TCreateParams& Params) override;
    void CreateWnd() override;
    bool CustomDrawn() const override { return false; }

private:
    void ActionTriggered(int Action);
    void SliderReleased();
    void UpdateWidget();

    TScrollBarKind FKind = sbHorizontal;
    Integer FMin = 0;
    Integer FMax = 100;
    // Stays within FMin to FMax, since SetParams clamps it on each change.
    Integer FPosition = 0;
    // Never negative; SetPageSize raises a lower value to 0.
    Integer FPageSize = 0;
    Integer FSmallChange = 1;
    Integer FLargeChange = 1;
    // Set while UpdateWidget writes to Qt, so a nested call returns at once.
    bool FUpdating = false;
};
