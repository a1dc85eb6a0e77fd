// The group keys of a table's records, read once into one flat array: the
// key array each data row was placed with, and the order a whole build
// lists the records in.
#pragma once

#include "ToolCtrlsQz.h"
#include "Variants.h"

#include <cstdint>
#include <vector>

// Less, greater or equal as a level's order sees two keys: Null first
// ascending.
TVariantRelationship CompareGroupKeys(const Variant& A, const Variant& B, TSortOrderQz Order);

// Levels keys per record, record after record.
class TGroupRecordKeysQz {
public:
    // Empty keys for Records records; the storage is kept for the next
    // reading.
    void Reset(Integer Levels, Integer Records);
    Integer GetLevelCount() const { return FLevels; }
    Integer GetRecordCount() const { return FRecords; }
    Variant& Key(Integer Record, Integer Level) { return FKeys[Slot(Record, Level)]; }
    const Variant& Key(Integer Record, Integer Level) const { return FKeys[Slot(Record, Level)]; }

    // The key array of a record: its keys, then its index; Unassigned for a
    // record not kept.
    Variant RowKey(Integer Record) const;
    // Keeps the level keys of a key array as the record's.
    void SetRowKey(Integer Record, const Variant& Keys);
    // Whether a key array differs from the record's, element by element.
    bool RowKeyDiffers(Integer Record, const Variant& Keys) const;
    // A record comes in at Record, or leaves it; the later ones move.
    void InsertRecord(Integer Record);
    void DeleteRecord(Integer Record);

    // The one type of the level's keys but Null when they order totally
    // (numbers, texts or dates of one type, no NaN); varNull when every key
    // is Null, varAny when they do not order totally.
    TVarType LevelKeyType(Integer Level) const;
    // Joins Key to keys of Type: Type becomes varAny when they do not
    // order totally together.
    static void JoinKeyType(TVarType& Type, const Variant& Key);
    // The records by their keys level after level, each level in its
    // order, and by index where every key is equal; each level's keys
    // numbered in Ranks, 0 first and equal keys alike. Only for levels
    // whose keys order totally.
    std::vector<Integer> SortedRecords(const std::vector<TSortOrderQz>& Orders,
                                       std::vector<std::vector<std::uint32_t>>& Ranks) const;

private:
    std::size_t Slot(Integer Record, Integer Level) const
    {
        return std::size_t(Record) * std::size_t(FLevels) + std::size_t(Level);
    }
    bool Kept(Integer Record) const { return Record >= 0 && Record < FRecords; }
    std::vector<std::uint32_t> LevelRanks(Integer Level, TSortOrderQz Order) const;

    Integer FLevels = 0;
    Integer FRecords = 0;
    std::vector<Variant> FKeys;
};
