/*
 * Forwards calls from thin wrapper components to the spreadsheet objects behind them, held through
 * shared pointers. The application wrapper fetches its server by program id when workbooks are
 * first requested, and the collection it returns shares that server. Workbook and worksheet
 * wrappers must be bound with ConnectTo first, otherwise their calls raise.
 */
#include "Excel.h"

namespace {

constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154);

bool CreationFails = false;

[[noreturn]] void RaiseNotConnected()
{
    throw EOleSysError(QStringLiteral("The automation object is not connected."), E_FAIL);
}

} // namespace

void SetExcelCreationFailsForTesting(bool Fails)
{
    CreationFails = Fails;
}

void SetExcelConnectionFailsForTesting(bool Fails)
{
    // A wrapper that is already connected keeps its server, because only Connect looks up the
    // program id.
    if (Fails)
        UnregisterOleObject(QString::fromLatin1(SExcelProgId));
    else
        RegisterSpreadsheetApplication();
}

// ---------------------------------------------------------------------------
// TExcelWorkbooks and TExcelRange

void TExcelWorkbooks::Add()
{
    FServer->AddWorkbook();
}

std::shared_ptr<TSpreadsheetWorkbook> TExcelWorkbooks::Item(Integer Index) const
{
    return FServer->Workbook(Index);
}

Integer TExcelWorkbooks::GetCount() const
{
    return FServer->WorkbookCount();
}

void TExcelRange::SetValue(const String& Value)
{
    FSheet->SetCellValue(FRow, FColumn, Value);
}

void TExcelRange::SetFontProperty(const String& Name, const Variant& Value)
{
    FSheet->SetCellFontProperty(FRow, FColumn, Name, Value);
}

// ---------------------------------------------------------------------------
// The wrappers

TExcelOleServer::TExcelOleServer(TComponent* AOwner) : TComponent(AOwner)
{
    if (CreationFails)
        throw EOleSysError(QStringLiteral("Class not registered"), REGDB_E_CLASSNOTREG);
}

void TExcelApplication::Connect()
{
    auto server = std::dynamic_pointer_cast<TSpreadsheetApplication>(
        CreateOleObject(QString::fromLatin1(SExcelProgId)).AsDispatch());
    // The cast gives null when another kind of object is registered under the id. FServer is
    // assigned only after this check, so a failed attempt leaves the wrapper unconnected.
    if (!server)
        throw EOleSysError(QStringLiteral("Interface not supported"), HRESULT(0x80004002));
    FServer = std::move(server);
}

TExcelWorkbooks TExcelApplication::GetWorkbooks()
{
    if (!FServer)
        Connect();
    return TExcelWorkbooks(FServer);
}

void TExcelApplication::Disconnect()
{
    // Drops this wrapper's reference only; a TExcelWorkbooks obtained earlier still holds the
    // server.
    FServer.reset();
}

void TExcelApplication::Quit()
{
    if (FServer)
        FServer->Quit();
    FServer.reset();
}

std::shared_ptr<TSpreadsheetSheet> TExcelWorkbook::WorksheetItem(Integer Index) const
{
    if (!FWorkbook)
        RaiseNotConnected();
    return FWorkbook->Worksheet(Index);
}

const std::shared_ptr<TSpreadsheetSheet>& TExcelWorksheet::Sheet() const
{
    if (!FSheet)
        RaiseNotConnected();
    return FSheet;
}

TExcelRange TExcelWorksheet::Cells(Integer Row, Integer Column) const
{
    // Row and Column are not checked here; the sheet checks them when a value or font property is
    // set.
    return TExcelRange(Sheet(), Row, Column);
}

void TExcelWorksheet::AutoFitColumns() const
{
    Sheet()->AutoFitColumns();
}

void TExcelWorksheet::SaveAs(const String& FileName) const
{
    Sheet()->SaveAs(FileName);
}
