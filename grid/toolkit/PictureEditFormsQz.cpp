/*
 * Runs a modal picture editor that works on its own copy of the caller's picture. Execute copies
 * the picture into the embedded control, enables buttons by the flag bits and copies the result
 * back only after OK. The button handlers act on that control, so loading, clearing or pasting
 * does not reach the caller before then. ShowPictureEditor keeps one dialog for repeated use, and
 * the initialize routine publishes it through a hook that the finalize routine clears before
 * deleting the dialog.
 */
#include "PictureEditFormsQz.h"

#include "GraphicFormats.h"
#include "Math.h"

namespace {

// Description and pattern alternate between the bars, and a pattern may hold several masks
// separated by semicolons. The two literals join into one string, so the bar ending the first is
// needed.
const char* const PictureFilter = "All (*.bmp;*.ico;*.emf;*.wmf)|*.bmp;*.ico;*.emf;*.wmf|Bitmaps (*.bmp)|*.bmp|"
                                  "Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";

TPictureEditorDialog* SharedEditor = nullptr;

} // namespace

TPictureEditorDialog::TPictureEditorDialog(TComponent* AOwner) : TCustomPictureEditorDialog(AOwner)
{
    SetCaption(QStringLiteral("Picture Editor"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(392);
    SetClientHeight(321);
    // The rectangle gives left, top, right and bottom, so this button is 75 by 25 pixels. OK and
    // Cancel pass no handler because their modal results end the dialog.
    OKButton = AddButton(this, "OK", Rect(309, 8, 384, 33), nullptr);
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);
    CancelButton = AddButton(this, "Cancel", Rect(309, 39, 384, 64), nullptr);
    CancelButton->SetCancel(true);
    CancelButton->SetModalResult(mrCancel);
    GroupBox = new TGroupBox(this);
    GroupBox->SetParent(this);
    GroupBox->SetBounds(8, 8, 293, 305);
    ImageShape = new TShape(this);
    ImageShape->SetParent(GroupBox);
    ImageShape->SetBounds(8, 18, 277, 244);
    ImageShape->SetAnchors({akLeft, akTop, akRight, akBottom});
    LoadButton = AddButton(GroupBox, "&Load...", Rect(8, 270, 83, 295), [this] { LoadClick(); });
    SaveButton = AddButton(GroupBox, "&Save...", Rect(109, 270, 184, 295), [this] { SaveClick(); });
    ClearButton = AddButton(GroupBox, "&Clear", Rect(210, 270, 285, 295), [this] { ClearClick(); });
    // The handlers capture the dialog and read FImage only when clicked, so they may be set up
    // before FormCreate makes the control.
    CutButton = AddButton(this, "Cut", Rect(309, 96, 384, 121), [this] { FImage->CutToClipboard(); });
    CopyButton = AddButton(this, "Copy", Rect(309, 127, 384, 152), [this] { FImage->CopyToClipboard(); });
    PasteButton = AddButton(this, "Paste", Rect(309, 158, 384, 183), [this] { FImage->PasteFromClipboard(); });
    ZoomInButton = AddButton(this, "Zoom In", Rect(309, 205, 384, 230),
                             [this] { FImage->SetZoomByUser(FImage->GetZoom() + 10); });
    ZoomOutButton = AddButton(this, "Zoom Out", Rect(309, 236, 384, 261),
                              [this] { FImage->SetZoomByUser(FImage->GetZoom() - 10); });
    ResetButton = AddButton(this, "Reset", Rect(309, 267, 384, 292), [this] {
        FImage->ResetZoom();
        FImage->DefaultPos();
    });
    OpenDialog = new TOpenPictureDialog(this);
    OpenDialog->SetFilter(PictureFilter);
    SaveDialog = new TSavePictureDialog(this);
    SaveDialog->SetFilter(PictureFilter);
    // Must follow the creation of SaveButton and ImageShape, since FormCreate uses both.
    FormCreate();
}

TPictureEditorDialog::~TPictureEditorDialog()
{
    // Destroying a component removes it from its owner's list, so the dialog does not free the
    // control a second time.
    delete FImage;
    // Only the shared dialog clears the pointer; another instance leaves it alone. If the
    // application destroys the shared one first, the finalize routine then deletes a null pointer,
    // which does nothing.
    if (SharedEditor == this)
        SharedEditor = nullptr;
}

TButton* TPictureEditorDialog::AddButton(TWinControl* Parent, const char* Caption, const TRect& Bounds,
                                         std::function<void()> Click)
{
    auto* button = new TButton(this);
    button->SetParent(Parent);
    button->SetCaption(QString::fromUtf8(Caption));
    button->SetBoundsRect(Bounds);
    if (Click)
        button->OnClick = [Click](TObject*) { Click(); };
    return button;
}

// The picture control takes the place of the shape.
void TPictureEditorDialog::FormCreate()
{
    SaveButton->SetEnabled(false);
    FImage = new TDBImageQz(this);
    FImage->SetParent(ImageShape->GetParent());
    // The bounds are copied before the anchors, so the anchors work from the control's final place
    // in the group box.
    FImage->SetBoundsRect(ImageShape->GetBoundsRect());
    FImage->SetAnchors(ImageShape->GetAnchors());
    FImage->SetColor(TColor(12639424));
}

bool TPictureEditorDialog::Execute(TPicture* Picture, Integer Flags)
{
    FImage->GetPicture()->Assign(Picture);
    // A button is enabled when Flags holds at least one bit of its mask. Reset has two bits, 64 +
    // 128 = 192, so either zoom or reset alone enables it. With Flags = 65 Cut, both zoom buttons
    // and Reset are enabled. All are set again on each call, because loading and clearing change
    // Save and Clear.
    const std::pair<TButton*, Integer> bits[] = {
        {CutButton, pefCutQz},   {CopyButton, pefCopyQz},     {PasteButton, pefPasteQz},
        {LoadButton, pefLoadQz}, {SaveButton, pefSaveQz},     {ClearButton, pefClearQz},
        {ZoomInButton, pefZoomQz}, {ZoomOutButton, pefZoomQz}, {ResetButton, pefZoomQz | pefResetQz}};
    for (auto [button, mask] : bits)
        button->SetEnabled((Flags & mask) != 0);
    if (ShowModal() != mrOk)
        return false;
    // Reached only after OK; any other result returns earlier and leaves the caller's picture as
    // it was.
    Picture->Assign(FImage->GetPicture());
    return true;
}

void TPictureEditorDialog::ImagePaintBoxPaint(TObject* Sender)
{
    auto* box = dynamic_cast<TPaintBox*>(Sender);
    if (!box)
        return;
    TCanvas* canvas = box->GetCanvas();
    canvas->GetBrush()->SetColor(box->GetColor());
    TRect rect = box->GetClientRect();
    TPicture* picture = FImage->GetPicture();
    // A picture without a graphic has width 0, so this test also keeps the drawing calls below
    // from getting a null graphic.
    if (picture->GetWidth() <= 0) {
        const String none = QStringLiteral("srNone");
        canvas->TextOut(rect.Left + (rect.Width() - canvas->TextWidth(none)) / 2,
                        rect.Top + (rect.Height() - canvas->TextHeight(none)) / 2, none);
        return;
    }
    const Integer width = picture->GetWidth();
    const Integer height = picture->GetHeight();
    if (width <= rect.Width() && height <= rect.Height()) {
        // Half the spare space goes on each side: a picture 40 wide in a box 100 wide starts (100
        // - 40) / 2 = 30 pixels from the left edge.
        canvas->Draw(rect.Left + (rect.Width() - width) / 2, rect.Top + (rect.Height() - height) / 2,
                     picture->GetGraphic());
        return;
    }
    if (width > height)
        rect.Bottom = rect.Top + MulDiv(height, rect.Width(), width);
    else
        rect.Right = rect.Left + MulDiv(width, rect.Height(), height);
    canvas->StretchDraw(rect, picture->GetGraphic());
}

void TPictureEditorDialog::UpdateFileButtons()
{
    TGraphic* graphic = FImage->GetPicture()->GetGraphic();
    // A graphic object can exist and still hold no image, so both conditions are tested.
    const bool filled = graphic && !graphic->GetEmpty();
    SaveButton->SetEnabled(filled);
    ClearButton->SetEnabled(filled);
}

void TPictureEditorDialog::LoadClick()
{
    if (!OpenDialog->Execute())
        return;
    // An unreadable file leaves the picture, and the buttons, as they were.
    TPicture loaded;
    loaded.LoadFromFile(OpenDialog->GetFileName());
    FImage->GetPicture()->Assign(&loaded);
    UpdateFileButtons();
}

void TPictureEditorDialog::SaveClick()
{
    TGraphic* graphic = FImage->GetPicture()->GetGraphic();
    if (!graphic)
        return;
    // The extension and filter follow the class of the current graphic, replacing the general
    // filter from the constructor. They are set on each save because a load or paste may have
    // changed the class.
    SaveDialog->SetDefaultExt(GraphicExtension(graphic->ClassType()));
    SaveDialog->SetFilter(GraphicFilter(graphic->ClassType()));
    if (SaveDialog->Execute())
        FImage->GetPicture()->SaveToFile(SaveDialog->GetFileName());
}

void TPictureEditorDialog::ClearClick()
{
    // With no graphic left there is nothing to save or clear, so both buttons are disabled
    // directly.
    FImage->GetPicture()->SetGraphic(nullptr);
    SaveButton->SetEnabled(false);
    ClearButton->SetEnabled(false);
}

bool ShowPictureEditor(TPicture* Picture)
{
    if (!SharedEditor)
        SharedEditor = new TPictureEditorDialog(Application);
    // The flags are passed on every call because the dialog keeps its button states between calls.
    return SharedEditor->Execute(Picture, pefAllQz);
}

void InitializePictureEditFormsQz()
{
    RegisterClass(TPictureEditorDialog::StaticClass());
    ShowPictureEditorHookQz = ShowPictureEditor;
}

void FinalizePictureEditFormsQz()
{
    // Cleared first, so that no call through the hook can create a new dialog after the delete.
    ShowPictureEditorHookQz = nullptr;
    UnRegisterClass(TPictureEditorDialog::StaticClass());
    delete SharedEditor;
    SharedEditor = nullptr;
}
