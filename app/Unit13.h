// The data repair window.
#pragma once

#include "Forms.h"

class TForm13 : public TForm {
    T_CLASS(TForm13, TForm)
public:
    explicit TForm13(TComponent* AOwner);
};

extern TForm13* Form13;
