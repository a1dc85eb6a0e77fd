// The lookup list grid: its columns, resolving the list, the key and the
// choosing of a row.
#include "DBLookupGridsQz.h"
#include "DBGridQzScrollBars.h"
#include "DBGridQzGrid_p.h"

#include "Cleanup.h"
#include "DB.h"

#include <QScopeGuard>

// ---------------------------------------------------------------------------
// The special row's cell of a column

TGridColumnSpecCellQz::TGridColumnSpecCellQz(TColumnQz* Column)
    : FColumn(Column), FFont(std::make_unique<TFont>())
{
    // Any change made to the font through the pointer GetFont returns marks it as the cell's own,
    // which ends the inheriting from the special row.
    FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TGridColumnSpecCellQz::~TGridColumnSpecCellQz() = default;

void TGridColumnSpecCellQz::PublishProperties(TPropPublisher& p)
{
    p.Add("Text", &TGridColumnSpecCellQz::GetText, &TGridColumnSpecCellQz::SetText)
        .Stored(&TGridColumnSpecCellQz::IsTextStored);
    p.Add("Color", &TGridColumnSpecCellQz::GetColor, &TGridColumnSpecCellQz::SetColor)
        .Stored(&TGridColumnSpecCellQz::IsColorStored);
    p.Add("Font", &TGridColumnSpecCellQz::GetFont, &TGridColumnSpecCellQz::SetFont)
        .Stored(&TGridColumnSpecCellQz::IsFontStored);
    p.Add("ImageIndex", &TGridColumnSpecCellQz::GetImageIndex, &TGridColumnSpecCellQz::SetImageIndex);
}

TPersistent* TGridColumnSpecCellQz::GetOwner() const
{
    return FColumn;
}

TSpecRowQz* TGridColumnSpecCellQz::GridSpecRow() const
{
    // Nil when there is no column or its grid is not a lookup grid; the getters then fall back to
    // the cell's own fields.
    auto* grid = FColumn ? dynamic_cast<TDBLookupGridQz*>(FColumn->GetGrid()) : nullptr;
    return grid ? grid->GetSpecRow() : nullptr;
}

String TGridColumnSpecCellQz::GetText() const
{
    // An own text wins; otherwise the special row's text at the column's current index shows, so
    // an inherited text depends on the column's position.
    if (FTextAssigned)
        return FText;
    if (TSpecRowQz* row = GridSpecRow())
        return row->CellTextByIndex(FColumn->GetIndex());
    return FText;
}

void TGridColumnSpecCellQz::SetText(const String& Value)
{
    if (Value == FText)
        return;
    FText = Value;
    // From here on GetText stops following the special row.
    FTextAssigned = true;
}

TColor TGridColumnSpecCellQz::GetColor() const
{
    if (FColorAssigned)
        return FColor;
    if (TSpecRowQz* row = GridSpecRow())
        return row->GetColor();
    return FColor;
}

void TGridColumnSpecCellQz::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    FColorAssigned = true;
}

TFont* TGridColumnSpecCellQz::GetFont()
{
    // While no own font is set, the special row's font is copied into FFont on demand, and equal
    // handles save the copy. Callers thus get the cell's font and cannot change the row's through
    // it.
    if (!FFontAssigned) {
        TSpecRowQz* row = GridSpecRow();
        TFont* inherited = row ? row->GetFont() : FFont.get();
        if (inherited != FFont.get() && inherited->GetHandle() != FFont->GetHandle()) {
            // OnChange is taken off during the copy, since FontChanged would otherwise mark the
            // inherited font as assigned. It is set to nullptr explicitly because a moved-from
            // function has no defined content.
            auto notify = std::move(FFont->OnChange);
            FFont->OnChange = nullptr;
            FFont->Assign(inherited);
            FFont->OnChange = std::move(notify);
        }
    }
    return FFont.get();
}

void TGridColumnSpecCellQz::FontChanged(TObject*)
{
    FFontAssigned = true;
}

void TGridColumnSpecCellQz::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TGridColumnSpecCellQz*>(Source)) {
        // Text and color are taken as the source currently shows them, inherited values included,
        // whereas the font is copied only when the source reports it as stored.
        SetText(source->GetText());
        SetColor(source->GetColor());
        if (source->IsFontStored())
            SetFont(source->GetFont());
        return;
    }
    TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------
// The lookup grid's column

TDBLookupGridColumnQz::TDBLookupGridColumnQz(TCollection* Collection)
    : TDBGridColumnQz(Collection), FSpecCell(std::make_unique<TGridColumnSpecCellQz>(this))
{
}

TDBLookupGridColumnQz::~TDBLookupGridColumnQz() = default;

void TDBLookupGridColumnQz::PublishProperties(TPropPublisher& p)
{
    p.Add("SpecCell", &TDBLookupGridColumnQz::GetSpecCell, &TDBLookupGridColumnQz::SetSpecCell);
}

TDBLookupGridQz* TDBLookupGridColumnQz::LookupGrid() const
{
    return dynamic_cast<TDBLookupGridQz*>(GetGrid());
}

void TDBLookupGridColumnQz::SetIndex(Integer Value)
{
    TDBLookupGridQz* grid = LookupGrid();
    const Integer from = GetIndex();
    // The layout's own ordering of the default columns is no move.
    if (!grid || !grid->GetDataLink()->GetActive() || Value == from || grid->TCustomDBAxisGridQz::IsLayoutLocked()) {
        TDBGridColumnQz::SetIndex(Value);
        return;
    }
    TDBGridColumnsQz* columns = grid->GetColumns();
    if (columns->IsCustomized()) {
        // The special row's texts go by position, so they are moved along with the column to stay
        // under it.
        grid->ReorderSpecCells(from, Value);
        TDBGridColumnQz::SetIndex(Value);
        return;
    }
    grid->BeginLayout();
    const auto end = qScopeGuard([grid] { grid->EndLayout(); });
    // The reference changes the grid's list field index in place, so that it keeps naming the same
    // field. With index 2, moving column 0 to 3 first lowers it to 1 and leaves it there; moving
    // column 3 to 0 raises it to 3.
    Integer& index = grid->FListFieldIndex;
    if (index == from) {
        index = Value;
    } else {
        if (from < index)
            --index;
        if (index >= Value)
            ++index;
    }
    grid->ReorderSpecCells(from, Value);
    // The column moves; the list data set's field stays where it is.
    columns->ItemChanged(this, 2);
    // Calling the collection item's method directly passes over TDBGridColumnQz::SetIndex.
    TCollectionItem::SetIndex(Value);
    QStringList names;
    for (Integer i = 0; i < columns->GetCount(); ++i)
        names << columns->GetColumn(i)->GetFieldName();
    // The names are gathered after the move, so they carry the new order. Setting them resolves
    // the list fields again, which needs the index already adjusted above.
    grid->SetListFieldNames(names.join(u';'));
}

void TDBLookupGridColumnQz::SetWidth(Integer Value)
{
    TField* field = GetField();
    // The field's display width is remembered and put back, so sizing a column here does not alter
    // the list data set's field.
    const Integer displayWidth = field ? field->GetDisplayWidth() : 0;
    MarkAssigned(abvWidthQz);
    TDBGridColumnQz::SetWidth(Value);
    if (field)
        field->SetDisplayWidth(displayWidth);
}

// ---------------------------------------------------------------------------
// The controlled record's link

void TLookupGridDataLinkQz::ActiveChanged()
{
    if (FGrid)
        FGrid->UpdateDataFields();
}

void TLookupGridDataLinkQz::LayoutChanged()
{
    if (FGrid)
        FGrid->UpdateDataFields();
}

void TLookupGridDataLinkQz::RecordChanged(TField* Field)
{
    if (FGrid)
        FGrid->DataRecordChanged(Field);
}

void TLookupGridDataLinkQz::FocusControl(TField*& Field)
{
    if (FGrid)
        FGrid->DataFocusControl(Field);
}

// ---------------------------------------------------------------------------
// Construction

TDBLookupGridQz::TDBLookupGridQz(TComponent* AOwner)
    : TCustomDBGridQz(AOwner, TInternalGridQz{}), FKeyValue(Null()),
      FSpecRow(std::make_unique<TSpecRowQz>(this)),
      FHighlightParams(std::make_unique<TGridHighlightTextParamsQz>()),
      FInternalListSource(std::make_unique<TDataSource>(nullptr)),
      FLookupDataLink(std::make_unique<TLookupGridDataLinkQz>(this))
{
    ControlStyle().Include(csReplicatable);
    SetParentColor(false);
    FSpecRow->OnChange = [this](TSpecRowQz*) { SpecRowChanged(); };
    // This replaces the whole option set, so the grid starts without titles, while the next call
    // only adds to the existing options.
    SetOptions({dgColLines, dgRowSelect});
    SetOptionsQz(GetOptionsQz() + TDBGridQzOptions{dghTraceColSizing});
    GetHorzScrollBar()->SetTracking(true);
    GetVertScrollBar()->SetTracking(true);
    SetFlat(true);
    SetDrawMemoText(true);
    SetTabStop(false);
    GetTitleParams()->SetVTitleMargin(5);
    FLookupDataLink->SetReadOnly(false);
}

TDBLookupGridQz::~TDBLookupGridQz()
{
    // The link's handlers test FGrid before they call the grid, so cutting the tie first keeps
    // late events away from an object being destroyed.
    FLookupDataLink->ClearGrid();
    // The search object belongs to the base grid and outlives FHighlightParams, so it must let go
    // of the pointer before the member is freed.
    Private().IncSearch->RemoveHighlightTextParams(FHighlightParams.get());
}

// ---------------------------------------------------------------------------
// The owner's settings

void TDBLookupGridQz::CheckNotLookupMode()
{
    // In lookup mode SetLookupMode takes the key fields and the list source from the lookup field,
    // so the owner may not set them as well.
    if (FLookupMode)
        DatabaseError(SPropDefByLookup, this);
    if (GetDataLink()->GetDataSourceFixed())
        DatabaseError(SDataSourceFixed, this);
}

void TDBLookupGridQz::SetKeyFieldNames(const String& Value)
{
    CheckNotLookupMode();
    if (Value == FKeyFieldNames)
        return;
    FKeyFieldNames = Value;
    // The fields are resolved before the columns are laid out, because DefineFieldMap and
    // FillFieldList take the default columns from FListFields.
    UpdateListFields();
    UpdateColumnsLayout();
}

void TDBLookupGridQz::SetListFieldNames(const String& Value)
{
    if (Value == FListFieldNames)
        return;
    FListFieldNames = Value;
    UpdateListFields();
    UpdateColumnsLayout();
}

void TDBLookupGridQz::SetDataSourceChecked(TDataSource* Value)
{
    CheckNotLookupMode();
    SetDataSource(Value);
}

void TDBLookupGridQz::SetKeyValue(const Variant& Value)
{
    // Setting the key only moves the list and refreshes the text; it does not write to the
    // controlled record, which is left to SelectKeyValue.
    if (VarValuesEqual(FKeyValue, Value))
        return;
    FKeyValue = Value;
    KeyValueChanged();
}

void TDBLookupGridQz::SetLookupOptions(TDBLookupGridQzOptions Value)
{
    if (Value == FLookupOptions)
        return;
    FLookupOptions = Value;
    // Switches a single item of a set on or off, so grid options without a lookup counterpart keep
    // their state.
    const auto follow = [](auto set, auto item, bool on) {
        return on ? set + decltype(set){item} : set - decltype(set){item};
    };
    TDBGridOptions options = GetOptions();
    options = follow(options, dgColumnResize, Value.Contains(dlgColumnResizeQz));
    options = follow(options, dgColLines, Value.Contains(dlgColLinesQz));
    options = follow(options, dgRowLines, Value.Contains(dlgRowLinesQz));
    SetOptions(options);
    TDBGridQzOptions optionsQz = GetOptionsQz();
    optionsQz = follow(optionsQz, dghAutoSortMarking, Value.Contains(dlgAutoSortMarkingQz));
    optionsQz = follow(optionsQz, dghMultiSortMarking, Value.Contains(dlgMultiSortMarkingQz));
    SetOptionsQz(optionsQz);
}

String TDBLookupGridQz::GetSearchFieldName() const
{
    if (FListField)
        return FListField->GetFieldName();
    // Before the list is resolved the name is read from the setting: "Code; Name" with index 1
    // gives "Name", and an index out of range gives an empty string.
    const QStringList names = FListFieldNames.split(u';', Qt::SkipEmptyParts);
    return FListFieldIndex >= 0 && FListFieldIndex < names.size() ? names[FListFieldIndex].trimmed() : String();
}

Integer TDBLookupGridQz::GetColumnsWidth()
{
    const bool lines = GetOptions().Contains(dgColLines);
    TDBGridColumnsQz* columns = GetColumns();
    // While auto-fitting, the remembered widths count instead of the spread ones, so the result
    // does not depend on the current client width. A line is added after the last column too: 50
    // and 30 with lines of 1 give 82.
    Integer width = 0;
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        if (column->GetVisible())
            width += FAutoFitColWidths ? column->GetAutoFitRememberedWidth() : column->GetWidth();
        if (lines)
            width += GetGridLineWidth();
    }
    return width;
}

TRect TDBLookupGridQz::GetDataRowsRect()
{
    // The special row lies directly above the first data row and is included when it shows.
    const Integer firstRow = FSpecRow->GetVisible() ? GetTopDataOffset() - 1 : GetTopDataOffset();
    const Integer lastRow = GetAllFooterRowCount() > 0 ? TCustomGridQz::GetRowCount() - GetAllFooterRowCount() - 2
                                                       : TCustomGridQz::GetRowCount() - 1;
    TRect r;
    GetBoxRect(GetIndicatorColCount(), firstRow, GetColCount() - 1, lastRow, r);
    return r;
}

// ---------------------------------------------------------------------------
// The list and the key

TDataSet* TDBLookupGridQz::ListDataSet() const
{
    // The cast is needed because GetDataLink is not const; nothing is changed through it.
    return const_cast<TDBLookupGridQz*>(this)->GetDataLink()->GetDataSet();
}

bool TDBLookupGridQz::ListOpen() const
{
    TDataSet* list = ListDataSet();
    return list && list->GetActive();
}

bool TDBLookupGridQz::CanModifyKey()
{
    if (!FListActive || FLookupDataLink->GetReadOnly())
        return false;
    // Without a controlled source the key is the grid's own and may change freely. With one, all
    // its master fields must be modifiable, and an inactive link has none.
    if (!FLookupDataLink->GetDataSource())
        return true;
    return !FMasterFields.empty() && AllFieldsArrCanModify(FMasterFields);
}

// The key fields and the list field; in lookup mode the lookup field's
// result field leads the list.
void TDBLookupGridQz::ResolveKeyAndListField()
{
    TDataSet* list = ListDataSet();
    FKeyFields = GetFieldsArrayByNames(list, this, FKeyFieldNames);
    if (FLookupMode) {
        TField* result = list->FieldByName(FDataFields[0]->GetLookupResultField());
        // The result field is added in front only if the list does not already show it, which
        // avoids a duplicate column.
        if (std::find(FListFields.begin(), FListFields.end(), result) == FListFields.end())
            FListFields.insert(FListFields.begin(), result);
        FListField = result;
        return;
    }
    // With no list fields named, the key fields are shown instead, and an index outside the list
    // picks the first field.
    if (FListFields.empty())
        FListFields = FKeyFields;
    const Integer count = Integer(FListFields.size());
    FListField = FListFields[std::size_t(FListFieldIndex >= 0 && FListFieldIndex < count ? FListFieldIndex : 0)];
}

void TDBLookupGridQz::UpdateListFields()
{
    // Everything resolved is dropped first. FListActive turns true only once all fields are found,
    // so an exception on the way leaves it false. The finish step reads it when it runs and then
    // chooses between placing the list on the key and a plain refresh.
    FListActive = false;
    FListField = nullptr;
    FListFields.clear();
    const auto finish = [this] {
        if (FListActive)
            KeyValueChanged();
        else
            ListDataChanged();
    };
    RunThen([&] {
        if (GetDataLink()->GetActive() && !FKeyFieldNames.isEmpty()) {
            TDataSet* list = ListDataSet();
            TDataSource* controlled = FLookupDataLink->GetDataSource();
            // A list that depends on the controlled source would shift with the very record it is
            // meant to set, so this raises an error.
            if (controlled && list->IsLinkedTo(controlled))
                DatabaseError(SCircularDataLink, this);
            FKeyFields = GetFieldsArrayByNames(list, this, FKeyFieldNames);
            // The fields are collected in a local list, so FListFields stays empty when a name is
            // not found.
            TFieldsArrQz listFields;
            for (const QString& part : FListFieldNames.split(u';', Qt::SkipEmptyParts)) {
                TField* field = list->FindField(part.trimmed());
                if (!field)
                    DatabaseError(Format(SFieldNotFound, {FListFieldNames}), this);
                listFields.push_back(field);
            }
            FListFields = listFields;
            ResolveKeyAndListField();
            FListActive = true;
        }
        if (FLookupMode) {
            // The lookup field decides the key names, so they are read again here and the fields
            // resolved once more to match them.
            FKeyFieldNames = FDataFields[0]->GetLookupKeyFields();
            if (GetDataLink()->GetActive() && !FKeyFieldNames.isEmpty())
                ResolveKeyAndListField();
        }
    }, finish);
}

void TDBLookupGridQz::KeyValueChanged()
{
    bool found = false;
    if (FSpecRow->GetVisible()) {
        // The special row is selected when its value equals the key. With ShowIfNotInKeyList it
        // also stands in for a key the list does not contain, which takes a search to find out.
        FSpecRow->SetSelected(VarValuesEqual(FKeyValue, FSpecRow->GetValue()));
        if (!FLockPosition && !FSpecRow->GetSelected() && FSpecRow->GetShowIfNotInKeyList()) {
            found = LocateKey();
            if (!found)
                FSpecRow->SetSelected(true);
            else
                ListDataChanged();
        }
    } else {
        FSpecRow->SetSelected(false);
    }
    {
        Lock lock(this);
        // FLockPosition is set while a row is being chosen; the list then already stands where it
        // should and must not be moved. Otherwise a key that is not found sends the list to its
        // first record, unless the special row is selected.
        if (FListActive && !FLockPosition) {
            if (LocateKey() || FSpecRow->GetSelected())
                ListDataChanged();
            else
                ListFirst();
        }
    }
    // The current record is compared as well, because no search runs while the position is locked
    // and the text would otherwise be cleared for a row just chosen.
    const bool onKey = ListOpen() && !FKeyFieldNames.isEmpty() &&
                       VarValuesEqual(ListDataSet()->GetFieldValues(FKeyFieldNames), FKeyValue);
    UpdateSelectedText(onKey || found);
    Invalidate();
}

bool TDBLookupGridQz::LocateKey()
{
    Lock lock(this);
    bool result = false;
    const Variant remembered = FKeyValue;
    try {
        TDataSet* list = ListDataSet();
        // A null or empty key is never searched for.
        if (!VarIsNull(FKeyValue) && !VarIsEmpty(FKeyValue) && list && list->GetActive() &&
            CanLocateKeyValue(FKeyFields, FKeyValue) && list->Locate(FKeyFieldNames, FKeyValue, TLocateOptions())) {
            result = true;
            // Moving the list can set off events, so the key is put back to the value that was
            // searched for.
            FKeyValue = remembered;
            if (UseMemTableScroll())
                SafeSetTopRow(GetRow() - GetVisibleRowCount() / 2);
        }
        UpdateSelectedText(result);
    } catch (...) {
        // A failing search counts as not found and is not reported.
        return false;
    }
    return result;
}

void TDBLookupGridQz::UpdateSelectedText(bool Found)
{
    // The special row's cell goes before the record's field. Memo fields give their full text when
    // memo drawing is on, other fields their display text, and a key that was not found clears the
    // text.
    if (!FListField)
        FSelectedText.clear();
    else if (FSpecRow->GetVisible() && FSpecRow->GetSelected())
        FSelectedText = FSpecRow->CellTextByIndex(FListFieldIndex);
    else if (Found && GetDrawMemoText() &&
             (FListField->GetDataType() == ftMemo || FListField->GetDataType() == ftOraClob))
        FSelectedText = FListField->GetAsString();
    else if (Found)
        FSelectedText = FListField->GetDisplayText();
    else
        FSelectedText.clear();
}

void TDBLookupGridQz::SpecRowChanged()
{
    // Changes during loading are passed over; later ones apply the row count again before the
    // layout.
    if (GetComponentState().Contains(csLoading))
        return;
    SetRowCount(FRowCount);
    LayoutChanged();
    Invalidate();
}

// ---------------------------------------------------------------------------
// Choosing

void TDBLookupGridQz::SelectKeyValue(const Variant& Value)
{
    // With a controlled record the value is written there, and FKeyValue follows when the link
    // reports the change to DataRecordChanged. If Edit refuses, nothing is written, yet the
    // refresh and the click below still take place.
    if (!FMasterFields.empty()) {
        if (FLookupDataLink->Edit())
            FLookupDataLink->GetDataSet()->SetFieldValues(FMasterFieldNames, Value);
    } else {
        SetKeyValue(Value);
    }
    UpdateActive();
    Repaint();
    Click();
}

void TDBLookupGridQz::SelectCurrent()
{
    // The list is already on the wanted record, so KeyValueChanged must not search or scroll. The
    // guard lifts the lock on every way out, exceptions included.
    FLockPosition = true;
    const auto unlock = qScopeGuard([this] { FLockPosition = false; });
    if (!ListOpen())
        return;
    const Variant key = ListDataSet()->GetFieldValues(FKeyFieldNames);
    // Choosing the row that already holds the key does nothing, so no click is raised.
    if (!VarValuesEqual(key, FKeyValue))
        SelectKeyValue(key);
}

void TDBLookupGridQz::SelectSpecRow()
{
    {
        FLockPosition = true;
        const auto unlock = qScopeGuard([this] { FLockPosition = false; });
        if (!VarValuesEqual(FSpecRow->GetValue(), FKeyValue))
            SelectKeyValue(FSpecRow->GetValue());
    }
    // Selected explicitly, since an unchanged key does not pass through KeyValueChanged. The text
    // is refreshed afterwards because it comes from the special row's cell only while that row is
    // selected.
    FSpecRow->SetSelected(true);
    UpdateSelectedText(false);
    Invalidate();
}

Integer TDBLookupGridQz::TitleHeight()
{
    return GetOptions().Contains(dgTitles) ? GetRowHeights(0) : 0;
}

void TDBLookupGridQz::SelectRowAt(Integer X, Integer Y)
{
    Lock lock(this);
    const Integer title = TitleHeight();
    // With a title of 20 and a special row of 18, Y from 21 to 38 picks the special row, and the
    // test below discards what lies above the data rows.
    if (FSpecRow->GetVisible() && title < Y && Y <= title + FSpecRowHeight) {
        SelectSpecRow();
        return;
    }
    if (Y < title + FSpecRowHeight)
        return;
    // A point below the grid is treated as its last pixel line, so it is tested against the bottom
    // row.
    Y = std::min(Y, GetClientHeight() - 1);
    const TGridCoord cell = MouseCoord(X, Y);
    const Integer lastDataRow = TCustomGridQz::GetRowCount() - GetAllFooterRowCount() - 1;
    if (cell.Col < GetIndicatorColCount() || cell.Row < GetTopDataOffset() || cell.Row > lastDataRow)
        return;
    // The list moves by the distance between the clicked row and its current one: grid row 6 with
    // a data offset of 1 and FListRecordIndex 2 gives 3 records forward. SelectCurrent then reads
    // the key there.
    MoveList(cell.Row - GetTopDataOffset() - FListRecordIndex);
    SelectCurrent();
}

Integer TDBLookupGridQz::MoveList(Integer Distance)
{
    TDataSet* list = ListDataSet();
    // Answers what MoveBy reports, or 0 when there is no list or no distance to go.
    return Distance != 0 && list ? list->MoveBy(Distance) : 0;
}

void TDBLookupGridQz::ListFirst()
{
    if (ListOpen())
        ListDataSet()->First();
}

void TDBLookupGridQz::ListLast()
{
    if (ListOpen())
        ListDataSet()->Last();
}

Integer TDBLookupGridQz::KeyRowIndex()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (VarIsNull(FKeyValue) || VarIsEmpty(FKeyValue) || !link->GetActive() || FKeyFieldNames.isEmpty())
        return -1;
    TDataSet* list = ListDataSet();
    // Each buffered record is made active in turn to read its key, and the guard puts the old one
    // back, also on the early return. Only records in the link's buffer are looked at, so -1 does
    // not mean that the list lacks the key.
    const Integer active = link->GetActiveRecord();
    const auto restore = qScopeGuard([link, active] { link->SetActiveRecord(active); });
    for (Integer i = 0; i < link->GetRecordCount(); ++i) {
        link->SetActiveRecord(i);
        if (VarValuesEqual(list->GetFieldValues(FKeyFieldNames), FKeyValue))
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// The controlled record

void TDBLookupGridQz::UpdateDataFields()
{
    FDataFields.clear();
    FMasterFields.clear();
    FMasterFieldNames.clear();
    if (FLookupDataLink->GetActive() && !FDataFieldNames.isEmpty()) {
        TDataSet* controlled = FLookupDataLink->GetDataSet();
        TDataSet* list = ListDataSet();
        if (list && list->IsLinkedTo(FLookupDataLink->GetDataSource()))
            DatabaseError(SCircularDataLink, this);
        FDataFields = GetFieldsArrayByNames(controlled, this, FDataFieldNames);
        // A lookup field holds no value of its own to write, so its key fields become the master
        // fields; any other data field is its own master.
        if (FDataFields.size() == 1 && FDataFields[0]->GetFieldKind() == fkLookup)
            FMasterFields = GetFieldsArrayByNames(controlled, this, FDataFields[0]->GetKeyFields());
        else
            FMasterFields = FDataFields;
        QStringList names;
        for (TField* field : FMasterFields)
            names << field->GetFieldName();
        FMasterFieldNames = names.join(u';');
        FollowFields(FDataFields);
        FollowFields(FMasterFields);
    }
    // The mode is settled before the key value is read, so the list and its key fields are in
    // place when the value arrives. The nullptr stands for the whole record and passes the field
    // test in DataRecordChanged.
    SetLookupMode(FDataFields.size() == 1 && FDataFields[0]->GetFieldKind() == fkLookup);
    DataRecordChanged(nullptr);
}

// The grid hears when its data set frees one of these fields.
void TDBLookupGridQz::FollowFields(const TFieldsArrQz& Fields)
{
    for (TField* field : Fields)
        field->FreeNotification(this);
}

void TDBLookupGridQz::SetLookupMode(bool Value)
{
    // Only staying out of lookup mode is skipped. Staying in it runs through again, because the
    // lookup field may be a different one.
    if (Value == FLookupMode && !Value)
        return;
    FLookupMode = Value;
    if (Value) {
        TField* field = FDataFields[0];
        FMasterFields = GetFieldsArrayByNames(FLookupDataLink->GetDataSet(), this, field->GetKeyFields());
        FInternalListSource->SetDataSet(field->GetLookupDataSet());
        // The key names and the internal source's data set are ready before the grid is connected
        // to that source; leaving the mode disconnects the grid first and then clears them.
        FKeyFieldNames = field->GetLookupKeyFields();
        SetDataSource(FInternalListSource.get());
    } else {
        SetDataSource(nullptr);
        FKeyFieldNames.clear();
        FInternalListSource->SetDataSet(nullptr);
        FMasterFields = FDataFields;
    }
}

void TDBLookupGridQz::DataRecordChanged(TField* Field)
{
    // Changes to fields other than the master fields cannot alter the key. Without master fields
    // the key becomes null.
    if (Field && std::find(FMasterFields.begin(), FMasterFields.end(), Field) == FMasterFields.end())
        return;
    if (FMasterFields.empty())
        SetKeyValue(Null());
    else
        SetKeyValue(FLookupDataLink->GetDataSet()->GetFieldValues(FMasterFieldNames));
}

void TDBLookupGridQz::DataFocusControl(TField*& Field)
{
    if (Field && !FDataFields.empty() && Field == FDataFields[0] && CanFocus()) {
        // Clearing the reference tells the data set that the request has been taken, and the grid
        // then takes the focus itself.
        Field = nullptr;
        SetFocus();
    }
}

void TDBLookupGridQz::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomDBGridQz::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // A field its data set frees is dropped, so it is never touched again.
    const auto drop = [AComponent](TFieldsArrQz& Fields) {
        // Only addresses are compared, so a component that is not a field simply matches nothing.
        Fields.erase(std::remove(Fields.begin(), Fields.end(), AComponent), Fields.end());
    };
    drop(FDataFields);
    drop(FMasterFields);
}

// ---------------------------------------------------------------------------
// Columns and the field map

TAxisBarDefValuesQz* TDBLookupGridQz::CreateAxisBarDefValues()
{
    return new TDBLookupGridColumnDefValuesQz(this);
}

TGridAxisBarsQz* TDBLookupGridQz::CreateAxisBars()
{
    // The column class given here is what equips the grid's columns with a special cell and the
    // reordering in SetIndex.
    return new TDBGridColumnsQz(this, TDBLookupGridColumnQz::StaticClass());
}

void TDBLookupGridQz::FillFieldList(TStrings* List)
{
    for (TField* field : FListFields)
        List->Add(field->GetFieldName());
}

void TDBLookupGridQz::DefineFieldMap()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    // Customized columns name their own fields and use the normal mapping. Default columns follow
    // FListFields in order, so a key field that is not listed gets no column.
    if (GetColumns()->IsCustomized()) {
        TCustomDBGridQz::DefineFieldMap();
        return;
    }
    link->SetSparseMap(false);
    for (TField* field : FListFields)
        link->AddMapping(field->GetFieldName());
}

void TDBLookupGridQz::ReorderSpecCells(Integer FromIndex, Integer ToIndex)
{
    QStringList cells;
    // The larger count is used, so a column beyond the stored texts can be moved as well.
    const Integer count = std::max(FSpecRow->CellCount(), GetColumns()->GetCount());
    for (Integer i = 0; i < count; ++i)
        cells << FSpecRow->CellTextByIndex(i);
    if (FromIndex < 0 || FromIndex >= cells.size() || ToIndex < 0 || ToIndex >= cells.size())
        return;
    // Moving 0 to 2 turns "a;b;c" into "b;c;a". An index out of range has already left the texts
    // unchanged.
    cells.move(FromIndex, ToIndex);
    FSpecRow->SetCellsText(cells.join(u';'));
}
