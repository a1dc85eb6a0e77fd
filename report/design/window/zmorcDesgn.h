// The designer's built-in English texts: captions, hints, menu entries,
// file filters and messages of the designer window and its tool windows,
// grouped by the window that reads them.
#pragma once

#include "System.h"

// The block of "key=text" lines; group header lines add nothing.
String zmorcDesgnTexts();
// Adds the block to the language table, after the engine's own block
// (zmorcClassInitialization), so that its keys win; called once at
// start-up.
void zmorcDesgnInitialization();
