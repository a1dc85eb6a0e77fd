// The designer in the Chinese program: every window and dialog the
// journal's preview leads to shows its captions and titles, menu items,
// tabs, labels, buttons, hints, list items and the samples it draws in
// Chinese, and so do the script engine's messages on the code page; only
// names (of objects, classes, languages, fonts) keep their
// Latin letters.
#include "JournalReportFixture.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "ListView.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "zmoConnEditor.h"
#include "zmoDesgnWorkspace.h"
#include "zmoEditFrame.h"
#include "zmoEditOptions.h"
#include "zmoEditPage.h"
#include "zmoEvaluateForm.h"
#include "zmoNewItem.h"
#include "zmoPrintDialog.h"
#include "zmoReportTree.h"
#include "zmoRes.h"
#include "zmoSearchDialog.h"
#include "zmoStdWizard.h"
#include "zmoSynMemo.h"
#include "zmoWatchForm.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>

#include <set>

namespace {

// A Latin word is a name when it holds a digit (Memo12, Page1) or a capital
// after its first letter (PascalScript, TzmoMemoView, HTML), but for a key
// of the language table shown as it is (obText); the fonts and the
// product's and maker's names, the Tab key and the file ending are names as
// a whole.
bool IsName(const String& Word)
{
    static const QRegularExpression name(QStringLiteral("\\d|^.+[A-Z]"));
    static const QRegularExpression key(QStringLiteral("^[a-z]{2}[A-Z][A-Za-z]*$"));
    return name.match(Word).hasMatch() && !key.match(Word).hasMatch();
}

// The Latin words of Text that are not names.
QStringList EnglishWords(String Text)
{
    // Web and mail addresses are names too.
    if (Text.contains(QStringLiteral("://")) || Text.contains(u'@'))
        return {};
    for (const char* name : {"Courier New", "Arial", "Tahoma", "Brevane", "Halvorn", "Tab", ".zmt", ".prn"})
        Text.remove(QString::fromLatin1(name));
    // A Chinese caption names its access key in brackets: 文件(&F).
    static const QRegularExpression accessKey(QStringLiteral("\\(&[A-Za-z]\\)"));
    Text.remove(accessKey);
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9_+#]*"));
    QStringList words;
    for (auto it = word.globalMatch(Text.remove(u'&')); it.hasNext();)
        if (const String w = it.next().captured(); !IsName(w))
            words << w;
    return words;
}

// Every shown text of a window: its caption and title, its menus' items,
// the captions of its labels, buttons, group boxes, panels and tabs, the
// tool buttons whose bar shows captions, every control's hint, status
// panels, the items of lists and boxes (but the screen's font names) and
// list views' columns and cells, the code page's error bar and the result
// of 计算表达式.
class TTextWalk {
public:
    std::vector<std::string> Found;

    void Walk(const String& Where, TComponent* Root)
    {
        if (auto* form = dynamic_cast<TCustomForm*>(Root)) {
            Check(Where, form->GetCaption());
            if (form->HandleAllocated() && form->Widget()->isWindow())
                Check(Where + QStringLiteral(" title"), form->Widget()->windowTitle());
        }
        if (auto* evaluate = dynamic_cast<TzmoEvaluateForm*>(Root))
            Check(Where + QStringLiteral(" result"), evaluate->ResultM->GetText());
        for (Integer i = 0; i < Root->GetComponentCount(); ++i)
            Look(Where, Root->GetComponent(i));
    }
    // Every text checked.
    QStringList Shown;
    // Lists of names: the printer's papers and bins.
    std::set<TComponent*> NameLists;

    void Check(const String& Where, const String& Text)
    {
        Shown << Text;
        if (const QStringList words = EnglishWords(Text); !words.isEmpty())
            Found.push_back(Where.toStdString() + ": \"" + Text.toStdString() + "\"");
    }

    // The texts of a report drawn as a sample: its memos'.
    void CheckSample(const String& Where, TzmoReport* Sample)
    {
        for (Integer i = 0; i < Sample->PagesCount(); ++i)
            for (TzmoComponent* object : Sample->Pages(i)->AllObjects())
                if (auto* memo = dynamic_cast<TzmoCustomMemoView*>(object))
                    Check(Where, memo->GetText());
    }

private:
    void CheckItems(const String& Where, TStrings* Items)
    {
        static const std::vector<String> fonts = Screen->Fonts();
        for (Integer i = 0; i < Items->GetCount(); ++i)
            if (std::find(fonts.begin(), fonts.end(), Items->GetStrings(i)) == fonts.end())
                Check(Where, Items->GetStrings(i));
    }
    // The items of a menu, its submenus' too.
    void CheckMenu(const String& Where, TMenuItem* Items)
    {
        for (Integer i = 0; i < Items->Count(); ++i) {
            TMenuItem* item = Items->Items(i);
            if (item->GetCaption() != QStringLiteral("-"))
                Check(Where, item->GetCaption());
            CheckMenu(Where, item);
        }
    }
    void Look(const String& Where, TComponent* C)
    {
        const String where = Where + u'.' + C->GetName();
        if (auto* control = dynamic_cast<TControl*>(C))
            Check(where + QStringLiteral(" hint"), control->GetHint());
        if (auto* item = dynamic_cast<TMenuItem*>(C)) {
            if (item->GetCaption() != QStringLiteral("-"))
                Check(where, item->GetCaption());
        } else if (auto* tool = dynamic_cast<TToolButton*>(C)) {
            auto* bar = dynamic_cast<TToolBar*>(tool->GetParent());
            if (bar && bar->GetShowCaptions())
                Check(where, tool->GetCaption());
        } else if (dynamic_cast<TCustomLabel*>(C) || dynamic_cast<TButton*>(C) || dynamic_cast<TButtonControl*>(C) ||
                   dynamic_cast<TSpeedButton*>(C) || dynamic_cast<TCustomGroupBox*>(C) ||
                   dynamic_cast<TTabSheet*>(C) || dynamic_cast<TCustomPanel*>(C)) {
            Check(where, static_cast<TControl*>(C)->GetCaption());
        } else if (auto* code = dynamic_cast<TzmoSyntaxMemo*>(C)) {
            Check(where + QStringLiteral(" error bar"), code->GetMessage());
        } else if (auto* status = dynamic_cast<TStatusBar*>(C)) {
            for (Integer i = 0; i < status->GetPanels()->GetCount(); ++i)
                Check(where, status->GetPanels()->Items(i)->GetText());
        } else if (auto* list = dynamic_cast<TListView*>(C)) {
            for (Integer i = 0; i < list->Columns()->Count(); ++i)
                Check(where, list->Columns()->Item(i)->Caption);
            for (Integer i = 0; i < list->Items()->Count(); ++i) {
                Check(where, list->Items()->Item(i)->Caption);
                CheckItems(where, list->Items()->Item(i)->SubItems());
            }
        } else if (auto* menu = dynamic_cast<TMenu*>(C)) {
            CheckMenu(where, menu->GetItems());
        } else if (auto* box = dynamic_cast<TCustomListBox*>(C)) {
            CheckItems(where, box->GetItems());
        } else if (auto* combo = dynamic_cast<TCustomComboBox*>(C); combo && !NameLists.contains(C)) {
            CheckItems(where, combo->GetItems());
        }
        // A form's texts, and those of what a control owns (the labels of
        // a group box).
        if (auto* form = dynamic_cast<TCustomForm*>(C))
            Walk(where, form);
        else
            for (Integer i = 0; i < C->GetComponentCount(); ++i)
                Look(where, C->GetComponent(i));
    }
};

class DesignerChineseTest : public JournalReportTest {
protected:
    TTextWalk Texts;

    void WalkDesigner(const char* Name, TzmoDesignerForm& Designer)
    {
        const String where = QString::fromLatin1(Name);
        Texts.Walk(where, &Designer);
        for (TForm* tool : {Designer.Inspector, Designer.DataTree, Designer.ReportTree, Designer.WatchWindow})
            if (tool)
                Texts.Walk(where + u'.' + tool->ClassName(), tool);
        // The report tree's root; the other nodes are the objects' names.
        if (auto* tree = dynamic_cast<TzmoReportTreeForm*>(Designer.ReportTree))
            Texts.Check(where + QStringLiteral(" report tree root"), tree->Tree->Items()->GetFirstNode()->Text);
    }
    // The memo's popup menu, opened by a right click on it.
    void WalkPopup(TzmoDesignerForm& Designer)
    {
        TzmoDesignerWorkspace* space = Designer.Workspace();
        TzmoComponent* title = Designer.Report->FindObject(QStringLiteral("Memo12"));
        const TPoint at(Integer(title->AbsLeft() * space->Scale) + 5, Integer(title->AbsTop() * space->Scale) + 5);
        bool shown = false;
        SetPopupMenuHook([&](TPopupMenu&, QMenu& Menu) {
            shown = true;
            for (QAction* action : Menu.actions())
                if (!action->isSeparator())
                    Texts.Check(QStringLiteral("popup"), action->text());
        });
        Driver.Click(space, at, mbRight);
        SetPopupMenuHook(nullptr);
        EXPECT_TRUE(shown);
    }
    void Click(TzmoDesignerForm& Designer, const char* Item)
    {
        static_cast<TMenuItem*>(Designer.FindComponent(QString::fromLatin1(Item)))->Click();
        Driver.ProcessEvents();
    }
    // A dialog: its texts; a wizard gallery opens the first wizard, whose
    // samples are read in both layouts.
    void InDialog(TCustomForm& Form)
    {
        // The connections editor with a row of the user's own.
        if (auto* connections = dynamic_cast<TzmoConnEditorForm*>(&Form))
            connections->NewB->Click();
        if (auto* page = dynamic_cast<TzmoPageEditorForm*>(&Form))
            Texts.NameLists = {page->SizeCB, page->Tray1CB, page->Tray2CB};
        Texts.Walk(Form.ClassName(), &Form);
        if (auto* search = dynamic_cast<TzmoSearchDialog*>(&Form); search && search->ReplacePanel->GetVisible()) {
            EXPECT_NE(search->GetCaption(), ResourceText(300)) << "the replace dialog has a title of its own";
            EXPECT_TRUE(search->TextL->GetCaption().endsWith(u':') && search->ReplaceL->GetCaption().endsWith(u':'))
                << "both labels end in a colon";
        }
        if (dynamic_cast<TzmoOptionsEditor*>(&Form))
            EXPECT_FALSE(Texts.Shown.contains(u"磅"_qs)) << "the grid steps are pixels, not points";
        if (auto* wizard = dynamic_cast<TzmoStdWizardForm*>(&Form)) {
            Texts.CheckSample(QStringLiteral("style sample"), wizard->StylePreview());
            Texts.CheckSample(QStringLiteral("tabular sample"), wizard->LayoutPreview());
            Driver.Click(wizard->ColumnarRB, TPoint(5, 5));
            Texts.CheckSample(QStringLiteral("columnar sample"), wizard->LayoutPreview());
        }
        if (auto* gallery = dynamic_cast<TzmoNewItemForm*>(&Form)) {
            TListItem* wizard = gallery->ItemsLV->Items()->Item(0);
            const TRect icon = wizard->DisplayRect(drIcon);
            Driver.DoubleClick(gallery->ItemsLV,
                               TPoint((icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2));
            Driver.ProcessEvents();
        }
    }
};

} // namespace

TEST_F(DesignerChineseTest, EveryDesignerWindowSpeaksChinese)
{
    ShowJournal(3);
    bool onTemplate = false;
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            Texts.Walk(QStringLiteral("preview"), &Preview);
            Driver.Click(Preview.DesignerB, TPoint(5, 5));
            Driver.ProcessEvents();
            onTemplate = true;
            Preview.HiddenMenu->GetItems()->Items(0)->Click();
            Driver.ProcessEvents();
        },
        [&](TzmoDesignerForm& Designer) {
            Driver.ProcessEvents();
            if (!onTemplate) {
                WalkDesigner("page designer", Designer);
                WalkPopup(Designer);
                TzmoDesignerWorkspace* space = Designer.Workspace();
                TzmoComponent* title = Designer.Report->FindObject(QStringLiteral("Memo12"));
                Driver.DoubleClick(space, TPoint(Integer(title->AbsLeft() * space->Scale) + 5,
                                                 Integer(title->AbsTop() * space->Scale) + 5));
                Click(Designer, "PageSettingsMI");
                Designer.SetModified(true);
                Driver.AnswerMessageBoxes({IDNO});
                Designer.Close();
                return;
            }
            auto* watches = static_cast<TzmoWatchForm*>(Designer.WatchWindow);
            watches->Watches()->Add(QStringLiteral("Memo12"));
            watches->UpdateWatches();
            // A run of a script that does not compile, as on the tour: the
            // walk reads the error bar.
            Designer.SetPage(nullptr);
            Designer.CodeEditor()->GetLines()->SetText(QStringLiteral("begin\r\n  Zahl1 := 1;\r\nend."));
            Designer.RunScriptBClick(Designer.RunScriptB);
            EXPECT_EQ(Designer.CodeEditor()->GetMessage(), u"未声明的标识符：'Zahl1'"_qs);
            WalkDesigner("template designer", Designer);
            for (const char* item : {"VariablesMI", "ReportDataMI", "ReportOptionsMI", "ReportStylesMI", "OptionsMI",
                                     "AboutMI", "ReplaceMI"})
                Click(Designer, item);
            TzmoFrameEditorForm frame(&Designer);
            Texts.Walk(frame.ClassName(), &frame);
            zmoEditConnections(&Designer, Designer.Report);
            Designer.SetModified(false);
            Designer.Close();
        },
        [&](TCustomForm& Form) { InDialog(Form); });

    // A report of its own, for the wizard gallery and the wizard.
    Driver.OnModal([&](TCustomForm& Form) {
        if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form)) {
            Click(*designer, "NewItemMI");
            Driver.AnswerMessageBoxes({IDNO});
            designer->Close();
        } else {
            InDialog(Form);
        }
    });
    TzmoReport report(nullptr);
    report.DesignReport();
    Driver.OnModal(nullptr);

    const auto closing = std::find_if(Driver.MessageBoxes.begin(), Driver.MessageBoxes.end(), [](const auto& Box) {
        return Box.Text.startsWith(QStringLiteral(u"保存对预览页的修改吗"));
    });
    ASSERT_NE(closing, Driver.MessageBoxes.end()) << "the page designer asks before it closes";
    EXPECT_EQ(closing->Buttons, (std::vector<String>{u"是"_qs, u"否"_qs, u"取消"_qs}));
    for (const String& caption : Driver.ModalCaptions)
        Texts.Check(QStringLiteral("modal window"), caption);
    for (const std::string& text : Texts.Found)
        ADD_FAILURE() << "English text: " << text;
}

// The print dialog's file dialog, which the walk does not reach.
TEST_F(DesignerChineseTest, ThePrintDialogsFileDialogSpeaksChinese)
{
    TzmoPrintDialog dialog(nullptr);
    Texts.Check(QStringLiteral("print dialog's file dialog"), dialog.FileDlg->GetTitle());
    Texts.Check(QStringLiteral("print dialog's file filter"), dialog.FileDlg->GetFilter().section(u'|', 0, 0));
    for (const std::string& text : Texts.Found)
        ADD_FAILURE() << "English text: " << text;
}

// The script engine's messages where the code page shows them: the error
// bar after a run whose script does not compile, and, while a run stands at
// a breakpoint, the watch list and 计算表达式.
TEST_F(DesignerChineseTest, TheScriptEnginesMessagesSpeakChinese)
{
    TzmoReport report(nullptr);
    report.GetEngineOptions()->NewSilentMode = simSilent;
    report.OldStyleProgress = true; // the script runs inside the run command
    new TzmoReportPage(&report);
    // An undeclared name, a missing expression, a missing symbol.
    const char* broken[] = {"begin\r\n  Zahl1 := 1;\r\nend.", "begin\r\n  Zahl1 := ;\r\nend.",
                            "begin\r\n  Zahl1 := (1;\r\nend."};
    const String paused = QStringLiteral("var\r\n  Zahl1: Integer;\r\nbegin\r\n  Zahl1 := 1;\r\n  Zahl1 := 2;\r\nend.");
    std::vector<String> messages;
    String evaluated;
    Driver.OnModal([&](TCustomForm& Form) {
        if (auto* evaluate = dynamic_cast<TzmoEvaluateForm*>(&Form)) {
            for (const char* expression : {"Zahl2 + 1", "1 +"}) {
                evaluate->ExpressionE->SetText(QString::fromLatin1(expression));
                evaluate->ExpressionE->SetFocus();
                Driver.PressKey(VK_RETURN);
                evaluated += evaluate->ResultM->GetText();
                Texts.Walk(QStringLiteral("evaluate ") + QString::fromLatin1(expression), evaluate);
            }
            return;
        }
        auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form);
        if (!designer)
            return; // the run's preview
        designer->SetPage(nullptr);
        for (const char* code : broken) {
            designer->CodeEditor()->GetLines()->SetText(QString::fromLatin1(code));
            designer->RunScriptBClick(designer->RunScriptB);
            messages.push_back(designer->CodeEditor()->GetMessage());
            WalkDesigner(code, *designer);
        }
        designer->CodeEditor()->GetLines()->SetText(paused);
        designer->CodeEditor()->AddBreakpoint(5, String());
        auto* watches = static_cast<TzmoWatchForm*>(designer->WatchWindow);
        watches->Watches()->Add(QStringLiteral("Zahl1"));
        watches->Watches()->Add(QStringLiteral("Zahl2"));
        watches->Watches()->Add(QStringLiteral("1 +"));
        QTimer atPause;
        atPause.setInterval(0);
        QObject::connect(&atPause, &QTimer::timeout, [&] {
            if (!designer->Paused)
                return;
            atPause.stop();
            Texts.Walk(QStringLiteral("watch list"), watches);
            designer->EvaluateBClick();
            designer->RunScriptBClick(designer->RunScriptB);
        });
        atPause.start();
        designer->RunScriptBClick(designer->RunScriptB);
        EXPECT_FALSE(atPause.isActive()) << "the run stood at the breakpoint";
        designer->SetModified(false);
        designer->Close();
    });
    report.DesignReport();
    Driver.OnModal(nullptr);

    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], u"未声明的标识符：'Zahl1'"_qs);
    EXPECT_EQ(messages[1], u"应为表达式"_qs);
    EXPECT_EQ(messages[2], u"应为 ')'"_qs);
    EXPECT_TRUE(evaluated.contains(u"未声明的标识符：'Zahl2'"_qs)) << evaluated.toStdString();
    EXPECT_TRUE(evaluated.contains(u"应为表达式"_qs)) << evaluated.toStdString();
    EXPECT_TRUE(Texts.Shown.contains(u"Zahl1: 1"_qs)) << "the watch list was read at the pause";
    for (const std::string& text : Texts.Found)
        ADD_FAILURE() << "English text: " << text;
}

// The preview's file error: 打开 on a damaged prepared report says so in
// Chinese.
TEST_F(DesignerChineseTest, ThePreviewsFileErrorSpeaksChinese)
{
    ShowJournal(3);
    const String damaged = Folder.path() + QStringLiteral("/damaged.zmq");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preparedreport><previewpages><page7/>"
               "</previewpages></preparedreport>\n");
    file.close();
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            Driver.ChooseFiles({damaged});
            Driver.Click(Preview.OpenB, TPoint(5, 5));
            Driver.ProcessEvents();
        },
        [](TzmoDesignerForm&) {});
    ASSERT_EQ(Driver.Exceptions, std::vector<String>{u"文件格式无效"_qs});
    Texts.Check(QStringLiteral("file error"), Driver.Exceptions.front());
    for (const std::string& text : Texts.Found)
        ADD_FAILURE() << "English text: " << text;
}

// A file gone between the choice and the reading: the preview's Open says
// so in Chinese, with the file's name and the reason.
TEST_F(DesignerChineseTest, AMissingFileOpenedSaysSoInChinese)
{
    ShowJournal(3);
    const String missing = Folder.path() + QStringLiteral("/missing.zmq");
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            Driver.ChooseFiles({missing});
            Driver.Click(Preview.OpenB, TPoint(5, 5));
            Driver.ProcessEvents();
            EXPECT_EQ(Driver.Exceptions,
                      std::vector<String>{QStringLiteral(u"无法打开文件“%1”。系统找不到指定的文件。").arg(missing)});
        },
        [](TzmoDesignerForm&) {});
}
