// Fixtures of the data-aware edit tests: the CUSTOMERS table and a shown
// form holding one control bound to it.
#pragma once

#include "DBCtrlsQz.h"
#include "GuiDriver.h"
#include "MemDataSet.h"

#include <gtest/gtest.h>

#include <memory>

// CUSTOMERS: ID, NAME (string, 20), PRICE (float shown as "0.00 元", edited
// as "0.##"),
// ACTIVE, BORN, CUST_ID, PHOTO (graphic blob) and NOTES (memo); three rows.
// Every field is made here, owned by the dataset.
struct TCustomersFixture {
    std::unique_ptr<TMemDataSet> Customers{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};

    TCustomersFixture()
    {
        const std::tuple<const char*, TFieldType, Integer> columns[] = {
            {"ID", ftInteger, 0},     {"NAME", ftString, 20},  {"PRICE", ftFloat, 0},   {"ACTIVE", ftBoolean, 0},
            {"BORN", ftDateTime, 0},  {"CUST_ID", ftInteger, 0}, {"PHOTO", ftGraphic, 0}, {"NOTES", ftMemo, 0}};
        for (auto [name, type, size] : columns) {
            Customers->AddColumn(name, type, size);
            TField* field = CreateFieldOfType(type, Customers.get());
            field->SetFieldName(name);
            field->SetSize(size);
            field->SetDataSet(Customers.get());
        }
        static_cast<TNumericField*>(Field("PRICE"))->SetDisplayFormat(QStringLiteral("0.00 元"));
        static_cast<TNumericField*>(Field("PRICE"))->SetEditFormat(QStringLiteral("0.##"));
        Customers->AddRow({Variant(1), Variant("张三"), Variant(2.5), Variant(true), VarFromDateTime(45356),
                           Variant(10), Null(), Variant("第一行\r\n第二行")});
        Customers->AddRow({Variant(2), Variant("李四"), Variant(7.25), Variant(false), VarFromDateTime(45357),
                           Variant(20), Null(), Null()});
        Customers->AddRow({Variant(3), Variant("王五"), Null(), Null(), Null(), Variant(30), Null(), Null()});
        Customers->Open();
        Source->SetDataSet(Customers.get());
    }

    TField* Field(const char* Name) const { return Customers->FieldByName(Name); }
};

// A shown form with one control of class TControlQz and a second edit to
// move the focus to.
template <class TControlQz>
struct TControlOnForm : TCustomersFixture {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TControlQz* Control = nullptr;
    TEdit* Other = nullptr;

    TControlOnForm()
    {
        Form->SetBounds(100, 100, 400, 260);
        Control = new TControlQz(Form.get());
        Control->SetName(QStringLiteral("Edit1"));
        Control->SetParent(Form.get());
        Control->SetBounds(40, 40, 200, 21);
        Other = new TEdit(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(40, 120, 200, 21);
        Form->Show();
        Driver.ProcessEvents();
    }

    void Bind(const char* FieldName)
    {
        Control->SetDataSource(Source.get());
        Control->SetDataField(QString::fromLatin1(FieldName));
    }
    void Enter()
    {
        Control->SetFocus();
        Driver.ProcessEvents();
    }
    void Leave()
    {
        Other->SetFocus();
        Driver.ProcessEvents();
    }
};
