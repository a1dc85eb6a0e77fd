// A shown data grid over an in-memory table of ten records; the grid keeps
// its grouping tree up to date from the table's data-rows notifications.
#pragma once

#include "DBGridQzColumns.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"
#include "GridFormFixture.h"
#include "IDBGridGroupedRowsQz.h"
#include "MemTableFixtures.h"

#include <memory>

// A grid that counts what grouping asks of it.
class TGroupingGridQz : public TDBGridQz {
    T_CLASS(TGroupingGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    using TDBGridQz::GetCellBorderParams;
    // The three counters run from construction and nothing here resets them, so showing the form
    // may already have raised them. A test of a single step zeroes them first or compares with a
    // value read before the step.
    int LayoutCalls = 0;
    int TreeChanges = 0;
    int SortMarkings = 0;
    void GroupingLayoutChanged() override
    {
        ++LayoutCalls;
        TDBGridQz::GroupingLayoutChanged();
    }
    void GroupDataTreeChanged() override
    {
        ++TreeChanges;
        TDBGridQz::GroupDataTreeChanged();
    }
    // Counts without calling the inherited method, unlike the two overrides above, so whatever the
    // base grid does at this point does not happen here.
    void SortMarkingChanged() override { ++SortMarkings; }
};

// Members are destroyed in reverse order: the source, then the table, then the form. The form is
// the grid's Owner and frees it, which is why Grid is a plain pointer.
struct GroupedGrid {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<FakeMemTable> Data{new FakeMemTable(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TGroupingGridQz* Grid = nullptr;

    // NAME string, QTY integer, CAT string with Nulls, AMOUNT float, MEMO
    // Chinese text.
    GroupedGrid()
    {
        Data->AddColumn("NAME", ftString, 20);
        Data->AddColumn("QTY", ftInteger);
        Data->AddColumn("CAT", ftString, 20);
        Data->AddColumn("AMOUNT", ftFloat);
        Data->AddColumn("MEMO", ftString, 20);
        const Variant null = Null();
        // By CAT the records fall into A (0, 3, 6, 7), B (2, 4, 8) and Null (1, 5, 9). AMOUNT is
        // Null in records 2 and 7, so A sums to 12.5 and B to 10.5. Changing a row shifts these
        // record indexes and totals.
        const struct {
            const char* Name;
            int Qty;
            Variant Cat;
            Variant Amount;
            const char* Memo;
        } rows[] = {
            {"Rent", 5, Variant("A"), Variant(2.0), "房租"},   {"Food", 1, null, Variant(3.0), "伙食"},
            {"Rent", 3, Variant("B"), null, "房租"},           {"Tax", 5, Variant("A"), Variant(10.0), "税"},
            {"Food", 3, Variant("B"), Variant(4.5), "伙食"},   {"Rent", 1, null, Variant(1.0), "房租"},
            {"Bus", 5, Variant("A"), Variant(0.5), "车费"},    {"Tax", 3, Variant("A"), null, "税"},
            {"Food", 5, Variant("B"), Variant(6.0), "伙食"},   {"Bus", 1, null, Variant(1.5), "车费"},
        };
        for (const auto& row : rows)
            Data->AddRow({Variant(String(row.Name)), Variant(row.Qty), row.Cat, row.Amount,
                          Variant(String::fromUtf8(row.Memo))});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 420, 260);
        Grid = new TGroupingGridQz(Form.get());
        for (const char* field : {"NAME", "QTY", "CAT", "AMOUNT", "MEMO"})
            Grid->GetColumns()->Add()->SetFieldName(field);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 240);
        Grid->SetDataSource(Source.get());
        Form->Show();
        // Handles the events queued by showing the form, so that a test starts from a settled
        // grid.
        Driver.ProcessEvents();
    }

    TDBGridQzDataGroupsQz* Grouping() { return Grid->GetDataGrouping(); }
    TGridGroupDataTreeQz* Tree() { return Grouping()->GetGroupDataTree(); }
    // Answers nullptr for a field without a column. AddLevel uses the answer unchecked, so its
    // field must be one of the five above.
    TColumnQz* Column(const char* Field)
    {
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            if (Grid->GetColumns()->GetColumn(i)->GetFieldName() == Field)
                return Grid->GetColumns()->GetColumn(i);
        return nullptr;
    }
    TDBGridQzDataGroupLevelQz* AddLevel(const char* Field, TSortOrderQz Order = soAscQz)
    {
        TDBGridQzDataGroupLevelQz* level = Grouping()->GetGroupLevels()->Add();
        level->SetSortOrder(Order);
        // A level refers to its column by design name, not by field name. A null Field gives a
        // level with an empty column name.
        level->SetColumnName(Field ? Column(Field)->GetDesignName() : String());
        return level;
    }
    // Switches grouping on with every group expanded.
    void Group()
    {
        // Set before activation, so that the groups already start expanded when grouping is
        // switched on.
        Grouping()->SetDefaultStateExpanded(true);
        Grouping()->SetActive(true);
    }
};

// The tree below Node: a group row as key(children), a data row as its
// record index, a footer row as F; Null keys show as "null".
inline String TreeShape(TGroupDataTreeNodeQz* Node)
{
    // Node itself is not shown, and a node without children gives an empty string. A group A over
    // records 0 and 3 with a footer reads "A(0 3 F)".
    QStringList parts;
    for (Integer i = 0; i < Node->ChildCount(); ++i) {
        TGroupDataTreeNodeQz* child = Node->Child(i);
        switch (child->GetNodeType()) {
        case dntDataRecordQz:
            parts << QString::number(child->GetRecordIndex());
            break;
        case dntDataGroupQz:
            // Null is tested first because VarToStr turns it into an empty string, which would
            // look like a group with an empty key.
            parts << (VarIsNull(child->GetKeyValue()) ? String("null") : VarToStr(child->GetKeyValue())) + "(" +
                         TreeShape(child) + ")";
            break;
        case dntDataGroupFooterQz:
            parts << "F";
            break;
        }
    }
    return parts.join(' ');
}
