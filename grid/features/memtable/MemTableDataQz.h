// In-memory table storage: typed field definitions (a data structure),
// records with current, edit and old values, a record list with cached
// updates and sorted key indexes, and the container that numbers
// auto-increment values, tells its consumers of every change and streams
// itself as components.
//
// Sources: MemTableDataQzFields.cpp (definitions and the structure),
// MemTableDataQzRecords.cpp (records and the record list),
// MemTableDataQzIndexes.cpp (indexes), MemTableDataQz.cpp (the container).
//
// Misuse raises Exception with a fixed English text; field and key
// problems raise EDatabaseError.
#pragma once

#include "ClassesFiler.h"
#include "DB.h"
#include "TypInfo.h"
#include "Variants.h"

#include <functional>
#include <set>
#include <vector>

class TMemTableDataQz;
class TMemTableDataShadowQz;
class TMemoryRecordQz;
class TMTDataStructQz;
class TMTIndexesQz;
class TRecordsListQz;

using TRecDataValues = std::vector<Variant>;
using TIntArray = std::vector<Integer>;

// ---------------------------------------------------------------------------
// Field definitions

enum TStringDataFieldTypesQz { fdtStringQz, fdtFixedCharQz, fdtWideStringQz, fdtGuidQz };
enum TNumericDataFieldTypesQz {
    fdtSmallintQz, fdtIntegerQz, fdtWordQz, fdtFloatQz, fdtCurrencyQz, fdtBCDQz, fdtAutoIncQz, fdtLargeintQz,
    fdtFMTBcdQz
};
enum TDateTimeDataFieldTypesQz { fdtDateQz, fdtTimeQz, fdtDateTimeQz };
enum TInterfaceDataFieldTypesQz { fdtInterfaceQz, fdtIDispatchQz };
enum TVariantDataFieldTypesQz { fdtVariant, fdtBytes, fdtVarBytes };
enum TSQLTimeStampDataFieldTypesQz { fdtTimeStampQz };

DECLARE_ENUM_TYPEINFO(TStringDataFieldTypesQz, fdtStringQz, fdtFixedCharQz, fdtWideStringQz, fdtGuidQz)
DECLARE_ENUM_TYPEINFO(TNumericDataFieldTypesQz, fdtSmallintQz, fdtIntegerQz, fdtWordQz, fdtFloatQz, fdtCurrencyQz,
                      fdtBCDQz, fdtAutoIncQz, fdtLargeintQz, fdtFMTBcdQz)
DECLARE_ENUM_TYPEINFO(TDateTimeDataFieldTypesQz, fdtDateQz, fdtTimeQz, fdtDateTimeQz)
DECLARE_ENUM_TYPEINFO(TInterfaceDataFieldTypesQz, fdtInterfaceQz, fdtIDispatchQz)
DECLARE_ENUM_TYPEINFO(TVariantDataFieldTypesQz, fdtVariant, fdtBytes, fdtVarBytes)
DECLARE_ENUM_TYPEINFO(TSQLTimeStampDataFieldTypesQz, fdtTimeStampQz)
DECLARE_ENUM_TYPEINFO(TFieldType, ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency,
                      ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
                      ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
                      ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
                      ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd)

// The Variant type of a one-dimensional byte array.
constexpr TVarType varByteArrayQz = varArray | varByte;

// The Variant type the values of a field type have.
TVarType FieldTypeVarTypeQz(TFieldType DataType);
// Null and Unassigned stay as they are, varVariant copies, bytes and
// strings convert into each other, anything else is cast with VarAsType.
Variant ConvertValueToVarTypeQz(const Variant& Value, TVarType VarType);
// A string's characters as bytes (one per character) or a copy of a byte
// array; anything else gives an empty array.
QByteArray VariantToBytesQz(const Variant& Value);
Variant BytesToVariantQz(const QByteArray& Bytes, TVarType VarType);

// One column of an in-memory table. Belongs to at most one structure,
// which owns it as a component.
class TMTDataFieldQz : public TComponent {
    T_CLASS(TMTDataFieldQz, TComponent)
public:
    explicit TMTDataFieldQz(TComponent* AOwner);
    ~TMTDataFieldQz() override;
    static void PublishProperties(TPropPublisher& p);

    // Frees the definition; raises first while its container holds records.
    void Free();

    virtual Integer GetDefaultSize() const { return 0; }
    virtual TFieldType GetDataType() const { return ftUnknown; }
    virtual Integer GetDefaultWidth() const { return 10; }
    virtual bool IsSizeApplicable() const { return false; }
    virtual TVarType GetVarType() const { return FieldTypeVarTypeQz(GetDataType()); }
    // Raises when the definition cannot hold values of FieldType.
    virtual void SetDataTypeFromFieldType(TFieldType FieldType);
    virtual void AssignFromField(TField* Field);
    virtual void AssignToField(TField* Field) const;
    // One record value in a component stream.
    virtual void WriteValue(const Variant& Value, TWriter* Writer) const;
    virtual void ReadValue(Variant& Value, TReader* Reader) const;

    // Also copies ClassID, so that a copy keeps its values through the
    // structure conversion.
    void Assign(TPersistent* Source) override;

    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { SetProperty(FAlignment, Value); }
    bool GetAutoIncrement() const { return FAutoIncrement; }
    void SetAutoIncrement(bool Value) { SetProperty(FAutoIncrement, Value); }
    const String& GetDefaultExpression() const { return FDefaultExpression; }
    void SetDefaultExpression(const String& Value) { SetProperty(FDefaultExpression, Value); }
    const String& GetDisplayLabel() const { return FDisplayLabel; }
    void SetDisplayLabel(const String& Value) { SetProperty(FDisplayLabel, Value); }
    // The stored width when at least 1, else GetDefaultWidth.
    Integer GetDisplayWidth() const { return FDisplayWidth >= 1 ? FDisplayWidth : GetDefaultWidth(); }
    void SetDisplayWidth(Integer Value) { SetProperty(FDisplayWidth, Value); }
    const String& GetEditMask() const { return FEditMask; }
    void SetEditMask(const String& Value) { SetProperty(FEditMask, Value); }
    const String& GetFieldName() const { return FFieldName; }
    // Checks the name inside a structure, then renames the component.
    void SetFieldName(const String& Value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { SetProperty(FReadOnly, Value); }
    bool GetRequired() const { return FRequired; }
    void SetRequired(bool Value) { SetProperty(FRequired, Value); }
    Integer GetSize() const { return FSize; }
    // Raises EDatabaseError "Invalid field size" when the size does not apply.
    void SetSize(Integer Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { SetProperty(FVisible, Value); }

    const String& GetClassID() const { return FClassID; }
    TVarType GetValueVarType() const { return FValueVarType; }
    TMTDataStructQz* GetDataStruct() const { return FDataStruct; }
    bool IsDisplayWidthStored() const { return FDisplayWidth > 0; }
    bool IsSizeStored() const { return IsSizeApplicable(); }
    // Detaches from the old structure and appends to Value; raises while
    // either structure's container holds records.
    void SetDataStruct(TMTDataStructQz* Value);

protected:
    void SetParentComponent(TComponent* Value) override;
    // Stores Value when it differs, then signals the structure's change.
    template <class T>
    void SetProperty(T& Field, const T& Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed();
    }
    void Changed();
    void RefreshValueVarType() { FValueVarType = GetVarType(); }
    [[noreturn]] void CannotAssignDataType() const;

private:
    friend class TMTDataStructQz;
    void UpdateComponentName();
    void ValidateFieldName(const String& Value) const;
    void Detach();

    TAlignment FAlignment = taLeftJustify;
    bool FAutoIncrement = false;
    TMTDataStructQz* FDataStruct = nullptr;
    String FDefaultExpression;
    String FDisplayLabel;
    Integer FDisplayWidth = 0;
    String FEditMask;
    String FFieldName;
    String FClassID;
    bool FReadOnly = false;
    bool FRequired = false;
    Integer FSize = 0;
    bool FVisible = true;
    TVarType FValueVarType = varEmpty;
};

class TMTStringDataFieldQz : public TMTDataFieldQz {
    T_CLASS(TMTStringDataFieldQz, TMTDataFieldQz)
public:
    explicit TMTStringDataFieldQz(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    Integer GetDefaultSize() const override { return 20; }
    TFieldType GetDataType() const override;
    Integer GetDefaultWidth() const override { return std::min(GetSize(), 100); }
    bool IsSizeApplicable() const override { return true; }
    void SetDataTypeFromFieldType(TFieldType FieldType) override;
    void AssignFromField(TField* Field) override;
    void AssignToField(TField* Field) const override;
    void Assign(TPersistent* Source) override;

    TStringDataFieldTypesQz GetStringDataType() const { return FStringDataType; }
    void SetStringDataType(TStringDataFieldTypesQz Value);
    bool GetFixedChar() const { return FFixedChar; }
    void SetFixedChar(bool Value) { SetProperty(FFixedChar, Value); }
    bool GetTransliterate() const { return FTransliterate; }
    void SetTransliterate(bool Value) { SetProperty(FTransliterate, Value); }

private:
    TStringDataFieldTypesQz FStringDataType = fdtStringQz;
    bool FFixedChar = false;
    bool FTransliterate = true;
};

class TMTNumericDataFieldQz : public TMTDataFieldQz {
    T_CLASS(TMTNumericDataFieldQz, TMTDataFieldQz)
public:
    explicit TMTNumericDataFieldQz(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    Integer GetDefaultSize() const override { return IsSizeApplicable() ? 4 : 0; }
    TFieldType GetDataType() const override;
    Integer GetDefaultWidth() const override;
    bool IsSizeApplicable() const override { return FNumericDataType == fdtBCDQz || FNumericDataType == fdtFMTBcdQz; }
    void SetDataTypeFromFieldType(TFieldType FieldType) override;
    void AssignFromField(TField* Field) override;
    void AssignToField(TField* Field) const override;
    void Assign(TPersistent* Source) override;

    TNumericDataFieldTypesQz GetNumericDataType() const { return FNumericDataType; }
    void SetNumericDataType(TNumericDataFieldTypesQz Value);
    const String& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value) { SetProperty(FDisplayFormat, Value); }
    const String& GetEditFormat() const { return FEditFormat; }
    void SetEditFormat(const String& Value) { SetProperty(FEditFormat, Value); }
    bool GetCurrency() const { return FCurrency; }
    void SetCurrency(bool Value) { SetProperty(FCurrency, Value); }
    double GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(double Value) { SetProperty(FMaxValue, Value); }
    double GetMinValue() const { return FMinValue; }
    void SetMinValue(double Value) { SetProperty(FMinValue, Value); }
    Integer GetPrecision() const { return FPrecision; }
    void SetPrecision(Integer Value) { SetProperty(FPrecision, Value); }
    Integer GetScale() const { return GetSize(); }
    void SetScale(Integer Value) { SetSize(Value); }

private:
    TNumericDataFieldTypesQz FNumericDataType = fdtSmallintQz;
    String FDisplayFormat;
    String FEditFormat;
    bool FCurrency = false;
    double FMaxValue = 0;
    double FMinValue = 0;
    Integer FPrecision = 15;
};

class TMTDateTimeDataFieldQz : public TMTDataFieldQz {
    T_CLASS(TMTDateTimeDataFieldQz, TMTDataFieldQz)
public:
    explicit TMTDateTimeDataFieldQz(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    TFieldType GetDataType() const override;
    Integer GetDefaultWidth() const override { return 18; }
    void SetDataTypeFromFieldType(TFieldType FieldType) override;
    void AssignFromField(TField* Field) override;
    void AssignToField(TField* Field) const override;
    void Assign(TPersistent* Source) override;

    TDateTimeDataFieldTypesQz GetDateTimeDataType() const { return FDateTimeDataType; }
    void SetDateTimeDataType(TDateTimeDataFieldTypesQz Value);
    const String& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value) { SetProperty(FDisplayFormat, Value); }

private:
    TDateTimeDataFieldTypesQz FDateTimeDataType = fdtDateQz;
    String FDisplayFormat;
};

class TMTBlobDataFieldQz : public TMTDataFieldQz {
    T_CLASS(TMTBlobDataFieldQz, TMTDataFieldQz)
public:
    explicit TMTBlobDataFieldQz(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    TFieldType GetDataType() const override { return FBlobType; }
    void SetDataTypeFromFieldType(TFieldType FieldType) override;
    void AssignFromField(TField* Field) override;
    void AssignToField(TField* Field) const override;
    void Assign(TPersistent* Source) override;

    TFieldType GetBlobType() const { return FBlobType; }
    void SetBlobType(TFieldType Value);
    bool GetGraphicHeader() const { return FGraphicHeader; }
    void SetGraphicHeader(bool Value) { SetProperty(FGraphicHeader, Value); }
    bool GetTransliterate() const { return FTransliterate; }
    void SetTransliterate(bool Value) { SetProperty(FTransliterate, Value); }

private:
    TFieldType FBlobType = ftBlob;
    bool FGraphicHeader = true;
    bool FTransliterate = false;
};

class TMTBooleanDataFieldQz : public TMTDataFieldQz {
    T_CLASS(TMTBooleanDataFieldQz, TMTDataFieldQz)
public:
    explicit TMTBooleanDataFieldQz(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    TFieldType GetDataType() const override { return ftBoolean; }
    Integer GetDefaultWidth() const override;
    void SetDataTypeFromFieldType(TFieldType FieldType) override;
    void AssignFromField(TField* Field) override;
    void AssignToField(TField* Field) const override;
    void Assign(TPersistent* Source) override;

    const String& GetDisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const String& Value) { SetProperty(FDisplayValues, Value); }

private:
    String FDisplayValues;
};

class TMTInterfaceDataFieldQz : public TMTDataFieldQz {
    T_CLASS(TMTInterfaceDataFieldQz, TMTDataFieldQz)
public:
    explicit TMTInterfaceDataFieldQz(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    TFieldType GetDataType() const override { return FInterfaceDataType == fdtInterfaceQz ? ftInterface : ftIDispatch; }
    void SetDataTypeFromFieldType(TFieldType FieldType) override;

    TInterfaceDataFieldTypesQz GetInterfaceDataType() const { return FInterfaceDataType; }
    void SetInterfaceDataType(TInterfaceDataFieldTypesQz Value);

private:
    TInterfaceDataFieldTypesQz FInterfaceDataType = fdtInterfaceQz;
};

class TMTVariantDataFieldQz : public TMTDataFieldQz {
    T_CLASS(TMTVariantDataFieldQz, TMTDataFieldQz)
public:
    explicit TMTVariantDataFieldQz(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    TFieldType GetDataType() const override;
    Integer GetDefaultWidth() const override { return 15; }
    bool IsSizeApplicable() const override { return FVariantDataType != fdtVariant; }
    void SetDataTypeFromFieldType(TFieldType FieldType) override;

    TVariantDataFieldTypesQz GetVariantDataType() const { return FVariantDataType; }
    void SetVariantDataType(TVariantDataFieldTypesQz Value);

    bool IsVariantSizeStored() const { return IsSizeApplicable() && GetSize() != 16; }

private:
    TVariantDataFieldTypesQz FVariantDataType = fdtVariant;
};

// A reference to an object, kept as its Integer handle.
class TMTRefObjectFieldQz : public TMTDataFieldQz {
    T_CLASS(TMTRefObjectFieldQz, TMTDataFieldQz)
public:
    explicit TMTRefObjectFieldQz(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    bool IsSizeApplicable() const override { return true; }
    TVarType GetVarType() const override { return varInteger; }
    void SetDataTypeFromFieldType(TFieldType FieldType) override;
};

class TMTSQLTimeStampDataFieldQz : public TMTDataFieldQz {
    T_CLASS(TMTSQLTimeStampDataFieldQz, TMTDataFieldQz)
public:
    explicit TMTSQLTimeStampDataFieldQz(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    TFieldType GetDataType() const override { return ftTimeStamp; }
    void SetDataTypeFromFieldType(TFieldType FieldType) override;
    void AssignFromField(TField* Field) override;
    void AssignToField(TField* Field) const override;
    void Assign(TPersistent* Source) override;

    TSQLTimeStampDataFieldTypesQz GetSQLTimeStampDataFieldType() const { return fdtTimeStampQz; }
    void SetSQLTimeStampDataFieldType(TSQLTimeStampDataFieldTypesQz) {}
    const String& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value) { SetProperty(FDisplayFormat, Value); }

private:
    String FDisplayFormat;
};

// The ordered field definitions of one table. Its container is the owner
// given at creation when that is a TMemTableDataQz.
class TMTDataStructQz : public TComponent {
    T_CLASS(TMTDataStructQz, TComponent)
public:
    explicit TMTDataStructQz(TComponent* AOwner);
    ~TMTDataStructQz() override;

    // A new definition of FieldClass appended to the list.
    TMTDataFieldQz* CreateField(TClass FieldClass);
    template <class T>
    T* CreateField()
    {
        return static_cast<T*>(CreateField(T::StaticClass()));
    }
    // Frees every definition, then signals a change.
    void Clear();
    Integer GetFieldCount() const { return Integer(FFields.size()); }
    TMTDataFieldQz* GetField(Integer Index) const { return FFields.at(std::size_t(Index)); }
    Integer IndexOf(const TMTDataFieldQz* Field) const;
    // By FieldName ignoring case (locale-aware); nil when absent.
    TMTDataFieldQz* FindField(const String& Name) const;
    // Raises EDatabaseError "Field '%s' not found" when absent.
    TMTDataFieldQz* FieldByName(const String& Name) const;
    // Appends the definitions of a ";"-separated name list to List (when given).
    void GetFieldList(std::vector<TMTDataFieldQz*>* List, const String& FieldNames) const;
    // By FieldName ignoring A-Z case; -1 when absent.
    Integer IndexOfFieldName(const String& Name) const;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate(bool Notify);
    Integer GetUpdateCount() const { return FUpdateCount; }
    // The change signal: the container's DataStructChanged (or, without a
    // container, ChangePending), then OnChange.
    void Changed();
    // From another structure: converts the container's records to the
    // source's layout first, then copies its definitions.
    void Assign(TPersistent* Source) override;

    TMemTableDataQz* GetDataContainer() const { return FData; }

    TNotifyEvent OnChange;
    bool ChangePending = false;

protected:
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    TComponent* GetChildOwner() override { return this; }

private:
    friend class TMTDataFieldQz;
    // Raises while the container holds records, unless Assign is at work.
    void CheckNoRecords() const;
    void ConvertRecords(TMTDataStructQz* Source);

    std::vector<TMTDataFieldQz*> FFields;
    TMemTableDataQz* FData = nullptr;
    Integer FUpdateCount = 0;
    bool FAssigning = false;
};

// ---------------------------------------------------------------------------
// Records and the record list

// Which values GetValue, SetValue and GetValues read and write.
enum TRecordValueKindQz { rvkOld, rvkBeforeEdit, rvkEditCurrent, rvkCurrent, rvkOldest, rvkOriginal };

// Record states.
enum : Byte { resBrowse = 0, resEdit = 1, resNew = 2 };
enum : Byte { rusUnchanged = 0, rusModified = 1, rusInserted = 2, rusDeleted = 3 };

// Notification codes of the record list.
enum : Integer {
    rlnBeforeInsert = 0,
    rlnInserted = 1,
    rlnBeforePost = 2,
    rlnPosted = 3,
    rlnBeforeRemove = 4,
    rlnRemoved = 5,
    rlnBeforeDetach = 6,
    rlnListChanged = 7,
    rlnMarkedDeleted = 9
};

class TMemoryRecordQz : public TPersistent {
    T_CLASS(TMemoryRecordQz, TPersistent)
public:
    TMemoryRecordQz(TRecordsListQz* RecordsList, TMTDataStructQz* DataStruct, Integer ID);
    // Never raises; the lists take a record out before destroying it.
    ~TMemoryRecordQz() override = default;

    // Frees the record; raises first while its list still holds it.
    void Free();

    // Position outside the structure: EListError "List index out of bounds (%d)".
    Variant GetValue(Integer Position, Integer Kind) const;
    // Stores Value converted to the definition's Variant type.
    void SetValue(Integer Position, Integer Kind, const Variant& Value);
    // One value for a single name, a Variant array for a ";" list.
    Variant GetValues(const String& FieldNames, Integer Kind) const;
    bool IsAttached() const { return FIndex != -1; }
    void Edit();
    void Post();
    void ReadValues(TReader* Reader);
    void WriteValues(TWriter* Writer) const;

    const TRecDataValues& GetDataValues() const { return FDataValues; }
    const TRecDataValues& GetOldValues() const { return FOldValues; }
    const TRecDataValues& GetEditValues() const { return FEditValues; }
    Byte GetEditState() const { return FEditState; }
    Integer GetID() const { return FID; }
    Integer GetIndex() const { return FIndex; }
    Integer GetCachedIndex() const { return FCachedIndex; }
    Byte GetUpdateStatus() const { return FUpdateStatus; }
    TRecordsListQz* GetRecordsList() const { return FRecordsList; }
    TMTDataStructQz* GetDataStruct() const { return FDataStruct; }

private:
    friend class TRecordsListQz;
    friend class TMTDataStructQz;
    // The array Kind reads and writes; nil for an unknown kind.
    const TRecDataValues* ValuesOfKind(Integer Kind) const;
    void CheckPosition(Integer Position) const;

    TRecDataValues FDataValues;
    Byte FEditState = resNew;
    Integer FID = 0;
    Integer FIndex = -1;
    TRecDataValues FOldValues;
    TRecordsListQz* FRecordsList;
    TMTDataStructQz* FDataStruct;
    TRecDataValues FEditValues;
    Integer FCachedIndex = -1;
    Byte FUpdateStatus = rusUnchanged;
};

class TRecordsListQz : public TComponent {
    T_CLASS(TRecordsListQz, TComponent)
public:
    // Container: nil or a TMemTableDataQz (any other raises its class name).
    // The list has no component owner.
    explicit TRecordsListQz(TComponent* Container);
    ~TRecordsListQz() override;

    TMemoryRecordQz* NewRecord();
    Integer InsertRecord(TMemoryRecordQz* Record, Integer Index, bool NoInit, bool Append);
    Integer AddRecord(TMemoryRecordQz* Record) { return InsertRecord(Record, -1, false, true); }
    // Appends a stored record: no auto-increment values, no change
    // notification, status unchanged.
    Integer AppendLoadedRecord(TMemoryRecordQz* Record);
    void DeleteRecord(Integer Index);
    void CommitChange(TMemoryRecordQz* Record);
    void MoveToDeleted(Integer Index);
    void Clear();

    Integer GetCount() const { return Integer(FRecords.size()); }
    TMemoryRecordQz* GetRecord(Integer Index) const;
    const std::vector<TMemoryRecordQz*>& GetDeletedList() const { return FDeletedList; }
    const std::vector<TMemoryRecordQz*>& GetCachedList() const { return FCachedList; }
    // Whether the list holds any record: active, deleted or cached.
    bool HoldsRecords() const;

    virtual void Notify(TMemoryRecordQz* Record, Integer Index, Integer Code);
    virtual void RecordMoved(TMemoryRecordQz* Record, Integer FromIndex, Integer ToIndex);
    virtual void BeginUpdate() { ++FNotifyLock; }
    virtual void EndUpdate();
    Integer GetNotifyLock() const { return FNotifyLock; }

    bool GetCachedUpdates() const { return FCachedUpdates; }
    void SetCachedUpdates(bool Value) { FCachedUpdates = Value; }
    TMTIndexesQz* GetIndexes() const { return FIndexes; }
    TMemTableDataQz* GetContainer() const { return FContainer; }
    Integer GetNextID() const { return FNextID; }

protected:
    void DefineProperties(TFiler* Filer) override;

private:
    friend class TMemoryRecordQz;
    friend class TMTDataStructQz;
    enum class TChangeKind { Modification, Insertion, Deletion };
    // A one-record change set in a shadow container for the consumers.
    void NotifyConsumersOfChange(TMemoryRecordQz* Record, TChangeKind Kind);
    bool ConsumersWantChanges() const;
    void TakeCachedSlot(TMemoryRecordQz* Record);
    void DropCachedSlot(TMemoryRecordQz* Record);
    void RenumberFrom(Integer Index);
    void ReadData(TReader* Reader);
    void WriteData(TWriter* Writer);
    QByteArray DataBytes();
    bool IsDataStored(TFiler* Filer);
    void FreeAll();

    bool FCachedUpdates = false;
    std::vector<TMemoryRecordQz*> FDeletedList;
    std::vector<TMemoryRecordQz*> FCachedList;
    TMTIndexesQz* FIndexes;
    TMemTableDataQz* FContainer = nullptr;
    Integer FNextID = 1;
    std::vector<TMemoryRecordQz*> FRecords;
    Integer FNotifyLock = 0;
};

// ---------------------------------------------------------------------------
// Indexes

struct TIndexItemQz {
    Variant KeyValue;
    Integer RecordIndex = 0;
};

// A sorted key index over a record list. Does nothing until Active with
// non-empty Fields. Primary or Unique refuse duplicate keys. The items of
// appended records are held in a search tree of their own and merged into
// the items when anything else reads or changes them, so loading records
// one by one costs a tree insertion per record and one merge at the end.
class TMTIndexQz : public TCollectionItem {
    T_CLASS(TMTIndexQz, TCollectionItem)
public:
    explicit TMTIndexQz(TCollection* Collection);

    // Binary search: Position is the matching item or the insertion point.
    bool FindKeyValueIndex(const Variant& Key, Integer& Position) const;
    void Rebuild();
    void ClearItems();
    void Notify(TMemoryRecordQz* Record, Integer Index, Integer Code);
    virtual void RecordMoved(TMemoryRecordQz* Record, Integer FromIndex, Integer ToIndex);
    virtual void InsertItem(Integer Position, TIndexItemQz Item);

    const std::vector<TIndexItemQz>& GetItems() const;
    bool Active = false;
    String Fields;
    Variant OldKey;
    bool Primary = false;
    bool Unique = false;
    // A list of its own; nil: the collection's.
    TRecordsListQz* RecordsList = nullptr;

private:
    TRecordsListQz* List() const;
    bool Enabled() const { return Active && !Fields.isEmpty(); }
    bool RefusesDuplicates() const { return Primary || Unique; }
    Variant KeyOf(const TMemoryRecordQz* Record, Integer Kind) const;
    // The item of the record at RecordIndex among the items with Key; -1 when none.
    Integer FindRecordItem(const Variant& Key, Integer RecordIndex) const;
    void SortItems(Integer Low, Integer High);
    void AfterInsert(TMemoryRecordQz* Record, Integer Index);
    void AfterPost(TMemoryRecordQz* Record, Integer Index);
    void RemoveRecordItem(TMemoryRecordQz* Record, Integer Index);
    void ShiftFrom(Integer Index, Integer Delta);
    bool HoldsKey(const Variant& Key) const;
    void MergeHeldItems() const;

    // Orders items by key alone, so that the tree puts an item after the
    // items of an equal key.
    struct TKeyBelow {
        using is_transparent = void;
        bool operator()(const TIndexItemQz& A, const TIndexItemQz& B) const;
        bool operator()(const TIndexItemQz& Item, const Variant& Key) const;
        bool operator()(const Variant& Key, const TIndexItemQz& Item) const;
    };

    mutable std::vector<TIndexItemQz> FItems;
    // Items of appended records not merged yet, in key order.
    mutable std::multiset<TIndexItemQz, TKeyBelow> FHeld;
};

class TMTIndexesQz : public TCollection {
    T_CLASS(TMTIndexesQz, TCollection)
public:
    explicit TMTIndexesQz(TRecordsListQz* RecordsList);
    TMTIndexQz* Add() { return static_cast<TMTIndexQz*>(TCollection::Add()); }
    TMTIndexQz* GetIndex(Integer Index) const { return static_cast<TMTIndexQz*>(GetItem(Index)); }
    TRecordsListQz* GetRecordsList() const { return FRecordsList; }
    // Each index in collection order.
    void NotifyIndexes(TMemoryRecordQz* Record, Integer Index, Integer Code);
    virtual void RecordMoved(TMemoryRecordQz* Record, Integer FromIndex, Integer ToIndex);

private:
    TRecordsListQz* FRecordsList;
};

// ---------------------------------------------------------------------------
// The container

class TAutoIncrementQz : public TPersistent {
    T_CLASS(TAutoIncrementQz, TPersistent)
public:
    static void PublishProperties(TPropPublisher& p);
    // Hands out CurrentValue, then steps it.
    Integer NextValue();
    void Reset() { FCurrentValue = FInitValue; }
    Integer GetInitValue() const { return FInitValue; }
    // CurrentValue follows while no value was taken.
    void SetInitValue(Integer Value);
    Integer GetStep() const { return FStep; }
    void SetStep(Integer Value) { FStep = Value; }
    Integer GetCurrentValue() const { return FCurrentValue; }
    void SetCurrentValue(Integer Value) { FCurrentValue = Value; }
    void Assign(TPersistent* Source) override;

private:
    Integer FInitValue = -1;
    Integer FStep = -1;
    Integer FCurrentValue = -1;
};

// What attaches to a container: told of every record list notification,
// record move and structure change. Detaches itself when destroyed.
class TMemTableConsumerQz {
public:
    virtual ~TMemTableConsumerQz();
    virtual void RecordsListChanged(TMemoryRecordQz* Record, Integer Index, Integer Code) = 0;
    virtual void RecordMoved(TMemoryRecordQz* Record, Integer FromIndex, Integer ToIndex) = 0;
    virtual void DataStructChanged(TMemTableDataQz* Container) = 0;
    // The answer ConsumerQuerySum adds up; 0 unless overridden.
    virtual Integer QueryInteger(Integer Value) { return 0; }
    TMemTableDataQz* GetMemTableData() const { return FMemTableData; }

    // A one-record change set; what the handler leaves in the shadow's
    // record goes back into the real one.
    std::function<void(TMemTableDataShadowQz* Shadow)> OnRecordChange;

private:
    friend void AttachConsumer(TMemTableConsumerQz* Consumer, TMemTableDataQz* Container);
    TMemTableDataQz* FMemTableData = nullptr;
};

// Moves Consumer to Container (nil: detaches), with codes 6 and 7.
void AttachConsumer(TMemTableConsumerQz* Consumer, TMemTableDataQz* Container);

class TMemTableDataQz : public TComponent {
    T_CLASS(TMemTableDataQz, TComponent)
public:
    explicit TMemTableDataQz(TComponent* AOwner);
    ~TMemTableDataQz() override;

    virtual TAutoIncrementQz* GetAutoIncrement() const { return FAutoIncrement; }
    virtual TMTDataStructQz* GetDataStruct() const { return FDataStruct; }
    virtual TRecordsListQz* GetRecordsList() const { return FRecordsList; }
    virtual void AddConsumer(TMemTableConsumerQz* Consumer) { FConsumers.push_back(Consumer); }
    virtual void NotifyConsumersOfChange(TMemTableDataShadowQz* Shadow);
    virtual void RecordsListNotification(TMemoryRecordQz* Record, Integer Index, Integer Code);
    virtual void RecordMoved(TMemoryRecordQz* Record, Integer FromIndex, Integer ToIndex);
    virtual void SetAutoIncrement(TAutoIncrementQz* Source) { FAutoIncrement->Assign(Source); }
    // One value for every counting definition of the record's structure.
    virtual void SetAutoIncValues(TMemoryRecordQz* Record);
    virtual void DataStructChanged();
    // The copy of DataStruct to edit; EndRestruct applies it.
    virtual TMTDataStructQz* BeginRestruct();
    virtual Integer ConsumerQuerySum(Integer Value);
    virtual void CancelRestruct();
    virtual void EndRestruct();
    virtual void ClearAll();
    virtual void ClearRecords();

    void RemoveConsumer(TMemTableConsumerQz* Consumer);
    bool AnyConsumerWantsChanges() const;
    const std::vector<TMemTableConsumerQz*>& GetConsumers() const { return FConsumers; }
    const TIntArray& GetAutoIncFieldIndexes() const { return FAutoIncFieldIndexes; }
    TMTDataStructQz* GetRestructDataStruct() const { return FRestructDataStruct; }
    bool GetRestructMode() const { return FRestructMode; }

    bool StreamDataStruct = false;
    bool StreamRecordsList = false;

protected:
    void DefineProperties(TFiler* Filer) override;
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void ReadState(TReader* Reader) override;

private:
    TAutoIncrementQz* FAutoIncrement;
    TMTDataStructQz* FDataStruct;
    TIntArray FAutoIncFieldIndexes;
    TMTDataStructQz* FRestructDataStruct;
    std::vector<TMemTableConsumerQz*> FConsumers;
    TRecordsListQz* FRecordsList;
    bool FRestructMode = false;
};

// Carries one changed record to the consumers; its records have the
// owner's structure.
class TMemTableDataShadowQz : public TMemTableDataQz {
    T_CLASS(TMemTableDataShadowQz, TMemTableDataQz)
public:
    explicit TMemTableDataShadowQz(TMemTableDataQz* AOwner);
    TMTDataStructQz* GetDataStruct() const override;
    void SetAutoIncValues(TMemoryRecordQz*) override {}
    TMemTableDataQz* GetOwnerContainer() const { return FOwnerContainer; }

private:
    TMemTableDataQz* FOwnerContainer;
};

// The classes of the stream, registered at the library's start.
void InitializeMemTableDataQz();
void FinalizeMemTableDataQz();
