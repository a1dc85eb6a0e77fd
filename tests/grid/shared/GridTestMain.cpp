// Test main of the grid library: starts the library as the program does,
// runs the tests and shuts the library down.
#include "GridLibraryQz.h"

#include <gtest/gtest.h>

// The sanitizer's allocator hands back nullptr for a request it cannot
// meet instead of ending the program: the memory stream's test of a failed
// growth (MemoryStream.FailedGrowthRaisesAndKeepsTheData) asks for more
// memory than there is and expects the stream's own error. The option holds
// for the whole program, so it is set here, beside its main.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    InitializeGridLibraryQz();
    const int result = RUN_ALL_TESTS();
    FinalizeGridLibraryQz();
    return result;
}
