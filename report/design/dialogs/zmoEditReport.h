// The report settings dialog: printer, copies and engine options, the
// password, the descriptive report options and inheritance from a base
// report template.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "ListView.h"
#include "StdCtrls.h"

class TzmoDesignerWindow;
class TzmoReport;

// Created with the designer window as owner and shown modally; OK has
// updated the report's print, engine and report options and, when chosen,
// its base report.
class TzmoReportEditorForm : public TForm {
    T_CLASS(TzmoReportEditorForm, TForm)
public:
    explicit TzmoReportEditorForm(TzmoDesignerWindow* ADesigner);
    ~TzmoReportEditorForm() override;

    TPageControl* PageControl;
    TTabSheet *GeneralTS, *DescriptionTS, *InheritanceTS;
    TListBox* PrintersLB;
    TEdit* CopiesE;
    TCheckBox *CollateCB, *DoublePassCB, *PrintIfEmptyCB;
    TEdit* PasswordE;
    TEdit *NameE, *AuthorE;
    TMemo* DescriptionE;
    TImage* PictureImg;
    TButton* PictureB;
    TEdit *MajorE, *MinorE, *ReleaseE, *BuildE;
    TLabel *Created1L, *Modified1L;
    TLabel* InheritStateL;
    TRadioButton *DontChangeRB, *DetachRB, *InheritRB;
    TListView* InheritLV;
    TButton *OKB, *CancelB;

protected:
    void DoShow() override;

private:
    void CreateGeneralTab();
    void CreateDescriptionTab();
    void CreateInheritanceTab();
    void LoadReport();
    void DrawPrinter(Integer Index, const TRect& Rect);
    // The picture box shows Picture, shrunk to fit when it is larger.
    void ShowPicture(TPicture* Picture);
    void BrowsePicture();
    // Copies are read first: a bad text changes nothing.
    void OkClick();
    void ApplyInheritance();

    TzmoDesignerWindow* FDesigner;
    TzmoReport* FReport;
    // The templates offered, sorted; the list view's items carry indexes.
    std::unique_ptr<TStringList> FTemplates;
};
