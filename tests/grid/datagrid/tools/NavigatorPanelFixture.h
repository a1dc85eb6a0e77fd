// A data grid on a shown form with the navigator strip switched on beside
// its horizontal bar, over N records (column "N" 1..Count, "Amount" N * 1.5).
#pragma once

#include "DBGridQzBookmarks.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSelection.h"
#include "DBGridQzToolCtrls.h"
#include "GuiDriver.h"
#include "MemDataSet.h"

#include <memory>

// A data grid that can be told its rows are grouped.
class TNavGridQz : public TDBGridQz {
    T_CLASS(TNavGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    bool Grouped = false;
    bool IsGroupingActive() override { return Grouped; }
};

template <class TData = TMemDataSet>
struct NavigatorGrid {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TData> Data{new TData(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TNavGridQz* Grid = new TNavGridQz(Form.get());

    explicit NavigatorGrid(Integer Count = 25, Integer Width = 700, bool RightToLeft = false)
    {
        Data->AddColumn("N", ftInteger);
        Data->AddColumn("Amount", ftFloat);
        for (Integer n = 1; n <= Count; ++n)
            Data->AddRow({Variant(n), Variant(n * 1.5)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, Width + 20, 300);
        Grid->SetParent(Form.get());
        if (RightToLeft)
            Grid->SetBiDiMode(bdRightToLeft);
        Grid->SetBounds(0, 0, Width, 200);
        Grid->SetDataSource(Source.get());
        Grid->GetHorzScrollBar()->GetExtraPanel()->SetVisible(true);
        Form->Show();
        Driver.ProcessEvents();
    }
    TDBGridQzScrollBarPanelControl* Panel() { return Grid->GetHorzScrollBarPanelControl(); }
    TDBGridQzNavigatorPanel* Navigator() { return Panel()->GetNavigator(); }
    TNavButtonQz* Button(TNavigateBtnQz Which) { return Navigator()->GetButton(Which); }
    // The records' bookmarks are marked selected in the grid.
    void Bookmark(std::initializer_list<Integer> RecNos)
    {
        for (Integer n : RecNos) {
            Data->SetRecNo(n);
            Grid->GetSelectedRows()->SetCurrentRowSelected(true);
        }
    }
    TPoint Centre(TControl* Part) { return Point(Part->GetWidth() / 2, Part->GetHeight() / 2); }
};
