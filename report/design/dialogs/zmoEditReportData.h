// The report data dialog: a check list of the data sets a report uses,
// or, for a standalone designer, of the named connections the report may
// take its connection from.
#pragma once

#include "CheckLst.h"
#include "StdCtrls.h"

class TzmoReport;

// The caller sets Report and shows the dialog modally; OK has rewritten
// the report's data sets in list order, or its connection name.
class TzmoReportDataForm : public TForm {
    T_CLASS(TzmoReportDataForm, TForm)
public:
    explicit TzmoReportDataForm(TComponent* AOwner);

    TzmoReport* Report = nullptr;
    // A settings component exists and is standalone.
    bool ConnectionMode() const { return FConnectionMode; }

    TCheckListBox* DatasetsLB;
    TButton *OKB, *CancelB;

protected:
    void DoShow() override;
    void DoHide() override;

private:
    void PlaceControls();
    void ListConnections();
    void ListDataSets();
    // At most one connection is checked: the one just checked.
    void ConnectionChecked();
    void WriteConnection();
    void WriteDataSets();

    bool FConnectionMode = false;
};
