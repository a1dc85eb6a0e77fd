// The program's data module: empty, created first at start-up.
#pragma once

#include "Forms.h"

class Tdm : public TDataModule {
    T_CLASS(Tdm, TDataModule)
public:
    using TDataModule::TDataModule;
};

extern Tdm* dm;
