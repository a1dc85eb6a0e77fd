// The designer's built-in English texts: captions, hints, menu entries,
// file filters and messages of the designer window and its tool windows,
// grouped by the window that reads them.
#pragma once

#include "System.h"

// The block of "key=text" lines; group header lines add nothing.
String zmorcDesgnTexts();
// The same keys in Chinese, one text each, for a Chinese program.
String zmorcDesgnChineseTexts();
// Adds the block to the language table, after the engine's own block
// (zmorcClassInitialization), so that its keys win, and in a Chinese
// program the Chinese block over it; called once at start-up.
void zmorcDesgnInitialization();
