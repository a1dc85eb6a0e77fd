// What the dialogs share with the test driver.
#pragma once

#include "Dialogs.h"

#include <QMessageBox>

// The caption MessageDlg gives a box of DlgType (警告, 错误, ...).
String MessageDlgCaption(TMsgDlgType DlgType);

class QWidget;
// Gives a box Qt makes the program's colours (its button face, not Qt's grey).
void UseProgramPalette(QWidget& Box);

// The layer's message box: at least as wide as its caption needs in the
// title bar, with room for the window manager's icon and buttons. Qt sizes
// a box by its text alone, and the window manager would clip the caption.
class TMessageBoxQt : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* Event) override;
};
