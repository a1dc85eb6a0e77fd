// The query help window, shown modally by the query window.
#pragma once

#include "Buttons.h"
#include "StdCtrls.h"

class TForm10 : public TForm {
    T_CLASS(TForm10, TForm)
public:
    explicit TForm10(TComponent* AOwner);

    TGroupBox* GroupBox1;
    TMemo* Memo1;
    TBitBtn* BitBtn1; // 返回

    void BitBtn1Click(TObject* Sender);
};

extern TForm10* Form10;
