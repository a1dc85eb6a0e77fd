// The evaluate dialog and the watch list: how values read, what the dialog
// shows, the watch list's commands, and the script's access to files
// following the template's trust.
#include "DesignerFixture.h"
#include "kv_iinterpreter.h"
#include "zmoEvaluateForm.h"
#include "zmoWatchForm.h"

#include <QFile>

namespace {

// Evaluates expressions against a small compiled script and checks the text that comes back, first
// directly, then through the evaluate dialog and the watch list. The fixture's script declares one
// string variable, S, which the expressions read. Modal dialogs are driven from a callback
// installed before the dialog opens, because ShowModal returns only once the dialog has closed.
// The last test uses reports of its own, saved to and loaded from two folders.
class EvaluateWatch : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        Script.AddRTTI();
        Script.GetLines()->SetText(QStringLiteral("var S: String; begin end."));
        // S exists only once its declaration has been compiled, so the value is set afterwards.
        // The script body is empty and never assigns it. A failed assertion in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(Script.Compile()) << Script.LastErrorText.toStdString();
        Script.SetVariable(QStringLiteral("S"), QStringLiteral("合计"));
    }
    TkvScript Script{nullptr};
};

} // namespace

TEST_F(EvaluateWatch, ValuesReadAsTheirKind)
{
    // Strings are put in quotes, so a text can be told from a number or a truth value that reads
    // the same.
    const struct {
        Variant Value;
        const char* Text;
    } cases[] = {{Variant(QStringLiteral("ab")), "'ab'"}, {Variant(true), "True"}, {Variant(false), "False"},
                 {Null(), "Null"},                        {Variant(12), "12"}};
    for (const auto& c : cases)
        EXPECT_EQ(zmoValueText(c.Value), QString::fromLatin1(c.Text));

    EXPECT_EQ(zmoEvaluateText(&Script, Report.get(), QStringLiteral("S + '!'")), u"'合计!'"_qs);
    EXPECT_EQ(zmoEvaluateText(&Script, Report.get(), QStringLiteral("S = '合计'")), QStringLiteral("True"));
    const String error = zmoEvaluateText(&Script, Report.get(), QStringLiteral("S +"));
    // A compile error comes back as a quoted string instead of being thrown. More than two
    // characters means there is something between the quotes, and the next check rules out a mere
    // echo of the expression.
    EXPECT_TRUE(error.startsWith(u'\'') && error.size() > 2) << "the compiler's message: " << error.toStdString();
    EXPECT_NE(error, QStringLiteral("'S +'"));
}

TEST_F(EvaluateWatch, DialogEvaluatesOnEnterAndClosesOnEscape)
{
    TzmoEvaluateForm dialog(nullptr);
    dialog.Script = &Script;
    dialog.Report = Report.get();
    dialog.ExpressionE->SetText(QStringLiteral("S"));
    String result;
    bool resultShown = false, selected = false;
    Driver.OnModal([&](TCustomForm&) {
        // The findings are kept in locals and checked after the dialog has closed. The selection
        // is read first, since the keys pressed below may change it.
        selected = dialog.ExpressionE->GetSelText() == QStringLiteral("S");
        resultShown = dialog.ResultM->GetVisible() && !dialog.OkB->GetVisible();
        dialog.ExpressionE->SetFocus();
        Driver.PressKey(VK_RETURN);
        result = dialog.ResultM->GetText().trimmed();
        Driver.PressKey(VK_ESCAPE);
    });
    // Enter must leave the dialog open, because Escape is what has to produce this result.
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_TRUE(selected);
    EXPECT_TRUE(resultShown);
    EXPECT_EQ(result, u"'合计'"_qs);
    EXPECT_EQ(dialog.GetCaption(), QStringLiteral("Evaluate"));
}

TEST_F(EvaluateWatch, WatchDialogOnlyAsksForTheExpression)
{
    TzmoEvaluateForm dialog(nullptr);
    dialog.IsWatch = true;
    Driver.OnModal([&](TCustomForm&) {
        EXPECT_TRUE(dialog.OkB->GetVisible());
        EXPECT_TRUE(dialog.CancelB->GetVisible());
        EXPECT_FALSE(dialog.ResultM->GetVisible());
        EXPECT_FALSE(dialog.Label2->GetVisible());
        // With the result area hidden, the client area ends 4 pixels below the OK button.
        EXPECT_EQ(dialog.GetClientHeight(), dialog.OkB->GetTop() + dialog.OkB->GetHeight() + 4);
        Driver.TypeText(QStringLiteral("S"));
        Driver.PressKey(VK_RETURN);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(dialog.ExpressionE->GetText(), QStringLiteral("S"));
    EXPECT_TRUE(dialog.ResultM->GetText().isEmpty()) << "nothing evaluated";
}

TEST_F(EvaluateWatch, WatchListAddsEditsDeletesAndRefusesToClose)
{
    TzmoWatchForm watches(nullptr);
    watches.Script = &Script;
    watches.Report = Report.get();
    // Each dialog that opens takes the front entry, so the remaining size also tells how many
    // dialogs have been shown. Adding uses S, and editing uses the second expression.
    std::vector<String> typed{QStringLiteral("S"), QStringLiteral("S + '?'")};
    Driver.OnModal([&](TCustomForm& Form) {
        // Casting to a reference throws if some other form opens, so a wrong dialog cannot pass
        // unnoticed.
        auto& dialog = dynamic_cast<TzmoEvaluateForm&>(Form);
        EXPECT_TRUE(dialog.IsWatch);
        dialog.ExpressionE->SetText(typed.front());
        typed.erase(typed.begin());
        dialog.SetModalResult(mrOk);
    });
    watches.AddBClick();
    ASSERT_EQ(watches.Watches()->GetCount(), 1);
    EXPECT_EQ(watches.WatchLB->GetItems()->GetStrings(0), QStringLiteral("S: not accessible"));

    // The expression was accepted while no script was running, but its value could not be read.
    // The flag is followed by an explicit update to evaluate the entries again.
    watches.ScriptRunning = true;
    watches.UpdateWatches();
    EXPECT_EQ(watches.WatchLB->GetItems()->GetStrings(0), u"S: '合计'"_qs);

    watches.WatchLB->SetItemIndex(-1);
    watches.DeleteBClick();
    watches.EditBClick();
    EXPECT_EQ(watches.Watches()->GetCount(), 1) << "nothing selected: nothing changes";
    EXPECT_EQ(typed.size(), 1u) << "no dialog without a selection";

    watches.WatchLB->SetItemIndex(0);
    watches.EditBClick();
    EXPECT_EQ(watches.WatchLB->GetItems()->GetStrings(0), u"S + '?': '合计?'"_qs);
    // The index is set again so that the deletion does not rely on the edit having kept the
    // selection.
    watches.WatchLB->SetItemIndex(0);
    watches.DeleteBClick();
    EXPECT_EQ(watches.Watches()->GetCount(), 0);
    EXPECT_EQ(watches.WatchLB->GetItems()->GetCount(), 0);

    watches.Show();
    watches.Close();
    EXPECT_TRUE(watches.GetVisible()) << "the watch window refuses to close";
    EXPECT_EQ(watches.GetCaption(), QStringLiteral("Watches"));
    EXPECT_EQ(watches.WatchLB->GetBorderStyle(), bsNone);
    EXPECT_EQ(watches.WatchLB->GetClientWidth(), watches.WatchLB->GetWidth()) << "the list has no frame of its own";
}

// The script reaches files through an evaluated expression only for a
// template that came with the program, whatever its access was before.
TEST_F(EvaluateWatch, FileAccessFollowsTheTemplatesTrust)
{
    // Both folders get the same report, so the folder is the only thing that differs between the
    // two cases.
    QTemporaryDir program, elsewhere;
    SetProgramFolderForTesting(program.path());
    const struct {
        QTemporaryDir& Folder;
        bool Allowed;
    } cases[] = {{program, true}, {elsewhere, false}};
    for (const auto& c : cases) {
        const String path = c.Folder.filePath(QStringLiteral("t.zmt"));
        {
            TzmoReport made(nullptr);
            made.GetScriptText()->SetText(QStringLiteral("begin end."));
            made.SaveToFile(path);
        }
        TzmoReport report(nullptr);
        ASSERT_TRUE(report.LoadFromFile(path));
        ASSERT_TRUE(report.PrepareScript());
        // The flag starts as the opposite of what is expected, so a correct outcome shows that
        // evaluating set it.
        report.Script()->AllowSystemAccess = !c.Allowed; // whatever it was
        // The path names a file that does not exist. If access is given, the call runs and returns
        // False; if not, the text holds the refusal instead. Either way nothing is loaded.
        const String result = zmoEvaluateText(report.Script(), &report,
                                              QStringLiteral("Report.LoadFromFile('%1')").arg(path + ".none"));
        EXPECT_EQ(result == QStringLiteral("False"), c.Allowed) << result.toStdString();
        EXPECT_EQ(result.contains(QStringLiteral("not allowed")), !c.Allowed) << result.toStdString();
    }
    // The folder set above is removed when its QTemporaryDir goes out of scope, so the setting
    // must not outlast the test.
    SetProgramFolderForTesting(String());
}
