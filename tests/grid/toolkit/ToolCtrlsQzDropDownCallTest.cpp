// Drop-down form call parameters: choosing the form, filling and reading
// back the bag, the close marker, the saved size and failures on the way.
#include "DropDownFormQz.h"
#include "DynVarsQz.h"
#include "GridFixtures.h"
#include "GuiDriver.h"

#include <gtest/gtest.h>

namespace {

// Forms that a test holds on its stack are counted too, so the tests compare with a count taken
// beforehand and not with zero.
int FormsAlive = 0;
class TCallTestFormQz;
// The destructor does not clear this pointer, so it may be used only while that form is alive.
TCallTestFormQz* LastForm = nullptr; // the form made last

// A drop-down form class that the registry can name, counting its forms;
// its OnInitForm raises while Fail is set.
class TCallTestFormQz : public TCustomDropDownFormQz {
    T_CLASS(TCallTestFormQz, TCustomDropDownFormQz)
public:
    explicit TCallTestFormQz(TComponent* AOwner) : TCustomDropDownFormQz(AOwner)
    {
        ++FormsAlive;
        LastForm = this;
    }
    ~TCallTestFormQz() override { --FormsAlive; }
    static bool Fail;
    void InitForm(TDynVarsQz* DynParams) override
    {
        // The exception is thrown before the inherited InitForm runs, so a failing form has had
        // none of its base initialization.
        if (Fail)
            throw Exception(QStringLiteral("init failed"));
        TCustomDropDownFormQz::InitForm(DynParams);
    }
};
bool TCallTestFormQz::Fail = false;

// An owner with one button, its control and a dataset; it releases the
// latched button when the close marker arrives.
class TTestOwner : public TCustomControl {
    T_CLASS(TTestOwner, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    int Markers = 0;
    TEditButtonControlQz* ButtonControl = nullptr;

protected:
    // WM_USER is the close marker. It is counted and releases the button, and then goes on to the
    // inherited Dispatch like every other message.
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_USER) {
            ++Markers;
            if (ButtonControl)
                ButtonControl->SetAlwaysDown(false);
        }
        TCustomControl::Dispatch(Message);
    }
};

// Wires a stand-alone button, its control and its call parameters to a dataset and a visible
// window. Members are destroyed in reverse order, so the button goes before the window, the link
// and source before the data, and the driver last.
struct CallFixture {
    TGuiDriver Driver;
    std::unique_ptr<TMemDataSet> Data = MakeThreeRecords();
    TDataSource Source{nullptr};
    TDataLink Link;
    std::unique_ptr<TForm> Window{new TForm(nullptr)};
    // Window is the component owner, so the fixture keeps a plain pointer and does not delete it.
    TTestOwner* Owner = new TTestOwner(Window.get());
    std::unique_ptr<TEditButtonQz> Button{TEditButtonQz::CreateForControl(Owner)};
    TEditButtonControlQz* Control = nullptr;
    TDropDownFormCallParamsQz* Params = nullptr;
    // Takes the place of the editor's value. It differs from the Note field of the first record,
    // so a test can tell which of the two was read.
    Variant EditValue = Variant(u"原值"_qs);
    // One entry for each close event, true when the form was accepted.
    std::vector<bool> Closes;

    CallFixture()
    {
        // The class can be found by name only while it is registered; the destructor takes it out
        // again for the next test.
        RegisterClass(TCallTestFormQz::StaticClass());
        Source.SetDataSet(Data.get());
        Link.SetDataSource(&Source);
        Window->SetBounds(100, 100, 300, 200);
        Owner->SetParent(Window.get());
        Owner->SetBounds(10, 10, 120, 22);
        Control = Button->CreateEditButtonControl();
        Owner->ButtonControl = Control;
        Params = Button->GetDropDownFormParams();
        Params->EditControl = Owner;
        Params->EditButton = Button.get();
        Params->EditButtonControl = Control;
        Params->DataLink = &Link;
        Params->Field = Data->FieldByName("Note");
        Params->ValueGetter = [this] { return EditValue; };
        Params->ValueSetter = [this](const Variant& v) { EditValue = v; };
        Params->OnCloseDropDownForm = [this](TControl*, TEditButtonQz* b, bool accept, TCustomForm*, TDynVarsQz*) {
            // The event passes no button here, although EditButton is set above.
            EXPECT_EQ(b, nullptr);
            Closes.push_back(accept);
        };
        Window->Show();
        Driver.ProcessEvents();
    }
    ~CallFixture()
    {
        UnRegisterClass(TCallTestFormQz::StaticClass());
        TCallTestFormQz::Fail = false;
    }
    // Returns what ShowDropDownForm made of the click. True means that the click was handled, not
    // that a form opened: the click that closed a form can also be handled.
    bool Click()
    {
        bool handled = false;
        Params->ShowDropDownForm(handled);
        return handled;
    }
};

} // namespace

TEST(DropDownCall, TheFormComesFromTheGetterTheInstanceOrTheRegisteredClass)
{
    CallFixture f;
    // Starts as true so that the check below proves the call wrote false.
    bool freeForm = true;
    EXPECT_EQ(f.Params->GetDropDownForm(freeForm), nullptr);
    EXPECT_FALSE(freeForm);

    TCallTestFormQz own(nullptr);
    f.Params->SetDropDownForm(&own);
    EXPECT_EQ(f.Params->GetDropDownForm(freeForm), &own);
    EXPECT_FALSE(freeForm);
    f.Params->SetDropDownForm(nullptr);

    // The count already includes own, which lives until the end of the test.
    const int before = FormsAlive;
    f.Params->SetDropDownFormClassName(QStringLiteral("TCallTestFormQz"));
    // With freeForm true the caller has to free the form, hence the unique_ptr.
    std::unique_ptr<TCustomForm> made{f.Params->GetDropDownForm(freeForm)};
    EXPECT_TRUE(freeForm);
    EXPECT_EQ(made->GetOwner(), f.Owner);
    EXPECT_EQ(FormsAlive, before + 1);
    made.reset();

    // A shared instance takes the place of a new form, although the class name is still set, and
    // it is not the caller's to free.
    TCustomDropDownFormQz::SetSharedInstanceGetter(TCallTestFormQz::StaticClass(), [&] { return &own; });
    EXPECT_EQ(f.Params->GetDropDownForm(freeForm), &own);
    EXPECT_FALSE(freeForm);
    // The getter is kept per class outside the fixture and refers to a local form, so it must be
    // removed before the test ends.
    TCustomDropDownFormQz::SetSharedInstanceGetter(TCallTestFormQz::StaticClass(), nullptr);

    f.Params->SetDropDownFormClassName(QStringLiteral("TNoSuchFormQz"));
    try {
        f.Params->GetDropDownForm(freeForm);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Class 'TNoSuchFormQz' is not registered"));
    }
    EXPECT_EQ(FormsAlive, before);

    TCustomForm* given = &own;
    // The event comes before the class name: the name set above is still unregistered, and looking
    // it up would raise. Its flag is passed on unchanged, here as true for a form on the stack, so
    // the test must not free the result.
    f.Params->OnGetDropDownForm = [&](TCustomForm*& form, bool& flag) {
        form = given;
        flag = true;
    };
    EXPECT_EQ(f.Params->GetDropDownForm(freeForm), &own);
    EXPECT_TRUE(freeForm);
}

TEST(DropDownCall, FillDynParamsByMode)
{
    CallFixture f;
    auto names = [](TDynVarsQz& bag) {
        std::vector<String> result;
        for (Integer i = 0; i < bag.GetCount(); ++i)
            result.push_back(bag.GetItem(i)->GetName() + QStringLiteral("=") + VarToStr(bag.GetItem(i)->GetValue()));
        return result;
    };
    // The single field value comes from ValueGetter (原值), while record values come from the
    // dataset (早餐). In the fourth case the pass names are empty, so the assign-back name ID adds
    // nothing. In the fifth they are set, and the bag gets the assign-back fields in the order
    // listed, Note before ID.
    struct Case {
        TDropDownPassParamsQz Mode;
        String PassNames;
        String BackNames;
        std::vector<String> Expected;
    } cases[] = {
        {pspFieldValueQz, {}, {}, {u"Note=原值"_qs}},
        {pspRecordValuesQz, {}, {}, {u"ID=1"_qs, u"Amount=1234.5"_qs, u"Day=2024-03-05"_qs, u"Note=早餐"_qs}},
        {pspCustomValuesQz, {}, {}, {}},
        {pspByFieldNamesQz, {}, u"ID"_qs, {}},
        {pspCustomValuesQz, u"x"_qs, u"Note;ID"_qs, {u"Note=早餐"_qs, u"ID=1"_qs}},
    };
    for (const Case& c : cases) {
        f.Params->SetPassParams(c.Mode);
        f.Params->SetPassFieldNames(c.PassNames);
        f.Params->SetAssignBackFieldNames(c.BackNames);
        TDynVarsQz bag(nullptr);
        f.Params->FillDynParams(&bag);
        EXPECT_EQ(names(bag), c.Expected) << int(c.Mode);
    }
    // The mode and the pass names are still those of the last case, so the assign-back names are
    // read and the unknown field raises.
    f.Params->SetAssignBackFieldNames(QStringLiteral("Missing"));
    TDynVarsQz bag(nullptr);
    EXPECT_THROW(f.Params->FillDynParams(&bag), EDatabaseError);
}

TEST(DropDownCall, AssignBackPostsOnlyAnEditItStarted)
{
    CallFixture f;
    TDynVarsQz bag(nullptr);
    bag.AddDynVar(QStringLiteral("Note"), Variant(u"新"_qs));
    f.Params->SetAssignBackFieldNames(QStringLiteral("Note"));
    // The dataset is browsing, so the call has to start the edit itself and also posts it. Column
    // 3 of the stored row is Note, after ID, Amount and Day.
    f.Params->AssignBackDynParams(&bag);
    EXPECT_EQ(f.Data->GetState(), dsBrowse);
    EXPECT_EQ(VarToStr(f.Data->StoredRow(0)[3]), u"新"_qs);

    // An insert begun by someone else stays open: the call writes into it but leaves posting or
    // cancelling to whoever started it.
    f.Data->Insert();
    f.Params->AssignBackDynParams(&bag);
    EXPECT_EQ(f.Data->GetState(), dsInsert);
    f.Data->Cancel();

    // Without field names, the field value mode hands the bag's value to ValueSetter.
    f.Params->SetAssignBackFieldNames({});
    f.Params->SetPassParams(pspFieldValueQz);
    f.Params->AssignBackDynParams(&bag);
    EXPECT_EQ(VarToStr(f.EditValue), u"新"_qs);

    f.Params->SetPassParams(pspCustomValuesQz);
    // A value that is not in the bag shows that the custom mode writes nothing back.
    f.EditValue = Variant(u"旧"_qs);
    f.Params->AssignBackDynParams(&bag);
    EXPECT_EQ(VarToStr(f.EditValue), u"旧"_qs);
    EXPECT_EQ(f.Data->GetState(), dsBrowse);
}

TEST(DropDownCall, OpenAcceptCloseAndTheClosingClick)
{
    CallFixture f;
    f.Params->SetDropDownFormClassName(QStringLiteral("TCallTestFormQz"));
    f.Params->SetPassParams(pspCustomValuesQz);
    const int before = FormsAlive;
    ASSERT_TRUE(f.Click());
    EXPECT_TRUE(f.Control->GetAlwaysDown());
    EXPECT_FALSE(f.Click()); // latched: nothing opens
    TCustomForm* form = LastForm;
    ASSERT_TRUE(form->GetVisible());
    form->SetModalResult(mrOk);
    form->Close();
    // No events have been processed since Close, so the close event must have run inside it.
    EXPECT_EQ(f.Closes, std::vector<bool>{true});
    // The click that closed the form opens nothing: the button is still
    // latched, and once released the queued marker stops it.
    EXPECT_FALSE(f.Click());
    // Releases the button by hand while the marker is still queued. The next click is reported as
    // handled, yet the button stays up and no second form is made.
    f.Control->SetAlwaysDown(false);
    EXPECT_TRUE(f.Click());
    EXPECT_FALSE(f.Control->GetAlwaysDown());
    EXPECT_EQ(FormsAlive, before + 1);
    // Delivers the marker and frees the closed form, which was still counted until now.
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Owner->Markers, 1);
    EXPECT_FALSE(f.Control->GetAlwaysDown());
    EXPECT_EQ(FormsAlive, before); // the form made for the call is gone
    ASSERT_TRUE(f.Click());
    // Closing without a modal result counts as a cancel, so the second entry is false.
    LastForm->Close();
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Closes, (std::vector<bool>{true, false}));
}

TEST(DropDownCall, TheUsersSizeIsKeptAndTheSharedFormGetsItsOwnBack)
{
    CallFixture f;
    TCallTestFormQz shared(nullptr);
    shared.SetBounds(0, 0, 200, 150);
    f.Params->SetDropDownForm(&shared);
    f.Params->SetPassParams(pspCustomValuesQz);
    ASSERT_TRUE(f.Click());
    // Stands for the user dragging the border: the position stays and only the size changes.
    shared.SetBounds(shared.GetLeft(), shared.GetTop(), 260, 180);
    shared.Close();
    f.Driver.ProcessEvents();
    // The new size is saved in the parameters, while the shared form gets back the 200 x 150 it
    // had before the call. The next opening applies the saved size again.
    EXPECT_EQ(f.Params->GetFormWidth(), 260);
    EXPECT_EQ(f.Params->GetFormHeight(), 180);
    EXPECT_EQ(shared.GetWidth(), 200);
    EXPECT_EQ(shared.GetHeight(), 150);
    ASSERT_TRUE(f.Click());
    EXPECT_EQ(shared.GetWidth(), 260);
    EXPECT_EQ(shared.GetHeight(), 180);
    shared.Close();
    f.Driver.ProcessEvents();
}

// Each failure reaches the caller with nothing kept: the bag is freed (the
// sanitizer build checks), the button is released, a form made for the
// call is freed, and the next click opens the form.
TEST(DropDownCall, AFailureOnTheWayOpenReleasesEverything)
{
    CallFixture f;
    f.Params->SetDropDownFormClassName(QStringLiteral("TCallTestFormQz"));
    const int before = FormsAlive;
    // The cases fail at successive stages: filling the bag, the open event and the form's own
    // initialization. The first needs pass names as well, since without them the assign-back names
    // are not read while opening.
    struct Case {
        const char* Name;
        std::function<void()> Arrange;
    } cases[] = {
        {"fill", [&] { f.Params->SetAssignBackFieldNames(QStringLiteral("Missing")); f.Params->SetPassFieldNames(QStringLiteral("x")); }},
        {"open event", [&] { f.Params->OnOpenDropDownForm = [](TControl*, TEditButtonQz*, TCustomForm*&, TDynVarsQz*) { throw Exception(QStringLiteral("open failed")); }; }},
        {"init", [&] { TCallTestFormQz::Fail = true; }},
    };
    for (const Case& c : cases) {
        c.Arrange();
        EXPECT_ANY_THROW(f.Click()) << c.Name;
        EXPECT_FALSE(f.Control->GetAlwaysDown()) << c.Name;
        EXPECT_EQ(FormsAlive, before) << c.Name;
        // Undoes the settings of all cases, so the click below must succeed whichever one ran.
        f.Params->SetAssignBackFieldNames({});
        f.Params->SetPassFieldNames({});
        f.Params->OnOpenDropDownForm = nullptr;
        TCallTestFormQz::Fail = false;
        ASSERT_TRUE(f.Click()) << c.Name;
        LastForm->Close();
        // Lets the marker arrive and the form be freed, so the next case starts with a released
        // button and the same count.
        f.Driver.ProcessEvents();
    }
}

TEST(DropDownCall, AnAssignBackErrorIsShownAndStartsNoSecondClose)
{
    CallFixture f;
    f.Params->SetDropDownFormClassName(QStringLiteral("TCallTestFormQz"));
    f.Params->SetPassParams(pspCustomValuesQz);
    // The pass names are empty, so the wrong name does no harm while opening and is first looked
    // up on acceptance.
    f.Params->SetAssignBackFieldNames(QStringLiteral("Missing"));
    ASSERT_TRUE(f.Click());
    TCustomForm* form = LastForm;
    form->SetModalResult(mrOk);
    form->Close();
    f.Driver.ProcessEvents();
    // The error reaches the application's exception handling exactly once, and the close event is
    // not called after it.
    ASSERT_EQ(f.Driver.Exceptions.size(), 1u);
    EXPECT_EQ(f.Driver.Exceptions[0], QStringLiteral("Field 'Missing' not found"));
    EXPECT_TRUE(f.Closes.empty());
}
