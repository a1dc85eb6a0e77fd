#include "Queries.h"

void Reopen(TADOQuery* Query, const String& Sql)
{
    Query->Close();
    Query->SQL()->Clear();
    Query->SQL()->Add(Sql);
    Query->Open();
}
