/*
 * Shows the properties or events of the selected objects as rows painted into a bitmap, with one
 * edit and two buttons laid over the current row. A selection comes in through SetSelectedObjects,
 * which builds the rows, lays out the controls and makes a row current; SetItemIndex and
 * PlaceEditor then bring up that row's value. Typed and picked texts go through SetRowValue to the
 * row's property editor, and DoModify reports the change. InvalidateRows redraws the rows whose
 * look has changed, and the paint box copies the bitmap. The flags in Rows tie these steps
 * together: Locked keeps editors and values untouched, Placing holds back paints, and Updating
 * mutes the object box.
 */
#include "zmoInsp.h"

#include "SysUtils.h"
#include "zmoClassBases.h"
#include "zmoDesgnEditors.h"
#include "zmoPopupForm.h"
#include "zmoRes.h"
#include "zmoUtils.h"

#include <QHash>
#include <QStringBuilder>

#include <utility>

namespace {

constexpr Integer ButtonSize = 15;
// The widest hint of a clipped name or value.
constexpr Integer MaxHintWidth = 1000;
// A press on the drop-down button this soon after a list closed is the
// press that closed it.
constexpr DWORD ListReopenGuard = 100;
// A value list longer than this scrolls, and ComboBtnClick widens it by the scroll bar.
constexpr Integer MaxListRows = 8;
// TColor has blue in its high byte, so this is navy.
constexpr TColor ValueColor = TColor(0x800000);

// Names shown in bold on the top level.
bool IsBoldName(const String& Name)
{
    // The comparison is exact, case included.
    for (const char* bold : {"Name", "Width", "Height", "Left", "Top"})
        if (Name == QLatin1String(bold))
            return true;
    return false;
}

bool IsBooleanRow(TzmoPropertyItem* Item) { return Item->Editor->InheritsFrom(TzmoBooleanProperty::StaticClass()); }

// Indent of the name cell at high resolutions.
Integer Indent()
{
    // 96 pixels per inch still gives 0, 97 gives 2. DrawRow adds the result to its offsets across
    // and down.
    return Screen->GetPixelsPerInch() < 97 ? 0 : 2;
}

} // namespace

// ---------------------------------------------------------------------------

TInspPanel::TInspPanel(TComponent* AOwner) : TPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
}

// ---------------------------------------------------------------------------
// Construction

TzmoObjectInspector::TzmoObjectInspector(TComponent* AOwner) : TForm(AOwner), FBitmap(std::make_unique<TBitmap>())
{
    // Designer() casts the owner without a check, so its type is proved here, before anything asks
    // for it.
    if (!dynamic_cast<TzmoCustomDesigner*>(AOwner))
        throw Exception(QStringLiteral("The Owner of the object inspector should be TzmoCustomDesigner"));
    SetName(QStringLiteral("ObjectInspector"));
    SetCaption(ResourceText(2000));
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    GetFont()->SetName(QStringLiteral("Tahoma"));
    GetFont()->SetHeight(-11);
    SetClientSize(220, 400);
    FBitmap->GetCanvas()->SetFont(GetFont());
    // Known before CreateControls, which takes the scroll bar's step from it. The 3 pixels on top
    // of the text leave room for the gap above it and the line DrawRow puts along the row's
    // bottom.
    Rows.RowHeight = FBitmap->GetCanvas()->TextHeight(QStringLiteral("Wg")) + 3;
    CreateControls();
    // PB exists only after CreateControls, and FormResize already needs the split to size the
    // edit, so the split is set between the two.
    Rows.SplitPos = PB->GetWidth() / 2;
    FormResize();
}

TzmoObjectInspector::~TzmoObjectInspector()
{
    // The popup is owned by this form and is destroyed with the base class, after this class's own
    // part is gone. Its OnDestroy handler would then still write FPopup and FListBox.
    if (FPopup)
        FPopup->OnDestroy = nullptr;
}

namespace {

// A 7 x 4 black arrow pointing down; the other pixels take the bottom-left
// one's colour and are transparent.
std::unique_ptr<TBitmap> DropDownArrow()
{
    auto arrow = std::make_unique<TBitmap>();
    arrow->SetSize(7, 4);
    TCanvas* canvas = arrow->GetCanvas();
    canvas->GetBrush()->SetColor(clOlive);
    canvas->FillRect(Rect(0, 0, 7, 4));
    canvas->GetBrush()->SetColor(clBlack);
    // Row r is black from x = r up to 7 - r, which gives 7, 5, 3 and 1 pixels. The bottom-left
    // pixel keeps the olive of the background.
    for (Integer row = 0; row < 4; ++row)
        canvas->FillRect(Rect(row, row, 7 - row, row + 1));
    return arrow;
}

} // namespace

TzmoCustomDesigner* TzmoObjectInspector::Designer() const
{
    return static_cast<TzmoCustomDesigner*>(GetOwner());
}

// Returns the button and hands its panel back through Holder. The button fills the panel, so
// PlaceEditor shows, hides and moves the panel alone.
TSpeedButton* TzmoObjectInspector::NewButton(TPanel*& Holder, const char* PanelName, const char* Name)
{
    Holder = new TPanel(this);
    Holder->SetName(QString::fromLatin1(PanelName));
    Holder->SetParent(Panel);
    Holder->SetBevelOuter(bvNone);
    Holder->SetBounds(0, 0, ButtonSize, ButtonSize);
    Holder->SetVisible(false);
    auto* button = new TSpeedButton(this);
    button->SetName(QString::fromLatin1(Name));
    button->SetParent(Holder);
    button->SetAlign(alClient);
    return button;
}

// The edit and the button panels are children of Panel, like the paint box. They therefore scroll
// along with the rows, and row number times row height is a valid position for them at any scroll
// position. RowHeight must be set before the call.
void TzmoObjectInspector::CreateControls()
{
    ObjectsCB = new TComboBox(this);
    ObjectsCB->SetName(QStringLiteral("ObjectsCB"));
    ObjectsCB->SetParent(this);
    ObjectsCB->SetStyle(csOwnerDrawFixed);
    ObjectsCB->SetSorted(true);
    ObjectsCB->SetItemHeight(Screen->GetPixelsPerInch() > 96 ? 19 : 15);
    ObjectsCB->OnDrawItem = [this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
        if (Rows.Locked)
            return;
        TCanvas* canvas = ObjectsCB->GetCanvas();
        canvas->FillRect(Rect);
        canvas->TextOut(Rect.Left + 2, Rect.Top + 1, ObjectsCB->GetItems()->GetStrings(Index));
    };
    ObjectsCB->OnClick = [this](TObject*) { ObjectsCBClick(); };

    TabControl = new TTabControl(this);
    TabControl->SetName(QStringLiteral("TabControl"));
    TabControl->SetParent(this);
    TabControl->GetTabs()->Add(zmoResources()->Get(QStringLiteral("oiProp")));
    TabControl->GetTabs()->Add(zmoResources()->Get(QStringLiteral("oiEvent")));
    TabControl->SetTabIndex(0);
    TabControl->OnChanging = [this](TObject*, bool& AllowChange) { TabChanging(AllowChange); };
    TabControl->OnChange = [this](TObject*) { TabChange(); };

    BackPanel = new TPanel(this);
    BackPanel->SetName(QStringLiteral("BackPanel"));
    BackPanel->SetParent(this);
    BackPanel->SetBevelOuter(bvNone);

    HintPanel = new TScrollBox(this);
    HintPanel->SetName(QStringLiteral("HintPanel"));
    HintPanel->SetParent(BackPanel);
    HintPanel->SetAlign(alBottom);
    HintPanel->SetHeight(65);
    PropL = new TLabel(this);
    PropL->SetName(QStringLiteral("PropL"));
    PropL->SetParent(HintPanel);
    PropL->SetColor(clInfoBk);
    PropL->GetFont()->SetStyle({fsBold});
    PropL->SetAlign(alTop);
    DescrL = new TLabel(this);
    DescrL->SetName(QStringLiteral("DescrL"));
    DescrL->SetParent(HintPanel);
    DescrL->SetWordWrap(true);
    DescrL->SetAlign(alClient);

    Splitter1 = new TSplitter(this);
    Splitter1->SetName(QStringLiteral("Splitter1"));
    Splitter1->SetParent(BackPanel);
    Splitter1->SetAlign(alBottom);
    Splitter1->SetHeight(3);

    Box = new TScrollBox(this);
    Box->SetName(QStringLiteral("Box"));
    Box->SetParent(BackPanel);
    Box->SetAlign(alClient);
    Box->SetColor(clWindow);
    Box->GetHorzScrollBar()->SetVisible(false);
    Box->GetVertScrollBar()->SetIncrement(Rows.RowHeight);
    Box->GetVertScrollBar()->SetTracking(true);

    Panel = new TInspPanel(this);
    Panel->SetName(QStringLiteral("Panel"));
    Panel->SetParent(Box);
    PB = new TPaintBox(this);
    PB->SetName(QStringLiteral("PB"));
    PB->SetParent(Panel);
    PB->SetAlign(alClient);
    PB->OnPaint = [this](TObject*) {
        // PlaceEditor moves controls across the rows, which can bring paints in between. They are
        // skipped because it calls InvalidateRows itself at its end.
        if (Rows.Placing)
            return;
        // Rows changed unannounced are shown with the next paint where this
        // one does not reach them.
        InvalidateRows();
        PB->GetCanvas()->Draw(0, 0, FBitmap.get());
    };
    PB->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
        PBMouseDown(Button, Shift, X, Y);
    };
    PB->OnMouseMove = [this](TObject*, TShiftState Shift, Integer X, Integer Y) { PBMouseMove(Shift, X, Y); };
    // The split follows the mouse until the button is released; PBMouseDown starts it.
    PB->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { Rows.Splitting = false; };
    PB->OnDblClick = [this](TObject*) { PBDblClick(); };

    Edit1 = new TEdit(this);
    Edit1->SetName(QStringLiteral("Edit1"));
    Edit1->SetParent(Panel);
    Edit1->SetBorderStyle(bsNone);
    Edit1->SetVisible(false);
    Edit1->OnKeyDown = [this](TObject*, Word& Key, TShiftState) { EditKeyDown(Key); };
    Edit1->OnKeyPress = [this](TObject*, Char& Key) { EditKeyPress(Key); };
    Edit1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState Shift, Integer, Integer) {
        EditMouseDown(Shift);
    };
    Edit1->OnDblClick = [this](TObject*) { EditBtnClick(); };
    // After the edit's own selection on entering.
    Edit1->OnEnter = [this](TObject*) { SelectValue(); };

    EditBtn = NewButton(EditPanel, "EditPanel", "EditBtn");
    EditBtn->SetCaption(QStringLiteral("..."));
    EditBtn->OnClick = [this](TObject*) { EditBtnClick(); };
    ComboBtn = NewButton(ComboPanel, "ComboPanel", "ComboBtn");
    ComboBtn->SetGlyph(DropDownArrow().get());
    ComboBtn->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { ComboBtnMouseDown(); };
    ComboBtn->OnClick = [this](TObject*) { ComboBtnClick(); };

    // Never shown: its items are the edit's clipboard short-cuts.
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetAutoPopup(false);
    // The action comes as a member pointer, so two key combinations can share one. A hidden edit
    // is left alone, as its text belongs to no current row.
    const auto addShortCut = [this](Word Key, TShiftState Shift, void (TCustomEdit::*Action)()) {
        auto* item = new TMenuItem(this);
        item->SetShortCut(ShortCut(Key, Shift));
        item->OnClick = [this, Action](TObject*) {
            if (Edit1->GetVisible())
                (Edit1->*Action)();
        };
        PopupMenu1->GetItems()->Add(item);
    };
    addShortCut('X', {ssCtrl}, &TCustomEdit::CutToClipboard);
    addShortCut(VK_DELETE, {ssShift}, &TCustomEdit::CutToClipboard);
    addShortCut('V', {ssCtrl}, &TCustomEdit::PasteFromClipboard);
    addShortCut(VK_INSERT, {ssShift}, &TCustomEdit::PasteFromClipboard);
    addShortCut('C', {ssCtrl}, &TCustomEdit::CopyToClipboard);
    addShortCut(VK_INSERT, {ssCtrl}, &TCustomEdit::CopyToClipboard);
    Edit1->SetPopupMenu(PopupMenu1);

    FHint = new THintWindow(this);
    FHint->SetColor(clInfoBk);
}

// ---------------------------------------------------------------------------
// Objects and selection

String TzmoObjectInspector::ComboText(TObject* Object) const
{
    // A component Memo1 of class TMemo reads "Memo1: TMemo". An object that is no component gets
    // an empty text, so several of those are duplicates to TakeObjects and lead to a refill of the
    // box.
    auto* component = ObjectCast<TComponent>(Object);
    if (!component)
        return String();
    return component->GetName() % QStringLiteral(": ") % component->ClassName();
}

namespace {

// The entries keep their places and take the objects of the same texts,
// when the texts are those of the entries, each once; false otherwise.
bool TakeObjects(TStrings* Items, const std::vector<std::pair<String, TObject*>>& Entries)
{
    // The first passes only look up places and may give up at any point; objects are written after
    // all the texts have matched. A false result thus leaves Items as it was.
    if (Items->GetCount() != Integer(Entries.size()))
        return false;
    QHash<String, Integer> places;
    places.reserve(Items->GetCount());
    for (Integer i = 0; i < Items->GetCount(); ++i)
        places.insert(Items->GetStrings(i), i);
    // A repeated text overwrites its earlier place in the hash: A, A, B leaves 2 places for 3
    // items, and the objects could not be told apart by text.
    if (places.size() != Items->GetCount())
        return false;
    std::vector<Integer> found;
    found.reserve(Entries.size());
    for (const auto& entry : Entries) {
        const auto place = places.constFind(entry.first);
        if (place == places.constEnd())
            return false;
        found.push_back(*place);
        // A place is used up once taken, so a text repeated in Entries finds nothing the second
        // time. With equal counts this also means that no item keeps an old object.
        places.erase(place);
    }
    for (std::size_t i = 0; i < Entries.size(); ++i)
        Items->SetObjects(found[i], Entries[i].second);
    return true;
}

} // namespace

// Value must not be null, as its count is read at once. The box's current entry is not set here;
// SetSelectedObjects does that.
void TzmoObjectInspector::SetObjects(TList* Value)
{
    std::vector<std::pair<String, TObject*>> entries;
    entries.reserve(size_t(Value->GetCount()));
    for (Integer i = 0; i < Value->GetCount(); ++i) {
        auto* object = static_cast<TObject*>(Value->GetItems(i));
        entries.emplace_back(ComboText(object), object);
    }
    // One refill of the box for the whole list, not one per object; a
    // reloaded report names the same objects again, and a new list is
    // sorted once, not entry by entry.
    TStrings* items = ObjectsCB->GetItems();
    items->BeginUpdate();
    if (!TakeObjects(items, entries)) {
        items->Clear();
        ObjectsCB->SetSorted(false);
        for (const auto& [text, object] : entries)
            items->AddObject(text, object);
        ObjectsCB->SetSorted(true);
    }
    items->EndUpdate();
}

// Keeps the list itself, not a copy: ObjectsCBClick later empties and refills the same list, so it
// must outlive its use here. Null stands for no selection.
void TzmoObjectInspector::SetSelectedObjects(TList* Value)
{
    FSelection = Value;
    std::vector<TObject*> objects;
    for (Integer i = 0; Value && i < Value->GetCount(); ++i)
        objects.push_back(static_cast<TObject*>(Value->GetItems(i)));
    // With no current row, SetItemIndex below does not apply a text typed for the old objects to a
    // row of the new ones. Such a text is dropped.
    Rows.ItemIndex = -1;
    Rows.Build(objects, Designer());
    Rows.ShowEvents(TabControl->GetTabIndex() == 1);

    // Setting the box's index may raise its click event. ObjectsCBClick returns at once while this
    // is set; otherwise it would clear the very selection being shown.
    Rows.Updating = true;
    // -1 leaves the box without a current entry, for an empty selection and for several objects
    // alike.
    Integer entry = -1;
    if (objects.size() == 1) {
        TStrings* items = ObjectsCB->GetItems();
        entry = items->IndexOfObject(objects.front());
        if (entry < 0)
            entry = items->AddObject(ComboText(objects.front()), objects.front());
    }
    ObjectsCB->SetItemIndex(entry);
    Rows.Updating = false;

    // The editor is placed once, on the row made current below: hidden in
    // between it would repaint the rows' panel twice.
    LayOutControls();
    if (Rows.RowCount() > 0) {
        // SetItemIndex overwrites the remembered name with that of the row it lands on. If Width
        // is remembered and the new objects have no such row, Width is put back, so a later
        // selection that has it can return to it. Where the row exists, the name is taken as the
        // current row spells it.
        const String remembered = Rows.LastPropertyName;
        SetItemIndex(Rows.RowToRestore());
        Rows.LastPropertyName = remembered;
        if (Rows.FindRow(remembered) >= 0)
            Rows.LastPropertyName = Rows.GetRowName(Rows.ItemIndex);
    } else {
        SetItemIndex(-1);
    }
}

// ---------------------------------------------------------------------------
// The current row

String TzmoObjectInspector::Description(Integer Row) const
{
    // The text for the object's class goes before the general one: for Left of a TMemo,
    // "propLeft.TMemo" is tried, then "propLeft". A key that comes back unchanged counts as having
    // no text. Row must be an existing row.
    TzmoPropertyEditor* editor = Rows.GetRowItem(Row)->Editor.get();
    const String plainKey = QStringLiteral("prop") + editor->GetName();
    const String classKey = plainKey + u'.' + editor->GetComponent()->ClassName();
    const String text = zmoResources()->Get(classKey);
    return text != classKey ? text : zmoResources()->Get(plainKey);
}

// Makes a row current, applying what was typed in the row being left. Calling it with the present
// index is a way to apply the text and reload the row, as Deactivate does.
void TzmoObjectInspector::SetItemIndex(Integer Value)
{
    const Integer count = Rows.RowCount();
    // With 10 rows, 12 becomes 9 and -5 becomes -1. Without rows the upper bound is itself -1,
    // meaning no current row.
    Value = std::max(std::min(Value, count - 1), -1);
    Edit1->SetVisible(count > 0);
    // Must come before ItemIndex changes, since the edit's text still belongs to the old row.
    if (count > 0 && Rows.ItemIndex >= 0 && Edit1->GetModified())
        SetRowValue(Rows.ItemIndex, Edit1->GetText());
    Rows.ItemIndex = Value;
    if (Value >= 0)
        Rows.LastPropertyName = Rows.GetRowName(Value);
    // Each caption is set once: a blank first would repaint it twice.
    PropL->SetCaption(Value >= 0 ? Rows.LastPropertyName : String());
    DescrL->SetCaption(Value >= 0 ? Description(Value) : String());
    PlaceEditor();
}

// Moves the edit and buttons to the current row and loads the stored value, replacing any typed
// text. A caller that wants to keep that text has to apply it first, as SetItemIndex does. While
// Locked everything stays where it is.
void TzmoObjectInspector::PlaceEditor()
{
    if (Rows.Locked)
        return;
    const Integer row = Rows.ItemIndex;
    if (row < 0) {
        EditPanel->SetVisible(false);
        ComboPanel->SetVisible(false);
        Edit1->SetVisible(false);
        return;
    }
    Rows.Placing = true;
    const Integer h = Rows.RowHeight;
    const TzmoPropertyAttributes attributes = Rows.GetRowAttributes(row);
    EditPanel->SetVisible(attributes.Contains(attrDialog));
    ComboPanel->SetVisible(attributes.Contains(attrValueList));
    Edit1->SetReadOnly(attributes.Contains(attrReadOnly));
    // A paint box 200 wide with the split at 100 gives the edit 98 pixels, or 83 beside one
    // button.
    Integer width = PB->GetWidth() - Rows.SplitPos - 2;
    for (TPanel* holder : {EditPanel, ComboPanel})
        if (holder->GetVisible()) {
            // One pixel less than the row, so the line at the row's bottom stays visible.
            holder->SetBounds(PB->GetWidth() - ButtonSize, row * h, ButtonSize, h - 1);
            width -= ButtonSize;
        }
    Edit1->SetText(Rows.GetRowValue(row));
    // The text was loaded, not typed; marked as modified, it would be written back to the objects
    // when the row is left.
    Edit1->SetModified(false);
    Edit1->SetBounds(Rows.SplitPos + 2, row * h + 1, width, h - 2);
    SelectValue();

    // The edit's top is relative to Panel and does not change with scrolling, so it compares
    // directly with the bar's position. With rows of 16 and a view of 160 at position 0, row 12
    // has its edit at 193, and 193 + 16 - 160 moves the bar to 49, just far enough.
    TControlScrollBar* bar = Box->GetVertScrollBar();
    const Integer editTop = Edit1->GetTop();
    if (editTop + h > bar->GetPosition() + Box->GetClientHeight())
        bar->SetPosition(editTop + h - Box->GetClientHeight());
    else if (editTop < bar->GetPosition())
        bar->SetPosition(row * h);
    Rows.Placing = false;
    InvalidateRows();
}

// The selection starts at the text's end and runs back to 0. All of it is selected with the caret
// in front, so a value wider than the edit shows its beginning.
void TzmoObjectInspector::SelectValue()
{
    Edit1->Perform(EM_SETSEL, WPARAM(Edit1->GetText().size()), 0);
}

void TzmoObjectInspector::SetRowValue(Integer Row, const String& Text)
{
    // Locked, the objects may be about to go, or a paused run uses them.
    TzmoPropertyItem* item = Rows.Locked ? nullptr : Rows.GetRowItem(Row);
    if (!item)
        return;
    // An exception may come from the editor refusing the text or from DoModify, whose OnModify
    // handler runs inside this block. Either way the edit returns to the value the editor holds.
    try {
        item->Editor->SetValue(Text);
        DoModify();
    } catch (const Exception& E) {
        // The edit shows the value kept before the message does: the
        // inspector loses the activation to the message box, which would
        // otherwise apply the refused text a second time.
        Edit1->SetText(item->Editor->GetValue());
        Edit1->SetModified(false);
        zmoErrorMsg(E.Message());
    }
    // Setting one property can change others, so all rows are compared again, not just this one.
    InvalidateRows();
}

// Called after a value was changed through an editor. The change may have been to the name of the
// single selected component, so its entry in the box is brought up to date before OnModify is
// raised.
void TzmoObjectInspector::DoModify()
{
    if (FSelection && FSelection->GetCount() == 1)
        if (auto* component = dynamic_cast<TComponent*>(static_cast<TObject*>(FSelection->GetItems(0)))) {
            TStrings* items = ObjectsCB->GetItems();
            const Integer entry = items->IndexOfObject(component);
            const String text = ComboText(component);
            Rows.Updating = true;
            // The box is sorted: an unchanged text keeps its place, and
            // rewriting it would refill the whole box twice.
            if (entry >= 0 && items->GetStrings(entry) == text) {
                ObjectsCB->SetItemIndex(entry);
            } else {
                // Taking the entry out and adding it again puts a renamed component at its new
                // place in the sorted box; AddObject returns that place.
                if (entry >= 0)
                    items->Delete(entry);
                ObjectsCB->SetItemIndex(items->AddObject(text, component));
            }
            Rows.Updating = false;
        }
    if (OnModify)
        OnModify(this);
}

// ---------------------------------------------------------------------------
// Painting

TRect TzmoObjectInspector::PaintRows()
{
    // Brings FBitmap up to date and returns the rectangle that changed, empty if none. A
    // difference in any of these values blanks the bitmap and forgets the row looks, so that all
    // rows count as changed.
    const TImageLook image{PB->GetWidth(),   PB->GetHeight(),  Rows.SplitPos,
                           Rows.RowHeight, Box->GetColor(), Rows.Locked};
    const bool anew = image != FImageLook;
    if (anew) {
        FImageLook = image;
        FRowLooks.clear();
        FBitmap->SetSize(image.Width, image.Height);
        TCanvas* canvas = FBitmap->GetCanvas();
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->GetBrush()->SetColor(image.Color);
        canvas->FillRect(Rect(0, 0, image.Width, image.Height));
    }
    const TRect whole = anew ? Rect(0, 0, image.Width, image.Height) : TRect();
    // The editors are not asked for values while Locked. The flag is part of the image's look, so
    // the first call after locking leaves a blank image and the first after unlocking draws all
    // rows again.
    if (Rows.Locked)
        return whole;
    std::vector<TRowLook> looks;
    for (Integer row = 0; row < Rows.RowCount(); ++row)
        looks.push_back(RowLook(row));
    // A row present in just one of the two lists counts as changed. If 10 rows shrink to 7, rows 7
    // to 9 are still drawn over and so cleared.
    const auto same = [&](Integer Row) {
        return Row < Integer(looks.size()) && Row < Integer(FRowLooks.size()) && looks[Row] == FRowLooks[Row];
    };
    // Each run of changed rows is drawn as one band.
    const Integer count = Integer(std::max(looks.size(), FRowLooks.size()));
    // These starting values mean that nothing changed. With rows 2, 3 and 7 changed, the bands are
    // 2 to 3 and 7 alone, top ends as 2 and bottom as 8, and the result spans rows 2 to 7.
    Integer top = count;
    Integer bottom = 0;
    for (Integer first = 0; first < count; ++first) {
        if (same(first))
            continue;
        Integer last = first;
        while (last + 1 < count && !same(last + 1))
            ++last;
        DrawRows(FBitmap->GetCanvas(), first, last);
        top = std::min(top, first);
        bottom = last + 1;
        first = last;
    }
    FRowLooks = std::move(looks);
    if (anew || top >= bottom)
        return whole;
    return Rect(0, top * Rows.RowHeight, image.Width, bottom * Rows.RowHeight);
}

// Draws into the bitmap first and then invalidates just the part that changed. The paint this
// causes calls here again, finds the looks equal and invalidates nothing, so the two do not chase
// each other.
void TzmoObjectInspector::InvalidateRows()
{
    TRect drawn = PaintRows();
    // Without a window there is nothing to invalidate, but the bitmap is already up to date for
    // the first paint.
    if (IsRectEmpty(drawn) || !Panel->HandleAllocated())
        return;
    // A paint box has no window of its own and draws in Panel's, so the rectangle is moved to
    // Panel's coordinates.
    OffsetRect(drawn, PB->GetLeft(), PB->GetTop());
    InvalidateRect(Panel->GetHandle(), &drawn, true);
}

TzmoObjectInspector::TRowLook TzmoObjectInspector::RowLook(Integer Row) const
{
    const TzmoPropertyItem* item = Rows.GetRowItem(Row);
    const bool current = Row == Rows.ItemIndex;
    // PaintRows redraws a row when one of these values differs, so anything new that DrawRow comes
    // to depend on has to be added here. The current row's value is left out because the edit
    // shows it.
    return TRowLook{Rows.GetRowName(Row),
                    current ? String() : Rows.GetRowValue(Row),
                    Rows.GetRowLevel(Row),
                    current,
                    Rows.GetRowAttributes(Row).Contains(attrOwnerDraw),
                    item->ChildProperty != nullptr,
                    item->Expanded};
}

// Rows First to Last over the background, clipped to them. A row's text may
// reach into the rows beside it, so those are drawn too, in the order of a
// whole paint: the current row last.
void TzmoObjectInspector::DrawRows(TCanvas* Canvas, Integer First, Integer Last)
{
    const Integer h = Rows.RowHeight;
    const TRect band = Rect(0, First * h, FBitmap->GetWidth(), (Last + 1) * h);
    HDC dc = Canvas->GetHandle();
    // The neighbours drawn below lie partly or wholly outside the band; the clipping keeps them
    // from being drawn a second time over their old image.
    IntersectClipRect(dc, band.Left, band.Top, band.Right, band.Bottom);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(Box->GetColor());
    Canvas->FillRect(band);
    const Integer from = std::max<Integer>(First - 1, 0);
    // A change in row 4 alone draws rows 3 to 5. For a band of rows that are gone, 7 to 9 with 7
    // rows left, both limits are 6: row 6 is drawn but clipped, and the band shows bare
    // background.
    const Integer to = std::min(Last + 1, Rows.RowCount() - 1);
    for (Integer row = from; row <= to; ++row)
        if (row != Rows.ItemIndex)
            DrawRow(Canvas, row);
    if (Rows.ItemIndex >= from && Rows.ItemIndex <= to)
        DrawRow(Canvas, Rows.ItemIndex);
    // Removes the clipping, which would otherwise confine the next drawing on this canvas to the
    // same band.
    SelectClipRgn(dc, 0);
}

void TzmoObjectInspector::DrawRow(TCanvas* Canvas, Integer Row)
{
    const Integer h = Rows.RowHeight;
    const Integer split = Rows.SplitPos;
    const Integer top = Row * h;
    const Integer d = Indent();
    TzmoPropertyItem* item = Rows.GetRowItem(Row);
    const Integer level = Rows.GetRowLevel(Row);
    const String name = Rows.GetRowName(Row);
    const TRect nameRect = Rect(0, top, split, top + h - 1);

    // Undoes the bold style or colour an earlier row may have left on the canvas.
    Canvas->SetFont(GetFont());
    Canvas->GetPen()->SetColor(clBtnFace);
    Canvas->MoveTo(0, top + h - 1);
    Canvas->LineTo(FBitmap->GetWidth(), top + h - 1);
    // The current row gets a filled name cell and no value, as the edit lies over the value cell.
    if (Row == Rows.ItemIndex) {
        Canvas->GetBrush()->SetStyle(bsSolid);
        Canvas->GetBrush()->SetColor(clBtnFace);
        Canvas->FillRect(nameRect);
    } else {
        Canvas->MoveTo(split - 1, top);
        Canvas->LineTo(split - 1, top + h);
        item->Editor->ItemHeight = h;
        Canvas->GetFont()->SetColor(ValueColor);
        Canvas->GetBrush()->SetStyle(bsClear);
        if (Rows.GetRowAttributes(Row).Contains(attrOwnerDraw))
            item->Editor->OnDrawItem(Canvas, Rect(split + 2, top + 1, GetClientWidth(), top + h + 1));
        else
            Canvas->TextOut(split + 2, top + 1, Rows.GetRowValue(Row));
        Canvas->SetFont(GetFont());
    }

    // At 96 pixels per inch the names of one level line up with or without a box. On level 1 a row
    // with children has its box at 13 and moves on by 12 to 25, where a row without children
    // starts at once.
    Integer x = (item->ChildProperty ? d + 1 : d + 13) + level * (d + 12);
    Canvas->GetPen()->SetColor(clGray);
    if (item->ChildProperty) {
        Canvas->GetBrush()->SetStyle(bsSolid);
        Canvas->GetBrush()->SetColor(clWhite);
        Canvas->Rectangle(x + 1, top + d + 3, x + 10, top + d + 12);
        Canvas->MoveTo(x + 3, top + d + 7);
        Canvas->LineTo(x + 8, top + d + 7);
        // The upright stroke makes a plus of the minus, for a row that is folded.
        if (!item->Expanded) {
            Canvas->MoveTo(x + 5, top + d + 5);
            Canvas->LineTo(x + 5, top + d + 10);
        }
        x += d + 12;
    }
    if (level == 0 && IsBoldName(name))
        Canvas->GetFont()->SetStyle({fsBold});
    Canvas->GetBrush()->SetStyle(bsClear);
    // The name is cut off at the split; ShowNameHint shows the whole of it.
    Canvas->TextRect(nameRect, x, top + 1, name);
}

// ---------------------------------------------------------------------------
// Mouse on the rows

void TzmoObjectInspector::PBMouseMove(TShiftState, Integer X, Integer Y)
{
    if (Rows.Splitting) {
        // At least 30 pixels stay on either side: a paint box 200 wide accepts 31 to 169. Outside
        // that range the split keeps its last position.
        if (X > 30 && X < PB->GetWidth() - 30) {
            Rows.SplitPos = X;
            PlaceEditor();
        }
        return;
    }
    // The cursor is also state: PBMouseDown starts moving the split when it finds crHSplit set
    // here, which covers 3 pixels left of SplitPos to 1 right of it.
    PB->SetCursor(X > Rows.SplitPos - 4 && X < Rows.SplitPos + 2 ? crHSplit : crDefault);
    ShowNameHint(X, Y);
}

void TzmoObjectInspector::ShowNameHint(Integer X, Integer Y)
{
    // A hint comes up only over a text too wide for its cell, and goes when the mouse is over a
    // text that fits, below the last row or in the strip at the left edge.
    const Integer row = Y / Rows.RowHeight;
    if (X <= 12 || row >= Rows.RowCount()) {
        FHint->ReleaseHandle();
        return;
    }
    String text;
    Integer left;
    Integer width;
    if (X > Rows.SplitPos - 4) {
        text = Rows.GetRowValue(row);
        left = Rows.SplitPos + 1;
        // The edit can be scrolled through, so the current row's value gets a hint only beyond
        // MaxHintWidth.
        width = row == Rows.ItemIndex ? MaxHintWidth : PB->GetWidth() - Rows.SplitPos;
    } else {
        text = Rows.GetRowName(row);
        left = Rows.GetRowLevel(row) * 12 + 12;
        width = Rows.SplitPos - left;
    }
    // DrawRow can leave the canvas bold, and the text would then measure too wide.
    FBitmap->GetCanvas()->SetFont(GetFont());
    if (FBitmap->GetCanvas()->TextWidth(text) <= width) {
        FHint->ReleaseHandle();
        return;
    }
    TRect r = FHint->CalcHintRect(MaxHintWidth, text, nullptr);
    const TPoint at = PB->ClientToScreen(Point(left - 2, row * Rows.RowHeight - 2));
    r = Rect(at.X, at.Y, at.X + r.Width(), at.Y + r.Height());
    FHint->ActivateHint(r, text);
}

void TzmoObjectInspector::PBMouseDown(TMouseButton, TShiftState Shift, Integer X, Integer Y)
{
    // The second press of a double click is the double click's.
    if (Shift.Contains(ssDouble))
        return;
    // Tells PBDblClick whether the first press of a double click already folded or unfolded the
    // row; a second toggle would undo it.
    Rows.Toggled = false;
    if (Rows.RowCount() == 0)
        return;
    if (PB->GetCursor() == crHSplit) {
        Rows.Splitting = true;
        return;
    }
    const Integer row = Y / Rows.RowHeight;
    TzmoPropertyItem* item = Rows.GetRowItem(row);
    if (!item)
        return;
    // A press on the first 14 pixels of a boolean's value runs its editor at once, without making
    // the row current.
    if (X > Rows.SplitPos && X < Rows.SplitPos + 15 && IsBooleanRow(item)) {
        if (EditRow(item)) {
            DoModify();
            // PlaceEditor is not called on this path, so the edit is given the new value here if
            // it lies on this row.
            if (row == Rows.ItemIndex)
                Edit1->SetText(item->Editor->GetValue());
        }
        InvalidateRows();
        return;
    }
    SetItemIndex(row);
    if (Edit1->GetVisible() && Edit1->CanFocus())
        Edit1->SetFocus();
    // Read after SetItemIndex, so that the time spent applying the old row's text does not count
    // towards the double click EditMouseDown looks for.
    Rows.ClickTick = GetTickCount();
    const Integer level = Rows.GetRowLevel(row);
    // On level 0 this covers X from 1 to 12, on level 1 from 13 to 24.
    if (X > level * 12 && X < level * 12 + 13 && item->ChildProperty) {
        Rows.ToggleRow(row);
        // The number of rows has changed, so Panel needs a new height before the editor is placed
        // again.
        FormResize();
        Rows.Toggled = true;
    }
}

void TzmoObjectInspector::PBDblClick()
{
    if (Rows.Toggled)
        return;
    // The first press of the double click has already made the row current, so the position is not
    // needed again.
    TzmoPropertyItem* item = Rows.GetRowItem(Rows.ItemIndex);
    if (item && item->ChildProperty) {
        Rows.ToggleRow(Rows.ItemIndex);
        FormResize();
    }
}

// ---------------------------------------------------------------------------
// The in-place edit

void TzmoObjectInspector::EditKeyDown(Word& Key)
{
    if (Rows.RowCount() == 0)
        return;
    const Integer page = Box->GetHeight() / Rows.RowHeight;
    switch (Key) {
    case VK_ESCAPE:
        // With the modified mark gone, the text is not applied when the row is left.
        Edit1->Undo();
        Edit1->SetModified(false);
        return;
    case VK_UP:
        if (Rows.ItemIndex > 0)
            SetItemIndex(Rows.ItemIndex - 1);
        break;
    case VK_DOWN:
        if (Rows.ItemIndex < Rows.RowCount() - 1)
            SetItemIndex(Rows.ItemIndex + 1);
        break;
    // The floor of 0 is needed here because SetItemIndex accepts -1 as no row. Paging down can
    // rely on its upper limit, the last row.
    case VK_PRIOR: SetItemIndex(std::max(Rows.ItemIndex - page, 0)); break;
    case VK_NEXT: SetItemIndex(Rows.ItemIndex + page); break;
    default: return;
    }
    // The key is used up even at the first or last row, so the edit does not move its caret.
    Key = 0;
}

void TzmoObjectInspector::EditKeyPress(Char& Key)
{
    if (Key != u'\r' || Rows.ItemIndex < 0)
        return;
    if (Rows.GetRowAttributes(Rows.ItemIndex).Contains(attrDialog))
        EditBtnClick();
    else if (Edit1->GetModified())
        SetRowValue(Rows.ItemIndex, Edit1->GetText());
    // An applied text still marked as modified would be applied again when the row is left.
    Edit1->SetModified(false);
    SelectValue();
    Key = Char();
}

void TzmoObjectInspector::EditMouseDown(TShiftState Shift)
{
    // The first press on a row puts the edit under the mouse, so the second press of a double
    // click arrives here instead of at the paint box. A press the edit itself reports as double is
    // left to its OnDblClick, which would otherwise make the editor open twice.
    if (!Shift.Contains(ssDouble) && GetTickCount() - Rows.ClickTick < GetDoubleClickTime())
        EditBtnClick();
}

void TzmoObjectInspector::EditBtnClick()
{
    // The row number is taken before the editor runs, so the same row is loaded again afterwards.
    // DoModify is called only if the editor reports success.
    const Integer row = Rows.ItemIndex;
    TzmoPropertyItem* item = Rows.GetRowItem(row);
    if (item && EditRow(item)) {
        SetItemIndex(row);
        DoModify();
    }
}

bool TzmoObjectInspector::EditRow(TzmoPropertyItem* Item)
{
    // While Locked no editor is started, and callers see the same false as for an edit without a
    // change.
    return !Rows.Locked && Item->Editor->Edit();
}

// ---------------------------------------------------------------------------
// The drop-down value list

void TzmoObjectInspector::ComboBtnMouseDown()
{
    // Judged at the press, since the button may be held past the 100 ms before the click arrives.
    // A list closed 20 ms before the press sets the flag, and ComboBtnClick then just returns the
    // focus instead of opening the list again.
    Rows.ListJustClosed = GetTickCount() - LastPopupCloseTime() < ListReopenGuard;
}

void TzmoObjectInspector::ComboBtnClick()
{
    if (Rows.ListJustClosed) {
        Rows.ListJustClosed = false;
        Edit1->SetFocus();
        return;
    }
    TzmoPropertyItem* item = Rows.GetRowItem(Rows.ItemIndex);
    if (!item)
        return;
    TzmoPropertyEditor* editor = item->Editor.get();
    const bool ownerDrawn = editor->GetAttributes().Contains(attrOwnerDraw);
    editor->ItemHeight = Rows.RowHeight;
    editor->GetValues();
    if (editor->Values->GetCount() == 0)
        return;

    FPopup = new TzmoPopupForm(this);
    FListBox = new TListBox(FPopup);
    FListBox->SetParent(FPopup);
    FListBox->SetAlign(alClient);
    if (ownerDrawn) {
        FListBox->SetStyle(lbOwnerDrawFixed);
        // The handler holds a plain pointer to the row's editor, so it is valid only while that
        // row exists.
        FListBox->OnDrawItem = [editor, this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
            editor->OnDrawLBItem(FListBox->GetCanvas(), Index, Rect);
        };
    }
    FListBox->SetItemHeight(Rows.RowHeight);
    FListBox->OnClick = [this](TObject*) { LBClick(); };
    FListBox->GetItems()->Assign(editor->Values.get());
    // A text that is not in the list gives -1 and leaves no line selected.
    FListBox->SetItemIndex(FListBox->GetItems()->IndexOf(Edit1->GetText()));

    const Integer count = FListBox->GetItems()->GetCount();
    TCanvas* canvas = FBitmap->GetCanvas();
    canvas->SetFont(GetFont());
    Integer w = 0;
    for (Integer i = 0; i < count; ++i)
        w = std::max(w, canvas->TextWidth(FListBox->GetItems()->GetStrings(i)));
    w += 8;
    if (ownerDrawn)
        w += editor->GetExtraLBSize();
    if (count > MaxListRows)
        w += GetSystemMetrics(SM_CXVSCROLL);
    // With rows of 16, 20 values show 8 rows in a height of 130; 3 values take 50.
    const Integer height = std::min(count, MaxListRows) * Rows.RowHeight + 2;

    const TPoint corner = Edit1->ClientToScreen(Point(0, Edit1->GetHeight()));
    const Integer column = PB->GetWidth() - Rows.SplitPos;
    // Either way the list ends at the paint box's right edge. With a width of 200 and the split at
    // 100, a list needing 60 runs from 99 to 200, filling the column, and one needing 150 runs
    // from 50 to 200, reaching out over the names.
    Integer left = w < column ? corner.X - 3 : corner.X + column - w - 2;
    const Integer width = w < column ? column + 1 : w;
    Integer top = corner.Y;
    left = std::max(left, 0);
    // A list that would pass the bottom of the screen is moved up until it fits, even over the
    // edit.
    if (top + height > Screen->GetHeight())
        top = Screen->GetHeight() - height;
    FPopup->SetBounds(left, top, width, height);
    // The popup can go by other ways than LBClick, so the pointers are cleared when it is
    // destroyed.
    FPopup->OnDestroy = [this](TObject*) {
        FPopup = nullptr;
        FListBox = nullptr;
    };
    // Showing the popup can deactivate this form, and Deactivate would then apply and reload the
    // row. The former state is put back rather than false, as Rows may have been locked before.
    const bool locked = std::exchange(Rows.Locked, true);
    FPopup->Show();
    Rows.Locked = locked;
}

void TzmoObjectInspector::LBClick()
{
    const Integer index = FListBox->GetItemIndex();
    if (index < 0)
        return;
    // Copied before the popup goes, because it is still needed after that.
    const String text = FListBox->GetItems()->GetStrings(index);
    Edit1->SetText(text);
    // Hidden before the value is set, so a message about a refused text does not appear with the
    // list still open.
    FPopup->Hide();
    if (Edit1->CanFocus())
        Edit1->SetFocus();
    SelectValue();
    SetRowValue(Rows.ItemIndex, text);
    // This runs inside an event of the popup's own list box, so the popup must not be deleted on
    // the spot; Release puts that off until the event is done.
    FPopup->Release();
}

// ---------------------------------------------------------------------------
// Object combo, tabs, layout

void TzmoObjectInspector::ObjectsCBClick()
{
    if (Rows.Updating || !FSelection)
        return;
    // The list given to SetSelectedObjects is changed in place, so its owner sees the new choice
    // too.
    FSelection->Clear();
    const Integer entry = ObjectsCB->GetItemIndex();
    if (entry >= 0)
        FSelection->Add(ObjectsCB->GetItems()->GetObjects(entry));
    SetSelectedObjects(FSelection);
    if (Edit1->GetVisible() && Edit1->CanFocus())
        Edit1->SetFocus();
    // Raised for a choice made in the box and not by SetSelectedObjects, so whoever sets the
    // selection does not get its own change reported back.
    if (OnSelectionChanged)
        OnSelectionChanged(this);
}

void TzmoObjectInspector::TabChanging(bool& AllowChange)
{
    AllowChange = !Designer()->IsPreviewDesigner;
}

void TzmoObjectInspector::TabChange()
{
    Rows.ShowEvents(TabControl->GetTabIndex() == 1);
    // A row number means a different row on the other tab. With no current row the edit is hidden,
    // and a text still in it is not applied there.
    Rows.ItemIndex = -1;
    FormResize();
}

void TzmoObjectInspector::FormResize()
{
    // The layout comes first, since the edit's width and the buttons' place follow from the paint
    // box's new width.
    LayOutControls();
    PlaceEditor();
}

void TzmoObjectInspector::LayOutControls()
{
    const Integer width = GetClientWidth();
    ObjectsCB->SetBounds(0, 0, width, ObjectsCB->GetHeight());
    const Integer tabHeight = Screen->GetPixelsPerInch() > 96 ? 26 : 22;
    TabControl->SetBounds(0, ObjectsCB->GetTop() + ObjectsCB->GetHeight() + 4, width, tabHeight);
    const Integer backTop = TabControl->GetTop() + tabHeight - 2;
    // A form lower than the box and the tabs would otherwise give a negative height.
    BackPanel->SetBounds(0, backTop, width, std::max(GetClientHeight() - backTop, 0));
    // The height first: more rows than fit bring the box's scroll bar, which
    // narrows its client area, and the buttons at the rows' right end must
    // stay left of it.
    Panel->SetBounds(Panel->GetLeft(), Panel->GetTop(), Panel->GetWidth(), Rows.RowCount() * Rows.RowHeight);
    Panel->SetWidth(Box->GetClientWidth());
}

void TzmoObjectInspector::Resize()
{
    inherited::Resize();
    // Sizing the form in the constructor can lead here before CreateControls has made the
    // controls.
    if (PB)
        FormResize();
}

void TzmoObjectInspector::Deactivate()
{
    inherited::Deactivate();
    // Applies a typed text when the user turns to another window. Opening the value list sets
    // Locked and so does not count as leaving.
    if (!Rows.Locked)
        SetItemIndex(Rows.ItemIndex);
}

void TzmoObjectInspector::CMMouseLeave(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    // Once the mouse is outside, no further move arrives to take the hint away.
    FHint->ReleaseHandle();
}

bool TzmoObjectInspector::DoMouseWheel(TShiftState, Integer WheelDelta, const TPoint&)
{
    TControlScrollBar* bar = Box->GetVertScrollBar();
    // One row for each wheel message, whatever the size of its delta; a negative delta moves
    // towards the last row.
    bar->SetPosition(bar->GetPosition() + (WheelDelta < 0 ? Rows.RowHeight : -Rows.RowHeight));
    return true;
}

void TzmoObjectInspector::SetColor(TColor Value)
{
    ObjectsCB->SetColor(Value);
    Box->SetColor(Value);
    // The box's colour is part of the image's look, so this redraws the whole bitmap.
    InvalidateRows();
}
