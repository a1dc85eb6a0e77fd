/*
 * Shows a check list in one of two modes and writes the checked rows back to the report when the
 * dialog closes with OK. The mode is fixed in the constructor: connection names for a standalone
 * designer, data sets otherwise. DoShow fills the list from Report, which must be set by then, and
 * DoHide stores the result. Rows in data set mode carry the data set's pointer as their object, so
 * the data sets must outlive the dialog.
 */
#include "zmoEditReportData.h"

#include "zmoClassDataSets.h"
#include "zmoClassRoot.h"
#include "zmoConnections.h"
#include "zmoCtrls.h"
#include "zmoDesignerWindow.h"
#include "zmoDialogParts.h"

namespace {

// The dialog's size when it was last closed in this run; 0 before.
Integer LastWidth = 0;
// Read only when LastWidth is above 0; DoHide sets the two together.
Integer LastHeight = 0;

// The report that owns the data set, nil when it belongs to none.
TzmoReport* OwningReport(TzmoDataSet* DataSet)
{
    // The data set's own report takes precedence; its owner component is looked at only when there
    // is none.
    if (TzmoReport* report = DataSet->Report())
        return report;
    return ObjectCast<TzmoReport>(DataSet->GetOwner());
}

} // namespace

TzmoReportDataForm::TzmoReportDataForm(TComponent* AOwner) : TForm(AOwner)
{
    const TzmoDesigner* settings = zmoCurrentDesigner();
    FConnectionMode = settings && settings->Standalone;
    zmoSetupDialog(this, FConnectionMode ? 5800 : 2800, 280, 300);
    SetBorderStyle(bsSizeable);
    DatasetsLB = AddControl<TCheckListBox>(this, this, 4, 4, 272, 259);
    zmoAddOkCancel(this, OKB, CancelB, 276, 271);
    OKB->SetModalResult(mrOk);
    DatasetsLB->SetAnchors({akLeft, akTop, akRight, akBottom});
    OKB->SetAnchors({akRight, akBottom});
    CancelB->SetAnchors({akRight, akBottom});
    if (FConnectionMode)
        DatasetsLB->OnClickCheck = [this](TObject*) { ConnectionChecked(); };
    zmoMirrorDialog(this);
}

void TzmoReportDataForm::DoShow()
{
    // The remembered size is applied before PlaceControls, which lays out the list and buttons
    // from the client area as it then is.
    if (LastWidth > 0)
        SetBounds(GetLeft(), GetTop(), LastWidth, LastHeight);
    PlaceControls();
    if (FConnectionMode)
        ListConnections();
    else
        ListDataSets();
    inherited::DoShow();
}

// Works from the right and bottom edges with gaps of 4. For a client area of 280 by 300 and
// buttons of 75 by 25, Cancel starts at 201, OK at 122, both at top 271, and the list is 263 high.
void TzmoReportDataForm::PlaceControls()
{
    const Integer width = GetClientWidth(), height = GetClientHeight();
    DatasetsLB->SetBounds(4, 4, width - 8, height - OKB->GetHeight() - 12);
    OKB->SetLeft(width - OKB->GetWidth() - CancelB->GetWidth() - 8);
    CancelB->SetLeft(width - CancelB->GetWidth() - 4);
    OKB->SetTop(height - OKB->GetHeight() - 4);
    CancelB->SetTop(height - CancelB->GetHeight() - 4);
}

void TzmoReportDataForm::ListConnections()
{
    TStrings* lines = DatasetsLB->GetItems();
    lines->Clear();
    for (const TzmoConnection& connection : zmoConnections::ReadAll())
        lines->Add(connection.Name);
    const String& current = Report->GetReportOptions()->GetConnectionName();
    for (Integer i = 0; i < lines->GetCount(); ++i)
        if (lines->GetStrings(i).compare(current, Qt::CaseInsensitive) == 0) {
            DatasetsLB->SetChecked(i, true);
            // Stops at the first match, so names that differ only in case don't leave two rows
            // checked.
            break;
        }
}

void TzmoReportDataForm::ListDataSets()
{
    TStringList offered;
    TzmoReportDataSets* available = Report->DesignerDataSets();
    // Data sets chosen for the designer on this report replace the general list; that list is used
    // only when there are none.
    if (available->GetCount() > 0) {
        for (Integer i = 0; i < available->GetCount(); ++i)
            if (TzmoDataSet* dataSet = available->Items(i)->GetDataSet())
                offered.AddObject(dataSet->GetUserName(), dataSet);
    } else {
        zmoGetDataSetList(&offered);
    }
    offered.Sort();
    TStrings* lines = DatasetsLB->GetItems();
    lines->Clear();
    for (Integer i = 0; i < offered.GetCount(); ++i) {
        auto* dataSet = static_cast<TzmoDataSet*>(offered.GetObjects(i));
        const TzmoReport* owner = OwningReport(dataSet);
        // A data set of another report is left out; one that belongs to no report is offered.
        if (owner && owner != Report)
            continue;
        lines->AddObject(offered.GetStrings(i), dataSet);
        // The row is taken from the list's count, as skipped data sets make it differ from i: with
        // one skipped before it, i = 3 lands in row 2.
        if (Report->DataSets()->Find(dataSet))
            DatasetsLB->SetChecked(lines->GetCount() - 1, true);
    }
}

void TzmoReportDataForm::ConnectionChecked()
{
    const Integer chosen = DatasetsLB->GetItemIndex();
    // Clearing a check mark changes no other row, so the list may end with none checked.
    if (chosen < 0 || !DatasetsLB->GetChecked(chosen))
        return;
    for (Integer i = 0; i < DatasetsLB->GetItems()->GetCount(); ++i)
        if (i != chosen)
            DatasetsLB->SetChecked(i, false);
}

void TzmoReportDataForm::DoHide()
{
    // The size is kept after Cancel as well as after OK.
    LastWidth = GetWidth();
    LastHeight = GetHeight();
    if (GetModalResult() == mrOk) {
        if (FConnectionMode)
            WriteConnection();
        else
            WriteDataSets();
    }
    inherited::DoHide();
}

// The options pass the chosen name's stored string on to the report.
void TzmoReportDataForm::WriteConnection()
{
    TzmoReportOptions* options = Report->GetReportOptions();
    // The name is emptied first, so a list with no row checked leaves the report without a
    // connection name.
    options->SetConnectionName(String());
    for (Integer i = 0; i < DatasetsLB->GetItems()->GetCount(); ++i)
        if (DatasetsLB->GetChecked(i))
            options->SetConnectionName(DatasetsLB->GetItems()->GetStrings(i));
}

void TzmoReportDataForm::WriteDataSets()
{
    TzmoReportDataSets* dataSets = Report->DataSets();
    // The report's list is rebuilt from the checked rows, which drops the unchecked data sets and
    // puts the rest in the order shown.
    dataSets->Clear();
    for (Integer i = 0; i < DatasetsLB->GetItems()->GetCount(); ++i)
        if (DatasetsLB->GetChecked(i))
            dataSets->Add(static_cast<TzmoDataSet*>(DatasetsLB->GetItems()->GetObjects(i)));
}
