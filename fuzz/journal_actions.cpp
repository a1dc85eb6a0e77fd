// The journal's windows driven by the input as a person's hands would: the
// entry window 日记帐录入, and the query window 查询统计 and the common
// summaries window that it opens, over a small journal made for the run.
// The input is a list of actions, each an operation byte and its arguments:
//   0-2  left, right or double click on a grid cell (column, row)
//   3-4  left or right click at a point of the grid (x, y in 256ths)
//   5    click on a button (index among the window's buttons)
//   6-8  left, right or double click into a field (index among its fields)
//   9    a key: any key code from 0x08 to 0xFE (the code less 8), with any
//        of Shift, Ctrl and Alt (bits 1, 2 and 4 of the next byte)
//   10   digits typed (count, then one byte per digit)
//   11   text from the input method (index into Words)
//   12   two seconds pass
//   13   a column title dragged onto another one (from, to)
//   14   click on a button, and on another one while the first one's step
//        runs, as when a person clicks again during a long preparation
//        (the two indexes)
// A message box or dialog takes the next byte as the button chosen (file
// dialogs: an odd byte saves into the run's folder), an open menu the next
// byte as its item or none. The window cancels what else it opens. When the
// entry window closes with input left, it is opened again.
//
// After every action the journal as stored is checked: each row's 余额 is
// the previous row's 余额 plus its 收入金额 minus its 支出金额, read in the
// order of entry; no two rows share a 序号 (a movement stored twice); and
// rows change only through the windows' buttons (a click, or Enter or Space
// on a button, or Enter in the summary box, which saves the row). A failed
// check prints the actions and the rows and aborts.
#include "FuzzInput.h"
#include "FuzzMenus.h"

#include "ADODB.h"
#include "AppFolder.h"
#include "Amounts.h"
#include "GuiDriver.h"
#include "JournalDatabase.h"
#include "ObjectRef.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit10.h"
#include "Unit12.h"
#include "Unit13.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"
#include "Unit9.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// At most this many actions of one input are played: a run's inputs stay
// quick, and longer routes come from the corpus growing.
constexpr int MaxActions = 300;

// The key codes of action 9: every code a keyboard sends below 0xFF, but
// the mouse buttons', each with any of the three modifiers.
constexpr Word FirstKeyCode = 0x08, LastKeyCode = 0xFE;

struct TKey {
    Word Key;
    TShiftState Shift;
};

TKey KeyOf(uint8_t Code, uint8_t Modifiers)
{
    TKey key{Word(FirstKeyCode + Code % (LastKeyCode - FirstKeyCode + 1)), {}};
    if (Modifiers & 1)
        key.Shift.Include(ssShift);
    if (Modifiers & 2)
        key.Shift.Include(ssCtrl);
    if (Modifiers & 4)
        key.Shift.Include(ssAlt);
    return key;
}

std::string KeyName(const TKey& Key)
{
    std::string name;
    if (Key.Shift.Contains(ssCtrl))
        name += "Ctrl+";
    if (Key.Shift.Contains(ssAlt))
        name += "Alt+";
    if (Key.Shift.Contains(ssShift))
        name += "Shift+";
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", unsigned(Key.Key));
    return name + code;
}

const char16_t* const Words[] = {u"期初余额", u"差旅费", u"王会计", u"收", u"买纸's", u"%", u"2016-05", u"１２"};

// The journal of the run: an opening row, two incomes and two expenses.
const char16_t* const JournalRows[] = {
    u"(20160501, '2016-05-01', '期初余额', NULL, NULL, '2000', '王会计', '', '2016', '05')",
    u"(20160502, '2016-05-03', '提取备用金', '1000', NULL, '3000', '李出纳', 'V-01', '', '')",
    u"(20160503, '2016-05-09', '支付差旅费', NULL, '500', '2500', '张三', '', '', '')",
    u"(20160504, '2016-05-16', '购买办公用品', NULL, '86.5', '2413.5', '李出纳', 'V%2', '', '')",
    u"(20160505, '2016-06-02', '退回差旅费余款', '120', NULL, '2533.5', '张三', '', '', '')",
};

const String RowsSql = QStringLiteral(u"select 序号, 日期, 摘要, 收入金额, 支出金额, 余额, 经办人, 凭证号, 年, 月 "
                                      u"from xianjing order by rowid");

std::string Text(const String& S)
{
    return S.toStdString();
}

using TRows = std::vector<QStringList>;

// The journal as stored, read through a connection of its own.
class TJournal {
public:
    explicit TJournal(const String& File)
    {
        FConnection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + File +
                                        QStringLiteral(";Jet OLEDB:Database Password=") + DatabasePassword() + u';');
    }

    void Exec(const String& Sql)
    {
        TADOQuery query(nullptr);
        query.SetConnection(&FConnection);
        query.SQL()->Add(Sql);
        query.ExecSQL();
    }

    TRows Rows()
    {
        TADOQuery query(nullptr);
        query.SetConnection(&FConnection);
        query.SQL()->Add(RowsSql);
        query.Open();
        TRows rows;
        for (; !query.GetEof(); query.Next()) {
            QStringList values;
            for (TField* field : query.Fields())
                values << field->GetAsString();
            rows.push_back(values);
        }
        return rows;
    }

private:
    TADOConnection FConnection{nullptr};
};

constexpr int NumberField = 0, IncomeField = 3, ExpenseField = 4, BalanceField = 5;

TAmount AmountOrZero(const String& Text)
{
    return Trim(Text).isEmpty() ? TAmount() : StoredAmount(Text);
}

// Empty when every row's balance follows from the row before it, else what
// is wrong. The balance is compared as the journal stores it: the general
// float text of the sum.
std::string BalanceFault(const TRows& Rows)
{
    for (size_t i = 1; i < Rows.size(); ++i) {
        const QStringList& row = Rows[i];
        try {
            const TAmount expected = StoredAmount(AmountText(StoredAmount(Rows[i - 1][BalanceField]) +
                                                             AmountOrZero(row[IncomeField]) -
                                                             AmountOrZero(row[ExpenseField])));
            if (StoredAmount(row[BalanceField]) != expected)
                return "row " + std::to_string(i + 1) + ": balance " + Text(row[BalanceField]) + ", expected " +
                       Text(AmountText(expected));
        } catch (const Exception& e) {
            return "row " + std::to_string(i + 1) + ": " + Text(e.Message());
        }
    }
    return {};
}

// Empty when no two rows share a 序号, else the number stored twice.
std::string RepeatedNumber(const TRows& Rows)
{
    QSet<String> numbers;
    for (const QStringList& row : Rows) {
        if (numbers.contains(row[NumberField]))
            return "序号 " + Text(row[NumberField]) + " stands in two rows";
        numbers.insert(row[NumberField]);
    }
    return {};
}

class TJournalRun {
public:
    TJournalRun()
    {
        StartApplication();
        SetAppFolderForTesting(FFolder.path());
        SetUserConfigDirForTesting(FFolder.path());
        SetClockForTesting([] { return EncodeDate(2016, 6, 6) + EncodeTime(10, 30, 0, 0); });
        InitializeLibraries();
        CreateJournalDatabase(TemplateFile(), DatabasePassword(), QStringLiteral(u"王会计"), QStringLiteral("1234"));
        TJournal journal(TemplateFile());
        for (const char16_t* row : JournalRows)
            journal.Exec(QStringLiteral(u"insert into xianjing(序号, 日期, 摘要, 收入金额, 支出金额, 余额, 经办人, 凭证号, "
                                        u"年, 月) values") +
                         QString::fromUtf16(row));
        journal.Exec(QStringLiteral(u"insert into changyongzheyao values('提取备用金')"));
        journal.Exec(QStringLiteral(u"insert into changyongzheyao values('支付差旅费')"));
    }

    void Play(const uint8_t* Data, size_t Size)
    {
        QFile::remove(JournalFile());
        QFile::copy(TemplateFile(), JournalFile());
        TFuzzInput input(Data, Size);
        FInput = &input;
        FActions.clear();
        {
            TGuiDriver driver;
            FDriver = &driver;
            InstallAnswers();
            TJournal journal(JournalFile());
            FJournal = &journal;
            CreateApplicationForms();
            Form1->Show();
            Form1->ADOConnection1->Open();
            driver.ProcessEvents();
            FKept = journal.Rows();
            Check("start", false);
            while (!input.Empty() && int(FActions.size()) < MaxActions)
                RunGuarded([] { Form4->ShowModal(); });
            FreeForms();
            FJournal = nullptr;
            FDriver = nullptr;
        }
        FInput = nullptr;
    }

private:
    String TemplateFile() const { return FFolder.path() + QStringLiteral("/template.mdb"); }
    String JournalFile() const { return FFolder.path() + QStringLiteral("/wvk.mdb"); }

    void InstallAnswers()
    {
        FDriver->OnModal([this](TCustomForm& Form) {
            if (&Form == Form4 || &Form == Form5 || &Form == Form3)
                Act(Form);
        });
        SetMessageBoxHook([this](const TMessageBoxInfo& Box) {
            Note("message box " + Text(Box.Text));
            return Box.ButtonIds.empty() ? Box.DefaultId : Box.ButtonIds[FInput->Next() % Box.ButtonIds.size()];
        });
        SetDialogHandler([this](TDialogRequest& Request) { return Answer(Request); });
        SetPopupMenuHook([this](TPopupMenu&, QMenu& Shown) { Choose(Shown); });
    }

    Integer Answer(TDialogRequest& Request)
    {
        Note("dialog " + Text(Request.Caption) + " " + Text(Request.Text));
        const uint8_t pick = FInput->Next();
        switch (Request.Kind) {
        case TDialogKind::Message:
            return Request.ButtonIds.empty() ? Request.DefaultId
                                             : Request.ButtonIds[pick % Request.ButtonIds.size()];
        case TDialogKind::SaveFile:
            if (pick % 2 == 0)
                return mrCancel;
            static_cast<TOpenDialog*>(Request.Dialog)->SetFileName(FFolder.path() + QStringLiteral("/export.xls"));
            return mrOk;
        default:
            return mrCancel;
        }
    }

    // Chooses an item of a shown menu, or none, by the next byte.
    void Choose(QMenu& Menu)
    {
        QAction* item = PickMenuItem(Menu, *FInput);
        if (!item) {
            Note("menu closed");
            return;
        }
        Note("menu item " + Text(item->text()));
        item->trigger();
    }

    // Plays actions in a modal window until it closes or the input ends.
    void Act(TCustomForm& Form)
    {
        while (!FInput->Empty() && int(FActions.size()) < MaxActions && Form.GetModalResult() == mrNone &&
               Form.GetVisible()) {
            const bool byButton = PlayOne(Form);
            FDriver->ProcessEvents();
            ChooseInOpenMenus(*FDriver, [this](QMenu& Menu) { Choose(Menu); });
            Check(FActions.back(), byButton);
        }
    }

    // One action; true when it is a button's.
    bool PlayOne(TCustomForm& Form)
    {
        const uint8_t op = FInput->Next() % 15;
        const uint8_t a = FInput->Next();
        TDBGridQz* grid = GridOf(Form);
        switch (op) {
        case 0:
        case 1:
        case 2: {
            const Integer col = a % grid->GetFullColCount();
            const Integer row = FInput->Next() % grid->GetFullRowCount();
            const TRect cell = grid->CellRect(col, row);
            const TPoint p = Point((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
            Log(Form, std::string(op == 0 ? "click" : op == 1 ? "right click" : "double click") + " on cell " +
                          std::to_string(col) + "," + std::to_string(row));
            if (cell.Right > cell.Left && cell.Bottom > cell.Top)
                Click(grid, p, op);
            return false;
        }
        case 3:
        case 4: {
            const TPoint p = Point(a * grid->GetWidth() / 256, FInput->Next() * grid->GetHeight() / 256);
            Log(Form, std::string(op == 3 ? "click" : "right click") + " on the grid at " + std::to_string(p.X) +
                          "," + std::to_string(p.Y));
            Click(grid, p, op == 3 ? 0 : 1);
            return false;
        }
        case 5: {
            const std::vector<TControl*> buttons = Buttons(Form);
            TControl* button = buttons[a % buttons.size()];
            Log(Form, "button " + Text(button->GetText()));
            Click(button, Point(button->GetWidth() / 2, button->GetHeight() / 2), 0);
            return true;
        }
        case 6:
        case 7:
        case 8: {
            const std::vector<TControl*> fields = Fields(Form);
            TControl* field = fields[a % fields.size()];
            Log(Form, std::string(op == 6 ? "click" : op == 7 ? "right click" : "double click") + " into field " +
                          std::to_string(a % fields.size()));
            Click(field, Point(std::min<Integer>(10, field->GetWidth() / 2), field->GetHeight() / 2), op - 6);
            return false;
        }
        case 9: {
            const TKey key = KeyOf(a, FInput->Next());
            TWinControl* focused = Screen->GetActiveControl();
            Log(Form, "key " + KeyName(key));
            FDriver->PressKey(key.Key, key.Shift);
            return PressesAButton(focused, key);
        }
        case 10: {
            String digits;
            for (int n = a % 12 + 1; n > 0; --n)
                digits += QChar(u'0' + FInput->Next() % 10);
            Log(Form, "typed " + Text(digits));
            FDriver->TypeText(digits);
            return false;
        }
        case 11: {
            const String word = QString::fromUtf16(Words[a % std::size(Words)]);
            Log(Form, "input method " + Text(word));
            FDriver->CommitText(word);
            return false;
        }
        case 12:
            Log(Form, "two seconds");
            FDriver->Advance(2000);
            return false;
        case 13: {
            const Integer from = a % grid->GetColCount();
            const Integer to = FInput->Next() % grid->GetColCount();
            Log(Form, "title " + std::to_string(from) + " dragged onto title " + std::to_string(to));
            DragTitle(grid, from, to);
            return false;
        }
        default: {
            const std::vector<TControl*> buttons = Buttons(Form);
            TControl* first = buttons[a % buttons.size()];
            TControl* second = buttons[FInput->Next() % buttons.size()];
            Log(Form, "button " + Text(first->GetText()) + ", and button " + Text(second->GetText()) +
                          " while its step runs");
            ClickWhenEventsRun(second);
            Click(first, Point(first->GetWidth() / 2, first->GetHeight() / 2), 0);
            return true;
        }
        }
    }

    // Presses a column's title, moves onto another one's and lets go.
    void DragTitle(TDBGridQz* Grid, Integer From, Integer To)
    {
        const auto centre = [Grid](Integer Col) {
            const TRect cell = Grid->CellRect(Col, 0);
            return Point((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        };
        FDriver->MouseDown(Grid, centre(From));
        FDriver->MouseMove(Grid, centre(To), {ssLeft});
        FDriver->MouseUp(Grid, centre(To));
    }

    // Clicks Button when the program next serves its events: inside a step
    // that lets them through (a preparation, a modal window), else after it.
    void ClickWhenEventsRun(TControl* Button)
    {
        QMetaObject::invokeMethod(
            qApp,
            [this, button = TObjectRef<TControl>(Button)] {
                // A person's click reaches no window that a modal one has
                // disabled.
                if (button && button->Showing() && button->GetEnabled() &&
                    GetParentForm(button)->Widget()->isEnabled())
                    Click(button, Point(button->GetWidth() / 2, button->GetHeight() / 2), 0);
            },
            Qt::QueuedConnection);
    }

    // Button 0 left, 1 right, 2 double.
    void Click(TControl* Control, const TPoint& P, int Button)
    {
        if (Button == 2)
            FDriver->DoubleClick(Control, P);
        else
            FDriver->Click(Control, P, Button == 1 ? mbRight : mbLeft);
    }

    // Enter or Space on a button presses it; Enter in the entry window's
    // summary box saves the row, and so does Ctrl+M, which types the same
    // character. Modifiers are left to the window system: a press with one
    // counts as a button's.
    static bool PressesAButton(TWinControl* Focused, const TKey& Key)
    {
        if (!Focused)
            return false;
        const bool typesEnter = Key.Key == VK_RETURN || (Key.Key == 'M' && Key.Shift.Contains(ssCtrl) &&
                                                         !Key.Shift.Contains(ssAlt));
        if (typesEnter && Form4 && Focused == Form4->ComboBox1)
            return true;
        return (Key.Key == VK_RETURN || Key.Key == VK_SPACE) && dynamic_cast<TButton*>(Focused);
    }

    static TDBGridQz* GridOf(TCustomForm& Form)
    {
        if (&Form == Form4)
            return Form4->DBGridQz1;
        if (&Form == Form5)
            return Form5->DBGridQz1;
        return Form3->DBGridQz1;
    }

    // The window's buttons and its fields, in the order they were made.
    static std::vector<TControl*> Buttons(TCustomForm& Form)
    {
        std::vector<TControl*> buttons;
        for (Integer i = 0; i < Form.GetComponentCount(); ++i) {
            TComponent* c = Form.GetComponent(i);
            if (dynamic_cast<TToolButton*>(c) || dynamic_cast<TButton*>(c))
                buttons.push_back(static_cast<TControl*>(c));
        }
        return buttons;
    }

    static std::vector<TControl*> Fields(TCustomForm& Form)
    {
        std::vector<TControl*> fields;
        for (Integer i = 0; i < Form.GetComponentCount(); ++i) {
            TComponent* c = Form.GetComponent(i);
            if (dynamic_cast<TCustomEdit*>(c) || dynamic_cast<TCustomComboBox*>(c) ||
                dynamic_cast<TDateTimePicker*>(c))
                fields.push_back(static_cast<TControl*>(c));
        }
        return fields;
    }

    void Log(TCustomForm& Form, const std::string& Action)
    {
        FActions.push_back(Text(Form.GetCaption()) + ": " + Action);
    }

    void Note(const std::string& What)
    {
        if (!FActions.empty())
            FActions.back() += " / " + What;
    }

    void Check(const std::string& After, bool ByButton)
    {
        const TRows rows = FJournal->Rows();
        const std::string balance = BalanceFault(rows);
        if (!balance.empty())
            Fail("the balances do not add up after \"" + After + "\": " + balance, rows);
        const std::string repeated = RepeatedNumber(rows);
        if (!repeated.empty())
            Fail("a movement is stored twice after \"" + After + "\": " + repeated, rows);
        if (ByButton)
            FKept = rows;
        else if (rows != FKept)
            Fail("the rows changed without a button, by \"" + After + "\"", rows);
    }

    [[noreturn]] void Fail(const std::string& What, const TRows& Rows)
    {
        std::fprintf(stderr, "journal_actions: %s\nactions:\n", What.c_str());
        for (const std::string& action : FActions)
            std::fprintf(stderr, "  %s\n", action.c_str());
        const auto print = [](const char* Title, const TRows& Table) {
            std::fprintf(stderr, "%s:\n", Title);
            for (const QStringList& row : Table)
                std::fprintf(stderr, "  %s\n", Text(row.join(u'|')).c_str());
        };
        print("rows after the last button", FKept);
        print("rows now", Rows);
        std::abort();
    }

    static void FreeForms()
    {
        for (TComponent* form : std::initializer_list<TComponent*>{Form13, Form12, Form10, Form9, Form8, Form6, Form5,
                                                                    Form4, Form3, Form2, Form1, dm})
            delete form;
        Form1 = nullptr, Form2 = nullptr, Form3 = nullptr, Form4 = nullptr, Form5 = nullptr, Form6 = nullptr;
        Form8 = nullptr, Form9 = nullptr, Form10 = nullptr, Form12 = nullptr, Form13 = nullptr, dm = nullptr;
    }

    QTemporaryDir FFolder;
    TFuzzInput* FInput = nullptr;
    TGuiDriver* FDriver = nullptr;
    TJournal* FJournal = nullptr;
    TRows FKept;
    std::vector<std::string> FActions;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TJournalRun run;
    run.Play(data, size);
    return 0;
}
