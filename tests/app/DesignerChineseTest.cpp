// The designer in the Chinese program: every window and dialog the
// journal's preview leads to shows its captions, menu items, tabs, labels
// and buttons in Chinese; only names (of objects, classes, languages,
// fonts) keep their Latin letters.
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
#include "zmoNewItem.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>

namespace {

// A Latin word is a name when it holds a digit (Memo12, Page1) or a capital
// after its first letter (PascalScript, TzmoMemoView, HTML); the fonts and
// the product's and maker's names, the Tab key and the file ending are
// names as a whole.
bool IsName(const String& Word)
{
    static const QRegularExpression name(QStringLiteral("\\d|^.+[A-Z]"));
    return name.match(Word).hasMatch();
}

// The Latin words of Text that are not names.
QStringList EnglishWords(String Text)
{
    // Web and mail addresses are names too.
    if (Text.contains(QStringLiteral("://")) || Text.contains(u'@'))
        return {};
    for (const char* name : {"Courier New", "Arial", "Tahoma", "Brevane", "Halvorn", "Tab", ".zmt"})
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

// Every shown text of a window: its caption, its menus' items, the
// captions of its labels, buttons, group boxes, panels and tabs, the tool
// buttons whose bar shows captions, status panels and list columns.
class TTextWalk {
public:
    std::vector<std::string> Found;

    void Walk(const String& Where, TComponent* Root)
    {
        if (auto* form = dynamic_cast<TCustomForm*>(Root))
            Check(Where, form->GetCaption());
        for (Integer i = 0; i < Root->GetComponentCount(); ++i)
            Look(Where, Root->GetComponent(i));
    }
    void Check(const String& Where, const String& Text)
    {
        if (const QStringList words = EnglishWords(Text); !words.isEmpty())
            Found.push_back(Where.toStdString() + ": \"" + Text.toStdString() + "\"");
    }

private:
    void Look(const String& Where, TComponent* C)
    {
        const String where = Where + u'.' + C->GetName();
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
        } else if (auto* status = dynamic_cast<TStatusBar*>(C)) {
            for (Integer i = 0; i < status->GetPanels()->GetCount(); ++i)
                Check(where, status->GetPanels()->Items(i)->GetText());
        } else if (auto* list = dynamic_cast<TListView*>(C)) {
            for (Integer i = 0; i < list->Columns()->Count(); ++i)
                Check(where, list->Columns()->Item(i)->Caption);
        } else if (auto* form = dynamic_cast<TCustomForm*>(C)) {
            Walk(where, form);
        }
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
    // A dialog: its texts; a wizard gallery opens the first wizard.
    void InDialog(TCustomForm& Form)
    {
        Texts.Walk(Form.ClassName(), &Form);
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
            WalkDesigner("template designer", Designer);
            for (const char* item : {"VariablesMI", "ReportDataMI", "ReportOptionsMI", "ReportStylesMI", "OptionsMI",
                                     "AboutMI"})
                Click(Designer, item);
            TzmoFrameEditorForm frame(&Designer);
            Texts.Walk(frame.ClassName(), &frame);
            zmoEditConnections(&Designer, Designer.Report);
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
