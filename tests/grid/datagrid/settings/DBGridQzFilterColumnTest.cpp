// The filter settings: a column's filter text and what it is turned into
// (value kind, bare-operand operator, pick-list and list-data-set keys),
// the value list's check states both ways, the two-condition dialog's
// operand texts, and the grid's filter row settings.
#include "ClassesFiler.h"
#include "DBGridQzCenter.h"
#include "FilterGridFixture.h"

#include <gtest/gtest.h>

namespace {

// An array is walked from its low to its high bound and each element goes back through this
// function, so nested arrays get nested brackets. The result keeps the text but not the variant's
// type: a key 1 and a string "1" both read as 1, so comparisons made through it don't check the
// type.
String Describe(const Variant& Value)
{
    if (VarIsArray(Value)) {
        QStringList items;
        for (Integer i = VarArrayLowBound(Value, 1); i <= VarArrayHighBound(Value, 1); ++i)
            items << Describe(VarArrayGet(Value, i));
        return u'[' + items.join(u',') + u']';
    }
    return VarIsNull(Value) ? QStringLiteral("Null") : VarToStr(Value);
}

// A value list as the filter lists carry it: a special line, then value
// lines.
struct ValueList {
    TStringList Items;
    explicit ValueList(std::initializer_list<const char*> Values)
    {
        // The special line takes index 0, so value number i sits at index i + 1 of Items.
        Items.AddObject(QStringLiteral("(全部)"), GetPopupListboxItemQzSpec(1));
        for (const char* value : Values)
            Items.AddObject(QString::fromUtf8(value), GetPopupListboxItemQzData());
    }
    // 1 for the values named, from the first value line.
    std::vector<Byte> States(const std::vector<Integer>& Checked) const
    {
        // One entry per line, the special line included, whose entry stays 0. For three values and
        // Checked {0, 2} the result is {0, 1, 0, 1}. The numbers in Checked must be below the
        // count of values, as the subscript has no range check.
        std::vector<Byte> states(Items.GetCount(), 0);
        for (Integer i : Checked)
            states[i + 1] = 1;
        return states;
    }
};

// A stored component that publishes a grid's and a column's filter.
class TFilterHolder : public TComponent {
    T_CLASS(TFilterHolder, TComponent)
public:
    // The holder has no owner and only borrows the grid and the column, so both must outlive it.
    // It keeps no filter itself: the accessors pass straight through to the two objects.
    TFilterHolder(TCustomDBGridQz* Grid, TColumnQz* Column) : TComponent(nullptr), FGrid(Grid), FColumn(Column) {}
    static void PublishProperties(TPropPublisher& p)
    {
        // The property names go into the stream. Store and Load share this class, so what one
        // writes under a name the other finds again.
        p.Add("GridFilter", &TFilterHolder::GetGridFilter, &TFilterHolder::SetGridFilter);
        p.Add("ColumnFilter", &TFilterHolder::GetColumnFilter, &TFilterHolder::SetColumnFilter);
    }
    TSTDBGridQzFilter* GetGridFilter() const { return FGrid->GetSTFilter(); }
    void SetGridFilter(TSTDBGridQzFilter* Value) { FGrid->SetSTFilter(Value); }
    TSTColumnFilterQz* GetColumnFilter() const { return FColumn->GetSTFilter(); }
    void SetColumnFilter(TSTColumnFilterQz* Value) { FColumn->SetSTFilter(Value); }

private:
    TCustomDBGridQz* FGrid;
    TColumnQz* FColumn;
};

// The column's and grid's filters as the form filer writes and reads them.
QByteArray Store(TCustomDBGridQz* Grid, TColumnQz* Column)
{
    TFilterHolder holder(Grid, Column);
    TMemoryStream stream;
    stream.WriteDescendent(&holder, nullptr);
    // QByteArray copies the bytes here, which it has to, because the stream and its memory go away
    // on return.
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

// The holder is built on the target grid and column, which needn't be the ones that were stored.
// This lets a test write one column's filter and read it into another.
void Load(const QByteArray& Bytes, TCustomDBGridQz* Grid, TColumnQz* Column)
{
    TFilterHolder holder(Grid, Column);
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
    // Writing leaves the position at the end of the data, so the stream must be rewound before the
    // component can be read.
    stream.SetPosition(0);
    stream.ReadComponent(&holder);
}

} // namespace

TEST(ColumnFilter, ValueKindAndBareOperandFollowTheColumn)
{
    FilterGridForm f;
    // The kind is expected per column, down to a column without a field name, which has none. The
    // lookup column CUSTOMER counts as a string.
    const std::pair<const char*, Byte> kinds[] = {{"NAME", stfvkStringQz},   {"PRICE", stfvkNumberQz},
                                                  {"BORN", stfvkDateTimeQz}, {"ACTIVE", stfvkBooleanQz},
                                                  {"CUSTOMER", stfvkStringQz}, {"ID", stfvkStringQz},
                                                  {"", stfvkNoneQz}};
    for (auto [column, kind] : kinds) {
        // The kind is read from the parsed expression, so a text has to be set first. "=null"
        // suits each of these columns, while a plain word would not: PRICE rejects "=x" with an
        // exception.
        f.Filter(column)->SetExpressionText("=null");
        EXPECT_EQ(f.Filter(column)->GetExpression().DataKind, kind) << column;
    }
    // A bare operand: like for strings, equal for a lookup column, for a
    // filter with a key field, and as the centre is configured.
    const auto bareOp = [&](const char* Column) {
        // The text has no operator, so FirstOp shows the one the filter chose by itself.
        f.Filter(Column)->SetExpressionText(QStringLiteral("王五"));
        return f.Filter(Column)->GetExpression().FirstOp;
    };
    EXPECT_EQ(bareOp("NAME"), stfoLikeQz);
    EXPECT_EQ(bareOp("CUSTOMER"), stfoEqualQz);
    f.Filter("NAME")->SetKeyField("ID");
    EXPECT_EQ(bareOp("NAME"), stfoEqualQz);
    // The key field is emptied again so that the check after the centre's setting sees NAME as a
    // plain string column.
    f.Filter("NAME")->SetKeyField(String());
    TDBGridQzCenter* centre = f.Grid->GetDBGridCenter();
    ASSERT_TRUE(centre);
    centre->SetDefaultFilterOperatorSetting(3, 15);
    // Puts the setting back on every way out of the test, a failed assertion included. It is
    // declared after the form, so it runs while the form still exists.
    const auto reset = qScopeGuard([centre] { centre->SetDefaultFilterOperatorSetting(3, 0); });
    EXPECT_EQ(bareOp("NAME"), stfoLikeQz);
    // Reads the expression left by the bareOp call just above. The operator is still like, but the
    // operand now has a percent sign on both sides.
    EXPECT_EQ(f.Filter("NAME")->GetExpression().FirstValue, Variant(QStringLiteral("%王五%")));
}

TEST(ColumnFilter, ShownValuesBecomeKeys)
{
    FilterGridForm f;
    // A lookup column: names looked up in the list data set; a missing
    // name becomes Null.
    TSTColumnFilterQz* customer = f.Filter("CUSTOMER");
    EXPECT_EQ(customer->GetFilterFieldName(), QStringLiteral("CUST_ID"));
    EXPECT_EQ(customer->GetKeyFieldName(), QStringLiteral("ID"));
    EXPECT_EQ(customer->GetListFieldName(), QStringLiteral("NAME"));
    EXPECT_EQ(customer->GetListDataSet(), f.Items.Customers.get());
    // 张三 has key 1 and 王五 key 3, while 赵六 is not in the list, which gives [1,Null] and 3. The
    // filter's own text stays as typed, so the unknown name is still there to be shown.
    customer->SetExpressionText(QStringLiteral("in (张三,赵六) or =王五"));
    EXPECT_EQ(Describe(customer->GetExpression().FirstValue), QStringLiteral("[1,Null]"));
    EXPECT_EQ(Describe(customer->GetExpression().SecondValue), QStringLiteral("3"));
    EXPECT_EQ(customer->GetExpressionText(), QStringLiteral("in (张三,赵六) or =王五"));
    // Not while the list data set is closed.
    f.Items.Customers->Close();
    customer->SetExpressionText(QStringLiteral("=王五"));
    // With no open data set to search, the operand keeps the shown text instead of a key.
    EXPECT_EQ(Describe(customer->GetExpression().FirstValue), QStringLiteral("王五"));
    // The steps below look names up in the same data set, so it must be open again.
    f.Items.Customers->Open();

    // A list source of the column filter does the same for any column.
    TDataSource customers(nullptr);
    customers.SetDataSet(f.Items.Customers.get());
    TSTColumnFilterQz* name = f.Filter("NAME");
    name->SetListSource(&customers);
    name->SetKeyField("ID");
    name->SetListField("NAME");
    EXPECT_TRUE(name->TranslatesKeys());
    // A key can also be set directly, without any text; the current value then returns it as it
    // is.
    name->SetKeyValue(7);
    EXPECT_EQ(name->GetCurrentValue(), Variant(7));
    name->SetExpressionText(QStringLiteral("=李四"));
    EXPECT_EQ(Describe(name->GetExpression().FirstValue), QStringLiteral("2"));
    // The data source is a local that is destroyed before the form, so the filter lets go of it
    // once it is no longer needed.
    name->SetListSource(nullptr);

    // A pick list over keys: texts to keys, and back.
    TSTColumnFilterQz* id = f.Filter("ID");
    // 一, 二 and 三 turn into 1, 2 and 3. 四 is not in the pick list and stays as text, unlike a name
    // missing from a list data set, which becomes Null.
    id->SetExpressionText(QStringLiteral("in (一,三,四) or =二"));
    // A copy is taken because the translation back to texts below rewrites the expression it is
    // given.
    TSTFilterExpressionQz expression = id->GetExpression();
    EXPECT_EQ(Describe(expression.FirstValue), QStringLiteral("[1,3,四]"));
    EXPECT_EQ(Describe(expression.SecondValue), QStringLiteral("2"));
    EXPECT_EQ(Describe(id->GetCurrentValue()), Describe(expression.FirstValue));
    EXPECT_EQ(Describe(id->GetSecondValue()), Describe(expression.SecondValue));
    // With false the translation runs from keys to texts. 四 was never turned into a key and passes
    // through unchanged.
    id->TranslateSTFilterPickList(expression, false);
    EXPECT_EQ(Describe(expression.FirstValue), QStringLiteral("[一,三,四]"));
    EXPECT_EQ(Describe(expression.SecondValue), QStringLiteral("二"));
    // With a list source the pick list is left alone.
    id->SetListSource(&customers);
    id->SetExpressionText(QStringLiteral("=二"));
    EXPECT_EQ(Describe(id->GetExpression().FirstValue), QStringLiteral("二"));
    id->SetListSource(nullptr);
}

TEST(ColumnFilter, AMalformedTextLeavesTheFilterAsItWas)
{
    FilterGridForm f;
    TSTColumnFilterQz* price = f.Filter("PRICE");
    price->SetFilterText("> 5");
    // An unclosed quote, a connective with no second condition, and an operand that is no number
    // for a numeric column. The checks after the loop show that none of the three disturbed the ">
    // 5" set before.
    for (const char* bad : {"'abc", "> 1 AND", "=x"})
        EXPECT_THROW(price->SetFilterText(bad), Exception) << bad;
    EXPECT_EQ(price->GetExpressionText(), QStringLiteral("> 5"));
    EXPECT_EQ(price->GetExpression().FirstOp, stfoGreaterQz);
    EXPECT_EQ(price->GetExpression().FirstValue, Variant(5.0));
    // Gives Clear a key value to remove, so the Null check below proves that it resets more than
    // the expression.
    price->SetKeyValue(3);
    price->Clear();
    EXPECT_EQ(price->GetExpressionText(), String());
    EXPECT_EQ(price->GetExpression().FirstOp, stfoNoneQz);
    EXPECT_TRUE(VarIsNull(price->GetKeyValue()));
    EXPECT_TRUE(price->HasDropDownButton());
}

// Checked values make a filter text, and the text checks them again.
TEST(ColumnFilter, CheckedValuesAndFilterTextsRoundTrip)
{
    FilterGridForm f;
    struct Case {
        const char* Column;
        ValueList List;
        std::vector<Integer> Checked;
        const char16_t* Text;
    };
    // No checked value gives an empty text, one gives "=", and several give an "in" list. Quotes
    // inside a value are doubled. An empty value line becomes '' for the string column NAME but
    // Null for PRICE and ACTIVE. For ID and CUSTOMER the text holds the shown texts, not the keys.
    const Case cases[] = {
        {"NAME", ValueList{"a", "b", "c"}, {0, 2}, u"in ('a','c')"},
        {"NAME", ValueList{"a", "b", "c"}, {1}, u"='b'"},
        {"NAME", ValueList{"O'Neil", "x"}, {0}, u"='O''Neil'"},
        {"NAME", ValueList{"", "x"}, {0}, u"=''"},
        {"NAME", ValueList{"a", "b"}, {}, u""},
        {"PRICE", ValueList{"", "2.5", "7.25"}, {0}, u"=Null"},
        {"PRICE", ValueList{"", "2.5", "7.25"}, {0, 2}, u"in (Null,'7.25')"},
        {"ACTIVE", ValueList{"", "True"}, {0, 1}, u"in (Null,'True')"},
        {"ID", ValueList{"一", "二", "三"}, {1}, u"='二'"},
        {"CUSTOMER", ValueList{"张三", "李四", "王五"}, {0, 1}, u"in ('张三','李四')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String::fromUtf16(c.Text).toStdString());
        TSTColumnFilterQz* filter = f.Filter(c.Column);
        const std::vector<Byte> checked = c.List.States(c.Checked);
        // The cast is needed because the cases are const and the method takes a non-const list.
        filter->SetFilterFromCheckedValues(const_cast<TStringList*>(&c.List.Items), checked);
        EXPECT_EQ(filter->GetExpressionText(), String::fromUtf16(c.Text));
        std::vector<Byte> states;
        // The states are worked out from the filter just set and must equal the ones it was made
        // from, with the special line left unchecked.
        filter->GetCheckedStates(const_cast<TStringList*>(&c.List.Items), states);
        EXPECT_EQ(states, checked);
    }
    // Texts typed by hand.
    const ValueList xyz{"x", "y", "z", ""};
    // Null checks the empty line, here value 3. Two conditions joined by "or" check both values,
    // but with "and" only the first one is checked, and "<>x" checks nothing.
    const std::pair<const char*, std::vector<Integer>> typed[] = {
        {"=x OR =y", {0, 1}}, {"in (y,z)", {1, 2}}, {"=z", {2}}, {"=null", {3}},
        {"=null or =x", {0, 3}}, {"=x and =y", {0}}, {"<>x", {}}};
    for (auto [text, checked] : typed) {
        f.Filter("NAME")->SetExpressionText(text);
        std::vector<Byte> states;
        f.Filter("NAME")->GetCheckedStates(const_cast<TStringList*>(&xyz.Items), states);
        // States adds the special line, so "in (y,z)" with {1, 2} is compared with {0, 0, 1, 1,
        // 0}.
        EXPECT_EQ(states, xyz.States(checked)) << text;
    }
}

TEST(ColumnFilter, CheckedValuesApplyAtOnceWhenTheGridSaysSo)
{
    FilterGridForm f;
    Integer applied = 0;
    // Counts how often the grid is asked to apply its filter.
    f.Grid->OnApplyFilter = [&](TObject*) { ++applied; };
    const ValueList list{"a"};
    f.Filter("NAME")->SetFilterFromCheckedValues(const_cast<TStringList*>(&list.Items), list.States({0}));
    EXPECT_EQ(applied, 0);
    f.Grid->GetSTFilter()->SetInstantApply(true);
    // The same list and states as before, so the filter text does not change, and the filter is
    // still applied, exactly once.
    f.Filter("NAME")->SetFilterFromCheckedValues(const_cast<TStringList*>(&list.Items), list.States({0}));
    EXPECT_EQ(applied, 1);
}

TEST(ColumnFilter, DialogTextsQuoteWhatWouldNotReadBack)
{
    FilterGridForm f;
    // A comma needs quotes only under the list operators, where it would split the operand.
    // Leading or trailing spaces, a leading quote and a final "or" or "and" in either case need
    // them under "=" as well. "orange" merely starts with "or" and stays bare. For 'x the inner
    // quote is doubled and the whole then wrapped, giving '''x'.
    const struct {
        TSTFilterOperatorQz Op;
        Variant Value;
        const char16_t* Text;
    } cases[] = {
        {stfoEqualQz, String("abc"), u"abc"},
        {stfoEqualQz, String("a,b"), u"a,b"},
        {stfoInQz, VarArrayOf({String("a,b"), String("c")}), u"'a,b',c"},
        {stfoNotInQz, String("a,b"), u"'a,b'"},
        {stfoEqualQz, String(" a"), u"' a'"},
        {stfoEqualQz, String("'x"), u"'''x'"},
        {stfoEqualQz, String("a "), u"'a '"},
        {stfoEqualQz, String("x or"), u"'x or'"},
        {stfoEqualQz, String("x AND"), u"'x AND'"},
        {stfoEqualQz, String("Or"), u"'Or'"},
        {stfoEqualQz, String("and"), u"'and'"},
        {stfoEqualQz, String("orange"), u"orange"},
        {stfoEqualQz, Variant(2.5), u"2.5"},
    };
    for (const auto& c : cases) {
        String text;
        f.Filter("NAME")->ValueToDialogText(c.Op, c.Value, text);
        EXPECT_EQ(text, String::fromUtf16(c.Text)) << Describe(c.Value).toStdString();
    }
    // Keys are shown as their list texts.
    String text;
    // Keys 1 and 3 are looked up as 张三 and 王五, then joined by a comma like any other list operand.
    f.Filter("CUSTOMER")->ValueToDialogText(stfoInQz, VarArrayOf({Variant(1), Variant(3)}), text);
    EXPECT_EQ(text, QStringLiteral("张三,王五"));
}

TEST(ColumnFilter, ListSourceValuesAndTheirCache)
{
    FilterGridForm f;
    TDataSource customers(nullptr);
    customers.SetDataSet(f.Items.Customers.get());
    TSTColumnFilterQz* name = f.Filter("NAME");
    EXPECT_EQ(name->GetListValues(), nullptr);
    name->SetListSource(&customers);
    // The list source with an open data set is enough here; the key and list fields are not set
    // yet.
    EXPECT_NE(name->GetListValues(), nullptr);
    f.Items.Customers->Close();
    EXPECT_EQ(name->GetListValues(), nullptr);
    f.Items.Customers->Open();

    // A change of the list data set drops the cached value list and, with
    // both list fields set, leaves it on its first record.
    name->SetKeyField("ID");
    name->SetListField("NAME");
    // Puts a value list in the cache by hand, so that there is something to drop.
    name->SetValueListSource(name->GetListValues());
    ASSERT_TRUE(name->GetValueListSource());
    // Moving to another record already counts as a change. The cursor does not stay on the last
    // record either: it ends up back on record 1.
    f.Items.Customers->Last();
    EXPECT_FALSE(name->GetValueListSource());
    EXPECT_EQ(f.Items.Customers->GetRecNo(), 1);
    name->SetListSource(nullptr);
}

TEST(ColumnFilter, AssignAndTheFilerCarryTheFiveProperties)
{
    FilterGridForm f;
    // No data set is attached, since only the pointer itself is compared after Assign.
    TDataSource customers(nullptr);
    TSTColumnFilterQz* source = f.Filter("NAME");
    source->SetDataField("NAME2");
    source->SetKeyField("ID");
    source->SetListField("NAME");
    source->SetVisible(false);
    source->SetListSource(&customers);
    // The expression and the row count are set so that Assign has something to leave out: the
    // target ends with an empty text and 15 rows, not "=x" and 4.
    source->SetExpressionText("=x");
    source->SetDropDownRows(4);
    TSTColumnFilterQz* target = f.Filter("PRICE");
    target->Assign(source);
    EXPECT_EQ(target->GetDataField(), QStringLiteral("NAME2"));
    EXPECT_EQ(target->GetKeyField(), QStringLiteral("ID"));
    EXPECT_EQ(target->GetListField(), QStringLiteral("NAME"));
    EXPECT_FALSE(target->GetVisible());
    EXPECT_EQ(target->GetListSource(), &customers);
    EXPECT_EQ(target->GetExpressionText(), String());
    EXPECT_EQ(target->GetDropDownRows(), 15);

    source->SetListSource(nullptr);
    const QByteArray stored = Store(f.Grid, f.Column("NAME"));
    EXPECT_FALSE(stored.contains("ACTIVE")) << "defaults are not written";
    // Written from NAME and read into BORN, so the values checked below can only have come through
    // the stream.
    Load(stored, f.Grid, f.Column("BORN"));
    TSTColumnFilterQz* read = f.Filter("BORN");
    EXPECT_EQ(read->GetDataField(), QStringLiteral("NAME2"));
    EXPECT_EQ(read->GetKeyField(), QStringLiteral("ID"));
    EXPECT_EQ(read->GetListField(), QStringLiteral("NAME"));
    EXPECT_FALSE(read->GetVisible());
}

TEST(GridFilter, AssignFilerVisibleAndFont)
{
    FilterGridForm f;
    TSTDBGridQzFilter* filter = f.Grid->GetSTFilter();
    EXPECT_EQ(filter->GetGridFont(), f.Grid->GetFont());
    // Back to the grid's font, in blue.
    filter->GetFont()->SetSize(f.Grid->GetFont()->GetSize() + 5);
    ASSERT_FALSE(filter->GetParentFont());
    filter->SetParentFont(true);
    EXPECT_EQ(filter->GetFont()->GetSize(), f.Grid->GetFont()->GetSize());
    EXPECT_EQ(filter->GetFont()->GetColor(), clBlue);

    // Assign copies Visible and Local only.
    TDBGridQz other(nullptr);
    // All four settings are changed so that the two not copied, RowLines and Location, can be seen
    // to keep their former values on the target.
    other.GetSTFilter()->SetVisible(true);
    other.GetSTFilter()->SetLocal(true);
    other.GetSTFilter()->SetRowLines(2);
    other.GetSTFilter()->SetLocation(stflInTitleFilterQz);
    filter->Assign(other.GetSTFilter());
    EXPECT_TRUE(filter->GetVisible());
    EXPECT_TRUE(filter->GetLocal());
    EXPECT_EQ(filter->GetRowLines(), 0);
    EXPECT_EQ(filter->GetLocation(), stflUnderTitleFilterQz);

    // Local stands for InstantApply through the filer until that is set.
    TDBGridQz read(nullptr);
    // The new grid needs a column, because the holder that Load builds forwards to a column's
    // filter as well.
    read.GetColumns()->Add();
    // The stored filter has Local true from the Assign above and InstantApply never set. The
    // reading grid therefore reports InstantApply as true, though not as stored.
    Load(Store(f.Grid, f.Column("NAME")), &read, read.GetColumns()->GetColumn(0));
    EXPECT_TRUE(read.GetSTFilter()->GetInstantApply());
    EXPECT_FALSE(read.GetSTFilter()->IsInstantApplyStored());
    // Setting it, even to false, makes it a stored value. It then wins over Local, which is still
    // read as true.
    filter->SetInstantApply(false);
    // A fresh grid, so that nothing read in the first round can influence the second.
    TDBGridQz readAgain(nullptr);
    readAgain.GetColumns()->Add();
    Load(Store(f.Grid, f.Column("NAME")), &readAgain, readAgain.GetColumns()->GetColumn(0));
    EXPECT_TRUE(readAgain.GetSTFilter()->GetLocal());
    EXPECT_FALSE(readAgain.GetSTFilter()->GetInstantApply());
    EXPECT_TRUE(readAgain.GetSTFilter()->IsInstantApplyStored());

    // Hiding the filter row ends filter editing.
    f.Grid->SetFilterEditing(true);
    ASSERT_TRUE(f.Grid->IsFilterEditing());
    filter->SetVisible(false);
    EXPECT_FALSE(f.Grid->IsFilterEditing());
}
