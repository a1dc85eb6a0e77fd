// The designer's report wizards: an empty standard or dot-matrix report, or
// a complete banded report built from a dataset's fields, groups, layout
// and style set, chosen in the wizard dialog.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "zmoClass.h"
#include "zmoClassBases.h"

#include <vector>

class TzmoCustomDesigner;

// The standard report wizard: the wizard dialog for a standard report.
class TzmoStdWizard : public TzmoCustomWizard {
    T_CLASS(TzmoStdWizard, TzmoCustomWizard)
public:
    using TzmoCustomWizard::TzmoCustomWizard;
    String GetDescription() const override;
    bool Execute() override;
};

// Replaces the report by an empty standard report.
class TzmoStdEmptyWizard : public TzmoCustomWizard {
    T_CLASS(TzmoStdEmptyWizard, TzmoCustomWizard)
public:
    using TzmoCustomWizard::TzmoCustomWizard;
    String GetDescription() const override;
    bool Execute() override;
};

// The wizard dialog for a dot-matrix report.
class TzmoDotMatrixWizard : public TzmoCustomWizard {
    T_CLASS(TzmoDotMatrixWizard, TzmoCustomWizard)
public:
    using TzmoCustomWizard::TzmoCustomWizard;
    String GetDescription() const override;
    bool Execute() override;
};

// Replaces the report by an empty dot-matrix report.
class TzmoDMPEmptyWizard : public TzmoCustomWizard {
    T_CLASS(TzmoDMPEmptyWizard, TzmoCustomWizard)
public:
    using TzmoCustomWizard::TzmoCustomWizard;
    String GetDescription() const override;
    bool Execute() override;
};

// The column widths of the wizard's report: each column as wide as the
// wider of its header and its data; with FitWidth and a total above
// PageWidth the columns shrink to the page: only the data-bound ones, by
// their share of the data overhang, while the headers fit; else every
// column to its header scaled to the page.
std::vector<Extended> zmoWizardColumnWidths(const std::vector<Extended>& HeaderWidth,
                                            const std::vector<Extended>& DataWidth, Extended PageWidth,
                                            bool FitWidth);

// What the wizard dialog's pages chose.
struct TzmoWizardChoice {
    TzmoDataSet* DataSet = nullptr;
    // The selected fields that are not groups, in order.
    std::vector<String> Fields;
    std::vector<String> Groups;
    bool Portrait = true;
    bool Tabular = true;
    bool FitWidth = true;
    bool DotMatrix = false;
    // The style set of a standard report; nil for none.
    TzmoStyles* StyleSet = nullptr;
};

// Empties the report and gives it the "Data" page and "Page1" (a
// dot-matrix page for DotMatrix) with the page defaults; no file name.
void zmoMakeEmptyWizardReport(TzmoReport* Report, bool DotMatrix);
// Builds title, column header, group headers, data band, group footers and
// page footer on a report that zmoMakeEmptyWizardReport prepared.
void zmoBuildWizardReport(TzmoReport* Report, const TzmoWizardChoice& Choice);

// The wizard's style sets: "wizstyle.xml" in the program's folder when it
// exists, else the built-in sheet.
void zmoLoadWizardStyleSheet(TzmoStyleSheet* Sheet);
// The built-in sample reports of the dialog's previews.
String zmoWizardStyleSample();
String zmoWizardTabularSample();
String zmoWizardColumnarSample();

// The designer window's save question before a wizard or a template
// replaces its report (no question for other designers); False: stop.
// They throw the whole report away, as New Report and Open do, which ask
// the same question: unsaved changes are not lost without a word.
bool zmoMayReplaceReport(TzmoCustomDesigner* Designer);

// The wizard dialog: dataset, fields, groups, layout and style pages (no
// style page for a dot-matrix report). It leaves the report as it is while
// it is open; Finish builds the new report in it.
class TzmoStdWizardForm : public TForm {
    T_CLASS(TzmoStdWizardForm, TForm)
public:
    explicit TzmoStdWizardForm(TComponent* AOwner);
    ~TzmoStdWizardForm() override;

    TzmoCustomDesigner* Designer = nullptr;
    TzmoReport* Report = nullptr;
    bool DotMatrix = false;

    TzmoReport* StylePreview() const { return FStylePreview.get(); }
    TzmoReport* LayoutPreview() const { return FLayoutPreview.get(); }
    TzmoStyleSheet* StyleSheet() const { return FStyleSheet.get(); }
    // What the pages chose now.
    TzmoWizardChoice Choice() const;
    // Replaces the designer's report by the one the pages describe.
    void Finish();

    TPageControl* Pages;
    TTabSheet* DataTab;
    TTabSheet* FieldsTab;
    TTabSheet* GroupsTab;
    TTabSheet* LayoutTab;
    TTabSheet* StyleTab;
    TComboBox* DatasetsCB;
    TButton* NewTableB;
    TButton* NewQueryB;
    TListBox* FieldsLB;
    TListBox* SelectedFieldsLB;
    TButton* AddFieldB;
    TButton* AddAllFieldsB;
    TButton* RemoveFieldB;
    TButton* RemoveAllFieldsB;
    TButton* FieldUpB;
    TButton* FieldDownB;
    TListBox* AvailableFieldsLB;
    TListBox* GroupsLB;
    TButton* AddGroupB;
    TButton* RemoveGroupB;
    TButton* GroupUpB;
    TButton* GroupDownB;
    TRadioButton* PortraitRB;
    TRadioButton* LandscapeRB;
    TImage* PortraitImg;
    TImage* LandscapeImg;
    TRadioButton* TabularRB;
    TRadioButton* ColumnarRB;
    TCheckBox* FitWidthCB;
    TPaintBox* LayoutPB;
    TListBox* StyleLB;
    TPaintBox* StylePB;
    TButton* BackB;
    TButton* NextB;
    TButton* FinishB;
    TButton* CancelB;

protected:
    void DoShow() override;

private:
    void CreateDataPage();
    void CreateFieldsPage();
    void CreateGroupsPage();
    void CreateLayoutPage();
    void CreateStylePage();
    void GoToPage(Integer Delta);
    void PageShown();
    void UpdateButtons();
    void FillDataSets();
    void DataSetChosen();
    void ResetGroups();
    void MoveSelectedFields(TListBox* From, TListBox* To);
    void AddAllFields();
    void MoveField(TListBox* List, Integer Delta);
    void MoveGroup(TListBox* From, TListBox* To);
    void RunSubWizard(const char* ClassName);
    void OrientationChosen();
    void LayoutChosen();
    void StyleChosen();
    static void PaintPreview(TPaintBox* Box, TzmoReport* Sample);

    std::unique_ptr<TzmoReport> FStylePreview;
    std::unique_ptr<TzmoReport> FLayoutPreview;
    std::unique_ptr<TzmoStyleSheet> FStyleSheet;
};

// The four wizards into zmoWizards(), and out again.
void zmoStdWizardInitialization();
void zmoStdWizardFinalization();
