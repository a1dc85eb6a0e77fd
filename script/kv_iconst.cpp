/*
 * Holds the engine's English message texts and the hook through which a host translates the
 * grammars' syntax messages. The texts are filled during static initialization, so initializers of
 * globals in other source files cannot rely on finding them set.
 */
#include "kv_iconst.h"

// Texts with %s reserve a place for a name, and those ending in a colon and a space leave room for
// one behind them. A replacement has to keep the same form.
String SLangNotFound = QStringLiteral("Language '%s' not found");
String SInvalidLanguage = QStringLiteral("Invalid language definition");
String SIdRedeclared = QStringLiteral("Identifier redeclared: ");
String SUnknownType = QStringLiteral("Unknown type: ");
String SIncompatibleTypes = QStringLiteral("Incompatible types");
String SIdUndeclared = QStringLiteral("Undeclared identifier: ");
String SClassRequired = QStringLiteral("Class type required");
String SIndexRequired = QStringLiteral("Index required");
String SStringError = QStringLiteral("Strings doesn't have properties or methods");
String SClassError = QStringLiteral("Class %s does not have a default property");
String SArrayRequired = QStringLiteral("Array type required");
String SVarRequired = QStringLiteral("Variable required");
String SNotEnoughParams = QStringLiteral("Not enough actual parameters");
String STooManyParams = QStringLiteral("Too many actual parameters");
String SLeftCantAssigned = QStringLiteral("Left side cannot be assigned to");
String SForError = QStringLiteral("For loop variable must be numeric variable");
String SEventError = QStringLiteral("Event handler must be a procedure");
String SNestingTooDeep = QStringLiteral("Nesting too deep");
String SUnitNotAllowed = QStringLiteral("Unit not allowed: ");
String SInvalidObjectRef = QStringLiteral("Invalid object reference");
String SIndexOutOfRange = QStringLiteral("Index out of range");
String SCallDepthExceeded = QStringLiteral("Call depth limit exceeded");
String SAbstractClass = QStringLiteral("Cannot create an instance of abstract class %s");
String SAccessNotAllowed = QStringLiteral("Access not allowed: '%s'");
String SByteExpected = QStringLiteral("Byte value expected");

TkvSyntaxMessageTranslator kvSyntaxMessageTranslator = nullptr;

// An empty message is returned without calling the translator, so a translator need not handle
// empty input.
String kvSyntaxMessage(const String& Message)
{
    return kvSyntaxMessageTranslator && !Message.isEmpty() ? kvSyntaxMessageTranslator(Message) : Message;
}
