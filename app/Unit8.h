// The password change window.
#pragma once

#include "Forms.h"

class TForm8 : public TForm {
    T_CLASS(TForm8, TForm)
public:
    explicit TForm8(TComponent* AOwner);
};

extern TForm8* Form8;
