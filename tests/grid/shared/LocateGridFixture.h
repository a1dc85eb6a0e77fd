// A shown data grid over five records for the text search: NAME (ASCII and
// Chinese), AMOUNT with a thousands-separator display format and a Null,
// NOTE, and a blob column DATA.
//
//   rec  NAME    AMOUNT           NOTE
//   1    pen     1,234.50         red ink
//   2    ABC     5.00             abc
//   3    钢笔    (Null)           pen holder
//   4    ink     1,000,000.00     蓝色
//   5    paper   12.00            pen
#pragma once

#include "DBGridQzColumns.h"
#include "DBGridQzGrid.h"
#include "Forms.h"
#include "GuiDriver.h"
#include "MemDataSet.h"

#include <memory>

struct LocateGrid {
    TGuiDriver Driver;
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TDBGridQz* Grid = new TDBGridQz(Form.get());

    LocateGrid()
    {
        Data->AddColumn("NAME", ftWideString, 20);
        Data->AddColumn("AMOUNT", ftFloat);
        Data->AddColumn("NOTE", ftWideString, 20);
        Data->AddColumn("DATA", ftBlob);
        const Variant blob(QStringLiteral("pen"));
        Data->AddRow({Variant("pen"), Variant(1234.5), Variant("red ink"), blob});
        Data->AddRow({Variant("ABC"), Variant(5.0), Variant("abc"), blob});
        Data->AddRow({Variant(QStringLiteral("钢笔")), Null(), Variant("pen holder"), blob});
        Data->AddRow({Variant("ink"), Variant(1000000.0), Variant(QStringLiteral("蓝色")), blob});
        Data->AddRow({Variant("paper"), Variant(12.0), Variant("pen"), blob});
        Data->Open();
        Data->First();
        Source->SetDataSet(Data.get());
        for (const char* name : {"NAME", "AMOUNT", "NOTE", "DATA"}) {
            TColumnQz* column = Grid->GetColumns()->Add();
            column->SetFieldName(name);
            column->GetTitle()->SetCaption(name);
        }
        Grid->GetColumns()->GetColumn(1)->SetDisplayFormat("#,##0.00");
        Form->SetBounds(0, 0, 480, 260);
        Grid->SetBounds(0, 0, 460, 220);
        Grid->SetParent(Form.get());
        Grid->SetDataSource(Source.get());
        Form->Show();
        Driver.ProcessEvents();
    }
    ~LocateGrid() { Grid->SetDataSource(nullptr); }

    // Makes record RecNo (1-based) and column Col current.
    void GoTo(Integer RecNo, Integer Col)
    {
        Data->SetRecNo(RecNo);
        Grid->SetSelectedIndex(Col);
    }
    Integer RecNo() const { return Data->GetRecNo(); }
    Integer Col() const { return Grid->GetSelectedIndex(); }
};
