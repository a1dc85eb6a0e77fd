// The designer's code page: the language box and the script dialogs, code
// completion, and runs under the line debugger, which pause in a nested
// event loop until they are told to go on or are terminated.
#include "DesignerFixture.h"
#include "ActnList.h"
#include "Clipbrd.h"
#include "kv_itools.h"
#include "zmoClassBands.h"
#include "zmoClassMemo.h"
#include "zmoCodeUtils.h"
#include "zmoDesgnWorkspace.h"
#include "zmoInsp.h"
#include "zmoReportTree.h"
#include "zmoRes.h"
#include "X11Desktop.h"

#include <QApplication>
#include <QTimer>

namespace {

// Lines 4 to 6 hold statements.
const char* const Program = "var\r\n"
                            "  S: String;\r\n"
                            "begin\r\n"
                            "  S := 'a';\r\n"
                            "  S := S + 'b';\r\n"
                            "  S := S + 'c';\r\n"
                            "end.";

class DesignerCode : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        // A report made after the script library is up knows its classes.
        Report = std::make_unique<TzmoReport>(nullptr);
        Report->GetEngineOptions()->NewSilentMode = simSilent;
        // The report is prepared before its preview opens, so the script
        // runs inside the run command itself.
        Report->OldStyleProgress = true;
        auto* page = new TzmoReportPage(Report.get());
        page->SetName(QStringLiteral("Page1"));
        auto* band = new TzmoMasterData(page);
        band->SetName(QStringLiteral("MasterData1"));
        auto* memo = new TzmoMemoView(band);
        memo->SetName(QStringLiteral("Memo1"));
        Report->GetScriptText()->SetText(QString::fromLatin1(Program));
    }
    // Opens the designer on its code page; Look runs while it is up. Other
    // modal windows (the preview) close at once.
    void DesignCode(std::function<void(TzmoDesignerForm&)> Look)
    {
        Driver.OnModal([&](TCustomForm& Form) {
            if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form)) {
                designer->SetPage(nullptr);
                Look(*designer);
                designer->Close();
            }
        });
        Report->DesignReport();
        Driver.OnModal(nullptr);
    }
    // Puts the caret on the first line as a click does.
    void ClickIntoCode(TzmoDesignerForm& Form)
    {
        TzmoSyntaxMemo* editor = Form.CodeEditor();
        Driver.Click(editor, TPoint(editor->GutterWidth() + 2, 2));
    }
    TCustomAction* Action(TzmoDesignerForm& Form, const char* Name)
    {
        return static_cast<TCustomAction*>(Form.FindComponent(QString::fromLatin1(Name)));
    }
};

// Acts at every pause of a run: records the running line and takes the
// next step (Run when the steps are used up). The timer fires inside the
// pause's event loop and does nothing while the script is not paused, nor
// while a step that serves events is under way.
class PauseActor {
public:
    using TStep = std::function<void(TzmoDesignerForm&)>;
    PauseActor(TzmoDesignerForm& Form, std::vector<TStep> Steps) : FSteps(std::move(Steps))
    {
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [this, &Form] {
            if (!Form.Paused || FActing)
                return;
            FActing = true;
            Lines.push_back(Form.CodeEditor()->GetActiveLine());
            const size_t step = Lines.size() - 1;
            if (step < FSteps.size())
                FSteps[step](Form);
            else
                Form.RunScriptBClick(Form.RunScriptB);
            FActing = false;
        });
        FTimer.start();
    }
    std::vector<Integer> Lines;

private:
    std::vector<TStep> FSteps;
    QTimer FTimer;
    bool FActing = false;
};

const PauseActor::TStep RunOn = [](TzmoDesignerForm& F) { F.RunScriptBClick(F.RunScriptB); };
const PauseActor::TStep StepOn = [](TzmoDesignerForm& F) { F.RunScriptBClick(F.StepScriptB); };
const PauseActor::TStep StopOn = [](TzmoDesignerForm& F) { F.StopScriptBClick(); };

} // namespace

TEST_F(DesignerCode, LanguageBoxAsksBeforeClearingTheCode)
{
    DesignCode([&](TzmoDesignerForm& Form) {
        const String code = Form.CodeEditor()->GetLines()->GetText();
        TStrings* languages = Form.LangCB->GetItems();
        ASSERT_GE(languages->IndexOf(QStringLiteral("JScript")), 0);
        EXPECT_EQ(Form.LangCB->GetText(), QStringLiteral("PascalScript"));

        Form.LangCB->SetItemIndex(languages->IndexOf(QStringLiteral("JScript")));
        Driver.AnswerMessageBoxes({IDNO});
        Form.LangCBClick();
        EXPECT_EQ(Form.CodeEditor()->GetLines()->GetText(), code);
        EXPECT_EQ(Form.LangCB->GetText(), QStringLiteral("PascalScript")) << "the old language again";
        EXPECT_EQ(Report->ScriptLanguage, QStringLiteral("PascalScript"));

        Form.SetModified(false);
        Form.LangCB->SetItemIndex(languages->IndexOf(QStringLiteral("JScript")));
        Driver.AnswerMessageBoxes({IDYES});
        Form.LangCBClick();
        TStringList empty;
        zmoGetEmptyScript(&empty, QStringLiteral("JScript"));
        EXPECT_EQ(Report->ScriptLanguage, QStringLiteral("JScript"));
        EXPECT_EQ(Form.CodeEditor()->GetLines()->GetText(), empty.GetText());
        EXPECT_EQ(Form.CodeEditor()->GetSyntax(), QStringLiteral("JScript"));
        EXPECT_TRUE(Form.GetModified());
        ASSERT_EQ(Driver.MessageBoxes.size(), 2u);
        EXPECT_EQ(Driver.MessageBoxes[0].Text, zmoResources()->Get(QStringLiteral("dsClearScript")));
    });
}

TEST_F(DesignerCode, ScriptDialogsFollowTheLanguage)
{
    const struct {
        const char* Language;
        Integer FilterIndex;
        const char* Extension;
    } cases[] = {{"PascalScript", 1, "pas"}, {"c++script", 2, "cpp"}, {"JScript", 3, "js"},
                 {"BasicScript", 4, "vb"},   {"Lua", 5, ""}};
    DesignCode([&](TzmoDesignerForm& Form) {
        auto* open = static_cast<TOpenDialog*>(Form.FindComponent(QStringLiteral("OpenScriptDialog")));
        auto* save = static_cast<TSaveDialog*>(Form.FindComponent(QStringLiteral("SaveScriptDialog")));
        ASSERT_TRUE(open && save);
        for (const auto& c : cases) {
            Report->ScriptLanguage = QString::fromLatin1(c.Language);
            Form.ReloadReport();
            for (TOpenDialog* dialog : {open, static_cast<TOpenDialog*>(save)}) {
                EXPECT_EQ(dialog->GetFilterIndex(), c.FilterIndex) << c.Language;
                EXPECT_EQ(dialog->GetDefaultExt(), QString::fromLatin1(c.Extension)) << c.Language;
            }
        }
        EXPECT_TRUE(save->GetOptions().Contains(ofOverwritePrompt));
    });
}

TEST_F(DesignerCode, CompletionListsObjectsAndClassMembers)
{
    DesignCode([&](TzmoDesignerForm& Form) {
        TStringList all;
        Form.GetCodeCompletionList(String(), &all);
        EXPECT_EQ(all.GetCount(), Integer(Report->AllObjects().size()));
        EXPECT_GE(all.IndexOf(QStringLiteral("Memo1 : TzmoMemoView")), 0);

        TStringList members;
        Form.GetCodeCompletionList(QStringLiteral(" report . "), &members);
        ASSERT_GT(members.GetCount(), 0);
        std::set<intptr_t> kinds;
        for (Integer i = 0; i < members.GetCount(); ++i) {
            const String text = members.GetStrings(i);
            for (const char* word : {"property ", "index property ", "procedure ", "function "})
                EXPECT_FALSE(text.startsWith(QLatin1String(word))) << text.toStdString();
            if (i > 0)
                EXPECT_LT(members.GetStrings(i - 1), text) << "sorted, each once";
            kinds.insert(reinterpret_cast<intptr_t>(members.GetObjects(i)));
        }
        EXPECT_TRUE(kinds.count(1) && kinds.count(2) && kinds.count(3));

        TStringList memo, unknown, unknownMember;
        Form.GetCodeCompletionList(QStringLiteral("Memo1."), &memo);
        EXPECT_GT(memo.GetCount(), 0);
        Form.GetCodeCompletionList(QStringLiteral("Nothing."), &unknown);
        EXPECT_EQ(unknown.GetCount(), 0);
        Form.GetCodeCompletionList(QStringLiteral("Report.NoSuchMember."), &unknownMember);
        EXPECT_EQ(unknownMember.GetCount(), 0);
    });
}

// Each run: how it starts, the breakpoints set before, what is done at
// each pause, and the lines it paused at.
TEST_F(DesignerCode, RunsPauseWhereTheyShould)
{
    const struct {
        const char* Name;
        std::function<void(TzmoDesignerForm&)> Start;
        std::vector<Integer> Breakpoints;
        std::vector<PauseActor::TStep> Steps;
        std::vector<Integer> Paused;
    } cases[] = {
        {"run without breakpoints", RunOn, {}, {}, {}},
        {"run to a breakpoint", RunOn, {5}, {}, {5}},
        {"run from breakpoint to breakpoint", RunOn, {4, 6}, {RunOn}, {4, 6}},
        {"trace into every line", StepOn, {}, {StepOn, StepOn, StepOn}, {4, 5, 6}},
        {"trace, then run to the end", StepOn, {}, {RunOn}, {4}},
        {"run to cursor",
         [](TzmoDesignerForm& F) {
             F.CodeEditor()->SetCaretPos(1, 6);
             F.RunToCursorBClick();
         },
         {},
         {},
         {6}},
        {"terminate", StepOn, {}, {StopOn}, {4}},
        {"terminated elsewhere", StepOn, {}, {[this](TzmoDesignerForm&) { Report->SetTerminated(true); }}, {4}},
    };
    for (const auto& c : cases) {
        DesignCode([&](TzmoDesignerForm& Form) {
            for (Integer line : c.Breakpoints)
                Form.CodeEditor()->AddBreakpoint(line, String());
            PauseActor actor(Form, c.Steps);
            c.Start(Form);
            EXPECT_EQ(actor.Lines, c.Paused) << c.Name;
            EXPECT_FALSE(Form.Debugging) << c.Name;
            EXPECT_FALSE(Form.Paused) << c.Name;
            EXPECT_FALSE(Report->Script()->OnRunLine) << c.Name;
            EXPECT_EQ(Form.CodeEditor()->GetActiveLine(), -1) << c.Name;
            EXPECT_EQ(Form.CodeEditor()->Breakpoints().size(), c.Breakpoints.size()) << c.Name << ": F4 removed";
        });
    }
}

// While a run is paused the shown page stays, also when the report tree
// picks an object of another page: the engine still uses the objects, so
// the workspace and the inspector stay locked.
TEST_F(DesignerCode, APauseKeepsThePageWhenTheTreePicksAnotherOne)
{
    auto* page2 = new TzmoReportPage(Report.get());
    page2->SetName(QStringLiteral("Page2"));
    auto* band = new TzmoMasterData(page2);
    band->SetName(QStringLiteral("MasterData2"));
    (new TzmoMemoView(band))->SetName(QStringLiteral("Far"));
    Design([&](TzmoDesignerForm& Form) {
        TzmoPage* shown = Form.Page;
        ASSERT_NE(shown, nullptr);
        auto* tree = static_cast<TzmoReportTreeForm*>(Form.ReportTree);
        std::map<String, bool> during;
        PauseActor actor(Form, {[&](TzmoDesignerForm& F) {
            TTreeNode* node = tree->NodeOf(Report->FindObject(QStringLiteral("Far")));
            ASSERT_NE(node, nullptr);
            tree->Tree->SetTopItem(node);
            const TRect r = tree->Tree->NodeRect(node, true);
            Driver.Click(tree->Tree, Point(r.Left + 2, (r.Top + r.Bottom) / 2));
            during["page kept"] = F.Page == shown;
            during["page selected"] = F.SelectedObjects()->GetCount() == 1 &&
                                      F.SelectedObjects()->GetItems(0) == shown;
            during["workspace locked"] = F.Workspace()->Locked;
            during["inspector locked"] = static_cast<TzmoObjectInspector*>(F.Inspector)->Rows.Locked;
            F.RunScriptBClick(F.RunScriptB);
        }});
        Form.RunScriptBClick(Form.StepScriptB);
        ASSERT_EQ(actor.Lines.size(), 1u);
        EXPECT_TRUE(during["page kept"]);
        EXPECT_TRUE(during["page selected"]);
        EXPECT_TRUE(during["workspace locked"]);
        EXPECT_TRUE(during["inspector locked"]);
        EXPECT_FALSE(Form.Workspace()->Locked) << "after the run";
        Form.Close();
    });
}

// F5 toggles a breakpoint at the caret, F9 runs, F7 traces into the next
// line and Ctrl+F2 ends the run.
TEST_F(DesignerCode, DebuggerKeys)
{
    DesignCode([&](TzmoDesignerForm& Form) {
        ClickIntoCode(Form);
        Form.CodeEditor()->SetCaretPos(1, 5);
        Driver.PressKey(VK_F5);
        ASSERT_EQ(Form.CodeEditor()->Breakpoints().size(), 1u);
        bool ranOn = true;
        PauseActor actor(Form, {[&](TzmoDesignerForm&) { Driver.PressKey(VK_F7); },
                                [&](TzmoDesignerForm& F) {
                                    Driver.PressKey(VK_F2, {ssCtrl});
                                    ranOn = F.Paused;
                                }});
        Driver.PressKey(VK_F9);
        EXPECT_EQ(actor.Lines, (std::vector<Integer>{5, 6}));
        EXPECT_FALSE(ranOn) << "Ctrl+F2 ended the pause";
        EXPECT_FALSE(Form.Debugging);
    });
}

TEST_F(DesignerCode, TerminateEndsTheRunAndTheFirstStopMarksExecutableLines)
{
    DesignCode([&](TzmoDesignerForm& Form) {
        bool terminated = false;
        PauseActor actor(Form, {[&](TzmoDesignerForm& F) {
            EXPECT_TRUE(F.CodeEditor()->IsExecutableLine(4));
            EXPECT_TRUE(F.CodeEditor()->IsExecutableLine(6));
            EXPECT_FALSE(F.CodeEditor()->IsExecutableLine(2));
            F.StopScriptBClick();
            terminated = Report->GetTerminated();
        }});
        Form.RunScriptBClick(Form.StepScriptB);
        EXPECT_TRUE(terminated);
        EXPECT_EQ(actor.Lines, std::vector<Integer>{4});
        EXPECT_TRUE(Form.CodeEditor()->IsExecutableLine(5)) << "the marks stay after the run";
    });
}

// While paused, nothing may rewrite the script or the objects the engine
// still uses; the debugger's own commands stay.
TEST_F(DesignerCode, APauseLeavesTheScriptAlone)
{
    DesignCode([&](TzmoDesignerForm& Form) {
        const String code = Form.CodeEditor()->GetLines()->GetText();
        Clipboard()->SetAsText(QStringLiteral("pasted"));
        std::map<String, bool> during;
        PauseActor actor(Form, {[&](TzmoDesignerForm& F) {
            EXPECT_TRUE(F.Debugging);
            ClickIntoCode(F);
            during["focused"] = F.CodeEditor()->Focused(); // the keys reach it
            Driver.TypeText(QStringLiteral("x"));
            Driver.PressKey('V', {ssCtrl});
            Driver.PressKey(VK_RETURN);
            Driver.PressKey('Z', {ssCtrl});
            F.CodeEditor()->InsertText(QStringLiteral("y"));
            during["code kept"] = F.CodeEditor()->GetLines()->GetText() == code;
            during["save"] = Action(F, "SaveCmd")->GetEnabled();
            during["save as"] = Action(F, "SaveAsCmd")->GetEnabled();
            during["language"] = F.LangCB->GetEnabled();
            during["saved"] = F.SaveReport(true, false);
            during["run"] = F.RunScriptB->GetEnabled() && F.StopScriptB->GetEnabled() && F.EvaluateB->GetEnabled();
            F.RunScriptBClick(F.RunScriptB);
        }});
        Form.SetModified(true);
        Form.RunScriptBClick(Form.StepScriptB);
        ASSERT_EQ(actor.Lines.size(), 1u);
        EXPECT_TRUE(during["focused"]);
        EXPECT_TRUE(during["code kept"]);
        EXPECT_FALSE(during["save"]);
        EXPECT_FALSE(during["save as"]);
        EXPECT_FALSE(during["language"]);
        EXPECT_FALSE(during["saved"]) << "no save dialog either";
        EXPECT_TRUE(during["run"]);
        EXPECT_TRUE(Driver.Dialogs.empty());

        EXPECT_TRUE(Action(Form, "SaveAsCmd")->GetEnabled());
        EXPECT_TRUE(Form.LangCB->GetEnabled());
        Form.CodeEditor()->InsertText(QStringLiteral("x"));
        EXPECT_NE(Form.CodeEditor()->GetLines()->GetText(), code) << "editable again";
    });
}

// With the preview opened modally, the run's pause gives the designer its
// input back and takes it again when the run goes on.
TEST_F(DesignerCode, APauseEnablesTheDesignerBehindTheModalPreview)
{
    Report->OldStyleProgress = false;
    bool ended = false;
    Report->OnEndDoc = [&](TObject*) { ended = true; };
    std::vector<bool> enabled;
    Driver.OnModal([&](TCustomForm& Form) {
        auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form);
        if (!designer) {
            // The preview: the report is prepared once it is up.
            Driver.Advance(60);
            Driver.ProcessEvents();
            return;
        }
        designer->SetPage(nullptr);
        designer->CodeEditor()->AddBreakpoint(5, String());
        PauseActor actor(*designer, {[&](TzmoDesignerForm& F) {
            enabled.push_back(IsWindowEnabled(F.GetHandle()));
            F.RunScriptBClick(F.RunScriptB);
        }});
        designer->RunScriptBClick(designer->RunScriptB);
        EXPECT_EQ(actor.Lines, std::vector<Integer>{5});
        EXPECT_TRUE(IsWindowEnabled(designer->GetHandle()));
        designer->Close();
    });
    Report->DesignReport();
    Driver.OnModal(nullptr);
    EXPECT_TRUE(ended);
    EXPECT_EQ(enabled, std::vector<bool>{true});
}

// The mark on the running line goes as soon as the run ends, run to its end
// or terminated, while the run's preview still shows.
TEST_F(DesignerCode, TheRunningLineMarkGoesWhenTheRunEnds)
{
    Report->OldStyleProgress = false;
    for (const auto& [name, step] : {std::pair{"run on", RunOn}, {"terminated", StopOn}}) {
        TzmoDesignerForm* designer = nullptr;
        std::vector<Integer> paused;
        Integer markWhileShown = 0;
        Driver.OnModal([&](TCustomForm& Form) {
            if (auto* form = dynamic_cast<TzmoDesignerForm*>(&Form)) {
                designer = form;
                form->SetPage(nullptr);
                form->CodeEditor()->AddBreakpoint(5, String());
                PauseActor actor(*form, {step});
                form->RunScriptBClick(form->RunScriptB);
                paused = actor.Lines;
                form->Close();
                return;
            }
            // The preview: the report is prepared once it is up.
            Driver.Advance(60);
            Driver.ProcessEvents();
            markWhileShown = designer->CodeEditor()->GetActiveLine();
        });
        Report->DesignReport();
        Driver.OnModal(nullptr);
        EXPECT_EQ(paused, std::vector<Integer>{5}) << name;
        EXPECT_EQ(markWhileShown, -1) << name;
    }
}

// On a real X server under a window manager (run under xvfb-run with openbox
// and the xcb platform; skipped elsewhere): the run's modal preview belongs
// to the designer, so it stays on top and active, also after a click on the
// designer; only while the run pauses the designer stands in front of it,
// active, so that the paused line shows and F7 reaches it.
class DesignerCodeX11 : public DesignerCode {};

TEST_F(DesignerCodeX11, TheRunsPreviewStaysOnTopOfTheDesignerButForAPause)
{
    using namespace X11Desktop;
    if (!OnX11() || !WindowManagerRuns())
        GTEST_SKIP() << "needs a real X server with a window manager";
    Report->OldStyleProgress = false;
    TzmoDesignerForm* designer = nullptr;
    TCustomForm* preview = nullptr;
    std::vector<bool> designerInFront;
    bool looked = false;
    const auto onTopAndActive = [](TCustomForm* Upper, TCustomForm* Lower, int TimeoutMs = 5000) {
        return WaitFor(
            [=] {
                return StackedAbove(Upper->Widget()->winId(), Lower->Widget()->winId()) &&
                       ActiveWindow() == Upper->Widget()->winId() && QApplication::activeWindow() == Upper->Widget();
            },
            TimeoutMs);
    };
    Driver.OnModal([&](TCustomForm& Form) {
        if (auto* form = dynamic_cast<TzmoDesignerForm*>(&Form)) {
            designer = form;
            ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == form->Widget(); }));
            form->SetPage(nullptr);
            form->CodeEditor()->AddBreakpoint(5, String());
            PauseActor actor(*form, {[&](TzmoDesignerForm& F) {
                                         designerInFront.push_back(onTopAndActive(&F, preview));
                                         XDoTool({QStringLiteral("key"), QStringLiteral("F7")}, [&] { return !F.Paused; });
                                     },
                                     [&](TzmoDesignerForm& F) {
                                         designerInFront.push_back(onTopAndActive(&F, preview));
                                         F.RunScriptBClick(F.RunScriptB);
                                     }});
            form->RunScriptBClick(form->RunScriptB);
            EXPECT_EQ(actor.Lines, (std::vector<Integer>{5, 6})) << "F7 traced into the next line";
            form->Close();
            return;
        }
        // The preview, maximised over the designer: the report is prepared
        // once it is up, pausing on the way.
        preview = &Form;
        Form.SetWindowState(wsMaximized);
        ASSERT_TRUE(onTopAndActive(preview, designer));
        Driver.Advance(60);
        Driver.ProcessEvents();
        EXPECT_TRUE(onTopAndActive(preview, designer)) << "after the run";
        // The preview makes room for a click beside it.
        Form.SetWindowState(wsNormal);
        Form.SetBounds(100, 100, 500, 400);
        const QPoint free = Uncovered(*designer->Widget(), *preview->Widget());
        ASSERT_FALSE(free.isNull()) << "a part of the designer to click";
        ASSERT_TRUE(ClickOn(*designer->Widget(), free));
        EXPECT_TRUE(onTopAndActive(preview, designer, 3000)) << "after a click on the designer";
        looked = true;
    });
    Report->DesignReport();
    Driver.OnModal(nullptr);
    EXPECT_TRUE(looked);
    EXPECT_EQ(designerInFront, (std::vector<bool>{true, true}));
}
