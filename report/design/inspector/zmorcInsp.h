// The object inspector's property descriptions: one "prop" + property name
// key per text, with "." + class name for a text specific to a class.
#pragma once

#include "System.h"

// The block of "key=text" lines.
String zmorcInspTexts();
// Adds the block to the language table after the engine's own block and
// before the designer's; called once at start-up.
void zmorcInspInitialization();
