// The lookup definition of a column, over a stub column: ORDERS is the
// grid's dataset and the three-row CUSTOMERS table the lookup dataset.
#include "DBLookupUtilsQz.h"
#include "AxisGridFixtures.h"
#include "EditFixtures.h"

#include <gtest/gtest.h>

namespace {

// The grid: named in errors, and told when a lookup dataset is freed.
class TStubGrid : public TComponent {
public:
    using TComponent::TComponent;
    // Not owned. It stays null until the fixture has built the definition, so removals that arrive
    // earlier are ignored.
    TDBLookupDataQz* Lookup = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // Every removal is passed on, with no test here that AComponent is the lookup dataset;
        // telling them apart is left to LookupDataSetRemoved.
        if (Operation == opRemove && Lookup)
            Lookup->LookupDataSetRemoved(AComponent);
    }
};

class TStubColumn : public TPersistent, public ILookupColumnQz {
public:
    TField* Field = nullptr;
    TDataSource* Source = nullptr;
    TStubGrid* Grid = nullptr;
    // Counts the calls only. The tests ask for zero or for more than zero, so a single change may
    // notify more than once.
    int Notifications = 0;

    TField* GetField() override { return Field; }
    TDataSource* GetLookupGridDataSource() override { return Source; }
    TComponent* GetLookupGrid() override { return Grid; }
    void NotifyLookupChanged() override { ++Notifications; }
};

// A dataset whose master is a given data source.
class TDetailDataSet : public TMemDataSet {
public:
    using TMemDataSet::TMemDataSet;
    // Only the link is reported; no rows are filtered by it. That is enough for a check that
    // follows datasets to their masters.
    TDataSource* Master = nullptr;
    TDataSource* GetDataSource() const override { return Master; }
};

// ORDERS: ID, CUST_ID (an ID of CUSTOMERS, 99 for none), CUST_NAME and
// CUSTOMER, a lookup field of CUSTOMERS.NAME by CUST_ID.
struct TLookupFixture : TCustomersFixture {
    // Members are destroyed in reverse order, so keep this one: the definition goes before the
    // column it points to, and the column before the grid and the source it holds as raw pointers.
    std::unique_ptr<TMemDataSet> Orders{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> OrdersSource{new TDataSource(nullptr)};
    std::unique_ptr<TStubGrid> Grid{new TStubGrid(nullptr)};
    TStubColumn Column;
    std::unique_ptr<TDBLookupDataQz> Lookup;

    TLookupFixture()
    {
        const std::pair<const char*, TFieldType> columns[] = {
            {"ID", ftInteger}, {"CUST_ID", ftInteger}, {"CUST_NAME", ftString}};
        for (auto [name, type] : columns) {
            // Each column is added twice over, once as storage in the table and once as a field
            // object bound to it, with the same size: 20 for text, 0 for integers.
            Orders->AddColumn(name, type, type == ftString ? 20 : 0);
            TField* field = CreateFieldOfType(type, Orders.get());
            field->SetFieldName(name);
            field->SetSize(type == ftString ? 20 : 0);
            field->SetDataSet(Orders.get());
        }
        // CUSTOMER gets a field but no AddColumn, as its value is looked up and not stored. That
        // is why the rows below hold three values for four fields.
        auto* customer = new TStringField(Orders.get());
        customer->SetFieldName("CUSTOMER");
        customer->SetSize(20);
        customer->SetFieldKind(fkLookup);
        customer->SetKeyFields("CUST_ID");
        customer->SetLookupDataSet(Customers.get());
        customer->SetLookupKeyFields("ID");
        customer->SetLookupResultField("NAME");
        customer->SetDataSet(Orders.get());
        Orders->AddRow({Variant(1), Variant(2), Variant("李四")});
        Orders->AddRow({Variant(2), Variant(3), Variant("王五")});
        Orders->AddRow({Variant(3), Variant(1), Variant("张三")});
        // No customer has the ID 99, so this row is the one whose display value the tests expect
        // to be Null.
        Orders->AddRow({Variant(4), Variant(99), Variant("无名")});
        Orders->Open();
        OrdersSource->SetDataSet(Orders.get());
        // The name becomes the prefix of the error texts, as in "Grid1: Field 'NOPE' not found".
        Grid->SetName("Grid1");
        Column.Source = OrdersSource.get();
        Column.Grid = Grid.get();
        // The column already has its source and grid here, so the definition never sees it half
        // set up. The grid learns of the definition last, once it exists.
        Lookup.reset(new TDBLookupDataQz(&Column));
        Grid->Lookup = Lookup.get();
    }
    ~TLookupFixture() { Lookup.reset(); }

    // The dataset is set last, when all three names are in place. With a dataset already set, a
    // name it lacks raises at once.
    void Define(const char* Keys, const char* LookupKeys, const char* Display)
    {
        Lookup->SetKeyFieldNames(Keys);
        Lookup->SetLookupKeyFieldNames(LookupKeys);
        Lookup->SetLookupDisplayFieldName(Display);
        Lookup->SetLookupDataSet(Customers.get());
    }
    // The display value of every ORDERS row.
    std::vector<Variant> DisplayValues()
    {
        std::vector<Variant> values;
        for (Orders->First(); !Orders->GetEof(); Orders->Next()) {
            // A fresh Variant for each row, so that a row without a match can't show the value of
            // the row before. The walk leaves ORDERS at its end; a test that needs a certain row
            // must go there itself.
            Variant value;
            Lookup->GetDisplayValue(value);
            values.push_back(value);
        }
        return values;
    }
};

// Returns the message of the Exception that Action raises, or an empty string if it raises none,
// so comparing with an expected text also fails when nothing was raised. Exceptions of other types
// pass through to the test runner.
String RaisedText(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return String();
}

} // namespace

TEST(LookupData, DefinedByALookupFieldTakesItsNamesAndRefusesChanges)
{
    TLookupFixture f;
    f.Column.Field = f.Orders->FieldByName("CUSTOMER");
    // The stub doesn't announce a new field, so the definition has to be told by hand to read the
    // field again.
    f.Lookup->DataFieldsChanged();
    EXPECT_TRUE(f.Lookup->GetDefinedByField());
    EXPECT_EQ(f.Lookup->GetKeyFieldNames(), "CUST_ID");
    EXPECT_EQ(f.Lookup->GetLookupKeyFieldNames(), "ID");
    EXPECT_EQ(f.Lookup->GetLookupDisplayFieldName(), "NAME");
    EXPECT_EQ(f.Lookup->GetLookupDataSet(), f.Customers.get());
    EXPECT_TRUE(f.Lookup->GetLookupActive());
    EXPECT_TRUE(f.Lookup->GetLookupDefined());

    // Both setters must raise before they change anything: the getters are read again afterwards
    // and still give the field's values.
    EXPECT_EQ(RaisedText([&] { f.Lookup->SetKeyFieldNames("ID"); }), "Property already defined by lookup field");
    EXPECT_EQ(RaisedText([&] { f.Lookup->SetLookupDataSet(nullptr); }), "Property already defined by lookup field");
    EXPECT_EQ(f.Lookup->GetKeyFieldNames(), "CUST_ID");
    EXPECT_EQ(f.Lookup->GetLookupDataSet(), f.Customers.get());
    // What comes from the lookup field is not stored with the definition. A definition of its own
    // does store its names, as the next test checks for KeyFieldNames.
    for (const char* name : {"KeyFieldNames", "LookupDataSet", "LookupDisplayFieldName", "LookupKeyFieldNames"})
        EXPECT_FALSE(IsStoredProp(f.Lookup.get(), name)) << name;

    // The CUST_ID values 2, 3, 1 and 99 in row order give 李四, 王五, 张三 and no match.
    EXPECT_EQ(f.DisplayValues(), (std::vector<Variant>{Variant("李四"), Variant("王五"), Variant("张三"), Null()}));
}

TEST(LookupData, AFailedChangeIsUndone)
{
    TLookupFixture f;
    f.Define("CUST_ID", "ID", "NAME");
    EXPECT_TRUE(IsStoredProp(f.Lookup.get(), "KeyFieldNames"));
    // The dataset is already set, so the name is checked on assignment. The setter has to put "ID"
    // back before the exception leaves it, or the definition would stay inactive.
    const String missing = RaisedText([&] { f.Lookup->SetLookupKeyFieldNames("NOPE"); });
    EXPECT_EQ(missing, "Grid1: Field 'NOPE' not found");
    EXPECT_EQ(f.Lookup->GetLookupKeyFieldNames(), "ID");
    EXPECT_TRUE(f.Lookup->GetLookupActive()) << "the old names are in effect again";
}

// The display field is one field: a name of blanks or separators alone is
// a name the lookup dataset lacks.
TEST(LookupData, ADisplayNameTheLookupDatasetLacksIsRefused)
{
    // Both halves of "NAME;ID" are fields of CUSTOMERS, so a search that split the text at the
    // semicolon would find them and raise nothing. Key names, in contrast, may be such lists. Each
    // name gets a fixture of its own, so one failure can't affect the next.
    for (const char* name : {"NOPE", "  ", ";", "NAME;ID"}) {
        TLookupFixture f;
        f.Define("CUST_ID", "ID", "NAME");
        EXPECT_EQ(RaisedText([&] { f.Lookup->SetLookupDisplayFieldName(name); }),
                  Format("Grid1: Field '%s' not found", {String(name)}));
        EXPECT_EQ(f.Lookup->GetLookupDisplayFieldName(), "NAME") << name;
        EXPECT_TRUE(f.Lookup->GetLookupActive()) << name;
    }
}

TEST(LookupData, ALookupDatasetLinkedToTheGridsSourceIsCircular)
{
    TLookupFixture f;
    // Define is not used, as it would assign CUSTOMERS; here the first dataset assigned must be
    // the refused one.
    f.Lookup->SetKeyFieldNames("CUST_ID");
    f.Lookup->SetLookupKeyFieldNames("ID");
    // The direct case: ORDERS is the dataset of the column's own source. The refused dataset must
    // not stay assigned, so the getter still gives null.
    EXPECT_EQ(RaisedText([&] { f.Lookup->SetLookupDataSet(f.Orders.get()); }),
              "Circular datalinks are not allowed");
    EXPECT_EQ(f.Lookup->GetLookupDataSet(), nullptr);

    // The indirect case: the grid now shows details, whose master source leads to the lookup
    // dataset. The check has to follow the master link and not just compare the two datasets.
    TDetailDataSet details(nullptr);
    details.AddColumn("CUST_ID", ftInteger);
    details.Open();
    details.Master = f.Source.get();
    TDataSource detailsSource(nullptr);
    detailsSource.SetDataSet(&details);
    f.Column.Source = &detailsSource;
    EXPECT_EQ(RaisedText([&] { f.Lookup->SetLookupDataSet(f.Customers.get()); }),
              "Circular datalinks are not allowed")
        << "the grid's dataset is a detail of the lookup dataset";
    // details and its source are destroyed before the fixture, so the column must let go of the
    // source first or the definition would be torn down with a dangling pointer in reach.
    f.Column.Source = nullptr;
}

TEST(LookupData, CachedAndUncachedDefinitionsAgree)
{
    TLookupFixture f;
    f.Define("CUST_ID", "ID", "NAME");
    ASSERT_TRUE(f.Lookup->GetLookupActive());
    // One cached pair for each CUSTOMERS row.
    ASSERT_EQ(f.Lookup->GetCache().Count(), 3);
    const std::vector<Variant> expected{Variant("李四"), Variant("王五"), Variant("张三"), Null()};
    EXPECT_EQ(f.DisplayValues(), expected);
    // Turning the cache off empties it, so the second walk must find its values in the dataset
    // itself. The unmatched 99 has to give Null both ways.
    f.Lookup->SetLookupCache(false);
    EXPECT_EQ(f.Lookup->GetCache().Count(), 0);
    EXPECT_EQ(f.DisplayValues(), expected);
}

TEST(LookupData, KeysOfTwoFieldsAndKeysThatDoNotCompare)
{
    TLookupFixture f;
    // Key fields pair up by position: CUST_ID with ID and CUST_NAME with NAME. The display field
    // is the CUST_ID of CUSTOMERS, not that of ORDERS.
    f.Define("CUST_ID;CUST_NAME", "ID;NAME", "CUST_ID");
    ASSERT_TRUE(f.Lookup->GetLookupActive());
    // With two key fields the cached key is an array Variant; it matches only if both elements do.
    // The first order (2, 李四) finds 20.
    EXPECT_TRUE(VarIsArray(f.Lookup->GetCache().Pair(0).Key));
    EXPECT_EQ(f.DisplayValues(), (std::vector<Variant>{Variant(20), Variant(30), Variant(10), Null()}));

    TLookupFixture g;
    // Text keys are searched among integer IDs. This must raise and not pass for a key that was
    // not found.
    g.Define("CUST_NAME", "ID", "NAME");
    g.Orders->First();
    Variant value;
    EXPECT_EQ(RaisedText([&] { g.Lookup->GetDisplayValue(value); }),
              "TMTIndexQz.FindKeyValueIndex: values is not comparable.");
}

TEST(LookupData, TheCacheFollowsTheLookupDatasetsActivationNotItsEdits)
{
    TLookupFixture f;
    f.Define("CUST_ID", "ID", "NAME");
    EXPECT_TRUE(f.Customers->GetEof()) << "a refill leaves the dataset at its end";
    EXPECT_FALSE(f.Customers->ControlsDisabled());

    // The refill left the dataset at its end, so the edit has to go back to a row first. The first
    // customer is 张三 with ID 1, the one that order 3 refers to.
    f.Customers->First();
    f.Customers->Edit();
    f.Customers->FieldByName("NAME")->SetAsString("赵六");
    f.Customers->Post();
    f.Orders->Locate("ID", 3, {});
    Variant value;
    f.Lookup->GetDisplayValue(value);
    EXPECT_EQ(value, Variant("张三")) << "editing a lookup row keeps the cache";

    // Closing empties the cache and opening fills it again from the dataset, which is when the
    // edited name 赵六 first shows.
    f.Customers->Close();
    EXPECT_EQ(f.Lookup->GetCache().Count(), 0);
    EXPECT_FALSE(f.Lookup->GetLookupActive());
    f.Customers->Open();
    EXPECT_EQ(f.Lookup->GetCache().Count(), 3);
    f.Lookup->GetDisplayValue(value);
    EXPECT_EQ(value, Variant("赵六"));

    f.Lookup->SetLookupCache(false);
    f.Lookup->SetLookupCache(true);
    EXPECT_EQ(f.Lookup->GetCache().Count(), 3) << "turning the cache on refills it";
}

TEST(LookupData, AWalkThatRaisesRestoresTheDataset)
{
    TLookupFixture f;
    f.Define("CUST_ID", "ID", "NAME");
    // The cache is turned off before the handler is set, so that turning it on again is what
    // starts the walk under test.
    f.Lookup->SetLookupCache(false);
    int scrolls = 0;
    f.Customers->AfterScroll = [&](TDataSet* DataSet) {
        if (++scrolls == 2) {
            // The worst case for the cleanup: the dataset is closed under the walk and then the
            // exception is raised. The refill has to open it again and enable its controls before
            // the exception goes on.
            DataSet->Close();
            throw Exception("walk failed");
        }
    };
    EXPECT_EQ(RaisedText([&] { f.Lookup->SetLookupCache(true); }), "walk failed");
    // The handler holds a reference to the local scrolls, which is destroyed before the fixture,
    // so it must not remain set.
    f.Customers->AfterScroll = nullptr;
    EXPECT_TRUE(f.Customers->GetActive());
    EXPECT_FALSE(f.Customers->ControlsDisabled());
}

TEST(LookupData, TheColumnHearsOfActiveAndDefinedStates)
{
    TLookupFixture f;
    f.Lookup->SetKeyFieldNames("CUST_ID");
    EXPECT_EQ(f.Column.Notifications, 0) << "neither active nor defined yet";
    // Names alone, without a dataset, make the definition neither active nor defined, so the count
    // stays at zero until the dataset is set.
    f.Lookup->SetLookupKeyFieldNames("ID");
    f.Lookup->SetLookupDisplayFieldName("NAME");
    EXPECT_EQ(f.Column.Notifications, 0);
    f.Lookup->SetLookupDataSet(f.Customers.get());
    EXPECT_TRUE(f.Lookup->GetLookupDefined());
    EXPECT_GT(f.Column.Notifications, 0);

    f.Column.Notifications = 0;
    f.Customers->Close();
    EXPECT_FALSE(f.Lookup->GetLookupActive());
    EXPECT_GT(f.Column.Notifications, 0) << "active changed to False";

    // The removal reaches the definition through the grid's Notification. Without it the
    // definition would keep a pointer to a freed dataset.
    f.Customers.reset();
    EXPECT_EQ(f.Lookup->GetLookupDataSet(), nullptr) << "a freed lookup dataset is dropped";
    EXPECT_FALSE(f.Lookup->GetLookupDefined());
}

// The column of the axis grid: its lookup field's definition shows the
// display text, and a bar with its own definition drops a freed dataset.
TEST(LookupData, AGridColumnShowsTheLookedUpText)
{
    TItemsFixture f;
    TTestAxisGrid grid;
    grid.SetDataSource(f.Source.get());
    TTestBar* customer = grid.AddBar("CUSTOMER");
    // Nothing is set on this bar: its field is a lookup field, and the definition is taken from
    // that.
    EXPECT_TRUE(customer->GetLookupData()->GetDefinedByField());
    f.Items->Locate("ID", 2, {});
    EXPECT_EQ(customer->GetDisplayText(), "李四");

    TTestBar* own = grid.AddBar("CUST_ID");
    own->GetLookupData()->SetKeyFieldNames("CUST_ID");
    own->GetLookupData()->SetLookupKeyFieldNames("ID");
    own->GetLookupData()->SetLookupDisplayFieldName("NAME");
    own->GetLookupData()->SetLookupDataSet(f.Customers.get());
    EXPECT_TRUE(own->GetLookupData()->GetLookupActive());
    // The CUSTOMER field refers to the same dataset, so it is unlinked before the dataset is
    // freed. What remains to be checked is how the bar's own definition lets go of it.
    f.Items->FieldByName("CUSTOMER")->SetLookupDataSet(nullptr);
    f.Customers.reset();
    EXPECT_EQ(own->GetLookupData()->GetLookupDataSet(), nullptr);
    EXPECT_FALSE(own->GetLookupData()->GetLookupActive());
    grid.SetDataSource(nullptr);
}
