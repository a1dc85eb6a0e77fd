// The built-in texts of the report engine and its preview: English, and
// Simplified Chinese over them in a program whose language is Chinese.
#pragma once

#include "System.h"

// The block of "key=text" lines, in the order it is added.
String zmorcClassTexts();
// The English texts of the print and preview windows that block does not
// hold, added after it.
String zmorcClassWindowTexts();
// The Chinese texts of the preview, print, progress and search windows and
// the engine's messages, by the same keys.
String zmorcClassChineseTexts();
// Adds the English blocks to the language table, then the Chinese one when
// the program's language (the default locale) is Chinese; called once at
// start-up.
void zmorcClassInitialization();
