// The general help window, made at start-up and shown by no command. Also
// the parts all three help windows share.
#pragma once

#include "Buttons.h"
#include "StdCtrls.h"

#include <span>

class TForm9 : public TForm {
    T_CLASS(TForm9, TForm)
public:
    explicit TForm9(TComponent* AOwner);

    TGroupBox* GroupBox1;
    TMemo* Memo1;
    TBitBtn* BitBtn1; // 返回

    void BitBtn1Click(TObject* Sender);
};

extern TForm9* Form9;

// A help memo owned by Form inside Parent, holding Lines; the user may
// still type into it.
TMemo* AddHelpMemo(TForm* Form, TWinControl* Parent, std::span<const char16_t* const> Lines);
// A group box of the given height at the top of Form, filled by a help memo.
TMemo* AddFramedHelpMemo(TForm* Form, Integer Height, TGroupBox*& GroupBox, std::span<const char16_t* const> Lines);
// The 返回 button of a help window, 75 wide, at the bottom right.
TBitBtn* AddReturnButton(TForm* Form, Integer Height);
