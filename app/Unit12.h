// The entry help window.
#pragma once

#include "Forms.h"

class TForm12 : public TForm {
    T_CLASS(TForm12, TForm)
public:
    explicit TForm12(TComponent* AOwner);
};

extern TForm12* Form12;
