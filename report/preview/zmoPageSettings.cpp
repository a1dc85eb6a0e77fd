/*
 * Lets the user edit one page's paper size, orientation and margins in a modal dialog. DoShow
 * reads the display unit and fills the edits from the page; later choices of paper or orientation
 * pass through zmoLayOutPaper, where the current printer settles the size that the edits then
 * show. Until OK the edits hold the working values as text in the display unit, and EditToMM and
 * ShowMM convert them. SyncingControls is set while code fills the controls, so that their change
 * handlers return at once. OkClicked checks the whole geometry before it writes to the page.
 */
#include "zmoPageSettings.h"

#include "Cleanup.h"
#include "IniFiles.h"
#include "zmoCtrls.h"
#include "zmoPrinter.h"
#include "zmoRes.h"
#include "zmoUtils.h"

#include <cmath>

namespace {

constexpr Byte UnitInches = 1;

// A Key of 0 leaves the caption empty. The unit labels are made that way, because their text
// depends on the unit that DoShow reads.
TLabel* AddLabel(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top, Integer Key)
{
    auto* label = AddControl<TLabel>(Parent, Owner, Left, Top, 50, 13);
    if (Key)
        label->SetCaption(ResourceText(Key));
    return label;
}

// The parent also owns the group. The fixed 8 and 270 leave equal margins in the 286 wide client
// area: 8 + 270 + 8.
TGroupBox* AddGroup(TWinControl* Parent, Integer Top, Integer Height, Integer Key)
{
    auto* group = AddControl<TGroupBox>(Parent, Parent, 8, Top, 270, Height);
    group->SetCaption(ResourceText(Key));
    return group;
}

// The integer "Units" of the designer's section in the report's settings
// store.
Byte DesignerUnits(TzmoReport* Report)
{
    // Without a report, or without a stored value, the result is 0, which the dialog shows as
    // centimetres.
    if (!Report)
        return 0;
    // The settings store is held by this function and freed when it returns.
    std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
    return Byte(store->ReadInteger(QStringLiteral("Form.TzmoDesignerForm"), QStringLiteral("Units"), 0));
}

// Page values are millimetres; the dialog shows inches for the designer's
// unit 1 and centimetres for every other unit.
Extended UnitFactor(Byte Units)
{
    return Units == UnitInches ? 25.4 : 10;
}

} // namespace

void zmoLayOutPaper(const String& PaperName, TPrinterOrientation Orientation, TPrinterOrientation& ShownOrientation,
                    Extended& Width, Extended& Height)
{
    TzmoCustomPrinter* printer = zmoPrinters()->Printer();
    const Integer paper = printer->PaperNameToNumber(PaperName);
    // Only a turn of the page exchanges a custom size: choosing the custom
    // entry again, or typing a size, must not lay the paper on its side.
    if (paper == zmoCustomPaper && Orientation != ShownOrientation)
        std::swap(Width, Height);
    // The size is read back from the printer, so SetViewParams must come before PaperWidth and
    // PaperHeight are taken.
    printer->SetViewParams(paper, Width, Height, Orientation);
    // Recording the orientation is what stops a second exchange. A custom 100 x 200 turned from
    // portrait to landscape is passed on as 200 x 100; another call with landscape finds the
    // orientations equal and passes the values as they are.
    ShownOrientation = Orientation;
    Width = printer->PaperWidth;
    Height = printer->PaperHeight;
}

TzmoPageSettingsForm::TzmoPageSettingsForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // With key preview the form receives F1 before the focused control does.
    SetKeyPreview(true);
    SetClientSize(286, 359);
    SetCaption(ResourceText(400));

    SizeL = AddGroup(this, 8, 108, 403);
    SizeCB = AddControl<TComboBox>(SizeL, this, 12, 20, 246, 21);
    SizeCB->SetStyle(csDropDownList);
    SizeCB->SetDropDownCount(12);
    WidthL = AddLabel(SizeL, this, 12, 54, 401);
    WidthE = AddControl<TEdit>(SizeL, this, 80, 50, 80, 21);
    UnitL1 = AddLabel(SizeL, this, 168, 54, 0);
    HeightL = AddLabel(SizeL, this, 12, 82, 402);
    HeightE = AddControl<TEdit>(SizeL, this, 80, 78, 80, 21);
    UnitL2 = AddLabel(SizeL, this, 168, 82, 0);

    OrientationL = AddGroup(this, 120, 72, 404);
    PortraitRB = AddControl<TRadioButton>(OrientationL, this, 12, 20, 160, 17);
    PortraitRB->SetCaption(ResourceText(410));
    LandscapeRB = AddControl<TRadioButton>(OrientationL, this, 12, 44, 160, 17);
    LandscapeRB->SetCaption(ResourceText(411));
    // Both pictures lie on the same spot; ShowOrientationPicture keeps one of them visible.
    PortraitImg = AddResourcePicture(OrientationL, this, 200, 22, QStringLiteral("ZMOPORTRAIT"));
    LandscapeImg = AddResourcePicture(OrientationL, this, 200, 22, QStringLiteral("ZMOLANDSCAPE"));

    MarginsL = AddGroup(this, 196, 76, 409);
    LeftL = AddLabel(MarginsL, this, 12, 22, 405);
    MarginLeftE = AddControl<TEdit>(MarginsL, this, 62, 18, 50, 21);
    UnitL3 = AddLabel(MarginsL, this, 116, 22, 0);
    TopL = AddLabel(MarginsL, this, 12, 50, 406);
    MarginTopE = AddControl<TEdit>(MarginsL, this, 62, 46, 50, 21);
    UnitL4 = AddLabel(MarginsL, this, 116, 50, 0);
    RightL = AddLabel(MarginsL, this, 140, 22, 407);
    MarginRightE = AddControl<TEdit>(MarginsL, this, 190, 18, 50, 21);
    UnitL5 = AddLabel(MarginsL, this, 244, 22, 0);
    BottomL = AddLabel(MarginsL, this, 140, 50, 408);
    MarginBottomE = AddControl<TEdit>(MarginsL, this, 190, 46, 50, 21);
    UnitL6 = AddLabel(MarginsL, this, 244, 50, 0);

    OtherL = AddGroup(this, 276, 50, 412);
    ApplyToCurRB = AddControl<TRadioButton>(OtherL, this, 12, 14, 250, 17);
    ApplyToCurRB->SetCaption(ResourceText(413));
    ApplyToCurRB->SetChecked(true);
    ApplyToAllRB = AddControl<TRadioButton>(OtherL, this, 12, 30, 250, 17);
    ApplyToAllRB->SetCaption(ResourceText(414));

    OKB = AddControl<TButton>(this, this, 122, 330, 75, 25);
    OKB->SetCaption(ResourceText(1));
    OKB->SetDefault(true);
    CancelB = AddControl<TButton>(this, this, 203, 330, 75, 25);
    CancelB->SetCaption(ResourceText(2));
    CancelB->SetCancel(true);
    // Cancel closes the dialog through its modal result. OK has none, because OkClicked must first
    // accept the values.
    CancelB->SetModalResult(mrCancel);

    // The handlers are attached last, so that setting up the controls above runs none of them.
    SizeCB->OnSelect = [this](TObject*) { SizeOrOrientationChanged(); };
    PortraitRB->OnClick = [this](TObject*) { OrientationClicked(); };
    LandscapeRB->OnClick = [this](TObject*) { OrientationClicked(); };
    WidthE->OnChange = [this](TObject*) { SizeTyped(); };
    HeightE->OnChange = [this](TObject*) { SizeTyped(); };
    OKB->OnClick = [this](TObject*) { OkClicked(); };
    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        if (Key == VK_F1)
            zmoResources()->Help(this);
    };
}

TPrinterOrientation TzmoPageSettingsForm::ChosenOrientation() const
{
    return LandscapeRB->GetChecked() ? poLandscape : poPortrait;
}

// For example, 8.5 typed in inches gives 8.5 * 25.4 = 215.9 mm.
Extended TzmoPageSettingsForm::EditToMM(TEdit* Edit) const
{
    return zmoStrToFloat(Edit->GetText()) * UnitFactor(Units);
}

// The inverse of EditToMM: 210 mm is shown as 21 in centimetres.
void TzmoPageSettingsForm::ShowMM(TEdit* Edit, Extended MM) const
{
    Edit->SetText(zmoFloatToStr(MM / UnitFactor(Units)));
}

void TzmoPageSettingsForm::DoShow()
{
    // Filling the edits would otherwise run SizeTyped, which selects the first paper and so loses
    // the page's own.
    SyncingControls = true;
    Units = DesignerUnits(Report);
    const String unitText = zmoResources()->Get(Units == UnitInches ? QStringLiteral("uInch") : QStringLiteral("uCm"));
    for (TLabel* label : {UnitL1, UnitL2, UnitL3, UnitL4, UnitL5, UnitL6})
        label->SetCaption(unitText);

    TzmoCustomPrinter* printer = zmoPrinters()->Printer();
    SizeCB->GetItems()->Clear();
    for (const TzmoPrinterChoice& paper : printer->PaperList)
        SizeCB->GetItems()->Add(paper.Name);
    // No page gives -1, as a paper missing from the list may; the first entry is then selected.
    const Integer index = Page ? printer->PaperIndex(Page->GetPaperSize()) : -1;
    SizeCB->SetItemIndex(std::max(index, 0));

    if (Page) {
        ShowMM(WidthE, Page->GetPaperWidth());
        ShowMM(HeightE, Page->GetPaperHeight());
        ShowMM(MarginLeftE, Page->LeftMargin);
        ShowMM(MarginTopE, Page->TopMargin);
        ShowMM(MarginRightE, Page->RightMargin);
        ShowMM(MarginBottomE, Page->BottomMargin);
        FShownOrientation = Page->GetOrientation();
    }
    (FShownOrientation == poLandscape ? LandscapeRB : PortraitRB)->SetChecked(true);
    // Called directly, since OrientationClicked does nothing while the controls are being filled.
    ShowOrientationPicture();
    SyncingControls = false;
    inherited::DoShow();
}

void TzmoPageSettingsForm::ShowOrientationPicture()
{
    const bool landscape = ChosenOrientation() == poLandscape;
    PortraitImg->SetVisible(!landscape);
    LandscapeImg->SetVisible(landscape);
}

void TzmoPageSettingsForm::OrientationClicked()
{
    if (SyncingControls)
        return;
    ShowOrientationPicture();
    SizeOrOrientationChanged();
}

// A custom size keeps the typed values; they change places only when the
// orientation turned.
void TzmoPageSettingsForm::SizeOrOrientationChanged()
{
    if (SyncingControls)
        return;
    // Writing the sizes back must not count as typing. The guard also clears the flag when an edit
    // holds text that cannot be converted and EditToMM raises.
    SyncingControls = true;
    auto synced = qScopeGuard([this] { SyncingControls = false; });
    Extended width = EditToMM(WidthE);
    Extended height = EditToMM(HeightE);
    zmoLayOutPaper(SizeCB->GetText(), ChosenOrientation(), FShownOrientation, width, height);
    ShowMM(WidthE, width);
    ShowMM(HeightE, height);
}

void TzmoPageSettingsForm::SizeTyped()
{
    // A typed size no longer belongs to the named paper, so the selection goes to the first entry.
    // An empty list is left alone.
    if (!SyncingControls && SizeCB->GetItems()->GetCount() > 0)
        SizeCB->SetItemIndex(0);
}

// Every value is read before the page changes: a bad entry, or paper and
// margins a page cannot hold, leave the page and the dialog as they were.
void TzmoPageSettingsForm::OkClicked()
{
    const TzmoPageGeometry geometry{EditToMM(WidthE),      EditToMM(HeightE),     EditToMM(MarginLeftE),
                                    EditToMM(MarginTopE),  EditToMM(MarginRightE), EditToMM(MarginBottomE)};
    // Indexed by the fault's value. A value of 0 means no fault and does not enter the branch
    // below, so the first slot stays null.
    TEdit* const edits[] = {nullptr, WidthE, HeightE, MarginLeftE, MarginTopE, MarginRightE, MarginBottomE};
    if (const TzmoPageGeometry::TFault fault = geometry.Fault()) {
        // SetFocus raises for a control that cannot take the focus, which would replace the
        // message meant for the user.
        if (edits[fault]->CanFocus())
            edits[fault]->SetFocus();
        throw EConvertError(zmoResources()->Get(QStringLiteral("prInvProp")));
    }
    const Integer paper = zmoPrinters()->Printer()->PaperNameToNumber(SizeCB->GetText());
    if (Page) {
        Page->SetOrientation(ChosenOrientation());
        Page->SetPaperWidth(geometry.Width);
        Page->SetPaperHeight(geometry.Height);
        Page->SetPaperSize(paper);
        Page->LeftMargin = geometry.Left;
        Page->TopMargin = geometry.Top;
        Page->RightMargin = geometry.Right;
        Page->BottomMargin = geometry.Bottom;
        // Runs last, when the paper and all four margins have their new values.
        Page->AlignChildren();
    }
    // Reached only when nothing above raised; otherwise the dialog stays open for another try.
    SetModalResult(mrOk);
}
