#include "MemDataSet.h"

#include <algorithm>

TMemDataSet::TMemDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TMemDataSet::~TMemDataSet()
{
    Close();
}

void TMemDataSet::PublishProperties(TPropPublisher& p)
{
    p.Add("MasterSource", &TMemDataSet::GetMasterSource, &TMemDataSet::SetMasterSource);
}

void TMemDataSet::AddColumn(const String& Name, TFieldType DataType, Integer Size)
{
    FColumnDefs.push_back({Name, DataType, Size});
}

void TMemDataSet::AddRow(std::vector<Variant> Values)
{
    Values.resize(FColumnDefs.size(), Null());
    FStored.push_back({++FLastId, TRowValues::Of(Values)});
}

void TMemDataSet::InternalOpen()
{
    SetColumns(FColumnDefs);
    for (const TStoredRow& row : FStored)
        AppendRow(row.Id, row.Values);
}

std::vector<TMemDataSet::TStoredRow>::iterator TMemDataSet::FindStored(Int64 Id)
{
    return std::find_if(FStored.begin(), FStored.end(), [Id](const TStoredRow& r) { return r.Id == Id; });
}

void TMemDataSet::InternalPost(TDataRow& Row, bool Inserting, const std::vector<bool>& Changed)
{
    if (Inserting) {
        Row.Id = ++FLastId;
        FStored.push_back({Row.Id, Row.Values});
        return;
    }
    FindStored(Row.Id)->Values = Row.Values;
}

void TMemDataSet::InternalDelete(const TDataRow& Row)
{
    FStored.erase(FindStored(Row.Id));
}

void TMemDataSet::SetMasterSource(TDataSource* Value)
{
    if (Value == FMasterSource)
        return;
    if (IsLinkedTo(Value))
        DatabaseError(SCircularDataLink, this);
    if (FMasterSource)
        FMasterSource->RemoveFreeNotification(this);
    FMasterSource = Value;
    if (FMasterSource)
        FMasterSource->FreeNotification(this);
}

void TMemDataSet::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMasterSource)
        FMasterSource = nullptr;
}
