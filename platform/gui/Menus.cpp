/*
 * Converts shortcuts to text and back, keeps trees of menu items and shows them as Qt menus. Each
 * item has a command number; FillMenu stores it in the QAction it makes, and a click or highlight
 * finds its item again by that number. A popup menu is built anew for each showing, and the chosen
 * item is clicked after it closes, while a main menu refills each drop-down as it opens. Qt's
 * copies do not follow the items by themselves: SyncAction carries text, state and marks over.
 */
#include "Menus.h"
#include "ControlsWidget_p.h"
#include "Forms.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>

DECLARE_EXCEPTION(EMenuError, Exception)

// ---- Shortcuts -------------------------------------------------------------

namespace {

struct KeyName {
    Word Key;
    const char16_t* Name;
};

// TextToShortCut looks names up through KeyToText, so an entry here is both written and read.
constexpr KeyName KeyNames[] = {
    {VK_BACK, u"BkSp"},  {VK_TAB, u"Tab"},    {VK_RETURN, u"Enter"}, {VK_ESCAPE, u"Esc"},
    {VK_SPACE, u"Space"}, {VK_PRIOR, u"PgUp"}, {VK_NEXT, u"PgDn"},   {VK_END, u"End"},
    {VK_HOME, u"Home"},  {VK_LEFT, u"Left"},  {VK_UP, u"Up"},       {VK_RIGHT, u"Right"},
    {VK_DOWN, u"Down"},  {VK_INSERT, u"Ins"}, {VK_DELETE, u"Del"},
};

String KeyToText(Word key)
{
    // The virtual key codes of digits and capital letters equal their character codes.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return String(QChar(key));
    // VK_F5 lies 4 after VK_F1, and 4 + 1 gives "F5".
    if (key >= VK_F1 && key <= VK_F12)
        return QStringLiteral("F%1").arg(key - VK_F1 + 1);
    if (key == VK_OEM_7)
        return QStringLiteral("'");
    for (const KeyName& k : KeyNames)
        if (k.Key == key)
            return String::fromUtf16(k.Name);
    return {};
}

// The order here is the order of the prefixes in the text: Ctrl and Shift with A give
// "Shift+Ctrl+A".
constexpr struct {
    Word Bit;
    const char16_t* Prefix;
} Modifiers[] = {{scShift, u"Shift+"}, {scCtrl, u"Ctrl+"}, {scAlt, u"Alt+"}};

} // namespace

// The key takes the low byte and the modifiers are bits above it. A key code over 0xFF does not
// fit and gives 0, which stands for no shortcut. Shift states other than these three are ignored.
TShortCut ShortCut(Word Key, TShiftState Shift)
{
    if (Key & 0xFF00)
        return 0;
    TShortCut result = Key;
    if (Shift.Contains(ssShift)) result |= scShift;
    if (Shift.Contains(ssCtrl)) result |= scCtrl;
    if (Shift.Contains(ssAlt)) result |= scAlt;
    return result;
}

void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift)
{
    Key = ShortCut & 0xFF;
    Shift = {};
    if (ShortCut & scShift) Shift.Include(ssShift);
    if (ShortCut & scCtrl) Shift.Include(ssCtrl);
    if (ShortCut & scAlt) Shift.Include(ssAlt);
}

// A key without a name gives an empty text even if modifiers are set, so no bare "Ctrl+" can
// appear.
String ShortCutToText(TShortCut ShortCut)
{
    const String key = KeyToText(ShortCut & 0xFF);
    if (key.isEmpty())
        return {};
    String result;
    for (const auto& m : Modifiers)
        if (ShortCut & m.Bit)
            result += String::fromUtf16(m.Prefix);
    return result + key;
}

String NoShortCutText() { return QStringLiteral("(None)"); }

// Strips modifier prefixes in any order and case until a pass finds none, then looks for a key
// with the remaining name. "ctrl+shift+f5" loses "ctrl+" in the first pass and "shift+" in the
// second; the third finds nothing and "f5" matches F5. If no key matches, the result is 0 whatever
// modifiers were read.
TShortCut TextToShortCut(const String& Text)
{
    String rest = Text;
    TShortCut modifiers = 0;
    for (bool found = true; found;) {
        found = false;
        for (const auto& m : Modifiers) {
            const String prefix = String::fromUtf16(m.Prefix);
            if (rest.startsWith(prefix, Qt::CaseInsensitive)) {
                modifiers |= m.Bit;
                rest = rest.mid(prefix.size());
                found = true;
            }
        }
    }
    // Codes without a name are skipped, or an empty rest would match the first of them.
    for (Word key = 1; key <= 0xFF; ++key)
        if (const String name = KeyToText(key); !name.isEmpty() && name.compare(rest, Qt::CaseInsensitive) == 0)
            return modifiers | key;
    return 0;
}

// ---- TMenuItem -------------------------------------------------------------

namespace {
// Numbers start at 1 and are shared by the items of all menus. An action without data, such as a
// separator, reads as 0 and so finds no item.
Integer NextCommand()
{
    static Integer next = 0;
    return ++next;
}
} // namespace

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NextCommand())
{
}

TMenuItem::~TMenuItem()
{
    // Drops the link first, so the action no longer reaches an item that is being torn down.
    SetAction(nullptr);
    Clear(); // while the item still knows its menu
    if (FParent)
        FParent->Detach(this);
}

void TMenuItem::PublishProperties(TPropPublisher& p)
{
    p.Add("Action", &TMenuItem::GetAction, &TMenuItem::SetAction);
    p.Add("AutoCheck", &TMenuItem::GetAutoCheck, &TMenuItem::SetAutoCheck).Default(0);
    p.Add("AutoHotkeys", &TMenuItem::GetAutoHotkeys, &TMenuItem::SetAutoHotkeys).Default(maParent);
    p.Add("AutoLineReduction", &TMenuItem::GetAutoLineReduction, &TMenuItem::SetAutoLineReduction)
        .Default(maParent);
    p.Add("Bitmap", &TMenuItem::GetBitmap, &TMenuItem::SetBitmap);
    p.Add("Caption", &TMenuItem::GetCaption, &TMenuItem::SetCaption);
    p.Add("Checked", &TMenuItem::GetChecked, &TMenuItem::SetChecked).Default(0);
    p.Add("Default", &TMenuItem::GetDefault, &TMenuItem::SetDefault).Default(0);
    p.Add("Enabled", &TMenuItem::GetEnabled, &TMenuItem::SetEnabled).Default(1);
    p.Add("GroupIndex", &TMenuItem::GetGroupIndex, &TMenuItem::SetGroupIndex).Default(0);
    p.Add("HelpContext", &TMenuItem::GetHelpContext, &TMenuItem::SetHelpContext).Default(0);
    p.Add("Hint", &TMenuItem::GetHint, &TMenuItem::SetHint);
    p.Add("ImageIndex", &TMenuItem::GetImageIndex, &TMenuItem::SetImageIndex).Default(-1);
    p.Add("RadioItem", &TMenuItem::GetRadioItem, &TMenuItem::SetRadioItem).Default(0);
    p.Add("ShortCut", &TMenuItem::GetShortCut, &TMenuItem::SetShortCut).TypeName("TShortCut").Default(0);
    p.Add("SubMenuImages", &TMenuItem::GetSubMenuImages, &TMenuItem::SetSubMenuImages);
    p.Add("Visible", &TMenuItem::GetVisible, &TMenuItem::SetVisible).Default(1);
    p.Event("OnClick", "TNotifyEvent", &TMenuItem::OnClick);
    p.Event("OnDrawItem", "TMenuDrawItemEvent", &TMenuItem::OnDrawItem);
    p.Event("OnAdvancedDrawItem", "TAdvancedMenuDrawItemEvent", &TMenuItem::OnAdvancedDrawItem);
    p.Event("OnMeasureItem", "TMenuMeasureItemEvent", &TMenuItem::OnMeasureItem);
}

// Copies the item's own properties but not its sub-items, command number or place in a menu. The
// action comes first because SetAction overwrites the caption, states and AutoCheck; the lines
// after it then put the source's own values in.
void TMenuItem::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TMenuItem*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    SetAction(source->GetAction());
    FAutoCheck = source->FAutoCheck;
    FAutoHotkeys = source->FAutoHotkeys;
    FAutoLineReduction = source->FAutoLineReduction;
    // Tests the field, as GetBitmap would create an empty bitmap in the source.
    if (source->FBitmap)
        GetBitmap()->Assign(source->FBitmap.get());
    else
        FBitmap.reset();
    FBreak = source->FBreak;
    FCaption = source->FCaption;
    FSubMenuImages = source->FSubMenuImages;
    FDefault = source->FDefault;
    FEnabled = source->FEnabled;
    FGroupIndex = source->FGroupIndex;
    FHelpContext = source->FHelpContext;
    FHint = source->FHint;
    FImageIndex = source->FImageIndex;
    FRadioItem = source->FRadioItem;
    // Needs RadioItem and GroupIndex already copied, since it uses them to uncheck the siblings in
    // the new group.
    SetChecked(source->FChecked);
    FShortCut = source->FShortCut;
    FVisible = source->FVisible;
    OnClick = source->OnClick;
    OnDrawItem = source->OnDrawItem;
    OnAdvancedDrawItem = source->OnAdvancedDrawItem;
    OnMeasureItem = source->OnMeasureItem;
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const
{
    for (Integer i = 0; i < Count(); ++i)
        if (FItems[i] == Item)
            return i;
    return -1;
}

Integer TMenuItem::GetMenuIndex() const
{
    return FParent ? FParent->IndexOf(this) : -1;
}

void TMenuItem::Add(TMenuItem* Item)
{
    Insert(Count(), Item);
}

// An item has one parent at most and must be removed from it before it goes elsewhere. Index may
// equal Count, which appends. Both checks come before any change, so a refused insert leaves the
// tree as it was.
void TMenuItem::Insert(Integer Index, TMenuItem* Item)
{
    if (Item->FParent)
        throw EMenuError(QStringLiteral("Menu inserted twice"));
    if (Index < 0 || Index > Count())
        throw EMenuError(QStringLiteral("Menu index out of range"));
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
}

// Only takes the item out of the menu; it is not freed and may be inserted again.
void TMenuItem::Delete(Integer Index)
{
    if (Index < 0 || Index >= Count())
        throw EMenuError(QStringLiteral("Menu index out of range"));
    Detach(FItems[Index]);
}

void TMenuItem::Remove(TMenuItem* Item)
{
    if (IndexOf(Item) < 0)
        throw EMenuError(QStringLiteral("Sub-menu is not in menu"));
    Detach(Item);
}

void TMenuItem::Detach(TMenuItem* Item)
{
    std::erase(FItems, Item);
    Item->FParent = nullptr;
}

// Tells whether Clear may free an item: only if this item or the menu at the root owns it. An item
// with another owner, such as a form, is left to that owner.
bool TMenuItem::OwnedHere(const TMenuItem* Item) const
{
    const TComponent* owner = Item->GetOwner();
    return owner == this || (owner && owner == GetParentMenu());
}

void TMenuItem::Clear()
{
    // Either branch shortens FItems, the first through the destructor of the deleted item, so the
    // loop takes the last item anew each time instead of iterating.
    while (!FItems.empty()) {
        TMenuItem* item = FItems.back();
        if (OwnedHere(item))
            delete item; // detaches itself
        else
            Detach(item);
    }
}

// Looks only at direct sub-items and ignores case and ampersands, so "file" finds "&File".
TMenuItem* TMenuItem::Find(const String& ACaption) const
{
    const String wanted = String(ACaption).remove(u'&');
    for (TMenuItem* item : FItems)
        if (String(item->FCaption).remove(u'&').compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

// Only a root item gets FMenu, from the constructor of TMenu, so the search climbs to the top.
// Items in a tree that belongs to no menu have no parent menu.
TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* root = this;
    while (root->FParent)
        root = root->FParent;
    return root->FMenu;
}

// The mark is flipped before the handler runs, so OnClick sees the new state. An OnClick handler
// takes the place of the action, which runs only without one.
void TMenuItem::Click()
{
    if (!FEnabled)
        return;
    if (FAutoCheck)
        SetChecked(!FChecked);
    if (OnClick)
        OnClick(this);
    else if (FActionLink)
        FActionLink->Execute(this);
}

// Checking a radio item unchecks the other radio items of the same GroupIndex under the same
// parent. Unchecking one touches no sibling, so a group may have none checked.
void TMenuItem::SetChecked(bool Value)
{
    FChecked = Value;
    if (!Value || !FRadioItem || !FParent)
        return;
    for (TMenuItem* sibling : FParent->FItems)
        if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex)
            sibling->FChecked = false;
}

// Creates the bitmap on first use, so the result is never nil and a caller must test it for being
// empty.
TBitmap* TMenuItem::GetBitmap() const
{
    if (!FBitmap)
        FBitmap = std::make_unique<TBitmap>();
    return FBitmap.get();
}

TBasicAction* TMenuItem::GetAction() const
{
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

// Nil drops the link but keeps the values last taken from the action. A TCustomAction also hands
// over its caption, states and the like; any other action is only executed on a click.
void TMenuItem::SetAction(TBasicAction* Value)
{
    if (!Value) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink)
        FActionLink = std::make_unique<TMenuActionLink>(this);
    FActionLink->SetAction(Value);
    if (auto* action = dynamic_cast<TCustomAction*>(Value)) {
        FCaption = action->GetCaption();
        FChecked = action->GetChecked();
        FEnabled = action->GetEnabled();
        FHint = action->GetHint();
        FImageIndex = action->GetImageIndex();
        FShortCut = action->GetShortCut();
        FVisible = action->GetVisible();
        FAutoCheck = false; // the action toggles itself
    }
}

// ---- TMenuActionLink -------------------------------------------------------

bool TMenuActionLink::IsCaptionLinked() { return TActionLink::IsCaptionLinked() && FClient->FCaption == Custom()->GetCaption(); }
// A property follows the action only while the item still holds the action's value. Once the
// item's own value is changed, later changes of the action leave it alone.
bool TMenuActionLink::IsCheckedLinked() { return TActionLink::IsCheckedLinked() && FClient->FChecked == Custom()->GetChecked(); }
bool TMenuActionLink::IsEnabledLinked() { return TActionLink::IsEnabledLinked() && FClient->FEnabled == Custom()->GetEnabled(); }
bool TMenuActionLink::IsHintLinked() { return TActionLink::IsHintLinked() && FClient->FHint == Custom()->GetHint(); }
bool TMenuActionLink::IsImageIndexLinked() { return TActionLink::IsImageIndexLinked() && FClient->FImageIndex == Custom()->GetImageIndex(); }
bool TMenuActionLink::IsShortCutLinked() { return TActionLink::IsShortCutLinked() && FClient->FShortCut == Custom()->GetShortCut(); }
bool TMenuActionLink::IsVisibleLinked() { return TActionLink::IsVisibleLinked() && FClient->FVisible == Custom()->GetVisible(); }

void TMenuActionLink::SetCaption(const String& Value) { if (IsCaptionLinked()) FClient->FCaption = Value; }
// The link is tested against the action's current value, so these setters must run before the
// action stores the new one. The mark goes through TMenuItem::SetChecked to keep radio groups
// right.
void TMenuActionLink::SetChecked(bool Value) { if (IsCheckedLinked()) FClient->SetChecked(Value); }
void TMenuActionLink::SetEnabled(bool Value) { if (IsEnabledLinked()) FClient->FEnabled = Value; }
void TMenuActionLink::SetHint(const String& Value) { if (IsHintLinked()) FClient->FHint = Value; }
void TMenuActionLink::SetImageIndex(Integer Value) { if (IsImageIndexLinked()) FClient->FImageIndex = Value; }
void TMenuActionLink::SetShortCut(TShortCut Value) { if (IsShortCutLinked()) FClient->FShortCut = Value; }
void TMenuActionLink::SetVisible(bool Value) { if (IsVisibleLinked()) FClient->FVisible = Value; }

// ---- TMenu -----------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr))
{
    // The root item is never shown itself; its sub-items are the top level of the menu.
    FItems->FMenu = this;
}

TMenu::~TMenu()
{
    // Clears the tree while the menu is still a whole component: items it owns are deleted with
    // it, others only detached.
    FItems.reset();
}

void TMenu::SetImages(TCustomImageList* Value)
{
    // The list is not owned. The notification clears FImages when the list is freed, so the old
    // list is let go before the new one registers.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages)
        FImages = nullptr;
}

namespace {
// Searches depth first, each item before its sub-items, and returns the first match. The starting
// item itself is not tested.
template <class Pred>
TMenuItem* FindIn(TMenuItem* Item, Pred Matches)
{
    for (Integer i = 0; i < Item->Count(); ++i) {
        if (Matches(Item->Items(i)))
            return Item->Items(i);
        if (TMenuItem* found = FindIn(Item->Items(i), Matches))
            return found;
    }
    return nullptr;
}
} // namespace

TMenuItem* TMenu::FindItem(Integer Command) const
{
    return FindIn(FItems.get(), [&](TMenuItem* i) { return i->GetCommand() == Command; });
}

TMenuItem* TMenu::FindShortCut(TShortCut Value) const
{
    // Zero means no shortcut and would otherwise match the first item that has none.
    return Value ? FindIn(FItems.get(), [&](TMenuItem* i) { return i->GetShortCut() == Value; }) : nullptr;
}

// ---- Showing a popup menu --------------------------------------------------

TPopupList* PopupList = [] {
    static TPopupList list;
    return &list;
}();

namespace {

TPopupMenuHook& MenuHook()
{
    // Local to the function, so the hook is built at first use, even if that comes during static
    // initialisation.
    static TPopupMenuHook hook;
    return hook;
}

// An image from the list wins; an index outside it falls back to the item's bitmap. The item may
// have neither.
QIcon ItemIcon(TMenuItem* item, TCustomImageList* images)
{
    if (images && item->GetImageIndex() >= 0 && item->GetImageIndex() < images->Count())
        return QIcon(QPixmap::fromImage(images->Image(item->GetImageIndex())));
    if (item->GetBitmap() && !item->GetBitmap()->GetEmpty())
        return QIcon(QPixmap::fromImage(item->GetBitmap()->Image()));
    return {};
}

String ItemText(TMenuItem* item)
{
    const String shortcut = ShortCutToText(item->GetShortCut());
    // Qt menus show what follows a tab in the shortcut column. The action gets no shortcut of its
    // own; such keys go through TMenu::IsShortCut.
    return shortcut.isEmpty() ? item->GetCaption() : item->GetCaption() + u'\t' + shortcut;
}

// The item is the source of every state here. Qt flips a checkable action when it is triggered,
// and the next call sets it back to what the item says.
void SyncAction(QAction* action, TMenuItem* item)
{
    action->setText(ItemText(item));
    action->setEnabled(item->GetEnabled());
    action->setCheckable(item->GetChecked() || item->GetRadioItem() || item->GetAutoCheck());
    action->setChecked(item->GetChecked());
    QFont font = action->font();
    font.setBold(item->GetDefault());
    action->setFont(font);
}

// The command of the item whose sub-items a shown menu holds.
constexpr const char* MenuCommandProperty = "menuCommand";

// Adds an action for each visible item and, recursively, its sub-items. Images come from the
// nearest item above that has SubMenuImages, else from the list passed in. Visibility is read only
// here, so showing or hiding an item takes effect at the next fill.
void FillMenu(QMenu& menu, TMenuItem* parent, TCustomImageList* images)
{
    TCustomImageList* subImages = parent->GetSubMenuImages() ? parent->GetSubMenuImages() : images;
    for (Integer i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->GetVisible())
            continue;
        if (item->IsLine()) {
            menu.addSeparator();
            continue;
        }
        QAction* action;
        if (item->Count() > 0) {
            QMenu* sub = menu.addMenu(item->GetCaption());
            sub->setProperty(MenuCommandProperty, qlonglong(item->GetCommand()));
            FillMenu(*sub, item, subImages);
            // Opening a submenu clicks its item, which may set the marks and
            // states of the entries it is about to show.
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, item] {
                RunGuarded([&] {
                    item->Click();
                    // Entries are looked up again by command, since the click may have removed
                    // some of them from the tree.
                    for (QAction* a : sub->actions())
                        if (TMenuItem* shown = item->GetParentMenu()->FindItem(Integer(a->data().toLongLong()));
                            shown && !a->isSeparator())
                            SyncAction(a, shown);
                });
            });
            action = sub->menuAction();
        } else {
            action = menu.addAction(QString());
        }
        SyncAction(action, item);
        action->setIcon(ItemIcon(item, subImages));
        // The command rather than a pointer: if the item is gone by the time of the click, it is
        // simply not found.
        action->setData(qlonglong(item->GetCommand()));
    }
}

// Hands each item click of a shown menu to the popup list first, and tells
// it of the menu windows and their highlighted items.
class KeepOpenFilter : public QObject {
public:
    explicit KeepOpenFilter(TPopupMenu* menu) : FMenu(menu) {}

    void Hovered(QMenu* qmenu, QAction* action)
    {
        TMenuItem* item = FMenu->FindItem(Integer(action->data().toLongLong()));
        RunGuarded([&] { PopupList->ItemHighlighted(MenuOf(qmenu), item); });
    }

    // Returning true swallows the event, so Qt neither triggers the action nor closes the menu;
    // everything else goes on to Qt.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* qmenu = qobject_cast<QMenu*>(watched);
        if (!qmenu)
            return false;
        // The address of the QMenu serves as its window handle, so Show and Hide report the same
        // value.
        const HWND window = HWND(reinterpret_cast<quintptr>(qmenu));
        if (event->type() == QEvent::Show) {
            RunGuarded([&] { PopupList->MenuWindowShown(MenuOf(qmenu), window); });
            return false;
        }
        if (event->type() == QEvent::Hide) {
            RunGuarded([&] { PopupList->MenuWindowClosed(window); });
            return false;
        }
        QAction* action = nullptr;
        if (event->type() == QEvent::MouseButtonRelease)
            action = qmenu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                action = qmenu->activeAction();
        }
        // Sub-menus, separators and disabled entries are left to Qt.
        if (!action || action->menu() || action->isSeparator() || !action->isEnabled())
            return false;
        TMenuItem* item = FMenu->FindItem(Integer(action->data().toLongLong()));
        bool keepOpen = false;
        RunGuarded([&] { keepOpen = item && PopupList->ItemClicked(item); });
        if (!keepOpen)
            return false;
        // The click may have changed more than its own entry, such as the marks of a radio group,
        // so the whole window is brought up to date.
        for (QAction* a : qmenu->actions())
            if (TMenuItem* i = FMenu->FindItem(Integer(a->data().toLongLong())))
                SyncAction(a, i);
        qmenu->update();
        return true;
    }

private:
    // The item whose sub-items the window shows.
    TMenuItem* MenuOf(QMenu* qmenu) const
    {
        const Integer command = Integer(qmenu->property(MenuCommandProperty).toLongLong());
        // FindItem never tests the root item, so the top window is compared separately.
        return command == FMenu->GetItems()->GetCommand() ? FMenu->GetItems() : FMenu->FindItem(command);
    }

    TPopupMenu* FMenu;
};

// Covers only the sub-menus that exist at the time of the call, so the menu must be filled first.
// The search leaves out the menu itself, which is added in front.
void InstallFilter(QMenu& menu, KeepOpenFilter& filter)
{
    QList<QMenu*> menus = menu.findChildren<QMenu*>();
    menus.prepend(&menu);
    for (QMenu* m : menus) {
        m->installEventFilter(&filter);
        QObject::connect(m, &QMenu::hovered, &filter, [&filter, m](QAction* a) { filter.Hovered(m, a); });
    }
}

} // namespace

// An empty hook brings back the normal showing of popup menus.
void SetPopupMenuHook(TPopupMenuHook Hook)
{
    MenuHook() = std::move(Hook);
}

// Searches the sub-menus too. Hidden items and lines give nil, as the first have no action and the
// second's carries no command.
QAction* MenuItemAction(QMenu& Shown, TMenuItem* Item)
{
    for (QAction* a : Shown.findChildren<QAction*>())
        if (a->data().toLongLong() == Item->GetCommand())
            return a;
    return nullptr;
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner)
{
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::PublishProperties(TPropPublisher& p)
{
    p.Add("AutoPopup", &TPopupMenu::GetAutoPopup, &TPopupMenu::SetAutoPopup).Default(1);
    p.Add("Images", &TMenu::GetImages, &TMenu::SetImages);
    p.Event("OnPopup", "TNotifyEvent", &TPopupMenu::OnPopup);
}

void TPopupMenu::DoPopup(TObject* Sender)
{
    if (OnPopup)
        OnPopup(Sender);
}

namespace {
Integer ShownPopups = 0;
}

Integer PopupMenusShown()
{
    return ShownPopups;
}

void TPopupMenu::Popup(Integer X, Integer Y)
{
    Application->Initialize();
    // The menu takes the mouse: a control that held it (the one pressed to
    // open the menu) lets go, so that the next press goes where it lands.
    if (TControl* capture = GetCaptureControl())
        capture->SetMouseCapture(false);
    ++ShownPopups;
    // Fires before the Qt menu is built, so an OnPopup handler can still add, hide or change items
    // for this showing.
    DoPopup(this);
    QMenu menu;
    menu.setProperty(MenuCommandProperty, qlonglong(GetItems()->GetCommand()));
    FillMenu(menu, GetItems(), GetImages());
    // Declared after the menu and so destroyed before it, which ends its event filtering and
    // connections first.
    KeepOpenFilter filter(this);
    InstallFilter(menu, filter);
    // Becomes null if the action is deleted before it is used below.
    QPointer<QAction> chosen;
    // The top menu also reports choices made in its sub-menus, so one connection is enough.
    QObject::connect(&menu, &QMenu::triggered, [&](QAction* a) { chosen = a; });
    // The point is the menu's left edge, right edge or centre by Alignment.
    const Integer width = menu.sizeHint().width();
    // The width is known only once the menu is filled. With a width of 120 and X at 500, right
    // alignment starts the menu at 380 and centring at 440.
    X -= FAlignment == paRight ? width : FAlignment == paCenter ? width / 2 : 0;
    // popup returns at once and leaves the hook to drive the menu, while exec waits until the menu
    // closes.
    if (MenuHook()) {
        menu.popup(QPoint(X, Y));
        MenuHook()(*this, menu);
        menu.close();
    } else {
        menu.exec(QPoint(X, Y));
    }
    // Clicked only after the menu has closed, so a handler may open a window of its own. Nothing
    // is chosen if the menu was dismissed, or if the last click was swallowed to keep it open.
    if (chosen)
        if (TMenuItem* item = FindItem(Integer(chosen->data().toLongLong())))
            item->Click();
}

// ---------------------------------------------------------------------------
// TMainMenu

void TMainMenu::PublishProperties(TPropPublisher& p)
{
    p.Add("Images", &TMenu::GetImages, &TMenu::SetImages);
}

// The top-level entries are fixed when the bar is created, while the contents of each drop-down
// are built when it opens. Parent owns the bar.
QMenuBar* TMainMenu::CreateMenuBar(QWidget* Parent)
{
    auto* bar = new QMenuBar(Parent);
    // Keeps the bar inside the window on platforms that would move it to a system-wide menu bar.
    bar->setNativeMenuBar(false);
    auto clickChosen = [this](QAction* action) {
        RunGuarded([&] {
            if (TMenuItem* item = FindItem(Integer(action->data().toLongLong())))
                item->Click();
        });
    };
    TMenuItem* items = GetItems();
    for (Integer i = 0; i < items->Count(); ++i) {
        TMenuItem* item = items->Items(i);
        if (!item->GetVisible() || item->IsLine())
            continue;
        QAction* action;
        if (item->Count() > 0) {
            QMenu* menu = bar->addMenu(item->GetCaption());
            QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, item] {
                // Removes the entries of the previous opening, which would otherwise be shown
                // twice.
                menu->clear();
                FillMenu(*menu, item, GetImages());
            });
            action = menu->menuAction();
        } else {
            action = bar->addAction(QString());
        }
        SyncAction(action, item);
        action->setData(qlonglong(item->GetCommand()));
    }
    // The bar also reports actions triggered in its drop-downs, so this one connection serves both
    // levels.
    QObject::connect(bar, &QMenuBar::triggered, bar, clickChosen);
    return bar;
}

// Clicks the first item with this shortcut. The item and everything above it up to the root must
// be enabled and visible: a disabled "Edit" also blocks the keys of the items under it. False
// leaves the key unused.
bool TMenu::IsShortCut(Word Key, TShiftState Shift)
{
    TMenuItem* item = FindShortCut(ShortCut(Key, Shift * TShiftState{ssShift, ssCtrl, ssAlt}));
    for (TMenuItem* i = item; i && i != GetItems(); i = i->GetParent())
        if (!i->GetEnabled() || !i->GetVisible())
            return false;
    if (!item)
        return false;
    item->Click();
    return true;
}

bool ShowControlPopupMenu(TControl* Control, const TPoint& ScreenPos)
{
    TPopupMenu* menu = Control->GetPopupMenu();
    if (!menu || !menu->GetAutoPopup())
        return false;
    TPoint at = ScreenPos;
    // Windows reports (-1, -1) for a context menu opened from the keyboard; the menu then opens at
    // the mouse cursor.
    if (at.X == -1 && at.Y == -1)
        GetCursorPos(at);
    // Set before the menu opens, so an OnPopup handler can tell which control it was opened for.
    menu->SetPopupComponent(Control);
    menu->Popup(at.X, at.Y);
    // Means that the menu was shown, whether or not an item was chosen.
    return true;
}
