// The spreadsheet application's wrapper components: the application, a
// workbook and a worksheet. The application wrapper connects to the object
// registered as "Excel.Application" on its first request for the workbook
// collection; the workbook and worksheet wrappers are bound to objects of
// that application.
#pragma once

#include "Classes.h"
#include "ExcelStandIn.h"

class TExcelApplication;

// The workbook collection of a connected application.
class TExcelWorkbooks {
public:
    explicit TExcelWorkbooks(std::shared_ptr<TSpreadsheetApplication> Server) : FServer(std::move(Server)) {}
    // Adds a new workbook without template.
    void Add();
    // Workbook Index, counted from 1.
    std::shared_ptr<TSpreadsheetWorkbook> Item(Integer Index) const;
    Integer GetCount() const;

private:
    std::shared_ptr<TSpreadsheetApplication> FServer;
};

// A cell item of a worksheet, by row and column.
class TExcelRange {
public:
    TExcelRange(std::shared_ptr<TSpreadsheetSheet> Sheet, Integer Row, Integer Column)
        : FSheet(std::move(Sheet)), FRow(Row), FColumn(Column)
    {
    }
    // The cell's value, typed as text: the sheet reads a number or a date
    // in it as the spreadsheet application would.
    void SetValue(const String& Value);
    // A property of the cell's font, by name ("Size").
    void SetFontProperty(const String& Name, const Variant& Value);

private:
    std::shared_ptr<TSpreadsheetSheet> FSheet;
    Integer FRow;
    Integer FColumn;
};

// The common part of the wrappers: creation fails while the test switch
// says so, as it does when the spreadsheet application is not installed.
class TExcelOleServer : public TComponent {
    T_CLASS(TExcelOleServer, TComponent)
public:
    explicit TExcelOleServer(TComponent* AOwner);
};

class TExcelApplication : public TExcelOleServer {
    T_CLASS(TExcelApplication, TExcelOleServer)
public:
    using TExcelOleServer::TExcelOleServer;
    // The workbook collection; the first request connects to the
    // spreadsheet application, creating it (it stays invisible).
    TExcelWorkbooks GetWorkbooks();
    bool GetConnected() const { return FServer != nullptr; }
    // Ends the connection; the application's workbooks stay open.
    void Disconnect();
    // Tells a connected application to close its workbooks without saving,
    // and ends the connection.
    void Quit();

private:
    void Connect();
    std::shared_ptr<TSpreadsheetApplication> FServer;
};

class TExcelWorkbook : public TExcelOleServer {
    T_CLASS(TExcelWorkbook, TExcelOleServer)
public:
    using TExcelOleServer::TExcelOleServer;
    void ConnectTo(std::shared_ptr<TSpreadsheetWorkbook> Workbook) { FWorkbook = std::move(Workbook); }
    // Sheet Index of the workbook, counted from 1.
    std::shared_ptr<TSpreadsheetSheet> WorksheetItem(Integer Index) const;

private:
    std::shared_ptr<TSpreadsheetWorkbook> FWorkbook;
};

class TExcelWorksheet : public TExcelOleServer {
    T_CLASS(TExcelWorksheet, TExcelOleServer)
public:
    using TExcelOleServer::TExcelOleServer;
    void ConnectTo(std::shared_ptr<TSpreadsheetSheet> Sheet) { FSheet = std::move(Sheet); }
    // The cell item at Row and Column of the sheet's cells, from 1.
    TExcelRange Cells(Integer Row, Integer Column) const;
    // Auto-fits the width of all columns.
    void AutoFitColumns() const;
    // Saves the sheet's workbook under FileName, in the .xlsx format.
    void SaveAs(const String& FileName) const;

private:
    const std::shared_ptr<TSpreadsheetSheet>& Sheet() const;
    std::shared_ptr<TSpreadsheetSheet> FSheet;
};

// Tests only: while set, creating a wrapper fails, as it does when the
// spreadsheet application's wrappers are not installed.
void SetExcelCreationFailsForTesting(bool Fails);
// Tests only: while set, connecting fails, as it does when no spreadsheet
// application is installed (its program id is not registered).
void SetExcelConnectionFailsForTesting(bool Fails);
