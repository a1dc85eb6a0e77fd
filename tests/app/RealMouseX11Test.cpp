// Every kind of field the program shows, with a real mouse and keyboard on
// a real X server under a window manager (run under xvfb-run with openbox
// and the xcb platform; skipped elsewhere): a click into the field, typed
// text, the field holding the focus and the text, then Tab and where the
// focus went; and an entry of each list chosen with the mouse, whose events
// carry the choice to the program. One program, its windows reused.
#include "JournalReportFixture.h"
#include "X11Desktop.h"
#include "zmoInsp.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

using namespace X11Desktop;

namespace {

using TFieldOf = std::function<TWinControl*()>;

// A field: clicked at At (its middle when null), its text selected with
// Ctrl+A when it has one, typed into with xdotool; it then holds Expected
// (Holds reads it) and Tab moves the focus to AfterTab.
struct TFieldRow {
    const char* Kind;
    TFieldOf Field;
    TPoint At;
    const char* Typed;
    String Expected;
    TFieldOf AfterTab;
    std::function<String(TWinControl*)> Holds = [](TWinControl* c) { return c->GetText(); };
    bool SelectAll = false;
};

// A list: its entry Entry chosen with the mouse in the open list; the box
// raises OnClick and OnSelect, and Chosen sees the program's answer.
struct TListRow {
    const char* Kind;
    std::function<TCustomComboBox*()> Box;
    String Entry;
    std::function<bool()> Chosen;
};

String DayText(TWinControl* Picker)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), static_cast<TDateTimePicker*>(Picker)->GetDate());
}

// A window of the program made active, as a person's click on it would.
bool MadeActive(TCustomForm* Window)
{
    const auto active = [&] { return QApplication::activeWindow() == Window->Widget(); };
    if (WaitFor(active, 1000))
        return true;
    Window->Widget()->activateWindow();
    return WaitFor(active);
}

// A real click at a client point of a control.
bool ClickAt(TControl* Control, const TPoint& At)
{
    const TPoint screen = Control->ClientToScreen(At);
    return ClickOn(*GetParentForm(Control)->Widget()->window(), QPoint(screen.X, screen.Y));
}

std::string Named(TWinControl* Control)
{
    return Control ? (Control->ClassName() + u' ' + Control->GetName()).toStdString() : "nothing";
}

void TypeInto(const TFieldRow& Row)
{
    SCOPED_TRACE(Row.Kind);
    TWinControl* field = Row.Field();
    TCustomForm* window = GetParentForm(field);
    ASSERT_TRUE(MadeActive(window));
    const TPoint at = Row.At.X || Row.At.Y ? Row.At : Point(field->GetWidth() / 2, field->GetHeight() / 2);
    ASSERT_TRUE(ClickAt(field, at));
    EXPECT_TRUE(WaitFor([&] { return field->Focused(); })) << "the click focused " << Named(window->GetActiveControl());
    if (Row.SelectAll)
        XDoTool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    XDoTool({QStringLiteral("type"), QString::fromUtf8(Row.Typed)});
    EXPECT_TRUE(WaitFor([&] { return Row.Holds(field) == Row.Expected; })) << Row.Holds(field).toStdString();
    EXPECT_TRUE(field->Focused()) << "the typing left it for " << Named(window->GetActiveControl());
    XDoTool({QStringLiteral("key"), QStringLiteral("Tab")});
    TWinControl* next = Row.AfterTab();
    EXPECT_TRUE(WaitFor([&] { return next->Focused(); })) << "Tab went to " << Named(window->GetActiveControl());
}

void ChooseIn(const TListRow& Row)
{
    SCOPED_TRACE(Row.Kind);
    TCustomComboBox* box = Row.Box();
    ASSERT_TRUE(MadeActive(GetParentForm(box)));
    std::vector<String> events;
    const TNotifyEvent click = box->OnClick, select = box->OnSelect;
    box->OnClick = [&](TObject* Sender) {
        events.push_back(u"click"_qs);
        if (click)
            click(Sender);
    };
    box->OnSelect = [&](TObject* Sender) {
        events.push_back(u"select"_qs);
        if (select)
            select(Sender);
    };
    const auto restore = qScopeGuard([&] { box->OnClick = click, box->OnSelect = select; });
    const TPoint button = box->ClientToScreen(Point(box->GetWidth() - 6, box->GetHeight() / 2));
    ASSERT_TRUE(XDoTool(MoveTo(button.X, button.Y) + QStringList{QStringLiteral("click"), QStringLiteral("1")},
                        [&] { return box->GetDroppedDown(); }))
        << "the click opened the list";
    auto* combo = static_cast<QComboBox*>(box->Widget());
    const int entry = combo->findText(Row.Entry);
    ASSERT_GE(entry, 0);
    QAbstractItemView* list = combo->view();
    const QRect rect = list->visualRect(combo->model()->index(entry, combo->modelColumn()));
    ASSERT_TRUE(ClickOn(*list->window(), list->viewport()->mapToGlobal(rect.center())));
    EXPECT_TRUE(WaitFor([&] { return !box->GetDroppedDown() && box->GetText() == Row.Entry; }))
        << box->GetText().toStdString();
    EXPECT_EQ(events, (std::vector<String>{u"click"_qs, u"select"_qs}));
    EXPECT_TRUE(Row.Chosen());
}

} // namespace

TEST_F(JournalReportTest, RealMouseIntoEveryKindOfField)
{
    if (!OnX11() || !WindowManagerRuns())
        GTEST_SKIP() << "needs a real X server with a window manager";
    Exec(QStringLiteral(u"insert into changyongzheyao values('差旅费')"));
    const auto day = [](TWinControl* c) { return DayText(c); };
    const auto text = [](TWinControl* c) { return c->GetText(); };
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
    };
    const TListRow windowLists[] = {
        {"login names", [] { return Form2->ComboBox1; }, FirstUser, [] { return Form2->ComboBox1->GetItemIndex() == 0; }},
        {"entry summaries", [] { return Form4->ComboBox1; }, u"差旅费"_qs,
         [] { return Form4->ComboBox1->GetText() == u"差旅费"_qs; }},
    };
    for (TCustomForm* window : {static_cast<TCustomForm*>(Form2), static_cast<TCustomForm*>(Form4),
                                static_cast<TCustomForm*>(Form5), static_cast<TCustomForm*>(Form6)}) {
        window->Show();
        Driver.ProcessEvents();
        for (const TFieldRow& row : windowRows)
            if (GetParentForm(row.Field()) == window)
                TypeInto(row);
        for (const TListRow& row : windowLists)
            if (GetParentForm(row.Box()) == window)
                ChooseIn(row);
        if (window != Form5)
            window->Hide();
    }

    AddRows(GeneratedJournal(3));
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            const TFieldRow rows[] = {
                {"page edit (preview)", [&] { return Preview.PageE; }, {}, "1", u"1"_qs,
                 [&] { return Preview.PreviewControl(); }, text, true},
            };
            for (const TFieldRow& row : rows)
                TypeInto(row);
            const TListRow lists[] = {
                {"preview zoom", [&] { return Preview.ZoomCB; }, u"200%"_qs, [&] { return Preview.ZoomCB->GetText() == u"200%"_qs; }},
            };
            for (const TListRow& row : lists)
                ChooseIn(row);
            Driver.Click(Preview.DesignerB, Point(5, 5));
        },
        [&](TzmoDesignerForm& Designer) {
            auto* inspector = static_cast<TzmoObjectInspector*>(Designer.Inspector);
            TStrings* objects = inspector->ObjectsCB->GetItems();
            ASSERT_GE(objects->GetCount(), 2);
            const String entry = objects->GetStrings(objects->GetCount() - 1);
            const auto selected = [&] {
                TList* selection = Designer.SelectedObjects();
                return selection->GetCount() == 1 &&
                       selection->GetItems(0) == objects->GetObjects(objects->IndexOf(entry));
            };
            const TListRow lists[] = {
                {"inspector objects", [&] { return inspector->ObjectsCB; }, entry, selected},
            };
            for (const TListRow& row : lists)
                ChooseIn(row);
            const TFieldRow rows[] = {
                {"zoom box (designer)", [&] { return Designer.ScaleCB; }, Point(8, 8), "150", u"150"_qs,
                 [&] { return static_cast<TWinControl*>(Designer.FindComponent(u"ScrollBox"_qs)); }, text, true},
            };
            for (const TFieldRow& row : rows)
                TypeInto(row);
            Designer.Close();
        });
}
