// Check boxes and radio buttons.
#include "StdCtrls.h"
#include "StdCtrlsQt_p.h"

#include <QCheckBox>
#include <QRadioButton>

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

QAbstractButton* TButtonControl::Button() const
{
    return static_cast<QAbstractButton*>(Widget());
}

QWidget* TButtonControl::CreateWidget(const TCreateParams& Params)
{
    QAbstractButton* button = NewButton(ParentWidgetOf(Params));
    button->setCheckable(true);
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
    QAbstractButton* button = HandleAllocated() ? Button() : nullptr;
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
    if (Value && GetParent())
        for (Integer i = 0; i < GetParent()->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TRadioButton*>(GetParent()->Controls(i)); other && other != this)
                other->SetChecked(false);
    inherited::SetChecked(Value);
}
