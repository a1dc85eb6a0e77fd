// The designer window's shown page: the tabs that choose it (their
// captions, popup, scroll memory and drag are TzmoPageTabs'), showing a
// page of each kind in the work area with its dimensions, and the page
// commands.
#include "Math.h"
#include "zmoClassDialog.h"
#include "zmoDMPClass.h"
#include "zmoDesgn.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspace.h"
#include "zmoEditPage.h"
#include "zmoInsp.h"
#include "zmoPageTabs.h"
#include "zmoReportTree.h"
#include "zmoRes.h"

namespace {

// Millimetres of the page to whole screen pixels at 96 per inch.
Integer MmToPixels(Extended Mm)
{
    // A 210 mm width gives 210 * 96 / 25.4 = 793.7, so 794 pixels.
    return Integer(Round(Mm * 96 / 25.4));
}

} // namespace

// ---------------------------------------------------------------------------
// Page dimensions

void TzmoDesignerForm::UpdatePageDimensions()
{
    // SetScale calls this too, and itself allows for a workspace that is not there yet.
    if (!FWorkspace)
        return;
    if (auto* page = ObjectCast<TzmoReportPage>(Page)) {
        // The bars go back to zero before the origin is set, so the page is placed in an
        // unscrolled box. SetPage restores the tab's own scroll afterwards.
        ScrollBox->GetHorzScrollBar()->SetPosition(0);
        ScrollBox->GetVertScrollBar()->SetPosition(0);
        FWorkspace->SetOrigin(Point(10, 10));
        // Only the drawn height grows, the paper height stays as it is: 297 mm is laid out as 1485
        // mm, 5613 pixels.
        const Extended height = page->GetPaperHeight() * (page->LargeDesignHeight ? 5 : 1);
        // The Rect carries the four margin widths, not two corners.
        FWorkspace->SetPageDimensions(MmToPixels(page->GetPaperWidth()), MmToPixels(height),
                                      Rect(MmToPixels(page->LeftMargin), MmToPixels(page->TopMargin),
                                           MmToPixels(page->RightMargin), MmToPixels(page->BottomMargin)));
    } else if (ObjectCast<TzmoDataPage>(Page)) {
        ScrollBox->GetHorzScrollBar()->SetPosition(0);
        ScrollBox->GetVertScrollBar()->SetPosition(0);
        FWorkspace->SetOrigin(Point(0, 0));
        // A data page keeps its size in pixels, so it is only rounded, and it has no margins.
        FWorkspace->SetPageDimensions(Integer(Round(Page->GetWidth())), Integer(Round(Page->GetHeight())),
                                      Rect(0, 0, 0, 0));
    }
}

// ---------------------------------------------------------------------------
// The tabs and the pages shown

void TzmoDesignerForm::CreatePageControls()
{
    TabControl = new TTabControl(this);
    TabControl->SetName(QStringLiteral("TabControl"));
    TabControl->SetParent(TabPanel);
    TabControl->SetAlign(alTop);
    // 23 pixels at 96 per inch or less, 27 above.
    TabControl->SetHeight((Screen->GetPixelsPerInch() > 96 ? 25 : 21) + 2);
    // OnChanging comes while the old tab is still selected and can refuse the change; OnChange
    // comes once the new one is selected.
    TabControl->OnChanging = [this](TObject* Sender, bool& AllowChange) { TabChanging(Sender, AllowChange); };
    TabControl->OnChange = [this](TObject* Sender) { TabChange(Sender); };
    TabControl->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
        TabMouseDown(Button, X, Y);
    };
    TabControl->OnDragDrop = [this](TObject* Sender, TObject* Source, Integer X, Integer Y) {
        TabDragDrop(Sender, Source, X, Y);
    };

    // Gives an existing action its handler and answers the action, so it can stand directly in the
    // list below. The actions must have been made before this runs, as the one found is used at
    // once.
    const auto command = [this](const char* Name, void (TzmoDesignerForm::*Execute)()) {
        auto* action = static_cast<TCustomAction*>(FindComponent(QString::fromLatin1(Name)));
        action->OnExecute = [this, Execute](TObject*) { (this->*Execute)(); };
        return action;
    };
    FPageTabs = std::make_unique<TzmoPageTabs>(
        this, TabControl,
        std::initializer_list<TCustomAction*>{command("NewPageCmd", &TzmoDesignerForm::NewPageCmdExecute),
                                              command("NewDialogCmd", &TzmoDesignerForm::NewDialogCmdExecute),
                                              command("DeletePageCmd", &TzmoDesignerForm::DeletePageCmdExecute),
                                              command("PageSettingsCmd", &TzmoDesignerForm::PageSettingsCmdExecute)});
    // This item has no action and so no entry in the command table. Its handler therefore calls
    // EnterCommand itself, and CreateViewCommands must have made the item before.
    static_cast<TMenuItem*>(FindComponent(QStringLiteral("DeleteGuidesMI")))->OnClick = [this](TObject*) {
        if (EnterCommand(ckChanges))
            DeleteGuidesCmdExecute();
    };

    // The work area: the wheel scrolls, the rulers follow the page.
    ScrollBox->OnMouseWheelUp = [this](TObject*, TShiftState, TPoint, bool& Handled) {
        TControlScrollBar* bar = ScrollBox->GetVertScrollBar();
        bar->SetPosition(bar->GetPosition() - 16);
        Handled = true;
    };
    ScrollBox->OnMouseWheelDown = [this](TObject*, TShiftState, TPoint, bool& Handled) {
        TControlScrollBar* bar = ScrollBox->GetVertScrollBar();
        bar->SetPosition(bar->GetPosition() + 16);
        Handled = true;
    };
    ScrollBox->OnResize = [this](TObject*) { UpdateRulers(); };
    FWorkspace->OnTopLeftChanged = [this](TObject*) { UpdateRulers(); };
    FWorkspace->OnInsert = [this](TObject*) { InsertObject(); };
    // The rulers take a drag from the workspace only.
    for (TzmoRuler* ruler : {TopRuler, LeftRuler})
        ruler->OnDragOver = [](TObject*, TObject* Source, Integer, Integer, TDragState, bool& Accept) {
            Accept = dynamic_cast<TzmoDesignerWorkspace*>(Source) != nullptr;
        };
}

// Rebuilds the tabs from the report and shows one page: -1 is the code page, -2 the first page
// that is not a data page, any other Index that page. An Index past the end falls back to page 0,
// so 5 in a report of three pages shows the first. A report without pages shows the code page
// whatever Index says.
void TzmoDesignerForm::ReloadPages(Integer Index)
{
    AttachDialogForm(false);
    FPageTabs->Reload(Report);
    const Integer count = Report->PagesCount();
    // Set again on each reload, so that a page just added is marked as well.
    for (Integer i = 0; i < count; ++i)
        Report->Pages(i)->InDesigner = true;

    if (Index == -1 || count == 0) {
        SetPage(nullptr);
    } else if (Index == -2) {
        // The first page that is not the data page; none: the code page,
        // as the page shown before may be one just freed.
        TzmoPage* first = nullptr;
        for (Integer i = 0; i < count && !first; ++i)
            if (!ObjectCast<TzmoDataPage>(Report->Pages(i)))
                first = Report->Pages(i);
        SetPage(first);
    } else {
        SetPage(Report->Pages(Index < count ? Index : 0));
    }
}

// Reload makes the tabs anew, so the selected index is kept and put back. That is the same page
// only while the number and order of pages are unchanged.
void TzmoDesignerForm::ReloadTabCaptions()
{
    const Integer tab = TabControl->GetTabIndex();
    FPageTabs->Reload(Report);
    TabControl->SetTabIndex(tab);
}

// Switches the window to one page, or to the code page for null. The order matters: the editor
// closes, the lists are emptied, the old dialog form is detached, then the new page's kind sets
// parent, units, grid and size, and last the objects are listed and the scroll restored.
void TzmoDesignerForm::SetPage(TzmoPage* Value)
{
    // The in-place editor must close while Page is still the page being edited.
    EndInplaceEdit();
    Page = Value;
    // The code page leaves the workspace its page: a layout while the code
    // shows keeps that page's objects where they are.
    if (Page)
        FWorkspace->Page = Page;
    // Until they are rebuilt the lists may still hold objects already gone.
    if (Page) {
        // UpdateControls below reads the first selected object, so the selection must be empty by
        // then. ReloadObjects fills both lists at the end.
        Objects()->Clear();
        SelectedObjects()->Clear();
    }
    // Tab 0 is the code page and page i has tab i + 1, so the page with index 1 is tab 2.
    Integer tab = 0;
    for (Integer i = 0; Page && i < Report->PagesCount(); ++i)
        if (Report->Pages(i) == Page)
            tab = i + 1;
    TabControl->SetTabIndex(tab);
    // FDialogForm must still be the form shown before: this lets go of it, before the dialog
    // branch below stores the new one.
    AttachDialogForm(false);
    ScrollBoxPanel->SetVisible(Page != nullptr);
    CodePanel->SetVisible(Page == nullptr);
    UpdateObjectButtons();
    UpdateControls();
    if (!Page) {
        if (FCodeEditor->CanFocus())
            FCodeEditor->SetFocus();
        // The rest works on a page, so the code page is done here.
        return;
    }
    if (auto* dialog = ObjectCast<TzmoDialogPage>(Page)) {
        // SetUnits installs the pixel grid with step Grid3 and type 0, so the dialog's own step
        // and type have to be set after it.
        SetUnits(2);
        FWorkspace->GridX = FWorkspace->GridY = Grid4;
        // Type 3 marks a dialog page elsewhere: StatusBarDblClick then leaves the units alone, and
        // OptionsCmdExecute restores Grid4.
        FWorkspace->SetGridType(3);
        FWorkspace->SetColor(dialog->GetColor());
        FWorkspace->SetScale(1);
        // No page size is given, as alClient below makes the workspace fill the form.
        FWorkspace->SetPageDimensions(0, 0, Rect(0, 0, 0, 0));
        // Stored before AttachDialogForm(true), which works on this field.
        FDialogForm = dialog->Form();
        FWorkspace->SetParent(FDialogForm);
        FWorkspace->SetAlign(alClient);
        // In front of the form's own controls, the workspace gets the mouse instead of them.
        FWorkspace->BringToFront();
        FDialogForm->SetPosition(poDesigned);
        // A sizeable border lets the user drag the form to a new size, which DialogFormModify
        // copies to the page.
        FDialogForm->SetBorderStyle(bsSizeable);
        AttachDialogForm(true);
        FDialogForm->Show();
    } else if (ObjectCast<TzmoReportPage>(Page) || ObjectCast<TzmoDataPage>(Page)) {
        const bool data = ObjectCast<TzmoDataPage>(Page);
        FWorkspace->SetParent(ScrollBox);
        FWorkspace->SetAlign(alNone);
        FWorkspace->SetColor(WorkspaceColor);
        // The data page is shown at full size without touching Scale, so a report page shown later
        // has the chosen zoom again.
        FWorkspace->SetScale(data ? 1 : Scale);
        if (data) {
            SetUnits(2);
            FWorkspace->GridX = FWorkspace->GridY = Grid4;
            FWorkspace->SetGridType(5);
        } else {
            // Units holds the user's choice for report pages. CurrentUnits would not do here, as
            // dialog, data and dot matrix pages overwrite it.
            SetUnits(ObjectCast<TzmoDMPPage>(Page) ? 3 : Units);
        }
        UpdatePageDimensions();
        if (GetVisible() && ScrollBox->CanFocus())
            ScrollBox->SetFocus();
    } else {
        Report->Errors()->Add(QStringLiteral("Page object is not page"));
    }
    ReloadObjects();
    // Comes last, because UpdatePageDimensions has set both scroll bars to zero.
    RestoreTabScroll();
}

void TzmoDesignerForm::EndInplaceEdit()
{
    if (FWorkspace)
        FWorkspace->EndInplaceEdit();
}

void TzmoDesignerForm::ReloadObjects()
{
    ListPageObjects();
    SelectionChanged(this);
}

// Needs a page. The list holds the page's objects, then the report, then the page itself, which is
// why Select All asks for more than two entries.
void TzmoDesignerForm::ListPageObjects()
{
    Objects()->Clear();
    for (TzmoComponent* object : Page->AllObjects())
        Objects()->Add(object);
    Objects()->Add(Report);
    Objects()->Add(Page);
    // The page itself becomes the selection, so Delete and the commands enabled like it start out
    // disabled.
    SelectedObjects()->Clear();
    SelectedObjects()->Add(Page);
    FWorkspace->Page = Page;
    // While a script runs the workspace and the inspector stay locked: the
    // engine uses the objects.
    if (ChangesAllowed())
        FWorkspace->Unlock();
    // Shown or restored, each object stands where the report has it.
    FWorkspace->KeepPlaces();
    FWorkspace->AdjustBands();
    // The tool windows are made separately, so the inspector and the report tree may be null here.
    if (auto* inspector = static_cast<TzmoObjectInspector*>(Inspector)) {
        if (ChangesAllowed())
            inspector->Unlock();
        inspector->SetObjects(Objects());
    }
    // Every list of the report's objects is made anew with the objects.
    UpdateDataTree();
    if (ReportTree)
        static_cast<TzmoReportTreeForm*>(ReportTree)->UpdateItems();
}

// Ties FDialogForm to the designer or lets it go. Attaching expects the field to be set already;
// detaching without a form does nothing, so callers need not test first.
void TzmoDesignerForm::AttachDialogForm(bool Attach)
{
    if (Attach) {
        FDialogForm->FreeNotification(this);
        FDialogForm->SetParent(this);
        FDialogForm->OnBoundsEdited = [this](TObject*) { DialogFormModify(); };
        // Keys pressed while the dialog form has the focus are passed on to the designer and the
        // workspace.
        FDialogForm->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { DialogFormKeyDown(Key, Shift); };
        FDialogForm->OnKeyUp = [this](TObject*, Word& Key, TShiftState Shift) { FWorkspace->KeyUp(Key, Shift); };
        FDialogForm->OnKeyPress = [this](TObject*, Char& Key) { FWorkspace->Perform(WM_CHAR, Key.unicode()); };
        return;
    }
    if (!FDialogForm)
        return;
    // A parent destroys its child controls with itself, so the workspace has to leave before the
    // dialog form can be freed.
    FWorkspace->SetParent(nullptr);
    FDialogForm->Hide();
    FDialogForm->SetParent(nullptr);
    // The handlers call into this window and use FDialogForm, which is null from here on, while
    // the form itself may live on.
    FDialogForm->OnBoundsEdited = nullptr;
    FDialogForm->OnKeyDown = nullptr;
    FDialogForm->OnKeyUp = nullptr;
    FDialogForm->OnKeyPress = nullptr;
    FDialogForm->RemoveFreeNotification(this);
    FDialogForm = nullptr;
}

void TzmoDesignerForm::DialogFormModify()
{
    Page->SetLeft(FDialogForm->GetLeft());
    Page->SetTop(FDialogForm->GetTop());
    Page->SetWidth(FDialogForm->GetWidth());
    Page->SetHeight(FDialogForm->GetHeight());
    SetModified(true);
}

void TzmoDesignerForm::SaveTabScroll() { FPageTabs->SaveScroll(ScrollBox); }

void TzmoDesignerForm::RestoreTabScroll() { FPageTabs->RestoreScroll(ScrollBox); }

void TzmoDesignerForm::TabChanging(TObject*, bool& AllowChange)
{
    if (!TabChangesAllowed()) {
        AllowChange = false;
        return;
    }
    // The answer can be ignored, as ckShows is not refused. The call is made for its effect: it
    // finishes the mouse operation, the in-place edit and the inspector's value while the old page
    // is still shown.
    EnterCommand(ckShows);
    // The tab index is still the one being left. Leaving the code page moves the editor's modified
    // mark to the report.
    if (TabControl->GetTabIndex() == 0 && FCodeEditor->Modified) {
        SetModified(true);
        FCodeEditor->Modified = false;
    }
    // Must come before TabChange, whose SetPage resets the scroll bars.
    SaveTabScroll();
}

void TzmoDesignerForm::TabChange(TObject*)
{
    const Integer tab = TabControl->GetTabIndex();
    // Tab 3 shows the page with index 2.
    SetPage(tab == 0 ? nullptr : Report->Pages(tab - 1));
}

void TzmoDesignerForm::TabMouseDown(TMouseButton Button, Integer, Integer) { FPageTabs->MouseDown(Button); }

void TzmoDesignerForm::TabDragDrop(TObject*, TObject*, Integer X, Integer Y)
{
    const Integer target = TabControl->IndexOfTabAt(X, Y);
    const Integer source = TabControl->GetTabIndex();
    // Tabs 0 and 1 stay in place and nothing can be dropped on them; a drop outside the tabs is
    // below 2 as well. EnterCommand stands last, so a drop that moves nothing does not end an
    // edit.
    if (target < 2 || source < 2 || target == source || !TabChangesAllowed() || !EnterCommand(ckChanges))
        return;
    TabControl->MoveTab(source, target);
    // Page indexes are one less than tab indexes: tab 4 dropped on tab 2 moves page 3 to place 1.
    Report->MovePage(source - 1, target - 1);
    SetModified(true);
}

void TzmoDesignerForm::UpdateRulers()
{
    const TControl* paper = FWorkspace->MarginsPanel;
    // A sheet inside the box moves the ruler's zero, a sheet scrolled out moves its first value.
    // Left 10 gives an offset 12 past the box's edge and start 0; left -150 gives 2 and start 150.
    TopRuler->SetOffset(ScrollBox->GetLeft() + std::max(0, paper->GetLeft()) + 2);
    TopRuler->SetStart(std::max(0, -paper->GetLeft()));
    LeftRuler->SetOffset(std::max(0, paper->GetTop()) + 2);
    LeftRuler->SetStart(std::max(0, -paper->GetTop()));
}

// ---------------------------------------------------------------------------
// Page commands

void TzmoDesignerForm::NewPageCmdExecute()
{
    if (!IsAllowed(drDontCreatePage))
        return;
    Lock();
    AddReportPage();
    // The page just made is the last one.
    ReloadPages(Report->PagesCount() - 1);
    SetModified(true);
}

// The page is given Report when constructed and belongs to it, so the caller does not free it. A
// dot matrix report gets the page class for which SetPage chooses character units.
TzmoReportPage* TzmoDesignerForm::AddReportPage()
{
    TzmoReportPage* page = Report->DotMatrixReport ? new TzmoDMPPage(Report) : new TzmoReportPage(Report);
    page->CreateUniqueName();
    page->SetDefaults();
    return page;
}

void TzmoDesignerForm::NewDialogCmdExecute()
{
    if (!IsAllowed(drDontCreatePage))
        return;
    Lock();
    auto* page = new TzmoDialogPage(Report);
    page->CreateUniqueName();
    page->SetBounds(265, 150, 300, 200);
    ReloadPages(Report->PagesCount() - 1);
    SetModified(true);
}

void TzmoDesignerForm::DeletePageCmdExecute()
{
    // Asks the command table instead of repeating its rule here.
    if (!CommandAllowed(static_cast<TBasicAction*>(FindComponent(QStringLiteral("DeletePageCmd")))))
        return;
    Lock();
    // The subreport goes first, while the page can still be asked for it.
    if (auto* page = ObjectCast<TzmoReportPage>(Page); page && page->SubReport())
        delete page->SubReport();
    delete Page;
    // Cleared before the reload, so that nothing called from there reaches the freed page.
    Page = nullptr;
    ReloadPages(-2);
    SetModified(true);
}

void TzmoDesignerForm::PageSettingsCmdExecute()
{
    auto* page = ObjectCast<TzmoReportPage>(Page);
    // The page of a subreport is not edited here.
    if (!page || page->SubReport() || !IsAllowed(drDontChangePageOptions))
        return;
    // Cancel leaves the report unmodified. After OK the paper or margins may differ, so the page
    // is laid out again.
    if (EditPageSettings(page)) {
        SetModified(true);
        UpdatePageDimensions();
    }
}

// The dialog edits the page shown, which is the one the command passes.
bool TzmoDesignerForm::EditPageSettings(TzmoReportPage*)
{
    TzmoPageEditorForm dialog(this);
    return dialog.ShowModal() == mrOk;
}

void TzmoDesignerForm::DeleteGuidesCmdExecute()
{
    auto* page = ObjectCast<TzmoReportPage>(Page);
    if (!page)
        return;
    // The menu item's handler has already called EnterCommand.
    page->ClearGuides();
    FWorkspace->Invalidate();
    SetModified(true);
}
