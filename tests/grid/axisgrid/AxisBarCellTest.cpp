// What a bar's cell is: kinds, edit styles, check boxes, texts, editing
// rights, stepping and the common write path.
#include "AxisGridFixtures.h"

#include <gtest/gtest.h>

namespace {

// A grid over the items dataset. Each call of Bar adds another bar, so a test can put several
// differently configured bars on the same field, all reading and writing the same record.
struct CellGrid : TItemsFixture {
    TTestAxisGrid Grid;
    CellGrid() { Grid.SetDataSource(Source.get()); }

    TTestBar* Bar(const char* FieldName) { return Grid.AddBar(FieldName); }
    // The lines are appended to what the bar already has. Keys and picks belong together by
    // position: the first key shows the first pick.
    void SetLines(TTestBar* Bar, std::initializer_list<const char*> Keys, std::initializer_list<const char*> Picks)
    {
        for (const char* key : Keys)
            Bar->GetKeyList()->Add(key);
        for (const char* pick : Picks)
            Bar->GetPickList()->Add(pick);
    }
};

} // namespace

// Most cases give a bar two competing features to show which one decides the kind: a check box and
// a data list each beat a pick list, and an image list beats a key list, unless the text is shown
// beside the image, which gives the plain kind 0.
TEST(AxisBarCell, KindPrecedence)
{
    CellGrid g;
    TImageList images(nullptr);
    TDataSource list(nullptr);
    const struct {
        const char* Name;
        std::function<void(TTestBar*)> Setup;
        Integer Kind;
    } cases[] = {
        {"plain", [](TTestBar*) {}, 0},
        {"check box over pick list",
         [&](TTestBar* b) {
             b->GetPickList()->Add("a");
             b->SetCheckboxes(true);
         },
         5},
        {"pick list", [](TTestBar* b) { b->GetPickList()->Add("a"); }, 1},
        {"key list", [&](TTestBar* b) { g.SetLines(b, {"1"}, {"one"}); }, 3},
        {"image list over key list",
         [&](TTestBar* b) {
             g.SetLines(b, {"1"}, {"one"});
             b->SetImageList(&images);
         },
         4},
        {"image and text",
         [&](TTestBar* b) {
             b->SetImageList(&images);
             b->SetShowImageAndText(true);
         },
         0},
        {"data list over pick list",
         [&](TTestBar* b) {
             b->GetPickList()->Add("a");
             b->GetDropDownBox()->SetListSource(&list);
         },
         7},
    };
    for (const auto& c : cases) {
        // A fresh bar for each case keeps the settings of one case out of the next.
        TTestBar* bar = g.Bar("NAME");
        c.Setup(bar);
        EXPECT_EQ(bar->GetCellKind(), c.Kind) << c.Name;
    }
    TTestBar* photo = g.Bar("PHOTO");
    EXPECT_EQ(photo->GetCellKind(), 0);
    // The blob's kind depends on the grid: the same bar goes from 0 to 6 once the grid draws
    // graphics, and its text can then no longer be edited.
    g.Grid.SetDrawGraphicData(true);
    EXPECT_EQ(photo->GetCellKind(), 6);
    EXPECT_FALSE(photo->GetTextEditing());
    EXPECT_TRUE(photo->ShowsGraphicData());
}

TEST(AxisBarCell, EditStyles)
{
    CellGrid g;
    // With cbsAuto the bar's content picks the style, and read-only takes the button away: a pick
    // list gives aesPickList, but aesSimple when read-only. An explicit style keeps its button, so
    // cbsDropDown on a read-only pick list falls back to aesDropDown. The plain and the Alt
    // drop-down differ on a date: only the Alt one opens the calendar, even when read-only.
    const struct {
        TCellButtonStyleQz Style;
        const char* Field;
        bool PickList;
        bool ReadOnly;
        TAxisEditStyleQz Expected;
    } cases[] = {
        {cbsAuto, "NAME", false, false, aesSimple},
        {cbsAuto, "NAME", true, false, aesPickList},
        {cbsAuto, "NAME", true, true, aesSimple},
        {cbsAuto, "BORN", false, false, aesDateCalendar},
        {cbsAuto, "BORN", false, true, aesSimple},
        {cbsEllipsis, "BORN", true, false, aesEllipsis},
        {cbsNone, "NAME", true, false, aesSimple},
        {cbsUpDown, "PRICE", false, false, aesUpDown},
        {cbsAltUpDown, "PRICE", false, false, aesAltUpDown},
        {cbsDropDown, "NAME", true, false, aesPickList},
        {cbsDropDown, "NAME", true, true, aesDropDown},
        {cbsDropDown, "BORN", false, false, aesDropDown},
        {cbsAltDropDown, "NAME", true, false, aesAltPickList},
        {cbsAltDropDown, "BORN", false, true, aesAltDateCalendar},
        {cbsAltDropDown, "PRICE", false, false, aesAltDropDown},
    };
    for (const auto& c : cases) {
        TTestBar* bar = g.Bar(c.Field);
        if (c.PickList)
            bar->GetPickList()->Add("x");
        bar->SetReadOnly(c.ReadOnly);
        bar->SetButtonStyle(c.Style);
        EXPECT_EQ(bar->GetBarEditStyle(), c.Expected) << c.Style << " " << c.Field << c.PickList << c.ReadOnly;
    }
    TTestBar* form = g.Bar("NAME");
    // Naming a form class is enough to give an automatic bar a drop-down button.
    form->GetDropDownFormParams()->SetDropDownFormClassName("TSomeForm");
    EXPECT_EQ(form->GetBarEditStyle(), aesDropDown);
    TDataSource list(nullptr);
    TTestBar* data = g.Bar("NAME");
    // A list source turns the automatic style into a data list, and the Alt button style keeps the
    // list but changes its look.
    data->GetDropDownBox()->SetListSource(&list);
    EXPECT_EQ(data->GetBarEditStyle(), aesDataList);
    data->SetButtonStyle(cbsAltDropDown);
    EXPECT_EQ(data->GetBarEditStyle(), aesAltDataList);
}

// State 1 is checked, 0 unchecked and 2 grayed. The first key line lists the texts that read as
// checked and the second those that read as unchecked, separated by semicolons; a text in neither
// line, such as "x", reads as grayed.
TEST(AxisBarCell, CheckBoxStatesAndWrites)
{
    CellGrid g;
    TTestBar* bar = g.Bar("NAME");
    g.SetLines(bar, {"Y;y;1", "N;n;0"}, {});
    const struct {
        const char* Text;
        Byte State;
    } texts[] = {{"y", 1}, {"1", 1}, {"N", 0}, {"x", 2}, {"", 2}};
    g.Items->Edit();
    for (auto t : texts) {
        g.Field("NAME")->SetAsString(t.Text);
        EXPECT_EQ(bar->GetCheckboxState(), t.State) << t.Text;
    }
    // Writing stores the first entry of the state's line, so "Y;y;1" writes "Y", while the grayed
    // state clears the field to Null.
    bar->SetCheckboxState(1);
    EXPECT_EQ(g.Field("NAME")->GetAsString(), "Y");
    bar->SetCheckboxState(0);
    EXPECT_EQ(g.Field("NAME")->GetAsString(), "N");
    bar->SetCheckboxState(2);
    EXPECT_TRUE(g.Field("NAME")->IsNull());
    // A trailing ";" lets the first entry match the empty text.
    bar->GetKeyList()->SetStrings(0, "Y;");
    g.Field("NAME")->SetAsString("");
    EXPECT_EQ(bar->GetCheckboxState(), 1);

    // Without a key list the field's own value decides: a Boolean directly, and a number by being
    // zero or not.
    TTestBar* flag = g.Bar("ACTIVE");
    TTestBar* number = g.Bar("CUST_ID");
    EXPECT_EQ(flag->GetCheckboxState(), 1);
    flag->SetCheckboxState(0);
    EXPECT_FALSE(g.Field("ACTIVE")->GetAsBoolean());
    flag->SetCheckboxState(2);
    EXPECT_EQ(flag->GetCheckboxState(), 2); // Null reads as grayed
    EXPECT_EQ(number->GetCheckboxState(), 1); // CUST_ID 1
    number->SetCheckboxState(0);
    EXPECT_EQ(g.Field("CUST_ID")->GetAsInteger(), 0);
    EXPECT_EQ(number->GetCheckboxState(), 0);
    // The edits above were all made in one edit state, so a single Cancel drops them.
    g.Items->Cancel();
}

TEST(AxisBarCell, TextsPerKind)
{
    CellGrid g;
    TTestBar* keys = g.Bar("NAME");
    // The value "pen" is key 0 and shows pick 0. The third pick has no key of its own and serves
    // as the text for unknown values.
    g.SetLines(keys, {"pen", "ink"}, {"钢笔", "墨水", "其他"});
    EXPECT_EQ(keys->GetPickListText(), "钢笔");
    EXPECT_EQ(keys->GetDisplayText(), "钢笔");
    EXPECT_EQ(keys->GetKeyListValue(), Variant("钢笔"));
    EXPECT_EQ(keys->GetKeyIndex(), 0);
    g.Items->Last(); // "paper" is not in the key list
    EXPECT_EQ(keys->GetPickListText(), "");
    EXPECT_EQ(keys->GetKeyIndex(), -1);
    // Index 2 now stands in for a value without a key, in the text as well as in the key index,
    // which was -1 before.
    keys->SetNotInKeyListIndex(2);
    EXPECT_EQ(keys->GetPickListText(), "其他");
    EXPECT_EQ(keys->GetKeyIndex(), 2);

    TTestBar* price = g.Bar("PRICE");
    price->SetDisplayFormat("0.000");
    TTestBar* born = g.Bar("BORN");
    born->SetDisplayFormat("yyyy/mm/dd");
    EXPECT_EQ(price->GetPickListText(), ""); // Null
    g.Items->First();
    // The bar's own format shapes the pick list text, 2.5 becoming "2.500", while the display text
    // here still equals the field's text.
    EXPECT_EQ(price->GetPickListText(), "2.500");
    EXPECT_EQ(price->GetDisplayText(), g.Field("PRICE")->GetText());
    String day;
    // A slash in a date format stands for the locale's date separator, so the expected text is
    // made with the same formatting and not written out.
    DateTimeToString(day, "yyyy/mm/dd", 45356);
    EXPECT_EQ(born->GetPickListText(), day);
    EXPECT_EQ(price->GetKeyListValue(), Variant(2.5));
    EXPECT_EQ(g.Bar("CUST_ID")->GetKeyIndex(), 1); // the number picks the image

    TImageList images(nullptr);
    TTestBar* image = g.Bar("ID");
    // An image list without ShowImageAndText leaves the cell to the picture, so both texts are
    // empty.
    image->SetImageList(&images);
    EXPECT_EQ(image->GetPickListText(), "");
    EXPECT_EQ(image->GetDisplayText(), "");
}

// The cell's text keeps the stored line feeds, while the editor gets each line end as a carriage
// return and line feed.
TEST(AxisBarCell, MemoTextAndEditorText)
{
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    ds->AddColumn("NOTE", ftMemo);
    ds->AddRow({Variant("line 1\nline 2")});
    ds->Open();
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    TTestAxisGrid grid;
    grid.SetDataSource(&source);
    TTestBar* note = grid.AddBar("NOTE");
    grid.SetDrawMemoText(true);
    EXPECT_EQ(note->GetPickListText(), "line 1\nline 2");
    EXPECT_EQ(note->GetEditorText(), "line 1\r\nline 2");
    EXPECT_EQ(grid.GetEditText(), "line 1\r\nline 2");
    EXPECT_TRUE(VarIsNull(grid.GetEditValue()));

    // The cell-parameter event has the last word on the editor's text.
    note->OnColCellParams = [](bool Editing, TAxisColCellParamsQz* Params) {
        // The event also runs for plain drawing, so the text is replaced only when the call is for
        // the editor.
        if (Editing)
            Params->Text = "changed";
    };
    EXPECT_EQ(note->GetEditorText(), "changed");
    EXPECT_EQ(grid.GetEditText(), "changed");
    grid.SetDataSource(nullptr);
}

// CanModify(false) only asks, so the dataset must stay in browse state in all cases.
// CanModify(true) also starts the edit and marks the link as modified, as the last part shows.
TEST(AxisBarCell, CanModify)
{
    const struct {
        const char* Name;
        std::function<void(CellGrid&, TTestBar*)> Setup;
        bool Expected;
    } cases[] = {
        {"plain", [](CellGrid&, TTestBar*) {}, true},
        {"grid read-only", [](CellGrid& g, TTestBar*) { g.Grid.SetReadOnly(true); }, false},
        {"link inactive", [](CellGrid& g, TTestBar*) { g.Grid.SetDataSource(nullptr); }, false},
        {"bar read-only", [](CellGrid&, TTestBar* b) { b->SetReadOnly(true); }, false},
        {"field read-only", [](CellGrid& g, TTestBar*) { g.Field("NAME")->SetReadOnly(true); }, false},
        {"no field", [](CellGrid&, TTestBar* b) { b->SetFieldName("NOPE"); }, false},
        {"blob without OnSetText", [](CellGrid&, TTestBar* b) { b->SetFieldName("PHOTO"); }, false},
        {"blob with OnSetText",
         [](CellGrid& g, TTestBar* b) {
             b->SetFieldName("PHOTO");
             // A blob is refused as text until its field has an OnSetText handler to take the
             // text.
             g.Field("PHOTO")->OnSetText = [](TField*, const String&) {};
         },
         true},
        {"event sets read-only",
         [](CellGrid&, TTestBar* b) { b->OnColCellParams = [](bool, TAxisColCellParamsQz* p) { p->ReadOnly = true; }; },
         false},
        {"event clears read-only",
         [](CellGrid&, TTestBar* b) {
             // The event is asked after the bar's own setting and may override it in both
             // directions; here it opens a read-only bar.
             b->SetReadOnly(true);
             b->OnColCellParams = [](bool, TAxisColCellParamsQz* p) { p->ReadOnly = false; };
         },
         true},
    };
    for (const auto& c : cases) {
        // The setups change the grid, its source and the fields, so each case gets a grid and
        // dataset of its own.
        CellGrid g;
        TTestBar* bar = g.Bar("NAME");
        c.Setup(g, bar);
        EXPECT_EQ(bar->CanModify(false), c.Expected) << c.Name;
        EXPECT_EQ(g.Items->GetState(), dsBrowse) << c.Name;
    }
    CellGrid g;
    TTestBar* bar = g.Bar("NAME");
    EXPECT_TRUE(bar->CanModify(true));
    EXPECT_EQ(g.Items->GetState(), dsEdit);
    EXPECT_TRUE(g.Grid.GetDataLink()->GetModified());
    g.Items->Cancel();
}

// A bar without a field takes no characters until OnUpdateData is there to receive them. A bar
// with a field leaves the choice to the field, until a key list lifts that limit.
TEST(AxisBarCell, ValidCharacters)
{
    CellGrid g;
    TTestBar* loose = g.Bar("NOPE");
    EXPECT_FALSE(loose->IsValidChar(u'x'));
    loose->OnUpdateData = [](TObject*, String&, Variant&, bool&, bool&) {};
    EXPECT_TRUE(loose->IsValidChar(u'x'));
    TTestBar* id = g.Bar("ID");
    // The integer field keeps the sign and the digits and drops "a", "b" and the point, which
    // leaves "-125".
    EXPECT_EQ(id->RemoveInvalidChars("a-1b2.5"), "-125");
    id->GetKeyList()->Add("k");
    EXPECT_TRUE(id->IsValidChar(u'x'));

    TTestBar* picks = g.Bar("NAME");
    g.SetLines(picks, {}, {"Apple", "apricot"});
    // Ignoring case, both entries begin with "ap", yet the one that matches in case as well wins,
    // so the result is 1 and not 0.
    EXPECT_EQ(picks->FindPickListIndex("ap", true), 1);
    EXPECT_EQ(picks->FindPickListIndex("APPLE", false), 0);
    picks->SetCaseInsensitiveTextSearch(false);
    EXPECT_EQ(picks->FindPickListIndex("APPLE", false), -1);
}

// A write sets the link's in-update flag, offers the text to OnUpdateData, and goes on to the
// field only if the handler leaves Handled false: "keep" is stopped there and the field stays
// "pen", while "nib" is stored.
TEST(AxisBarCell, WriteCellData)
{
    CellGrid g;
    TTestBar* bar = g.Bar("NAME");
    TAxisGridDataLinkQz* link = g.Grid.GetDataLink();
    g.Items->Edit();
    bool inUpdate = false;
    bar->OnUpdateData = [&](TObject* Sender, String& Text, Variant&, bool&, bool& Handled) {
        EXPECT_EQ(Sender, bar);
        inUpdate = link->GetInUpdateData();
        // Marking the link modified gives UpdateData something to write, so the count of 0 below
        // shows that the flag held it back.
        link->SetModified();
        link->UpdateData(); // the guard keeps the grid's write from running again
        Handled = Text == "keep";
    };
    bar->SetDataText("keep");
    EXPECT_EQ(g.Field("NAME")->GetAsString(), "pen");
    EXPECT_TRUE(inUpdate);
    bar->SetDataText("nib");
    EXPECT_EQ(g.Field("NAME")->GetAsString(), "nib");
    EXPECT_EQ(g.Grid.Count("UpdateData"), 0);
    EXPECT_FALSE(link->GetInUpdateData());

    // A raising write leaves the flag as it was, set or not.
    bar->OnUpdateData = nullptr;
    TTestBar* price = g.Bar("PRICE");
    // Both starting values are needed: a write that simply reset the flag to false after the error
    // would pass with false and fail with true.
    for (bool before : {false, true}) {
        link->SetInUpdateData(before);
        EXPECT_THROW(price->SetDataText("not a number"), Exception);
        EXPECT_EQ(link->GetInUpdateData(), before);
    }
    link->SetInUpdateData(false);
    g.Items->Cancel();
}

TEST(AxisBarCell, StepValue)
{
    CellGrid g;
    TTestBar* keys = g.Bar("NAME");
    g.SetLines(keys, {"A", "B", "C"}, {"a", "b", "c"});
    // Each step starts from a known value, and Edit is repeated because the step needs the dataset
    // in an edit state for SetAsString.
    auto stepFrom = [&](const char* Value, Extended Delta) {
        g.Items->Edit();
        g.Field("NAME")->SetAsString(Value);
        keys->StepValue(Delta);
        return g.Field("NAME")->GetAsString();
    };
    // Stepping past the last key wraps to the first. An unknown value stepped back lands on the
    // last key.
    EXPECT_EQ(stepFrom("C", 1), "A");
    EXPECT_EQ(stepFrom("X", -1), "C");
    EXPECT_EQ(stepFrom("A", 1), "B");
    EXPECT_EQ(stepFrom("B", 2), "A"); // only Delta 1 steps forward
    // The size of Delta does not count for lists: -2 moves back one key, from "B" to "A", and so
    // does the 2 above.
    EXPECT_EQ(stepFrom("B", -2), "A");
    g.Items->Cancel();

    // Pick-list neighbours pass OnUpdateData; wrap-arounds set the text.
    TTestBar* picks = g.Bar("NAME");
    g.SetLines(picks, {}, {"x", "y"});
    int updates = 0;
    picks->OnUpdateData = [&](TObject*, String&, Variant&, bool&, bool&) { ++updates; };
    g.Items->Edit();
    g.Field("NAME")->SetAsString("x");
    // The step from "x" to "y" goes through the handler and counts once; the wrap from "y" back to
    // "x" leaves the count at 1.
    picks->StepValue(1);
    EXPECT_EQ(g.Field("NAME")->GetAsString(), "y");
    EXPECT_EQ(updates, 1);
    picks->StepValue(1);
    EXPECT_EQ(g.Field("NAME")->GetAsString(), "x");
    EXPECT_EQ(updates, 1);

    // Numbers: a Null steps to 0; a database error of the write is
    // swallowed, any other error passes.
    TTestBar* price = g.Bar("PRICE");
    g.Field("PRICE")->Clear();
    // The first step only replaces Null with 0 and does not add its 2; the next adds -1.5 to that
    // 0.
    price->StepValue(2);
    EXPECT_EQ(g.Field("PRICE")->GetAsFloat(), 0);
    price->StepValue(-1.5);
    EXPECT_EQ(g.Field("PRICE")->GetAsFloat(), -1.5);
    price->OnUpdateData = [](TObject*, String&, Variant&, bool&, bool&) { DatabaseError("refused"); };
    EXPECT_NO_THROW(price->StepValue(1));
    price->OnUpdateData = [](TObject*, String&, Variant&, bool&, bool&) { throw Exception("other"); };
    EXPECT_THROW(price->StepValue(1), Exception);

    // A check box toggles.
    TTestBar* flag = g.Bar("ACTIVE");
    // The sign plays no part: a step of 1 turns true into false, and a step of -1 turns it back.
    flag->StepValue(1);
    EXPECT_FALSE(g.Field("ACTIVE")->GetAsBoolean());
    flag->StepValue(-1);
    EXPECT_TRUE(g.Field("ACTIVE")->GetAsBoolean());
    g.Items->Cancel();

    // A lookup whose key names are separators alone has no key to step.
    TTestBar* customer = g.Bar("CUSTOMER");
    // Splitting ";" gives no field name, so the step has no key to change and CUST_ID keeps its 1.
    g.Field("CUSTOMER")->SetKeyFields(";");
    customer->StepValue(1);
    EXPECT_EQ(g.Field("CUST_ID")->GetAsInteger(), 1);
    g.Field("CUSTOMER")->SetKeyFields("CUST_ID");

    // Nothing steps in a read-only grid.
    g.Grid.SetReadOnly(true);
    // With the raising handler gone, the read-only grid alone stops the step, and the dataset must
    // not even enter the edit state.
    price->OnUpdateData = nullptr;
    price->StepValue(1);
    EXPECT_EQ(g.Items->GetState(), dsBrowse);
}

TEST(AxisBarCell, WordWrapNeedsTheHeightOfALine)
{
    TGuiDriver driver;
    CellGrid g;
    TTestBar* bar = g.Bar("NAME");
    EXPECT_TRUE(bar->GetWordWrap());
    TCanvas* canvas = g.Grid.GetCanvas();
    const TColor before = canvas->GetFont()->GetColor();
    canvas->GetFont()->Assign(bar->GetFont());
    TEXTMETRIC tm{};
    GetTextMetrics(canvas->GetHandle(), tm);
    // The limit itself is not enough: if the parts were 2, 0, 16 and 3, a height of 21 would be
    // refused and 22 accepted.
    const int needed = g.Grid.GetHintTextMargin() + tm.tmExternalLeading + tm.tmHeight + tm.tmInternalLeading;
    EXPECT_FALSE(bar->CanWordWrap(needed));
    EXPECT_TRUE(bar->CanWordWrap(needed + 1));
    EXPECT_EQ(canvas->GetFont()->GetColor(), before);
    // A larger font needs more height than the answers given so far.
    TFont larger;
    larger.Assign(bar->GetFont());
    larger.SetSize(larger.GetSize() * 2);
    bar->SetFont(&larger);
    EXPECT_FALSE(bar->CanWordWrap(needed + 1));
    // With wrapping switched off no height helps, so even 1000 is refused.
    bar->SetWordWrap(false);
    EXPECT_FALSE(bar->CanWordWrap(1000));
}

TEST(AxisBarCell, EditorSettings)
{
    CellGrid g;
    TTestBar* name = g.Bar("NAME");
    EXPECT_EQ(name->GetEditMaskText(), "");
    g.Field("NAME")->SetEditMask("LL");
    EXPECT_EQ(name->GetEditMaskText(), "LL");
    // The bar's own mask takes the place of the field's, and without an active link neither is
    // used.
    name->SetEditMask("000");
    EXPECT_EQ(name->GetEditMaskText(), "000");
    g.Grid.SetDataSource(nullptr);
    EXPECT_EQ(name->GetEditMaskText(), "");
    EXPECT_FALSE(name->CanFocusForEdit());
    g.Grid.SetDataSource(g.Source.get());

    // Focus candidates: visible, writable, a data field.
    EXPECT_TRUE(name->CanFocusForEdit());
    name->SetVisible(false);
    EXPECT_FALSE(name->CanFocusForEdit());
    // CUSTOMER is a lookup over CUST_ID, so its right to focus depends on that key and on the
    // customers dataset being open.
    g.Field("CUST_ID")->SetReadOnly(true);
    EXPECT_TRUE(g.Bar("CUSTOMER")->CanFocusForEdit()); // an active lookup
    g.Customers->Close();
    EXPECT_FALSE(g.Bar("CUSTOMER")->CanFocusForEdit()); // its only key field is read-only
    g.Customers->Open();

    // The cell-parameter event decides whether the editor takes text.
    TTestBar* price = g.Bar("PRICE");
    EXPECT_TRUE(price->GetEditorTextEditing());
    price->OnColCellParams = [](bool, TAxisColCellParamsQz* p) { p->TextEditing = false; };
    EXPECT_FALSE(price->GetEditorTextEditing());
    // TextEditing false does not stop the program itself from setting the editor's text.
    price->SetEditorText("12");
    EXPECT_EQ(g.Grid.GetEditText(), "12");

    // The list dataset: the drop-down box's source first.
    EXPECT_EQ(price->GetListDataSet(), nullptr);
    // The bar has no list dataset of its own until the drop-down box gets a source.
    price->GetDropDownBox()->SetListSource(g.Source.get());
    EXPECT_EQ(price->GetListDataSet(), g.Items.get());
}
