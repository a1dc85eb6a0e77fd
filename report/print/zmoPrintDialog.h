// The dialog shown before a report prints: printer, pages, copies, print
// mode with its sheet, odd/even pages, order, duplex and printing to a
// file. It reads the report's print options when shown and writes them
// back when closed with OK; the printer chosen is the current one of the
// report's printer list.
#pragma once

#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "ImgList.h"
#include "zmoClassRoot.h"

#include <memory>

class TzmoPrintDialog : public TForm {
    T_CLASS(TzmoPrintDialog, TForm)
public:
    explicit TzmoPrintDialog(TComponent* AOwner);
    ~TzmoPrintDialog() override;

    TGroupBox* Label12;
    TLabel* NameL;
    TComboBox* PrintersCB;
    TButton* PropButton;
    TLabel* WhereL;
    TLabel* WhereL1;
    TCheckBox* FileCB;
    TGroupBox* Label1;
    TRadioButton* AllRB;
    TRadioButton* CurPageRB;
    TRadioButton* PageNumbersRB;
    TEdit* PageNumbersE;
    TLabel* DescrL;
    TGroupBox* Label2;
    TLabel* CopiesL;
    TEdit* CopiesE;
    TUpDown* UpDown1;
    TCheckBox* CollateCB;
    // Shows the collated or the uncollated picture.
    TPaintBox* CopiesPB;
    TGroupBox* ScaleGB;
    TComboBox* PrintModeCB;
    TLabel* PagSizeL;
    TComboBox* PagPageSizeCB;
    TGroupBox* OtherGB;
    TLabel* PrintL;
    TComboBox* PrintPagesCB;
    TLabel* OrderL;
    TComboBox* OrderCB;
    TLabel* DuplexL;
    TComboBox* DuplexCB;
    TButton* OkB;
    TButton* CancelB;
    TSaveDialog* FileDlg;
    TImageList* PrintModeIL;

    // Set by the caller before showing; guarded: a report freed while the
    // dialog is open cancels it.
    TObjectRef<TzmoReport> EditedReport;
    // The duplex list's index (dmNone, dmVertical, dmHorizontal,
    // dmSimplex), written on OK.
    Byte ChosenDuplex = 0;
    Integer InitialPrinterIndex = 0;

protected:
    void DoShow() override;
    // Writes the choices back on OK; Cancel brings the former printer back.
    void DoHide() override;

private:
    void PrinterChosen();
    void PrintModeChosen();
    void SelectSheet(Integer Paper);
    void PaintCopies();
    void DrawPrinterItem(Integer Index, const TRect& Rect);
    void DrawPrintModeItem(Integer Index, const TRect& Rect);
    // The OK choices written into the report's print options.
    void WriteOptions();

    std::unique_ptr<TBitmap> FCollateImg;
    std::unique_ptr<TBitmap> FNonCollateImg;
};

// Makes the dialog the one printing shows.
void zmoPrintDialogInitialization();
