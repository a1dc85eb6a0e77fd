// The users window.
#pragma once

#include "Forms.h"

class TForm6 : public TForm {
    T_CLASS(TForm6, TForm)
public:
    explicit TForm6(TComponent* AOwner);
};

extern TForm6* Form6;
