// Report datasets over the platform's datasets: field aliases, record
// ranges and value conversion for a TDataSet (such as a query of the
// journal), and the base of database connection components.
#pragma once

#include "DB.h"
#include "zmoClass.h"

#include <QHash>

// A report dataset over some platform dataset.
class TzmoCustomDBDataSet : public TzmoDataSet {
    T_CLASS(TzmoCustomDBDataSet, TzmoDataSet)
public:
    explicit TzmoCustomDBDataSet(TComponent* AOwner);
    ~TzmoCustomDBDataSet() override;
    static void PublishProperties(TPropPublisher& p);

    // One line per field: the field name, "=" and its alias. A field name
    // beginning with "-" hides the field.
    TStrings* GetFieldAliases() const { return FFieldAliases.get(); }
    void SetFieldAliases(TStrings* Value) { FFieldAliases->Assign(Value); }
    // The field name whose alias is Alias (ignoring case); Alias itself
    // when no line has it.
    String AliasToField(const String& Alias) const;
    Integer FieldsCount() override;

    bool CloseDataSource = false;
    bool OpenDataSource = true;
    // The aliases, sorted, with the platform field of each (nil when the
    // field does not exist); rebuilt when the platform dataset opens.
    TStringList* FieldList() const { return FFieldList.get(); }

private:
    std::unique_ptr<TStringList> FFieldAliases;
    std::unique_ptr<TStringList> FFieldList;
};

class TzmoDBDataset : public TzmoCustomDBDataSet {
    T_CLASS(TzmoDBDataset, TzmoCustomDBDataSet)
public:
    explicit TzmoDBDataset(TComponent* AOwner);
    ~TzmoDBDataset() override;
    static void PublishProperties(TPropPublisher& p);

    TDataSet* GetDataSet() const { return FDataSet.Get(); }
    // A dataset clears DataSource.
    void SetDataSet(TDataSet* Value);
    TDataSource* GetDataSource() const { return FDataSource.Get(); }
    // A data source clears DataSet.
    void SetDataSource(TDataSource* Value);
    // DataSet, else the data source's dataset, else nil.
    TDataSet* ActiveDataSet() const;
    // The position remembered for a range that starts or ends at the
    // current record; empty when none is held.
    const TBookmark& Bookmark() const { return FBookmark; }

    // Hooks the platform dataset's AfterOpen and BeforeClose; raises
    // "DataSet %s is not connected to data" without a platform dataset.
    void Initialize() override;
    // Back on the remembered record, closed when CloseDataSource, the
    // platform dataset's own handlers back in place.
    void Finalize() override;
    void Open() override;
    void Close() override;
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() override;
    void GetFieldList(TStrings* List) override;
    // Int64 for large integers, a currency value for fixed-point numbers,
    // the platform value otherwise; Null and an error line for a name
    // that is not in the field list.
    Variant Value(const String& FieldName) override;
    String DisplayText(const String& FieldName) override;
    Integer DisplayWidth(const String& FieldName) override;
    TzmoFieldType FieldType(const String& FieldName) override;
    bool IsBlobField(const String& FieldName) override;
    Integer RecordCount() override;
    // Copies the blob into a TWideStrings (its lines) or a TStream (its
    // bytes, rewound); nothing for an unknown name or another field.
    void AssignBlobTo(const String& FieldName, TObject* Target) override;

private:
    bool LinksStored() const { return Report() == nullptr; }
    void OpenIfNeeded();
    // The error line of a name that is not in the field list.
    String NotFoundText(const String& FieldName) const;
    void ReportNotFound(const String& Text);
    void DataSetAfterOpen(TDataSet* Sender);
    void DataSetBeforeClose(TDataSet* Sender);

    // How Value converts a field.
    enum class TValueKind { Plain, Currency, LargeInt };
    struct TListedField {
        bool Found = false;
        bool HadField = false;
        TObjectRef<TField> Field;
        TValueKind Kind = TValueKind::Plain;
    };
    // The field listed under Alias, read from the platform dataset, and
    // how its value converts; nil with Found False when the alias is not
    // listed, nil with Found True when it has no field.
    const TListedField& Listed(const String& Alias);
    // Listed's answers by the exact name asked, until the field list
    // changes: the engine asks for the same names on every record.
    QHash<String, TListedField> FListedFields;
    TObjectRef<TDataSet> FDataSet;
    TObjectRef<TDataSource> FDataSource;
    TBookmark FBookmark;
    bool FRangeEnded = false;
    TObjectRef<TDataSet> FHookedDataSet;
    TDataSetNotifyEvent FSavedAfterOpen;
    TDataSetNotifyEvent FSavedBeforeClose;
};

// The base of database connection components; none is made here.
class TzmoCustomDatabase : public TzmoDialogComponent {
    T_CLASS(TzmoCustomDatabase, TzmoDialogComponent)
public:
    using TzmoDialogComponent::TzmoDialogComponent;
};
