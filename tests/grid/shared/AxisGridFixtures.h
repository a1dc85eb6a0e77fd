// Fixtures of the axis grid tests: a dataset of items with a lookup into
// customers and a picture column, and recording descendants of the grid
// and its bars that answer what a descendant must supply.
#pragma once

#include "DBAxisGridsQzGrid.h"
#include "DBAxisGridsQzLines.h"
#include "GridFixtures.h"

#include <memory>
#include <vector>

// CUSTOMERS (ID, NAME) and ITEMS: ID, NAME (string, 20), PRICE (float),
// ACTIVE (Boolean), BORN (date-time), CUST_ID (integer), CUSTOMER (lookup
// of CUSTOMERS.NAME by CUST_ID) and PHOTO (graphic blob); three items.
// Every ITEMS field is made here, owned by the dataset.
struct TItemsFixture {
    std::unique_ptr<TMemDataSet> Customers{new TMemDataSet(nullptr)};
    std::unique_ptr<TMemDataSet> Items{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};

    TItemsFixture()
    {
        Customers->AddColumn("ID", ftInteger);
        Customers->AddColumn("NAME", ftWideString, 20);
        Customers->AddRow({Variant(1), Variant("张三")});
        Customers->AddRow({Variant(2), Variant("李四")});
        Customers->AddRow({Variant(3), Variant("王五")});
        Customers->Open();

        const std::pair<const char*, TFieldType> columns[] = {
            {"ID", ftInteger}, {"NAME", ftString}, {"PRICE", ftFloat}, {"ACTIVE", ftBoolean},
            {"BORN", ftDateTime}, {"CUST_ID", ftInteger}, {"PHOTO", ftGraphic}};
        for (auto [name, type] : columns) {
            Items->AddColumn(name, type, type == ftString ? 20 : 0);
            TField* field = CreateFieldOfType(type, Items.get());
            field->SetFieldName(name);
            field->SetSize(type == ftString ? 20 : 0);
            field->SetDataSet(Items.get());
        }
        auto* customer = new TWideStringField(Items.get());
        customer->SetFieldName("CUSTOMER");
        customer->SetFieldKind(fkLookup);
        customer->SetKeyFields("CUST_ID");
        customer->SetLookupDataSet(Customers.get());
        customer->SetLookupKeyFields("ID");
        customer->SetLookupResultField("NAME");
        customer->SetDataSet(Items.get());

        Items->AddRow({Variant(1), Variant("pen"), Variant(2.5), Variant(true), VarFromDateTime(45356),
                       Variant(1), Null()});
        Items->AddRow({Variant(2), Variant("ink"), Variant(7.25), Variant(false), VarFromDateTime(45357),
                       Variant(2), Null()});
        Items->AddRow({Variant(3), Variant("paper"), Null(), Null(), Null(), Variant(3), Null()});
        Items->Open();
        Source->SetDataSet(Items.get());
    }

    TField* Field(const char* Name) const { return Items->FieldByName(Name); }
};

// What the recording descendants saw, in order.
using TCallLogQz = std::vector<String>;

// A bar that answers the operations a column class supplies and counts its
// change notifications.
class TTestBar : public TBaseColumnQz {
    T_CLASS(TTestBar, TBaseColumnQz)
public:
    using TBaseColumnQz::TBaseColumnQz;
    // Streamed: the field name and the tag.
    static void PublishProperties(TPropPublisher& p)
    {
        p.Add("FieldName", &TAxisBarQz::GetFieldName, &TAxisBarQz::SetFieldName);
        p.Add("Tag", &TAxisBarQz::GetTag, &TAxisBarQz::SetTag);
    }
    int Changes = 0;
    bool FailSetField = false;
    // Stands for the column's cell-parameter event.
    std::function<void(bool Editing, TAxisColCellParamsQz* Params)> OnColCellParams;

    void BarChanged(bool AllItems) override
    {
        ++Changes;
        TBaseColumnQz::BarChanged(AllItems);
    }
    // Narrows the text area by this many pixels at the right.
    Integer TextAreaRightCut = 0;
    void SetTextArea(TRect& Rect) override { Rect.Right -= TextAreaRightCut; }
    void GetColCellParams(bool Editing, TAxisColCellParamsQz* Params) override
    {
        if (OnColCellParams)
            OnColCellParams(Editing, Params);
    }
    void SetField(TField* Value) override
    {
        if (FailSetField)
            throw Exception("field refused");
        TBaseColumnQz::SetField(Value);
    }
    // The fields the lookup value was synchronised for (nil: all).
    std::vector<TField*> Synced;
    void SyncLookupValue(TField* Field) override { Synced.push_back(Field); }
    using TAxisBarQz::IsAssigned;
};

// Grid defaults whose values the tests set.
class TTestDefValues : public TAxisBarDefValuesQz {
    T_CLASS(TTestDefValues, TAxisBarDefValuesQz)
public:
    using TAxisBarDefValuesQz::TAxisBarDefValuesQz;
    void SetAll(bool Value)
    {
        FAlwaysShowEditButton = FAutoDropDown = FDblClickNextVal = FDropDownShowTitles = FDropDownSizing =
            FEndEllipsis = FHighlightRequired = FToolTips = Value;
    }
};

class TTestBars : public TGridAxisBarsQz {
    T_CLASS(TTestBars, TGridAxisBarsQz)
public:
    TTestBars(TCustomDBAxisGridQz* Grid, TCallLogQz* Log) : TGridAxisBarsQz(Grid, TTestBar::StaticClass()), FLog(Log) {}
    void ItemChanged(TCollectionItem* Item, Integer Action) override
    {
        FLog->push_back(QStringLiteral("ItemChanged(%1)").arg(Action));
    }

private:
    TCallLogQz* FLog;
};

// A grid that answers the title font and the selected bar itself and
// records the calls its data link and bars make.
class TTestAxisGrid : public TCustomDBAxisGridQz {
    T_CLASS(TTestAxisGrid, TCustomDBAxisGridQz)
public:
    explicit TTestAxisGrid(TComponent* AOwner = nullptr) : TCustomDBAxisGridQz(AOwner) {}
    // The bars report to the log, so they go while it exists.
    ~TTestAxisGrid() override { GetAxisBars()->Clear(); }

    TCallLogQz Log;
    int Repaints = 0;
    TFont TitleFont;
    Integer SelectedIndex = -1;
    std::function<void()> OnUpdateData;
    std::function<void()> OnLayoutChanged;

    TTestBar* Bar(Integer Index) { return static_cast<TTestBar*>(GetAxisBars()->GetItem(Index)); }
    TTestBar* AddBar(const String& FieldName)
    {
        auto* bar = static_cast<TTestBar*>(GetAxisBars()->Add());
        bar->SetFieldName(FieldName);
        return bar;
    }
    TTestDefValues* Defaults() { return static_cast<TTestDefValues*>(GetAxisBarDefValues()); }

    void Invalidate() override
    {
        ++Repaints;
        TCustomDBAxisGridQz::Invalidate();
    }
    TFont* GetTitleFont() override { return &TitleFont; }
    void SetTitleFont(TFont* Value) override { TitleFont.Assign(Value); }
    Integer GetSelectedIndex() override { return SelectedIndex; }
    void SetSelectedIndex(Integer Value) override
    {
        SelectedIndex = Value;
        Log.push_back(QStringLiteral("SetSelectedIndex(%1)").arg(Value));
    }

    TAxisBarDefValuesQz* CreateAxisBarDefValues() override { return new TTestDefValues(this); }
    TGridAxisBarsQz* CreateAxisBars() override { return new TTestBars(this, &Log); }
    void LinkActive(bool Value) override { Log.push_back(QStringLiteral("LinkActive(%1)").arg(Value)); }
    void DataChanged() override { Log.push_back("DataChanged"); }
    void Scroll(Integer Distance) override { Log.push_back(QStringLiteral("Scroll(%1)").arg(Distance)); }
    void RecordChanged(TField* Field) override
    {
        Log.push_back("RecordChanged(" + (Field ? Field->GetFieldName() : String("nil")) + ")");
    }
    void EditingChanged() override { Log.push_back("EditingChanged"); }
    void LayoutChanged() override
    {
        Log.push_back(GetLayoutFromDataLink() ? "LayoutChanged(link)" : "LayoutChanged");
        if (OnLayoutChanged)
            OnLayoutChanged();
    }
    void CancelEdit() override { Log.push_back("CancelEdit"); }
    void BarRemoved(TAxisBarQz* Bar) override { Log.push_back("BarRemoved(" + Bar->GetFieldName() + ")"); }
    void UpdateData() override
    {
        Log.push_back("UpdateData");
        if (OnUpdateData)
            OnUpdateData();
    }

    // Counts the entries of the log that begin with Prefix.
    int Count(const String& Prefix) const
    {
        return int(std::count_if(Log.begin(), Log.end(), [&](const String& s) { return s.startsWith(Prefix); }));
    }
};

// A grid that runs the axis grid's own layout, editing and window code,
// counting what the tests watch; it answers the title font and the
// selected bar, and stores its bars as "Columns".
// Line parameters in the classic colour scheme, which only the data grid's
// class supplies: a live grid paints whole.
class TClassicLineParams : public TDBAxisGridLineParamsQz {
    T_CLASS(TClassicLineParams, TDBAxisGridLineParamsQz)
public:
    using TDBAxisGridLineParamsQz::TDBAxisGridLineParamsQz;
    TDBGridLinesColorSchemeQz GetActualColorScheme() override { return glcsClassicQz; }
};

class TLiveAxisGrid : public TCustomDBAxisGridQz {
    T_CLASS(TLiveAxisGrid, TCustomDBAxisGridQz)
public:
    explicit TLiveAxisGrid(TComponent* AOwner = nullptr) : TCustomDBAxisGridQz(AOwner) {}

    int Layouts = 0;
    bool FailLayout = false;
    int FocusChanges = 0;
    int EditorInvalidations = 0;
    int Timer1Ticks = 0;
    TFont TitleFont;
    Integer SelectedIndex = -1;

    TTestBar* Bar(Integer Index) { return static_cast<TTestBar*>(GetAxisBars()->GetItem(Index)); }
    TTestBar* AddBar(const String& FieldName)
    {
        auto* bar = static_cast<TTestBar*>(GetAxisBars()->Add());
        bar->SetFieldName(FieldName);
        return bar;
    }
    // The field names of the bars, in order.
    QStringList BarFields()
    {
        QStringList names;
        for (Integer i = 0; i < GetAxisBars()->GetCount(); ++i)
            names << Bar(i)->GetFieldName();
        return names;
    }

    TFont* GetTitleFont() override { return &TitleFont; }
    void SetTitleFont(TFont* Value) override { TitleFont.Assign(Value); }
    Integer GetSelectedIndex() override { return SelectedIndex; }
    void SetSelectedIndex(Integer Value) override { SelectedIndex = Value; }
    void GetBarsPropertyName(String& Name) override { Name = "Columns"; }
    TGridAxisBarsQz* CreateAxisBars() override { return new TGridAxisBarsQz(this, TTestBar::StaticClass()); }
    void InternalLayout() override
    {
        ++Layouts;
        if (FailLayout)
            throw Exception("layout failed");
        TCustomDBAxisGridQz::InternalLayout();
    }
    void FocusChanged() override
    {
        ++FocusChanges;
        TCustomDBAxisGridQz::FocusChanged();
    }
    void InvalidateEditor() override
    {
        ++EditorInvalidations;
        TCustomDBAxisGridQz::InvalidateEditor();
    }
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_TIMER && Message.WParam == 1)
            ++Timer1Ticks;
        TCustomDBAxisGridQz::WndProc(Message);
    }

    using TCustomDBAxisGridQz::CanEditAcceptKey;
    using TCustomDBAxisGridQz::CanEditShow;
    using TCustomDBAxisGridQz::ChangeScale;
    using TCustomDBAxisGridQz::GetEditLimit;
    using TCustomDBAxisGridQz::Loaded;

protected:
    TGridLineColorsQz* CreateGridLineColors() override { return new TClassicLineParams(this); }
};
