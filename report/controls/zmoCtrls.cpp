/*
 * Implements four kinds of control plus helpers for building dialogs in code. The scrolling
 * control keeps its own ranges and positions: a bar's move becomes a scroll message, the message
 * handler works out the next position, and the position setters clamp it, move the bar and notify
 * the descendant. The flat combo box paints itself from its hot and dropped-down state, so a
 * change of either has to invalidate it. The font combo builds on that box, adding a list headed
 * by recent fonts, which it reads from the registry when filling and writes back after the list
 * closes, and a floating preview that follows the highlighted row. The combo edit instead places a
 * real button inside the box.
 */
#include "zmoCtrls.h"

#include "Cleanup.h"
#include "Registry.h"
#include "zmoRes.h"
#include "zmoUtils.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// TzmoScrollWin

TzmoScrollWin::TzmoScrollWin(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetTabStop(true);
    FHorzBar = NewScrollBar(sbHorizontal);
    FVertBar = NewScrollBar(sbVertical);
}

void TzmoScrollWin::PublishProperties(TPropPublisher& p)
{
    p.Add("BorderStyle", &TzmoScrollWin::GetBorderStyle, &TzmoScrollWin::SetBorderStyle).Default(bsSingle);
    p.Add("HScrollPage", &TzmoScrollWin::GetHScrollPage, &TzmoScrollWin::SetHScrollPage).Default(0);
    p.Add("HScrollPos", &TzmoScrollWin::GetHScrollPos, &TzmoScrollWin::SetHScrollPos).Default(0);
    p.Add("HScrollRange", &TzmoScrollWin::GetHScrollRange, &TzmoScrollWin::SetHScrollRange).Default(0);
    p.Add("LargeChange", &TzmoScrollWin::GetLargeChange, &TzmoScrollWin::SetLargeChange).Default(10);
    p.Add("SmallChange", &TzmoScrollWin::GetSmallChange, &TzmoScrollWin::SetSmallChange).Default(1);
    p.Add("VScrollPage", &TzmoScrollWin::GetVScrollPage, &TzmoScrollWin::SetVScrollPage).Default(0);
    p.Add("VScrollPos", &TzmoScrollWin::GetVScrollPos, &TzmoScrollWin::SetVScrollPos).Default(0);
    p.Add("VScrollRange", &TzmoScrollWin::GetVScrollRange, &TzmoScrollWin::SetVScrollRange).Default(0);
}

TScrollBar* TzmoScrollWin::NewScrollBar(TScrollBarKind Kind)
{
    // The bar is made a child of this window, yet stands outside the client area, in the strip
    // NonClientBorders reserves. It starts hidden; ShowRange reveals it once the range exceeds the
    // page.
    auto* bar = new TScrollBar(this);
    bar->SetKind(Kind);
    bar->SetTabStop(false);
    bar->SetVisible(false);
    bar->SetParent(this);
    // The bar's own move is undone: the message decides the position.
    bar->OnScroll = [this, Kind](TObject*, TScrollCode Code, Integer& Pos) {
        if (Code == scEndScroll)
            return;
        // The message can carry only 16 bits of position, so the full value is kept here for
        // Scroll to pick up. A position of 70000, for example, would arrive in the high word as
        // 4464.
        FTrackPos = Pos;
        // Perform runs the handler before it returns, so the position read back below is already
        // the new, clamped one. Passing the bar itself as LParam is what tells Scroll that
        // FTrackPos belongs to this message.
        Perform(Kind == sbHorizontal ? WM_HSCROLL : WM_VSCROLL, WPARAM(Code) | (WPARAM(Word(Pos)) << 16),
                LPARAM(Bar(Kind)));
        Pos = Kind == sbHorizontal ? FHScrollPos : FVScrollPos;
    };
    return bar;
}

void TzmoScrollWin::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    Params.Style |= WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN;
    if (FBorderStyle == bsSingle)
        AddSingleBorder(Params);
}

TRect TzmoScrollWin::NonClientBorders() const
{
    TRect r = inherited::NonClientBorders();
    // The bars are children: adding the first one lays the window out
    // before the second exists.
    if (FVertBar && FVertBar->GetVisible())
        r.Right += GetSystemMetrics(SM_CXVSCROLL);
    if (FHorzBar && FHorzBar->GetVisible())
        r.Bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

void TzmoScrollWin::ArrangeControls()
{
    inherited::ArrangeControls();
    // The second bar does not exist yet while the first is being added.
    if (FVertBar && FHorzBar)
        PlaceScrollBars();
}

void TzmoScrollWin::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    // The border is part of the window style set in CreateParams, so a new value shows only after
    // the window is made again. The test above spares that work for an unchanged value.
    FBorderStyle = Value;
    RecreateWnd();
}

void TzmoScrollWin::Paint()
{
    GetCanvas()->GetBrush()->SetColor(GetColor());
    GetCanvas()->FillRect(GetClientRect());
}

void TzmoScrollWin::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // Without these codes a dialog would use the arrow keys and Tab to move the focus instead of
    // passing them to the control.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

void TzmoScrollWin::WMSize(TWMSize& Message)
{
    inherited::Dispatch(Message.Message);
    PlaceScrollBars();
}

// The bars stand in the strips that NonClientBorders keeps free, right of
// and below the client area.
void TzmoScrollWin::PlaceScrollBars()
{
    const TRect client = GetClientRect();
    FVertBar->SetBounds(client.Right, 0, GetSystemMetrics(SM_CXVSCROLL), client.Bottom);
    FHorzBar->SetBounds(0, client.Bottom, client.Right, GetSystemMetrics(SM_CYHSCROLL));
}

// Brings one bar into line with the stored range, page and position. Clamping is left to the
// position setters; here the position is passed on as it stands.
void TzmoScrollWin::ShowRange(TScrollBarKind Kind)
{
    const bool horz = Kind == sbHorizontal;
    const Integer range = horz ? FHScrollRange : FVScrollRange;
    const Integer page = horz ? FHScrollPage : FVScrollPage;
    TScrollBar* bar = Bar(Kind);
    bar->SetPageSize(page);
    // A range smaller than the page gives the bar a maximum of 0. With range 500 and page 200 the
    // maximum is 500 and the bar shows; with both at 200 it is hidden, since there is nothing to
    // scroll.
    bar->SetParams(horz ? FHScrollPos : FVScrollPos, 0, range < page ? 0 : range);
    const bool shown = range > page;
    if (shown != bar->GetVisible()) {
        bar->SetVisible(shown);
        // Showing or hiding a bar changes what NonClientBorders returns. The frame therefore has
        // to be recalculated first, and then both bars placed against the new client rectangle,
        // because one bar's strip shortens the other.
        FrameChanged();
        PlaceScrollBars();
    }
}

void TzmoScrollWin::SetHScrollRange(Integer Value)
{
    FHScrollRange = Value;
    ShowRange(sbHorizontal);
}

void TzmoScrollWin::SetVScrollRange(Integer Value)
{
    FVScrollRange = Value;
    ShowRange(sbVertical);
}

void TzmoScrollWin::SetHScrollPage(Integer Value)
{
    FHScrollPage = Value;
    ShowRange(sbHorizontal);
}

void TzmoScrollWin::SetVScrollPage(Integer Value)
{
    FVScrollPage = Value;
    ShowRange(sbVertical);
}

void TzmoScrollWin::SetHScrollPos(Integer Value)
{
    // Range 1000 and page 300 limit a request for 900 to 700. When the page exceeds the range the
    // upper bound is negative, and applying the 0 last still yields 0.
    Value = std::max(0, std::min(Value, FHScrollRange - FHScrollPage));
    if (Value == FHScrollPos)
        return;
    // The field and the bar are both updated before the notification, so an override of
    // HorzScrolled sees the new position. An unchanged position has returned above without
    // notifying.
    FHScrollPos = Value;
    FHorzBar->SetPosition(Value);
    HorzScrolled();
}

void TzmoScrollWin::SetVScrollPos(Integer Value)
{
    Value = std::max(0, std::min(Value, FVScrollRange - FVScrollPage));
    if (Value == FVScrollPos)
        return;
    FVScrollPos = Value;
    FVertBar->SetPosition(Value);
    VertScrolled();
}

void TzmoScrollWin::Scroll(TScrollBarKind Kind, TMessageView& Message)
{
    const bool horz = Kind == sbHorizontal;
    const Integer pos = horz ? FHScrollPos : FVScrollPos;
    const auto code = TScrollCode(Message.Message.WParamLo());
    // Messages from the control's own bar use the 32-bit position saved by its OnScroll handler.
    // For other senders only the 16 bits in the message are available.
    const Integer track = Message.Message.LParam == LPARAM(Bar(Kind)) ? FTrackPos : Message.Message.WParamHi();
    Integer next;
    // The results may lie outside the valid span, since the setters clamp them. scBottom relies on
    // this: it asks for the whole range and ends at range minus page. Codes not listed leave the
    // position alone.
    switch (code) {
    case scLineUp: next = pos - FSmallChange; break;
    case scLineDown: next = pos + FSmallChange; break;
    case scPageUp: next = pos - FLargeChange; break;
    case scPageDown: next = pos + FLargeChange; break;
    case scPosition:
    case scTrack: next = track; break;
    case scTop: next = 0; break;
    case scBottom: next = horz ? FHScrollRange : FVScrollRange; break;
    default: return;
    }
    if (horz)
        SetHScrollPos(next);
    else
        SetVScrollPos(next);
}

// ---------------------------------------------------------------------------
// Blend

TColor Blend(TColor C1, TColor C2, Integer A)
{
    // A is the share of C1 in hundredths up to 99 and in thousandths from 100 on, so 100 means a
    // tenth and not the whole. Channels 200 and 100 with A = 100 give (20000 + 90000 + 50) / 1000
    // = 110.
    const Integer whole = A >= 100 ? 1000 : 100;
    // System colours are indexes rather than channel values, so they have to be resolved before
    // the shifts below can take them apart.
    const LongInt c1 = ColorToRGB(C1);
    const LongInt c2 = ColorToRGB(C2);
    auto mix = [&](Integer shift) {
        const Integer a = (c1 >> shift) & 0xFF;
        const Integer b = (c2 >> shift) & 0xFF;
        return ((a * A + b * (whole - A) + 50) / whole) & 0xFF;
    };
    return TColor(mix(0) | (mix(8) << 8) | (mix(16) << 16));
}

// ---------------------------------------------------------------------------
// TzmoCustomComboBox

namespace {

// Delphi's Round: to nearest, ties to even.
Integer RoundEven(double X)
{
    // nearbyint follows the current rounding mode, whose default sends ties to the even neighbour:
    // 5.5 becomes 6 and 8.5 becomes 8. PaintArrow's pixel positions depend on this.
    return Integer(std::nearbyint(X));
}

// The text-metric height of the font.
Integer FontHeight(TFont* Font)
{
    // Measuring on a bitmap's canvas needs no window of the control, which matters because the
    // constructors already ask for the height.
    TBitmap measure;
    measure.GetCanvas()->SetFont(Font);
    return measure.GetCanvas()->TextHeight(QStringLiteral("Wg"));
}

void Frame(TCanvas* Canvas, const TRect& R, TColor Color)
{
    Canvas->GetBrush()->SetColor(Color);
    Canvas->FrameRect(R);
}

} // namespace

TzmoCustomComboBox::TzmoCustomComboBox(TComponent* AOwner) : TCustomComboBox(AOwner)
{
    SetStyle(csDropDown);
    SetWidth(100);
    // During this constructor the virtual call reaches this class's version, even for a derived
    // object. TzmoFontComboBox therefore sets the item height again in its own constructor.
    SetItemHeight(ItemHeightForFont());
}

Integer TzmoCustomComboBox::ItemHeightForFont() const
{
    return FontHeight(GetFont());
}

void TzmoCustomComboBox::PublishProperties(TPropPublisher& p)
{
    p.Add("ListWidth", &TzmoCustomComboBox::GetListWidth, &TzmoCustomComboBox::SetListWidth).Default(0);
    p.Add("ReadOnly", &TzmoCustomComboBox::GetReadOnly, &TzmoCustomComboBox::SetReadOnly).Default(false);
}

void TzmoCustomComboBox::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    SetEditReadOnly(Value);
}

bool TzmoCustomComboBox::Active() const
{
    return GetComponentState().Contains(csDesigning) || GetDroppedDown() || Focused() || FPointerInside;
}

TRect TzmoCustomComboBox::EditRect() const
{
    // Ends just short of the button. For a width of 100, a button of 11 and no indent, the edit
    // part covers 3 to 84, while the separator stands at 85 and the button begins at 86.
    // WidthForText adds up the same margins, so the two must change together.
    return Bounds(TextIndent + 3, 3, GetWidth() - ButtonWidth - TextIndent - 8, GetHeight() - 6);
}

Integer TzmoCustomComboBox::WidthForText(const String& Text) const
{
    // The edit part keeps a margin on either side of its text and room for
    // the caret.
    constexpr Integer EditTextRoom = 5;
    TBitmap measure;
    measure.GetCanvas()->SetFont(GetFont());
    // The inverse of EditRect's width: a text of 60 pixels with the default button and no indent
    // needs 60 + 5 + 11 + 0 + 8 = 84, which leaves an edit part of 65.
    return measure.GetCanvas()->TextWidth(Text) + EditTextRoom + ButtonWidth + TextIndent + 8;
}

void TzmoCustomComboBox::PlaceList(TRect& ScreenRect)
{
    const Integer count = GetItems()->GetCount();
    const Integer rows = std::min(GetDropDownCount(), count);
    const Integer width = FListWidth > 0 ? FListWidth : GetWidth();
    // An empty list still gets the height of one row. Twelve rows of 16 pixels give 194.
    const Integer height = rows > 0 ? GetItemHeight() * rows + 2 : GetItemHeight() + 2;
    const TPoint farCorner = ClientToScreen(Point(width, GetItemHeight() + height + 6));
    // The test reserves an item height plus 6 for the box itself, above the list's height. The
    // result is kept because the font combo places its preview by it as well.
    FListAbove = farCorner.Y > Screen->GetHeight();
    const TPoint origin = ClientToScreen(Point(0, 0));
    const Integer top = FListAbove ? origin.Y - height : origin.Y + GetHeight();
    ScreenRect = Bounds(origin.X, top, width, height);
}

void TzmoCustomComboBox::PaintImage(TCanvas* Canvas, const TRect& Rect)
{
    if (TextIndent <= 0)
        return;
    Canvas->GetBrush()->SetColor(clWindow);
    Canvas->FillRect(Rect);
}

void TzmoCustomComboBox::PaintCombo(TCanvas* Canvas)
{
    const TRect whole = Rect(0, 0, GetWidth(), GetHeight());
    // A disabled box has no hot or pressed look, so it is finished here without consulting Active.
    if (!GetEnabled()) {
        Canvas->GetBrush()->SetColor(clBtnFace);
        Canvas->FillRect(whole);
        Frame(Canvas, whole, clBtnShadow);
        PaintArrow(Canvas, clGrayText);
        return;
    }
    Canvas->GetBrush()->SetColor(clWindow);
    Canvas->FillRect(whole);
    PaintImage(Canvas, Rect(3, 3, TextIndent + 3, GetHeight() - 3));
    const bool hot = Active();
    Frame(Canvas, whole, hot ? clHighlight : clBtnFace);
    TRect inner = whole;
    InflateRect(inner, -1, -1);
    Frame(Canvas, inner, clWindow);
    InflateRect(inner, -1, -1);
    inner.Right -= ButtonWidth + 2;
    Frame(Canvas, inner, clWindow);
    // The button has to come last: its rectangle overlaps the right edge of the window-coloured
    // frame drawn above, which would otherwise cut into its fill.
    PaintButton(Canvas, hot, GetDroppedDown());
}

void TzmoCustomComboBox::PaintButton(TCanvas* Canvas, bool Hot, bool Pressed)
{
    // The inflated separator rectangle serves only for its right edge, which falls one pixel left
    // of the button: 85 against 86 for a width of 100. Its top and bottom leave the outer border
    // free.
    const TRect button = Rect(GetWidth() - ButtonWidth - 3, 1, GetWidth() - 1, GetHeight() - 1);
    TRect separator = Rect(0, 0, GetWidth(), GetHeight());
    InflateRect(separator, -(ButtonWidth + 4), -1);
    TColor fill = clBtnFace;
    TColor line = clWindow;
    TColor arrow = clBtnText;
    // An open list also counts as hot in Active, so pressed must be tested first to get its
    // stronger fill.
    if (Pressed) {
        fill = Blend(clHighlight, clWindow, 50);
        line = clHighlight;
        arrow = clCaptionText;
    } else if (Hot) {
        fill = Blend(clHighlight, clWindow, 30);
        line = clHighlight;
    }
    Canvas->GetBrush()->SetColor(fill);
    Canvas->FillRect(button);
    if (!Hot && !Pressed)
        Frame(Canvas, button, clWindow);
    Canvas->GetPen()->SetColor(line);
    Canvas->MoveTo(separator.Right, separator.Top);
    Canvas->LineTo(separator.Right, separator.Bottom);
    PaintArrow(Canvas, arrow);
}

// Three lines of 5, 3 and 1 pixels, centred in the button.
void TzmoCustomComboBox::PaintArrow(TCanvas* Canvas, TColor Color)
{
    // For a box 100 wide and 21 high with a button of 11, x is 6 + 100 - 15 = 91 and y is 8 + 1 =
    // 9. LineTo leaves out its end pixel, so the rows cover 91 to 95, 92 to 94, and 93 alone.
    const Integer x = RoundEven(ButtonWidth / 2.0) + GetWidth() - ButtonWidth - 4;
    const Integer y = RoundEven((GetHeight() - 4) / 2.0) + 1;
    Canvas->GetPen()->SetColor(Color);
    for (Integer i = 0; i < 3; ++i) {
        Canvas->MoveTo(x + i, y + i);
        Canvas->LineTo(x - i + 5, y + i);
    }
}

void TzmoCustomComboBox::CloseUp()
{
    inherited::CloseUp();
    // The open list gives the button its pressed fill, so closing it calls for a repaint. Focus
    // and pointer changes below invalidate for the same reason, as Active depends on them.
    Invalidate();
}

void TzmoCustomComboBox::DoEnter()
{
    inherited::DoEnter();
    Invalidate();
}

void TzmoCustomComboBox::DoExit()
{
    inherited::DoExit();
    Invalidate();
}

void TzmoCustomComboBox::CMMouseEnter(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    FPointerInside = true;
    Invalidate();
}

void TzmoCustomComboBox::CMMouseLeave(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    FPointerInside = false;
    Invalidate();
}

void TzmoCustomComboBox::CMEnabledChanged(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    Invalidate();
}

void TzmoCustomComboBox::CMFontChanged(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    // The call is virtual, so the font combo's row height also allows for its mark. An existing
    // window is recreated with the new height; without a handle there is nothing to recreate.
    SetItemHeight(ItemHeightForFont());
    if (HandleAllocated())
        RecreateWnd();
}

// ---------------------------------------------------------------------------
// TzmoComboEdit

TzmoComboEdit::TzmoComboEdit(TComponent* AOwner)
    : TCustomComboBox(AOwner), FPanel(new TPanel(this)), FButton(new TSpeedButton(this))
{
    SetStyle(csSimple);
    FPanel->SetBevelOuter(bvNone);
    FPanel->SetParent(this);
    FButton->SetParent(FPanel);
    FButton->SetAlign(alClient);
    FButton->SetCaption(QStringLiteral("..."));
    FButton->OnClick = [this](TObject*) {
        // The focus goes to the edit before the handler runs, so the handler finds this control
        // focused.
        SetFocus();
        if (OnButtonClick)
            OnButtonClick(this);
    };
    SetHeight(21);
}

void TzmoComboEdit::PublishProperties(TPropPublisher& p)
{
    p.Add("ButtonEnabled", &TzmoComboEdit::GetButtonEnabled, &TzmoComboEdit::SetButtonEnabled).Default(true);
    p.Add("ButtonHint", &TzmoComboEdit::GetButtonHint, &TzmoComboEdit::SetButtonHint);
    p.Add("Glyph", &TzmoComboEdit::GetGlyph, &TzmoComboEdit::SetGlyph);
    p.Event("OnButtonClick", "TNotifyEvent", &TzmoComboEdit::OnButtonClick);
}

void TzmoComboEdit::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
    PlaceButton();
}

void TzmoComboEdit::PlaceButton()
{
    if (!FPanel)
        return;
    // A square with a margin of 2 at the top, right and bottom: in a box 100 by 21 it is 17 a side
    // and starts at 81. EditRect ends at 77 there, clear of it.
    const Integer side = GetHeight() - 4;
    FPanel->SetBounds(GetWidth() - GetHeight() + 2, 2, side, side);
}

TRect TzmoComboEdit::EditRect() const
{
    return Bounds(2, 2, GetWidth() - GetHeight() - 4, GetItemHeight());
}

void TzmoComboEdit::SetButtonEnabled(bool Value)
{
    // The wish is stored apart from the button's actual state. Disabling the whole control greys
    // the button without losing the setting, and CMEnabledChanged combines the two again when the
    // control's state changes.
    FButtonEnabled = Value;
    FButton->SetEnabled(Value && GetEnabled());
}

// Enter and Esc also reach the form, whose default and cancel buttons act.
void TzmoComboEdit::KeyDown(Word& Key, TShiftState Shift)
{
    // Runs first so that a key handler can still change or clear Key; the test below then sees the
    // changed value and does not forward a swallowed key.
    inherited::KeyDown(Key, Shift);
    if (Key != VK_RETURN && Key != VK_ESCAPE)
        return;
    if (TCustomForm* form = GetParentForm(this))
        if (form->Perform(CM_DIALOGKEY, Key, 0))
            Key = 0;
}

void TzmoComboEdit::CMEnabledChanged(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    FButton->SetEnabled(FButtonEnabled && GetEnabled());
}

// ---------------------------------------------------------------------------
// TzmoFontPreview

TzmoFontPreview::TzmoFontPreview(TComponent* AOwner) : TWinControl(AOwner), FPanel(new TPanel(this))
{
    SetBounds(0, 0, 200, 50);
    SetVisible(false);
    FPanel->SetParent(this);
    FPanel->SetAlign(alClient);
    FPanel->SetColor(clWindow);
    FPanel->SetCtl3D(false);
    FPanel->SetBevelKind(bkFlat);
    FPanel->SetBevelOuter(bvNone);
    FPanel->SetBevelInner(bvNone);
    FPanel->GetFont()->SetColor(clWindowText);
    FPanel->GetFont()->SetSize(18);
}

void TzmoFontPreview::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // Assigned rather than added to, which drops the child style and makes a free popup that may
    // reach beyond the form. WS_EX_NOACTIVATE leaves the activation where it is while the font
    // list is open.
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    Params.WindowClassStyle |= CS_SAVEBITS;
}

void TzmoFontPreview::ShowFont(const String& Name)
{
    FPanel->GetFont()->SetName(Name);
    FPanel->SetCaption(Name);
}

// ---------------------------------------------------------------------------
// TzmoFontComboBox

namespace {

const String DefaultMRUKey = QStringLiteral("\\Software\\Halvorn\\MRUFont");
constexpr Integer MRULimit = 5;

TObject* FontTypeObject(Integer FontType)
{
    // The list's object slot carries the font type bits as a number, not a pointer to an object.
    // It must not be dereferenced or freed; FontTypeOf turns it back.
    return reinterpret_cast<TObject*>(quintptr(FontType));
}

std::unique_ptr<TBitmap> LoadMark(const String& Name)
{
    auto mark = std::make_unique<TBitmap>();
    try {
        mark->LoadFromResourceName(0, Name);
        mark->SetTransparent(true);
    } catch (const EResNotFound&) {
        // A missing resource is tolerated: the mark stays null, and the users of it test for that.
        return nullptr;
    }
    return mark;
}

String Numbered(const char* Name, Integer N)
{
    return QString::fromLatin1(Name) + QString::number(N);
}

} // namespace

TzmoFontComboBox::TzmoFontComboBox(TComponent* AOwner)
    : TzmoCustomComboBox(AOwner)
    , FTrueTypeMark(LoadMark(QStringLiteral("ZMOTRUETYPE_FNT")))
    , FDeviceMark(LoadMark(QStringLiteral("ZMODEVICE_FNT")))
{
    if (!GetComponentState().Contains(csDesigning)) {
        FPreview = new TzmoFontPreview(this);
    }
    SetDropDownCount(12);
    SetWidth(150);
    TextIndent = 16;
    SetReadOnly(true);
    // Repeated here because the marks are loaded by now and this class's override takes effect, so
    // the rows become high enough for the true-type mark.
    SetItemHeight(ItemHeightForFont());
    FFontSetListener = AddFontSetListener([this] { RunGuarded([&] { Repopulate(); }); });
}

TzmoFontComboBox::~TzmoFontComboBox()
{
    // The listener captures this object, so it has to be gone before the object is.
    RemoveFontSetListener(FFontSetListener);
}

void TzmoFontComboBox::PublishProperties(TPropPublisher& p)
{
    p.Add("MRURegKey", &TzmoFontComboBox::GetMRURegKey, &TzmoFontComboBox::SetMRURegKey);
    p.Add("ShowMRU", &TzmoFontComboBox::GetShowMRU, &TzmoFontComboBox::SetShowMRU).Default(true);
    p.Event("OnClick", "TNotifyEvent", &TzmoFontComboBox::OnClick);
}

String TzmoFontComboBox::RegistryKey() const
{
    return FMRURegKey.isEmpty() ? DefaultMRUKey : FMRURegKey;
}

Integer TzmoFontComboBox::FontTypeOf(Integer Index) const
{
    return Integer(reinterpret_cast<quintptr>(GetItems()->GetObjects(Index)));
}

void TzmoFontComboBox::PopulateList()
{
    TStringList families;
    // Sorting is what makes dupIgnore work: a family reported twice is listed once.
    families.SetSorted(true);
    families.SetDuplicates(dupIgnore);
    for (const TFontFamilyInfo& family : ScreenFontFamilies())
        families.AddObject(family.Name, FontTypeObject(family.FontType));
    // Printers add no fonts of their own on this system.
    GetItems()->Assign(&families);
    if (!FShowMRU)
        return;
    // Holds the index of the last recent row, not their number: -1 for none, 4 for a full block.
    FMRUCount = -1;
    TRegistry registry;
    registry.OpenKey(RegistryKey(), true);
    // Read from the oldest to the newest, because each name is inserted at the top. With A in
    // Font0 and B in Font1, B goes in first and A lands above it, leaving FMRUCount at 1. Skipped
    // entries leave no gap in the list.
    for (Integer n = MRULimit - 1; n >= 0; --n) {
        const String name = registry.ReadString(Numbered("Font", n));
        if (!name.isEmpty() && GetItems()->IndexOf(name) >= 0) {
            Integer fontType = 0;
            try {
                if (registry.ValueExists(Numbered("FontType", n)))
                    fontType = registry.ReadInteger(Numbered("FontType", n));
            } catch (const ERegistryException&) {
            }
            GetItems()->InsertObject(0, name, FontTypeObject(fontType));
            ++FMRUCount;
        } else {
            registry.WriteString(Numbered("Font", n), String());
            registry.WriteInteger(Numbered("FontType", n), 0);
        }
    }
}

void TzmoFontComboBox::Repopulate()
{
    // Taken before the items are replaced, so that the selection can be found again by name; its
    // index may have shifted.
    const String text = GetText();
    FPopulating = true;
    // The flag is lowered on leaving the method, even through an exception. It also covers the
    // selection set below, keeping OnClick and the recent block out of a refill.
    auto populated = qScopeGuard([this] { FPopulating = false; });
    PopulateList();
    const Integer index = GetItems()->IndexOf(text);
    SetItemIndex(index >= 0 ? index : 0);
}

void TzmoFontComboBox::CreateWnd()
{
    inherited::CreateWnd();
    // The list is filled once, with the first window. A window recreated later, as after a font
    // change, does not read the registry again.
    if (!FPopulated && !GetComponentState().Contains(csDesigning)) {
        FPopulated = true;
        Repopulate();
    }
}

void TzmoFontComboBox::DropDown()
{
    inherited::DropDown();
    // Posted rather than called, so that the list index is set only after this method has
    // finished. An index of -1, with nothing selected, passes the test too.
    if (GetItemIndex() < 5)
        PostMessage(GetHandle(), WM_USER + 1, 0, 0);
    if (!FPreview)
        return;
    const Integer width = FPreview->GetWidth();
    const Integer height = FPreview->GetHeight();
    const TPoint origin = ClientToScreen(Point(0, 0));
    TPoint p = ClientToScreen(Point(GetWidth(), GetHeight()));
    p.X += 1;
    // The preview stands one pixel right of the box unless it would leave the screen. With a
    // 150-wide box at 1650, a preview of 200 and a screen of 1920, 1801 + 200 is too far, so it
    // moves to 1449.
    if (p.X + width > Screen->GetWidth())
        p.X = origin.X - width - 1;
    if (ListAbove())
        p.Y = origin.Y - height;
    FPreview->SetBounds(p.X, p.Y, width, height);
    if (GetItemIndex() >= 0)
        FPreview->ShowFont(GetItems()->GetStrings(GetItemIndex()));
    FPreview->HandleNeeded();
    FPreview->Show();
}

Integer TzmoFontComboBox::ItemHeightForFont() const
{
    const Integer height = inherited::ItemHeightForFont();
    if (FTrueTypeMark && FTrueTypeMark->GetHeight() + 1 >= height)
        return FTrueTypeMark->GetHeight() + 1;
    return height;
}

void TzmoFontComboBox::CloseUp()
{
    if (FPreview)
        FPreview->Hide();
    inherited::CloseUp();
    if (!FPopulating)
        PostMessage(GetHandle(), WM_USER + 2, 0, 0);
}

void TzmoFontComboBox::WMListClosed(TMessageView&)
{
    // Tested again because a refill may have begun between the posting in CloseUp and this
    // delivery.
    if (!FPopulating)
        RememberChoice();
}

void TzmoFontComboBox::Select()
{
    inherited::Select();
    if (OnClick && !FPopulating && !GetComponentState().Contains(csReading))
        OnClick(this);
}

void TzmoFontComboBox::RememberChoice()
{
    const Integer index = GetItemIndex();
    // Index 0 is already at the top, and a negative index means no choice.
    if (index <= 0 || !FShowMRU)
        return;
    TStrings* items = GetItems();
    const String name = items->GetStrings(index);
    // A recent font is listed twice, in the block and among the sorted families. The first match
    // finds the block's copy, so picking the lower row also counts as a recent font.
    const Integer first = items->IndexOf(name);
    TObject* fontType = items->GetObjects(first);
    if (first > FMRUCount) {
        // The sorted entry stays and a copy heads the block. When A to E fill it and K is chosen,
        // the insertion pushes E to index 5, where it is deleted; a shorter block grows by one
        // instead.
        items->InsertObject(0, name, fontType);
        if (FMRUCount >= MRULimit - 1)
            items->Delete(MRULimit);
        else
            ++FMRUCount;
    } else {
        // Already in the block, so it only moves up: C chosen from A, B, C gives C, A, B and
        // FMRUCount stays. Name and type were fetched above because the entry is deleted first.
        items->Delete(first);
        items->InsertObject(0, name, fontType);
    }
    SetItemIndex(0);
    WriteMRU();
}

void TzmoFontComboBox::WriteMRU()
{
    TRegistry registry;
    registry.OpenKey(RegistryKey(), true);
    // All five slots are written, the unused ones as an empty name and 0, so that older values do
    // not linger. PopulateList skips empty names.
    for (Integer n = 0; n < MRULimit; ++n) {
        const bool used = n <= FMRUCount;
        registry.WriteString(Numbered("Font", n), used ? GetItems()->GetStrings(n) : String());
        registry.WriteInteger(Numbered("FontType", n), used ? FontTypeOf(n) : 0);
    }
}

TBitmap* TzmoFontComboBox::MarkOf(Integer FontType) const
{
    // Tested first, so a font with both bits gets the true-type mark. The result may be null even
    // for a set bit, when the resource was not found; the combo keeps ownership.
    if (FontType & TRUETYPE_FONTTYPE)
        return FTrueTypeMark.get();
    if (FontType & DEVICE_FONTTYPE)
        return FDeviceMark.get();
    return nullptr;
}

// The mark at the left, centred vertically; returns nothing.
void TzmoFontComboBox::DrawMark(TCanvas* Canvas, Integer FontType, const TRect& Rect)
{
    if (TBitmap* mark = MarkOf(FontType))
        DrawTransparentBitmap(Canvas, Rect.Left + 1, Rect.Top + (Rect.Height() - mark->GetHeight()) / 2, mark);
}

void TzmoFontComboBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    TCanvas* canvas = GetCanvas();
    canvas->FillRect(Rect);
    if (Index < 0 || Index >= GetItems()->GetCount())
        return;
    const Integer fontType = FontTypeOf(Index);
    DrawMark(canvas, fontType, Rect);
    TBitmap* mark = MarkOf(fontType);
    const Integer textLeft = Rect.Left + (mark ? mark->GetWidth() + 2 : 15);
    const String name = GetItems()->GetStrings(Index);
    const TSize extent = canvas->TextExtent(name);
    canvas->TextOut(textLeft, Rect.Top + (Rect.Height() - extent.cy) / 2, name);
    canvas->GetPen()->SetColor(clBtnShadow);
    // The recent block is closed by a double line, one stroke near the bottom of its last row and
    // one at the top of the next. The test for FMRUCount >= 0 keeps the second stroke off row 0
    // when there are no recent fonts.
    if (Index == FMRUCount) {
        canvas->MoveTo(Rect.Left, Rect.Bottom - 2);
        canvas->LineTo(Rect.Right, Rect.Bottom - 2);
    } else if (Index == FMRUCount + 1 && FMRUCount >= 0) {
        canvas->MoveTo(Rect.Left, Rect.Top);
        canvas->LineTo(Rect.Right, Rect.Top);
    }
    // Drawing the highlighted row is what moves the preview along as the user goes through the
    // list.
    if (State.Contains(odSelected) && FPreview)
        FPreview->ShowFont(name);
}

void TzmoFontComboBox::PaintImage(TCanvas* Canvas, const TRect& Rect)
{
    inherited::PaintImage(Canvas, Rect);
    // A text that is not in the list has no known type and leaves the area blank.
    const Integer index = GetItems()->IndexOf(GetText());
    if (index >= 0)
        DrawMark(Canvas, FontTypeOf(index), Rect);
}

void zmoAddDialogButtons(TForm* Form, Integer Left, Integer Top, TButton*& OkB, TButton*& CancelB)
{
    OkB = AddControl<TButton>(Form, Form, Left, Top, 75, 25);
    OkB->SetCaption(ResourceText(1));
    OkB->SetDefault(true);
    OkB->SetModalResult(mrOk);
    CancelB = AddControl<TButton>(Form, Form, Left + 79, Top, 75, 25);
    CancelB->SetCaption(ResourceText(2));
    CancelB->SetCancel(true);
    CancelB->SetModalResult(mrCancel);
    // This takes the form's OnKeyDown, so a dialog that assigns its own handler afterwards loses
    // F1 unless it handles that key too.
    Form->OnKeyDown = [Form](TObject*, Word& Key, TShiftState) {
        if (Key == VK_F1)
            zmoResources()->Help(Form);
    };
}

TImage* AddResourcePicture(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top, const String& Name)
{
    auto* image = AddControl<TImage>(Parent, Owner, Left, Top, 32, 32);
    TBitmap picture;
    // A missing resource is not caught here, unlike in LoadMark: the exception reaches the caller,
    // with the image already created on Parent.
    picture.LoadFromResourceName(0, Name);
    image->GetPicture()->SetGraphic(&picture);
    image->SetTransparent(true);
    return image;
}
