// A control class with an attached label: the label's properties and what
// the control passes on to it, over any control class.
#pragma once

#include "DBCtrlsQz.h"
#include "Windows.h"

// Base is the control class; the control attaches the label while it is
// made (FAttachedLabel.Attach), frees it while it goes and names itself to
// the label through GetDisplayName.
template <class Base>
class TLabeledControlQz : public Base, public IControlLabelOwnerQz {
public:
    using Base::Base;

    TControlLabelQz* GetControlLabel() const { return FAttachedLabel.Label(); }
    void SetControlLabel(TControlLabelQz* Value) { FAttachedLabel.Label()->Assign(Value); }
    TControlLabelLocationQz* GetControlLabelLocation() const { return FAttachedLabel.Location(); }
    void SetControlLabelLocation(TControlLabelLocationQz* Value) { FAttachedLabel.Location()->Assign(Value); }

    // A line of the control's font in its frame.
    Integer GetDefaultHeight() override
    {
        const Integer frame = 2 * GetSystemMetrics(SM_CYBORDER) + (this->GetCtl3D() ? 1 : 0);
        return FontTextHeight(this->GetFont()) + frame;
    }
    void PlaceControlLabel() override { FAttachedLabel.Place(); }
    void ControlLabelLocationChanged() override { FAttachedLabel.LocationChanged(); }

    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override
    {
        Base::SetBounds(ALeft, ATop, AWidth, AHeight);
        PlaceControlLabel();
    }
    void SetName(const String& NewName) override
    {
        Base::SetName(NewName);
        FAttachedLabel.NameChanged();
    }
    void SetParent(TWinControl* AParent) override
    {
        Base::SetParent(AParent);
        FAttachedLabel.ParentChanged();
    }
    // The label follows the control's visibility and reading order.
    void Dispatch(TMessage& Message) override
    {
        Base::Dispatch(Message);
        if (Message.Msg == CM_VISIBLECHANGED)
            FAttachedLabel.VisibleChanged();
        else if (Message.Msg == CM_BIDIMODECHANGED)
            FAttachedLabel.BiDiModeChanged();
    }

protected:
    TAttachedLabelQz FAttachedLabel;
};
