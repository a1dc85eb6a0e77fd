// The spreadsheet application's in-process stand-in, registered in the
// automation registry under "Excel.Application". It writes .xlsx files
// through libxlsxwriter. libxlsxwriter needs the file name when a workbook is
// made, so a sheet buffers its cells, font sizes and column widths until it
// is saved. A value is written as a spreadsheet application reads it when
// it is typed: a number as a number cell, a date as a date cell, any other
// text as a string cell; no text ever becomes a formula.
#pragma once

#include "ComObj.h"

#include <map>
#include <memory>
#include <vector>

extern const char* const SExcelProgId; // "Excel.Application"

// Enters the stand-in's factory in the automation registry.
void RegisterSpreadsheetApplication();

// The one worksheet of a stand-in workbook.
class TSpreadsheetSheet {
public:
    // Rows and columns count from 1; an index outside the sheet raises. The
    // value is the text typed into the cell.
    void SetCellValue(Integer Row, Integer Column, const String& Value);
    // Sets a property of a cell's font by name; "Size" is the one the
    // stand-in knows, given as a number or as a text such as "10".
    void SetCellFontProperty(Integer Row, Integer Column, const String& Name, const Variant& Value);
    // Each column holding text becomes as wide as its widest text at font
    // size 10, wide (CJK) characters counting twice; columns without text
    // keep the default width.
    void AutoFitColumns();
    // Writes the workbook of this sheet; ".xlsx" is appended to a name
    // without extension. The file is written under a temporary name and
    // renamed when complete, so a failed save leaves no file behind.
    void SaveAs(const String& FileName) const;

    // The width of a column set by AutoFitColumns, 0 when not set.
    double ColumnWidth(Integer Column) const;

private:
    struct TCell {
        String Value;
        double FontSize = 0; // 0: the default font size
    };
    TCell& Cell(Integer Row, Integer Column);
    void WriteXlsx(const QByteArray& LocalFileName) const;

    std::map<std::pair<Integer, Integer>, TCell> FCells;
    std::map<Integer, double> FColumnWidths;
};

class TSpreadsheetWorkbook {
public:
    TSpreadsheetWorkbook();
    // Sheet 1 is the only sheet of a new workbook.
    std::shared_ptr<TSpreadsheetSheet> Worksheet(Integer Index) const;

private:
    std::shared_ptr<TSpreadsheetSheet> FSheet;
};

// The application object: its workbook collection.
class TSpreadsheetApplication : public TDispatchObject {
public:
    // A new workbook without template.
    void AddWorkbook();
    // Workbook Index (from 1).
    std::shared_ptr<TSpreadsheetWorkbook> Workbook(Integer Index) const;
    Integer WorkbookCount() const { return Integer(FWorkbooks.size()); }
    // Closes every workbook without saving.
    void Quit();

protected:
    String SourceName() const override { return QString::fromLatin1(SExcelProgId); }

private:
    std::vector<std::shared_ptr<TSpreadsheetWorkbook>> FWorkbooks;
};

// Counts the display width of a text: wide (CJK) characters count twice.
Integer TextWidthUnits(const String& Text);
