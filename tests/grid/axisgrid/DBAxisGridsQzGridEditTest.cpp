// The axis grid as the holder of its editor: when the current cell may be
// edited, which keys and how many characters the editor takes, and how the
// editor's text is written back for each kind of bar.
#include "AxisGridFixtures.h"

#include <gtest/gtest.h>

namespace {

// A linked grid over the items, without a window.
struct EditGrid : TItemsFixture {
    // The fixture base is built before this member and destroyed after it, so Source outlives the
    // grid that points to it.
    TLiveAxisGrid Grid;
    EditGrid() { Grid.SetDataSource(Source.get()); }
    // Selects the bar of the field.
    TTestBar* Select(const char* FieldName)
    {
        // The field must have a bar, as the result is used at once. The bar's index doubles as the
        // selected index.
        Grid.SelectedIndex = Grid.FindBarByFieldName(FieldName)->GetIndex();
        return Grid.Bar(Grid.SelectedIndex);
    }
};

} // namespace

TEST(AxisGridEdit, BeginEditDataPutsTheDataSetIntoEdit)
{
    // Expected is what BeginEditData returns and Editing is whether an edit really began. They are
    // separate because a cell may be allowed to change while no edit starts, as in the last two
    // rows.
    const struct {
        const char* Name;
        const char* Field;
        std::function<void(EditGrid&, TTestBar*)> Setup;
        bool Expected;
        bool Editing;
    } cases[] = {
        {"plain field", "NAME", nullptr, true, true},
        {"grid read-only", "NAME", [](EditGrid& g, TTestBar*) { g.Grid.SetReadOnly(true); }, false, false},
        {"no link", "NAME", [](EditGrid& g, TTestBar*) { g.Grid.SetDataSource(nullptr); }, false, false},
        {"read-only field", "NAME", [](EditGrid& g, TTestBar*) { g.Field("NAME")->SetReadOnly(true); }, false, false},
        {"blob", "PHOTO", nullptr, false, false},
        {"blob with OnSetText", "PHOTO",
         [](EditGrid& g, TTestBar*) { g.Field("PHOTO")->OnSetText = [](TField*, const String&) {}; }, true, true},
        // An active lookup changes the record through its key fields.
        {"lookup field", "CUSTOMER", nullptr, true, true},
        {"lookup field, key read-only", "CUSTOMER",
         [](EditGrid& g, TTestBar*) { g.Field("CUST_ID")->SetReadOnly(true); }, false, false},
        // A field-made bar's ReadOnly is its field's.
        {"bar read-only", "NAME", [](EditGrid&, TTestBar* bar) { bar->SetReadOnly(true); }, false, false},
        // The cell may change, but the bar does not start an edit itself.
        {"bar without text editing", "NAME", [](EditGrid&, TTestBar* bar) { bar->SetTextEditing(false); }, true,
         false},
        {"cell parameters read-only", "NAME",
         [](EditGrid&, TTestBar* bar) {
             // The hook sets ReadOnly for the cell only, not for the bar. The call still returns
             // true, but the dataset stays out of edit.
             bar->OnColCellParams = [](bool, TAxisColCellParamsQz* Params) { Params->ReadOnly = true; };
         },
         true, false},
    };
    for (const auto& c : cases) {
        // Each case gets its own grid, since the setups change fields, links and bars that the
        // next case would inherit.
        EditGrid g;
        TTestBar* bar = g.Select(c.Field);
        if (c.Setup)
            c.Setup(g, bar);
        EXPECT_EQ(g.Grid.BeginEditData(), c.Expected) << c.Name;
        EXPECT_EQ(g.Items->GetState() == dsEdit, c.Editing) << c.Name;
        // The link's modified flag goes with the started edit, not with the returned value.
        EXPECT_EQ(g.Grid.GetDataLink()->GetModified(), c.Editing) << c.Name;
    }
    // The temporary grid lives until the full expression ends, so the field is still valid during
    // the call.
    EXPECT_TRUE(TCustomDBAxisGridQz::FieldCanModify(EditGrid().Field("CUSTOMER")));
}

TEST(AxisGridEdit, KeysAndLengthFollowTheFieldOrTheKeyList)
{
    EditGrid g;
    TTestBar* price = g.Select("PRICE");
    // Without a key list the field decides on each key, so PRICE takes a digit and refuses a
    // letter.
    EXPECT_TRUE(g.Grid.CanEditAcceptKey('5'));
    EXPECT_FALSE(g.Grid.CanEditAcceptKey('x'));
    EXPECT_EQ(g.Grid.GetEditLimit(), 0);
    price->GetKeyList()->SetText("1\n2");
    EXPECT_TRUE(g.Grid.CanEditAcceptKey('x')); // the list checks the text

    g.Select("NAME");
    EXPECT_EQ(g.Grid.GetEditLimit(), 20);
    g.Grid.Bar(g.Grid.SelectedIndex)->GetKeyList()->SetText("a");
    // The key list lifts the field's limit of 20: what is typed is now a list text, not the
    // field's own value.
    EXPECT_EQ(g.Grid.GetEditLimit(), 0);

    g.Grid.SelectedIndex = -1;
    EXPECT_FALSE(g.Grid.CanEditAcceptKey('5'));
    g.Select("PRICE");
    g.Grid.SetDataSource(nullptr);
    // Index 0 is a valid position, unlike the -1 above, so the refusal here comes from the missing
    // data source.
    g.Grid.SelectedIndex = 0;
    EXPECT_FALSE(g.Grid.CanEditAcceptKey('5'));
}

TEST(AxisGridEdit, UpdateDataWritesByTheKindOfBar)
{
    struct Case {
        const char* Name;
        const char* Field;
        const char* Text;
        std::function<void(TTestBar*)> Setup;
        Variant Expected;
        int NotInListCalls;
    };
    auto pickList = [](TTestBar* bar) { bar->GetPickList()->SetText("pen\nink"); };
    // Texts and keys pair up by line: 李四 is the second text, so the value written is the second
    // key, 2.
    auto keyList = [](TTestBar* bar) {
        bar->GetPickList()->SetText("张三\n李四");
        bar->GetKeyList()->SetText("1\n2");
    };
    // The handler must extend both lists. 王五 becomes the third text and "3" the third key, so
    // accepting the text writes 3.
    auto keyListAdding = [keyList](TTestBar* bar) {
        keyList(bar);
        bar->OnNotInList = [](TAxisBarQz* Bar, const String& Text, bool& Accept) {
            Bar->GetPickList()->Add(Text);
            Bar->GetKeyList()->Add("3");
            Accept = true;
        };
    };
    // With only a pick list a new text is reported once and still written. With a key list an
    // unknown text has no key to write, so without a handler that adds one the field ends up Null.
    // An empty text gives Null without asking the handler.
    const Case cases[] = {
        {"plain", "PRICE", "3.5", nullptr, Variant(3.5), 0},
        {"pick list, listed", "NAME", "ink", pickList, Variant("ink"), 0},
        {"pick list, new text", "NAME", "quill", pickList, Variant("quill"), 1},
        {"key list", "CUST_ID", "李四", keyList, Variant(2), 0},
        {"key list, added", "CUST_ID", "王五", keyListAdding, Variant(3), 1},
        {"key list, refused", "CUST_ID", "王五", keyList, Null(), 1},
        {"key list, empty", "CUST_ID", "", keyListAdding, Null(), 0},
    };
    for (const Case& c : cases) {
        EditGrid g;
        TTestBar* bar = g.Select(c.Field);
        if (c.Setup)
            c.Setup(bar);
        int notInList = 0;
        // The counter wraps the handler from Setup, so it has to be installed after Setup has run.
        auto listed = bar->OnNotInList;
        bar->OnNotInList = [&](TAxisBarQz* Bar, const String& Text, bool& Accept) {
            ++notInList;
            if (listed)
                listed(Bar, Text, Accept);
        };
        // The dataset must be in edit before UpdateData can write to the field.
        g.Items->Edit();
        g.Grid.SetEditText(c.Text);
        g.Grid.UpdateData();
        EXPECT_TRUE(VarSameValue(g.Field(c.Field)->GetValue(), c.Expected)) << c.Name;
        EXPECT_EQ(notInList, c.NotInListCalls) << c.Name;
    }

    // A bar without a field hands the text to its OnUpdateData as a value.
    EditGrid g;
    TTestBar* bar = g.Grid.AddBar("");
    g.Grid.LayoutChanged();
    // The index is read after the layout, because a stored bar makes the field-made bars go and so
    // shifts the positions.
    g.Grid.SelectedIndex = bar->GetIndex();
    String seen;
    // Starts as true, so the false expected below can only come from the handler.
    bool usedText = true;
    bar->OnUpdateData = [&](TObject*, String& Text, Variant& Value, bool& UseText, bool& Handled) {
        seen = VarToStr(Value) + "/" + Text;
        usedText = UseText;
        Handled = true;
    };
    g.Grid.SetEditText("free");
    g.Grid.UpdateData();
    EXPECT_EQ(seen, "free/free");
    EXPECT_FALSE(usedText);
}
