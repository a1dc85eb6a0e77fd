// A small in-memory table: a string, an integer, a float, a date, a bytes
// and an auto-increment definition, and a consumer that records what the
// container tells it.
#pragma once

#include "MemTableDataQz.h"
#include "ToolCtrlsQz.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace memtable_test {

enum : Integer { fName, fQty, fPrice, fDay, fBlob, fId };

inline void AddStructure(TMTDataStructQz* structure)
{
    structure->CreateField<TMTStringDataFieldQz>()->SetFieldName(QStringLiteral("Name"));
    auto* qty = structure->CreateField<TMTNumericDataFieldQz>();
    qty->SetNumericDataType(fdtIntegerQz);
    qty->SetFieldName(QStringLiteral("Qty"));
    auto* price = structure->CreateField<TMTNumericDataFieldQz>();
    price->SetNumericDataType(fdtFloatQz);
    price->SetFieldName(QStringLiteral("Price"));
    structure->CreateField<TMTDateTimeDataFieldQz>()->SetFieldName(QStringLiteral("Day"));
    auto* blob = structure->CreateField<TMTVariantDataFieldQz>();
    blob->SetVariantDataType(fdtBytes);
    blob->SetFieldName(QStringLiteral("Blob"));
    auto* id = structure->CreateField<TMTNumericDataFieldQz>();
    id->SetNumericDataType(fdtAutoIncQz);
    id->SetFieldName(QStringLiteral("ID"));
}

// Records every notification as (code, index) and every shadow it is shown.
class TRecordingConsumer : public TMemTableConsumerQz {
public:
    struct TShadowSeen {
        Byte UpdateStatus;
        TRecDataValues Current;
        TRecDataValues Old;
    };

    void RecordsListChanged(TMemoryRecordQz*, Integer Index, Integer Code) override
    {
        Codes.emplace_back(Code, Index);
    }
    void RecordMoved(TMemoryRecordQz*, Integer FromIndex, Integer ToIndex) override
    {
        Moves.emplace_back(FromIndex, ToIndex);
    }
    void DataStructChanged(TMemTableDataQz*) override { ++StructChanges; }
    Integer QueryInteger(Integer Value) override { return Value * 2; }

    // Shadows are recorded from now on; Change runs on each one's record.
    void WatchShadows(std::function<void(TMemoryRecordQz*)> Change = nullptr)
    {
        OnRecordChange = [this, Change](TMemTableDataShadowQz* shadow) {
            TRecordsListQz* list = shadow->GetRecordsList();
            EXPECT_EQ(list->GetCount(), 1);
            TMemoryRecordQz* record = list->GetRecord(0);
            Shadows.push_back({record->GetUpdateStatus(), record->GetDataValues(), record->GetOldValues()});
            if (Change)
                Change(record);
        };
    }

    std::vector<std::pair<Integer, Integer>> Codes;
    std::vector<std::pair<Integer, Integer>> Moves;
    std::vector<TShadowSeen> Shadows;
    Integer StructChanges = 0;
};

using TCodes = std::vector<std::pair<Integer, Integer>>;

// The text of the E that action raises.
template <class E>
String MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("(no exception)");
}

// A container with the structure and an attached recording consumer.
struct TTable {
    TTable()
    {
        AddStructure(Data.GetDataStruct());
        AttachConsumer(&Consumer, &Data);
        Consumer.Codes.clear();
    }
    ~TTable() { AttachConsumer(&Consumer, nullptr); }

    TRecordsListQz* List() { return Data.GetRecordsList(); }
    // A posted record with a name and a quantity.
    TMemoryRecordQz* Add(const String& Name, Integer Qty)
    {
        TMemoryRecordQz* record = List()->NewRecord();
        record->SetValue(fName, rvkCurrent, Variant(Name));
        record->SetValue(fQty, rvkCurrent, Variant(Qty));
        record->Post();
        return record;
    }
    Variant Value(Integer Row, Integer Position) { return List()->GetRecord(Row)->GetValue(Position, rvkCurrent); }

    TMemTableDataQz Data{nullptr};
    TRecordingConsumer Consumer;
};

} // namespace memtable_test
