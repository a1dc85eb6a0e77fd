/*
 * Builds the print dialog in code, runs it modally and carries its choices to the report, the
 * active printer and the caller. The constructor makes the controls and fills the printer and
 * sheet lists, DoShow loads the report's options into them, and DoHide either stores the result or
 * restores the printer. Choosing a printer acts at once on the shared zmoPrinters() list, while
 * the report's options wait in the controls until WriteOptions. Several lists are read and set by
 * index, so the order of their entries has to match the enums they are cast to.
 */
#include "zmoPrintDialog.h"

#include "zmoCtrls.h"
#include "zmoPreviewPages.h"
#include "zmoPrinter.h"
#include "zmoRes.h"

namespace {

// The paper number PrintModeChosen tries when a mode needs a sheet and none is chosen yet.
constexpr Integer A4Paper = 9;
constexpr Integer PrinterImage = 2;
// The colour the pictures leave transparent.
constexpr TColor PictureBack = clFuchsia;

TGroupBox* AddGroup(TzmoPrintDialog* Form, Integer Key, Integer Left, Integer Top, Integer Width, Integer Height)
{
    auto* group = AddControl<TGroupBox>(Form, Form, Left, Top, Width, Height);
    group->SetCaption(ResourceText(Key));
    return group;
}

TLabel* AddLabel(TWinControl* Parent, TComponent* Owner, const String& Caption, Integer Left, Integer Top)
{
    // Width 0 is enough because a label sizes itself to its caption; DescrL, which has to wrap,
    // switches that off and gets a real width.
    auto* label = AddControl<TLabel>(Parent, Owner, Left, Top, 0, 13);
    label->SetCaption(Caption);
    return label;
}

// Keys are resource names, and their order fixes the indexes that DoShow and WriteOptions use.
// With no keys the list stays empty until someone else fills it.
TComboBox* AddList(TWinControl* Parent, TComponent* Owner, std::initializer_list<const char*> Keys, Integer Left,
                   Integer Top, Integer Width)
{
    auto* list = AddControl<TComboBox>(Parent, Owner, Left, Top, Width, 21);
    list->SetStyle(csDropDownList);
    for (const char* key : Keys)
        list->GetItems()->Add(zmoResources()->Get(QString::fromLatin1(key)));
    list->SetItemIndex(0);
    return list;
}

std::unique_ptr<TBitmap> NewPicture(Integer Width, Integer Height)
{
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(Width, Height);
    TCanvas* canvas = picture->GetCanvas();
    // The whole picture starts in the mask colour, so whatever is not drawn over later becomes
    // transparent.
    canvas->GetBrush()->SetColor(PictureBack);
    canvas->FillRect(Rect(0, 0, Width, Height));
    canvas->GetPen()->SetColor(clBlack);
    canvas->GetFont()->SetName(QStringLiteral("Tahoma"));
    canvas->GetFont()->SetSize(7);
    return picture;
}

// A white sheet with a frame, and its label in the middle.
void DrawSheet(TCanvas* Canvas, const TRect& Sheet, const String& Label = String())
{
    Canvas->GetBrush()->SetColor(clWhite);
    Canvas->Rectangle(Sheet);
    if (Label.isEmpty())
        return;
    // Clear, so the label does not paint a box over the sheet. The brush stays clear afterwards;
    // setting its colour for the next sheet makes it solid again.
    Canvas->GetBrush()->SetStyle(bsClear);
    const TSize size = Canvas->TextExtent(Label);
    // Centres the label: on a sheet from 22 to 42, a text 6 wide starts at (22 + 42 - 6) / 2 = 29.
    Canvas->TextOut((Sheet.Left + Sheet.Right - size.cx) / 2, (Sheet.Top + Sheet.Bottom - size.cy) / 2, Label);
}

// Copies of three pages in stacks: "1 2 3" twice when collated, else
// "1 1", "2 2", "3 3".
std::unique_ptr<TBitmap> CopiesPicture(bool Collated)
{
    auto picture = NewPicture(110, 44);
    // Lets the form's colour, which PaintCopies fills in first, show around the sheets.
    picture->SetTransparent(true);
    TCanvas* canvas = picture->GetCanvas();
    for (int stack = 0; stack < (Collated ? 2 : 3); ++stack) {
        // Collated stacks start at 2 and 56, uncollated ones at 2, 38 and 74. The rightmost sheet
        // ends at 56 + 14 + 20 = 90 or 74 + 7 + 20 = 101, inside the width of 110.
        const Integer left = 2 + stack * (Collated ? 54 : 36);
        const Integer sheets = Collated ? 3 : 2;
        // Drawn from the back to the front, so sheet 0 at the upper left covers the others and
        // page 1 lies on top of a collated stack.
        for (int sheet = sheets - 1; sheet >= 0; --sheet) {
            const Integer page = Collated ? sheet + 1 : stack + 1;
            DrawSheet(canvas, Bounds(left + sheet * 7, 2 + sheet * 5, 20, 28), IntToStr(page));
        }
    }
    return picture;
}

// The four print modes, 64 x 32 each: a page on its sheet, a big page
// over two sheets, two small pages on one sheet, a page shrunk to a sheet.
void AddPrintModePictures(TImageList* List)
{
    // Pictures are added in the order of the mode values, because DrawPrintModeItem uses the list
    // index as the image index.
    for (int mode = pmDefault; mode <= pmScale; ++mode) {
        auto picture = NewPicture(64, 32);
        TCanvas* canvas = picture->GetCanvas();
        switch (mode) {
        case pmDefault:
            DrawSheet(canvas, Rect(22, 2, 42, 30), QStringLiteral("1"));
            break;
        case pmSplit:
            DrawSheet(canvas, Rect(4, 2, 28, 30));
            DrawSheet(canvas, Rect(36, 2, 60, 30));
            canvas->GetPen()->SetStyle(psDot);
            // The brush is still solid white from DrawSheet, so the dotted page covers the inner
            // edges of both sheets and the gap between 28 and 36.
            canvas->Rectangle(Rect(12, 6, 52, 26));
            break;
        case pmJoin:
            DrawSheet(canvas, Rect(10, 4, 54, 28));
            DrawSheet(canvas, Rect(14, 7, 31, 25), QStringLiteral("1"));
            DrawSheet(canvas, Rect(33, 7, 50, 25), QStringLiteral("2"));
            break;
        case pmScale:
            DrawSheet(canvas, Rect(2, 2, 22, 30), QStringLiteral("1"));
            canvas->MoveTo(26, 16);
            canvas->LineTo(36, 16);
            DrawSheet(canvas, Rect(42, 8, 56, 26), QStringLiteral("1"));
            break;
        }
        List->AddMasked(picture.get(), PictureBack);
    }
}

// Returns true on OK only. Duplex is left alone on any other result, and ChosenDuplex changes only
// in WriteOptions.
bool ExecutePrintDialog(TzmoReport* Report, TzmoDuplexMode& Duplex)
{
    TzmoPrintDialog dialog(Application);
    dialog.EditedReport = Report;
    dialog.ChosenDuplex = Byte(Duplex);
    if (dialog.ShowModal() != mrOk)
        return false;
    Duplex = TzmoDuplexMode(dialog.ChosenDuplex);
    return true;
}

} // namespace

// Both copies pictures are drawn once here and kept, so a repaint only has to pick one.
TzmoPrintDialog::TzmoPrintDialog(TComponent* AOwner)
    : TForm(AOwner), FCollateImg(CopiesPicture(true)), FNonCollateImg(CopiesPicture(false))
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    GetFont()->SetName(QStringLiteral("Tahoma"));
    GetFont()->SetSize(8);
    SetClientSize(557, 334);
    SetCaption(ResourceText(200));

    Label12 = AddGroup(this, 201, 8, 4, 541, 76);
    NameL = AddLabel(Label12, this, ResourceText(212), 12, 22);
    PrintersCB = AddControl<TComboBox>(Label12, this, 64, 18, 330, 22);
    PrintersCB->SetStyle(csOwnerDrawFixed);
    PrintersCB->SetItemHeight(Screen->GetPixelsPerInch() > 96 ? 19 : 16);
    PrintersCB->OnDrawItem = [this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
        DrawPrinterItem(Index, Rect);
    };
    PropButton = AddControl<TButton>(Label12, this, 408, 16, 121, 25);
    PropButton->SetCaption(ResourceText(209));
    // The printer is looked up at the click, not captured here, so the button opens the properties
    // of the one PrinterChosen last made active.
    PropButton->OnClick = [](TObject*) { zmoPrinters()->Printer()->PropertiesDlg(); };
    WhereL = AddLabel(Label12, this, ResourceText(208), 12, 50);
    WhereL1 = AddLabel(Label12, this, String(), 64, 50);
    FileCB = AddControl<TCheckBox>(Label12, this, 408, 48, 121, 17);
    FileCB->SetCaption(ResourceText(210));

    Label1 = AddGroup(this, 202, 8, 84, 268, 122);
    AllRB = AddControl<TRadioButton>(Label1, this, 12, 18, 240, 17);
    AllRB->SetCaption(ResourceText(3));
    AllRB->SetChecked(true);
    CurPageRB = AddControl<TRadioButton>(Label1, this, 12, 38, 240, 17);
    CurPageRB->SetCaption(ResourceText(4));
    PageNumbersRB = AddControl<TRadioButton>(Label1, this, 12, 60, 70, 17);
    PageNumbersRB->SetCaption(ResourceText(5));
    PageNumbersE = AddControl<TEdit>(Label1, this, 84, 58, 172, 21);
    DescrL = AddControl<TLabel>(Label1, this, 12, 84, 244, 34);
    DescrL->SetAutoSize(false);
    DescrL->SetWordWrap(true);
    DescrL->SetCaption(ResourceText(9));
    // Edit and radio button follow each other: entering the edit checks the button, and clicking
    // the button moves the focus to the edit, though only while the form is visible.
    PageNumbersE->OnEnter = [this](TObject*) { PageNumbersRB->SetChecked(true); };
    PageNumbersRB->OnClick = [this](TObject*) {
        if (GetVisible())
            PageNumbersE->SetFocus();
    };

    Label2 = AddGroup(this, 205, 284, 84, 265, 122);
    CopiesL = AddLabel(Label2, this, ResourceText(203), 12, 24);
    CopiesE = AddControl<TEdit>(Label2, this, 152, 20, 46, 21);
    CopiesE->SetNumbersOnly(true);
    UpDown1 = AddControl<TUpDown>(Label2, this, 198, 20, 16, 21);
    UpDown1->SetMin(1);
    UpDown1->SetMax(32767);
    // Ties the arrows to the edit: DoShow sets the copies through the position, and WriteOptions
    // reads them from the edit's text.
    UpDown1->SetAssociate(CopiesE);
    UpDown1->SetPosition(1);
    CopiesPB = AddControl<TPaintBox>(Label2, this, 12, 56, 110, 44);
    CopiesPB->OnPaint = [this](TObject*) { PaintCopies(); };
    CollateCB = AddControl<TCheckBox>(Label2, this, 150, 80, 105, 17);
    CollateCB->SetCaption(ResourceText(204));
    CollateCB->SetChecked(true);
    CollateCB->OnClick = [this](TObject*) { CopiesPB->Invalidate(); };

    ScaleGB = AddGroup(this, 213, 8, 210, 268, 116);
    PrintModeIL = new TImageList(this);
    // The size is set before any picture is added, and has to equal the 64 x 32 that
    // AddPrintModePictures draws.
    PrintModeIL->SetWidth(64);
    PrintModeIL->SetHeight(32);
    AddPrintModePictures(PrintModeIL);
    // The keys stand in the order of TzmoPrintMode, since the index is cast to it. Reordering them
    // would store the wrong mode and show the wrong picture.
    PrintModeCB = AddList(ScaleGB, this, {"pmDefault", "pmSplit", "pmJoin", "pmScale"}, 12, 18, 244);
    PrintModeCB->SetStyle(csOwnerDrawFixed);
    // The 32 pixels of the picture and one more above and below.
    PrintModeCB->SetItemHeight(34);
    PrintModeCB->SetHeight(40);
    PrintModeCB->OnDrawItem = [this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
        DrawPrintModeItem(Index, Rect);
    };
    PrintModeCB->OnSelect = [this](TObject*) { PrintModeChosen(); };
    PagSizeL = AddLabel(ScaleGB, this, ResourceText(214), 12, 72);
    // Left empty here; PrinterChosen fills it with the papers of the active printer.
    PagPageSizeCB = AddList(ScaleGB, this, {}, 12, 88, 244);

    OtherGB = AddGroup(this, 207, 284, 210, 265, 86);
    PrintL = AddLabel(OtherGB, this, ResourceText(206), 12, 20);
    PrintPagesCB = AddList(OtherGB, this, {"ppAll", "ppOdd", "ppEven"}, 112, 16, 141);
    OrderL = AddLabel(OtherGB, this, ResourceText(211), 12, 42);
    OrderCB = AddList(OtherGB, this, {"poDirect", "poReverse"}, 112, 38, 141);
    DuplexL = AddLabel(OtherGB, this, ResourceText(216), 12, 64);
    DuplexCB = AddList(OtherGB, this, {"dupDefault", "dupVert", "dupHorz", "dupSimpl"}, 112, 60, 141);

    OkB = AddControl<TButton>(this, this, 394, 302, 75, 25);
    OkB->SetCaption(ResourceText(1));
    OkB->SetDefault(true);
    OkB->SetModalResult(mrOk);
    CancelB = AddControl<TButton>(this, this, 474, 302, 75, 25);
    CancelB->SetCaption(ResourceText(2));
    CancelB->SetCancel(true);
    CancelB->SetModalResult(mrCancel);

    FileDlg = new TSaveDialog(this);
    FileDlg->SetTitle(zmoResources()->Get(QStringLiteral("clPrintToFile")));
    FileDlg->SetFilter(zmoResources()->Get(QStringLiteral("clPrnFiles")));

    TzmoPrinters* printers = zmoPrinters();
    for (const String& name : printers->Printers())
        PrintersCB->GetItems()->Add(name);
    PrintersCB->SetItemIndex(printers->GetActivePrinterIndex());
    PrintersCB->OnSelect = [this](TObject*) { PrinterChosen(); };
    // The handler was attached after the index was set, so this direct call fills the port and the
    // sheet list for the first time.
    PrinterChosen();
    // Kept before the user can choose another printer, so DoHide can undo the choice.
    InitialPrinterIndex = printers->GetActivePrinterIndex();

    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        if (Key == VK_F1)
            zmoResources()->Help(this);
    };
    // Has to come after all controls exist, as it mirrors the children present at that moment.
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

TzmoPrintDialog::~TzmoPrintDialog() = default;

void TzmoPrintDialog::PrinterChosen()
{
    TzmoPrinters* printers = zmoPrinters();
    // Read before the printer changes, because the sheet's name belongs to the former printer's
    // list. Its number is what is looked up at the new one. Index 0 is "Default" and gives -1,
    // nothing to carry over.
    const Integer remembered =
        PagPageSizeCB->GetItemIndex() > 0 ? printers->Printer()->PaperNameToNumber(PagPageSizeCB->GetText()) : -1;
    printers->SetActivePrinterIndex(PrintersCB->GetItemIndex());
    TzmoCustomPrinter* printer = printers->Printer();
    WhereL1->SetCaption(printer->Port);
    TStrings* sheets = PagPageSizeCB->GetItems();
    sheets->BeginUpdate();
    sheets->Clear();
    // "Default" has to stay first: index 0 is tested elsewhere as "no sheet chosen".
    sheets->Add(zmoResources()->Get(QStringLiteral("pgDefault")));
    for (const TzmoPrinterChoice& paper : printer->PaperList)
        if (paper.Number != zmoCustomPaper)
            sheets->Add(paper.Name);
    sheets->EndUpdate();
    PagPageSizeCB->SetItemIndex(0);
    // If 9 was remembered, the new printer's paper 9 is selected even under another name; without
    // such a paper, "Default" remains.
    SelectSheet(remembered);
}

// Selects the printer's entry of Paper; "Default" stays when it has none.
void TzmoPrintDialog::SelectSheet(Integer Paper)
{
    TzmoCustomPrinter* printer = zmoPrinters()->Printer();
    const Integer index = printer->PaperIndex(Paper);
    if (Paper == zmoCustomPaper || index < 0)
        return;
    // Found by name because the positions differ: the list begins with "Default" and omits the
    // custom paper. With papers A4 and A5, A5 is 1 in PaperList but 2 in the list.
    PagPageSizeCB->SetItemIndex(PagPageSizeCB->GetItems()->IndexOf(printer->PaperList[size_t(index)].Name));
}

void TzmoPrintDialog::PrintModeChosen()
{
    // The default mode takes no separate sheet, so the list goes back to "Default" and is locked.
    if (PrintModeCB->GetItemIndex() == pmDefault) {
        PagPageSizeCB->SetItemIndex(0);
        PagPageSizeCB->SetEnabled(false);
        return;
    }
    PagPageSizeCB->SetEnabled(true);
    // A sheet already chosen survives a change between the other modes; only "Default" is
    // replaced, and only if the printer has the A4 entry.
    if (PagPageSizeCB->GetItemIndex() == 0)
        SelectSheet(A4Paper);
}

// The form's colour, and the collated or the uncollated picture over it.
void TzmoPrintDialog::PaintCopies()
{
    TCanvas* canvas = CopiesPB->GetCanvas();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(CopiesPB->GetClientRect());
    canvas->Draw(0, 0, CollateCB->GetChecked() ? FCollateImg.get() : FNonCollateImg.get());
}

void TzmoPrintDialog::DrawPrinterItem(Integer Index, const TRect& Rect)
{
    TCanvas* canvas = PrintersCB->GetCanvas();
    canvas->FillRect(Rect);
    zmoResources()->PreviewButtonImages()->Draw(canvas, Rect.Left + 2, Rect.Top, PrinterImage);
    // Keeps the text from painting its own background over the filled row.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->TextOut(Rect.Left + 24, Rect.Top + 1, PrintersCB->GetItems()->GetStrings(Index));
}

void TzmoPrintDialog::DrawPrintModeItem(Integer Index, const TRect& Rect)
{
    TCanvas* canvas = PrintModeCB->GetCanvas();
    canvas->FillRect(Rect);
    PrintModeIL->Draw(canvas, Rect.Left + 2, Rect.Top + 1, Index);
    canvas->GetBrush()->SetStyle(bsClear);
    // The text starts 8 pixels after the picture: 2 + 64 + 8 = 74.
    canvas->TextOut(Rect.Left + 74, Rect.Top + 10, PrintModeCB->GetItems()->GetStrings(Index));
}

void TzmoPrintDialog::DoShow()
{
    const TzmoPrintOptions* options = EditedReport->GetPrintOptions();
    UpDown1->SetPosition(options->Copies);
    CollateCB->SetChecked(options->Collate);
    PageNumbersE->SetText(options->PageNumbers);
    // With no stored page numbers the radio buttons are left as they are, which is "all" after
    // construction.
    if (!options->PageNumbers.isEmpty())
        PageNumbersRB->SetChecked(true);
    PrintPagesCB->SetItemIndex(options->PrintPages);
    OrderCB->SetItemIndex(options->Reverse ? 1 : 0);
    PrintModeCB->SetItemIndex(options->PrintMode);
    // Called first so that the list is enabled and A4 is in place. The stored sheet then replaces
    // it, or A4 stays when the printer lacks that sheet.
    PrintModeChosen();
    if (options->PrintMode != pmDefault)
        SelectSheet(options->PrintOnSheet);
    inherited::DoShow();
}

void TzmoPrintDialog::DoHide()
{
    inherited::DoHide();
    // The report may have been freed while the dialog was open. Cancelling here keeps WriteOptions
    // from using a null report.
    if (!EditedReport)
        SetModalResult(mrCancel);
    if (GetModalResult() != mrOk) {
        zmoPrinters()->SetActivePrinterIndex(InitialPrinterIndex);
        return;
    }
    TzmoCustomPrinter* printer = zmoPrinters()->Printer();
    // Cleared on each OK, so a file name from an earlier print does not send this one to a file.
    printer->FileName.clear();
    if (FileCB->GetChecked()) {
        if (!FileDlg->Execute()) {
            // the printer chosen stays; nothing else is written
            SetModalResult(mrCancel);
            return;
        }
        // The extension is forced: both "out" and "out.txt" become "out.prn".
        printer->FileName = ChangeFileExt(FileDlg->GetFileName(), QStringLiteral(".prn"));
    }
    WriteOptions();
}

void TzmoPrintDialog::WriteOptions()
{
    TzmoPrintOptions* options = EditedReport->GetPrintOptions();
    // Digits only are typed; an emptied field prints one copy.
    options->Copies = StrToIntDef(CopiesE->GetText(), 1);
    options->Collate = CollateCB->GetChecked();
    // The current page is stored as a plain number. If page 3 was current, the next DoShow finds
    // "3" and checks the page numbers button, not the current page one.
    if (AllRB->GetChecked())
        options->PageNumbers.clear();
    else if (CurPageRB->GetChecked())
        options->PageNumbers = IntToStr(EditedReport->PreviewPages()->PreviewPageNo);
    else
        options->PageNumbers = PageNumbersE->GetText();
    options->PrintPages = TzmoPrintPages(PrintPagesCB->GetItemIndex());
    ChosenDuplex = Byte(DuplexCB->GetItemIndex());
    // Index 1 is "poReverse", the counterpart of the 1 or 0 set in DoShow.
    options->Reverse = OrderCB->GetItemIndex() == 1;
    options->PrintMode = TzmoPrintMode(PrintModeCB->GetItemIndex());
    // Stored as a number, not a name, so DoShow can find the sheet again through SelectSheet. The
    // name is resolved by the active printer, the one whose papers fill the list.
    options->PrintOnSheet = zmoPrinters()->Printer()->PaperNameToNumber(PagPageSizeCB->GetText());
}

// Assigning the function pointer is the only link to printing, so ExecutePrintDialog can stay
// local to the unnamed namespace. It has to run before the dialog is asked for.
void zmoPrintDialogInitialization() { zmoExecutePrintDialog = ExecutePrintDialog; }
