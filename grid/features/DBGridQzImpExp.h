// Export of the data grid: the engine that walks the rows and columns a
// grid shows or selects, its writers (tab-separated text, Unicode text,
// CSV, RTF and the binary interchange stream), the interchange stream's
// reader, and the clipboard and selection-deletion routines.
#pragma once

#include "DBGridQzColumns.h"

#include "ClassesLists.h"
#include "ClassesStreams.h"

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
    TDataSet* DataSet() const;
    // The text of a sum or count footer from this export's totals.
    String FooterTotalText(TColumnFooterQz* Footer, TColumnQz* Column, Integer Total) const;
    void Put(const QByteArray& Bytes);

private:
    // The field a footer totals: its own FieldName, else its column's; nil
    // when the data set has no such field.
    TField* FooterField(TColumnFooterQz* Footer, TColumnQz* Column) const;
    void SizeFooterTotals(TColumnsQzList* Columns);
    void WriteBookmarkedRows(TColumnsQzList* Columns);
    void WriteRectangleRows(TColumnsQzList* Columns);
    void WriteAllRows(TColumnsQzList* Columns);
    void WriteFooterRows(TColumnsQzList* Columns);
    void WriteSelection(TDBGridQzSelectionType Kind, TColumnsQzList*& Temporary);

    TCustomDBGridQz* FGrid = nullptr;
    TColumnsQzList* FExportColumns = nullptr;
    TStream* FStream = nullptr;
    std::vector<Int64> FFooterTotals;
    std::unique_ptr<TColCellParamsQz> FCellParams;
    std::unique_ptr<TFont> FCellFont;
};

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
    void WriteToStream(TStream* Stream, bool WholeGrid) override;

    virtual void StartRow();
    virtual void StartCell();

protected:
    // Writes Text as code page 936 bytes.
    void PutText(const String& Text);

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
    void WriteToStream(TStream* Stream, bool WholeGrid) override;

    virtual void StartRow();
    virtual void StartCell();

private:
    void PutWide(const String& Text);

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
    String Quoted(const String& Text) const;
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
    void WriteToStream(TStream* Stream, bool WholeGrid) override;
    void EndDocument() override;
    void EmitTitleRow(TColumnsQzList* Columns) override;
    void EmitDataRow(TColumnsQzList* Columns) override;
    void EmitDataCell(TColumnQz* Column, TColCellParamsQz* CellParams) override;
    void EmitFooterRow(TColumnsQzList* Columns, Integer FooterRow) override;
    void EmitFooterCell(Integer Pos, Integer FooterRow, const String& Text, TAlignment Alignment, TColor Background,
                        TFont* Font, TColumnQz* Column) override;

private:
    struct TFooterCell;
    void PutLine(const QByteArray& Bytes);
    Integer ColorIndex(TColor Color);
    Integer FontIndex(const String& Name);
    // One cell definition: its borders, shading and right edge.
    void DefineCell(TColumnQz* Column, TColor Shading, bool Left, bool Top, bool Right, bool Bottom);
    void StartRow();
    void StartCells();
    void EndRow();
    void Cell(const QByteArray& Format, TFont* Font, const String& Text, TColor Background);
    void TextRun(TFont* Font, const String& Text, TColor Background);
    QByteArray CellFormat(TAlignment Alignment) const;
    void EmitMultiTitleRows(TColumnsQzList* Columns);
    void WriteDocument(TStream* Stream);

    std::unique_ptr<TMemoryStreamQz> FBodyStream;
    std::unique_ptr<TStringList> FColorTable;
    std::unique_ptr<TStringList> FFontTable;
    Integer FDpi = 96;
    Integer FRowRight = 0;
    std::vector<TFooterCell> FFooterCells;
};

// ---------------------------------------------------------------------------
// Clipboard and selection deletion. The routines are not built yet: each
// records its call and changes nothing.

struct TGridImpExpCallQz {
    String Routine;
    TCustomDBGridQz* Grid = nullptr;
    bool WholeGrid = false;
};
std::vector<TGridImpExpCallQz>& GridImpExpCallsQz();

// The clipboard format of the grid's binary interchange stream ("QZDBIF").
Word DBGridInterchangeClipboardFormatQz();

void CutGridToClipboard(TCustomDBGridQz* Grid, bool WholeGrid = false);
void CopyGridToClipboard(TCustomDBGridQz* Grid, bool WholeGrid = false);
void PasteGridFromClipboard(TCustomDBGridQz* Grid, bool ToAll = false);
void DeleteGridSelection(TCustomDBGridQz* Grid, bool WholeGrid = false);
