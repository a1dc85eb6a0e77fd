// The object inspector's property descriptions: one "prop" + property name
// key per text, with "." + class name for a text specific to a class.
#pragma once

#include "System.h"

// The block of "key=text" lines.
String zmorcInspTexts();
// The same keys in Chinese, one text each, for a Chinese program.
String zmorcInspChineseTexts();
// Adds the block to the language table after the engine's own block and
// before the designer's, and in a Chinese program the Chinese block over
// it; called once at start-up.
void zmorcInspInitialization();
