// A data grid over six records for the export tests: ID (integer), NAME
// (string, ASCII and Chinese, a quote and a semicolon), DAY (date, its
// column hidden), AMT (float with Nulls), PIC (blob, no column) and WHO
// (integer key shown through a lookup column), with two footer rows.
#pragma once

#include "DBGridQz.h"
#include "DBGridQzImpExp.h"
#include "GuiDriver.h"
#include "MemDataSet.h"

#include <QStringList>

#include <memory>

// Shows a form holding a grid bound to an in-memory data set, then turns that grid into bytes
// through whichever writer class a test names. The constructor fills and opens both data sets,
// sets up columns, lookup and footers, binds and shows the grid, and last collects one bookmark
// string per record. Text builds on Export, so both go through the same stream path. Form must
// stay declared before Grid, whose initializer passes Form as owner.
struct ExportFixture {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TMemDataSet> People{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TDBGridQz* Grid = new TDBGridQz(Form.get());
    std::vector<String> Bookmarks;

    ExportFixture()
    {
        People->AddColumn("ID", ftInteger);
        People->AddColumn("NAME", ftString, 10);
        People->AddRow({Variant(1), Variant("张三")});
        People->AddRow({Variant(2), Variant("li")});
        People->Open();

        Data->AddColumn("ID", ftInteger);
        Data->AddColumn("NAME", ftString, 20);
        Data->AddColumn("DAY", ftDate);
        Data->AddColumn("AMT", ftFloat);
        Data->AddColumn("PIC", ftBlob);
        Data->AddColumn("WHO", ftInteger);
        // The length 3 is given because the literal begins with a zero byte, where a terminator
        // scan would stop at once.
        const QString blob = QString::fromLatin1(QByteArray("\x00\x01\xff", 3));
        Data->AddRow({Variant(1), Variant("alpha"), VarFromDateTime(45356), Variant(1.5), Variant(blob), Variant(1)});
        Data->AddRow({Variant(2), Variant("早餐"), VarFromDateTime(45357), Null(), Null(), Variant(2)});
        Data->AddRow({Variant(3), Variant("x\"y"), VarFromDateTime(45358), Variant(2.25), Null(), Variant(1)});
        // AMT and WHO are both Null here, so this row has neither an amount to add nor a key to
        // look up.
        Data->AddRow({Variant(4), Variant("a;b"), VarFromDateTime(45359), Null(), Null(), Null()});
        Data->AddRow({Variant(5), Variant(""), VarFromDateTime(45360), Variant(0.1), Null(), Variant(2)});
        Data->AddRow({Variant(-6), Variant("末"), VarFromDateTime(45361), Variant(0.2), Null(), Variant(1)});
        Data->Open();
        Source->SetDataSet(Data.get());

        // PIC is left out, so column indexes part from field positions: Column(4) is WHO, which is
        // the sixth field.
        const char* fields[] = {"ID", "NAME", "DAY", "AMT", "WHO"};
        const char* captions[] = {"编号", "名称", "日期", "金额", "经办人"};
        for (int i = 0; i < 5; ++i) {
            TColumnQz* column = Grid->GetColumns()->Add();
            column->SetFieldName(fields[i]);
            column->GetTitle()->SetCaption(QString::fromUtf8(captions[i]));
        }
        Column(2)->SetVisible(false);
        // The value of WHO is matched against ID in People and NAME is displayed, so a stored 2
        // shows as "li".
        TDBGridColumnLookupDataQz* lookup = Column(4)->GetLookupParams();
        lookup->SetKeyFieldNames("WHO");
        lookup->SetLookupDataSet(People.get());
        lookup->SetLookupKeyFieldNames("ID");
        lookup->SetLookupDisplayFieldName("NAME");

        Grid->SetFooterRowCount(2);
        TColumnFooterQz* label = Column(0)->GetFooters()->Add();
        label->SetValueType(fvtStaticText);
        label->SetValue(QStringLiteral("合计"));
        // A footer without type or value, so that this column too has one for each of the two
        // footer rows.
        Column(0)->GetFooters()->Add();
        Column(3)->GetFooters()->Add()->SetValueType(fvtSum);
        Column(3)->GetFooters()->Add()->SetValueType(fvtCount);

        Form->SetBounds(0, 0, 500, 300);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 480, 280);
        Grid->SetDataSource(Source.get());
        Form->Show();
        Driver.ProcessEvents();
        // Bookmarks[0] belongs to record 1, which is why Row subtracts one. The walk ends at Eof,
        // hence the return to the first record afterwards.
        for (Data->First(); !Data->GetEof(); Data->Next())
            Bookmarks.push_back(BookmarkToString(Data->GetBookmark()));
        Data->First();
    }
    // Runs before the members are destroyed, so the selection is emptied while the data set is
    // still there.
    ~ExportFixture() { Grid->GetDataSelection()->Clear(); }

    TColumnQz* Column(Integer Index) { return Grid->GetColumns()->GetColumn(Index); }
    // The bookmark string of record N (1-based).
    String Row(int N) { return Bookmarks.at(N - 1); }

    // The whole output of one export.
    QByteArray Export(TClass Writer, bool WholeGrid = false)
    {
        TMemoryStream stream;
        WriteGridAs(Writer, Grid, &stream, WholeGrid);
        // Copies the bytes with an explicit size, since the stream's memory ends with this call
        // and binary output may contain zeros.
        return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    }
    // The text export decoded from code page 936.
    QString Text(bool WholeGrid = false) { return AnsiToString(Export(TDBGridQzExportAsText::StaticClass(), WholeGrid)); }
};
