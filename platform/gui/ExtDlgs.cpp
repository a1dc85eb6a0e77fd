/*
 * Starts both picture dialogs with a filter built from the graphic formats when the dialog is
 * created, and makes the save dialog confirm overwriting.
 */
#include "ExtDlgs.h"

#include "GraphicFormats.h"

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner)
{
    SetFilter(GraphicFilter(TGraphic::StaticClass()));
}

TSavePictureDialog::TSavePictureDialog(TComponent* AOwner) : TSaveDialog(AOwner)
{
    SetFilter(GraphicFilter(TGraphic::StaticClass()));
    TOpenOptions options = GetOptions();
    options.Include(ofOverwritePrompt);
    SetOptions(options);
}
