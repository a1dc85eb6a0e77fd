/*
 * Carries state changes and events from a dataset through a data source to the links on it, and
 * edit and move requests back the other way. The source keeps its own copy of the dataset's state
 * and passes on changes to it; other events go through only while that copy is not dsInactive.
 * Each link derives its active and editing flags from the source, and keeps a window of
 * FBufferCount rows, starting at FFirst, over the dataset's view. Several links can share one
 * dataset, each with its own window.
 */
#include "DB.h"

#include <QScopeGuard>
#include <algorithm>

// ---------------------------------------------------------------------------
// TDataSource

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource()
{
    SetDataSet(nullptr);
    // Links may outlive the source; clearing their pointer keeps their destructors from calling
    // RemoveLink on a source that is gone.
    for (TDataLink* link : std::vector<TDataLink*>(FLinks)) {
        link->FDataSource = nullptr;
        link->UpdateState();
    }
}

void TDataSource::SetDataSet(TDataSet* Value)
{
    if (Value == FDataSet)
        return;
    if (FDataSet) {
        FDataSet->RemoveDataSource(this);
        RemoveFreeNotification(FDataSet);
        // Cleared before UpdateState so that the links pass through dsInactive. Swapping directly
        // between two datasets in dsBrowse would leave the state equal, and no link would hear of
        // the change.
        FDataSet = nullptr;
        UpdateState();
    }
    FDataSet = Value;
    if (FDataSet) {
        FDataSet->AddDataSource(this);
        FreeNotification(FDataSet);
        UpdateState();
    }
}

void TDataSource::SetEnabled(bool Value)
{
    FEnabled = Value;
    UpdateState();
}

void TDataSource::Edit()
{
    // A state of dsBrowse implies a dataset, so FDataSet needs no null test here.
    if (FAutoEdit && FState == dsBrowse)
        FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* DataSet) const
{
    return DataSet && DataSet->IsLinkedTo(const_cast<TDataSource*>(this));
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataSet)
        SetDataSet(nullptr);
}

void TDataSource::UpdateState()
{
    TDataSetState state = FEnabled && FDataSet ? FDataSet->GetState() : dsInactive;
    if (state == FState)
        return;
    // Stored before anyone is told, because the links read the state back from the source while
    // handling the event.
    FState = state;
    NotifyLinks(deUpdateState, 0);
    if (OnStateChange)
        OnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent Event, NativeInt Info)
{
    // Handled ahead of the inactive test, since this event is what brings the source out of
    // dsInactive.
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (FState == dsInactive)
        return;
    NotifyLinks(Event, Info);
    switch (Event) {
    case deFieldChange:
        if (OnDataChange)
            OnDataChange(this, reinterpret_cast<TField*>(Info));
        break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

void TDataSource::NotifyLinks(TDataEvent Event, NativeInt Info)
{
    // Walks a copy, as a handler may add or remove links; the search skips a link that an earlier
    // handler removed, which may already be destroyed.
    for (TDataLink* link : std::vector<TDataLink*>(FLinks))
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
            link->DataEvent(Event, Info);
}

void TDataSource::AddLink(TDataLink* Link)
{
    FLinks.push_back(Link);
}

void TDataSource::RemoveLink(TDataLink* Link)
{
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Link), FLinks.end());
}

// ---------------------------------------------------------------------------
// TDataLink

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
    if (FDataSource)
        FDataSource->RemoveLink(this);
}

TDataSet* TDataLink::GetDataSet() const
{
    return FDataSource ? FDataSource->GetDataSet() : nullptr;
}

void TDataLink::SetDataSource(TDataSource* Value)
{
    if (Value == FDataSource)
        return;
    if (FDataSourceFixed)
        DatabaseError(SDataSourceFixed);
    if (FDataSource) {
        FDataSource->RemoveLink(this);
        FDataSource = nullptr;
        UpdateState(); // the link hears that the old dataset is gone
    }
    FDataSource = Value;
    if (FDataSource)
        FDataSource->AddLink(this);
    UpdateState();
}

void TDataLink::SetReadOnly(bool Value)
{
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    UpdateState();
}

void TDataLink::UpdateState()
{
    bool active = FDataSource && FDataSource->GetState() != dsInactive;
    if (active != FActive) {
        // The flag and window are set before ActiveChanged, so an override already sees the new
        // rows.
        FActive = active;
        FFirst = 0;
        if (active)
            UpdateWindow();
        ActiveChanged();
    }
    TDataSetState state = active ? FDataSource->GetState() : dsInactive;
    // A read-only link stays out of editing even while the dataset is in dsEdit or dsInsert.
    bool editing = (state == dsEdit || state == dsInsert) && !FReadOnly;
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

// Moves the window just far enough to show the current row and returns the shift. With FFirst 0,
// 10 buffer rows and 100 records, current row 15 gives first 6 and returns 6.
Integer TDataLink::UpdateWindow()
{
    TDataSet* dataSet = GetDataSet();
    Integer count = Integer(dataSet->FView.size());
    Integer current = dataSet->FCurrent;
    Integer first = FFirst;
    if (current < first)
        first = current;
    if (current >= first + FBufferCount)
        first = current - FBufferCount + 1;
    // Leaves no blank rows at the end while earlier records could fill them: 12 records and 10
    // buffer rows cap first at 2. Fewer records than rows give 0.
    first = std::max(0, std::min(first, count - FBufferCount));
    Integer distance = first - FFirst;
    FFirst = first;
    return distance;
}

void TDataLink::DataEvent(TDataEvent Event, NativeInt Info)
{
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!FActive)
        return;
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
        // Changes that UpdateData itself makes to fields are not echoed back to the link.
        if (!FUpdating)
            RecordChanged(reinterpret_cast<TField*>(Info));
        break;
    case deDataSetChange:
        UpdateWindow();
        DataSetChanged();
        break;
    case deLayoutChange:
        UpdateWindow();
        LayoutChanged();
        break;
    case deDataSetScroll:
        DataSetScrolled(UpdateWindow());
        break;
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        // Info is here the address of a field pointer, not the field itself as in deFieldChange.
        FocusControl(*reinterpret_cast<TField**>(Info));
        break;
    default:
        break;
    }
}

Integer TDataLink::GetActiveRecord() const
{
    return FActive ? GetDataSet()->FActive - FFirst : 0;
}

void TDataLink::SetActiveRecord(Integer Value)
{
    if (!FActive)
        return;
    TDataSet* dataSet = GetDataSet();
    Integer row = FFirst + Value;
    // Moves only the dataset's FActive, not FCurrent, so the window stays put; a row outside the
    // view is ignored. The value is shared by all links of the dataset.
    if (row >= 0 && row < Integer(dataSet->FView.size()))
        dataSet->FActive = row;
}

void TDataLink::SetBufferCount(Integer Value)
{
    FBufferCount = std::max(Value, 1);
    if (FActive)
        UpdateWindow();
}

Integer TDataLink::GetRecordCount() const
{
    if (!FActive)
        return 0;
    Integer count = Integer(GetDataSet()->FView.size()) - FFirst;
    // With 12 records, FFirst 6 and 10 buffer rows, 6 are filled.
    return std::clamp(count, 0, FBufferCount);
}

bool TDataLink::Edit()
{
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    // The dataset's change of state returns through UpdateState, which sets FEditing; the result
    // stays false if the source did not enter editing.
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    FUpdating = true;
    // Resets the flag even if UpdateData raises; otherwise the link would ignore later field
    // changes.
    const auto done = qScopeGuard([this] { FUpdating = false; });
    UpdateData();
}

Integer TDataLink::MoveBy(Integer Distance)
{
    return FActive ? GetDataSet()->MoveBy(Distance) : 0;
}

bool TDataLink::ExecuteAction(TBasicAction* Action)
{
    if (!FDataSource || !Action->HandlesTarget(FDataSource))
        return false;
    Action->ExecuteTarget(FDataSource);
    return true;
}

bool TDataLink::UpdateAction(TBasicAction* Action)
{
    if (!FDataSource || !Action->HandlesTarget(FDataSource))
        return false;
    Action->UpdateTarget(FDataSource);
    return true;
}
