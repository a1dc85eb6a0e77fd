#include "ExcelStandIn.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

const char* const SExcelProgId = "Excel.Application";

namespace {

constexpr HRESULT DISP_E_BADINDEX = HRESULT(0x8002000B);
constexpr double MaxColumnWidth = 255;

[[noreturn]] void RaiseSpreadsheetError(const String& Message, HRESULT Code = E_FAIL)
{
    throw EOleException(Message, Code, QString::fromLatin1(SExcelProgId));
}

void CheckIndex(bool Valid)
{
    if (!Valid)
        RaiseSpreadsheetError(QStringLiteral("Invalid index."), DISP_E_BADINDEX);
}

void CheckWritten(lxw_error Error)
{
    if (Error != LXW_NO_ERROR)
        RaiseSpreadsheetError(QString::fromUtf8(lxw_strerror(Error)));
}

bool IsWide(char32_t C)
{
    return (C >= 0x1100 && C <= 0x115F) || (C >= 0x2E80 && C <= 0xA4CF) || (C >= 0xAC00 && C <= 0xD7A3) ||
           (C >= 0xF900 && C <= 0xFAFF) || (C >= 0xFE30 && C <= 0xFE4F) || (C >= 0xFF00 && C <= 0xFF60) ||
           (C >= 0xFFE0 && C <= 0xFFE6) || (C >= 0x20000 && C <= 0x3FFFD);
}

String WithExtension(const String& FileName)
{
    return QFileInfo(FileName).suffix().isEmpty() ? FileName + QStringLiteral(".xlsx") : FileName;
}

// The formats of the font sizes used, made once per size.
class TFontSizeFormats {
public:
    explicit TFontSizeFormats(lxw_workbook* Book) : FBook(Book) {}
    lxw_format* For(double Size)
    {
        if (Size <= 0)
            return nullptr;
        lxw_format*& format = FFormats[Size];
        if (!format) {
            format = workbook_add_format(FBook);
            format_set_font_size(format, Size);
        }
        return format;
    }

private:
    lxw_workbook* FBook;
    std::map<double, lxw_format*> FFormats;
};

} // namespace

void RegisterSpreadsheetApplication()
{
    RegisterOleObject(QString::fromLatin1(SExcelProgId), [] { return std::make_shared<TSpreadsheetApplication>(); });
}

namespace {
const bool Registered = (RegisterSpreadsheetApplication(), true);
}

Integer TextWidthUnits(const String& Text)
{
    Integer units = 0;
    for (char32_t c : Text.toUcs4())
        units += IsWide(c) ? 2 : 1;
    return units;
}

// ---------------------------------------------------------------------------
// TSpreadsheetSheet

TSpreadsheetSheet::TCell& TSpreadsheetSheet::Cell(Integer Row, Integer Column)
{
    CheckIndex(Row >= 1 && Row <= LXW_ROW_MAX && Column >= 1 && Column <= LXW_COL_MAX);
    return FCells[{Row, Column}];
}

void TSpreadsheetSheet::SetCellValue(Integer Row, Integer Column, const String& Value)
{
    Cell(Row, Column).Value = Value;
}

void TSpreadsheetSheet::SetCellFontProperty(Integer Row, Integer Column, const String& Name, const Variant& Value)
{
    if (Name.compare(QStringLiteral("Size"), Qt::CaseInsensitive) != 0)
        RaiseSpreadsheetError(QStringLiteral("Unknown name."), DISP_E_UNKNOWNNAME);
    const double size = Value.AsDouble();
    if (size < 1 || size > 409)
        RaiseSpreadsheetError(QStringLiteral("Unable to set the Size property of the Font class"));
    Cell(Row, Column).FontSize = size;
}

void TSpreadsheetSheet::AutoFitColumns()
{
    FColumnWidths.clear();
    for (const auto& [position, cell] : FCells) {
        if (cell.Value.isEmpty())
            continue;
        double& width = FColumnWidths[position.second];
        width = std::min(MaxColumnWidth, std::max(width, double(TextWidthUnits(cell.Value))));
    }
}

double TSpreadsheetSheet::ColumnWidth(Integer Column) const
{
    auto it = FColumnWidths.find(Column);
    return it == FColumnWidths.end() ? 0 : it->second;
}

void TSpreadsheetSheet::SaveAs(const String& FileName) const
{
    const String target = QFileInfo(WithExtension(FileName)).absoluteFilePath();
    const String cannotCreate = QStringLiteral("Cannot create the file '%1'.").arg(QDir::toNativeSeparators(target));
    // Written aside, then put in place whole, with the mode a new file of
    // the user's gets.
    QTemporaryFile partial(PrivateTempFolder() + QStringLiteral("book.XXXXXX"));
    if (!partial.open())
        RaiseSpreadsheetError(cannotCreate);
    partial.close();
    WriteXlsx(QFile::encodeName(partial.fileName()));
    if (!ReplaceFileAtomically(partial.fileName(), target))
        RaiseSpreadsheetError(cannotCreate);
}

void TSpreadsheetSheet::WriteXlsx(const QByteArray& LocalFileName) const
{
    lxw_workbook* book = workbook_new(LocalFileName.constData());
    if (!book)
        RaiseSpreadsheetError(QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
    lxw_error error = LXW_NO_ERROR;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    TFontSizeFormats formats(book);
    for (const auto& [column, width] : FColumnWidths)
        if (error == LXW_NO_ERROR)
            error = worksheet_set_column(sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
    for (const auto& [position, cell] : FCells)
        if (error == LXW_NO_ERROR)
            error = worksheet_write_string(sheet, lxw_row_t(position.first - 1), lxw_col_t(position.second - 1),
                                           cell.Value.toUtf8().constData(), formats.For(cell.FontSize));
    // Closing frees the workbook; it writes the file even after a failed
    // cell, which the caller's temporary file then takes away.
    const lxw_error closed = workbook_close(book);
    CheckWritten(error);
    CheckWritten(closed);
}

// ---------------------------------------------------------------------------
// TSpreadsheetWorkbook and TSpreadsheetApplication

TSpreadsheetWorkbook::TSpreadsheetWorkbook() : FSheet(std::make_shared<TSpreadsheetSheet>()) {}

std::shared_ptr<TSpreadsheetSheet> TSpreadsheetWorkbook::Worksheet(Integer Index) const
{
    CheckIndex(Index == 1);
    return FSheet;
}

void TSpreadsheetApplication::AddWorkbook()
{
    FWorkbooks.push_back(std::make_shared<TSpreadsheetWorkbook>());
}

std::shared_ptr<TSpreadsheetWorkbook> TSpreadsheetApplication::Workbook(Integer Index) const
{
    CheckIndex(Index >= 1 && Index <= WorkbookCount());
    return FWorkbooks[size_t(Index - 1)];
}

void TSpreadsheetApplication::Quit()
{
    FWorkbooks.clear();
}
