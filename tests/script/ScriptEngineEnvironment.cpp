// The engine is initialised once, as the program does at start-up, before
// any test runs.
#include "kv_iinterpreter.h"

#include <gtest/gtest.h>

namespace {

class TScriptEngineEnvironment : public testing::Environment {
public:
    void SetUp() override { kvscriptInitialization(); }
};

const testing::Environment* const ScriptEngineEnvironment =
    testing::AddGlobalTestEnvironment(new TScriptEngineEnvironment);

} // namespace
