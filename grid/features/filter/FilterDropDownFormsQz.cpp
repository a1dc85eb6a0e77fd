/*
 * Shows a column's filter values in a drop-down list with check boxes, a search box and a "(Select
 * All)" line. Checks are kept per value in FCheckStates, while FRowMap translates a visible line
 * into a value index, so searching rebuilds the lines without losing any check. Two shared item
 * objects draw the lines and take the mouse; they find their form through the list's owner and
 * call back into it to toggle one line, a dragged range or everything listed.
 * InitializeFilterDropDownFormsQz must run before the form is used, since the lines refer to those
 * items, and one form made on demand serves successive columns.
 */
#include "FilterDropDownFormsQz.h"
#include "DBGridQzToolCtrls.h"

#include "Windows.h"

#include <QScopeGuard>

namespace {

// One object serves every value line and another the "(Select All)" line. They hold nothing about
// a particular line: hot row, drag range and checks live in the form.
TDDFormListboxItemQzData* DataItem = nullptr;
TDDFormListboxItemQzSelectAll* SelectAllItem = nullptr;
// Filled by GetFilterDropDownForm and set back to null by the form's destructor, so it doesn't
// outlive the form whoever deletes it.
TFilterDropDownForm* SharedForm = nullptr;

constexpr Integer CheckBoxSize = 13;
constexpr Integer ButtonWidth = 75;
constexpr Integer ButtonHeight = 22;
const TColor MatchColor = TColor(RGB(255, 255, 150));

TFilterDropDownForm* FormOf(TCustomListboxQz* Listbox)
{
    // Works because the form creates its list with itself as owner. A list owned by anything else
    // gives null, which the callers test for.
    return dynamic_cast<TFilterDropDownForm*>(Listbox->GetOwner());
}

void DrawCheckBox(TCanvas* Canvas, const TRect& Row, UINT State)
{
    // Centred vertically and set in by 2 pixels: in a row 21 high the 13 pixel box starts (21 -
    // 13) / 2 = 4 below the top. Both DrawItem methods start their text at 2 + 13 + 4 = 19 pixels
    // from the row's left edge to clear it.
    TRect box = Bounds(Row.Left + 2, Row.Top + (Row.Height() - CheckBoxSize) / 2, CheckBoxSize, CheckBoxSize);
    DrawFrameControl(Canvas->GetHandle(), box, DFC_BUTTON, DFCS_BUTTONCHECK | State);
}

// Fills the row in the list's colours, or the highlight colours.
void FillRow(TCustomListboxQz* Listbox, const TRect& Rect, bool Highlighted)
{
    TCanvas* canvas = Listbox->GetCanvas();
    // The font is assigned afresh for each row, otherwise the highlight text colour of one row
    // would carry over to the next. Callers measure and draw their text with the font left here.
    canvas->GetFont()->Assign(Listbox->GetFont());
    canvas->GetBrush()->SetColor(Highlighted ? clHighlight : Listbox->GetColor());
    if (Highlighted)
        canvas->GetFont()->SetColor(clHighlightText);
    canvas->FillRect(Rect);
}

} // namespace

// The entry point for users of the form, null before initialization and again after finalization.
TFilterDropDownForm* (*FilterDropDownFormProc)() = nullptr;

// ---------------------------------------------------------------------------
// The form

TFilterDropDownForm::TFilterDropDownForm(TComponent* AOwner)
    : TCustomDropDownFormQz(AOwner), FValues(std::make_unique<TStringList>())
{
    // Any change of the value list only marks the plain copy of its texts as stale. ValueTexts
    // rebuilds the copy when it is next needed, so filling in many values costs one rebuild.
    FValues->OnChange = [this](TObject*) { FValueTextsStale = true; };
    SetCaption(QStringLiteral("FilterDropDownForm"));
    SetFormElements({ddfeLeftGripQz, ddfeRightGripQz});
    UpdateFormElements();
    SetParentFont(true);
    SetClientSize(273, 320);
    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetAlign(alBottom);
    Panel1->SetHeight(41);
    bOk = new TButton(this);
    bOk->SetParent(Panel1);
    bOk->SetCaption(QStringLiteral("OK"));
    bOk->SetDefault(true);
    bOk->SetModalResult(mrOk);
    bOk->OnClick = [this](TObject* Sender) { bOkClick(Sender); };
    bCancel = new TButton(this);
    bCancel->SetParent(Panel1);
    bCancel->SetCaption(QStringLiteral("Cancel"));
    bCancel->SetModalResult(mrCancel);
    bCancel->OnClick = [this](TObject* Sender) { bCancelClick(Sender); };
    for (TButton* button : {bOk, bCancel}) {
        // The left position is provisional; LayoutControls puts the buttons in place once the
        // width and reading direction are known.
        button->SetBounds(0, 10, ButtonWidth, ButtonHeight);
        button->SetAnchors({akTop, akRight});
    }
    // Creates the search box and the list. It comes after the panel, whose top edge later limits
    // the height of the list.
    CustomDropDownFormQzCreate(this);
}

// The shared form goes with its owner, the application, or with the
// library's shutdown, whichever comes first.
TFilterDropDownForm::~TFilterDropDownForm()
{
    CustomDropDownFormQzDestroy(this);
    if (SharedForm == this)
        SharedForm = nullptr;
}

void TFilterDropDownForm::CustomDropDownFormQzCreate(TObject*)
{
    SearchBox = new TDBEditQz(this);
    SearchBox->SetParent(this);
    SearchBox->SetFlat(true);
    // The clear button shows the resources' cancel-filter image in every
    // state.
    TEditButtonQz* clear = SearchBox->GetEditButtons()->Add();
    clear->SetStyle(ebsGlyphQz);
    TCustomImageList* images = ThemesEnabledQz() ? DBGridQzRes()->IMList10 : DBGridQzRes()->IMList10Bmp;
    TEditButtonImagesQz* faces = clear->GetImages();
    faces->SetNormalImages(images);
    faces->SetHotImages(images);
    faces->SetPressedImages(images);
    faces->SetDisabledImages(images);
    // The same image index goes to the normal, hot, pressed and disabled state through pointers to
    // the four setters.
    for (auto setIndex : {&TEditButtonImagesQz::SetNormalIndex, &TEditButtonImagesQz::SetHotIndex,
                          &TEditButtonImagesQz::SetPressedIndex, &TEditButtonImagesQz::SetDisabledIndex})
        (faces->*setIndex)(CancelFilterImageIndex);
    // Starts disabled because the search is empty; SearchTextChanged switches it with the text.
    clear->SetEnabled(false);
    clear->OnClick = [this](TObject*, bool&) { ClearSearchText(); };
    SearchBox->OnChange = [this](TObject*) { SearchTextChanged(); };

    ValueList = new TCustomListboxQz(this);
    ValueList->SetParent(this);
    // Lets the objects attached to the lines, DataItem and SelectAllItem, do the drawing and mouse
    // handling.
    ValueList->SetUseItemObjects(true);
    ValueList->OnKeyPress = [this](TObject* Sender, Char& Key) { ListKeyPress(Sender, Key); };
    ValueList->OnMouseMove = [this](TObject*, TShiftState Shift, Integer X, Integer Y) { ListMouseMove(Shift, X, Y); };
}

void TFilterDropDownForm::CustomDropDownFormQzInitForm(TObject*)
{
    // The order matters: the rebuild produces the row map that UpdateSelectAllState counts over.
    // FocusValueList comes last and empties the search box, so text typed during an earlier use
    // doesn't stay behind.
    ValueList->SetItemHeight(ValueList->GetFontHeight() + 1);
    RebuildValueList();
    // The shared form served another column before: "(Select All)" takes
    // this column's checks.
    UpdateSelectAllState();
    // -1 means no press is in progress. A left-over row would make DrawItem treat it as the start
    // of a dragged range.
    FMouseDownRow = -1;
    LayoutControls();
    FocusValueList();
}

void TFilterDropDownForm::InitForm(TDynVarsQz* DynParams)
{
    // The inherited preparation runs first, then the form's own.
    TCustomDropDownFormQz::InitForm(DynParams);
    CustomDropDownFormQzInitForm(this);
}

void TFilterDropDownForm::bOkClick(TObject*)
{
    // The result is set before Close, so that it is already in place while the form is closing.
    SetModalResult(mrOk);
    Close();
}

void TFilterDropDownForm::bCancelClick(TObject*)
{
    SetModalResult(mrCancel);
    Close();
}

Integer TFilterDropDownForm::GetMenuMargin() const
{
    // Based on the system's menu bar height. LayoutControls keeps this margin free beside the
    // search box and the list.
    return GetSystemMetrics(SM_CYMENU) + 2;
}

void TFilterDropDownForm::RebuildValueList()
{
    TStrings* lines = ValueList->GetItems();
    const String search = SearchBox->GetText();
    lines->BeginUpdate();
    // The guard ends the update on each way out, including an exception, so the list can't stay
    // frozen.
    const auto updated = qScopeGuard([lines] { lines->EndUpdate(); });
    lines->Clear();
    lines->AddObject(QStringLiteral("(Select All)"), SelectAllItem);
    FRowMap.assign(1, -1);
    // A waiting key is looked for once per block of values: one look costs
    // about as much as testing 256 values, and a block is still tested in
    // well under a millisecond.
    constexpr Integer keyCheckBlock = 4096;
    // The handle is read only when it exists, as asking for it would create the window. Without a
    // window no key can be waiting and the check is skipped.
    const HWND searchWindow = SearchBox->HandleAllocated() ? SearchBox->GetHandle() : 0;
    const std::vector<String>& values = ValueTexts();
    for (Integer i = 0; i < Integer(values.size()); ++i) {
        // Tested at values 0, 4096, 8192 and so on. Stopping leaves a shortened list whose row map
        // still matches its lines, and a key that changes the search text starts a new rebuild.
        if (searchWindow && i % keyCheckBlock == 0 && KeyPressWaiting(searchWindow))
            break;
        const String& value = values[size_t(i)];
        if (!search.isEmpty() && !value.contains(search, Qt::CaseInsensitive))
            continue;
        lines->AddObject(value, DataItem);
        FRowMap.push_back(i);
    }
    // Keeps the map exactly as long as the list, since drawing and toggling index it by line.
    FRowMap.resize(lines->GetCount());
}

const std::vector<String>& TFilterDropDownForm::ValueTexts()
{
    // The search walks this vector on each keystroke instead of asking the string list for every
    // text. The reference returned is valid until the values change and the copy is rebuilt.
    if (FValueTextsStale) {
        FValueTexts.clear();
        FValueTexts.reserve(size_t(FValues->GetCount()));
        for (Integer i = 0; i < FValues->GetCount(); ++i)
            FValueTexts.push_back(FValues->GetStrings(i));
        FValueTextsStale = false;
    }
    return FValueTexts;
}

void TFilterDropDownForm::SearchTextChanged()
{
    // The rebuild comes first, because "(Select All)" reflects just the lines now listed. Button 0
    // is the clear button, the one button added to the search box.
    RebuildValueList();
    UpdateSelectAllState();
    SearchBox->GetEditButtons()->GetItem(0)->SetEnabled(!SearchBox->GetText().isEmpty());
}

void TFilterDropDownForm::ClearSearchText()
{
    // Nothing is rebuilt here directly; the search box's OnChange leads to SearchTextChanged.
    SearchBox->SetText(String());
}

void TFilterDropDownForm::ListKeyPress(TObject*, Char& Key)
{
    if (Key != u' ')
        return;
    // Clearing the key marks it as handled, so the list does nothing further with the space.
    Key = Char();
    const Integer line = ValueList->GetItemIndex();
    TCustomListboxItemQz* item = line >= 0 ? ValueList->ItemObject(line) : nullptr;
    if (!item)
        return;
    // The keyboard toggles one line and keeps the other checks. The point (-1, -1) says there is
    // no mouse position; the item is reached through its line, so "(Select All)" works the same
    // way.
    FKeepOthers = true;
    item->Execute(ValueList, line, Point(-1, -1));
    ValueList->Invalidate();
}

void TFilterDropDownForm::FocusValueList()
{
    SetActiveControl(ValueList);
    ClearSearchText();
}

void TFilterDropDownForm::PrepareCheckStates()
{
    // A value that already carries an object keeps it.
    for (Integer i = 0; i < FValues->GetCount(); ++i)
        if (!FValues->GetObjects(i))
            FValues->SetObjects(i, DataItem);
    // Call this after the values are filled in and before any check is set: it sizes the states to
    // the values and clears them all. The row map has one entry more, for "(Select All)", and
    // stays at -1 until RebuildValueList fills it, so toggling a line does nothing before then.
    FCheckStates.assign(FValues->GetCount(), 0);
    FRowMap.assign(FValues->GetCount() + 1, -1);
}

void TFilterDropDownForm::LayoutControls()
{
    const Integer margin = GetMenuMargin();
    const Integer top = SearchBoxTop();
    // The width leaves the menu margin on one side and 5 pixels on the other; the two sides swap
    // for right-to-left reading.
    const Integer width = GetClientWidth() - margin - 5;
    const bool rightToLeft = UseRightToLeftAlignment();
    // FPanelMirrored remembers the side the children are on. Without it each layout would flip
    // them again. In a panel 273 wide, a child 75 wide at 190 moves to 273 - 190 - 75 = 8.
    if (rightToLeft != FPanelMirrored) {
        // The panel's children change sides once per change of direction.
        for (Integer i = 0; i < Panel1->ControlCount(); ++i) {
            TControl* child = Panel1->Controls(i);
            child->SetLeft(Panel1->GetClientWidth() - child->GetLeft() - child->GetWidth());
        }
        FPanelMirrored = rightToLeft;
    }
    const TAnchors buttonAnchors = rightToLeft ? TAnchors{akTop, akLeft} : TAnchors{akTop, akRight};
    const Integer panelWidth = Panel1->GetClientWidth();
    // For a panel 273 wide, Cancel goes to 273 - 8 - 75 = 190 and OK to 190 - 6 - 75 = 109. Read
    // from right to left, Cancel is at 8 and OK at 8 + 75 + 6 = 89.
    const Integer cancelLeft = rightToLeft ? 8 : panelWidth - 8 - ButtonWidth;
    const Integer okLeft = rightToLeft ? cancelLeft + ButtonWidth + 6 : cancelLeft - 6 - ButtonWidth;
    bOk->SetBounds(okLeft, 10, ButtonWidth, ButtonHeight);
    bCancel->SetBounds(cancelLeft, 10, ButtonWidth, ButtonHeight);
    bOk->SetAnchors(buttonAnchors);
    bCancel->SetAnchors(buttonAnchors);
    const Integer left = rightToLeft ? 5 : margin;
    SearchBox->SetBounds(left, top, width, SearchBox->GetHeight());
    const Integer listTop = top + SearchBox->GetHeight() + 5;
    // When the panel's top lies above the list's, the height is held at 0 rather than going
    // negative.
    ValueList->SetBounds(left, listTop, width, std::max(0, Panel1->GetTop() - listTop));
}

// A raised edge, then two one-pixel frames in the menu colour.
void TFilterDropDownForm::PaintNonClientBorder()
{
    if (!HandleAllocated())
        return;
    const HDC dc = GetDC(GetHandle());
    if (!dc)
        return;
    const Integer saved = SaveDC(dc);
    SetViewportOrgEx(dc, 0, 0);
    TRect r = Rect(0, 0, GetWidth(), GetHeight());
    const Integer frame = GetFrameWidth();
    // Takes the inside of the frame out of the clip region, so the drawing below can't reach it.
    // RestoreDC brings the earlier region back.
    ExcludeClipRect(dc, r.Left + frame, r.Top + frame, r.Right - frame, r.Bottom - frame);
    // BF_ADJUST shrinks r to the area inside the edge, so the first frame starts where the edge
    // ends and the second lies one pixel further in.
    DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    HBRUSH brush = CreateSolidBrush(ColorToRGB(clMenu));
    for (int i = 0; i < 2; ++i) {
        FrameRect(dc, r, brush);
        InflateRect(r, -1, -1);
    }
    // The brush belongs to this method and would leak a GDI object on each paint if it weren't
    // deleted.
    DeleteObject(brush);
    RestoreDC(dc, saved);
    ReleaseDC(GetHandle(), dc);
}

void TFilterDropDownForm::ListMouseMove(TShiftState, Integer X, Integer Y)
{
    const Integer row = ValueList->ItemAtPos(Point(X, Y));
    // Mouse moves within one row are ignored, which avoids repainting the list for every pixel.
    if (row == FHotRow)
        return;
    FHotRow = row;
    ValueList->Invalidate();
}

void TFilterDropDownForm::UpdateSelectAllState()
{
    // Counts listed values only, so checks hidden by the search don't affect "(Select All)". An
    // index beyond the states is skipped.
    Integer listed = 0;
    Integer checked = 0;
    for (Integer value : FRowMap) {
        if (value < 0 || value >= Integer(FCheckStates.size()))
            continue;
        ++listed;
        checked += FCheckStates[value] == 1;
    }
    // 0 is none, 1 is all, 2 is some: 2 checked out of 3 listed gives 2. Testing for zero first
    // makes an empty list count as none, although checked equals listed there.
    FSelectAllState = checked == 0 ? 0 : checked == listed ? 1 : 2;
    ValueList->Invalidate();
}

void TFilterDropDownForm::ToggleSelectAll()
{
    // A mixed state clears first, so it takes a second click to check everything. Values filtered
    // out by the search keep their checks.
    const Byte state = FSelectAllState == 0 ? 1 : 0;
    for (Integer value : FRowMap)
        if (value >= 0 && value < Integer(FCheckStates.size()))
            FCheckStates[value] = state;
    UpdateSelectAllState();
}

void TFilterDropDownForm::ToggleLine(Integer Line)
{
    // Lines outside the map and the "(Select All)" line, whose entry is -1, have no value to
    // toggle.
    if (Line < 0 || Line >= Integer(FRowMap.size()) || FRowMap[Line] < 0)
        return;
    // Without FKeepOthers every check is cleared first, those hidden by the search and the line's
    // own included. The toggle below then always ends in checked, as for a single choice.
    if (!FKeepOthers)
        std::fill(FCheckStates.begin(), FCheckStates.end(), Byte(0));
    Byte& state = FCheckStates.at(FRowMap[Line]);
    state = state == 1 ? 0 : 1;
    UpdateSelectAllState();
}

void TFilterDropDownForm::SetRangeOpposite(Integer First, Integer Last)
{
    if (First < 0 || First >= Integer(FRowMap.size()) || FRowMap[First] < 0)
        return;
    const Byte target = FCheckStates.at(FRowMap[First]) == 1 ? 0 : 1;
    // The drag may go up or down, so the bounds are sorted. "(Select All)" inside the range is
    // passed over.
    for (Integer line = std::min(First, Last); line <= std::max(First, Last); ++line)
        if (line < Integer(FRowMap.size()) && FRowMap[line] >= 0)
            FCheckStates.at(FRowMap[line]) = target;
    UpdateSelectAllState();
}

// ---------------------------------------------------------------------------
// The list's lines

void TDDFormListboxItemQzData::DrawItem(TCustomListboxQz* Listbox, Integer Index, TGridDrawState State,
                                        const TRect& Rect)
{
    TFilterDropDownForm* form = FormOf(Listbox);
    // A list of another owner, or a line the row map doesn't cover, has no check state to look up
    // and gets the default drawing.
    if (!form || Index >= Integer(form->GetRowMap().size())) {
        Listbox->DefaultDrawItem(Index, Rect, State);
        return;
    }
    const Integer anchor = form->GetMouseDownRow();
    const Integer end = form->GetRangeEnd();
    // During a drag the rows between the pressed and the current line are highlighted in either
    // direction. The selected row is highlighted only while no press is in progress, so it isn't
    // mistaken for part of the range.
    const bool inRange = anchor >= 0 && end >= 0 && Index >= std::min(anchor, end) && Index <= std::max(anchor, end);
    FillRow(Listbox, Rect, inRange || (anchor < 0 && Index == Listbox->GetItemIndex()));
    const Integer value = form->GetRowMap()[Index];
    const bool checked = value >= 0 && form->CheckStates().at(value) == 1;
    // The hot look is left out while a control has the mouse captured, as during a drag.
    const bool hot = form->GetHotRow() == Index && !GetCaptureControl();
    DrawCheckBox(Listbox->GetCanvas(), Rect, (checked ? DFCS_CHECKED : 0) | (hot ? DFCS_HOT : 0));

    TCanvas* canvas = Listbox->GetCanvas();
    String text = Listbox->GetItems()->GetStrings(Index);
    if (text.isEmpty())
        text = QStringLiteral("(空)");
    const Integer textLeft = Rect.Left + 2 + CheckBoxSize + 4;
    const String search = form->SearchBox->GetText();
    // Uses the same case-insensitive search as RebuildValueList and marks the first occurrence.
    // For Banana and "an" the mark starts after the width of "B" and is as wide as "an".
    const Integer at = search.isEmpty() ? -1 : Integer(text.indexOf(search, 0, Qt::CaseInsensitive));
    if (at >= 0) {
        const Integer from = textLeft + canvas->TextWidth(text.left(at));
        const TRect match(from, Rect.Top, from + canvas->TextWidth(text.mid(at, search.length())), Rect.Bottom);
        const TColor background = canvas->GetBrush()->GetColor();
        canvas->GetBrush()->SetColor(MatchColor);
        canvas->FillRect(match);
        canvas->GetBrush()->SetColor(background);
    }
    // A clear brush keeps TextOut from painting a background over the match colour. It is set back
    // to solid for the rows drawn next.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->TextOut(textLeft, Rect.Top, text);
    canvas->GetBrush()->SetStyle(bsSolid);
}

void TDDFormListboxItemQzData::MouseDown(TCustomListboxQz* Listbox, Integer Index, TShiftState, TMouseButton Button,
                                         const TPoint&)
{
    TFilterDropDownForm* form = FormOf(Listbox);
    if (!form || Button != mbLeft)
        return;
    // The press only records where it began; checks change on release, when it is known whether
    // this was a click or a drag.
    form->SetMouseDownRow(Index);
    form->SetRangeEnd(Index);
}

void TDDFormListboxItemQzData::MouseMove(TCustomListboxQz* Listbox, Integer Index, TShiftState, const TPoint&)
{
    TFilterDropDownForm* form = FormOf(Listbox);
    // Without a press on a value there is no range to extend, and an unchanged end needs no
    // repaint.
    if (!form || form->GetMouseDownRow() < 0 || form->GetRangeEnd() == Index)
        return;
    form->SetRangeEnd(Index);
    Listbox->Invalidate();
}

void TDDFormListboxItemQzData::MouseUp(TCustomListboxQz* Listbox, Integer Index, TShiftState, TMouseButton,
                                       const TPoint& Point)
{
    TFilterDropDownForm* form = FormOf(Listbox);
    if (!form)
        return;
    // The anchor is read before the press is reset. Resetting first means the repaint that follows
    // shows the new checks without the range highlight.
    const Integer anchor = form->GetMouseDownRow();
    form->SetMouseDownRow(-1);
    form->SetRangeEnd(-1);
    if (anchor < 0)
        return;
    // Released on the line it began on, the press is a click that toggles this line and keeps the
    // others. Released on another line, it sets the whole range.
    if (Index == anchor) {
        form->SetKeepOthers(true);
        Execute(Listbox, Index, Point);
        Listbox->SetItemIndex(Index);
    } else {
        form->SetRangeOpposite(anchor, Index);
    }
    Listbox->Invalidate();
}

void TDDFormListboxItemQzData::Execute(TCustomListboxQz* Listbox, Integer Index, const TPoint&)
{
    if (TFilterDropDownForm* form = FormOf(Listbox))
        form->ToggleLine(Index);
}

void TDDFormListboxItemQzSelectAll::DrawItem(TCustomListboxQz* Listbox, Integer Index, TGridDrawState,
                                             const TRect& Rect)
{
    TFilterDropDownForm* form = FormOf(Listbox);
    FillRow(Listbox, Rect, Index == Listbox->GetItemIndex());
    const Integer state = form ? form->GetSelectAllState() : 0;
    const bool hot = form && form->GetHotRow() == Index && !GetCaptureControl();
    // The mixed state is drawn as a checked but inactive box, which sets it apart from a full
    // check.
    UINT look = hot ? DFCS_HOT : 0;
    if (state == 1)
        look |= DFCS_CHECKED;
    else if (state == 2)
        look |= DFCS_CHECKED | DFCS_INACTIVE;
    DrawCheckBox(Listbox->GetCanvas(), Rect, look);
    TCanvas* canvas = Listbox->GetCanvas();
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->TextOut(Rect.Left + 2 + CheckBoxSize + 4, Rect.Top, Listbox->GetItems()->GetStrings(Index));
    canvas->GetBrush()->SetStyle(bsSolid);
}

// A press that began on a value ends here without acting: only a press of
// its own selects all.
void TDDFormListboxItemQzSelectAll::MouseUp(TCustomListboxQz* Listbox, Integer Index, TShiftState,
                                            TMouseButton Button, const TPoint& Point)
{
    TFilterDropDownForm* form = FormOf(Listbox);
    if (!form)
        return;
    // Read before the reset, since it tells a drag coming from a value line from a click made
    // here. The click also has to end over this line, so sliding off it cancels.
    const bool valuePressed = form->GetMouseDownRow() >= 0;
    form->SetMouseDownRow(-1);
    form->SetRangeEnd(-1);
    if (valuePressed)
        Listbox->Invalidate();
    else if (Button == mbLeft && Listbox->ItemAtPos(Point) == Index)
        Execute(Listbox, Index, Point);
}

void TDDFormListboxItemQzSelectAll::Execute(TCustomListboxQz* Listbox, Integer, const TPoint&)
{
    if (TFilterDropDownForm* form = FormOf(Listbox))
        form->ToggleSelectAll();
}

TDDFormListboxItemQzData* GetDDFormListboxItemQzData()
{
    return DataItem;
}

TDDFormListboxItemQzSelectAll* GetDDFormListboxItemQzSelectAll()
{
    return SelectAllItem;
}

// ---------------------------------------------------------------------------
// The shared form

TFilterDropDownForm* GetFilterDropDownForm()
{
    // Created on first demand with the application as owner, and again if the earlier form has
    // been destroyed.
    if (!SharedForm)
        SharedForm = new TFilterDropDownForm(Application);
    return SharedForm;
}

void InitializeFilterDropDownFormsQz()
{
    // The items exist before the entry point is published, so a form obtained through it can use
    // them right away.
    DataItem = new TDDFormListboxItemQzData;
    SelectAllItem = new TDDFormListboxItemQzSelectAll;
    FilterDropDownFormProc = GetFilterDropDownForm;
}

void FinalizeFilterDropDownFormsQz()
{
    // The entry point is withdrawn before anything is deleted. The form goes before the items its
    // lines refer to, and its destructor resets SharedForm; if no form was ever made, deleting the
    // null pointer does nothing.
    FilterDropDownFormProc = nullptr;
    // It shows the library's images and items, which go now.
    delete SharedForm;
    delete std::exchange(DataItem, nullptr);
    delete std::exchange(SelectAllItem, nullptr);
}
