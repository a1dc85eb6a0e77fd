// The preview's dialog for the paper size, orientation and margins of a
// page.
#pragma once

#include "ExtCtrls.h"
#include "zmoClassRoot.h"

// The current printer lays out the named paper in Orientation; Width and
// Height (millimetres) become the paper's size. A custom size keeps the
// given values, exchanged when they were shown in the other orientation;
// ShownOrientation becomes Orientation.
void zmoLayOutPaper(const String& PaperName, TPrinterOrientation Orientation, TPrinterOrientation& ShownOrientation,
                    Extended& Width, Extended& Height);

// The caller sets Page and Report and shows the dialog modally; OK has
// changed the page, and ApplyToAll tells whether the settings are meant for
// every page of the report.
class TzmoPageSettingsForm : public TForm {
    T_CLASS(TzmoPageSettingsForm, TForm)
public:
    explicit TzmoPageSettingsForm(TComponent* AOwner);

    bool ApplyToAll() const { return ApplyToAllRB->GetChecked(); }

    TzmoReportPage* Page = nullptr;
    TzmoReport* Report = nullptr;
    // 0 centimetres, 1 inches, 2 pixels, 3 characters: the designer's unit.
    Byte Units = 0;
    bool SyncingControls = false;

    TGroupBox* SizeL;
    TComboBox* SizeCB;
    TLabel* WidthL;
    TEdit* WidthE;
    TLabel* HeightL;
    TEdit* HeightE;
    TLabel* UnitL1;
    TLabel* UnitL2;
    TGroupBox* OrientationL;
    TRadioButton* PortraitRB;
    TRadioButton* LandscapeRB;
    TImage* PortraitImg;
    TImage* LandscapeImg;
    TGroupBox* MarginsL;
    TLabel* LeftL;
    TLabel* TopL;
    TLabel* RightL;
    TLabel* BottomL;
    TEdit* MarginLeftE;
    TEdit* MarginTopE;
    TEdit* MarginRightE;
    TEdit* MarginBottomE;
    TLabel* UnitL3;
    TLabel* UnitL4;
    TLabel* UnitL5;
    TLabel* UnitL6;
    TGroupBox* OtherL;
    TRadioButton* ApplyToCurRB;
    TRadioButton* ApplyToAllRB;
    TButton* OKB;
    TButton* CancelB;

protected:
    void DoShow() override;

private:
    TPrinterOrientation ChosenOrientation() const;
    // Millimetres from an edit in the display unit; raises for bad text.
    Extended EditToMM(TEdit* Edit) const;
    void ShowMM(TEdit* Edit, Extended MM) const;
    // A size or orientation was chosen: the printer lays out the paper and
    // the edits show its size.
    void SizeOrOrientationChanged();
    void OrientationClicked();
    void SizeTyped();
    void ShowOrientationPicture();
    void OkClicked();

    // The orientation the edits show the size in.
    TPrinterOrientation FShownOrientation = poPortrait;
};
