// Every kind of field the program shows, with a real mouse and keyboard on
// a real X server under a window manager (run under xvfb-run with openbox
// and the xcb platform; skipped elsewhere): a click into the field, typed
// text, the field holding the focus and the text, then Tab and where the
// focus went; and an entry of each list chosen with the mouse, whose events
// carry the choice to the program. One program, its windows reused.
#include "JournalReportFixture.h"
#include "ObjectRef.h"
#include "X11Desktop.h"
#include "zmoClassMemo.h"
#include "zmoDataTree.h"
#include "zmoInsp.h"
#include "zmoReportTree.h"
#include "zmoSynMemo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

using namespace X11Desktop;

namespace {

using TFieldOf = std::function<TWinControl*()>;

// A field: clicked at At (its middle when null), or where Clicked says (a
// control and its client point), its text selected with Ctrl+A when it has
// one, typed into with xdotool; it then holds Expected (Holds reads it) and
// Tab moves the focus to AfterTab.
struct TFieldRow {
    const char* Kind;
    // Called when the row runs, so the table keeps no control pointer that could go stale.
    TFieldOf Field;
    // (0, 0) counts as null, so that corner cannot be asked for. Combo boxes and date pickers name
    // a point near their left edge, since the button that opens them is on the right.
    TPoint At;
    const char* Typed;
    // What Holds returns in the end, which need not be what was typed: 20160503 in a date picker
    // reads back as 2016-05-03, a blank in a check box as "checked".
    String Expected;
    TFieldOf AfterTab;
    // Replaced where the value is not the control's text, as for a date picker, a check box or the
    // code editor.
    std::function<String(TWinControl*)> Holds = [](TWinControl* c) { return c->GetText(); };
    // For fields that may already hold text, which would otherwise mix with the typed characters.
    bool SelectAll = false;
    // For a field that takes the focus through a click on another control, as the inspector's edit
    // does through a row of its box. At is not used then.
    std::function<std::pair<TControl*, TPoint>()> Clicked = {};
};

// A list: its entry Entry chosen with the mouse, in the open list of a
// combo box (opened by a click on its button), in a list box or in a tree
// view (shown first by Open's clicks where given); the list raises Events
// and Chosen sees the program's answer.
struct TListRow {
    const char* Kind;
    // May return null until Open has run, as the inspector's drop-down list does.
    TFieldOf List;
    String Entry;
    // Names in the order raised, compared as a whole: an event too many fails like a missing one.
    std::vector<String> Events;
    // Asked repeatedly until it is true or the wait runs out, so it must only look and change
    // nothing.
    std::function<bool()> Chosen;
    std::function<void()> Open = {};
};

// Reads the date in a fixed form, whatever format the picker displays. The cast is unchecked, so a
// row may pair this with nothing but a date picker.
String DayText(TWinControl* Picker)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), static_cast<TDateTimePicker*>(Picker)->GetDate());
}

// The cast is unchecked here too: for check boxes only.
String CheckText(TWinControl* Box)
{
    return static_cast<TCheckBox*>(Box)->GetChecked() ? u"checked"_qs : u"unchecked"_qs;
}

// A window of the program made active, as a person's click on it would.
bool MadeActive(TCustomForm* Window)
{
    const auto active = [&] { return QApplication::activeWindow() == Window->Widget()->window(); };
    // A newly shown window is usually activated by the window manager, so that gets a second to
    // happen before activation is asked for. False after the second wait means the keys would go
    // elsewhere, and callers stop on it.
    if (WaitFor(active, 1000))
        return true;
    Window->Widget()->window()->activateWindow();
    return WaitFor(active);
}

// A real click at a client point of a control.
bool ClickAt(TControl* Control, const TPoint& At)
{
    // The real pointer moves in screen coordinates, so the client point is converted at the time
    // of the click, after any scrolling.
    const TPoint screen = Control->ClientToScreen(At);
    return ClickOn(*GetParentForm(Control)->Widget()->window(), QPoint(screen.X, screen.Y));
}

TPoint Middle(TControl* Control) { return Point(Control->GetWidth() / 2, Control->GetHeight() / 2); }

// For failure messages; null is allowed, since FocusedControl may find no control.
std::string Named(TWinControl* Control)
{
    return Control ? (Control->ClassName() + u' ' + Control->GetName()).toStdString() : "nothing";
}

// Looks in the form around Field, not in the whole program: if another window took the focus, this
// still names that form's own active control, or null when Field has no form.
TWinControl* FocusedControl(TWinControl* Field)
{
    TCustomForm* window = GetParentForm(Field);
    return window ? window->GetActiveControl() : nullptr;
}

// The asserts end just this row, because keys sent without an active window or a click would land
// in some other control. What follows uses expectations, so one wrong field still lets the
// remaining rows run.
void TypeInto(const TFieldRow& Row)
{
    SCOPED_TRACE(Row.Kind);
    TWinControl* field = Row.Field();
    ASSERT_TRUE(MadeActive(GetParentForm(field)));
    // Clicked runs here, with the window already active, because it may scroll its target into
    // view before it gives the point.
    const auto [clicked, at] = Row.Clicked
                                   ? Row.Clicked()
                                   : std::pair<TControl*, TPoint>(field, Row.At.X || Row.At.Y ? Row.At : Middle(field));
    ASSERT_TRUE(ClickAt(clicked, at));
    // Real input comes back through the X server some time later, so results are waited for, never
    // read straight after the click or the keys.
    EXPECT_TRUE(WaitFor([&] { return field->Focused(); })) << "the click focused " << Named(FocusedControl(field));
    if (Row.SelectAll)
        XDoTool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    XDoTool({QStringLiteral("type"), QString::fromUtf8(Row.Typed)});
    EXPECT_TRUE(WaitFor([&] { return Row.Holds(field) == Row.Expected; })) << Row.Holds(field).toStdString();
    // Checked before the Tab: pressed from some other control, it would make the next check blame
    // the wrong step.
    EXPECT_TRUE(field->Focused()) << "the typing left it for " << Named(FocusedControl(field));
    XDoTool({QStringLiteral("key"), QStringLiteral("Tab")});
    // Must not be null. It may be the field itself, as for the code editor, where Tab stays
    // inside.
    TWinControl* next = Row.AfterTab();
    EXPECT_TRUE(WaitFor([&] { return next->Focused(); })) << "Tab went to " << Named(FocusedControl(field));
}

// The events of a list, each logged by name before its handler runs, and
// put back when the log goes (unless the list went first, as a drop-down
// list box does).
class TEventLog {
public:
    // The kinds are tried in turn, and a control of none of them gets no log, so Names stays
    // empty. The wrapped events hold a pointer to this object, which must therefore stay where it
    // is while they are in place.
    explicit TEventLog(TWinControl* List) : FList(List)
    {
        if (auto* box = dynamic_cast<TCustomComboBox*>(List)) {
            Log(box->OnClick, "click");
            Log(box->OnSelect, "select");
        } else if (auto* lines = dynamic_cast<TCustomListBox*>(List)) {
            Log(lines->OnClick, "click");
        } else if (auto* tree = dynamic_cast<TTreeView*>(List)) {
            Log(tree->OnChange, "change");
            Log(tree->OnClick, "click");
        }
    }
    // The restorers hold references to event members inside the control. Once the control is
    // destroyed these lead nowhere, so they run only while FList still points to it.
    ~TEventLog()
    {
        if (FList)
            for (auto& restore : FRestores)
                restore();
    }
    std::vector<String> Names;

private:
    // The argument types are deduced from the event, so one wrapper serves OnClick and OnChange
    // although their signatures differ.
    template <typename... Args> void Log(std::function<void(Args...)>& Event, const char* Name)
    {
        // A copy, taken before the event is replaced. Through a reference the wrapper would find
        // itself here and call itself without end.
        const std::function<void(Args...)> handler = Event;
        Event = [this, handler, Name](Args... args) {
            Names.push_back(QString::fromLatin1(Name));
            if (handler)
                handler(args...);
        };
        FRestores.push_back([&Event, handler] { Event = handler; });
    }
    // A guarded reference instead of a plain pointer, so the destructor can tell that the list is
    // gone.
    TObjectRef<TWinControl> FList;
    std::vector<std::function<void()>> FRestores;
};

// The screen point of Entry in List, opened where it is a combo box's; a
// null point when it is not listed.
TPoint EntryPoint(TWinControl* List, const String& Entry)
{
    // The entry's rectangle counts from the view's viewport, so it is mapped from there and not
    // from the view with its frame.
    const auto centre = [](QAbstractItemView* View, const QModelIndex& Index) {
        const QPoint at = View->viewport()->mapToGlobal(View->visualRect(Index).center());
        return Point(at.x(), at.y());
    };
    if (auto* box = dynamic_cast<TCustomComboBox*>(List)) {
        // Six pixels from the right edge lies on the button; a click in the middle of an editable
        // combo box would only place the caret.
        const TPoint button = box->ClientToScreen(Point(box->GetWidth() - 6, box->GetHeight() / 2));
        // The list has to be open before the entry is measured, as its view gets its place on the
        // screen only then.
        EXPECT_TRUE(XDoTool(MoveTo(button.X, button.Y) + QStringList{QStringLiteral("click"), QStringLiteral("1")},
                            [&] { return box->GetDroppedDown(); }))
            << "the click opened the list";
        auto* combo = static_cast<QComboBox*>(box->Widget());
        // -1 when no entry matches; it becomes the null point that ChooseIn reports as not listed.
        const int entry = combo->findText(Entry);
        return entry < 0 ? TPoint() : centre(combo->view(), combo->model()->index(entry, combo->modelColumn()));
    }
    if (auto* lines = dynamic_cast<TCustomListBox*>(List)) {
        auto* view = static_cast<QAbstractItemView*>(lines->Widget());
        const int entry = lines->GetItems()->IndexOf(Entry);
        return entry < 0 ? TPoint() : centre(view, view->model()->index(entry, 0));
    }
    auto* tree = static_cast<TTreeView*>(List);
    // Goes through the visible nodes only, so an entry in a collapsed branch is not found, and the
    // first of several equal texts is taken.
    for (TTreeNode* node : tree->VisibleNodes())
        if (node->Text == Entry) {
            const TRect rect = tree->NodeRect(node, true);
            return tree->ClientToScreen(Point((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2));
        }
    return TPoint();
}

// Open comes before the lookup because the list may not exist until then, and the window is made
// active before any click so that the click reaches it.
void ChooseIn(const TListRow& Row)
{
    SCOPED_TRACE(Row.Kind);
    if (Row.Open)
        Row.Open();
    TWinControl* list = Row.List();
    ASSERT_NE(list, nullptr) << "the list was not shown";
    ASSERT_TRUE(MadeActive(GetParentForm(list)));
    // Placed before EntryPoint, so it also hears what opening a combo box raises. Since the names
    // are compared whole, opening alone must raise neither click nor select.
    TEventLog events(list);
    const TPoint entry = EntryPoint(list, Row.Entry);
    // EntryPoint gives (0, 0) for a missing entry; clicking there would hit whatever lies in the
    // screen's corner.
    ASSERT_TRUE(entry.X || entry.Y) << Row.Entry.toStdString() << " is not listed";
    ASSERT_TRUE(XDoTool(MoveTo(entry.X, entry.Y) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    // Waiting for the program's answer comes first, as the events arrive with it and the log would
    // still be empty right after the click.
    EXPECT_TRUE(WaitFor(Row.Chosen)) << "the program did not take " << Row.Entry.toStdString();
    EXPECT_EQ(events.Names, Row.Events);
}

} // namespace

TEST_F(JournalReportTest, RealMouseIntoEveryKindOfField)
{
    if (!OnX11() || !WindowManagerRuns())
        GTEST_SKIP() << "needs a real X server with a window manager";
    // Added before the entry window is shown, so that its summary list can offer the text chosen
    // below.
    Exec(QStringLiteral(u"insert into changyongzheyao values('差旅费')"));
    const auto day = [](TWinControl* c) { return DayText(c); };
    const auto text = [](TWinControl* c) { return c->GetText(); };
    const auto checked = [](TWinControl* c) { return CheckText(c); };
    const std::vector<String> clickSelect{u"click"_qs, u"select"_qs};
    // One table for several windows: the loop below runs a row when its field's form is the window
    // being shown, so a row for a form missing from that loop would never run.
    const TFieldRow windowRows[] = {
        {"edit (login password)", [] { return Form2->Edit1; }, {}, "pw", u"pw"_qs, [] { return Form2->BitBtn1; }},
        {"editable combo (login name)", [] { return Form2->ComboBox1; }, Point(8, 8), "zhang", u"zhang"_qs,
         [] { return Form2->Edit1; }, text, true},
        {"date picker (entry date)", [] { return Form4->dtp; }, Point(8, 10), "20160503", u"2016-05-03"_qs,
         [] { return Form4->ComboBox1; }, day},
        {"editable combo (entry summary)", [] { return Form4->ComboBox1; }, Point(8, 8), "abc", u"abc"_qs,
         [] { return Form4->Edit1; }},
        {"edit (entry income)", [] { return Form4->Edit1; }, {}, "12.5", u"12.5"_qs, [] { return Form4->Edit2; }},
        {"edit (entry handler)", [] { return Form4->Edit5; }, {}, "wang", u"wang"_qs, [] { return Form4->DBGridQz1; }},
        {"edit (query search)", [] { return Form5->Edit1; }, {}, "zz", u"zz"_qs, [] { return Form5->dtp1; }},
        {"date picker (query from)", [] { return Form5->dtp1; }, Point(8, 10), "20160502", u"2016-05-02"_qs,
         [] { return Form5->dtp2; }, day},
        {"edit (users phone)", [] { return Form6->Edit2; }, {}, "139", u"139"_qs, [] { return Form6->Edit3; }},
        {"memo (entry help)", [] { return Form12->Memo1; }, {}, "abc", u"abc"_qs, [] { return Form12->BitBtn1; }, text,
         true},
    };
    // Run after the fields of the same window, so the choice must replace what was typed: "zhang"
    // gives way to the first user, entry 0.
    const TListRow windowLists[] = {
        {"login names", [] { return Form2->ComboBox1; }, FirstUser, clickSelect,
         [] { return !Form2->ComboBox1->GetDroppedDown() && Form2->ComboBox1->GetItemIndex() == 0; }},
        {"entry summaries", [] { return Form4->ComboBox1; }, u"差旅费"_qs, clickSelect,
         [] { return !Form4->ComboBox1->GetDroppedDown() && Form4->ComboBox1->GetText() == u"差旅费"_qs; }},
    };
    for (TCustomForm* window :
         {static_cast<TCustomForm*>(Form2), static_cast<TCustomForm*>(Form4), static_cast<TCustomForm*>(Form5),
          static_cast<TCustomForm*>(Form6), static_cast<TCustomForm*>(Form12)}) {
        window->Show();
        Driver.ProcessEvents();
        for (const TFieldRow& row : windowRows)
            if (GetParentForm(row.Field()) == window)
                TypeInto(row);
        for (const TListRow& row : windowLists)
            if (GetParentForm(row.List()) == window)
                ChooseIn(row);
        // A hidden window cannot cover the next one. Form5 alone stays open.
        if (window != Form5)
            window->Hide();
    }

    AddRows(GeneratedJournal(3));
    UsePdfPrinter();
    // The windows the rows below are in were all shown.
    std::vector<std::string> shown;
    // The functions receive the preview, the designer and the print dialog. The clicks that end
    // the first one bring up the windows for the other two; a function that is never called leaves
    // its name out of shown.
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            const TFieldRow rows[] = {
                {"page edit (preview)", [&] { return Preview.PageE; }, {}, "1", u"1"_qs,
                 [&] { return Preview.PreviewControl(); }, text, true},
            };
            for (const TFieldRow& row : rows)
                TypeInto(row);
            const TListRow lists[] = {
                {"preview zoom", [&] { return Preview.ZoomCB; }, u"200%"_qs, clickSelect,
                 [&] { return !Preview.ZoomCB->GetDroppedDown() && Preview.ZoomCB->GetText() == u"200%"_qs; }},
            };
            for (const TListRow& row : lists)
                ChooseIn(row);
            // Print before designer: the order of these clicks is the order of names expected at
            // the end.
            Driver.Click(Preview.PrintB, Point(5, 5));
            Driver.Click(Preview.DesignerB, Point(5, 5));
        },
        [&](TzmoDesignerForm& Designer) {
            shown.push_back("preview's designer");
            auto* inspector = static_cast<TzmoObjectInspector*>(Designer.Inspector);
            auto* tree = static_cast<TzmoReportTreeForm*>(Designer.ReportTree);
            // The page is selected: the object list chooses the report, the
            // tree the page's memo.
            TStrings* objects = inspector->ObjectsCB->GetItems();
            // Guards the first and the last index used below: the first entry is the report, the
            // last is taken as the memo.
            ASSERT_GE(objects->GetCount(), 3);
            const String report = objects->GetStrings(0);
            auto* memo = dynamic_cast<TzmoMemoView*>(objects->GetObjects(objects->GetCount() - 1));
            ASSERT_NE(memo, nullptr);
            // The count is checked too, so a selection of several objects that begins with the
            // wanted one does not pass.
            const auto selected = [&](TObject* Object) {
                TList* selection = Designer.SelectedObjects();
                return selection->GetCount() == 1 && selection->GetItems(0) == Object;
            };
            // A point of an inspector row, scrolled into view.
            const auto rowPoint = [&](const char* Name, Integer X) {
                const Integer row = inspector->Rows.FindRow(QString::fromLatin1(Name));
                // Scrolls by whole rows, but the point returned still counts from the top of the
                // full row area: row 10 at a height of 16 gives y = 164. The conversion to screen
                // coordinates then accounts for the scrolling.
                inspector->Box->GetVertScrollBar()->SetPosition(row * inspector->RowHeight());
                Driver.ProcessEvents();
                return Point(X, row * inspector->RowHeight() + 4);
            };
            // The order matters: the tree entry selects the memo, and the value list after it sets
            // HAlign on that selected memo.
            const TListRow lists[] = {
                {"inspector objects", [&] { return inspector->ObjectsCB; }, report, clickSelect,
                 [&] { return selected(Designer.Report); }},
                {"tree view (report tree)", [&] { return tree->Tree; }, tree->NodeOf(memo)->Text,
                 {u"change"_qs, u"click"_qs}, [&] { return selected(memo); }},
                {"list box (inspector values)", [&] { return inspector->DropDownList(); }, u"haRight"_qs, {u"click"_qs},
                 [&] { return memo->HAlign == haRight; },
                 [&] {
                     // These asserts leave just this function. ChooseIn then finds no list and
                     // ends the row with its own message.
                     ASSERT_TRUE(ClickAt(inspector->PB, rowPoint("HAlign", 20)));
                     ASSERT_TRUE(ClickAt(inspector->ComboBtn, Middle(inspector->ComboBtn)));
                     ASSERT_TRUE(WaitFor([&] { return inspector->DropDownList() != nullptr; }));
                 }},
            };
            for (const TListRow& row : lists)
                ChooseIn(row);
            // The memo is still selected, so "Top" is its row; an X beyond SplitPos falls on the
            // value side instead of the name. The click goes to PB, and Edit1 takes the focus.
            const TFieldRow rows[] = {
                {"zoom box (designer)", [&] { return Designer.ScaleCB; }, Point(8, 8), "150", u"150"_qs,
                 [&] { return static_cast<TWinControl*>(Designer.FindComponent(u"ScrollBox"_qs)); }, text, true},
                {"font name box (designer)", [&] { return Designer.FontNameCB; }, Point(8, 8), "Arial", u"Arial"_qs,
                 [&] { return Designer.FontSizeCB; }, text, true},
                {"font size box (designer)", [&] { return Designer.FontSizeCB; }, Point(8, 8), "12", u"12"_qs,
                 [&] { return static_cast<TWinControl*>(Designer.FindComponent(u"ScrollBox"_qs)); }, text, true},
                {"value edit (inspector)", [&] { return inspector->Edit1; }, {}, "2", u"2"_qs,
                 [&] { return static_cast<TzmoDataTreeForm*>(Designer.DataTree)->Tabs; }, text, true,
                 [&] { return std::pair(inspector->PB, rowPoint("Top", inspector->Rows.SplitPos + 20)); }},
            };
            for (const TFieldRow& row : rows)
                TypeInto(row);

            // The answer is set up before Close, because the question comes up within that call;
            // No drops the changes made above.
            Driver.AnswerMessageBoxes({IDNO});
            Designer.Close();
        },
        [&](TCustomForm& Form) {
            // Any other form arriving here ends the function before its name is noted, so the
            // final check fails as well.
            auto* printDialog = dynamic_cast<TzmoPrintDialog*>(&Form);
            ASSERT_NE(printDialog, nullptr) << Form.ClassName().toStdString();
            TzmoPrintDialog& dialog = *printDialog;
            shown.push_back("print dialog");
            // These follow the dialog's tab order: the field each Tab should reach is the one the
            // next row uses.
            const TFieldRow rows[] = {
                {"edit (print pages)", [&] { return dialog.PageNumbersE; }, {}, "1", u"1"_qs,
                 [&] { return dialog.CopiesE; }},
                {"spin edit (print copies)", [&] { return dialog.CopiesE; }, {}, "3", u"3"_qs,
                 [&] { return dialog.CollateCB; }, text, true},
                {"check box (print collate)", [&] { return dialog.CollateCB; }, {}, " ", u"checked"_qs,
                 [&] { return dialog.PrintModeCB; }, checked},
            };
            for (const TFieldRow& row : rows)
                TypeInto(row);
            // Read from the dialog, so the test does not depend on the wording; the result is
            // checked by index 1.
            const String reverse = dialog.OrderCB->GetItems()->GetStrings(1);
            const TListRow lists[] = {
                {"list-only combo (print order)", [&] { return dialog.OrderCB; }, reverse, clickSelect,
                 [&] { return !dialog.OrderCB->GetDroppedDown() && dialog.OrderCB->GetItemIndex() == 1; }},
            };
            for (const TListRow& row : lists)
                ChooseIn(row);
            // Leaves the dialog without printing.
            Driver.Click(dialog.CancelB, Point(5, 5));
        });

    // The whole designer, from the preview's Show template, has the code page.
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            // The first item is clicked through the menu object, not with the mouse, as the menu
            // is not on show.
            Preview.HiddenMenu->GetItems()->Items(0)->Click();
            Preview.Close();
        },
        [&](TzmoDesignerForm& Designer) {
            shown.push_back("template's designer");
            // The window manager places and activates the new window first.
            ASSERT_TRUE(MadeActive(&Designer));
            TTabControl* tabs = Designer.TabControl;
            // Collects each x at half height that hits tab 0, so the click finds its middle
            // whatever the caption's width: hits from 2 to 41 give 21.
            std::vector<Integer> codeTab;
            for (Integer x = 0; x < tabs->GetWidth(); ++x)
                if (tabs->IndexOfTabAt(x, tabs->GetHeight() / 2) == 0)
                    codeTab.push_back(x);
            // An empty vector has no front or back to take the middle of.
            ASSERT_FALSE(codeTab.empty());
            ASSERT_TRUE(ClickAt(tabs, Point((codeTab.front() + codeTab.back()) / 2, tabs->GetHeight() / 2)));
            ASSERT_TRUE(WaitFor([&] { return tabs->GetTabIndex() == 0; }));
            TzmoSyntaxMemo* editor = Designer.CodeEditor();
            // Ctrl+A makes "x" replace the template's code. The text is read before the Tab is
            // pressed, and trimming drops the line end that a string list adds.
            const TFieldRow rows[] = {
                {"code editor", [&] { return static_cast<TWinControl*>(editor); }, {}, "x", u"x"_qs,
                 [&] { return static_cast<TWinControl*>(editor); },
                 [&](TWinControl*) { return editor->GetLines()->GetText().trimmed(); }, true},
            };
            for (const TFieldRow& row : rows)
                TypeInto(row);
            Driver.AnswerMessageBoxes({IDNO});
            Designer.Close();
        });
    // A window that never opened would skip its rows without any failure of their own; this
    // comparison catches that, and the order too.
    EXPECT_EQ(shown, (std::vector<std::string>{"print dialog", "preview's designer", "template's designer"}));
}
