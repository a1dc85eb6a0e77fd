// The query help window.
#pragma once

#include "Forms.h"

class TForm10 : public TForm {
    T_CLASS(TForm10, TForm)
public:
    explicit TForm10(TComponent* AOwner);
};

extern TForm10* Form10;
