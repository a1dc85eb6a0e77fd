// Building blocks of the designer's settings dialogs: the window rules
// every designer dialog follows and the few controls they are made of.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

#include <limits>

// A fixed dialog window captioned by the language text CaptionKey, with
// F1 opening its help topic.
void zmoSetupDialog(TForm* Form, Integer CaptionKey, Integer ClientWidth, Integer ClientHeight);
// F1 anywhere in Form (its key preview on) opens the form's help topic.
void zmoOpenHelpOnF1(TForm* Form);
// Mirrors the children when the application reads right to left; called
// once every control exists.
void zmoMirrorDialog(TForm* Form);

TLabel* zmoAddLabel(TWinControl* Parent, Integer Left, Integer Top, const String& Caption);
// A label captioned by the language text Key.
TLabel* zmoAddKeyLabel(TWinControl* Parent, Integer Left, Integer Top, Integer Key);
// A page of the page control, captioned by the language text Key.
TTabSheet* zmoAddTab(TPageControl* PageControl, Integer Key);
TGroupBox* zmoAddGroup(TWinControl* Parent, Integer Left, Integer Top, Integer Width, Integer Height,
                       Integer Key);
TCheckBox* zmoAddCheck(TWinControl* Parent, Integer Left, Integer Top, Integer Width, Integer Key);
TRadioButton* zmoAddRadio(TWinControl* Parent, Integer Left, Integer Top, Integer Width, Integer Key);
TEdit* zmoAddEdit(TWinControl* Parent, Integer Left, Integer Top, Integer Width);
// The OK (default, no modal result of its own) and Cancel buttons,
// side by side with their right edge at Right.
void zmoAddOkCancel(TForm* Form, TButton*& OKB, TButton*& CancelB, Integer Right, Integer Top);

// A value the dialog cannot take: focuses Edit and raises the conversion
// error "Invalid property value" in the language of the designer.
[[noreturn]] void zmoRefuseEdit(TWinControl* Edit);
// The text of Edit as a number ("," and "." both the decimal mark); a text
// that is none, or one beyond what a report holds, is refused.
Extended zmoEditNumber(TCustomEdit* Edit);
// The same for a whole number; one outside Min..Max is refused too.
Integer zmoEditInteger(TWinControl* Edit, Integer Min = std::numeric_limits<Integer>::min(),
                       Integer Max = std::numeric_limits<Integer>::max());
