/*
 * Builds a calculator out of a label and a table of speed buttons, and adds a popup variant that
 * an editor can drop down. Clicks and typed characters both end in ProcessCommand, which edits the
 * display text or hands an operator to ApplyOperator. The display text is the working number:
 * results are written to it as text and parsed back for the next step. FStatus says what it holds
 * (0 a finished value, 1 a number being typed, 2 an error), while FAccumulator and FOperation keep
 * the left operand and the operation waiting for the right one. The popup catches Enter, "=" and
 * Cancel first and reports to its owner through CloseUp.
 */
#include "CalculatorQz.h"

#include "Clipbrd.h"
#include "ClassesFiler.h"
#include "Forms.h"
#include "Math.h"

#include <cmath>

namespace {

// One button of the calculator: its caption, its place in unscaled design pixels, its font colour
// and the character that ProcessCommand receives when it is clicked.
struct ButtonLayout {
    const char* Caption;
    Integer Left, Top, Width, Height;
    TColor FontColor;
    Char Command;
};

// The buttons by Tag (1-based); entry 0 of the command table is character 0.
const ButtonLayout Buttons[] = {
    {"7", 6, 29, 27, 22, clBlue, u'7'},       {"8", 35, 29, 27, 22, clBlue, u'8'},
    {"9", 64, 29, 27, 22, clBlue, u'9'},      {"/", 93, 29, 27, 22, clRed, u'/'},
    {"sqrt", 122, 29, 27, 22, clBlue, u'S'},  {"C", 151, 29, 27, 46, clRed, u'C'},
    {"4", 6, 53, 27, 22, clBlue, u'4'},       {"5", 35, 53, 27, 22, clBlue, u'5'},
    {"6", 64, 53, 27, 22, clBlue, u'6'},      {"*", 93, 53, 27, 22, clRed, u'*'},
    {"%", 122, 53, 27, 22, clBlue, u'%'},     {"Cancel", 151, 52, 27, 23, clRed, u'A'},
    {"1", 6, 77, 27, 22, clBlue, u'1'},       {"2", 35, 77, 27, 22, clBlue, u'2'},
    {"3", 64, 77, 27, 22, clBlue, u'3'},      {"-", 93, 77, 27, 22, clRed, u'-'},
    {"1/x", 122, 77, 27, 22, clBlue, u'R'},   {"<-", 151, 77, 27, 22, clRed, Char(8)},
    {"0", 6, 101, 27, 22, clBlue, u'0'},      {"+/-", 35, 101, 27, 22, clBlue, u'I'},
    {".", 64, 101, 27, 22, clBlue, u'.'},     {"+", 93, 101, 27, 22, clRed, u'+'},
    {"Ok", 122, 101, 56, 22, clRed, u'='},
};

// A tag outside 1 to the table's size gives character 0, which ProcessCommand matches to no
// command, so the display stays as it is.
Char CommandOfTag(Integer Tag)
{
    return Tag >= 1 && Tag <= Integer(std::size(Buttons)) ? Buttons[Tag - 1].Command : Char(0);
}

// The operations that need a second operand. "=", "%" and Enter can also end up in FOperation, but
// they leave nothing pending.
bool IsArithmetic(Char Op)
{
    return Op == u'*' || Op == u'+' || Op == u'-' || Op == u'/';
}

// The layout is designed at 96 pixels per inch with a text height of 13.
constexpr Integer DesignPixelsPerInch = 96;
// Height of the text "0" for which the button coordinates were laid out; ScaleAfterReading
// stretches them by the measured height over this one.
constexpr Integer DesignTextHeight = 13;

} // namespace

// ---------------------------------------------------------------------------
// Construction and layout

TCalculatorQz::TCalculatorQz(TComponent* AOwner) : TCustomControlQz(AOwner)
{
    // The font must be set before BuildChildren, which copies it to each button, and the two
    // design measures before ScaleAfterReading, which compares them with the screen.
    SetParentFont(false);
    GetFont()->SetHeight(-11);
    GetFont()->SetColor(clWindowText);
    SetColor(clBtnFace);
    BuildChildren();
    FPixelsPerInch = DesignPixelsPerInch;
    FTextHeight = DesignTextHeight;
    ScaleAfterReading();
    for (Integer i = 0; i < ControlCount(); ++i)
        if (auto* button = dynamic_cast<TSpeedButtonQz*>(Controls(i))) {
            button->SetStyle(ebsGlyphQz);
            button->SetActive(true);
        }
    SetAutoSize(true);
}

void TCalculatorQz::PublishProperties(TPropPublisher& p)
{
    using T = TCalculatorQz;
    p.Add("BorderStyle", &T::GetBorderStyle, &T::SetBorderStyle).Default(bsNone);
    p.Add("ClientHeight", &T::GetStoredClientHeight, &T::SetStoredClientHeight);
    p.Add("ClientWidth", &T::GetStoredClientWidth, &T::SetStoredClientWidth);
    p.Add("OldCreateOrder", &T::GetOldCreateOrder, &T::SetOldCreateOrder).Default(false);
    p.Add("PixelsPerInch", &T::GetPixelsPerInch, &T::SetPixelsPerInch).Stored(false);
}

void TCalculatorQz::BuildChildren()
{
    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetBounds(6, 4, 171, 19);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetBorderWidth(2);
    Panel1->SetColor(clWindow);
    Panel1->SetCaption(String());
    TextBox = new TLabel(this);
    TextBox->SetParent(Panel1);
    TextBox->SetAutoSize(false);
    TextBox->SetBounds(2, 1, 166, 17);
    TextBox->SetAlignment(taRightJustify);
    TextBox->SetLayout(tlCenter);
    TextBox->SetCaption(QStringLiteral("0"));
    // The tag is the link from a button to its table entry: clicks look up the command by it and
    // ScaleAfterReading the font colour, so tags must stay 1-based in table order.
    for (Integer tag = 1; tag <= Integer(std::size(Buttons)); ++tag) {
        const ButtonLayout& layout = Buttons[tag - 1];
        auto* button = new TSpeedButtonQz(this);
        button->SetParent(this);
        button->SetBounds(layout.Left, layout.Top, layout.Width, layout.Height);
        button->SetCaption(QString::fromUtf8(layout.Caption));
        button->SetParentFont(false);
        button->GetFont()->Assign(GetFont());
        button->GetFont()->SetColor(layout.FontColor);
        button->SetFlat(true);
        button->SetTransparent(false);
        button->SetLayout(blGlyphRight);
        button->SetTag(tag);
        button->OnClick = [this](TObject* Sender) { SpeedButtonClick(Sender); };
        // ProcessCommand uses spEqual without a nil check, so the table has to keep an entry with
        // the command "=".
        if (layout.Command == u'=')
            spEqual = button;
    }
}

// Measures on a temporary bitmap, so it works before the control has a window.
Integer TCalculatorQz::ZeroTextHeight() const
{
    TBitmap measure;
    measure.GetCanvas()->GetFont()->Assign(GetFont());
    return measure.GetCanvas()->TextHeight(QStringLiteral("0"));
}

// Brings font and layout from the stored measures to those of this screen, then stores the new
// measures, so a second call with nothing read in between scales nothing. It runs after
// construction and again after streaming, which may have brought in other measures.
void TCalculatorQz::ScaleAfterReading()
{
    const Integer screenPpi = Screen->GetPixelsPerInch();
    // At 120 pixels per inch a height of -11 becomes -11 * 120 / 96 = -13.75, rounded to -14. The
    // font has to change first, because the text height measured next decides the layout scale.
    if (FPixelsPerInch > 0 && FTextHeight > 0 && FPixelsPerInch != screenPpi)
        GetFont()->SetHeight(MulDiv(GetFont()->GetHeight(), screenPpi, FPixelsPerInch));
    FPixelsPerInch = screenPpi;
    const Integer textHeight = ZeroTextHeight();
    if (FTextHeight > 0 && textHeight != FTextHeight) {
        // With a measured height of 16 against 13, a button 27 wide becomes 27 * 16 / 13, rounded
        // to 33.
        auto scale = [&](Integer v) { return MulDiv(v, textHeight, FTextHeight); };
        for (Integer i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            c->SetBounds(scale(c->GetLeft()), scale(c->GetTop()), scale(c->GetWidth()), scale(c->GetHeight()));
            if (c != Panel1)
                c->GetFont()->Assign(GetFont());
        }
        // The label is a child of Panel1, so the loop over this control's own children does not
        // reach it.
        TextBox->SetBounds(scale(TextBox->GetLeft()), scale(TextBox->GetTop()), scale(TextBox->GetWidth()),
                           scale(TextBox->GetHeight()));
        FClientWidth = scale(FClientWidth);
        FClientHeight = scale(FClientHeight);
        FTextHeight = textHeight;
    }
    // Assigning the calculator's font above also overwrote each button's colour, so the colours
    // are put back from the table by tag.
    for (Integer tag = 1; tag <= Integer(std::size(Buttons)); ++tag)
        for (Integer i = 0; i < ControlCount(); ++i)
            if (Controls(i)->GetTag() == tag && dynamic_cast<TSpeedButtonQz*>(Controls(i)))
                Controls(i)->GetFont()->SetColor(Buttons[tag - 1].FontColor);
    FClientSizeRead = false;
    Perform(CM_PARENTBIDIMODECHANGED);
    AdjustSize();
}

void TCalculatorQz::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    if (Filer->GetRoot() != this)
        return; // a child of a streamed form takes the form's scaling
    // PixelsPerInch is read from older streams but has no writer; TextHeight below is read and
    // written.
    Filer->DefineProperty(
        QStringLiteral("PixelsPerInch"), [this](TReader* Reader) { FPixelsPerInch = Reader->ReadInteger(); },
        nullptr, false);
    Filer->DefineProperty(
        QStringLiteral("TextHeight"), [this](TReader* Reader) { FTextHeight = Reader->ReadInteger(); },
        [this](TWriter* Writer) { Writer->WriteInteger(FTextHeight); }, true);
}

void TCalculatorQz::ReadState(TReader* Reader)
{
    inherited::ReadState(Reader);
    ScaleAfterReading();
}

// A stored 0 stands for "not set" and reads as the screen's value.
Integer TCalculatorQz::GetPixelsPerInch() const
{
    return FPixelsPerInch ? FPixelsPerInch : Screen->GetPixelsPerInch();
}

void TCalculatorQz::SetPixelsPerInch(Integer Value)
{
    const bool loading = GetComponentState().Contains(csLoading);
    // Accepts 0 or values above 35. While loading, a value that is still 0 stays 0.
    if (Value != GetPixelsPerInch() && (Value == 0 || Value > 35) && (!loading || FPixelsPerInch != 0))
        FPixelsPerInch = Value;
}

void TCalculatorQz::SetStoredClientWidth(Integer Value)
{
    FClientWidth = Value;
    FClientSizeRead = GetComponentState().Contains(csReading);
    AdjustSize();
}

void TCalculatorQz::SetStoredClientHeight(Integer Value)
{
    FClientHeight = Value;
    FClientSizeRead = GetComponentState().Contains(csReading);
    AdjustSize();
}

void TCalculatorQz::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    AdjustSize();
}

// An empty rectangle adjusted for the window style grows to just the frame, so its height is the
// top and bottom border together. CanAutoSize adds the same amount to the width.
Integer TCalculatorQz::GetNonClientHeight()
{
    TCreateParams params;
    CreateParams(params);
    TRect r;
    AdjustWindowRectEx(r, params.Style, false, params.ExStyle);
    return r.Height();
}

bool TCalculatorQz::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    NewWidth = FClientWidth + GetNonClientHeight();
    NewHeight = FClientHeight + GetNonClientHeight();
    return true;
}

void TCalculatorQz::AdjustSize()
{
    Integer w = GetWidth();
    Integer h = GetHeight();
    if (FAutoSize && CanAutoSize(w, h))
        SetBounds(GetLeft(), GetTop(), w, h);
}

void TCalculatorQz::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The border is part of the window style that CreateParams supplies at creation, so an
    // existing window has to be made anew.
    if (HandleAllocated())
        RecreateWnd();
    AdjustSize();
}

void TCalculatorQz::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    if (FBorderStyle == bsSingle)
        AddSingleBorder(Params);
}

void TCalculatorQz::CMBiDiModeChanged(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    // The number sits at the right in left-to-right layouts. With right-to-left alignment in force
    // the setting is swapped.
    TextBox->SetAlignment(UseRightToLeftAlignment() ? taLeftJustify : taRightJustify);
}

// ---------------------------------------------------------------------------
// Display

Extended TCalculatorQz::GetDisplayValue() const
{
    // "Error" is not a number and StrToFloat would raise on it; ApplyOperator relies on this 0
    // when it reloads the accumulator after a division by zero.
    if (FStatus == 2)
        return 0;
    return StrToFloat(GetDisplayText().trimmed());
}

void TCalculatorQz::SetDisplayValue(Extended Value)
{
    // Rounds to 15 significant digits, and later steps read this text back: 1 / 3 shows
    // 0.333333333333333, and that times 3 gives 0.999999999999999, not 1.
    SetDisplayText(FloatToStrF(Value, ffGeneral, 15, 0));
}

void TCalculatorQz::Clear()
{
    FStatus = 0;
    SetDisplayValue(0);
    FOperation = u'=';
    FAccumulator = 0;
}

void TCalculatorQz::ShowError()
{
    FStatus = 2;
    SetDisplayText(QStringLiteral("Error"));
}

// The first key of a new number replaces the shown result by "0"; further keys find FStatus 1 and
// go on editing the same text.
void TCalculatorQz::StartEntry()
{
    if (FStatus == 1)
        return;
    FStatus = 1;
    SetDisplayText(QStringLiteral("0"));
}

void TCalculatorQz::CopyToClipboard()
{
    Clipboard()->SetAsText(GetDisplayText());
}

void TCalculatorQz::PasteFromClipboard()
{
    // Text that is no number makes StrToFloat raise before the display is touched.
    if (Clipboard()->HasFormat(CF_TEXT))
        SetDisplayValue(StrToFloat(Clipboard()->GetAsText().trimmed()));
}

// ---------------------------------------------------------------------------
// Commands

void TCalculatorQz::ApplyOperator(Char Command)
{
    // A pending operation is carried out just when a number was typed after it. Otherwise the new
    // operator replaces the old one: 5 + * 3 = gives 15. There is no precedence: 2 + 3 * 4 = gives
    // 20.
    if (FStatus == 1) {
        FStatus = 0;
        Extended operand = GetDisplayValue();
        // After * or / the percentage is a plain fraction, after + or - a share of the left
        // operand: 200 * 10 % gives 20, 200 + 10 % gives 220. With nothing pending the number
        // stays as typed.
        if (Command == u'%') {
            if (FOperation == u'*' || FOperation == u'/')
                operand /= 100;
            else if (FOperation == u'+' || FOperation == u'-')
                operand = FAccumulator * operand / 100;
        }
        switch (FOperation.unicode()) {
        case u'*': SetDisplayValue(FAccumulator * operand); break;
        case u'+': SetDisplayValue(FAccumulator + operand); break;
        case u'-': SetDisplayValue(FAccumulator - operand); break;
        case u'/':
            if (operand != 0)
                SetDisplayValue(FAccumulator / operand);
            else
                ShowError();
            break;
        default: break;
        }
    }
    // The result becomes the left operand of the next operation. After "=", "%" or Enter,
    // FOperation matches no case of the switch above, so the next number typed starts afresh.
    FOperation = Command;
    FAccumulator = GetDisplayValue();
}

void TCalculatorQz::ProcessCommand(Char Command)
{
    Command = Command.toUpper();
    // Once an error shows, every command but C is ignored, Escape included.
    if (FStatus == 2 && Command != u'C')
        return;
    const Char separator = FormatSettings.DecimalSeparator;
    switch (Command.unicode()) {
    case u'.':
    // Point and comma both enter the locale's decimal separator, at most once per number. On a
    // fresh entry the "0" from StartEntry stays in front, giving "0.".
    case u',':
        StartEntry();
        if (!GetDisplayText().contains(separator))
            SetDisplayText(GetDisplayText() + separator);
        break;
    // Control characters as they arrive from KeyPress: 3 is Ctrl+C, 22 is Ctrl+V, 8 is Backspace,
    // 13 is Enter and 27 is Escape.
    case 3: CopyToClipboard(); break;
    case 22: PasteFromClipboard(); break;
    case 8: {
        // On a finished result this first resets the display to "0", so Backspace clears a result
        // instead of trimming its last digit.
        StartEntry();
        const String text = GetDisplayText();
        // Removing the last digit, also that of "-5", leaves "0": an empty text or a lone minus
        // sign could not be parsed.
        if (text.size() == 1 || (text.size() == 2 && text.startsWith(u'-')))
            SetDisplayText(QStringLiteral("0"));
        else
            SetDisplayText(text.left(text.size() - 1));
        break;
    }
    case 13:
    case u'%':
    case u'*':
    case u'+':
    case u'-':
    case u'/':
    case u'=': ApplyOperator(Command); break;
    case 27:
    case u'C': Clear(); break;
    // FStatus stays as it is, so typing goes on after a sign change: 5, +/-, 2 gives -52. The text
    // is rebuilt from the number, so a typed 1.50 becomes -1.5.
    case u'I': SetDisplayValue(-GetDisplayValue()); break;
    case u'R': {
        // The reciprocal counts as a finished value, so the next digit starts a new number.
        // ShowError comes later and overrides this status.
        FStatus = 0;
        const Extended value = GetDisplayValue();
        if (value == 0)
            ShowError();
        else
            SetDisplayValue(1 / value);
        break;
    }
    case u'S': {
        FStatus = 0;
        const Extended value = GetDisplayValue();
        if (value < 0)
            ShowError();
        else
            SetDisplayValue(std::sqrt(value));
        break;
    }
    default:
        if (Command >= u'0' && Command <= u'9') {
            StartEntry();
            // The lone leading zero gives way to the digit, so 0 then 5 reads "5", while "0." is
            // kept.
            if (GetDisplayText() == QStringLiteral("0"))
                SetDisplayText(String());
            const String text = GetDisplayText();
            // A number takes up to 15 characters, the separator included, and one more with a
            // minus sign. After an exponent no digit is added, since it would change the power of
            // ten.
            if (!text.contains(u'E') && text.size() < (text.contains(u'-') ? 16 : 15))
                SetDisplayText(text + Command);
        }
        break;
    }
    // "=" while an entry waits for a pending operation, whatever the
    // accumulator holds: otherwise an operation on 0 would be dropped.
    const bool pending = FStatus == 1 && IsArithmetic(FOperation);
    spEqual->SetCaption(pending ? QStringLiteral("=") : QStringLiteral("Ok"));
}

void TCalculatorQz::SpeedButtonClick(TObject* Sender)
{
    if (auto* control = dynamic_cast<TControl*>(Sender))
        ProcessCommand(CommandOfTag(control->GetTag()));
}

void TCalculatorQz::KeyPress(Char& Key)
{
    inherited::KeyPress(Key);
    // A key handler run by the inherited call may have set Key to 0 to swallow the key.
    if (Key != Char(0))
        ProcessCommand(Key);
}

void TCalculatorQz::KeyDown(Word& Key, TShiftState Shift)
{
    inherited::KeyDown(Key, Shift);
    if (Key == VK_DELETE)
        ProcessCommand(u'C');
}

bool TCalculatorQz::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos)
{
    if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // One step up or down per wheel message, whatever the size of WheelDelta. An error stays on
    // display, but the message still counts as handled.
    if (FStatus != 2)
        SetDisplayValue(GetDisplayValue() + (WheelDelta < 0 ? -1 : 1));
    return true;
}

// ---------------------------------------------------------------------------
// The popup calculator

TPopupCalculatorQz::TPopupCalculatorQz(TComponent* AOwner) : TCalculatorQz(AOwner)
{
    ControlStyle().Include(csReplicatable);
    SetCtl3D(true);
    SetParentCtl3D(false);
    Panel1->SetParentBackground(false);
    SetTabStop(false);
    // The base constructor sized the control while this class's CanAutoSize was not yet in force,
    // so the popup frame is added here.
    AdjustSize();
}

// The popup does not hide itself; closing and taking the value are left to the owner. With an
// owner that lacks IPopupOwnerQz this does nothing.
void TPopupCalculatorQz::CloseUp(bool Accept)
{
    if (auto* owner = dynamic_cast<IPopupOwnerQz*>(GetOwner()))
        owner->CloseUp(Accept);
}

bool TPopupCalculatorQz::GetEnterCanClose()
{
    // The caption of the equals button doubles as state: ProcessCommand sets it to "Ok" when no
    // typed number waits for an operation. Changing that text there means changing it here too.
    return spEqual->GetCaption() == QStringLiteral("Ok");
}

Variant TPopupCalculatorQz::GetValue()
{
    // An error goes out as an error Variant; GetDisplayValue alone would report it as 0.
    if (GetStatus() == 2)
        return VarAsError(-1);
    return Variant(double(GetDisplayValue()));
}

void TPopupCalculatorQz::SetValue(const Variant& Value)
{
    Clear();
    SetDisplayValue(Extended(Value.AsDouble()));
}

void TPopupCalculatorQz::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    for (Integer i = 0; i < ControlCount(); ++i)
        if (auto* button = dynamic_cast<TSpeedButtonQz*>(Controls(i)))
            button->SetFlat(Value);
}

void TPopupCalculatorQz::ProcessCommand(Char Command)
{
    // With an operation pending, Enter calculates first and closes on the next press: 2 + 3 Enter
    // shows 5, a second Enter accepts it.
    if ((Command == Char(13) || Command == u'=') && GetEnterCanClose())
        CloseUp(true);
    else if (Command.toUpper() == u'A')
        CloseUp(false); // the Cancel button
    else
        inherited::ProcessCommand(Command);
}

void TPopupCalculatorQz::KeyDown(Word& Key, TShiftState Shift)
{
    inherited::KeyDown(Key, Shift);
    if (Key == VK_ESCAPE) {
        CloseUp(false);
        Key = 0;
    }
}

void TPopupCalculatorQz::WMPopupCancel(TMessageView&)
{
    CloseUp(false);
}

void TPopupCalculatorQz::CMWantSpecialKey(TMessageView& Message)
{
    const Word key = Word(Message.Message.WParam);
    // Without a popup owner there is nothing to close, so Enter and Escape keep their usual
    // handling, as do all other keys.
    if (!dynamic_cast<IPopupOwnerQz*>(GetOwner()) || (key != VK_RETURN && key != VK_ESCAPE)) {
        inherited::Dispatch(Message.Message);
        return;
    }
    Message.Result = 1; // wanted: Escape comes on to KeyDown, Enter to ProcessCommand
}

void TPopupCalculatorQz::WMGetDlgCode(TWMGetDlgCode& Message)
{
    inherited::Dispatch(Message.Message);
    // Asks for arrows, Tab and characters, which dialog navigation would otherwise take.
    Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

void TPopupCalculatorQz::WMMouseActivate(TMessageView& Message)
{
    // The click still reaches the buttons, but the popup is not activated, so the window that was
    // active stays so.
    Message.Result = MA_NOACTIVATE;
}

void TPopupCalculatorQz::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // WS_CHILD and WS_POPUP exclude each other, so the child style has to go before the popup
    // style is set.
    Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP;
    // Without the 3-D look DrawBorder paints nothing and FBorderWidth is 0, so the system's thin
    // border takes over; GetNonClientHeight counts it through these same parameters.
    if (!GetCtl3D())
        Params.Style |= WS_BORDER;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WindowClassStyle = CS_SAVEBITS | CS_DROPSHADOW;
}

bool TPopupCalculatorQz::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    inherited::CanAutoSize(NewWidth, NewHeight);
    // Room for the frame that WMNCCalcSize takes from the window: both use FBorderWidth and must
    // agree, or the buttons would be cut off or leave a gap. In 3-D this adds 4 pixels each way.
    NewWidth += 2 * FBorderWidth;
    NewHeight += 2 * FBorderWidth;
    return true;
}

void TPopupCalculatorQz::WMNCCalcSize(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    AddPopupFrameQz(Message, FBorderWidth);
}

void TPopupCalculatorQz::WMNCPaint(TWMNCPaint& Message)
{
    inherited::Dispatch(Message.Message);
    DrawBorder();
}

void TPopupCalculatorQz::CMCtl3DChanged(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    // Set before the window is recreated, because the new window asks for its frame size while it
    // is being made.
    FBorderWidth = GetCtl3D() ? 2 : 0;
    if (HandleAllocated())
        RecreateWnd();
    AdjustSize();
}

void TPopupCalculatorQz::DrawBorder()
{
    if (!GetCtl3D() || !HandleAllocated())
        return;
    const HDC dc = GetDC(GetHandle());
    if (!dc)
        return;
    const Integer saved = SaveDC(dc);
    SetViewportOrgEx(dc, 0, 0);
    TRect r = Rect(0, 0, GetWidth(), GetHeight());
    HBRUSH brush = CreateSolidBrush(ColorToRGB(cl3DDkShadow));
    FrameRect(dc, r, brush);
    DeleteObject(brush);
    // The raised edge goes one pixel inside the dark outline; together they fill the two pixels
    // that FBorderWidth reserves.
    InflateRect(r, -1, -1);
    DrawEdge(dc, r, BDR_RAISEDINNER, BF_RECT);
    // Undoes the viewport change before the context is released.
    RestoreDC(dc, saved);
    ReleaseDC(GetHandle(), dc);
}
