// The common summaries window.
#pragma once

#include "Forms.h"

class TForm3 : public TForm {
    T_CLASS(TForm3, TForm)
public:
    explicit TForm3(TComponent* AOwner);
};

extern TForm3* Form3;
