/*
 * Registers the JScript grammar, decoded from UTF-8, under its language name.
 */
#include "kv_ijs.h"

#include "kv_grammars.h"
#include "kv_itools.h"

void kvRegisterJScript()
{
    kvRegisterLanguage(QStringLiteral("JScript"), QString::fromUtf8(kvJScriptGrammar));
}
