// A data grid played by a person's hands and by a library user's code, over
// an in-memory table grouped by a column with a group footer, with the
// filter row, the row panel, column selections and the find dialog shown
// modeless. The input is a sequence of actions, an operation byte and its
// arguments:
//   a key: any virtual key with any of Shift, Ctrl and Alt;
//   a typed character; mouse presses, moves, releases, clicks, double and
//   right clicks and the wheel at points of the grid (in 256ths of it),
//   and clicks at points of the open filter drop-down and find dialog;
//   the grid's edit actions; time passing;
//   the program's steps: a column deleted, hidden or shown, Columns
//   assigned, the table reopened, refreshed or edited, grouping, its
//   levels and footers, the row panel and the filter row switched, the
//   find dialog shown or searching; and the same steps armed to run inside
//   the next OnCellClick, OnTitleBtnClick or OnDrawColumnCell.
// A menu takes the next byte as its item or none, a modal form the next
// byte as the number of actions played inside it, then OK or Cancel.
// After every action the grid paints, and its rows must be the table's:
// grouped, each record is one data row of the group tree and every row
// shown is a node of the tree; else one row per record. The sanitizers
// see anything freed that is touched.
#include "FuzzInput.h"
#include "FuzzMenus.h"

#include "DBGridFilterDropDownFormsQz.h"
#include "DBGridQz.h"
#include "DBGridQzFindDlgs.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzSimpleFilterDlg.h"
#include "DbUtilsQz.h"
#include "DemoMemTable.h"
#include "GridLibraryQz.h"
#include "GuiDriver.h"
#include "Menus.h"
#include "StdActns.h"

#include <QApplication>
#include <QMenu>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Keeps each input quick; longer routes come from the corpus growing.
constexpr int MaxActions = 80;

// The demo's in-memory table, which also tells its grids of every record
// posted or deleted through it, and of a new filter as a change of all.
class TGridActionsTable : public TDemoMemTable {
public:
    explicit TGridActionsTable(TComponent* AOwner) : TDemoMemTable(AOwner)
    {
        BeforePost = [this](TDataSet*) { FInserting = GetState() == dsInsert; };
        AfterPost = [this](TDataSet*) { Notify(GetRecNo() - 1, FInserting ? 0 : 1); };
        BeforeDelete = [this](TDataSet*) { FDeleting = GetRecNo() - 1; };
        AfterDelete = [this](TDataSet*) { Notify(FDeleting, 2); };
    }
    void RegisterClientGrid(TObject* Grid) override { FGrids.push_back(Grid); }
    void UnregisterClientGrid(TObject* Grid) override { std::erase(FGrids, Grid); }
    void Notify(Integer Index, Integer Kind)
    {
        for (TObject* grid : std::vector<TObject*>(FGrids))
            if (auto* receiver = dynamic_cast<IGridDataRowsNotificationQz*>(grid))
                receiver->DataRowsChanged(Index, Kind, -1);
    }

private:
    std::vector<TObject*> FGrids;
    bool FInserting = false;
    Integer FDeleting = -1;
};

const char* const Fields[] = {"NAME", "CAT", "QTY", "AMOUNT", "DONE"};

void FillTable(TMemDataSet* Table)
{
    Table->AddColumn("NAME", ftWideString, 12);
    Table->AddColumn("CAT", ftWideString, 8);
    Table->AddColumn("QTY", ftInteger);
    Table->AddColumn("AMOUNT", ftFloat);
    Table->AddColumn("DONE", ftBoolean);
    const char16_t* const names[] = {u"房租", u"伙食", u"pen", u"ink", u"税", u"Bus"};
    const char16_t* const cats[] = {u"A", u"B", u"收入", nullptr};
    for (int i = 0; i < 12; ++i)
        Table->AddRow({Variant(String::fromUtf16(names[i % 6])),
                       cats[i % 4] ? Variant(String::fromUtf16(cats[i % 4])) : Null(), Variant(i % 5),
                       i % 7 == 3 ? Null() : Variant(i * 1.5), Variant(i % 2 == 0)});
    Table->Open();
}

void AddColumns(TDBGridColumnsQz* Columns)
{
    for (const char* field : Fields)
        Columns->Add()->SetFieldName(QString::fromLatin1(field));
}

[[noreturn]] void Fail(const std::vector<std::string>& Actions, const std::string& What)
{
    std::fprintf(stderr, "grid_actions: %s\nactions:\n", What.c_str());
    for (const std::string& action : Actions)
        std::fprintf(stderr, "  %s\n", action.c_str());
    std::abort();
}

// Everything of one run: the form, its grid and table, and a spare grid
// whose columns are assigned to the grid's.
class TGridRun {
public:
    TGridRun(TGuiDriver& Driver, TFuzzInput& Input) : D(Driver), In(Input)
    {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 520, 360);
        Table = new TGridActionsTable(Form);
        FillTable(Table);
        Source = new TDataSource(Form);
        Source->SetDataSet(Table);
        Grid = new TDBGridQz(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 500, 330);
        AddColumns(Grid->GetColumns());
        Spare = new TDBGridQz(Form);
        AddColumns(Spare->GetColumns());
        Spare->GetColumns()->GetColumn(0)->SetIndex(4);
        Grid->SetDataSource(Source);
        Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
        Grid->SetOptionsQz(Grid->GetOptionsQz() + TDBGridQzOptions{dghClearSelection, dghDialogFind});
        Grid->SetEditActions({geaCutQz, geaCopyQz, geaPasteQz, geaDeleteQz, geaSelectAllQz});
        Grid->SetAllowedOperations({alopInsertQz, alopUpdateQz, alopDeleteQz, alopAppendQz});
        Grid->GetColumnDefValues()->GetTitle()->SetTitleButton(true);
        Grid->GetSTFilter()->SetVisible(true);
        Grid->OnApplyFilter = [this](TObject*) { ApplyFilter(); };
        Grid->OnCellClick = [this](TColumnQz*) { RunArmed(ArmedOnCellClick); };
        Grid->OnTitleBtnClick = [this](TObject*, Integer, TAxisBarQz*) { RunArmed(ArmedOnTitleBtnClick); };
        Grid->OnDrawColumnCell = [this](TObject*, const TRect&, Integer, TColumnQz*, TGridDrawState) {
            RunArmed(ArmedOnDrawColumnCell);
        };
        TDBGridQzDataGroupsQz* grouping = Grid->GetDataGrouping();
        grouping->SetGroupPanelVisible(true);
        grouping->GetGroupLevels()->Add()->SetColumnName(Grid->GetColumns()->GetColumn(1)->GetDesignName());
        AddFooter();
        grouping->SetDefaultStateExpanded(true);
        grouping->SetActive(true);
        Form->Show();
        D.ProcessEvents();
    }

    ~TGridRun()
    {
        for (TCustomForm* form : {static_cast<TCustomForm*>(DBGridQzFindDlg()),
                                  static_cast<TCustomForm*>(GetDBGridFilterDropDownForm())})
            if (form && form->GetVisible())
                form->Close();
        D.ProcessEvents();
        delete Form;
        D.ProcessEvents();
    }

    void Play()
    {
        Check("start");
        while (!In.Empty() && int(Actions.size()) < MaxActions)
            Step();
    }

    // One action and the check after it; inside a modal form as well.
    void Step()
    {
        try {
            Act();
        } catch (const Exception&) {
            // Refused as a handler's exception would be; the grid must
            // agree with its table all the same.
        }
        D.ProcessEvents();
        ChooseInOpenMenus(D, [this](QMenu& Menu) { Choose(Menu); });
        Grid->Repaint();
        Check(Actions.empty() ? std::string() : Actions.back());
    }

    void Modal(TCustomForm& Modal)
    {
        Note(std::string("modal ") + Modal.GetCaption().toStdString());
        for (int n = In.Next() % 4; n > 0 && !In.Empty() && int(Actions.size()) < MaxActions; --n)
            Step();
        if (!Modal.GetVisible() || Modal.GetModalResult() != mrNone)
            return;
        const bool ok = In.Next() % 2;
        if (auto* filter = dynamic_cast<TDBGridQzSimpleFilterDialog*>(&Modal))
            (ok ? filter->bOk : filter->bCancel)->Click();
        else
            Modal.SetModalResult(ok ? mrOk : mrCancel);
    }

    // Chooses an item of a shown menu, or none, by the next byte.
    void Choose(QMenu& Menu)
    {
        QAction* item = PickMenuItem(Menu, In);
        if (!item)
            return;
        Note("menu item " + item->text().toStdString());
        item->trigger();
    }

private:
    enum TArmed { ArmedOnCellClick, ArmedOnTitleBtnClick, ArmedOnDrawColumnCell, ArmedCount };
    enum TProgramStep : uint8_t {
        DeleteColumn,
        ToggleColumnVisible,
        AssignColumns,
        ReopenTable,
        RefreshTable,
        AppendRecord,
        ChangeRecord,
        DeleteRecord,
        SwitchGrouping,
        AddGroupLevel,
        DeleteGroupLevel,
        AddGroupFooter,
        DeleteGroupFooter,
        ClearGroupFooters,
        SwitchRowPanel,
        SwitchFilterRow,
        MoveFilterRow,
        ShowFindDialog,
        PickFindIn,
        ProgramStepCount
    };
    // The steps a handler may take while the grid is in the middle of a
    // click or a paint.
    static constexpr uint8_t HandlerStepCount = DeleteRecord + 1;

    void Act()
    {
        const uint8_t op = In.Next() % 16;
        switch (op) {
        case 0: Key(); break;
        case 1: Type(); break;
        case 2: Press(mbLeft); break;
        case 3: Release(); break;
        case 4: Move(); break;
        case 5: Click(); break;
        case 6: DoubleClick(); break;
        case 7: Press(mbRight); break;
        case 8: Wheel(); break;
        case 9: ClickFormAt(GetDBGridFilterDropDownForm(), "the filter drop-down"); break;
        case 10: ClickFormAt(DBGridQzFindDlg(), "the find dialog"); break;
        case 11: EditAction(); break;
        case 12: Wait(); break;
        case 13: Arm(); break;
        default: Program(TProgramStep(In.Next() % ProgramStepCount)); break;
        }
    }

    TShiftState Shift(uint8_t Bits)
    {
        TShiftState shift;
        if (Bits & 1)
            shift.Include(ssShift);
        if (Bits & 2)
            shift.Include(ssCtrl);
        if (Bits & 4)
            shift.Include(ssAlt);
        return shift;
    }
    std::string ShiftName(TShiftState S)
    {
        return std::string(S.Contains(ssShift) ? "Shift+" : "") + (S.Contains(ssCtrl) ? "Ctrl+" : "") +
               (S.Contains(ssAlt) ? "Alt+" : "");
    }
    TPoint GridPoint()
    {
        const Integer x = In.Next() * Grid->GetWidth() / 256;
        return Point(x, In.Next() * Grid->GetHeight() / 256);
    }
    std::string At(const TPoint& P) { return " at " + std::to_string(P.X) + "," + std::to_string(P.Y); }

    void Key()
    {
        const Word key = In.Next();
        const TShiftState shift = Shift(In.Next());
        Log("key " + ShiftName(shift) + std::to_string(key));
        D.PressKey(key, shift);
    }
    void Type()
    {
        const uint8_t b = In.Next();
        const String text = b < 0xE0 ? String(QChar(0x20 + b % 0x5F)) : String(QChar(0x4E00 + b));
        Log("typed " + text.toStdString());
        D.TypeText(text);
    }
    void Press(TMouseButton Button)
    {
        const TShiftState shift = Shift(In.Next());
        const TPoint p = GridPoint();
        Log(std::string(Button == mbLeft ? "press " : "right press ") + ShiftName(shift) + At(p));
        D.MouseDown(Grid, p, Button, shift);
        if (Button == mbRight)
            D.MouseUp(Grid, p, Button, shift);
    }
    void Release()
    {
        const TShiftState shift = Shift(In.Next());
        const TPoint p = GridPoint();
        Log("release " + ShiftName(shift) + At(p));
        D.MouseUp(Grid, p, mbLeft, shift);
    }
    void Move()
    {
        const TShiftState shift = Shift(In.Next()) + TShiftState{ssLeft};
        const TPoint p = GridPoint();
        Log("move holding " + ShiftName(shift) + At(p));
        D.MouseMove(Grid, p, shift);
    }
    void Click()
    {
        const TPoint p = GridPoint();
        Log("click" + At(p));
        D.MouseMove(Grid, p);
        D.Click(Grid, p);
    }
    void DoubleClick()
    {
        const TPoint p = GridPoint();
        Log("double click" + At(p));
        D.DoubleClick(Grid, p);
    }
    void Wheel()
    {
        const TPoint p = GridPoint();
        const Integer delta = In.Next() % 2 ? 120 : -120;
        Log("wheel " + std::to_string(delta) + At(p));
        D.Wheel(Grid, p, delta);
    }
    // A click at a point of a form the grid opened, among its controls.
    void ClickFormAt(TCustomForm* Form, const char* Name)
    {
        const uint8_t x = In.Next(), y = In.Next();
        if (!Form || !Form->GetVisible())
            return Log(std::string("no click: ") + Name + " is closed");
        const TPoint p = Point(x * Form->GetClientWidth() / 256, y * Form->GetClientHeight() / 256);
        TControl* target = Form->ControlAtPos(p, false, true);
        while (auto* parent = dynamic_cast<TWinControl*>(target)) {
            TControl* inner = parent->ControlAtPos(target->ScreenToClient(Form->ClientToScreen(p)), false, true);
            if (!inner)
                break;
            target = inner;
        }
        if (!target)
            target = Form;
        const TPoint at = target->ScreenToClient(Form->ClientToScreen(p));
        Log(std::string("click in ") + Name + " on " + target->ClassName().toStdString() + At(at));
        D.Click(target, at);
    }
    void EditAction()
    {
        const std::function<TEditAction*()> actions[] = {
            [] { return new TEditCut(nullptr); },       [] { return new TEditCopy(nullptr); },
            [] { return new TEditPaste(nullptr); },     [] { return new TEditSelectAll(nullptr); },
            [] { return new TEditDelete(nullptr); },
        };
        const std::unique_ptr<TEditAction> action(actions[In.Next() % std::size(actions)]());
        Log("edit action " + action->ClassName().toStdString());
        Grid->ExecuteAction(action.get());
    }
    void Wait()
    {
        const DWORD ms[] = {60, 500, 2100};
        const DWORD wait = ms[In.Next() % std::size(ms)];
        Log("wait " + std::to_string(wait) + " ms");
        D.Advance(wait);
    }
    void Arm()
    {
        const TArmed handler = TArmed(In.Next() % ArmedCount);
        const TProgramStep step = TProgramStep(In.Next() % HandlerStepCount);
        const char* names[] = {"OnCellClick", "OnTitleBtnClick", "OnDrawColumnCell"};
        Log(std::string("armed ") + names[handler] + " with program step " + std::to_string(step));
        FArmed[handler] = step;
        FArmedArg[handler] = In.Next();
    }
    void RunArmed(TArmed Handler)
    {
        if (FArmed[Handler] < 0)
            return;
        const TProgramStep step = TProgramStep(FArmed[Handler]);
        FArmed[Handler] = -1;
        Note("a handler takes step " + std::to_string(step));
        RunProgramStep(step, FArmedArg[Handler]);
    }

    void Program(TProgramStep Step)
    {
        const uint8_t arg = In.Next();
        Log("program step " + std::to_string(Step) + " (" + std::to_string(arg) + ")");
        RunProgramStep(Step, arg);
    }
    TColumnQz* ColumnOf(uint8_t Arg)
    {
        TDBGridColumnsQz* columns = Grid->GetColumns();
        return columns->GetCount() > 0 ? columns->GetColumn(Arg % columns->GetCount()) : nullptr;
    }
    void RunProgramStep(TProgramStep Step, uint8_t Arg)
    {
        TDBGridQzDataGroupsQz* grouping = Grid->GetDataGrouping();
        switch (Step) {
        case DeleteColumn: delete ColumnOf(Arg); break;
        case ToggleColumnVisible:
            if (TColumnQz* column = ColumnOf(Arg))
                column->SetVisible(!column->GetVisible());
            break;
        case AssignColumns: Grid->GetColumns()->Assign(Spare->GetColumns()); break;
        case ReopenTable:
            Table->Close();
            Table->Open();
            break;
        case RefreshTable: Table->Refresh(); break;
        case AppendRecord:
            if (Table->GetActive() && Table->GetState() == dsBrowse) {
                Table->Append();
                Table->FieldByName("NAME")->SetAsString(QStringLiteral("new"));
                Table->FieldByName("CAT")->SetAsString(Arg % 2 ? QStringLiteral("B") : QStringLiteral("C"));
                Table->Post();
            }
            break;
        case ChangeRecord:
            if (Table->GetActive() && Table->GetState() == dsBrowse && !Table->IsEmpty()) {
                Table->Edit();
                Table->FieldByName("CAT")->SetAsString(String(QChar(u'A' + Arg % 4)));
                Table->Post();
            }
            break;
        case DeleteRecord:
            if (Table->GetActive() && Table->GetState() == dsBrowse && !Table->IsEmpty())
                Table->Delete();
            break;
        case SwitchGrouping: grouping->SetActive(!grouping->GetActive()); break;
        case AddGroupLevel:
            if (TColumnQz* column = ColumnOf(Arg))
                grouping->GetGroupLevels()->Add()->SetColumnName(column->GetDesignName());
            break;
        case DeleteGroupLevel:
            if (grouping->GetGroupLevels()->GetCount() > 0)
                grouping->GetGroupLevels()->Delete(Arg % grouping->GetGroupLevels()->GetCount());
            break;
        case AddGroupFooter: AddFooter(); break;
        case DeleteGroupFooter:
            if (grouping->GetFooters()->GetCount() > 0)
                delete grouping->GetFooters()->GetItem(Arg % grouping->GetFooters()->GetCount());
            break;
        case ClearGroupFooters: grouping->GetFooters()->Clear(); break;
        case SwitchRowPanel: Grid->GetRowPanel()->SetActive(!Grid->GetRowPanel()->GetActive()); break;
        case SwitchFilterRow: Grid->GetSTFilter()->SetVisible(!Grid->GetSTFilter()->GetVisible()); break;
        case MoveFilterRow:
            Grid->GetSTFilter()->SetLocation(Grid->GetSTFilter()->GetLocation() == stflInTitleFilterQz
                                                 ? stflUnderTitleFilterQz
                                                 : stflInTitleFilterQz);
            break;
        case ShowFindDialog: ShowDBGridQzFindDialog(Grid, String(), false); break;
        case PickFindIn:
            if (TDBGridQzFindDlg* dialog = DBGridQzFindDlg(); dialog && dialog->GetVisible()) {
                dialog->cbText->SetText(String(QChar(Arg % 2 ? u'n' : u'A')));
                dialog->cbFindIn->SetItemIndex(Arg % (dialog->cbFindIn->GetItems()->GetCount() + 1) - 1);
                dialog->cbFindDirection->SetItemIndex(Arg / 4 % 3);
            }
            break;
        case ProgramStepCount: break;
        }
    }

    void AddFooter()
    {
        TGridDataGroupFooterQz* footer = Grid->GetDataGrouping()->GetFooters()->Add();
        footer->SetVisible(true);
        for (Integer i = 0; i < footer->GetColumnItems()->GetCount(); ++i)
            footer->GetColumnItems()->GetItem(i)->SetValueType(i % 2 ? gfvSumQz : gfvCountQz);
    }
    // The filter row's filters become the table's filter; the table tells
    // its grids that every record may have changed.
    void ApplyFilter()
    {
        String filter;
        BuildGridFilterString(Grid, WriteSTFilterCondition, nullptr, false, true, false, filter);
        Table->SetFilter(filter);
        Table->SetFiltered(!filter.trimmed().isEmpty());
        Table->Notify(-1, 4);
    }

    // The grid's rows are the table's records: grouped, each record is one
    // data row of the tree and each row shown a node of the tree; else the
    // rows are the records.
    void Check(const std::string& After)
    {
        if (!Table->GetActive() || Table->GetState() != dsBrowse || !Grid->MemTableSupported())
            return;
        const Integer records = Table->GetViewRecordCount();
        TDBGridQzDataGroupsQz* grouping = Grid->GetDataGrouping();
        const bool grouped = grouping->IsGroupingWorks();
        const Integer rows = grouped ? grouping->GetFlatVisibleCount() : records;
        if (Grid->GetRowCount() - Grid->GetTopDataOffset() != std::max<Integer>(rows, 1))
            Fail(Actions, "the grid has " + std::to_string(Grid->GetRowCount() - Grid->GetTopDataOffset()) +
                              " data rows for " + std::to_string(rows) + " after \"" + After + "\"");
        if (!grouped)
            return;
        TGridGroupDataTreeQz* tree = grouping->GetGroupDataTree();
        std::vector<int> dataRows(std::size_t(records), 0);
        std::unordered_set<const void*> nodes;
        for (TBaseTreeNodeQz* b = tree->GetFirst(); b; b = tree->GetNext(b)) {
            nodes.insert(b);
            auto* node = static_cast<TGroupDataTreeNodeQz*>(b);
            if (node->GetNodeType() != dntDataRecordQz)
                continue;
            if (node->GetRecordIndex() < 0 || node->GetRecordIndex() >= records)
                Fail(Actions, "a data row names no record after \"" + After + "\"");
            ++dataRows[std::size_t(node->GetRecordIndex())];
        }
        for (std::size_t i = 0; i < dataRows.size(); ++i)
            if (dataRows[i] != 1)
                Fail(Actions, "record " + std::to_string(i) + " has " + std::to_string(dataRows[i]) +
                                  " data rows after \"" + After + "\"");
        for (Integer i = 0; i < grouping->GetFlatVisibleCount(); ++i)
            if (!nodes.count(grouping->GetFlatNode(i)))
                Fail(Actions, "row " + std::to_string(i) + " is no node of the tree after \"" + After + "\"");
    }

    void Log(const std::string& Action) { Actions.push_back(Action); }
    void Note(const std::string& What)
    {
        if (!Actions.empty())
            Actions.back() += " / " + What;
    }

    TGuiDriver& D;
    TFuzzInput& In;
    TForm* Form;
    TGridActionsTable* Table;
    TDataSource* Source;
    TDBGridQz* Grid;
    TDBGridQz* Spare;
    int FArmed[ArmedCount] = {-1, -1, -1};
    uint8_t FArmedArg[ArmedCount] = {};
    std::vector<std::string> Actions;
};

TGuiDriver& Driver()
{
    static TGuiDriver* driver = [] {
        StartApplication();
        auto* made = new TGuiDriver;
        InitializeGridLibraryQz();
        return made;
    }();
    return *driver;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TGuiDriver& driver = Driver();
    driver.ForgetRecords();
    TFuzzInput input(data, size);
    TGridRun run(driver, input);
    driver.OnModal([&run](TCustomForm& Form) { run.Modal(Form); });
    SetPopupMenuHook([&run](TPopupMenu&, QMenu& Shown) { run.Choose(Shown); });
    run.Play();
    SetPopupMenuHook(nullptr);
    driver.OnModal(nullptr);
    return 0;
}
