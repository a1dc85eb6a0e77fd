// The program's folder as the windows use it: the folder of the executable
// (the layer's ProgramFolder), unless a test has pointed it elsewhere.
#pragma once

#include "System.h"

// Ends in "/".
String AppFolder();
// Tests point the program at a folder of their own; an empty text restores.
void SetAppFolderForTesting(const String& Folder);
