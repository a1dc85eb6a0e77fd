// An edit hosted as a grid's in-place editor: showing and hiding it in the
// holder, the focus between the two, and the messages the holder sees
// first.
#include "EditFixtures.h"

namespace {

// A grid stand-in that hosts the edit; it can swallow one message and
// reports its last press once.
class THolderControl : public TCustomControl, public IInplaceEditHolderQz {
    T_CLASS(THolderControl, TCustomControl)
public:
    explicit THolderControl(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
    // Set to a message number, it makes the holder stop that message before the edit handles it.
    Cardinal Swallow = 0;
    TPoint PressPos;
    DWORD PressTime = 0;

    bool InplaceEditCanModify(TControl*) override { return true; }
    void GetMouseDownInfo(TPoint& Pos, DWORD& Time) override
    {
        Pos = PressPos;
        Time = PressTime;
        // The time is given out once and then reads 0, so one press in the holder can make only
        // one later click a double click.
        PressTime = 0;
    }
    bool InplaceEditWndProc(TControl*, TMessage& Message) override { return Message.Msg == Swallow; }
    void InplaceEditKeyDown(TControl*, Word&, TShiftState) override {}
    void InplaceEditKeyPress(TControl*, Char&) override {}
    void InplaceEditKeyUp(TControl*, Word&, TShiftState) override {}
};

// The form owns the holder and the edit, so the two plain pointers are valid as long as the form.
// The edit starts hidden inside the holder, and the holder has the focus.
struct HostFixture : TCustomersFixture {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    THolderControl* Holder = new THolderControl(Form.get());
    TDBEditQz* Edit = new TDBEditQz(Form.get());

    HostFixture()
    {
        Form->SetBounds(100, 100, 400, 260);
        Holder->SetParent(Form.get());
        Holder->SetBounds(10, 10, 300, 200);
        Edit->SetParent(Holder);
        Edit->SetInplaceEditHolder(Holder);
        Edit->HideInplace();
        Form->Show();
        Driver.ProcessEvents();
        // The focus is set only after the form is shown, since a control in a hidden window cannot
        // take it.
        Holder->SetFocus();
        Driver.ProcessEvents();
    }
    // Runs before the members are destroyed, so the edit drops its holder while both still exist.
    ~HostFixture() { Edit->SetInplaceEditHolder(nullptr); }
};

} // namespace

TEST(EditHosting, ShowingAndHidingInTheHolder)
{
    HostFixture f;
    f.Edit->ShowInplaceAt(Rect(20, 30, 120, 50), false);
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.Edit->GetVisible());
    EXPECT_EQ(f.Edit->GetBoundsRect(), Rect(20, 30, 120, 50));
    EXPECT_EQ(GetFocus(), f.Edit->GetHandle()); // the holder had the focus
    // The window focus is in the edit, but for the form the holder stays the active control, as if
    // the grid itself were being edited.
    EXPECT_EQ(GetParentForm(f.Edit)->GetActiveControl(), f.Holder);

    f.Edit->ShowInplaceAt(Rect(0, 0, 0, 0), false); // empty: hidden
    f.Driver.ProcessEvents();
    EXPECT_FALSE(f.Edit->GetVisible());
    // Hiding the edit hands the focus back to the holder; otherwise it would stay on a window
    // nobody sees.
    EXPECT_EQ(GetFocus(), f.Holder->GetHandle());

    f.Edit->SetFocus(); // hidden: nothing
    EXPECT_EQ(GetFocus(), f.Holder->GetHandle());
    // Placing the edit in a rectangle that is not empty is enough to show it again.
    f.Edit->PlaceInRect(Rect(5, 5, 80, 25));
    EXPECT_TRUE(f.Edit->GetVisible());
    f.Edit->SetVisible(false);
    f.Driver.ProcessEvents();
    EXPECT_FALSE(f.Edit->GetVisible());
}

TEST(EditHosting, TheHolderCanStopAMessage)
{
    HostFixture f;
    f.Edit->ShowInplaceAt(Rect(20, 30, 120, 50), false);
    f.Driver.ProcessEvents();
    // Only the character message is stopped. The key messages around it still reach the edit, yet
    // no text appears.
    f.Holder->Swallow = WM_CHAR;
    f.Driver.TypeText(QStringLiteral("x"));
    EXPECT_EQ(f.Edit->GetText(), QString());
    f.Holder->Swallow = 0;
    f.Driver.TypeText(QStringLiteral("y"));
    EXPECT_EQ(f.Edit->GetText(), QStringLiteral("y"));
}

// When a grid opens its editor on the first click, the second one lands in the edit. To count as a
// double click it is compared with the position and time of the press the holder reports.
TEST(EditHosting, APressNearTheHoldersLastOneIsADoubleClick)
{
    HostFixture f;
    f.Edit->ShowInplaceAt(Rect(20, 30, 120, 50), false);
    f.Driver.ProcessEvents();
    int doubleClicks = 0;
    f.Edit->OnDblClick = [&](TObject*) { ++doubleClicks; };
    f.Driver.Advance(100);
    // The position is in screen coordinates, as the two controls have different origins. The click
    // comes one pixel to the right, close enough to belong to the same double click.
    f.Holder->PressPos = f.Edit->ClientToScreen(Point(10, 5));
    f.Holder->PressTime = GetMessageTime();
    f.Driver.Click(f.Edit, Point(11, 5));
    EXPECT_EQ(doubleClicks, 1);
    // A full second passes, so the next click cannot pair with the previous one in the edit itself
    // either.
    f.Driver.Advance(1000);
    f.Driver.Click(f.Edit, Point(11, 5)); // the time was answered once
    EXPECT_EQ(doubleClicks, 1);
}
