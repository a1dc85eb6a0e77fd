// A shown data grid over a data set of NAME (string) and AMOUNT (float),
// searching through a behaviour centre of its own whose locate hook scans
// NAME the way the grid text search would, and logs every request.
#pragma once

#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSearch.h"
#include "DBGridQzToolCtrls.h"
#include "GridFormFixture.h"
#include "MemTableFixtures.h"

#include <memory>
#include <vector>

struct LocateRequest {
    String FieldName;
    String Text;
    TTextSearchOptionsQz Options;
    TTextSearchDirectionQz Direction;
    TTextSearchMatchQz Matching;
};

template <class TData = TMemDataSet, class TGrid = TDBGridQz>
struct SearchGrid {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TData> Data{new TData(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TDBGridQzCenter Centre;
    std::vector<LocateRequest> Requests;
    TGrid* Grid = nullptr;

    explicit SearchGrid(const std::vector<String>& Names)
    {
        Data->AddColumn("NAME", ftString, 20);
        Data->AddColumn("AMOUNT", ftFloat);
        double amount = 1;
        for (const String& name : Names)
            Data->AddRow({Variant(name), Variant(amount++)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 420, 260);
        Grid = new TGrid(Form.get());
        for (const char* field : {"NAME", "AMOUNT"})
            Grid->GetColumns()->Add()->SetFieldName(field);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 240);
        Grid->SetDataSource(Source.get());
        // The indicator and one grid column per data column.
        Grid->SetColCount(std::max(Grid->GetColCount(), Integer(3)));
        Grid->SetCenter(&Centre);
        Centre.OnLocateText = [this](TCustomDBGridQz*, const String& FieldName, const String& Text,
                                     TTextSearchOptionsQz Options, TTextSearchDirectionQz Direction,
                                     TTextSearchMatchQz Matching, TTreeSearchRangeQz) {
            Requests.push_back({FieldName, Text, Options, Direction, Matching});
            return Locate(Text, Options, Direction);
        };
        Form->Show();
        Driver.ProcessEvents();
        Grid->UpdateRowCount();
        Driver.ProcessEvents();
    }

    ~SearchGrid() { Grid->SetCenter(DBGridDefaultCenter); }

    // The first record from the start (2), after (1) or before (0) the
    // current one whose NAME begins with Text.
    bool Locate(const String& Text, TTextSearchOptionsQz Options, TTextSearchDirectionQz Direction)
    {
        const Qt::CaseSensitivity cs = Options & tsoCaseInsensitiveQz ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const Integer count = Data->GetRecordCount();
        const Integer current = Data->GetRecNo();
        const Integer step = Direction == tsdUpQz ? -1 : 1;
        Integer recNo = Direction == tsdAllQz ? 1 : current + step;
        for (; recNo >= 1 && recNo <= count; recNo += step) {
            const String name = VarToStr(Data->StoredRow(recNo - 1)[0]);
            if (name.startsWith(Text, cs)) {
                Data->SetRecNo(recNo);
                return true;
            }
        }
        return false;
    }

    String Name() { return Data->FieldByName("NAME")->GetAsString(); }
};
