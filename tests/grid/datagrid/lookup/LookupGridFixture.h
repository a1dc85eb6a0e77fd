// A shown lookup list over 30 records (integer key, Chinese name, memo),
// sequenced or not, for the lookup grid tests.
#pragma once

#include "DBLookupGridsQz.h"
#include "Forms.h"
#include "GuiDriver.h"
#include "MemDataSet.h"

#include <memory>

// A list that does not know its records' order.
class TUnsequencedListQz : public TMemDataSet {
    T_CLASS(TUnsequencedListQz, TMemDataSet)
public:
    using TMemDataSet::TMemDataSet;
    bool IsSequenced() const override { return false; }
};

// The lookup grid with its protected handlers within the tests' reach.
template <class TBase>
class TOpenLookupGrid : public TBase {
public:
    using TBase::TBase;
    using TBase::DrawCell;
    using TBase::KeyDown;
    using TBase::MouseDown;
    using TBase::MouseMove;
    using TBase::MouseUp;
    using TBase::DoMouseWheelDown;
    using TBase::DoMouseWheelUp;
    using TBase::WndProc;
    void Press(Word Key)
    {
        Word key = Key;
        this->KeyDown(key, {});
    }
};

// The name of record Id: a few for the search, then numbered customers.
inline String LookupName(Integer Id)
{
    static const char* const names[] = {"张三", "李四", "王五", "Apple", "apricot", "Banana", "100%", "100x"};
    if (Id >= 1 && Id <= 8)
        return String::fromUtf8(names[Id - 1]);
    if (Id == 9)
        return String::fromUtf8("\xF0\xA0\x80\x80字"); // a character outside the BMP
    if (Id == 10)
        return String(40, u'x');
    return QStringLiteral("客户%1").arg(Id);
}

template <class TGrid = TOpenLookupGrid<TDBLookupGridQz>>
struct LookupListFixture {
    TGuiDriver Driver;
    std::unique_ptr<TMemDataSet> Data;
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TGrid* Grid = nullptr;

    explicit LookupListFixture(bool Sequenced = true, Integer Rows = 8)
        : Data(Sequenced ? new TMemDataSet(nullptr) : new TUnsequencedListQz(nullptr))
    {
        Data->AddColumn("ID", ftInteger);
        Data->AddColumn("NAME", ftWideString, 40);
        Data->AddColumn("NOTE", ftMemo);
        for (Integer id = 1; id <= 30; ++id)
            Data->AddRow({Variant(id), Variant(LookupName(id)), Variant(QStringLiteral("备注%1\n第二行").arg(id))});
        Data->Open();
        Data->FieldByName("NAME")->SetDisplayWidth(12);
        Data->FieldByName("NOTE")->SetDisplayWidth(12);
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 400, 400);
        Grid = new TGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(10, 10, 240, 100);
        Grid->SetKeyFieldNames("ID");
        Grid->SetListFieldNames("NAME");
        Grid->SetDataSourceChecked(Source.get());
        Form->Show();
        Driver.ProcessEvents();
        Grid->SetRowCount(Rows);
        Driver.ProcessEvents();
    }

    Variant CurrentId() { return Data->FieldByName("ID")->GetValue(); }
    // The key row's index among the rows in view, -1 while it is not shown.
    Integer KeyRow() { return Grid->GetKeyRowVisible() ? Grid->GetRow() - Grid->GetTopDataOffset() : -1; }
    // The middle of data row Index (of the special row at -1).
    TPoint RowPoint(Integer Index)
    {
        const TRect r = Grid->CellRect(Grid->GetIndicatorColCount(), Grid->GetTopDataOffset() + Index);
        return TPoint(r.Left + 5, (r.Top + r.Bottom) / 2);
    }
};
