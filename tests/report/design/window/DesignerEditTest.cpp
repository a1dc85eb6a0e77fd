// The designer's edit, arrange and search commands on a page of three bands
// with a few memos, one of them fixed in place and one inherited from an
// ancestor report.
#include "Clipbrd.h"
#include "DesignerFixture.h"
#include "Menus.h"
#include "zmoClassBands.h"
#include "zmoClassMemo.h"
#include "zmoClipboard.h"
#include "zmoDesgnWorkspaceTools.h"
#include "zmoDesgnCtrls.h"
#include "zmoDsgnIntf.h"
#include "zmoEditTabOrder.h"
#include "zmoInsp.h"
#include "zmoUtils.h"

#include <QMenu>
#include "zmoSearchDialog.h"

namespace {

// Records the commands it is asked for; "Edit..." answers True.
class TRecordingEditor : public TzmoComponentEditor {
    // Gives the class its own StaticClass(), which the popup tests hand to the editor registry.
    T_CLASS(TRecordingEditor, TzmoComponentEditor)
public:
    using TzmoComponentEditor::TzmoComponentEditor;
    bool HasEditor() override { return true; }
    bool Edit() override
    {
        ++Edits;
        return true;
    }
    void GetMenuItems() override
    {
        // The two entries differ in tag and check mark, so a recorded call shows which entry ran
        // and with what state.
        AddMenuItem(QStringLiteral("One"), 1, false);
        AddMenuItem(QStringLiteral("Two"), 2, true);
    }
    bool Execute(Integer Tag, bool Checked) override
    {
        Executed.push_back({Tag, Checked});
        return true;
    }
    // The tests never hold an editor instance, only its registered class, so the records are
    // static. They outlast a test and have to be cleared before each use.
    static inline Integer Edits = 0;
    static inline std::vector<std::pair<Integer, bool>> Executed;
};

// Builds one small report before the designer opens: bands at tops 0, 100 and 300, with memos of
// 100 by 20 placed 5 below their band's top. The tests rely on these numbers and on the creation
// order of the memos.
class DesignerEdit : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        Page = new TzmoReportPage(Report.get());
        Page->SetName(QStringLiteral("Page1"));
        Title = Band<TzmoReportTitle>("ReportTitle1", 0, 40);
        Data = Band<TzmoMasterData>("MasterData1", 100, 60);
        Footer = Band<TzmoPageFooter>("PageFooter1", 300, 40);
        Fixed = Memo(Data, "Fixed", 10, "Fixed");
        // Forbids moving but not sizing; tests that need both forbidden set the restrictions anew.
        Fixed->SetRestrictions({rfDontMove});
        // Chinese, Latin and an accented letter in one text show whether search, replace and the
        // clipboard keep characters outside ASCII.
        Memo1 = Memo(Data, "Memo1", 200, QStringLiteral("合计 Total ü"));
        Memo2 = Memo(Data, "Memo2", 400, QStringLiteral("Sum of total"));
        Inherited = Memo(Title, "Inherited", 10, QStringLiteral("Title"));
        // The flag is set by hand, without an ancestor report behind it. A test that reloads the
        // report from a snapshot has to clear it first.
        Inherited->IsInherited = true;
        Memo3 = Memo(Footer, "Memo3", 10, QStringLiteral("Page total"));
    }
    template <class T>
    T* Band(const char* Name, Extended Top, Extended Height)
    {
        auto* band = new T(Page);
        band->SetName(QString::fromLatin1(Name));
        band->SetBounds(0, Top, 700, Height);
        return band;
    }
    TzmoMemoView* Memo(TzmoBand* Parent, const char* Name, Extended Left, const String& Text)
    {
        auto* memo = new TzmoMemoView(Parent);
        memo->SetName(QString::fromLatin1(Name));
        memo->SetBounds(Left, 5, 100, 20);
        memo->SetText(Text);
        return memo;
    }
    static TzmoComponent* Named(TzmoDesignerForm& Form, const char* Name)
    {
        // Looked up afresh by name at each use, because Undo and Redo load the report again and
        // replace its objects; a pointer taken before would then be stale.
        return Form.Report->FindObject(QString::fromLatin1(Name));
    }
    static void Select(TzmoDesignerForm& Form, std::initializer_list<const char*> Names)
    {
        // The list is filled directly, so the form has to be told afterwards through
        // SelectionChanged. The names must exist in the report, as the result of the lookup is not
        // checked.
        Form.SelectedObjects()->Clear();
        for (const char* name : Names)
            Form.SelectedObjects()->Add(Named(Form, name));
        Form.SelectionChanged(nullptr);
    }
    static std::vector<String> Selection(TzmoDesignerForm& Form)
    {
        std::vector<String> names;
        for (Integer i = 0; i < Form.SelectedObjects()->GetCount(); ++i)
            names.push_back(static_cast<TzmoComponent*>(Form.SelectedObjects()->GetItems(i))->GetName());
        return names;
    }
    static std::vector<String> ChildNames(TzmoComponent* Parent)
    {
        // The order matters as much as the names: bringing to front and sending to back are
        // checked by the position in this list.
        std::vector<String> names;
        for (TzmoComponent* child : Parent->Objects())
            names.push_back(child->GetName());
        return names;
    }
    static bool Enabled(TzmoDesignerForm& Form, const char* Action)
    {
        // The state of the actions is brought up to date first; without this the answer could be
        // the one from before the last change.
        Form.UpdateControls();
        return static_cast<TCustomAction*>(Form.FindComponent(QString::fromLatin1(Action)))->GetEnabled();
    }
    static TMenuItem* Item(TzmoDesignerForm& Form, const char* Name)
    {
        return static_cast<TMenuItem*>(Form.FindComponent(QString::fromLatin1(Name)));
    }
    static String MemoText(TzmoDesignerForm& Form, const char* Name)
    {
        // White space at the ends, such as a closing line break, is cut off so that only the words
        // are compared.
        return ObjectCast<TzmoMemoView>(Named(Form, Name))->GetText().trimmed();
    }
    // The search dialog takes the texts and ends with OK.
    void AnswerSearch(const String& Text, const String& Replace = String(), bool CaseSensitive = false)
    {
        // The texts are captured by value because the handler runs later, when the command opens
        // its dialog and this method has long returned. Call it before the command. The cast to a
        // reference throws if some other form opens instead.
        Driver.OnModal([=](TCustomForm& Form) {
            auto& dialog = dynamic_cast<TzmoSearchDialog&>(Form);
            dialog.TextE->SetText(Text);
            dialog.ReplaceE->SetText(Replace);
            dialog.CaseCB->SetChecked(CaseSensitive);
            dialog.SetModalResult(mrOk);
        });
    }

    TzmoReportPage* Page = nullptr;
    TzmoBand *Title = nullptr, *Data = nullptr, *Footer = nullptr;
    TzmoMemoView *Fixed = nullptr, *Memo1 = nullptr, *Memo2 = nullptr, *Inherited = nullptr, *Memo3 = nullptr;
};

TEST_F(DesignerEdit, UndoAndRedoWalkTheSnapshots)
{
    Design([&](TzmoDesignerForm& Form) {
        // Undo needs two snapshots, the current state and one before it. Opening takes the first,
        // so there is nothing yet to go back to.
        EXPECT_FALSE(Enabled(Form, "UndoCmd")) << "one snapshot after opening";
        // Moving the memo alone records nothing; SetModified(true) takes the snapshot, after the
        // change, so it holds 250 while the one from opening holds 200.
        Named(Form, "Memo1")->SetLeft(250);
        Form.SetModified(true);
        EXPECT_TRUE(Enabled(Form, "UndoCmd"));
        EXPECT_FALSE(Enabled(Form, "RedoCmd"));
        const Integer pageTab = Form.TabControl->GetTabIndex();

        Form.UndoCmdExecute();
        EXPECT_DOUBLE_EQ(Named(Form, "Memo1")->GetLeft(), 200);
        EXPECT_EQ(Form.TabControl->GetTabIndex(), pageTab) << "the same page shown again";
        EXPECT_FALSE(Enabled(Form, "UndoCmd"));
        EXPECT_TRUE(Enabled(Form, "RedoCmd"));

        Form.RedoCmdExecute();
        EXPECT_DOUBLE_EQ(Named(Form, "Memo1")->GetLeft(), 250);
        EXPECT_TRUE(Enabled(Form, "UndoCmd"));

        // Undone once more so that a redo is waiting. The refusal on the code page then comes from
        // the page and not from an empty redo list.
        Form.UndoCmdExecute();
        Form.SetPage(nullptr);
        EXPECT_FALSE(Enabled(Form, "RedoCmd")) << "not on the code page";
        EXPECT_TRUE(Enabled(Form, "UndoCmd")) << "the code editor's own undo";
        // Called directly, past the disabled action, so the command itself has to refuse; a redo
        // would put the memo back to 250.
        Form.RedoCmdExecute();
        EXPECT_DOUBLE_EQ(Named(Form, "Memo1")->GetLeft(), 200);
    });
}

// Undo hands the state it leaves to Redo: the last snapshot when the report
// is as the last change left it, else a new save of the report as it is.
TEST_F(DesignerEdit, RedoGivesBackTheStateUndoLeft)
{
    struct TCase {
        const char* What;
        std::function<void(TzmoDesignerForm&)> Change;
    };
    // The cases differ in what happened after the last snapshot: nothing, typed code that only the
    // editor holds, and a move made in the report after SetModified. In the last two the latest
    // snapshot is not the state that Undo leaves.
    const TCase cases[] = {
        {"a recorded change",
         [](TzmoDesignerForm& Form) {
             Named(Form, "Memo1")->SetLeft(250);
             Form.SetModified(true);
         }},
        {"code typed since the last change",
         [](TzmoDesignerForm& Form) {
             Named(Form, "Memo1")->SetLeft(250);
             Form.SetModified(true);
             Form.CodeEditor()->GetLines()->Add(QStringLiteral("// typed"));
         }},
        {"a nudge the workspace has not reported",
         [](TzmoDesignerForm& Form) {
             Form.SetModified(true);
             Select(Form, {"Memo1"});
             Word key = VK_RIGHT;
             Form.Workspace()->KeyDown(key, TShiftState{ssCtrl});
         }},
    };
    // Two reports count as equal when their saved streams are equal byte for byte, which covers
    // the script as well as the objects.
    const auto bytes = [](TzmoReport* Report) {
        TMemoryStream stream;
        Report->SaveToStream(&stream);
        return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    };
    Inherited->IsInherited = false; // no ancestor here to load it back from
    for (const TCase& c : cases)
        Design([&](TzmoDesignerForm& Form) {
            c.Change(Form);
            // What the report holds with the typed code, the report itself
            // left as it is.
            TStringList script;
            script.Assign(Form.Report->GetScriptText());
            // The editor's lines are put into the report only for this save and the former script
            // is set back before Undo. Otherwise the test itself would hand the typed code to the
            // report and hide whether Undo picks it up.
            Form.Report->SetScriptText(Form.CodeEditor()->GetLines());
            const QByteArray left = bytes(Form.Report);
            Form.Report->SetScriptText(&script);
            Form.UndoCmdExecute();
            EXPECT_DOUBLE_EQ(Named(Form, "Memo1")->GetLeft(), 200) << c.What;
            Form.RedoCmdExecute();
            EXPECT_EQ(bytes(Form.Report).toStdString(), left.toStdString()) << c.What;
            Form.UndoCmdExecute(); // the next case opens the report as it was
        });
}

// Refused there, Undo and Redo are not offered either.
TEST_F(DesignerEdit, UndoAndRedoAreInertInPreviewPageMode)
{
    // The handler is installed before DesignPreviewPage, which opens the designer by itself and
    // not through the Design helper.
    Driver.OnModal([&](TCustomForm& Window) {
        auto& form = dynamic_cast<TzmoDesignerForm&>(Window);
        ASSERT_TRUE(form.IsPreviewDesigner);
        EXPECT_FALSE(Enabled(form, "UndoCmd")) << "nothing changed yet";
        TzmoComponent* memo = Named(form, "Memo1");
        memo->SetLeft(250);
        form.SetModified(true);
        EXPECT_FALSE(Enabled(form, "UndoCmd"));
        // The shortcut and the direct call below take different ways to the same command, and both
        // must leave the memo at 250.
        Driver.PressKey('Z', {ssCtrl});
        EXPECT_DOUBLE_EQ(memo->GetLeft(), 250);
        form.UndoCmdExecute();
        // The same address shows that no snapshot was loaded, since loading one would build new
        // objects under the same names.
        EXPECT_EQ(Named(form, "Memo1"), memo) << "the report was not replaced";
        EXPECT_DOUBLE_EQ(memo->GetLeft(), 250);
        // A redo snapshot is put in by hand, as Undo makes none here. Redo thus has something it
        // could load and must still refuse.
        form.UndoBuffer()->AddRedo(form.Report);
        form.RedoCmdExecute();
        EXPECT_EQ(Named(form, "Memo1"), memo);
    });
    Report->DesignPreviewPage();
    // Takes the handler away again, so that a form opened later does not run into its cast and
    // checks.
    Driver.OnModal(nullptr);
}

TEST_F(DesignerEdit, SelectAllTakesTheContainerOfTheSelection)
{
    Design([&](TzmoDesignerForm& Form) {
        // A page or a band yields its own children, and a single memo yields the memos of its
        // band: Memo3 is alone in the footer, so only itself. Memos from two bands have no band in
        // common, and the page's bands are taken.
        const struct {
            std::initializer_list<const char*> Selected;
            std::vector<String> Expected;
        } cases[] = {
            {{"Page1"}, {"ReportTitle1", "MasterData1", "PageFooter1"}},
            {{"MasterData1"}, {"Fixed", "Memo1", "Memo2"}},
            {{"Memo3"}, {"Memo3"}},
            {{"Memo1", "Memo3"}, {"ReportTitle1", "MasterData1", "PageFooter1"}},
        };
        for (const auto& c : cases) {
            Select(Form, c.Selected);
            Form.SelectAllCmdExecute();
            EXPECT_EQ(Selection(Form), c.Expected) << *c.Selected.begin();
        }
    });
}

TEST_F(DesignerEdit, CopyAndPasteGoThroughTheMarkedClipboardText)
{
    Design([&](TzmoDesignerForm& Form) {
        Clipboard()->SetAsText(QStringLiteral("plain text from another program"));
        // The timer's handler is run by hand, so the test need not wait for it before asking
        // whether Paste is offered.
        Form.TimerTimer();
        EXPECT_FALSE(Enabled(Form, "PasteCmd"));
        const Integer objects = Form.Objects()->GetCount();
        // Run directly although the action is disabled: the command has to tell foreign text from
        // its own by itself.
        Form.PasteCmdExecute();
        EXPECT_EQ(Form.Objects()->GetCount(), objects) << "foreign text makes nothing";

        Select(Form, {"Memo1"});
        Form.CopyCmdExecute();
        EXPECT_TRUE(Enabled(Form, "PasteCmd"));
        Form.PasteCmdExecute();
        ASSERT_EQ(Form.SelectedObjects()->GetCount(), 1);
        auto* copy = static_cast<TzmoMemoView*>(Form.SelectedObjects()->GetItems(0));
        // Memo1 is still in the report, so the pasted copy must get another name.
        EXPECT_NE(copy->GetName(), QStringLiteral("Memo1"));
        EXPECT_EQ(copy->GetText().trimmed(), QStringLiteral("合计 Total ü"));
        EXPECT_TRUE(static_cast<TDesignerWorkspace*>(Form.Workspace())->PastePlacement())
            << "the copy follows the pointer";
    });
}

TEST_F(DesignerEdit, CutAndDeleteOfAnInheritedObjectFreeNothing)
{
    Design([&](TzmoDesignerForm& Form) {
        const Integer snapshots = Form.UndoBuffer()->UndoCount();
        // Both commands run through the same checks by member pointer. The first must leave
        // everything as it was, or the second would start from a changed report.
        for (auto command : {&TzmoDesignerForm::CutCmdExecute, &TzmoDesignerForm::DeleteCmdExecute}) {
            // Memo1 could be deleted alone. Selected together with an inherited object it must
            // survive too, so the refusal has to come before anything is freed.
            Select(Form, {"Memo1", "Inherited"});
            EXPECT_THROW((Form.*command)(), Exception);
            EXPECT_NE(Named(Form, "Memo1"), nullptr);
            EXPECT_NE(Named(Form, "Inherited"), nullptr);
            EXPECT_FALSE(Form.GetModified());
            EXPECT_EQ(Form.UndoBuffer()->UndoCount(), snapshots);
        }
        Select(Form, {"Memo1"});
        Form.CutCmdExecute();
        EXPECT_EQ(Named(Form, "Memo1"), nullptr);
        EXPECT_TRUE(Form.GetModified());
        EXPECT_EQ(Form.UndoBuffer()->UndoCount(), snapshots + 1) << "one undo step";
        Form.TimerTimer();
        // The name is free this time, as the original was cut, so the pasted memo can keep it;
        // after a plain copy it could not.
        Form.PasteCmdExecute();
        EXPECT_NE(Named(Form, "Memo1"), nullptr) << "the cut object comes back by its name";
    });
}

// Whichever way objects go, the inspector's object list keeps none of them:
// choosing from it afterwards hands the inspector only living objects.
TEST_F(DesignerEdit, TheInspectorsObjectListLosesWhatADeleteFreed)
{
    // Three ways by which objects are freed: a key press in the workspace, a command, and a
    // snapshot loaded by Undo, which replaces the whole report.
    const std::pair<const char*, std::function<void(TzmoDesignerForm&)>> routes[] = {
        {"Delete key",
         [&](TzmoDesignerForm& Form) {
             Select(Form, {"Memo1"});
             // The key goes to the focused control, so the workspace's scroll box takes the focus
             // before Delete is pressed.
             Form.ScrollBox->SetFocus();
             Driver.PressKey(VK_DELETE);
         }},
        {"Cut",
         [&](TzmoDesignerForm& Form) {
             Select(Form, {"Memo3"});
             Form.CutCmdExecute();
         }},
        {"undo of an inserted band",
         [&](TzmoDesignerForm& Form) {
             Select(Form, {"MasterData1"});
             // The new child band exists only until the Undo below, which must also take it out of
             // the inspector's list.
             Form.AddChildMIClick();
             Form.UndoCmdExecute();
         }},
    };
    // One report for all: each route frees objects of its own.
    for (const auto& [route, deleteSome] : routes) {
        SCOPED_TRACE(route);
        Design([&](TzmoDesignerForm& Form) {
            auto* inspector = static_cast<TzmoObjectInspector*>(Form.Inspector);
            deleteSome(Form);
            TStrings* entries = inspector->ObjectsCB->GetItems();
            // Equal counts and the membership check below belong together: the first finds entries
            // left over or lost, the second finds an entry that points to an object no longer on
            // the page.
            EXPECT_EQ(entries->GetCount(), Form.Objects()->GetCount());
            for (Integer i = 0; i < entries->GetCount(); ++i)
                EXPECT_GE(Form.Objects()->IndexOf(entries->GetObjects(i)), 0) << entries->GetStrings(i).toStdString();
            // Entries read as name, colon and class. Memo2 is chosen because none of the routes
            // deletes it.
            inspector->ObjectsCB->SetItemIndex(entries->IndexOf(QStringLiteral("Memo2: TzmoMemoView")));
            // The test calls the click handler itself to pass the choice on; it looks the chosen
            // entry's object up and selects it.
            inspector->ObjectsCB->OnClick(inspector->ObjectsCB);
            EXPECT_EQ(Selection(Form), std::vector<String>{"Memo2"});
            Form.SetModified(false);
        });
    }
}

// Lock comes before objects are freed: the inspector then shows none of
// them, and a page shown again gives it the page's objects back.
TEST_F(DesignerEdit, ALockedInspectorHoldsNoObject)
{
    Design([&](TzmoDesignerForm& Form) {
        auto* inspector = static_cast<TzmoObjectInspector*>(Form.Inspector);
        Select(Form, {"Memo1"});
        // Rows must be there beforehand, or finding none after Lock would prove nothing.
        ASSERT_GT(inspector->Rows.RowCount(), 0);
        Form.Lock();
        EXPECT_EQ(inspector->ObjectsCB->GetItems()->GetCount(), 0);
        EXPECT_EQ(inspector->Rows.RowCount(), 0);
        Form.ReloadPages(-2);
        EXPECT_EQ(inspector->ObjectsCB->GetItems()->GetCount(), Form.Objects()->GetCount());
        EXPECT_GT(inspector->Rows.RowCount(), 0) << "the page's rows";
    });
}

TEST_F(DesignerEdit, BringToFrontAndSendToBackSkipFixedObjects)
{
    Design([&](TzmoDesignerForm& Form) {
        // The children start as Fixed, Memo1, Memo2. Memo1 goes to the end, which is the front,
        // while Fixed keeps its place because of rfDontMove.
        Select(Form, {"Fixed", "Memo1"});
        Form.BringToFrontCmdExecute();
        EXPECT_EQ(ChildNames(Named(Form, "MasterData1")), (std::vector<String>{"Fixed", "Memo2", "Memo1"}));
        EXPECT_EQ(Selection(Form), std::vector<String>{"Page1"}) << "the objects are reloaded";
        // Selected again because the command before left the page selected. Memo1 then moves from
        // last to first.
        Select(Form, {"Memo1"});
        Form.SendToBackCmdExecute();
        EXPECT_EQ(ChildNames(Named(Form, "MasterData1")), (std::vector<String>{"Memo1", "Fixed", "Memo2"}));
    });
}

TEST_F(DesignerEdit, GroupAndUngroupRecordAChange)
{
    Design([&](TzmoDesignerForm& Form) {
        Select(Form, {"Memo1", "Memo2"});
        Form.GroupCmdExecute();
        EXPECT_GT(Named(Form, "Memo1")->GetGroupIndex(), 0);
        // Members of a group share one index above 0, and 0 means no group. Ungroup below works on
        // the selection that grouping left in place.
        EXPECT_EQ(Named(Form, "Memo1")->GetGroupIndex(), Named(Form, "Memo2")->GetGroupIndex());
        EXPECT_TRUE(Form.GetModified());
        Form.UngroupCmdExecute();
        EXPECT_EQ(Named(Form, "Memo1")->GetGroupIndex(), 0);
    });
}

// The page popup with a component editor registered first for memos.
class DesignerEditPopup : public DesignerEdit {
protected:
    void SetUp() override
    {
        DesignerEdit::SetUp();
        zmoComponentEditors()->Register(TzmoMemoView::StaticClass(), TRecordingEditor::StaticClass());
        // Registering adds the entry at the end, so the last item is the one just made. Moved to
        // index 0, it is found before other editors registered for memos.
        Entry = zmoComponentEditors()->Items(zmoComponentEditors()->GetCount() - 1);
        Entry->SetIndex(0);
        // The static records still hold what an earlier test did and are cleared here.
        TRecordingEditor::Edits = 0;
        TRecordingEditor::Executed.clear();
    }
    void TearDown() override
    {
        // Ends the registration, so that later tests in the same program do not get the recording
        // editor for their memos.
        delete Entry;
        SetPopupMenuHook(nullptr);
        DesignerEdit::TearDown();
    }
    // Opens the page popup and answers the captions of its visible entries.
    static std::vector<String> OpenPopup(TzmoDesignerForm& Form)
    {
        std::vector<String> shown;
        // The hook fills a local list by reference. That works because Popup returns only after
        // the menu has closed, which the hook brings about itself by closing the window.
        SetPopupMenuHook([&](TPopupMenu& Menu, QMenu& Window) {
            // Hidden entries are skipped and the accelerator marks removed, so "&Cut" would be
            // listed as "Cut". Positions in this list can therefore differ from the indexes in the
            // menu.
            for (Integer i = 0; i < Menu.GetItems()->Count(); ++i)
                if (TMenuItem* item = Menu.GetItems()->Items(i); item->GetVisible())
                    shown.push_back(item->GetCaption().remove(u'&'));
            Window.close();
        });
        Form.PagePopup->Popup(0, 0);
        return shown;
    }
    TzmoComponentEditorItem* Entry = nullptr;
};

TEST_F(DesignerEditPopup, AMemosEntriesFollowEditWhichIsTheDefault)
{
    Design([&](TzmoDesignerForm& Form) {
        Select(Form, {"Memo1"});
        // The editor's two entries stand between "Edit..." and the first separator, in the order
        // in which GetMenuItems adds them.
        const std::vector<String> expected = {"Edit...", "One", "Two", "-", "Cut", "Copy", "Paste", "Delete",
                                              "Select All", "-", "Bring to Front", "Send to Back"};
        EXPECT_EQ(OpenPopup(Form), expected);
        EXPECT_EQ(OpenPopup(Form), expected) << "the editor's entries are not added twice";
        EXPECT_TRUE(Item(Form, "EditPopupMI")->GetDefault());
        EXPECT_TRUE(Item(Form, "EditPopupMI")->GetEnabled());

        // "Two" is third among the captions shown but has index 3 in the menu, since one hidden
        // entry stands before it. The caption check guards this index.
        TMenuItem* two = Form.PagePopup->GetItems()->Items(3);
        ASSERT_EQ(two->GetCaption(), QStringLiteral("Two"));
        EXPECT_TRUE(two->GetChecked());
        const Integer snapshots = Form.UndoBuffer()->UndoCount();
        two->Click();
        // The entry was added checked, and the click turns the mark off before Execute runs, so
        // tag 2 arrives with false.
        EXPECT_EQ(TRecordingEditor::Executed, (std::vector<std::pair<Integer, bool>>{{2, false}}));
        // Execute answered true, which the designer takes as a change and records as one undo
        // step.
        EXPECT_EQ(Form.UndoBuffer()->UndoCount(), snapshots + 1);

        Form.EditCmdExecute();
        EXPECT_EQ(TRecordingEditor::Edits, 1);
        // The editor itself would still answer, so an unchanged count shows that the restriction
        // is looked at before the editor is called.
        Named(Form, "Memo1")->SetRestrictions({rfDontEdit});
        Form.EditSelected();
        EXPECT_EQ(TRecordingEditor::Edits, 1) << "a memo that may not be edited";

        Select(Form, {"MasterData1"});
        const std::vector<String> band = OpenPopup(Form);
        EXPECT_EQ(band[0], QStringLiteral("Edit..."));
        EXPECT_EQ(band[1], QStringLiteral("Add child band"));
        EXPECT_TRUE(Item(Form, "EditPopupMI")->GetEnabled()) << "the data band's own editor";
        // With another kind of object selected the menu is built anew; a standard entry counted
        // twice would mean that the former ones were not removed.
        EXPECT_EQ(std::count(band.begin(), band.end(), QStringLiteral("Cut")), 1);
    });
}

TEST_F(DesignerEdit, AddChildBandHandsTheFormerChildOn)
{
    Design([&](TzmoDesignerForm& Form) {
        // The pointer may be kept through this test because nothing in it undoes or reloads the
        // report.
        auto* data = ObjectCast<TzmoBand>(Named(Form, "MasterData1"));
        Select(Form, {"MasterData1"});
        Form.AddChildMIClick();
        TzmoChild* first = data->GetChild();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(Selection(Form), std::vector<String>{first->GetName()});
        const Integer snapshots = Form.UndoBuffer()->UndoCount();

        // The new child was selected by the first insertion, so the data band is selected again;
        // otherwise the next child would be added to the child.
        Select(Form, {"MasterData1"});
        Form.AddChildMIClick();
        TzmoChild* second = data->GetChild();
        ASSERT_NE(second, first);
        // The new band goes in between: MasterData1 now leads to second, and second to first. The
        // former child is neither lost nor left without a band above it.
        EXPECT_EQ(second->GetChild(), first);
        EXPECT_EQ(Form.UndoBuffer()->UndoCount(), snapshots + 1) << "one undo step";
        // The tops must follow the same chain, data above second above first, although second was
        // created last.
        EXPECT_GT(second->GetTop(), data->GetTop()) << "restacked below its band";
        EXPECT_LT(second->GetTop(), first->GetTop());
    });
}

TEST_F(DesignerEdit, BandMenuOffersSingleBandsOnce)
{
    Design([&](TzmoDesignerForm& Form) {
        // The menu's handler is called by hand to set the entries. Title and footer are already on
        // the page and allowed once; the header is missing, and data bands may be repeated.
        Form.BandsPopupPopup();
        EXPECT_FALSE(Item(Form, "PageFooterMI")->GetEnabled());
        EXPECT_FALSE(Item(Form, "ReportTitleMI")->GetEnabled());
        EXPECT_TRUE(Item(Form, "PageHeaderMI")->GetEnabled());
        EXPECT_TRUE(Item(Form, "MasterDataMI")->GetEnabled());

        Item(Form, "PageHeaderMI")->Click();
        // The inserted band is the selected object afterwards, which is how the test gets hold of
        // it without knowing its name.
        auto* header = ObjectCast<TzmoPageHeader>(static_cast<TObject*>(Form.SelectedObjects()->GetItems(0)));
        ASSERT_NE(header, nullptr);
        EXPECT_NEAR(header->GetHeight(), 6 * jq01cm, 1e-9);
        EXPECT_LT(header->GetTop(), Named(Form, "MasterData1")->GetTop()) << "restacked above the data";
        // The entries are set only when the menu is about to open, so the handler has to run again
        // before the header's entry can be read.
        Form.BandsPopupPopup();
        EXPECT_FALSE(Item(Form, "PageHeaderMI")->GetEnabled());

        Item(Form, "VMasterDataMI")->Click();
        auto* vertical = ObjectCast<TzmoMasterData>(static_cast<TObject*>(Form.SelectedObjects()->GetItems(0)));
        ASSERT_NE(vertical, nullptr);
        // The vertical entry makes the same class with its Vertical flag set, and the default size
        // of 6 * jq01cm then applies to the width instead of the height.
        EXPECT_TRUE(vertical->GetVertical());
        EXPECT_NEAR(vertical->GetWidth(), 6 * jq01cm, 1e-9);
    });
}

TEST_F(DesignerEdit, AlignmentToolsMoveAllButTheRestricted)
{
    // Memo1 (200, 5, 100, 20) first, Memo2 and the fixed memo follow.
    const struct {
        // Memo1 covers 200 to 300 across and 5 to 25 down; Memo2 starts at (400, 30) with 40 by
        // 10. Middle: 200 + 50 - 20 = 230. Right: 300 - 40 = 260. Centre: 5 + 10 - 5 = 10. Bottom:
        // 25 - 10 = 15. Centred in the band of height 60: (60 - 10) / 2 = 25. A Left of -1 means
        // that it is worked out from the band's width.
        void (TzmoDesignerForm::*Tool)();
        const char* Name;
        Extended Left, Top, Width, Height; // Memo2 afterwards
    } cases[] = {
        {&TzmoDesignerForm::AlignLeftsBClick, "left", 200, 30, 40, 10},
        {&TzmoDesignerForm::AlignHorzCentersBClick, "middle", 230, 30, 40, 10},
        {&TzmoDesignerForm::AlignRightsBClick, "right", 260, 30, 40, 10},
        {&TzmoDesignerForm::AlignTopsBClick, "top", 400, 5, 40, 10},
        {&TzmoDesignerForm::AlignVertCentersBClick, "center", 400, 10, 40, 10},
        {&TzmoDesignerForm::AlignBottomsBClick, "bottom", 400, 15, 40, 10},
        {&TzmoDesignerForm::SameWidthBClick, "width", 400, 30, 100, 10},
        {&TzmoDesignerForm::SameHeightBClick, "height", 400, 30, 40, 20},
        {&TzmoDesignerForm::CenterHorzBClick, "centre h", -1, 30, 40, 10},
        {&TzmoDesignerForm::CenterVertBClick, "centre v", 400, 25, 40, 10},
    };
    Design([&](TzmoDesignerForm& Form) {
        for (const auto& c : cases) {
            TzmoComponent* memo2 = Named(Form, "Memo2");
            TzmoComponent* fixed = Named(Form, "Fixed");
            // Set back for each case, since the tool before has changed it. The two centring tools
            // come last and measure against the band, so their results do not depend on where
            // Memo1 stands.
            memo2->SetBounds(400, 30, 40, 10);
            // The restrictions are lifted while the test places the memo and then set for both
            // moving and sizing, as the table has tools of both kinds.
            fixed->SetRestrictions({});
            fixed->SetBounds(10, 40, 30, 12);
            fixed->SetRestrictions({rfDontMove, rfDontSize});
            // The order of selection counts: the first object gives the measure and the others
            // follow it.
            Select(Form, {"Memo1", "Memo2", "Fixed"});
            (Form.*c.Tool)();
            // Centred in the band's width, which the page gives it.
            const Extended left = c.Left >= 0 ? c.Left : zmoRound8((Named(Form, "MasterData1")->GetWidth() - 40) / 2);
            EXPECT_DOUBLE_EQ(memo2->GetLeft(), left) << c.Name;
            EXPECT_DOUBLE_EQ(memo2->GetTop(), c.Top) << c.Name;
            EXPECT_DOUBLE_EQ(memo2->GetWidth(), c.Width) << c.Name;
            EXPECT_DOUBLE_EQ(memo2->GetHeight(), c.Height) << c.Name;
            EXPECT_DOUBLE_EQ(fixed->GetLeft(), 10) << c.Name;
            EXPECT_DOUBLE_EQ(fixed->GetTop(), 40) << c.Name;
            EXPECT_DOUBLE_EQ(fixed->GetWidth(), 30) << c.Name;
            EXPECT_DOUBLE_EQ(fixed->GetHeight(), 12) << c.Name;
        }
    });
}

TEST_F(DesignerEdit, AlignTopAcrossBandsLevelsTheAbsoluteTops)
{
    Design([&](TzmoDesignerForm& Form) {
        // Memo1 lies 20 into its band, Memo3 5 into a lower one.
        Named(Form, "Memo1")->SetTop(20);
        Select(Form, {"Memo1", "Memo3"});
        // Tops are kept relative to the band, so giving both memos 20 would leave them at
        // different heights on the page. Memo3 lies in the lower band and needs a negative top to
        // come level with Memo1.
        Form.AlignTopsBClick();
        EXPECT_DOUBLE_EQ(Named(Form, "Memo3")->AbsTop(), Named(Form, "Memo1")->AbsTop());
        EXPECT_DOUBLE_EQ(Named(Form, "Memo3")->AbsTop(), Named(Form, "MasterData1")->GetTop() + 20);
        Select(Form, {"Memo1", "Memo3"});
        Form.AlignBottomsBClick();
        EXPECT_DOUBLE_EQ(Named(Form, "Memo3")->AbsTop() + Named(Form, "Memo3")->GetHeight(),
                         Named(Form, "Memo1")->AbsTop() + Named(Form, "Memo1")->GetHeight());
    });
}

TEST_F(DesignerEdit, SpacingKeepsNumericOrder)
{
    // The outer memos stay and the middle one gets equal gaps, each memo being 100 wide. First
    // row: 300 - 100 - 100 = 100 is free, 50 on each side, so 100 + 50 = 150. Last row: 20000 -
    // 9100 - 100 = 10800, half is 5400, so 9100 + 5400 = 14500. Sorted as text, 10000 would come
    // before 9000 and the wrong memo would be taken for the middle one.
    const struct {
        std::vector<Extended> Lefts; // of Memo1, Memo2, Memo3 before
        std::vector<Extended> After;
    } cases[] = {
        {{0, 50, 300}, {0, 150, 300}},
        {{300, 0, 50}, {300, 0, 150}},
        {{-100, -20, 100}, {-100, 0, 100}},
        {{20000, 9000, 10000}, {20000, 9000, 14500}},
    };
    Design([&](TzmoDesignerForm& Form) {
        for (const auto& c : cases) {
            const char* names[] = {"Memo1", "Memo2", "Memo3"};
            for (int i = 0; i < 3; ++i)
                Named(Form, names[i])->SetLeft(c.Lefts[i]);
            // The selection order stays the same while the positions change, so the memos have to
            // be sorted by Left. In the second row Memo1 is selected first but stands rightmost.
            Select(Form, {"Memo1", "Memo2", "Memo3"});
            Form.SpaceHorzBClick();
            for (int i = 0; i < 3; ++i)
                EXPECT_DOUBLE_EQ(Named(Form, names[i])->GetLeft(), c.After[i]) << c.Lefts[0] << " " << names[i];
        }
        // Vertically with a fixed middle object: it stays.
        Named(Form, "Memo1")->SetTop(0);
        Named(Form, "Memo2")->SetTop(40);
        Select(Form, {"Memo1", "Fixed", "Memo2"});
        Form.SpaceVertBClick();
        // Memo1 covers 0 to 20 and Memo2 40 to 60, so a movable memo of height 20 would go to 20;
        // the restricted one keeps its 5.
        EXPECT_DOUBLE_EQ(Named(Form, "Fixed")->GetTop(), 5);
    });
}

TEST_F(DesignerEdit, FindSelectsTheNextMemoAndFindNextGoesOn)
{
    Design([&](TzmoDesignerForm& Form) {
        EXPECT_FALSE(Enabled(Form, "FindNextCmd"));
        // Searching in capitals without case sensitivity must match "Total" and "total" alike.
        AnswerSearch(QStringLiteral("TOTAL"));
        Form.FindCmdExecute();
        EXPECT_TRUE(Enabled(Form, "FindNextCmd"));
        const std::vector<String> first = Selection(Form);
        ASSERT_EQ(first.size(), 1u);
        Form.FindNextCmdExecute();
        const std::vector<String> second = Selection(Form);
        EXPECT_NE(second, first);
        // Memo1, Memo2 and Memo3 hold the word. Find and two Find Next use up the three matches,
        // and the next one ends in the message: the search does not start over.
        Form.FindNextCmdExecute();
        Form.FindNextCmdExecute();
        ASSERT_FALSE(Driver.MessageBoxes.empty());
        EXPECT_EQ(Driver.MessageBoxes.back().Text, QStringLiteral("Text 'TOTAL' not found"));

        // The box from the first search is still in the list, so the check below counts from here.
        const size_t boxes = Driver.MessageBoxes.size();
        AnswerSearch(QStringLiteral("TOTAL"), String(), true);
        Form.FindCmdExecute();
        EXPECT_EQ(Driver.MessageBoxes.size(), boxes + 1) << "no memo holds it in capitals";
    });
}

TEST_F(DesignerEdit, ReplaceAsksYesNoCancelOrAll)
{
    Design([&](TzmoDesignerForm& Form) {
        // No for the first match: the search ends there.
        Driver.AnswerMessageBoxes({mrNo});
        AnswerSearch(QStringLiteral("total"), QStringLiteral("Σ"));
        Form.ReplaceCmdExecute();
        EXPECT_EQ(MemoText(Form, "Memo1"), QStringLiteral("合计 Total ü"));

        // Yes, then All for the rest without asking again.
        const size_t asked = Driver.Dialogs.size();
        // The search dialog's handler from above is still installed and gives the same texts
        // again; only the answers to the question change.
        Driver.AnswerMessageBoxes({mrYes});
        Form.ReplaceCmdExecute();
        Driver.AnswerMessageBoxes({mrAll});
        Form.FindNextCmdExecute();
        // Three memos match but only two questions are asked: Yes settles one memo, All settles
        // the next and the last without a further question.
        EXPECT_EQ(Driver.Dialogs.size() - asked, 2u);
        EXPECT_EQ(MemoText(Form, "Memo1"), QStringLiteral("合计 Σ ü")) << "other scripts kept intact";
        EXPECT_EQ(MemoText(Form, "Memo2"), QStringLiteral("Sum of Σ"));
        EXPECT_EQ(MemoText(Form, "Memo3"), QStringLiteral("Page Σ"));
        EXPECT_TRUE(Form.GetModified());
    });
}

TEST_F(DesignerEdit, FindOfMixedScriptText)
{
    Design([&](TzmoDesignerForm& Form) {
        Driver.AnswerMessageBoxes({mrYes});
        // Differs from Memo1's text only in case, in the accented letter too, so ignoring case has
        // to work beyond ASCII. The match covers the whole text and all of it is replaced.
        AnswerSearch(QStringLiteral("合计 TOTAL Ü"), QStringLiteral("小计 ü"));
        Form.ReplaceCmdExecute();
        EXPECT_EQ(Selection(Form), std::vector<String>{"Memo1"});
        EXPECT_EQ(MemoText(Form, "Memo1"), QStringLiteral("小计 ü"));
    });
}

TEST_F(DesignerEdit, ChangesAreRefusedWhileDebugging)
{
    Design([&](TzmoDesignerForm& Form) {
        // Each command gets something to work on first: a copy to paste, a recorded change to
        // undo, a snapshot to redo and a band to delete. Their refusal then comes from Debugging
        // alone.
        Select(Form, {"Memo1"});
        Form.CopyCmdExecute();
        Named(Form, "Memo1")->SetLeft(250);
        Form.SetModified(true);
        Form.UndoBuffer()->AddRedo(Form.Report);
        Select(Form, {"MasterData1"});
        Form.Debugging = true;
        for (const char* action : {"UndoCmd", "RedoCmd", "CutCmd", "PasteCmd", "DeleteCmd"})
            EXPECT_FALSE(Enabled(Form, action)) << action;
        EXPECT_FALSE(Form.SetToGridB->GetEnabled());
        const Integer objects = Form.Objects()->GetCount();
        // Besides being shown as disabled, the commands must do nothing when they are started all
        // the same.
        for (const char* action : {"UndoCmd", "RedoCmd", "CutCmd", "PasteCmd", "DeleteCmd"})
            static_cast<TCustomAction*>(Form.FindComponent(QString::fromLatin1(action)))->Execute();
        for (const char* item : {"AddChildMI", "HeaderMI", "TabOrderMI"})
            Item(Form, item)->Click();
        EXPECT_EQ(Form.Objects()->GetCount(), objects);
        EXPECT_NE(Named(Form, "MasterData1"), nullptr);
        // Undo would have brought back 200, so 250 shows that no snapshot was loaded.
        EXPECT_DOUBLE_EQ(Named(Form, "Memo1")->GetLeft(), 250);
        // Set back before the designer is left, so that it does not close in the debugging state.
        Form.Debugging = false;
    });
}

TEST_F(DesignerEdit, CtrlEShowsTheCodeUnlessThePageMustStay)
{
    Design([&](TzmoDesignerForm& Form) {
        Word key = 'E';
        Form.FormKeyDown(key, {ssCtrl});
        // A null page stands for the code page.
        EXPECT_EQ(Form.Page, nullptr);
    });
    Driver.OnModal([&](TCustomForm& Window) {
        auto& form = dynamic_cast<TzmoDesignerForm&>(Window);
        // The page is remembered before the key, because staying means the same page object and
        // not just some page.
        TzmoPage* page = form.Page;
        Word key = 'E';
        form.FormKeyDown(key, {ssCtrl});
        EXPECT_EQ(form.Page, page) << "preview-page mode keeps the page";
    });
    Report->DesignPreviewPage();
    Driver.OnModal(nullptr);
}

TEST_F(DesignerEdit, ShortcutsReachTheCommands)
{
    Design([&](TzmoDesignerForm& Form) {
        Select(Form, {"Memo1"});
        Form.ScrollBox->SetFocus();
        Driver.PressKey('C', {ssCtrl});
        Form.TimerTimer();
        // The marker at the start is what distinguishes the designer's own clipboard text from
        // that of other programs.
        EXPECT_TRUE(Clipboard()->GetAsText().startsWith(TzmoClipboard::Marker()));
        Driver.PressKey(VK_DELETE, {ssShift});
        EXPECT_EQ(Named(Form, "Memo1"), nullptr) << "Shift+Delete cuts";
        // Undoes the cut of the step before, so the order of the keys matters. The undo also loads
        // the report again, and Ctrl+A below works on the new objects.
        Driver.PressKey('Z', {ssCtrl});
        EXPECT_NE(Named(Form, "Memo1"), nullptr) << "Ctrl+Z undoes";
        Driver.PressKey('A', {ssCtrl});
        EXPECT_EQ(Selection(Form), (std::vector<String>{"ReportTitle1", "MasterData1", "PageFooter1"}));
    });
}

TEST_F(DesignerEdit, CodeSearchReplacesFromTheCaret)
{
    Design([&](TzmoDesignerForm& Form) {
        Form.SetPage(nullptr);
        TStringList script;
        script.SetText(QStringLiteral("begin\n  Total := 0;\n  Total := Total + 1;\nend."));
        Form.CodeEditor()->SetLines(&script);
        Form.CodeEditor()->SetCaretPos(1, 3);
        // All answers for both matches on the last checked line with a single question.
        Driver.AnswerMessageBoxes({mrAll});
        Driver.OnModal([](TCustomForm& Window) {
            auto& dialog = dynamic_cast<TzmoSearchDialog&>(Window);
            EXPECT_TRUE(dialog.TopCB->GetEnabled()) << "the code page may search from the top";
            dialog.TextE->SetText(QStringLiteral("total"));
            dialog.ReplaceE->SetText(QStringLiteral("Sum"));
            dialog.SetModalResult(mrOk);
        });
        Form.ReplaceCmdExecute();
        TStrings* lines = Form.CodeEditor()->GetLines();
        // This line holds a match too; it stays because the search runs from the caret downwards
        // and does not wrap around.
        EXPECT_EQ(lines->GetStrings(1), QStringLiteral("  Total := 0;")) << "above the caret";
        EXPECT_EQ(lines->GetStrings(2), QStringLiteral("  Sum := Sum + 1;"));
    });
}

TEST_F(DesignerEdit, TabOrderOnADialogPage)
{
    auto* dialog = new TzmoDialogPage(Report.get());
    // The dialog page is added before the designer opens, so the designer has it among its pages
    // from the start.
    dialog->SetName(QStringLiteral("Dialog1"));
    Design([&](TzmoDesignerForm& Form) {
        Form.SetPage(dialog);
        Select(Form, {"Dialog1"});
        const Integer snapshots = Form.UndoBuffer()->UndoCount();
        // Cancel comes first and must leave the undo buffer alone, so the single added snapshot
        // can be traced to OK.
        for (const Integer answer : {mrCancel, mrOk}) {
            Integer shown = 0;
            Driver.OnModal([&](TCustomForm& Window) {
                // The comparison adds 1 only for the tab order editor, so the count also shows
                // that the right form opened.
                shown += dynamic_cast<TzmoTabOrderEditorForm*>(&Window) != nullptr;
                Window.SetModalResult(answer);
            });
            Form.TabOrderMIClick();
            EXPECT_EQ(shown, 1);
        }
        EXPECT_EQ(Form.UndoBuffer()->UndoCount(), snapshots + 1) << "OK alone records a change";
        Form.PagePopupPopup();
        EXPECT_TRUE(Item(Form, "TabOrderMI")->GetVisible());
        EXPECT_FALSE(Item(Form, "AddChildMI")->GetVisible());

        Word key = 'Z';
        // The dialog being designed is a form of its own with its own key handler, which has to
        // pass Ctrl+Z on to the designer's Undo.
        Form.DialogFormKeyDown(key, {ssCtrl});
        EXPECT_EQ(Form.UndoBuffer()->UndoCount(), snapshots) << "Ctrl+Z on the dialog's form undoes";
        // Undo loads the report again and with it a new dialog page, so its form must have been
        // built again. The dialog pointer from above is not used after this point.
        EXPECT_NE(Form.DialogForm(), nullptr) << "the dialog page shown again";
    });
}

} // namespace
