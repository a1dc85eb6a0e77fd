// The import engine and its readers: tab-separated text, Unicode text and
// the interchange stream.
#include "DBGridQzImpExp.h"

#include "Cleanup.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSelection.h"
#include "DBLookupUtilsQz.h"
#include "Dialogs.h"
#include "KestrumVCL.h"
#include "ToolCtrlsQz.h"

#include <QtEndian>

namespace {

// Both states count because a new record takes field values just as an edited one does;
// WriteGuarded tests this before and after it tries to open the record.
bool IsEditing(TDataSet* DataSet)
{
    return DataSet->GetState() == dsEdit || DataSet->GetState() == dsInsert;
}

// Locates Text in Field of DataSet: an exact match (ignoring case) first,
// a match of the text's beginning only when no exact one exists. Locate
// compares in memory, so no character of Text is a wildcard.
bool LocateLookupText(TDataSet* DataSet, const String& Field, const String& Text)
{
    return DataSet->Locate(Field, Variant(Text), {loCaseInsensitive}) ||
           DataSet->Locate(Field, Variant(Text), {loCaseInsensitive, loPartialKey});
}

} // namespace

// ---------------------------------------------------------------------------
// The engine

TDataSet* TDBGridQzImport::DataSet() const
{
    // Needs a grid with a data source; PasteGridFromClipboard makes sure of one before it creates
    // a reader.
    return FGrid->GetDataSource()->GetDataSet();
}

void TDBGridQzImport::ReadRow(TColumnsQzList* Columns)
{
    for (Integer i = 0; i < Columns->GetCount(); ++i)
        ReadCell(Columns->GetColumn(i));
}

// Prepares the grid and dataset, lets ReadSelection move the data, then puts the cursor and the
// controls back. The reader classes plug in through BeginReading, ReadRow and ReadCell, and report
// that the data has run out through FEndOfData, which the record loops test.
void TDBGridQzImport::ReadFromStream(TStream* Stream, bool WholeGrid)
{
    FStream = Stream;
    FEndOfData = false;
    TDataSet* dataSet = DataSet();
    if (WholeGrid) {
        FGrid->GetDataSelection()->Clear();
        dataSet->First();
        if (FGrid->GetVisibleColumns()->GetCount() > 0)
            FGrid->SetSelectedIndex(FGrid->GetVisibleColumns()->GetColumn(0)->GetIndex());
    }
    // Sampled after the WholeGrid branch, which may have moved the cursor. At the end of the
    // dataset new records are appended, elsewhere they are inserted before the current one.
    bool appendMode = dataSet->GetEof();
    const bool startedInserting = dataSet->GetState() == dsInsert;
    // Appending past the end switches to insert mode: the grid then stays
    // on the last record read, unless the import fails.
    bool insertMode = startedInserting;
    bool failed = false;
    // A record already being inserted has no saved position, so the cleanup below skips the
    // restore under the same condition.
    if (!startedInserting)
        FGrid->SavePositionByBookmark();
    dataSet->DisableControls();
    // Set while a record this import appended or inserted awaits its post.
    bool ownRecordPending = false;
    // Read after the WholeGrid branch has cleared the selection, so a whole-grid import does not
    // follow the old one.
    const TDBGridQzSelectionType kind = FGrid->GetDataSelection()->GetSelectionType();
    RunThen(
        [&] {
            try {
                ReadSelection(kind, insertMode, appendMode, ownRecordPending);
            } catch (...) {
                failed = true;
                // Only a record begun by this import is discarded. One the user was already
                // inserting before the import is not flagged and stays.
                if (ownRecordPending && dataSet->GetState() == dsInsert)
                    dataSet->Cancel();
                throw;
            }
        },
        [&] {
            // The pointer may refer to the column list local to ReadSelection, which is gone by
            // now.
            FImportColumns = nullptr;
            // Nested so that the controls are enabled again even when restoring the position
            // raises.
            RunThen(
                [&] {
                    if (!startedInserting && (failed || !insertMode))
                        FGrid->RestorePositionByBookmark();
                },
                [&] { dataSet->EnableControls(); });
        });
    EndReading();
}

// Picks the target columns first, then the records to walk. InsertMode and AppendMode come back
// changed when a plain paste runs past the last record, and the caller uses InsertMode to decide
// whether to restore the cursor.
void TDBGridQzImport::ReadSelection(TDBGridQzSelectionType Kind, bool& InsertMode, bool& AppendMode,
                                    bool& OwnRecordPending)
{
    TDBGridQzSelection* selection = FGrid->GetDataSelection();
    TColumnsQzList temporary;
    switch (Kind) {
    case gstRecordBookmarks:
    case gstAll: FImportColumns = FGrid->GetVisibleColumns(); break;
    case gstColumns: FImportColumns = selection->GetColumns(); break;
    case gstRectangle:
        AddRectangleColumnsQz(FGrid, &temporary);
        FImportColumns = &temporary;
        break;
    case gstNon:
        // Without a selection the data fills from the focused column rightwards, skipping hidden
        // ones: with index 2 focused among five columns and index 3 hidden, the targets are 2 and
        // 4. qMax covers a negative index.
        for (Integer i = qMax(FGrid->GetSelectedIndex(), 0); i < FGrid->GetColumns()->GetCount(); ++i)
            if (TColumnQz* column = FGrid->GetColumns()->GetColumn(i); column->GetVisible())
                temporary.Add(column);
        FImportColumns = &temporary;
        break;
    }
    BeginReading();
    // A dataset that was already inserting takes only new records, whatever the selection kind
    // says.
    if (InsertMode) {
        InsertLoop(AppendMode, OwnRecordPending);
        return;
    }
    switch (Kind) {
    case gstRecordBookmarks: ReadBookmarkedRows(); break;
    case gstRectangle: ReadRectangleRows(); break;
    case gstColumns:
    case gstAll:
        // Whole columns and a full selection start at the first record and overwrite downwards.
        // Data left after the last record is dropped.
        DataSet()->First();
        ReadToEnd();
        break;
    case gstNon:
        FGrid->RestorePositionByBookmark();
        ReadToEnd();
        // Five rows pasted on record 9 of 10 overwrite records 9 and 10 and append three more.
        // When the grid does not allow appending, those three are dropped.
        if (!FEndOfData && FGrid->GetAllowedOperations().Contains(alopAppendQz)) {
            // Set before the loop so that the caller leaves the cursor on the last appended
            // record, or returns to the saved one if the loop raises.
            InsertMode = true;
            AppendMode = true;
            InsertLoop(true, OwnRecordPending);
        }
        break;
    }
}

// Pairs data rows with selected records in the order of the bookmark list and stops when either
// runs out.
void TDBGridQzImport::ReadBookmarkedRows()
{
    TBookmarkListQz* rows = FGrid->GetDataSelection()->GetRows();
    for (Integer i = 0; i < rows->GetCount() && !FEndOfData; ++i) {
        DataSet()->GotoBookmark(StringToBookmark(rows->GetItem(i)));
        ReadRow(FImportColumns);
    }
}

// From the top row to the bottom row, or to the end when the bottom row
// lies before the top row.
void TDBGridQzImport::ReadRectangleRows()
{
    TDBGridQzSelectionRect* rect = FGrid->GetDataSelection()->GetRect();
    const String bottom = rect->GetBottomRow();
    TDataSet* dataSet = DataSet();
    dataSet->GotoBookmark(StringToBookmark(rect->GetTopRow()));
    while (!dataSet->GetEof() && !FEndOfData) {
        ReadRow(FImportColumns);
        // Compared after the row is read, so the bottom row itself is filled too.
        if (DataSetCompareBookmarksQz(dataSet, BookmarkToString(dataSet->GetBookmark()), bottom) == 0)
            break;
        dataSet->Next();
    }
}

void TDBGridQzImport::ReadToEnd()
{
    TDataSet* dataSet = DataSet();
    while (!dataSet->GetEof() && !FEndOfData) {
        ReadRow(FImportColumns);
        dataSet->Next();
    }
}

// Adds one record per data row until the data ends. The end is tested before a record is opened,
// so empty input adds none.
void TDBGridQzImport::InsertLoop(bool AppendMode, bool& OwnRecordPending)
{
    TDataSet* dataSet = DataSet();
    while (!FEndOfData) {
        if (AppendMode)
            dataSet->Append();
        else
            dataSet->Insert();
        // Raised only once the record is open and lowered only after Post succeeds, so a failure
        // in between lets ReadFromStream cancel exactly this record.
        OwnRecordPending = true;
        ReadRow(FImportColumns);
        dataSet->Post();
        OwnRecordPending = false;
        // Post leaves the cursor on the new record; stepping back to the old one keeps the rows in
        // order. Inserting 1 and 2 before C gives 1, 2, C rather than 2, 1, C.
        if (!AppendMode)
            dataSet->Next();
    }
}

// The file is read into memory in one piece: a read per character would
// cost a system call each.
void TDBGridQzImport::ReadFromFile(const String& FileName, bool WholeGrid)
{
    TMemoryStream buffer;
    {
        // The inner block closes the file before the import starts, so it is not held open while
        // an error question waits for an answer.
        TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
        buffer.CopyFrom(&file, 0);
    }
    // Copying leaves the position at the end of the buffer, where a reader would find no data.
    buffer.SetPosition(0);
    ReadFromStream(&buffer, WholeGrid);
}

// Runs Write on an editable record and turns its errors into a question. Yes skips this value, All
// skips this and later failures silently, and any other answer aborts the import. If the record
// cannot be edited, Write is not called and the value is dropped.
void TDBGridQzImport::WriteGuarded(const std::function<void()>& Write)
{
    TDataSet* dataSet = DataSet();
    if (dataSet->CanModify() && !IsEditing(dataSet))
        dataSet->Edit();
    if (!IsEditing(dataSet))
        return;
    try {
        Write();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& error) {
        if (FIgnoreAllErrors)
            return;
        const String text = QStringLiteral("插入值过程中出错：\n") + error.Message() + QStringLiteral("\n\n忽略错误？");
        switch (MessageDlg(text, mtError, {mbYes, mbNo, mbAll}, 0)) {
        case mrYes: return;
        case mrAll: FIgnoreAllErrors = true; return;
        default: Abort();
        }
    }
}

void ReadGridAs(TClass ImportClass, TCustomDBGridQz* Grid, TStream* Stream, bool WholeGrid)
{
    // Checked before the static_cast below, which would not notice a class that is no importer.
    if (!ClassInheritsFrom(ImportClass, TDBGridQzImport::StaticClass()))
        throw EInvalidCast();
    std::unique_ptr<TDBGridQzImport> reader(static_cast<TDBGridQzImport*>(CreateInstance(ImportClass)));
    reader->SetGrid(Grid);
    reader->ReadFromStream(Stream, WholeGrid);
}

// ---------------------------------------------------------------------------
// Tab-separated text

void TDBGridQzImportAsText::ReadFromStream(TStream* Stream, bool WholeGrid)
{
    // Reset for each import, so an earlier answer of All does not silence errors in this one.
    FIgnoreAllErrors = false;
    TDBGridQzImport::ReadFromStream(Stream, WholeGrid);
}

// Reads one character ahead, as ReadRow expects. Starting from rsLineEnd makes a leading TAB or
// line end count as an empty first cell, and empty input sets FEndOfData before a record is
// touched.
void TDBGridQzImportAsText::BeginReading()
{
    FHeldState = rsLineEnd;
    FCharHeld = false;
    ReadChar();
}

bool TDBGridQzImportAsText::ReadUnit(char16_t& Unit)
{
    char byte = 0;
    if (GetStream()->Read(&byte, 1) != 1)
        return false;
    // The cast through uchar prevents sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    Unit = char16_t(uchar(byte));
    return true;
}

String TDBGridQzImportAsText::DecodeCell(const QByteArray& Units) const
{
    return AnsiToString(Units);
}

// Counts in units, not bytes: with two-byte units, going back over CR LF moves 4 bytes. The stream
// must therefore be able to seek.
void TDBGridQzImportAsText::StepBack(Integer Units)
{
    GetStream()->Seek(-Int64(Units) * UnitSize(), soFromCurrent);
}

// Classifies the next unit as character, TAB, line end or end of data, judging separators by the
// state before it. For "a", TAB, TAB, "b" the second TAB is first stepped back over and reported
// as rsChar with nothing held, then read again as rsTab, which yields the empty middle cell.
TDBGridQzImportAsText::TReadState TDBGridQzImportAsText::ReadChar()
{
    const TReadState previous = FHeldState;
    FCharHeld = false;
    char16_t unit = 0;
    // A zero unit ends the data even if the stream goes on; copied text carries such a terminator.
    if (!ReadUnit(unit) || unit == 0) {
        FEndOfData = true;
        return FHeldState = rsEnd;
    }
    // After a TAB or a line end, the separator that follows opens an empty
    // cell: it is read again as the end of that cell.
    const bool cellStart = previous == rsTab || previous == rsLineEnd;
    if (unit == u'\t') {
        if (cellStart) {
            StepBack(1);
            return FHeldState = rsChar;
        }
        return FHeldState = rsTab;
    }
    if (unit == u'\r') {
        char16_t next = 0;
        // CR must be followed by LF, otherwise the import fails. A lone LF is no separator and
        // stays in the cell as an ordinary character.
        if (!ReadUnit(next) || next != u'\n')
            throw Exception(ReaderName() + QStringLiteral(".CheckState: ") + QStringLiteral("错误的文本格式"));
        if (cellStart) {
            StepBack(2);
            return FHeldState = rsChar;
        }
        return FHeldState = rsLineEnd;
    }
    FHeldChar = unit;
    FCharHeld = true;
    return FHeldState = rsChar;
}

void TDBGridQzImportAsText::AppendHeld(QByteArray& Units) const
{
    // Nothing is held when ReadChar reported an empty cell, so no separator slips into the text.
    if (!FCharHeld)
        return;
    if (UnitSize() == 1) {
        Units += char(FHeldChar);
    } else {
        char bytes[2];
        // Stored in little-endian order because the Unicode DecodeCell reads the collected bytes
        // back that way.
        qToLittleEndian<quint16>(FHeldChar, bytes);
        Units.append(bytes, 2);
    }
}

TDBGridQzImportAsText::TReadState TDBGridQzImportAsText::ReadCellText()
{
    QByteArray units;
    // The first cell of a row begins with the character read ahead. After a TAB the held state is
    // the separator itself and adds nothing.
    if (FHeldState == rsChar)
        AppendHeld(units);
    while (ReadChar() == rsChar)
        AppendHeld(units);
    FCellText = DecodeCell(units);
    return FHeldState;
}

void TDBGridQzImportAsText::ReadRow(TColumnsQzList* Columns)
{
    if (FHeldState == rsEnd)
        return;
    // Runs over the cells of the line, not over the columns: surplus cells are read and dropped,
    // and columns beyond the last cell keep their values.
    for (Integer i = 0;; ++i) {
        const TReadState end = ReadCellText();
        if (i < Columns->GetCount())
            ReadCell(Columns->GetColumn(i));
        if (end != rsTab)
            break;
    }
    // Reads ahead into the next line, so a final line end sets FEndOfData here and does not
    // produce an extra empty record.
    if (FHeldState == rsLineEnd)
        ReadChar();
}

// Writes FCellText according to the column's kind. Lookups search for the displayed text and store
// the matching key; text without a match leaves the record's value unchanged.
void TDBGridQzImportAsText::ReadCell(TColumnQz* Column)
{
    TField* field = Column->GetField();
    TDBLookupDataQz* lookup = Column->GetLookupData();
    const bool columnLookup = lookup->GetLookupActive();
    const bool fieldLookup = !columnLookup && field && field->GetLookup();
    if (!Column->CanModify(false) || (fieldLookup && field->GetKeyFields().isEmpty()))
        return;
    const String text = FCellText;
    WriteGuarded([&] {
        if (columnLookup) {
            TDataSet* list = lookup->GetLookupDataSet();
            if (list && LocateLookupText(list, lookup->GetLookupDisplayFieldName(), text))
                Column->SetDataValue(list->GetFieldValues(lookup->GetLookupKeyFieldNames()));
        } else if (fieldLookup) {
            TDataSet* list = field->GetLookupDataSet();
            if (list && LocateLookupText(list, field->GetLookupResultField(), text))
                DataSet()->SetFieldValues(field->GetKeyFields(), list->GetFieldValues(field->GetLookupKeyFields()));
        } else if (Column->GetCellKind() == 3) {
            // The text's place in the pick list selects the key at the same place. Text that is
            // not listed, or has no key at its index, sets an empty text.
            const Integer index = Column->GetPickList()->IndexOf(text);
            TStrings* keys = Column->GetKeyList();
            Column->SetDataText(index >= 0 && index < keys->GetCount() ? keys->GetStrings(index) : String());
        } else {
            Column->SetDataText(Column->RemoveInvalidChars(text));
        }
    });
}

bool TDBGridQzImportAsUnicodeText::ReadUnit(char16_t& Unit)
{
    char bytes[2];
    // A single leftover byte at the end is no full unit and counts as the end of the data.
    if (GetStream()->Read(bytes, 2) != 2)
        return false;
    Unit = qFromLittleEndian<quint16>(bytes);
    return true;
}

String TDBGridQzImportAsUnicodeText::DecodeCell(const QByteArray& Units) const
{
    String text(Units.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<quint16>(Units.constData(), text.size(), text.data());
    return text;
}

// ---------------------------------------------------------------------------
// The interchange stream

void TDBGridQzImportAsQZDBIF::ReadFromStream(TStream* Stream, bool WholeGrid)
{
    FIgnoreAllErrors = false;
    FColumnNames = std::make_unique<TStringList>();
    // Frees the names also when the import raises; they are needed only while records are read.
    const auto freeNames = qScopeGuard([&] { FColumnNames.reset(); });
    TDBGridQzImport::ReadFromStream(Stream, WholeGrid);
}

// Fills FColumnNames, whose count sets how many values make up a record, and holds the first value
// ahead so that a stream without records ends before any record is touched.
void TDBGridQzImportAsQZDBIF::BeginReading()
{
    ReadInterchangeHeader(GetStream(), FColumnNames.get());
    // Without columns no record could take a value.
    if (FColumnNames->GetCount() == 0 || !ReadInterchangeValue(GetStream(), FHeldValue))
        FEndOfData = true;
}

void TDBGridQzImportAsQZDBIF::ReadRow(TColumnsQzList* Columns)
{
    // Goes by the stream's columns, not the grid's: a value without a matching column must still
    // be consumed, or later values would shift into the wrong cells.
    for (Integer i = 0; i < FColumnNames->GetCount(); ++i)
        ReadCell(i < Columns->GetCount() ? Columns->GetColumn(i) : nullptr);
}

void TDBGridQzImportAsQZDBIF::ReadCell(TColumnQz* Column)
{
    WriteValue(Column, FHeldValue);
    // Emptied before the next read, so if the stream ends inside a record the remaining cells get
    // an unassigned value, which WriteValue skips.
    FHeldValue = Unassigned();
    if (!FEndOfData && !ReadInterchangeValue(GetStream(), FHeldValue))
        FEndOfData = true;
}

void TDBGridQzImportAsQZDBIF::WriteValue(TColumnQz* Column, const Variant& Value)
{
    if (VarIsEmpty(Value) || !Column || !Column->CanModify(false))
        return;
    // A numeric field takes Null for an empty text.
    auto valueFor = [](TField* Field, const Variant& V) {
        return IsNumericDataType(Field->GetDataType()) && VarToStr(V).isEmpty() ? Null() : V;
    };
    WriteGuarded([&] {
        TDBLookupDataQz* lookup = Column->GetLookupData();
        if (lookup->GetLookupActive()) {
            std::vector<TField*> keys;
            DataSet()->GetFieldList(keys, lookup->GetKeyFieldNames());
            TStringList items;
            // A lookup column's value is a comma-separated list of keys: "7,A" puts 7 in the first
            // key field and A in the second. Surplus items are ignored, and key fields without an
            // item keep their value.
            items.SetCommaText(VarToStr(Value));
            for (Integer i = 0; i < items.GetCount() && size_t(i) < keys.size(); ++i)
                keys[i]->SetAsVariant(valueFor(keys[i], Variant(items.GetStrings(i))));
        } else if (TField* field = Column->GetField()) {
            Column->SetDataValue(valueFor(field, Value));
        }
    });
}
