// Common controls: date picker, status bar, cool bar, toolbar, tab strip,
// tabbed pages, progress bar and rich edit.
#pragma once

#include "ImgList.h"
#include "RichText.h"
#include "StdCtrls.h"

#include <optional>

// ---------------------------------------------------------------------------
// TDateTimePicker

enum TDateTimeKind { dtkDate, dtkTime };
DECLARE_ENUM_TYPEINFO(TDateTimeKind, dtkDate, dtkTime)

// A date edit over Qt's date edit with its calendar popup. The user types,
// steps the element under the caret with the arrow keys or picks a day in
// the calendar; the time of day is kept whenever the date changes.
class TDateTimePicker : public TWinControl {
    T_CLASS(TDateTimePicker, TWinControl)
public:
    explicit TDateTimePicker(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    // Date and time of day.
    TDateTime GetDateTime() const { return FDateTime; }
    void SetDateTime(TDateTime Value);
    // The day; writing it keeps the time of day.
    TDateTime GetDate() const;
    void SetDate(TDateTime Value);
    // The time of day; writing it keeps the day.
    TDateTime GetTime() const;
    void SetTime(TDateTime Value);
    TDateTimeKind GetKind() const { return FKind; }
    void SetKind(TDateTimeKind Value) { FKind = Value; }

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    QWidget* CreateWidget(const TCreateParams& Params) override;
    bool CustomDrawn() const override { return false; }

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
        MESSAGE_HANDLER(CM_COLORCHANGED, TMessageView, CMColorChanged)
        MESSAGE_HANDLER(CM_FONTCHANGED, TMessageView, CMColorChanged)
    END_MESSAGE_MAP

private:
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void CMColorChanged(TMessageView& Message);
    void ShowDateTime();
    void WidgetDateChanged(TDateTime Day);

    TDateTime FDateTime = 0;
    TDateTimeKind FKind = dtkDate;
    bool FSyncing = false;
};

// ---------------------------------------------------------------------------
// TMonthCalendar

// Hit-test codes of the month calendar's regions.
enum : DWORD {
    MCHT_NOWHERE = 0x00000000,
    MCHT_TITLE = 0x00010000,
    MCHT_CALENDAR = 0x00020000,
    MCHT_NEXT = 0x01000000,
    MCHT_PREV = 0x02000000,
    MCHT_TITLEBK = MCHT_TITLE,
    MCHT_TITLEMONTH = MCHT_TITLE | 0x0001,
    MCHT_TITLEYEAR = MCHT_TITLE | 0x0002,
    MCHT_TITLEBTNNEXT = MCHT_TITLE | MCHT_NEXT | 0x0003,
    MCHT_TITLEBTNPREV = MCHT_TITLE | MCHT_PREV | 0x0003,
    MCHT_CALENDARBK = MCHT_CALENDAR,
    MCHT_CALENDARDATE = MCHT_CALENDAR | 0x0001,
    MCHT_CALENDARDATENEXT = MCHT_CALENDARDATE | MCHT_NEXT,
    MCHT_CALENDARDATEPREV = MCHT_CALENDARDATE | MCHT_PREV,
    MCHT_CALENDARDAY = MCHT_CALENDAR | 0x0002,
    MCHT_CALENDARWEEKNUM = MCHT_CALENDAR | 0x0003,
};
// The month view, the only view the calendar has.
constexpr Integer MCMV_MONTH = 0;

// A month calendar showing Qt's calendar widget. Presses, moves and the
// arrow keys that the control does not handle itself go on to it.
class TMonthCalendar : public TCustomControl {
    T_CLASS(TMonthCalendar, TCustomControl)
public:
    explicit TMonthCalendar(TComponent* AOwner);
    ~TMonthCalendar() override;

    // The selected day (today at first).
    TDateTime GetDate() const;
    void SetDate(TDateTime Value);
    // The selection as the window answers it; False without a window.
    bool GetCurSel(TDateTime& Day) const;
    // The smallest size that shows a whole month.
    TSize GetMinReqSize() const;
    Integer GetCurrentView() const { return MCMV_MONTH; }
    // The region under a client point, as an MCHT_ code.
    DWORD HitTest(const TPoint& Pos) const;

protected:
    void Paint() override;
    void Resize() override;
    void DefaultHandler(TMessage& Message) override;

private:
    DWORD DayCellHitCode(Integer Row, Integer Day) const;
    void ForwardMouse(const TMessage& Message);
    void ForwardKey(Word Key);

    class QCalendarWidget* FCalendar;
};

// ---------------------------------------------------------------------------
// TStatusBar

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
DECLARE_ENUM_TYPEINFO(TStatusPanelBevel, pbNone, pbLowered, pbRaised)
enum TStatusPanelStyle { psText, psOwnerDraw };
DECLARE_ENUM_TYPEINFO(TStatusPanelStyle, psText, psOwnerDraw)

class TStatusPanel : public TCollectionItem {
    T_CLASS(TStatusPanel, TCollectionItem)
public:
    explicit TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}
    static void PublishProperties(TPropPublisher& p);

    String GetText() const { return FText; }
    void SetText(const String& Value);
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TStatusPanelBevel GetBevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel Value);
    // psOwnerDraw: the status bar's OnDrawPanel draws the panel.
    TStatusPanelStyle GetStyle() const { return FStyle; }
    void SetStyle(TStatusPanelStyle Value);

private:
    String FText;
    Integer FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
    TStatusPanelStyle FStyle = psText;
};

class TStatusBar;
using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusPanels : public TCollection {
    T_CLASS(TStatusPanels, TCollection)
public:
    explicit TStatusPanels(TStatusBar* StatusBar);
    TPersistent* GetOwner() const override;
    TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
    TStatusPanel* Items(Integer Index) const { return static_cast<TStatusPanel*>(GetItem(Index)); }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TStatusBar* FStatusBar;
};

// Panels side by side from the left, the last one reaching the right edge;
// or, with SimplePanel, one text across the bar.
class TStatusBar : public TCustomControl {
    T_CLASS(TStatusBar, TCustomControl)
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;
    static void PublishProperties(TPropPublisher& p);

    TStatusPanels* GetPanels() const { return FPanels.get(); }
    void SetPanels(TStatusPanels* Value) { FPanels->Assign(Value); }
    bool GetSimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    String GetSimpleText() const { return FSimpleText; }
    void SetSimpleText(const String& Value);
    // The rectangle of panel Index in client coordinates.
    TRect PanelRect(Integer Index) const;

    // Draws an owner-drawn panel on the bar's canvas, inside its bevel.
    TDrawPanelEvent OnDrawPanel;

protected:
    void Paint() override;

private:
    std::unique_ptr<TStatusPanels> FPanels;
    bool FSimplePanel = false;
    String FSimpleText;
};

// ---------------------------------------------------------------------------
// TCoolBar

class TCoolBar;

// One band of a cool bar: it holds a control; Break starts a new row.
class TCoolBand : public TCollectionItem {
    T_CLASS(TCoolBand, TCollectionItem)
public:
    explicit TCoolBand(TCollection* Collection) : TCollectionItem(Collection) {}
    static void PublishProperties(TPropPublisher& p);

    TWinControl* GetControl() const { return FControl; }
    void SetControl(TWinControl* Value);
    Integer GetMinHeight() const { return FMinHeight; }
    void SetMinHeight(Integer Value);
    bool GetBreak() const { return FBreak; }
    void SetBreak(bool Value);
    String GetText() const { return FText; }
    void SetText(const String& Value);

private:
    TWinControl* FControl = nullptr;
    Integer FMinHeight = 25;
    bool FBreak = true;
    String FText;
};

class TCoolBands : public TCollection {
    T_CLASS(TCoolBands, TCollection)
public:
    explicit TCoolBands(TCoolBar* CoolBar);
    TPersistent* GetOwner() const override;
    TCoolBand* Add() { return static_cast<TCoolBand*>(TCollection::Add()); }
    // nullptr for an item still being made (the collection reports its
    // insertion from the item's constructor).
    TCoolBand* Items(Integer Index) const { return dynamic_cast<TCoolBand*>(GetItem(Index)); }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TCoolBar* FCoolBar;
};

// Bands in rows; each band's control fills the band beside its grip.
class TCoolBar : public TCustomControl {
    T_CLASS(TCoolBar, TCustomControl)
public:
    explicit TCoolBar(TComponent* AOwner);
    ~TCoolBar() override;
    static void PublishProperties(TPropPublisher& p);

    TCoolBands* GetBands() const { return FBands.get(); }
    void SetBands(TCoolBands* Value) { FBands->Assign(Value); }
    // Places the bands' controls.
    void LayoutBands();
    // The rectangle of band Index in client coordinates.
    TRect BandRect(Integer Index) const;

protected:
    void Paint() override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_SIZE, TWMSize, WMSize)
    END_MESSAGE_MAP

private:
    void WMSize(TWMSize& Message);

    std::unique_ptr<TCoolBands> FBands;
};

// ---------------------------------------------------------------------------
// TToolBar and TToolButton

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
DECLARE_ENUM_TYPEINFO(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider)

class TToolBar;

// A toolbar button drawn by itself on the toolbar; the toolbar places it.
class TToolButton : public TGraphicControl {
    T_CLASS(TToolButton, TGraphicControl)
public:
    explicit TToolButton(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    TToolButtonStyle GetStyle() const { return FStyle; }
    void SetStyle(TToolButtonStyle Value);
    bool GetDown() const { return FDown; }
    // A grouped button going down raises the others of its group.
    void SetDown(bool Value);
    // Adjacent grouped check buttons form a group of which one is down.
    bool GetGrouped() const { return FGrouped; }
    void SetGrouped(bool Value) { FGrouped = Value; }
    // The toolbar this button stands on, or nullptr.
    TToolBar* ToolBar() const;
    // Pressed and the pointer still over it.
    bool Pressed() const { return FPressed; }
    // A grouped check button that is down goes up when clicked.
    bool AllowAllUp = false;
    // Shown below a drop-down button when it is clicked.
    TPopupMenu* DropdownMenu = nullptr;
    // The next control of the bar starts a new row.
    bool Wrap = false;

    void Click() override;
    void SetParent(TWinControl* AParent) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_TEXTCHANGED, TMessageView, CMTextChanged)
        MESSAGE_HANDLER(CM_ENABLEDCHANGED, TMessageView, CMTextChanged)
    END_MESSAGE_MAP

private:
    void CMTextChanged(TMessageView& Message);
    void UpdateLayout();
    bool InGroup() const { return FGrouped && FStyle == tbsCheck; }
    // The other buttons of this button's group.
    std::vector<TToolButton*> GroupMates() const;

    Integer FImageIndex = -1;
    TToolButtonStyle FStyle = tbsButton;
    bool FDown = false;
    bool FGrouped = false;
    bool FPressed = false;
};

class TToolBar : public TCustomControl {
    T_CLASS(TToolBar, TCustomControl)
public:
    explicit TToolBar(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    Integer GetButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(Integer Value);
    Integer GetButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(Integer Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool Value);
    Integer ButtonCount() const;
    TToolButton* Buttons(Integer Index) const;
    // Places the buttons, and the other controls on the bar, left to right
    // in the order they were added; a row ends after a Wrap button.
    void LayoutButtons();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_SIZE, TWMSize, WMSize)
    END_MESSAGE_MAP

private:
    void WMSize(TWMSize& Message);

    bool FFlat = false;
    Integer FButtonWidth = 23;
    Integer FButtonHeight = 22;
    TCustomImageList* FImages = nullptr;
    bool FShowCaptions = false;
    bool FLayingOut = false;
};

// ---------------------------------------------------------------------------
// TTabControl

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// A strip of tabs over Qt's tab bar, one tab per line of Tabs. A click or
// key that would select another tab first asks OnChanging, which may refuse
// it; a change that goes ahead fires OnChange. Setting TabIndex selects a
// tab without either event.
class TTabControl : public TWinControl {
    T_CLASS(TTabControl, TWinControl)
public:
    explicit TTabControl(TComponent* AOwner);
    ~TTabControl() override;
    static void PublishProperties(TPropPublisher& p);

    TStrings* GetTabs() const { return FTabs.get(); }
    void SetTabs(TStrings* Value) { FTabs->Assign(Value); }
    // The selected tab; -1 only without tabs.
    Integer GetTabIndex() const { return FTabIndex; }
    void SetTabIndex(Integer Value);
    // The tab under a client point; -1 for none.
    Integer IndexOfTabAt(Integer X, Integer Y) const;
    // Moves a tab with its caption and object; the selected tab stays
    // selected wherever it goes.
    void MoveTab(Integer CurIndex, Integer NewIndex);

    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;

protected:
    virtual bool CanChange();
    virtual void Change();
    QWidget* CreateWidget(const TCreateParams& Params) override;
    bool CustomDrawn() const override { return false; }
    void DestroyWnd() override;

private:
    void TabsChanged();
    void ShowTabs(class QTabBar* Bar);
    void WidgetTabChanged(Integer Index);
    class QTabBar* Bar() const;

    std::unique_ptr<TStringList> FTabs;
    Integer FTabIndex = -1;
    bool FSyncing = false;
};

// ---------------------------------------------------------------------------
// TPageControl, TTabSheet

class TPageControl;

// One page of a page control: a plain container whose Caption is its tab's
// text. It joins a page control by taking it as its parent (or through
// SetPageControl) and leaves it when re-parented or freed.
class TTabSheet : public TWinControl {
    T_CLASS(TTabSheet, TWinControl)
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    static void PublishProperties(TPropPublisher& p);

    TPageControl* GetPageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* Value);
    // The page's place among its page control's pages; -1 without one.
    Integer GetPageIndex() const;
    void SetPageIndex(Integer Value);
    void SetParent(TWinControl* AParent) override;

protected:
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_TEXTCHANGED, TMessageView, CMTextChanged)
    END_MESSAGE_MAP
    void CMTextChanged(TMessageView& Message);

private:
    TPageControl* FPageControl = nullptr;
};

// Tabbed pages over Qt's tab bar: a tab for each sheet, the active sheet
// shown in the display area below the tabs, the others hidden. A click on a
// tab first asks OnChanging, which may refuse it; a change that goes ahead
// fires OnChange. Setting ActivePage in code fires neither.
class TPageControl : public TCustomControl {
    T_CLASS(TPageControl, TCustomControl)
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    static void PublishProperties(TPropPublisher& p);

    Integer PageCount() const { return Integer(FPages.size()); }
    TTabSheet* Pages(Integer Index) const { return FPages[Index]; }
    TTabSheet* GetActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* Page);
    // The active page's index; -1 without pages.
    Integer GetActivePageIndex() const;
    void SetActivePageIndex(Integer Value);
    // The area the pages fill, in client coordinates.
    TRect DisplayRect() const;
    // The tab under a client point; -1 for none.
    Integer IndexOfTabAt(Integer X, Integer Y) const;

    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;

protected:
    QWidget* CreateWidget(const TCreateParams& Params) override;
    void DestroyWnd() override;
    void ArrangeControls() override;
    void Paint() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void MovePage(TTabSheet* Page, Integer NewIndex);
    void ShowTabs();
    void ShowActivePage();
    void BarTabChanged(Integer Index);
    Integer TabHeight() const;

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    class QTabBar* FBar = nullptr;
    bool FSyncing = false;
};

// ---------------------------------------------------------------------------
// TProgressBar

// A sunken bar filled in the highlight colour in proportion to Position
// between Min and Max.
class TProgressBar : public TCustomControl {
    T_CLASS(TProgressBar, TCustomControl)
public:
    explicit TProgressBar(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    Integer GetMin() const { return FMin; }
    void SetMin(Integer Value) { SetRange(Value, FMax); }
    Integer GetMax() const { return FMax; }
    void SetMax(Integer Value) { SetRange(FMin, Value); }
    // Position stays within Min..Max.
    Integer GetPosition() const { return FPosition; }
    void SetPosition(Integer Value);
    Integer GetStep() const { return FStep; }
    void SetStep(Integer Value) { FStep = Value; }
    // Advances Position by Step, wrapping to Min past Max.
    void StepIt();
    // The filled part of the client area.
    TRect BarRect() const;

protected:
    void Paint() override;

private:
    void SetRange(Integer AMin, Integer AMax);

    Integer FMin = 0;
    Integer FMax = 100;
    Integer FPosition = 0;
    Integer FStep = 10;
};

// ---------------------------------------------------------------------------
// TUpDown

// Two arrow buttons that step Position between Min and Max. The associated
// control stands at its left and shows the position as its text.
class TUpDown : public TCustomControl {
    T_CLASS(TUpDown, TCustomControl)
public:
    explicit TUpDown(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TWinControl* GetAssociate() const { return FAssociate; }
    void SetAssociate(TWinControl* Value);
    Integer GetMin() const { return FMin; }
    void SetMin(Integer Value);
    Integer GetMax() const { return FMax; }
    void SetMax(Integer Value);
    Integer GetPosition() const { return FPosition; }
    void SetPosition(Integer Value);
    // After an arrow stepped the position.
    TNotifyEvent OnClick;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ShowPosition();
    // A whole number typed into the associated control becomes the position.
    void ReadAssociate();

    TWinControl* FAssociate = nullptr;
    Integer FMin = 0;
    Integer FMax = 100;
    Integer FPosition = 0;
};

// ---------------------------------------------------------------------------
// TCustomRichEdit and TRichEdit

enum : Cardinal {
    EM_GETLINECOUNT = 0x00BA,
    EM_LINEINDEX = 0x00BB,
    EM_LINEFROMCHAR = 0x00C9,
    EM_EXLINEFROMCHAR = WM_USER + 54,
};

enum TAttributeType { atSelected, atDefaultText };
enum TNumberingStyle { nsNone, nsBullet };
DECLARE_ENUM_TYPEINFO(TNumberingStyle, nsNone, nsBullet)

class TCustomRichEdit;
class QTextCharFormat;
class QTextEdit;

// Character attributes of a rich edit: those of the selection (the typing
// attributes when nothing is selected), or those of its default text, which
// are its Font.
class TTextAttributes : public TPersistent {
    T_CLASS(TTextAttributes, TPersistent)
public:
    TTextAttributes(TCustomRichEdit* AOwner, TAttributeType AType) : FRichEdit(AOwner), FType(AType) {}
    // Takes a font's or other attributes' values.
    void Assign(TPersistent* Source) override;

    String GetName() const;
    void SetName(const String& Value);
    // Points.
    Integer GetSize() const;
    void SetSize(Integer Value);
    // Pixels, negative: the character height.
    Integer GetHeight() const;
    void SetHeight(Integer Value);
    TFontStyles GetStyle() const;
    void SetStyle(TFontStyles Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    TFontCharset GetCharset() const;
    void SetCharset(TFontCharset Value);
    TFontPitch GetPitch() const;
    void SetPitch(TFontPitch Value);

protected:
    void AssignTo(TPersistent* Dest) const override;

private:
    QTextCharFormat Format() const;
    void Merge(const QTextCharFormat& Format);

    TCustomRichEdit* FRichEdit;
    TAttributeType FType;
};

// Paragraph attributes of every paragraph the selection touches; read from
// the first. Indents are in points: the first line starts at FirstIndent,
// the others at FirstIndent + LeftIndent.
class TParaAttributes : public TPersistent {
    T_CLASS(TParaAttributes, TPersistent)
public:
    explicit TParaAttributes(TCustomRichEdit* AOwner) : FRichEdit(AOwner) {}
    void Assign(TPersistent* Source) override;

    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment Value);
    Integer GetFirstIndent() const;
    void SetFirstIndent(Integer Value);
    Integer GetLeftIndent() const;
    void SetLeftIndent(Integer Value);
    Integer GetRightIndent() const;
    void SetRightIndent(Integer Value);
    TNumberingStyle GetNumbering() const;
    void SetNumbering(TNumberingStyle Value);

private:
    TCustomRichEdit* FRichEdit;
};

// A memo over Qt's rich-text editor. Lines loads RTF (data beginning with
// an RTF header) or plain text and saves RTF; with PlainText, plain text
// both ways. A document that fails to load leaves the content as it was.
class TCustomRichEdit : public TCustomMemo {
    T_CLASS(TCustomRichEdit, TCustomMemo)
public:
    explicit TCustomRichEdit(TComponent* AOwner);
    ~TCustomRichEdit() override;
    static void PublishProperties(TPropPublisher& p);

    TTextAttributes* GetSelAttributes() const { return FSelAttributes.get(); }
    void SetSelAttributes(TTextAttributes* Value) { FSelAttributes->Assign(Value); }
    TTextAttributes* GetDefAttributes() const { return FDefAttributes.get(); }
    void SetDefAttributes(TTextAttributes* Value) { FDefAttributes->Assign(Value); }
    TParaAttributes* GetParagraph() const { return FParagraph.get(); }
    bool GetPlainText() const { return FPlainText; }
    void SetPlainText(bool Value) { FPlainText = Value; }

    // Prints the text to the printer or file the last print dialog chose,
    // Caption naming the print job.
    void Print(const String& Caption);

    TNotifyEvent OnSelectionChange;

    // The formatted content (the window is made when needed).
    TRichDocument GetDocument();
    // Replaces the content; it counts as unmodified.
    void SetDocument(const TRichDocument& Document);
    // The Qt editor; nullptr before the window exists.
    QTextEdit* Editor() const;

protected:
    virtual void SelectionChange();
    std::unique_ptr<TEditWidget> CreateEditWidget(const TCreateParams& Params) override;
    QWidget* CreateWidget(const TCreateParams& Params) override;
    void DestroyWnd() override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(EM_GETLINECOUNT, TMessageView, EMGetLineCount)
        MESSAGE_HANDLER(EM_LINEINDEX, TMessageView, EMLineIndex)
        MESSAGE_HANDLER(EM_LINEFROMCHAR, TMessageView, EMLineFromChar)
        MESSAGE_HANDLER(EM_EXLINEFROMCHAR, TMessageView, EMExLineFromChar)
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
    END_MESSAGE_MAP

private:
    friend class TTextAttributes;
    friend class TParaAttributes;
    // Within a table Tab moves between the cells.
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void EMGetLineCount(TMessageView& Message);
    void EMLineIndex(TMessageView& Message);
    void EMLineFromChar(TMessageView& Message);
    void EMExLineFromChar(TMessageView& Message);
    // The display line holding a character and the first character of a
    // display line, counting wrapped lines.
    Integer LineFromChar(Integer Index);
    Integer LineIndex(Integer Line);
    Integer CaretPosition();
    // The editor, its window made and its text laid out.
    QTextEdit* LaidOutEditor();
    TRichCharFormat DefaultFormat();

    std::unique_ptr<TTextAttributes> FSelAttributes;
    std::unique_ptr<TTextAttributes> FDefAttributes;
    std::unique_ptr<TParaAttributes> FParagraph;
    bool FPlainText = false;
    std::optional<TRichDocument> FSavedDocument; // across window re-creation
};

class TRichEdit : public TCustomRichEdit {
    T_CLASS(TRichEdit, TCustomRichEdit)
public:
    using TCustomRichEdit::TCustomRichEdit;
};
