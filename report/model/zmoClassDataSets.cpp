// Report datasets, the program's dataset list and the report's list of the
// datasets it uses; dialog components.
#include "zmoClassDataSets.h"
#include "zmoClassRoot.h"

#include "Math.h"
#include "WinGdi.h"
#include "zmoObjectRegistry.h"
#include "zmoRes.h"

#include <mutex>

namespace {

// Every report dataset of the program, under a lock of its own.
struct TzmoGlobalDataSetList {
    // Recursive, so a thread that already holds the lock can enter the list functions again
    // without blocking itself.
    std::recursive_mutex Lock;
    // Plain pointers in order of creation, not owned: the constructor adds one and the destructor
    // takes it out. A lookup by name returns the first match, so the oldest dataset wins.
    std::vector<TzmoDataSet*> List;
};

TzmoGlobalDataSetList& GlobalDataSets()
{
    // Built on the first call, so a dataset created during static initialization finds the list
    // ready.
    static TzmoGlobalDataSetList list;
    return list;
}

} // namespace

// ---------------------------------------------------------------------------

TzmoDialogComponent::TzmoDialogComponent(TComponent* AOwner)
    : TzmoReportComponent(AOwner)
{
    ObjectStyle.Exclude(csoCopyToPreview);
    SetWidth(28);
    SetHeight(28);
}

void TzmoDialogComponent::Draw(TCanvas* Canvas, Extended, Extended, Extended, Extended)
{
    // Every paint puts the size back to 28 by 28, so a resize lasts only until the next drawing.
    // Only the position is taken from the object: Left 10.4 gives a square from 10 to 38.
    SetWidth(28);
    SetHeight(28);
    TRect r = Rect(Integer(Round(GetLeft())), Integer(Round(GetTop())), Integer(Round(GetLeft())) + 28,
                   Integer(Round(GetTop())) + 28);
    Canvas->GetBrush()->SetColor(clBtnFace);
    Canvas->FillRect(r);
    DrawEdge(Canvas->GetHandle(), r, EDGE_RAISED, BF_RECT);
    // An unregistered class, or an image index outside the list, leaves the raised button empty.
    if (const TzmoObjectItem* entry = zmoObjects()->Find(ClassType())) {
        TCustomImageList* images = zmoResources()->ObjectImages();
        if (entry->ButtonImageIndex >= 0 && entry->ButtonImageIndex < images->Count())
            images->Draw(Canvas, r.Left + 6, r.Top + 6, entry->ButtonImageIndex);
    }
    Canvas->GetFont()->SetName(QStringLiteral("Tahoma"));
    Canvas->GetFont()->SetSize(8);
    Canvas->GetFont()->SetColor(clBlack);
    Canvas->GetBrush()->SetColor(clWindow);
    const String name = GetName();
    // Centres the name under the button. A 48-pixel name starts (48 - 28) / 2 = 10 pixels left of
    // it; a 20-pixel name gives -4 and starts 4 pixels inside.
    Canvas->TextOut(r.Left - (Canvas->TextWidth(name) - 28) / 2, r.Bottom + 4, name);
}

// ---------------------------------------------------------------------------

TzmoDataSet::TzmoDataSet(TComponent* AOwner)
    : TzmoDialogComponent(AOwner)
{
    // The user name is still empty here, so neither the lookup by name nor zmoGetDataSetList
    // returns this dataset until it is named.
    TzmoGlobalDataSetList& global = GlobalDataSets();
    std::lock_guard lock(global.Lock);
    global.List.push_back(this);
}

TzmoDataSet::~TzmoDataSet()
{
    // Leaves the owner now, so that its components hear of the removal
    // while this is still a dataset.
    if (TComponent* owner = GetOwner())
        owner->RemoveComponent(this);
    TzmoGlobalDataSetList& global = GlobalDataSets();
    std::lock_guard lock(global.Lock);
    // Comes after the owner's removal, so components told of that removal can still find the
    // dataset in the list.
    std::erase(global.List, this);
}

void TzmoDataSet::PublishProperties(TPropPublisher& p)
{
    // The defaults here repeat the field initializers of the class (true, rbFirst, reLast, 0);
    // change both together.
    p.Add("Enabled", &TzmoDataSet::GetEnabled, &TzmoDataSet::SetEnabled).Default(1);
    p.Add("RangeBegin", &TzmoDataSet::GetRangeBegin, &TzmoDataSet::SetRangeBegin).Default(rbFirst);
    p.Add("RangeEnd", &TzmoDataSet::GetRangeEnd, &TzmoDataSet::SetRangeEnd).Default(reLast);
    p.Add("RangeEndCount", &TzmoDataSet::GetRangeEndCount, &TzmoDataSet::SetRangeEndCount).Default(0);
    p.Add("UserName", &TzmoDataSet::GetUserName, &TzmoDataSet::SetUserName);
    p.Event("OnCheckEOF", "TzmoCheckEOFEvent", &TzmoDataSet::OnCheckEOF);
    p.Event("OnFirst", "TNotifyEvent", &TzmoDataSet::OnFirst);
    p.Event("OnNext", "TNotifyEvent", &TzmoDataSet::OnNext);
    p.Event("OnPrior", "TNotifyEvent", &TzmoDataSet::OnPrior);
}

void TzmoDataSet::SetUserName(const String& Value)
{
    // Only the test trims. The name is stored with its outer spaces, and lookups compare them too.
    // On an exception the old name stays.
    if (Value.trimmed().isEmpty())
        throw Exception(zmoResources()->Get(QStringLiteral("prInvProp")));
    FUserName = Value;
}

void TzmoDataSet::SetName(const String& NewName)
{
    // Read before the inherited call, which replaces it.
    const String oldName = GetName();
    TzmoDialogComponent::SetName(NewName);
    // The user name follows the component name until it is given a text of its own. With both
    // "Data1", a rename to "Orders" changes both; with the user name "Customers" it stays. An
    // empty component name is not copied.
    if ((FUserName.isEmpty() || FUserName == oldName) && !GetName().isEmpty())
        FUserName = GetName();
}

void TzmoDataSet::Open()
{
    if (OnOpen)
        OnOpen(this);
}

void TzmoDataSet::Close()
{
    if (OnClose)
        OnClose(this);
}

void TzmoDataSet::First()
{
    // Reset before the event, so the handler already sees record 0 and a cleared end mark.
    FRecNo = 0;
    FCountEnded = false;
    if (OnFirst)
        OnFirst(this);
}

void TzmoDataSet::Next()
{
    FCountEnded = false;
    ++FRecNo;
    // Ends a counted range without leaving its last record. With RangeEndCount 3, RecNo goes 0, 1,
    // 2; the third Next reaches 3, is set back to 2 and marks the end, and OnNext does not run.
    if (FRangeEnd == reCount && FRecNo >= FRangeEndCount) {
        FRecNo = FRangeEndCount - 1;
        FCountEnded = true;
        return;
    }
    if (OnNext)
        OnNext(this);
}

void TzmoDataSet::Prior()
{
    --FRecNo;
    if (OnPrior)
        OnPrior(this);
}

bool TzmoDataSet::Eof()
{
    // FCountEnded is needed because Next sets the number back below the count. The comparison
    // covers a count of 0, which is at its end right after First.
    bool eof = FRangeEnd == reCount && (FRecNo >= FRangeEndCount || FCountEnded);
    // The handler receives the computed value and has the last word. For reLast and reCurrent that
    // value is false, so here only the handler can report the end.
    if (OnCheckEOF)
        OnCheckEOF(this, eof);
    return eof;
}

Integer TzmoDataSet::RecordCount()
{
    // The count is known beforehand only for a range from the first record with a fixed length.
    // For other ranges, 0 does not mean that the dataset is empty.
    return FRangeBegin == rbFirst && FRangeEnd == reCount ? FRangeEndCount : 0;
}

bool TzmoDataSet::HasField(const String& FieldName)
{
    TStringList fields;
    // Goes through the virtual GetFieldList, so a descendant's own fields are searched. The list
    // is built anew for each call.
    GetFieldList(&fields);
    for (Integer i = 0; i < fields.GetCount(); ++i)
        if (SameText(fields.GetStrings(i), FieldName))
            return true;
    return false;
}

// ---------------------------------------------------------------------------

TzmoUserDataSet::TzmoUserDataSet(TComponent* AOwner)
    : TzmoDataSet(AOwner)
    , FFields(std::make_unique<TStringList>())
{
}

TzmoUserDataSet::~TzmoUserDataSet() = default;

void TzmoUserDataSet::PublishProperties(TPropPublisher& p)
{
    p.Add("Fields", &TzmoUserDataSet::GetFields, &TzmoUserDataSet::SetFields);
    p.Event("OnGetValue", "TzmoGetValueEvent", &TzmoUserDataSet::OnGetValue);
}

void TzmoUserDataSet::GetFieldList(TStrings* List)
{
    List->Assign(FFields.get());
}

Variant TzmoUserDataSet::Value(const String& FieldName)
{
    // Stays Null without a handler, or when the handler leaves it alone.
    Variant value = Null();
    if (OnGetValue)
        OnGetValue(FieldName, value);
    return value;
}

String TzmoUserDataSet::DisplayText(const String& FieldName)
{
    if (!OnGetValue)
        return String();
    return VarToStr(Value(FieldName));
}

// ---------------------------------------------------------------------------

TzmoDataSetItem::TzmoDataSetItem(TCollection* Collection)
    : TCollectionItem(Collection)
{
}

void TzmoDataSetItem::PublishProperties(TPropPublisher& p)
{
    p.Add("DataSet", &TzmoDataSetItem::GetDataSet, &TzmoDataSetItem::SetDataSet);
    p.Add("DataSetName", &TzmoDataSetItem::GetDataSetName, &TzmoDataSetItem::SetDataSetName);
}

void TzmoDataSetItem::SetDataSet(TzmoDataSet* Value)
{
    FDataSet = Value;
    // Keeps the name beside the reference, so GetDataSetName still has an answer once the dataset
    // is gone.
    FDataSetName = Value ? Value->GetUserName() : String();
}

String TzmoDataSetItem::GetDataSetName() const
{
    // A live dataset gives its current user name, so a later rename shows here without touching
    // the item.
    const TzmoDataSet* dataSet = FDataSet.Get();
    return dataSet ? dataSet->GetUserName() : FDataSetName;
}

void TzmoDataSetItem::SetDataSetName(const String& Value)
{
    FDataSetName = Value;
    auto* owner = dynamic_cast<TzmoReportDataSets*>(GetCollection());
    // The report limits the search to datasets it may use. Without a match the item keeps the
    // dataset it had; an empty name clears it.
    FDataSet = zmoFindGlobalDataSet(FDataSet.Get(), Value, owner ? owner->Report() : nullptr);
}

TzmoReportDataSets::TzmoReportDataSets(TzmoReport* AReport)
    : TCollection(TzmoDataSetItem::StaticClass())
    , FReport(AReport)
{
}

void TzmoReportDataSets::Initialize()
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (TzmoDataSet* dataSet = Items(i)->GetDataSet())
            InitializeOne(dataSet);
}

void TzmoReportDataSets::InitializeUsed(TzmoDataSet* DataSet)
{
    // A listed dataset is left to Initialize, which goes through the whole list.
    if (DataSet && !Find(DataSet))
        InitializeOne(DataSet);
}

void TzmoReportDataSets::InitializeOne(TzmoDataSet* DataSet)
{
    // A dataset listed twice, or used by several bands, is initialized once per run.
    for (const TObjectRef<TzmoDataSet>& initialized : FInitialized)
        if (initialized.Get() == DataSet)
            return;
    // Recorded before Initialize is called, so Finalize still reaches a dataset whose Initialize
    // raised an exception. RunReport is also set first, so that an override can read it.
    FInitialized.emplace_back(DataSet);
    DataSet->RunReport = FReport;
    DataSet->Initialize();
}

void TzmoReportDataSets::Finalize()
{
    // Works on a list of its own, so a dataset initialized from within a Finalize goes into the
    // emptied member and does not disturb the loop.
    const std::vector<TObjectRef<TzmoDataSet>> initialized = std::move(FInitialized);
    FInitialized.clear();
    for (const TObjectRef<TzmoDataSet>& dataSet : initialized)
        if (TzmoDataSet* alive = dataSet.Get())
            alive->Finalize();
}

TzmoDataSetItem* TzmoReportDataSets::Add(TzmoDataSet* DataSet)
{
    // The cast holds because the constructor gave the collection TzmoDataSetItem as its item
    // class.
    auto* item = static_cast<TzmoDataSetItem*>(TCollection::Add());
    item->SetDataSet(DataSet);
    return item;
}

TzmoDataSetItem* TzmoReportDataSets::Items(Integer Index) const
{
    return static_cast<TzmoDataSetItem*>(GetItem(Index));
}

TzmoDataSetItem* TzmoReportDataSets::Find(const TzmoDataSet* DataSet) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (Items(i)->GetDataSet() == DataSet)
            return Items(i);
    return nullptr;
}

TzmoDataSetItem* TzmoReportDataSets::Find(const String& UserName) const
{
    // Compares the live user names, not the stored ones, so an item whose dataset is gone never
    // matches.
    for (Integer i = 0; i < GetCount(); ++i)
        if (TzmoDataSet* dataSet = Items(i)->GetDataSet(); dataSet && SameText(dataSet->GetUserName(), UserName))
            return Items(i);
    return nullptr;
}

// ---------------------------------------------------------------------------

TzmoDataSet* zmoFindGlobalDataSet(TzmoDataSet* Default, const String& Name, TComponent* Owner)
{
    if (Name.isEmpty())
        return nullptr;
    if (!Owner)
        return Default;
    const bool ownerIsReport = dynamic_cast<TzmoReport*>(Owner) != nullptr;
    TzmoGlobalDataSetList& global = GlobalDataSets();
    std::lock_guard lock(global.Lock);
    for (TzmoDataSet* dataSet : global.List) {
        TComponent* owner = dataSet->GetOwner();
        // Only datasets owned by a different report are passed over. One owned by anything else,
        // such as a form, can be found from every report.
        if (ownerIsReport && owner != Owner && dynamic_cast<TzmoReport*>(owner))
            continue;
        if (SameText(dataSet->GetUserName(), Name))
            return dataSet;
    }
    return Default;
}

void zmoGetDataSetList(TStrings* List)
{
    TzmoGlobalDataSetList& global = GlobalDataSets();
    std::lock_guard lock(global.Lock);
    List->Clear();
    // Disabled datasets are left out here, though zmoFindGlobalDataSet still finds them by name.
    // The objects in the list remain owned elsewhere.
    for (TzmoDataSet* dataSet : global.List)
        if (dataSet->GetEnabled() && !dataSet->GetUserName().isEmpty())
            List->AddObject(dataSet->GetUserName(), dataSet);
}
