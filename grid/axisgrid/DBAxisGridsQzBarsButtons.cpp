// A bar's buttons box (the grid's or the editor's) and the clicks and
// presses on its buttons.

#include "DBCtrlsQz.h"
#include "DBAxisGridsQzGrid.h"
#include "Menus.h"
#include "ToolCtrlsQz.h"

#include <QScopeGuard>

namespace {

// The index of a box's control: the box numbers its controls by Tag.
Integer ControlIndex(TObject* Sender)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    return control ? control->GetTag() : -1;
}

bool HasButtonHandler(TEditButtonQz* Button) { return Button->OnClick || Button->OnDown; }

// The menu under the control, at its bottom-left corner (bottom-right for a
// menu aligned at the right); the press that opened it is taken back so
// that the control does not stay down. The menu answers the press: no
// default action follows it, as with the edit controls' buttons.
void PopupButtonMenu(TPopupMenu* Menu, TControl* Control)
{
    const Integer x = Menu->GetAlignment() == paRight ? Control->GetWidth() : 0;
    const TPoint at = Control->ClientToScreen(TPoint(x, Control->GetHeight()));
    Menu->Popup(at.X, at.Y);
    PeekClickOnControl(Control);
    Control->Perform(WM_LBUTTONUP, 0, 0);
}

} // namespace

// ---------------------------------------------------------------------------
// Buttons box

void TAxisBarQz::FillEditButtonsBox(TEditButtonsBoxQz* Box, const TRect& CellRect)
{
    TEditButtonsQz* buttons = GetEditButtons();
    Box->BeginLayout();
    {
        const auto unlock = qScopeGuard([Box] { Box->EndLayout(); });
        Box->SetButtonCount(buttons->GetCount() + 1);
        Box->SetFlat(FGrid && FGrid->GetFlat());
        Box->SetHeightLimit(CellRect.Height());
        Box->SetButton(0, GetEditButton());
        for (Integer i = 0; i < buttons->GetCount(); ++i)
            Box->SetButton(i + 1, buttons->GetItem(i));
    }
    const Integer width = Box->GetTotalWidth();
    if (width <= 0) {
        Box->SetVisible(false);
        return;
    }
    Box->SetBounds(CellRect.Right - width, CellRect.Top, width, CellRect.Height());
    Box->SetVisible(true);
}

// Exactly one button holds the default action: the main button when it
// shows and the bar has no button handler, else the first extra button
// without a handler.
void TAxisBarQz::UpdateEditButtonsState(TEditButtonsBoxQz* Box)
{
    Box->SetActive(true);
    Box->UpdateButtonsState();
    TAxisBarMainEditButtonQz* main = GetEditButton();
    bool given = main->GetVisible() && !OnEditButtonClick && !OnEditButtonDown;
    main->SetComputedDefaultAction(given);
    TEditButtonsQz* buttons = GetEditButtons();
    for (Integer i = 0; i < buttons->GetCount(); ++i) {
        TEditButtonQz* button = buttons->GetItem(i);
        const bool gets = !given && !HasButtonHandler(button);
        button->SetComputedDefaultAction(gets);
        given = given || gets;
    }
}

void TAxisBarQz::AssignEditButtonHandlers(TEditButtonsBoxQz* Box, const TRect& CellRect)
{
    if (!ShowsGraphicData())
        return;
    Box->OnButtonDown = [this](TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
        EditButtonDown(Sender, TopButton, AutoRepeat, Handled);
    };
    Box->OnButtonClick = [this](TObject* Sender) {
        bool handled = false;
        EditButtonClick(Sender, handled);
    };
    Box->OnButtonMouseMove = [this](TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
        EditButtonMouseMove(Sender, Shift, X, Y);
    };
    Box->OnButtonMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
        EditButtonMouseUp(Sender, Button, Shift, X, Y);
    };
    FillEditButtonsBox(Box, CellRect);
    UpdateEditButtonsState(Box);
}

// ---------------------------------------------------------------------------
// Clicks and presses on the box's controls

void TAxisBarQz::EditButtonClick(TObject* Sender, bool& Handled)
{
    const Integer index = ControlIndex(Sender);
    auto* control = dynamic_cast<TEditButtonControlQz*>(Sender);
    const TCellButtonStyleQz style = GetButtonStyle();
    if (index == 0 && FGrid && (style == cbsEllipsis || style == cbsDropDown || style == cbsAltDropDown))
        FGrid->EditButtonClick();
    TEditButtonsQz* buttons = GetEditButtons();
    if (index == 0) {
        if (OnEditButtonClick)
            OnEditButtonClick(Sender, Handled);
        if (!Handled && GetEditButton()->GetDefaultAction() && FGrid)
            FGrid->ExecuteEditButtonAction(GetEditButton(), Handled, false, control);
    } else if (index > 0 && index <= buttons->GetCount()) {
        TEditButtonQz* button = buttons->GetItem(index - 1);
        button->Click(Sender, Handled);
        if (!Handled && button->GetDefaultAction() && FGrid)
            FGrid->ExecuteEditButtonAction(button, Handled, false, control);
    }
}

void TAxisBarQz::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)
{
    Handled = false;
    if (FGrid && FGrid->CanFocus())
        FGrid->SetFocus();
    const Integer index = ControlIndex(Sender);
    auto* control = dynamic_cast<TEditButtonControlQz*>(Sender);
    TEditButtonsQz* buttons = GetEditButtons();
    if (index == 0) {
        if (OnEditButtonDown)
            OnEditButtonDown(Sender, TopButton, AutoRepeat, Handled);
        if (!Handled && GetEditButton()->GetDefaultAction() && FGrid)
            FGrid->ExecuteEditButtonAction(GetEditButton(), Handled, true, control);
        return;
    }
    if (index < 1 || index > buttons->GetCount())
        return;
    TEditButtonQz* button = buttons->GetItem(index - 1);
    if (button->OnDown)
        button->OnDown(Sender, TopButton, AutoRepeat, Handled);
    if (!Handled && button->GetDropdownMenu() && control) {
        PopupButtonMenu(button->GetDropdownMenu(), control);
        Handled = true;
    }
    if (!Handled && button->GetDefaultAction() && FGrid)
        FGrid->ExecuteEditButtonAction(button, Handled, true, control);
}
