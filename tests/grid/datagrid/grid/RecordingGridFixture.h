// A data grid that logs which grid operation a key, a click or its editor
// reached, on a shown form over an in-memory table, with an edit beside it
// that can take the focus.
#pragma once

#include "DBGridQzBookmarks.h"
#include "DBGridQzEdit.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSelection.h"
#include "GridFormFixture.h"
#include "Menus.h"
#include "MemTableFixtures.h"
#include "StdCtrls.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

// Readable strings in test failures.
inline void PrintTo(const QString& Text, std::ostream* Out) { *Out << '"' << Text.toStdString() << '"'; }

class TRecordingGridQz : public TCustomDBGridQz {
    T_CLASS(TRecordingGridQz, TCustomDBGridQz)
public:
    using TCustomDBGridQz::TCustomDBGridQz;

    std::vector<String> Log;
    // What the features behind the neutral operations would report.
    bool InIncSearch = false;
    bool FilterDropDownShown = false;
    bool RowPanelActive = false;
    Integer TreeIndent = 0;
    int Repaints = 0;

    // The entries of the log, without the keys handed on and the link's
    // and scroll bars' notices.
    std::vector<String> Calls() const
    {
        std::vector<String> calls;
        for (const String& entry : Log)
            if (!entry.startsWith(QStringLiteral("KeyDown")) && !entry.startsWith(QStringLiteral("LinkActive")) &&
                entry != QStringLiteral("UpdateScrollBars"))
                calls.push_back(entry);
        return calls;
    }

    bool GetInIncSearch() override { return InIncSearch; }
    void StopInplaceSearch() override
    {
        Log.push_back(QStringLiteral("StopInplaceSearch"));
        InIncSearch = false;
    }
    void IncrementalSearch(const String& Text, Integer TimeOut, Integer Mode) override
    {
        Log.push_back(QStringLiteral("IncrementalSearch(%1,%2,%3)").arg(Text).arg(TimeOut).arg(Mode));
        InIncSearch = true;
    }
    void ShowFindDialog(const String& Text, const String& FieldName, bool Option) override
    {
        Log.push_back(QStringLiteral("ShowFindDialog(%1,%2,%3)").arg(Text, FieldName).arg(Option));
    }
    // Fills the indent's first strip in the brush colour.
    void PaintTreeIndent(TCanvas* Canvas, const TRect& Rect, bool, bool) override
    {
        Log.push_back(QStringLiteral("PaintTreeIndent"));
        Canvas->FillRect(TRect{Rect.Left, Rect.Top, Rect.Left + 18, Rect.Bottom});
    }
    bool IsFilterDropDownShown() override { return FilterDropDownShown; }
    void CloseFilterDropDown(bool Accept) override
    {
        Log.push_back(QStringLiteral("CloseFilterDropDown(%1)").arg(Accept));
        FilterDropDownShown = false;
    }
    bool IsRowPanelActive() override { return RowPanelActive; }
    Integer GetCellTreeIndent() override { return TreeIndent; }
    void UpdateScrollBars() override
    {
        Log.push_back(QStringLiteral("UpdateScrollBars"));
        TCustomDBGridQz::UpdateScrollBars();
    }
    void LinkActive(bool Value) override
    {
        Log.push_back(QStringLiteral("LinkActive(%1)").arg(Value));
        TCustomDBGridQz::LinkActive(Value);
    }
    void Invalidate() override
    {
        ++Repaints;
        TCustomDBGridQz::Invalidate();
    }
    void CellClick(TColumnQz* Column, TMouseButton Button) override
    {
        Log.push_back(QStringLiteral("CellClick(%1)").arg(Column ? Column->GetFieldName() : String()));
        TCustomDBGridQz::CellClick(Column, Button);
    }
    void DblClick() override
    {
        Log.push_back(QStringLiteral("DblClick"));
        TCustomDBGridQz::DblClick();
    }

    // The grid's own selection and records list, else ones of the test's.
    TDBGridQzSelection* GetDataSelection() override
    {
        if (TDBGridQzSelection* own = TCustomDBGridQz::GetDataSelection())
            return own;
        if (!FTestSelection) {
            FTestSelection = std::make_unique<TDBGridQzSelection>(this);
            FTestSelection->LinkActiveChanged(GetDataLink()->GetActive());
        }
        return FTestSelection.get();
    }
    TBookmarkListQz* GetSelectedRows() override
    {
        if (auto* own = dynamic_cast<TBookmarkListQz*>(TCustomDBGridQz::GetSelectedRows()))
            return own;
        if (!FTestRows)
            FTestRows = std::make_unique<TBookmarkListQz>(this);
        return FTestRows.get();
    }

protected:
    void KeyDown(Word& Key, TShiftState Shift) override
    {
        Log.push_back(QStringLiteral("KeyDown(%1)").arg(ShortCutToText(ShortCut(Key, Shift))));
        TCustomDBGridQz::KeyDown(Key, Shift);
    }

private:
    // The selection goes first: it asks for the records list.
    std::unique_ptr<TBookmarkListQz> FTestRows;
    std::unique_ptr<TDBGridQzSelection> FTestSelection;
};

// A shown form with a recording grid over an in-memory table of NAME
// (string, 20) and AMOUNT (float) with three rows, one column per field,
// editing on, and an edit below it.
template <class TGrid = TRecordingGridQz>
struct RecordingGridFormOf {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<FakeMemTable> Data{new FakeMemTable(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TGrid* Grid = nullptr;
    TEdit* Other = nullptr;

    RecordingGridFormOf()
    {
        Data->AddColumn("NAME", ftString, 20);
        Data->AddColumn("AMOUNT", ftFloat);
        Data->AddRow({Variant("pen"), Variant(1.5)});
        Data->AddRow({Variant("ink"), Variant(2.5)});
        Data->AddRow({Variant("paper"), Variant(3.5)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 400, 220);
        Grid = new TGrid(Form.get());
        for (const char* name : {"NAME", "AMOUNT"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 360, 160);
        Grid->SetDataSource(Source.get());
        // The indicator and one grid column per data column.
        Grid->SetColCount(std::max(Grid->GetColCount(), Integer(3)));
        Other = new TEdit(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(0, 170, 80, 20);
        Form->Show();
        Driver.ProcessEvents();
    }

    // Opens the editor on the data column at Index the way typing F2 in
    // the grid opens it.
    TDBGridInplaceEdit* OpenEditor(Integer Index = 0)
    {
        Grid->SetSelectedIndex(Index);
        Grid->SetFocus();
        Driver.ProcessEvents();
        Grid->ShowEditor();
        Driver.ProcessEvents();
        return dynamic_cast<TDBGridInplaceEdit*>(Grid->GetInplaceEditor());
    }
};

using RecordingGridForm = RecordingGridFormOf<>;
