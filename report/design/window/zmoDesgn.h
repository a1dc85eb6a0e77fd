// The report designer's main window.
// The window is the concrete designer a report opens through its designer
// class reference (zmoDesgnInitialization stores it there): it hosts the
// page workspace and the code editor, answers the report's designer
// operations, asks before closing and hands the result back to the report.
#pragma once

#include "ActnList.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "IniFiles.h"
#include "Docking.h"
#include "ExtCtrls.h"
#include "ExtCtrlsTimer.h"
#include "Menus.h"
#include "Printers.h"
#include "StdCtrls.h"
#include "zmoDesignerUndo.h"
#include "zmoDesignerWindow.h"
#include "zmoDock.h"
#include "zmoUnicodeCtrls.h"
#include "zmoSynMemo.h"

class TzmoDesignerFiles;
class TzmoDesignerFormat;
class TzmoDesignerSearch;
class TzmoDesignerWorkspace;
class TzmoDesignerStatus;
class TzmoObjectPalette;
class TzmoPageTabs;
class TzmoScriptFileDialogs;
class TzmoFontComboBox;
struct TzmoPositionRect;
class TzmoRuler;
class TzmoScrollBox;
class TzmoPictureCache;
class TzmoClipboard;
class TzmoDialogForm;
class TSampleFormat;
class TzmoCustomMemoView;
class TzmoMemoView;
class TzmoBand;

// Asks for a file name in the save dialog and saves the report there;
// False when the user cancels.
bool zmoSaveReportWithDialog(TzmoReport* Report);
class TzmoDesignerForm : public TzmoDesignerWindow {
    T_CLASS(TzmoDesignerForm, TzmoDesignerWindow)
public:
    TzmoDesignerForm(TComponent* AOwner, TzmoReport* AReport, bool APreviewDesigner);
    ~TzmoDesignerForm() override;

    // The report's designer operations, in slot order.
    void SetModified(bool Value) override;
    void SetPage(TzmoPage* Value) override;
    String GetCode() override;
    String InsertExpression(const String& Expr) override;
    void Lock() override;
    void ReloadPages(Integer Index) override;
    void ReloadReport() override;
    void UpdateDataTree() override;
    void UpdatePage() override;

    // The zoom the workspace can be drawn at.
    static constexpr Extended MinScale = 0.1;
    static constexpr Extended MaxScale = 20;

    // The window as the rooms see it (zmoDesignerWindow.h).
    void SetScale(Extended S) override;
    void SetUnits(Integer U) override;
    void UpdatePageDimensions() override;
    void SetShowGrid(bool Value) override;
    void SetGridAlign(bool Value) override;
    void SetShowRulers(bool Value);
    void SetShowGuides(bool Value);
    void SetToolsColor(TColor C) override;
    void SetWorkspaceColor(TColor C) override;
    Extended ToUnits(Extended Value, bool Horizontal) const override;
    Extended FromUnits(Extended Value, bool Horizontal) const override;
    void LoadSettings(bool RestoreDefaults, bool WindowStateOnly) override;
    Extended DefaultInsertWidth() const override;
    Extended DefaultInsertHeight() const override;
    TzmoDataTreeFields* DataTreeFields() const override;
    bool MayReplaceReport(bool UseEvent) override;
    // The formatting toolbars (zmoDesignerFormat.h); the window answers to
    // their handlers' names. The formatting handler: every control of the
    // Text and Frame toolbars, the rotation and dot-matrix style entries
    // and the selectors call it; Sender's tag says what changes in the
    // selected objects.
    TzmoDesignerFormat* Formatting() const { return FFormat.get(); }
    void ToolButtonClick(TObject* Sender);
    void FontColorBClick(TObject* Sender);
    void FrameStyleBClick(TObject* Sender);
    void HighlightBClick(TObject* Sender);
    // Sets the scale from the scale box: page width, whole page or the
    // percentage typed.
    void ScaleCBClick();
    // The status bar's position and size texts for a rectangle in pixels.
    void NotifyPosition(const TzmoPositionRect& R);
    // Enabled, down and checked states of every command and formatting
    // control from the selection, the page and the report.
    void UpdateControls();

    // Pages and tabs.
    // Attach: the shown dialog page's form becomes a child of this window
    // and tells its moves, sizes and keys; otherwise it is hidden and let
    // go again.
    void AttachDialogForm(bool Attach);
    // Objects become the page's objects, the report and the page; the
    // page alone is selected; the workspace and tools work again.
    void ReloadObjects();
    // Text typed into a memo on the page goes back to it. Every command,
    // a page change, a run and closing do this first: nothing typed is
    // lost, and no edit outlives its memo.
    void EndInplaceEdit();
    // As ReloadObjects, but the selection is not yet told around.
    void ListPageObjects();
    // The tabs' captions anew, the shown page's tab still chosen.
    void ReloadTabCaptions();
    // The work area's scroll position of the shown tab, kept per tab.
    void SaveTabScroll();
    void RestoreTabScroll();
    // The command gate (the window's side of TzmoDesignerWindow's).
    bool EnterCommand(TzmoCommandKind Kind) override;
    // An action's enabled state, and whether it runs: through the gate's
    // predicate when it changes the report, and by its own rule.
    bool CommandAllowed(const TBasicAction* Action) const;
    // The action list's side of the gate: True when Action may run now.
    bool EnterAction(TBasicAction* Action);
    // Applies a value still being typed in the inspector.
    void CommitInspector();
    // False in preview-page mode and while a script is being debugged:
    // the shown page stays.
    bool TabChangesAllowed() const { return !IsPreviewDesigner && !Debugging; }
    void NewPageCmdExecute();
    void NewDialogCmdExecute();
    void DeletePageCmdExecute();
    void PageSettingsCmdExecute();
    void DeleteGuidesCmdExecute();
    void TabChanging(TObject* Sender, bool& AllowChange);
    void TabChange(TObject* Sender);
    void TabDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
    // The rulers follow the page's place in the scroll box.
    void UpdateRulers();
    // The palette and insertion.
    // The workspace's tool follows the pressed tool button; insertion ends.
    void SelectToolBClick();
    // The Select tool pressed: insertion ends.
    void PressSelectTool();
    // The script language and empty program, and the page's margins,
    // paper and orientation, from the settings component or the defaults.
    void ApplyDesignerDefaults(TzmoReportPage* Page);
    // The palette's buttons for the shown page's kind; Select pressed.
    void UpdateObjectButtons();
    // An object button arms the workspace; a category button opens the
    // menu of its objects.
    void ObjectsButtonClick(TObject* Sender);
    // Makes the armed object in the workspace's rectangle (the workspace's
    // OnInsert).
    void InsertObject();
    // A wizard of the Extra Tools toolbar runs.
    void ExtraToolClick(TObject* Sender);
    TSampleFormat* SampleFormat() const override { return FSampleFormat.get(); }

    // The shown dialog page's form, attached; nil otherwise.
    TzmoDialogForm* DialogForm() const { return FDialogForm; }

    // Callbacks of the workspace and the tool windows.
    void ComponentModified(TObject* Sender);
    void SelectionChanged(TObject* Sender);
    // A double click in the data tree: on the code page its text goes in
    // at the caret; on another page, with no datasets, the report's Data
    // command runs.
    void DataTreeDblClick();

    // The code page (its toolbar's handlers; the debugger keys call them).
    // The language box: after a Yes to clearing the code, the chosen
    // language's empty program; after No the box shows the old language.
    void LangCBClick();
    void OpenScriptBClick();
    void SaveScriptBClick();
    // Run (Sender RunScriptB), Trace Into (StepScriptB) or, with no
    // sender, a run that stops at breakpoints (run to cursor). While a run
    // is paused it only continues it: Trace Into stops at the next line,
    // Run at the next breakpoint (with none, at no line).
    void RunScriptBClick(TObject* Sender);
    // A breakpoint "F4" on the caret's line, then a run without sender.
    void RunToCursorBClick();
    void BreakPointBClick();
    // Ends the run: the script stops at its next statement.
    void StopScriptBClick();
    // The evaluate dialog, with the selected code as its expression.
    void EvaluateBClick();
    bool DebuggerKeyDown(Word Key, TShiftState Shift);
    void CodeWindowDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State,
                            bool& Accept);
    void CodeWindowDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
    // The completion list of the member path Text ("Report.Memo1."): each
    // item's object is its kind (1 property, 2 procedure, 3 function).
    void GetCodeCompletionList(const String& Text, TStrings* List);
    // The script's line hook: at a breakpoint, or at every line in step
    // mode, the designer takes input and the run waits until it is told
    // to go on or is terminated.
    void ScriptRunLine(const String& Position);
    // The script may have freed report objects: at each pause every list
    // of them is made anew, the page alone selected; a page it freed is
    // shown no more.
    void ListObjectsAfterScript();
    TComboBox* LangCB = nullptr;
    TToolButton *OpenScriptB = nullptr, *SaveScriptB = nullptr, *RunScriptB = nullptr, *RunToCursorB = nullptr;
    TToolButton *StepScriptB = nullptr, *StopScriptB = nullptr, *EvaluateB = nullptr, *BreakPointB = nullptr;

    // The gate's predicate: commands that change, free, replace or insert
    // report objects or pages are refused while this is False: while a
    // script is being debugged or the report is being prepared, the
    // running engine still uses them.
    bool ChangesAllowed() const { return !Debugging && !Report->Preparing(); }
    // Save is offered for a modified report that may be saved.
    bool SaveEnabled() const;
    // Puts the designer's texts on the window's controls by number; a
    // number whose control does not exist is skipped.
    void Localize();

    // The file commands and the recent files (zmoDesignerFiles.h); the
    // window answers to their names.
    TzmoDesignerFiles* Files() const { return FFiles.get(); }
    Integer AskSave();
    bool SaveReport(bool SaveAs = false, bool UseEvent = true);
    void OpenReport(const String& FileName, bool UseEvent);
    String ReportTitleName() const;
    void UpdateCaption();
    void UpdateRecentFiles(const String& FileName);
    // Runs the report into a modal preview; afterwards the report is put
    // back as it was designed. A script that does not compile shows its
    // error on the code page instead.
    void PreviewReport();
    // Help at the topic of what is shown: the code editor, the dialog
    // page, the selected dialog component, else the designer.
    void HelpContents();
    // The Report menu's Variables and Styles: the editor modally; after OK
    // the report is modified and the data tree or the style box follows.
    void VariablesCmdExecute();
    void ReportStylesCmdExecute();
    // Report, Data...: the data sets or the connection the report uses;
    // OK marks the report modified and refreshes the data tree.
    void ReportDataCmdExecute();
    // Report, Options...: the report settings dialog; OK marks the report
    // modified and the font list reads the (perhaps other) printer's fonts.
    void ReportOptionsCmdExecute();

    // Edit, arrange and search commands (zmoDesgnEdit.cpp). On the code
    // page the clipboard commands, Undo and Select All work on the code
    // editor.
    void UndoCmdExecute();
    void RedoCmdExecute();
    void CutCmdExecute();
    void CopyCmdExecute();
    void PasteCmdExecute();
    void DeleteCmdExecute();
    void SelectAllCmdExecute();
    void GroupCmdExecute();
    void UngroupCmdExecute();
    void EditCmdExecute();
    void BringToFrontCmdExecute();
    void SendToBackCmdExecute();
    void FindCmdExecute() { ShowSearchDialog(false); }
    void ReplaceCmdExecute() { ShowSearchDialog(true); }
    void FindNextCmdExecute() { SearchText(); }
    void TabOrderMIClick();
    // A child band for the selected band; the band's former child becomes
    // the new band's child.
    void AddChildMIClick();
    // The component editor of the first selected object edits it.
    void EditSelected();
    // The page popup and the band menu are prepared on every opening.
    void PagePopupPopup();
    void BandsPopupPopup();
    void InsertBandClick(TObject* Sender);
    void ObjectBandBClick();
    // A band of the class the tag names (tag mod 100; 100 and more:
    // vertical) on the shown page, selected; nil when no page is shown.
    TzmoBand* InsertBand(Integer Tag);
    // A new band's height (a vertical band's width) by the current units:
    // 0.6 cm, 0.3 inch, 20 pixels or one line of characters.
    Extended NewBandSize() const;
    // The Alignment palette.
    void AlignLeftsBClick();
    void AlignHorzCentersBClick();
    void AlignRightsBClick();
    void AlignTopsBClick();
    void AlignVertCentersBClick();
    void AlignBottomsBClick();
    void SpaceHorzBClick();
    void SpaceVertBClick();
    void CenterHorzBClick();
    void CenterVertBClick();
    void SameWidthBClick();
    void SameHeightBClick();
    // Reads the clipboard's "report objects" flag for Paste.
    void TimerTimer();
    // The window sees keys before its controls.
    void FormKeyDown(Word& Key, TShiftState Shift);
    // Keys of a shown dialog page's form.
    void DialogFormKeyDown(Word& Key, TShiftState Shift);
    // The text search (zmoDesignerSearch.h); the window answers to its
    // names.
    TzmoDesignerSearch* Search() const { return FSearch.get(); }
    void ShowSearchDialog(bool Replace);
    void SearchText();
    bool ConfirmReplace(bool& ReplaceAll);
    TPopupMenu* PagePopup = nullptr;
    TPopupMenu* BandsPopup = nullptr;
    // Paste's state at the timer's last tick.
    bool PasteAvailable = false;

    TzmoDesignerWorkspace* Workspace() const override { return FWorkspace; }
    TzmoSyntaxMemo* CodeEditor() const override { return FCodeEditor; }
    TzmoPictureCache* PictureCache() const override { return FPictureCache.get(); }
    // Snapshots of the report after every change; the last one is the
    // current state.
    TzmoUndoBuffer* UndoBuffer() const { return FUndo->Buffer(); }
    // The window's protocol around the buffer.
    TzmoDesignerUndo* Undo() const { return FUndo.get(); }
    // A state before the current one was recorded: the Undo command's
    // state on a page.
    bool UndoAvailable() const;
    // Report objects on the system clipboard.
    TzmoClipboard* ObjectClipboard() const { return FObjectClipboard.get(); }
    // The status bar's texts (zmoDesignerStatus.h).
    TzmoDesignerStatus* Status() const { return FStatus.get(); }
    String OpenFilter() const { return FOpenFilter; }

    // The watch window's expressions.
    std::unique_ptr<TStringList> WatchList = std::make_unique<TStringList>();

    // Debugger state: the script stopped at a line.
    bool Debugging = false;
    bool StepMode = false;
    bool Paused = false;
    bool FirstStop = false;

    // The tool that caused the change being reported (not refreshed
    // twice); cleared by SetModified.
    TObject* ModifiedBy = nullptr;

    // Layout, by the names of the window's description.
    TBevel* TopLine;
    TControlBar* DockTop;
    TToolBar* StandardTB;
    TToolBar* TextTB;
    TToolBar* FrameTB;
    TToolBar* AlignTB;
    TToolBar* ExtraToolsTB;
    TzmoDockSite* LeftDockSite1;
    TToolBar* ObjectsTB1;
    TPanel* BackPanel;
    TPanel* TabPanel;
    TzmoDockSite* LeftDockSite2;
    TzmoDockSite* RightDockSite;
    TPanel* ScrollBoxPanel;
    TzmoRuler* TopRuler;
    TzmoRuler* LeftRuler;
    TzmoScrollBox* ScrollBox;
    TPanel* CodePanel;
    TToolBar* CodeTB;
    TLabel* LangL;
    TzmoDockSite* CodeDockSite;
    TControlBar* DockBottom;
    TStatusBar* StatusBar;
    TMainMenu* MainMenu;
    TActionList* ActionList;
    TTimer* Timer;
    TComboBox* ScaleCB;
    TTabControl* TabControl = nullptr;
    // The Text toolbar.
    TComboBox* StyleCB;
    TzmoFontComboBox* FontNameCB;
    TComboBox* FontSizeCB;
    TToolButton *BoldB, *ItalicB, *UnderlineB, *FontB, *FontColorB, *HighlightB, *RotateB;
    TToolButton *TextAlignLeftB, *TextAlignCenterB, *TextAlignRightB, *TextAlignBlockB;
    TToolButton *TextAlignTopB, *TextAlignMiddleB, *TextAlignBottomB;
    // The Frame toolbar.
    TToolButton *FrameTopB, *FrameBottomB, *FrameLeftB, *FrameRightB, *FrameAllB, *FrameNoB, *ShadowB;
    TToolButton *FillColorB, *FrameColorB, *FrameStyleB;
    TComboBox* FrameWidthCB;
    // The view part of the Standard toolbar.
    TToolButton *ShowGridB, *AlignToGridB, *SetToGridB;

    // The tool windows: nil until they are built.
    TForm* Inspector = nullptr;
    TForm* DataTree = nullptr;
    TForm* ReportTree = nullptr;
    TForm* WatchWindow = nullptr;

    // May the window close now: asks the save question when there are
    // changes to keep (see AskSave).
    bool CloseQuery() override;

protected:
    void DoClose(TCloseAction& Action) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DoShow() override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_USER + 1, TMessageView, WMStartup)
        MESSAGE_HANDLER(WM_ENABLE, TMessageView, WMEnable)
        MESSAGE_HANDLER(WM_ACTIVATEAPP, TMessageView, WMEnable)
        MESSAGE_HANDLER(WM_SYSCOMMAND, TMessageView, WMSysCommand)
    END_MESSAGE_MAP

private:
    // The undo snapshot of the change SetModified reports.
    void RecordChange();
    void WMStartup(TMessageView& Message);
    // WM_ENABLE and WM_ACTIVATEAPP: the tool windows and floating toolbars
    // stay on top while the designer is enabled and its application active.
    void WMEnable(TMessageView& Message);
    void WMSysCommand(TMessageView& Message);

    // Construction: the layout, the menus, the actions.
    void CreateLayout();
    void CreateMenus();
    // The Standard toolbar's command buttons; linked to the menus' actions
    // once those exist.
    void CreateStandardButtons();
    void LinkStandardButtons();
    TAction* NewAction(const char* Name, std::function<void()> Execute = {});
    TMenuItem* NewItem(TMenuItem* Menu, const char* Name, TAction* Action = nullptr);

    // The steps of showing.
    void FormShow();
    void SetImageLists();
    void CreateObjectButtons();
    void CreateWorkspace();
    void CreateToolWindows();
    // The tool windows and toolbars a person drags to other sites or lets
    // float (each only where it belongs).
    void MakeDockable();
    void InitForm();
    void CreateExtraTools();
    void CreateLanguageMenu();
    void LangSelectClick(TObject* Sender);
    std::unique_ptr<TMemIniFile> FirstRunLayout() const;
    void ReadSettings(TCustomIniFile* Store, bool WindowStateOnly);
    std::vector<TToolBar*> Toolbars() const;
    std::vector<TzmoDockSite*> DockSites() const;
    // The style box: "no style", then the report's styles.
    void UpdateStyles();
    // ShowGridB, AlignToGridB, SetToGridB, and the scale box after them.
    void CreateViewButtons();
    // The View menu's toolbar, ruler, guide and options entries.
    void CreateViewCommands(TMenuItem* View);
    void OptionsCmdExecute();
    // Each Toolbars entry's window: a toolbar or a tool window (nil until
    // it exists).
    std::vector<std::pair<const char*, TControl*>> ToolbarEntries() const;
    // The status bar's panels and events.
    void CreateStatusBar();
    void StatusBarDblClick();
    void StatusBarDrawPanel(TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect);
    void UpdateEnabledStates(TzmoComponent* First, Integer Count);
    void UpdateScriptLanguage();
    // The code toolbar, its language box and the script file dialogs.
    void CreateCodeControls();
    // The script dialogs and the language box follow the report's script
    // language.
    void UpdateScriptDialogs();
    // Debugging changed: the editor's read-only state, the workspace's and
    // the inspector's lock and the command states follow.
    void DebuggingChanged();
    // Lets a paused run go on.
    void ResumeScript();
    // The code editor's events: typing marks the report modified without
    // an undo snapshot; a caret move shows its line and column.
    void CodeModified();
    void UpdateCodePosition();
    // Writes the settings back; nothing in preview-page mode or before
    // they were read.
    void SaveSettings();
    void DoneForm();
    // Shows Page in the workspace: its printable area and its objects.
    // The page tabs, their popup menu, the page commands' handlers and the
    // work area's events.
    void CreatePageControls();
    void TabMouseDown(TMouseButton Button, Integer X, Integer Y);
    void DialogFormModify();
    // A new last page of the report's kind with a unique name and the
    // default margins and paper.
    TzmoReportPage* AddReportPage();
    // The page editor dialog; True with OK.
    bool EditPageSettings(TzmoReportPage* Page);
    void UpdatePaletteState();
    // The Edit menu, the page popup, the band menu and the Alignment
    // palette (zmoDesgnEdit.cpp).
    void CreateEditMenu(TMenuItem* Edit);
    void CreatePagePopup();
    void CreateBandsPopup();
    void CreateAlignmentPalette();
    // Index of the shown page in the report; -1 on the code page.
    Integer PageIndex() const;
    // Whether the report is as the last snapshot holds it.
    bool ChangesRecorded() const;
    // The report as Undo or Redo left it, the shown page at Index.
    void ShowRestored(const TzmoRestored& Restored, Integer Index, bool PageWasSelected);
    // The selection's report objects (not the page or the report).
    std::vector<TzmoComponent*> SelectedViews() const;
    // SetModified(True) after a command that moved or sized objects and
    // changed nothing else.
    void PlacesModified();
    // One arranging step for every selected object but the first, when at
    // least Needed objects are selected; PlacesModified afterwards.
    void ArrangeOthers(Integer Needed, const std::function<void(TzmoComponent* First, TzmoComponent* Other)>& Step);
    // A band made and selected on the shown page; BandInserted records it.
    TzmoBand* CreateBand(Integer Tag);
    void BandInserted();
    void SpaceEvenly(bool Horizontal);
    void CenterInBand(bool Horizontal);
    void MoveInParent(bool ToFront);

    TzmoDesignerWorkspace* FWorkspace = nullptr;
    TzmoSyntaxMemo* FCodeEditor = nullptr;
    std::unique_ptr<TzmoPictureCache> FPictureCache;
    std::unique_ptr<TzmoDesignerUndo> FUndo;
    std::unique_ptr<TzmoClipboard> FObjectClipboard;
    std::unique_ptr<TzmoDesignerFiles> FFiles;
    std::unique_ptr<TzmoDesignerFormat> FFormat;
    std::unique_ptr<TzmoPageTabs> FPageTabs;
    std::unique_ptr<TzmoObjectPalette> FPalette;
    std::unique_ptr<TzmoScriptFileDialogs> FScriptFiles;
    std::unique_ptr<TzmoDesignerSearch> FSearch;
    TzmoDialogForm* FDialogForm = nullptr;
    std::unique_ptr<TSampleFormat> FSampleFormat;
    // In preview-page mode: the settings component the window made, and
    // the one current before it.
    TzmoDesigner* FPreviewSettings = nullptr;
    TzmoDesigner* FSavedDesigner = nullptr;
    // Set while PlacesModified reports its change.
    bool FPlacesOnly = false;
    bool FShown = false;
    bool FSettingsRead = false;
    std::unique_ptr<TzmoDesignerStatus> FStatus;
    bool FDone = false;
    String FOpenFilter;
    // The page popup's entries copied from the component editor.
    std::vector<TMenuItem*> FEditorItems;
};

// Stores the window in the report's designer class reference.
void zmoDesgnInitialization();
