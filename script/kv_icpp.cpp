/*
 * Makes "C++Script" available as a script language, defined by its grammar text.
 */
#include "kv_icpp.h"

#include "kv_grammars.h"
#include "kv_itools.h"

void kvRegisterCppScript()
{
    kvRegisterLanguage(QStringLiteral("C++Script"), QString::fromUtf8(kvCppScriptGrammar));
}
