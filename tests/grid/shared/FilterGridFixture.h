// A shown data grid over the items fixture for the column filters: a
// string, a number, a date-time, a Boolean, a lookup column, a column with
// a pick list over keys (一二三 for 1 2 3) and a column without a field.
#pragma once

#include "AxisGridFixtures.h"
#include "DBGridQzColumns.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "Forms.h"
#include "GuiDriver.h"

#include <memory>

struct FilterGridForm {
    TGuiDriver Driver;
    TItemsFixture Items;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TDBGridQz* Grid = new TDBGridQz(Form.get());
    TStringList Keys;
    TStringList Picks;

    FilterGridForm()
    {
        for (const char* name : {"NAME", "PRICE", "BORN", "ACTIVE", "CUSTOMER", "ID", ""})
            Grid->GetColumns()->Add()->SetFieldName(name);
        Keys.SetText("1\n2\n3");
        Picks.SetText(QStringLiteral("一\n二\n三"));
        Column("ID")->SetKeyList(&Keys);
        Column("ID")->SetPickList(&Picks);
        Grid->SetParent(Form.get());
        Grid->SetDataSource(Items.Source.get());
        Form->Show();
        Driver.ProcessEvents();
    }
    TColumnQz* Column(const char* FieldName) const
    {
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            if (Grid->GetColumns()->GetColumn(i)->GetFieldName() == QString::fromUtf8(FieldName))
                return Grid->GetColumns()->GetColumn(i);
        return nullptr;
    }
    TSTColumnFilterQz* Filter(const char* FieldName) const { return Column(FieldName)->GetSTFilter(); }
    void ClearFilters()
    {
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            Grid->GetColumns()->GetColumn(i)->GetSTFilter()->Clear();
    }
};
