// Test main of the grid library: starts the library as the program does,
// runs the tests and shuts the library down.
#include "GridLibraryQz.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    InitializeGridLibraryQz();
    const int result = RUN_ALL_TESTS();
    FinalizeGridLibraryQz();
    return result;
}
