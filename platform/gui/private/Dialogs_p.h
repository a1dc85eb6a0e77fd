// What the dialogs share with the test driver.
#pragma once

#include "Dialogs.h"

// The caption MessageDlg gives a box of DlgType (警告, 错误, ...).
String MessageDlgCaption(TMsgDlgType DlgType);

class QWidget;
// Gives a box Qt makes the program's colours (its button face, not Qt's grey).
void UseProgramPalette(QWidget& Box);
