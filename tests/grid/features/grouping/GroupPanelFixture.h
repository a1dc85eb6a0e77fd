// A shown data grid over an in-memory table of ten records, grouped by
// nothing yet, with its grouping panel above the titles; the user drags
// titles and chips with the test driver.
#pragma once

#include "DBGridQzColumns.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzGrouping.h"
#include "GuiDriver.h"
#include "IDBGridGroupPanelViewQz.h"
#include "MemTableFixtures.h"
#include "SysUtils.h"

#include <memory>

// A Middle East system locale for the test's span: only there does the
// grid read right to left.
struct RightToLeftLocale {
    RightToLeftLocale() { SysLocale.MiddleEast = true; }
    ~RightToLeftLocale() { SysLocale = TSysLocale(); }
};

// A grid that counts the panel's presses and the chip drags it starts, as
// a descendant overriding them sees them.
class TPanelGridQz : public TDBGridQz {
    T_CLASS(TPanelGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    int PanelPresses = 0;
    int LevelMoves = 0;
    void GroupPanelMouseDown(TShiftState Shift, Integer X, Integer Y) override
    {
        ++PanelPresses;
        TDBGridQz::GroupPanelMouseDown(Shift, X, Y);
    }
    void StartGroupLevelMove(TShiftState Shift, Integer X, Integer Y) override
    {
        ++LevelMoves;
        TDBGridQz::StartGroupLevelMove(Shift, X, Y);
    }
};

struct PanelGrid {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<FakeMemTable> Data{new FakeMemTable(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TPanelGridQz* Grid = nullptr;

    // Two keys CAT and NAME, an AMOUNT summed by the group footer, and a
    // picture PIC that cannot be grouped.
    explicit PanelGrid(TBiDiMode BiDiMode = bdLeftToRight)
    {
        Data->AddColumn("CAT", ftString, 20);
        Data->AddColumn("NAME", ftString, 20);
        Data->AddColumn("AMOUNT", ftFloat);
        Data->AddColumn("PIC", ftBlob);
        const char* rows[][2] = {{"A", "Rent"}, {"B", "Food"}, {"A", "Tax"},  {"B", "Rent"}, {"A", "Food"},
                                 {"C", "Bus"},  {"B", "Tax"},  {"C", "Rent"}, {"A", "Bus"},  {"C", "Food"}};
        double amount = 1.5;
        for (const auto& row : rows) {
            Data->AddRow({Variant(String(row[0])), Variant(String(row[1])), Variant(amount), Null()});
            amount += 1;
        }
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 460, 300);
        Grid = new TPanelGridQz(Form.get());
        Grid->SetBiDiMode(BiDiMode);
        Grid->SetBorderStyle(bsNone);
        for (const char* field : {"CAT", "NAME", "AMOUNT", "PIC"})
            Grid->GetColumns()->Add()->SetFieldName(field);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 440, 280);
        Grid->SetDataSource(Source.get());
        TGridDataGroupFooterQz* footer = Grouping()->GetFooters()->Add();
        footer->SetVisible(true);
        footer->GetColumnItems()->GetItem(2)->SetValueType(gfvSumQz);
        Grouping()->SetGroupPanelVisible(true);
        Grouping()->SetDefaultStateExpanded(true);
        Grouping()->SetActive(true);
        Form->Show();
        Driver.ProcessEvents();
    }

    TDBGridQzDataGroupsQz* Grouping() { return Grid->GetDataGrouping(); }
    TColumnQz* Column(const char* Field) { return Grid->GetColumns()->GetColumn(Index(Field)); }
    Integer Index(const char* Field)
    {
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            if (Grid->GetColumns()->GetColumn(i)->GetFieldName() == Field)
                return i;
        return -1;
    }
    // The fields of the active levels, outermost first: "CAT NAME".
    String Levels()
    {
        QStringList fields;
        for (Integer i = 0; i < Grouping()->GetActiveLevelCount(); ++i)
            fields << Grouping()->GetActiveLevel(i)->GetColumn()->GetFieldName();
        return fields.join(' ');
    }
    // Groups by a column as the user does: its title dropped right of the
    // last chip.
    void AddLevel(const char* Field)
    {
        const TPoint end = Point(Grid->GetClientWidth() - 5, Grid->Private().GroupPanelView->GetGroupPanelTop() + 4);
        Drag(Title(Field), Grid->UseRightToLeftAlignment() ? Point(5, end.Y) : end);
    }
    // A level's chip on screen (mirrored right to left).
    TRect Chip(Integer Level)
    {
        const TRect chip = Grid->Private().GroupPanelView->GetGroupLevelChipRect(Level);
        if (!Grid->UseRightToLeftAlignment())
            return chip;
        const Integer width = Grid->GetClientWidth();
        return TRect{width - chip.Right, chip.Top, width - chip.Left, chip.Bottom};
    }
    // A point in the upper half of a column's title.
    TPoint Title(const char* Field)
    {
        const TRect cell = Grid->CellRect(Grid->DataToRawColumn(Index(Field)), 0);
        return Point((cell.Left + cell.Right) / 2, cell.Top + 3);
    }
    // A press at From, the pointer dragged to To, released there.
    void Drag(const TPoint& From, const TPoint& To)
    {
        Driver.MouseDown(Grid, From);
        Driver.MouseMove(Grid, Point((From.X + To.X) / 2, (From.Y + To.Y) / 2), {ssLeft});
        Driver.MouseMove(Grid, To, {ssLeft});
        Driver.MouseUp(Grid, To);
        Driver.ProcessEvents();
    }
};
