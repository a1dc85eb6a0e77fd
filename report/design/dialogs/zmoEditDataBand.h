// The designer's dialog choosing a data band's data set and record count.
#pragma once

#include "ComCtrls.h"
#include "Forms.h"
#include "ObjectRef.h"
#include "StdCtrls.h"

class TzmoDataBand;

// The caller sets DataBand; OK writes its DataSet and RowCount. The first
// row of the list is "[not assigned]"; picking a data set resets the
// record count, a double click closes with OK.
class TzmoDataBandEditorForm : public TForm {
    T_CLASS(TzmoDataBandEditorForm, TForm)
public:
    explicit TzmoDataBandEditorForm(TComponent* AOwner);

    // Guarded: the band may be freed while the dialog is open.
    TObjectRef<TzmoDataBand> DataBand;

    TListBox* DatasetsLB;
    TLabel* RecordsL;
    TEdit* RecordsE;
    TUpDown* RecordsUD;
    TButton* OkB;
    TButton* CancelB;

protected:
    void DoShow() override;
    void DoHide() override;

private:
    void DrawRow(Integer Index, const TRect& Rect);
};
