#include "DBLookupGridsQz.h"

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
    if (Operation == opRemove && AComponent == FDataSource)
        FDataSource = nullptr;
}
