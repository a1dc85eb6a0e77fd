// Every command of the designer passes one gate: a held mouse operation
// ends where the pointer is, an edit in place is finished and the
// inspector's typed value applied first, and nothing changes the report
// while a run is paused; the run's end gives back the design it found.
#include "DesignerFixture.h"
#include "ActnList.h"
#include "Menus.h"
#include "zmoClassBands.h"
#include "zmoClassMemo.h"
#include "zmoDesgnWorkspace.h"
#include "zmoInsp.h"
#include "zmoReportTree.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

struct TKey {
    Word Key;
    TShiftState Shift;
};

class DesignerGate : public DesignerFixture {
protected:
    // Page1: a page header with Memo3, a data band with Memo1 and Memo2, a
    // page footer with Memo4.
    void SetUp() override
    {
        DesignerFixture::SetUp();
        // Made after the script library is up, so that its script runs.
        Report = std::make_unique<TzmoReport>(nullptr);
        Report->GetEngineOptions()->NewSilentMode = simSilent;
        Report->OldStyleProgress = true;
        (new TzmoDataPage(Report.get()))->SetName(QStringLiteral("Data"));
        auto* page = new TzmoReportPage(Report.get());
        page->SetName(QStringLiteral("Page1"));
        page->SetDefaults();
        AddMemo(AddBand<TzmoPageHeader>(page, "PageHeader1", 20), "Memo3", 10);
        auto* data = AddBand<TzmoMasterData>(page, "MasterData1", 100);
        AddMemo(data, "Memo1", 10);
        AddMemo(data, "Memo2", 200);
        AddMemo(AddBand<TzmoPageFooter>(page, "PageFooter1", 300), "Memo4", 10);
        SetScript("begin\r\n  Memo1.Text := 'a';\r\n  Memo1.Text := 'b';\r\nend.");
    }
    void SetScript(const char* Text) { Report->GetScriptText()->SetText(QString::fromLatin1(Text)); }
    template <class T>
    static TzmoBand* AddBand(TzmoReportPage* Page, const char* Name, Extended Top)
    {
        auto* band = new T(Page);
        band->SetName(QString::fromLatin1(Name));
        band->SetBounds(0, Top, 700, 60);
        return band;
    }
    static void AddMemo(TzmoComponent* Band, const char* Name, Extended Left)
    {
        auto* memo = new TzmoMemoView(Band);
        memo->SetName(QString::fromLatin1(Name));
        memo->SetBounds(Left, 10, 100, 20);
        memo->SetText(QString::fromLatin1(Name));
    }
    TzmoComponent* Named(const char* Name) const { return Report->FindObject(QString::fromLatin1(Name)); }
    // The report as a template; the code editor's lines are its script.
    // The time of the last save is left out.
    static QByteArray Saved(TzmoDesignerForm& Form)
    {
        // A paused run still uses the report's script.
        if (!Form.Debugging)
            Form.Report->SetScriptText(Form.CodeEditor()->GetLines());
        TMemoryStream stream;
        Form.Report->SaveToStream(&stream);
        const QByteArray saved(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
        return QString::fromUtf8(saved).remove(QRegularExpression(QStringLiteral(" ReportOptions.LastChange=\"[^\"]*\""))).toUtf8();
    }
    // Every action a person reaches, but those that leave the window or
    // open another program.
    static std::vector<TCustomAction*> Actions(TzmoDesignerForm& Form)
    {
        std::vector<TCustomAction*> actions;
        for (Integer i = 0; i < Form.ActionList->ActionCount(); ++i) {
            auto* action = static_cast<TCustomAction*>(Form.ActionList->Actions(i));
            if (action->GetName() != QStringLiteral("ExitCmd") && action->GetName() != QStringLiteral("HelpContentsCmd"))
                actions.push_back(action);
        }
        return actions;
    }
    // The keys the window and its workspace handle: the actions' short
    // cuts, the window's own keys and the workspace's.
    static std::vector<TKey> Keys(TzmoDesignerForm& Form)
    {
        std::vector<TKey> keys;
        for (TCustomAction* action : Actions(Form))
            if (const TShortCut shortCut = action->GetShortCut()) {
                Word key = 0;
                TShiftState shift;
                ShortCutToKey(shortCut, key, shift);
                keys.push_back({key, shift});
            }
        const std::vector<TKey> own = {
            {VK_INSERT, {ssShift}}, {VK_INSERT, {ssCtrl}}, {VK_DELETE, {ssShift}}, {'E', {ssCtrl}},
            {VK_F4, {}},            {VK_F5, {}},           {VK_F2, {ssCtrl}},      {VK_F7, {ssCtrl}},
            {VK_F9, {}},            {VK_F7, {}},           {VK_F8, {}},            {VK_DELETE, {}},
            {VK_RETURN, {}},        {VK_TAB, {}},          {VK_RIGHT, {}},         {VK_RIGHT, {ssCtrl}},
            {VK_DOWN, {ssShift}},   {VK_DOWN, {ssAlt}},    {VK_LEFT, {ssCtrl, ssShift}},
        };
        keys.insert(keys.end(), own.begin(), own.end());
        return keys;
    }
    // Where two saved forms part, with some text around.
    static std::string Difference(const QByteArray& A, const QByteArray& B)
    {
        qsizetype at = 0;
        while (at < A.size() && at < B.size() && A[at] == B[at])
            ++at;
        const qsizetype from = std::max<qsizetype>(0, at - 60);
        return (A.mid(from, 160) + "\n  against\n" + B.mid(from, 160)).toStdString();
    }
    static TPoint At(TzmoDesignerForm& Form, TzmoComponent* Object)
    {
        const Extended scale = Form.Workspace()->Scale;
        return Point(Integer((Object->AbsLeft() + 5) * scale), Integer((Object->AbsTop() + 5) * scale));
    }
    void Click(TzmoDesignerForm& Form, const TPoint& P)
    {
        Driver.MouseMove(Form.Workspace(), P);
        Driver.MouseDown(Form.Workspace(), P);
        Driver.MouseUp(Form.Workspace(), P);
    }
    // The report as Opened holds it on its page, Memo2 on the clipboard,
    // Memo1 selected after one recorded change, so that Undo, Save and
    // Paste are offered.
    void Reopen(TzmoDesignerForm& Form, TMemoryStream& Opened)
    {
        Form.Lock();
        Opened.SetPosition(0);
        Report->LoadFromStream(&Opened);
        Form.ReloadReport();
        Form.SetPage(Report->Pages(1));
        Click(Form, At(Form, Named("Memo2")));
        static_cast<TCustomAction*>(Form.FindComponent(QStringLiteral("CopyCmd")))->Execute();
        const TPoint p = At(Form, Named("Memo1"));
        Driver.MouseMove(Form.Workspace(), p);
        Driver.MouseDown(Form.Workspace(), p);
        Driver.MouseMove(Form.Workspace(), Point(p.X + 8, p.Y), {ssLeft});
        Driver.MouseUp(Form.Workspace(), Point(p.X + 8, p.Y));
    }
};

// Acts at the first pause of a run started by Start (Trace Into: at its
// first line), then lets the run go on.
void AtFirstPause(TzmoDesignerForm& Form, std::function<void()> Act, TToolButton* Start = nullptr)
{
    bool acted = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!Form.Paused)
            return;
        if (!acted) {
            acted = true;
            Act();
        }
        if (Form.Paused)
            Form.RunScriptBClick(Form.RunScriptB);
    });
    timer.start();
    Form.RunScriptBClick(Start ? Start : Form.StepScriptB);
    EXPECT_TRUE(acted);
}

// A mouse operation a person holds: pressed and moved, not yet released.
struct THold {
    const char* Name;
    std::function<TPoint(TzmoDesignerForm&)> Press;
};

} // namespace

// While a run is paused, every action, every key and the toolbars'
// formatting and arranging refuse to change the report, Edit... too; the
// run's end gives back the design as it was before the run, and the undo
// list holds no state of the run.
TEST_F(DesignerGate, APausedRunRefusesEveryChangeAndItsEndKeepsTheDesign)
{
    Design([&](TzmoDesignerForm& Form) {
        Click(Form, At(Form, Named("Memo1")));
        const QByteArray before = Saved(Form);
        const Integer undoStates = Form.UndoBuffer()->UndoCount();
        std::vector<String> changed;
        AtFirstPause(Form, [&] {
            const QByteArray atPause = Saved(Form);
            const auto check = [&](const String& What) {
                Driver.ProcessEvents();
                if (Saved(Form) != atPause)
                    changed.push_back(What);
            };
            for (TCustomAction* action : Actions(Form)) {
                action->Execute();
                check(action->GetName());
            }
            // A button with a menu runs its entries.
            for (TToolBar* bar : {Form.TextTB, Form.FrameTB, Form.AlignTB})
                for (Integer i = 0; i < bar->ButtonCount(); ++i) {
                    TToolButton* button = bar->Buttons(i);
                    if (TPopupMenu* menu = button->DropdownMenu)
                        for (Integer n = 0; n < menu->GetItems()->Count(); ++n)
                            menu->GetItems()->Items(n)->Click();
                    else
                        button->Click();
                    check(button->GetName());
                }
            for (const TKey& key : Keys(Form)) {
                Driver.PressKey(key.Key, key.Shift);
                check(QStringLiteral("key %1").arg(key.Key));
            }
        });
        EXPECT_EQ(changed, std::vector<String>{});
        EXPECT_FALSE(Form.Debugging);
        EXPECT_EQ(Saved(Form), before) << "the run leaves the design as it found it";
        EXPECT_EQ(Form.UndoBuffer()->UndoCount(), undoStates);
    });
}

// A key pressed while the mouse holds a drag, a band's edge or an Alt
// press ends that first, where the pointer is: the report becomes what the
// release and then the key make of it.
TEST_F(DesignerGate, AKeyDuringAHeldMouseActsAfterTheRelease)
{
    const THold holds[] = {
        {"drag",
         [this](TzmoDesignerForm& Form) {
             const TPoint p = At(Form, Named("Memo1"));
             Driver.MouseDown(Form.Workspace(), p);
             const TPoint to(p.X + 40, p.Y + 30);
             Driver.MouseMove(Form.Workspace(), to, {ssLeft});
             return to;
         }},
        {"band edge",
         [this](TzmoDesignerForm& Form) {
             TzmoComponent* band = Named("MasterData1");
             const Extended scale = Form.Workspace()->Scale;
             const TPoint edge(Integer(400 * scale), Integer((band->AbsTop() + band->GetHeight()) * scale));
             Driver.MouseMove(Form.Workspace(), edge);
             Driver.MouseDown(Form.Workspace(), edge);
             const TPoint to(edge.X, edge.Y + 30);
             Driver.MouseMove(Form.Workspace(), to, {ssLeft});
             return to;
         }},
        {"Alt press",
         [this](TzmoDesignerForm& Form) {
             const TPoint p = At(Form, Named("Memo1"));
             Driver.MouseMove(Form.Workspace(), p, {ssAlt});
             Driver.MouseDown(Form.Workspace(), p, mbLeft, {ssAlt});
             return p;
         }},
    };
    Design([&](TzmoDesignerForm& Form) {
        TMemoryStream opened;
        Report->SaveToStream(&opened);
        const auto reset = [&] { Reopen(Form, opened); };
        for (const THold& hold : holds)
            for (const TKey& key : Keys(Form)) {
                reset();
                const TPoint at = hold.Press(Form);
                Driver.PressKey(key.Key, key.Shift);
                Driver.MouseUp(Form.Workspace(), at);
                Driver.ProcessEvents();
                const QByteArray held = Saved(Form);
                reset();
                hold.Press(Form);
                Driver.MouseUp(Form.Workspace(), at);
                // An edit the release opened is finished, and the page
                // hears the keys again.
                Form.EndInplaceEdit();
                Click(Form, At(Form, Named("Memo1")));
                Driver.PressKey(key.Key, key.Shift);
                // Pasted objects follow the mouse until it lets go.
                Driver.MouseUp(Form.Workspace(), at);
                Driver.ProcessEvents();
                const QByteArray released = Saved(Form);
                EXPECT_TRUE(held == released) << hold.Name << ", key " << key.Key << ": " << Difference(held, released);
            }
    });
}

// A command while a memo is edited in place takes the memo with its typed
// text: the edit is finished first.
TEST_F(DesignerGate, ACommandDuringAnEditInPlaceTakesTheTypedText)
{
    Design([&](TzmoDesignerForm& Form) {
        TMemoryStream opened;
        Report->SaveToStream(&opened);
        const auto reset = [&] {
            Reopen(Form, opened);
            const TPoint p = At(Form, Named("Memo1"));
            Driver.MouseMove(Form.Workspace(), p, {ssAlt});
            Driver.MouseDown(Form.Workspace(), p, mbLeft, {ssAlt});
            Driver.MouseUp(Form.Workspace(), p, mbLeft, {ssAlt});
            ASSERT_TRUE(Form.Workspace()->InplaceMemo->GetVisible());
            Driver.Click(Form.Workspace()->InplaceMemo, Point(2, 2));
            Driver.TypeText(QStringLiteral("typed"));
        };
        const auto compare = [&](const String& What, const std::function<void()>& Command) {
            reset();
            Command();
            Driver.ProcessEvents();
            const QByteArray editing = Saved(Form);
            reset();
            Form.EndInplaceEdit();
            Command();
            Driver.ProcessEvents();
            const QByteArray finished = Saved(Form);
            EXPECT_TRUE(editing == finished) << What.toStdString() << ": " << Difference(editing, finished);
        };
        for (TCustomAction* action : Actions(Form))
            compare(action->GetName(), [action] { action->Execute(); });
        for (const TKey key : std::vector<TKey>{{VK_DELETE, {ssShift}}, {VK_INSERT, {ssCtrl}}, {VK_INSERT, {ssShift}}})
            compare(QStringLiteral("key %1").arg(key.Key), [&] { Driver.PressKey(key.Key, key.Shift); });
    });
}

// A value typed in the inspector is applied before a run locks the
// inspector: F9 and the Run button keep it.
TEST_F(DesignerGate, ARunKeepsTheInspectorsTypedValue)
{
    Design([&](TzmoDesignerForm& Form) {
        auto* inspector = static_cast<TzmoObjectInspector*>(Form.Inspector);
        for (const auto& [name, run] : std::vector<std::pair<const char*, std::function<void()>>>{
                 {"F9", [&] { Driver.PressKey(VK_F9); }},
                 {"Run", [&] { Form.RunScriptB->Click(); }}}) {
            Click(Form, At(Form, Named("Memo1")));
            Integer row = -1;
            for (Integer i = 0; i < inspector->Rows.RowCount(); ++i)
                if (inspector->Rows.GetRowName(i) == QStringLiteral("Left"))
                    row = i;
            ASSERT_GE(row, 0);
            inspector->SetItemIndex(row);
            Driver.Click(inspector->Edit1, Point(2, 2));
            Driver.PressKey(VK_END);
            Driver.PressKey(VK_BACK);
            Driver.TypeText(QStringLiteral("7"));
            const String typed = inspector->Edit1->GetText();
            run();
            Driver.ProcessEvents();
            Click(Form, At(Form, Named("Memo1")));
            inspector->SetItemIndex(row);
            EXPECT_EQ(inspector->Edit1->GetText(), typed) << name;
        }
    });
}

// A script that frees an object: at the pause it is gone from every list
// of the designer, and a click in the report tree reads none of it; the
// run's end brings it back.
TEST_F(DesignerGate, APauseListsNoObjectTheScriptFreed)
{
    SetScript("begin\r\n  PageFooter1.Clear;\r\n  Memo1.Text := 'b';\r\nend.");
    Design([&](TzmoDesignerForm& Form) {
        Click(Form, At(Form, Named("Memo4")));
        const QByteArray before = Saved(Form);
        Form.CodeEditor()->AddBreakpoint(3, String());
        auto* tree = static_cast<TzmoReportTreeForm*>(Form.ReportTree);
        bool listed = true;
        AtFirstPause(Form, [&] {
            ASSERT_EQ(Named("Memo4"), nullptr) << "freed by the script";
            listed = false;
            for (TList* list : {Form.Objects(), Form.SelectedObjects()})
                for (Integer i = 0; i < list->GetCount(); ++i) {
                    auto* object = static_cast<TzmoComponent*>(list->GetItems(i));
                    listed = listed || (object != Report.get() && !Report->FindObject(object->GetName()));
                }
            TTreeNodes* nodes = tree->Tree->Items();
            for (Integer i = 0; i < nodes->Count(); ++i) {
                TTreeNode* node = nodes->Item(i);
                tree->Tree->SetTopItem(node);
                const TRect r = tree->Tree->NodeRect(node, true);
                Driver.Click(tree->Tree, Point(r.Left + 2, (r.Top + r.Bottom) / 2));
            }
        }, Form.RunScriptB);
        EXPECT_FALSE(listed);
        EXPECT_NE(Named("Memo4"), nullptr);
        EXPECT_EQ(Saved(Form), before);
    });
}


