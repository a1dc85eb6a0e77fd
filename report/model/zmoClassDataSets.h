// The report's datasets: the engine walks records and reads values only
// through these.
#pragma once

#include "zmoClassComponent.h"

enum TzmoRangeBegin { rbFirst, rbCurrent };
DECLARE_ENUM_TYPEINFO(TzmoRangeBegin, rbFirst, rbCurrent)
enum TzmoRangeEnd { reLast, reCurrent, reCount };
DECLARE_ENUM_TYPEINFO(TzmoRangeEnd, reLast, reCurrent, reCount)
enum TzmoFieldType { fftNumeric, fftString, fftBoolean };
DECLARE_ENUM_TYPEINFO(TzmoFieldType, fftNumeric, fftString, fftBoolean)

using TzmoCheckEOFEvent = std::function<void(TObject* Sender, bool& Eof)>;
using TzmoGetValueEvent = std::function<void(const String& VarName, Variant& Value)>;

class TzmoDataSet : public TzmoDialogComponent {
    T_CLASS(TzmoDataSet, TzmoDialogComponent)
public:
    // Enters the program's dataset list.
    explicit TzmoDataSet(TComponent* AOwner);
    ~TzmoDataSet() override;
    static void PublishProperties(TPropPublisher& p);

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    TzmoRangeBegin GetRangeBegin() const { return FRangeBegin; }
    void SetRangeBegin(TzmoRangeBegin Value) { FRangeBegin = Value; }
    TzmoRangeEnd GetRangeEnd() const { return FRangeEnd; }
    void SetRangeEnd(TzmoRangeEnd Value) { FRangeEnd = Value; }
    Integer GetRangeEndCount() const { return FRangeEndCount; }
    void SetRangeEndCount(Integer Value) { FRangeEndCount = Value; }
    const String& GetUserName() const { return FUserName; }
    // Raises "Invalid property value" for an empty or blank name.
    virtual void SetUserName(const String& Value);
    Integer RecNo() const { return FRecNo; }
    void SetName(const String& NewName) override;

    virtual String DisplayText(const String& FieldName) { return String(); }
    virtual Integer DisplayWidth(const String& FieldName) { return 10; }
    virtual TzmoFieldType FieldType(const String& FieldName) { return fftNumeric; }
    virtual Variant Value(const String& FieldName) { return Null(); }
    virtual void Initialize() {}
    virtual void Finalize() {}
    virtual void Open();
    virtual void Close();
    virtual void First();
    virtual void Next();
    virtual void Prior();
    virtual bool Eof();
    virtual Integer FieldsCount() { return 0; }
    virtual bool IsBlobField(const String& FieldName) { return false; }
    virtual Integer RecordCount();
    virtual void AssignBlobTo(const String& FieldName, TObject* Target) {}
    virtual void GetFieldList(TStrings* List) { List->Clear(); }
    // True when GetFieldList gives the name (ignoring case).
    bool HasField(const String& FieldName);

    // Set by the report's dataset list before a run; nil once that report is gone.
    TObjectRef<TzmoReport> RunReport;
    bool OpenedForRun = false;
    TzmoCheckEOFEvent OnCheckEOF;
    TNotifyEvent OnFirst;
    TNotifyEvent OnNext;
    TNotifyEvent OnPrior;
    TNotifyEvent OnOpen;
    TNotifyEvent OnClose;

protected:
    Integer FRecNo = 0;

private:
    bool FEnabled = true;
    bool FCountEnded = false;
    TzmoRangeBegin FRangeBegin = rbFirst;
    TzmoRangeEnd FRangeEnd = reLast;
    Integer FRangeEndCount = 0;
    String FUserName;
};

// Fields and values come from the application.
class TzmoUserDataSet : public TzmoDataSet {
    T_CLASS(TzmoUserDataSet, TzmoDataSet)
public:
    explicit TzmoUserDataSet(TComponent* AOwner);
    ~TzmoUserDataSet() override;
    static void PublishProperties(TPropPublisher& p);

    TStrings* GetFields() const { return FFields.get(); }
    void SetFields(TStrings* Value) { FFields->Assign(Value); }
    TzmoGetValueEvent OnGetValue;

    void GetFieldList(TStrings* List) override;
    Integer FieldsCount() override { return FFields->GetCount(); }
    Variant Value(const String& FieldName) override;
    String DisplayText(const String& FieldName) override;

private:
    std::unique_ptr<TStringList> FFields;
};

// A dataset a report uses, by object or by user name.
class TzmoDataSetItem : public TCollectionItem {
    T_CLASS(TzmoDataSetItem, TCollectionItem)
public:
    explicit TzmoDataSetItem(TCollection* Collection);
    static void PublishProperties(TPropPublisher& p);

    TzmoDataSet* GetDataSet() const { return FDataSet.Get(); }
    void SetDataSet(TzmoDataSet* Value);
    String GetDataSetName() const;
    void SetDataSetName(const String& Value);

private:
    TObjectRef<TzmoDataSet> FDataSet;
    String FDataSetName;
};

class TzmoReportDataSets : public TCollection {
    T_CLASS(TzmoReportDataSets, TCollection)
public:
    explicit TzmoReportDataSets(TzmoReport* AReport);
    TzmoReport* Report() const { return FReport; }
    // Initializes the listed datasets for a run.
    void Initialize();
    // A dataset the run uses that the list lacks (a band's, a page's):
    // initialized as the listed ones are, and finalized with them.
    void InitializeUsed(TzmoDataSet* DataSet);
    // Finalizes every dataset initialized since the last Finalize, so that
    // none keeps its open state or its fields into the next run.
    void Finalize();
    TzmoDataSetItem* Add(TzmoDataSet* DataSet);
    TzmoDataSetItem* Items(Integer Index) const;
    TzmoDataSetItem* Find(const TzmoDataSet* DataSet) const;
    TzmoDataSetItem* Find(const String& UserName) const;

private:
    void InitializeOne(TzmoDataSet* DataSet);

    TzmoReport* FReport;
    std::vector<TObjectRef<TzmoDataSet>> FInitialized;
};

// The dataset named Name (ignoring case) among every dataset of the
// program, skipping those of another report when Owner is a report;
// Default when none matches or Owner is nil, nil for an empty Name.
TzmoDataSet* zmoFindGlobalDataSet(TzmoDataSet* Default, const String& Name, TComponent* Owner);
// The user names and objects of the enabled, named datasets.
void zmoGetDataSetList(TStrings* List);
