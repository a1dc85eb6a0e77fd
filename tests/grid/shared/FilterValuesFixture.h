// A shown data grid with the filter row on, over a table of names (a, b, c,
// O'Neil, an empty name and 张三), amounts and a customer lookup. The name
// column lists its distinct values from the grid's own data set.
#pragma once

#include "DBGridQzCenter.h"
#include "DBGridQzColumns.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "Forms.h"
#include "GuiDriver.h"
#include "MemDataSet.h"

#include <memory>
#include <vector>

// Builds a complete filter-row setup in its constructor: a customer table, a data table with a
// lookup into it, a data source and a grid on a shown form. Tests then reach a column or its
// filter by field name and read Applied to see how often the grid raised its apply event. Members
// are declared in dependency order, so the form and the grid it owns go before the source and the
// data sets they use.
struct FilterValuesForm {
    TGuiDriver Driver;
    std::unique_ptr<TMemDataSet> Customers{new TMemDataSet(nullptr)};
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TDBGridQz* Grid = new TDBGridQz(Form.get());
    Integer Applied = 0;

    FilterValuesForm()
    {
        Customers->AddColumn("ID", ftInteger);
        Customers->AddColumn("NAME", ftWideString, 20);
        Customers->AddRow({Variant(1), Variant("张三")});
        Customers->AddRow({Variant(2), Variant("李四")});
        Customers->Open();

        const std::pair<const char*, TFieldType> columns[] = {
            {"NAME", ftString}, {"AMOUNT", ftFloat}, {"CUST_ID", ftInteger}};
        // Each stored column gets both a column definition and a field object, made before the
        // data set opens; only the string column has a size.
        for (auto [name, type] : columns) {
            Data->AddColumn(name, type, type == ftString ? 20 : 0);
            TField* field = CreateFieldOfType(type, Data.get());
            field->SetFieldName(name);
            field->SetSize(type == ftString ? 20 : 0);
            field->SetDataSet(Data.get());
        }
        // The lookup field has no stored column, so rows carry three values and the customer name
        // is found by matching CUST_ID to ID.
        auto* customer = new TWideStringField(Data.get());
        customer->SetFieldName("CUSTOMER");
        customer->SetFieldKind(fkLookup);
        customer->SetKeyFields("CUST_ID");
        customer->SetLookupDataSet(Customers.get());
        customer->SetLookupKeyFields("ID");
        customer->SetLookupResultField("NAME");
        customer->SetDataSet(Data.get());
        const char* names[] = {"a", "b", "c", "O'Neil", "", "张三"};
        // Amounts rise by 1.5 and customer keys alternate between 1 and 2: i = 3 gives O'Neil, 4.5
        // and key 2, which looks up 李四.
        for (int i = 0; i < 6; ++i)
            Data->AddRow({Variant(QString::fromUtf8(names[i])), Variant(1.5 * i), Variant(i % 2 + 1)});
        Data->Open();
        Source->SetDataSet(Data.get());

        for (const char* name : {"NAME", "AMOUNT", "CUSTOMER"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        // The columns must exist by now, because Filter uses the column it finds without a null
        // check.
        Filter("NAME")->SetListSource(Source.get());
        Grid->GetSTFilter()->SetVisible(true);
        // The handler captures this, so the fixture must stay at its address while the grid can
        // raise the event.
        Grid->OnApplyFilter = [this](TObject*) { ++Applied; };
        Grid->SetBounds(0, 0, 400, 240);
        Grid->SetParent(Form.get());
        Grid->SetDataSource(Source.get());
        Form->SetBounds(0, 0, 420, 260);
        Form->Show();
        Driver.ProcessEvents();
    }
    TColumnQz* Column(const char* FieldName) const
    {
        // Returns the first column whose field name matches exactly, or null. CUST_ID has a field
        // but no column, so it is not found here.
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            if (Grid->GetColumns()->GetColumn(i)->GetFieldName() == QString::fromUtf8(FieldName))
                return Grid->GetColumns()->GetColumn(i);
        return nullptr;
    }
    TSTColumnFilterQz* Filter(const char* FieldName) const { return Column(FieldName)->GetSTFilter(); }
};

// The texts as strings, for comparing lists of lines.
inline std::vector<String> Texts(std::initializer_list<const char*> Texts)
{
    std::vector<String> texts;
    // Decodes as UTF-8, like the fixture's names, so Chinese text compares equal.
    for (const char* text : Texts)
        texts.push_back(QString::fromUtf8(text));
    return texts;
}
