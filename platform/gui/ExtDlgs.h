// The file dialogs for pictures: their filter lists the registered graphic
// formats until another one is set.
#pragma once

#include "Dialogs.h"

class TOpenPictureDialog : public TOpenDialog {
    T_CLASS(TOpenPictureDialog, TOpenDialog)
public:
    explicit TOpenPictureDialog(TComponent* AOwner);
};

// Asks before overwriting an existing file.
class TSavePictureDialog : public TSaveDialog {
    T_CLASS(TSavePictureDialog, TSaveDialog)
public:
    explicit TSavePictureDialog(TComponent* AOwner);
};
