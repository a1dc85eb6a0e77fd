// A dataset whose columns and rows are given in code and kept in memory:
// the test dataset of every library.
#pragma once

#include "DB.h"

class TMemDataSet : public TDataSet {
    T_CLASS(TMemDataSet, TDataSet)
public:
    explicit TMemDataSet(TComponent* AOwner);
    ~TMemDataSet() override;
    // Publishes MasterSource.
    static void PublishProperties(TPropPublisher& p);

    // Columns and rows are set while the dataset is closed; they stay across
    // close and open, and posts and deletes change them.
    void AddColumn(const String& Name, TFieldType DataType, Integer Size = 0);
    void AddRow(std::vector<Variant> Values);
    // The stored rows, in record order.
    Integer StoredRowCount() const { return Integer(FStored.size()); }
    std::vector<Variant> StoredRow(Integer Index) const { return FStored[Index].Values.Unpacked(); }

    // Tests: False makes the dataset answer as one without record numbers.
    void SetSequenced(bool Value) { FSequenced = Value; }
    bool IsSequenced() const override { return FSequenced && inherited::IsSequenced(); }

    // The master of a detail dataset: only named here, rows are not
    // filtered by it. Freeing the source clears it.
    TDataSource* GetMasterSource() const { return FMasterSource; }
    void SetMasterSource(TDataSource* Value);
    TDataSource* GetDataSource() const override { return FMasterSource; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void InternalOpen() override;
    std::vector<TColumnDef> InternalFieldDefs() override { return FColumnDefs; }
    void InternalPost(Int64& Id, const TRowValues& Values, bool Inserting, const std::vector<bool>& Changed) override;
    void InternalDelete(Int64 Id) override;

private:
    struct TStoredRow {
        Int64 Id;
        TRowValues Values;
    };
    std::vector<TStoredRow>::iterator FindStored(Int64 Id);

    std::vector<TColumnDef> FColumnDefs;
    std::vector<TStoredRow> FStored;
    Int64 FLastId = 0;
    bool FSequenced = true;
    TDataSource* FMasterSource = nullptr;
};
