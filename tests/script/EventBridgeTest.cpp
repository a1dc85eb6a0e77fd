// The event bridges: script procedures bound to the platform's event shapes
// from PascalScript, fired as the platform fires them.
#include "ScriptRunSupport.h"

using namespace kvtest;

namespace {

// A component with one event of every shape the bridges serve.
class TEventSource : public TComponent {
    T_CLASS(TEventSource, TComponent)
public:
    using TComponent::TComponent;
    static void PublishProperties(TPropPublisher& p)
    {
        // The names must match those Register passes to AddEvent, so a new event shape needs an
        // entry in both places.
        p.Event("OnClick", "TNotifyEvent", &TEventSource::OnClick);
        p.Event("OnMouseDown", "TMouseEvent", &TEventSource::OnMouseDown);
        p.Event("OnMouseMove", "TMouseMoveEvent", &TEventSource::OnMouseMove);
        p.Event("OnKeyDown", "TKeyEvent", &TEventSource::OnKeyDown);
        p.Event("OnKeyPress", "TKeyPressEvent", &TEventSource::OnKeyPress);
        p.Event("OnClose", "TCloseEvent", &TEventSource::OnClose);
        p.Event("OnCloseQuery", "TCloseQueryEvent", &TEventSource::OnCloseQuery);
        p.Event("OnCanResize", "TCanResizeEvent", &TEventSource::OnCanResize);
    }

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TCanResizeEvent OnCanResize;
};

// The destructor body deletes Source before the member Runner is destroyed, so the source goes
// while the script that knows it still exists.
struct TEventBridge : testing::Test {
    TRunner Runner;
    TEventSource* Source = new TEventSource(nullptr);

    TEventBridge() { Register(); }
    ~TEventBridge() override { delete Source; }

    // The source's class with its events, and the source as "Source".
    void Register()
    {
        Runner.Host([this] {
            TkvClassVariable* cls = Runner.Script.AddClass(TEventSource::StaticClass(), QStringLiteral("TComponent"));
            const std::pair<const char*, TClass> events[] = {
                {"OnClick", TkvNotifyEvent::StaticClass()},
                {"OnMouseDown", TkvMouseEvent::StaticClass()},
                {"OnMouseMove", TkvMouseMoveEvent::StaticClass()},
                {"OnKeyDown", TkvKeyEvent::StaticClass()},
                {"OnKeyPress", TkvKeyPressEvent::StaticClass()},
                {"OnClose", TkvCloseEvent::StaticClass()},
                {"OnCloseQuery", TkvCloseQueryEvent::StaticClass()},
                {"OnCanResize", TkvCanResizeEvent::StaticClass()},
            };
            for (const auto& [name, bridge] : events)
                cls->AddEvent(QString::fromLatin1(name), bridge);
            Runner.Script.AddObject(QStringLiteral("Source"), Source);
        });
    }

    // Compiles the procedures and runs the binding statements.
    void Bind(const char* Procedures, const char* Statements)
    {
        // Statements land between begin and end, so the last one needs no semicolon, while each
        // procedure brings its own closing one. The run only assigns the handlers; they execute
        // later, when a test fires an event on Source.
        Runner.Run(QString::fromUtf8(Procedures) + QStringLiteral("\nbegin\n") + QString::fromUtf8(Statements)
                   + QStringLiteral("\nend."));
    }
};

} // namespace

TEST_F(TEventBridge, VarArgumentsAreWrittenBack)
{
    // Upper, Arrow, Close and the sizes in Resize derive the new value from the old one, so the
    // checks pass only if the arguments travel both ways.
    Bind("procedure Upper(Sender: TObject; var Key: Char); begin if Key = 'a' then Key := 'B' else Key := '' end;\n"
         "procedure Arrow(Sender: TObject; var Key: Integer; Shift: Integer); begin Key := Key + Shift end;\n"
         "procedure Query(Sender: TObject; var CanClose: Boolean); begin CanClose := False end;\n"
         "procedure Close(Sender: TObject; var Action: Integer); begin if Action = 1 then Action := 2 else Action := 9 end;\n"
         "procedure Resize(Sender: TObject; var W, H: Integer; var Resize: Boolean);\n"
         "begin W := W * 2; H := H + 1; Resize := False end;",
         "Source.OnKeyPress := @Upper; Source.OnKeyDown := @Arrow; Source.OnCloseQuery := @Query;"
         "Source.OnClose := @Close; Source.OnCanResize := @Resize");
    Char key = u'a';
    Source->OnKeyPress(Source, key);
    EXPECT_EQ(key, u'B');
    key = u'z';
    Source->OnKeyPress(Source, key);
    EXPECT_EQ(key, Char(0)); // '' drops the key
    // The shift state reaches the script as an integer with one bit per key: ssShift is 1 and
    // ssCtrl is 4, so 37 becomes 37 + 5 = 42 and is written back to the Word.
    Word code = 37;
    Source->OnKeyDown(Source, code, TShiftState{ssShift, ssCtrl});
    EXPECT_EQ(code, 37 + 5);
    bool canClose = true;
    Source->OnCloseQuery(Source, canClose);
    EXPECT_FALSE(canClose);
    // caHide arrives as 1, so Close answers 2, which comes back as caFree. The second call passes
    // that 2 in and takes the else branch.
    TCloseAction action = caHide;
    Source->OnClose(Source, action);
    EXPECT_EQ(action, caFree);
    // 9 is no close action: the platform's value stays.
    Source->OnClose(Source, action);
    EXPECT_EQ(action, caFree);
    Integer width = 10, height = 20;
    bool resize = true;
    Source->OnCanResize(Source, width, height, resize);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 21);
    EXPECT_FALSE(resize);
}

TEST_F(TEventBridge, HandlersGetTheArgumentsTheyDeclare)
{
    // The handlers differ from the event shapes: Bare takes nothing, Short omits Key and Shift,
    // and Long asks for two parameters that a key press does not have. Extra is then Null, whose
    // VarType is 1, and Count takes its declared default of 4.
    Bind("procedure Down(Sender: TObject; Button, Shift, X, Y: Integer);\n"
         "begin Print(TEventSource(Sender) = Source); Print(Button); Print(Shift); Print(X); Print(Y) end;\n"
         "procedure Move(Sender: TObject; Shift, X, Y: Integer); begin Print(Shift + X + Y) end;\n"
         "procedure Bare; begin Print('bare') end;\n"
         "procedure Long(Sender: TObject; var Key: Char; Extra: Variant; Count: Integer = 4);\n"
         "begin Print(VarType(Extra)); Print(Count) end;\n"
         "procedure Short(Sender: TObject); begin Print('short') end;",
         "Source.OnMouseDown := @Down; Source.OnMouseMove := @Move; Source.OnClick := @Bare;"
         "Source.OnKeyPress := @Long; Source.OnKeyDown := @Short");
    Runner.Output.clear();
    // Prints True, as Sender is Source itself, then 1 for mbRight, 2 for ssAlt alone and the
    // coordinates. The move after it prints 1 + 10 + 20 = 31, ssShift being 1.
    Source->OnMouseDown(Source, mbRight, TShiftState{ssAlt}, 3, 4);
    Source->OnMouseMove(Source, TShiftState{ssShift}, 10, 20);
    Source->OnClick(Source);
    Char key = u'k';
    Source->OnKeyPress(Source, key);
    Word code = 65;
    Source->OnKeyDown(Source, code, TShiftState());
    EXPECT_EQ(Runner.Output.join(u' '), QStringLiteral("True 1 2 3 4 31 bare 1 4 short"));
    EXPECT_EQ(key, u'k');
    EXPECT_EQ(code, 65); // a handler without Key leaves it alone
}

TEST_F(TEventBridge, AReentrantEventLeavesItsArgumentsAlone)
{
    // Handed to the nested event by reference, so a write by a second run of Press would show
    // here.
    Char inner = u'q';
    Runner.Host([&] {
        Runner.Script.AddMethod(QStringLiteral("procedure FireAgain"), [&](TObject*, TClass, const String&, TkvMethodHelper*) {
            Source->OnKeyPress(Source, inner);
            return Variant();
        });
    });
    // Key is set before FireAgain, so the nested event happens while the outer call still has a
    // value to write back. The single printed a shows that Press did not run again, and the outer
    // x must survive.
    Bind("procedure Press(Sender: TObject; var Key: Char); begin Print(Key); Key := 'x'; FireAgain end;",
         "Source.OnKeyPress := @Press");
    Runner.Output.clear();
    Char key = u'a';
    Source->OnKeyPress(Source, key);
    EXPECT_EQ(Runner.Output, QStringList{QStringLiteral("a")});
    EXPECT_EQ(key, u'x');
    EXPECT_EQ(inner, u'q');
}

TEST_F(TEventBridge, NoEventReachesAFreedBridge)
{
    Bind("procedure Click(Sender: TObject); begin Print('click') end;",
         "Source.OnClick := @Click; Source.OnKeyDown := @Click");
    // This copy outlives Clear, which resets only the event field. Calling it afterwards shows
    // whether it still leads to the script procedure.
    const TNotifyEvent stale = Source->OnClick;
    TKeyEvent hostHandler = [](TObject*, Word& Key, TShiftState) { Key = 1; };
    // The script had bound OnKeyDown too. Its bridge no longer owns what the field holds, so Clear
    // must not reset it.
    Source->OnKeyDown = hostHandler;
    Runner.Script.Clear();
    // The bridge cleared the event it still ran, and left the host's own.
    EXPECT_FALSE(bool(Source->OnClick));
    ASSERT_TRUE(bool(Source->OnKeyDown));
    Word key = 0;
    Source->OnKeyDown(Source, key, TShiftState());
    EXPECT_EQ(key, 1);
    Runner.Output.clear();
    stale(Source);
    EXPECT_TRUE(Runner.Output.isEmpty());

    // A control freed before the script leaves the bridge harmless.
    Register();
    Bind("procedure Click(Sender: TObject); begin end;", "Source.OnClick := @Click");
    // Clear then has to release a bridge whose event belonged to a deleted object. The pointer is
    // set to null because the fixture's destructor deletes Source as well.
    delete Source;
    Source = nullptr;
    Runner.Script.Clear();
}

TEST_F(TEventBridge, AHandlersErrorLeavesThroughTheEvent)
{
    Bind("procedure Fail(Sender: TObject); begin RaiseException('bad click') end;", "Source.OnClick := @Fail");
    try {
        // The event is called like a plain C++ function, so the script's error has to pass through
        // the bridge as an Exception with its text unchanged.
        Source->OnClick(Source);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("bad click"));
    }
}
