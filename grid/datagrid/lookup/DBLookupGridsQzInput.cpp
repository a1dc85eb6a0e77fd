// The lookup list grid's keys, mouse, wheel, scroll bars, the key's row
// and the incremental search. None of the moves here changes KeyValue but
// the choosing ones.
#include "DBLookupGridsQz.h"
#include "DBGridQzScrollBars.h"

#include "DB.h"

#include <QScopeGuard>

#include <climits>

namespace {

// The last search key's time, one for all lookup grids.
DWORD LastSearchKeyTime = 0;
// Tick differences are unsigned, so the pause is measured correctly even when the tick counter
// wraps. A pause of exactly 2000 ms still continues the text.
constexpr DWORD SearchResetMs = 2000;
// Counted in UTF-16 units, so a surrogate pair uses two of the 32.
constexpr Integer SearchTextCap = 32;
constexpr UINT_PTR ScrollTimerId = 1;

} // namespace

// ---------------------------------------------------------------------------
// Keyboard

void TDBLookupGridQz::KeyDown(Word& Key, TShiftState Shift)
{
    Lock lock(this);
    if (!CanModifyKey()) {
        TCustomDBGridQz::KeyDown(Key, Shift);
        return;
    }
    // Left and Right act as Up and Down only while there is no horizontal bar to scroll. With the
    // bar shown their step is 0 and the base grid handles them.
    const bool horzShown = GetHorzScrollBar()->IsShown();
    Integer step = 0;
    switch (Key) {
    case VK_PRIOR: step = -GetVisibleRowCount(); break;
    case VK_NEXT: step = GetVisibleRowCount(); break;
    // INT_MAX and -INT_MAX are markers for the two ends. The branches below turn them into
    // ListLast and ListFirst, so neither reaches MoveList as a distance.
    case VK_END: step = INT_MAX; break;
    case VK_HOME: step = -INT_MAX; break;
    case VK_UP: step = -1; break;
    case VK_DOWN: step = 1; break;
    case VK_LEFT: step = horzShown ? 0 : -1; break;
    case VK_RIGHT: step = horzShown ? 0 : 1; break;
    default: break;
    }
    // A key that makes no move goes to the base grid and leaves the search text as it was.
    if (step == 0) {
        TCustomDBGridQz::KeyDown(Key, Shift);
        return;
    }
    FSearchText.clear();
    TDataSet* list = ListDataSet();
    // The special row stands above the first record, so any upward key at the top of the list ends
    // on it. ListFirst then brings the start of the list into view beside it.
    if (step < 0 && (list->GetBof() || FSpecRow->GetSelected()) && FSpecRow->GetVisible()) {
        SelectSpecRow();
        ListFirst();
        return;
    }
    // From the special row there is no key row to count from, so a downward move enters the list
    // at its first record.
    if (step > 0 && FSpecRow->GetSelected()) {
        ListFirst();
    } else if (step == -INT_MAX) {
        ListFirst();
    } else if (step == INT_MAX) {
        ListLast();
    } else {
        // The wheel and the scroll bar move the list without the key, so the current record may
        // have left the key's row. With the key on row 2 and the list on row 5, MoveList(-3) goes
        // back first and the step is then counted from the key.
        if (!UseMemTableScroll()) {
            const Integer index = KeyRowIndex();
            // The key's row is not in view, so there is nothing to count from. The step becomes 0,
            // which keeps the MoveList below from moving away from wherever KeyValueChanged left
            // the list.
            if (index == -1) {
                KeyValueChanged();
                step = 0;
            } else {
                MoveList(index - FListRecordIndex);
            }
        }
        const Integer moved = MoveList(step);
        // No record was left above, so the upward key goes on to the special row. Without this
        // test the key would stay on the first record.
        if (moved == 0 && step < 0 && FSpecRow->GetVisible() && !FSpecRow->GetSelected()) {
            SelectSpecRow();
            return;
        }
    }
    SelectCurrent();
}

// ---------------------------------------------------------------------------
// Mouse

bool TDBLookupGridQz::IsListPress(Integer X, Integer Y)
{
    const TGridCoord cell = MouseCoord(X, Y);
    // A negative column or row means the point lies on no cell.
    if (cell.Col < 0 || cell.Row < 0)
        return false;
    // The special row is the grid row just above the first data row, hence the offset less one. It
    // is tested first because the data row range below excludes it.
    if (FSpecRow->GetVisible() && cell.Row == GetTopDataOffset() - 1 && cell.Col >= GetIndicatorColCount())
        return true;
    // Footers are the last grid rows. With 12 rows and 1 footer the last data row is 12 - 1 - 1 =
    // 10.
    const Integer lastDataRow = TCustomGridQz::GetRowCount() - GetAllFooterRowCount() - 1;
    return cell.Col >= GetIndicatorColCount() && cell.Row >= GetTopDataOffset() && cell.Row <= lastDataRow &&
           !CheckTreeNodeButtonClick(X, Y, true);
}

void TDBLookupGridQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Titles, indicator cells, footers and tree buttons keep the base grid's behaviour. Presses in
    // the list are handled here in full, which is why OnMouseDown has to be raised by hand.
    if (!IsListPress(X, Y)) {
        TCustomDBGridQz::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FSearchText.clear();
    // WM_SETFOCUS sets FHasFocus during SetFocus. If it is still false the focus did not arrive,
    // and the press must not choose a row. A popup list skips this step because it works without
    // the focus.
    if (!FPopup) {
        SetFocus();
        if (!FHasFocus)
            return;
    }
    if (!CanModifyKey())
        return;
    if (Shift.Contains(ssDouble)) {
        // The double click counts only on the current record's row. With a title of 20, a special
        // row of 18 and rows of 18, Y = 80 gives (80 - 38) / 18 = 2. The lower limit of 1 keeps
        // the division from failing on a zero height.
        const Integer rowHeight = std::max(GetListRowHeight(), 1);
        // Data rows start below the special row.
        if ((Y - TitleHeight() - FSpecRowHeight) / rowHeight == FListRecordIndex)
            DblClick();
        return;
    }
    // Tracking needs the capture, since only then do moves and the release outside the window
    // still arrive here.
    if (GetMouseCapture()) {
        FTracking = true;
        if (Y > TitleHeight())
            SelectRowAt(X, Y);
    }
}

void TDBLookupGridQz::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (!FTracking) {
        TCustomDBGridQz::MouseMove(Shift, X, Y);
        return;
    }
    SelectRowAt(X, Y);
    // Kept for TimerScroll, because a timer message carries no pointer position.
    FMouseY = Y;
    TimerScroll();
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TDBLookupGridQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (!FTracking) {
        TCustomDBGridQz::MouseUp(Button, Shift, X, Y);
        return;
    }
    // Cleared first, so that a move or timer message arriving during the rest of the release is no
    // longer taken as tracking.
    FTracking = false;
    StopTracking();
    if (Y > TitleHeight())
        SelectRowAt(X, Y);
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

// Scrolls one record while the pointer is dragged above or below the client area, then starts the
// timer for the next one. It is called by MouseMove and again by each tick, and stops the timer
// once the pointer is back inside.
void TDBLookupGridQz::TimerScroll()
{
    Lock lock(this);
    Integer direction = 0;
    Integer distance = 0;
    if (FMouseY < 0) {
        direction = -1;
        distance = -FMouseY;
    } else if (FMouseY >= GetClientHeight()) {
        direction = 1;
        // The first pixel below the client area already counts as 1: with a height of 200, Y = 200
        // gives 1 and Y = 210 gives 11. Above the area, Y = -5 gives 5.
        distance = FMouseY - GetClientHeight() + 1;
    }
    if (direction == 0) {
        StopTimer();
        return;
    }
    TDataSet* list = ListDataSet();
    if (direction < 0 && FSpecRow->GetVisible() && list && list->GetBof())
        SelectSpecRow();
    else if (MoveList(direction) != 0)
        SelectCurrent();
    // The interval is worked out anew on each step, so it follows the pointer's present distance.
    if (HandleAllocated())
        StartTimer(AutoScrollInterval(distance));
}

// One record past the rows in view, in either direction.
bool TDBLookupGridQz::DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos)
{
    // A wheel turn with Shift is reported as handled but moves nothing in this mode.
    if (UseMemTableScroll()) {
        if (!Shift.Contains(ssShift))
            TCustomDBGridQz::DoMouseWheelDown(Shift, MousePos);
        return true;
    }
    Lock lock(this);
    // The distance leads just past the last buffered row, which makes the rows scroll by one. With
    // 10 rows and the current one at 3 it is 7, to row 10, where the last in view is 9.
    if (GetDataLink()->GetActive())
        MoveList(FListRecordCount - FListRecordIndex);
    return true;
}

bool TDBLookupGridQz::DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos)
{
    if (UseMemTableScroll()) {
        if (!Shift.Contains(ssShift))
            TCustomDBGridQz::DoMouseWheelUp(Shift, MousePos);
        return true;
    }
    Lock lock(this);
    // From row 3 this is -4, which leads to row -1, one above the first in view.
    if (GetDataLink()->GetActive())
        MoveList(-FListRecordIndex - 1);
    return true;
}

// ---------------------------------------------------------------------------
// Messages

void TDBLookupGridQz::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    // Without this answer a dialog would use the arrow keys to move between controls. Tab is not
    // asked for, so it still leaves the grid.
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    case WM_SETFOCUS:
        FSearchText.clear();
        // Set before the base grid sees the message, so code running inside that call already
        // finds the new state. MouseDown relies on it right after SetFocus.
        FHasFocus = true;
        TCustomDBGridQz::WndProc(Message);
        Invalidate();
        return;
    case WM_KILLFOCUS:
        FHasFocus = false;
        TCustomDBGridQz::WndProc(Message);
        Invalidate();
        return;
    case WM_SETCURSOR: {
        TPoint p;
        GetCursorPos(p);
        p = ScreenToClient(p);
        // The base grid's cursor choice is skipped over the special row.
        if (FSpecRow->GetVisible() && MouseCoord(p.X, p.Y).Row == GetTopDataOffset() - 1)
            return;
        break;
    }
    case WM_TIMER:
        // Only the auto-scroll timer during a drag is taken here. Other timers pass on to the base
        // grid.
        if (FTracking && Message.WParam == ScrollTimerId) {
            TimerScroll();
            return;
        }
        break;
    case WM_SIZE:
        WMSize(Message);
        return;
    // Recreating the window in the middle of a sizing step is suppressed. Outside of one the
    // message takes its normal way.
    case CM_RECREATEWND:
        if (FSizing)
            return;
        break;
    case CM_HINTSHOW:
        if (auto* info = reinterpret_cast<THintInfo*>(Message.LParam))
            info->HintStr = GetHint();
        break;
    default:
        break;
    }
    TCustomDBGridQz::WndProc(Message);
}

// ---------------------------------------------------------------------------
// The rows in view and the scroll bars

void TDBLookupGridQz::ListDataChanged()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    // With memory table scrolling the index and count cover the whole list: record 25 has index
    // 24. Otherwise they cover only the link's buffered rows, and the MoveList distances in this
    // file are built on that meaning.
    if (FListActive && UseMemTableScroll()) {
        FListRecordIndex = ListDataSet()->GetRecNo() - 1;
        FListRecordCount = ListDataSet()->GetRecordCount();
    } else if (FListActive) {
        FListRecordIndex = link->GetActiveRecord();
        FListRecordCount = link->GetRecordCount();
    } else {
        FListRecordIndex = 0;
        FListRecordCount = 0;
    }
    if (HandleAllocated()) {
        UpdateScrollBars();
        LayoutChanged();
    }
}

void TDBLookupGridQz::DataChanged()
{
    BeginLayout();
    {
        // The inner block ends the layout lock before ListDataChanged runs, so its LayoutChanged
        // call falls outside this lock. The guard also ends it when the base call throws.
        const auto end = qScopeGuard([this] { EndLayout(); });
        TCustomDBGridQz::DataChanged();
    }
    ListDataChanged();
}

void TDBLookupGridQz::Scroll(Integer Distance)
{
    BeginLayout();
    {
        const auto end = qScopeGuard([this] { EndLayout(); });
        TCustomDBGridQz::Scroll(Distance);
    }
    ListDataChanged();
}

void TDBLookupGridQz::UpdateRowCount()
{
    // The base call comes first because it settles the rows. The special row's height is then set
    // on the result.
    TCustomDBGridQz::UpdateRowCount();
    if (FSpecRow->GetVisible() && GetTopDataOffset() > 0)
        SetRowHeights(GetTopDataOffset() - 1, FSpecRowHeight);
    // ListDataChanged calls LayoutChanged, which can lead back to this method. The flag stops that
    // second round, though the special row's height is still set.
    if (FUpdatingRows)
        return;
    FUpdatingRows = true;
    const auto done = qScopeGuard([this] { FUpdatingRows = false; });
    ListDataChanged();
}

void TDBLookupGridQz::LinkActive(bool Value)
{
    if (GetComponentState().Contains(csDestroying))
        return;
    UpdateListFields();
    TCustomDBGridQz::LinkActive(Value);
    UpdateColumnsLayout();
}

void TDBLookupGridQz::GetVertScrollParams(Int64& Pos, Int64& Min, Int64& Max, Int64& Page)
{
    if (UseMemTableScroll()) {
        TCustomDBGridQz::GetVertScrollParams(Pos, Min, Max, Page);
        return;
    }
    Min = 0;
    Pos = 0;
    Page = 0;
    TAxisGridDataLinkQz* link = GetDataLink();
    if (!link->GetActive()) {
        Max = 2;
        return;
    }
    TDataSet* list = ListDataSet();
    if (list->IsSequenced()) {
        Max = list->GetRecordCount() - 1;
        Page = GetRowCountBelowTitle();
        // The record number is read only in these states. In others, such as insert, Pos stays 0.
        const TDataSetState state = list->GetState();
        // This is the zero-based number of the top row: record 25 on buffer row 4 gives 25 - 4 - 1
        // = 20.
        if (state == dsInactive || state == dsBrowse || state == dsEdit)
            Pos = list->GetRecNo() - link->GetActiveRecord() - 1;
        return;
    }
    // Without record numbers the bar has only five places: 0 at the start, 4 at the end and 2
    // anywhere between. When the records do not fill the rows, Max is 0 and there is nothing to
    // scroll.
    if (GetRowCountBelowTitle() == FListRecordCount) {
        Max = 4;
        Pos = list->GetBof() ? 0 : (list->GetEof() ? 4 : 2);
    } else {
        Max = 0;
    }
}

void TDBLookupGridQz::VertScrollBarMessage(Integer ScrollCode, Integer Pos)
{
    if (UseMemTableScroll()) {
        TCustomDBGridQz::VertScrollBarMessage(ScrollCode, Pos);
        return;
    }
    Lock lock(this);
    FSearchText.clear();
    TAxisGridDataLinkQz* link = GetDataLink();
    if (!link->GetActive())
        return;
    const Integer index = FListRecordIndex;
    const Integer count = FListRecordCount;
    switch (ScrollCode) {
    case ScrollLineUp: MoveList(-index - 1); break;
    case ScrollLineDown: MoveList(count - index); break;
    // A page keeps one row in common with the last. With 10 rows and the current one at 3 this is
    // -12: 3 to reach the top row and 9 to scroll.
    case ScrollPageUp: MoveList(1 - index - count); break;
    // In the same case this is 15: 6 to reach the bottom row and 9 to scroll.
    case ScrollPageDown: MoveList(2 * count - index - 2); break;
    // The places are those of the five-step scale in GetVertScrollParams. Places 1 and 3 lie
    // beside the resting place 2 and move one page, while 2 itself moves nothing.
    case ScrollThumbPosition:
        if (Pos == 0)
            ListFirst();
        else if (Pos == 1)
            MoveList(1 - index - count);
        else if (Pos == 3)
            MoveList(2 * count - index - 2);
        else if (Pos == 4)
            ListLast();
        break;
    case ScrollThumbTrack:
        if (ListDataSet()->IsSequenced()) {
            const Integer active = link->GetActiveRecord();
            // The link is set to its top row for a moment, so that the record number read next is
            // that of the first row in view.
            link->SetActiveRecord(0);
            const Integer r = ListDataSet()->GetRecNo() - 1;
            if (Pos < r)
                MoveList(Pos - r);
            else if (Pos > r)
                MoveList(link->GetRecordCount() + Pos - r - 1);
            else
                link->SetActiveRecord(active);
        }
        break;
    case ScrollTop: ListFirst(); break;
    case ScrollBottom: ListLast(); break;
    default: break;
    }
}

// The grid's current row stands on the key's row while it is in view.
void TDBLookupGridQz::UpdateActive()
{
    StopInplaceSearch();
    // Each early return below leaves this false. It turns true only when the key's row is found
    // within the grid's rows.
    FKeyRowVisible = false;
    if (!GetDataLink()->GetActive() || !HandleAllocated() || GetComponentState().Contains(csLoading))
        return;
    const Integer index = UseMemTableScroll() ? ListDataSet()->GetRecNo() - 1 : KeyRowIndex();
    // With 12 grid rows and a top offset of 2 the highest valid index is 9.
    if (index < 0 || index > TCustomGridQz::GetRowCount() - GetTopDataOffset() - 1)
        return;
    const Integer row = index + GetTopDataOffset();
    if (GetRow() != row) {
        if (!GetOptions().Contains(dgAlwaysShowEditor))
            HideEditor();
        MoveCurrent(GetCol(), row, false, false, false);
        InvalidateEditor();
    }
    FKeyRowVisible = true;
}

// ---------------------------------------------------------------------------
// Incremental search

void TDBLookupGridQz::ProcessSearchKey(Char Key)
{
    if (!FListField)
        return;
    const TFieldKind kind = FListField->GetFieldKind();
    const TFieldType type = FListField->GetDataType();
    // Partial matching works on text, so only string fields that hold data or a calculated value
    // are searched.
    if ((kind != fkData && kind != fkCalculated && kind != fkInternalCalc) ||
        (type != ftString && type != ftWideString))
        return;
    const ushort code = Key.unicode();
    // Backspace drops the whole text, not just its last character.
    if (code == VK_BACK || code == VK_ESCAPE) {
        FSearchText.clear();
        return;
    }
    if (code < 32 || !CanModifyKey())
        return;
    // A surrogate pair goes in whole: the high half waits for the low one.
    if (Key.isLowSurrogate() && (FSearchText.isEmpty() || !FSearchText.back().isHighSurrogate()))
        return;
    const DWORD now = GetTickCount();
    // The low half of a pair is exempt, since clearing here would remove the high half it belongs
    // to.
    if (now - LastSearchKeyTime > SearchResetMs && !Key.isLowSurrogate())
        FSearchText.clear();
    LastSearchKeyTime = now;
    // The high half is taken only if both halves fit: at 30 units it is accepted, at 31 refused.
    // The low half of a refused pair is then dropped by the test above. No search is made on half
    // a character.
    if (Key.isHighSurrogate()) {
        if (FSearchText.size() + 2 <= SearchTextCap)
            FSearchText += Key;
        return;
    }
    const bool pairEnd = Key.isLowSurrogate();
    if (!pairEnd && FSearchText.size() >= SearchTextCap)
        return;
    // The text to return to when nothing matches. For a pair the waiting high half is cut off too,
    // so no lone half stays behind.
    const String base = pairEnd ? FSearchText.chopped(1) : FSearchText;
    const String text = FSearchText + Key;
    bool keep = false;
    try {
        Lock lock(this);
        TDataSet* list = ListDataSet();
        // The longer text is kept only if some record begins with it. After "ab", an "x" without a
        // match leaves "ab", and the next key is tried on that.
        keep = list->Locate(FListField->GetFieldName(), Variant(text), {loCaseInsensitive, loPartialKey});
        if (keep)
            SelectKeyValue(list->GetFieldValues(FKeyFieldNames));
    } catch (...) {
        keep = true;
    }
    FSearchText = keep ? text : base;
}
