// Export and import of the data grid: the engine that walks the rows and
// columns a grid shows or selects, its writers (tab-separated text, Unicode
// text, CSV, RTF and the binary interchange stream), the readers that write
// text and the interchange stream back into the grid, and the clipboard and
// selection-deletion routines.
#pragma once

#include "DBGridQzColumns.h"

#include "ClassesLists.h"
#include "ClassesStreams.h"

#include <functional>
#include <utility>
#include <vector>

class TCustomDBGridQz;
class TMemoryStreamQz;

// ---------------------------------------------------------------------------
// The export engine. A writer is made for one grid, written once and freed.
// Writers are handed around as class references and made through the
// virtual constructor (WriteGridAs).

class TDBGridQzExport : public TObject {
    T_CLASS(TDBGridQzExport, TObject)
public:
    TDBGridQzExport();
    ~TDBGridQzExport() override;

    TCustomDBGridQz* GetGrid() const { return FGrid; }
    void SetGrid(TCustomDBGridQz* Value) { FGrid = Value; }
    // The exported columns in writing order; set by the export when still
    // nil at its start, and nil again after it. Not owned.
    TColumnsQzList* GetExportColumns() const { return FExportColumns; }
    void SetExportColumns(TColumnsQzList* Value) { FExportColumns = Value; }
    TStream* GetStream() const { return FStream; }
    // Footer totals in units of 1/10000, one per footer row and exported
    // column, at column position + footer row * column count.
    const std::vector<Int64>& GetFooterTotals() const { return FFooterTotals; }

    // The virtual operations, in their fixed order.
    /*  1 */ virtual void AccumulateFooters();
    /*  2 */ virtual void BeginDocument() {}
    /*  3 */ virtual void EndDocument() {}
    /*  4 */ virtual void EmitTitleRow(TColumnsQzList* Columns) {}
    // Fills the cell parameters of each column and emits the cell.
    /*  5 */ virtual void EmitDataRow(TColumnsQzList* Columns);
    /*  6 */ virtual void EmitDataCell(TColumnQz* Column, TColCellParamsQz* CellParams) {}
    // Computes each footer cell and emits it.
    /*  7 */ virtual void EmitFooterRow(TColumnsQzList* Columns, Integer FooterRow);
    /*  8 */ virtual void EmitFooterCell(Integer Pos, Integer FooterRow, const String& Text, TAlignment Alignment,
                                        TColor Background, TFont* Font, TColumnQz* Column)
    {
    }
    // 9: the virtual constructor is the class record's (CreateInstance).
    // WholeGrid writes every record with the visible columns; otherwise
    // the grid's selection decides. The record and scroll position come
    // back and the controls are enabled again also when the export raises;
    // EndDocument is then not written.
    /* 10 */ virtual void WriteToStream(TStream* Stream, bool WholeGrid);
    // Replaces the file; raises EFCreateError when it cannot be made.
    /* 11 */ virtual void WriteToFile(const String& FileName, bool WholeGrid);

protected:
    // Before the walk: a writer resets its state and answers the stream
    // the walk writes into (Stream unless the writer gathers first).
    virtual TStream* StartWriting(TStream* Stream) { return Stream; }
    // After EndDocument, not reached when the export raised: a writer
    // completes Stream.
    virtual void FinishWriting(TStream* Stream) {}
    TDataSet* DataSet() const;
    // The text of a sum or count footer from this export's totals.
    String FooterTotalText(TColumnFooterQz* Footer, TColumnQz* Column, Integer Total) const;
    void Put(const QByteArray& Bytes);

private:
    friend class TDBGridQzExportSet;
    // Fills the cell parameters of Column, the Index-th of the columns
    // whose fonts were read, on the current record into Params and Font.
    void FillCellParams(TColumnQz* Column, Integer Index, TColCellParamsQz* Params, TFont* Font);
    // The field a footer totals: its own FieldName, else its column's; nil
    // when the data set has no such field.
    TField* FooterField(TColumnFooterQz* Footer, TColumnQz* Column) const;
    void SizeFooterTotals(TColumnsQzList* Columns);
    void WriteBookmarkedRows(TColumnsQzList* Columns);
    void WriteRectangleRows(TColumnsQzList* Columns);
    void WriteAllRows(TColumnsQzList* Columns);
    void WriteFooterRows(TColumnsQzList* Columns);
    void WriteSelection(TDBGridQzSelectionType Kind, TColumnsQzList*& Temporary);
    // The font of each of Columns, read from the columns once per export.
    void ReadColumnFonts(TColumnsQzList* Columns);

    TCustomDBGridQz* FGrid = nullptr;
    TColumnsQzList* FExportColumns = nullptr;
    TStream* FStream = nullptr;
    std::vector<Int64> FFooterTotals;
    std::unique_ptr<TColCellParamsQz> FCellParams;
    std::unique_ptr<TFont> FCellFont;
    TColumnsQzList* FFontsColumns = nullptr;
    std::vector<std::unique_ptr<TFont>> FColumnFonts;
    // Set by an export set: the current record's cell parameters, filled
    // once for all of its writers.
    const std::vector<std::unique_ptr<TColCellParamsQz>>* FSharedCells = nullptr;
};

// Several writers written in one walk of the records, each into its own
// stream: every writer gets the calls its own export would make, and the
// cells' parameters are filled once per record for all of them.
class TDBGridQzExportSet : public TDBGridQzExport {
    T_CLASS(TDBGridQzExportSet, TDBGridQzExport)
public:
    TDBGridQzExportSet();
    ~TDBGridQzExportSet() override;
    // Writer (made for the same grid; owned from here on) writes into
    // Stream (not owned).
    void Add(TDBGridQzExport* Writer, TStream* Stream);

    void AccumulateFooters() override;
    void BeginDocument() override;
    void EndDocument() override;
    void EmitTitleRow(TColumnsQzList* Columns) override;
    void EmitDataRow(TColumnsQzList* Columns) override;
    void EmitFooterRow(TColumnsQzList* Columns, Integer FooterRow) override;

protected:
    TStream* StartWriting(TStream* Stream) override;
    void FinishWriting(TStream* Stream) override;

private:
    struct TWriter {
        std::unique_ptr<TDBGridQzExport> Export;
        TStream* Stream;
    };
    std::vector<TWriter> FWriters;
    std::vector<std::unique_ptr<TColCellParamsQz>> FCells;
    std::vector<std::unique_ptr<TFont>> FCellFonts;
};

// The grid's Columns from the rectangle's left to its right column index
// that are visible, added to List.
void AddRectangleColumnsQz(TCustomDBGridQz* Grid, TColumnsQzList* List);

// Creates a writer of ExportClass (a descendant of TDBGridQzExport) for
// Grid, writes it into Stream and frees it, also when the export raises.
void WriteGridAs(TClass ExportClass, TCustomDBGridQz* Grid, TStream* Stream, bool WholeGrid);

// Tab-separated text in code page 936: rows end in CR LF, cells are
// separated by TAB, and the last row has no line end.
class TDBGridQzExportAsText : public TDBGridQzExport {
    T_CLASS(TDBGridQzExportAsText, TDBGridQzExport)
public:
    void EmitTitleRow(TColumnsQzList* Columns) override;
    void EmitDataRow(TColumnsQzList* Columns) override;
    // The cell's text; with the centre's numeric-export switch on, a
    // numeric field's edit text.
    void EmitDataCell(TColumnQz* Column, TColCellParamsQz* CellParams) override;
    void EmitFooterRow(TColumnsQzList* Columns, Integer FooterRow) override;
    void EmitFooterCell(Integer Pos, Integer FooterRow, const String& Text, TAlignment Alignment, TColor Background,
                        TFont* Font, TColumnQz* Column) override;

    virtual void StartRow();
    virtual void StartCell();

protected:
    TStream* StartWriting(TStream* Stream) override;
    void FinishWriting(TStream* Stream) override;
    // Writes Text as code page 936 bytes.
    void PutText(const String& Text);
    void PutChar(Char C);

    bool FirstRowPending = true;
    bool FirstCellPending = true;

private:
    void FlushText();

    String FPendingText;
};

// The text export as UTF-16 little-endian code units, without a byte-order
// mark.
class TDBGridQzExportAsUnicodeText : public TDBGridQzExport {
    T_CLASS(TDBGridQzExportAsUnicodeText, TDBGridQzExport)
public:
    void EmitTitleRow(TColumnsQzList* Columns) override;
    void EmitDataRow(TColumnsQzList* Columns) override;
    void EmitDataCell(TColumnQz* Column, TColCellParamsQz* CellParams) override;
    void EmitFooterRow(TColumnsQzList* Columns, Integer FooterRow) override;
    void EmitFooterCell(Integer Pos, Integer FooterRow, const String& Text, TAlignment Alignment, TColor Background,
                        TFont* Font, TColumnQz* Column) override;

    virtual void StartRow();
    virtual void StartCell();

protected:
    TStream* StartWriting(TStream* Stream) override;
    void FinishWriting(TStream* Stream) override;

private:
    // Texts are gathered and written as little-endian units in blocks.
    void PutWide(const String& Text);
    void FlushWide();

    String FPendingText;

    bool FirstRowPending = true;
    bool FirstCellPending = true;
};

// The separator and quote character new CSV writers take; NUL switches
// separating or quoting off.
extern Char DefaultCSVSeparator;
extern Char DefaultCSVQuoteChar;

// CSV in code page 936: with a quote character every caption, data cell
// and footer cell is quoted, quotes inside doubled.
class TDBGridQzExportAsCSV : public TDBGridQzExportAsText {
    T_CLASS(TDBGridQzExportAsCSV, TDBGridQzExportAsText)
public:
    TDBGridQzExportAsCSV();
    void EmitTitleRow(TColumnsQzList* Columns) override;
    void EmitDataCell(TColumnQz* Column, TColCellParamsQz* CellParams) override;
    void EmitFooterCell(Integer Pos, Integer FooterRow, const String& Text, TAlignment Alignment, TColor Background,
                        TFont* Font, TColumnQz* Column) override;
    void StartCell() override;

    Char Separator;
    Char QuoteChar;

private:
    // Writes Text between quote characters, quotes inside doubled; Text
    // alone without a quote character.
    void PutQuoted(const String& Text);
};

// ---------------------------------------------------------------------------
// The binary interchange stream "QZDBIF": the signature "QZDBIF" and a
// zero byte, version 1, a 32-bit column count and one entry per column
// (Visible flag, name ending in a zero byte), then one tagged value per
// cell, record after record, and the end tag 0. Integers are
// little-endian.

enum TInterchangeTagQz : Byte {
    itEndQz = 0,
    itNoValueQz = 1,
    itNullQz = 2,
    itIntegerQz = 3,
    itFloatQz = 4,
    itAnsiStringQz = 5,
    itBytesQz = 6,
    itWideStringQz = 7,
};

class TDBGridQzExportAsQZDBIF : public TDBGridQzExport {
    T_CLASS(TDBGridQzExportAsQZDBIF, TDBGridQzExport)
public:
    void BeginDocument() override;
    void EndDocument() override;
    void EmitDataCell(TColumnQz* Column, TColCellParamsQz* CellParams) override;
    void EmitFooterRow(TColumnsQzList* Columns, Integer FooterRow) override {}
};

// Reads the header into Names (each column's name, its Visible flag as the
// entry's object: nil hidden, non-nil visible). A malformed header raises
// the format error.
void ReadInterchangeHeader(TStream* Stream, TStrings* Names);
// Reads one tagged value: False at the end tag. Value starts Unassigned
// (tag 1 leaves it so); tag 5 gives text decoded from code page 936, tag 6
// a string of one character per byte, tag 7 a wide string.
bool ReadInterchangeValue(TStream* Stream, Variant& Value);

// ---------------------------------------------------------------------------
// RTF: one table in code page 936 with the grid's fonts, colours, alignments
// and borders, multi-line titles merged across columns and rows. The body
// is written into memory while the colour and font tables are collected;
// nothing reaches the stream before the export has finished.

class TDBGridQzExportAsRTF : public TDBGridQzExport {
    T_CLASS(TDBGridQzExportAsRTF, TDBGridQzExport)
public:
    TDBGridQzExportAsRTF();
    ~TDBGridQzExportAsRTF() override;
    void EndDocument() override;
    void EmitTitleRow(TColumnsQzList* Columns) override;
    void EmitDataRow(TColumnsQzList* Columns) override;
    void EmitDataCell(TColumnQz* Column, TColCellParamsQz* CellParams) override;
    void EmitFooterRow(TColumnsQzList* Columns, Integer FooterRow) override;
    void EmitFooterCell(Integer Pos, Integer FooterRow, const String& Text, TAlignment Alignment, TColor Background,
                        TFont* Font, TColumnQz* Column) override;

protected:
    // The body is gathered in memory while the tables are collected;
    // FinishWriting writes the document into Stream.
    TStream* StartWriting(TStream* Stream) override;
    void FinishWriting(TStream* Stream) override;

private:
    struct TFooterCell;
    Integer ColorIndex(TColor Color);
    Integer ColorTableIndex(TColor Color);
    Integer FontIndex(const String& Name);
    // A column's width in twips.
    Integer CellWidth(TColumnQz* Column);
    // One cell definition: its borders, shading and right edge.
    void DefineCell(TColumnQz* Column, TColor Shading, bool Left, bool Top, bool Right, bool Bottom);
    void StartRow();
    void StartCells();
    void EndRow();
    void Cell(const QByteArray& Format, TFont* Font, const String& Text, TColor Background);
    void AppendTextRun(QByteArray& Out, TFont* Font, const String& Text, TColor Background);
    const QByteArray& CellFormat(TAlignment Alignment) const;
    void EmitMultiTitleRows(TColumnsQzList* Columns);
    void WriteDocument(TStream* Stream);
    // Moves the gathered pieces into the body stream once they reach Least
    // bytes.
    void FlushBody(qsizetype Least);

    std::unique_ptr<TMemoryStreamQz> FBodyStream;
    QByteArray FBody; // pieces not yet in the body stream
    QByteArray FCellFormats[3]; // by alignment
    std::vector<std::pair<TColumnQz*, Integer>> FCellWidths;
    std::unique_ptr<TStringList> FColorTable;
    std::unique_ptr<TStringList> FFontTable;
    std::vector<std::pair<TColor, Integer>> FColorIndexes;
    std::vector<std::pair<String, Integer>> FFontIndexes;
    Integer FDpi = 96;
    Integer FRowRight = 0;
    std::vector<TFooterCell> FFooterCells;
};

// ---------------------------------------------------------------------------
// The import engine. A reader is made for one grid, reads one stream and is
// freed (ReadGridAs). It writes into the selected records or cells, or from
// the current cell onward, appending records past the end when the grid
// allows appending.

class TDBGridQzImport : public TObject {
    T_CLASS(TDBGridQzImport, TObject)
public:
    TCustomDBGridQz* GetGrid() const { return FGrid; }
    void SetGrid(TCustomDBGridQz* Value) { FGrid = Value; }
    TStream* GetStream() const { return FStream; }
    // The columns of the running import, chosen by the selection kind.
    TColumnsQzList* GetImportColumns() const { return FImportColumns; }
    bool GetEndOfData() const { return FEndOfData; }

    // The virtual operations, in their fixed order.
    /* 1 */ virtual void BeginReading() {}
    /* 2 */ virtual void EndReading() {}
    // Reads one record's cells into the current record.
    /* 3 */ virtual void ReadRow(TColumnsQzList* Columns);
    /* 4 */ virtual void ReadCell(TColumnQz* Column) {}
    // 5: the virtual constructor is the class record's (CreateInstance).
    // WholeGrid reads from the first record and the first visible column.
    // The position comes back and the controls are enabled also when the
    // import raises; a record the import appended and did not post is then
    // cancelled, records already posted stay.
    /* 6 */ virtual void ReadFromStream(TStream* Stream, bool WholeGrid);
    // Raises EFOpenError when the file cannot be opened.
    /* 7 */ virtual void ReadFromFile(const String& FileName, bool WholeGrid);

protected:
    TDataSet* DataSet() const;
    // Puts the dataset into edit state and, when it is then editing, runs
    // Write; an error is asked about: Yes goes on, All goes on without
    // asking again in this import, No ends the import silently.
    void WriteGuarded(const std::function<void()>& Write);

    bool FEndOfData = false;
    bool FIgnoreAllErrors = false;

private:
    void ReadSelection(TDBGridQzSelectionType Kind, bool& InsertMode, bool& AppendMode, bool& OwnRecordPending);
    void ReadBookmarkedRows();
    void ReadRectangleRows();
    void ReadToEnd();
    void InsertLoop(bool AppendMode, bool& OwnRecordPending);

    TCustomDBGridQz* FGrid = nullptr;
    TStream* FStream = nullptr;
    TColumnsQzList* FImportColumns = nullptr;
};

// Creates a reader of ImportClass (a descendant of TDBGridQzImport) for
// Grid, reads Stream into the grid and frees the reader, also when it
// raises.
void ReadGridAs(TClass ImportClass, TCustomDBGridQz* Grid, TStream* Stream, bool WholeGrid);

// Tab-separated text in code page 936: TAB ends a cell, CR LF a row, and a
// zero byte or the stream's end the data. A CR not followed by LF raises.
class TDBGridQzImportAsText : public TDBGridQzImport {
    T_CLASS(TDBGridQzImportAsText, TDBGridQzImport)
public:
    void BeginReading() override;
    void ReadRow(TColumnsQzList* Columns) override;
    // Writes the cell text just read into Column: a lookup column gets the
    // keys of the lookup record whose shown value matches the text (an exact
    // match before a partial one), a pick-list column the key-list entry.
    void ReadCell(TColumnQz* Column) override;
    void ReadFromStream(TStream* Stream, bool WholeGrid) override;

protected:
    // The states ReadChar leaves behind.
    enum TReadState { rsChar = 0, rsTab = 1, rsLineEnd = 2, rsEnd = 3 };
    // One character unit of the stream; False at its end.
    virtual bool ReadUnit(char16_t& Unit);
    virtual Integer UnitSize() const { return 1; }
    virtual String DecodeCell(const QByteArray& Units) const;
    virtual String ReaderName() const { return QStringLiteral("TDBGridQzImportAsText"); }

private:
    TReadState ReadChar();
    TReadState ReadCellText();
    void AppendHeld(QByteArray& Units) const;
    void StepBack(Integer Units);

    char16_t FHeldChar = 0;
    bool FCharHeld = false;
    TReadState FHeldState = rsLineEnd;
    String FCellText;
};

// The same text as UTF-16 little-endian characters.
class TDBGridQzImportAsUnicodeText : public TDBGridQzImportAsText {
    T_CLASS(TDBGridQzImportAsUnicodeText, TDBGridQzImportAsText)
protected:
    bool ReadUnit(char16_t& Unit) override;
    Integer UnitSize() const override { return 2; }
    String DecodeCell(const QByteArray& Units) const override;
    String ReaderName() const override { return QStringLiteral("TDBGridQzImportAsUnicodeText"); }
};

// The interchange stream: the header's column count decides how many
// values make a record; values beyond the grid's columns are dropped.
class TDBGridQzImportAsQZDBIF : public TDBGridQzImport {
    T_CLASS(TDBGridQzImportAsQZDBIF, TDBGridQzImport)
public:
    void BeginReading() override;
    void ReadRow(TColumnsQzList* Columns) override;
    void ReadCell(TColumnQz* Column) override;
    void ReadFromStream(TStream* Stream, bool WholeGrid) override;

private:
    void WriteValue(TColumnQz* Column, const Variant& Value);

    std::unique_ptr<TStringList> FColumnNames;
    Variant FHeldValue;
};

// ---------------------------------------------------------------------------
// The clipboard and deleting the selection. Copy puts the selection (or the
// whole grid) on the clipboard as text, Unicode text, "Csv", "Rich Text
// Format" and the interchange stream; paste reads the interchange stream,
// else Unicode text, else text; cut is copy, then delete. Deleting asks
// first when the grid's Options hold dgConfirmDelete.

// The clipboard format of the grid's binary interchange stream ("QZDBIF").
Word DBGridInterchangeClipboardFormatQz();
// Registers the grid's three named clipboard formats.
void RegisterGridClipboardFormatsQz();

// Puts the stream's bytes on the open clipboard under Format.
void PutStreamOnClipboard(Word Format, TMemoryStream* Stream);
// Appends the clipboard's data in Format to Stream.
void ReadClipboardToStream(Word Format, TMemoryStream* Stream);

void CutGridToClipboard(TCustomDBGridQz* Grid, bool WholeGrid = false);
void CopyGridToClipboard(TCustomDBGridQz* Grid, bool WholeGrid = false);
void PasteGridFromClipboard(TCustomDBGridQz* Grid, bool WholeGrid = false);
void DeleteGridSelection(TCustomDBGridQz* Grid, bool WholeGrid = false);
