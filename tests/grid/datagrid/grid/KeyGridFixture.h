// A data grid on a shown form over twenty records, driven by keys through
// the test driver. The incremental-search operations it reaches are
// recorded, the edit actions and the row panel's cell rectangle are the
// test's.
#pragma once

#include "DBGridQzGrid.h"
#include "DBGridQzFilterEdit.h"
#include "GuiDriver.h"
#include "MemDataSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable strings in test failures.
inline void PrintTo(const QString& Text, std::ostream* Out) { *Out << '"' << Text.toStdString() << '"'; }

class TKeyGridQz : public TCustomDBGridQz {
    T_CLASS(TKeyGridQz, TCustomDBGridQz)
public:
    using TCustomDBGridQz::TCustomDBGridQz;

    std::vector<String> Searches;
    bool Searching = false;
    TGridEditActionsQz Actions;
    bool RowPanel = false;
    TRect PanelCell;

    bool GetInIncSearch() override { return Searching; }
    void StopInplaceSearch() override
    {
        Searches.push_back(QStringLiteral("Stop"));
        Searching = false;
    }
    void IncrementalSearch(const String& Text, Integer TimeOut, Integer Mode) override
    {
        Searches.push_back(QStringLiteral("Step(%1,%2,%3)").arg(Text).arg(TimeOut).arg(Mode));
        Searching = true;
    }
    void ShowFindDialog(const String& Text, const String&, bool Option) override
    {
        Searches.push_back(QStringLiteral("Find(%1,%2)").arg(Text).arg(Option));
    }
    TGridEditActionsQz GetEditActions() override { return Actions; }
    bool IsRowPanelActive() override { return RowPanel; }
    TRect GetRowPanelCellRect(TColumnQz*) override { return PanelCell; }
};

// Records N 1..20 with NAME "r<N>", AMOUNT N + 0.5 and FLAG (true for even
// N); one column per field after the indicator.
struct KeyGridForm {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TKeyGridQz* Grid = nullptr;

    KeyGridForm()
    {
        Data->AddColumn("N", ftInteger);
        Data->AddColumn("NAME", ftString, 20);
        Data->AddColumn("AMOUNT", ftFloat);
        Data->AddColumn("FLAG", ftBoolean);
        for (int n = 1; n <= 20; ++n)
            Data->AddRow({Variant(n), Variant(QStringLiteral("r%1").arg(n)), Variant(n + 0.5), Variant(n % 2 == 0)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 420, 240);
        Grid = new TKeyGridQz(Form.get());
        for (const char* name : {"N", "NAME", "AMOUNT", "FLAG"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 200);
        Grid->SetDataSource(Source.get());
        Grid->SetColCount(std::max(Grid->GetColCount(), Integer(5)));
        Form->Show();
        Driver.ProcessEvents();
        Grid->SetFocus();
        Driver.ProcessEvents();
    }

    void Press(Word Key, TShiftState Shift = {})
    {
        Driver.PressKey(Key, Shift);
        Driver.ProcessEvents();
    }
    void Type(const String& Text)
    {
        Driver.TypeText(Text);
        Driver.ProcessEvents();
    }
    Integer Record() const { return Data->GetRecNo(); }
    Integer Column() const { return Grid->GetSelectedIndex(); }
    // Makes record N and data column Col current.
    void GoTo(Integer N, Integer Col = 0)
    {
        Data->SetRecNo(N);
        Grid->FocusDataColumn(Col);
        Driver.ProcessEvents();
    }
    void SetOptions(TDBGridOptions Add, TDBGridOptions Remove = {})
    {
        Grid->SetOptions((Grid->GetOptions() + Add) - Remove);
    }
    void SetOptionsQz(TDBGridQzOptions Add, TDBGridQzOptions Remove = {})
    {
        Grid->SetOptionsQz((Grid->GetOptionsQz() + Add) - Remove);
    }
    TField* Field(const char* Name) { return Data->FieldByName(QString::fromLatin1(Name)); }
};
