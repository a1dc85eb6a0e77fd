// A data grid over three records for the import tests: A (integer) and B
// (string) shown, CITY (integer key shown through a lookup column over five
// cities) and KIND (string behind a pick list with a key list), both hidden
// until a test shows them.
#pragma once

#include "DBGridQz.h"
#include "DBGridQzImpExp.h"
#include "DBGridQzSelection.h"
#include "GuiDriver.h"
#include "MemDataSet.h"

#include <QStringList>

#include <memory>

struct ImportFixture {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TMemDataSet> Cities{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TDBGridQz* Grid = new TDBGridQz(Form.get());
    std::vector<String> Bookmarks;

    // CityNames in record order, keys 1, 2, ...
    explicit ImportFixture(QStringList CityNames = {u"北京"_qs, u"北京市"_qs, u"上海"_qs, u"a%c"_qs, u"abc"_qs})
    {
        Cities->AddColumn("ID", ftInteger);
        Cities->AddColumn("NAME", ftWideString, 10);
        for (int i = 0; i < CityNames.size(); ++i)
            Cities->AddRow({Variant(i + 1), Variant(CityNames[i])});
        Cities->Open();

        Data->AddColumn("A", ftInteger);
        Data->AddColumn("B", ftString, 20);
        Data->AddColumn("CITY", ftInteger);
        Data->AddColumn("KIND", ftString, 5);
        Data->AddRow({Variant(1), Variant("x"), Null(), Null()});
        Data->AddRow({Variant(2), Variant("y"), Null(), Null()});
        Data->AddRow({Variant(3), Variant("z"), Null(), Null()});
        Data->Open();
        Source->SetDataSet(Data.get());

        for (const char* name : {"A", "B", "CITY", "KIND"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        TDBGridColumnLookupDataQz* lookup = Column(2)->GetLookupParams();
        lookup->SetKeyFieldNames("CITY");
        lookup->SetLookupDataSet(Cities.get());
        lookup->SetLookupKeyFieldNames("ID");
        lookup->SetLookupDisplayFieldName("NAME");
        Column(3)->GetPickList()->SetText(u"收入\n支出"_qs);
        Column(3)->GetKeyList()->SetText(u"I\nO"_qs);
        Column(2)->SetVisible(false);
        Column(3)->SetVisible(false);

        Form->SetBounds(0, 0, 500, 300);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 480, 280);
        Grid->SetDataSource(Source.get());
        Form->Show();
        Driver.ProcessEvents();
        for (Data->First(); !Data->GetEof(); Data->Next())
            Bookmarks.push_back(BookmarkToString(Data->GetBookmark()));
        Data->First();
    }
    ~ImportFixture() { Grid->GetDataSelection()->Clear(); }

    TColumnQz* Column(Integer Index) { return Grid->GetColumns()->GetColumn(Index); }
    // The bookmark string of record N (1-based).
    String Row(int N) { return Bookmarks.at(N - 1); }

    // Every record as its fields' texts joined by commas.
    QStringList Records(const QStringList& Fields = {"A", "B"})
    {
        QStringList records;
        const TBookmark here = Data->GetBookmark();
        for (Data->First(); !Data->GetEof(); Data->Next()) {
            QStringList values;
            for (const QString& name : Fields)
                values << Data->FieldByName(name)->GetAsString();
            records << values.join(',');
        }
        if (Data->BookmarkValid(here))
            Data->GotoBookmark(here);
        return records;
    }

    // Reads Bytes through Reader into the grid.
    void Read(TClass Reader, const QByteArray& Bytes, bool WholeGrid = false)
    {
        TMemoryStream stream;
        stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
        stream.SetPosition(0);
        ReadGridAs(Reader, Grid, &stream, WholeGrid);
    }
};

// Text as the text reader takes it (code page 936) or as the Unicode
// reader takes it (UTF-16LE).
inline QByteArray AnsiBytes(const QString& Text)
{
    return StringToAnsi(Text);
}

inline QByteArray WideBytes(const QString& Text)
{
    return QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}
