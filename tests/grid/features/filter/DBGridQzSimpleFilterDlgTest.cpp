/*
 * Checks the simple filter dialog in both directions: a column's filter text must open as operator
 * lines and values, and the lines picked must be written back as filter text. The dialog is modal,
 * so the work on it is done by a handler given to Driver.OnModal, which has to be set before
 * ShowSTFilterSimpleDialog is called. OpenOn and Write wrap that order for reading and for
 * writing, and the handlers hand results out through captured locals. The tests then compare the
 * column filter's text, its parsed expression or the exceptions gathered by the driver.
 */
#include "DBGridQzSimpleFilterDlg.h"
#include "FilterValuesFixture.h"

#include <gtest/gtest.h>

namespace {

String Selected(TComboBox* Operators)
{
    const Integer index = Operators->GetItemIndex();
    return index < 0 ? QStringLiteral("<none>") : Operators->GetItems()->GetStrings(index);
}

// ASSERT_GE leaves only this function when the text is not among the items. The caller goes on
// with the line selected before, so the failure message names the missing operator.
void Pick(TComboBox* Operators, const char* Text)
{
    const Integer index = Operators->GetItems()->IndexOf(QString::fromUtf8(Text));
    ASSERT_GE(index, 0) << Text;
    Operators->SetItemIndex(index);
}

struct Opened {
    String Operator1, Value1, Operator2, Value2;
    bool Or = false;
};

// Opens the dialog on the column and reads what it shows; Cancel.
Opened OpenOn(FilterValuesForm& f, TColumnQz* Column)
{
    // Filled by reference from inside the handler, while the modal call below is running. If no
    // dialog came up, it would keep its empty strings and the tests would compare against those.
    Opened shown;
    f.Driver.OnModal([&](TCustomForm& Form) {
        auto& dialog = static_cast<TDBGridQzSimpleFilterDialog&>(Form);
        shown = {Selected(dialog.ComboBox1), dialog.DBComboBoxQz1->GetText(), Selected(dialog.ComboBox2),
                 dialog.DBComboBoxQz2->GetText(), dialog.rbOr->GetChecked()};
    });
    EXPECT_FALSE(ShowSTFilterSimpleDialog(Column));
    return shown;
}

// Picks the conditions and presses OK; answers what the dialog answered.
bool Write(FilterValuesForm& f, TColumnQz* Column, const char* Op1, const String& Value1, const char* Op2 = "",
           const String& Value2 = String(), bool Or = false)
{
    // Both conditions are set even when the caller gives one: the default Op2 selects the empty
    // line, so a second condition loaded from an earlier filter can't slip into the result.
    f.Driver.OnModal([&](TCustomForm& Form) {
        auto& dialog = static_cast<TDBGridQzSimpleFilterDialog&>(Form);
        Pick(dialog.ComboBox1, Op1);
        dialog.DBComboBoxQz1->SetText(Value1);
        Pick(dialog.ComboBox2, Op2);
        dialog.DBComboBoxQz2->SetText(Value2);
        (Or ? dialog.rbOr : dialog.rbAnd)->SetChecked(true);
        // OK has to come last, because it takes the lines and values as they stand at that moment.
        dialog.bOk->Click();
    });
    return ShowSTFilterSimpleDialog(Column);
}

} // namespace

TEST(SimpleFilterDialog, AnExistingFilterOpensAsOperatorLinesAndValues)
{
    FilterValuesForm f;
    // The wildcards decide the operator line and are taken off the value: "~abc%" opens as "begins
    // with" and "abc", "~%abc%" as "contains" and "abc". A pattern that doesn't fit, such as
    // "~a_c" or "~%%abc%%", opens as "like" with its text unchanged. List values lose their quotes
    // and brackets, whereas "=' a'" keeps its quotes around the leading space.
    const struct {
        const char* Filter;
        const char* Op1;
        const char* Value1;
        const char* Op2;
        const char* Value2;
        bool Or;
    } cases[] = {
        {"", "", "", "", "", false},
        {"=a", "equals", "a", "", "", false},
        {"<>a", "does not equal", "a", "", "", false},
        {">a", "is greate than", "a", "", "", false},
        {">=a", "is greate than or equall to", "a", "", "", false},
        {"<a", "is less than", "a", "", "", false},
        {"<=a", "is less than or equall to", "a", "", "", false},
        {"~abc%", "begins with", "abc", "", "", false},
        {"!~abc%", "does not begin with", "abc", "", "", false},
        {"~%abc", "ends with", "abc", "", "", false},
        {"!~%abc", "does not end with", "abc", "", "", false},
        {"~%abc%", "contains", "abc", "", "", false},
        {"!~%abc%", "does not contain", "abc", "", "", false},
        {"~a_c", "like", "a_c", "", "", false},
        {"!~a_c", "not like", "a_c", "", "", false},
        {"~%%abc%%", "like", "%%abc%%", "", "", false},
        {"in ('a','b')", "in list", "a,b", "", "", false},
        {"!in (a,b)", "not in list", "a,b", "", "", false},
        {"=Null", "is blank", "", "", "", false},
        {"<>Null", "is not blank", "", "", "", false},
        {"=a OR ~%b", "equals", "a", "ends with", "b", true},
        {"=' a' AND <>c", "equals", "' a'", "does not equal", "c", false},
    };
    for (const auto& c : cases) {
        f.Filter("NAME")->SetFilterText(QString::fromUtf8(c.Filter));
        const Opened shown = OpenOn(f, f.Column("NAME"));
        EXPECT_EQ(shown.Operator1, QString::fromUtf8(c.Op1)) << c.Filter;
        EXPECT_EQ(shown.Value1, QString::fromUtf8(c.Value1)) << c.Filter;
        EXPECT_EQ(shown.Operator2, QString::fromUtf8(c.Op2)) << c.Filter;
        EXPECT_EQ(shown.Value2, QString::fromUtf8(c.Value2)) << c.Filter;
        EXPECT_EQ(shown.Or, c.Or) << c.Filter;
    }
}

TEST(SimpleFilterDialog, ANumberColumnHasNoLikeLines)
{
    FilterValuesForm f;
    TSTColumnFilterQz* amount = f.Filter("AMOUNT");
    amount->SetFilterText(QStringLiteral(">5 AND <10"));
    Opened shown = OpenOn(f, f.Column("AMOUNT"));
    EXPECT_EQ(shown.Operator1, QStringLiteral("is greate than"));
    EXPECT_EQ(shown.Value1, QStringLiteral("5"));
    EXPECT_EQ(shown.Operator2, QStringLiteral("is less than"));
    EXPECT_EQ(shown.Value2, QStringLiteral("10"));

    // Eleven fits the empty line plus the six comparisons, the two list operators and the two
    // blank checks. The eight pattern operators listed for NAME are absent here. The drop-down
    // count must match, so the whole list shows without scrolling.
    auto expectNoLikeLines = [&] {
        f.Driver.OnModal([](TCustomForm& Form) {
            auto& dialog = static_cast<TDBGridQzSimpleFilterDialog&>(Form);
            TStrings* lines = dialog.ComboBox1->GetItems();
            EXPECT_EQ(lines->GetCount(), 11);
            EXPECT_LT(lines->IndexOf(QStringLiteral("begins with")), 0);
            EXPECT_LT(lines->IndexOf(QStringLiteral("like")), 0);
            EXPECT_EQ(dialog.ComboBox1->GetDropDownCount(), 11);
        });
        ShowSTFilterSimpleDialog(f.Column("AMOUNT"));
    };
    expectNoLikeLines();
    // Shown through a pick list the values are texts, the field's are not.
    f.Column("AMOUNT")->GetKeyList()->SetText(QStringLiteral("5\n10"));
    f.Column("AMOUNT")->GetPickList()->SetText(QStringLiteral("five\nten"));
    expectNoLikeLines();
    // Both lists are emptied again so that the value read below is shown as the number and not as
    // a pick list text.
    f.Column("AMOUNT")->GetKeyList()->Clear();
    f.Column("AMOUNT")->GetPickList()->Clear();

    // A like condition on it opens with no line, its value stripped.
    amount->Expression().FirstOp = stfoLikeQz;
    // The expression is set part by part because the case needs a like operator on a number
    // column. Setting the connective to none drops the "<10" left over from the text set at the
    // start.
    amount->Expression().FirstValue = Variant(QStringLiteral("5%"));
    amount->Expression().Connective = stfoNoneQz;
    shown = OpenOn(f, f.Column("AMOUNT"));
    EXPECT_EQ(shown.Operator1, QStringLiteral("<none>"));
    EXPECT_EQ(shown.Value1, QStringLiteral("5"));
}

TEST(SimpleFilterDialog, OkWritesTheConditionsAsFilterText)
{
    FilterValuesForm f;
    // A typed value is quoted only where the text would otherwise read differently: "a" gives
    // "=a", while " a" gives "=' a'" and "(x)" gives "='(x)'". "is blank" drops whatever was
    // typed, and with the empty operator line the value itself is the text.
    const struct {
        const char* Op1;
        const char* Value1;
        const char* Op2;
        const char* Value2;
        bool Or;
        const char* Written;
    } cases[] = {
        {"equals", "a", "", "", false, "=a"},
        {"does not equal", "a", "", "", false, "<>a"},
        {"is greate than", "a", "", "", false, ">a"},
        {"is greate than or equall to", "a", "", "", false, ">=a"},
        {"is less than", "a", "", "", false, "<a"},
        {"is less than or equall to", "a", "", "", false, "<=a"},
        {"begins with", "ab", "", "", false, "~ab%"},
        {"does not begin with", "ab", "", "", false, "!~ab%"},
        {"ends with", "ab", "", "", false, "~%ab"},
        {"does not end with", "ab", "", "", false, "!~%ab"},
        {"contains", "ab", "", "", false, "~%ab%"},
        {"does not contain", "ab", "", "", false, "!~%ab%"},
        {"like", "a_b", "", "", false, "~a_b"},
        {"not like", "a_b", "", "", false, "!~a_b"},
        {"in list", "a,b", "", "", false, "in(a,b)"},
        {"not in list", "a,b", "", "", false, "!in(a,b)"},
        {"is blank", "ignored", "", "", false, "=Null"},
        {"is not blank", "", "", "", false, "<>Null"},
        {"", "a", "", "", false, "a"},
        {"equals", " a", "", "", false, "=' a'"},
        {"equals", "(x)", "", "", false, "='(x)'"},
        {"equals", "a", "contains", "b", true, "=a OR ~%b%"},
        {"equals", "a", "does not equal", "c", false, "=a AND <>c"},
    };
    for (const auto& c : cases) {
        // Cleared first, so that the text compared below can only come from this case's OK.
        f.Filter("NAME")->Clear();
        EXPECT_TRUE(Write(f, f.Column("NAME"), c.Op1, QString::fromUtf8(c.Value1), c.Op2,
                          QString::fromUtf8(c.Value2), c.Or))
            << c.Written;
        EXPECT_EQ(f.Filter("NAME")->GetExpressionText(), QString::fromUtf8(c.Written));
    }
    EXPECT_TRUE(f.Driver.Exceptions.empty());
}

TEST(SimpleFilterDialog, AQuotedValueReadsBackAsTyped)
{
    FilterValuesForm f;
    // An apostrophe is combined with brackets or a leading space, so the value has to survive
    // quoting although it contains the quote character itself.
    for (const char* typed : {"O'Neil (Jr)", " O'Neil", "(it's)"}) {
        const String value = QString::fromUtf8(typed);
        EXPECT_TRUE(Write(f, f.Column("NAME"), "equals", value)) << typed;
        TSTFilterExpressionQz expression = f.Filter("NAME")->GetExpression();
        EXPECT_EQ(expression.FirstOp, stfoEqualQz) << typed;
        // The parsed value is compared instead of the text, so the test doesn't depend on how the
        // quotes are written.
        EXPECT_EQ(VarToStr(expression.FirstValue), value);
        // Only checked for not being empty, since a reopened value may be shown with its quotes,
        // as "' a'" is in the first test.
        EXPECT_EQ(OpenOn(f, f.Column("NAME")).Value1.isEmpty(), false);
    }
    EXPECT_TRUE(f.Driver.Exceptions.empty());
}

TEST(SimpleFilterDialog, ARejectedTextKeepsTheDialogOpenAndTheFilter)
{
    FilterValuesForm f;
    TSTColumnFilterQz* name = f.Filter("NAME");
    const struct {
        const char* Op1;
        const char* Value1;
        const char* Op2;
        const char* Value2;
    } cases[] = {
        {"equals", "", "", ""},
        {"", "", "equals", "a"},
        {"is greate than", "x", "is less than", ""},
    };
    for (const auto& c : cases) {
        name->SetFilterText(QStringLiteral("=b"));
        // Emptied for each case, so the check after the dialog proves that this case raised
        // something. After the loop only the last case's exceptions remain: "is less than" without
        // a value.
        f.Driver.Exceptions.clear();
        bool stayed = false;
        f.Driver.OnModal([&](TCustomForm& Form) {
            auto& dialog = static_cast<TDBGridQzSimpleFilterDialog&>(Form);
            Pick(dialog.ComboBox1, c.Op1);
            dialog.DBComboBoxQz1->SetText(QString::fromUtf8(c.Value1));
            Pick(dialog.ComboBox2, c.Op2);
            dialog.DBComboBoxQz2->SetText(QString::fromUtf8(c.Value2));
            // The close query is called directly with the OK result already set, which is the
            // state it meets when OK is pressed. It refuses by turning canClose to false, and
            // stayed carries that answer out of the handler.
            dialog.SetModalResult(mrOk);
            bool canClose = true;
            dialog.FormCloseQuery(&dialog, canClose);
            stayed = !canClose;
        });
        EXPECT_FALSE(ShowSTFilterSimpleDialog(f.Column("NAME")));
        EXPECT_TRUE(stayed);
        EXPECT_FALSE(f.Driver.Exceptions.empty());
        EXPECT_EQ(name->GetExpressionText(), QStringLiteral("=b"));
    }
    EXPECT_TRUE(f.Driver.Exceptions.front().startsWith(QStringLiteral("Unexpected expression after operator: ")))
        << f.Driver.Exceptions.front().toStdString();

    // Cancel leaves it.
    f.Driver.OnModal([](TCustomForm& Form) {
        auto& dialog = static_cast<TDBGridQzSimpleFilterDialog&>(Form);
        // Something is typed before Cancel so that there is a change to discard. The filter is
        // still "=b" from the last rejected case.
        dialog.DBComboBoxQz1->SetText(QStringLiteral("zzz"));
        dialog.bCancel->Click();
    });
    EXPECT_FALSE(ShowSTFilterSimpleDialog(f.Column("NAME")));
    EXPECT_EQ(name->GetExpressionText(), QStringLiteral("=b"));
}

TEST(SimpleFilterDialog, TheValueBoxesListTheColumnsValues)
{
    FilterValuesForm f;
    f.Driver.OnModal([](TCustomForm& Form) {
        auto& dialog = static_cast<TDBGridQzSimpleFilterDialog&>(Form);
        EXPECT_EQ(dialog.GetCaption(), QStringLiteral("Custom filter"));
        EXPECT_EQ(dialog.GetClientWidth(), 410);
        EXPECT_EQ(dialog.GetClientHeight(), 218);
        // The combo boxes stand in for the plain edits: the first is visible while Edit1 is
        // hidden, and the second sits exactly where Edit2 is.
        EXPECT_TRUE(dialog.DBComboBoxQz1->GetVisible());
        EXPECT_FALSE(dialog.Edit1->GetVisible());
        EXPECT_EQ(dialog.DBComboBoxQz2->GetLeft(), dialog.Edit2->GetLeft());
        EXPECT_EQ(dialog.DBComboBoxQz2->GetTop(), dialog.Edit2->GetTop());
        // Only the presence of the values is checked, so their order in the list may change
        // without breaking this.
        EXPECT_GE(dialog.DBComboBoxQz1->GetItems()->IndexOf(QStringLiteral("O'Neil")), 0);
        EXPECT_GE(dialog.DBComboBoxQz1->GetItems()->IndexOf(QStringLiteral("张三")), 0);
    });
    ShowSTFilterSimpleDialog(f.Column("NAME"));
}
