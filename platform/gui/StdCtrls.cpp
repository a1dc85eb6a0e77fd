// Labels, combo boxes, push buttons and group boxes; the Qt helpers the
// standard controls share.
#include "StdCtrls.h"
#include "StdCtrlsQt_p.h"
#include "WinGdiObjects_p.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

// Qt draws a widget's text in one font: where the screen's 宋体 takes its
// digits from a face of their own, the widget takes that face for all its
// Latin text, so that its digits stand apart too.
QFont QtFontOf(TFont* Font)
{
    if (const gdi::FontObject* font = gdi::FindFont(Font->GetHandle()))
        return font->DigitFont.value_or(font->Font);
    // A handle without a font object gives Qt's default font instead of failing.
    return QFont();
}

QColor QtColorOf(TColor Color)
{
    return gdi::ToQColor(COLORREF(ColorToRGB(Color)));
}

// The result is null when WndParent belongs to no control; a Qt widget created with a null parent
// becomes a top-level window.
QWidget* ParentWidgetOf(const TCreateParams& Params)
{
    TWinControl* parent = FindControl(Params.WndParent);
    return parent ? parent->Widget() : nullptr;
}

// Starting from the widget's current palette keeps the roles not set here. The font's colour goes
// into three roles because different kinds of widget read different ones. SetBase is for boxes
// with a text background; the push button passes false and keeps its own Base colour.
void ApplyControlLook(QWidget* Widget, TFont* Font, TColor Color, bool SetBase)
{
    Widget->setFont(QtFontOf(Font));
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Text, QtColorOf(Font->GetColor()));
    palette.setColor(QPalette::WindowText, QtColorOf(Font->GetColor()));
    palette.setColor(QPalette::ButtonText, QtColorOf(Font->GetColor()));
    if (SetBase)
        palette.setColor(QPalette::Base, QtColorOf(Color));
    Widget->setPalette(palette);
}

// ---------------------------------------------------------------------------
// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 65, 17);
    SetParentColor(true);
}

void TCustomLabel::PublishProperties(TPropPublisher& p)
{
    p.Add("Alignment", &TCustomLabel::GetAlignment, &TCustomLabel::SetAlignment).Default(taLeftJustify);
    p.Add("AutoSize", &TCustomLabel::GetAutoSize, &TCustomLabel::SetAutoSize).Default(true);
    p.Add("Caption", &TCustomLabel::GetCaption, &TCustomLabel::SetCaption);
    p.Add("FocusControl", &TCustomLabel::GetFocusControl, &TCustomLabel::SetFocusControl);
    p.Add("Layout", &TCustomLabel::GetLayout, &TCustomLabel::SetLayout).Default(tlTop);
    p.Add("Transparent", &TCustomLabel::GetTransparent, &TCustomLabel::SetTransparent).Default(false);
    p.Add("WordWrap", &TCustomLabel::GetWordWrap, &TCustomLabel::SetWordWrap).Default(false);
}

// The size of the text does not depend on its alignment, so a repaint is enough here. AdjustBounds
// reads the alignment later to decide which edge stays in place.
void TCustomLabel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value)
{
    if (FLayout == Value)
        return;
    FLayout = Value;
    Invalidate();
}

// Switching it off leaves the label at its present size, since AdjustBounds then returns at once.
void TCustomLabel::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    Invalidate();
}

void TCustomLabel::CMTextChanged(TMessageView&)
{
    AdjustBounds();
    Invalidate();
}

// Blanks are text, never trimmed; "&x" marks x as the accelerator and shows
// x, "&&" shows one ampersand.
UINT TCustomLabel::DrawTextFlags() const
{
    UINT flags = DT_EXPANDTABS;
    flags |= FWordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    if (FAlignment == taRightJustify)
        flags |= DT_RIGHT;
    else if (FAlignment == taCenter)
        flags |= DT_CENTER;
    return flags;
}

// The text is measured on a screen DC, so this works for a label that has no canvas to draw on
// yet. DT_CALCRECT only computes the rectangle: a single line starts from width 0 and grows to
// fit, while wrapped text starts from the present width and breaks within it.
void TCustomLabel::AdjustBounds()
{
    if (!FAutoSize)
        return;
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
    TRect r = Rect(0, 0, FWordWrap ? GetWidth() : 0, 0);
    // An empty caption is measured as one blank, so the label keeps the height of a line instead
    // of collapsing to nothing.
    DrawText(dc, GetCaption().isEmpty() ? String(u' ') : GetCaption(), -1, r, DrawTextFlags() | DT_CALCRECT);
    // The old font goes back before the DC is released, so the label's font is not left selected
    // in it.
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    // A right-aligned label keeps its right edge, a centred one its centre.
    Integer left = GetLeft();
    // When the width goes from 65 to 45, a right-aligned label moves 20 to the right and a centred
    // one 10. The old width is still needed here, so SetBounds comes last.
    if (FAlignment == taRightJustify)
        left += GetWidth() - r.Width();
    else if (FAlignment == taCenter)
        left += (GetWidth() - r.Width()) / 2;
    SetBounds(left, GetTop(), r.Width(), r.Height());
}

void TCustomLabel::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TRect client = GetClientRect();
    if (!FTransparent) {
        canvas->GetBrush()->SetColor(GetColor());
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->FillRect(client);
    }
    // The text is drawn without a background of its own, so a transparent label shows what lies
    // behind it.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->SetFont(GetFont());
    // The grey must come after SetFont, which would bring back the label's own colour.
    if (!GetEnabled())
        canvas->GetFont()->SetColor(clGrayText);
    TRect r = client;
    const UINT flags = DrawTextFlags();
    if (FLayout != tlTop) {
        // Measuring works on a copy, because DT_CALCRECT changes the rectangle and the text must
        // still be aligned across the full client width.
        TRect measured = r;
        DrawText(canvas->GetHandle(), GetCaption(), -1, measured, flags | DT_CALCRECT);
        const Integer free = client.Height() - measured.Height();
        // With a client height of 40 and text 16 high, 24 is free: the text starts at 24 for
        // tlBottom and at 12 when centred. Text taller than the label gives a negative value and
        // starts above its top edge.
        r.Top += FLayout == tlBottom ? free : free / 2;
    }
    DrawText(canvas->GetHandle(), GetCaption(), -1, r, flags);
}

// ---------------------------------------------------------------------------
// TCustomComboBox

namespace {

// Built from position and size, not from corners: QRect's own right and bottom lie one pixel
// inside left + width and top + height, so passing corners would be off by one.
QRect QtRectOf(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

TRect RectOfQt(const QRect& r)
{
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

} // namespace

// What the Qt side of a combo box asks of the control's protected parts.
class TComboWidgetAccess {
public:
    static void PlaceList(TCustomComboBox* c, TRect& r) { c->PlaceList(r); }
    static TRect EditRect(const TCustomComboBox* c) { return c->EditRect(); }
    static bool PaintsItself(const TCustomComboBox* c) { return c->PaintsItself(); }
    static void PaintCombo(TCustomComboBox* c, TCanvas* Canvas) { c->PaintCombo(Canvas); }
    static bool OwnerDrawList(const TCustomComboBox* c) { return c->OwnerDrawList(); }
};

// The row height is a function, not a number, so a later change is seen without a new delegate.
// Control and Canvas are plain pointers that must outlive the delegate; Parent destroys it
// together with the widget it serves.
TOwnerDrawDelegate::TOwnerDrawDelegate(TWinControl* Control, TCanvas* Canvas, std::function<Integer()> RowHeight,
                                       TDrawRow DrawRow, QObject* Parent)
    : QStyledItemDelegate(Parent), FControl(Control), FCanvas(Canvas), FRowHeight(std::move(RowHeight)),
      FDrawRow(std::move(DrawRow))
{
}

// Each row is drawn into a bitmap of its own and then copied to its place in the list. The drawing
// code therefore gets a rectangle that starts at 0, 0 and not the row's position in the list.
void TOwnerDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TBitmap row;
    row.SetSize(option.rect.width(), option.rect.height());
    TOwnerDrawState state;
    if (option.state & QStyle::State_Selected)
        state.Include(odSelected);
    if (option.state & QStyle::State_HasFocus)
        state.Include(odFocused);
    RunGuarded([&] {
        FCanvas->SetHandle(row.GetCanvas()->GetHandle());
        FCanvas->SetFont(FControl->GetFont());
        // Font and colours are set anew for each row, since one canvas serves them all and the row
        // before may have been the highlighted one.
        FCanvas->GetBrush()->SetColor(state.Contains(odSelected) ? clHighlight : FControl->GetColor());
        if (state.Contains(odSelected))
            FCanvas->GetFont()->SetColor(clHighlightText);
        FDrawRow(index.row(), Rect(0, 0, row.GetWidth(), row.GetHeight()), state);
    });
    // The canvas outlives the bitmap, so it must let go of the bitmap's handle before the bitmap
    // is destroyed on return.
    FCanvas->SetHandle(0);
    painter->drawImage(option.rect.topLeft(), row.Image());
}

QSize TOwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), FRowHeight());
}

namespace {

// Qt's combo box telling the control when its list opens and closes, and
// letting it place the list and the edit part and paint the box.
class TQtComboBox : public QComboBox {
public:
    TQtComboBox(TCustomComboBox* control, QWidget* parent) : QComboBox(parent), FControl(control) {}
    void showPopup() override
    {
        // ListShown comes before Qt opens the list, so an OnDropDown handler can still fill it and
        // Qt sizes the list for the new entries.
        RunGuarded([&] { FControl->ListShown(); });
        QComboBox::showPopup();
        QWidget* list = view()->window();
        // Qt sets the list's position and size while opening it, so PlaceList can adjust them only
        // afterwards. When it leaves r alone, the same geometry is set again.
        TRect r = RectOfQt(list->geometry());
        RunGuarded([&] { TComboWidgetAccess::PlaceList(FControl, r); });
        list->setGeometry(QtRectOf(r));
    }
    void hidePopup() override
    {
        // Qt closes the list first, so an OnCloseUp handler runs with the list already gone.
        QComboBox::hidePopup();
        RunGuarded([&] { FControl->ListHidden(); });
    }
    void PlaceEdit()
    {
        // An empty rectangle leaves the edit part where Qt put it. From resizeEvent this must
        // follow the base call, which lays the edit part out again.
        const TRect r = TComboWidgetAccess::EditRect(FControl);
        if (lineEdit() && !IsRectEmpty(r))
            lineEdit()->setGeometry(QtRectOf(r));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QComboBox::resizeEvent(event);
        PlaceEdit();
    }
    void paintEvent(QPaintEvent* event) override
    {
        if (!TComboWidgetAccess::PaintsItself(FControl)) {
            QComboBox::paintEvent(event);
            return;
        }
        // A control that paints itself replaces Qt's drawing entirely: it draws on a bitmap the
        // size of the box, which is then copied to the widget.
        TBitmap box;
        box.SetSize(width(), height());
        RunGuarded([&] { TComboWidgetAccess::PaintCombo(FControl, box.GetCanvas()); });
        QPainter(this).drawImage(0, 0, box.Image());
    }

private:
    TCustomComboBox* FControl;
};

// Double clicks on the edit part are the control's double clicks.
class TDblClickFilter : public QObject {
public:
    explicit TDblClickFilter(std::function<void()> onDblClick, QObject* parent)
        : QObject(parent), FOnDblClick(std::move(onDblClick))
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            RunGuarded(FOnDblClick);
        // Returning false lets the edit part handle the double click as well, so it still selects
        // the word.
        return false;
    }

private:
    std::function<void()> FOnDblClick;
};

// Whether the box already lists these texts: a refill of the same list is skipped.
bool SameItems(const QComboBox& Combo, const QStringList& Texts)
{
    // Order and letter case count: the same texts in another order make a different list.
    if (Combo.count() != Texts.size())
        return false;
    for (int i = 0; i < Combo.count(); ++i)
        if (Combo.itemText(i) != Texts[i])
            return false;
    return true;
}

} // namespace

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TStringList>()), FCanvas(std::make_unique<TCanvas>())
{
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetParentColor(false);
    // A click on the box only opens its list: Click is a choice of an entry.
    FControlStyle.Exclude(csClickEvents);
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomComboBox::~TCustomComboBox()
{
    // The members and the base are destroyed after this body; a change notice from the list during
    // that time would call ItemsChanged on an object already partly gone.
    FItems->OnChange = nullptr;
}

void TCustomComboBox::PublishProperties(TPropPublisher& p)
{
    p.Add("DropDownCount", &TCustomComboBox::GetDropDownCount, &TCustomComboBox::SetDropDownCount).Default(8);
    // Not stored, as an open list is a passing state and the setter would create the window.
    p.Add("DroppedDown", &TCustomComboBox::GetDroppedDown, &TCustomComboBox::SetDroppedDown).Stored(false);
    p.Add("ItemIndex", &TCustomComboBox::GetItemIndex, &TCustomComboBox::SetItemIndex).Default(-1);
    p.Add("Items", &TCustomComboBox::GetItems, &TCustomComboBox::SetItems);
    p.Add("MaxLength", &TCustomComboBox::GetMaxLength, &TCustomComboBox::SetMaxLength).Default(0);
    p.Add("Sorted", &TCustomComboBox::GetSorted, &TCustomComboBox::SetSorted).Default(false);
    p.Add("Style", &TCustomComboBox::GetStyle, &TCustomComboBox::SetStyle).Default(csDropDown);
    p.Add("Text", &TCustomComboBox::GetText, &TCustomComboBox::SetText);
    p.Event("OnChange", "TNotifyEvent", &TCustomComboBox::OnChange);
    p.Event("OnCloseUp", "TNotifyEvent", &TCustomComboBox::OnCloseUp);
    p.Event("OnDropDown", "TNotifyEvent", &TCustomComboBox::OnDropDown);
    p.Event("OnSelect", "TNotifyEvent", &TCustomComboBox::OnSelect);
}

// The result is null until the window exists, so callers either test it or call HandleNeeded
// first.
QComboBox* TCustomComboBox::Combo() const
{
    return static_cast<QComboBox*>(Widget());
}

void TCustomComboBox::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    Params.Style |= WS_VSCROLL;
}

// The widget is built from the control's fields, so items, index and text survive a recreated
// window. The index signals are connected only after the list is filled, so that filling it is not
// taken for a choice by the user.
QWidget* TCustomComboBox::CreateWidget(const TCreateParams& Params)
{
    auto* combo = new TQtComboBox(this, ParentWidgetOf(Params));
    combo->setEditable(Editable());
    // Otherwise Enter in the edit part would add the typed text to Qt's list, which would then no
    // longer match FItems.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(FDropDownCount);
    for (Integer i = 0; i < FItems->GetCount(); ++i)
        combo->addItem(FItems->GetStrings(i));
    // Qt selects the first entry when an empty box gets its items; this puts back the control's
    // own index, which may be -1.
    combo->setCurrentIndex(FItemIndex);
    if (QLineEdit* edit = combo->lineEdit()) {
        // The box keeps the focus and hands keys to its edit part, so keys
        // pass through the control first. The edit part passes its policy on
        // to the box, its focus proxy: the box takes back the click's focus,
        // so that a click on the edit part focuses the box.
        combo->setFocusProxy(nullptr);
        edit->setFocusPolicy(Qt::NoFocus);
        combo->setFocusPolicy(Qt::StrongFocus);
        // The text comes after the index, because selecting an index writes that entry into the
        // edit part and would replace a text that is no item.
        edit->setText(GetText());
        // A MaxLength of zero or less gives 32767; a MaxLength of 10 gives 10.
        edit->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
        edit->installEventFilter(new TDblClickFilter([this] { DblClick(); }, edit));
        // Qt sends textEdited for the user's edits but not for setText, so text set from code does
        // not come back through here.
        QObject::connect(edit, &QLineEdit::textEdited, combo, [this](const QString& text) {
            RunGuarded([&] { WidgetTextChanged(text); });
        });
        edit->setReadOnly(FEditReadOnly);
    }
    if (OwnerDrawList())
        combo->setItemDelegate(new TOwnerDrawDelegate(
            this, FCanvas.get(), [this] { return FItemHeight; },
            [this](Integer Index, const TRect& Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); }, combo));
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this](int index) {
        RunGuarded([&] { WidgetIndexChanged(index); });
    });
    // An entry chosen in the list, by the mouse or the keys, or by the arrow
    // keys in the closed box.
    QObject::connect(combo, &QComboBox::activated, combo, [this](int index) {
        // Qt changes the index before it activates the entry, so WidgetIndexChanged has already
        // stored the new index and text when the Click and Select handlers read them. Choosing the
        // current entry again changes no index, which is why the text is compared below.
        RunGuarded([&] {
            // The entry chosen again after typing: the box shows it again.
            if (index >= 0 && GetText() != FItems->GetStrings(index))
                SetItemIndex(index);
            Click();
            Select();
        });
    });
    ApplyControlLook(combo, GetFont(), GetColor(), true);
    return combo;
}

void TCustomComboBox::SetItemHeight(Integer Value)
{
    // Heights below 1 become 1. The new layout makes an existing list ask the delegate for its row
    // size again.
    FItemHeight = std::max(1, Value);
    if (Combo())
        Combo()->view()->doItemsLayout();
}

void TCustomComboBox::SetEditReadOnly(bool Value)
{
    FEditReadOnly = Value;
    if (Combo() && Combo()->lineEdit())
        Combo()->lineEdit()->setReadOnly(Value);
}

// The rectangle is in screen coordinates, since the open list is a window of its own; it is empty
// while the list is closed.
TRect TCustomComboBox::ListWindowRect() const
{
    if (!Combo() || !Combo()->view()->isVisible())
        return TRect();
    return RectOfQt(Combo()->view()->window()->geometry());
}

// This moves the highlight of an open list only: ItemIndex and the text stay as they are until an
// entry is activated. With the list closed it does nothing.
void TCustomComboBox::SetListIndex(Integer Index)
{
    if (!Combo() || !Combo()->view()->isVisible())
        return;
    QAbstractItemView* list = Combo()->view();
    const QModelIndex row = Combo()->model()->index(Index, Combo()->modelColumn());
    list->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(row);
}

// The rectangle is relative to the box, as the edit part is its child, and empty when the box has
// no edit part.
TRect TCustomComboBox::EditPartRect() const
{
    if (!Combo() || !Combo()->lineEdit())
        return TRect();
    return RectOfQt(Combo()->lineEdit()->geometry());
}

// A handler takes over the whole row, background included. The delegate has already set the
// canvas's font and colours for the row's state, so the fill below shows the highlight.
void TCustomComboBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    FCanvas->FillRect(Rect);
    if (Index >= 0 && Index < FItems->GetCount())
        FCanvas->TextOut(Rect.Left + 2, Rect.Top, FItems->GetStrings(Index));
}

void TCustomComboBox::DestroyWnd()
{
    // The signals are cut first, so that nothing the box sends while it is being destroyed reaches
    // the control as a choice.
    if (Combo())
        Combo()->disconnect();
    // Cleared directly and before the widget goes: a list closing during destruction then makes
    // ListHidden return without raising OnCloseUp.
    FDroppedDown = false;
    inherited::DestroyWnd();
}

void TCustomComboBox::ApplyWidgetStyle()
{
    if (Combo())
        ApplyControlLook(Combo(), GetFont(), GetColor(), true);
}

void TCustomComboBox::CMColorChanged(TMessageView&)
{
    ApplyWidgetStyle();
}

void TCustomComboBox::ItemsChanged()
{
    if (QComboBox* combo = Combo()) {
        // Clearing and filling the box changes its current index. Without this flag
        // WidgetIndexChanged would take that for a choice and overwrite the control's text.
        FSyncing = true;
        // Saved because emptying the box empties its edit part too; the text is put back below, so
        // a user's typing survives a refill.
        const String text = GetText();
        QStringList texts;
        texts.reserve(FItems->GetCount());
        for (Integer i = 0; i < FItems->GetCount(); ++i)
            texts.push_back(FItems->GetStrings(i));
        if (!SameItems(*combo, texts)) {
            combo->clear();
            combo->addItems(texts);
        }
        combo->setCurrentIndex(-1);
        if (combo->lineEdit())
            combo->lineEdit()->setText(text);
        FSyncing = false;
    }
    FItemIndex = Editable() ? FItems->IndexOf(GetText()) : std::min(FItemIndex, FItems->GetCount() - 1);
    // A list-only box cannot show a text that is no entry, so once there is no index its text is
    // emptied as well.
    if (!Editable() && FItemIndex < 0)
        SetItemIndex(-1);
}

Integer TCustomComboBox::GetItemIndex() const
{
    // Typing in the edit part drops the selection unless the text is an item.
    if (Combo() && Combo()->lineEdit() && Combo()->currentIndex() >= 0 &&
        Combo()->itemText(Combo()->currentIndex()) != GetText())
        return -1;
    return FItemIndex;
}

// Sets index, text and box together without raising an event. A value outside the list counts as
// no selection: with three items, both 3 and -2 become -1 and the text is emptied.
void TCustomComboBox::SetItemIndex(Integer Value)
{
    if (Value < -1 || Value >= FItems->GetCount())
        Value = -1;
    FItemIndex = Value;
    // The flag works in both directions: it stops WidgetIndexChanged for the index set on the box
    // and CMTextChanged for the text set on the control, which would otherwise call back into this
    // method.
    FSyncing = true;
    if (Combo())
        Combo()->setCurrentIndex(Value);
    inherited::SetText(Value >= 0 ? FItems->GetStrings(Value) : String());
    // Needed even though the index was just set: when the index is unchanged, Qt leaves the edit
    // part alone, and typed text would stay there.
    if (Combo() && Combo()->lineEdit())
        Combo()->lineEdit()->setText(GetText());
    FSyncing = false;
}

// Takes over an index the box changed on its own. No event is raised here; for a user's choice,
// Click and Select follow when the entry is activated.
void TCustomComboBox::WidgetIndexChanged(Integer Index)
{
    if (FSyncing)
        return;
    FItemIndex = Index;
    FSyncing = true;
    inherited::SetText(Index >= 0 ? FItems->GetStrings(Index) : String());
    FSyncing = false;
}

void TCustomComboBox::WidgetTextChanged(const String& Text)
{
    // Without the flag CMTextChanged would write the text back into the edit part, and setText
    // moves the cursor to the end in the middle of typing.
    FSyncing = true;
    inherited::SetText(Text);
    FSyncing = false;
    FItemIndex = FItems->IndexOf(Text);
    // Typing activates no entry, so OnChange has to be raised here.
    Change();
}

// Text from code: an editable box shows it; a list-only box selects the
// item of that text.
void TCustomComboBox::CMTextChanged(TMessageView&)
{
    if (FSyncing)
        return;
    if (!Editable()) {
        // A text that is no item gives -1, which empties the text again. SetItemIndex sets the
        // text under FSyncing, so the message it causes ends at the check above.
        SetItemIndex(FItems->IndexOf(GetText()));
        return;
    }
    FItemIndex = FItems->IndexOf(GetText());
    if (QComboBox* combo = Combo()) {
        FSyncing = true;
        // Index before text: an index of -1 empties the edit part, and the text set afterwards
        // fills it again.
        combo->setCurrentIndex(FItemIndex);
        combo->lineEdit()->setText(GetText());
        FSyncing = false;
    }
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    // The edit part and the row delegate are set up in CreateWidget, so a new style needs a new
    // widget.
    RecreateWnd();
}

void TCustomComboBox::SetDropDownCount(Integer Value)
{
    FDropDownCount = Value;
    if (Combo())
        Combo()->setMaxVisibleItems(Value);
}

void TCustomComboBox::SetSorted(bool Value)
{
    FSorted = Value;
    FItems->SetSorted(Value);
}

void TCustomComboBox::SetMaxLength(Integer Value)
{
    FMaxLength = Value;
    if (Combo() && Combo()->lineEdit())
        Combo()->lineEdit()->setMaxLength(Value > 0 ? Value : 32767);
}

bool TCustomComboBox::GetDroppedDown() const
{
    return FDroppedDown;
}

void TCustomComboBox::SetDroppedDown(bool Value)
{
    if (Value == FDroppedDown)
        return;
    // FDroppedDown is not set here: opening or closing the box calls ListShown or ListHidden,
    // which do it. A list opened by code and one opened by the user thus raise the same events.
    HandleNeeded();
    if (Value)
        Combo()->showPopup();
    else
        Combo()->hidePopup();
}

void TCustomComboBox::ListShown()
{
    if (FDroppedDown)
        return;
    // The flag is set after the event, so DroppedDown still reads false in an OnDropDown handler.
    // The check above keeps a repeated showPopup from raising it twice.
    DropDown();
    FDroppedDown = true;
}

void TCustomComboBox::ListHidden()
{
    // Qt may hide a list that was never open; only one that was shown raises OnCloseUp. The flag
    // is cleared first, so the handler reads DroppedDown as false.
    if (!FDroppedDown)
        return;
    FDroppedDown = false;
    CloseUp();
}

Integer TCustomComboBox::GetSelStart()
{
    HandleNeeded();
    QLineEdit* edit = Combo()->lineEdit();
    // Qt gives -1 as the selection's start when nothing is selected, so the cursor's position is
    // used then; a box without an edit part gives 0.
    return !edit ? 0 : edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void TCustomComboBox::SetSelStart(Integer Value)
{
    HandleNeeded();
    if (QLineEdit* edit = Combo()->lineEdit())
        edit->setCursorPosition(Value);
}

Integer TCustomComboBox::GetSelLength()
{
    HandleNeeded();
    QLineEdit* edit = Combo()->lineEdit();
    return edit ? edit->selectedText().size() : 0;
}

void TCustomComboBox::SetSelLength(Integer Value)
{
    HandleNeeded();
    if (QLineEdit* edit = Combo()->lineEdit())
        edit->setSelection(GetSelStart(), Value);
}

void TCustomComboBox::SelectAll()
{
    HandleNeeded();
    if (QLineEdit* edit = Combo()->lineEdit())
        edit->selectAll();
}

void TCustomComboBox::Clear()
{
    // Emptying the list alone would leave an editable box its text, as ItemsChanged puts it back;
    // setting the index to -1 removes that too.
    FItems->Clear();
    SetItemIndex(-1);
}

void TCustomComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

// A choice in the list or by the arrow keys.
void TCustomComboBox::Select()
{
    // A choice raises one of the two events: with an OnSelect handler set, OnChange is not raised
    // for it.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // Arrow keys must reach the box to change its entry instead of moving the focus to another
    // control.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // The edit part is an edit box: its keys come before short-cuts.
    if (Editable())
        Message.Result |= DLGC_HASSETSEL;
    // While the list is open, Enter and Escape belong to it too; otherwise they would press the
    // form's default or cancel button.
    if (FDroppedDown)
        Message.Result |= DLGC_WANTALLKEYS;
}

// ---------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
    // Qt's button decides when a press is a click.
    FControlStyle.Exclude(csClickEvents);
}

void TButton::PublishProperties(TPropPublisher& p)
{
    p.Add("Cancel", &TButton::GetCancel, &TButton::SetCancel).Default(false);
    p.Add("Caption", &TButton::GetCaption, &TButton::SetCaption);
    p.Add("Default", &TButton::GetDefault, &TButton::SetDefault).Default(false);
    p.Add("ModalResult", &TButton::GetModalResult, &TButton::SetModalResult).TypeName("TModalResult").Default(mrNone);
}

QPushButton* TButton::PushButton() const
{
    return static_cast<QPushButton*>(Widget());
}

QPushButton* TButton::NewPushButton(QWidget* Parent)
{
    return new QPushButton(Parent);
}

QWidget* TButton::CreateWidget(const TCreateParams& Params)
{
    QPushButton* button = NewPushButton(ParentWidgetOf(Params));
    QObject::connect(button, &QPushButton::clicked, button, [this] { RunGuarded([&] { Click(); }); });
    // Qt would otherwise let a focused button in a dialog act as the default one; here CMDialogKey
    // decides which button Enter presses.
    button->setAutoDefault(false);
    UpdateButton(button);
    return button;
}

// The button is a parameter because CreateWidget calls this before returning the new widget. A
// null button is accepted, since caption and default can be set before the window exists; creation
// then applies them.
void TButton::UpdateButton(QPushButton* Button)
{
    if (!Button)
        return;
    Button->setText(GetCaption());
    Button->setDefault(FDefault);
    ApplyControlLook(Button, GetFont(), GetColor(), false);
}

void TButton::SetDefault(bool Value)
{
    FDefault = Value;
    UpdateButton(PushButton());
}

void TButton::CMTextChanged(TMessageView&)
{
    UpdateButton(PushButton());
}

void TButton::Click()
{
    // The form gets its result before the inherited click, so a result set by the OnClick handler
    // replaces this one.
    if (FModalResult != mrNone)
        if (TCustomForm* form = GetParentForm(this))
            form->SetModalResult(FModalResult);
    inherited::Click();
}

// The focused button takes Enter even when another one is the default. The default button answers
// only while the focus is on something other than a button, or nowhere.
bool TButton::ActiveForEnter() const
{
    const TCustomForm* form = GetParentForm(this);
    const TWinControl* focused = form ? form->GetActiveControl() : nullptr;
    if (focused == this)
        return true;
    return FDefault && !dynamic_cast<const TButton*>(focused);
}

void TButton::CMDialogKey(TCMDialogKey& Message)
{
    const Word key = Message.CharCode();
    const bool pressed = (key == VK_RETURN && ActiveForEnter()) || (key == VK_ESCAPE && FCancel);
    // A key held with Shift, Alt or Ctrl does not press the button, and neither does one meant for
    // a disabled or hidden button. Result 1 marks the key as used.
    if (pressed && GetEnabled() && Showing() && (KeyboardStateToShiftState() * TShiftState{ssShift, ssAlt, ssCtrl}) == TShiftState{}) {
        Click();
        Message.Result = 1;
    }
}

void TButton::WMGetDlgCode(TWMGetDlgCode& Message)
{
    Message.Result = DLGC_BUTTON | (FDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

// ---------------------------------------------------------------------------
// TCustomFramedControl

TCustomFramedControl::TCustomFramedControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle.Include(csAcceptsControls);
    SetParentColor(true);
}

void TCustomFramedControl::PublishProperties(TPropPublisher& p)
{
    p.Add("BevelEdges", &TCustomFramedControl::GetBevelEdges, &TCustomFramedControl::SetBevelEdges);
    p.Add("BevelInner", &TCustomFramedControl::GetBevelInner, &TCustomFramedControl::SetBevelInner);
    p.Add("BevelKind", &TCustomFramedControl::GetBevelKind, &TCustomFramedControl::SetBevelKind).Default(bkNone);
    p.Add("BevelOuter", &TCustomFramedControl::GetBevelOuter, &TCustomFramedControl::SetBevelOuter);
    p.Add("BevelWidth", &TCustomFramedControl::GetBevelWidth, &TCustomFramedControl::SetBevelWidth).Default(1);
    p.Add("BorderWidth", &TCustomFramedControl::GetBorderWidth, &TCustomFramedControl::SetBorderWidth).Default(0);
    p.Add("ParentBackground", &TCustomFramedControl::GetParentBackground,
          &TCustomFramedControl::SetParentBackground).Default(true);
}

// For settings that can change the borders outside the client area: an existing window is created
// again so that its client area is worked out anew, then the children are aligned within it.
void TCustomFramedControl::FrameChanged()
{
    if (HandleAllocated())
        RecreateWnd();
    AlignControls();
    Invalidate();
}

void TCustomFramedControl::SetBevelInner(TBevelCut Value)
{
    if (FBevels.Inner == Value)
        return;
    FBevels.Inner = Value;
    // The inner and outer cuts are drawn inside the client area by PaintBevels, so the window can
    // stay and only the children are aligned again.
    AlignControls();
    Invalidate();
}

void TCustomFramedControl::SetBevelOuter(TBevelCut Value)
{
    if (FBevels.Outer == Value)
        return;
    FBevels.Outer = Value;
    AlignControls();
    Invalidate();
}

void TCustomFramedControl::SetBevelWidth(TBevelWidth Value)
{
    // Raised to 1 before the comparison, so setting 0 on a width of 1 changes nothing.
    Value = std::max(1, Value);
    if (FBevels.Width == Value)
        return;
    FBevels.Width = Value;
    AlignControls();
    Invalidate();
}

void TCustomFramedControl::SetBevelKind(TBevelKind Value)
{
    FBevels.Kind = Value;
    FrameChanged();
}

void TCustomFramedControl::SetBevelEdges(TBevelEdges Value)
{
    FBevels.Edges = Value;
    FrameChanged();
}

void TCustomFramedControl::SetBorderWidth(Integer Value)
{
    // A negative width would shrink the borders in NonClientBorders, so it becomes 0.
    FBorderWidth = std::max(0, Value);
    FrameChanged();
}

void TCustomFramedControl::SetParentBackground(bool Value)
{
    FParentBackground = Value;
    Invalidate();
}

// The bevel kind's edge and the border width lie outside the client area.
TRect TCustomFramedControl::NonClientBorders() const
{
    const TRect r = inherited::NonClientBorders();
    const TRect kind = FBevels.KindBorders();
    // The four fields are thicknesses, not corners, so each side is added up by itself: an
    // inherited 0, a bevel of 2 and a BorderWidth of 3 make 5.
    return Rect(r.Left + kind.Left + FBorderWidth, r.Top + kind.Top + FBorderWidth,
                r.Right + kind.Right + FBorderWidth, r.Bottom + kind.Bottom + FBorderWidth);
}

void TCustomFramedControl::PaintNonClient(HDC DC)
{
    // The rectangle starts at 0, 0 of the whole window, not of its client area. The fill comes
    // first, since it would cover the inherited edge and the bevel drawn after it.
    const TRect whole = Rect(0, 0, GetWidth(), GetHeight());
    HBRUSH face = CreateSolidBrush(ColorToRGB(GetColor()));
    FillRect(DC, whole, face);
    DeleteObject(face);
    inherited::PaintNonClient(DC);
    FBevels.PaintKind(DC, whole);
}

TRect TCustomFramedControl::PaintBevels(TRect Rect)
{
    return FBevels.PaintCuts(GetCanvas()->GetHandle(), Rect);
}

// ---------------------------------------------------------------------------
// TCustomGroupBox

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomFramedControl(AOwner)
{
    SetBounds(0, 0, 185, 105);
}

void TCustomGroupBox::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->SetFont(GetFont());
    // Measured from a digit, not from the caption, so the frame stays in the same place when the
    // caption is empty.
    const Integer textHeight = canvas->TextHeight(u"0"_qs);
    TRect frame = PaintBevels(GetClientRect());
    // The frame's top line runs through the middle of the caption: a text height of 16 lowers it
    // by 8.
    frame.Top += textHeight / 2;
    DrawEdge(canvas->GetHandle(), frame, EDGE_ETCHED, BF_RECT);
    const String caption = GetCaption();
    if (caption.isEmpty())
        return;
    // The caption starts 8 pixels from the left; its right edge is still 0 and is filled in by
    // DT_CALCRECT.
    TRect text = Rect(8, 0, 0, textHeight);
    DrawText(canvas->GetHandle(), caption, -1, text, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    canvas->GetBrush()->SetColor(GetColor());
    // The solid background covers the frame line behind the caption, so the text must be drawn
    // after the edge. DT_NOPREFIX shows an ampersand as it is, unlike in a label.
    canvas->GetBrush()->SetStyle(bsSolid);
    if (!GetEnabled())
        canvas->GetFont()->SetColor(clGrayText);
    DrawText(canvas->GetHandle(), caption, -1, text, DT_SINGLELINE | DT_NOPREFIX);
}
