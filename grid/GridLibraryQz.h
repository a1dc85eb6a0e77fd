// Start-up and shutdown of the grid library: the library's process-wide
// objects and its classes in the class registry. The program initialises
// the library once before it makes its windows; a second call returns at
// once.
#pragma once

void InitializeGridLibraryQz();
void FinalizeGridLibraryQz();
