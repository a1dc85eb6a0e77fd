// The export engine and the text, Unicode-text and CSV writers.
#include "DBGridQzImpExp.h"

#include "Cleanup.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSelection.h"
#include "KestrumVCL.h"

#include <QtEndian>

#include <cmath>

// ---------------------------------------------------------------------------
// The engine

TDBGridQzExport::TDBGridQzExport()
    : FCellParams(std::make_unique<TColCellParamsQz>()), FCellFont(std::make_unique<TFont>())
{
}

TDBGridQzExport::~TDBGridQzExport() = default;

TDataSet* TDBGridQzExport::DataSet() const
{
    // Nothing on the way is tested for nil, so a writer needs its grid, and the grid a data
    // source, before the export starts.
    return FGrid->GetDataSource()->GetDataSet();
}

void TDBGridQzExport::Put(const QByteArray& Bytes)
{
    FStream->WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
}

// The order is fixed: StartWriting, the walk with the grid's position saved, EndDocument,
// FinishWriting. The last two lie after the cleanup, so an exception from the walk skips both.
void TDBGridQzExport::WriteToStream(TStream* Stream, bool WholeGrid)
{
    FStream = StartWriting(Stream);
    // The font cache is recognised by the address of its column list. A new list may be allocated
    // where a freed one was, so the cache is dropped at the start rather than trusted from an
    // earlier run.
    FFontsColumns = nullptr;
    const TDBGridQzSelectionType kind = WholeGrid ? gstAll : FGrid->GetDataSelection()->GetSelectionType();
    // Has to be read before the walk, because WriteSelection fills FExportColumns when it is nil.
    const bool ownColumnList = FExportColumns == nullptr;
    TDataSet* dataSet = DataSet();
    dataSet->DisableControls();
    FGrid->SavePositionByBookmark();
    TColumnsQzList* temporary = nullptr;
    // temporary is handed over by reference, so the cleanup sees a list that WriteSelection made
    // even when the walk stops halfway.
    RunThen([&] { WriteSelection(kind, temporary); },
            [&] {
                // The guard runs as the cleanup block is left, after position and controls have
                // been dealt with. FExportColumns may point at the list deleted here, so it is set
                // back to nil along with it.
                auto freeList = qScopeGuard([&] {
                    delete temporary;
                    if (ownColumnList)
                        FExportColumns = nullptr;
                });
                // The position is restored while the controls are still disabled, so they do not
                // follow the jump back.
                RunThen([&] { FGrid->RestorePositionByBookmark(); }, [&] { dataSet->EnableControls(); });
            });
    // The temporary list is gone by now and FExportColumns may be nil, so EndDocument and
    // FinishWriting overrides must not use the columns of the walk.
    EndDocument();
    FinishWriting(Stream);
}

// Chooses the columns from the selection kind, then the matching walk over the records. Columns
// and gstAll differ in their columns alone: both take the default branch below and go through the
// whole data set.
void TDBGridQzExport::WriteSelection(TDBGridQzSelectionType Kind, TColumnsQzList*& Temporary)
{
    TDBGridQzSelection* selection = FGrid->GetDataSelection();
    TColumnsQzList* columns = nullptr;
    switch (Kind) {
    case gstRecordBookmarks:
    case gstAll: columns = FGrid->GetVisibleColumns(); break;
    case gstColumns: columns = selection->GetColumns(); break;
    case gstRectangle:
        // Stored in the caller's variable before it is filled, so the list is also freed when
        // filling it raises.
        Temporary = new TColumnsQzList();
        AddRectangleColumnsQz(FGrid, Temporary);
        columns = Temporary;
        break;
    // Without a selection the current cell is the export: one column, the current record.
    case gstNon:
        Temporary = new TColumnsQzList();
        Temporary->Add(FGrid->GetColumns()->GetColumn(FGrid->GetSelectedIndex()));
        columns = Temporary;
        break;
    }
    // A list set beforehand stays in place, but the rows are still emitted with columns.
    // AccumulateFooters indexes the totals by FExportColumns while they are sized from columns, so
    // both must hold the same number of columns in the same order.
    if (!FExportColumns)
        FExportColumns = columns;
    // A single cell goes out without titles, footers or movement in the data set, which is why the
    // totals are not sized for it.
    if (Kind == gstNon) {
        BeginDocument();
        EmitDataRow(columns);
        return;
    }
    // Comes before BeginDocument, since an export set copies the zeroed totals to its writers
    // there.
    SizeFooterTotals(columns);
    BeginDocument();
    if (FGrid->GetOptions().Contains(dgTitles))
        EmitTitleRow(columns);
    switch (Kind) {
    case gstRecordBookmarks: WriteBookmarkedRows(columns); break;
    case gstRectangle: WriteRectangleRows(columns); break;
    default: WriteAllRows(columns); break;
    }
    WriteFooterRows(columns);
}

void TDBGridQzExport::SizeFooterTotals(TColumnsQzList* Columns)
{
    // assign also clears sums left by an earlier run. With 2 footer rows and 3 columns there are 6
    // slots, and column 2 of footer row 1 uses slot 2 + 1 * 3 = 5.
    FFooterTotals.assign(size_t(FGrid->GetFooterRowCount()) * size_t(Columns->GetCount()), 0);
}

void TDBGridQzExport::WriteBookmarkedRows(TColumnsQzList* Columns)
{
    TBookmarkListQz* rows = FGrid->GetDataSelection()->GetRows();
    TDataSet* dataSet = DataSet();
    for (Integer i = 0; i < rows->GetCount(); ++i) {
        // Both calls below read the current record, so the data set has to be moved first. Records
        // come out in the order of the bookmark list.
        dataSet->GotoBookmark(StringToBookmark(rows->GetItem(i)));
        AccumulateFooters();
        EmitDataRow(Columns);
    }
}

// From the top row to the bottom row, or to the end when the bottom row
// lies before the top row.
void TDBGridQzExport::WriteRectangleRows(TColumnsQzList* Columns)
{
    TDBGridQzSelectionRect* rect = FGrid->GetDataSelection()->GetRect();
    const String bottom = rect->GetBottomRow();
    TDataSet* dataSet = DataSet();
    dataSet->GotoBookmark(StringToBookmark(rect->GetTopRow()));
    while (!dataSet->GetEof()) {
        EmitDataRow(Columns);
        AccumulateFooters();
        // Compared after the row is written, so the bottom row is included and a rectangle of one
        // row gives one record.
        if (DataSetCompareBookmarksQz(dataSet, BookmarkToString(dataSet->GetBookmark()), bottom) == 0)
            break;
        dataSet->Next();
    }
}

void TDBGridQzExport::WriteAllRows(TColumnsQzList* Columns)
{
    TDataSet* dataSet = DataSet();
    // Read once before the walk and used as its limit for sequenced data sets.
    const Integer recordCount = dataSet->GetRecordCount();
    dataSet->First();
    while (!dataSet->GetEof()) {
        EmitDataRow(Columns);
        AccumulateFooters();
        // A sequenced data set stops on its last record without a further Next: with 3 records the
        // loop ends at record number 3. Others have no usable record number and run until Eof. An
        // empty data set is at Eof after First and gives no rows.
        if (dataSet->IsSequenced() && dataSet->GetRecNo() >= recordCount)
            break;
        dataSet->Next();
    }
}

void TDBGridQzExport::WriteFooterRows(TColumnsQzList* Columns)
{
    for (Integer r = 0; r < FGrid->GetFooterRowCount(); ++r)
        EmitFooterRow(Columns, r);
}

// The export is gathered in memory and written in one piece: a file write
// per cell would cost a system call each.
void TDBGridQzExport::WriteToFile(const String& FileName, bool WholeGrid)
{
    // Opened before the walk, so a name that cannot be created raises before any record is read.
    TFileStream file(FileName, fmCreate);
    TMemoryStreamQz buffer;
    buffer.SetHalfMemoryDelta(65536);
    WriteToStream(&buffer, WholeGrid);
    // Reached when the export has succeeded; after an exception none of the gathered bytes are
    // written to the file.
    file.WriteBuffer(buffer.GetMemory(), Integer(buffer.GetSize()));
}

// A column's font follows the grid's until set, and comparing the two
// costs more than writing the cell: they are read once per export.
void TDBGridQzExport::ReadColumnFonts(TColumnsQzList* Columns)
{
    FColumnFonts.clear();
    for (Integer i = 0; i < Columns->GetCount(); ++i) {
        FColumnFonts.push_back(std::make_unique<TFont>());
        FColumnFonts.back()->Assign(Columns->GetColumn(i)->GetFont());
    }
    // Set last: if reading a font raises, the list does not count as read.
    FFontsColumns = Columns;
}

// Fills in three layers, later ones having the last word: the column's own settings, the grid's
// OnGetCellParams, then the column's GetColCellParams. The caller must have run ReadColumnFonts
// for the list that Index refers to.
void TDBGridQzExport::FillCellParams(TColumnQz* Column, Integer Index, TColCellParamsQz* Params, TFont* Font)
{
    // The record being written need not be at a row on screen, so the cell has no grid position
    // and an empty state: handlers see it as neither focused nor selected.
    Params->Col = -1;
    Params->Row = -1;
    Params->State = TGridDrawState();
    Params->Font = Font;
    // Works on a copy, so a handler that changes the font for one cell alters neither the cached
    // font nor the following records. Params->Font is this same object, which is how the change
    // reaches the writer.
    Font->Assign(FColumnFonts[size_t(Index)].get());
    Params->Background = Column->GetColor();
    Params->Alignment = Column->GetAlignment();
    Params->ImageIndex = Column->GetKeyIndex();
    Params->Text = Column->GetPickListText();
    Params->CheckboxState = Column->GetCheckboxState();
    if (FGrid->OnGetCellParams)
        FGrid->OnGetCellParams(FGrid, Column, Font, Params->Background, TGridDrawState());
    Column->GetColCellParams(false, Params);
}

void TDBGridQzExport::EmitDataRow(TColumnsQzList* Columns)
{
    // Inside an export set the parameters are already filled for this record; filling them again
    // would run the grid's event once per writer.
    if (FSharedCells) {
        for (Integer i = 0; i < Columns->GetCount(); ++i)
            EmitDataCell(Columns->GetColumn(i), (*FSharedCells)[size_t(i)].get());
        return;
    }
    if (Columns != FFontsColumns)
        ReadColumnFonts(Columns);
    for (Integer i = 0; i < Columns->GetCount(); ++i) {
        TColumnQz* column = Columns->GetColumn(i);
        // One parameter object and one font serve all cells in turn, so EmitDataCell must take
        // what it needs before it returns and must not keep the pointers.
        FillCellParams(column, i, FCellParams.get(), FCellFont.get());
        EmitDataCell(column, FCellParams.get());
    }
}

void TDBGridQzExport::EmitFooterRow(TColumnsQzList* Columns, Integer FooterRow)
{
    TFont font;
    for (Integer i = 0; i < Columns->GetCount(); ++i) {
        TColumnQz* column = Columns->GetColumn(i);
        TColumnFooterQz* footer = column->UsedFooter(FooterRow);
        font.Assign(footer->GetFont());
        TColor background = footer->GetColor();
        TAlignment alignment = footer->GetAlignment();
        String text;
        // Sums and counts come from this export's own totals, which cover the records written;
        // other footer kinds take the grid's text. The slot is the one AccumulateFooters filled,
        // built from the position in Columns.
        if (footer->GetValueType() == fvtSum || footer->GetValueType() == fvtCount)
            text = FooterTotalText(footer, column, i + FooterRow * Columns->GetCount());
        else
            FGrid->GetFooterValueText(FooterRow, column, text);
        // Called once the text is known. It takes the column's index in the grid, whereas totals
        // and EmitFooterCell go by the position i among the exported columns; the two differ when
        // columns are hidden or left out.
        FGrid->GetFooterParams(column->GetIndex(), FooterRow, column, &font, background, alignment, TGridDrawState(),
                               text);
        EmitFooterCell(i, FooterRow, text, alignment, background, &font, column);
    }
}

// ---------------------------------------------------------------------------
// Footer totals

TField* TDBGridQzExport::FooterField(TColumnFooterQz* Footer, TColumnQz* Column) const
{
    const String name = Footer->GetFieldName().isEmpty() ? Column->GetFieldName() : Footer->GetFieldName();
    return DataSet()->FindField(name);
}

namespace {

bool IsWholeNumberType(TFieldType Type)
{
    return Type == ftSmallint || Type == ftInteger || Type == ftWord || Type == ftAutoInc;
}

// The field types whose sum has a text; the others are not added up, so a
// text field under a sum footer does not stop the export.
bool IsSummedType(TFieldType Type)
{
    // FooterTotalText needs a branch for each type accepted here; a type without one would be
    // added up and then shown as empty text.
    return IsWholeNumberType(Type) || Type == ftFloat || Type == ftCurrency || Type == ftBCD || Type == ftFMTBcd;
}

} // namespace

// Adds the current record to the totals, so it has to run once for each record written, before the
// data set moves on.
void TDBGridQzExport::AccumulateFooters()
{
    TColumnsQzList* columns = FExportColumns;
    const Integer count = columns->GetCount();
    for (Integer r = 0; r < FGrid->GetFooterRowCount(); ++r)
        for (Integer i = 0; i < count; ++i) {
            TColumnQz* column = columns->GetColumn(i);
            TColumnFooterQz* footer = column->UsedFooter(r);
            if (footer->GetValueType() != fvtSum && footer->GetValueType() != fvtCount)
                continue;
            TField* field = FooterField(footer, column);
            if (!field)
                continue;
            Int64& total = FFooterTotals[size_t(i + r * count)];
            if (footer->GetValueType() == fvtCount) {
                // Counts share the scale of the sums: 3 records make 30000 units, shown as 3. A
                // null value is counted too, while a sum passes over it.
                total += Currency::Scale;
            } else if (IsSummedType(field->GetDataType()) && !field->IsNull()) {
                // The product is rounded to a double first, so a value that
                // is a half unit in decimal meets the tie and goes to even.
                const Extended units = Extended(field->GetAsFloat() * double(Currency::Scale)) + Extended(total);
                // The limit lies just below the largest Int64, about 9.223e18, so the conversion
                // cannot overflow. Written as a negated comparison, the test also catches NaN,
                // which compares false with everything.
                if (!(std::fabs(units) < 9.2e18L))
                    throw EInvalidOp();
                // Rounding applies to the new total, not to the value alone: adding 0.00005, half
                // a unit, to a total of 0 gives 0.5 and rounds to 0, but added to a total of 1
                // unit it gives 1.5 and rounds to 2.
                total = Int64(std::nearbyint(units));
            }
        }
}

// Turns the units back into a number and formats it. The footer's display format comes first, then
// for sums that of a numeric field, then a default chosen by field type. A sum whose field is not
// found gives empty text; a count needs no field here.
String TDBGridQzExport::FooterTotalText(TColumnFooterQz* Footer, TColumnQz* Column, Integer Total) const
{
    const Int64 units = FFooterTotals.empty() ? 0 : FFooterTotals[size_t(Total)];
    const Currency value = Currency::FromRaw(units);
    const Extended number = Extended(units) / Currency::Scale;
    if (Footer->GetValueType() == fvtCount)
        return Footer->GetDisplayFormat().isEmpty() ? FloatToStr(number)
                                                    : FormatFloat(Footer->GetDisplayFormat(), number);
    TField* field = FooterField(Footer, Column);
    if (!field)
        return String();
    String format = Footer->GetDisplayFormat();
    if (format.isEmpty())
        if (const auto* numeric = ObjectCast<TNumericField>(field))
            format = numeric->GetDisplayFormat();
    const TFieldType type = field->GetDataType();
    const Integer currencyDecimals = FormatSettingsProxyQz()->GetCurrencyDecimals();
    // The summed values are whole, so the division leaves no remainder: 70000 units print as 7.
    if (IsWholeNumberType(type))
        return format.isEmpty() ? IntToStr(units / Currency::Scale) : FormatFloat(format, number);
    if (type == ftFloat || type == ftCurrency) {
        if (!format.isEmpty())
            return FormatFloat(format, number);
        const auto* floatField = ObjectCast<TFloatField>(field);
        if (floatField && floatField->GetCurrency())
            return FloatToStrF(number, ffCurrency, floatField->GetPrecision(), currencyDecimals);
        return FloatToStrF(number, ffGeneral, floatField ? floatField->GetPrecision() : 15, 0);
    }
    // Decimal fields are formatted from the Currency value, so the four decimals of the total do
    // not pass through a floating-point number.
    if (type == ftBCD || type == ftFMTBcd) {
        if (!format.isEmpty())
            return FormatCurr(format, value);
        const auto* bcdField = ObjectCast<TBCDField>(field);
        if (bcdField && bcdField->GetCurrency())
            return CurrToStrF(value, ffCurrency, currencyDecimals);
        return CurrToStrF(value, ffGeneral, 0);
    }
    return String();
}

// ---------------------------------------------------------------------------
// The export set

TDBGridQzExportSet::TDBGridQzExportSet() = default;
TDBGridQzExportSet::~TDBGridQzExportSet() = default;

void TDBGridQzExportSet::Add(TDBGridQzExport* Writer, TStream* Stream)
{
    FWriters.push_back({std::unique_ptr<TDBGridQzExport>(Writer), Stream});
}

// The set alone runs WriteToStream, so the preparation that method makes for a lone writer is
// repeated here for each member. The set puts nothing into its own Stream; the bytes go to the
// streams given to Add.
TStream* TDBGridQzExportSet::StartWriting(TStream* Stream)
{
    for (TWriter& writer : FWriters) {
        writer.Export->SetGrid(GetGrid());
        writer.Export->FStream = writer.Export->StartWriting(writer.Stream);
        writer.Export->FFontsColumns = nullptr;
    }
    return Stream;
}

void TDBGridQzExportSet::FinishWriting(TStream*)
{
    // Passes the stream given to Add, not FStream, which may be a buffer that StartWriting
    // answered.
    for (TWriter& writer : FWriters)
        writer.Export->FinishWriting(writer.Stream);
}

// The walk has chosen the columns and sized the footer totals.
void TDBGridQzExportSet::BeginDocument()
{
    for (TWriter& writer : FWriters) {
        writer.Export->SetExportColumns(GetExportColumns());
        writer.Export->FFooterTotals = GetFooterTotals();
        writer.Export->BeginDocument();
    }
}

void TDBGridQzExportSet::EndDocument()
{
    for (TWriter& writer : FWriters)
        writer.Export->EndDocument();
}

// The writers add to their own copies of the totals, and their EmitFooterRow reads those. The
// set's own totals stay at zero.
void TDBGridQzExportSet::AccumulateFooters()
{
    for (TWriter& writer : FWriters)
        writer.Export->AccumulateFooters();
}

void TDBGridQzExportSet::EmitTitleRow(TColumnsQzList* Columns)
{
    for (TWriter& writer : FWriters)
        writer.Export->EmitTitleRow(Columns);
}

void TDBGridQzExportSet::EmitDataRow(TColumnsQzList* Columns)
{
    // FCells and FCellFonts run parallel to the columns and are rebuilt together with the font
    // cache, so that an index fits all three.
    if (Columns != FFontsColumns) {
        ReadColumnFonts(Columns);
        FCells.clear();
        FCellFonts.clear();
        for (Integer i = 0; i < Columns->GetCount(); ++i) {
            FCells.push_back(std::make_unique<TColCellParamsQz>());
            FCellFonts.push_back(std::make_unique<TFont>());
        }
    }
    // Each column has its own parameters and font here, because they must last until the last
    // writer has emitted the record. Writers receive the same objects one after another, so an
    // EmitDataCell that changed them would affect the writers after it.
    for (Integer i = 0; i < Columns->GetCount(); ++i)
        FillCellParams(Columns->GetColumn(i), i, FCells[size_t(i)].get(), FCellFonts[size_t(i)].get());
    for (TWriter& writer : FWriters) {
        writer.Export->FSharedCells = &FCells;
        // Also runs when the writer raises. A pointer left behind would make the writer emit these
        // cells if it were later used on its own.
        auto unshare = qScopeGuard([&] { writer.Export->FSharedCells = nullptr; });
        writer.Export->EmitDataRow(Columns);
    }
}

void TDBGridQzExportSet::EmitFooterRow(TColumnsQzList* Columns, Integer FooterRow)
{
    for (TWriter& writer : FWriters)
        writer.Export->EmitFooterRow(Columns, FooterRow);
}

// ---------------------------------------------------------------------------

void AddRectangleColumnsQz(TCustomDBGridQz* Grid, TColumnsQzList* List)
{
    TDBGridQzSelectionRect* rect = Grid->GetDataSelection()->GetRect();
    // The bounds are inclusive indexes into all of the grid's columns, hidden ones counted: from 2
    // to 4 with column 3 hidden, columns 2 and 4 are added.
    for (Integer i = rect->GetLeftCol(); i <= rect->GetRightCol(); ++i)
        if (TColumnQz* column = Grid->GetColumns()->GetColumn(i); column->GetVisible())
            List->Add(column);
}

void WriteGridAs(TClass ExportClass, TCustomDBGridQz* Grid, TStream* Stream, bool WholeGrid)
{
    // Must come before the instance is made, since the static_cast below does not check the class
    // itself.
    if (!ClassInheritsFrom(ExportClass, TDBGridQzExport::StaticClass()))
        throw EInvalidCast();
    std::unique_ptr<TDBGridQzExport> writer(static_cast<TDBGridQzExport*>(CreateInstance(ExportClass)));
    writer->SetGrid(Grid);
    writer->WriteToStream(Stream, WholeGrid);
}

// ---------------------------------------------------------------------------
// Tab-separated text

namespace {

bool ExportsEditText(TCustomDBGridQz* Grid, TColumnQz* Column)
{
    TDBGridQzCenter* centre = Grid->GetDBGridCenter();
    return centre && centre->GetExportNumericEditText() && ObjectCast<TNumericField>(Column->GetField());
}

} // namespace

// Texts are converted to code page 936 in blocks: a conversion per cell
// would cost more than the rest of the export.
void TDBGridQzExportAsText::PutText(const String& Text)
{
    FPendingText += Text;
    // Tested after the whole text is appended, so a text is never split between two conversions
    // and a block may exceed 32768 characters.
    if (FPendingText.size() >= 32768)
        FlushText();
}

void TDBGridQzExportAsText::PutChar(Char C)
{
    FPendingText += C;
    if (FPendingText.size() >= 32768)
        FlushText();
}

void TDBGridQzExportAsText::FlushText()
{
    Put(StringToAnsi(FPendingText));
    FPendingText.clear();
}

TStream* TDBGridQzExportAsText::StartWriting(TStream* Stream)
{
    FirstRowPending = true;
    FPendingText.clear();
    return Stream;
}

void TDBGridQzExportAsText::FinishWriting(TStream*)
{
    // Whatever is left below the block size reaches the stream here. After an exception this is
    // not called, and StartWriting discards the remainder before the next run.
    FlushText();
}

void TDBGridQzExportAsText::StartRow()
{
    // The line break goes in front of a row, because a row cannot know whether another follows.
    // This works the same whether titles, data or a footer come first.
    if (FirstRowPending)
        FirstRowPending = false;
    else
        PutText(QStringLiteral("\r\n"));
}

void TDBGridQzExportAsText::StartCell()
{
    if (FirstCellPending)
        FirstCellPending = false;
    else
        PutChar(u'\t');
}

void TDBGridQzExportAsText::EmitTitleRow(TColumnsQzList* Columns)
{
    StartRow();
    for (Integer i = 0; i < Columns->GetCount(); ++i) {
        PutText(Columns->GetColumn(i)->GetTitle()->GetCaption());
        if (i < Columns->GetCount() - 1)
            PutText(QStringLiteral("\t"));
    }
}

void TDBGridQzExportAsText::EmitDataRow(TColumnsQzList* Columns)
{
    StartRow();
    // Must precede the inherited call, which emits the cells and so calls StartCell; otherwise the
    // row would begin with a separator.
    FirstCellPending = true;
    TDBGridQzExport::EmitDataRow(Columns);
}

void TDBGridQzExportAsText::EmitDataCell(TColumnQz* Column, TColCellParamsQz* CellParams)
{
    StartCell();
    // With the switch on, a numeric cell's text comes straight from the column, so text that a
    // handler put into CellParams is passed over for it.
    PutText(ExportsEditText(GetGrid(), Column) ? Column->GetDisplayText() : CellParams->Text);
}

void TDBGridQzExportAsText::EmitFooterRow(TColumnsQzList* Columns, Integer FooterRow)
{
    StartRow();
    FirstCellPending = true;
    TDBGridQzExport::EmitFooterRow(Columns, FooterRow);
}

void TDBGridQzExportAsText::EmitFooterCell(Integer, Integer, const String& Text, TAlignment, TColor, TFont*,
                                           TColumnQz*)
{
    StartCell();
    PutText(Text);
}

// ---------------------------------------------------------------------------
// Unicode text

void TDBGridQzExportAsUnicodeText::PutWide(const String& Text)
{
    FPendingText += Text;
    if (FPendingText.size() >= 32768)
        FlushWide();
}

void TDBGridQzExportAsUnicodeText::FlushWide()
{
    // Left uninitialized because the next line fills it completely, two bytes per code unit: 32768
    // units become 65536 bytes. The conversion gives little-endian order on any host.
    QByteArray bytes(FPendingText.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(FPendingText.utf16(), FPendingText.size(), bytes.data());
    Put(bytes);
    FPendingText.clear();
}

TStream* TDBGridQzExportAsUnicodeText::StartWriting(TStream* Stream)
{
    FirstRowPending = true;
    FPendingText.clear();
    return Stream;
}

void TDBGridQzExportAsUnicodeText::FinishWriting(TStream*)
{
    // As in the text writer, the last partial block is written here and nowhere else.
    FlushWide();
}

void TDBGridQzExportAsUnicodeText::StartRow()
{
    if (FirstRowPending)
        FirstRowPending = false;
    else
        PutWide(QStringLiteral("\r\n"));
}

void TDBGridQzExportAsUnicodeText::StartCell()
{
    if (FirstCellPending)
        FirstCellPending = false;
    else
        PutWide(QStringLiteral("\t"));
}

void TDBGridQzExportAsUnicodeText::EmitTitleRow(TColumnsQzList* Columns)
{
    StartRow();
    for (Integer i = 0; i < Columns->GetCount(); ++i) {
        PutWide(Columns->GetColumn(i)->GetTitle()->GetCaption());
        if (i < Columns->GetCount() - 1)
            PutWide(QStringLiteral("\t"));
    }
}

void TDBGridQzExportAsUnicodeText::EmitDataRow(TColumnsQzList* Columns)
{
    StartRow();
    FirstCellPending = true;
    TDBGridQzExport::EmitDataRow(Columns);
}

void TDBGridQzExportAsUnicodeText::EmitDataCell(TColumnQz* Column, TColCellParamsQz* CellParams)
{
    StartCell();
    PutWide(ExportsEditText(GetGrid(), Column) ? Column->GetDisplayText() : CellParams->Text);
}

void TDBGridQzExportAsUnicodeText::EmitFooterRow(TColumnsQzList* Columns, Integer FooterRow)
{
    StartRow();
    // Footer cells use the same flag as data cells, so it is set again for each footer row.
    FirstCellPending = true;
    TDBGridQzExport::EmitFooterRow(Columns, FooterRow);
}

void TDBGridQzExportAsUnicodeText::EmitFooterCell(Integer, Integer, const String& Text, TAlignment, TColor, TFont*,
                                                  TColumnQz*)
{
    StartCell();
    PutWide(Text);
}

// ---------------------------------------------------------------------------
// CSV

Char DefaultCSVSeparator = u';';
Char DefaultCSVQuoteChar = u'"';

TDBGridQzExportAsCSV::TDBGridQzExportAsCSV() : Separator(DefaultCSVSeparator), QuoteChar(DefaultCSVQuoteChar) {}

// Works on characters, so a code page 936 trail byte is never taken for a
// quote.
void TDBGridQzExportAsCSV::PutQuoted(const String& Text)
{
    if (QuoteChar == Char(0)) {
        PutText(Text);
        return;
    }
    PutChar(QuoteChar);
    // Text is const, so quotes are doubled in a copy, made just when there is one to double. With
    // the default quote character, a"b is written as "a""b".
    if (Text.contains(QuoteChar))
        PutText(String(Text).replace(QuoteChar, String(2, QuoteChar)));
    else
        PutText(Text);
    PutChar(QuoteChar);
}

// Replaces the tab of the text writer. Without a separator the cells of a row follow each other
// directly.
void TDBGridQzExportAsCSV::StartCell()
{
    if (FirstCellPending)
        FirstCellPending = false;
    else if (Separator != Char(0))
        PutChar(Separator);
}

void TDBGridQzExportAsCSV::EmitTitleRow(TColumnsQzList* Columns)
{
    StartRow();
    for (Integer i = 0; i < Columns->GetCount(); ++i) {
        PutQuoted(Columns->GetColumn(i)->GetTitle()->GetCaption());
        // Follows the same rule as StartCell, so captions and data cells are separated alike.
        if (i < Columns->GetCount() - 1 && Separator != Char(0))
            PutChar(Separator);
    }
}

// Writes the cell's parameter text for numeric fields as well; the centre's numeric-export switch
// has no effect on CSV.
void TDBGridQzExportAsCSV::EmitDataCell(TColumnQz*, TColCellParamsQz* CellParams)
{
    StartCell();
    PutQuoted(CellParams->Text);
}

// Reached through the inherited EmitFooterRow, which starts the line and resets the first-cell
// flag, so CSV needs its own version of the cell alone.
void TDBGridQzExportAsCSV::EmitFooterCell(Integer, Integer, const String& Text, TAlignment, TColor, TFont*,
                                          TColumnQz*)
{
    StartCell();
    PutQuoted(Text);
}
