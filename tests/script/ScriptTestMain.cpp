// Test main of the script engine: initialises the engine as the program
// does, then runs the tests.
#include "kv_iinterpreter.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    kvscriptInitialization();
    return RUN_ALL_TESTS();
}
