// Menus: menu items, popup menus shown as Qt menus, the replaceable global
// popup list that sees item clicks first, and shortcuts.
#pragma once

#include "ActnList.h"
#include "ImgList.h"
#include "StdCtrls.h"

#include <vector>

class QMenu;
class QMenuBar;
class QAction;
class QWidget;

// Shortcuts: Shift $2000, Ctrl $4000 and Alt $8000 plus the virtual key.
enum : Word { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0 };
TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
// "Ctrl+F", "Shift+Ctrl+Enter", "Alt+Down"; empty for none.
String ShortCutToText(TShortCut ShortCut);
// The shortcut a text names (case ignored); 0 when it names none.
TShortCut TextToShortCut(const String& Text);
// What a list of short cuts shows for none: "(None)".
String NoShortCutText();

class TMenu;
class TMenuActionLink;

// Whether a menu item picks its accelerator keys and trims needless lines
// itself, leaves it to the caller, or follows its parent.
enum TMenuItemAutoFlag { maAutomatic, maManual, maParent };
DECLARE_ENUM_TYPEINFO(TMenuItemAutoFlag, maAutomatic, maManual, maParent)

// Owner-drawn items: stored so that copies of an item keep them.
using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;
using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height)>;

class TMenuItem : public TComponent {
    T_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;
    static void PublishProperties(TPropPublisher& p);

    // Sub-items.
    Integer Count() const { return Integer(FItems.size()); }
    TMenuItem* Items(Integer Index) const { return FItems[Index]; }
    TMenuItem* GetParent() const { return FParent; }
    Integer IndexOf(const TMenuItem* Item) const;
    Integer GetMenuIndex() const;
    void Add(TMenuItem* Item);
    void Insert(Integer Index, TMenuItem* Item);
    // Delete and Remove detach the item; it stays alive.
    void Delete(Integer Index);
    void Remove(TMenuItem* Item);
    // Frees the sub-items this item's menu (or the item) owns and detaches
    // the others.
    void Clear();
    // The sub-item whose caption without "&" matches, or nullptr.
    TMenuItem* Find(const String& ACaption) const;
    // The menu this item belongs to, or nullptr.
    TMenu* GetParentMenu() const;
    // A number that names the item while it lives.
    Integer GetCommand() const { return FCommand; }
    bool IsLine() const { return FCaption == QStringLiteral("-"); }

    // Toggles an AutoCheck item, then OnClick, else the linked action.
    virtual void Click();

    String GetCaption() const { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }
    bool GetChecked() const { return FChecked; }
    // Checking a radio item unchecks the radio items of its group.
    void SetChecked(bool Value);
    bool GetRadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value) { FRadioItem = Value; }
    Byte GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Byte Value) { FGroupIndex = Value; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value) { FShortCut = Value; }
    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value) { FImageIndex = Value; }
    TBitmap* GetBitmap() const;
    void SetBitmap(TBitmap* Value) { GetBitmap()->Assign(Value); }
    String GetHint() const { return FHint; }
    void SetHint(const String& Value) { FHint = Value; }
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value) { FDefault = Value; }
    bool GetAutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    bool GetBreak() const { return FBreak; }
    void SetBreak(bool Value) { FBreak = Value; }
    Integer GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(Integer Value) { FHelpContext = Value; }
    TCustomImageList* GetSubMenuImages() const { return FSubMenuImages; }
    void SetSubMenuImages(TCustomImageList* Value) { FSubMenuImages = Value; }
    TMenuItemAutoFlag GetAutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuItemAutoFlag Value) { FAutoHotkeys = Value; }
    TMenuItemAutoFlag GetAutoLineReduction() const { return FAutoLineReduction; }
    void SetAutoLineReduction(TMenuItemAutoFlag Value) { FAutoLineReduction = Value; }
    TBasicAction* GetAction() const;
    // Links the item to an action: it shows the action's properties and
    // runs it when clicked (nullptr unlinks).
    void SetAction(TBasicAction* Value);

    // Another menu item: copies its settings and events (not its sub-items);
    // anything else raises EConvertError.
    void Assign(TPersistent* Source) override;

    TNotifyEvent OnClick;
    TMenuDrawItemEvent OnDrawItem;
    TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
    TMenuMeasureItemEvent OnMeasureItem;

private:
    friend class TMenu;
    friend class TMenuActionLink;
    void Detach(TMenuItem* Item);
    bool OwnedHere(const TMenuItem* Item) const;

    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr; // set on the root item of a menu
    Integer FCommand;
    String FCaption;
    bool FChecked = false;
    bool FRadioItem = false;
    Byte FGroupIndex = 0;
    bool FEnabled = true;
    bool FVisible = true;
    TShortCut FShortCut = 0;
    Integer FImageIndex = -1;
    mutable std::unique_ptr<TBitmap> FBitmap;
    String FHint;
    bool FDefault = false;
    bool FAutoCheck = false;
    bool FBreak = false;
    Integer FHelpContext = 0;
    TCustomImageList* FSubMenuImages = nullptr;
    TMenuItemAutoFlag FAutoHotkeys = maParent;
    TMenuItemAutoFlag FAutoLineReduction = maParent;
    std::unique_ptr<TMenuActionLink> FActionLink;
};

// The link between a menu item and its action.
class TMenuActionLink : public TActionLink {
    T_CLASS(TMenuActionLink, TActionLink)
public:
    explicit TMenuActionLink(TMenuItem* AClient) : TActionLink(AClient), FClient(AClient) {}
    bool IsCaptionLinked() override;
    bool IsCheckedLinked() override;
    bool IsEnabledLinked() override;
    bool IsHintLinked() override;
    bool IsImageIndexLinked() override;
    bool IsShortCutLinked() override;
    bool IsVisibleLinked() override;
    void SetCaption(const String& Value) override;
    void SetChecked(bool Value) override;
    void SetEnabled(bool Value) override;
    void SetHint(const String& Value) override;
    void SetImageIndex(Integer Value) override;
    void SetShortCut(TShortCut Value) override;
    void SetVisible(bool Value) override;

private:
    TMenuItem* FClient;
};

class TMenu : public TComponent {
    T_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;

    TMenuItem* GetItems() const { return FItems.get(); }
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    // The item (at any depth) with this command number or shortcut.
    TMenuItem* FindItem(Integer Command) const;
    TMenuItem* FindShortCut(TShortCut Value) const;
    // Clicks the enabled, visible item with this short-cut; True when there
    // was one.
    bool IsShortCut(Word Key, TShiftState Shift);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::unique_ptr<TMenuItem> FItems;
    TCustomImageList* FImages = nullptr;
};

// Which side of the menu the popup point marks.
enum TPopupAlignment { paLeft, paRight, paCenter };

// A form's menu bar (the form's Menu): its top items are the bar's menus,
// and its items' short-cuts work while the form is active.
class TMainMenu : public TMenu {
    T_CLASS(TMainMenu, TMenu)
public:
    using TMenu::TMenu;
    static void PublishProperties(TPropPublisher& p);
    // The bar as a Qt menu bar in Parent; its menus are filled from the
    // items each time they open.
    QMenuBar* CreateMenuBar(QWidget* Parent);
};

// A control's menu: its short-cuts work while the control or one of its
// children has the focus, also when the menu is never shown (AutoPopup
// False).
class TPopupMenu : public TMenu {
    T_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    static void PublishProperties(TPropPublisher& p);

    // Shows the menu at a screen point and returns when it closes; the
    // chosen item's Click runs after the menu has closed.
    virtual void Popup(Integer X, Integer Y);
    bool GetAutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    TComponent* GetPopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
    TPopupAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }

    TNotifyEvent OnPopup;

protected:
    virtual void DoPopup(TObject* Sender);

private:
    bool FAutoPopup = true;
    TComponent* FPopupComponent = nullptr;
    TPopupAlignment FAlignment = paLeft;
};

// While a menu is shown, each click (mouse or Enter) on one of its items
// reaches the global PopupList first. A list that answers True from
// ItemClicked has handled the item: the menu stays open and its check marks
// are redrawn. Otherwise the menu closes and the item's Click runs. The list
// also hears each menu window appear and go (Menu: the item whose sub-items
// it shows, the menu's root item for the top window; Window names it while
// it is shown) and the item highlighted in it (nil: none).
class TPopupList : public TObject {
    T_CLASS(TPopupList, TObject)
public:
    virtual bool ItemClicked(TMenuItem* Item) { return false; }
    virtual void MenuWindowShown(TMenuItem* Menu, HWND Window) {}
    virtual void ItemHighlighted(TMenuItem* Menu, TMenuItem* Item) {}
    virtual void MenuWindowClosed(HWND Window) {}
};

// The popup list in force; replace it to see the clicks (the caller keeps
// ownership of its list and puts the previous one back).
extern TPopupList* PopupList;

// WM_CONTEXTMENU of a control: shows the control's PopupMenu (when it has
// one with AutoPopup) at the screen point, the pointer position for
// (-1, -1). True when a menu was shown.
bool ShowControlPopupMenu(TControl* Control, const TPoint& ScreenPos);

// Tests look at the menu while it is shown.
using TPopupMenuHook = std::function<void(TPopupMenu& Menu, QMenu& Shown)>;
void SetPopupMenuHook(TPopupMenuHook Hook);
// The Qt action that shows Item in a menu being shown, or nullptr.
QAction* MenuItemAction(QMenu& Shown, TMenuItem* Item);
