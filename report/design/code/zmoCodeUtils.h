// The little the designer knows of the script languages: the words that
// open a procedure, open and close a block and end the main program, and
// the parameter list of each event type's handler. Places in the script are
// found by plain text matching of the code lines.
#pragma once

#include "Classes.h"
#include "TypInfo.h"

// Adds the four language templates and the eight event signatures to the
// text table (an existing key gets the new text).
void zmoRegisterScriptTemplates();
// An attribute ("proc", "begin", "end", "lastend") of a language's template;
// empty for a language without one.
String zmoGetSyntaxValue(const String& Language, const String& Name);
// The parameter list of an event type's handler in a language; empty when
// either has no text.
String zmoGetEventSignature(PTypeInfo EventType, const String& Language);
// The names of the procedures whose one-line header fits the event type.
void zmoGetEventHandlers(TStrings* Code, const String& Language, PTypeInfo EventType, TStrings* Names);
// 0-based index of the header of the named procedure, -1 when none.
Integer zmoFindEventHandler(TStrings* Code, const String& Language, const String& Name);
// 0-based index before which a new procedure goes, -1 when there is none.
Integer zmoFindMainProc(TStrings* Code, const String& Language);
// Inserts an empty handler; answers the 1-based number of its body line.
// Raises "dsCantFindProc" with the lines unchanged when there is no place.
Integer zmoInsertEventHandler(TStrings* Code, const String& Language, PTypeInfo EventType, const String& Name);
// Replaces the lines with the empty main program of the language.
void zmoGetEmptyScript(TStrings* Code, const String& Language);
// The handler of that name: found, or inserted when missing. Answers the
// 1-based line the caret goes to: for a found handler the line after the
// one that opens its body, for a new one its empty body line.
Integer zmoFindOrInsertEventHandler(TStrings* Code, const String& Language, PTypeInfo EventType,
                                    const String& Name);
