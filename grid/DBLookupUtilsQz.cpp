#include "DBLookupUtilsQz.h"

void TDBLookupDataQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TDBLookupDataQz*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    SetKeyFieldNames(source->GetKeyFieldNames());
    SetLookupCache(source->GetLookupCache());
    SetLookupDataSet(source->GetLookupDataSet());
    SetLookupDisplayFieldName(source->GetLookupDisplayFieldName());
    SetLookupKeyFieldNames(source->GetLookupKeyFieldNames());
}
