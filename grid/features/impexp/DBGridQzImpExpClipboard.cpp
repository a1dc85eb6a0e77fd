// The grid's clipboard: copy in five formats, paste of the richest one
// present, cut, and deleting or clearing the selection.
#include "DBGridQzImpExp.h"

#include "Cleanup.h"
#include "Clipbrd.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSelection.h"
#include "DBLookupUtilsQz.h"
#include "Dialogs.h"
#include "KestrumVCL.h"

#include <memory>
#include <new>
#include <vector>

namespace {

Word CsvClipboardFormat()
{
    static const Word format = RegisterClipboardFormat(QStringLiteral("Csv"));
    return format;
}

Word RtfClipboardFormat()
{
    static const Word format = RegisterClipboardFormat(QStringLiteral("Rich Text Format"));
    return format;
}

TDataSet* GridDataSet(TCustomDBGridQz* Grid)
{
    return Grid->GetDataSource() ? Grid->GetDataSource()->GetDataSet() : nullptr;
}

// Sets Field to Null when its dataset can be put into edit state.
void ClearField(TField* Field)
{
    TDataSet* dataSet = Field->GetDataSet();
    if (!dataSet->CanModify())
        return;
    dataSet->Edit();
    if (dataSet->GetState() == dsEdit || dataSet->GetState() == dsInsert)
        Field->Clear();
}

// Clears the current record's cells in Columns: a lookup column's key
// fields, any other column's own field.
void ClearCells(TCustomDBGridQz* Grid, TColumnsQzList* Columns)
{
    for (Integer i = 0; i < Columns->GetCount(); ++i) {
        TColumnQz* column = Columns->GetColumn(i);
        if (!column->CanModify(false))
            continue;
        TDBLookupDataQz* lookup = column->GetLookupData();
        if (lookup->GetLookupActive()) {
            std::vector<TField*> keys;
            GridDataSet(Grid)->GetFieldList(keys, lookup->GetKeyFieldNames());
            for (TField* key : keys)
                ClearField(key);
        } else if (TField* field = column->GetField()) {
            ClearField(field);
        }
    }
}

void DeleteBookmarkedRecords(TCustomDBGridQz* Grid)
{
    TBookmarkListQz* rows = Grid->GetDataSelection()->GetRows();
    std::vector<String> bookmarks;
    for (Integer i = 0; i < rows->GetCount(); ++i)
        bookmarks.push_back(rows->GetItem(i));
    TDataSet* dataSet = GridDataSet(Grid);
    for (auto bookmark = bookmarks.rbegin(); bookmark != bookmarks.rend(); ++bookmark) {
        dataSet->GotoBookmark(StringToBookmark(*bookmark));
        dataSet->Delete();
    }
    Grid->GetDataSelection()->Clear();
}

// From the top row to the bottom row, or to the end when the bottom row
// lies before the top row.
void ClearRectangle(TCustomDBGridQz* Grid)
{
    TColumnsQzList columns;
    AddRectangleColumnsQz(Grid, &columns);
    TDBGridQzSelectionRect* rect = Grid->GetDataSelection()->GetRect();
    const String bottom = rect->GetBottomRow();
    TDataSet* dataSet = GridDataSet(Grid);
    dataSet->GotoBookmark(StringToBookmark(rect->GetTopRow()));
    while (!dataSet->GetEof()) {
        ClearCells(Grid, &columns);
        if (DataSetCompareBookmarksQz(dataSet, BookmarkToString(dataSet->GetBookmark()), bottom) == 0)
            break;
        dataSet->Next();
    }
}

void ClearColumns(TCustomDBGridQz* Grid)
{
    TDataSet* dataSet = GridDataSet(Grid);
    for (dataSet->First(); !dataSet->GetEof(); dataSet->Next())
        ClearCells(Grid, Grid->GetDataSelection()->GetColumns());
}

void DeleteAllRecords(TDataSet* DataSet)
{
    DataSet->First();
    while (!DataSet->IsEmpty())
        DataSet->Delete();
}

String DeleteQuestion(TCustomDBGridQz* Grid, TDBGridQzSelectionType Kind)
{
    switch (Kind) {
    case gstRecordBookmarks: {
        const Integer count = Grid->GetDataSelection()->GetRows()->GetCount();
        return count < 2 ? QStringLiteral("Delete record?")
                         : QStringLiteral("Delete %1 selected records?").arg(count);
    }
    case gstAll: return QStringLiteral("Delete All records?");
    default: return QStringLiteral("清除选择的单元？");
    }
}

} // namespace

// Named after the interchange stream's own signature (see the writer).
Word DBGridInterchangeClipboardFormatQz()
{
    static const Word format = RegisterClipboardFormat(QStringLiteral("QZDBIF"));
    return format;
}

void RegisterGridClipboardFormatsQz()
{
    CsvClipboardFormat();
    RtfClipboardFormat();
    DBGridInterchangeClipboardFormatQz();
}

void PutStreamOnClipboard(Word Format, TMemoryStream* Stream)
{
    try {
        Clipboard()->SetBuffer(Format, QByteArray(static_cast<const char*>(Stream->GetMemory()),
                                                  qsizetype(Stream->GetSize())));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

void ReadClipboardToStream(Word Format, TMemoryStream* Stream)
{
    const QByteArray data = Clipboard()->GetBuffer(Format);
    Stream->WriteBuffer(data.constData(), Integer(data.size()));
}

void CopyGridToClipboard(TCustomDBGridQz* Grid, bool WholeGrid)
{
    TDataSet* dataSet = GridDataSet(Grid);
    if (!dataSet)
        return;
    TClipboard* clipboard = Clipboard();
    clipboard->Open();
    dataSet->DisableControls();
    RunThen(
        [&] {
            // Text formats end in a zero character; the interchange stream
            // carries its own end.
            const struct {
                TClass Writer;
                Word Format;
                Integer Terminator;
            } formats[] = {
                {TDBGridQzExportAsText::StaticClass(), CF_TEXT, 1},
                {TDBGridQzExportAsUnicodeText::StaticClass(), CF_UNICODETEXT, 2},
                {TDBGridQzExportAsCSV::StaticClass(), CsvClipboardFormat(), 1},
                {TDBGridQzExportAsRTF::StaticClass(), RtfClipboardFormat(), 1},
                {TDBGridQzExportAsQZDBIF::StaticClass(), DBGridInterchangeClipboardFormatQz(), 0},
            };
            // The five writers share one walk of the records. Each stream is
            // copied out when its format is first read: a paste reads one.
            TDBGridQzExportSet writers;
            writers.SetGrid(Grid);
            std::vector<std::shared_ptr<TMemoryStreamQz>> streams;
            for (const auto& format : formats) {
                streams.push_back(std::make_shared<TMemoryStreamQz>());
                streams.back()->SetHalfMemoryDelta(65536);
                writers.Add(static_cast<TDBGridQzExport*>(CreateInstance(format.Writer)), streams.back().get());
            }
            writers.WriteToStream(nullptr, WholeGrid);
            const char zeros[2] = {0, 0};
            for (size_t i = 0; i < streams.size(); ++i) {
                streams[i]->WriteBuffer(zeros, formats[i].Terminator);
                clipboard->SetBufferLater(formats[i].Format, [stream = std::move(streams[i])] {
                    return QByteArray(static_cast<const char*>(stream->GetMemory()), qsizetype(stream->GetSize()));
                });
            }
        },
        [&] { RunThen([&] { clipboard->Close(); }, [&] { dataSet->EnableControls(); }); });
}

void PasteGridFromClipboard(TCustomDBGridQz* Grid, bool WholeGrid)
{
    if (!GridDataSet(Grid))
        return;
    TClipboard* clipboard = Clipboard();
    clipboard->Open();
    RunThen(
        [&] {
            const struct {
                Word Format;
                TClass Reader;
            } choices[] = {
                {DBGridInterchangeClipboardFormatQz(), TDBGridQzImportAsQZDBIF::StaticClass()},
                {CF_UNICODETEXT, TDBGridQzImportAsUnicodeText::StaticClass()},
                {CF_TEXT, TDBGridQzImportAsText::StaticClass()},
            };
            for (const auto& choice : choices) {
                if (!clipboard->HasFormat(choice.Format))
                    continue;
                TMemoryStreamQz stream;
                ReadClipboardToStream(choice.Format, &stream);
                stream.SetPosition(0);
                ReadGridAs(choice.Reader, Grid, &stream, WholeGrid);
                return;
            }
        },
        [&] { clipboard->Close(); });
}

void CutGridToClipboard(TCustomDBGridQz* Grid, bool WholeGrid)
{
    CopyGridToClipboard(Grid, WholeGrid);
    DeleteGridSelection(Grid, WholeGrid);
}

void DeleteGridSelection(TCustomDBGridQz* Grid, bool WholeGrid)
{
    const TDBGridQzSelectionType kind = WholeGrid ? gstAll : Grid->GetDataSelection()->GetSelectionType();
    TDataSet* dataSet = GridDataSet(Grid);
    if (kind == gstNon || !dataSet)
        return;
    // Selected columns are asked about too (with the cells' question):
    // clearing them empties whole columns of every record, which the
    // bookkeeper must not lose by one key press.
    if (Grid->GetOptions().Contains(dgConfirmDelete) &&
        MessageDlg(DeleteQuestion(Grid, kind), mtConfirmation, mbOKCancel, 0) != mrOk)
        return;
    // Every kind, and a deletion that fails midway, comes back to the
    // record the user was on when it is still there, not only the cleared
    // cells: the grid does not jump to wherever the last deletion left the
    // cursor.
    Grid->SavePositionByBookmark();
    dataSet->DisableControls();
    RunThen(
        [&] {
            switch (kind) {
            case gstRecordBookmarks: DeleteBookmarkedRecords(Grid); break;
            case gstRectangle: ClearRectangle(Grid); break;
            case gstColumns: ClearColumns(Grid); break;
            default: DeleteAllRecords(dataSet); break;
            }
        },
        [&] { RunThen([&] { Grid->RestorePositionByBookmark(); }, [&] { dataSet->EnableControls(); }); });
}
