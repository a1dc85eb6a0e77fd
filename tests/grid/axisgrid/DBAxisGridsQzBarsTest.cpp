// Bars of the axis grid: inherited values and their setter patterns, fonts,
// the button style, field binding, assignment and the bar collection.
#include "AxisGridFixtures.h"
#include "DBLookupGridsQz.h"

#include <gtest/gtest.h>

namespace {

// The fixture with the data is the base class, so it is built before the grid and destroyed after
// it. The source therefore exists when the constructor attaches it and as long as the grid lives.
struct GridWithBars : TItemsFixture {
    TTestAxisGrid Grid;
    GridWithBars() { Grid.SetDataSource(Source.get()); }
};

// A Boolean property that falls back on the grid's defaults.
struct InheritedFlag {
    const char* Name;
    // The bit that marks the property as assigned in the bar's set of assigned values.
    TAxisBarAssignedValueQz Bit;
    // True when a setter call that changes the bar's own value or first assigns it is reported as
    // a change of the bar; false when the setter never reports one.
    bool PatternA;
    std::function<bool(TTestBar*)> Get;
    std::function<void(TTestBar*, bool)> Set;
    // True only while the value is assigned and also differs from the grid's default, so the
    // answer can change when the default does.
    std::function<bool(TTestBar*)> Stored;
};

// A row added here is run through the whole sequence in the test below. The bit, the pattern and
// the three methods must belong to the same property, as the compiler cannot notice a mix-up
// between rows.
const InheritedFlag InheritedFlags[] = {
    {"AlwaysShowEditButton", abvAlwaysShowEditButtonQz, true, &TAxisBarQz::GetAlwaysShowEditButton,
     &TAxisBarQz::SetAlwaysShowEditButton, &TAxisBarQz::IsAlwaysShowEditButtonStored},
    {"AutoDropDown", abvAutoDropDownQz, false, &TAxisBarQz::GetAutoDropDown, &TAxisBarQz::SetAutoDropDown,
     &TAxisBarQz::IsAutoDropDownStored},
    {"DblClickNextVal", abvDblClickNextValQz, false, &TAxisBarQz::GetDblClickNextVal,
     &TAxisBarQz::SetDblClickNextVal, &TAxisBarQz::IsDblClickNextValStored},
    {"DropDownShowTitles", abvDropDownShowTitlesQz, false, &TAxisBarQz::GetDropDownShowTitles,
     &TAxisBarQz::SetDropDownShowTitles, &TAxisBarQz::IsDropDownShowTitlesStored},
    {"DropDownSizing", abvDropDownSizingQz, false, &TAxisBarQz::GetDropDownSizing, &TAxisBarQz::SetDropDownSizing,
     &TAxisBarQz::IsDropDownSizingStored},
    {"EndEllipsis", abvEndEllipsisQz, true, &TAxisBarQz::GetEndEllipsis, &TAxisBarQz::SetEndEllipsis,
     &TAxisBarQz::IsEndEllipsisStored},
    {"HighlightRequired", abvHighlightRequiredQz, true, &TAxisBarQz::GetHighlightRequired,
     &TAxisBarQz::SetHighlightRequired, &TAxisBarQz::IsHighlightRequiredStored},
    {"ToolTips", abvToolTipsQz, false, &TAxisBarQz::GetToolTips, &TAxisBarQz::SetToolTips,
     &TAxisBarQz::IsToolTipsStored},
};

} // namespace

TEST(AxisBar, InheritedFlagsFollowTheGridDefaultsAndTheirPattern)
{
    for (const InheritedFlag& p : InheritedFlags) {
        SCOPED_TRACE(p.Name);
        // A new grid for each row keeps the defaults and assignments of one property from reaching
        // the next.
        GridWithBars g;
        TTestBar* bar = g.Grid.AddBar("NAME");
        TTestBar loose(nullptr);
        EXPECT_FALSE(p.Get(&loose)); // no grid: False

        g.Grid.Defaults()->SetAll(true);
        EXPECT_TRUE(p.Get(bar));
        // Setting up the bar may have counted changes already, so counting starts again here.
        bar->Changes = 0;
        // Although the visible value stays true, a first assignment counts as a change under
        // pattern A.
        p.Set(bar, true); // equal to the inherited value: assigned, not stored
        EXPECT_TRUE(bar->IsAssigned(p.Bit));
        EXPECT_FALSE(p.Stored(bar));
        EXPECT_EQ(bar->Changes, p.PatternA ? 1 : 0);
        p.Set(bar, true); // equal to the assigned value
        EXPECT_EQ(bar->Changes, p.PatternA ? 1 : 0);
        // The value now differs from the inherited true, so it is stored, and pattern A counts its
        // second change.
        p.Set(bar, false);
        EXPECT_EQ(bar->Changes, p.PatternA ? 2 : 0);
        EXPECT_TRUE(p.Stored(bar));
        EXPECT_FALSE(p.Get(bar));
        // The bar keeps its own false, and the default has come to meet it. Nothing was called on
        // the bar, yet the value is no longer stored.
        g.Grid.Defaults()->SetAll(false);
        EXPECT_FALSE(p.Stored(bar)); // now equal to the inherited value
        // Restoring the defaults removes the assignment itself, not just the difference from the
        // default.
        bar->RestoreDefaults();
        EXPECT_FALSE(bar->IsAssigned(p.Bit));
    }
}

TEST(AxisBar, ColorAlignmentAndReadOnlyInheritance)
{
    GridWithBars g;
    TTestBar* bar = g.Grid.AddBar("PRICE");
    TTestBar loose(nullptr);
    // Without a grid there is nothing to inherit from, so fixed fallback values are returned.
    EXPECT_EQ(loose.GetColor(), clWindow);
    EXPECT_EQ(loose.GetAlignment(), taLeftJustify);
    EXPECT_FALSE(loose.GetReadOnly());

    g.Grid.SetColor(clYellow);
    EXPECT_EQ(bar->GetColor(), clYellow);
    // Assigning the inherited colour already pins it: the grid's change to aqua below no longer
    // reaches the bar, and only then is the colour stored.
    bar->SetColor(clYellow);
    EXPECT_TRUE(bar->IsAssigned(abvColorQz));
    EXPECT_FALSE(bar->IsColorStored());
    g.Grid.SetColor(clAqua);
    EXPECT_EQ(bar->GetColor(), clYellow);
    EXPECT_TRUE(bar->IsColorStored());
    // With the assignment gone, the bar shows the grid's current colour, not the one from when it
    // was assigned.
    bar->RestoreDefaults();
    EXPECT_EQ(bar->GetColor(), clAqua);

    EXPECT_EQ(bar->GetAlignment(), taRightJustify); // the number field's
    g.Field("PRICE")->SetReadOnly(true);
    EXPECT_TRUE(bar->GetReadOnly());
    // The field is made writable again so that the next check can only succeed through the grid's
    // read-only state.
    g.Field("PRICE")->SetReadOnly(false);
    g.Grid.SetReadOnly(true);
    EXPECT_TRUE(bar->GetReadOnly());
    g.Grid.SetReadOnly(false);

    // Checkboxes are inherited from a Boolean field and stored once assigned.
    TTestBar* active = g.Grid.AddBar("ACTIVE");
    EXPECT_TRUE(active->GetCheckboxes());
    EXPECT_FALSE(bar->GetCheckboxes());
    // Unlike the flags in the table above, a checkbox setting is stored as soon as it is assigned,
    // even when it equals the inherited true.
    active->SetCheckboxes(true);
    EXPECT_TRUE(active->IsCheckboxesStored());
}

TEST(AxisBar, GeneratedBarsWriteTheirField)
{
    GridWithBars g;
    // A bar added this way is a generated one. Its setters pass the value on to the bound field,
    // and the bar itself keeps no assigned values.
    TAxisBarQz* bar = g.Grid.GetAxisBars()->AddNonStored();
    bar->SetField(g.Field("NAME"));
    // The caption becomes the field's display label, and the getter reads it back from there, so
    // there is nothing for the title to store.
    bar->GetTitle()->SetCaption("名称");
    EXPECT_EQ(g.Field("NAME")->GetDisplayLabel(), "名称");
    EXPECT_EQ(bar->GetTitle()->GetCaption(), "名称");
    EXPECT_FALSE(bar->GetTitle()->IsCaptionStored());
    bar->SetAlignment(taCenter);
    EXPECT_EQ(g.Field("NAME")->GetAlignment(), taCenter);
    bar->SetReadOnly(true);
    EXPECT_TRUE(g.Field("NAME")->GetReadOnly());
    EXPECT_EQ(bar->GetAssignedValues(), TAxisBarAssignedValuesQz());

    // A user-defined bar does the reverse: it keeps the caption itself and leaves the field's
    // label alone.
    TTestBar* user = g.Grid.AddBar("PRICE");
    user->GetTitle()->SetCaption("价格");
    EXPECT_EQ(g.Field("PRICE")->GetDisplayLabel(), "PRICE");
    EXPECT_TRUE(user->GetTitle()->IsCaptionStored());
}

TEST(AxisBar, UnassignedFontsFollowTheGrid)
{
    GridWithBars g;
    TTestBar* follower = g.Grid.AddBar("NAME");
    TTestBar* own = g.Grid.AddBar("PRICE");
    TFont bold;
    // Starting from a copy of the grid's font means that only the style differs, and the size
    // check below is about following, not about another start size.
    bold.Assign(g.Grid.GetFont());
    bold.SetStyle({fsBold});
    own->SetFont(&bold);
    EXPECT_TRUE(own->IsFontStored());

    // The font object is changed in place, and its change reaches the bars that have no font of
    // their own without marking their font as assigned.
    g.Grid.GetFont()->SetSize(14);
    EXPECT_EQ(follower->GetFont()->GetSize(), 14);
    EXPECT_FALSE(follower->IsAssigned(abvFontQz));
    EXPECT_NE(own->GetFont()->GetSize(), 14);
    EXPECT_TRUE(own->GetFont()->GetStyle().Contains(fsBold));

    // The title font follows the grid's title font, colour included.
    g.Grid.TitleFont.SetColor(clRed);
    EXPECT_EQ(follower->GetTitle()->GetFont()->GetColor(), clRed);
    EXPECT_FALSE(follower->GetTitle()->IsFontStored());
    // Editing the title's font in place counts as assigning it, with no setter call needed.
    follower->GetTitle()->GetFont()->SetSize(20);
    EXPECT_TRUE(follower->GetTitle()->IsFontStored());
    // The title font became its own with the size change, so it keeps the red it had at that
    // moment and ignores the blue.
    g.Grid.TitleFont.SetColor(clBlue);
    EXPECT_EQ(follower->GetTitle()->GetFont()->GetColor(), clRed);
}

TEST(AxisBar, ButtonStyleRoundTrips)
{
    GridWithBars g;
    TTestBar* bar = g.Grid.AddBar("BORN");
    // The list ends with cbsAuto, so the bar leaves the loop in automatic style.
    for (auto style : {cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown, cbsAltUpDown, cbsAltDropDown, cbsAuto}) {
        bar->SetButtonStyle(style);
        EXPECT_EQ(bar->GetButtonStyle(), style);
    }
    // Back at cbsAuto the date column shows its button again; read-only it does not.
    bar->SetButtonStyle(cbsNone);
    // The style cbsNone hides the button even on a date field, which shows one in automatic style.
    EXPECT_FALSE(bar->GetEditButton()->GetVisible());
    bar->SetButtonStyle(cbsAuto);
    EXPECT_TRUE(bar->GetEditButton()->GetVisible());
    // Visibility is worked out when asked for, so making the field read-only hides the button
    // without any call on the bar.
    g.Field("BORN")->SetReadOnly(true);
    EXPECT_FALSE(bar->GetEditButton()->GetVisible());
    EXPECT_FALSE(g.Grid.AddBar("NAME")->GetEditButton()->GetVisible());
    // A bar that names a drop-down form shows it.
    TTestBar* named = g.Grid.AddBar("ID");
    // The class name alone makes the button show; no such form has to exist for that.
    named->GetDropDownFormParams()->SetDropDownFormClassName("TSomeForm");
    EXPECT_TRUE(named->GetEditButton()->GetVisible());
}

TEST(AxisBar, AssignCopiesOnlyWhatTheSourceAssigned)
{
    GridWithBars g;
    TTestBar* source = g.Grid.AddBar("NAME");
    TTestBar* target = g.Grid.AddBar("PRICE");
    source->SetColor(clLime);
    source->SetImeMode(imChinese);
    source->SetReadOnly(true);
    source->SetTag(7);
    // The source assigns neither of these two, so they show that Assign also clears what only the
    // target had.
    target->SetImeName("ime");
    target->SetAlignment(taCenter);

    // The target ends up with the source's field as well, so it leaves PRICE and is bound to NAME.
    target->Assign(source);
    EXPECT_EQ(target->GetFieldName(), "NAME");
    EXPECT_EQ(target->GetColor(), clLime);
    EXPECT_EQ(target->GetImeMode(), imChinese);
    EXPECT_TRUE(target->GetReadOnly());
    EXPECT_EQ(target->GetTag(), 7);
    EXPECT_FALSE(target->IsAssigned(abvFontQz));
    EXPECT_FALSE(target->IsAssigned(abvImeNameQz));   // cleared, not copied
    EXPECT_FALSE(target->IsAssigned(abvAlignmentQz)); // cleared, not copied
    // WordWrap is always copied, and so always assigned and stored.
    EXPECT_TRUE(target->GetWordWrap()); // inherited from the string field
    EXPECT_TRUE(target->IsWordWrapStored());

    // The collection's update ends even when the assignment raises.
    target->FailSetField = true;
    // The failure is triggered while the field name is being set, in the middle of the assignment.
    source->SetFieldName("ID");
    EXPECT_THROW(target->Assign(source), Exception);
    // A count left above zero would hold back the collection's notifications for good, so the
    // update must be ended on the error path too.
    EXPECT_EQ(g.Grid.GetAxisBars()->GetUpdateCount(), 0);
}

TEST(AxisBar, RaisingOperationsNameThemselves)
{
    // The base class is created directly, without a collection, because the two methods raise only
    // where no descendant overrides them. The space at the start of each text is part of the
    // message.
    TAxisBarQz bar(nullptr);
    const struct {
        std::function<void()> Call;
        const char* Text;
    } cases[] = {
        {[&] { TRect r; bar.SetTextArea(r); }, " TAxisBarQz.SetTextArea must be realized in the inherited class."},
        {[&] { bar.GetColCellParams(false, nullptr); },
         " TAxisBarQz.GetColCellParams must be realized in the inherited class."},
    };
    for (const auto& c : cases) {
        try {
            c.Call();
            ADD_FAILURE() << c.Text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Text);
        }
    }
    // The base column raises the library's abstract error instead, for reading as well as for
    // setting a width.
    TBaseColumnQz column(nullptr);
    EXPECT_THROW(column.GetWidth(), EAbstractError);
    EXPECT_THROW(column.SetMinWidth(1), EAbstractError);
}

TEST(AxisBar, FindBarsByFieldAndDesignName)
{
    GridWithBars g;
    // The bars get the indexes 0, 1 and 2 in this order, and the design names below contain them.
    for (const char* name : {"ID", "NAME", "PRICE"})
        g.Grid.AddBar(name);
    // Field names are matched without regard to case, and an unknown name gives null.
    EXPECT_EQ(g.Grid.FindBarByFieldName("price"), g.Grid.Bar(2));
    EXPECT_EQ(g.Grid.FindBarByFieldName("COST"), nullptr);
    try {
        // BarByFieldName looks up the same name but raises instead of returning null, so its
        // callers need no null check.
        g.Grid.BarByFieldName("COST");
        ADD_FAILURE();
    } catch (const EInvalidGridOperationQz& e) {
        EXPECT_EQ(e.Message(), "字段名 'COST' 没有找到");
    }
    TGridAxisBarsQz* bars = g.Grid.GetAxisBars();
    // The design name is made up of the index and the field name: index 1 with NAME gives
    // "Column_1_NAME".
    EXPECT_EQ(g.Grid.Bar(1)->GetDesignName(), "Column_1_NAME");
    EXPECT_EQ(bars->FindByDesignName("Column_2_PRICE"), g.Grid.Bar(2));
    // Design names, unlike field names, are compared with regard to case.
    EXPECT_EQ(bars->FindByDesignName("column_2_PRICE"), nullptr);
    // The name is built from the current field, so the old design name stops working once the bar
    // is bound to another one.
    g.Grid.Bar(2)->SetFieldName("ID");
    EXPECT_EQ(bars->FindByDesignName("Column_2_PRICE"), nullptr);
}

TEST(AxisBar, CollectionTellsTheGridBeforeTheItemChange)
{
    GridWithBars g;
    g.Grid.AddBar("ID");
    g.Grid.AddBar("NAME");
    // Adding bars by hand makes the collection customized, and from then on the grid may not
    // replace them with default bars.
    EXPECT_TRUE(g.Grid.GetAxisBars()->IsCustomized());
    EXPECT_FALSE(g.Grid.GetAxisBars()->CanUseDefaultBars());
    g.Grid.Log.clear();
    g.Grid.GetAxisBars()->Delete(1);
    // BarRemoved comes first and can still name the bar's field. The number in ItemChanged tells
    // the kind of change: 1 for a removal, 0 for an addition and 2 for a move.
    EXPECT_EQ(g.Grid.Log, (TCallLogQz{"BarRemoved(NAME)", "ItemChanged(1)"}));
    g.Grid.Log.clear();
    g.Grid.AddBar("PRICE");
    EXPECT_EQ(g.Grid.Log.front(), "ItemChanged(0)");
}

TEST(AxisBar, MovingAGeneratedBarMovesTheField)
{
    GridWithBars g;
    TGridAxisBarsQz* bars = g.Grid.GetAxisBars();
    // The qualified call runs the base grid's own layout code and bypasses the test class's
    // override.
    g.Grid.TCustomDBAxisGridQz::LayoutChanged(); // one generated bar per field
    ASSERT_EQ(bars->GetItem(2)->GetField(), g.Field("PRICE"));
    g.Grid.Log.clear();
    // PRICE moves from place 2 to place 0 in both the bars and the dataset, and the move is
    // reported once.
    bars->GetItem(2)->SetIndex(0);
    EXPECT_EQ(g.Field("PRICE")->GetIndex(), 0);
    EXPECT_EQ(bars->GetItem(0)->GetFieldName(), "PRICE");
    EXPECT_EQ(g.Grid.Count("ItemChanged(2)"), 1);

    // A user-defined collection leaves the dataset's order alone.
    GridWithBars u;
    u.Grid.AddBar("ID");
    u.Grid.AddBar("NAME");
    u.Grid.Bar(1)->SetIndex(0);
    // NAME keeps its place 1 in the dataset although its bar is now the first.
    EXPECT_EQ(u.Field("NAME")->GetIndex(), 1);
    EXPECT_EQ(u.Grid.Bar(0)->GetFieldName(), "NAME");
}

TEST(AxisBar, FieldBindingByName)
{
    GridWithBars g;
    // The name is looked up without regard to case, and once the field is found the bar reports
    // the field's own spelling.
    TTestBar* bar = g.Grid.AddBar("price");
    EXPECT_EQ(bar->GetField(), g.Field("PRICE"));
    EXPECT_EQ(bar->GetFieldName(), "PRICE"); // the field's exact name
    // An unknown name is no error: the bar is left without a field and remembers the name.
    bar->SetFieldName("NOPE");
    EXPECT_EQ(bar->GetField(), nullptr);
    EXPECT_EQ(bar->GetFieldName(), "NOPE"); // a user-defined bar keeps its name

    TTestBar loose(nullptr);
    // Without a grid there is no dataset to search, so even a valid name finds no field.
    loose.SetFieldName("NAME");
    EXPECT_EQ(loose.GetField(), nullptr);
}

TEST(AxisBar, FreedFieldsUnbindTheBars)
{
    auto ds = MakeThreeRecords();
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    TTestAxisGrid grid;
    grid.SetDataSource(&source);
    TTestBar* bar = grid.AddBar("Note");
    // One bar of each kind is bound, because they differ in what is left when the field goes away.
    TAxisBarQz* generated = grid.GetAxisBars()->AddNonStored();
    generated->SetField(ds->FieldByName("Amount"));
    ASSERT_NE(bar->GetField(), nullptr);
    ds->Close(); // frees the fields the dataset made
    EXPECT_EQ(bar->GetField(), nullptr);
    // The user-defined bar still knows its name, whereas the generated one took its name from the
    // field and is left with none.
    EXPECT_EQ(bar->GetFieldName(), "Note");
    EXPECT_EQ(generated->GetField(), nullptr);
    EXPECT_EQ(generated->GetFieldName(), "");
    grid.SetDataSource(nullptr);
}

TEST(AxisBar, RemovedComponentsLeaveBarsAndTitles)
{
    GridWithBars g;
    TTestBar* bar = g.Grid.AddBar("NAME");
    // The pointer owners let the test free each component while the bar still refers to it.
    auto menu = std::make_unique<TPopupMenu>(nullptr);
    auto images = std::make_unique<TImageList>(nullptr);
    auto list = std::make_unique<TDataSource>(nullptr);
    bar->SetPopupMenu(menu.get());
    bar->GetTitle()->SetPopupMenu(menu.get());
    bar->SetImageList(images.get());
    bar->GetDropDownBox()->SetListSource(list.get());
    // The bar asks to be told when the source is freed, in addition to whatever the drop-down box
    // has arranged.
    bar->FreeNotification(list.get());
    // Each of the three must clear every reference to itself; the menu is held twice, by the bar
    // and by its title.
    menu.reset();
    images.reset();
    list.reset();
    EXPECT_EQ(bar->GetAssignedPopupMenu(), nullptr);
    EXPECT_EQ(bar->GetTitle()->GetPopupMenu(), nullptr);
    EXPECT_EQ(bar->GetImageList(), nullptr);
    EXPECT_EQ(bar->GetDropDownBox()->GetListSource(), nullptr);

    // The grid's own data source going away leaves the grid without one.
    g.Source.reset();
    EXPECT_EQ(g.Grid.GetDataSource(), nullptr);
}

TEST(AxisBar, DataListLivesWithTheBar)
{
    // Held by pointer so that the test can free the grid, and with it the bar, before the end of
    // the function.
    auto grid = std::make_unique<TTestAxisGrid>();
    TTestBar* bar = grid->AddBar("NAME");
    bool checked = false;
    // The handler refers to a local that dies before the grid would, so the grid is freed
    // explicitly at the end of the test.
    bar->OnDropDownBoxCheckButton() = [&](TObject*, Integer, TAxisBarQz*, bool&) { checked = true; };
    TPopupDataGridQz* list = bar->GetDataList();
    EXPECT_EQ(list->GetName(), "DataList");
    EXPECT_EQ(list->GetOwner(), nullptr);
    // The list's own event is hooked up as well, which is how a press in the list can reach the
    // bar's handler.
    EXPECT_TRUE(bool(list->OnCheckButton));
    // The bar passes options, display fields and the special row on to its list, so each is set on
    // the bar and read from the list.
    bar->SetLookupOptions({dlgRowLinesQz});
    EXPECT_EQ(list->GetLookupOptions(), TDBLookupGridQzOptions{dlgRowLinesQz});
    bar->SetLookupDisplayFields("NAME;ID");
    EXPECT_EQ(list->GetListFieldNames(), "NAME;ID");
    bar->GetDropDownSpecRow()->SetCellsText("无");
    EXPECT_EQ(list->GetSpecRow()->GetCellsText(), "无");
    // The interface is what the drop-down box uses to reach the list; asking the bar for it must
    // lead to the same object.
    IColumnDropDownBoxOwnerQz* owner = nullptr;
    EXPECT_TRUE(Supports(static_cast<TAxisBarQz*>(bar), owner));
    EXPECT_EQ(owner->GetDataList(), list);
    grid.reset(); // frees the bar and its list; the sanitizer checks the rest
    // Neither building nor freeing the list may fire the check-button event.
    EXPECT_FALSE(checked);
}

TEST(AxisBar, RightToLeftNeedsAMiddleEastLocale)
{
    // SysLocale is global, so the guard puts back a default one however the test ends; otherwise
    // later tests would run with a Middle East locale.
    struct LocaleGuard {
        ~LocaleGuard() { SysLocale = TSysLocale(); }
    } guard;
    GridWithBars g;
    TTestBar* text = g.Grid.AddBar("NAME");
    TTestBar* number = g.Grid.AddBar("PRICE");
    const struct {
        bool MiddleEast;
        TBiDiMode Mode;
        // TextAlignment and NumberAlignment are for the two bars' right-to-left alignment; Reading
        // and ScrollBar are checked on the text bar only.
        bool TextAlignment, NumberAlignment, Reading, ScrollBar;
    } cases[] = {
        {false, bdRightToLeft, false, false, false, false},
        {true, bdLeftToRight, false, false, false, false},
        {true, bdRightToLeft, true, false, true, true},
        {true, bdRightToLeftNoAlign, false, false, true, true},
        {true, bdRightToLeftReadingOnly, false, false, true, false},
    };
    for (const auto& c : cases) {
        SysLocale.MiddleEast = c.MiddleEast;
        // In the fourth row, for example, bdRightToLeftNoAlign turns on reading and the scroll bar
        // side but mirrors no text; in the first row the locale is off and the mode has no effect
        // at all.
        g.Grid.SetBiDiMode(c.Mode); // inherited by both bars
        EXPECT_EQ(text->UseRightToLeftAlignment(), c.TextAlignment) << c.Mode;
        EXPECT_EQ(number->UseRightToLeftAlignment(), c.NumberAlignment) << c.Mode; // numbers are not mirrored
        EXPECT_EQ(text->UseRightToLeftReading(), c.Reading) << c.Mode;
        EXPECT_EQ(text->UseRightToLeftScrollBar(), c.ScrollBar) << c.Mode;
    }
    // No input mode was assigned, so the bar answers with neutral defaults, and the input method's
    // name comes from the screen.
    EXPECT_EQ(text->GetImeMode(), imDontCare);
    EXPECT_EQ(text->GetImeName(), Screen->GetDefaultIme());
}
