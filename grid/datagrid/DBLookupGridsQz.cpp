/*
 * Holds a lookup list's settings and reads its data source: LocateKey moves the list to the key's
 * record, and SelectedText then reads the search field there.
 */
#include "DBLookupGridsQz.h"

#include "DB.h"

TDBLookupGridQz::TDBLookupGridQz(TComponent* AOwner)
    : TCustomControlQz(AOwner), FSpecRow(std::make_unique<TSpecRowQz>(this))
{
}

TDBLookupGridQz::~TDBLookupGridQz() = default;

void TDBLookupGridQz::SetDataSourceChecked(TDataSource* Value)
{
    if (FDataSource)
        FDataSource->RemoveFreeNotification(this);
    FDataSource = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TDBLookupGridQz::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControlQz::Notification(AComponent, Operation);
    // Without this, LocateKey and SelectedText would follow a pointer to a freed source.
    if (Operation == opRemove && AComponent == FDataSource)
        FDataSource = nullptr;
}

void TDBLookupGridQz::SetRowCount(Integer Value)
{
    FRowCount = std::clamp<Integer>(Value, 1, 100);
}

String TDBLookupGridQz::GetSearchFieldName() const
{
    // Empty parts are dropped before the index counts, so "Code;;Name" with index 1 gives "Name".
    const QStringList names = FListFieldNames.split(u';', Qt::SkipEmptyParts);
    return FListFieldIndex >= 0 && FListFieldIndex < names.size() ? names[FListFieldIndex].trimmed() : String();
}

bool TDBLookupGridQz::LocateKey()
{
    TDataSet* list = FDataSource ? FDataSource->GetDataSet() : nullptr;
    // A null or unset key answers False without searching, so the list stays on its current
    // record.
    if (!list || FKeyFieldNames.isEmpty() || VarIsNull(FKeyValue) || VarIsEmpty(FKeyValue))
        return false;
    return list->Locate(FKeyFieldNames, FKeyValue, TLocateOptions());
}

String TDBLookupGridQz::SelectedText()
{
    TDataSet* list = FDataSource ? FDataSource->GetDataSet() : nullptr;
    TField* field = list ? list->FindField(GetSearchFieldName()) : nullptr;
    return field ? field->GetText() : String();
}
