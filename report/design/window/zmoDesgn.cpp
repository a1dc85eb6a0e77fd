/*
 * Builds the report designer's main window and keeps its parts in step with one report. The
 * constructor makes panels, toolbars, menus and actions; the first show adds the workspace, tool
 * windows, undo and clipboard, and then loads the report. An edit in the workspace or inspector
 * reaches ComponentModified, which notes its source in ModifiedBy and calls SetModified to lay
 * out, take the undo snapshot and refresh the other views. Selection changes go through
 * SelectionChanged, around the object lists that the designer and its workspace share. The last
 * part lets a preview's template pages be edited under temporary settings and installs this window
 * as the designer class.
 */
#include "zmoDesgn.h"
#include "zmoDesignerFiles.h"
#include "zmoDesignerFormat.h"
#include "zmoDesignerSearch.h"
#include "zmoDesignerStatus.h"
#include "zmoObjectPalette.h"
#include "zmoPageTabs.h"

#include "Cleanup.h"
#include "Math.h"
#include "zmoClassDialog.h"
#include "zmoDMPClass.h"
#include "zmoCodeUtils.h"
#include "zmoClipboard.h"
#include "zmoSampleFormat.h"
#include "zmoScriptFileDialogs.h"
#include "zmoWatchForm.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspaceTools.h"
#include "zmoInsp.h"
#include "zmoNewItem.h"
#include "zmoPreview.h"
#include "zmoPreviewPages.h"
#include "zmoDataTree.h"
#include "zmoEditExpr.h"
#include "zmoEditStyle.h"
#include "zmoEditVar.h"
#include "zmoRes.h"
#include "zmoReportTree.h"
#include "zmoAbout.h"
#include "zmoConnEditor.h"

#include <algorithm>

namespace {

// The system command that minimises a window.
constexpr WPARAM MinimizeCommand = 0xF020;

// The window's controls that take a text by number: a caption for menu
// items, actions, labels and toolbars, a hint for toolbar buttons and
// boxes. Controls of later toolbars are listed by the names they will
// have; until they exist their numbers are skipped.
struct TLocalizedControl {
    // The number Localize hands to ResourceText.
    Integer Key;
    // The component name FindComponent looks for among the form's own components; it must match
    // the name given where the control is made.
    const char* Name;
};

// Entries are found by name, so their order has no effect. Numbers may be missing from the run:
// 2471, for one, is no control's text and is read by Localize itself for the open filter.
constexpr TLocalizedControl LocalizedControls[] = {
    {2300, "OpenScriptB"}, {2301, "SaveScriptB"}, {2302, "RunScriptB"}, {2303, "StepScriptB"},
    {2304, "StopScriptB"}, {2305, "EvaluateB"}, {2306, "LangL"},
    {2307, "AlignTB"}, {2308, "AlignLeftsB"}, {2309, "AlignHorzCentersB"}, {2310, "AlignRightsB"},
    {2311, "AlignTopsB"}, {2312, "AlignVertCentersB"}, {2313, "AlignBottomsB"}, {2314, "SpaceHorzB"}, {2315, "SpaceVertB"},
    {2316, "CenterHorzB"}, {2317, "CenterVertB"}, {2318, "SameWidthB"}, {2319, "SameHeightB"},
    {2320, "TextTB"}, {2321, "StyleCB"}, {2322, "FontNameCB"}, {2323, "FontSizeCB"}, {2324, "BoldB"},
    {2325, "ItalicB"}, {2326, "UnderlineB"}, {2327, "FontColorB"}, {2328, "HighlightB"}, {2329, "RotateB"},
    {2330, "TextAlignLeftB"}, {2331, "TextAlignRightB"}, {2332, "TextAlignCenterB"}, {2333, "TextAlignBlockB"},
    {2334, "TextAlignTopB"}, {2335, "TextAlignBottomB"}, {2336, "TextAlignMiddleB"},
    {2337, "FrameTB"}, {2338, "FrameTopB"}, {2339, "FrameBottomB"}, {2340, "FrameLeftB"}, {2341, "FrameRightB"},
    {2342, "FrameAllB"}, {2343, "FrameNoB"}, {2344, "ShadowB"}, {2345, "FillColorB"}, {2346, "FrameColorB"},
    {2347, "FrameStyleB"}, {2348, "FrameWidthCB"},
    {2349, "StandardTB"}, {2350, "NewB"}, {2351, "OpenB"}, {2352, "SaveB"}, {2353, "PreviewB"},
    {2354, "NewPageB"}, {2355, "NewDialogB"}, {2356, "DeletePageB"}, {2357, "PageSettingsB"},
    {2358, "VariablesB"}, {2359, "CutB"}, {2360, "CopyB"}, {2361, "PasteB"}, {2363, "UndoB"}, {2364, "RedoB"},
    {2365, "GroupB"}, {2366, "UngroupB"}, {2367, "ShowGridB"}, {2368, "AlignToGridB"}, {2369, "SetToGridB"},
    {2370, "ScaleCB"},
    {2371, "ExtraToolsTB"}, {2372, "ObjectSelectB"}, {2373, "HandToolB"}, {2374, "ZoomToolB"},
    {2375, "TextToolB"}, {2376, "FormatToolB"}, {2377, "ObjectBandB"},
    {2378, "FileMenu"}, {2379, "EditMenu"}, {2380, "FindMI"}, {2381, "FindNextMI"}, {2382, "ReplaceMI"},
    {2383, "ReportMenu"}, {2384, "ReportDataMI"}, {2385, "ReportOptionsMI"}, {2386, "ReportStylesMI"},
    {2387, "ViewMenu"}, {2388, "ToolbarsMI"}, {2389, "StandardMI"}, {2390, "TextMI"}, {2391, "FrameMI"},
    {2392, "AlignmentMI"}, {2393, "ExtraToolsMI"}, {2394, "InspectorMI"}, {2395, "DataTreeMI"},
    {2396, "ReportTreeMI"}, {2397, "RulersMI"}, {2398, "GuidesMI"}, {2399, "DeleteGuidesMI"},
    {2400, "OptionsMI"}, {2401, "HelpMenu"}, {2402, "HelpContentsMI"}, {2403, "AboutMI"}, {2404, "TabOrderMI"},
    {2405, "UndoCmd"}, {2406, "RedoCmd"}, {2407, "CutCmd"}, {2408, "CopyCmd"}, {2409, "PasteCmd"},
    {2410, "GroupCmd"}, {2411, "UngroupCmd"}, {2412, "DeleteCmd"}, {2413, "DeletePageCmd"},
    {2414, "SelectAllCmd"}, {2415, "EditCmd"}, {2416, "BringToFrontCmd"}, {2417, "SendToBackCmd"},
    {2418, "NewItemCmd"}, {2419, "NewReportCmd"}, {2420, "NewPageCmd"}, {2421, "NewDialogCmd"},
    {2422, "OpenCmd"}, {2423, "SaveCmd"}, {2424, "SaveAsCmd"}, {2425, "VariablesCmd"},
    {2426, "PageSettingsCmd"}, {2427, "PreviewCmd"}, {2428, "ExitCmd"},
    {2429, "ReportTitleMI"}, {2430, "ReportSummaryMI"}, {2431, "PageHeaderMI"}, {2432, "PageFooterMI"},
    {2433, "HeaderMI"}, {2434, "FooterMI"}, {2435, "MasterDataMI"}, {2436, "DetailDataMI"},
    {2437, "SubdetailDataMI"}, {2438, "Data4MI"}, {2439, "Data5MI"}, {2440, "Data6MI"},
    {2441, "GroupHeaderMI"}, {2442, "GroupFooterMI"}, {2443, "ChildMI"}, {2444, "ColumnHeaderMI"},
    {2445, "ColumnFooterMI"}, {2446, "OverlayMI"}, {2447, "VerticalBandsMI"}, {2448, "VHeaderMI"},
    {2449, "VFooterMI"}, {2450, "VMasterDataMI"}, {2451, "VDetailDataMI"}, {2452, "VSubdetailDataMI"},
    {2453, "VGroupHeaderMI"}, {2454, "VGroupFooterMI"}, {2455, "VChildMI"},
    {2456, "Rotate0MI"}, {2457, "Rotate45MI"}, {2458, "Rotate90MI"}, {2459, "Rotate180MI"},
    {2460, "Rotate270MI"}, {2461, "FontB"}, {2462, "BoldMI"}, {2463, "ItalicMI"}, {2464, "UnderlineMI"},
    {2465, "SuperScriptMI"}, {2466, "SubScriptMI"}, {2467, "CondensedMI"}, {2468, "WideMI"},
    {2469, "N12cpiMI"}, {2470, "N15cpiMI"},
    {2474, "ConnectionsMI"}, {2475, "LanguageMI"}, {2476, "BreakPointB"}, {2477, "RunToCursorB"},
    {2478, "AddChildMI"},
};

// The cast is unchecked and relies on CreateToolWindows storing a TzmoObjectInspector in
// Inspector. Nil stays nil, so callers can test the result instead of the field.
TzmoObjectInspector* ObjectInspector(TForm* Inspector)
{
    return static_cast<TzmoObjectInspector*>(Inspector);
}

// The order of the tests matters: toolbars and labels are controls too, and the last branch would
// give them a hint where they need a caption. So StandardTB gets its text as a caption, while
// ScaleCB, a combo box, falls through to the hint. A component that matches no branch is left as
// it is.
void PutText(TComponent* Control, const String& Text)
{
    if (auto* item = dynamic_cast<TMenuItem*>(Control))
        item->SetCaption(Text);
    else if (auto* action = dynamic_cast<TCustomAction*>(Control))
        action->SetCaption(Text);
    else if (auto* button = dynamic_cast<TToolButton*>(Control))
        button->SetHint(Text);
    else if (dynamic_cast<TToolBar*>(Control) || dynamic_cast<TLabel*>(Control))
        static_cast<TControl*>(Control)->SetCaption(Text);
    else if (auto* control = dynamic_cast<TControl*>(Control))
        control->SetHint(Text);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TzmoDesignerForm::TzmoDesignerForm(TComponent* AOwner, TzmoReport* AReport, bool APreviewDesigner)
    : TzmoDesignerWindow(AOwner, AReport, APreviewDesigner)
{
    SetCaption(zmoResources()->Get(QStringLiteral("dsDesigner")));
    SetClientSize(1057, 610);
    // The form sees key presses before the focused control does.
    SetKeyPreview(true);
    SetShowHint(true);
    GetFont()->SetName(QStringLiteral("Tahoma"));
    // A negative height is the character height in pixels: 11 pixels at 96 per inch are 11 * 72 /
    // 96 = 8.25, about 8 points.
    GetFont()->SetHeight(-11);
    // The layout comes first because it makes ActionList, which each action of CreateMenus joins.
    // The menu handlers may mention FFiles before it exists, since they read it when clicked and
    // not when they are made.
    CreateLayout();
    CreateMenus();
    LinkStandardButtons();
    FFiles = std::make_unique<TzmoDesignerFiles>(this);
    FSearch = std::make_unique<TzmoDesignerSearch>(this);
}

TzmoDesignerForm::~TzmoDesignerForm()
{
    // Freed without closing (a report that goes away): the report does
    // not keep a dangling designer, nor a settings component of ours.
    DoneForm();
    // The pointer is cleared only while it still names this window; a report that has since been
    // given another designer keeps that one.
    if (Report && Report->Designer == this)
        Report->Designer = nullptr;
}

namespace {

// Names, parents and aligns a new control and returns it, so that making and storing it is one
// expression. Size is the thickness across the aligned edge: a width for alLeft and alRight, a
// height otherwise. 0 means "keep the control's own size", not "make it empty".
template <class T>
T* Place(T* Control, TWinControl* Parent, const char* Name, TAlign Align, Integer Size = 0)
{
    Control->SetName(QString::fromLatin1(Name));
    Control->SetParent(Parent);
    Control->SetAlign(Align);
    if (Size > 0) {
        if (Align == alLeft || Align == alRight)
            Control->SetWidth(Size);
        else
            Control->SetHeight(Size);
    }
    return Control;
}

// No alignment is set, unlike with Place: the bar lies inside a control bar. The 23 by 26 bounds
// are a starting size for a bar that has no buttons yet.
TToolBar* NewToolBar(TComponent* Owner, TWinControl* Parent, const char* Name)
{
    auto* bar = new TToolBar(Owner);
    bar->SetName(QString::fromLatin1(Name));
    bar->SetParent(Parent);
    bar->SetFlat(true);
    bar->SetBounds(0, 0, 23, 26);
    return bar;
}

// An empty site must take no room, so its thickness starts at 0. That is set here because Place
// reads a Size of 0 as "leave alone".
TzmoDockSite* NewDockSite(TComponent* Owner, TWinControl* Parent, const char* Name, TAlign Align)
{
    auto* site = new TzmoDockSite(Owner);
    Place(site, Parent, Name, Align);
    if (Align == alLeft || Align == alRight)
        site->SetWidth(0);
    else
        site->SetHeight(0);
    return site;
}

} // namespace

// Parents are made before what they hold. The components get the form as owner, which frees them
// and lets FindComponent find them by name; the helpers in unique_ptr members, such as FPalette
// and FFormat, are held apart from that.
void TzmoDesignerForm::CreateLayout()
{
    StatusBar = Place(new TStatusBar(this), this, "StatusBar", alBottom, 20);
    DockBottom = Place(new TControlBar(this), this, "DockBottom", alBottom, 2);
    // With AutoSize the bar follows the toolbars docked in it, so the height given to Place is
    // just a starting value; the same goes for DockTop.
    DockBottom->AutoSize = true;
    TopLine = Place(new TBevel(this), this, "TopLine", alTop, 2);
    DockTop = Place(new TControlBar(this), this, "DockTop", alTop, 28);
    DockTop->AutoSize = true;
    StandardTB = NewToolBar(this, DockTop, "StandardTB");
    TextTB = NewToolBar(this, DockTop, "TextTB");
    FrameTB = NewToolBar(this, DockTop, "FrameTB");
    AlignTB = NewToolBar(this, DockTop, "AlignTB");
    ExtraToolsTB = NewToolBar(this, DockTop, "ExtraToolsTB");
    LeftDockSite1 = NewDockSite(this, this, "LeftDockSite1", alLeft);
    ObjectsTB1 = Place(new TToolBar(this), this, "ObjectsTB1", alLeft, 26);
    ObjectsTB1->SetFlat(true);
    FPalette = std::make_unique<TzmoObjectPalette>(this, ObjectsTB1);

    BackPanel = Place(new TPanel(this), this, "BackPanel", alClient);
    BackPanel->SetBevelOuter(bvNone);
    TabPanel = Place(new TPanel(this), BackPanel, "TabPanel", alTop, 23);
    TabPanel->SetBevelOuter(bvNone);
    LeftDockSite2 = NewDockSite(this, BackPanel, "LeftDockSite2", alLeft);
    RightDockSite = NewDockSite(this, BackPanel, "RightDockSite", alRight);

    ScrollBoxPanel = Place(new TPanel(this), BackPanel, "ScrollBoxPanel", alClient);
    ScrollBoxPanel->SetBevelOuter(bvNone);
    TopRuler = Place(new TzmoRuler(this), ScrollBoxPanel, "TopRuler", alTop, 24);
    LeftRuler = Place(new TzmoRuler(this), ScrollBoxPanel, "LeftRuler", alLeft, 24);
    ScrollBox = Place(new TzmoScrollBox(this), ScrollBoxPanel, "ScrollBox", alClient);
    ScrollBox->SetColor(clGray);

    CodePanel = Place(new TPanel(this), BackPanel, "CodePanel", alClient);
    CodePanel->SetBevelOuter(bvNone);
    // This panel and ScrollBoxPanel both fill BackPanel. The code side starts hidden so that the
    // page side has the room.
    CodePanel->SetVisible(false);
    CodeTB = Place(new TToolBar(this), CodePanel, "CodeTB", alTop, 26);
    CodeTB->SetFlat(true);
    LangL = new TLabel(this);
    LangL->SetName(QStringLiteral("LangL"));
    LangL->SetParent(CodeTB);
    CodeDockSite = NewDockSite(this, CodePanel, "CodeDockSite", alBottom);
    CreateCodeControls();

    ActionList = new TActionList(this);
    ActionList->SetName(QStringLiteral("ActionList"));
    // Every action passes the command gate; one refused is handled by
    // doing nothing.
    ActionList->OnExecute = [this](TBasicAction* Action, bool& Handled) { Handled = !EnterAction(Action); };
    // The enabled state is asked of the command gate at each update and not kept anywhere, so a
    // command follows the designer's state without being told. Handled ends the update here,
    // before an action's own update handler. The cast needs each action in the list to be a
    // TCustomAction.
    ActionList->OnUpdate = [this](TBasicAction* Action, bool& Handled) {
        static_cast<TCustomAction*>(Action)->SetEnabled(CommandAllowed(Action));
        Handled = true;
    };
    // Ticks once a second, but stays off until InitForm has made the picture cache, the undo and
    // the clipboard.
    Timer = new TTimer(this);
    Timer->SetName(QStringLiteral("Timer"));
    Timer->SetInterval(1000);
    Timer->SetEnabled(false);
    // Left empty here; FormShow fills in the scales, as two of them are resource texts.
    ScaleCB = new TComboBox(this);
    ScaleCB->SetName(QStringLiteral("ScaleCB"));
    ScaleCB->SetParent(StandardTB);
    ScaleCB->SetWidth(70);
    CreateStandardButtons();
    FFormat = std::make_unique<TzmoDesignerFormat>(this);
    CreateViewButtons();
    CreateStatusBar();
}

// Joining ActionList is what puts a command under the gate set in CreateLayout. Without Execute
// the action gets no handler here, as with NewPageCmd, NewDialogCmd and PageSettingsCmd. The name
// counts: shortcuts, texts and the save state are all reached through FindComponent.
TAction* TzmoDesignerForm::NewAction(const char* Name, std::function<void()> Execute)
{
    auto* action = new TAction(this);
    action->SetName(QString::fromLatin1(Name));
    action->SetActionList(ActionList);
    if (Execute)
        action->OnExecute = [Execute = std::move(Execute)](TObject*) { Execute(); };
    return action;
}

// Items are appended, so the order of the calls is the order in the menu. An item with an action
// takes its caption and shortcut from it, which is why the text table lists OpenCmd and not
// OpenMI. Without an action the caller sets the caption or a click handler itself.
TMenuItem* TzmoDesignerForm::NewItem(TMenuItem* Menu, const char* Name, TAction* Action)
{
    auto* item = new TMenuItem(this);
    item->SetName(QString::fromLatin1(Name));
    if (Action)
        item->SetAction(Action);
    Menu->Add(item);
    return item;
}

// Apart from the separators' dashes no captions are set here; Localize supplies them by component
// name once the window is first shown.
void TzmoDesignerForm::CreateMenus()
{
    MainMenu = new TMainMenu(this);
    MainMenu->SetName(QStringLiteral("MainMenu"));
    TMenuItem* root = MainMenu->GetItems();
    TMenuItem* file = NewItem(root, "FileMenu");
    TMenuItem* edit = NewItem(root, "EditMenu");
    TMenuItem* report = NewItem(root, "ReportMenu");
    TMenuItem* view = NewItem(root, "ViewMenu");
    TMenuItem* help = NewItem(root, "HelpMenu");

    NewItem(file, "NewItemMI", NewAction("NewItemCmd", [this] { zmoShowNewItemDialog(this); }));
    NewItem(file, "NewReportMI", NewAction("NewReportCmd", [this] { FFiles->NewReport(); }));
    // The item's name is derived from the action's: "NewPageCmd" loses its last 3 characters and
    // gains "MI", giving "NewPageMI". The temporary byte array lives until the end of the
    // statement, long enough for NewItem to copy the name.
    for (const char* name : {"NewPageCmd", "NewDialogCmd"})
        NewItem(file, (QByteArray(name).chopped(3) + "MI").constData(), NewAction(name));
    NewItem(file, "OpenLineMI")->SetCaption(QStringLiteral("-"));
    NewItem(file, "OpenMI", NewAction("OpenCmd", [this] { OpenReport(String(), true); }));
    NewItem(file, "SaveMI", NewAction("SaveCmd", [this] { SaveReport(false, true); }));
    NewItem(file, "SaveAsMI", NewAction("SaveAsCmd", [this] { SaveReport(true, true); }));
    NewItem(file, "PreviewLineMI")->SetCaption(QStringLiteral("-"));
    NewItem(file, "PreviewMI", NewAction("PreviewCmd", [this] { PreviewReport(); }));
    NewItem(file, "PageSettingsMI", NewAction("PageSettingsCmd"));
    // Hidden at first: with no recent files listed it would stand directly above the separator of
    // the Exit item.
    auto* recentLine = NewItem(file, "RecentFilesLineMI");
    recentLine->SetCaption(QStringLiteral("-"));
    recentLine->SetVisible(false);
    NewItem(file, "ExitLineMI")->SetCaption(QStringLiteral("-"));
    NewItem(file, "ExitMI", NewAction("ExitCmd", [this] { Close(); }));
    // The casts are unchecked and FindComponent gives nil for an unknown name, so these strings
    // must match the NewAction calls above. The shortcut is set on the action, and the linked menu
    // item shows it.
    static_cast<TAction*>(FindComponent(QStringLiteral("OpenCmd")))->SetShortCut(ShortCut('O', {ssCtrl}));
    static_cast<TAction*>(FindComponent(QStringLiteral("SaveCmd")))->SetShortCut(ShortCut('S', {ssCtrl}));
    static_cast<TAction*>(FindComponent(QStringLiteral("PreviewCmd")))->SetShortCut(ShortCut('P', {ssCtrl}));
    static_cast<TAction*>(FindComponent(QStringLiteral("ExitCmd")))->SetShortCut(ShortCut('X', {ssAlt}));

    CreateEditMenu(edit);

    NewItem(report, "ReportDataMI", NewAction("ReportDataCmd", [this] { ReportDataCmdExecute(); }));
    NewItem(report, "VariablesMI", NewAction("VariablesCmd", [this] { VariablesCmdExecute(); }));
    // This item has no action, so the gate in ActionList never sees its click. The handler
    // therefore asks EnterCommand and the restrictions itself.
    NewItem(report, "ReportStylesMI")->OnClick = [this](TObject*) {
        if (EnterCommand(ckChanges) && IsAllowed(drDontChangeReportOptions))
            ReportStylesCmdExecute();
    };
    NewItem(report, "ReportOptionsMI", NewAction("ReportOptionsCmd", [this] { ReportOptionsCmdExecute(); }));

    CreateViewCommands(view);
    // Also outside the action gate, hence its own EnterCommand. FormShow decides whether the item
    // is visible at all.
    NewItem(view, "ConnectionsMI")->OnClick = [this](TObject*) {
        if (EnterCommand(ckShows))
            zmoEditConnections(this, Report);
    };
    NewItem(view, "LanguageSeparatorMI")->SetCaption(QStringLiteral("-"));
    NewItem(view, "LanguageMI");

    NewItem(help, "HelpContentsMI", NewAction("HelpContentsCmd", [this] { HelpContents(); }));
    static_cast<TAction*>(FindComponent(QStringLiteral("HelpContentsCmd")))->SetShortCut(ShortCut(VK_F1, {}));
    NewItem(help, "AboutLineMI")->SetCaption(QStringLiteral("-"));
    NewItem(help, "AboutMI", NewAction("AboutCmd", [this] { zmoShowAbout(this); }));
}

// ---------------------------------------------------------------------------
// Showing

void TzmoDesignerForm::DoShow()
{
    // The set-up runs once, at the first show; later shows keep the workspace and tool windows.
    // The flag is set before FormShow, so that a show arriving during the set-up does not start it
    // again. The inherited call comes last, so an OnShow handler finds the window complete.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
    inherited::DoShow();
}

// The order is fixed by what each step needs. Localize skips names it does not find, so it follows
// the steps that make buttons and tool windows. ReloadReport uses the code editor, the picture
// cache and the undo without testing them, so CreateWorkspace and InitForm must have run.
void TzmoDesignerForm::FormShow()
{
    SetImageLists();
    CreateObjectButtons();
    CreateWorkspace();
    CreateToolWindows();
    InitForm();
    CreateExtraTools();
    Localize();
    CreateLanguageMenu();
    // The bar takes the menus' captions when it is made.
    SetMenu(MainMenu);
    ScaleCB->GetItems()->Clear();
    for (const char* scale : {"25%", "50%", "75%", "100%", "150%", "200%"})
        ScaleCB->GetItems()->Add(QString::fromLatin1(scale));
    ScaleCB->GetItems()->Add(zmoResources()->Get(QStringLiteral("zmPageWidth")));
    ScaleCB->GetItems()->Add(zmoResources()->Get(QStringLiteral("zmWholePage")));
    // The list counts from 0, so 3 is "100%".
    ScaleCB->SetItemIndex(3);
    if (Screen->GetPixelsPerInch() > 96)
        ScaleCB->GetFont()->SetHeight(-11);
    LoadSettings(false, false);
    // Asked after CreateExtraTools has had its chance to add buttons. With none, both the toolbar
    // and the menu item that would show it are hidden.
    const bool extraTools = ExtraToolsTB->ButtonCount() > 0;
    ExtraToolsTB->SetVisible(extraTools);
    if (auto* item = dynamic_cast<TMenuItem*>(FindComponent(QStringLiteral("ExtraToolsMI"))))
        item->SetVisible(extraTools);
    ReloadReport();
    LoadSettings(false, true);
    // Shown only when the current settings component is marked Standalone; with no settings
    // component it stays hidden. OnShow is fired at the very end, when the report is loaded and
    // its handler can work with the finished window.
    auto* connections = dynamic_cast<TMenuItem*>(FindComponent(QStringLiteral("ConnectionsMI")));
    connections->SetVisible(false);
    if (TzmoDesigner* settings = zmoCurrentDesigner()) {
        connections->SetVisible(settings->Standalone);
        if (settings->OnShow)
            settings->OnShow(this);
    }
}

// The toolbars, the main menu and the actions share one list, so an action's image number means
// the same picture wherever the action is linked. The object palette's numbers belong to a list of
// their own.
void TzmoDesignerForm::SetImageLists()
{
    TCustomImageList* buttons = zmoResources()->DesignerButtonImages();
    for (TToolBar* bar : {CodeTB, StandardTB, TextTB, FrameTB, AlignTB, ExtraToolsTB})
        bar->SetImages(buttons);
    MainMenu->SetImages(buttons);
    ActionList->SetImages(buttons);
    ObjectsTB1->SetImages(zmoResources()->ObjectImages());
}

// The workspace is given the designer's own object and selection lists, not copies. Code that
// changes them must fill or clear them in place; putting a new list in their stead would leave the
// workspace with the old one.
void TzmoDesignerForm::CreateWorkspace()
{
    FWorkspace = new TDesignerWorkspace(this);
    FWorkspace->SetParent(ScrollBox);
    FWorkspace->Objects = Objects();
    FWorkspace->SelectedObjects = SelectedObjects();
    FWorkspace->OnModify = [this](TObject* Sender) { ComponentModified(Sender); };
    FWorkspace->OnSelectionChanged = [this](TObject* Sender) { SelectionChanged(Sender); };
    FWorkspace->OnNotifyPosition = [this](const TzmoPositionRect& R) { NotifyPosition(R); };
    FWorkspace->OnEdit = [this](TObject*) { EditSelected(); };
    FWorkspace->SetPopupMenu(PagePopup);

    FCodeEditor = new TzmoSyntaxMemo(this);
    FCodeEditor->SetName(QStringLiteral("CodeEditor"));
    FCodeEditor->SetParent(CodePanel);
    FCodeEditor->SetAlign(alClient);
    FCodeEditor->SetColor(clWindow);
    // The text is loaded before OnChangeText is connected, so this first filling does not count as
    // an edit.
    FCodeEditor->SetLines(Report->GetScriptText());
    FCodeEditor->OnChangeText = [this](TObject*) { CodeModified(); };
    FCodeEditor->OnChangePos = [this](TObject*) { UpdateCodePosition(); };
    FCodeEditor->OnCodeCompletion = [this](const String& Path, TStrings* Items) { GetCodeCompletionList(Path, Items); };
    FCodeEditor->OnDragOver = [this](TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State,
                                     bool& Accept) { CodeWindowDragOver(Sender, Source, X, Y, State, Accept); };
    FCodeEditor->OnDragDrop = [this](TObject* Sender, TObject* Source, Integer X, Integer Y) {
        CodeWindowDragDrop(Sender, Source, X, Y);
    };
    CreatePageControls();
}

// Each window is owned by the form and kept in a pointer that much of this code tests for nil,
// because changes and locks can occur before the windows exist. The report tree is docked before
// the inspector, which shares its site.
void TzmoDesignerForm::CreateToolWindows()
{
    auto* reportTree = new TzmoReportTreeForm(this);
    reportTree->OnSelectionChanged = [this](TObject* Sender) { SelectionChanged(Sender); };
    reportTree->SetColor(ToolsColor);
    ReportTree = reportTree;
    // Above the inspector in the left site.
    ManualDock(reportTree, LeftDockSite2);
    reportTree->SetAlign(alTop);
    // The tree gets at least half of the site: in one 500 high, a tree of 200 grows to 250, while
    // one of 300 keeps its height.
    reportTree->SetHeight(std::max(reportTree->GetHeight(), LeftDockSite2->GetHeight() / 2));
    reportTree->Show();

    auto* inspector = new TzmoObjectInspector(this);
    inspector->OnModify = [this](TObject* Sender) { ComponentModified(Sender); };
    inspector->OnSelectionChanged = [this](TObject* Sender) { SelectionChanged(Sender); };
    Inspector = inspector;
    ManualDock(inspector, LeftDockSite2);
    inspector->Show();

    auto* dataTree = new TzmoDataTreeForm(this);
    dataTree->Report = Report;
    dataTree->CBPanel->SetVisible(true);
    dataTree->OnDblClick = [this](TObject*) { DataTreeDblClick(); };
    dataTree->SetColor(ToolsColor);
    DataTree = dataTree;
    ManualDock(dataTree, RightDockSite);
    dataTree->Show();
    // Must follow the assignment to DataTree, since UpdateDataTree does nothing while that is nil.
    UpdateDataTree();

    auto* watches = new TzmoWatchForm(this);
    watches->Script = Report->Script();
    watches->Report = Report;
    // The window gets a plain pointer; the list still belongs to the designer.
    watches->SetWatches(WatchList.get());
    watches->SetColor(ToolsColor);
    WatchWindow = watches;
    ManualDock(watches, CodeDockSite);
    watches->Show();
    MakeDockable();
}

// While a tool window is dragged the toolbar bands take none, and while a
// toolbar is dragged the tool windows' sites take none.
void TzmoDesignerForm::MakeDockable()
{
    auto allow = [](const std::vector<TDockSiteNotices*>& Sites, bool Value) {
        for (TDockSiteNotices* site : Sites)
            site->DockSite = Value;
    };
    // The handlers below capture these vectors by value, so they still have them after this method
    // returns. Only the pointers are copied, and the sites belong to the form.
    const std::vector<TDockSiteNotices*> bands{DockTop, DockBottom};
    std::vector<TDockSiteNotices*> sites;
    for (TzmoDockSite* site : DockSites())
        sites.push_back(site);
    // None of the four is tested for nil, so this must run after CreateToolWindows has made them
    // all. Start and end handlers work as a pair: without the second, the bands would refuse
    // toolbars after the first drag of a tool window.
    for (TForm* tool : {Inspector, DataTree, ReportTree, WatchWindow}) {
        tool->SetDragKind(dkDock);
        tool->OnStartDock = [=](TObject*) { allow(bands, false); };
        tool->OnEndDock = [=](TObject*, TObject*, Integer, Integer) { allow(bands, true); };
    }
    for (TToolBar* bar : Toolbars()) {
        bar->SetDragKind(dkDock);
        bar->OnStartDock = [=](TObject*) { allow(sites, false); };
        bar->OnEndDock = [=](TObject*, TObject*, Integer, Integer) { allow(sites, true); };
    }
}

// The picture cache comes first because the undo and the object clipboard are both given a plain
// pointer to it. ReloadReport relies on the cache and the undo being there.
void TzmoDesignerForm::InitForm()
{
    FPictureCache = std::make_unique<TzmoPictureCache>();
    FUndo = std::make_unique<TzmoDesignerUndo>(FPictureCache.get());
    FObjectClipboard = std::make_unique<TzmoClipboard>(this, FPictureCache.get());
    Timer->SetEnabled(true);
    // Keeps the menu from adding accelerator letters to the captions by itself.
    MainMenu->GetItems()->SetAutoHotkeys(maManual);
    FSampleFormat = std::make_unique<TSampleFormat>();
    zmoRegisterScriptTemplates();
    if (IsPreviewDesigner) {
        // The program's settings component is put aside before the preview's own is made.
        // FreeNotification makes it announce its end to Notification, which clears the pointer;
        // otherwise it would dangle if that component were freed first.
        FSavedDesigner = zmoCurrentDesigner();
        if (FSavedDesigner)
            FSavedDesigner->FreeNotification(this);
        FPreviewSettings = new TzmoDesigner(nullptr);
        FPreviewSettings->Restrictions = {drDontDeletePage,   drDontCreatePage,   drDontCreateReport,
                                          drDontLoadReport,   drDontPreviewReport, drDontEditVariables,
                                          drDontChangeReportOptions};
    }
    Report->SelectPrinter();
}

// Each number goes to the component of that name if there is one. For example 2422 finds OpenCmd,
// an action, whose caption then shows in the linked item OpenMI.
void TzmoDesignerForm::Localize()
{
    for (const TLocalizedControl& entry : LocalizedControls)
        if (TComponent* control = FindComponent(QString::fromLatin1(entry.Name)))
            PutText(control, ResourceText(entry.Key));
    // This engine has no loader of the older template format, so the open
    // filter offers ".zmt" alone.
    FOpenFilter = ResourceText(2471);
    FScriptFiles->Localize();
}

// ---------------------------------------------------------------------------
// The report's designer operations

void TzmoDesignerForm::SetModified(bool Value)
{
    // The base class's version is called by name, as a plain call would come straight back here.
    // After it the order is script, layout, snapshot, then the views. ModifiedBy tells who made
    // the change, so that this part is spared a refresh; nil refreshes them all. The nil tests let
    // this run before the window is fully set up.
    TzmoCustomDesigner::SetModified(Value);
    // The editor's text must be in the report before RecordChange, or the snapshot would hold the
    // script as of the change before.
    if (FCodeEditor)
        Report->SetScriptText(FCodeEditor->GetLines());
    // The page is laid out before the snapshot: undo gives back the report
    // as it was shown.
    if (FWorkspace) {
        if (ModifiedBy != FWorkspace)
            FWorkspace->AdjustBands();
        else
            FWorkspace->LayOutPage();
    }
    // This happens for a Value of false too: that is how ReloadReport gets the first snapshot. It
    // has to come before ModifiedBy is cleared, since RecordChange reads it.
    if (FUndo)
        RecordChange();
    static_cast<TCustomAction*>(FindComponent(QStringLiteral("SaveCmd")))->SetEnabled(SaveEnabled());
    if (ModifiedBy != this)
        UpdateControls();
    // A page or subreport renamed in the inspector shows its name in its tab.
    if (Inspector && ModifiedBy == Inspector && SelectedObjects()->GetCount() > 0) {
        // The first selected object alone decides this.
        auto* first = static_cast<TzmoComponent*>(SelectedObjects()->GetItems(0));
        if (first == Page || ObjectCast<TzmoSubreport>(first))
            ReloadTabCaptions();
    }
    // The inspector changes the selected objects alone.
    if (FWorkspace && Inspector && ModifiedBy == Inspector)
        FWorkspace->UpdateObjects(SelectedObjects());
    else if (FWorkspace && ModifiedBy != FWorkspace)
        FWorkspace->UpdateView();
    // Done whatever the source, since a change may add, remove or rename objects. The tree keeps
    // its nodes when the same objects stand under the same parents.
    if (ReportTree)
        static_cast<TzmoReportTreeForm*>(ReportTree)->UpdateItems();
    if (Inspector && ModifiedBy != Inspector)
        ObjectInspector(Inspector)->UpdateProperties();
    // Cleared last. Left set, it would make the next direct call of SetModified look like a change
    // from the same source, and that part would miss its refresh.
    ModifiedBy = nullptr;
}

// The keys' moves and the alignment commands change places alone, and the
// inspector the selected views: the snapshot makes those anew (and the
// views the layout moved), the other views' texts are those of the last
// one. Preview-page mode takes none: nothing there is undone.
void TzmoDesignerForm::RecordChange()
{
    if (IsPreviewDesigner)
        return;
    // An empty list means that no view's text has to be made anew, unlike the call without a list
    // at the end, which makes them all.
    if (FPlacesOnly || (FWorkspace && ModifiedBy == FWorkspace && FWorkspace->PlacesOnly)) {
        FUndo->Record(Report, {});
        return;
    }
    // Filled only when the inspector made the change. ObjectCast gives nil for an object that is
    // not a view, and a single nil is enough to fall back to the full snapshot: a selection of
    // view, page, view yields {view, nil, view}. An empty selection takes the full one as well.
    std::vector<TzmoComponent*> views;
    for (Integer i = 0; Inspector && ModifiedBy == Inspector && i < SelectedObjects()->GetCount(); ++i)
        views.push_back(ObjectCast<TzmoView>(static_cast<TObject*>(SelectedObjects()->GetItems(i))));
    if (!views.empty() && std::find(views.begin(), views.end(), nullptr) == views.end())
        FUndo->Record(Report, views);
    else
        FUndo->Record(Report);
}

// The oldest snapshot is the report as loaded, made at the end of ReloadReport. A count of 1
// therefore leaves nothing to go back to; the first change makes it 2.
bool TzmoDesignerForm::UndoAvailable() const
{
    return UndoBuffer()->UndoCount() > 1;
}

// Asks the same gate as the action list's update, so a state set directly after a change agrees
// with the next update.
bool TzmoDesignerForm::SaveEnabled() const
{
    return CommandAllowed(static_cast<TBasicAction*>(FindComponent(QStringLiteral("SaveCmd"))));
}

// Sets the row that is already current. The index does not change; the call is there for what the
// inspector's setter does, so it is not redundant. Without an inspector nothing happens.
void TzmoDesignerForm::CommitInspector()
{
    if (TzmoObjectInspector* inspector = ObjectInspector(Inspector))
        inspector->SetItemIndex(inspector->GetItemIndex());
}

// The editor comes first because typing does not reach the report at once: CodeModified only sets
// the flag, and SetModified copies the text later. Before the first show there is no editor and
// the report's text is used.
String TzmoDesignerForm::GetCode()
{
    return FCodeEditor ? FCodeEditor->GetLines()->GetText() : Report->GetScriptText()->GetText();
}

// Cancelling gives an empty string, just as confirming an empty expression does; a caller cannot
// tell the two apart.
String TzmoDesignerForm::InsertExpression(const String& Expr)
{
    const auto editor = std::make_unique<TzmoExprEditorForm>(this);
    editor->ExprMemo->SetText(Expr);
    return editor->ShowModal() == mrOk ? editor->ExprMemo->GetText() : String();
}

// Cancelling changes nothing and leaves no undo step. The data tree needs its own call because
// SetModified does not refresh it.
void TzmoDesignerForm::VariablesCmdExecute()
{
    if (!IsAllowed(drDontEditVariables))
        return;
    const auto editor = std::make_unique<TzmoVarEditorForm>(this);
    if (editor->ShowModal() != mrOk)
        return;
    SetModified(true);
    UpdateDataTree();
}

// The restriction is tested here as well as in the menu's handler, so it also holds for other
// callers. The styles are applied before SetModified, so that the layout and the undo snapshot
// already have the new look.
void TzmoDesignerForm::ReportStylesCmdExecute()
{
    if (!IsAllowed(drDontChangeReportOptions))
        return;
    const auto editor = std::make_unique<TzmoStyleEditorForm>(this);
    if (editor->ShowModal() != mrOk)
        return;
    Report->Styles()->Apply();
    SetModified(true);
    UpdateStyles();
}

// Makes the designer's parts let go of the report's objects before those are replaced or freed.
// The lists are cleared first: the workspace shares them, and the inspector is then handed lists
// that are already empty.
void TzmoDesignerForm::Lock()
{
    AttachDialogForm(false);
    Objects()->Clear();
    SelectedObjects()->Clear();
    if (FWorkspace)
        FWorkspace->Lock();
    // The inspector lets go of the objects too: its rows and its object
    // list could otherwise be clicked while the page shown next, or none,
    // has not yet replaced them.
    if (TzmoObjectInspector* inspector = ObjectInspector(Inspector)) {
        inspector->SetObjects(Objects());
        inspector->SetSelectedObjects(SelectedObjects());
        inspector->Lock();
    }
}

// Brings the whole window to the current report, after opening as well as at the first show. It
// needs the code editor, the picture cache and the undo, so it cannot run before FormShow has made
// them.
void TzmoDesignerForm::ReloadReport()
{
    // A report without objects gets a data page "Data" and one page "Page1", dot-matrix or
    // ordinary as the report is marked. A report that has any object skips this.
    if (Report->Objects().empty()) {
        auto* data = new TzmoDataPage(Report);
        data->SetName(QStringLiteral("Data"));
        TzmoReportPage* page = Report->DotMatrixReport ? new TzmoDMPPage(Report) : new TzmoReportPage(Report);
        page->SetName(QStringLiteral("Page1"));
        page->SetDefaults();
    }
    if (!IsPreviewDesigner)
        Report->CheckDataPage();
    FCodeEditor->GetLines()->Assign(Report->GetScriptText());
    UpdateScriptLanguage();
    ReloadPages(-2);
    UpdateRecentFiles(Report->FileName);
    UpdateCaption();
    UpdateStyles();
    // Emptied before it is refilled, so that no pictures of the report edited before remain. It
    // must be complete before the snapshot below, because the undo works with this cache.
    FPictureCache->Clear();
    for (TzmoComponent* object : Report->AllObjects())
        if (auto* picture = ObjectCast<TzmoPictureView>(object))
            FPictureCache->AddPicture(picture);
    FUndo->Forget();
    // Comes last: it clears any modified mark the loading has set and, outside preview mode,
    // records the loaded state as the first snapshot, the one UndoAvailable does not count as a
    // step. Forget must precede it, or undo could lead back into the report edited before.
    SetModified(false);
}

void TzmoDesignerForm::UpdateScriptLanguage()
{
    FCodeEditor->SetSyntax(Report->ScriptLanguage);
    UpdateScriptDialogs();
}

// Counts only while the code page is shown, which is when Page is nil. It calls the base class's
// SetModified, so a keystroke costs no layout, snapshot or refresh; the text reaches the report
// with the next full SetModified.
void TzmoDesignerForm::CodeModified()
{
    if (Page)
        return;
    TzmoCustomDesigner::SetModified(true);
    static_cast<TCustomAction*>(FindComponent(QStringLiteral("SaveCmd")))->SetEnabled(SaveEnabled());
}

// Shows line, then column: a caret at X 5, Y 12 reads "12; 5". While a report page is shown the
// field belongs to the selection's position, so nothing is written.
void TzmoDesignerForm::UpdateCodePosition()
{
    if (Page)
        return;
    const TPoint caret = FCodeEditor->GetCaretPos();
    FStatus->ShowPosition(Format(QStringLiteral("%d; %d"), {caret.Y, caret.X}));
    StatusBar->Repaint();
}

void TzmoDesignerForm::UpdateDataTree()
{
    if (DataTree)
        static_cast<TzmoDataTreeForm*>(DataTree)->UpdateItems();
}

// On the code page the field's text goes in at the editor and the focus follows it. On a report
// page a double click matters only on the data tab of a report with no datasets: it then opens the
// report's data dialog through the menu item, as if the user had clicked that.
void TzmoDesignerForm::DataTreeDblClick()
{
    auto* dataTree = static_cast<TzmoDataTreeForm*>(DataTree);
    if (!EnterCommand(ckChanges))
        return;
    if (!Page) {
        FCodeEditor->InsertText(dataTree->GetFieldText());
        FCodeEditor->SetFocus();
        return;
    }
    TStringList datasets;
    Report->GetDatasetList(&datasets, false);
    if (dataTree->IsDataTab() && datasets.GetCount() == 0)
        static_cast<TMenuItem*>(FindComponent(QStringLiteral("ReportDataMI")))->Click();
}

void TzmoDesignerForm::UpdatePage()
{
    if (FWorkspace)
        FWorkspace->Invalidate();
}

// The source must be noted before the call, since SetModified reads it throughout and clears it at
// the end.
void TzmoDesignerForm::ComponentModified(TObject* Sender)
{
    ModifiedBy = Sender;
    SetModified(true);
}

// By now the shared selection list holds the new selection; Sender tells which part made it. The
// workspace and the inspector are not told of their own change, while the report tree is always
// brought in line.
void TzmoDesignerForm::SelectionChanged(TObject* Sender)
{
    if (auto* reportTree = static_cast<TzmoReportTreeForm*>(ReportTree)) {
        // An object the tree picked on another page shows that page; while
        // the page may not change (a script is being debugged) the page
        // stays selected instead.
        auto* first = SelectedObjects()->GetCount() ? static_cast<TzmoComponent*>(SelectedObjects()->GetItems(0))
                                                    : nullptr;
        if (Sender == reportTree && first && first != Report && Page && first->Page() &&
            first->Page() != Page) {
            if (TabChangesAllowed())
                SetPage(first->Page());
            else
                first = Page;
            // The list is filled anew because showing another page may have changed it, and it
            // ends with one object. Picking a memo on Page2 while Page1 is shown leaves Page2 with
            // the memo selected, or Page1 itself selected when the page may not change.
            SelectedObjects()->Clear();
            SelectedObjects()->Add(first);
        }
        reportTree->UpdateSelection();
    }
    // The status bar's position and size follow the selection too.
    if (FWorkspace && Sender != FWorkspace)
        FWorkspace->UpdateView();
    else if (FWorkspace && Page && !FWorkspace->ButtonDown)
        FWorkspace->NotifySelection();
    // The object list again first: a delete anywhere else leaves freed
    // objects in the inspector's combo.
    if (TzmoObjectInspector* inspector = Sender != Inspector ? ObjectInspector(Inspector) : nullptr) {
        inspector->SetObjects(Objects());
        inspector->SetSelectedObjects(SelectedObjects());
    }
    if (DataTree)
        static_cast<TzmoDataTreeForm*>(DataTree)->UpdateSelection();
    UpdateControls();
}

// A dynamic cast, as the form's type alone does not tell whether it offers this interface. It
// gives nil when it does not, or when there is no data tree.
TzmoDataTreeFields* TzmoDesignerForm::DataTreeFields() const
{
    return dynamic_cast<TzmoDataTreeFields*>(DataTree);
}

// Called with opRemove when a component this form owns, or has asked to be notified about, is
// being freed. Clearing the pointers keeps the nil tests elsewhere meaningful.
void TzmoDesignerForm::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSavedDesigner)
        FSavedDesigner = nullptr;
    if (Operation == opRemove && AComponent == Inspector)
        Inspector = nullptr;
    if (Operation == opRemove && AComponent == WatchWindow)
        WatchWindow = nullptr;
    // The dialog page went with its form.
    if (Operation == opRemove && AComponent == FDialogForm)
        FDialogForm = nullptr;
}

// ---------------------------------------------------------------------------
// Messages

void TzmoDesignerForm::WMStartup(TMessageView&)
{
    TzmoDesigner* settings = zmoCurrentDesigner();
    if (ShowStartup && settings && settings->OnShowStartupScreen)
        settings->OnShowStartupScreen(this);
}

// WParam is zero when the window is being disabled, as happens while a modal dialog is open. The
// tool windows then give up their topmost place, so as not to cover the dialog, and regain it when
// the window is enabled. The flags leave position, size and activation alone.
void TzmoDesignerForm::WMEnable(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    const HWND place = Message.Message.WParam ? HWND_TOPMOST : HWND_NOTOPMOST;
    const UINT flags = SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE;
    // HandleAllocated is asked first because GetHandle would create a window that does not exist
    // yet.
    for (TForm* tool : {ReportTree, DataTree, Inspector})
        if (tool && tool->HandleAllocated())
            SetWindowPos(tool->GetHandle(), place, 0, 0, 0, 0, flags);
    for (TToolBar* bar : {StandardTB, TextTB, FrameTB, AlignTB, ExtraToolsTB})
        if (TFloatingDockForm* host = FloatingDockHost(bar); host && host->HandleAllocated())
            SetWindowPos(host->GetHandle(), place, 0, 0, 0, 0, flags);
}

// Windows uses the low four bits of WParam itself, so they are masked off before comparing: 0xF022
// & 0xFFF0 is 0xF020. The whole application is minimised instead of this window alone, except for
// an MDI child, which is left to the default handling. A result of 0 marks the message as handled.
void TzmoDesignerForm::WMSysCommand(TMessageView& Message)
{
    if ((Message.Message.WParam & 0xFFF0) == MinimizeCommand && GetFormStyle() != fsMDIChild) {
        Application->Minimize();
        Message.Message.Result = 0;
        return;
    }
    inherited::Dispatch(Message.Message);
}

// ---------------------------------------------------------------------------

namespace {

// A preview's template pages in Report, the set of pages fixed; true when
// they were saved.
bool DesignPreviewTemplates(TzmoReport* Report)
{
    // Set by the save handler through a reference. Both this and the settings are locals, so the
    // design session has to be over when DesignReport returns.
    bool saved = false;
    // The program's own settings component is current again afterwards;
    // its defaults serve meanwhile.
    TzmoDesigner* const previous = zmoCurrentDesigner();
    // Declared before settings on purpose: locals are destroyed in reverse order, so the previous
    // component is made current after the temporary one is gone, also when an exception leaves the
    // function.
    auto restore = qScopeGuard([previous] { zmoSetCurrentDesigner(previous); });
    TzmoDesigner settings(nullptr);
    // Just these defaults are carried over; the program's event handlers, such as OnShow, are not.
    // With no previous component the new one keeps its own defaults.
    if (previous) {
        settings.SetDefaultFont(previous->GetDefaultFont());
        settings.DefaultScriptLanguage = previous->DefaultScriptLanguage;
        settings.DefaultLeftMargin = previous->DefaultLeftMargin;
        settings.DefaultRightMargin = previous->DefaultRightMargin;
        settings.DefaultTopMargin = previous->DefaultTopMargin;
        settings.DefaultBottomMargin = previous->DefaultBottomMargin;
        settings.DefaultPaperSize = previous->DefaultPaperSize;
        settings.DefaultOrientation = previous->DefaultOrientation;
        settings.RTLLanguage = previous->RTLLanguage;
    }
    settings.Restrictions = {drDontDeletePage, drDontCreatePage, drDontCreateReport, drDontLoadReport,
                             drDontChangeReportOptions};
    // Saving hands the pages back to the preview; Save As also writes them
    // to a file the user chooses.
    settings.OnSaveReport = [&saved](TzmoReport* Edited, bool SaveAs) {
        // If the dialog does not save, the handler answers false but leaves the flag alone. A Save
        // followed by a cancelled Save As therefore still returns true, and the preview gets the
        // pages of the first save.
        if (SaveAs && !zmoSaveReportWithDialog(Edited))
            return false;
        return saved = true;
    };
    Report->DesignReport(true, false);
    return saved;
}

} // namespace

// Has to run before a report is designed. Registering makes the classes available by name, and the
// two assignments are the hooks through which this window and the template editing above are
// reached without naming them directly.
void zmoDesgnInitialization()
{
    RegisterClass(TzmoDesigner::StaticClass());
    RegisterClass(TzmoDesignerForm::StaticClass());
    zmoDesignerClass = TzmoDesignerForm::StaticClass();
    zmoDesignTemplatePages = DesignPreviewTemplates;
}
