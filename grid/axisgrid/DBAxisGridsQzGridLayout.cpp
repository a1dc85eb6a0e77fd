// The axis grid's layout: counted locks, the deferred layout, the bars kept
// in step with the dataset's fields, and the data link's notifications.
#include "DBAxisGridsQzGrid.h"
#include "DBAxisGridsQzHelpers_p.h"

#include <QScopeGuard>

// ---------------------------------------------------------------------------
// Locks

void TCustomDBAxisGridQz::BeginLayout()
{
    // The outermost call forgets a request left over from an earlier lock, so EndLayout acts only
    // on those made while this one is held.
    if (FLayoutLock == 0)
        FLayoutPending = false;
    ++FLayoutLock;
}

void TCustomDBAxisGridQz::EndLayout()
{
    if (FLayoutLock > 0)
        --FLayoutLock;
    // At the last release a pending request goes to LayoutChanged, which finds no lock held and
    // lays out at once. A grid being destroyed drops the request.
    if (FLayoutLock == 0 && FLayoutPending && !GetComponentState().Contains(csDestroying)) {
        LayoutChanged();
        FLayoutPending = false;
    }
}

// Each update lock takes a layout lock too, so LayoutChanged calls made inside only set
// FLayoutPending. The first lock opens the bars' own update and the last one closes it.
void TCustomDBAxisGridQz::BeginUpdate()
{
    BeginLayout();
    if (FUpdateLock == 0)
        GetAxisBars()->BeginUpdate();
    ++FUpdateLock;
}

void TCustomDBAxisGridQz::EndUpdate()
{
    if (FUpdateLock == 0)
        return;
    // The guard runs after InternalLayout, even when that throws, so the layout works with both
    // locks held and cannot start itself again. Clearing FLayoutPending before EndLayout drops
    // requests this layout has already met; left set, they would cause a second one.
    const auto finish = qScopeGuard([this] {
        if (FUpdateLock == 1) {
            GetAxisBars()->EndUpdate();
            FLayoutPending = false;
        }
        --FUpdateLock;
        EndLayout();
        UpdateLayout();
    });
    if (FUpdateLock == 1)
        InternalLayout();
}

// Succeeds only when neither lock is held, so false means the layout must wait. After true the
// caller owes an EndUpdate, which lays out, or a ReleaseUpdateLock.
bool TCustomDBAxisGridQz::AcquireLayoutLock()
{
    if (FUpdateLock > 0 || FLayoutLock > 0)
        return false;
    BeginUpdate();
    return true;
}

// Gives back one update lock without running InternalLayout itself. FLayoutPending stays as it is,
// so EndLayout can still answer a request made under the lock.
void TCustomDBAxisGridQz::ReleaseUpdateLock()
{
    if (FUpdateLock == 0)
        return;
    if (FUpdateLock == 1)
        GetAxisBars()->EndUpdate();
    --FUpdateLock;
    EndLayout();
}

void TCustomDBAxisGridQz::LayoutChanged()
{
    if (AcquireLayoutLock())
        EndUpdate();
    else if (FLayoutLock > 0)
        FLayoutPending = true;
}

void TCustomDBAxisGridQz::UnlockEditorUpdate()
{
    if (FEditorUpdateLock > 0)
        --FEditorUpdateLock;
}

// ---------------------------------------------------------------------------
// Deferred layout

bool TCustomDBAxisGridQz::DeferredLayoutQueued()
{
    TMsg msg;
    return PeekMessage(msg, GetHandle(), DeferredLayoutMessage, DeferredLayoutMessage, PM_NOREMOVE);
}

void TCustomDBAxisGridQz::RemoveDeferredLayoutMessages()
{
    if (!HandleAllocated())
        return;
    TMsg msg;
    while (PeekMessage(msg, GetHandle(), DeferredLayoutMessage, DeferredLayoutMessage, PM_REMOVE)) {
    }
}

void TCustomDBAxisGridQz::PostDeferredLayout()
{
    if (HandleAllocated() && !DeferredLayoutQueued())
        PostMessage(GetHandle(), DeferredLayoutMessage, GetDeferredLayoutParam(), 0);
}

void TCustomDBAxisGridQz::DeferLayout()
{
    // Posted before the locks go: if their release runs a pending layout, InternalLayout takes
    // this message out again and the work is not done twice.
    PostDeferredLayout();
    ReleaseUpdateLock();
    EndLayout();
}

void TCustomDBAxisGridQz::WMDeferredLayout(TMessageView&)
{
    // The message in hand has already left the queue, so while a lock is held another one is
    // posted and the layout is tried again later.
    if (AcquireLayoutLock())
        EndUpdate();
    else if (!DeferredLayoutQueued())
        PostMessage(GetHandle(), DeferredLayoutMessage, GetDeferredLayoutParam(), 0);
}

void TCustomDBAxisGridQz::Loaded()
{
    // The inherited call ends the loading state, during which InternalLayout returns without doing
    // anything.
    inherited::Loaded();
    LayoutChanged();
    DeferLayout();
}

// ---------------------------------------------------------------------------
// The bars in step with the fields

void TCustomDBAxisGridQz::InternalLayout()
{
    if (GetComponentState().Contains(csLoading) || GetComponentState().Contains(csDestroying))
        return;
    RemoveDeferredLayoutMessages();
    LockPainting();
    // Runs on the early return for customized bars and on exceptions too, so painting does not
    // stay locked.
    const auto unlock = qScopeGuard([this] {
        GetBarsList()->Clear();
        UnlockPainting();
    });
    FreeGeneratedBarsBeforeStored();
    TAxisGridDataLinkQz* link = GetDataLink();
    link->ClearMapping();
    if (link->GetActive())
        DefineFieldMap();
    TGridAxisBarsQz* bars = GetAxisBars();
    const bool fieldsKnown = link->GetActive() || !link->GetDefaultFields();
    if (bars->IsCustomized()) {
        for (Integer i = 0; i < bars->GetCount(); ++i) {
            if (fieldsKnown)
                bars->GetItem(i)->FindBarField();
            else
                bars->GetItem(i)->SetField(nullptr);
        }
        return;
    }
    if (fieldsKnown) {
        for (Integer i = bars->GetCount() - 1; i >= 0; --i) {
            TField* field = bars->GetItem(i)->GetField();
            if (!field || !IsFieldMapped(field))
                delete bars->GetItem(i);
        }
    } else {
        bars->Clear();
    }
    BindGeneratedBars();
}

// A field-made bar before a stored one: the field-made ones all go.
void TCustomDBAxisGridQz::FreeGeneratedBarsBeforeStored()
{
    TGridAxisBarsQz* bars = GetAxisBars();
    bool generatedSeen = false;
    bool mixed = false;
    // Stored bars followed by generated ones are left alone. With generated, stored, generated the
    // scan stops after index 1, and the second pass deletes indexes 2 and 0.
    for (Integer i = 0; i < bars->GetCount() && !mixed; ++i) {
        if (!bars->GetItem(i)->GetStored())
            generatedSeen = true;
        else
            mixed = generatedSeen;
    }
    if (!mixed)
        return;
    for (Integer i = bars->GetCount() - 1; i >= 0; --i)
        if (!bars->GetItem(i)->GetStored())
            delete bars->GetItem(i);
}

// One bar per mapped field, in map order, reusing the bar already bound to
// it; one empty bar when nothing is mapped.
void TCustomDBAxisGridQz::BindGeneratedBars()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    TGridAxisBarsQz* bars = GetAxisBars();
    Integer count = link->GetMapCount();
    if (count == 0 && bars->GetCount() == 0)
        count = 1;
    for (Integer i = 0; i < count; ++i) {
        TField* field = link->GetFields(i);
        TAxisBarQz* bar = nullptr;
        // Bars before i are already in place, so the search starts at i. With the map A, B, C and
        // the bars C, A: A moves to 0, a new bar for B goes to 1, and C is found at 2.
        for (Integer j = i; j < bars->GetCount() && !bar; ++j)
            if (bars->GetItem(j)->GetField() == field)
                bar = bars->GetItem(j);
        if (!bar) {
            bar = bars->AddNonStored();
            bar->SetField(field);
        }
        bar->SetIndex(i);
    }
}

void TCustomDBAxisGridQz::DefineFieldMap()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    TGridAxisBarsQz* bars = GetAxisBars();
    // Customized bars ask for one mapping each, in bar order. Otherwise the dataset's visible
    // fields are mapped, so a hidden field gets no generated bar.
    if (bars->IsCustomized()) {
        link->SetSparseMap(true);
        for (Integer i = 0; i < bars->GetCount(); ++i)
            link->AddMapping(bars->GetItem(i)->GetFieldName());
        return;
    }
    link->SetSparseMap(false);
    for (TField* field : link->GetDataSet()->Fields())
        if (field->GetVisible())
            link->AddMapping(field->GetFieldName());
}

// ---------------------------------------------------------------------------
// The data link's notifications

void TCustomDBAxisGridQz::LinkActive(bool Value)
{
    if (!Value)
        HideEditor();
    LayoutChanged();
    if (Value && AlwaysShowEditor())
        ShowEditor();
    if (!GetComponentState().Contains(csLoading))
        GetAxisBars()->DataFieldsChanged();
}

// Leaving an edit: the lookup values follow the posted record.
void TCustomDBAxisGridQz::EditingChanged()
{
    if (GetComponentState().Contains(csDestroying))
        return;
    TAxisGridDataLinkQz* link = GetDataLink();
    TDataSet* dataSet = link->GetDataSource() ? link->GetDataSet() : nullptr;
    if (!dataSet)
        return;
    // Only the states are compared, so a cancelled edit passes as well as a posted one, while a
    // saved insert state does not.
    if (dataSet->GetState() == dsBrowse && link->GetSavedState() == dsEdit)
        ForEachBar([](TAxisBarQz* bar) { bar->SyncLookupValue(nullptr); });
}

void TCustomDBAxisGridQz::RecordChanged(TField* Field)
{
    if (!HandleAllocated())
        return;
    if (Field) {
        ForEachBar([this, Field](TAxisBarQz* bar) {
            bar->SyncLookupValue(Field);
            if (bar->GetField() == Field)
                InvalidateRow(GetRow());
        });
    } else {
        Invalidate();
    }
    TAxisBarQz* bar = SelectedBar();
    TField* selected = bar ? bar->GetField() : nullptr;
    if (!selected || (Field && Field != selected))
        return;
    // An equal text leaves the editor alone, so the user's selection survives a change that the
    // editor already shows.
    if (FieldTextForEditor(bar, selected) != FEditText) {
        InvalidateEditor();
        if (TInplaceEdit* editor = GetInplaceEditor())
            editor->Deselect();
    }
}

// The text the editor would show for the field now.
String TCustomDBAxisGridQz::FieldTextForEditor(TAxisBarQz* Bar, TField* Field)
{
    // RecordChanged compares the result with FEditText, so its form matters: a memo that differed
    // only in its line ends would count as changed.
    const TFieldType type = Field->GetDataType();
    if (FDrawMemoText && (type == ftMemo || type == ftOraClob))
        return WithCrLf(Field->GetAsString());
    if (Bar->GetCellKind() == 3)
        return Bar->GetPickListText();
    return Field->GetText();
}
