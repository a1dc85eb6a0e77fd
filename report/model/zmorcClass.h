// The built-in English texts of the report engine and its preview.
#pragma once

#include "System.h"

// The block of "key=text" lines, in the order it is added.
String zmorcClassTexts();
// Adds the block to the language table; called once at start-up.
void zmorcClassInitialization();
