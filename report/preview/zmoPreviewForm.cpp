/*
 * Builds the window around a TzmoPreview in code (toolbar, status bar, menus) and ties the two
 * together. Clicks and keys go down to the preview as commands; page changes, messages and zoom
 * come back and are shown in the status panels, the page edit and the zoom box. The constructor
 * creates the controls before any report option is read; Init then applies the report's options,
 * fills the export menu and last copies the toolbar into the context menu, since the copy takes
 * over what the earlier steps decided. While the preview is Busy, a request to close cancels the
 * run instead.
 */
#include "zmoPreviewForm.h"

#include "Math.h"
#include "zmoExportFilter.h"
#include "zmoRes.h"

#include <cmath>

namespace {

// The system command that minimises a window.
constexpr WPARAM MinimizeCommand = 0xF020;

String Text(const char* Key)
{
    return zmoResources()->Get(QString::fromLatin1(Key));
}

} // namespace

TzmoPreviewForm::TzmoPreviewForm(TComponent* AOwner) : TzmoCustomPreviewForm(AOwner)
{
    SetCaption(ResourceText(100));
    SetClientSize(803, 584);
    SetPosition(poScreenCenter);
    // With key preview the form's KeyDown sees a key before the focused control does, which
    // Escape, F11 and F1 rely on.
    SetKeyPreview(true);
    SetShowHint(true);
    GetFont()->SetName(QStringLiteral("Tahoma"));
    GetFont()->SetHeight(-11);

    ToolBar = new TToolBar(this);
    ToolBar->SetAlign(alTop);
    ToolBar->SetFlat(true);
    ToolBar->SetButtonHeight(23);
    ToolBar->SetHeight(27);
    ToolBar->SetImages(zmoResources()->PreviewButtonImages());
    ToolBar->SetParent(this);

    StatusBar = new TStatusBar(this);
    StatusBar->SetAlign(alBottom);
    if (Screen->GetPixelsPerInch() > 96)
        StatusBar->SetHeight(24);
    StatusBar->GetPanels()->Add()->SetWidth(200);
    StatusBar->GetPanels()->Add()->SetWidth(50);
    StatusBar->SetParent(this);

    FPreview = new TzmoPreview(this);
    FPreview->SetAlign(alClient);
    FPreview->SetBorderStyle(bsNone);
    FPreview->OnPageChanged = [this](TObject*, Integer PageNo) { PageChanged(PageNo); };
    // A double click on the pages leaves full screen, where the toolbar is hidden; outside full
    // screen SetFullScreen returns at once.
    FPreview->Workspace()->OnDblClick = [this](TObject*) { SetFullScreen(false); };
    FPreview->SetParent(this);

    // Must run before the buttons are made: ExportB takes ExportPopup as its drop-down menu below,
    // and a null pointer there would leave it without one.
    BuildMenus();

    PrintB = NewButton("PrintB", 101, 102, 2, [this] {
        FPreview->Print();
        SetEnabled(true);
    });
    OpenB = NewButton("OpenB", 103, 104, 0, [this] {
        FPreview->Load();
        // The report is tested after loading because the preview may have none; a report without a
        // name gets the window's standard title.
        if (FPreview->Report) {
            const String name = FPreview->Report->GetReportOptions()->Name;
            SetCaption(name.isEmpty() ? ResourceText(100) : name);
        }
    });
    SaveB = NewButton("SaveB", 105, 106, 1, [this] { FPreview->Save(); });
    // The click itself does nothing; the export starts from an item of the drop-down menu that
    // FillExportMenu fills.
    ExportB = NewButton("ExportB", 107, 108, 3, [] {});
    ExportB->SetStyle(tbsDropDown);
    ExportB->DropdownMenu = ExportPopup;
    // PdfExport is read at the click, not now: it is filled later, by FillExportMenu. The button
    // stays hidden until then, and so does EmailB.
    PdfB = NewButton("PdfB", 0, 151, 24, [this] { ExportThrough(PdfExport); });
    PdfB->SetVisible(false);
    EmailB = NewButton("EmailB", 0, 152, 23, [this] { ExportThrough(EmailExport); });
    EmailB->SetVisible(false);
    FindB = NewButton("FindB", 109, 110, 4, [this] { FPreview->Find(); });
    Sep1 = NewSeparator("Sep1");
    // Zoom is a factor, not a percentage: from 1 the step leads to 1.25, which ShowZoom writes as
    // "125%". ZoomMinusB takes the same step back.
    ZoomPlusB = NewButton("ZoomPlusB", 124, 125, 15, [this] { FPreview->SetZoom(FPreview->GetZoom() + 0.25L); });
    Sep3 = NewPanel("Sep3", 56);
    ZoomCB = new TzmoComboBox(this);
    ZoomCB->SetName(QStringLiteral("ZoomCB"));
    ZoomCB->SetParent(Sep3);
    ZoomCB->SetBounds(3, 1, 49, 21);
    ZoomCB->SetListWidth(100);
    ZoomCB->SetHint(ResourceText(119));
    // The order counts: the six percentages take indexes 0 to 5, page width 6 and whole page 7,
    // and ZoomChosen tests for 6 and 7. Adding or removing a percentage means changing those
    // numbers too.
    for (const char* item : {"25%", "50%", "75%", "100%", "150%", "200%"})
        ZoomCB->GetItems()->Add(QString::fromLatin1(item));
    ZoomCB->GetItems()->Add(Text("zmPageWidth"));
    ZoomCB->GetItems()->Add(Text("zmWholePage"));
    // Needs Sep3 and the toolbar to exist already, since a long text widens the panel and lays the
    // buttons out again.
    ShowZoomText(QStringLiteral("100%"));
    ZoomCB->OnSelect = [this](TObject*) { ZoomChosen(); };
    // Enter takes a typed zoom such as "85%", which OnSelect does not report because no list item
    // was picked.
    ZoomCB->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        if (Key == VK_RETURN)
            ZoomChosen();
    };
    ZoomMinusB = NewButton("ZoomMinusB", 126, 127, 16, [this] { FPreview->SetZoom(FPreview->GetZoom() - 0.25L); });
    FullScreenBtn = NewButton("FullScreenBtn", 0, 150, 22, [this] { SetFullScreen(!FFullScreen); });
    Sep2 = NewSeparator("Sep2");
    OutlineB = NewButton("OutlineB", 128, 129, 12, [this] { FPreview->SetOutlineVisible(OutlineB->GetDown()); });
    ThumbB = NewButton("ThumbB", 130, 131, 5, [this] { FPreview->SetThumbnailVisible(ThumbB->GetDown()); });
    // As a group with AllowAllUp, at most one of the two is down, and a click on the one that is
    // down releases it. The handlers above pass on GetDown, so the same click shows or hides.
    for (TToolButton* check : {OutlineB, ThumbB}) {
        check->SetStyle(tbsCheck);
        check->SetGrouped(true);
        check->AllowAllUp = true;
    }
    PageSettingsB = NewButton("PageSettingsB", 120, 121, 7, [this] { FPreview->PageSetupDlg(); });
    DesignerB = NewButton("DesignerB", 132, 133, 21, [this] { FPreview->Edit(); });
    // The right button opens the menu with the template command just below the button's lower left
    // corner; the left button keeps the normal click.
    DesignerB->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, Integer, Integer) {
        if (Button != mbRight)
            return;
        const TPoint p = DesignerB->ClientToScreen(Point(0, DesignerB->GetHeight()));
        HiddenMenu->Popup(p.X, p.Y);
    };
    Sep5 = NewSeparator("Sep5");
    FirstB = NewButton("FirstB", 134, 135, 8, [this] { FPreview->First(); });
    PriorB = NewButton("PriorB", 136, 137, 9, [this] { FPreview->Prior(); });
    Sep4 = NewPanel("Sep4", 47);
    PageE = new TEdit(this);
    PageE->SetName(QStringLiteral("PageE"));
    PageE->SetParent(Sep4);
    PageE->SetBorderStyle(bsNone);
    PageE->SetBounds(5, 4, 37, 16);
    PageE->SetHint(ResourceText(142));
    PageE->SetText(QStringLiteral("1"));
    // Drops printable characters that are not digits but lets control characters through: "a" is
    // swallowed, while "7" and Backspace (code 8) pass.
    PageE->OnKeyPress = [](TObject*, Char& Key) {
        if (Key >= QChar(' ') && !Key.isDigit())
            Key = QChar();
    };
    PageE->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        if (Key == VK_RETURN)
            PageTyped();
    };
    NextB = NewButton("NextB", 138, 139, 10, [this] { FPreview->Next(); });
    LastB = NewButton("LastB", 140, 141, 11, [this] { FPreview->Last(); });
    Spacer = NewPanel("Spacer", 35);
    CancelB = new TSpeedButton(this);
    CancelB->SetName(QStringLiteral("CancelB"));
    CancelB->SetBounds(0, 0, 68, 23);
    CancelB->SetFlat(true);
    CancelB->SetCaption(Text("clClose"));
    // One button with two jobs, chosen at the click: it cancels while the preview is Busy and
    // closes the window otherwise. Escape comes here too, through KeyDown.
    CancelB->OnClick = [this](TObject*) {
        if (FPreview->Busy())
            FPreview->Cancel();
        else
            Close();
    };
    CancelB->SetParent(ToolBar);
    SetActiveControl(FPreview);
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

TzmoPreviewForm::~TzmoPreviewForm() = default;

// Null without a report. ApplyButtonOptions and FillExportMenu use the result untested, so they
// may run only after the check in Init.
TzmoPreviewOptions* TzmoPreviewForm::Options() const
{
    return FPreview->Report ? FPreview->Report->GetPreviewOptions() : nullptr;
}

// A CaptionKey of 0 leaves the button without a caption. The hint matters beyond the tooltip:
// MirrorToolbar uses it as the caption of the menu item and passes over a button whose hint is
// empty.
TToolButton* TzmoPreviewForm::NewButton(const char* Name, Integer CaptionKey, Integer HintKey, Integer Image,
                                        std::function<void()> Action)
{
    auto* button = new TToolButton(this);
    button->SetName(QString::fromLatin1(Name));
    if (CaptionKey)
        button->SetCaption(ResourceText(CaptionKey));
    button->SetHint(ResourceText(HintKey));
    button->SetImageIndex(Image);
    button->OnClick = [Action](TObject*) { Action(); };
    button->SetParent(ToolBar);
    return button;
}

TToolButton* TzmoPreviewForm::NewSeparator(const char* Name)
{
    auto* button = new TToolButton(this);
    button->SetName(QString::fromLatin1(Name));
    button->SetStyle(tbsSeparator);
    button->SetWidth(8);
    button->SetParent(ToolBar);
    return button;
}

TzmoTBPanel* TzmoPreviewForm::NewPanel(const char* Name, Integer Width)
{
    auto* panel = new TzmoTBPanel(this);
    panel->SetName(QString::fromLatin1(Name));
    // The toolbar places its controls in a row.
    panel->SetAlign(alNone);
    panel->SetBounds(0, 0, Width, 23);
    panel->SetParent(ToolBar);
    return panel;
}

// The three items added to RightMenu here must stay its first three: MirrorToolbar keeps indexes 0
// to 2 and deletes and rebuilds what follows.
void TzmoPreviewForm::BuildMenus()
{
    ExportPopup = new TPopupMenu(this);
    HiddenMenu = new TPopupMenu(this);
    auto* showTemplate = new TMenuItem(HiddenMenu);
    showTemplate->SetCaption(zmoResources()->Get(QStringLiteral("clShowTemplate")));
    showTemplate->OnClick = [this](TObject*) { FPreview->EditTemplate(); };
    HiddenMenu->GetItems()->Add(showTemplate);
    RightMenu = new TPopupMenu(this);
    RightMenu->SetImages(zmoResources()->PreviewButtonImages());
    auto add = [this](const String& Caption, Integer Image, std::function<void()> Action) {
        auto* item = new TMenuItem(RightMenu);
        item->SetCaption(Caption);
        item->SetImageIndex(Image);
        // The separator passes no action. Wrapping an empty function in a handler would throw once
        // it was called, so the item gets no handler at all.
        if (Action)
            item->OnClick = [Action](TObject*) { Action(); };
        RightMenu->GetItems()->Add(item);
        return item;
    };
    CollapseAllMI = add(ResourceText(601), 13, [this] { SetDrillDown(false); });
    ExpandAllMI = add(ResourceText(600), 14, [this] { SetDrillDown(true); });
    N1 = add(QStringLiteral("-"), -1, nullptr);
    SetPopupMenu(RightMenu);
}

// ---------------------------------------------------------------------------
// Init

void TzmoPreviewForm::Init()
{
    // The preview is set up first, even when there is no report. Without options the window then
    // keeps the state the constructor gave it.
    FPreview->Init();
    TzmoPreviewOptions* options = Options();
    if (!options)
        return;
    if (options->Maximized)
        SetWindowState(wsMaximized);
    if (options->MDIChild)
        SetFormStyle(fsMDIChild);
    FPreview->SetZoom(options->Zoom);
    FPreview->SetZoomMode(options->ZoomMode);
    DesignerB->SetEnabled(options->AllowEdit);
    ApplyButtonOptions();
    ToolBar->SetShowCaptions(options->ShowCaptions);
    FillExportMenu();
    const String name = FPreview->Report->GetReportOptions()->Name;
    if (!name.isEmpty())
        SetCaption(name);
    // Comes after ApplyButtonOptions and FillExportMenu because only visible buttons are copied,
    // along with the export items present now. UpdateControls follows, so that the new copies get
    // their enabled state as well.
    MirrorToolbar();
    ToolBar->LayoutButtons();
    UpdateControls();
}

// Shows the buttons the options name. pbNoFullScreen and pbNoClose work the other way round: their
// presence hides a button. A separator whose group is gone is taken off the toolbar rather than
// hidden, so MirrorToolbar no longer meets or counts it.
void TzmoPreviewForm::ApplyButtonOptions()
{
    const TzmoPreviewButtons b = Options()->Buttons;
    PrintB->SetVisible(b.Contains(pbPrint));
    OpenB->SetVisible(b.Contains(pbLoad));
    SaveB->SetVisible(b.Contains(pbSave));
    ExportB->SetVisible(b.Contains(pbExport));
    FindB->SetVisible(b.Contains(pbFind));
    PdfB->SetVisible(false);
    EmailB->SetVisible(false);
    const bool zoom = b.Contains(pbZoom);
    ZoomPlusB->SetVisible(zoom);
    ZoomMinusB->SetVisible(zoom);
    Sep3->SetVisible(zoom);
    // Full screen depends on two options: it needs pbZoom and the absence of pbNoFullScreen.
    FullScreenBtn->SetVisible(zoom && !b.Contains(pbNoFullScreen));
    if (!zoom)
        Sep1->SetParent(nullptr);
    OutlineB->SetVisible(b.Contains(pbOutline));
    ThumbB->SetVisible(b.Contains(pbOutline));
    PageSettingsB->SetVisible(b.Contains(pbPageSetup));
    DesignerB->SetVisible(b.Contains(pbEdit));
    if (!PageSettingsB->GetVisible() && !DesignerB->GetVisible())
        Sep2->SetParent(nullptr);
    const bool navigator = b.Contains(pbNavigator);
    for (TControl* c : std::initializer_list<TControl*>{FirstB, PriorB, NextB, LastB, Sep4})
        c->SetVisible(navigator);
    if (!navigator)
        Sep5->SetParent(nullptr);
    CancelB->SetVisible(!b.Contains(pbNoClose));
}

// One item per registered filter, in registry order; the PDF and e-mail
// filters are remembered for their quick buttons.
void TzmoPreviewForm::FillExportMenu()
{
    // Emptied first, so that filling the menu again does not double the items.
    ExportPopup->GetItems()->Clear();
    TzmoExportFilterCollection* filters = zmoExportFilters();
    if (filters->GetCount() == 0)
        ExportB->SetVisible(false);
    const TzmoPreviewButtons buttons = Options()->Buttons;
    for (Integer i = 0; i < filters->GetCount(); ++i) {
        TzmoExportFilter* filter = filters->Items(i)->Filter;
        // An entry whose filter is null gets no item, but the tag still holds the registry index:
        // with entry 1 empty, entries 0 and 2 give two items tagged 0 and 2.
        if (!filter)
            continue;
        auto* item = new TMenuItem(ExportPopup);
        item->SetCaption(filter->GetDescription() + QStringLiteral("..."));
        item->SetTag(i);
        // The filter may be freed while the window is open.
        item->OnClick = [this, filter = TObjectRef<TzmoExportFilter>(filter)](TObject*) { ExportThrough(filter); };
        ExportPopup->GetItems()->Add(item);
        // Compared by exact class name, so a derived filter with a name of its own gets a menu
        // item but no quick button.
        const String kind = filter->ClassName();
        if (kind == QStringLiteral("TzmoPDFExport")) {
            PdfExport = filter;
            PdfB->SetVisible(buttons.Contains(pbExportQuick));
        } else if (kind == QStringLiteral("TzmoMailExport") && !buttons.Contains(pbNoEmail)) {
            EmailExport = filter;
            EmailB->SetVisible(buttons.Contains(pbExportQuick));
        }
    }
}

// A null Filter, such as a quick button's filter that is not set, exports nothing. The window is
// enabled again in either case.
void TzmoPreviewForm::ExportThrough(TComponent* Filter)
{
    if (Filter)
        FPreview->Export(Filter);
    SetEnabled(true);
}

// The context menu repeats the toolbar's commands up to its second
// separator.
void TzmoPreviewForm::MirrorToolbar()
{
    TMenuItem* items = RightMenu->GetItems();
    // Deleting an item also takes it out of its parent menu, which is what lets this loop end:
    // index 3 is then the next one.
    while (items->Count() > 3)
        delete items->Items(3);
    // The map still points at the items just deleted, so it must be emptied before
    // SetButtonEnabled can look anything up again.
    FMirrored.clear();
    Integer separators = 0;
    for (Integer i = 0; i < ToolBar->ControlCount(); ++i) {
        auto* button = dynamic_cast<TToolButton*>(ToolBar->Controls(i));
        if (!button)
            continue;
        // Only separators still on the toolbar count. Normally Sep1 is copied as a line and Sep2
        // ends the walk; when ApplyButtonOptions has removed Sep1, Sep2 becomes the line and Sep5
        // the end.
        if (button->GetStyle() == tbsSeparator) {
            if (++separators == 2)
                break;
            auto* line = new TMenuItem(RightMenu);
            line->SetCaption(QStringLiteral("-"));
            items->Add(line);
            continue;
        }
        // Left out are the check buttons, whose pressed state a plain menu item would not show,
        // hidden buttons, and those without a hint to serve as caption.
        if (button->GetStyle() == tbsCheck || !button->GetVisible() || button->GetHint().isEmpty())
            continue;
        auto* item = new TMenuItem(RightMenu);
        item->SetCaption(button->GetHint());
        item->SetImageIndex(button->GetImageIndex());
        // The copy clicks the button itself instead of repeating its action, so both run the same
        // handler.
        item->OnClick = [button](TObject*) { button->Click(); };
        FMirrored[button] = item;
        // The drop-down items are copied as they are now, handlers included. Filling ExportPopup
        // again later does not reach these copies until MirrorToolbar runs once more.
        if (TPopupMenu* menu = button->DropdownMenu) {
            for (Integer j = 0; j < menu->GetItems()->Count(); ++j) {
                TMenuItem* source = menu->GetItems()->Items(j);
                auto* sub = new TMenuItem(RightMenu);
                sub->SetCaption(source->GetCaption());
                sub->SetTag(source->GetTag());
                sub->OnClick = source->OnClick;
                item->Add(sub);
            }
        }
        items->Add(item);
    }
}

// ---------------------------------------------------------------------------
// State of the commands

void TzmoPreviewForm::SetButtonEnabled(TToolButton* Button, bool Value)
{
    Button->SetEnabled(Value);
    Button->SetDown(false);
    if (const auto it = FMirrored.find(Button); it != FMirrored.end())
        it->second->SetEnabled(Value);
}

void TzmoPreviewForm::UpdateControls()
{
    // May be null, as this can run without a report; the designer button is then disabled.
    TzmoPreviewOptions* options = Options();
    // The preview calls this as a build or a refresh starts and ends; the
    // commands also wait for the rest of the preparation (Busy).
    const bool idle = !FPreview->Running && !FPreview->Refreshing;
    const bool pages = idle && FPreview->PageCount() > 0;
    for (TToolButton* b : {PrintB, OpenB, SaveB, ExportB, PdfB, EmailB, FindB, PageSettingsB})
        SetButtonEnabled(b, pages);
    // Unlike the commands above, the designer needs no pages, so a report that produced none can
    // still be edited.
    SetButtonEnabled(DesignerB, idle && options && options->AllowEdit);
    // The two drill-down items and their separator appear only if at least one group header of the
    // report has DrillDown set.
    bool drillDown = false;
    if (TzmoReport* report = FPreview->Report)
        for (TzmoComponent* c : report->AllObjects())
            if (auto* header = dynamic_cast<TzmoGroupHeader*>(c); header && header->DrillDown)
                drillDown = true;
    for (TMenuItem* item : {ExpandAllMI, CollapseAllMI, N1})
        item->SetVisible(idle && drillDown);
}

void TzmoPreviewForm::SetMessage(const String& Text)
{
    StatusBar->GetPanels()->Items(1)->SetText(Text);
    // Lets the new text be painted and clicks be handled in the middle of a long run, which is how
    // CancelB can be reached. Other handlers of this window may therefore run before this call
    // returns, and the caller must not count on unchanged state.
    Application->ProcessMessages();
}

void TzmoPreviewForm::SetCancelCaption(const char* Key)
{
    CancelB->SetCaption(Text(Key));
}

void TzmoPreviewForm::PageChanged(Integer PageNo)
{
    TzmoReport* report = FPreview->Report;
    // Before the final pass the total is not settled, so "page x of y" would mislead. The panel
    // then shows the first-pass text with the number of pages built so far.
    const bool firstPass = report && report->Engine() && !report->Engine()->FinalPass && FPreview->Running;
    const Integer count = FPreview->PageCount();
    StatusBar->GetPanels()->Items(0)->SetText(firstPass ? Text("clFirstPass") + QStringLiteral(" ") + IntToStr(count)
                                                        : Format(Text("clPageOf"), {PageNo, count}));
    PageE->SetText(IntToStr(PageNo));
}

void TzmoPreviewForm::ShowZoom()
{
    // Rounded to whole percents for display only: a factor of 0.333 reads "33%" while the preview
    // keeps its exact zoom.
    ShowZoomText(IntToStr(Integer(Round(FPreview->GetZoom() * 100))) + QStringLiteral("%"));
}

// The box widens, with its toolbar panel, until it shows its whole text.
void TzmoPreviewForm::ShowZoomText(const String& Text)
{
    // Grows but never shrinks. If the box is 49 wide and the text needs 60, wider is 11: the box
    // becomes 60 and its panel goes from 56 to 67, which keeps the margin around the box. Zero or
    // less leaves the layout alone.
    const Integer wider = ZoomCB->WidthForText(Text) - ZoomCB->GetWidth();
    if (wider > 0) {
        ZoomCB->SetWidth(ZoomCB->GetWidth() + wider);
        Sep3->SetWidth(Sep3->GetWidth() + wider);
        ToolBar->LayoutButtons();
    }
    ZoomCB->SetText(Text);
}

// ---------------------------------------------------------------------------
// The zoom combo and the page edit

void TzmoPreviewForm::ZoomChosen()
{
    // Gives the keyboard back to the pages. CanFocus is asked first because SetFocus raises an
    // exception on a control that cannot take the focus.
    if (FPreview->CanFocus())
        FPreview->SetFocus();
    const Integer index = ZoomCB->GetItemIndex();
    if (index == 6) {
        FPreview->SetZoomMode(zmPageWidth);
    } else if (index == 7) {
        FPreview->SetZoomMode(zmWholePage);
    } else {
        String text = ZoomCB->GetText();
        if (const auto percent = text.indexOf(QLatin1Char('%')); percent >= 0)
            text[percent] = QLatin1Char(' ');
        text.remove(QLatin1Char(' '));
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double value = text.toDouble(&ok);
        // Text that is no number leaves the zoom as it is.
        if (ok && std::isfinite(value))
            FPreview->SetZoom(value / 100);
    }
    // Posted rather than sent, so it is handled only after this event of the combo box has
    // returned.
    PostMessage(GetHandle(), WM_USER + 1, 0, 0);
}

void TzmoPreviewForm::PageTyped()
{
    bool ok = false;
    const Integer page = PageE->GetText().trimmed().toInt(&ok);
    // Text that is no page number leaves the page as it is.
    if (ok)
        FPreview->SetPageNo(page);
    // Written back from the preview, not from what was typed, so that the edit shows the page
    // really current after a refused or empty entry.
    PageE->SetText(IntToStr(FPreview->GetPageNo()));
    if (FPreview->CanFocus())
        FPreview->SetFocus();
}

// ---------------------------------------------------------------------------
// Keys, wheel, full screen, closing

void TzmoPreviewForm::KeyDown(Word& Key, TShiftState Shift)
{
    // Setting Key to 0 marks it as used, so neither the inherited code nor the focused control
    // acts on it again. Escape goes through CancelB and so cancels or closes just as the button
    // does.
    if (Key == VK_ESCAPE) {
        CancelB->Click();
        Key = 0;
    } else if (Key == VK_F11) {
        SetFullScreen(!FFullScreen);
        Key = 0;
    } else if (Key == VK_F1) {
        zmoResources()->Help(this);
        Key = 0;
    } else if (GetActiveControl() != FPreview) {
        // Paging and the Ctrl shortcuts work from the page edit, the zoom
        // box and the outline too; the preview hears its own keys itself.
        FPreview->KeyDown(Key, Shift);
    }
    inherited::KeyDown(Key, Shift);
}

bool TzmoPreviewForm::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos)
{
    // A handler that takes the wheel in the inherited code comes first; otherwise the preview
    // scrolls, or zooms with Ctrl, wherever the focus is.
    if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    FPreview->MouseWheelScroll(WheelDelta, false, Shift.Contains(ssCtrl));
    return true;
}

void TzmoPreviewForm::SetFullScreen(bool Value)
{
    // Also protects the saved state: entering full screen twice would store bsNone and wsMaximized
    // as the state to return to, and the window could not get its border back.
    if (Value == FFullScreen)
        return;
    FFullScreen = Value;
    if (Value) {
        StatusBar->Hide();
        ToolBar->Hide();
        FSavedBorderStyle = GetBorderStyle();
        FSavedWindowState = GetWindowState();
        SetBorderStyle(bsNone);
        SetWindowState(wsMaximized);
    } else {
        SetBorderStyle(FSavedBorderStyle);
        SetWindowState(FSavedWindowState);
        ToolBar->Show();
        StatusBar->Show();
    }
}

bool TzmoPreviewForm::CloseQuery()
{
    // Closed while the report runs: the run stops first.
    if (FPreview->Busy()) {
        FPreview->Cancel();
        return false;
    }
    return inherited::CloseQuery();
}

void TzmoPreviewForm::DoClose(TCloseAction& Action)
{
    // The inherited call comes first so that FreeOnClose has the last word on Action. caFree takes
    // effect only after this method returns, so OnClosePreview still receives a living window.
    inherited::DoClose(Action);
    if (FreeOnClose)
        Action = caFree;
    if (TzmoReport* report = FPreview->Report; report && report->OnClosePreview)
        report->OnClosePreview(this);
}

void TzmoPreviewForm::SetDrillDown(bool Expand)
{
    TzmoReport* report = FPreview->Report;
    // Refused while Busy, because the loop below changes headers that the running build would be
    // using.
    if (!report || FPreview->Busy())
        return;
    FPreview->Lock();
    for (TzmoComponent* c : report->AllObjects())
        if (auto* header = dynamic_cast<TzmoGroupHeader*>(c); header && header->DrillDown)
            header->ExpandDrillDown = Expand;
    // Emptied after the headers got their new default and before the refresh, so that the rebuild
    // starts from ExpandDrillDown and not from states kept from before.
    report->DrillState()->Clear();
    FPreview->RefreshReport();
}

// The window's close button while the report runs: a modal window would
// only close once its loop runs again, which a script that never ends does
// not let it reach, so the run is cancelled here.
void TzmoPreviewForm::WMClose(TMessageView& Message)
{
    if (FPreview->Busy()) {
        FPreview->Cancel();
        return;
    }
    inherited::Dispatch(Message.Message);
}

void TzmoPreviewForm::WMSysCommand(TMessageView& Message)
{
    // Windows uses the low four bits of the command itself, so they are masked off before
    // comparing: 0xF022 still counts as 0xF020. Minimising takes the whole application down,
    // except for an MDI child, which is left to the inherited handling.
    if ((Message.Message.WParam & 0xFFF0) == MinimizeCommand && GetFormStyle() != fsMDIChild) {
        Application->Minimize();
        Message.Message.Result = 0;
        return;
    }
    inherited::Dispatch(Message.Message);
}

// ---------------------------------------------------------------------------

void zmoPreviewFormInitialization()
{
    // A stand-in a test installed before stays.
    if (!zmoPreviewFormClass)
        zmoPreviewFormClass = TzmoPreviewForm::StaticClass();
}
