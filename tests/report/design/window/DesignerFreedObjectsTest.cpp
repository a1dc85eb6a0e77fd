// No window of the designer keeps an object that a command freed or
// replaced: an edit in place ends before its memo goes, the report tree
// lists the objects a preview or a run made anew, and every window names
// the selection the inspector shows.
#include "DesignerFixture.h"
#include "ActnList.h"
#include "Clipbrd.h"
#include "zmoClassBands.h"
#include "zmoClassMemo.h"
#include "zmoDesgnWorkspace.h"
#include "zmoDesignerStatus.h"
#include "zmoInsp.h"
#include "zmoReportTree.h"
#include "zmoUnicodeCtrls.h"

namespace {

class DesignerFreedObjects : public DesignerFixture {
protected:
    // Page1: a band with Memo1 ("old") and Memo2; Page2: a band with Far.
    void SetUp() override
    {
        DesignerFixture::SetUp();
        MakeReport();
    }
    void MakeReport()
    {
        // Made after the script library is up, so that its script runs.
        Report = std::make_unique<TzmoReport>(nullptr);
        Report->GetEngineOptions()->NewSilentMode = simSilent;
        Report->OldStyleProgress = true;
        (new TzmoDataPage(Report.get()))->SetName(QStringLiteral("Data"));
        auto* band = Band(AddPage("Page1"), "MasterData1");
        AddMemo(band, "Memo1", 10, QStringLiteral("old"));
        AddMemo(band, "Memo2", 200, QStringLiteral("two"));
        AddMemo(Band(AddPage("Page2"), "MasterData2"), "Far", 10, QStringLiteral("far"));
        Report->GetScriptText()->SetText(QStringLiteral("begin\r\n  Memo1.Text := 'run';\r\nend."));
    }
    TzmoReportPage* AddPage(const char* Name)
    {
        auto* page = new TzmoReportPage(Report.get());
        page->SetName(QString::fromLatin1(Name));
        page->SetDefaults();
        return page;
    }
    static TzmoBand* Band(TzmoReportPage* Page, const char* Name)
    {
        auto* band = new TzmoMasterData(Page);
        band->SetName(QString::fromLatin1(Name));
        band->SetBounds(0, 20, 700, 100);
        return band;
    }
    static void AddMemo(TzmoBand* Band, const char* Name, Extended Left, const String& Text)
    {
        auto* memo = new TzmoMemoView(Band);
        memo->SetName(QString::fromLatin1(Name));
        memo->SetBounds(Left, 10, 100, 20);
        memo->SetText(Text);
    }
    TzmoMemoView* Memo(const char* Name) const
    {
        return ObjectCast<TzmoMemoView>(Report->FindObject(QString::fromLatin1(Name)));
    }
    static void Run(TzmoDesignerForm& Form, const char* Action)
    {
        static_cast<TCustomAction*>(Form.FindComponent(QString::fromLatin1(Action)))->Execute();
    }
    // A workspace pixel inside Object.
    static TPoint At(TzmoDesignerForm& Form, TzmoComponent* Object)
    {
        const Extended scale = Form.Workspace()->Scale;
        return Point(Integer((Object->AbsLeft() + 5) * scale), Integer((Object->AbsTop() + 5) * scale));
    }
    void Click(TzmoDesignerForm& Form, const TPoint& P, TShiftState Shift = {})
    {
        Driver.MouseMove(Form.Workspace(), P, Shift);
        Driver.MouseDown(Form.Workspace(), P, mbLeft, Shift);
        Driver.MouseUp(Form.Workspace(), P, mbLeft, Shift);
    }
    // Alt and a click open Memo1 for editing on the page; Text replaces
    // its text there.
    void TypeInPlace(TzmoDesignerForm& Form, const String& Text)
    {
        Click(Form, At(Form, Memo("Memo1")), {ssAlt});
        Driver.ProcessEvents();
        ASSERT_TRUE(Form.Workspace()->InplaceMemo->GetVisible());
        Driver.TypeText(Text);
    }
    // The previews the commands open close at once.
    void ClosePreviews()
    {
        Driver.OnModal([](TCustomForm& Form) { Form.SetModalResult(mrCancel); });
    }
    static TzmoReportTreeForm* Tree(TzmoDesignerForm& Form) { return static_cast<TzmoReportTreeForm*>(Form.ReportTree); }
    static TzmoObjectInspector* Inspector(TzmoDesignerForm& Form)
    {
        return static_cast<TzmoObjectInspector*>(Form.Inspector);
    }
    static TTreeNode* NodeNamed(TzmoDesignerForm& Form, const String& Text)
    {
        TTreeNodes* nodes = Tree(Form)->Tree->Items();
        for (Integer i = 0; i < nodes->Count(); ++i)
            if (nodes->Item(i)->Text == Text)
                return nodes->Item(i);
        return nullptr;
    }
    void ClickNode(TzmoDesignerForm& Form, TTreeNode* Node)
    {
        TTreeView* tree = Tree(Form)->Tree;
        tree->SetTopItem(Node);
        const TRect r = tree->NodeRect(Node, true);
        Driver.Click(tree, Point(r.Left + 2, (r.Top + r.Bottom) / 2));
    }
    static TObject* FirstSelected(TzmoDesignerForm& Form)
    {
        return static_cast<TObject*>(Form.SelectedObjects()->GetItems(0));
    }
};

} // namespace

// Each route that frees, replaces or reads the memo being edited in place
// ends the edit first: the typed text reaches the memo (and so the undo
// list, the preview and the save question), and a press on the page
// afterwards writes into no freed memo.
TEST_F(DesignerFreedObjects, AnEditInPlaceEndsBeforeItsMemoGoes)
{
    QTemporaryDir dir;
    const String other = dir.filePath(QStringLiteral("other.zmt"));
    {
        TzmoReport saved(nullptr);
        (new TzmoReportPage(&saved))->SetName(QStringLiteral("Page1"));
        saved.SaveToFile(other);
    }
    const struct {
        const char* Name;
        std::function<void(TzmoDesignerForm&)> Route;
        // What shows that nothing typed was lost.
        std::function<void(TzmoDesignerForm&)> Check;
    } routes[] = {
        {"Delete", [&](TzmoDesignerForm& F) { Run(F, "DeleteCmd"); },
         [&](TzmoDesignerForm& F) {
             EXPECT_EQ(Memo("Memo1"), nullptr);
             Run(F, "UndoCmd");
             ASSERT_NE(Memo("Memo1"), nullptr);
             EXPECT_EQ(Memo("Memo1")->GetText(), QStringLiteral("typed\r\n"));
         }},
        // Ctrl+X is the edit box's own key: it cuts within the edit, which
        // stays open over its memo until a press on the page ends it.
        {"Ctrl+X", [&](TzmoDesignerForm&) { Driver.PressKey('X', {ssCtrl}); },
         [&](TzmoDesignerForm& F) {
             ASSERT_NE(Memo("Memo1"), nullptr) << "not cut from the page";
             EXPECT_TRUE(F.Workspace()->InplaceMemo->GetVisible());
             Click(F, Point(300, 300));
             EXPECT_EQ(Memo("Memo1")->GetText(), QStringLiteral("typed\r\n"));
         }},
        {"Undo",
         [&](TzmoDesignerForm& F) {
             F.SetModified(true); // a change before, so that Undo is offered
             Run(F, "UndoCmd");
         },
         [&](TzmoDesignerForm& F) {
             EXPECT_EQ(Memo("Memo1")->GetText(), QStringLiteral("old\r\n")) << "the typing was the last change";
             Run(F, "RedoCmd");
             EXPECT_EQ(Memo("Memo1")->GetText(), QStringLiteral("typed\r\n"));
         }},
        {"Preview", [&](TzmoDesignerForm& F) { Run(F, "PreviewCmd"); },
         [&](TzmoDesignerForm&) { EXPECT_EQ(Memo("Memo1")->GetText(), QStringLiteral("typed\r\n")); }},
        {"Open",
         [&](TzmoDesignerForm& F) {
             Driver.ChooseFiles({other});
             Driver.AnswerMessageBoxes({IDNO});
             Run(F, "OpenCmd");
         },
         [&](TzmoDesignerForm&) {
             ASSERT_EQ(Driver.MessageBoxes.size(), 1u) << "the save question";
             EXPECT_EQ(Report->FileName, other);
         }},
        {"New Report",
         [&](TzmoDesignerForm& F) {
             Driver.AnswerMessageBoxes({IDNO});
             Run(F, "NewReportCmd");
         },
         [&](TzmoDesignerForm&) { EXPECT_EQ(Driver.MessageBoxes.size(), 1u) << "the save question"; }},
        {"Alt+X", [&](TzmoDesignerForm&) { Driver.PressKey('X', {ssAlt}); },
         [&](TzmoDesignerForm& F) {
             EXPECT_TRUE(F.GetModified()) << "so closing asks";
             EXPECT_EQ(Memo("Memo1")->GetText(), QStringLiteral("typed\r\n"));
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.Name);
        MakeReport();
        Driver.MessageBoxes.clear();
        Design([&](TzmoDesignerForm& Form) {
            ClosePreviews();
            TypeInPlace(Form, QStringLiteral("typed"));
            route.Route(Form);
            if (std::string(route.Name) != "Ctrl+X")
                EXPECT_FALSE(Form.Workspace()->InplaceMemo->GetVisible());
            route.Check(Form);
            // A press on the page finishes nothing that is gone.
            if (Form.Page)
                Click(Form, Point(300, 300));
            Driver.AnswerMessageBoxes({IDNO});
            Form.Close();
        });
        // The save question came: on closing, or for Open and New Report
        // on replacing the report.
        ASSERT_FALSE(Driver.MessageBoxes.empty());
        EXPECT_TRUE(Driver.MessageBoxes.back().Text.startsWith(QLatin1String("Save changes")));
    }
}

// The end of a preview or of a run makes the report's objects anew: the
// report tree lists the new ones, and a click on a node selects a live
// object that the inspector shows.
TEST_F(DesignerFreedObjects, TheReportTreeListsWhatAPreviewOrARunMade)
{
    const struct {
        const char* Name;
        std::function<void(TzmoDesignerForm&)> Command;
    } commands[] = {
        {"Preview", [](TzmoDesignerForm& F) { Run(F, "PreviewCmd"); }},
        {"Run Script", [](TzmoDesignerForm& F) { F.RunScriptBClick(F.RunScriptB); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.Name);
        Design([&](TzmoDesignerForm& Form) {
            ClosePreviews();
            command.Command(Form);
            TTreeNode* node = NodeNamed(Form, QStringLiteral("Memo2"));
            ASSERT_NE(node, nullptr);
            ClickNode(Form, node);
            ASSERT_EQ(Form.SelectedObjects()->GetCount(), 1);
            EXPECT_EQ(FirstSelected(Form), Memo("Memo2"));
            EXPECT_EQ(Inspector(Form)->ObjectsCB->GetText().left(5), QStringLiteral("Memo2"));
            Form.Close();
        });
    }
}

// After a paste the pasted objects are what every window names: the
// inspector, the report tree and the status bar; a deleted memo leaves
// no place and size in the status bar once the page is selected.
TEST_F(DesignerFreedObjects, EveryWindowNamesTheSelection)
{
    Design([&](TzmoDesignerForm& Form) {
        Click(Form, At(Form, Memo("Memo2")));
        ASSERT_EQ(FirstSelected(Form), Memo("Memo2"));
        EXPECT_FALSE(Form.Status()->SizeText().isEmpty());
        Run(Form, "CopyCmd");
        Run(Form, "PasteCmd");
        Click(Form, Point(400, 60)); // the pasted memo is placed
        ASSERT_EQ(Form.SelectedObjects()->GetCount(), 1);
        auto* pasted = static_cast<TzmoComponent*>(FirstSelected(Form));
        ASSERT_NE(pasted, Memo("Memo2"));
        const String name = pasted->GetName();
        const String place = Form.Status()->PositionText();
        EXPECT_EQ(Inspector(Form)->ObjectsCB->GetText().left(name.size()), name);
        ASSERT_NE(Tree(Form)->Tree->GetSelected(), nullptr);
        EXPECT_EQ(Tree(Form)->Tree->GetSelected()->Text, name);
        EXPECT_TRUE(Form.StatusBar->GetPanels()->Items(2)->GetText().startsWith(name + u':'));

        Run(Form, "DeleteCmd");
        EXPECT_EQ(FirstSelected(Form), Form.Page);
        EXPECT_TRUE(Form.Status()->SizeText().isEmpty()) << "the page has no size there";
        EXPECT_NE(Form.Status()->PositionText(), place);
        EXPECT_FALSE(Form.StatusBar->GetPanels()->Items(2)->GetText().startsWith(name));
        Driver.AnswerMessageBoxes({IDNO});
        Form.Close();
    });
}
