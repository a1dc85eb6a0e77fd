// The designer window played as a person plays it, over a small template:
// two pages with bands, memos, a picture and a subreport. The input is a
// sequence of actions, two bytes each (what, and which or how): clicks on
// objects, on report tree nodes and tabs, the inspector's object list, its
// rows with values in and out of range, and its wheel; every action of the
// window's action list; every key with any modifiers; the buttons of the
// formatting, alignment and standard toolbars; the page popup's entries;
// editing a memo in place; the palette; a mouse held on an object, a
// band's edge or a memo with Alt while the next action is played; a
// debugged run (its script may free objects) with actions played at its
// pauses; and a save and reload that must give the same template back.
// After every action each window's list of report objects must name live
// objects of the report, and the report tree exactly the report's; an
// action at a pause must leave the report as it was, and a run must leave
// the design as it found it. A disagreement aborts.
#include "ActnList.h"
#include "FuzzInput.h"
#include "GuiDriver.h"
#include "Menus.h"
#include "Printers.h"
#include "kv_iinterpreter.h"
#include "zmoClass.h"
#include "zmoDataTree.h"
#include "zmoDesgnCtrls.h"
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
#include <map>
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

// The report as a template, its script the code editor's lines.
QByteArray Saved(TzmoDesignerForm& Form)
{
    // A paused run still uses the report's script.
    if (!Form.Debugging)
        Form.Report->SetScriptText(Form.CodeEditor()->GetLines());
    TMemoryStream stream;
    Form.Report->SaveToStream(&stream);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

// Each object's parent, by their names.
std::map<String, String> Parents(TzmoReport* Report)
{
    std::map<String, String> parents;
    for (TzmoComponent* object : Report->AllObjects())
        parents[object->GetName()] = object->Parent() ? object->Parent()->GetName() : String();
    return parents;
}

class TPlayer {
public:
    TPlayer(TzmoDesignerForm& Form, TActions& Actions) : F(Form), FActions(Actions) {}

    void Play()
    {
        uint8_t what = 0, which = 0;
        while (!Closed() && FActions.Next(what, which))
            Step(what, which);
    }

private:
    enum : uint8_t {
        SelectObject,
        ClickTreeNode,
        PickInspectorEntry,
        TypeInspectorValue,
        ExecuteAction,
        PressKey,
        ClickToolButton,
        PopupEntry,
        BeginInPlace,
        TypeText,
        EndInPlace,
        SwitchTab,
        InsertObject,
        InsertSubreport,
        HoldMouse,
        TurnWheel,
        RunScript,
        SaveAndReload,
        Count
    };

    bool Closed() const { return F.GetModalResult() != mrNone; }

    // One action and the checks after it. While a run is paused nothing
    // may change the report; showing steps leave every parent as it was.
    void Step(uint8_t What, uint8_t Which)
    {
        const bool paused = F.Debugging;
        const uint8_t kind = What % Count;
        const bool shows = kind == ClickTreeNode || kind == PickInspectorEntry || kind == TurnWheel;
        const QByteArray before = paused ? Saved(F) : QByteArray();
        const std::map<String, String> parents = paused || shows ? Parents(F.Report) : std::map<String, String>();
        Act(What, Which);
        CheckWindows(F);
        if (paused && F.Debugging && Saved(F) != before)
            Disagree("a paused run's report", "changed");
        if ((paused || shows) && Parents(F.Report) != parents)
            Disagree("an object", "has another parent after a step that moves nothing");
    }

    void Act(uint8_t What, uint8_t Which)
    {
        try {
            switch (What % Count) {
            case SelectObject: ClickObject(Which, {}); break;
            case ClickTreeNode: ClickNode(Which); break;
            case PickInspectorEntry: PickEntry(Which); break;
            case TypeInspectorValue: TypeValue(Which); break;
            case ExecuteAction: Execute(Which); break;
            // The modifiers come from the high bits of What.
            case PressKey: Driver().PressKey(Which, Modifiers(What)); break;
            case ClickToolButton: ClickButton(Which); break;
            case PopupEntry: ClickPopupEntry(Which); break;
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
            case InsertSubreport: Insert(Which, TzmoSubreport::StaticClass()); break;
            case HoldMouse: Hold(Which); break;
            case TurnWheel: Wheel(Which); break;
            case RunScript: Run(Which); break;
            case SaveAndReload: SaveAndReloadReport(); break;
            }
        } catch (const Exception&) {
            // Refused as the program refuses it; the windows must agree all
            // the same.
        }
        Driver().ProcessEvents();
    }

    static TShiftState Modifiers(uint8_t What)
    {
        const int bits = What / Count;
        TShiftState shift;
        if (bits & 1)
            shift.Include(ssShift);
        if (bits & 2)
            shift.Include(ssCtrl);
        if (bits & 4)
            shift.Include(ssAlt);
        return shift;
    }

    // An action of the window's action list.
    void Execute(uint8_t Which)
    {
        TCustomActionList* list = F.ActionList;
        static_cast<TCustomAction*>(list->Actions(Which % list->ActionCount()))->Execute();
    }

    // A button of the Standard, Text, Frame or Alignment toolbar.
    void ClickButton(uint8_t Which)
    {
        std::vector<TToolButton*> buttons;
        for (TToolBar* bar : {F.StandardTB, F.TextTB, F.FrameTB, F.AlignTB})
            for (Integer i = 0; i < bar->ButtonCount(); ++i)
                if (bar->Buttons(i)->GetEnabled() && bar->Buttons(i)->GetVisible())
                    buttons.push_back(bar->Buttons(i));
        if (buttons.empty())
            return;
        // A button with a menu: one of its entries.
        TToolButton* button = buttons[Which % buttons.size()];
        if (TPopupMenu* menu = button->DropdownMenu) {
            if (menu->GetItems()->Count() > 0)
                menu->GetItems()->Items(Which / 8 % menu->GetItems()->Count())->Click();
        } else {
            button->Click();
        }
    }

    // The page popup as a right click prepares it, and one of its entries.
    void ClickPopupEntry(uint8_t Which)
    {
        if (!F.Page)
            return;
        F.PagePopupPopup();
        std::vector<TMenuItem*> entries;
        TMenuItem* items = F.PagePopup->GetItems();
        for (Integer i = 0; i < items->Count(); ++i)
            if (items->Items(i)->GetEnabled() && items->Items(i)->GetVisible() && items->Items(i)->GetCaption() != "-")
                entries.push_back(items->Items(i));
        if (!entries.empty())
            entries[Which % entries.size()]->Click();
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
    // The mouse held on an object (moved), on a band's bottom edge
    // (moved), on a memo with Alt, or drawing a rubber band, while the
    // next action of the input is played; then moved on and released.
    void Hold(uint8_t Which)
    {
        const std::vector<TzmoComponent*> objects = Clickable();
        if (objects.empty())
            return;
        TzmoComponent* object = objects[Which / 4 % objects.size()];
        TzmoDesignerWorkspace* workspace = F.Workspace();
        const Extended scale = workspace->Scale;
        TPoint at = PointIn(object);
        TShiftState shift;
        switch (Which % 4) {
        case 1: at = Point(at.X, Integer((object->AbsTop() + object->GetHeight()) * scale)); break;
        case 2: shift = {ssAlt}; break;
        case 3: at = Point(at.X, at.Y + 1); shift = {ssCtrl}; break;
        default: break;
        }
        Driver().MouseMove(workspace, at, shift);
        Driver().MouseDown(workspace, at, mbLeft, shift);
        const TPoint to(at.X + Which % 7 * 5, at.Y + Which % 5 * 6);
        Driver().MouseMove(workspace, to, shift + TShiftState{ssLeft});
        uint8_t what = 0, which = 0;
        if (FActions.Next(what, which) && what % Count != HoldMouse)
            Step(what, which);
        if (Closed())
            return;
        Driver().MouseMove(F.Workspace(), Point(to.X + 10, to.Y + 10), {ssLeft});
        Driver().MouseUp(F.Workspace(), Point(to.X + 10, to.Y + 10));
    }
    void Wheel(uint8_t Which)
    {
        TWinControl* over = F.ScrollBox;
        if (Which % 2)
            over = F.Inspector;
        if (over && over->GetVisible())
            Driver().Wheel(over, Point(20, 40), Which & 4 ? 120 : -120);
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
        static const char* const values[] = {"0",   "12", "-3",  "Memo1",  "Page9", "x y",   "",
                                             "[Page#]", "99999", "1e300", "-1e300", "abc", "0,5"};
        auto* inspector = static_cast<TzmoObjectInspector*>(F.Inspector);
        const Integer rows = inspector->Rows.RowCount();
        if (rows == 0)
            return;
        inspector->SetItemIndex(Which % rows);
        if (!inspector->Edit1->GetVisible() || !inspector->Edit1->CanFocus())
            return;
        Driver().Click(inspector->Edit1, Point(2, 2));
        Driver().TypeText(QString::fromLatin1(values[Which / 16 % std::size(values)]));
        // Left typed: the next command applies it.
        if (Which & 8)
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

    // A run with a breakpoint, or stepped from its first line; its script
    // frees the objects of Page2's band when Which says so. At each of its first pauses the next
    // action of the input is played, then the run steps or goes on. The
    // design after the run is the one before it.
    void Run(uint8_t Which)
    {
        if (F.Debugging)
            return;
        if (Which & 8)
            F.CodeEditor()->GetLines()->SetText(
                QStringLiteral("begin\r\n  Memo1.Text := 'a';\r\n  MasterData2.Clear;\r\n  Memo3.Text := 'b';\r\nend."));
        F.EnterCommand(ckShows);
        const QByteArray before = Saved(F);
        F.CodeEditor()->AddBreakpoint(2 + Which % 2, String());
        int pauses = 0;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!F.Paused)
                return;
            ++pauses;
            uint8_t what = 0, which = 0;
            if (pauses <= 3 && FActions.Next(what, which) && what % Count != RunScript && what % Count != HoldMouse)
                Step(what, which);
            if (!F.Paused)
                return;
            if (pauses < 3)
                F.RunScriptBClick(F.StepScriptB);
            else if (pauses == 3)
                F.RunScriptBClick(F.RunScriptB);
            else
                F.StopScriptBClick();
        });
        timer.start();
        F.RunScriptBClick(Which % 4 == 3 ? F.StepScriptB : F.RunScriptB);
        timer.stop();
        F.CodeEditor()->DeleteBreakpoint(2 + Which % 2);
        if (Saved(F) != before)
            Disagree("the design after a run", "is not the one before it");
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
        static_cast<TCustomAction*>(F.FindComponent(QStringLiteral("SaveAsCmd")))->Execute();
        if (!QFile::exists(first))
            return;
        Driver().ChooseFiles({first});
        static_cast<TCustomAction*>(F.FindComponent(QStringLiteral("OpenCmd")))->Execute();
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
    driver.ForgetRecords();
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
