/*
 * Edits the options of the designer window through four groups of controls at fixed coordinates.
 * Each showing copies the current settings of the window and its workspace into the controls, and
 * OK writes them back, so LoadSettings and OkClick have to cover the same settings. The controls
 * are the working copy, apart from the two colours, which wait in FWorkspaceColor and FToolsColor.
 * Restoring defaults resets the window first and then takes the same path as OK, which also closes
 * the dialog.
 */
#include "zmoEditOptions.h"

#include "Menus.h"
#include "zmoCtrls.h"
#include "zmoDesgnWorkspace.h"
#include "zmoDesignerWindow.h"
#include "zmoDialogParts.h"
#include "zmoRes.h"
#include "zmoSynMemo.h"
#include "zmoUtils.h"

namespace {

// For these two GridType values the choice of units is locked: LoadSettings disables its controls
// and OkClick leaves the unit settings alone.
constexpr Byte DialogGrid = 3;
constexpr Byte CharacterGrid = 4;
constexpr TColor SwatchFrame = TColor(0x808080);

// A grid step: a number above 0 (a step of 0 would stall the snapping).
Extended ReadGridStep(TEdit* Edit)
{
    const Extended step = zmoEditNumber(Edit);
    // A step of 0.1 passes, 0 and -1 do not. The refusal must not return here, as the next
    // statement would hand the bad step to the caller.
    if (step <= 0)
        zmoRefuseEdit(Edit);
    return step;
}

} // namespace

TzmoOptionsEditor::TzmoOptionsEditor(TzmoDesignerWindow* ADesigner) : TForm(ADesigner), FDesigner(ADesigner)
{
    zmoSetupDialog(this, 3000, 420, 464);
    CreateGridGroup();
    CreateOtherGroup();
    CreateFontsGroup();
    CreateColorsGroup();
    RestoreDefaultsB = AddControl<TButton>(this, this, 8, 432, 120, 25);
    RestoreDefaultsB->SetCaption(ResourceText(3031));
    zmoAddOkCancel(this, OKB, CancelB, 412, 432);
    ColorDialog = new TColorDialog(this);
    RestoreDefaultsB->OnClick = [this](TObject*) { RestoreDefaultsClick(); };
    OKB->OnClick = [this](TObject*) { OkClick(); };
    // Mirroring comes last because it has to find all the controls in place.
    zmoMirrorDialog(this);
}

void TzmoOptionsEditor::CreateGridGroup()
{
    // The radio buttons exclude one another because they share this group box as parent. Each unit
    // has its own step field, so the steps of the units not chosen are kept as well.
    TGroupBox* grid = zmoAddGroup(this, 8, 8, 200, 200, 3001);
    zmoAddKeyLabel(grid, 8, 18, 3002);
    zmoAddKeyLabel(grid, 112, 18, 3003);
    CMRB = zmoAddRadio(grid, 8, 38, 100, 3018);
    CME = zmoAddEdit(grid, 112, 36, 50);
    zmoAddKeyLabel(grid, 168, 40, 3013);
    InchesRB = zmoAddRadio(grid, 8, 64, 100, 3019);
    InchesE = zmoAddEdit(grid, 112, 62, 50);
    zmoAddKeyLabel(grid, 168, 66, 3014);
    PixelsRB = zmoAddRadio(grid, 8, 90, 100, 3020);
    PixelsE = zmoAddEdit(grid, 112, 88, 50);
    zmoAddKeyLabel(grid, 168, 92, 3015);
    zmoAddKeyLabel(grid, 8, 120, 3004);
    DialogFormE = zmoAddEdit(grid, 112, 116, 50);
    zmoAddKeyLabel(grid, 168, 120, 3016);
    ShowGridCB = zmoAddCheck(grid, 8, 150, 184, 3021);
    AlignGridCB = zmoAddCheck(grid, 8, 172, 184, 3022);
}

void TzmoOptionsEditor::CreateOtherGroup()
{
    TGroupBox* other = zmoAddGroup(this, 216, 8, 196, 200, 3005);
    EditAfterInsCB = zmoAddCheck(other, 8, 20, 180, 3023);
    BandsCaptionsCB = zmoAddCheck(other, 8, 42, 180, 3032);
    DropFieldsCB = zmoAddCheck(other, 8, 64, 180, 3029);
    StartupCB = zmoAddCheck(other, 8, 86, 180, 3030);
    FreeBandsCB = zmoAddCheck(other, 8, 108, 180, 3028);
    zmoAddKeyLabel(other, 8, 140, 3012);
    GapE = zmoAddEdit(other, 120, 136, 40);
    zmoAddKeyLabel(other, 166, 140, 3017);
}

void TzmoOptionsEditor::CreateFontsGroup()
{
    TGroupBox* fonts = zmoAddGroup(this, 8, 214, 404, 100, 3006);
    zmoAddKeyLabel(fonts, 8, 22, 3007);
    CodeWindowFontCB = AddFontList(fonts, 18);
    zmoAddKeyLabel(fonts, 290, 22, 3009);
    CodeWindowSizeCB = AddSizeList(fonts, 18);
    zmoAddKeyLabel(fonts, 8, 50, 3008);
    MemoEditorFontCB = AddFontList(fonts, 46);
    zmoAddKeyLabel(fonts, 290, 50, 3010);
    MemoEditorSizeCB = AddSizeList(fonts, 46);
    ObjectFontCB = zmoAddCheck(fonts, 8, 76, 380, 3024);
}

// The list keeps the editable combo style, so LoadSettings can show a stored font name that is not
// among the fonts of this screen.
TComboBox* TzmoOptionsEditor::AddFontList(TWinControl* Parent, Integer Top)
{
    auto* list = AddControl<TComboBox>(Parent, Parent, 100, Top, 180, 21);
    list->SetDropDownCount(12);
    for (const String& font : Screen->Fonts())
        list->GetItems()->Add(font);
    return list;
}

// The sizes are only suggestions: another one can be typed, and OkClick reads it with a lower
// bound of 1.
TComboBox* TzmoOptionsEditor::AddSizeList(TWinControl* Parent, Integer Top)
{
    auto* list = AddControl<TComboBox>(Parent, Parent, 330, Top, 60, 21);
    for (const char* size : {"8", "9", "10", "11", "12", "14"})
        list->GetItems()->Add(QString::fromLatin1(size));
    return list;
}

void TzmoOptionsEditor::CreateColorsGroup()
{
    TGroupBox* colors = zmoAddGroup(this, 8, 320, 404, 104, 3011);
    WorkspaceB = AddControl<TButton>(colors, colors, 8, 18, 100, 25);
    WorkspaceB->SetCaption(ResourceText(3025));
    WorkspacePB = AddControl<TPaintBox>(colors, colors, 116, 20, 162, 22);
    ToolB = AddControl<TButton>(colors, colors, 8, 48, 100, 25);
    ToolB->SetCaption(ResourceText(3026));
    ToolPB = AddControl<TPaintBox>(colors, colors, 116, 50, 162, 22);
    LCDCB = zmoAddCheck(colors, 8, 80, 270, 3027);
    // The colour field goes in by reference, so ChooseColor changes the member itself, and the
    // paint handler below reads the new value at the next repaint.
    WorkspaceB->OnClick = [this](TObject*) { ChooseColor(FWorkspaceColor, WorkspacePB); };
    ToolB->OnClick = [this](TObject*) { ChooseColor(FToolsColor, ToolPB); };
    WorkspacePB->OnPaint = [this](TObject*) { PaintSwatch(WorkspacePB, FWorkspaceColor); };
    ToolPB->OnPaint = [this](TObject*) { PaintSwatch(ToolPB, FToolsColor); };
}

void TzmoOptionsEditor::DoShow()
{
    LoadSettings();
    inherited::DoShow();
}

void TzmoOptionsEditor::LoadSettings()
{
    // Clearing first keeps repeated showings from piling up entries.
    ColorDialog->GetCustomColors()->Clear();
    // An entry is a name, "=" and six hexadecimal digits. ColorToRGB first turns the system colour
    // into a real one, and the zero fill keeps leading zeros: 0xD0C8 gives "00D0C8".
    ColorDialog->GetCustomColors()->Add(QStringLiteral("ColorA=") +
                                        QStringLiteral("%1").arg(ColorToRGB(clBtnFace), 6, 16, QLatin1Char('0')).toUpper());

    TzmoDesignerWorkspace* workspace = FDesigner->Workspace();
    const bool unitsShown = workspace->GridType != DialogGrid && workspace->GridType != CharacterGrid;
    // The enabled state set here is also the flag that OkClick tests through CMRB.
    for (TWinControl* control : std::initializer_list<TWinControl*>{CMRB, InchesRB, PixelsRB, CME, InchesE, PixelsE})
        control->SetEnabled(unitsShown);

    // The numbers 0, 1 and 2 for the three units must match those OkClick passes to SetUnits.
    CMRB->SetChecked(FDesigner->Units == 0);
    InchesRB->SetChecked(FDesigner->Units == 1);
    PixelsRB->SetChecked(FDesigner->Units == 2);
    CME->SetText(FloatToStr(FDesigner->Grid1));
    InchesE->SetText(FloatToStr(FDesigner->Grid2));
    PixelsE->SetText(FloatToStr(FDesigner->Grid3));
    DialogFormE->SetText(FloatToStr(FDesigner->Grid4));
    ShowGridCB->SetChecked(FDesigner->ShowGrid);
    AlignGridCB->SetChecked(FDesigner->GridAlign);
    EditAfterInsCB->SetChecked(FDesigner->EditAfterInsert);
    BandsCaptionsCB->SetChecked(workspace->ShowBandCaptions);
    DropFieldsCB->SetChecked(FDesigner->DropFields);
    StartupCB->SetChecked(FDesigner->ShowStartup);
    auto* connections = dynamic_cast<TMenuItem*>(FDesigner->FindComponent(QStringLiteral("ConnectionsMI")));
    // The box shows only if the connections menu item exists and is visible. A hidden box still
    // gets the current value above, so OkClick writes it back unchanged.
    StartupCB->SetVisible(connections && connections->GetVisible());
    FreeBandsCB->SetChecked(workspace->FreeBands);
    GapE->SetText(IntToStr(workspace->BandsGap));
    CodeWindowFontCB->SetText(FDesigner->ScriptFontName);
    CodeWindowSizeCB->SetText(IntToStr(FDesigner->ScriptFontSize));
    MemoEditorFontCB->SetText(FDesigner->MemoFontName);
    MemoEditorSizeCB->SetText(IntToStr(FDesigner->MemoFontSize));
    ObjectFontCB->SetChecked(FDesigner->UseObjectFont);
    // Both colours are copied so that Cancel can drop a new choice without the window having
    // changed.
    FWorkspaceColor = FDesigner->WorkspaceColor;
    FToolsColor = FDesigner->ToolsColor;
    LCDCB->SetChecked(workspace->GridLCD);
}

void TzmoOptionsEditor::ChooseColor(TColor& Color, TPaintBox* Swatch)
{
    ColorDialog->SetColor(Color);
    // Cancelling the colour dialog leaves both the colour and the swatch as they were.
    if (ColorDialog->Execute()) {
        Color = ColorDialog->GetColor();
        Swatch->Invalidate();
    }
}

void TzmoOptionsEditor::PaintSwatch(TPaintBox* Swatch, TColor Color)
{
    TCanvas* canvas = Swatch->GetCanvas();
    canvas->GetPen()->SetColor(SwatchFrame);
    canvas->GetBrush()->SetColor(Color);
    // The size belongs to the paint boxes of 162 by 22 made in CreateColorsGroup; change them
    // together.
    canvas->Rectangle(0, 0, 161, 21);
}

void TzmoOptionsEditor::OkClick()
{
    TzmoDesignerWorkspace* workspace = FDesigner->Workspace();
    FDesigner->Grid4 = ReadGridStep(DialogFormE);
    // Locked fields are not read at all: a bad number in one could not be corrected by the user
    // and would block OK.
    if (CMRB->GetEnabled()) {
        FDesigner->Grid1 = ReadGridStep(CME);
        FDesigner->Grid2 = ReadGridStep(InchesE);
        FDesigner->Grid3 = ReadGridStep(PixelsE);
        FDesigner->SetUnits(CMRB->GetChecked() ? 0 : InchesRB->GetChecked() ? 1 : 2);
        // Units takes what the window reports after the switch, not what was asked for.
        FDesigner->Units = FDesigner->CurrentUnits;
    }
    FDesigner->SetShowGrid(ShowGridCB->GetChecked());
    FDesigner->SetGridAlign(AlignGridCB->GetChecked());
    FDesigner->EditAfterInsert = EditAfterInsCB->GetChecked();
    workspace->SetShowBandCaptions(BandsCaptionsCB->GetChecked());
    FDesigner->DropFields = DropFieldsCB->GetChecked();
    FDesigner->ShowStartup = StartupCB->GetChecked();
    workspace->FreeBands = FreeBandsCB->GetChecked();
    workspace->BandsGap = zmoEditInteger(GapE);
    FDesigner->ScriptFontName = CodeWindowFontCB->GetText();
    FDesigner->ScriptFontSize = zmoEditInteger(CodeWindowSizeCB, 1);
    // The existing code editor needs the font as well, since storing the name and size does not
    // change what it already displays.
    FDesigner->CodeEditor()->GetFont()->SetName(FDesigner->ScriptFontName);
    FDesigner->CodeEditor()->GetFont()->SetSize(FDesigner->ScriptFontSize);
    FDesigner->MemoFontName = MemoEditorFontCB->GetText();
    FDesigner->MemoFontSize = zmoEditInteger(MemoEditorSizeCB, 1);
    FDesigner->UseObjectFont = ObjectFontCB->GetChecked();
    FDesigner->SetWorkspaceColor(FWorkspaceColor);
    FDesigner->SetToolsColor(FToolsColor);
    workspace->GridLCD = LCDCB->GetChecked();
    // Comes last, so a number refused on the way leaves the dialog open for correction.
    SetModalResult(mrOk);
}

// The window takes its built-in defaults, then the values this dialog
// shows: what stays of the defaults is what the dialog does not show.
void TzmoOptionsEditor::RestoreDefaultsClick()
{
    // The reset takes effect at once, before a control is read. If OkClick then refuses a number,
    // the settings it has not yet written stay at their defaults, and Cancel does not bring the
    // old ones back.
    FDesigner->LoadSettings(true, false);
    OkClick();
}
