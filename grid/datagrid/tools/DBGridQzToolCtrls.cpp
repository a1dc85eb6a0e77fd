// The tool controls' resource module and the scroll-bar panel control.
#include "DBGridQzGrid_p.h"
#include "DBGridQzToolCtrls.h"

#include "Cleanup.h"
#include "Clipbrd.h"
#include "DBGridQzGrid.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzImpExp.h"
#include "DBGridQzSearch.h"
#include "DBGridQzSelection.h"
#include "DBGridQzStyle.h"
#include "Dialogs.h"
#include "Themes.h"
#include "ToolCtrlsQz.h"

namespace {

// One module is shared by the navigators and search panels, which fetch images and the copy menu
// from it through DBGridQzRes. It exists from InitializeDBGridQzToolCtrls until
// FinalizeDBGridQzToolCtrls and is null outside that span. The scroll-bar panel constructor and
// the paint code use it without a null test, so it must be made before the first grid control and
// outlive the last one.
TDBGridQzRes* Resources = nullptr;

// The widths the layout gives the separators: the first one a gap with a
// line, the others none.
constexpr Integer FirstSeparatorWidth = 7;
// The strip's frame line along its top, outside the client area.
constexpr Integer FrameTop = 1;
// Auto-repeat of Prior and Next: the first delay, then the pace.
constexpr Cardinal RepeatDelay = 400;
constexpr Cardinal RepeatInterval = 100;

// The parts' height: the panel control's, less the frame line.
Integer PartHeight(TWinControl* Panel)
{
    // Taken from the panel and not from the navigator, because WantedWidth needs the height before
    // the navigator has been given its bounds. A panel 17 pixels high gives 16, which is also the
    // width of a button; a panel of height 0 gives 0 and not -1.
    return std::max(Panel->GetClientHeight() - FrameTop, 0);
}

// A throwaway bitmap supplies the canvas, so text can be measured without a window handle. Widths
// fit only if the painting method uses the same font and the same padding blanks.
Integer TextWidthIn(TFont* Font, const String& Text)
{
    TBitmap measure;
    measure.GetCanvas()->SetFont(Font);
    return measure.GetCanvas()->TextWidth(Text);
}

// GDI brushes need plain red, green and blue values; ColorToRGB first resolves system colours such
// as clHighlight, which are indexes and not colour values.
COLORREF RgbOf(TColor Color)
{
    return COLORREF(ColorToRGB(Color));
}

String AggregateValueText(const Variant& Value)
{
    return VarToStr(Value);
}

// A list of Size x Size images cut from the strip bitmap Name, fuchsia
// transparent.
TImageList* MakeImageList(TComponent* Owner, const char* Name, Integer Size)
{
    // The list starts empty and gets its name here; the pixels come later from LoadStrip. Owner
    // frees it.
    auto* list = new TImageList(Owner, Size, Size);
    list->SetName(QString::fromLatin1(Name));
    return list;
}

// An image's index is its place in the strip. PaintButtonFace draws with the button's own index, 0
// to 9, and the search panel with numbers up to 14 at least, so reordering a strip changes what
// the buttons show.
void LoadStrip(TImageList* List, const char* Bitmap)
{
    TBitmap strip;
    strip.LoadFromResourceName(0, QString::fromLatin1(Bitmap));
    List->AddMasked(&strip, clFuchsia);
}

} // namespace

// ---------------------------------------------------------------------------
// TDBGridQzRes

TDBGridQzRes::TDBGridQzRes(TComponent* AOwner) : TDataModule(AOwner)
{
    // The lists, the menu and its item are created with the module as owner, so deleting the
    // module frees them. The six lists must exist before the LoadStrip calls at the end fill them.
    SetName(QStringLiteral("DBGridQzRes"));
    IMList10 = MakeImageList(this, "IMList10", 10);
    IMList10D = MakeImageList(this, "IMList10D", 10);
    IMList12_D = MakeImageList(this, "IMList12_D", 12);
    IMList12 = MakeImageList(this, "IMList12", 12);
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Copy1 = new TMenuItem(this);
    Copy1->SetName(QStringLiteral("Copy1"));
    Copy1->SetCaption(QStringLiteral("Copy"));
    Copy1->OnClick = [this](TObject* Sender) { Copy1Click(Sender); };
    PopupMenu1->GetItems()->Add(Copy1);
    IMList10Bmp = MakeImageList(this, "IMList10Bmp", 10);
    IMList10DBmp = MakeImageList(this, "IMList10DBmp", 10);
    LoadStrip(IMList10, "NAVQZ10");
    LoadStrip(IMList10D, "NAVQZ10D");
    LoadStrip(IMList12_D, "NAVQZ12D");
    LoadStrip(IMList12, "NAVQZ12");
    LoadStrip(IMList10Bmp, "NAVQZ10BMP");
    LoadStrip(IMList10DBmp, "NAVQZ10DBMP");
}

// The item's hint carries the text to copy: AggregationClick stores the clicked value there just
// before it opens the menu.
void TDBGridQzRes::Copy1Click(TObject*)
{
    Clipboard()->SetAsText(Copy1->GetHint());
}

TDBGridQzRes* DBGridQzRes()
{
    return Resources;
}

// A repeated call keeps the existing module, so image pointers already handed to navigators stay
// valid.
void InitializeDBGridQzToolCtrls()
{
    if (!Resources)
        Resources = new TDBGridQzRes(nullptr);
}

void FinalizeDBGridQzToolCtrls()
{
    delete Resources;
    // Cleared so that a second call deletes null, which does nothing, and a later Initialize
    // builds a new module.
    Resources = nullptr;
}

String NavigatorButtonHintQz(TNavigateBtnQz Button)
{
    // Indexed by the enumeration value, so the order must match TNavigateBtnQz, and Button must
    // lie between 0 and 9. UpdateVisibility falls back on these texts where FHints has no entry or
    // an empty one.
    static const char* const hints[] = {"First record", "Prior record", "Next record", "Last record",
                                        "Insert record", "Delete record", "Edit record", "Post edit",
                                        "Cancel edit", "Refresh data"};
    return QString::fromLatin1(hints[Button]);
}

// ---------------------------------------------------------------------------
// TDBGridQzScrollBarPanelControl

TDBGridQzScrollBarPanelControl::TDBGridQzScrollBarPanelControl(TCustomDBGridQz* Grid, Integer Orientation)
    : TGridScrollBarPanelControlQz(Grid, Orientation == 0 ? sbHorizontal : sbVertical), FGrid(Grid)
{
    // Horizontal and vertical bars both get a navigator, but it is shown just for orientation 0.
    // SetShown comes last because it can trigger a layout, which needs the navigator's parent and
    // images in place.
    FNavigator = new TDBGridQzNavigatorPanel(this, Grid);
    FNavigator->SetFlat(true);
    const bool themed = ThemesEnabledQz();
    FNavigator->SetImageLists(themed ? DBGridQzRes()->IMList10 : DBGridQzRes()->IMList10Bmp,
                              themed ? DBGridQzRes()->IMList10D : DBGridQzRes()->IMList10DBmp);
    FNavigator->SetParentColor(true);
    FNavigator->SetDoubleBuffered(true);
    FNavigator->SetParent(this);
    FNavigator->SetShown(Orientation == 0);
}

// UpdateInfo asks for a new layout only when the wanted width differs from the present one; the
// Resize after it lays out the bar in either case.
void TDBGridQzScrollBarPanelControl::NavigatorChanged()
{
    FNavigator->UpdateInfo();
    Resize();
}

void TDBGridQzScrollBarPanelControl::UpdateNavigatorButtons()
{
    FNavigator->UpdateButtons();
}

// The navigator at the start of the reading direction, the bar beside it.
void TDBGridQzScrollBarPanelControl::Resize()
{
    // The bar is moved relative to its present bounds, so this relies on the inherited call
    // putting it back to its full size first; on bounds already narrowed the shift would be
    // applied twice. With a 300 pixel panel and a wanted width of 80, the bar ends at left 80 and
    // width 220. Mirrored, the bar takes 0 to 220 and the navigator starts at 220.
    inherited::Resize();
    if (!FNavigator || !FNavigator->GetVisible())
        return;
    TControlScrollBarQz* bar = GetScrollBar();
    const Integer width = FNavigator->WantedWidth();
    const Integer height = GetClientHeight();
    if (!FGrid->UseRightToLeftAlignment()) {
        FNavigator->SetBounds(0, 0, width, height);
        bar->SetBounds(bar->GetLeft() + width, bar->GetTop(), bar->GetWidth() - width, bar->GetHeight());
    } else {
        bar->SetBounds(0, bar->GetTop(), GetClientWidth() - width, bar->GetHeight());
        FNavigator->SetBounds(GetClientWidth() - width, 0, width, height);
    }
}

// ---------------------------------------------------------------------------
// TNavButtonQz

TNavButtonQz::TNavButtonQz(TComponent* AOwner, Integer Index) : TSpeedButton(AOwner), FIndex(Index)
{
    // The same control class serves as command button, separator and text box; the owning panel
    // decides the look through OnCustomPaint. Index is the command number, or -1 for navigator
    // parts that carry no command.
    SetColor(clMenu);
}

void TNavButtonQz::Paint()
{
    if (OnCustomPaint)
        OnCustomPaint(this, GetCanvas());
    else
        inherited::Paint();
}

// Starts auto-repeat after the normal press handling. The timer is made on the first press of a
// repeating button and reused afterwards, with the button as its owner.
void TNavButtonQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    if (!FAutoRepeat || Button != mbLeft || !GetEnabled())
        return;
    if (!FRepeatTimer) {
        FRepeatTimer = new TTimer(this);
        FRepeatTimer->OnTimer = [this](TObject* Sender) { RepeatTick(Sender); };
    }
    // Switching off, setting the delay and switching on again restarts the countdown. The interval
    // must be set anew because RepeatTick left it at the faster pace during the previous press.
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetInterval(RepeatDelay);
    FRepeatTimer->SetEnabled(true);
}

void TNavButtonQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Stopped before the inherited handling, which issues the click itself: a click handler that
    // shows a dialog keeps processing messages, and a running timer would then fire further
    // clicks.
    StopRepeat();
    inherited::MouseUp(Button, Shift, X, Y);
}

// The first tick comes after RepeatDelay and switches to RepeatInterval, so a held button clicks
// after about 400, 500, 600 milliseconds and so on. While IsHeld answers false the tick does
// nothing, but the timer runs on, so repeating resumes if the button counts as held again.
void TNavButtonQz::RepeatTick(TObject*)
{
    FRepeatTimer->SetInterval(RepeatInterval);
    if (!IsHeld())
        return;
    try {
        Click();
    } catch (...) {
        // Moving the data set can raise an error, for instance when a pending edit cannot be
        // posted. The timer stops before the error travels on; otherwise the next tick would
        // repeat the failing move and raise it again.
        StopRepeat();
        throw;
    }
}

void TNavButtonQz::StopRepeat()
{
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
}

// ---------------------------------------------------------------------------
// TNavDataLinkQz

TNavDataLinkQz::TNavDataLinkQz(TDBGridQzNavigatorPanel* Navigator) : FNavigator(Navigator)
{
    SetVisualControl(true);
}

TNavDataLinkQz::~TNavDataLinkQz() = default;

// The three link events end in the same place: UpdateButtons works out the enabled states, texts
// and widths afresh, so the link passes no details on.
void TNavDataLinkQz::ActiveChanged()
{
    FNavigator->UpdateButtons();
}

void TNavDataLinkQz::DataSetChanged()
{
    FNavigator->UpdateButtons();
}

void TNavDataLinkQz::EditingChanged()
{
    FNavigator->UpdateButtons();
}

// ---------------------------------------------------------------------------
// TDBGridQzNavigatorPanel: parts and settings

TDBGridQzNavigatorPanel::TDBGridQzNavigatorPanel(TDBGridQzScrollBarPanelControl* Owner, TCustomDBGridQz* Grid)
    : TCustomControl(Owner), FGrid(Grid), FPanel(Owner), FDataLink(std::make_unique<TNavDataLinkQz>(this)),
      FHints(std::make_unique<TStringList>())
{
    // Without this exclusion the control's name would become its caption. The panel then starts
    // hidden and builds its parts; it appears through SetShown.
    FControlStyle.Exclude(csSetCaption);
    SetVisible(false);
    // Makes one part, owned by and parented to this panel, and routes its painting to the given
    // method. The method pointer is captured by value, since it has to outlive this constructor.
    const auto makePart = [this](Integer Index, void (TDBGridQzNavigatorPanel::*Paint)(TNavButtonQz*, TCanvas*)) {
        auto* part = new TNavButtonQz(this, Index);
        part->OnCustomPaint = [this, Paint](TNavButtonQz* Button, TCanvas* Canvas) { (this->*Paint)(Button, Canvas); };
        part->SetParent(this);
        return part;
    };
    FRecordsInfo = makePart(-1, &TDBGridQzNavigatorPanel::PaintRecordsInfo);
    FSeparators[0] = makePart(-1, &TDBGridQzNavigatorPanel::PaintSeparator);
    // The loop index is at once the array position, the TNavigateBtnQz value and the image number.
    // Auto-repeat is limited to Prior and Next, so that holding Delete or Insert cannot repeat the
    // action.
    for (Integer i = 0; i < 10; ++i) {
        TNavButtonQz* button = makePart(i, &TDBGridQzNavigatorPanel::PaintButtonFace);
        button->SetAutoRepeat(i == nbPriorQz || i == nbNextQz);
        button->SetShowHint(true);
        button->OnClick = [this, i](TObject*) { ButtonClick(TNavigateBtnQz(i)); };
        FButtons[i] = button;
    }
    // The separators before the search panel and the aggregation box take
    // no room.
    FSeparators[1] = makePart(-1, &TDBGridQzNavigatorPanel::PaintSeparator);
    FSeparators[1]->SetBounds(0, 0, 0, 0);
    FSeparators[2] = makePart(-1, &TDBGridQzNavigatorPanel::PaintSeparator);
    // The zero width set here lasts: ArrangeParts places this separator with its current width and
    // WantedWidth adds that same width. ArrangeParts does not place separator 1 at all.
    FSeparators[2]->SetBounds(0, 0, 0, 0);
    FAggregation = makePart(-1, &TDBGridQzNavigatorPanel::PaintAggregation);
    FAggregation->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
        if (Button == mbLeft)
            AggregationClick(X, Y);
    };
    // Editing the hint list in place thus reaches the buttons too, because UpdateVisibility also
    // hands out the hints.
    FHints->OnChange = [this](TObject*) { UpdateVisibility(); };
    UpdateVisibility();
}

// The link goes first, so that leaving its data source tells nobody.
TDBGridQzNavigatorPanel::~TDBGridQzNavigatorPanel()
{
    FDataLink.reset();
}

// Before the grid has a window, just the flag and the visibility are stored. Otherwise the texts
// and widths are refreshed first, so that the panel's Resize works with current numbers; when
// hiding, that Resize lets the bar have the room back.
void TDBGridQzNavigatorPanel::SetShown(bool Value)
{
    FShown = Value;
    SetVisible(Value);
    // The grid asks again once its window exists.
    if (!FGrid->HandleAllocated())
        return;
    if (Value)
        UpdateButtons();
    FPanel->Resize();
}

// The old source is released before the link moves on, while GetDataSource still answers it. The
// free notification on the new one lets Notification unhook the link if that source is destroyed
// first. Null is accepted and disables the buttons through UpdateButtons.
void TDBGridQzNavigatorPanel::SetDataSource(TDataSource* Value)
{
    if (Value == GetDataSource())
        return;
    if (GetDataSource())
        GetDataSource()->RemoveFreeNotification(this);
    FDataLink->SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
    UpdateButtons();
}

void TDBGridQzNavigatorPanel::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // FDataLink is tested because it is null once the destructor has reset it. Dropping the source
    // here keeps the link from pointing at a destroyed object.
    if (Operation == opRemove && FDataLink && AComponent == GetDataSource())
        FDataLink->SetDataSource(nullptr);
}

void TDBGridQzNavigatorPanel::SetLineColor(TColor Value)
{
    if (Value == FLineColor)
        return;
    FLineColor = Value;
    Invalidate();
}

void TDBGridQzNavigatorPanel::SetVisibleButtons(TNavButtonSetQz Value)
{
    FVisibleButtons = Value;
    // Visibility comes before width, since WantedWidth counts the visible buttons.
    UpdateVisibility();
    UpdateWidth();
    Invalidate();
}

void TDBGridQzNavigatorPanel::SetVisibleItems(TGridSBItemsQz Value)
{
    FVisibleItems = Value;
    // The items steer content as well as visibility: UpdateAggregation leaves its text empty
    // unless gsbiSelAggregationInfoQz is in the set. Texts are therefore rebuilt from the new
    // FVisibleItems before the layout.
    UpdateInfo();
    UpdateVisibility();
    UpdateWidth();
    Invalidate();
    FGrid->Invalidate();
}

void TDBGridQzNavigatorPanel::SetFlat(bool Value)
{
    FFlat = Value;
    for (TNavButtonQz* button : FButtons)
        button->SetFlat(Value);
}

// The pointers are kept and not freed by this method, so the lists must live as long as the panel
// paints. With a null list PaintButtonFace draws the face without an image.
void TDBGridQzNavigatorPanel::SetImageLists(TCustomImageList* Enabled, TCustomImageList* Disabled)
{
    FImages = Enabled;
    FDisabledImages = Disabled;
    Invalidate();
}

void TDBGridQzNavigatorPanel::SetHints(TStrings* Value)
{
    // Assign copies the strings and fires OnChange, which updates the buttons' hints; no further
    // call is needed.
    FHints->Assign(Value);
}

void TDBGridQzNavigatorPanel::SetEmbeddedSearchPanel(TDBGridSearchPanelControlQz* Value)
{
    if (Value == FSearchPanel)
        return;
    // The old search panel is let go only if it is still a child here; one that has since moved to
    // another parent keeps that parent. It is detached, not deleted.
    if (FSearchPanel && FSearchPanel->GetParent() == this)
        FSearchPanel->SetParent(nullptr);
    FSearchPanel = Value;
    if (FSearchPanel) {
        FSearchPanel->SetParent(this);
        // Just the name and character set follow the grid. The colour stays the edit's own,
        // because the edit switches it itself when it gains the focus.
        FSearchPanel->GetFindEdit()->GetFont()->SetName(FGrid->GetFont()->GetName());
        FSearchPanel->GetFindEdit()->GetFont()->SetCharset(FGrid->GetFont()->GetCharset());
    }
    UpdateVisibility();
    UpdateWidth();
}

void TDBGridQzNavigatorPanel::CMFontChanged(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    if (!FSearchPanel)
        return;
    FSearchPanel->GetFindEdit()->GetFont()->SetName(FGrid->GetFont()->GetName());
    FSearchPanel->GetFindEdit()->GetFont()->SetCharset(FGrid->GetFont()->GetCharset());
}

// The parts paint from state kept in this panel, such as texts, image lists, line colour and
// flatness, so a change here must repaint them too. The loop also reaches an embedded search
// panel.
void TDBGridQzNavigatorPanel::Invalidate()
{
    inherited::Invalidate();
    for (Integer i = 0; i < ControlCount(); ++i)
        Controls(i)->Invalidate();
}

// ---------------------------------------------------------------------------
// Visibility, layout and width

void TDBGridQzNavigatorPanel::UpdateVisibility()
{
    // Derives the visibility of the parts from the chosen items, the chosen buttons and the
    // aggregation text. A button needs both gsbiNavigator and its own entry in FVisibleButtons.
    // With three custom hints, buttons 0 to 2 take them unless empty, and 3 to 9 use the built-in
    // texts. The layout comes last because it skips hidden parts.
    const bool info = FVisibleItems.Contains(gsbiRecordsInfoQz);
    bool anyButton = false;
    for (Integer i = 0; i < 10; ++i) {
        const bool visible = FVisibleItems.Contains(gsbiNavigator) && FVisibleButtons.Contains(TNavigateBtnQz(i));
        FButtons[i]->SetVisible(visible);
        anyButton |= visible;
        const String custom = i < FHints->GetCount() ? FHints->GetStrings(i) : String();
        FButtons[i]->SetHint(custom.isEmpty() ? NavigatorButtonHintQz(TNavigateBtnQz(i)) : custom);
    }
    FRecordsInfo->SetVisible(info);
    // The line divides the count box from the buttons, so it goes when either side is absent.
    FSeparators[0]->SetVisible(info && anyButton);
    FSeparators[1]->SetVisible(FSearchPanel && (info || anyButton));
    const bool aggregation = FVisibleItems.Contains(gsbiSelAggregationInfoQz) && !FAggregationText.isEmpty();
    FSeparators[2]->SetVisible(aggregation);
    FAggregation->SetVisible(aggregation);
    ArrangeParts();
}

// Null counts as hidden, which lets the layout pass FSearchPanel on when none is embedded.
bool TDBGridQzNavigatorPanel::IsPartVisible(const TControl* Part) const
{
    return Part && Part->GetVisible();
}

// Left to right, or mirrored with First..Last in reverse order.
void TDBGridQzNavigatorPanel::ArrangeParts()
{
    // Places visible parts one after another, x being the room used so far. With height 16 and a
    // count box of 40, the separator starts at 40 and the first button at 47. Mirrored in a client
    // width of 200, the count box starts at 160, the separator at 153 and the first placed button
    // at 137.
    const Integer height = PartHeight(FPanel);
    const bool mirrored = FGrid->UseRightToLeftAlignment();
    const Integer clientWidth = GetClientWidth();
    Integer x = 0;
    const auto place = [&](TControl* Part, Integer Width) {
        if (!IsPartVisible(Part))
            return;
        const Integer left = mirrored ? clientWidth - x - Width : x;
        Part->SetBounds(left, 0, Width, height);
        x += Width;
    };
    place(FRecordsInfo, FRecordsInfoWidth);
    place(FSeparators[0], FirstSeparatorWidth);
    for (Integer i = 0; i < 10; ++i) {
        // Mirroring reverses the order of placement, so Last is placed first and First fourth.
        // Reversed twice, the four still read First, Prior, Next, Last from left to right; with
        // the numbers above and all four visible they start at 89, 105, 121 and 137.
        const Integer index = mirrored && i <= nbLastQz ? nbLastQz - i : i;
        place(FButtons[index], height);
    }
    place(FSearchPanel, 100 + 4 * height);
    place(FSeparators[2], FSeparators[2]->GetWidth());
    place(FAggregation, FAggregationWidth);
}

// Must add up the same widths that ArrangeParts hands out, or parts are cut off or a gap remains.
// A count box of 40, the separator of 7 and ten buttons of 16 make 207, and the frame line makes
// it 208.
Integer TDBGridQzNavigatorPanel::WantedWidth()
{
    const Integer height = PartHeight(FPanel);
    Integer width = 0;
    if (IsPartVisible(FRecordsInfo))
        width += FRecordsInfoWidth;
    if (IsPartVisible(FSeparators[0]))
        width += FirstSeparatorWidth;
    for (TNavButtonQz* button : FButtons)
        if (button->GetVisible())
            width += height;
    if (IsPartVisible(FSearchPanel))
        width += 100 + 4 * height;
    if (IsPartVisible(FAggregation))
        width += FSeparators[2]->GetWidth() + FAggregationWidth;
    // Part widths concern the client area, whereas the result becomes the width of the whole
    // control, so the frame has to be added.
    const TRect frame = NonClientBorders();
    width += frame.Left + frame.Right;
    // Leaves at least twice the system's horizontal bar height to the scroll bar. With a client
    // width of 220 and a bar height of 17 the room is 186, so a wanted 208 is cut to 186. On a
    // very narrow panel the room turns negative and the result is 0.
    const Integer room = FPanel->GetClientWidth() - 2 * GetSystemMetrics(SM_CYHSCROLL);
    return std::max(std::min(width, room), 0);
}

// If the width stays the same, moving the parts inside is enough. Otherwise the scroll bar beside
// the navigator must change as well, so the whole panel is laid out; its Resize sets the new
// bounds.
void TDBGridQzNavigatorPanel::UpdateWidth()
{
    if (!GetVisible())
        return;
    const Integer width = WantedWidth();
    if (width == GetWidth()) {
        ArrangeParts();
        return;
    }
    FPanel->Resize();
}

void TDBGridQzNavigatorPanel::Resize()
{
    inherited::Resize();
    ArrangeParts();
}

// ---------------------------------------------------------------------------
// The count box and the aggregation box

TFont* TDBGridQzNavigatorPanel::SmallerGridFont() const
{
    // The caller owns the returned font. RecordsInfoWidth measures with it and PaintRecordsInfo
    // draws with it, so both must keep using this method for the text to fit its box.
    auto* font = new TFont();
    font->Assign(FGrid->GetFont());
    font->SetSize(font->GetSize() - 1);
    return font;
}

// Builds FRecordsInfoText as well as measuring it. With 250 records and 3 bookmarked rows the text
// is "250 (3)", measured with a blank on either side. Without an active data set the text is
// cleared and the width is 0.
Integer TDBGridQzNavigatorPanel::RecordsInfoWidth()
{
    TDataSet* dataSet = FDataLink->GetActive() ? FDataLink->GetDataSet() : nullptr;
    if (!dataSet || !dataSet->GetActive()) {
        FRecordsInfoText.clear();
        return 0;
    }
    FRecordsInfoText = IntToStr(dataSet->GetRecordCount());
    TBookmarkListQz* rows = FGrid->GetSelectedRows();
    const Integer bookmarked = rows ? rows->GetCount() : 0;
    if (bookmarked > 0)
        FRecordsInfoText += " (" + IntToStr(bookmarked) + ")";
    std::unique_ptr<TFont> font(SmallerGridFont());
    Integer width = TextWidthIn(font.get(), " " + FRecordsInfoText + " ");
    // The box is at least as wide as the grid's indicator column when that is shown.
    if (FGrid->GetOptions().Contains(dgIndicator))
        width = std::max(width, FGrid->GetIndicatorWidth());
    return width;
}

// Sum, count, average, minimum and maximum of the selected cells, from the
// data set's in-memory table.
void TDBGridQzNavigatorPanel::UpdateAggregation()
{
    // Old results are dropped first, so that an early return leaves an empty text, which makes
    // UpdateVisibility hide the box.
    FAggregationText.clear();
    FAggregateItems.clear();
    IMemTableQz* table = FGrid->GetMemTableInterface();
    TDBGridQzSelection* selection = FGrid->GetDataSelection();
    if (!FVisibleItems.Contains(gsbiSelAggregationInfoQz) || !table || !selection || !FDataLink->GetActive())
        return;
    // A single column is aggregated: the leftmost of a rectangle or the first of the selected
    // columns. The row limits are filled in just for a rectangle.
    TColumnQz* column = nullptr;
    String from, to;
    if (selection->GetSelectionType() == gstRectangle) {
        column = FGrid->GetColumns()->GetColumn(selection->GetRect()->GetLeftCol());
        from = selection->GetRect()->GetTopRow();
        to = selection->GetRect()->GetBottomRow();
    } else if (selection->GetSelectionType() == gstColumns && selection->GetColumns()->GetCount() > 0) {
        column = selection->GetColumns()->GetColumn(0);
    }
    if (!column)
        return;
    Variant values[5];
    table->GetRangeAggregatesValues(column->GetFieldName(), from, to, values);
    // The labels stand in the order in which the values array is read, so the two must stay in
    // step. A Null or empty value is left out together with its label.
    static const char* const labels[] = {"Sum", "Count", "Average", "Min", "Max"};
    String text;
    for (Integer kind = 0; kind < 5; ++kind) {
        if (VarIsNull(values[kind]) || VarIsEmpty(values[kind]))
            continue;
        if (!text.isEmpty())
            text += "   ";
        text += " " + QString::fromLatin1(labels[kind]) + ": ";
        TAggregateItem item;
        item.Value = AggregateValueText(values[kind]);
        // Left and Right enclose the value without its label, measured as PaintAggregation will
        // draw it, including the extra leading blank. If a character were 8 pixels wide, a first
        // sum of 12 would reach from 56, after seven characters, to 72. A change to the padding
        // there must be repeated here or clicks will miss.
        item.Left = TextWidthIn(FGrid->GetFont(), " " + text);
        text += item.Value;
        item.Right = TextWidthIn(FGrid->GetFont(), " " + text);
        FAggregateItems.push_back(item);
    }
    if (!text.isEmpty())
        FAggregationText = text + " ";
}

Integer TDBGridQzNavigatorPanel::AggregationWidth()
{
    if (FAggregationText.isEmpty())
        return 0;
    // Measured in the grid's own font, not the smaller one of the count box, because
    // PaintAggregation draws with the grid's font.
    Integer width = TextWidthIn(FGrid->GetFont(), " " + FAggregationText + " ");
    if (FGrid->GetOptions().Contains(dgIndicator))
        width = std::max(width, FGrid->GetIndicatorWidth());
    return width;
}

// The order matters: texts and widths come first, then visibility, which depends on whether the
// aggregation text is empty, then the total width, which counts visible parts. UpdateWidth may lay
// out the whole panel, but that path does not lead back here.
void TDBGridQzNavigatorPanel::UpdateInfo()
{
    FRecordsInfoWidth = RecordsInfoWidth();
    UpdateAggregation();
    FAggregationWidth = AggregationWidth();
    UpdateVisibility();
    UpdateWidth();
    Invalidate();
}

// Finds the value under the pointer by the ranges UpdateAggregation stored. Left belongs to the
// value and Right does not; a click on a label or a gap opens nothing. The menu appears at the
// pointer's X along the lower edge of the box.
void TDBGridQzNavigatorPanel::AggregationClick(Integer X, Integer)
{
    for (const TAggregateItem& item : FAggregateItems) {
        if (X < item.Left || X >= item.Right)
            continue;
        TDBGridQzRes* res = DBGridQzRes();
        res->Copy1->SetHint(item.Value);
        const TPoint screen = FAggregation->ClientToScreen(Point(X, FAggregation->GetHeight()));
        res->PopupMenu1->Popup(screen.X, screen.Y);
        return;
    }
}

// ---------------------------------------------------------------------------
// Enabled states and actions

void TDBGridQzNavigatorPanel::UpdateEnabledStates()
{
    // Without an active data set, or with the navigator itself disabled, the ten buttons are
    // switched off and nothing further is asked of the data set.
    TDataSet* dataSet = FDataLink->GetActive() ? FDataLink->GetDataSet() : nullptr;
    const bool active = dataSet && GetEnabled();
    if (!active) {
        for (TNavButtonQz* button : FButtons)
            button->SetEnabled(false);
        return;
    }
    const bool editing = FDataLink->GetEditing();
    const bool modifiable = dataSet->CanModify() && !FGrid->GetReadOnly();
    // A group row is no record, so Insert, Delete and Edit are off there. Post and Cancel depend
    // on modifiable and editing alone, so a pending edit can still be ended from such a row.
    const bool onRecord = FGrid->CurrentRowNodeKind() != dntDataGroupQz;
    const TAllowedOperationsQz allowed = FGrid->GetAllowedOperations();
    const bool changeable = modifiable && onRecord;
    const bool insert = changeable && (allowed.Contains(alopInsertQz) || allowed.Contains(alopAppendQz));
    const bool empty = dataSet->IsEmpty();
    FButtons[nbFirstQz]->SetEnabled(!dataSet->GetBof());
    FButtons[nbPriorQz]->SetEnabled(!dataSet->GetBof());
    FButtons[nbNextQz]->SetEnabled(!dataSet->GetEof());
    FButtons[nbLastQz]->SetEnabled(!dataSet->GetEof());
    FButtons[nbInsertQz]->SetEnabled(insert);
    FButtons[nbDeleteQz]->SetEnabled(changeable && allowed.Contains(alopDeleteQz) && !empty);
    // The last condition concerns an empty data set, where editing amounts to adding a record:
    // Edit is offered there only if insert is true. When there are records it has no effect.
    FButtons[nbEditQz]->SetEnabled(changeable && allowed.Contains(alopUpdateQz) && !editing && !(!insert && empty));
    FButtons[nbPostQz]->SetEnabled(modifiable && editing);
    FButtons[nbCancelQz]->SetEnabled(modifiable && editing);
    FButtons[nbRefreshQz]->SetEnabled(true);
}

// The common entry for data events and settings: states first, then texts and layout.
void TDBGridQzNavigatorPanel::UpdateButtons()
{
    UpdateEnabledStates();
    UpdateInfo();
}

// The grid is asked first and can take over the action by setting handled. Enabled states are not
// tested again here, just that the data set is active. Errors from the data set pass through to
// the caller, where RepeatTick stops its timer.
void TDBGridQzNavigatorPanel::ButtonClick(TNavigateBtnQz Button)
{
    TDataSet* dataSet = GetDataSource() ? GetDataSource()->GetDataSet() : nullptr;
    if (!dataSet || !dataSet->GetActive())
        return;
    bool handled = false;
    FGrid->NavigatorPanelButtonClick(Button, handled);
    if (handled)
        return;
    switch (Button) {
    case nbFirstQz: dataSet->First(); break;
    case nbPriorQz: dataSet->Prior(); break;
    case nbNextQz: dataSet->Next(); break;
    case nbLastQz: dataSet->Last(); break;
    case nbInsertQz:
        // The button is enabled when either inserting or appending is allowed, so the one that is
        // permitted must be picked here.
        if (FGrid->GetAllowedOperations().Contains(alopInsertQz))
            dataSet->Insert();
        else
            dataSet->Append();
        break;
    case nbDeleteQz: DeleteRecord(); break;
    case nbEditQz: dataSet->Edit(); break;
    case nbPostQz: dataSet->Post(); break;
    case nbCancelQz: dataSet->Cancel(); break;
    case nbRefreshQz: dataSet->Refresh(); break;
    }
}

// Selected records go through the grid's selection deletion; otherwise the
// current record, after the grid's confirmation setting.
void TDBGridQzNavigatorPanel::DeleteRecord()
{
    // A selection of bookmarked rows or of everything is handed over before dgConfirmDelete is
    // looked at, so this method's own question concerns the single current record. The data source
    // is not tested for null because ButtonClick, the caller, has done so.
    const TDBGridQzSelectionType kind = FGrid->GetSelectionType();
    if (kind == gstRecordBookmarks || kind == gstAll) {
        DeleteGridSelection(FGrid, false);
        return;
    }
    if (FGrid->GetOptions().Contains(dgConfirmDelete) &&
        MessageDlg(QStringLiteral("Delete record?"), mtConfirmation, mbOKCancel, 0) == mrCancel)
        return;
    GetDataSource()->GetDataSet()->Delete();
}

// ---------------------------------------------------------------------------
// Keyboard

void TDBGridQzNavigatorPanel::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // Without this answer a dialog would use the arrow keys to move between controls, and KeyDown
    // would not receive them.
    Message.Result = DLGC_WANTARROWS;
}

void TDBGridQzNavigatorPanel::KeyDown(Word& Key, TShiftState Shift)
{
    inherited::KeyDown(Key, Shift);
    switch (Key) {
    case VK_SPACE:
        // Focus can rest on a disabled button, since MoveFocus looks at visibility alone, so the
        // enabled state must be tested before the click.
        if (FButtons[FFocusedButton]->GetVisible() && FButtons[FFocusedButton]->GetEnabled())
            FButtons[FFocusedButton]->Click();
        break;
    case VK_LEFT: MoveFocus(-1); break;
    case VK_RIGHT: MoveFocus(1); break;
    default: break;
    }
}

// To the nearest visible button in the direction; none beyond the ends.
void TDBGridQzNavigatorPanel::MoveFocus(Integer Step)
{
    // Step must be 1 or -1. If 0 to 3 and 9 are visible and the focus is on 3, a step of 1 skips 4
    // to 8 and lands on 9; another step runs past the end and leaves the focus there. Both buttons
    // are repainted because PaintButtonFace draws the focus frame.
    for (Integer i = FFocusedButton + Step; i >= 0 && i < 10; i += Step) {
        if (!FButtons[i]->GetVisible())
            continue;
        FButtons[FFocusedButton]->Invalidate();
        FFocusedButton = i;
        FButtons[i]->Invalidate();
        return;
    }
}

void TDBGridQzNavigatorPanel::DoEnter()
{
    inherited::DoEnter();
    // The button that had the focus may have been hidden in the meantime, so the next visible one
    // to its right takes over.
    if (!FButtons[FFocusedButton]->GetVisible())
        MoveFocus(1);
    FButtons[FFocusedButton]->Invalidate();
}

void TDBGridQzNavigatorPanel::DoExit()
{
    inherited::DoExit();
    FButtons[FFocusedButton]->Invalidate();
}

// ---------------------------------------------------------------------------
// Painting

void TDBGridQzNavigatorPanel::Paint()
{
    TCanvas* canvas = GetCanvas();
    if (FGrid->GetFlat()) {
        FillGradientVert(canvas, GetClientRect(), FGrid->GetColor(), FGrid->GetFixedColor());
        return;
    }
    canvas->GetBrush()->SetColor(GetColor());
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->FillRect(GetClientRect());
}

// A frame line along the top and down the far edge.
TRect TDBGridQzNavigatorPanel::NonClientBorders() const
{
    // The side line lies on the edge that meets the scroll bar: right normally, left when
    // mirrored. PaintNonClient must draw exactly the pixels reserved here, and WantedWidth adds
    // them to the parts.
    return FGrid->UseRightToLeftAlignment() ? TRect{1, FrameTop, 0, 0} : TRect{0, FrameTop, 1, 0};
}

void TDBGridQzNavigatorPanel::PaintNonClient(HDC DC)
{
    HBRUSH line = CreateSolidBrush(RgbOf(FLineColor));
    const Integer w = GetWidth();
    const Integer h = GetHeight();
    FillRect(DC, {0, 0, w, 1}, line);
    const Integer x = FGrid->UseRightToLeftAlignment() ? 0 : w - 1;
    FillRect(DC, {x, 0, x + 1, h}, line);
    // The brush is a system handle made for this one call and has to be released, or each repaint
    // would use up another.
    DeleteObject(line);
}

void TDBGridQzNavigatorPanel::PaintSeparator(TNavButtonQz* Button, TCanvas* Canvas)
{
    Canvas->GetPen()->SetColor(FLineColor);
    // The line takes the first of the separator's seven pixels and leaves six as a gap. LineTo
    // excludes its end point, so ending at the height covers the last row.
    Canvas->MoveTo(0, 0);
    Canvas->LineTo(0, Button->GetHeight());
}

void TDBGridQzNavigatorPanel::PaintRecordsInfo(TNavButtonQz* Button, TCanvas* Canvas)
{
    std::unique_ptr<TFont> font(SmallerGridFont());
    Canvas->SetFont(font.get());
    Canvas->GetBrush()->SetStyle(bsClear);
    // The blanks match those RecordsInfoWidth measured. In a part 16 pixels high a text of 12
    // starts at 2.
    const String text = " " + FRecordsInfoText + " ";
    const Integer top = (Button->GetHeight() - Canvas->TextHeight(text)) / 2;
    Canvas->TextOut(0, top, text);
}

void TDBGridQzNavigatorPanel::PaintAggregation(TNavButtonQz* Button, TCanvas* Canvas)
{
    Canvas->SetFont(FGrid->GetFont());
    Canvas->GetBrush()->SetStyle(bsClear);
    const String text = " " + FAggregationText + " ";
    const Integer top = (Button->GetHeight() - Canvas->TextHeight(text)) / 2;
    Canvas->TextOut(0, top, text);
}

// The face by state (themed tool button, or classic edges and frames, a
// dithered pattern when latched down), then the image centred.
void TDBGridQzNavigatorPanel::PaintButtonFace(TNavButtonQz* Button, TCanvas* Canvas)
{
    TRect r = Button->GetClientRect();
    const HDC dc = Canvas->GetHandle();
    const bool pressed = Button->IsPressedLook();
    const bool hot = Button->MouseInControl() && Button->GetEnabled();
    const bool down = Button->GetDown();
    if (ThemesEnabledQz()) {
        // The order of the tests sets the priority: disabled beats pressed, pressed beats latched,
        // and latched beats hot.
        TThemedState state = tsNormal;
        if (!Button->GetEnabled())
            state = tsDisabled;
        else if (pressed)
            state = tsPressed;
        else if (down)
            state = tsChecked;
        else if (hot)
            state = tsHot;
        // A flat button shows a face only when hot, pressed or latched.
        if (!FFlat || (state != tsNormal && state != tsDisabled))
            ThemeServices()->DrawElement(dc, teToolBarButton, state, r);
    } else {
        // A copy is needed because DrawEdge with BF_ADJUST shrinks the rectangle it is given,
        // while the image and the focus frame are placed by the full r.
        TRect face = r;
        if (!FFlat)
            DrawFrameControl(dc, face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed || down ? DFCS_PUSHED : 0));
        else if (pressed || down)
            DrawEdge(dc, face, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        else if (hot)
            DrawEdge(dc, face, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        if (down && !pressed) {
            HBRUSH pattern = CreateDitherBrush(GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNFACE));
            InflateRect(face, -1, -1);
            FillRect(dc, face, pattern);
            DeleteObject(pattern);
        }
    }
    // A pressed or latched button shifts its image by one pixel: a 10 pixel image in a 16 pixel
    // button is drawn at 3, and at 4 when pressed.
    const Integer offset = pressed || down ? 1 : 0;
    TCustomImageList* images = Button->GetEnabled() ? FImages : FDisabledImages;
    if (images) {
        const Integer x = (r.Width() - images->GetWidth()) / 2 + offset;
        const Integer y = (r.Height() - images->GetHeight()) / 2 + offset;
        // Drawn as enabled in both cases, since the disabled look comes from choosing
        // FDisabledImages.
        images->Draw(Canvas, x, y, Button->GetIndex(), true);
    }
    if (Focused() && Button->GetIndex() == FFocusedButton) {
        TRect focus = r;
        InflateRect(focus, -3, -3);
        OffsetRect(focus, offset, offset);
        DrawFocusRect(dc, focus);
    }
}

// ---------------------------------------------------------------------------
// TNavFindEditQz

namespace {

constexpr Integer PanelMargin = 3;
// The search panel's window frame: red 226, green 222, blue 197.
constexpr Cardinal PanelFrameColor = 12967650;

// "Wg" has a tall letter and a descender, so the height does not depend on the text being
// searched.
Integer FindEditTextHeight(TFont* Font)
{
    TBitmap measure;
    measure.GetCanvas()->SetFont(Font);
    return measure.GetCanvas()->TextHeight(QStringLiteral("Wg"));
}

} // namespace

TNavFindEditQz::TNavFindEditQz(TDBGridSearchPanelControlQz* Panel, TCustomDBGridQz* Grid)
    : TDBComboBoxQz(Panel), FPanel(Panel), FGrid(Grid)
{
    SetFlat(true);
    SetBorderStyle(bsNone);
    SetCtl3D(true);
    SetTabStop(false);
    // The search panel sets the height in ArrangeControls, so the edit must not size itself.
    SetAutoSize(false);
    GetEditButton()->SetVisible(false);
    GetFont()->SetColor(clGrayText);
    GetEmptyDataInfo()->SetText(QStringLiteral("Search..."));
    // The drop-down list serves as the history of filter texts. Duplicates are ignored only in a
    // sorted list, so both settings are needed for a repeated text to be stored once.
    auto* items = static_cast<TStringList*>(GetItems());
    items->SetSorted(true);
    items->SetDuplicates(dupIgnore);
    SetCaseInsensitiveTextSearch(false);
}

TColor TNavFindEditQz::InactiveColor()
{
    const TColor parent = GetParent() ? GetParent()->GetColor() : clBtnFace;
    return BlendColors(parent, clWindow, 170);
}

// The flag alters what GetEditRect returns, so an existing window must be sent the new text
// rectangle. Without a window there is nothing to tell yet.
void TNavFindEditQz::SetInScrollBarArea(bool Value)
{
    if (Value == FInScrollBarArea)
        return;
    FInScrollBarArea = Value;
    if (!HandleAllocated())
        return;
    TRect text = GetEditRect();
    Perform(EM_SETRECTNP, 0, LPARAM(&text));
}

Integer TNavFindEditQz::PreferredHeight()
{
    // A text height of 13 gives 16 in the scroll-bar area and 18 elsewhere; the extra 2 are the
    // pixels GetEditRect leaves above and below the text.
    return FindEditTextHeight(GetFont()) + 3 + (FInScrollBarArea ? 0 : 2);
}

void TNavFindEditQz::Notify()
{
    FPanel->UpdateFilterButton();
}

// Change returns early while FSettingText is set, so text set by the program starts no search. The
// restorer puts the flag back on leaving, also after an error.
void TNavFindEditQz::SetTextSilently(const String& Text)
{
    const TRestorer settingText(FSettingText, true);
    SetText(Text);
}

// FFilterApplied is set before Notify because the filter button takes its look from it. A text
// that is not empty then joins the drop-down list.
void TNavFindEditQz::ApplyFilter()
{
    FGrid->Private().IncSearch->ApplySearchFilter(GetText());
    SetModified(false);
    FFilterApplied = true;
    Notify();
    if (!GetText().isEmpty())
        GetItems()->Add(GetText());
}

// Clears the edit without triggering Change, then ends the grid's search and removes its filter.
// FFilterApplied becomes true although nothing is filtered: this gives the filter button its
// cancel look, and UpdateFilterButton disables it while there is neither a search in progress nor
// a search text.
void TNavFindEditQz::CancelSearch()
{
    SetTextSilently(String());
    FGrid->SetSearchingText(String());
    FGrid->SetSearchingState(false);
    FGrid->Private().IncSearch->CancelSearchFilter();
    SetModified(false);
    FFilterApplied = true;
    Notify();
}

void TNavFindEditQz::Change()
{
    inherited::Change();
    if (FSettingText)
        return;
    // The mark from KeyPress holds for one change and is used up here. A change that comes from
    // the drop-down list or from pasting still searches, but does not filter by itself.
    const bool typed = FCharTyped;
    FCharTyped = false;
    FGrid->SetSearchingText(GetText());
    FGrid->GetSearchPanel()->FindWhileTyping(0);
    // New text makes the former filter outdated, so the button offers filtering again. If
    // filtering while typing is on, ApplyFilter below sets the flag back to true.
    FFilterApplied = false;
    Notify();
    TDBGridSearchPanelQz* settings = FGrid->GetSearchPanel();
    if (!typed || !settings->GetFilterOnTyping() || !settings->GetFilterEnabled())
        return;
    if (GetText().isEmpty())
        FGrid->Private().IncSearch->CancelSearchFilter();
    else
        ApplyFilter();
}

void TNavFindEditQz::KeyPress(Char& Key)
{
    const TShiftState shift = CurrentShiftState();
    // Set before the inherited call, which can lead to Change. The letter a, 97, counts; Enter,
    // 13, and the blank, 32, do not; Backspace, 8, is let in by name because it alters the text.
    FCharTyped = (Key.unicode() > 32 || Key == Char(VK_BACK)) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
    inherited::KeyPress(Key);
}

void TNavFindEditQz::KeyDown(Word& Key, TShiftState Shift)
{
    // Reset for each key, so that one which produces no character, such as Delete, does not
    // inherit the mark of an earlier one.
    FCharTyped = false;
    // While the list is open, keys belong to it and go straight to the inherited handling.
    // Otherwise Escape cancels the search, and Enter filters if filtering is enabled or else finds
    // the next match, with Shift the prior one. A key dealt with is set to 0.
    if (!GetDroppedDown()) {
        if (Key == VK_ESCAPE) {
            CancelSearch();
            Key = 0;
            return;
        }
        if (Key == VK_RETURN) {
            if (FGrid->GetSearchPanel()->GetFilterEnabled())
                ApplyFilter();
            else if (Shift.Contains(ssShift))
                FPanel->FindPriorFromPanel();
            else
                FPanel->FindNextFromPanel();
            Key = 0;
            return;
        }
        // Alt and Ctrl combinations are left to the combo box. Shift is allowed with Up and Down
        // but not with Tab, so Shift+Tab keeps its usual meaning.
        const bool plain = !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl);
        if ((Key == VK_UP || Key == VK_DOWN || (Key == VK_TAB && Shift == TShiftState{})) && plain &&
            FPanel->EditKeyDown(Key, Shift)) {
            Key = 0;
            return;
        }
    }
    inherited::KeyDown(Key, Shift);
}

void TNavFindEditQz::SetFocus()
{
    // The edit takes the focus only while the grid is in its searching state; otherwise the grid
    // gets it.
    if (FGrid->GetSearchingState())
        inherited::SetFocus();
    else if (FGrid->CanFocus())
        FGrid->SetFocus();
}

void TNavFindEditQz::DoEnter()
{
    inherited::DoEnter();
    SetColor(clWindow);
    GetFont()->SetColor(clWindowText);
    // FShowsEmpty records that the edit was empty when last left. Text that has appeared since is
    // removed on entry, silently, so that no search starts.
    if (FShowsEmpty && !GetText().isEmpty())
        SetTextSilently(String());
    FGrid->Invalidate();
}

void TNavFindEditQz::DoExit()
{
    inherited::DoExit();
    SetColor(InactiveColor());
    FShowsEmpty = GetText().isEmpty();
    FGrid->Invalidate();
}

void TNavFindEditQz::CreateWnd()
{
    inherited::CreateWnd();
    // The colour is blended from the parent's, so it is set here, when the window is made, and not
    // in the constructor, where there is no parent yet.
    SetColor(InactiveColor());
}

void TNavFindEditQz::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        inherited::WndProc(Message);
        // The edit's own flags are kept and two are added, so that inside a dialog Tab, Enter and
        // Escape arrive in KeyDown instead of moving the focus or pressing a default button.
        Message.Result |= DLGC_WANTTAB | DLGC_WANTALLKEYS;
        return;
    case WM_LBUTTONDOWN:
        // Must precede the inherited handling of the click: with the state still off, SetFocus
        // would send the focus to the grid.
        if (CanFocus() && !FGrid->GetSearchingState())
            FGrid->SetSearchingState(true);
        break;
    case CM_MOUSEENTER: SetColor(clWindow); break;
    case CM_MOUSELEAVE:
        if (!Focused())
            SetColor(InactiveColor());
        break;
    default: break;
    }
    inherited::WndProc(Message);
}

void TNavFindEditQz::PaintNonClient(HDC DC)
{
    PaintFrame(DC);
}

TRect TNavFindEditQz::NonClientBorders() const
{
    const TRect r = TDBComboBoxQz::NonClientBorders();
    // One more pixel on each side makes room for the line PaintFrame draws.
    return {r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
}

TRect TNavFindEditQz::GetEditRect()
{
    TRect r = TDBComboBoxQz::GetEditRect();
    const Integer vert = FInScrollBarArea ? 0 : 1;
    return {r.Left + 2, r.Top + vert, r.Right - 2, r.Bottom - vert};
}

void TNavFindEditQz::PaintFrame(HDC DC)
{
    const TRect frame = NonClientBorders();
    if (frame.Left + frame.Top + frame.Right + frame.Bottom == 0)
        return;
    HBRUSH line = CreateSolidBrush(RgbOf(FGrid->GetGridLineParams()->GetBrightColor()));
    const TRect r{0, 0, GetWidth(), GetHeight()};
    FrameRect(DC, r, line);
    DeleteObject(line);
}

// ---------------------------------------------------------------------------
// TNavFindButtonQz

void TNavFindButtonQz::SetImageIndex(Integer Value)
{
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    Invalidate();
}

// ---------------------------------------------------------------------------
// TDBGridSearchPanelControlQz

TDBGridSearchPanelControlQz::TDBGridSearchPanelControlQz(TComponent* AOwner)
    : TCustomControl(AOwner), FGrid(static_cast<TCustomDBGridQz*>(AOwner))
{
    // AOwner must be a grid: the cast that fills FGrid is not checked. Button 0 gets its image and
    // hint from UpdateFilterButton at the end, since both depend on the filter state.
    FControlStyle.Exclude(csSetCaption);
    SetDoubleBuffered(true);
    FFindEdit = new TNavFindEditQz(this, FGrid);
    FFindEdit->SetParent(this);
    static const char* const hints[] = {"", "Find next", "Find prev", "Show find options"};
    for (Integer i = 0; i < 4; ++i) {
        auto* button = new TNavFindButtonQz(this, i);
        button->SetFlat(true);
        button->SetShowHint(true);
        button->SetHint(QString::fromLatin1(hints[i]));
        button->OnCustomPaint = [this](TNavButtonQz* Button, TCanvas* Canvas) { PaintButton(Button, Canvas); };
        button->OnClick = [this, i](TObject*) { ButtonClick(i); };
        button->SetParent(this);
        FButtons[i] = button;
    }
    FButtons[1]->SetImageIndex(11);
    FButtons[2]->SetImageIndex(12);
    FButtons[3]->SetImageIndex(13);
    UpdateButtons();
    UpdateFilterButton();
}

void TDBGridSearchPanelControlQz::ButtonClick(Integer Index)
{
    // Without active data nothing happens. Otherwise the searching state is switched on before the
    // action. Button 0 is a toggle: it cancels when the filter counts as applied and applies it
    // when not.
    if (!FGrid->GetDataLink()->GetActive())
        return;
    if (!FGrid->GetSearchingState())
        FGrid->SetSearchingState(true);
    switch (Index) {
    case 0:
        if (FFindEdit->GetFilterApplied())
            FFindEdit->CancelSearch();
        else
            FFindEdit->ApplyFilter();
        break;
    case 1: FindNextFromPanel(); break;
    case 2: FindPriorFromPanel(); break;
    default: break;
    }
}

void TDBGridSearchPanelControlQz::FindNextFromPanel()
{
    FGrid->GetSearchPanel()->FindNext();
    // Once searched for, the text counts as unmodified and has no undo step; FindPriorFromPanel
    // does the same.
    FFindEdit->SetModified(false);
    FFindEdit->ClearUndo();
}

void TDBGridSearchPanelControlQz::FindPriorFromPanel()
{
    FGrid->GetSearchPanel()->FindPrior();
    FFindEdit->SetModified(false);
    FFindEdit->ClearUndo();
}

void TDBGridSearchPanelControlQz::UpdateFilterButton()
{
    TNavFindButtonQz* button = FButtons[0];
    if (FFindEdit->GetFilterApplied()) {
        button->SetImageIndex(CancelFilterImageIndex);
        button->SetEnabled(FGrid->GetSearchingState() || !FGrid->Private().IncSearch->GetSearchText().isEmpty());
        FFindEdit->ClearUndo();
        button->SetHint(QStringLiteral("Cancel filter and clear the search text"));
    } else {
        button->SetImageIndex(14);
        button->SetEnabled(true);
        button->SetHint(QStringLiteral("Show records where the text is found"));
    }
}

void TDBGridSearchPanelControlQz::UpdateButtons()
{
    const bool filter = FGrid->GetSearchPanel() && FGrid->GetSearchPanel()->GetFilterEnabled();
    // Compared before the visibilities are changed, as the old state is lost afterwards. Button 3
    // is hidden by the first call, so later only a change of button 0 causes a new layout.
    const bool relayout = FButtons[0]->GetVisible() != filter || FButtons[3]->GetVisible();
    FButtons[0]->SetVisible(filter);
    FButtons[3]->SetVisible(false);
    Invalidate();
    if (relayout)
        ArrangeControls();
}

Integer TDBGridSearchPanelControlQz::GetPanelHeight()
{
    // The 7 matches the height less 7 in ArrangeControls: a preferred 18 gives a panel of 25, and
    // the edit gets its 18 back with 3 pixels above and 4 below.
    return FFindEdit->PreferredHeight() + 7;
}

void TDBGridSearchPanelControlQz::SetLocation(TSearchPanelLocationQz Value)
{
    FLocation = Value;
    // Comes before the layout because the edit's preferred height depends on this flag.
    FFindEdit->SetInScrollBarArea(Value == splHorzScrollBarExtraPanelQz);
    UpdateButtons();
    ArrangeControls();
}

void TDBGridSearchPanelControlQz::Resize()
{
    inherited::Resize();
    ArrangeControls();
}

// Buttons from the right edge leftwards in the order 3, 2, 1, 0; the edit
// fills the room left of them.
void TDBGridSearchPanelControlQz::ArrangeControls()
{
    if (!FButtons[3]) // still being made
        return;
    // With width 200, height 25 and button 3 hidden, buttons are 24 wide and start at 173, 149 and
    // 125. The edit then runs from 3 to 124, 121 wide. Mirrored, button 2 starts at 200 - 173 - 24
    // = 3. On a narrow panel the edit's width is raised to 0 if it would be negative.
    const Integer width = GetClientWidth();
    const Integer height = GetClientHeight();
    const bool mirrored = FGrid->UseRightToLeftAlignment();
    FButtonSize = std::max(height - 1, 0);
    const auto place = [&](TControl* Control, Integer Left, Integer Top, Integer W, Integer H) {
        W = std::max(W, 0);
        H = std::max(H, 0);
        Control->SetBounds(mirrored ? width - Left - W : Left, Top, W, H);
    };
    Integer right = width - PanelMargin;
    for (Integer i = 3; i >= 0; --i) {
        if (!FButtons[i]->GetVisible()) {
            FButtons[i]->SetBounds(0, 0, 0, 0);
            continue;
        }
        right -= FButtonSize;
        place(FButtons[i], right, 0, FButtonSize, FButtonSize);
    }
    const Integer editRight = right - 1;
    if (FLocation == splHorzScrollBarExtraPanelQz) {
        const Integer editHeight = FFindEdit->PreferredHeight();
        place(FFindEdit, PanelMargin, (height - editHeight) / 2, editRight - PanelMargin, editHeight);
    } else {
        place(FFindEdit, PanelMargin, PanelMargin, editRight - PanelMargin, height - 7);
    }
}

void TDBGridSearchPanelControlQz::KeyDown(Word& Key, TShiftState Shift)
{
    if (EditKeyDown(Key, Shift))
        Key = 0;
    else
        inherited::KeyDown(Key, Shift);
}

// Shared by the panel and the edit; true means the key was used, and the callers then set it to 0.
// Plain Tab ends the searching state before the focus goes back to the grid.
bool TDBGridSearchPanelControlQz::EditKeyDown(Word Key, TShiftState Shift)
{
    switch (Key) {
    case VK_DOWN: FindNextFromPanel(); return true;
    case VK_UP: FindPriorFromPanel(); return true;
    case VK_TAB:
        if (Shift != TShiftState{})
            return false;
        FGrid->SetSearchingState(false);
        if (FGrid->CanFocus())
            FGrid->SetFocus();
        return true;
    default: return false;
    }
}

// A vertical gradient from the grid's colour to its fixed colour, tinted
// while the edit has the focus.
void TDBGridSearchPanelControlQz::Paint()
{
    TCanvas* canvas = GetCanvas();
    TColor top = FGrid->GetColor();
    TColor bottom = FGrid->GetFixedColor();
    if (FFindEdit->Focused() && FGrid->GetStyle()) {
        const HDC dc = canvas->GetHandle();
        const auto tint = [&](TColor Color) {
            const TColor mixed = FGrid->GetStyle()->MixLightColor(Color, clHighlight, false);
            return TColor(GetNearestColor(dc, RgbOf(mixed)));
        };
        top = tint(top);
        bottom = tint(bottom);
    }
    TRect r = GetClientRect();
    // At the top of the grid the last row is left out of the fill, because the dividing line drawn
    // further down lies there.
    if (FLocation == splGridTopQz)
        r.Bottom -= 1;
    if (ThemesEnabledQz()) {
        FillGradientVert(canvas, r, top, bottom);
    } else {
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->GetBrush()->SetColor(bottom);
        canvas->FillRect(r);
    }
    if (FLocation != splGridTopQz)
        return;
    const Integer w = GetClientWidth();
    const Integer h = GetClientHeight();
    canvas->GetPen()->SetColor(FGrid->GetGridLineParams()->GetBrightColor());
    canvas->MoveTo(0, h - 1);
    canvas->LineTo(w - 1, h - 1);
    // Runs up the right edge and ends at -1, since LineTo leaves out its end point and row 0 would
    // otherwise stay unpainted.
    canvas->LineTo(w - 1, -1);
}

void TDBGridSearchPanelControlQz::PaintNonClient(HDC DC)
{
    HBRUSH brush = CreateSolidBrush(COLORREF(PanelFrameColor));
    FrameRect(DC, TRect{0, 0, GetWidth(), GetHeight()}, brush);
    DeleteObject(brush);
}

// The face as a flat tool button, then the image centred.
void TDBGridSearchPanelControlQz::PaintButton(TNavButtonQz* Button, TCanvas* Canvas)
{
    const TRect r = Button->GetClientRect();
    const bool pressed = Button->IsPressedLook();
    const bool hot = Button->MouseInControl() && Button->GetEnabled();
    // A resting button shows no face, and neither does a button without themes; there just the
    // image and its one-pixel shift tell the state.
    if (ThemesEnabledQz() && (pressed || hot))
        ThemeServices()->DrawElement(Canvas->GetHandle(), teToolBarButton, pressed ? tsPressed : tsHot, r);
    const bool themed = ThemesEnabledQz();
    TDBGridQzRes* res = DBGridQzRes();
    TCustomImageList* images = Button->GetEnabled() ? (themed ? res->IMList10 : res->IMList10Bmp)
                                                    : (themed ? res->IMList10D : res->IMList10DBmp);
    const Integer offset = pressed ? 1 : 0;
    const Integer x = (r.Width() - images->GetWidth()) / 2 + offset;
    const Integer y = (r.Height() - images->GetHeight()) / 2 + offset;
    // The cast holds because the constructor attaches this handler to TNavFindButtonQz objects
    // only. The image number comes from the button and not from its index, so button 0 can change
    // its picture.
    images->Draw(Canvas, x, y, static_cast<TNavFindButtonQz*>(Button)->GetImageIndex(), true);
}
