/*
 * Edits the settings of the report page current in the designer, from paper and margins to trays,
 * columns and duplex. Showing the dialog converts the page's millimetres to the designer's units
 * and fills the controls; while it is open, changes of paper, orientation or column count
 * recalculate the fields that depend on them. FUpdating keeps the changes made by the code itself
 * from being taken for the user's. OK reads the controls into one set of values, checks it, and
 * only then applies it to the page and the pages of its subreports.
 */
#include "zmoEditPage.h"

#include "zmoClassPages.h"
#include "zmoCtrls.h"
#include "zmoDesignerWindow.h"
#include "zmoDialogParts.h"
#include "zmoPageSettings.h"
#include "zmoPrinter.h"
#include "zmoRes.h"
#include "zmoUtils.h"

namespace {

// Indexed by the designer's unit number, which the constructor clamps to 0 to 3, so the order must
// match those numbers.
constexpr const char* UnitKeys[] = {"uCm", "uInch", "uPix", "uChar"};
// The position of a key is the duplex value itself: LoadPage uses the page's mode as the list
// index, and ApplyTo casts the index back.
constexpr const char* DuplexKeys[] = {"dupDefault", "dupVert", "dupHorz", "dupSimpl"};

TComboBox* AddList(TWinControl* Parent, Integer Left, Integer Top, Integer Width)
{
    auto* list = AddControl<TComboBox>(Parent, Parent, Left, Top, Width, 21);
    // This style allows no typing, so the names that ReadValues looks up at the printer come from
    // the printer's own lists.
    list->SetStyle(csDropDownList);
    list->SetDropDownCount(12);
    return list;
}

void FillList(TComboBox* List, const std::vector<TzmoPrinterChoice>& Choices, Integer Index)
{
    TStrings* items = List->GetItems();
    // The lists are filled again on each showing, so the entries of the last one have to go first.
    items->Clear();
    for (const TzmoPrinterChoice& choice : Choices)
        items->Add(choice.Name);
    List->SetItemIndex(Index);
}

} // namespace

// One complete reading of the dialog, kept apart from the page so that a reading can fail halfway
// without touching it and the same values can go to several pages. The lengths are in millimetres.
struct TzmoPageEditorForm::TPageValues {
    TPrinterOrientation Orientation = poPortrait;
    Integer Paper = 0;
    Extended Width = 0, Height = 0;
    Extended Left = 0, Top = 0, Right = 0, Bottom = 0;
    Integer Bin = 0, BinOtherPages = 0;
    Integer Columns = 0;
    Extended ColumnWidth = 0;
    QStringList ColumnPositions; // millimetre texts
    bool PrintOnPreviousPage = false, MirrorMargins = false, LargeDesignHeight = false;
    bool EndlessWidth = false, EndlessHeight = false;
    Integer Duplex = 0;
};

TzmoPageEditorForm::TzmoPageEditorForm(TzmoDesignerWindow* ADesigner) : TForm(ADesigner), FDesigner(ADesigner)
{
    zmoSetupDialog(this, 2700, 420, 398);
    PageControl = AddControl<TPageControl>(this, this, 4, 4, 412, 356);
    PaperTS = zmoAddTab(PageControl, 2701);
    OtherTS = zmoAddTab(PageControl, 2716);
    CreatePaperTab();
    CreateOtherTab();
    PageControl->SetActivePage(PaperTS);
    zmoAddOkCancel(this, OKB, CancelB, 416, 367);

    // The units the lengths are shown in: those of the page shown, which
    // are characters on a dot-matrix page whatever the chosen units.
    const String unitText = zmoResources()->Get(QString::fromLatin1(UnitKeys[std::clamp(FDesigner->CurrentUnits, 0, 3)]));
    for (TLabel* label : {UnitL1, UnitL2, UnitL3, UnitL4, UnitL5, UnitL6, UnitL7})
        label->SetCaption(unitText);
    for (const char* key : DuplexKeys)
        DuplexCB->GetItems()->Add(zmoResources()->Get(QString::fromLatin1(key)));

    // The handlers are attached after the controls are built, so building them sets off no
    // recalculation.
    SizeCB->OnSelect = [this](TObject*) { SizeClick(); };
    PortraitRB->OnClick = [this](TObject*) { OrientationClick(); };
    LandscapeRB->OnClick = [this](TObject*) { OrientationClick(); };
    WidthE->OnChange = [this](TObject*) { SizeTyped(); };
    HeightE->OnChange = [this](TObject*) { SizeTyped(); };
    UpDown1->OnClick = [this](TObject*) { ColumnCountClick(); };
    OKB->OnClick = [this](TObject*) { OkClick(); };
    zmoMirrorDialog(this);
}

TLabel* TzmoPageEditorForm::AddUnitLabel(TWinControl* Parent, Integer Left, Integer Top)
{
    return zmoAddLabel(Parent, Left, Top, String());
}

void TzmoPageEditorForm::CreatePaperTab()
{
    TGroupBox* size = zmoAddGroup(PaperTS, 8, 4, 190, 132, 2704);
    SizeCB = AddList(size, 8, 18, 174);
    zmoAddKeyLabel(size, 8, 54, 2702);
    WidthE = zmoAddEdit(size, 70, 50, 70);
    UnitL1 = AddUnitLabel(size, 146, 54);
    zmoAddKeyLabel(size, 8, 82, 2703);
    HeightE = zmoAddEdit(size, 70, 78, 70);
    UnitL2 = AddUnitLabel(size, 146, 82);

    TGroupBox* orientation = zmoAddGroup(PaperTS, 206, 4, 190, 132, 2705);
    PortraitRB = zmoAddRadio(orientation, 8, 28, 120, 2714);
    LandscapeRB = zmoAddRadio(orientation, 8, 56, 120, 2715);
    // Both pictures lie on the same spot; OrientationClick shows one and hides the other.
    PortraitImg = AddResourcePicture(orientation, orientation, 140, 34, QStringLiteral("ZMOPORTRAIT"));
    LandscapeImg = AddResourcePicture(orientation, orientation, 140, 34, QStringLiteral("ZMOLANDSCAPE"));

    TGroupBox* margins = zmoAddGroup(PaperTS, 8, 140, 388, 76, 2710);
    zmoAddKeyLabel(margins, 8, 24, 2706);
    MarginLeftE = zmoAddEdit(margins, 70, 20, 60);
    UnitL3 = AddUnitLabel(margins, 136, 24);
    zmoAddKeyLabel(margins, 8, 50, 2707);
    MarginTopE = zmoAddEdit(margins, 70, 46, 60);
    UnitL4 = AddUnitLabel(margins, 136, 50);
    zmoAddKeyLabel(margins, 200, 24, 2708);
    MarginRightE = zmoAddEdit(margins, 262, 20, 60);
    UnitL5 = AddUnitLabel(margins, 328, 24);
    zmoAddKeyLabel(margins, 200, 50, 2709);
    MarginBottomE = zmoAddEdit(margins, 262, 46, 60);
    UnitL6 = AddUnitLabel(margins, 328, 50);

    TGroupBox* trays = zmoAddGroup(PaperTS, 8, 222, 388, 76, 2711);
    zmoAddKeyLabel(trays, 8, 24, 2712);
    Tray1CB = AddList(trays, 110, 20, 268);
    zmoAddKeyLabel(trays, 8, 50, 2713);
    Tray2CB = AddList(trays, 110, 46, 268);
}

void TzmoPageEditorForm::CreateOtherTab()
{
    TGroupBox* columns = zmoAddGroup(OtherTS, 8, 4, 388, 150, 2717);
    zmoAddKeyLabel(columns, 8, 24, 2718);
    ColumnsNumberE = zmoAddEdit(columns, 90, 20, 50);
    UpDown1 = new TUpDown(this);
    UpDown1->SetMin(0);
    UpDown1->SetMax(zmoMaxColumns);
    // The edit follows the position of the up-down control, which is why LoadPage sets only the
    // position while ReadValues reads the edit.
    UpDown1->SetAssociate(ColumnsNumberE);
    zmoAddKeyLabel(columns, 8, 52, 2719);
    ColumnWidthE = zmoAddEdit(columns, 90, 48, 66);
    UnitL7 = AddUnitLabel(columns, 162, 52);
    zmoAddKeyLabel(columns, 200, 24, 2720);
    ColumnPositionsM = AddControl<TMemo>(columns, columns, 200, 40, 178, 100);

    TGroupBox* other = zmoAddGroup(OtherTS, 8, 160, 388, 150, 2721);
    PrintOnPrevCB = zmoAddCheck(other, 8, 20, 370, 2723);
    MirrorMarginsCB = zmoAddCheck(other, 8, 40, 370, 2724);
    LargeHeightCB = zmoAddCheck(other, 8, 60, 370, 2725);
    EndlessWidthCB = zmoAddCheck(other, 8, 80, 370, 2726);
    EndlessHeightCB = zmoAddCheck(other, 8, 100, 370, 2727);
    zmoAddKeyLabel(other, 8, 126, 2722);
    DuplexCB = AddList(other, 110, 122, 150);
}

TPrinterOrientation TzmoPageEditorForm::ChosenOrientation() const
{
    // Portrait is also the answer when neither button is checked.
    return LandscapeRB->GetChecked() ? poLandscape : poPortrait;
}

void TzmoPageEditorForm::ShowLength(TEdit* Edit, Extended MM, bool Horizontal) const
{
    // A field must use the same Horizontal flag here and in ReadLength, or its value would not
    // come back as it was wherever the two axes scale differently.
    Edit->SetText(zmoFloatToStr(FDesigner->ToUnits(MM, Horizontal)));
}

Extended TzmoPageEditorForm::ReadLength(TCustomEdit* Edit, bool Horizontal) const
{
    return FDesigner->FromUnits(zmoEditNumber(Edit), Horizontal);
}

void TzmoPageEditorForm::DoShow()
{
    LoadPage();
    inherited::DoShow();
}

void TzmoPageEditorForm::LoadPage()
{
    auto* page = ObjectCast<TzmoReportPage>(FDesigner->Page);
    // Another kind of page gives null: the controls stay unfilled, and OkClick makes the same test
    // before writing.
    if (!page)
        return;
    // Setting the edits below fires their change events. Without the flag, SizeTyped would move
    // the paper list off the page's own paper.
    FUpdating = true;
    TzmoCustomPrinter* printer = zmoPrinters()->Printer();
    const Integer paper = printer->PaperIndex(page->GetPaperSize());
    // A paper the printer does not list is shown as the custom paper.
    FillList(SizeCB, printer->PaperList, paper >= 0 ? paper : printer->PaperIndex(zmoCustomPaper));
    ShowLength(WidthE, page->GetPaperWidth(), true);
    ShowLength(HeightE, page->GetPaperHeight(), false);
    FShownOrientation = page->GetOrientation();
    (FShownOrientation == poLandscape ? LandscapeRB : PortraitRB)->SetChecked(true);
    ShowLength(MarginLeftE, page->LeftMargin, true);
    ShowLength(MarginRightE, page->RightMargin, true);
    ShowLength(MarginTopE, page->TopMargin, false);
    ShowLength(MarginBottomE, page->BottomMargin, false);

    const auto binIndex = [printer](Integer Bin) {
        const Integer index = printer->BinIndex(Bin);
        // A tray the current printer does not have is shown as the default one.
        return index >= 0 ? index : printer->BinIndex(zmoDefaultBin);
    };
    FillList(Tray1CB, printer->BinList, binIndex(page->Bin));
    FillList(Tray2CB, printer->BinList, binIndex(page->BinOtherPages));

    UpDown1->SetPosition(page->GetColumns());
    ShowLength(ColumnWidthE, page->ColumnWidth, true);
    TStrings* positions = ColumnPositionsM->GetLines();
    positions->Clear();
    // The page stores the positions as millimetre texts, so each is parsed, converted and
    // formatted again; OkClick goes the opposite way.
    for (Integer i = 0; i < page->GetColumnPositions()->GetCount(); ++i)
        positions->Add(zmoFloatToStr(FDesigner->ToUnits(zmoStrToFloat(page->GetColumnPositions()->GetStrings(i)), true)));

    PrintOnPrevCB->SetChecked(page->PrintOnPreviousPage);
    MirrorMarginsCB->SetChecked(page->MirrorMargins);
    EndlessHeightCB->SetChecked(page->EndlessHeight);
    EndlessWidthCB->SetChecked(page->EndlessWidth);
    LargeHeightCB->SetChecked(page->LargeDesignHeight);
    DuplexCB->SetItemIndex(Integer(page->Duplex));
    // Called while FUpdating is still set, so only the pictures change: SizeClick returns at once
    // and the page's own size stays in the fields.
    OrientationClick();
    FUpdating = false;
}

void TzmoPageEditorForm::OrientationClick()
{
    const bool landscape = ChosenOrientation() == poLandscape;
    PortraitImg->SetVisible(!landscape);
    LandscapeImg->SetVisible(landscape);
    SizeClick();
}

void TzmoPageEditorForm::SizeClick()
{
    if (FUpdating)
        return;
    // The new texts set below would otherwise reach SizeTyped, which would replace the paper just
    // chosen with the first entry.
    FUpdating = true;
    // ReadLength can throw on a bad number. The guard clears the flag on that path too; if it
    // stayed set, the dialog would no longer react to size changes.
    auto done = qScopeGuard([this] { FUpdating = false; });
    Extended width = ReadLength(WidthE, true);
    Extended height = ReadLength(HeightE, false);
    // The orientation the fields were laid out for goes in beside the chosen one, and width and
    // height come back changed in place.
    zmoLayOutPaper(SizeCB->GetText(), ChosenOrientation(), FShownOrientation, width, height);
    ShowLength(WidthE, width, true);
    ShowLength(HeightE, height, false);
}

void TzmoPageEditorForm::SizeTyped()
{
    // A size typed by hand need not fit the named paper any longer, so the list goes back to its
    // first entry. An unfilled list is left alone.
    if (!FUpdating && SizeCB->GetItems()->GetCount() > 0)
        SizeCB->SetItemIndex(0);
}

void TzmoPageEditorForm::ColumnCountClick()
{
    // A paper 210 mm wide with side margins of 10 leaves 190: two columns get a width of 95 and
    // the positions 0 and 95. A count of 0 is treated as one column over the full 190, which also
    // avoids dividing by zero.
    const Integer count = std::max(UpDown1->GetPosition(), 1);
    const Extended width =
        (ReadLength(WidthE, true) - ReadLength(MarginLeftE, true) - ReadLength(MarginRightE, true)) / count;
    ShowLength(ColumnWidthE, width, true);
    TStrings* positions = ColumnPositionsM->GetLines();
    positions->Clear();
    for (Integer i = 0; i < count; ++i)
        positions->Add(zmoFloatToStr(FDesigner->ToUnits(i * width, true)));
}

TzmoPageEditorForm::TPageValues TzmoPageEditorForm::ReadValues() const
{
    TzmoCustomPrinter* printer = zmoPrinters()->Printer();
    TPageValues values;
    values.Orientation = ChosenOrientation();
    values.Width = ReadLength(WidthE, true);
    values.Height = ReadLength(HeightE, false);
    values.Paper = printer->PaperNameToNumber(SizeCB->GetText());
    values.Left = ReadLength(MarginLeftE, true);
    values.Top = ReadLength(MarginTopE, false);
    values.Right = ReadLength(MarginRightE, true);
    values.Bottom = ReadLength(MarginBottomE, false);
    const TzmoPageGeometry geometry{values.Width, values.Height, values.Left, values.Top, values.Right, values.Bottom};
    // The fault number is the index of the field to refuse, so the order must match TFault. Entry
    // 0 means no fault and is never used: a fault of 3 refuses the left margin.
    TEdit* const lengths[] = {nullptr, WidthE, HeightE, MarginLeftE, MarginTopE, MarginRightE, MarginBottomE};
    if (const TzmoPageGeometry::TFault fault = geometry.Fault())
        zmoRefuseEdit(lengths[fault]);
    values.Bin = printer->BinNameToNumber(Tray1CB->GetText());
    values.BinOtherPages = printer->BinNameToNumber(Tray2CB->GetText());
    // The same range as that of the up-down control, checked again because the edit also takes
    // typed numbers.
    values.Columns = zmoEditInteger(ColumnsNumberE, 0, zmoMaxColumns);
    values.ColumnWidth = ReadLength(ColumnWidthE, true);
    TStrings* lines = ColumnPositionsM->GetLines();
    for (Integer i = 0; i < lines->GetCount(); ++i) {
        try {
            values.ColumnPositions << zmoFloatToStr(FDesigner->FromUnits(zmoStrToFloat(lines->GetStrings(i)), true));
        } catch (const EConvertError&) {
            // The conversion knows nothing of the control, so the focus is set here before the
            // error goes on. The memo may lie on the hidden tab, where setting the focus would
            // raise an error of its own in place of this one.
            if (ColumnPositionsM->CanFocus())
                ColumnPositionsM->SetFocus();
            throw;
        }
    }
    values.PrintOnPreviousPage = PrintOnPrevCB->GetChecked();
    values.MirrorMargins = MirrorMarginsCB->GetChecked();
    values.LargeDesignHeight = LargeHeightCB->GetChecked();
    values.EndlessWidth = EndlessWidthCB->GetChecked();
    values.EndlessHeight = EndlessHeightCB->GetChecked();
    // An empty selection has index -1 and counts as the first mode.
    values.Duplex = std::max(DuplexCB->GetItemIndex(), 0);
    return values;
}

void TzmoPageEditorForm::ApplyTo(TzmoReportPage* Page, const TPageValues& Values) const
{
    Page->SetOrientation(Values.Orientation);
    // Follows the orientation, so the explicit width and height prevail over whatever that call
    // does to the dimensions.
    Page->SetSizeAndDimensions(Values.Paper, Values.Width, Values.Height);
    Page->LeftMargin = Values.Left;
    Page->TopMargin = Values.Top;
    Page->RightMargin = Values.Right;
    Page->BottomMargin = Values.Bottom;
    Page->Bin = Values.Bin;
    Page->BinOtherPages = Values.BinOtherPages;
    Page->SetColumns(Values.Columns);
    Page->ColumnWidth = Values.ColumnWidth;
    TStringList positions;
    for (const String& position : Values.ColumnPositions)
        positions.Add(position);
    Page->SetColumnPositions(&positions);
    Page->PrintOnPreviousPage = Values.PrintOnPreviousPage;
    Page->MirrorMargins = Values.MirrorMargins;
    Page->EndlessWidth = Values.EndlessWidth;
    Page->EndlessHeight = Values.EndlessHeight;
    Page->LargeDesignHeight = Values.LargeDesignHeight;
    Page->Duplex = TzmoDuplexMode(Values.Duplex);
}

// Every control is read before anything changes: a bad text leaves the
// page, its subreports' pages and the dialog as they were.
void TzmoPageEditorForm::OkClick()
{
    auto* page = ObjectCast<TzmoReportPage>(FDesigner->Page);
    if (page) {
        const TPageValues values = ReadValues();
        ApplyTo(page, values);
        // A subreport can be without a page and is then passed over. Subreports placed on those
        // pages in turn are not searched for.
        for (TzmoComponent* object : page->AllObjects())
            if (auto* subreport = ObjectCast<TzmoSubreport>(object); subreport && subreport->GetPage())
                ApplyTo(subreport->GetPage(), values);
    }
    // Reached without a report page too; the dialog then closes with nothing written.
    SetModalResult(mrOk);
}
