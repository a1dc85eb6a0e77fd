// Check boxes and radio buttons.
#include "StdCtrls.h"
#include "Themes.h"
#include "StdCtrlsQt_p.h"

#include <QCheckBox>
#include <QRadioButton>

// Shows a two-state button as a Qt check box or radio button or, when custom drawn, through the
// inherited window. FChecked holds the state and UpdateButton copies it into the Qt button, so a
// click on the widget is first reset to FChecked and then handed to WidgetClicked. SetChecked
// stores the new state, refreshes the widget and then calls Click. A custom-drawn control has no
// Qt button and finds its clicks in the mouse messages instead.
TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 113, 17);
    SetTabStop(true);
    SetParentColor(true);
    // Qt's button decides when a press is a click.
    FControlStyle.Exclude(csClickEvents);
}

void TButtonControl::PublishProperties(TPropPublisher& p)
{
    p.Add("Caption", &TButtonControl::GetCaption, &TButtonControl::SetCaption);
    p.Add("Checked", &TButtonControl::GetChecked, &TButtonControl::SetChecked).Default(false);
}

void TButtonControl::CNCtlColorStatic(TWMEraseBkgnd& Message)
{
    if (!ThemeServices()->ThemesEnabled()) {
        WMEraseBkgnd(Message);
        return;
    }
    ThemeServices()->DrawParentBackground(this, Message.DC());
    Message.Result = 1;
}

QAbstractButton* TButtonControl::Button() const
{
    return static_cast<QAbstractButton*>(Widget());
}

QWidget* TButtonControl::CreateWidget(const TCreateParams& Params)
{
    if (CustomDrawn())
        return inherited::CreateWidget(Params);
    QAbstractButton* button = NewButton(ParentWidgetOf(Params));
    button->setCheckable(true);
    // Qt's radio buttons are auto-exclusive by default, and Qt then refuses to uncheck the checked
    // one; TRadioButton::SetChecked does the grouping instead.
    button->setAutoExclusive(false);
    button->setText(GetCaption());
    button->setChecked(FChecked);
    ApplyControlLook(button, GetFont(), GetColor(), false);
    // The widget's own toggle is undone: Checked decides what it shows.
    QObject::connect(button, &QAbstractButton::clicked, button, [this] {
        RunGuarded([&] {
            UpdateButton();
            WidgetClicked();
        });
    });
    return button;
}

void TButtonControl::UpdateButton()
{
    QAbstractButton* button = HandleAllocated() && !CustomDrawn() ? Button() : nullptr;
    if (!button)
        return;
    button->setText(GetCaption());
    button->setChecked(FChecked);
    ApplyControlLook(button, GetFont(), GetColor(), false);
}

void TButtonControl::SetChecked(bool Value)
{
    if (Value == FChecked)
        return;
    FChecked = Value;
    UpdateButton();
    Click();
}

void TButtonControl::CMTextChanged(TMessageView&)
{
    UpdateButton();
    if (CustomDrawn())
        Invalidate();
}

void TButtonControl::BMGetCheck(TMessageView& Message)
{
    Message.Result = FWindowCheck;
}

void TButtonControl::BMSetCheck(TMessageView& Message)
{
    FWindowCheck = Integer(Message.Message.WParam);
    Invalidate();
}

void TButtonControl::WMLButtonDown(TMessageView& Message)
{
    FPressed = CustomDrawn();
    inherited::Dispatch(Message.Message);
}

// A press released over the button is a click.
void TButtonControl::WMLButtonUp(TMessageView& Message)
{
    // The coordinates are signed 16-bit values: 0xFFFE means -2, a release left of or above the
    // button.
    const TPoint at = Point(SmallInt(Message.Message.LParamLo()), SmallInt(Message.Message.LParamHi()));
    const bool click = FPressed && PtInRect(GetClientRect(), at);
    FPressed = false;
    inherited::Dispatch(Message.Message);
    // The inherited handling may have destroyed the window, so the handle is tested again before
    // it is used.
    if (click && HandleAllocated())
        Perform(CN_COMMAND, MakeWParam(0, BN_CLICKED), LPARAM(GetHandle()));
}

bool IsAccel(Word VK, const String& Str)
{
    // Only the first single ampersand counts: in "A&&B &C" the pair is skipped and the answer
    // depends on C alone. An ampersand at the very end marks nothing.
    for (Integer i = 0; i + 1 < Str.length(); ++i) {
        if (Str[i] != u'&')
            continue;
        if (Str[i + 1] != u'&')
            return Str[i + 1].toUpper() == Char(char16_t(VK)).toUpper();
        ++i; // "&&" is a plain ampersand
    }
    return false;
}

QAbstractButton* TCheckBox::NewButton(QWidget* Parent) const
{
    return new QCheckBox(Parent);
}

QAbstractButton* TRadioButton::NewButton(QWidget* Parent) const
{
    return new QRadioButton(Parent);
}

void TRadioButton::SetChecked(bool Value)
{
    // The siblings are cleared first, so their Click runs before this button is checked. The
    // nested calls pass false and therefore go no deeper.
    if (Value && GetParent())
        for (Integer i = 0; i < GetParent()->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TRadioButton*>(GetParent()->Controls(i)); other && other != this)
                other->SetChecked(false);
    inherited::SetChecked(Value);
}
