/*
 * Makes "BasicScript" available as a script language, defined by its grammar text.
 */
#include "kv_ibasic.h"

#include "kv_grammars.h"
#include "kv_itools.h"

void kvRegisterBasicScript()
{
    kvRegisterLanguage(QStringLiteral("BasicScript"), QString::fromUtf8(kvBasicScriptGrammar));
}
