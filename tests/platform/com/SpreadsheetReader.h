// Reads a written .xlsx file back with an outside reader (python3 with
// openpyxl, the Debian package that scripts/setup installs) so that tests
// check what other programs see, not what the writer meant to write.
#pragma once

#include "System.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <vector>

struct TReadCell {
    QJsonValue Value; // null for an empty cell; a date as "yyyy-mm-dd"
    String Type;      // openpyxl's data type: "s" text, "n" number or empty, "d" date, "f" formula
    String Number;    // a number's shortest decimal text that reads back as it ("12.5", "20160501")
    String Format;    // the cell's number format ("General", "yyyy-mm-dd")
    double FontSize = 0;
};

struct TReadSheet {
    Integer SheetCount = 0;
    std::vector<std::vector<TReadCell>> Rows; // every row up to the last used one, all columns
    std::vector<double> Widths;               // column widths, 0 where none was set
    String Error;                             // the reader's complaint, empty on success
};

inline TReadSheet ReadSpreadsheet(const String& FileName)
{
    static const char* const script = R"(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
with open(sys.argv[1], 'rb') as f:
    wb = openpyxl.load_workbook(f)
ws = wb.worksheets[0]
def cell(c):
    v = c.value
    number = isinstance(v, (int, float)) and not isinstance(v, bool)
    if hasattr(v, 'isoformat'):
        v = v.date().isoformat()
    return {'v': v, 'n': repr(c.value) if number else '', 't': c.data_type, 'f': c.number_format, 'size': c.font.sz}
rows = []
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column):
    rows.append([cell(c) for c in row])
widths = []
for i in range(1, ws.max_column + 1):
    letter = get_column_letter(i)
    dim = ws.column_dimensions[letter] if letter in ws.column_dimensions else None
    widths.append(dim.width if dim is not None and dim.customWidth else 0)
print(json.dumps({'sheets': len(wb.worksheets), 'rows': rows, 'widths': widths}))
)";
    TReadSheet sheet;
    QProcess reader;
    // The system interpreter: the one the Debian package installs into.
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), FileName});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        sheet.Error = QString::fromUtf8(reader.readAllStandardError());
        if (sheet.Error.isEmpty())
            sheet.Error = QStringLiteral("the reader did not finish");
        return sheet;
    }
    const QJsonObject root = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    sheet.SheetCount = root.value(QStringLiteral("sheets")).toInt();
    for (const QJsonValue& row : root.value(QStringLiteral("rows")).toArray()) {
        std::vector<TReadCell> cells;
        for (const QJsonValue& cell : row.toArray()) {
            const QJsonObject o = cell.toObject();
            cells.push_back({o.value(QStringLiteral("v")), o.value(QStringLiteral("t")).toString(),
                             o.value(QStringLiteral("n")).toString(), o.value(QStringLiteral("f")).toString(),
                             o.value(QStringLiteral("size")).toDouble()});
        }
        sheet.Rows.push_back(std::move(cells));
    }
    for (const QJsonValue& width : root.value(QStringLiteral("widths")).toArray())
        sheet.Widths.push_back(width.toDouble());
    return sheet;
}
