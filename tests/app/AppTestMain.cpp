// Test main of the application: initialises the libraries as the program
// does, runs the tests and shuts the libraries down.
#include "Startup.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    InitializeLibraries();
    const int result = RUN_ALL_TESTS();
    FinalizeLibraries();
    return result;
}
