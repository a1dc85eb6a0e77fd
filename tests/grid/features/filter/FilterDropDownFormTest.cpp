// The title filter drop-down form: searching its values, checking them,
// its command buttons and its reuse across columns.
#include "DBGridFilterDropDownFormsQz.h"
#include "DBGridQzSimpleFilterDlg.h"
#include "DBGridQzFilterEdit.h"
#include "FilterValuesFixture.h"
#include "GridLibraryQz.h"
#include "IDBGridFilterRowViewQz.h"
#include "Themes.h"
#include "DBGridQzGrid_p.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Adds to the values fixture the drop-down form and the mouse and search steps the tests share.
// The helpers that change something mostly let the driver process events before they return, so a
// test can check the result on its next line.
struct DropDownForm : FilterValuesForm {
    // Not owned: this is the shared form, which outlives the fixture and is met again by the next
    // test.
    TDBGridFilterDropDownForm* Form = GetDBGridFilterDropDownForm();

    DropDownForm() { Grid->GetSTFilter()->SetLocation(stflInTitleFilterQz); }
    // An open form would carry over into the next test. Closing it and processing the events
    // happens here because the grid belongs to the base class and still exists while this
    // destructor runs.
    ~DropDownForm()
    {
        if (Form->GetVisible())
            Form->Close();
        Driver.ProcessEvents();
    }
    void Drop(const char* FieldName)
    {
        Grid->ShowFilterDropDown(Column(FieldName)->GetIndex());
        Driver.ProcessEvents();
    }
    std::vector<String> Lines() const
    {
        std::vector<String> lines;
        for (Integer i = 0; i < Form->ValueList->GetItems()->GetCount(); ++i)
            lines.push_back(Form->ValueList->GetItems()->GetStrings(i));
        return lines;
    }
    // Answers the visible row, or a negative index when the search has hidden the text. LinePoint
    // and ClickLine therefore need a text that is listed at the moment.
    Integer Line(const char* Text) const
    {
        return Form->ValueList->GetItems()->IndexOf(QString::fromUtf8(Text));
    }
    TPoint LinePoint(const char* Text) const
    {
        // Aims 20 pixels in from the left and at half the height: a row from 40 to 56 is hit at
        // 48.
        const TRect r = Form->ValueList->ItemRect(Line(Text));
        return Point(r.Left + 20, (r.Top + r.Bottom) / 2);
    }
    void ClickLine(const char* Text) { Driver.Click(Form->ValueList, LinePoint(Text)); }
    bool Checked(const char* Value) const
    {
        // Check states are indexed by the position in GetValues, not by the visible row, so a
        // value hidden by the search can still be asked for. The value must exist there, because
        // an index of -1 is out of range for at().
        return Form->CheckStates().at(Form->GetValues()->IndexOf(QString::fromUtf8(Value))) == 1;
    }
    void Search(const char* Text)
    {
        Form->SearchBox->SetText(QString::fromUtf8(Text));
        Driver.ProcessEvents();
    }
    // Index counts the form's menu buttons from the top, as MenuButton does. The tests use 0 and 1
    // for sorting, 3 to clear all filters, 4 to clear the column's filter and 5 for the custom
    // dialog.
    void ClickButton(Integer Index)
    {
        TDBGridMenuButtonQz* button = Form->MenuButton(Index);
        Driver.Click(button, Point(10, button->GetHeight() / 2));
        Driver.ProcessEvents();
    }
};

} // namespace

TEST(FilterDropDownForm, TheSearchBoxNarrowsTheValuesAndSelectAllActsOnThem)
{
    DropDownForm f;
    f.Drop("NAME");
    ASSERT_TRUE(f.Form->GetVisible());
    EXPECT_EQ(f.Form->GetColumn(), f.Column("NAME"));
    EXPECT_EQ(f.Lines(), Texts({"(Select All)", "", "张三", "a", "b", "c", "O'Neil"}));
    f.Search("o");
    EXPECT_EQ(f.Lines(), Texts({"(Select All)", "O'Neil"}));
    f.Search("张");
    EXPECT_EQ(f.Lines(), Texts({"(Select All)", "张三"}));
    // The map leads from a visible row to its index in GetValues. Row 0 is "(Select All)", which
    // stands for no value and so has -1.
    EXPECT_EQ(f.Form->GetRowMap(), (std::vector<Integer>{-1, f.Form->GetValues()->IndexOf(QStringLiteral("张三"))}));

    f.ClickLine("(Select All)");
    EXPECT_TRUE(f.Checked("张三"));
    EXPECT_FALSE(f.Checked("a"));
    // The state covers the listed values only: 1 means all are checked, 2 some and 0 none. With
    // just "张三" listed it is 1, and the same single check gives 2 once the search is emptied.
    EXPECT_EQ(f.Form->GetSelectAllState(), 1);
    f.Search("");
    EXPECT_EQ(f.Form->GetSelectAllState(), 2);
    f.ClickLine("(Select All)");
    EXPECT_FALSE(f.Checked("张三")) << "some checked: all are cleared";
    EXPECT_EQ(f.Form->GetSelectAllState(), 0);
    // From the state with none checked, the same line checks all of them, the empty value
    // included.
    f.ClickLine("(Select All)");
    EXPECT_TRUE(f.Checked("a") && f.Checked("O'Neil") && f.Checked(""));
}

// The grid's own operation drops the form under a rectangle; its OK
// comes back through the grid's close handler.
TEST(FilterDropDownForm, TheGridDropsTheFormUnderARectAndTakesItsClose)
{
    DropDownForm f;
    f.Grid->ShowFilterDropDownForm(f.Column("NAME"), TRect{10, 20, 110, 40});
    f.Driver.ProcessEvents();
    ASSERT_TRUE(f.Form->GetVisible());
    EXPECT_EQ(f.Form->GetColumn(), f.Column("NAME"));
    // The form lines up with the left edge of the rectangle and hangs from its bottom edge, so the
    // corner (10, 40) is converted to screen coordinates.
    EXPECT_EQ(f.Form->GetLeft(), f.Grid->ClientToScreen(Point(10, 40)).X);
    f.ClickLine("b");
    f.Driver.Click(f.Form->bOk, Point(5, 5));
    f.Driver.ProcessEvents();
    // A single checked value is written as a quoted equality. Two or more become an "in" list, as
    // the OK test further down shows.
    EXPECT_EQ(f.Filter("NAME")->GetExpressionText(), QStringLiteral("='b'"));
    EXPECT_EQ(f.Applied, 1);
}

// A title filter button shown only while its cell or row is hot stays
// while its drop-down is open.
TEST(FilterDropDownForm, AnOpenDropDownKeepsItsTitleButtonShown)
{
    DropDownForm f;
    IDBGridFilterRowViewQz* view = f.Grid->Private().FilterRowView.get();
    // The view is asked by raw column, which is not the same count as the data column index, so
    // both are converted first.
    const Integer name = f.Grid->DataToRawColumn(f.Column("NAME")->GetIndex());
    const Integer other = f.Grid->DataToRawColumn(f.Column("AMOUNT")->GetIndex());
    // In the cell mode only the dropped column's own button stays, while in the row mode AMOUNT's
    // button stays as well, being in the same title row.
    const struct {
        TDBGridFilterButtonDrawTimeQz DrawTime;
        bool Name, Other;
    } cases[] = {{fbdtWhenCellHotQz, true, false}, {fbdtWhenRowHotQz, true, true}};
    for (const auto& c : cases) {
        f.Grid->GetSTFilter()->SetFilterButtonDrawTime(c.DrawTime);
        // Asked while closed first, to prove that the button shown below is due to the open
        // drop-down and not to a hot cell.
        EXPECT_FALSE(view->IsTitleFilterButtonShown(f.Column("NAME"), name, 0)) << "closed";
        f.Drop("NAME");
        ASSERT_TRUE(f.Form->GetVisible());
        EXPECT_EQ(view->IsTitleFilterButtonShown(f.Column("NAME"), name, 0), c.Name);
        EXPECT_EQ(view->IsTitleFilterButtonShown(f.Column("AMOUNT"), other, 0), c.Other);
        f.Form->Close();
        f.Driver.ProcessEvents();
    }
}

TEST(FilterDropDownForm, ARebuildShowsTheValuesAsTheyAreNow)
{
    DropDownForm f;
    f.Drop("NAME");
    f.Search("o");
    TStrings* values = f.Form->GetValues();
    // The search stays at "o" throughout and matches anywhere in a value regardless of case. So
    // "Otto" comes in for "a", "O'Neil" goes with its deletion, and "Bob" is listed once it has
    // been added.
    values->SetStrings(values->IndexOf(QStringLiteral("a")), QStringLiteral("Otto"));
    values->Delete(values->IndexOf(QStringLiteral("O'Neil")));
    f.Form->RebuildValueList();
    EXPECT_EQ(f.Lines(), Texts({"(Select All)", "Otto"}));
    values->Add(QStringLiteral("Bob"));
    f.Form->RebuildValueList();
    EXPECT_EQ(f.Lines(), Texts({"(Select All)", "Otto", "Bob"}));
}

TEST(FilterDropDownForm, OkSetsTheCheckedValuesAsTheFilter)
{
    DropDownForm f;
    f.Drop("NAME");
    f.ClickLine("b");
    f.ClickLine("O'Neil");
    f.Driver.Click(f.Form->bOk, Point(5, 5));
    f.Driver.ProcessEvents();
    EXPECT_FALSE(f.Form->GetVisible());
    // The apostrophe within a value is doubled, so that it doesn't end the quoted text early.
    EXPECT_EQ(f.Filter("NAME")->GetExpressionText(), QStringLiteral("in ('b','O''Neil')"));
    EXPECT_EQ(f.Applied, 1);
    EXPECT_FALSE(f.Grid->IsFilterDropDownShown());

    // Reopened, the filter's values are checked; none checked clears it.
    f.Drop("NAME");
    EXPECT_TRUE(f.Checked("b") && f.Checked("O'Neil"));
    EXPECT_FALSE(f.Checked("a"));
    // Clicks toggle, so these two take away the checks that came from the filter and leave none.
    f.ClickLine("b");
    f.ClickLine("O'Neil");
    f.Driver.Click(f.Form->bOk, Point(5, 5));
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.Filter("NAME")->GetExpressionText().isEmpty());
    EXPECT_EQ(f.Applied, 2);
}

TEST(FilterDropDownForm, TheCommandButtonsActAndDropTheCheckedValues)
{
    for (bool instant : {false, true}) {
        SCOPED_TRACE(instant ? "InstantApply" : "applied on demand");
        DropDownForm f;
        f.Grid->GetSTFilter()->SetInstantApply(instant);
        // Each drop checks "c", so a command that applied the checked values by mistake would
        // leave "c" in NAME's filter.
        const auto dropWithCheck = [&] {
            f.Drop("NAME");
            f.ClickLine("c");
        };

        f.Filter("NAME")->SetFilterText(QStringLiteral("=a"));
        // A second filter on another column tells the two clear commands apart: button 4 must
        // leave it, button 3 must remove it.
        f.Filter("AMOUNT")->SetFilterText(QStringLiteral(">1"));
        dropWithCheck();
        f.ClickButton(4); // (Clear column filter)
        EXPECT_FALSE(f.Form->GetVisible());
        EXPECT_TRUE(f.Filter("NAME")->GetExpressionText().isEmpty()) << "the checked value is not applied";
        EXPECT_EQ(f.Filter("AMOUNT")->GetExpressionText(), QStringLiteral(">1"));
        EXPECT_EQ(f.Applied, 1);

        f.Driver.ProcessEvents();
        dropWithCheck();
        f.ClickButton(3); // (取消过滤)
        EXPECT_TRUE(f.Filter("AMOUNT")->GetExpressionText().isEmpty());
        EXPECT_TRUE(f.Filter("NAME")->GetExpressionText().isEmpty());
        EXPECT_EQ(f.Applied, 2);

        f.Driver.ProcessEvents();
        f.Applied = 0;
        f.Driver.OnModal([](TCustomForm& Form) {
            auto& dialog = static_cast<TDBGridQzSimpleFilterDialog&>(Form);
            dialog.ComboBox1->SetItemIndex(1);
            dialog.DBComboBoxQz1->SetText(QStringLiteral("b"));
            dialog.bOk->Click();
        });
        dropWithCheck();
        f.ClickButton(5); // (Custom...)
        // Takes the handler away again, so that it can't act on a later dialog.
        f.Driver.OnModal(nullptr);
        EXPECT_EQ(f.Filter("NAME")->GetExpressionText(), QStringLiteral("=b"));
        // The custom filter is applied at once only with InstantApply. The clear commands above
        // count as applied in both modes.
        EXPECT_EQ(f.Applied, instant ? 1 : 0);

        f.Driver.ProcessEvents();
        dropWithCheck();
        f.ClickButton(0);
        EXPECT_EQ(f.Column("NAME")->GetTitle()->GetSortMarker(), smUpQz);
        f.Driver.ProcessEvents();
        dropWithCheck();
        f.ClickButton(1);
        EXPECT_EQ(f.Column("NAME")->GetTitle()->GetSortMarker(), smDownQz);
        // Sorting leaves the filter as the custom dialog wrote it, although "c" was checked on
        // each drop.
        EXPECT_EQ(f.Filter("NAME")->GetExpressionText(), QStringLiteral("=b"));
        EXPECT_TRUE(f.Driver.Exceptions.empty());
    }
}

// The grid's code frees the dropped column while the form is open (or
// while the custom dialog runs): OK and the commands act on no column, the
// form closes and the grid is no longer dropped down.
TEST(FilterDropDownForm, AColumnFreedWhileItsFormIsOpenTakesNoCommand)
{
    const struct {
        const char* Press;
        // Takes the fixture as a parameter because a new one is built for each case, after this
        // table.
        std::function<void(DropDownForm&)> Act;
    } cases[] = {
        {"OK", [](DropDownForm& F) { F.Driver.Click(F.Form->bOk, Point(5, 5)); }},
        {"descending", [](DropDownForm& F) { F.ClickButton(0); }},
        {"clear all", [](DropDownForm& F) { F.ClickButton(3); }},
        {"clear column", [](DropDownForm& F) { F.ClickButton(4); }},
        {"custom", [](DropDownForm& F) { F.ClickButton(5); }},
    };
    for (const bool inDialog : {false, true}) {
        for (const auto& c : cases) {
            // The second round frees the column from inside the custom dialog, so only the command
            // that opens that dialog takes part.
            if (inDialog && std::string(c.Press) != "custom")
                continue;
            SCOPED_TRACE(c.Press);
            DropDownForm f;
            // With InstantApply on, a filter written for the freed column would also raise
            // Applied, which has to stay 0.
            f.Grid->GetSTFilter()->SetInstantApply(true);
            f.Drop("NAME");
            // A value is checked so that OK has something to apply and its doing nothing means
            // something.
            f.ClickLine("b");
            f.Driver.OnModal([&](TCustomForm& Form) {
                auto& dialog = static_cast<TDBGridQzSimpleFilterDialog&>(Form);
                // Deleted before OK is clicked, so the dialog finishes for a column that is gone.
                // In the other round the column goes before the command is pressed.
                if (inDialog)
                    delete f.Column("NAME");
                dialog.ComboBox1->SetItemIndex(1);
                dialog.DBComboBoxQz1->SetText(QStringLiteral("b"));
                dialog.bOk->Click();
            });
            if (!inDialog)
                delete f.Column("NAME");
            c.Act(f);
            f.Driver.OnModal(nullptr);
            f.Driver.ProcessEvents();
            EXPECT_FALSE(f.Form->GetVisible());
            EXPECT_FALSE(f.Grid->IsFilterDropDownShown());
            EXPECT_EQ(f.Applied, 0);
            EXPECT_TRUE(f.Driver.Exceptions.empty());
        }
    }
}

TEST(FilterDropDownForm, AMouseRangeAndSpaceToggleValues)
{
    DropDownForm f;
    f.Drop("NAME");
    TCustomListboxQz* list = f.Form->ValueList;
    // A press and a drag over the rows in between treat them as one range: from "a" to "c", all
    // three become checked.
    f.Driver.MouseDown(list, f.LinePoint("a"));
    f.Driver.MouseMove(list, f.LinePoint("b"), {ssLeft});
    f.Driver.MouseMove(list, f.LinePoint("c"), {ssLeft});
    f.Driver.MouseUp(list, f.LinePoint("c"));
    EXPECT_TRUE(f.Checked("a") && f.Checked("b") && f.Checked("c"));
    EXPECT_EQ(f.Form->GetSelectAllState(), 2);
    // Starting on the checked "b", the same kind of drag clears "b" and "c". "a" lies outside the
    // range and keeps its check.
    f.Driver.MouseDown(list, f.LinePoint("b"));
    f.Driver.MouseMove(list, f.LinePoint("c"), {ssLeft});
    f.Driver.MouseUp(list, f.LinePoint("c"));
    EXPECT_TRUE(f.Checked("a"));
    EXPECT_FALSE(f.Checked("b") || f.Checked("c"));

    // Space toggles the current line and keeps the others; it types nothing.
    list->SetItemIndex(f.Line("O'Neil"));
    f.Driver.PressKey(VK_SPACE);
    EXPECT_TRUE(f.Checked("a") && f.Checked("O'Neil"));
    f.Driver.PressKey(VK_SPACE);
    EXPECT_FALSE(f.Checked("O'Neil"));
    EXPECT_TRUE(f.Form->SearchBox->GetText().isEmpty());
}

// A press on a value ends with its release wherever that is: released over
// "(Select All)" it selects nothing, and no range follows the mouse after.
TEST(FilterDropDownForm, APressOnAValueReleasedOverSelectAllTogglesNothing)
{
    DropDownForm f;
    f.Drop("NAME");
    TCustomListboxQz* list = f.Form->ValueList;
    f.Driver.MouseDown(list, f.LinePoint("b"));
    f.Driver.MouseMove(list, f.LinePoint("(Select All)"), {ssLeft});
    f.Driver.MouseUp(list, f.LinePoint("(Select All)"));
    EXPECT_FALSE(f.Checked("a") || f.Checked("b") || f.Checked("c"));
    EXPECT_EQ(f.Form->GetSelectAllState(), 0);
    // -1 stands for no pressed row. If it kept the row of "b", the move below, made without a
    // button, would go on building a range.
    EXPECT_EQ(f.Form->GetMouseDownRow(), -1);
    f.Driver.MouseMove(list, f.LinePoint("c"));
    EXPECT_EQ(f.Form->GetRangeEnd(), -1);
    // A click of its own on "(Select All)" still checks every value.
    f.ClickLine("(Select All)");
    EXPECT_TRUE(f.Checked("a") && f.Checked("b") && f.Checked("c"));
}

// The shared form's "(Select All)" line shows the checks of the column it
// drops down for, not those of the drop-down before.
TEST(FilterDropDownForm, SelectAllShowsTheChecksOfTheDroppedColumn)
{
    DropDownForm f;
    f.Drop("NAME");
    f.ClickLine("(Select All)");
    // Required before going on: with all values checked here, a state carried over to the next
    // column would show up as 1 instead of 0.
    ASSERT_EQ(f.Form->GetSelectAllState(), 1);
    f.Form->Close();
    f.Driver.ProcessEvents();
    f.Drop("AMOUNT"); // lists no values
    EXPECT_EQ(f.Form->GetSelectAllState(), 0);
    f.Form->Close();
    f.Driver.ProcessEvents();
    // One checked value out of several must give the partial state 2, neither the 1 of the first
    // drop nor the 0 of AMOUNT.
    f.Filter("NAME")->SetFilterText(QStringLiteral("='a'"));
    f.Drop("NAME");
    EXPECT_EQ(f.Form->GetSelectAllState(), 2);
}

TEST(FilterDropDownForm, TheSameColumnsButtonClosesItAndAnotherReusesIt)
{
    DropDownForm f;
    f.Drop("NAME");
    ASSERT_TRUE(f.Form->GetVisible());
    // The press on the title button takes the activation: the form closes,
    // then the press asks for the same drop-down.
    f.Form->Close();
    // No events are processed between the close and this request, which is how the grid sees both
    // as one press and leaves the form closed. Once the events have run, the next Drop opens it
    // again.
    f.Grid->ShowFilterDropDown(f.Column("NAME")->GetIndex());
    EXPECT_FALSE(f.Form->GetVisible());
    EXPECT_FALSE(f.Grid->IsFilterDropDownShown());
    f.Driver.ProcessEvents();
    f.Drop("NAME");
    EXPECT_TRUE(f.Form->GetVisible()) << "a later press opens it again";
    f.Form->Close();
    f.Driver.ProcessEvents();

    // The filter is set before the drop, so its value must arrive checked in the form that NAME
    // has just used.
    f.Filter("CUSTOMER")->SetFilterText(QStringLiteral("=李四"));
    f.Drop("CUSTOMER");
    EXPECT_EQ(GetDBGridFilterDropDownForm(), f.Form);
    EXPECT_EQ(f.Form->GetColumn(), f.Column("CUSTOMER"));
    EXPECT_EQ(f.Lines(), Texts({"(Select All)", "李四", "张三"}));
    EXPECT_TRUE(f.Checked("李四"));
    EXPECT_FALSE(f.Checked("张三"));
}

// Posted, or typed while the program is busy and still on its way.
TEST(FilterDropDownForm, ARebuildStopsWhileAKeyWaits)
{
    const std::function<void(DropDownForm&)> typeB[] = {
        [](DropDownForm& f) { PostMessage(f.Form->SearchBox->GetHandle(), WM_CHAR, WPARAM(u'b'), 0); },
        [](DropDownForm& f) { f.Driver.QueueKey('B'); },
    };
    for (const auto& type : typeB) {
        DropDownForm f;
        f.Drop("NAME");
        // A queued key goes to the focused control, so the search box needs the focus before the
        // key is sent.
        f.Form->SearchBox->SetFocus();
        f.Driver.ProcessEvents();
        type(f);
        // Called with no events processed since the key was sent, so the key is still waiting. The
        // rebuild gives up after "(Select All)", and the list is completed only when the key
        // arrives and changes the search to "b".
        f.Form->RebuildValueList();
        EXPECT_EQ(f.Lines(), Texts({"(Select All)"}));
        f.Driver.ProcessEvents();
        EXPECT_EQ(f.Form->SearchBox->GetText(), QStringLiteral("b"));
        EXPECT_EQ(f.Lines(), Texts({"(Select All)", "b"}));
    }
}

TEST(FilterDropDownForm, TheCommandLinesShowTheFormBehindThemWhenThemed)
{
    DropDownForm f;
    f.Drop("NAME");
    TDBGridFilterDropDownForm* form = f.Form;
    // The form is shared, so its colour is kept here and put back at the end.
    const TColor colour = form->GetColor();
    form->SetColor(clLime);
    // Two colours show who filled the corner of the button: red comes from the form's own
    // painting, lime from erasing in the form's colour. clLime is the same green as Qt::green.
    form->OnPaint = [form](TObject*) {
        form->GetCanvas()->GetBrush()->SetColor(clRed);
        form->GetCanvas()->FillRect(form->GetClientRect());
    };
    TDBGridMenuButtonQz* command = form->MenuButton(5);
    const auto cornerColour = [&](bool Themed) {
        ThemeServices()->SetEnabledForTesting(Themed);
        // Both are invalidated, since the result depends on the button's background as well as on
        // the form painted behind it.
        command->Invalidate();
        form->Invalidate();
        f.Driver.ProcessEvents();
        return f.Driver.Grab(command).pixelColor(command->GetWidth() - 2, 1);
    };
    EXPECT_EQ(cornerColour(true), QColor(Qt::red));
    EXPECT_EQ(cornerColour(false), QColor(Qt::green)) << "erased in the form's colour";
    // Removed along with the colour, as the handler would otherwise paint the shared form red in
    // later tests.
    form->OnPaint = nullptr;
    form->SetColor(colour);
}

TEST(FilterDropDownForm, TheControlsFollowTheReadingDirection)
{
    DropDownForm f;
    f.Drop("NAME");
    TDBGridFilterDropDownForm* form = f.Form;
    const Integer margin = form->GetMenuMargin();
    EXPECT_EQ(form->SearchBox->GetLeft(), margin);
    // The form is stacked from the top down: menu buttons, 5 pixels, search box, 5 pixels, value
    // list, and the panel directly below the list.
    EXPECT_EQ(form->SearchBox->GetTop(), form->MenuButton(6)->GetTop() + form->MenuButton(6)->GetHeight() + 5);
    EXPECT_EQ(form->ValueList->GetTop(), form->SearchBox->GetTop() + form->SearchBox->GetHeight() + 5);
    EXPECT_EQ(form->ValueList->GetTop() + form->ValueList->GetHeight(), form->Panel1->GetTop());
    EXPECT_EQ(form->bCancel->GetLeft() + form->bCancel->GetWidth(), form->Panel1->GetClientWidth() - 8);
    EXPECT_LT(form->bOk->GetLeft(), form->bCancel->GetLeft());
    // Button 2 is the separator between the commands, so it is only 5 pixels high and can't be
    // pressed.
    EXPECT_EQ(form->MenuButton(2)->GetHeight(), 5);
    EXPECT_FALSE(form->MenuButton(2)->GetEnabled());
    form->Close();
    f.Driver.ProcessEvents();

    // Changed while the form is closed, because the layout is taken from the grid on the next
    // drop.
    f.Grid->SetBiDiMode(bdRightToLeft);
    f.Drop("NAME");
    EXPECT_EQ(form->SearchBox->GetLeft(), 5);
    EXPECT_EQ(form->bCancel->GetLeft(), 8);
    EXPECT_GT(form->bOk->GetLeft(), form->bCancel->GetLeft());
    EXPECT_TRUE(form->bOk->GetAnchors().Contains(akLeft));
    form->Close();
    f.Driver.ProcessEvents();
    // Going back checks that the shared form is laid out afresh for each drop: the menu margin
    // returns on the left, and Cancel ends 8 pixels from the right edge again.
    f.Grid->SetBiDiMode(bdLeftToRight);
    f.Drop("NAME");
    EXPECT_EQ(form->SearchBox->GetLeft(), margin);
    EXPECT_EQ(form->bCancel->GetLeft() + form->bCancel->GetWidth(), form->Panel1->GetClientWidth() - 8);
}

// Looked at once by eye; kept as a smoke test of the painting. CJ_SHOTS
// names a folder to write the pictures into.
TEST(FilterDropDownForm, TheDroppedDownListsPaint)
{
    DropDownForm f;
    f.Filter("NAME")->SetFilterText(QStringLiteral("in ('b', 'O''Neil')"));
    f.Drop("NAME");
    f.Search("n");
    // Taken while the form is still open, since the second half of the test closes it to show the
    // editor's list.
    const QImage form = f.Driver.Grab(f.Form);
    f.Form->Close();
    f.Driver.ProcessEvents();

    // The filter editor belongs to the row under the titles, so the location is switched before it
    // is asked for.
    f.Grid->GetSTFilter()->SetLocation(stflUnderTitleFilterQz);
    f.Grid->ShowFilterEdit(f.Column("NAME")->GetIndex());
    TInplaceFilterEditQz* editor = f.Grid->GetFilterEditor();
    editor->DropDown();
    f.Driver.ProcessEvents();
    const QImage list = f.Driver.Grab(editor->GetListBox());
    const QImage grid = f.Driver.Grab(f.Grid);
    for (const QImage* image : {&form, &list, &grid}) {
        ASSERT_FALSE(image->isNull());
        EXPECT_GT(image->width(), 50);
    }
    // Without the variable nothing is written. The folder must already exist, because saving an
    // image doesn't create it.
    if (const QByteArray folder = qgetenv("CJ_SHOTS"); !folder.isEmpty()) {
        form.save(QString::fromUtf8(folder) + QStringLiteral("/filter-form.png"));
        list.save(QString::fromUtf8(folder) + QStringLiteral("/filter-list.png"));
        grid.save(QString::fromUtf8(folder) + QStringLiteral("/filter-grid.png"));
    }
}

// The shared forms show the library's images: a restart of the library
// makes them again instead of keeping forms that point at freed images.
TEST(FilterDropDownForm, TheLibrarysRestartMakesTheSharedFormsAgain)
{
    {
        // The inner block ends this fixture, and with it the grid, before the library is finalized
        // below.
        DropDownForm f;
        f.Drop("NAME");
        f.Form->Close();
    }
    FinalizeGridLibraryQz();
    InitializeGridLibraryQz();
    // A new fixture is needed after the restart, because it fetches the form again. The pointer
    // held by the first one belongs to the form from before.
    DropDownForm f;
    f.Drop("NAME");
    f.Search("n");
    EXPECT_FALSE(f.Driver.Grab(f.Form).isNull());
}
