/*
 * Buffers typed cells in memory and turns them into an .xlsx file when a sheet is saved. The
 * application object owns workbooks, each with one sheet, and the sheet keeps a map of cells
 * ordered by row and column plus a map of column widths. Saving passes each buffered text through
 * AsTyped, which picks number, date or text, and writes it with a format shared by cells of the
 * same size and kind. Widths reach the file only if AutoFitColumns ran before the save.
 */
#include "ExcelStandIn.h"
#include "SysUtils.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <clocale>
#include <cmath>
#include <locale.h>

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

// Tests whole code points, some above 0xFFFF, so the caller must join surrogate pairs first.
bool IsWide(char32_t C)
{
    return (C >= 0x1100 && C <= 0x115F) || (C >= 0x2E80 && C <= 0xA4CF) || (C >= 0xAC00 && C <= 0xD7A3) ||
           (C >= 0xF900 && C <= 0xFAFF) || (C >= 0xFE30 && C <= 0xFE4F) || (C >= 0xFF00 && C <= 0xFF60) ||
           (C >= 0xFFE0 && C <= 0xFFE6) || (C >= 0x20000 && C <= 0x3FFFD);
}

String WithExtension(const String& FileName)
{
    // Any suffix counts: "book" becomes "book.xlsx", while "book.xls" keeps its name.
    return QFileInfo(FileName).suffix().isEmpty() ? FileName + QStringLiteral(".xlsx") : FileName;
}

// A cell's text as a spreadsheet application reads it when it is typed.
struct TTypedValue {
    enum TKind { AsText, AsNumber, AsDate };
    // Text is the default, so a value that fails a later test falls back to it. Number and Date
    // have meaning only for their own kind.
    TKind Kind = AsText;
    double Number = 0;
    lxw_datetime Date{};
};

// More digits do not survive in a number cell: such a number stays text,
// so that an amount is never changed on its way into the sheet.
constexpr int SignificantDigitsKept = 15;

// Counts significant digits by dropping the sign, the point, and leading and trailing zeros.
// "-0.00120" becomes "000120", then "120", then "12", which is two digits and passes;
// "1234567890123456" has sixteen and fails.
bool KeepsItsDigits(QStringView Mantissa)
{
    QString digits = Mantissa.toString().remove(u'-').remove(u'.');
    const qsizetype first = digits.indexOf(QRegularExpression(QStringLiteral("[1-9]")));
    if (first < 0)
        return true; // zero
    digits = digits.mid(first);
    // Stops at the latest at the nonzero digit found above, so the text never runs empty.
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return digits.size() <= SignificantDigitsKept;
}

// A plain decimal number, negative or with an exponent, is a number; a date
// "yyyy-mm-dd" (or with "/") from 1900 on is a date. Every other text stays
// text, and a formula is never made: "=1+1" or "+86 138" show as typed.
TTypedValue AsTyped(const String& Text)
{
    // The capture group leaves out the exponent, so its digits do not count towards the limit in
    // KeepsItsDigits.
    static const QRegularExpression number(
        QStringLiteral("^(-?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+))(?:[eE][-+]?[0-9]+)?$"));
    // The back reference demands the same separator twice: "2024/1/5" matches, "2024-1/5" does
    // not.
    static const QRegularExpression date(QStringLiteral("^([0-9]{4})([-/])([0-9]{1,2})\\2([0-9]{1,2})$"));
    TTypedValue typed;
    if (const QRegularExpressionMatch m = number.match(Text); m.hasMatch() && KeepsItsDigits(m.capturedView(1))) {
        bool ok = false;
        typed.Number = Text.toDouble(&ok);
        // "1e999" fits the pattern but exceeds a double's range, so it stays text.
        if (ok && std::isfinite(typed.Number))
            typed.Kind = TTypedValue::AsNumber;
    } else if (const QRegularExpressionMatch m = date.match(Text); m.hasMatch()) {
        const QDate day(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        // The pattern checks only the shape; isValid rejects days such as "2023-02-30", which then
        // stay text.
        if (day.isValid() && day.year() >= 1900) {
            typed.Kind = TTypedValue::AsDate;
            typed.Date = {uint16_t(day.year()), uint8_t(day.month()), uint8_t(day.day()), 0, 0, 0};
        }
    }
    return typed;
}

// The formats of the cells, made once per font size and kind: a date shows
// as the journal writes it.
class TCellFormats {
public:
    explicit TCellFormats(lxw_workbook* Book) : FBook(Book) {}
    lxw_format* For(double Size, bool Date)
    {
        // Null tells the library to use the default format. A date needs a format even at the
        // default size, or it would show as a bare serial number.
        if (Size <= 0 && !Date)
            return nullptr;
        // A new key inserts a null pointer, and the reference lets the code below fill that map
        // entry in place. The workbook owns the formats, so they are valid only until it is
        // closed.
        lxw_format*& format = FFormats[{Size, Date}];
        if (!format) {
            format = workbook_add_format(FBook);
            if (Size > 0)
                format_set_font_size(format, Size);
            if (Date)
                format_set_num_format(format, "yyyy-mm-dd");
        }
        return format;
    }

private:
    lxw_workbook* FBook;
    std::map<std::pair<double, bool>, lxw_format*> FFormats;
};

lxw_error WriteCell(lxw_worksheet* Sheet, lxw_row_t Row, lxw_col_t Column, const String& Text, double FontSize,
                    TCellFormats& Formats)
{
    TTypedValue typed = AsTyped(Text);
    switch (typed.Kind) {
    case TTypedValue::AsNumber:
        return worksheet_write_number(Sheet, Row, Column, typed.Number, Formats.For(FontSize, false));
    case TTypedValue::AsDate:
        return worksheet_write_datetime(Sheet, Row, Column, &typed.Date, Formats.For(FontSize, true));
    case TTypedValue::AsText:
        break;
    }
    return worksheet_write_string(Sheet, Row, Column, Text.toUtf8().constData(), Formats.For(FontSize, false));
}

} // namespace

void RegisterSpreadsheetApplication()
{
    RegisterOleObject(QString::fromLatin1(SExcelProgId), [] { return std::make_shared<TSpreadsheetApplication>(); });
}

namespace {
// Runs the registration during static initialisation; the constant exists only to carry that call.
const bool Registered = (RegisterSpreadsheetApplication(), true);
}

Integer TextWidthUnits(const String& Text)
{
    Integer units = 0;
    // Converting to UCS-4 joins surrogate pairs, so a character outside the basic plane is counted
    // once. "AB中" gives 1 + 1 + 2 = 4.
    for (char32_t c : Text.toUcs4())
        units += IsWide(c) ? 2 : 1;
    return units;
}

// ---------------------------------------------------------------------------
// TSpreadsheetSheet

TSpreadsheetSheet::TCell& TSpreadsheetSheet::Cell(Integer Row, Integer Column)
{
    // Checked before the map access, which creates a missing cell. The limits also keep the later
    // conversions to the library's row and column types in range.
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
    // Both ends, 1 and 409, are accepted. A rejected size raises before Cell is called, so it adds
    // no empty cell to the map.
    if (size < 1 || size > 409)
        RaiseSpreadsheetError(QStringLiteral("Unable to set the Size property of the Font class"));
    Cell(Row, Column).FontSize = size;
}

void TSpreadsheetSheet::AutoFitColumns()
{
    // Widths are rebuilt from nothing, so a column whose texts have been emptied loses its old
    // width. Values set afterwards have no effect until the next call.
    FColumnWidths.clear();
    for (const auto& [position, cell] : FCells) {
        if (cell.Value.isEmpty())
            continue;
        double& width = FColumnWidths[position.second];
        // A new entry starts at 0 and grows to the widest text: 4 and then 9 units give 9, while
        // 300 units are cut to 255.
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
    // Closes the handle before the library opens the path itself. The object still removes its
    // file when destroyed, so an exception from WriteXlsx leaves no partial file.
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
    // The first error is kept and later writes are skipped instead of raising at once, because
    // workbook_close must still run to free the book.
    lxw_error error = LXW_NO_ERROR;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    TCellFormats formats(book);
    // The maps count from 1 and the library from 0, so column 3 is written as 2.
    for (const auto& [column, width] : FColumnWidths)
        if (error == LXW_NO_ERROR)
            error = worksheet_set_column(sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
    for (const auto& [position, cell] : FCells)
        if (error == LXW_NO_ERROR)
            error = WriteCell(sheet, lxw_row_t(position.first - 1), lxw_col_t(position.second - 1), cell.Value,
                              cell.FontSize, formats);
    // The writer prints numbers in the thread's locale: the file takes the
    // C locale's decimal point, whatever the user's.
    const locale_t cNumbers = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    // Changes the locale of this thread only, and must be in force during workbook_close, which
    // produces the file's XML. With a decimal comma, 1.5 would otherwise be printed as "1,5".
    const locale_t former = cNumbers ? uselocale(cNumbers) : locale_t(0);
    // Closing frees the workbook; it writes the file even after a failed
    // cell, which the caller's temporary file then takes away.
    const lxw_error closed = workbook_close(book);
    // The former locale is restored before the other is freed, since a locale in use must not be
    // freed, and before the checks below can raise.
    if (cNumbers) {
        uselocale(former);
        freelocale(cNumbers);
    }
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
    // Drops the application's references; a workbook or sheet still held by a wrapper lives on.
    FWorkbooks.clear();
}
