// A designer with the report's designer operations doing nothing, for the
// benchmarks of designer parts that need one as their owner or host.
#pragma once

#include "zmoClassBases.h"

class TBenchDesigner : public TzmoCustomDesigner {
    T_CLASS(TBenchDesigner, TzmoCustomDesigner)
public:
    using TzmoCustomDesigner::TzmoCustomDesigner;
    String GetCode() override { return String(); }
    String InsertExpression(const String&) override { return String(); }
    void Lock() override {}
    void ReloadPages(Integer) override {}
    void ReloadReport() override {}
    void UpdateDataTree() override {}
    void UpdatePage() override {}
};
