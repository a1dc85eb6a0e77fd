// Import into a data grid as a paste reads it: the first byte picks the
// reader (tab-separated text, Unicode text, the interchange stream, or
// text another program put on the clipboard), the rest is the data. The
// grid may append, so every row of the data lands somewhere.
#include "Clipbrd.h"
#include "DBGridQz.h"
#include "DBGridQzImpExp.h"
#include "Dialogs.h"
#include "FuzzInput.h"
#include "GridLibraryQz.h"
#include "MemDataSet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const bool ready = (StartApplication(), InitializeGridLibraryQz(), true);
    (void)ready;
    // Values a field refuses are asked about: the answer is All.
    SetDialogHandler([](TDialogRequest&) { return Integer(mrAll); });
    TForm form(nullptr);
    TMemDataSet table(nullptr);
    table.AddColumn("A", ftInteger);
    table.AddColumn("B", ftString, 8);
    table.AddColumn("C", ftFloat);
    table.AddColumn("D", ftDate);
    table.AddRow({Variant(1), Variant("x"), Variant(1.5), Null()});
    table.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&table);
    auto* grid = new TDBGridQz(&form);
    grid->SetParent(&form);
    grid->SetDataSource(&source);
    grid->SetAllowedOperations({alopInsertQz, alopUpdateQz, alopDeleteQz, alopAppendQz});

    const QByteArray bytes = FuzzBytes(data + 1, size - 1);
    TMemoryStream stream;
    FillStream(stream, data + 1, size - 1);
    try {
        switch (data[0] % 4) {
        case 0: ReadGridAs(TDBGridQzImportAsText::StaticClass(), grid, &stream, false); break;
        case 1: ReadGridAs(TDBGridQzImportAsUnicodeText::StaticClass(), grid, &stream, false); break;
        case 2: ReadGridAs(TDBGridQzImportAsQZDBIF::StaticClass(), grid, &stream, false); break;
        default: {
            auto* offer = new QMimeData();
            offer->setData(QStringLiteral("text/plain"), bytes);
            QGuiApplication::clipboard()->setMimeData(offer);
            PasteGridFromClipboard(grid);
        }
        }
    } catch (const Exception&) {
    }
    SetDialogHandler(nullptr);
    return 0;
}
