/*
 * Creates queries on Form1's connection and reruns them with new text; Form1 must exist before
 * NewQuery is called.
 */
#include "Queries.h"

#include "Unit1.h"

void Reopen(TADOQuery* Query, const String& Sql)
{
    Query->Close();
    Query->SQL()->Clear();
    Query->SQL()->Add(Sql);
    Query->Open();
}

TADOQuery* NewQuery(TComponent* Owner, TCursorType CursorType)
{
    auto* query = new TADOQuery(Owner);
    query->SetConnection(Form1->ADOConnection1);
    query->SetCursorType(CursorType);
    return query;
}
