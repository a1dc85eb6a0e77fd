#include "kv_iinterpreter.h"

#include "kv_ipascal.h"

TkvScript::TkvScript(TComponent* AOwner)
    : TComponent(AOwner)
    , FLines(new TStringList)
{
}

TkvScript::~TkvScript()
{
    delete FLines;
}

void TkvScript::SetLines(TStrings* Value)
{
    FLines->Clear();
    for (Integer i = 0; i < Value->GetCount(); ++i)
        FLines->Add(Value->GetStrings(i));
}

void kvscriptInitialization()
{
    kvRegisterPascalScript();
}
