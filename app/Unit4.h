// The journal entry window.
#pragma once

#include "Forms.h"

class TForm4 : public TForm {
    T_CLASS(TForm4, TForm)
public:
    explicit TForm4(TComponent* AOwner);
};

extern TForm4* Form4;
