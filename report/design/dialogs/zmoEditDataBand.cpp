/*
 * Offers the report's data sets in an owner-drawn list and gives the chosen one, with a record
 * count, to the band. DoShow loads the controls from the band; DoHide writes them back only when
 * the modal result is OK, so cancelling leaves the band as it was. Row 0 stands for no data set,
 * which is why the code tests for rows above 0.
 */
#include "zmoEditDataBand.h"

#include "zmoClassBands.h"
#include "zmoClassDataSets.h"
#include "zmoClassRoot.h"
#include "zmoCtrls.h"
#include "zmoDialogParts.h"
#include "zmoRes.h"

#include <algorithm>

namespace {

constexpr Integer DataSetImage = 53;

} // namespace

TzmoDataBandEditorForm::TzmoDataBandEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    zmoSetupDialog(this, 3100, 240, 260);

    DatasetsLB = AddControl<TListBox>(this, this, 8, 8, 224, 176);
    DatasetsLB->SetStyle(lbOwnerDrawFixed);
    DatasetsLB->SetItemHeight(18);
    DatasetsLB->OnDrawItem = [this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
        DrawRow(Index, Rect);
    };
    DatasetsLB->OnClick = [this](TObject*) {
        // Row 0 leaves the record count alone.
        if (DatasetsLB->GetItemIndex() > 0)
            RecordsUD->SetPosition(0);
    };
    DatasetsLB->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };

    RecordsL = AddControl<TLabel>(this, this, 8, 196, 120, 13);
    RecordsL->SetCaption(ResourceText(3101));
    RecordsE = AddControl<TEdit>(this, this, 136, 192, 80, 21);
    RecordsUD = AddControl<TUpDown>(this, this, 216, 192, 16, 21);
    RecordsUD->SetMin(0);
    RecordsUD->SetMax(32767);
    RecordsUD->SetAssociate(RecordsE);

    zmoAddOkCancel(this, OkB, CancelB, 232, 227);
    // The shared helper gives OK no modal result; nothing here can refuse the input, so the button
    // closes the dialog directly.
    OkB->SetModalResult(mrOk);

    zmoMirrorDialog(this);
}

void TzmoDataBandEditorForm::DoShow()
{
    TStrings* items = DatasetsLB->GetItems();
    items->Clear();
    TzmoReport* report = DataBand->Report();
    if (report) {
        TStringList names;
        report->GetDatasetList(&names, false);
        names.Sort();
        items->Assign(&names);
    }
    // Inserted after the sort, so it stays on top and the names start at row 1.
    items->Insert(0, zmoResources()->Get(QStringLiteral("dbNotAssigned")));
    const Integer current = DataBand->GetDataSet() && report ? items->IndexOf(report->GetAlias(DataBand->GetDataSet())) : -1;
    // A band without a data set, or an alias not in the list, gives -1, which becomes row 0.
    DatasetsLB->SetItemIndex(std::max<Integer>(current, 0));
    RecordsUD->SetPosition(DataBand->GetRowCount());
    inherited::DoShow();
}

void TzmoDataBandEditorForm::DoHide()
{
    if (GetModalResult() == mrOk && DataBand) {
        const Integer row = DatasetsLB->GetItemIndex();
        TzmoReport* report = DataBand->Report();
        DataBand->SetDataSet(row > 0 && report ? report->GetDataset(DatasetsLB->GetItems()->GetStrings(row)) : nullptr);
        const Integer typed = StrToIntDef(RecordsE->GetText(), RecordsUD->GetPosition());
        // Text that is no number falls back to the up-down's position, and typed numbers are held
        // to its range: 40000 becomes 32767 and -5 becomes 0.
        DataBand->SetRowCount(std::clamp<Integer>(typed, RecordsUD->GetMin(), RecordsUD->GetMax()));
    }
    inherited::DoHide();
}

void TzmoDataBandEditorForm::DrawRow(Integer Index, const TRect& Rect)
{
    TCanvas* canvas = DatasetsLB->GetCanvas();
    canvas->FillRect(Rect);
    // Row 0 has no picture, but its text keeps the same 22-pixel indent.
    if (Index > 0)
        zmoResources()->DesignerButtonImages()->Draw(canvas, Rect.Left + 2, Rect.Top + 1, DataSetImage);
    canvas->TextOut(Rect.Left + 22, Rect.Top + 2, DatasetsLB->GetItems()->GetStrings(Index));
}
