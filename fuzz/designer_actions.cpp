// The designer window played as a person plays it, over a small template:
// two pages with bands, memos, a picture and a subreport. The input is a
// sequence of actions, two bytes each (what, and which or how): clicks on
// objects, on report tree nodes and tabs, the inspector's object list and
// its rows, the edit commands, editing a memo in place, the palette,
// alignment, grouping, a preview, a debugged run with an action taken
// while it is paused, and a save and reload that must give the same
// template back. After every action each window's list of report objects
// must name live objects of the report, and the report tree exactly the
// report's; a disagreement aborts.
#include "ActnList.h"
#include "FuzzInput.h"
#include "GuiDriver.h"
#include "Printers.h"
#include "kv_iinterpreter.h"
#include "zmoClass.h"
#include "zmoDataTree.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoInsp.h"
#include "zmoObjectRegistry.h"
#include "zmoPrinter.h"
#include "zmoReportLibrary.h"
#include "zmoReportTree.h"
#include "zmoUnicodeCtrls.h"

#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <unordered_set>

namespace {

TGuiDriver& Driver()
{
    static TGuiDriver* driver = [] {
        StartApplication();
        static const QTemporaryDir config;
        SetUserConfigDirForTesting(config.path());
        auto* made = new TGuiDriver;
        kvscriptInitialization();
        InitializeReportLibrary();
        SetPrinterDevicesForTesting([] { return TPrinterDeviceList{}; });
        zmoFreePrinters();
        return made;
    }();
    return *driver;
}

const QTemporaryDir& Folder()
{
    static const QTemporaryDir folder;
    return folder;
}

TzmoMemoView* AddMemo(TzmoComponent* Parent, const char* Name, Extended Left, Extended Top, const char* Text)
{
    auto* memo = new TzmoMemoView(Parent);
    memo->SetName(QString::fromLatin1(Name));
    memo->SetBounds(Left, Top, 100, 20);
    memo->SetText(QString::fromLatin1(Text));
    return memo;
}

template <class T>
T* AddBand(TzmoComponent* Page, const char* Name, Extended Top, Extended Height)
{
    auto* band = new T(Page);
    band->SetName(QString::fromLatin1(Name));
    band->SetBounds(0, Top, 700, Height);
    return band;
}

// The data page; Page1 with a title and a data band holding memos, a
// picture and a subreport whose page is Page2, which holds a band and a
// memo; a script of two statements.
std::unique_ptr<TzmoReport> MakeTemplate()
{
    auto report = std::make_unique<TzmoReport>(nullptr);
    report->GetEngineOptions()->NewSilentMode = simSilent;
    // The report is prepared before its preview opens, inside the command.
    report->OldStyleProgress = true;
    (new TzmoDataPage(report.get()))->SetName(QStringLiteral("Data"));
    auto* page1 = new TzmoReportPage(report.get());
    page1->SetName(QStringLiteral("Page1"));
    page1->SetDefaults();
    auto* title = AddBand<TzmoReportTitle>(page1, "ReportTitle1", 20, 40);
    AddMemo(title, "Memo1", 10, 5, "Title");
    auto* data = AddBand<TzmoMasterData>(page1, "MasterData1", 100, 120);
    AddMemo(data, "Memo2", 10, 10, "[Page#]");
    AddMemo(data, "Memo3", 120, 10, "text");
    auto* picture = new TzmoPictureView(data);
    picture->SetName(QStringLiteral("Picture1"));
    picture->SetBounds(240, 10, 40, 40);
    auto* subreport = new TzmoSubreport(data);
    subreport->SetName(QStringLiteral("Subreport1"));
    subreport->SetBounds(300, 10, 200, 60);
    auto* page2 = new TzmoReportPage(report.get());
    page2->SetName(QStringLiteral("Page2"));
    page2->SetDefaults();
    subreport->SetPage(page2);
    AddMemo(AddBand<TzmoMasterData>(page2, "MasterData2", 20, 60), "Memo4", 10, 10, "sub");
    report->GetScriptText()->SetText(QStringLiteral("begin\r\n  Memo1.Text := 'a';\r\n  Memo3.Text := 'b';\r\nend."));
    return report;
}

[[noreturn]] void Disagree(const char* Window, const char* What)
{
    std::fprintf(stderr, "designer_actions: %s %s\n", Window, What);
    std::abort();
}

// The objects the report tree lists, as it lists them: the report and
// each object's children, a data page only its dialog components.
void Listed(TzmoComponent* Object, std::unordered_set<const void*>& Into)
{
    Into.insert(Object);
    const bool dataPage = ObjectCast<TzmoDataPage>(Object) != nullptr;
    for (TzmoComponent* child : Object->Objects())
        if (!dataPage || ObjectCast<TzmoDialogComponent>(child))
            Listed(child, Into);
}

// Every window's report objects are live objects of the report, and the
// report tree lists exactly the report's.
void CheckWindows(TzmoDesignerForm& Form)
{
    TzmoReport* report = Form.Report;
    std::unordered_set<const void*> live{report};
    for (TzmoComponent* object : report->AllObjects())
        live.insert(object);
    const auto need = [&](const void* Object, const char* Window) {
        if (!live.count(Object))
            Disagree(Window, "holds an object that is not in the report");
    };
    for (Integer i = 0; i < Form.Objects()->GetCount(); ++i)
        need(Form.Objects()->GetItems(i), "the designer's object list");
    for (Integer i = 0; i < Form.SelectedObjects()->GetCount(); ++i)
        need(Form.SelectedObjects()->GetItems(i), "the selection");
    if (Form.Page) {
        need(Form.Page, "the shown page");
        if (Form.Workspace()->Page != Form.Page)
            Disagree("the workspace", "shows another page than the designer");
    }
    TzmoDesignerWorkspace* workspace = Form.Workspace();
    if (workspace->InplaceMemo->GetVisible() && !workspace->InplaceMemo->MemoView())
        Disagree("the edit in place", "is open over no memo");
    if (auto* inspector = static_cast<TzmoObjectInspector*>(Form.Inspector)) {
        TStrings* entries = inspector->ObjectsCB->GetItems();
        for (Integer i = 0; i < entries->GetCount(); ++i)
            need(entries->GetObjects(i), "the inspector's object list");
    }
    if (auto* tree = static_cast<TzmoReportTreeForm*>(Form.ReportTree)) {
        std::unordered_set<const void*> expected;
        Listed(report, expected);
        TTreeNodes* nodes = tree->Tree->Items();
        std::unordered_set<const void*> shown;
        for (Integer i = 0; i < nodes->Count(); ++i)
            shown.insert(nodes->Item(i)->Data);
        if (shown != expected)
            Disagree("the report tree", "lists other objects than the report's");
    }
    if (auto* dataTree = static_cast<TzmoDataTreeForm*>(Form.DataTree)) {
        TTreeNode* root = dataTree->DataTree->Items()->GetFirstNode();
        for (Integer i = 0; root && i < root->Count(); ++i)
            need(root->Item(i)->Data, "the data tree");
    }
}

// Reads the input two bytes at a time.
class TActions {
public:
    TActions(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
    bool Next(uint8_t& What, uint8_t& Which)
    {
        if (FAt + 2 > FSize || FCount == MaxActions)
            return false;
        What = FData[FAt];
        Which = FData[FAt + 1];
        FAt += 2;
        ++FCount;
        return true;
    }

private:
    // Keeps every input short enough to run in a few seconds.
    static constexpr int MaxActions = 40;
    const uint8_t* FData;
    size_t FSize;
    size_t FAt = 0;
    int FCount = 0;
};

class TPlayer {
public:
    TPlayer(TzmoDesignerForm& Form, TActions& Actions) : F(Form), FActions(Actions) {}

    void Play()
    {
        uint8_t what = 0, which = 0;
        while (FActions.Next(what, which)) {
            Act(what, which);
            CheckWindows(F);
        }
    }

private:
    enum : uint8_t {
        SelectObject,
        ClickTreeNode,
        PickInspectorEntry,
        TypeInspectorValue,
        Delete,
        Cut,
        Copy,
        Paste,
        Undo,
        Redo,
        BeginInPlace,
        TypeText,
        EndInPlace,
        SwitchTab,
        InsertObject,
        NewPage,
        InsertSubreport,
        Align,
        Group,
        Preview,
        RunScript,
        SaveAndReload,
        Count
    };

    void Act(uint8_t What, uint8_t Which)
    {
        try {
            switch (What % Count) {
            case SelectObject: ClickObject(Which, {}); break;
            case ClickTreeNode: ClickNode(Which); break;
            case PickInspectorEntry: PickEntry(Which); break;
            case TypeInspectorValue: TypeValue(Which); break;
            case Delete: Execute("DeleteCmd"); break;
            case Cut: Execute("CutCmd"); break;
            case Copy: Execute("CopyCmd"); break;
            case Paste:
                Execute("PasteCmd");
                ClickPage(Which);
                break;
            case Undo: Execute("UndoCmd"); break;
            case Redo: Execute("RedoCmd"); break;
            case BeginInPlace: ClickObject(Which, {ssAlt}); break;
            case TypeText: Type(Which); break;
            case EndInPlace:
                if (Which % 2)
                    Driver().PressKey(VK_ESCAPE);
                else
                    ClickPage(Which);
                break;
            case SwitchTab: ClickTab(Which); break;
            case InsertObject: Insert(Which, nullptr); break;
            case NewPage: Execute("NewPageCmd"); break;
            case InsertSubreport: Insert(Which, TzmoSubreport::StaticClass()); break;
            case Align: ClickAlignButton(Which); break;
            case Group: Execute(Which % 2 ? "UngroupCmd" : "GroupCmd"); break;
            case Preview: Execute("PreviewCmd"); break;
            case RunScript: Run(Which); break;
            case SaveAndReload: SaveAndReloadReport(); break;
            }
        } catch (const Exception&) {
            // Refused as the program refuses it; the windows must agree all
            // the same.
        }
        Driver().ProcessEvents();
    }

    void Execute(const char* Action)
    {
        static_cast<TCustomAction*>(F.FindComponent(QString::fromLatin1(Action)))->Execute();
    }

    // Objects of the shown page that a click can reach: views and bands.
    std::vector<TzmoComponent*> Clickable() const
    {
        std::vector<TzmoComponent*> objects;
        if (!ObjectCast<TzmoReportPage>(F.Page))
            return objects;
        for (TzmoComponent* object : F.Page->AllObjects())
            if (ObjectCast<TzmoView>(object) || ObjectCast<TzmoBand>(object))
                objects.push_back(object);
        return objects;
    }
    TPoint PointIn(TzmoComponent* Object) const
    {
        const Extended scale = F.Workspace()->Scale;
        return Point(Integer((Object->AbsLeft() + 3) * scale), Integer((Object->AbsTop() + 3) * scale));
    }
    void Click(TWinControl* Control, const TPoint& P, TShiftState Shift = {})
    {
        Driver().MouseMove(Control, P, Shift);
        Driver().MouseDown(Control, P, mbLeft, Shift);
        Driver().MouseUp(Control, P, mbLeft, Shift);
    }
    void ClickObject(uint8_t Which, TShiftState Shift)
    {
        const std::vector<TzmoComponent*> objects = Clickable();
        if (!objects.empty())
            Click(F.Workspace(), PointIn(objects[Which % objects.size()]), Shift);
    }
    // A press on the page where Which says: on nothing, or on an object.
    void ClickPage(uint8_t Which)
    {
        if (F.Page)
            Click(F.Workspace(), Point(Which * 3 % 700, Which * 7 % 900));
    }
    void ClickNode(uint8_t Which)
    {
        auto* tree = static_cast<TzmoReportTreeForm*>(F.ReportTree);
        TTreeNodes* nodes = tree->Tree->Items();
        if (nodes->Count() == 0)
            return;
        TTreeNode* node = nodes->Item(Which % nodes->Count());
        tree->Tree->SetTopItem(node);
        const TRect r = tree->Tree->NodeRect(node, true);
        Driver().Click(tree->Tree, Point(r.Left + 2, (r.Top + r.Bottom) / 2));
    }
    void PickEntry(uint8_t Which)
    {
        auto* inspector = static_cast<TzmoObjectInspector*>(F.Inspector);
        TComboBox* box = inspector->ObjectsCB;
        const Integer count = box->GetItems()->GetCount();
        if (count == 0)
            return;
        box->SetItemIndex(Which % count);
        box->OnClick(box);
    }
    void TypeValue(uint8_t Which)
    {
        static const char* const values[] = {"0", "12", "-3", "Memo1", "Page9", "x y", "", "[Page#]", "99999"};
        auto* inspector = static_cast<TzmoObjectInspector*>(F.Inspector);
        const Integer rows = inspector->Rows.RowCount();
        if (rows == 0)
            return;
        inspector->SetItemIndex(Which % rows);
        if (!inspector->Edit1->GetVisible() || !inspector->Edit1->CanFocus())
            return;
        Driver().Click(inspector->Edit1, Point(2, 2));
        Driver().TypeText(QString::fromLatin1(values[Which / 16 % std::size(values)]));
        Driver().PressKey(VK_RETURN);
    }
    void Type(uint8_t Which)
    {
        static const char16_t* const texts[] = {u"a", u"合计", u"[Page#]", u"x y"};
        if (Which % 5 == 4)
            Driver().PressKey(VK_RETURN);
        else
            Driver().TypeText(String::fromUtf16(texts[Which % 5]));
    }
    void ClickTab(uint8_t Which)
    {
        auto* bar = static_cast<QTabBar*>(F.TabControl->Widget());
        if (bar->count() == 0)
            return;
        const QRect r = bar->tabRect(Which % bar->count());
        Driver().Click(F.TabControl, Point(r.center().x(), r.center().y()));
    }
    // The palette's button of an object class shown for the page, then
    // the object drawn on the page.
    void Insert(uint8_t Which, TClass Class)
    {
        std::vector<TToolButton*> buttons;
        for (Integer i = 0; i < F.ObjectsTB1->ButtonCount(); ++i) {
            TToolButton* button = F.ObjectsTB1->Buttons(i);
            if (!button->GetVisible() || button->GetTag() == 1000)
                continue;
            const TzmoObjectItem* item = zmoObjects()->Items(button->GetTag());
            if (item->ClassRef && (!Class || item->ClassRef == Class))
                buttons.push_back(button);
        }
        if (buttons.empty() || !F.Page)
            return;
        Driver().Click(buttons[Which % buttons.size()], Point(5, 5));
        const TPoint from(Which % 8 * 40 + 10, Which / 8 % 8 * 30 + 30);
        TzmoDesignerWorkspace* workspace = F.Workspace();
        Driver().MouseMove(workspace, from);
        Driver().MouseDown(workspace, from);
        Driver().MouseMove(workspace, Point(from.X + 60, from.Y + 20), {ssLeft});
        Driver().MouseUp(workspace, Point(from.X + 60, from.Y + 20));
    }
    void ClickAlignButton(uint8_t Which)
    {
        const Integer count = F.AlignTB->ButtonCount();
        if (count > 0)
            F.AlignTB->Buttons(Which % count)->Click();
    }

    // A run with a breakpoint: at the first pause the next action of the
    // input is played, then a step, then the run goes on to its end.
    void Run(uint8_t Which)
    {
        if (F.Debugging)
            return;
        F.CodeEditor()->AddBreakpoint(2 + Which % 2, String());
        int pauses = 0;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!F.Paused)
                return;
            ++pauses;
            uint8_t what = 0, which = 0;
            if (pauses == 1 && FActions.Next(what, which) && what % Count != RunScript) {
                Act(what, which);
                CheckWindows(F);
            }
            if (!F.Paused)
                return;
            if (pauses == 1)
                F.RunScriptBClick(F.StepScriptB);
            else if (pauses == 2)
                F.RunScriptBClick(F.RunScriptB);
            else
                F.StopScriptBClick();
        });
        timer.start();
        F.RunScriptBClick(Which % 4 == 3 ? F.StepScriptB : F.RunScriptB);
        timer.stop();
        F.CodeEditor()->DeleteBreakpoint(2 + Which % 2);
    }

    // Saved through Save As and opened again, the template saves the same.
    void SaveAndReloadReport()
    {
        if (!F.ChangesAllowed())
            return;
        const String first = Folder().filePath(QStringLiteral("first.zmt"));
        const String second = Folder().filePath(QStringLiteral("second.zmt"));
        QFile::remove(first);
        Driver().ChooseFiles({first});
        Execute("SaveAsCmd");
        if (!QFile::exists(first))
            return;
        Driver().ChooseFiles({first});
        Execute("OpenCmd");
        F.Report->SaveToFile(second);
        QFile a(first), b(second);
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
            Disagree("the reloaded report", "saves other than the one saved");
    }

    TzmoDesignerForm& F;
    TActions& FActions;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TGuiDriver& driver = Driver();
    driver.MessageBoxes.clear();
    driver.ModalCaptions.clear();
    driver.Exceptions.clear();
    driver.Dialogs.clear();
    driver.TakeAlarms();
    driver.ChooseFiles({});
    std::unique_ptr<TzmoReport> report = MakeTemplate();
    TActions actions(data, size);
    driver.OnModal([&](TCustomForm& Form) {
        auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form);
        if (!designer) {
            // The preview and the dialogs close at once.
            Form.SetModalResult(mrCancel);
            return;
        }
        CheckWindows(*designer);
        TPlayer(*designer, actions).Play();
        // The save question takes its default answer, as every other box.
        designer->Close();
    });
    report->DesignReport();
    driver.OnModal(nullptr);
    return 0;
}
