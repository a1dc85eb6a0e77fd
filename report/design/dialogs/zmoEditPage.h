// The page options dialog: paper, orientation, margins, paper trays,
// columns and the other options of a report page, lengths shown in the
// designer's units.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Printers.h"
#include "StdCtrls.h"

class TzmoDesignerWindow;
class TzmoReportPage;

// Created with the designer window as owner and shown modally; OK has put
// the values into the designer's current page and into the page of every
// subreport object on it.
class TzmoPageEditorForm : public TForm {
    T_CLASS(TzmoPageEditorForm, TForm)
public:
    explicit TzmoPageEditorForm(TzmoDesignerWindow* ADesigner);

    TPageControl* PageControl;
    TTabSheet* PaperTS;
    TTabSheet* OtherTS;
    TComboBox* SizeCB;
    TEdit* WidthE;
    TEdit* HeightE;
    TRadioButton* PortraitRB;
    TRadioButton* LandscapeRB;
    TImage* PortraitImg;
    TImage* LandscapeImg;
    TEdit* MarginLeftE;
    TEdit* MarginTopE;
    TEdit* MarginRightE;
    TEdit* MarginBottomE;
    TComboBox* Tray1CB;
    TComboBox* Tray2CB;
    TEdit* ColumnsNumberE;
    TUpDown* UpDown1;
    TEdit* ColumnWidthE;
    TMemo* ColumnPositionsM;
    TCheckBox* PrintOnPrevCB;
    TCheckBox* MirrorMarginsCB;
    TCheckBox* LargeHeightCB;
    TCheckBox* EndlessWidthCB;
    TCheckBox* EndlessHeightCB;
    TComboBox* DuplexCB;
    TLabel *UnitL1, *UnitL2, *UnitL3, *UnitL4, *UnitL5, *UnitL6, *UnitL7;
    TButton* OKB;
    TButton* CancelB;

protected:
    void DoShow() override;

private:
    // The page's values and the values read from the controls.
    struct TPageValues;

    void CreatePaperTab();
    void CreateOtherTab();
    TLabel* AddUnitLabel(TWinControl* Parent, Integer Left, Integer Top);
    TPrinterOrientation ChosenOrientation() const;
    // Lengths between millimetres and the text of an edit in units.
    void ShowLength(TEdit* Edit, Extended MM, bool Horizontal) const;
    Extended ReadLength(TCustomEdit* Edit, bool Horizontal) const;
    void LoadPage();
    void OrientationClick();
    void SizeClick();
    void SizeTyped();
    void ColumnCountClick();
    // Reads every control (a bad text raises with that control focused),
    // then applies the values to the page and its subreports' pages.
    void OkClick();
    TPageValues ReadValues() const;
    void ApplyTo(TzmoReportPage* Page, const TPageValues& Values) const;

    TzmoDesignerWindow* FDesigner;
    // Set while the values are loaded and while a size click runs: the
    // change handlers this triggers recompute nothing.
    bool FUpdating = false;
    // The orientation the size edits show.
    TPrinterOrientation FShownOrientation = poPortrait;
};
