/*
 * Builds a sizeable picture window in code and runs its tool buttons on the picture held by Image.
 * Loading, pasting and clearing change that picture directly and then call UpdateImage, which
 * refreshes the status text and the stretching. DoShow makes the same call, so a picture put into
 * Image before the window is shown is described from the start. Cancel and OK only set the modal
 * result; neither restores nor stores the picture, which is left to the caller.
 */
#include "zmoEditPicture.h"

#include "Clipbrd.h"
#include "ExtDlgs.h"
#include "zmoDialogParts.h"
#include "zmoRes.h"

namespace {

// The form becomes the button's owner and the tool bar its parent, so ToolBar must exist before
// the first call. Buttons are added in the order of the calls.
TToolButton* AddButton(TzmoPictureEditorForm* Form, Integer Text, std::function<void()> Action)
{
    auto* button = new TToolButton(Form);
    button->SetCaption(ResourceText(Text));
    button->SetParent(Form->ToolBar);
    button->OnClick = [Action = std::move(Action)](TObject*) { Action(); };
    return button;
}

} // namespace

TzmoPictureEditorForm::TzmoPictureEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientSize(400, 300);
    SetCaption(ResourceText(4000));

    ToolBar = new TToolBar(this);
    ToolBar->SetParent(this);
    ToolBar->SetAlign(alTop);
    ToolBar->SetShowCaptions(true);
    ToolBar->SetButtonWidth(56);
    LoadB = AddButton(this, 4001, [this] { LoadBClick(); });
    CopyB = AddButton(this, 4002, [this] { CopyBClick(); });
    PasteB = AddButton(this, 4003, [this] { PasteBClick(); });
    ClearB = AddButton(this, 4004, [this] { ClearBClick(); });
    CancelB = AddButton(this, 2, [this] { SetModalResult(mrCancel); });
    OkB = AddButton(this, 1, [this] { SetModalResult(mrOk); });

    StatusBar = new TStatusBar(this);
    StatusBar->SetParent(this);
    StatusBar->SetAlign(alBottom);
    StatusBar->SetSimplePanel(true);

    Box = new TScrollBox(this);
    Box->SetParent(this);
    Box->SetAlign(alClient);
    Image = new TImage(this);
    Image->SetParent(Box);
    Image->SetAlign(alClient);
    Image->SetCenter(true);
    Image->SetProportional(true);

    zmoOpenHelpOnF1(this);
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

String TzmoPictureEditorForm::PictureFilter()
{
    TzmoResources* texts = zmoResources();
    // Each entry is a text and its masks split by a bar: first the picture kinds, then all files.
    return texts->Get(QStringLiteral("ftPictures")) + " (*.bmp " + "*.jpg " + "*.ico *.wmf *.emf)|*.bmp;" + "*.jpg;" +
           "*.ico;*.wmf;*.emf|" + texts->Get(QStringLiteral("ftAllFiles")) + "|*.*";
}

void TzmoPictureEditorForm::DoShow()
{
    ToolBar->SetImages(zmoResources()->DesignerButtonImages());
    Box->SetBorderStyle(bsSingle);
    UpdateImage();
    inherited::DoShow();
}

void TzmoPictureEditorForm::UpdateImage()
{
    TPicture* picture = Image->GetPicture();
    const TGraphic* graphic = picture->GetGraphic();
    if (!graphic || graphic->GetEmpty())
        StatusBar->SetSimpleText(zmoResources()->Get(QStringLiteral("piEmpty")));
    else
        StatusBar->SetSimpleText(QStringLiteral("%1 x %2").arg(picture->GetWidth()).arg(picture->GetHeight()));
    // A picture no larger than Image keeps its own size; one that is wider or higher is stretched,
    // and Proportional then keeps its ratio.
    Image->SetStretch(picture->GetWidth() > Image->GetWidth() || picture->GetHeight() > Image->GetHeight());
    Image->Invalidate();
}

void TzmoPictureEditorForm::LoadPicture(const String& FileName)
{
    // Reading goes into a local picture, so an exception from LoadFromFile leaves before Image is
    // touched.
    TPicture loaded;
    loaded.LoadFromFile(FileName);
    Image->GetPicture()->Assign(&loaded);
    UpdateImage();
}

void TzmoPictureEditorForm::LoadBClick()
{
    TOpenPictureDialog dialog(this);
    dialog.SetFilter(PictureFilter());
    dialog.SetOptions({});
    if (dialog.Execute())
        LoadPicture(dialog.GetFileName());
}

void TzmoPictureEditorForm::CopyBClick()
{
    Clipboard()->Assign(Image->GetPicture());
}

void TzmoPictureEditorForm::PasteBClick()
{
    // Without a bitmap on the clipboard, the present picture stays.
    if (!Clipboard()->HasFormat(CF_BITMAP))
        return;
    TBitmap bitmap;
    Clipboard()->GetBitmap(&bitmap);
    Image->GetPicture()->SetGraphic(&bitmap);
    UpdateImage();
}

void TzmoPictureEditorForm::ClearBClick()
{
    Image->GetPicture()->SetGraphic(nullptr);
    UpdateImage();
}
