// The built-in grammar texts, compiled in from script/grammars/.
#pragma once

extern const char* const kvPascalScriptGrammar;
extern const char* const kvCppScriptGrammar;
extern const char* const kvBasicScriptGrammar;
extern const char* const kvJScriptGrammar;
