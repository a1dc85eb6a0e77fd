// The entry help window, shown beside the journal entry window.
#pragma once

#include "Buttons.h"
#include "StdCtrls.h"

class TForm12 : public TForm {
    T_CLASS(TForm12, TForm)
public:
    explicit TForm12(TComponent* AOwner);

    TMemo* Memo1;
    TBitBtn* BitBtn1; // 返回

    void BitBtn1Click(TObject* Sender);
};

extern TForm12* Form12;
