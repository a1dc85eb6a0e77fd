// An object inspector owned by a stand-in designer, over a small page: a
// band with two memos, a shape and a picture, and a user data set with
// fields. The designer's lists hold every object and the selection.
#pragma once

#include "GuiDriver.h"
#include "fakes/ReportFakes.h"
#include "zmoClassDataSets.h"
#include "zmoClassMemo.h"
#include "zmoClassRoot.h"
#include "zmoRes.h"
#include "zmoInsp.h"
#include "zmoReportLibrary.h"

#include <gtest/gtest.h>

class InspectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeReportLibrary();
        Page = new TzmoReportPage(Report.get());
        Page->SetName(QStringLiteral("Page1"));
        Band = Add<TzmoMasterData>(Page, "MasterData1", 0, 40, 700, 100);
        Memo1 = Add<TzmoMemoView>(Band, "Memo1", 10, 10, 100, 20);
        Memo2 = Add<TzmoMemoView>(Band, "Memo2", 200, 10, 100, 20);
        Shape = Add<TzmoShapeView>(Band, "Shape1", 320, 10, 40, 40);
        Picture = Add<TzmoPictureView>(Band, "Picture1", 400, 10, 40, 40);
        Data = new TzmoUserDataSet(Report.get());
        Data->SetName(QStringLiteral("Data1"));
        Data->GetFields()->SetText(QStringLiteral("Name\nAmount\n"));
        for (TObject* object : std::initializer_list<TObject*>{Band, Memo1, Memo2, Shape, Picture, Data, Page})
            Designer->Objects()->Add(object);
        Make(Designer.get());
    }
    void Make(TzmoCustomDesigner* Owner)
    {
        Inspector = new TzmoObjectInspector(Owner);
        Inspector->OnModify = [this](TObject*) { ++Modifies; };
        Inspector->OnSelectionChanged = [this](TObject*) { ++SelectionChanges; };
        Inspector->SetBounds(100, 100, 260, 700);
        Inspector->SetObjects(Owner->Objects());
        Inspector->Show();
        Driver.ProcessEvents();
    }
    template <class T>
    T* Add(TzmoComponent* Parent, const char* Name, Extended L, Extended T_, Extended W, Extended H)
    {
        auto* object = new T(Parent);
        object->SetName(QString::fromLatin1(Name));
        object->SetBounds(L, T_, W, H);
        return object;
    }
    // Selects Objects as the designer does.
    void Select(std::initializer_list<TObject*> Objects)
    {
        TList* selected = Designer->SelectedObjects();
        selected->Clear();
        for (TObject* object : Objects)
            selected->Add(object);
        Inspector->SetSelectedObjects(selected);
    }
    TzmoInspectorRows& Rows() const { return Inspector->Rows; }
    Integer Row(const char* Name) const { return Rows().FindRow(QString::fromLatin1(Name)); }
    TPoint NameCell(Integer Row) const { return Point(20, Row * Inspector->RowHeight() + 4); }
    TPoint ValueCell(Integer Row, Integer Dx = 5) const
    {
        return Point(Rows().SplitPos + Dx, Row * Inspector->RowHeight() + 4);
    }
    // A click on the name of a row, which makes it current.
    void ClickName(const char* Name)
    {
        const Integer row = Row(Name);
        ASSERT_GE(row, 0) << Name;
        Driver.Click(Inspector->PB, NameCell(row));
        // Clicks on later rows are no second click.
        Driver.Advance(GetDoubleClickTime() + 10);
    }
    // Types Text over the value of a row.
    void Type(const char* Name, const String& Text)
    {
        ClickName(Name);
        Inspector->Edit1->SelectAll();
        Driver.TypeText(Text);
    }

    TGuiDriver Driver;
    std::unique_ptr<TzmoReport> Report = std::make_unique<TzmoReport>(nullptr);
    std::unique_ptr<TFakeDesigner> Designer = std::make_unique<TFakeDesigner>(nullptr, Report.get(), false);
    TzmoObjectInspector* Inspector = nullptr;
    TzmoReportPage* Page = nullptr;
    TzmoMasterData* Band = nullptr;
    TzmoMemoView* Memo1 = nullptr;
    TzmoMemoView* Memo2 = nullptr;
    TzmoShapeView* Shape = nullptr;
    TzmoPictureView* Picture = nullptr;
    TzmoUserDataSet* Data = nullptr;
    Integer Modifies = 0;
    Integer SelectionChanges = 0;
};
