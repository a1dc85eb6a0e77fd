// The data-aware check box: the state of a field, toggling, writing the
// state back, the user's input and the painting.
#include "DBCtrlsQzCheckBox.h"

#include "ClassesFiler.h"
#include "Themes.h"

#include <QScopeGuard>

namespace {

// These two texts also serve as markers: GetFieldState and DefineProperties compare with them to
// see whether the lists still have their defaults.
const String TrueText = QStringLiteral("True");
const String FalseText = QStringLiteral("False");

// The first item of a ';'-separated list, trimmed.
String FirstItem(const String& List)
{
    // Reading from position 0 gives the first item, so "Yes;Y" yields "Yes".
    Integer pos = 0;
    return ExtractFieldName(List, pos);
}

} // namespace

TCustomDBCheckBoxQz::TCustomDBCheckBoxQz(TComponent* AOwner)
    : inherited(AOwner), FDynProps(std::make_unique<TDynVarsQz>(this)), FCanvas(std::make_unique<TControlCanvas>(this)),
      FValueChecked(TrueText), FValueUnchecked(FalseText)
{
    if (SysLocale.FarEast)
        SetImeMode(imDisable);
    SetBounds(GetLeft(), GetTop(), 97, 17);
    SetTabStop(true);
    // Without double clicks the second of two quick clicks arrives as a normal one.
    FControlStyle.Exclude(csDoubleClicks);
    FControlStyle.Include(csReplicatable);
    FDataLink->OnDataChange = [this](TObject* Sender) { Reload(Sender); };
    FDataLink->OnUpdateData = [this](TObject*) { UpdateData(); };
    // A box without a field starts unchecked; a null value would show as grayed.
    FDataLink->SetFieldValue(Variant(false));
}

TCustomDBCheckBoxQz::~TCustomDBCheckBoxQz()
{
    // The handlers are removed first, so the link cannot call into a box that is being destroyed.
    FDataLink->OnDataChange = nullptr;
    FDataLink->OnUpdateData = nullptr;
    FDataLink.reset();
    FCanvas.reset();
    FDynProps.reset();
}

// ---------------------------------------------------------------------------
// Properties

void TCustomDBCheckBoxQz::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    // The alignment is part of the window's creation style, so the window has to be made again.
    RecreateWnd();
}

void TCustomDBCheckBoxQz::SetAlwaysShowBorder(bool Value)
{
    if (FAlwaysShowBorder == Value)
        return;
    FAlwaysShowBorder = Value;
    Invalidate();
}

void TCustomDBCheckBoxQz::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    RecreateWnd();
}

void TCustomDBCheckBoxQz::SetValueChecked(const String& Value)
{
    FValueChecked = Value;
    // The field is read again, because the same text may mean another state under the new list.
    Reload(nullptr);
}

void TCustomDBCheckBoxQz::SetValueUnchecked(const String& Value)
{
    FValueUnchecked = Value;
    Reload(nullptr);
}

// A box naming a field without a data source has no dataset to edit:
// nothing is written and the state returns to what the data says.
void TCustomDBCheckBoxQz::SetState(TCheckBoxState Value)
{
    if (!IsDataIndependent()) {
        TDataSet* dataSet = FDataLink->GetDataSet();
        if (!dataSet) {
            FDataLink->Reset();
            return;
        }
        // The dataset must be in edit mode before the state changes. If Edit throws, the box still
        // shows the old state.
        dataSet->Edit();
    }
    InternalSetState(Value);
    // A state set from within OnUpdateData is only stored. The UpdateData call already running
    // writes it afterwards, unless the handler reports the work as done; another call here would
    // start the event again.
    if (FUpdating)
        return;
    try {
        UpdateData();
    } catch (...) {
        // When the write fails, the box goes back to what the data says and the caller still gets
        // the exception.
        FDataLink->Reset();
        throw;
    }
}

// ---------------------------------------------------------------------------
// Reading and writing the state

bool TCustomDBCheckBoxQz::ValueInList(const String& List, const String& Text)
{
    // ExtractFieldName moves pos past each item, which is what ends the loop.
    for (Integer pos = 0; pos < List.length();)
        if (AnsiCompareTextQz(ExtractFieldName(List, pos), Text) == 0)
            return true;
    // An empty text matches an empty list or one that ends in a semicolon: "Y;" accepts both "Y"
    // and an empty field.
    return Text.isEmpty() && (List.isEmpty() || List.endsWith(u';'));
}

// Derives the state from the data alone, without looking at FState, so painting a copy can use it
// as well.
TCheckBoxState TCustomDBCheckBoxQz::GetFieldState()
{
    if (IsDataIndependent()) {
        const Variant& own = FDataLink->GetOwnValue();
        // The box's own value follows the same rule as a field: no value means grayed.
        if (VarIsNull(own) || VarIsEmpty(own))
            return cbGrayed;
        return VarToStr(own) == VarToStr(Variant(true)) ? cbChecked : cbUnchecked;
    }
    TField* field = GetField();
    if (!field)
        return cbUnchecked;
    // The direct reading holds only while both lists have their defaults. With other lists, even a
    // boolean field is compared by its text.
    if (field->GetDataType() == ftBoolean && FValueChecked == TrueText && FValueUnchecked == FalseText) {
        if (field->IsNull())
            return cbGrayed;
        return field->GetAsBoolean() ? cbChecked : cbUnchecked;
    }
    const String text = field->GetText();
    if (ValueInList(FValueChecked, text))
        return cbChecked;
    if (ValueInList(FValueUnchecked, text))
        return cbUnchecked;
    // A text found in neither list shows as grayed. The checked list is searched first, so it wins
    // when both contain the text.
    return cbGrayed;
}

void TCustomDBCheckBoxQz::Reload(TObject*)
{
    InternalSetState(GetFieldState());
    // InternalSetState marks a changed state as the user's, so the flag must be cleared after it.
    FUserModified = false;
}

void TCustomDBCheckBoxQz::InternalSetState(TCheckBoxState Value)
{
    if (Value == FState)
        return;
    FState = Value;
    // Without a window the state is only stored, and CreateWnd passes it on later.
    if (HandleAllocated())
        Perform(BM_SETCHECK, WPARAM(Value));
    // Every change of state raises the click event, including one that comes from the data. The
    // qualified call is needed because this class's own Click toggles, which would lead straight
    // back here.
    if (!FSettingFocus)
        TControl::Click();
    Invalidate();
    FUserModified = true;
}

// Moves to the next state if the link allows editing. With grayed allowed the order is unchecked,
// grayed, checked and back to unchecked; otherwise a grayed box can only be left, not reached.
void TCustomDBCheckBoxQz::Toggle()
{
    if (!FDataLink->Edit())
        return;
    switch (FState) {
    case cbUnchecked: InternalSetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: InternalSetState(cbUnchecked); break;
    case cbGrayed: InternalSetState(cbChecked); break;
    }
    // Tells the link that there is a change to write, which it then does through OnUpdateData.
    FDataLink->Modified();
    Invalidate();
}

void TCustomDBCheckBoxQz::UpdateData()
{
    bool handled = false;
    if (OnUpdateData) {
        FUpdating = true;
        // The guard clears the flag even if the handler throws; otherwise SetState would stop
        // writing from then on.
        const auto done = qScopeGuard([this] { FUpdating = false; });
        OnUpdateData(this, handled);
    }
    // A handler that sets handled has taken over the writing, so the field is left alone.
    if (!handled)
        WriteState();
}

void TCustomDBCheckBoxQz::WriteState()
{
    if (IsDataIndependent()) {
        // Grayed is stored as null, which GetFieldState reads back as grayed.
        FDataLink->SetFieldValue(FState == cbGrayed ? Null() : Variant(FState == cbChecked));
        return;
    }
    TField* field = GetField();
    if (!field)
        return;
    // Grayed comes before the field's type, so it clears any field. Checked and unchecked are
    // written as a boolean or as the first item of their list: "Y;Yes" writes "Y".
    if (FState == cbGrayed)
        field->Clear();
    else if (field->GetDataType() == ftBoolean)
        field->SetAsBoolean(FState == cbChecked);
    else
        field->SetText(FirstItem(FState == cbChecked ? FValueChecked : FValueUnchecked));
}

// ---------------------------------------------------------------------------
// Input

void TCustomDBCheckBoxQz::Click()
{
    // A click from code acts like one by the user; the click event itself comes from
    // InternalSetState.
    Toggle();
}

void TCustomDBCheckBoxQz::CNCommand(TMessageView& Message)
{
    // A click notice that arrives while WndProc is moving the focus is not a click by the user.
    if (Message.Message.WParamHi() == BN_CLICKED && !FSettingFocus)
        Toggle();
}

void TCustomDBCheckBoxQz::KeyDown(Word& Key, TShiftState Shift)
{
    TButtonControl::KeyDown(Key, Shift);
    // A held key repeats its key-down message, and the flag lets only the first one count.
    if (Key == VK_SPACE && !FSpacePressed) {
        FSpacePressed = true;
        Invalidate();
    }
}

void TCustomDBCheckBoxQz::KeyUp(Word& Key, TShiftState Shift)
{
    TButtonControl::KeyUp(Key, Shift);
    // The toggle waits for the release, and only if the press was seen here. A space bar pressed
    // elsewhere and released over this box does nothing.
    if (Key == VK_SPACE && FSpacePressed) {
        FSpacePressed = false;
        Toggle();
        Invalidate();
    }
}

void TCustomDBCheckBoxQz::KeyPress(Char& Key)
{
    TButtonControl::KeyPress(Key);
    // Backspace and space start editing, and Escape (27) returns the box to the data.
    if (Key == Char(8) || Key == Char(' '))
        FDataLink->Edit();
    else if (Key == Char(27))
        FDataLink->Reset();
}

void TCustomDBCheckBoxQz::CMWantSpecialKey(TMessageView& Message)
{
    // Escape is claimed only when there is a change to undo; otherwise the form can use it, for
    // example for its cancel button.
    if (Word(Message.Message.WParam) == VK_ESCAPE && FUserModified)
        Message.Message.Result = 1;
    else
        TButtonControl::Dispatch(Message.Message);
}

void TCustomDBCheckBoxQz::CMDialogChar(TMessageView& Message)
{
    if (!IsAccel(Word(Message.Message.WParam), GetCaption()) || !CanFocus())
        return;
    SetFocus();
    // The focus may be refused, and then the state stays as it is. The key counts as used in both
    // cases.
    if (Focused())
        Toggle();
    Message.Message.Result = 1;
}

// A failing write on leaving keeps the focus here.
void TCustomDBCheckBoxQz::CMExit(TMessageView& Message)
{
    try {
        // The data is written before the inherited exit handling, which does not run if the write
        // throws.
        FDataLink->UpdateRecord();
    } catch (...) {
        SetFocus();
        throw;
    }
    TButtonControl::Dispatch(Message.Message);
}

void TCustomDBCheckBoxQz::WMCancelMode(TMessageView& Message)
{
    TButtonControl::Dispatch(Message.Message);
    if (!GetMouseCapture())
        return;
    SetMouseCapture(false);
    // With the left button still down, a release at (-1, -1) is sent. That point lies outside the
    // box, so the press ends without a click.
    if (GetKeyState(VK_LBUTTON) < 0)
        Perform(WM_LBUTTONUP, 0, LPARAM(-1));
}

// A press on an unfocused box gives it the focus first; a press that
// could not take the focus goes no further.
void TCustomDBCheckBoxQz::WndProc(TMessage& Message)
{
    const bool press = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
    if (press && !Focused() && CanFocus()) {
        // The flag holds back toggles and click events for as long as SetFocus runs.
        FSettingFocus = true;
        {
            const auto done = qScopeGuard([this] { FSettingFocus = false; });
            SetFocus();
        }
        if (!Focused())
            return;
    }
    TButtonControl::WndProc(Message);
    if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONUP)
        Invalidate();
}

void TCustomDBCheckBoxQz::WMFocusChanged(TMessageView& Message)
{
    TButtonControl::Dispatch(Message.Message);
    Invalidate();
}

void TCustomDBCheckBoxQz::CMMouseEnter(TMessageView& Message)
{
    TButtonControl::Dispatch(Message.Message);
    FMouseInside = true;
    Invalidate();
}

void TCustomDBCheckBoxQz::CMMouseLeave(TMessageView& Message)
{
    TButtonControl::Dispatch(Message.Message);
    FMouseInside = false;
    Invalidate();
}

void TCustomDBCheckBoxQz::CMRepaint(TMessageView& Message)
{
    TButtonControl::Dispatch(Message.Message);
    Invalidate();
}

void TCustomDBCheckBoxQz::CMCtl3DChanged(TMessageView& Message)
{
    TButtonControl::Dispatch(Message.Message);
    RecreateWnd();
}

void TCustomDBCheckBoxQz::CreateWnd()
{
    TButtonControl::CreateWnd();
    // A recreated window starts unchecked, so it has to be given the current state.
    Perform(BM_SETCHECK, WPARAM(FState));
}

// ---------------------------------------------------------------------------
// Painting

void TCustomDBCheckBoxQz::PaintWindow(HDC DC)
{
    FCanvas->BeginPaint(DC);
    const auto done = qScopeGuard([this] { FCanvas->EndPaint(); });
    DrawControl();
}

void TCustomDBCheckBoxQz::DrawControl()
{
    // A copy painted for another record must show that record's field, so the state is read afresh
    // and drawn without focus, press or hover.
    if (ControlState().Contains(csPaintCopy)) {
        DrawCheckBox(GetFieldState(), false, false, false);
        return;
    }
    // A mouse press shows only while the pointer is inside; the space bar shows it wherever the
    // pointer is.
    const bool pressed = (FMouseInside && GetMouseCapture() && GetKeyState(VK_LBUTTON) < 0) || FSpacePressed;
    DrawCheckBox(FState, Focused(), pressed, FMouseInside);
}

TAlignment TCustomDBCheckBoxQz::GetControlsAlignment() const
{
    return RightToLeftReading() && FAlignment == taRightJustify ? taLeftJustify : taRightJustify;
}

void TCustomDBCheckBoxQz::WMEraseBkgnd(TWMEraseBkgnd& Message)
{
    if (ThemeServices()->ThemesEnabled())
        Message.Result = Perform(CN_CTLCOLORSTATIC, WPARAM(Message.DC()), LPARAM(GetHandle()));
    else
        TWinControl::WMEraseBkgnd(Message);
}

// The check sits at the right for a left-justified box under left-to-right
// reading and for a right-justified one under right-to-left reading.
bool TCustomDBCheckBoxQz::CheckAtRight()
{
    const bool rightToLeft = RightToLeftReading();
    return (FAlignment == taLeftJustify && !rightToLeft) || (FAlignment == taRightJustify && rightToLeft);
}

void TCustomDBCheckBoxQz::DrawCheckBox(TCheckBoxState State, bool Focused, bool Pressed, bool Hot)
{
    FCanvas->GetBrush()->SetColor(GetColor());
    const TRect client = GetClientRect();
    TRect check;
    TRect caption;
    // A gap of 5 pixels separates check and caption: a check that starts at 84 leaves the caption
    // 0..79.
    if (CheckAtRight()) {
        check = CalcCheckBoxRect(client, taRightJustify, tlCenter);
        caption = Rect(0, 0, check.Left - 5, client.Bottom);
    } else {
        check = CalcCheckBoxRect(client, taLeftJustify, tlCenter);
        caption = Rect(check.Right + 5, 0, client.Right, client.Bottom);
    }
    DrawCaption(caption, Focused);
    DrawCheckGlyph(check, State, Pressed, Hot, Focused);
}

void TCustomDBCheckBoxQz::DrawCheckGlyph(const TRect& Rect, TCheckBoxState State, bool Pressed, bool Hot,
                                         bool Focused)
{
    const bool active = Hot || Focused || (FAlwaysShowBorder && !ThemeServices()->ThemesEnabled());
    // In the designer a disabled box is still drawn as enabled.
    const bool enabled = GetEnabled() || GetComponentState().Contains(csDesigning);
    const Integer checkState = State == cbChecked ? cbCheckedQz : State == cbGrayed ? cbGrayedQz : cbUncheckedQz;
    DrawButtonControl(FCanvas.get(), Rect, GetColor(), bdkCheckBoxQz, Pressed ? 1 : 0, FFlat, active, enabled,
                      checkState);
}

void TCustomDBCheckBoxQz::DrawCaption(const TRect& Rect, bool Focused)
{
    FCanvas->SetFont(GetFont());
    const String caption = GetCaption();
    TRect text = Rect;
    // DT_CALCRECT only measures here; the drawing follows once the position is known.
    DrawText(FCanvas->GetHandle(), caption, -1, text, DT_CALCRECT | DT_SINGLELINE);
    const Integer width = text.Width();
    const Integer height = text.Height();
    Integer left = Rect.Left;
    if (RightToLeftReading() && FAlignment == taRightJustify)
        left = Rect.Right - width;
    // Both halves are rounded down: a box 17 high and a text 13 high give 8 - 6 = 2.
    const Integer top = GetHeight() / 2 - height / 2;
    text = Bounds(left, top, width, height);
    const TBrushStyle oldStyle = FCanvas->GetBrush()->GetStyle();
    FCanvas->GetBrush()->SetStyle(bsClear);
    if (GetEnabled() || GetComponentState().Contains(csDesigning)) {
        DrawText(FCanvas->GetHandle(), caption, -1, text, DT_SINGLELINE);
    } else {
        // The light copy, one pixel to the right and down, must be drawn first so that the gray
        // text lies on top of it.
        TRect embossed = text;
        OffsetRect(embossed, 1, 1);
        FCanvas->GetFont()->SetColor(clHighlightText);
        DrawText(FCanvas->GetHandle(), caption, -1, embossed, DT_SINGLELINE);
        FCanvas->GetFont()->SetColor(clGrayText);
        DrawText(FCanvas->GetHandle(), caption, -1, text, DT_SINGLELINE);
    }
    FCanvas->GetBrush()->SetStyle(oldStyle);
    if (!Focused)
        return;
    const TRect client = GetClientRect();
    // The frame leaves a small margin round the text but stays inside the client area. The leading
    // colons are needed because the parameter hides the function Rect.
    TRect focus = ::Rect(std::max(client.Left, text.Left - 1), std::max(client.Top, text.Top - 1),
                       std::min(client.Right, text.Right + 1), std::min(client.Bottom, text.Bottom + 2));
    FCanvas->DrawFocusRect(focus);
}

// ---------------------------------------------------------------------------
// Streaming

void TCustomDBCheckBoxQz::DefineProperties(TFiler* Filer)
{
    TButtonControl::DefineProperties(Filer);
    // The two lists are written here, and only when they differ from their defaults. An emptied
    // list differs too, so it is also stored.
    Filer->DefineProperty(
        "ValueChecked", [this](TReader* Reader) { SetValueChecked(Reader->ReadString()); },
        [this](TWriter* Writer) { Writer->WriteString(FValueChecked); }, FValueChecked != TrueText);
    Filer->DefineProperty(
        "ValueUnchecked", [this](TReader* Reader) { SetValueUnchecked(Reader->ReadString()); },
        [this](TWriter* Writer) { Writer->WriteString(FValueUnchecked); }, FValueUnchecked != FalseText);
}

void TDBCheckBoxQz::PublishProperties(TPropPublisher& p)
{
    using B = TDBCheckBoxQz;
    p.Add("Alignment", &B::GetAlignment, &B::SetAlignment).Default(taRightJustify);
    p.Add("AllowGrayed", &B::GetAllowGrayed, &B::SetAllowGrayed).Default(false);
    p.Add("AlwaysShowBorder", &B::GetAlwaysShowBorder, &B::SetAlwaysShowBorder).Default(false);
    // Checked is another view of the state, so only State is streamed.
    p.Add("Checked", &B::GetChecked, &B::SetChecked).Default(false).Stored(false);
    p.Add("DataField", &B::GetDataField, &B::SetDataField);
    p.Add("DataSource", &B::GetDataSource, &B::SetDataSource);
    p.Add("DynProps", &B::GetDynProps, &B::SetDynProps);
    p.Add("Flat", &B::GetFlat, &B::SetFlat).Default(false);
    p.Add("ReadOnly", &B::GetReadOnly, &B::SetReadOnly).Default(false);
    p.Add("State", &B::GetState, &B::SetState).Stored(&B::IsStateStored);
    // DefineProperties already writes both lists, and marking them as not stored keeps them from
    // being written twice.
    p.Add("ValueChecked", &B::GetValueChecked, &B::SetValueChecked).Stored(false);
    p.Add("ValueUnchecked", &B::GetValueUnchecked, &B::SetValueUnchecked).Stored(false);
    p.Event("OnUpdateData", "TUpdateDataEventQz", &B::OnUpdateData);
}
