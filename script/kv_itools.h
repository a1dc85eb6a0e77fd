// The registry of script languages: each name maps to its grammar text.
#pragma once

#include "Classes.h"

// Stores a grammar under Name, replacing one of the same name (ignoring case).
void kvRegisterLanguage(const String& Name, const String& Grammar);
// The grammar of Name; raises "Language '%s' not found" when unregistered.
String kvGetLanguage(const String& Name);
// Clears List and adds every registered name not beginning with "@".
void kvGetLanguageList(TStrings* List);
