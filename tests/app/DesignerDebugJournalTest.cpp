// The journal's template designer ("Show template") runs its script under
// the debugger: a breakpoint set with F5, F9 running the report into its
// modal preview until the breakpoint, a step (Trace Into), an evaluation
// and a watch showing the value, then Run on to the end.
#include "JournalReportFixture.h"

#include "zmoDesgn.h"
#include "zmoEvaluateForm.h"
#include "zmoSynMemo.h"
#include "zmoWatchForm.h"

#include <QTimer>

TEST_F(JournalReportTest, TemplateScriptRunsUnderTheDebugger)
{
    ShowJournal(5);
    const String program = QStringLiteral(u"var\r\n  S: String;\r\nbegin\r\n  S := '合计';\r\n  S := S + '!';\r\nend.");
    bool templateShown = false;
    std::vector<Integer> pausedAt;
    String evaluated, watched, scriptAfter;
    TzmoDesignerForm* designer = nullptr;
    // Acts at each pause: Trace Into at the breakpoint, then Evaluate and
    // Run.
    QTimer actor;
    actor.setInterval(0);
    QObject::connect(&actor, &QTimer::timeout, [&] {
        if (!designer || !designer->Paused)
            return;
        pausedAt.push_back(designer->CodeEditor()->GetActiveLine());
        if (pausedAt.size() == 1) {
            designer->RunScriptBClick(designer->StepScriptB);
            return;
        }
        watched = static_cast<TzmoWatchForm*>(designer->WatchWindow)->WatchLB->GetItems()->GetStrings(0);
        designer->EvaluateBClick();
        designer->RunScriptBClick(designer->RunScriptB);
    });
    Driver.OnModal([&](TCustomForm& Form) {
        if (auto* evaluate = dynamic_cast<TzmoEvaluateForm*>(&Form)) {
            evaluate->ExpressionE->SetText(QStringLiteral("S + '!'"));
            evaluate->ExpressionE->SetFocus();
            Driver.PressKey(VK_RETURN);
            evaluated = evaluate->ResultM->GetText().trimmed();
            Driver.PressKey(VK_ESCAPE);
        } else if (auto* form = dynamic_cast<TzmoDesignerForm*>(&Form)) {
            designer = form;
            form->SetPage(nullptr);
            TzmoSyntaxMemo* editor = form->CodeEditor();
            TStringList lines;
            lines.SetText(program);
            editor->SetLines(&lines);
            editor->SetFocus();
            editor->SetCaretPos(1, 4);
            static_cast<TzmoWatchForm*>(form->WatchWindow)->Watches()->Add(QStringLiteral("S"));
            Driver.PressKey(VK_F5);
            actor.start();
            Driver.PressKey(VK_F9);
            actor.stop();
            scriptAfter = editor->GetLines()->GetText();
            form->Close();
        } else if (auto* preview = dynamic_cast<TzmoPreviewForm*>(&Form)) {
            // The journal's preview opens the template designer; the run's
            // preview prepares the report, pausing on the way.
            Driver.Advance(60);
            Driver.ProcessEvents();
            if (!templateShown) {
                templateShown = true;
                preview->HiddenMenu->GetItems()->Items(0)->Click();
            }
        }
    });
    Click(Form5->ToolButton1);
    Driver.OnModal(nullptr);

    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(pausedAt, (std::vector<Integer>{4, 5}));
    EXPECT_EQ(watched, u"S: '合计'"_qs);
    EXPECT_EQ(evaluated, u"'合计!'"_qs);
    EXPECT_EQ(scriptAfter.trimmed(), program.trimmed()) << "the run leaves the script as it was";
}
