/*
 * Keeps rows in FStored, which outlives closing. Opening passes each stored row to the base
 * dataset through AppendRow; a post or delete then changes the stored row with the same Id. Ids
 * come from the counter FLastId, which only counts up, so the Id of a deleted row is not given out
 * again.
 */
#include "MemDataSet.h"

#include <algorithm>

TMemDataSet::TMemDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TMemDataSet::~TMemDataSet()
{
    // Closing has to happen here: once the base destructor runs, virtual calls no longer reach
    // this class's overrides.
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
    // Missing values become Null and surplus ones are cut, so columns have to be added before
    // rows.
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

void TMemDataSet::InternalPost(Int64& Id, const TRowValues& Values, bool Inserting, const std::vector<bool>& Changed)
{
    if (Inserting) {
        Id = ++FLastId;
        FStored.push_back({Id, TRowValues(Values.View())});
        return;
    }
    FindStored(Id)->Values = TRowValues(Values.View());
}

void TMemDataSet::InternalDelete(Int64 Id)
{
    FStored.erase(FindStored(Id));
}

void TMemDataSet::SetMasterSource(TDataSource* Value)
{
    if (Value == FMasterSource)
        return;
    // Tested before the old master is let go, so a refused source leaves the link as it was.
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
