// The designer options dialog: units and grid steps, grid display and
// snapping, the code and memo editor fonts, the workspace and tool-window
// colours and band placement.
#pragma once

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

class TzmoDesignerWindow;

// Created with the designer window as owner and shown modally; OK (and
// Restore defaults, which closes with OK) has written the settings into
// the window.
class TzmoOptionsEditor : public TForm {
    T_CLASS(TzmoOptionsEditor, TForm)
public:
    explicit TzmoOptionsEditor(TzmoDesignerWindow* ADesigner);

    TRadioButton *CMRB, *InchesRB, *PixelsRB;
    TEdit *CME, *InchesE, *PixelsE, *DialogFormE;
    TCheckBox *ShowGridCB, *AlignGridCB;
    TCheckBox *EditAfterInsCB, *BandsCaptionsCB, *DropFieldsCB, *StartupCB, *FreeBandsCB;
    TEdit* GapE;
    TComboBox *CodeWindowFontCB, *CodeWindowSizeCB, *MemoEditorFontCB, *MemoEditorSizeCB;
    TCheckBox* ObjectFontCB;
    TButton *WorkspaceB, *ToolB;
    TPaintBox *WorkspacePB, *ToolPB;
    TCheckBox* LCDCB;
    TButton* RestoreDefaultsB;
    TButton *OKB, *CancelB;
    TColorDialog* ColorDialog;

protected:
    void DoShow() override;

private:
    void CreateGridGroup();
    void CreateOtherGroup();
    void CreateFontsGroup();
    void CreateColorsGroup();
    TComboBox* AddFontList(TWinControl* Parent, Integer Top);
    TComboBox* AddSizeList(TWinControl* Parent, Integer Top);
    void LoadSettings();
    void ChooseColor(TColor& Color, TPaintBox* Swatch);
    void PaintSwatch(TPaintBox* Swatch, TColor Color);
    // Writes the settings in the dialog's order; a bad number stops it
    // with the earlier ones written.
    void OkClick();
    void RestoreDefaultsClick();

    TzmoDesignerWindow* FDesigner;
    TColor FWorkspaceColor = clWindow;
    TColor FToolsColor = clWindow;
};
