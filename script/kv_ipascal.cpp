/*
 * Registers the PascalScript language by pairing its name with its grammar text.
 */
#include "kv_ipascal.h"

#include "kv_grammars.h"
#include "kv_itools.h"

void kvRegisterPascalScript()
{
    kvRegisterLanguage(QStringLiteral("PascalScript"), QString::fromUtf8(kvPascalScriptGrammar));
}
