// The general help window.
#pragma once

#include "Forms.h"

class TForm9 : public TForm {
    T_CLASS(TForm9, TForm)
public:
    explicit TForm9(TComponent* AOwner);
};

extern TForm9* Form9;
