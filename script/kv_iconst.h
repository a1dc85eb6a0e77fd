// Message texts of the script engine. Plain writable globals: a host (the
// report engine) may replace them with translations, looked up under the
// variable's name.
#pragma once

#include "System.h"

extern String SLangNotFound;
extern String SInvalidLanguage;
extern String SIdRedeclared;
extern String SUnknownType;
extern String SIncompatibleTypes;
extern String SIdUndeclared;
extern String SClassRequired;
extern String SIndexRequired;
extern String SStringError;
extern String SClassError;
extern String SArrayRequired;
extern String SVarRequired;
extern String SNotEnoughParams;
extern String STooManyParams;
extern String SLeftCantAssigned;
extern String SForError;
extern String SEventError;
extern String SNestingTooDeep;
extern String SUnitNotAllowed;
extern String SInvalidObjectRef;
extern String SIndexOutOfRange;
extern String SCallDepthExceeded;
extern String SAbstractClass;
extern String SAccessNotAllowed;
extern String SByteExpected;

// The grammars' syntax messages ("Expression expected", "';' expected") are
// the grammar's own English texts; a host may set a translator that puts
// them in its language, as it replaces the texts above.
using TkvSyntaxMessageTranslator = String (*)(const String& Message);
extern TkvSyntaxMessageTranslator kvSyntaxMessageTranslator;

// Message through the host's translator, unchanged without one.
String kvSyntaxMessage(const String& Message);
