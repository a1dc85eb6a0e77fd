// The text object editor and its sub-editors: the display format, the
// highlight, the system text with its aggregate builder and the tabbed
// memo editor with its insert tools, keys and remembered settings.
#include "GuiDriver.h"
#include "IniFiles.h"
#include "fakes/ReportFakes.h"
#include "zmoClassBands.h"
#include "zmoClassDataSets.h"
#include "zmoClassMemo.h"
#include "zmoClassPages.h"
#include "zmoClassRoot.h"
#include "zmoCtrls.h"
#include "zmoEditFormat.h"
#include "zmoEditHighlight.h"
#include "zmoEditMemo.h"
#include "zmoEditSysMemo.h"
#include "zmoRes.h"
#include "zmoReportLibrary.h"
#include "zmoUnicodeCtrls.h"

#include <QTemporaryDir>

#include <deque>

#include <gtest/gtest.h>

namespace {

// A data set of the program (not a user data set) with two fields.
class TFieldsDataSet : public TzmoDataSet {
public:
    using TzmoDataSet::TzmoDataSet;
    // The order matters: tests pick Count as entry 1 of the field list.
    void GetFieldList(TStrings* List) override { List->SetText(QStringLiteral("Total\nCount\n")); }
};

// A designer whose expression editor answers from a queue, or raises.
class TScriptedDesigner : public TFakeDesigner {
public:
    using TFakeDesigner::TFakeDesigner;
    // Records the question before it raises or answers, so Asked also holds calls that failed.
    String InsertExpression(const String& Expr) override
    {
        Asked.push_back(Expr);
        if (Raise)
            throw Exception(QStringLiteral("expression editor failed"));
        // An exhausted queue answers like a queued empty string, so a test that queues too little
        // gets no text instead of a crash.
        if (Answers.empty())
            return String();
        const String answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    std::deque<String> Answers;
    std::vector<String> Asked;
    bool Raise = false;
};

class TextEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Form settings go to a directory of this test's own, so a remembered setting such as word
        // wrap cannot leak from one test into the next.
        SetUserConfigDirForTesting(ConfigDir.path());
        InitializeReportLibrary();
        Page = new TzmoReportPage(Report.get());
        Page->SetName(QStringLiteral("Page1"));
        Band = new TzmoMasterData(Page);
        Band->SetName(QStringLiteral("MasterData1"));
        Memo = new TzmoMemoView(Band);
        Memo->SetName(QStringLiteral("Memo1"));
        Memo->SetText(QStringLiteral("[Value]\r\n"));
        Orders = new TFieldsDataSet(Report.get());
        Orders->SetName(QStringLiteral("Orders"));
        Report->DataSets()->Add(Orders);
        Band->SetDataSet(Orders);
        Designer->Page = Page;
        for (TObject* object : std::initializer_list<TObject*>{Band, Memo})
            Designer->Objects()->Add(object);
        // Counted last, once the set-up is done; EditMemo compares against it to find sub-editors
        // left behind.
        BaseComponents = Designer->GetComponentCount();
    }
    void TearDown() override
    {
        // The handlers refer to locals of the test, and the directory is removed along with the
        // fixture, so neither may stay registered.
        Driver.OnModal(nullptr);
        SetUserConfigDirForTesting(String());
    }
    // Shows a dialog modally; Look runs while it is up and may close it.
    template <class Form>
    TModalResult Run(Form& Dialog, std::function<void(Form&)> Look)
    {
        // Forms of another type are passed by. A test that opens a second dialog from Look
        // installs its own handler first, which replaces this one.
        Driver.OnModal([&](TCustomForm& shown) {
            if (auto* form = dynamic_cast<Form*>(&shown))
                Look(*form);
        });
        const TModalResult result = Dialog.ShowModal();
        Driver.OnModal(nullptr);
        return result;
    }
    // The memo editor on Memo, run with Look; the designer's components
    // are back to what they were after it closes.
    TModalResult EditMemo(std::function<void(TzmoMemoEditorForm&)> Look, String* Text = nullptr)
    {
        // The designer is the owner and the unique_ptr deletes the form earlier, which also takes
        // it off the owner's list. That is why the count below is one above the base: the one is
        // the editor itself.
        auto editor = std::make_unique<TzmoMemoEditorForm>(Designer.get());
        editor->MemoView = Memo;
        const TModalResult result = Run(*editor, Look);
        EXPECT_EQ(Designer->GetComponentCount(), BaseComponents + 1) << "the sub-editors are freed on hide";
        // Copied here because the editor is deleted on return.
        if (Text)
            *Text = editor->Text;
        return result;
    }

    QTemporaryDir ConfigDir;
    TGuiDriver Driver;
    std::unique_ptr<TzmoReport> Report = std::make_unique<TzmoReport>(nullptr);
    // Declared after Report because it is given the report's raw pointer: members are destroyed in
    // reverse order, so the designer goes first.
    std::unique_ptr<TScriptedDesigner> Designer = std::make_unique<TScriptedDesigner>(nullptr, Report.get(), false);
    // These four are owned by the report; the fixture just keeps their addresses and deletes none
    // of them.
    TzmoReportPage* Page = nullptr;
    TzmoMasterData* Band = nullptr;
    TzmoMemoView* Memo = nullptr;
    TzmoDataSet* Orders = nullptr;
    Integer BaseComponents = 0;
};

// Returns the entries separately, since samples such as 1,234.50;%2.2n hold commas and would blur
// in a joined text.
QStringList Lines(TStrings* Strings)
{
    QStringList lines;
    for (Integer i = 0; i < Strings->GetCount(); ++i)
        lines << Strings->GetStrings(i);
    return lines;
}

} // namespace

// ---------------------------------------------------------------------------
// Display format

TEST_F(TextEditorTest, FormatListSkipsMissingKeysAndSelectsTheCurrentFormat)
{
    // A sample after a gap in the numbering is still listed.
    zmoResources()->AddStrings(QStringLiteral("fkNumber6=1.2E3;%e"));
    TzmoFormatEditorForm form(Designer.get());
    // Format is both input and result: it is filled before the dialog shows and read again after
    // OK.
    form.Format->Kind = fkNumeric;
    form.Format->FormatStr = QStringLiteral("%2.2n");
    form.Format->DecimalSeparator = QStringLiteral(",");
    Run<TzmoFormatEditorForm>(form, [&](TzmoFormatEditorForm& f) {
        EXPECT_EQ(f.CategoryLB->GetItemIndex(), 1);
        EXPECT_EQ(Lines(f.FormatLB->GetItems()),
                  (QStringList{"1234.5;%g", "1234.50;%2.2f", "1,234.50;%2.2n", "$1,234.50;%2.2m", "1.2E3;%e"}));
        // Entry 2 is the one whose part after the semicolon equals the current format string.
        EXPECT_EQ(f.FormatLB->GetItemIndex(), 2);
        EXPECT_EQ(f.FormatE->GetText(), u"%2.2n"_qs);
        EXPECT_TRUE(f.SeparatorE->GetEnabled());

        f.CategoryLB->SetItemIndex(3);
        // Selecting from code raises no click, so the handler is called by hand; it refills the
        // format list for the new category.
        f.CategoryLB->OnClick(f.CategoryLB);
        EXPECT_EQ(f.FormatLB->GetItems()->GetCount(), 4);
        EXPECT_FALSE(f.SeparatorE->GetEnabled()) << "only numbers have a separator";
        f.FormatLB->SetItemIndex(1);
        f.FormatLB->OnClick(f.FormatLB);
        EXPECT_EQ(f.FormatE->GetText(), u"No,Yes"_qs);
        f.SetModalResult(mrOk);
    });
    EXPECT_EQ(form.Format->Kind, fkBoolean);
    EXPECT_EQ(form.Format->FormatStr, u"No,Yes"_qs);
    // The resources are shared and outlive this form. Overwriting the sample with the key's own
    // name keeps it from turning up in later format lists.
    zmoResources()->AddStrings(QStringLiteral("fkNumber6=fkNumber6"));
}

TEST_F(TextEditorTest, FormatSeparatorLeftEmptyIsTheLayersSeparator)
{
    // An empty field is stored as a point, and of a longer entry the first character alone counts:
    // ;x is stored as a semicolon.
    const struct {
        const char16_t* Typed;
        const char16_t* Stored;
    } cases[] = {{u"", u"."}, {u",", u","}, {u";x", u";"}};
    for (const auto& c : cases) {
        TzmoFormatEditorForm form(Designer.get());
        form.Format->Kind = fkNumeric;
        Run<TzmoFormatEditorForm>(form, [&](TzmoFormatEditorForm& f) {
            f.SeparatorE->SetText(QString::fromUtf16(c.Typed));
            f.SetModalResult(mrOk);
        });
        EXPECT_EQ(form.Format->DecimalSeparator, QString::fromUtf16(c.Stored));
    }
}

// ---------------------------------------------------------------------------
// Highlight

TEST_F(TextEditorTest, HighlightIsAppliedOnlyOnOkWithTheMemosFont)
{
    Memo->GetFont()->SetName(QStringLiteral("Courier New"));
    // Set to a value that a wholesale copy from the dialog could overwrite; the last expectation
    // checks that it survives.
    Memo->GetHighlight()->Active = true;
    auto edit = [&](TModalResult Result) {
        TzmoHighlightEditorForm form(Designer.get());
        form.MemoView = Memo;
        Run<TzmoHighlightEditorForm>(form, [&](TzmoHighlightEditorForm& f) {
            // Holds in both runs, so the second one also shows that the cancelled first run left
            // no colour behind.
            EXPECT_TRUE(f.TransparentRB->GetChecked());
            EXPECT_FALSE(f.BackColorB->GetEnabled());
            f.ConditionE->SetText(u"Value > 0"_qs);
            f.BoldCB->SetChecked(true);
            // Choosing the other colour is what enables BackColorB, so it has to come before the
            // click on it.
            f.OtherRB->SetChecked(true);
            // Answers the colour dialog that the click opens, with yellow and OK.
            SetDialogHandler([](TDialogRequest& r) {
                static_cast<TColorDialog*>(r.Dialog)->SetColor(clYellow);
                return Integer(mrOk);
            });
            Driver.Click(f.BackColorB, TPoint(5, 5));
            f.SetModalResult(Result);
        });
    };
    edit(mrCancel);
    EXPECT_EQ(Memo->GetHighlight()->GetCondition(), String());
    EXPECT_EQ(Memo->GetHighlight()->GetColor(), clTransparent);

    // The same edits as in the cancelled run, so the result alone makes the difference.
    edit(mrOk);
    TzmoHighlight* highlight = Memo->GetHighlight();
    EXPECT_EQ(highlight->GetCondition(), u"Value > 0"_qs);
    EXPECT_EQ(highlight->GetColor(), clYellow);
    EXPECT_EQ(highlight->GetFont()->GetName(), u"Courier New"_qs);
    EXPECT_EQ(highlight->GetFont()->GetStyle(), TFontStyles{fsBold});
    EXPECT_TRUE(highlight->Active) << "Active is not the dialog's";
}

TEST_F(TextEditorTest, HighlightConditionComesFromTheExpressionEditor)
{
    // Two presses use up the two answers. The second question must carry the first answer, which
    // shows that the editor is asked with the current text.
    Designer->Answers = {QStringLiteral("<Orders.\"Total\"> > 100"), String()};
    TzmoHighlightEditorForm form(Designer.get());
    form.MemoView = Memo;
    Run<TzmoHighlightEditorForm>(form, [&](TzmoHighlightEditorForm& f) {
        f.ConditionE->SetText(u"old"_qs);
        f.ConditionE->OnButtonClick(f.ConditionE);
        EXPECT_EQ(f.ConditionE->GetText(), u"<Orders.\"Total\"> > 100"_qs);
        f.ConditionE->OnButtonClick(f.ConditionE);
        EXPECT_EQ(f.ConditionE->GetText(), u"<Orders.\"Total\"> > 100"_qs) << "an empty answer keeps the text";
    });
    EXPECT_EQ(Designer->Asked, (std::vector<String>{u"old"_qs, u"<Orders.\"Total\"> > 100"_qs}));
}

// ---------------------------------------------------------------------------
// System text

TEST_F(TextEditorTest, AggregateTexts)
{
    // The last argument adds 1 for invisible bands and 2 for a running total, so both give 3, and
    // neither leaves it out. An expression takes the place of the field. COUNT ignores field and
    // expression, and without a band it keeps the comma, as in COUNT(,3), where AVG has just its
    // value and the 3. The function name is matched with its case: count gets the field like any
    // other function.
    const struct {
        const char* Function;
        const char* Band;
        const char* Expression;
        bool CountInvisible, RunningTotal;
        const char* Text;
    } cases[] = {
        {"SUM", "", "", false, false, "SUM(<Orders.\"Total\">)"},
        {"SUM", "MasterData1", "", false, true, "SUM(<Orders.\"Total\">,MasterData1,2)"},
        {"AVG", "", "", true, true, "AVG(<Orders.\"Total\">,3)"},
        {"MAX", "MasterData1", "<a> * 2", true, false, "MAX(<a> * 2,MasterData1,1)"},
        {"COUNT", "", "", false, false, "COUNT()"},
        {"COUNT", "MasterData1", "", false, true, "COUNT(MasterData1,2)"},
        {"COUNT", "", "<a>", true, true, "COUNT(,3)"},
        {"count", "", "", false, false, "count(<Orders.\"Total\">)"},
        {"", "", "", false, false, "(<Orders.\"Total\">)"},
    };
    TzmoSysMemoEditorForm form(Designer.get());
    form.AggregateOnly = true;
    Run<TzmoSysMemoEditorForm>(form, [&](TzmoSysMemoEditorForm& f) {
        EXPECT_EQ(Lines(f.DataBandCB->GetItems()), QStringList{"MasterData1"});
        EXPECT_EQ(Lines(f.DataSetCB->GetItems()), QStringList{"Orders"});
        f.DataSetCB->SetText(u"Orders"_qs);
        // Called by hand after setting the text; this is what fills the field list for the data
        // set.
        f.DataSetCB->OnChange(f.DataSetCB);
        EXPECT_EQ(Lines(f.DataFieldCB->GetItems()), (QStringList{"Total", "Count"}));
        f.DataFieldCB->SetText(u"Total"_qs);
        for (const auto& c : cases) {
            f.FunctionCB->SetText(QString::fromLatin1(c.Function));
            // MasterData1 is the sole entry, so index 0 selects it, and -1 clears the band left
            // from the case before.
            f.DataBandCB->SetItemIndex(*c.Band ? 0 : -1);
            f.ExpressionE->SetText(QString::fromLatin1(c.Expression));
            f.CountInvisibleCB->SetChecked(c.CountInvisible);
            f.RunningTotalCB->SetChecked(c.RunningTotal);
            EXPECT_EQ(f.AggregateText(), QString::fromLatin1(c.Text));
            f.FunctionCB->OnChange(f.FunctionCB);
            EXPECT_EQ(f.SampleL->GetCaption(), QString::fromLatin1(c.Text)) << "the sample follows";
        }
        f.SetModalResult(mrOk);
    });
    // The controls still hold the last case, the one without a function name; OK wraps its text in
    // square brackets.
    EXPECT_EQ(form.Text, u"[(<Orders.\"Total\">)]"_qs);
}

TEST_F(TextEditorTest, BandBringsItsDataSetAndFieldsAndClearsTheExpression)
{
    TzmoSysMemoEditorForm form(Designer.get());
    Run<TzmoSysMemoEditorForm>(form, [&](TzmoSysMemoEditorForm& f) {
        f.AggregateRB->SetChecked(true);
        // An old expression would take precedence over the field in the aggregate, so choosing a
        // band has to clear it.
        f.ExpressionE->SetText(u"<x>"_qs);
        f.DataBandCB->SetItemIndex(0);
        f.DataBandCB->OnChange(f.DataBandCB);
        EXPECT_EQ(f.DataSetCB->GetText(), u"Orders"_qs);
        EXPECT_EQ(Lines(f.DataFieldCB->GetItems()), (QStringList{"Total", "Count"}));
        EXPECT_EQ(f.ExpressionE->GetText(), String());

        // Filled again to see that choosing a field clears it as well.
        f.ExpressionE->SetText(u"<x>"_qs);
        f.DataFieldCB->SetItemIndex(1);
        f.DataFieldCB->OnChange(f.DataFieldCB);
        EXPECT_EQ(f.ExpressionE->GetText(), String());
        f.FunctionCB->SetText(u"SUM"_qs);
        f.FunctionCB->OnChange(f.FunctionCB);
        // The band chosen above is still selected and becomes the second argument.
        EXPECT_EQ(f.SampleL->GetCaption(), u"SUM(<Orders.\"Count\">,MasterData1)"_qs);
    });
}

TEST_F(TextEditorTest, SystemVariableOrTextWithAndWithoutTheTrailingLineBreak)
{
    // One trailing line break is dropped, whether CR LF or LF, while the break inside the two-line
    // text stays. A known variable and an empty text select the variable option, the rest go to
    // the free text.
    const struct {
        const char* In;
        bool Variable;
        const char* Shown;
    } cases[] = {
        {"[PAGE#]\r\n", true, "[PAGE#]"},
        {"[PAGE#]", true, "[PAGE#]"},
        {"", true, ""},
        {"Total\r\n", false, "Total"},
        {"Total\n", false, "Total"},
        {"Total", false, "Total"},
        {"Seite 1\r\nvon 2\r\n", false, "Seite 1\r\nvon 2"},
    };
    for (const auto& c : cases) {
        TzmoSysMemoEditorForm form(Designer.get());
        form.Text = QString::fromLatin1(c.In);
        Run<TzmoSysMemoEditorForm>(form, [&](TzmoSysMemoEditorForm& f) {
            EXPECT_EQ(f.SysVariableRB->GetChecked(), c.Variable) << c.In;
            EXPECT_EQ(c.Variable ? f.SysVariableCB->GetText() : f.TextE->GetText(), QString::fromLatin1(c.Shown))
                << c.In;
            f.SetModalResult(mrOk);
        });
        // OK without a change still returns the trimmed form, so Total with a line break comes
        // back as Total.
        EXPECT_EQ(form.Text, QString::fromLatin1(c.Shown)) << c.In;
    }
}

TEST_F(TextEditorTest, AggregateOnlyShowsThePanelAloneAndCancelKeepsTheText)
{
    TzmoSysMemoEditorForm form(Designer.get());
    form.Text = u"[DATE]"_qs;
    form.AggregateOnly = true;
    Run<TzmoSysMemoEditorForm>(form, [&](TzmoSysMemoEditorForm& f) {
        EXPECT_EQ(f.GetCaption(), u"Insert Aggregate"_qs);
        for (TControl* c : std::initializer_list<TControl*>{f.SysVariableRB, f.AggregateRB, f.TextRB, f.SysVariableCB,
                                                            f.TextE, f.GroupBox1, f.GroupBox2})
            EXPECT_FALSE(c->GetVisible());
        EXPECT_EQ(f.AggregatePanel->GetTop(), 4);
        // With a panel 200 high, the buttons would be at 218 and the client area 251 high.
        EXPECT_EQ(f.OkB->GetTop(), f.AggregatePanel->GetHeight() + 18);
        EXPECT_EQ(f.CancelB->GetTop(), f.OkB->GetTop());
        EXPECT_EQ(f.GetClientHeight(), f.OkB->GetTop() + 33);
        // Changes a control first, so that Cancel has something to throw away.
        f.FunctionCB->SetText(u"SUM"_qs);
        f.SetModalResult(mrCancel);
    });
    EXPECT_EQ(form.Text, u"[DATE]"_qs);
}

// ---------------------------------------------------------------------------
// Memo editor

TEST_F(TextEditorTest, MemoEditorShowsThreeTabsWithTheSubEditorsAndTheText)
{
    // Takes the memo's own font. Its red must not come along, which is why the editor's text is
    // expected in black.
    Designer->UseObjectFont = 1;
    Memo->GetFont()->SetName(QStringLiteral("Courier New"));
    Memo->GetFont()->SetColor(clRed);
    String text;
    EditMemo(
        [&](TzmoMemoEditorForm& f) {
            ASSERT_EQ(f.PageControl1->PageCount(), 3);
            EXPECT_EQ(f.PageControl1->GetActivePage(), f.TextTS);
            // The controls belong to the format and highlight editors, which are shown on these
            // sheets and not as dialogs of their own.
            EXPECT_EQ(f.FormatTS->ControlCount(), 3);
            EXPECT_EQ(f.HighlightTS->ControlCount(), 3);
            ASSERT_NE(f.M, nullptr);
            EXPECT_EQ(f.M->GetParent(), f.TextTS);
            EXPECT_EQ(GetWideText(f.M), u"[Value]\r\n"_qs);
            EXPECT_EQ(f.M->GetSelStart(), 0);
            EXPECT_TRUE(f.M->Focused());
            EXPECT_EQ(f.M->GetFont()->GetColor(), clBlack) << "the object's font in black";
            EXPECT_EQ(f.M->GetFont()->GetName(), u"Courier New"_qs);
            EXPECT_EQ(f.PageControl1->GetHeight(), f.GetClientHeight() - f.OkB->GetHeight() - 8);
            // Four pixels stay free on the right: in a client area 500 wide, a button of 75 starts
            // at 421.
            EXPECT_EQ(f.CancelB->GetLeft(), f.GetClientWidth() - f.CancelB->GetWidth() - 4);
            f.SetModalResult(mrCancel);
        },
        &text);
    EXPECT_EQ(text, u"[Value]\r\n"_qs) << "Text is filled whatever the result";

    // Now the designer's own font name and size must win over Courier New, which the memo still
    // has.
    Designer->UseObjectFont = 0;
    Designer->MemoFontName = QStringLiteral("Tahoma");
    Designer->MemoFontSize = 12;
    EditMemo([&](TzmoMemoEditorForm& f) {
        EXPECT_EQ(f.M->GetFont()->GetName(), u"Tahoma"_qs);
        EXPECT_EQ(f.M->GetFont()->GetSize(), 12);
    });
}

TEST_F(TextEditorTest, F1OpensEachDialogsHelpTopic)
{
    std::vector<String> help;
    zmoSetHelpLauncher([&](HWND, const String& Text) { help.push_back(Text); });
    // F1 goes to the focused control, so the focus is set first. The form is then closed, whatever
    // the key did.
    const auto pressF1 = [&](TForm& Form, TWinControl* Focus) {
        Focus->SetFocus();
        Driver.PressKey(VK_F1);
        Form.SetModalResult(mrCancel);
    };
    {
        // The three forms are owned by the designer and live in this block so that they are gone
        // before EditMemo, whose component count would otherwise be three too high.
        TzmoFormatEditorForm format(Designer.get());
        Run<TzmoFormatEditorForm>(format, [&](TzmoFormatEditorForm& f) { pressF1(f, f.FormatE); });
        TzmoHighlightEditorForm highlight(Designer.get());
        highlight.MemoView = Memo;
        Run<TzmoHighlightEditorForm>(highlight, [&](TzmoHighlightEditorForm& f) { pressF1(f, f.BoldCB); });
        TzmoSysMemoEditorForm system(Designer.get());
        Run<TzmoSysMemoEditorForm>(system, [&](TzmoSysMemoEditorForm& f) { pressF1(f, f.TextE); });
    }
    EditMemo([&](TzmoMemoEditorForm& f) { pressF1(f, f.M); });
    // The launcher refers to the local vector and must not outlive it.
    zmoSetHelpLauncher(nullptr);

    // In the order in which the dialogs were shown above. Just the end of each address is
    // compared, since the part before it names the help file's place.
    const char* const topics[] = {"::/Values_formatting.htm", "::/Conditional_highlighting.htm",
                                  "::/Inserting_aggregate_function.htm", "::/Text_object.htm"};
    ASSERT_EQ(help.size(), std::size(topics));
    for (size_t i = 0; i < help.size(); ++i)
        EXPECT_TRUE(help[i].endsWith(QLatin1String(topics[i]))) << help[i].toStdString();
}

TEST_F(TextEditorTest, MemoEditorAppliesFormatAndHighlightOnlyOnOk)
{
    // Cancel comes first: after an OK run the memo would already hold the new values, and the
    // check for unchanged ones would fail.
    for (TModalResult result : {mrCancel, mrOk}) {
        EditMemo([&](TzmoMemoEditorForm& f) {
            f.PageControl1->SetActivePage(f.FormatTS);
            // The embedded editors' controls are found on the sheets.
            auto* categories = dynamic_cast<TGroupBox*>(f.FormatTS->Controls(0));
            // The sub-editors' controls are reached by position, so the casts are asserted to stop
            // at a changed layout rather than go on with a null pointer.
            ASSERT_NE(categories, nullptr);
            auto* list = dynamic_cast<TListBox*>(categories->Controls(0));
            ASSERT_NE(list, nullptr);
            // Entry 1 is the numeric category, hence fkNumeric after OK; a cancelled run leaves
            // fkText.
            list->SetItemIndex(1);
            list->OnClick(list);
            auto* condition = dynamic_cast<TGroupBox*>(f.HighlightTS->Controls(0));
            ASSERT_NE(condition, nullptr);
            auto* conditionE = dynamic_cast<TzmoComboEdit*>(condition->Controls(0));
            ASSERT_NE(conditionE, nullptr);
            conditionE->SetText(u"Value < 0"_qs);
            f.SetModalResult(result);
        });
        const bool ok = result == mrOk;
        EXPECT_EQ(Memo->GetDisplayFormat()->Kind, ok ? fkNumeric : fkText);
        EXPECT_EQ(Memo->GetHighlight()->GetCondition(), ok ? u"Value < 0"_qs : String());
    }
}

TEST_F(TextEditorTest, InsertExpressionBetweenTheDelimiters)
{
    // The delimiters split at the first comma, so {{,}}, opens with {{ and closes with }},
    // including its comma. Angle brackets are dropped when they enclose a single name; <a> + <b>
    // also starts and ends with them but is kept whole. An empty answer inserts nothing, not even
    // the delimiters.
    const struct {
        const char* Delimiters;
        const char* Answer;
        const char* Text;
    } cases[] = {
        {"[,]", "<Orders.\"Total\">", "[Orders.\"Total\"]"},
        {"[,]", "<a> + <b>", "[<a> + <b>]"},
        {"[,]", "", ""},
        {"<%,%>", "Value", "<%Value%>"},
        {"{{,}},", "x", "{{x}},"},
    };
    for (const auto& c : cases) {
        Memo->ExpressionDelimiters = QString::fromLatin1(c.Delimiters);
        Memo->SetText(String());
        // Set anew for each case, so an answer left over from one cannot reach the next.
        Designer->Answers = {QString::fromLatin1(c.Answer)};
        String text;
        EditMemo(
            [&](TzmoMemoEditorForm& f) {
                Driver.Click(f.ExprB, TPoint(5, 5));
                f.SetModalResult(mrOk);
            },
            &text);
        EXPECT_EQ(text, QString::fromLatin1(c.Text)) << c.Answer;
    }
    EXPECT_EQ(Designer->Asked.front(), String()) << "the expression editor starts empty";
}

TEST_F(TextEditorTest, InsertFormattingLandsInsideTheClosingBracket)
{
    // A caret right behind a closing bracket, 7 in [Value], puts the tag inside it; at 9 in the
    // text ending in x it goes in at the caret. The tag is a space, then #n, #d or #b and the
    // format, and category 0 adds none. For numbers the separator replaces the point and also a
    // minus sign, so %-8.2f with * becomes %*8*2f. Dates ignore it.
    const struct {
        const char* Start;
        Integer Caret;
        Integer Category;
        const char* Format;
        const char* Separator;
        const char* Text;
    } cases[] = {
        {"[Value]", 7, 1, "%2.2f", ",", "[Value #n%2,2f]"},
        {"[Value]", 7, 1, "%2.2n", "", "[Value #n%2.2n]"},
        {"[Value]", 7, 1, "%-8.2f", "*", "[Value #n%*8*2f]"},
        {"[Value]", 7, 2, "dd.mm.yyyy", ",", "[Value #ddd.mm.yyyy]"},
        {"[Value]", 7, 3, "No,Yes", ",", "[Value #bNo,Yes]"},
        {"[Value]", 7, 0, "", ",", "[Value]"},
        {"[Value] x", 9, 1, "%g", ",", "[Value] x #n%g"},
        {"", 0, 1, "%g", ",", " #n%g"},
    };
    for (const auto& c : cases) {
        Memo->SetText(QString::fromLatin1(c.Start));
        String text;
        EditMemo(
            [&](TzmoMemoEditorForm& f) {
                // Set again in the control because opening ends a memo's text with a line break,
                // as MemoEditorKeys shows with abc; the caret positions and results here are for
                // the bare text.
                SetWideText(f.M, QString::fromLatin1(c.Start));
                f.M->SetSelStart(c.Caret);
                // Must be installed before the click, which does not return until the format
                // dialog has closed.
                Driver.OnModal([&](TCustomForm& shown) {
                    auto* format = dynamic_cast<TzmoFormatEditorForm*>(&shown);
                    ASSERT_NE(format, nullptr);
                    format->CategoryLB->SetItemIndex(c.Category);
                    // Comes before the format and separator are typed, since a click on a category
                    // refills the format controls.
                    format->CategoryLB->OnClick(format->CategoryLB);
                    format->FormatE->SetText(QString::fromLatin1(c.Format));
                    format->SeparatorE->SetText(QString::fromLatin1(c.Separator));
                    format->SetModalResult(mrOk);
                });
                Driver.Click(f.LocalFormatB, TPoint(5, 5));
                f.SetModalResult(mrOk);
            },
            &text);
        EXPECT_EQ(text, QString::fromLatin1(c.Text)) << c.Format;
    }
}

TEST_F(TextEditorTest, InsertAggregateFromTheAggregateBuilder)
{
    Memo->SetText(String());
    String text;
    EditMemo(
        [&](TzmoMemoEditorForm& f) {
            Driver.OnModal([&](TCustomForm& shown) {
                auto* builder = dynamic_cast<TzmoSysMemoEditorForm*>(&shown);
                ASSERT_NE(builder, nullptr);
                EXPECT_TRUE(builder->AggregateOnly);
                // No change handlers are called here: the text is built from the controls when the
                // dialog is accepted.
                builder->FunctionCB->SetText(u"COUNT"_qs);
                builder->DataBandCB->SetItemIndex(0);
                builder->SetModalResult(mrOk);
            });
            Driver.Click(f.AggregateB, TPoint(5, 5));
            // Reached after the builder has closed; this closes the memo editor itself.
            f.SetModalResult(mrOk);
        },
        &text);
    EXPECT_EQ(text, u"[COUNT(MasterData1)]"_qs);
}

TEST_F(TextEditorTest, MemoEditorKeys)
{
    Memo->SetText(u"abc"_qs);
    // Ctrl with Return accepts, with or without Shift, and must not also type a line break. Escape
    // cancels.
    const struct {
        Word Key;
        TShiftState Shift;
        TModalResult Result;
    } cases[] = {{VK_RETURN, {ssCtrl}, mrOk}, {VK_RETURN, {ssCtrl, ssShift}, mrOk}, {VK_ESCAPE, {}, mrCancel}};
    for (const auto& c : cases) {
        String text;
        const TModalResult result = EditMemo(
            [&](TzmoMemoEditorForm& f) {
                f.M->SetFocus();
                // The key alone has to close the editor, so no modal result is set here.
                Driver.PressKey(c.Key, c.Shift);
            },
            &text);
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(text, u"abc\r\n"_qs) << "the key leaves the text as it was";
    }
    EditMemo([&](TzmoMemoEditorForm& f) {
        f.M->SetFocus();
        Driver.PressKey('A', {ssCtrl});
        // The text is abc plus CR LF: three letters and one for the break, not five.
        EXPECT_EQ(f.M->GetSelLength(), 4) << "all, the line break counted once";
    });
}

TEST_F(TextEditorTest, WordWrapIsRememberedAcrossOpenings)
{
    EditMemo([&](TzmoMemoEditorForm& f) {
        // The store is handed over to the caller, so it is held in a unique_ptr and freed here.
        std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
        // Already written while the editor is up, not just on closing.
        EXPECT_TRUE(store->ReadBool(u"Form4.TzmoMemoEditorForm"_qs, u"Visible"_qs, false));
        EXPECT_FALSE(f.WordWrapB->GetDown());
        EXPECT_FALSE(f.M->GetWordWrap());
        EXPECT_EQ(f.M->GetScrollBars(), ssBoth);
        Driver.Click(f.WordWrapB, TPoint(5, 5));
        EXPECT_TRUE(f.M->GetWordWrap());
        // Wrapped lines need no horizontal scroll bar, so the vertical one alone remains.
        EXPECT_EQ(f.M->GetScrollBars(), ssVertical);
        EXPECT_EQ(GetWideText(f.M), u"[Value]\r\n"_qs) << "the text survives the switch";
    });
    // A new form object, so the pressed button can only come from the stored setting.
    EditMemo([&](TzmoMemoEditorForm& f) {
        EXPECT_TRUE(f.WordWrapB->GetDown());
        EXPECT_TRUE(f.M->GetWordWrap());
    });
    std::unique_ptr<TCustomIniFile> store(Report->GetIniFile());
    EXPECT_TRUE(store->ReadBool(u"Form4.TzmoMemoEditorForm"_qs, u"WordWrap"_qs, false));
}

TEST_F(TextEditorTest, NonDefaultCharsetKeepsMixedScriptText)
{
    Memo->GetFont()->SetCharset(GB2312_CHARSET);
    // Mixes Chinese, accented Latin and an emoji, which takes two UTF-16 units, so a pass through
    // a single code page would lose characters.
    const String mixed = QStringLiteral("中文 Ünïcode 🙂\r\n");
    Memo->SetText(mixed);
    String text;
    EditMemo(
        [&](TzmoMemoEditorForm& f) {
            EXPECT_NE(dynamic_cast<TUnicodeMemo*>(f.M), nullptr);
            EXPECT_EQ(GetWideText(f.M), mixed);
            f.M->SetSelStart(0);
            // Nothing is selected at position 0, so this inserts in front of the text and replaces
            // none of it.
            f.M->SetSelText(u"ß"_qs);
            f.SetModalResult(mrOk);
        },
        &text);
    EXPECT_EQ(text, u"ß"_qs + mixed);
}

TEST_F(TextEditorTest, MemoEditorIsFreedWhenTheExpressionEditorRaises)
{
    Designer->Raise = true;
    const TModalResult result = EditMemo([&](TzmoMemoEditorForm& f) {
        // The driver collects the exception and the click returns, so the editor stays usable and
        // can be closed on the next line.
        Driver.Click(f.ExprB, TPoint(5, 5));
        f.SetModalResult(mrCancel);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Driver.Exceptions, std::vector<String>{u"expression editor failed"_qs});
    // Back to the base without the extra one: EditMemo has deleted the editor by now, and the
    // failed call left no component behind.
    EXPECT_EQ(Designer->GetComponentCount(), BaseComponents);
}
