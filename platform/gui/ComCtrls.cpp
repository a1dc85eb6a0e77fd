// Date picker, status bar, cool bar and toolbar.
#include "ComCtrls.h"
#include "StdCtrlsQt_p.h"
#include "Menus.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

// ---------------------------------------------------------------------------
// TDateTimePicker

namespace {

// Day 0 of a TDateTime; the whole part counts days from here and the fraction is the time of day.
const QDate DayZero(1899, 12, 30);

QDate QtDateOf(TDateTime Value)
{
    // Truncation drops the time: 2.75 is day 2, 1 January 1900. It rounds towards zero, so -1.25
    // is day -1, 29 December 1899.
    return DayZero.addDays(qint64(std::trunc(Value)));
}

TDateTime DayOf(const QDate& Date)
{
    return TDateTime(DayZero.daysTo(Date));
}

// The settings record's short date in Qt's notation.
String QtShortDateFormat()
{
    // In Qt's notation a capital M is the month and a small m the minutes, so both become M. With
    // "-" as DateSeparator, "yyyy/mm/dd" gives "yyyy-MM-dd".
    String format;
    for (QChar c : FormatSettings.ShortDateFormat) {
        if (c == u'/')
            format += FormatSettings.DateSeparator;
        else if (c == u'm' || c == u'M')
            format += u'M';
        else
            format += c;
    }
    return format;
}

// The picker's edit works by parts (year, month, day): a click selects the
// part under the pointer, so that typed digits replace it and go on to the
// next part when it is full; the selected part is highlighted only while
// the picker has the focus, however the focus leaves.
class TQtDateEdit : public QDateEdit {
public:
    // Clicks land on the inner line edit, not on the date edit itself, so they are watched through
    // an event filter.
    explicit TQtDateEdit(QWidget* Parent) : QDateEdit(Parent) { lineEdit()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // By the release the click has placed the cursor, and currentSection is the part it stands
        // in. Text selected by dragging is left alone, and the event still goes on to the base
        // class.
        if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && hasFocus()
            && !lineEdit()->hasSelectedText())
            setSelectedSection(currentSection());
        return QDateEdit::eventFilter(watched, event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        QDateEdit::keyPressEvent(event);
        // Enter selects the whole text, also when it moved the focus on.
        if (!hasFocus())
            lineEdit()->deselect();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QDateEdit::focusOutEvent(event);
        lineEdit()->deselect();
    }
};

} // namespace

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 186, 21);
    SetTabStop(true);
    SetParentColor(false);
    FDateTime = Now();
}

void TDateTimePicker::PublishProperties(TPropPublisher& p)
{
    p.Add("Date", &TDateTimePicker::GetDate, &TDateTimePicker::SetDate).TypeName("TDate");
    // DateTime is not stored because Date and Time already carry the same value between them.
    p.Add("DateTime", &TDateTimePicker::GetDateTime, &TDateTimePicker::SetDateTime).TypeName("TDateTime").Stored(false);
    p.Add("Kind", &TDateTimePicker::GetKind, &TDateTimePicker::SetKind).Default(dtkDate);
    p.Add("Time", &TDateTimePicker::GetTime, &TDateTimePicker::SetTime).TypeName("TTime");
    p.Event("OnChange", "TNotifyEvent", &TDateTimePicker::OnChange);
}

QWidget* TDateTimePicker::CreateWidget(const TCreateParams& Params)
{
    auto* edit = new TQtDateEdit(ParentWidgetOf(Params));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QtShortDateFormat());
    edit->setMinimumDate(QDate(1752, 9, 14));
    // The date is set before the signal is connected, so creating the widget does not count as a
    // change and OnChange stays quiet.
    edit->setDate(QtDateOf(FDateTime));
    QObject::connect(edit, &QDateEdit::dateChanged, edit, [this](const QDate& date) {
        RunGuarded([&] { WidgetDateChanged(DayOf(date)); });
    });
    ApplyControlLook(edit, GetFont(), GetColor(), true);
    return edit;
}

void TDateTimePicker::CMColorChanged(TMessageView&)
{
    // Without a widget there is nothing to do: CreateWidget applies the current font and colour
    // itself.
    if (Widget())
        ApplyControlLook(Widget(), GetFont(), GetColor(), true);
}

void TDateTimePicker::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // Claims arrows and characters for the picker, so that the arrow keys move within the date
    // instead of moving the focus.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// Brings the widget to FDateTime. setDate emits dateChanged, and FSyncing makes WidgetDateChanged
// ignore it; OnChange therefore runs for the user's changes but not for dates set by code.
void TDateTimePicker::ShowDateTime()
{
    if (auto* edit = static_cast<QDateEdit*>(Widget())) {
        FSyncing = true;
        edit->setDate(QtDateOf(FDateTime));
        FSyncing = false;
    }
}

void TDateTimePicker::WidgetDateChanged(TDateTime Day)
{
    if (FSyncing)
        return;
    // The widget knows whole days only, so the time of day is added back: 45000.75 with day 45001
    // picked becomes 45001.75.
    FDateTime = Day + GetTime();
    Change();
}

void TDateTimePicker::Change()
{
    if (OnChange)
        OnChange(this);
}

void TDateTimePicker::SetDateTime(TDateTime Value)
{
    FDateTime = Value;
    ShowDateTime();
}

TDateTime TDateTimePicker::GetDate() const
{
    return std::trunc(FDateTime);
}

void TDateTimePicker::SetDate(TDateTime Value)
{
    // Only the day is replaced; the time part of Value is dropped and the present time kept.
    SetDateTime(std::trunc(Value) + GetTime());
}

TDateTime TDateTimePicker::GetTime() const
{
    // The fraction counts forward from midnight even for days before day zero, hence the absolute
    // value: -1.25 has the time 0.25, six in the morning.
    return std::fabs(FDateTime - std::trunc(FDateTime));
}

void TDateTimePicker::SetTime(TDateTime Value)
{
    // The counterpart of SetDate: the day of Value is dropped and the present day kept.
    SetDateTime(GetDate() + std::fabs(Value - std::trunc(Value)));
}

// ---------------------------------------------------------------------------
// TStatusBar

void TStatusPanel::PublishProperties(TPropPublisher& p)
{
    p.Add("Alignment", &TStatusPanel::GetAlignment, &TStatusPanel::SetAlignment).Default(taLeftJustify);
    p.Add("Bevel", &TStatusPanel::GetBevel, &TStatusPanel::SetBevel).Default(pbLowered);
    p.Add("Style", &TStatusPanel::GetStyle, &TStatusPanel::SetStyle).Default(psText);
    p.Add("Text", &TStatusPanel::GetText, &TStatusPanel::SetText);
    p.Add("Width", &TStatusPanel::GetWidth, &TStatusPanel::SetWidth);
}

// Setting the same value again returns early, so it causes no repaint; the other panel setters do
// likewise.
void TStatusPanel::SetStyle(TStatusPanelStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Changed(false);
}

void TStatusPanel::SetText(const String& Value)
{
    if (FText == Value)
        return;
    FText = Value;
    Changed(false);
}

void TStatusPanel::SetWidth(Integer Value)
{
    if (FWidth == Value)
        return;
    FWidth = Value;
    // A new width moves the panels that follow, so the change is reported for all items, while the
    // other setters report just this one.
    Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value)
{
    if (FBevel == Value)
        return;
    FBevel = Value;
    Changed(false);
}

TStatusPanels::TStatusPanels(TStatusBar* StatusBar)
    : TCollection(TStatusPanel::StaticClass()), FStatusBar(StatusBar)
{
}

TPersistent* TStatusPanels::GetOwner() const
{
    return FStatusBar;
}

void TStatusPanels::Update(TCollectionItem*)
{
    // Changes to a single panel and to the whole list both repaint the whole bar, so the item
    // passed in is not needed.
    FStatusBar->Invalidate();
}

// The panel list receives the bar while the bar is still being built; its constructor only stores
// the pointer.
TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this))
{
    SetBounds(0, 0, 0, 19);
    SetColor(clBtnFace);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::PublishProperties(TPropPublisher& p)
{
    p.Add("Panels", &TStatusBar::GetPanels, &TStatusBar::SetPanels);
    p.Add("SimplePanel", &TStatusBar::GetSimplePanel, &TStatusBar::SetSimplePanel).Default(false);
    p.Add("SimpleText", &TStatusBar::GetSimpleText, &TStatusBar::SetSimpleText);
}

void TStatusBar::SetSimplePanel(bool Value)
{
    if (FSimplePanel == Value)
        return;
    FSimplePanel = Value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const String& Value)
{
    if (FSimpleText == Value)
        return;
    FSimpleText = Value;
    Invalidate();
}

// Panels are separated by two pixels; the top row stays free.
TRect TStatusBar::PanelRect(Integer Index) const
{
    const TRect client = GetClientRect();
    Integer left = 0;
    for (Integer i = 0; i < Index; ++i)
        left += FPanels->Items(i)->GetWidth();
    // The last panel runs to the bar's right edge whatever its Width says. With widths 50 and 80
    // on a bar 300 wide, panel 0 spans 0 to 48 and panel 1 spans 50 to 300.
    const bool last = Index == FPanels->GetCount() - 1;
    const Integer right = last ? client.Right : left + FPanels->Items(Index)->GetWidth();
    // The max keeps a panel narrower than the two-pixel gap from getting its right edge left of
    // its left one.
    return Rect(left, client.Top + 2, last ? right : std::max(left, right - 2), client.Bottom);
}

void TStatusBar::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(GetColor());
    // The background is filled while the brush still paints. The brush is cleared only afterwards,
    // so that text drawn later does not cover what lies behind it.
    canvas->FillRect(GetClientRect());
    canvas->SetFont(GetFont());
    canvas->GetBrush()->SetStyle(bsClear);
    // The rectangle comes in by value, so the shrinking that keeps the text off the bevel does not
    // reach the caller.
    auto drawPanel = [&](TRect r, const String& text, TAlignment alignment, TStatusPanelBevel bevel) {
        if (bevel != pbNone)
            DrawEdge(canvas->GetHandle(), r, bevel == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        InflateRect(r, -2, -1);
        UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        flags |= alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
        DrawText(canvas->GetHandle(), text, -1, r, flags);
    };
    // Simple mode shows the one text across the full width and leaves the panels undrawn; their
    // contents are kept for when it is turned off.
    if (FSimplePanel) {
        TRect r = GetClientRect();
        r.Top += 2;
        drawPanel(r, FSimpleText, taLeftJustify, pbNone);
        return;
    }
    for (Integer i = 0; i < FPanels->GetCount(); ++i) {
        TStatusPanel* panel = FPanels->Items(i);
        if (panel->GetStyle() == psText) {
            drawPanel(PanelRect(i), panel->GetText(), panel->GetAlignment(), panel->GetBevel());
            continue;
        }
        // A panel that is not psText gets its bevel with no text, then OnDrawPanel draws the
        // inside. The rectangle handed over is a pixel smaller on each side, leaving the bevel
        // outside it.
        drawPanel(PanelRect(i), String(), taLeftJustify, panel->GetBevel());
        if (OnDrawPanel) {
            TRect inside = PanelRect(i);
            InflateRect(inside, -1, -1);
            OnDrawPanel(this, panel, inside);
        }
    }
}

// ---------------------------------------------------------------------------
// TCoolBar

// Grip in front of each band's control.
constexpr Integer BandGrip = 10;

void TCoolBand::PublishProperties(TPropPublisher& p)
{
    p.Add("Break", &TCoolBand::GetBreak, &TCoolBand::SetBreak).Default(true);
    p.Add("Control", &TCoolBand::GetControl, &TCoolBand::SetControl);
    p.Add("MinHeight", &TCoolBand::GetMinHeight, &TCoolBand::SetMinHeight).Default(25);
    p.Add("Text", &TCoolBand::GetText, &TCoolBand::SetText);
}

void TCoolBand::SetControl(TWinControl* Value)
{
    FControl = Value;
    // The change reaches TCoolBands::Update and from there LayoutBands, which makes the bar the
    // control's parent and places it.
    Changed(true);
}

void TCoolBand::SetMinHeight(Integer Value)
{
    FMinHeight = Value;
    Changed(true);
}

void TCoolBand::SetBreak(bool Value)
{
    FBreak = Value;
    Changed(true);
}

void TCoolBand::SetText(const String& Value)
{
    FText = Value;
    Changed(false);
}

TCoolBands::TCoolBands(TCoolBar* CoolBar) : TCollection(TCoolBand::StaticClass()), FCoolBar(CoolBar) {}

TPersistent* TCoolBands::GetOwner() const
{
    return FCoolBar;
}

void TCoolBands::Update(TCollectionItem*)
{
    // Any change of a band, even of its text, lays out all bands again, since one band's height or
    // break can move the rows below.
    FCoolBar->LayoutBands();
}

TCoolBar::TCoolBar(TComponent* AOwner) : TCustomControl(AOwner), FBands(std::make_unique<TCoolBands>(this))
{
    FControlStyle.Include(csAcceptsControls);
    SetBounds(0, 0, 150, 75);
    SetColor(clBtnFace);
    SetAlign(alTop);
}

TCoolBar::~TCoolBar() = default;

void TCoolBar::PublishProperties(TPropPublisher& p)
{
    p.Add("Bands", &TCoolBar::GetBands, &TCoolBar::SetBands);
}

// A band with Break (or the first) starts a row; the bands of a row share
// its width equally and the row is as high as its tallest band.
TRect TCoolBar::BandRect(Integer Index) const
{
    // Walks row by row from the top, adding up row heights, until it reaches the row that holds
    // Index. Index must name an existing band, because the walk does not stop at the end of the
    // list.
    const Integer width = GetClientWidth();
    Integer top = 0;
    Integer rowStart = 0;
    auto rowHeight = [&](Integer from, Integer to) {
        Integer h = 0;
        for (Integer i = from; i < to; ++i)
            if (const TCoolBand* band = FBands->Items(i))
                h = std::max(h, band->GetMinHeight());
        return h;
    };
    // Returns the index just past the row that starts at from. The first band is taken without
    // looking at its Break, so a row holds at least one band and the walk moves on each time.
    auto rowEnd = [&](Integer from) {
        Integer to = from + 1;
        while (to < FBands->GetCount() && FBands->Items(to) && !FBands->Items(to)->GetBreak())
            ++to;
        return to;
    };
    while (true) {
        const Integer end = rowEnd(rowStart);
        if (Index < end) {
            const Integer count = end - rowStart;
            // Multiplying before dividing spreads the remainder and leaves no gap between bands:
            // three bands on a width of 100 get 0 to 33, 33 to 66 and 66 to 100.
            const Integer left = width * (Index - rowStart) / count;
            const Integer right = width * (Index - rowStart + 1) / count;
            return Rect(left, top, right, top + rowHeight(rowStart, end));
        }
        // With bands of MinHeight 25 and 30 in the first row, the second row starts at 30.
        top += rowHeight(rowStart, end);
        rowStart = end;
    }
}

void TCoolBar::LayoutBands()
{
    for (Integer i = 0; i < FBands->GetCount(); ++i) {
        const TCoolBand* band = FBands->Items(i);
        TWinControl* control = band ? band->GetControl() : nullptr;
        if (!control)
            continue;
        // The parent is set before the bounds, because the band's rectangle is in the bar's
        // coordinates. A control already on the bar is not parented again.
        if (control->GetParent() != this)
            control->SetParent(this);
        const TRect r = BandRect(i);
        // The control fills the band beyond the grip: a band from 0 to 150 puts it at 10 with a
        // width of 140.
        control->SetBounds(r.Left + BandGrip, r.Top, r.Width() - BandGrip, r.Height());
    }
    Invalidate();
}

void TCoolBar::WMSize(TWMSize& Message)
{
    // Bands share the client width, so a new size means a new layout; the message then goes on to
    // the inherited handlers.
    LayoutBands();
    inherited::Dispatch(Message.Message);
}

void TCoolBar::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(GetClientRect());
    for (Integer i = 0; i < FBands->GetCount(); ++i) {
        TRect r = BandRect(i);
        DrawEdge(canvas->GetHandle(), r, EDGE_ETCHED, BF_RECT);
        // The grip stands from 3 to 6 pixels into the band, inside the BandGrip pixels LayoutBands
        // keeps free of the control.
        TRect grip = Rect(r.Left + 3, r.Top + 3, r.Left + 6, r.Bottom - 3);
        DrawEdge(canvas->GetHandle(), grip, BDR_RAISEDINNER, BF_RECT);
    }
}

// ---------------------------------------------------------------------------
// TToolButton

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 23, 22);
}

void TToolButton::PublishProperties(TPropPublisher& p)
{
    p.Add("Caption", &TToolButton::GetCaption, &TToolButton::SetCaption);
    p.Add("Down", &TToolButton::GetDown, &TToolButton::SetDown).Default(false);
    p.Add("Grouped", &TToolButton::GetGrouped, &TToolButton::SetGrouped).Default(false);
    p.Add("Enabled", &TToolButton::GetEnabled, &TToolButton::SetEnabled).Default(true);
    p.Add("ImageIndex", &TToolButton::GetImageIndex, &TToolButton::SetImageIndex).Default(-1);
    p.Add("Style", &TToolButton::GetStyle, &TToolButton::SetStyle).Default(tbsButton);
    p.Add("Width", &TToolButton::GetWidth, &TToolButton::SetWidth);
}

TToolBar* TToolButton::ToolBar() const
{
    // Null without a parent or with a parent of another kind, so callers test the result.
    return dynamic_cast<TToolBar*>(GetParent());
}

void TToolButton::SetParent(TWinControl* AParent)
{
    // The old bar has to be read before the inherited call changes the parent. Both bars are then
    // laid out, the old one to close the gap and the new one to make room.
    TToolBar* old = ToolBar();
    inherited::SetParent(AParent);
    if (old)
        old->LayoutButtons();
    UpdateLayout();
}

void TToolButton::UpdateLayout()
{
    if (TToolBar* bar = ToolBar())
        bar->LayoutButtons();
}

void TToolButton::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    // LayoutButtons gives ordinary buttons the bar's ButtonWidth but leaves these two styles their
    // own width, so they start out narrow here. A Width set afterwards is kept.
    if (FStyle == tbsSeparator || FStyle == tbsDivider)
        SetWidth(8);
    UpdateLayout();
}

void TToolButton::SetDown(bool Value)
{
    // The mates are raised before this button goes down, so no two are down at once. Their calls
    // pass false and skip this branch, which ends the recursion.
    if (Value && InGroup())
        for (TToolButton* mate : GroupMates())
            mate->SetDown(false);
    if (FDown == Value)
        return;
    FDown = Value;
    Invalidate();
}

// A group is an unbroken run of buttons for which InGroup holds. Other buttons, such as a
// separator, divide runs: in A B | C D the mates of C are just D.
std::vector<TToolButton*> TToolButton::GroupMates() const
{
    TToolBar* bar = ToolBar();
    if (!bar)
        return {};
    std::vector<TToolButton*> group;
    bool mine = false;
    for (Integer i = 0; i < bar->ButtonCount(); ++i) {
        TToolButton* button = bar->Buttons(i);
        // Before this button is found, a button outside any group discards the run gathered so
        // far; after it, the run is complete and the search ends.
        if (!button->InGroup()) {
            if (mine)
                break;
            group.clear();
            continue;
        }
        if (button == this)
            mine = true;
        else
            group.push_back(button);
    }
    // This button itself is left out. If it was never met in a run, the last run gathered is not
    // its own and an empty list is returned.
    return mine ? group : std::vector<TToolButton*>{};
}

void TToolButton::CMTextChanged(TMessageView&)
{
    Invalidate();
}

// A check button toggles before OnClick runs; a grouped one stays down.
void TToolButton::Click()
{
    // A grouped button that is already down goes up only with AllowAllUp; otherwise the click sets
    // it down again, which changes nothing.
    if (InGroup())
        SetDown(!(FDown && AllowAllUp));
    else if (FStyle == tbsCheck)
        SetDown(!FDown);
    // The inherited Click comes after the change of state, so a handler that reads Down sees the
    // new value, and before the menu opens.
    inherited::Click();
    if (FStyle == tbsDropDown && DropdownMenu) {
        // The menu opens at the button's lower left corner, converted to screen coordinates for
        // Popup.
        const TPoint p = ClientToScreen(Point(0, GetHeight()));
        DropdownMenu->Popup(p.X, p.Y);
    }
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Separators and dividers never look pressed, yet the inherited handling still gets the event.
    if (Button == mbLeft && FStyle != tbsSeparator && FStyle != tbsDivider) {
        FPressed = true;
        Invalidate();
    }
    inherited::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The release of whichever mouse button ends the pressed look, before the inherited handling
    // runs.
    if (FPressed) {
        FPressed = false;
        Invalidate();
    }
    inherited::MouseUp(Button, Shift, X, Y);
}

void TToolButton::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TRect r = GetClientRect();
    if (FStyle == tbsSeparator || FStyle == tbsDivider) {
        if (FStyle == tbsDivider) {
            TRect line = Rect(r.Width() / 2 - 1, r.Top, r.Width() / 2 + 1, r.Bottom);
            DrawEdge(canvas->GetHandle(), line, EDGE_ETCHED, BF_LEFT);
        }
        return;
    }
    TToolBar* bar = ToolBar();
    const bool sunken = FPressed || FDown;
    TRect frame = r;
    // A flat bar leaves out only the raised frame; pressed or down buttons keep their sunken one.
    // A button without a bar has a frame but neither image nor caption, since both depend on the
    // bar.
    if (sunken)
        DrawEdge(canvas->GetHandle(), frame, BDR_SUNKENOUTER, BF_RECT);
    else if (!bar || !bar->GetFlat())
        DrawEdge(canvas->GetHandle(), frame, BDR_RAISEDINNER, BF_RECT);
    // Image and caption move one pixel right and down while sunken.
    const Integer shift = sunken ? 1 : 0;
    TCustomImageList* images = bar ? bar->GetImages() : nullptr;
    const bool showCaption = bar && bar->GetShowCaptions();
    Integer imageHeight = 0;
    // An index outside the list draws no image, and imageHeight stays 0 so the caption gets the
    // full height.
    if (images && FImageIndex >= 0 && FImageIndex < images->Count()) {
        imageHeight = images->GetHeight();
        const Integer x = (r.Width() - images->GetWidth()) / 2 + shift;
        // Without captions the image is centred: 16 pixels on a 22-pixel button start at 3, or 4
        // when sunken. With captions it keeps to the top and the text begins 3 pixels below the
        // image's height.
        const Integer y = (showCaption ? 3 : (r.Height() - imageHeight) / 2) + shift;
        images->Draw(canvas, x, y, FImageIndex, GetEnabled());
    }
    if (!showCaption)
        return;
    // The bar's font goes in before the grey colour, since setting it later would undo the colour
    // of a disabled button.
    canvas->SetFont(bar->GetFont());
    if (!GetEnabled())
        canvas->GetFont()->SetColor(clGrayText);
    canvas->GetBrush()->SetStyle(bsClear);
    TRect text = Rect(1 + shift, (imageHeight ? imageHeight + 3 : 0) + shift, r.Right - 1 + shift, r.Bottom - 1 + shift);
    DrawText(canvas->GetHandle(), GetCaption(), -1, text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

// ---------------------------------------------------------------------------
// TToolBar

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle.Include(csAcceptsControls);
    SetBounds(0, 0, 150, 29);
    SetColor(clBtnFace);
    SetAlign(alTop);
}

void TToolBar::PublishProperties(TPropPublisher& p)
{
    p.Add("ButtonHeight", &TToolBar::GetButtonHeight, &TToolBar::SetButtonHeight).Default(22);
    p.Add("ButtonWidth", &TToolBar::GetButtonWidth, &TToolBar::SetButtonWidth).Default(23);
    p.Add("Flat", &TToolBar::GetFlat, &TToolBar::SetFlat).Default(false);
    p.Add("Images", &TToolBar::GetImages, &TToolBar::SetImages);
    p.Add("ShowCaptions", &TToolBar::GetShowCaptions, &TToolBar::SetShowCaptions).Default(false);
}

void TToolBar::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    Invalidate();
}

void TToolBar::SetButtonWidth(Integer Value)
{
    FButtonWidth = Value;
    LayoutButtons();
}

void TToolBar::SetButtonHeight(Integer Value)
{
    FButtonHeight = Value;
    LayoutButtons();
}

void TToolBar::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    // The notification moves from the old list to the new one, so that Notification hears when the
    // list in use is destroyed.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // Drops the pointer when the image list goes away; painting would otherwise use a destroyed
    // object.
    if (Operation == opRemove && AComponent == FImages)
        FImages = nullptr;
}

void TToolBar::SetShowCaptions(bool Value)
{
    if (FShowCaptions == Value)
        return;
    FShowCaptions = Value;
    Invalidate();
}

Integer TToolBar::ButtonCount() const
{
    Integer count = 0;
    // Counts only children that are tool buttons, each successful cast adding 1, so other controls
    // on the bar take no number.
    for (Integer i = 0; i < ControlCount(); ++i)
        count += dynamic_cast<TToolButton*>(Controls(i)) != nullptr;
    return count;
}

TToolButton* TToolBar::Buttons(Integer Index) const
{
    for (Integer i = 0; i < ControlCount(); ++i)
        if (auto* button = dynamic_cast<TToolButton*>(Controls(i)); button && Index-- == 0)
            return button;
    return nullptr;
}

void TToolBar::LayoutButtons()
{
    // Setting bounds below can lead back here, for instance through WMSize; the flag makes such
    // nested calls return, and the layout already running finishes the job.
    if (FLayingOut)
        return;
    FLayingOut = true;
    Integer x = 0;
    Integer y = 0;
    for (Integer i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        // Hidden controls take no room, and a hidden button's Wrap is ignored too.
        if (!control->GetVisible())
            continue;
        auto* button = dynamic_cast<TToolButton*>(control);
        if (!button) {
            // Other controls keep their size, centred on the buttons' row.
            control->SetBounds(x, y + std::max(0, (FButtonHeight - control->GetHeight()) / 2), control->GetWidth(),
                               control->GetHeight());
            x += control->GetWidth();
            continue;
        }
        const bool gap = button->GetStyle() == tbsSeparator || button->GetStyle() == tbsDivider;
        // Two buttons, a separator 8 wide and a third button, with ButtonWidth 23, land at 0, 23,
        // 46 and 54.
        const Integer width = gap ? button->GetWidth() : FButtonWidth;
        button->SetBounds(x, y, width, FButtonHeight);
        x += width;
        // Rows break only after a button with Wrap, not at the bar's right edge.
        if (button->Wrap) {
            x = 0;
            y += FButtonHeight;
        }
    }
    FLayingOut = false;
    Invalidate();
}

void TToolBar::WMSize(TWMSize& Message)
{
    LayoutButtons();
    inherited::Dispatch(Message.Message);
}

// ---------------------------------------------------------------------------
// TUpDown

TUpDown::TUpDown(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 16, 24);
}

void TUpDown::PublishProperties(TPropPublisher& p)
{
    p.Add("Associate", &TUpDown::GetAssociate, &TUpDown::SetAssociate);
    p.Add("Max", &TUpDown::GetMax, &TUpDown::SetMax).Default(100);
    p.Add("Min", &TUpDown::GetMin, &TUpDown::SetMin).Default(0);
    p.Add("Position", &TUpDown::GetPosition, &TUpDown::SetPosition).Default(0);
}

void TUpDown::SetAssociate(TWinControl* Value)
{
    // Free notification follows the associate, so Notification can clear the pointer when that
    // control is destroyed.
    if (FAssociate)
        FAssociate->RemoveFreeNotification(this);
    FAssociate = Value;
    if (!FAssociate)
        return;
    FAssociate->FreeNotification(this);
    // The control joins the associate's parent first, because the associate's position is given in
    // that parent's coordinates. It then stands against the right edge with the same height,
    // keeping its own width.
    SetParent(FAssociate->GetParent());
    SetBounds(FAssociate->GetLeft() + FAssociate->GetWidth(), FAssociate->GetTop(), GetWidth(), FAssociate->GetHeight());
    // Replaces the associate's text with the present position.
    ShowPosition();
}

void TUpDown::SetMin(Integer Value)
{
    FMin = Value;
    // Setting the same position again pulls it into the new range and refreshes the associate's
    // text.
    SetPosition(FPosition);
}

void TUpDown::SetMax(Integer Value)
{
    FMax = Value;
    SetPosition(FPosition);
}

void TUpDown::SetPosition(Integer Value)
{
    // std::clamp needs its lower bound first, but Min may pass Max for a moment while the two are
    // set one after the other. Sorting them covers that: Min 200 with Max still 100 allows 100 to
    // 200.
    FPosition = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
    ShowPosition();
}

void TUpDown::ShowPosition()
{
    if (FAssociate)
        FAssociate->SetText(IntToStr(FPosition));
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FAssociate)
        FAssociate = nullptr;
}

// The upper half steps up, the lower half down.
void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // The number typed into the associate is the starting point, not the last position: with 41
    // typed over 7, a click on the upper half gives 42.
    ReadAssociate();
    // At a height of 24, Y from 0 to 11 steps up and from 12 on steps down; SetPosition stops the
    // step at either end of the range.
    SetPosition(FPosition + (Y < GetHeight() / 2 ? 1 : -1));
    // OnClick runs after the step, so a handler sees the new Position and text.
    if (OnClick)
        OnClick(this);
}

void TUpDown::ReadAssociate()
{
    if (!FAssociate)
        return;
    bool ok = false;
    // Blanks around the number are accepted. Text that is no integer leaves FPosition as it was,
    // so the next step overwrites it.
    const Integer typed = FAssociate->GetText().trimmed().toInt(&ok);
    if (ok)
        FPosition = std::clamp(typed, std::min(FMin, FMax), std::max(FMin, FMax));
}

void TUpDown::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TRect r = GetClientRect();
    // The arrows meet at half the height, matching the halves MouseDown tells apart.
    const Integer middle = r.Height() / 2;
    TRect up = Rect(r.Left, r.Top, r.Right, middle);
    TRect down = Rect(r.Left, middle, r.Right, r.Bottom);
    DrawFrameControl(canvas->GetHandle(), up, DFC_SCROLL, DFCS_SCROLLUP);
    DrawFrameControl(canvas->GetHandle(), down, DFC_SCROLL, DFCS_SCROLLDOWN);
}
