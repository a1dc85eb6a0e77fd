// The designer window's view: the Standard toolbar's view buttons, the View
// menu, the view settings (scale, units, grid, rulers, guides, colours),
// the status bar, and the one routine that keeps every command's state in
// step with the selection. The formatting toolbars' handlers forward to
// TzmoDesignerFormat.
#include "Math.h"
#include "zmoDataTree.h"
#include "zmoDesgn.h"
#include "zmoDesignerSearch.h"
#include "zmoWatchForm.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspace.h"
#include "zmoDesignerFormat.h"
#include "zmoDesignerStatus.h"
#include "zmoEditOptions.h"
#include "zmoRes.h"
#include "zmoReportTree.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace {

// Pixels per unit at 96 pixels per inch, per units (cm, inch, pixels,
// characters horizontally); characters vertically are 17 pixels.
constexpr Extended PixelsPerCm = 37.7953;
// Ten characters to the inch, as 96 / 9.6 = 10. SetUnits writes these sizes out again as plain
// numbers for the grid, so a change here has to be made there too.
constexpr Extended CharWidth = 9.6;
constexpr Extended CharHeight = 17;

} // namespace

// ---------------------------------------------------------------------------
// The View menu and the Standard toolbar's view part

void TzmoDesignerForm::CreateViewButtons()
{
    // Button is a reference to the window's own field, so the loop below fills the fields while it
    // makes the buttons.
    const struct {
        TToolButton*& Button;
        const char* Name;
        const char* Hint;
        TToolButtonStyle Style;
        Integer Image;
    } buttons[] = {{ShowGridB, "ShowGridB", "Show Grid", tbsCheck, 58},
                   {AlignToGridB, "AlignToGridB", "Align to Grid", tbsCheck, 59},
                   {SetToGridB, "SetToGridB", "Fit to Grid", tbsButton, 60}};
    for (const auto& b : buttons) {
        b.Button = new TToolButton(this);
        b.Button->SetName(QString::fromLatin1(b.Name));
        b.Button->SetHint(QString::fromLatin1(b.Hint));
        b.Button->SetStyle(b.Style);
        b.Button->SetParent(StandardTB);
        b.Button->SetImageIndex(b.Image);
    }
    // A check button has already flipped by the time of its click, so the new state is read back
    // from it.
    ShowGridB->OnClick = [this](TObject*) {
        EnterCommand(ckShows);
        SetShowGrid(ShowGridB->GetDown());
    };
    AlignToGridB->OnClick = [this](TObject*) {
        EnterCommand(ckShows);
        SetGridAlign(AlignToGridB->GetDown());
    };
    SetToGridB->SetTag(TzmoDesignerFormat::FitToGridTag);
    // Fit to Grid moves objects, so it goes through ToolButtonClick as a change, while the two
    // buttons above only alter the view.
    SetToGridB->OnClick = [this](TObject* Sender) { ToolButtonClick(Sender); };
    // The scale box ends the toolbar.
    ScaleCB->SetParent(nullptr);
    // Taking the parent away and setting it again places the box behind the buttons just made.
    ScaleCB->SetParent(StandardTB);
    ScaleCB->SetHint(QStringLiteral("Zoom"));
    ScaleCB->OnSelect = [this](TObject*) { ScaleCBClick(); };
}

// Pairs each command name with its window. The order must match the item names in
// CreateViewCommands, which uses one index for both. A window not made yet is null, so callers ask
// again when they need it instead of keeping the list.
std::vector<std::pair<const char*, TControl*>> TzmoDesignerForm::ToolbarEntries() const
{
    return {{"StandardTBCmd", StandardTB}, {"TextTBCmd", TextTB},     {"FrameTBCmd", FrameTB},
            {"AlignTBCmd", AlignTB},       {"ExtraTBCmd", ExtraToolsTB}, {"InspectorTBCmd", Inspector},
            {"DataTreeTBCmd", DataTree},   {"ReportTreeTBCmd", ReportTree}};
}

void TzmoDesignerForm::CreateViewCommands(TMenuItem* View)
{
    TMenuItem* toolbars = NewItem(View, "ToolbarsMI", NewAction("ToolbarsCmd"));
    // Opening the submenu: each entry is checked when its window shows.
    toolbars->OnClick = [this](TObject*) {
        // A window can be shown or hidden without its command, so the marks are taken from the
        // windows themselves.
        for (const auto& [name, window] : ToolbarEntries())
            static_cast<TCustomAction*>(FindComponent(QString::fromLatin1(name)))
                ->SetChecked(window && window->GetVisible());
    };
    // Flips the named action's check mark and answers the new state.
    const auto toggled = [this](const char* Name) {
        auto* action = static_cast<TCustomAction*>(FindComponent(QString::fromLatin1(Name)));
        action->SetChecked(!action->GetChecked());
        return action->GetChecked();
    };
    // Runs parallel to ToolbarEntries: a toolbar added there needs its item name here at the same
    // place.
    const char* items[] = {"StandardMI", "TextMI",      "FrameMI",    "AlignmentMI",
                           "ExtraToolsMI", "InspectorMI", "DataTreeMI", "ReportTreeMI"};
    const auto entries = ToolbarEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        // This points to a string literal, so the handler below can keep it after the local list
        // is gone.
        const char* name = entries[i].first;
        // The tool windows are made after the menus: the entry is looked up
        // when the command runs.
        TAction* action = NewAction(name, [this, toggled, name, i] {
            const bool visible = toggled(name);
            // Without a window only the check mark changes, and opening the submenu corrects it.
            if (TControl* window = ToolbarEntries()[i].second)
                window->SetVisible(visible);
        });
        // As a string_view the text is compared, not the pointer.
        if (std::string_view(name) == "InspectorTBCmd")
            action->SetShortCut(ShortCut(VK_F11, {}));
        NewItem(toolbars, items[i], action);
    }
    NewItem(View, "RulersLineMI")->SetCaption(QStringLiteral("-"));
    // The mark is flipped first and the new state handed to the setter, which sets the mark again.
    // That way a call of the setter from code keeps the menu right too.
    NewItem(View, "RulersMI", NewAction("ShowRulersCmd", [this, toggled] { SetShowRulers(toggled("ShowRulersCmd")); }));
    NewItem(View, "GuidesMI", NewAction("ShowGuidesCmd", [this, toggled] { SetShowGuides(toggled("ShowGuidesCmd")); }));
    // Made without an action; CreatePageControls gives it its click and so has to run later.
    NewItem(View, "DeleteGuidesMI");
    NewItem(View, "OptionsLineMI")->SetCaption(QStringLiteral("-"));
    NewItem(View, "OptionsMI", NewAction("OptionsCmd", [this] { OptionsCmdExecute(); }));
}

// After the options dialog a dialog page keeps the dialog grid, and the
// views are drawn again.
void TzmoDesignerForm::OptionsCmdExecute()
{
    TzmoOptionsEditor dialog(this);
    dialog.ShowModal();
    // SetPage gives type 3 to dialog pages only.
    if (FWorkspace->GridType == 3) {
        FWorkspace->GridX = Grid4;
        FWorkspace->GridY = Grid4;
    }
    FWorkspace->Invalidate();
    FCodeEditor->Invalidate();
}

void TzmoDesignerForm::CreateStatusBar()
{
    // Must exist before SetUnits runs, which uses FStatus without testing it.
    FStatus = std::make_unique<TzmoDesignerStatus>(StatusBar);
    StatusBar->OnDrawPanel = [this](TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect) {
        StatusBarDrawPanel(Bar, Panel, Rect);
    };
    StatusBar->OnDblClick = [this](TObject*) { StatusBarDblClick(); };
}

// ---------------------------------------------------------------------------
// The formatting toolbars (TzmoDesignerFormat)

void TzmoDesignerForm::UpdateStyles() { FFormat->UpdateStyles(); }

// The controls' own changes while UpdateControls shows the selection are
// no commands.
void TzmoDesignerForm::ToolButtonClick(TObject* Sender)
{
    // Updating is tested first: EnterCommand would end an edit and commit the inspector's value,
    // which must not happen while the controls are merely being filled.
    if (!FFormat->Updating() && EnterCommand(ckChanges))
        FFormat->Apply(Sender);
}

void TzmoDesignerForm::FontColorBClick(TObject* Sender)
{
    // When the command is refused the colour is not even asked for.
    if (EnterCommand(ckChanges))
        FFormat->PickColor(static_cast<TToolButton*>(Sender));
}

void TzmoDesignerForm::FrameStyleBClick(TObject* Sender)
{
    if (EnterCommand(ckChanges))
        FFormat->PickFrameStyle(static_cast<TToolButton*>(Sender));
}

void TzmoDesignerForm::HighlightBClick(TObject*)
{
    if (EnterCommand(ckChanges))
        FFormat->EditHighlight();
}

// ---------------------------------------------------------------------------
// View settings

void TzmoDesignerForm::SetShowGrid(bool Value)
{
    // Field, button and workspace are set together, so a call from code leaves the button showing
    // the same state as a click does.
    ShowGrid = Value;
    ShowGridB->SetDown(Value);
    FWorkspace->SetShowGrid(Value);
}

void TzmoDesignerForm::SetGridAlign(bool Value)
{
    GridAlign = Value;
    AlignToGridB->SetDown(Value);
    FWorkspace->GridAlign = Value;
}

void TzmoDesignerForm::SetShowRulers(bool Value)
{
    ShowRulers = Value;
    // The action is found by name, so the View commands must have been created before this setting
    // is applied.
    static_cast<TCustomAction*>(FindComponent(QStringLiteral("ShowRulersCmd")))->SetChecked(Value);
    TopRuler->SetVisible(Value);
    LeftRuler->SetVisible(Value);
}

void TzmoDesignerForm::SetShowGuides(bool Value)
{
    ShowGuides = Value;
    static_cast<TCustomAction*>(FindComponent(QStringLiteral("ShowGuidesCmd")))->SetChecked(Value);
    static_cast<TDesignerWorkspace*>(FWorkspace)->SetShowGuides(Value);
}

void TzmoDesignerForm::SetToolsColor(TColor C)
{
    ToolsColor = C;
    if (Inspector)
        Inspector->SetColor(C);
    // The trees take it for their tree views.
    if (auto* dataTree = dynamic_cast<TzmoDataTreeForm*>(DataTree))
        dataTree->SetColor(C);
    // The cast yields null for a window not made yet, which is then passed over.
    if (auto* reportTree = dynamic_cast<TzmoReportTreeForm*>(ReportTree))
        reportTree->SetColor(C);
    if (auto* watches = dynamic_cast<TzmoWatchForm*>(WatchWindow))
        watches->SetColor(C);
}

// A dialog page keeps its own colour.
void TzmoDesignerForm::SetWorkspaceColor(TColor C)
{
    // Kept even while a dialog page is shown. SetPage applies it when a report or data page comes
    // next.
    WorkspaceColor = C;
    if (!ObjectCast<TzmoDialogPage>(Page))
        FWorkspace->SetColor(C);
}

// ---------------------------------------------------------------------------
// Scale and units

void TzmoDesignerForm::SetScale(Extended S)
{
    // Automatic scrolling is off while scale and page size change one after the other, so the box
    // does not react to the states in between. The setting found here is put back at the end.
    const bool autoScroll = ScrollBox->GetAutoScroll();
    ScrollBox->SetAutoScroll(false);
    // No scale, or none that can be drawn, is the full size; a scale too
    // small to draw is the smallest, as a ruler ticks every unit it shows.
    if (!(S > 0))
        S = 1;
    // NaN fails the test above and has become 1 by now; std::clamp alone would have passed it
    // through.
    S = std::clamp(S, MinScale, MaxScale);
    Scale = S;
    TopRuler->SetScale(S);
    LeftRuler->SetScale(S);
    if (FWorkspace)
        FWorkspace->SetScale(S);
    // The box shows whole percents while Scale keeps the exact value: 0.756 appears as 76%.
    ScaleCB->SetText(IntToStr(Round(S * 100)) + QStringLiteral("%"));
    // Lays the page out after the new scale is in place, which also takes the scroll bars back to
    // zero.
    UpdatePageDimensions();
    ScrollBox->SetAutoScroll(autoScroll);
}

// Sets the units in use for the page shown: 0 cm, 1 inches, 2 pixels, 3 characters. The user's
// lasting choice is Units, which this leaves alone, so SetPage can switch to pixels or characters
// for a page and later return to it.
void TzmoDesignerForm::SetUnits(Integer U)
{
    CurrentUnits = U;
    FStatus->ShowUnits(U);
    TopRuler->SetUnits(TzmoRulerUnits(U));
    LeftRuler->SetUnits(TzmoRulerUnits(U));
    // The status bar and the rulers take the units even before there is a workspace; the grid
    // needs one.
    if (!FWorkspace)
        return;
    struct TGrid {
        Byte Type;
        Extended X, Y;
    };
    // Steps are turned into pixels: a Grid1 of 0.1 cm is 3.78 pixels, a Grid2 of 0.1 inch is 9.6.
    // Grid3 already is in pixels, and characters use the fixed cell of 9.6 by 17.
    const TGrid grid = U == 0   ? TGrid{1, Grid1 * 37.7953, Grid1 * 37.7953}
                       : U == 1 ? TGrid{2, Grid2 * 96, Grid2 * 96}
                       : U == 2 ? TGrid{0, Grid3, Grid3}
                                : TGrid{4, 9.6, 17};
    FWorkspace->GridX = grid.X;
    FWorkspace->GridY = grid.Y;
    // The type also tells others what is shown: StatusBarDblClick refuses to change units at 4.
    // SetPage overrides the type for dialog and data pages after this call.
    FWorkspace->SetGridType(grid.Type);
    // Bands are laid out only once the new step and type are set.
    FWorkspace->AdjustBands();
    if (FWorkspace->SelectedCount() > 0)
        SelectionChanged(this);
}

// Takes the zoom from the box. Entries 6 and 7 are computed from the window and paper sizes, and
// only for a report page; any other entry or typed text is read as a percentage.
void TzmoDesignerForm::ScaleCBClick()
{
    EnterCommand(ckShows);
    auto* page = ObjectCast<TzmoReportPage>(Page);
    const Integer width = ScrollBox->GetWidth(), height = ScrollBox->GetHeight();
    String text;
    if (page && ScaleCB->GetItemIndex() == 6) {
        // Fits the paper's width and leaves 40 pixels free. A box 1000 wide and paper of 210 mm,
        // 793.7 pixels, give 960 / 793.7, so 121.
        text = IntToStr(Round((width - 40) / (page->GetPaperWidth() * 96 / 25.4) * 100));
    } else if (page && ScaleCB->GetItemIndex() == 7) {
        const Extended w = width - 20, h = height - 20;
        const Extended pw = Round(page->GetPaperWidth() * 96 / 25.4);
        const Extended ph = Round(page->GetPaperHeight() * 96 / 25.4);
        // Fits the whole page by taking the smaller ratio. In a box of 1000 by 600, paper of 794
        // by 1123 pixels gives 1.23 across and 0.52 down, so 52.
        text = IntToStr(h / ph > w / pw ? Round(w / pw * 100) : Round(h / ph * 100));
    } else {
        text = ScaleCB->GetText();
    }
    // The sign becomes a space and then all spaces go, so "75 %" is read as 75.
    text.replace(u'%', u' ');
    text.remove(u' ');
    // An empty box leaves the scale as it was.
    if (text.isEmpty())
        return;
    SetScale(zmoStrToFloat(text) / 100);
    // SetScale has written the rounded percentage; this puts the entered figure back, so 33.3
    // stays 33.3% and does not turn into 33%.
    ScaleCB->SetText(text + QStringLiteral("%"));
    // The focus leaves the box, so the next keys do not change the zoom.
    if (ScrollBox->CanFocus())
        ScrollBox->SetFocus();
}

// Turns millimetres into the units in use. 25.4 mm is 2.54 cm, 1 inch, 96 pixels, 10 characters
// across or, from 5.6, 6 lines down. Horizontal matters for characters only, as their cell is not
// square.
Extended TzmoDesignerForm::ToUnits(Extended Value, bool Horizontal) const
{
    switch (CurrentUnits) {
    case 0:
        return Value / 10;
    case 1:
        return Value / 25.4;
    case 2:
        return Value * 96 / 25.4;
    default:
        return Round(Value * PixelsPerCm / 10 / (Horizontal ? CharWidth : CharHeight));
    }
}

Extended TzmoDesignerForm::FromUnits(Extended Value, bool Horizontal) const
{
    switch (CurrentUnits) {
    case 0:
        return Value * 10;
    case 1:
        return Value * 25.4;
    case 2:
        return Value / 96 * 25.4;
    default:
        return Round(Value) * (Horizontal ? CharWidth : CharHeight) / (PixelsPerCm / 10);
    }
}

// A double click on the units panel: cm, inches, pixels, then cm again;
// dialog and character grids keep their units.
void TzmoDesignerForm::StatusBarDblClick()
{
    EnterCommand(ckShows);
    // Only a press on the units panel counts; a double click elsewhere on the bar ends here.
    if (!FStatus->PressedOnUnits())
        return;
    const Byte grid = FWorkspace->GridType;
    // SetPage gives 3 to dialog pages, SetUnits gives 4 for characters.
    if (grid == 3 || grid == 4)
        return;
    SetUnits(CurrentUnits == 0 ? 1 : CurrentUnits == 1 ? 2 : 0);
    // SetUnits changes only the units in use, so the choice is stored here to last beyond the next
    // change of page.
    Units = CurrentUnits;
}

// ---------------------------------------------------------------------------
// The status bar

void TzmoDesignerForm::NotifyPosition(const TzmoPositionRect& R)
{
    // The factor from pixels to the units in use: 96 pixels are 2.54 cm, 1 inch or 10 characters
    // across.
    const auto factor = [this](bool Horizontal) {
        switch (CurrentUnits) {
        case 0:
            return Extended(1 / PixelsPerCm);
        case 1:
            return Extended(1.0 / 96);
        case 2:
            return Extended(1);
        default:
            return Extended(1 / (Horizontal ? CharWidth : CharHeight));
        }
    };
    const TzmoWorkspaceMode mode = FWorkspace->Mode;
    const bool scaling = mode == wmScale;
    Extended left = R.Left * factor(true), top = R.Top * factor(false);
    // While scaling, Width and Height hold factors and not lengths, so no unit applies to them.
    Extended width = scaling ? R.Width : R.Width * factor(true);
    Extended height = scaling ? R.Height : R.Height * factor(false);
    // A position in characters counts whole cells: 100 pixels across are 10.4 characters and show
    // as 10.
    if (CurrentUnits == 3)
        for (Extended* value : {&left, &top, &width, &height})
            *value = Trunc(*value);
    const auto pair = [](Extended A, Extended B) { return Format(QStringLiteral("%f; %f"), {A, B}); };
    String position, size, scale;
    const bool inserting = mode == wmInsertObject || mode == wmInsertLine;
    // During a drag or an insertion the mode decides which texts are filled. In a mode not named
    // here all three stay empty, which clears the panels.
    if (FWorkspace->ButtonDown || inserting) {
        if (mode == wmMove || mode == wmSize || mode == wmBandEdge || inserting) {
            position = pair(left, top);
            size = pair(width, height);
        } else if (scaling) {
            position = pair(left, top);
            // A factor of 1.5 is shown as 150. The percent sign is passed as an argument because
            // it would start a format code in the pattern.
            scale = Format(QStringLiteral("%s%f; %s%f"),
                           {QStringLiteral("%"), width * 100, QStringLiteral("%"), height * 100});
        }
    } else {
        position = pair(left, top);
        // The count is tested first, so item 0 is not read from an empty list. With the page
        // itself selected only the position is shown.
        if (SelectedObjects()->GetCount() == 0 || SelectedObjects()->GetItems(0) != Page)
            size = pair(width, height);
    }
    FStatus->ShowPosition(position, size, scale);
    // The rulers' markers, in the rulers' units like the texts; their white
    // strips stay the page's.
    LeftRuler->SetPosition(top);
    TopRuler->SetPosition(left);
    // The code page has no object position, so its own is shown instead, after the texts above
    // have been set.
    if (!Page)
        UpdateCodePosition();
}

void TzmoDesignerForm::StatusBarDrawPanel(TStatusBar*, TStatusPanel*, const TRect& Rect) { FStatus->DrawPanel(Rect); }

// ---------------------------------------------------------------------------
// Command state

namespace {

// What the enabled states depend on: the selection's first object and
// count, the page shown (none: the code page).
struct TCommandState {
    // A snapshot taken for one question. The rules read it and do not keep it, so the pointers
    // need to hold only during the call.
    const TzmoDesignerForm* Form;
    TzmoComponent* First;
    Integer Count;
    TzmoPage* Page;
    bool CodePage() const { return Page == nullptr; }
    // On the code page with nothing selected both pointers are null; the first test keeps that
    // from counting as a selected page.
    bool FirstIsPage() const { return First && First == Page; }
    bool DeleteLike() const { return !CodePage() && Count > 0 && !FirstIsPage(); }
    bool PreviewPageMode() const { return Form->IsPreviewDesigner; }
};

// A tool button that gets disabled is also released.
void EnableButton(TToolButton* Button, bool Value)
{
    Button->SetEnabled(Value);
    if (!Value)
        Button->SetDown(false);
}

using TCommandRule = std::function<bool(const TCommandState&)>;

// An action: what it does to the report, and when it is offered besides
// (none: always).
struct TCommand {
    // ckChanges is refused while ChangesAllowed is false, ckShows is not. An action that alters
    // the report or its objects in any way belongs to the first.
    TzmoCommandKind Kind;
    TCommandRule Rule;
};

// The restriction is looked up when the rule is asked, not when the table is built, so one set
// later still takes effect.
TCommandRule Allowed(TzmoDesignerRestriction Restriction)
{
    return [Restriction](const TCommandState&) { return TzmoDesignerForm::IsAllowed(Restriction); };
}

// Every action of the window, by its name.
const std::map<std::string_view, TCommand>& Commands()
{
    const auto deleteLike = [](const TCommandState& s) { return s.DeleteLike(); };
    // The report stands in the object list beside the page and can be the first one selected, but
    // it cannot be grouped.
    const auto grouping = [](const TCommandState& s) { return s.DeleteLike() && !ObjectCast<TzmoReport>(s.First); };
    // Built on the first call and shared from then on. The keys are views of string literals, so
    // they stay valid as long as the table does. An action added to the window needs an entry here
    // under its exact name.
    static const std::map<std::string_view, TCommand> commands = {
        {"UndoCmd",
         {ckChanges,
          [](const TCommandState& s) { return s.CodePage() || (!s.PreviewPageMode() && s.Form->UndoAvailable()); }}},
        {"RedoCmd",
         {ckChanges,
          [](const TCommandState& s) {
              // The code page offers Undo but not Redo, whose count belongs to the report's own
              // undo buffer.
              return !s.CodePage() && !s.PreviewPageMode() && s.Form->UndoBuffer()->RedoCount() > 0;
          }}},
        {"CutCmd", {ckChanges, [](const TCommandState& s) { return s.CodePage() || !s.FirstIsPage(); }}},
        {"CopyCmd", {ckShows, [](const TCommandState& s) { return s.CodePage() || !s.FirstIsPage(); }}},
        {"PasteCmd", {ckChanges, [](const TCommandState& s) { return s.CodePage() || s.Form->PasteAvailable; }}},
        {"DeleteCmd", {ckChanges, deleteLike}},
        {"DeletePageCmd",
         {ckChanges,
          [](const TCommandState& s) {
              // With three pages or more, at least two remain after the deletion. The code page, a
              // data page and an inherited page are refused.
              return TzmoDesignerForm::IsAllowed(drDontDeletePage) && s.Form->Report->PagesCount() >= 3 &&
                     s.Page && !ObjectCast<TzmoDataPage>(s.Page) && !s.Page->IsAncestor();
          }}},
        {"SelectAllCmd",
         {ckShows, [](const TCommandState& s) { return s.CodePage() || s.Form->Objects()->GetCount() > 2; }}},
        {"GroupCmd", {ckChanges, grouping}},
        {"UngroupCmd", {ckChanges, grouping}},
        {"EditCmd", {ckChanges, [](const TCommandState& s) { return !s.CodePage() && s.Count == 1; }}},
        {"FindCmd", {ckShows, nullptr}},
        {"ReplaceCmd", {ckChanges, nullptr}},
        // In replace mode Find Next replaces.
        {"FindNextCmd", {ckChanges, [](const TCommandState& s) { return s.Form->Search()->FindNextEnabled(); }}},
        {"BringToFrontCmd", {ckChanges, deleteLike}},
        {"SendToBackCmd", {ckChanges, deleteLike}},
        {"NewItemCmd", {ckChanges, Allowed(drDontCreateReport)}},
        {"NewReportCmd", {ckChanges, Allowed(drDontCreateReport)}},
        {"NewPageCmd", {ckChanges, Allowed(drDontCreatePage)}},
        {"NewDialogCmd", {ckChanges, Allowed(drDontCreatePage)}},
        {"OpenCmd", {ckChanges, Allowed(drDontLoadReport)}},
        // Saving copies the editor's lines into the script a paused run
        // still uses.
        {"SaveCmd",
         {ckChanges,
          [](const TCommandState& s) { return s.Form->GetModified() && TzmoDesignerForm::IsAllowed(drDontSaveReport); }}},
        {"SaveAsCmd", {ckChanges, Allowed(drDontSaveReport)}},
        // The end of a preview puts the report back: every object is made
        // anew.
        {"PreviewCmd", {ckChanges, Allowed(drDontPreviewReport)}},
        {"PageSettingsCmd",
         {ckChanges,
          [](const TCommandState& s) {
              // A dot matrix page passes as well, since its class derives from TzmoReportPage.
              return ObjectCast<TzmoReportPage>(s.Page) && TzmoDesignerForm::IsAllowed(drDontChangePageOptions);
          }}},
        {"ExitCmd", {ckShows, nullptr}},
        {"ReportDataCmd", {ckChanges, Allowed(drDontEditReportData)}},
        {"VariablesCmd", {ckChanges, Allowed(drDontEditVariables)}},
        {"ReportOptionsCmd", {ckChanges, Allowed(drDontChangeReportOptions)}},
        {"ToolbarsCmd", {ckShows, nullptr}},
        {"StandardTBCmd", {ckShows, nullptr}},
        {"TextTBCmd", {ckShows, nullptr}},
        {"FrameTBCmd", {ckShows, nullptr}},
        {"AlignTBCmd", {ckShows, nullptr}},
        {"ExtraTBCmd", {ckShows, nullptr}},
        {"InspectorTBCmd", {ckShows, nullptr}},
        {"DataTreeTBCmd", {ckShows, nullptr}},
        {"ReportTreeTBCmd", {ckShows, nullptr}},
        {"ShowRulersCmd", {ckShows, nullptr}},
        {"ShowGuidesCmd", {ckShows, nullptr}},
        // The designer's own settings; a locked workspace does not lay
        // the page out for new units.
        {"OptionsCmd", {ckShows, nullptr}},
        {"HelpContentsCmd", {ckShows, nullptr}},
        {"AboutCmd", {ckShows, nullptr}},
    };
    return commands;
}

const TCommand& CommandOf(const TBasicAction* Action)
{
    // at() throws for a name missing from the table. UpdateEnabledStates asks for the window's
    // actions one after another, so a missing entry shows at the first update.
    return Commands().at(Action->GetName().toStdString());
}

} // namespace

// Called at the start of a command to finish what is still open: the mouse operation, the in-place
// editor and, if changes are allowed, the value typed in the inspector. The answer tells whether
// the command may go on. This work is done even when the answer is false, and ckShows does not get
// false, so those callers can ignore it.
bool TzmoDesignerForm::EnterCommand(TzmoCommandKind Kind)
{
    if (FWorkspace)
        FWorkspace->EndMouseOperation();
    EndInplaceEdit();
    // A typed value is a change too: while a run uses the objects it waits.
    if (ChangesAllowed())
        CommitInspector();
    return Kind == ckShows || ChangesAllowed();
}

// Whether an action may run now, judged by its kind first and then by its rule, if it has one. It
// changes nothing, so it serves both to enable the actions and to check again when one is carried
// out.
bool TzmoDesignerForm::CommandAllowed(const TBasicAction* Action) const
{
    const TCommand& command = CommandOf(Action);
    if (command.Kind == ckChanges && !ChangesAllowed())
        return false;
    const Integer count = SelectedObjects()->GetCount();
    // With nothing selected the rules get a null first object.
    auto* first = count > 0 ? static_cast<TzmoComponent*>(SelectedObjects()->GetItems(0)) : nullptr;
    return !command.Rule || command.Rule({this, first, count, Page});
}

bool TzmoDesignerForm::EnterAction(TBasicAction* Action)
{
    // The order matters: EnterCommand may commit a typed value, and the rule must see the state
    // after that. Save, for example, depends on whether the report is modified.
    return EnterCommand(CommandOf(Action).Kind) && CommandAllowed(Action);
}

// Brings the toolbars, commands, palette and status bar in line with the selection. The updating
// mark is set throughout, so that the controls' own change events are not taken for commands by
// ToolButtonClick. SetPage calls this with an empty selection, so a null first object and a count
// of 0 must be accepted.
void TzmoDesignerForm::UpdateControls()
{
    FFormat->SetUpdating(true);
    const Integer count = SelectedObjects()->GetCount();
    auto* first = count > 0 ? static_cast<TzmoComponent*>(SelectedObjects()->GetItems(0)) : nullptr;
    FFormat->ShowSelection(first, count);
    UpdateEnabledStates(first, count);
    UpdatePaletteState();
    FStatus->ShowSelection(Report, first, count);
    FFormat->SetUpdating(false);
}

// The commands, Fit to Grid, the scale box and the tools.
void TzmoDesignerForm::UpdateEnabledStates(TzmoComponent* First, Integer Count)
{
    // Entries of the list that are not custom actions are left as they are.
    for (Integer i = 0; i < ActionList->ActionCount(); ++i)
        if (auto* action = dynamic_cast<TCustomAction*>(ActionList->Actions(i)))
            action->SetEnabled(CommandAllowed(action));
    const bool changes = ChangesAllowed();
    const bool reportPage = ObjectCast<TzmoReportPage>(Page) != nullptr;
    // Other pages are drawn at full size, so zoom is offered for report pages alone.
    ScaleCB->SetEnabled(reportPage);
    // Fit to Grid moves objects: enabled as Delete is.
    EnableButton(SetToGridB, changes && TCommandState{this, First, Count, Page}.DeleteLike());
    // A tool that does not exist is passed over. One that is disabled is released too, so it does
    // not stay pressed on a page where it cannot work.
    for (const char* tool : {"HandToolB", "ZoomToolB", "TextToolB"})
        if (auto* button = dynamic_cast<TToolButton*>(FindComponent(QString::fromLatin1(tool))))
            EnableButton(button, reportPage);
    // Hidden and not merely disabled, as tab order means something on dialog pages only.
    if (auto* tabOrder = dynamic_cast<TMenuItem*>(FindComponent(QStringLiteral("TabOrderMI"))))
        tabOrder->SetVisible(ObjectCast<TzmoDialogPage>(Page) != nullptr);
    // This item and the next have no entry in the command table, so the test for changes is made
    // here by hand.
    static_cast<TMenuItem*>(FindComponent(QStringLiteral("ReportStylesMI")))
        ->SetEnabled(changes && IsAllowed(drDontChangeReportOptions));
    // The same conditions hold when the item is clicked: its handler enters a change command, and
    // DeleteGuidesCmdExecute returns without a report page.
    static_cast<TMenuItem*>(FindComponent(QStringLiteral("DeleteGuidesMI")))->SetEnabled(changes && reportPage);
}
