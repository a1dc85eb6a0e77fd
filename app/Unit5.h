// The query and statistics window.
#pragma once

#include "Forms.h"

class TForm5 : public TForm {
    T_CLASS(TForm5, TForm)
public:
    explicit TForm5(TComponent* AOwner);
};

extern TForm5* Form5;
