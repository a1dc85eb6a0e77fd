/*
 * Carries a report's settings into a three-tab dialog and back. The constructor builds the
 * controls, DoShow fills them through LoadReport, and OkClick writes them to the report, so Cancel
 * changes nothing in it. Printer rows are shifted by one, because row 0 stands for the default
 * printer; loading, drawing and storing all rely on that shift. The template list is tied to
 * FTemplates by index in the same way. A change of the base report goes through ApplyInheritance,
 * which locks the designer and makes it reload the report.
 */
#include "zmoEditReport.h"

#include "zmoClassRoot.h"
#include "zmoCtrls.h"
#include "zmoDesignerWindow.h"
#include "zmoDialogParts.h"
#include "zmoEditPicture.h"
#include "zmoPrinter.h"
#include "zmoRes.h"
#include "zmoUtils.h"

#include <QFileInfo>

namespace {

// Positions in two different image lists: DrawPrinter takes PrinterImage from the preview buttons'
// images, LoadReport takes TemplateImage from the wizard images.
constexpr Integer PrinterImage = 2;
constexpr Integer TemplateImage = 5;
// The printer the report names when it takes the system's default.
const char* const DefaultPrinter = "Default";

} // namespace

TzmoReportEditorForm::TzmoReportEditorForm(TzmoDesignerWindow* ADesigner)
    : TForm(ADesigner), FDesigner(ADesigner), FReport(ADesigner->Report), FTemplates(std::make_unique<TStringList>())
{
    // Sorting is switched on before LoadReport fills the list, because the list view's items store
    // positions in it; a later reordering would make them point at other templates.
    FTemplates->SetSorted(true);
    zmoSetupDialog(this, 4700, 400, 362);
    PageControl = AddControl<TPageControl>(this, this, 4, 4, 392, 320);
    GeneralTS = zmoAddTab(PageControl, 4701);
    DescriptionTS = zmoAddTab(PageControl, 4710);
    InheritanceTS = zmoAddTab(PageControl, 4723);
    CreateGeneralTab();
    CreateDescriptionTab();
    CreateInheritanceTab();
    PageControl->SetActivePage(GeneralTS);
    zmoAddOkCancel(this, OKB, CancelB, 396, 331);
    OKB->OnClick = [this](TObject*) { OkClick(); };
    zmoMirrorDialog(this);
}

TzmoReportEditorForm::~TzmoReportEditorForm() = default;

void TzmoReportEditorForm::CreateGeneralTab()
{
    TGroupBox* printers = zmoAddGroup(GeneralTS, 8, 4, 370, 150, 4702);
    PrintersLB = AddControl<TListBox>(printers, printers, 8, 18, 354, 124);
    PrintersLB->SetStyle(lbOwnerDrawFixed);
    // The row height depends on the screen's density: 18 at 96 pixels per inch, 19 at 120.
    PrintersLB->SetItemHeight(Screen->GetPixelsPerInch() > 96 ? 19 : 18);
    PrintersLB->OnDrawItem = [this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
        DrawPrinter(Index, Rect);
    };

    TGroupBox* copies = zmoAddGroup(GeneralTS, 8, 158, 180, 80, 4703);
    zmoAddKeyLabel(copies, 8, 24, 4704);
    CopiesE = zmoAddEdit(copies, 80, 20, 50);
    CopiesE->SetText(QStringLiteral("1"));
    CollateCB = zmoAddCheck(copies, 8, 50, 164, 4705);

    TGroupBox* other = zmoAddGroup(GeneralTS, 196, 158, 182, 124, 4706);
    DoublePassCB = zmoAddCheck(other, 8, 20, 166, 4707);
    PrintIfEmptyCB = zmoAddCheck(other, 8, 42, 166, 4708);
    zmoAddKeyLabel(other, 8, 70, 4709);
    PasswordE = zmoAddEdit(other, 8, 88, 166);
    PasswordE->SetPasswordChar(u'*');
}

void TzmoReportEditorForm::CreateDescriptionTab()
{
    TGroupBox* report = zmoAddGroup(DescriptionTS, 8, 4, 370, 190, 4728);
    zmoAddKeyLabel(report, 8, 22, 4711);
    NameE = zmoAddEdit(report, 90, 18, 270);
    zmoAddKeyLabel(report, 8, 48, 4712);
    AuthorE = zmoAddEdit(report, 90, 44, 270);
    zmoAddKeyLabel(report, 8, 74, 4713);
    DescriptionE = AddControl<TMemo>(report, report, 90, 70, 270, 56);
    zmoAddKeyLabel(report, 8, 136, 4714);
    PictureImg = AddControl<TImage>(report, report, 90, 132, 64, 56);
    PictureImg->SetCenter(true);
    PictureB = AddControl<TButton>(report, report, 162, 132, 80, 25);
    PictureB->SetCaption(ResourceText(4715));
    PictureB->OnClick = [this](TObject*) { BrowsePicture(); };

    TGroupBox* version = zmoAddGroup(DescriptionTS, 8, 198, 370, 50, 4716);
    zmoAddKeyLabel(version, 8, 22, 4717);
    MajorE = zmoAddEdit(version, 48, 18, 40);
    zmoAddKeyLabel(version, 96, 22, 4718);
    MinorE = zmoAddEdit(version, 136, 18, 40);
    zmoAddKeyLabel(version, 184, 22, 4719);
    ReleaseE = zmoAddEdit(version, 232, 18, 40);
    zmoAddKeyLabel(version, 280, 22, 4720);
    BuildE = zmoAddEdit(version, 318, 18, 40);

    zmoAddKeyLabel(DescriptionTS, 16, 254, 4721);
    Created1L = zmoAddLabel(DescriptionTS, 98, 254, String());
    zmoAddKeyLabel(DescriptionTS, 16, 272, 4722);
    Modified1L = zmoAddLabel(DescriptionTS, 98, 272, String());
}

void TzmoReportEditorForm::CreateInheritanceTab()
{
    InheritStateL = zmoAddLabel(InheritanceTS, 8, 8, String());
    TGroupBox* options = zmoAddGroup(InheritanceTS, 8, 28, 370, 256, 4724);
    DontChangeRB = zmoAddRadio(options, 8, 20, 350, 4725);
    // This is the preset choice, and while it stands OkClick skips ApplyInheritance, so a plain OK
    // neither detaches the report nor reloads it in the designer.
    DontChangeRB->SetChecked(true);
    DetachRB = zmoAddRadio(options, 8, 42, 350, 4726);
    InheritRB = zmoAddRadio(options, 8, 64, 350, 4727);
    InheritLV = AddControl<TListView>(options, options, 8, 88, 354, 158);
    InheritLV->SetViewStyle(vsIcon);
    InheritLV->SetLargeImages(zmoResources()->WizardImages());
}

void TzmoReportEditorForm::DoShow()
{
    LoadReport();
    inherited::DoShow();
}

// Fills the tabs from the report. The printer rows are added before the selection is set, in the
// order of zmoPrinters, so that a row can be turned back into a printer's index.
void TzmoReportEditorForm::LoadReport()
{
    TStrings* printers = PrintersLB->GetItems();
    printers->Clear();
    printers->Add(zmoResources()->Get(QStringLiteral("prDefault")));
    for (const String& name : zmoPrinters()->Printers())
        printers->Add(name);
    const String& printer = FReport->GetPrintOptions()->Printer;
    // A printer not installed here has no row: none is selected, and OK
    // keeps the report's printer.
    const Integer listed = zmoPrinters()->IndexOf(printer);
    // A printer at index 2 is selected in row 3, as row 0 is the default; an IndexOf result of -1
    // stays -1 and is not shifted to 0, which would select the default printer.
    PrintersLB->SetItemIndex(printer == QLatin1String(DefaultPrinter) ? 0 : listed < 0 ? -1 : listed + 1);

    CollateCB->SetChecked(FReport->GetPrintOptions()->Collate);
    CopiesE->SetText(IntToStr(FReport->GetPrintOptions()->Copies));
    DoublePassCB->SetChecked(FReport->GetEngineOptions()->DoublePass);
    PrintIfEmptyCB->SetChecked(FReport->GetEngineOptions()->PrintIfEmpty);
    TzmoReportOptions* options = FReport->GetReportOptions();
    PasswordE->SetText(options->GetPassword());

    const String parent = FReport->GetParentReport().trimmed();
    if (!parent.isEmpty()) {
        InheritStateL->SetCaption(Format(zmoResources()->Get(QStringLiteral("riInherited")), {parent}));
    } else {
        InheritStateL->SetCaption(zmoResources()->Get(QStringLiteral("riNotInherited")));
        // Without a base report there is nothing to detach from; the choice to inherit stays
        // available.
        DetachRB->SetEnabled(false);
    }
    if (zmoCurrentDesigner()) {
        // Templates are listed only when a designer settings component exists; otherwise the view
        // stays empty and choosing to inherit has no effect.
        zmoGetTemplateList(FTemplates.get());
        for (Integer i = 0; i < FTemplates->GetCount(); ++i) {
            TListItem* item = InheritLV->Items()->Add();
            item->Caption = QFileInfo(FTemplates->GetStrings(i)).fileName();
            // The caption shows the file name without its folder, so it can't identify the
            // template. The item carries the index in FTemplates instead, stored as a number in
            // the pointer field; it is not an address and must never be dereferenced.
            item->Data = reinterpret_cast<Pointer>(intptr_t(i));
            item->ImageIndex = TemplateImage;
        }
    }

    NameE->SetText(options->Name);
    AuthorE->SetText(options->Author);
    DescriptionE->GetLines()->Assign(options->GetDescription());
    ShowPicture(options->GetPicture());
    MajorE->SetText(options->VersionMajor);
    MinorE->SetText(options->VersionMinor);
    ReleaseE->SetText(options->VersionRelease);
    BuildE->SetText(options->VersionBuild);
    Created1L->SetCaption(DateTimeToStr(options->CreateDate));
    Modified1L->SetCaption(DateTimeToStr(options->LastChange));
}

void TzmoReportEditorForm::DrawPrinter(Integer Index, const TRect& Rect)
{
    TCanvas* canvas = PrintersLB->GetCanvas();
    canvas->FillRect(Rect);
    zmoResources()->PreviewButtonImages()->Draw(canvas, Rect.Left + 2, Rect.Top, PrinterImage);
    String text = PrintersLB->GetItems()->GetStrings(Index);
    // Row 0 has no printer behind it, so the port is looked up from row 1 on: row 3 reads
    // Items(2). The port is added to the drawn text only. The list item keeps the bare name, which
    // OkClick stores in the report.
    if (Index > 0) {
        const String& port = zmoPrinters()->Items(Index - 1)->Port;
        if (!port.isEmpty())
            text += QStringLiteral(" ") + zmoResources()->Get(QStringLiteral("rePrnOnPort")) + QStringLiteral(" ") + port;
    }
    canvas->TextOut(Rect.Left + 24, Rect.Top + 1, text);
}

void TzmoReportEditorForm::ShowPicture(TPicture* Picture)
{
    PictureImg->GetPicture()->Assign(Picture);
    // The size that counts is the picture's own. In a box of 64 by 56, a picture of 48 by 48 is
    // shown as it is, while one of 128 by 40 is stretched, because one larger side is enough.
    PictureImg->SetStretch(Picture->GetWidth() > PictureImg->GetWidth() ||
                           Picture->GetHeight() > PictureImg->GetHeight());
}

void TzmoReportEditorForm::BrowsePicture()
{
    TzmoPictureEditorForm editor(this);
    // The editor works on its own picture, so leaving it with Cancel keeps the one shown here. An
    // accepted picture only reaches the box; the report gets it in OkClick.
    editor.Image->GetPicture()->Assign(PictureImg->GetPicture());
    if (editor.ShowModal() == mrOk)
        ShowPicture(editor.Image->GetPicture());
}

void TzmoReportEditorForm::OkClick()
{
    const Integer copies = zmoEditInteger(CopiesE, 0, zmoMaxCopies);
    TzmoPrintOptions* print = FReport->GetPrintOptions();
    if (const Integer row = PrintersLB->GetItemIndex(); row >= 0) {
        // Row 0 shows a translated text, so the fixed name is stored in its place; LoadReport
        // compares with that same name. The other rows hold the printer's name itself.
        // SelectPrinter follows the assignment because it has to see the new name.
        print->Printer = row == 0 ? QString::fromLatin1(DefaultPrinter) : PrintersLB->GetItems()->GetStrings(row);
        FReport->SelectPrinter();
    }
    print->Collate = CollateCB->GetChecked();
    print->SetCopies(copies);
    FReport->GetEngineOptions()->DoublePass = DoublePassCB->GetChecked();
    FReport->GetEngineOptions()->PrintIfEmpty = PrintIfEmptyCB->GetChecked();
    FReport->GetReportOptions()->SetPassword(PasswordE->GetText());
    if (!DontChangeRB->GetChecked())
        ApplyInheritance();

    // The descriptive fields are written after the base report has changed, so the texts in the
    // dialog are the ones that remain. A refused template only ends ApplyInheritance: these fields
    // are still stored and the dialog still closes with OK.
    TzmoReportOptions* options = FReport->GetReportOptions();
    options->Name = NameE->GetText();
    options->Author = AuthorE->GetText();
    options->SetDescription(DescriptionE->GetLines());
    options->SetPicture(PictureImg->GetPicture());
    options->VersionMajor = MajorE->GetText();
    options->VersionMinor = MinorE->GetText();
    options->VersionRelease = ReleaseE->GetText();
    options->VersionBuild = BuildE->GetText();
    SetModalResult(mrOk);
}

// The designer lets go of the report's objects first and takes the report
// again afterwards, also when a step fails or is refused.
void TzmoReportEditorForm::ApplyInheritance()
{
    FDesigner->Lock();
    // The guard is set up right after Lock and runs on each return below. Even a choice to inherit
    // with no template selected, which changes nothing, ends with the reload.
    auto reload = qScopeGuard([this] { FDesigner->ReloadReport(); });
    if (DetachRB->GetChecked()) {
        FReport->SetParentReport(String());
        return;
    }
    TListItem* chosen = InheritLV->GetSelected();
    if (!InheritRB->GetChecked() || !chosen)
        return;
    FReport->SetParentReport(String());
    // The number in Data leads back to the full entry in FTemplates, which is what the check and
    // the loading need; the item's caption would lack the folder.
    const String name = FTemplates->GetStrings(Integer(reinterpret_cast<intptr_t>(chosen->Data)));
    if (!FReport->MayInheritFrom(name)) {
        zmoErrorMsg(QStringLiteral("Parent template not allowed: ") + name);
        return;
    }
    FReport->InheritFromTemplate(name);
}
