// The inspector's rows: which properties of the selection it lists, the
// event rows on their own tab, nested rows, and the current row kept by
// property name from one selection to the next.
#include "InspectorFixture.h"

#include <tuple>

namespace {

// Reads the names in display order from whatever is listed at the moment, so expanded nested rows
// count and rows of the other tab do not.
std::vector<String> RowNames(const TzmoInspectorRows& Rows)
{
    std::vector<String> names;
    for (Integer row = 0; row < Rows.RowCount(); ++row)
        names.push_back(Rows.GetRowName(row));
    return names;
}

} // namespace

TEST_F(InspectorTest, OneMemoListsItsPropertiesSortedWithEventsApartAndNestedRows)
{
    // Hiding a property adds an entry at the end of the global editor collection. The selection
    // has to be built while that entry is there, and deleting the last entry afterwards keeps the
    // hiding out of later tests. The rows already built stay as they are.
    zmoHideProperties(TzmoMemoView::StaticClass(), QStringLiteral("URL"));
    Select({Memo1});
    TzmoPropertyEditorCollection* editors = zmoPropertyEditors();
    editors->Delete(editors->GetCount() - 1);

    const std::vector<String> names = RowNames(Rows());
    // Case is ignored in the comparison, and equal neighbours would pass, since is_sorted fails
    // only where a later name compares less than the one before it.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                               [](const String& A, const String& B) { return CompareText(A, B) < 0; }));
    for (const char* shown : {"Name", "Left", "Top", "HAlign", "Font", "Restrictions", "Visible"})
        EXPECT_GE(Row(shown), 0) << shown;
    // A name that is not listed gives a negative row.
    EXPECT_LT(Row("URL"), 0) << "a hidden property";
    EXPECT_LT(Row("OnBeforePrint"), 0) << "events have their own tab";
    EXPECT_EQ(Inspector->ObjectsCB->GetText(), QStringLiteral("Memo1: TzmoMemoView"));

    // The set's elements and the font's properties are nested rows, shown
    // when their row is expanded.
    for (const char* parent : {"Restrictions", "Font"}) {
        const Integer row = Row(parent);
        const Integer before = Rows().RowCount();
        // Toggling a collapsed row puts its children directly below it, so the growth in row count
        // is the number of children. With a parent at row 5 and 3 children, rows 6 to 8 must be at
        // level 1 and row 9 back at level 0.
        Rows().ToggleRow(row);
        const Integer nested = Rows().RowCount() - before;
        EXPECT_GT(nested, 1) << parent;
        for (Integer i = row + 1; i <= row + nested; ++i)
            EXPECT_EQ(Rows().GetRowLevel(i), 1) << parent;
        EXPECT_EQ(Rows().GetRowLevel(row + nested + 1), 0) << parent;
        // Size is a child of Font, so it can be found only while that row is expanded.
        if (QLatin1String(parent) == QLatin1String("Font"))
            EXPECT_EQ(Rows().GetRowName(Row("Size")), QStringLiteral("Size"));
        // Collapsing again brings the count back, so the next parent is measured from the same
        // start.
        Rows().ToggleRow(row);
        EXPECT_EQ(Rows().RowCount(), before) << parent;
    }

    // The events tab lists the event rows alone.
    Inspector->TabControl->SetTabIndex(1);
    Rows().ShowEvents(true);
    const std::vector<String> events = RowNames(Rows());
    // Comparing whole vectors checks the order and also that no ordinary property is left among
    // the events.
    EXPECT_EQ(events, (std::vector<String>{QStringLiteral("OnAfterData"), QStringLiteral("OnAfterPrint"),
                                           QStringLiteral("OnBeforePrint"), QStringLiteral("OnPreviewClick")}));
}

TEST_F(InspectorTest, SeveralObjectsShareTheirMultiSelectRowsAndAValueGoesToAll)
{
    Select({Memo1, Shape});
    // Both objects have a Name, yet the row is left out when two are selected.
    EXPECT_LT(Row("Name"), 0);
    EXPECT_LT(Row("HAlign"), 0) << "a memo's own property";
    EXPECT_LT(Row("Shape"), 0) << "a shape's own property";
    EXPECT_GE(Row("Left"), 0);
    // No single entry can stand for two objects, so the combo shows none.
    EXPECT_EQ(Inspector->ObjectsCB->GetItemIndex(), -1);

    // Type makes the row current and replaces the text in the edit, and Return then commits it.
    // The value reaches both objects, but OnModify fires once for the whole change, not once per
    // object.
    Type("Left", QStringLiteral("77"));
    Driver.PressKey(VK_RETURN);
    EXPECT_EQ(Memo1->GetLeft(), 77);
    EXPECT_EQ(Shape->GetLeft(), 77);
    EXPECT_EQ(Modifies, 1);
}

TEST_F(InspectorTest, AnotherSelectionKeepsTheRowByNameOrFallsBackAndFindsItLater)
{
    Select({Memo1});
    ClickName("HAlign");
    Select({Memo2});
    EXPECT_EQ(Rows().GetRowName(Inspector->GetItemIndex()), QStringLiteral("HAlign"));

    // A shape has no HAlign row, so the current row falls back to 0 while LastPropertyName still
    // holds HAlign. The empty selection that follows does not clear it either, which is why
    // selecting Memo1 at the end lands on HAlign again.
    Select({Shape});
    EXPECT_EQ(Inspector->GetItemIndex(), 0);
    EXPECT_EQ(Rows().LastPropertyName, QStringLiteral("HAlign"));
    Select({});
    EXPECT_EQ(Inspector->GetItemIndex(), -1);
    EXPECT_FALSE(Inspector->Edit1->GetVisible());
    EXPECT_FALSE(Inspector->ComboPanel->GetVisible());
    EXPECT_TRUE(Inspector->DescrL->GetCaption().isEmpty());
    Select({Memo1});
    EXPECT_EQ(Rows().GetRowName(Inspector->GetItemIndex()), QStringLiteral("HAlign"));
}

TEST_F(InspectorTest, AnObjectOutsideTheComboGetsAnEntryAndChoosingOneSelectsIt)
{
    // This memo is created after the inspector received the designer's list, so the combo has no
    // entry for it until it is selected.
    auto* late = Add<TzmoMemoView>(Band, "Memo9", 0, 0, 10, 10);
    Select({late});
    EXPECT_EQ(Inspector->ObjectsCB->GetText(), QStringLiteral("Memo9: TzmoMemoView"));
    // Setting the selection from code does not fire OnSelectionChanged. The count rises when the
    // choice is made in the combo, below.
    EXPECT_EQ(SelectionChanges, 0);

    TStrings* entries = Inspector->ObjectsCB->GetItems();
    Inspector->ObjectsCB->SetItemIndex(entries->IndexOf(QStringLiteral("Shape1: TzmoShapeView")));
    // The handler is called directly in place of a user's click, after the index is set. The
    // choice must then replace the late memo in the designer's own selection list.
    Inspector->ObjectsCB->OnClick(Inspector->ObjectsCB);
    EXPECT_EQ(SelectionChanges, 1);
    ASSERT_EQ(Designer->SelectedObjects()->GetCount(), 1);
    EXPECT_EQ(Designer->SelectedObjects()->GetItems(0), static_cast<TObject*>(Shape));
    EXPECT_GE(Row("Shape"), 0);
}

// The combo lists the objects sorted; the same texts listed again, as a
// reloaded report gives them, hand their entries the new objects.
TEST_F(InspectorTest, TheObjectComboListsTheObjectsSortedAndTakesReloadedOnes)
{
    TStrings* entries = Inspector->ObjectsCB->GetItems();
    std::vector<String> texts;
    for (Integer i = 0; i < entries->GetCount(); ++i)
        texts.push_back(entries->GetStrings(i));
    // Seven is the number of objects the fixture puts in the designer's list: page, band, two
    // memos, shape, picture and data set.
    EXPECT_EQ(texts.size(), 7u);
    EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end(),
                               [](const String& A, const String& B) { return AnsiCompareText(A, B) < 0; }));

    TMemoryStream stream;
    Report->SaveToStream(&stream);
    // Saving leaves the position at the end of the stream, so it goes back to the start before
    // loading.
    stream.SetPosition(0);
    TzmoReport reloaded(nullptr);
    reloaded.LoadFromStream(&stream);
    TList objects;
    for (Integer i = 0; i < Designer->Objects()->GetCount(); ++i) {
        auto* object = static_cast<TzmoComponent*>(Designer->Objects()->GetItems(i));
        TzmoComponent* again = reloaded.FindObject(object->GetName());
        // An object not found by name in the reloaded report is listed as itself, so the new list
        // gives the same seven texts.
        objects.Add(again ? again : object);
    }
    Select({Memo1});
    Inspector->SetObjects(&objects);
    Inspector->ObjectsCB->SetItemIndex(entries->IndexOf(QStringLiteral("Shape1: TzmoShapeView")));
    Inspector->ObjectsCB->OnClick(Inspector->ObjectsCB);
    ASSERT_EQ(Designer->SelectedObjects()->GetCount(), 1);
    // The entry is looked up by its unchanged text but must lead to the reloaded shape, not the
    // one it stood for before. The count of 7 shows that entries were reused and not added twice.
    EXPECT_EQ(Designer->SelectedObjects()->GetItems(0), reloaded.FindObject(QStringLiteral("Shape1")));
    EXPECT_EQ(entries->GetCount(), 7);

    // The reloaded report and the local list are destroyed when the test ends. Selection and
    // object list go back to the fixture's objects first, so the inspector is not left with
    // pointers to freed ones.
    Select({Memo1});
    Inspector->SetObjects(Designer->Objects());
}

// Every colour row shows its colour's name (or value) as the colour
// editor writes it, whichever object holds it; the drop-down button draws
// an arrow, not a letter.
TEST_F(InspectorTest, ColourRowsShowColourNamesAndTheListButtonAnArrow)
{
    Page->SetColor(clTransparent);
    Memo1->SetColor(clTransparent);
    Shape->SetColor(clRed);
    // The first entry fixes the tuple type with a TObject pointer, which lets the braced entries
    // after it convert their shape and page pointers.
    for (const auto& [object, name, text] : {std::tuple{static_cast<TObject*>(Memo1), "Color", "clNone"},
                                             {Shape, "Color", "clRed"}, {Page, "Color", "clNone"}}) {
        Select({object});
        const Integer row = Row(name);
        ASSERT_GE(row, 0) << object->ClassName().toStdString();
        EXPECT_EQ(Rows().GetRowValue(row), QString::fromLatin1(text)) << object->ClassName().toStdString();
    }
    EXPECT_TRUE(Inspector->ComboBtn->GetCaption().isEmpty());
    EXPECT_FALSE(Inspector->ComboBtn->GetGlyph()->GetEmpty());
}

TEST_F(InspectorTest, TheSameSelectionReadAgainShowsTheRowsANewListWould)
{
    // Builds a second, independent row list for the same objects and compares it with the
    // inspector's. The names are asserted first because the values are then compared by row
    // number. A failed assert leaves the lambda, not the test.
    const auto expectFreshRows = [&](const std::vector<TObject*>& Objects) {
        TzmoInspectorRows fresh;
        fresh.Build(Objects, Designer.get());
        ASSERT_EQ(RowNames(Rows()), RowNames(fresh));
        for (Integer row = 0; row < fresh.RowCount(); ++row)
            EXPECT_EQ(Rows().GetRowValue(row), fresh.GetRowValue(row)) << fresh.GetRowName(row).toStdString();
    };
    Select({Memo1, Memo2});
    Rows().ToggleRow(Row("Font"));
    // These changes bypass the inspector, so its rows can show them only after UpdateProperties
    // reads the objects again. A new list starts with Font collapsed, so the expanded row must
    // close as well.
    Memo1->SetLeft(55);
    Memo1->GetFont()->SetSize(17);
    Inspector->UpdateProperties();
    expectFreshRows({Memo1, Memo2});
    EXPECT_LT(Row("Size"), 0) << "collapsed again";

    // The same selection must also follow changes in the editor collection: Left goes once it is
    // hidden and returns when the entry added for it, the last one, is deleted.
    zmoHideProperties(TzmoMemoView::StaticClass(), QStringLiteral("Left"));
    Inspector->UpdateProperties();
    EXPECT_LT(Row("Left"), 0);
    TzmoPropertyEditorCollection* editors = zmoPropertyEditors();
    editors->Delete(editors->GetCount() - 1);
    Inspector->UpdateProperties();
    EXPECT_GE(Row("Left"), 0);
    expectFreshRows({Memo1, Memo2});
}
