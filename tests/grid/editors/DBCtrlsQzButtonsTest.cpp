// The edit's buttons box, its attached label, its buttons' drop-down forms,
// menus and default action, and the recently-entered list.
#include "EditFixtures.h"

#include "Menus.h"
#include "MemoEditFormsQz.h"

#include <QScopeGuard>

namespace {

using EditOnForm = TControlOnForm<TDBEditQz>;

// A box with its own controls, as an owner would make them.
struct BoxFixture {
    // Members are destroyed in reverse order, so the button collection goes first and the form
    // last, taking with it the box and the button controls it owns.
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TEditButtonsBoxQz* Box = new TEditButtonsBoxQz(Form.get());
    std::unique_ptr<TEditButtonsQz> Buttons{new TEditButtonsQz(nullptr, TVisibleEditButtonQz::StaticClass())};

    // Gives each button a width of its own, 16 + i, so that three buttons measure 16, 17 and 18
    // and a position or a total tells which of them were counted.
    explicit BoxFixture(Integer Count)
    {
        Box->SetParent(Form.get());
        // The box asks its owner for each button control through this event, so it has to be set
        // before SetButtonCount asks for entries. The controls are owned by the form, not by the
        // box.
        Box->OnCreateButtonControl = [this](TEditButtonControlQz*& Control) {
            Control = new TEditButtonControlQz(Form.get());
        };
        for (Integer i = 0; i < Count; ++i)
            Buttons->Add()->SetWidth(16 + i);
        Box->BeginLayout();
        // The count comes before the SetButton calls, which address the entries by index; the
        // whole setup stays between BeginLayout and EndLayout.
        Box->SetButtonCount(Count);
        Box->SetHeightLimit(20);
        for (Integer i = 0; i < Count; ++i)
            Box->SetButton(i, Buttons->GetItem(i));
        Box->EndLayout();
    }
};

// A control that answers what its label asks of it.
class TLabelledControl : public TWinControl, public IControlLabelOwnerQz {
    T_CLASS(TLabelledControl, TWinControl)
public:
    using TWinControl::TWinControl;
    String GetDisplayName() override { return QStringLiteral("标签"); }
    Integer GetDefaultHeight() override { return 17; }
    void PlaceControlLabel() override {}
    // Counts the notifications, so that a test can check that a changed location reaches the
    // owner.
    void ControlLabelLocationChanged() override { ++Changes; }
    int Changes = 0;
};

// A menu that records where it was asked to pop up.
class TRecordingMenu : public TPopupMenu {
    T_CLASS(TRecordingMenu, TPopupMenu)
public:
    using TPopupMenu::TPopupMenu;
    // Starts at a point no expected corner has, so a menu that was never asked to pop up fails the
    // comparison.
    TPoint At{-1, -1};
    // Does not call the inherited method: no real menu opens, and the click that led here returns
    // at once.
    void Popup(Integer X, Integer Y) override { At = Point(X, Y); }
};

// Counts every living TEditTestFormQz, including those a test makes itself on its stack. Tests
// therefore compare with a count taken beforehand, not with zero.
int FormsAlive = 0;
class TEditTestFormQz;
// The form constructed last, whoever made it. Only the constructor sets it, so a form a test makes
// on its stack replaces it too.
TEditTestFormQz* LastForm = nullptr;

// A drop-down form class the registry can name, counting its forms; its
// OnInitForm raises while Fail is set.
class TEditTestFormQz : public TCustomDropDownFormQz {
    T_CLASS(TEditTestFormQz, TCustomDropDownFormQz)
public:
    explicit TEditTestFormQz(TComponent* AOwner) : TCustomDropDownFormQz(AOwner)
    {
        ++FormsAlive;
        LastForm = this;
    }
    ~TEditTestFormQz() override { --FormsAlive; }
    static bool Fail;
    void InitForm(TDynVarsQz* DynParams) override
    {
        // Raises when the form already exists but before the inherited initialisation, so a failed
        // opening has a form to dispose of, which FormsAlive then shows.
        if (Fail)
            throw Exception(QStringLiteral("init failed"));
        TCustomDropDownFormQz::InitForm(DynParams);
    }
};
bool TEditTestFormQz::Fail = false;

// An edit on a form with a drop-down button whose form class is registered.
struct DropDownFixture : EditOnForm {
    TEditButtonQz* Button = nullptr;

    DropDownFixture()
    {
        // Registered before any click, because the button's parameters know the form class only by
        // its name string.
        RegisterClass(TEditTestFormQz::StaticClass());
        Button = Control->GetEditButton();
        Button->SetVisible(true);
        Button->GetDropDownFormParams()->SetDropDownFormClassName(QStringLiteral("TEditTestFormQz"));
        Control->HandleNeeded();
        Driver.ProcessEvents();
    }
    ~DropDownFixture()
    {
        UnRegisterClass(TEditTestFormQz::StaticClass());
        // Fail is static and would outlive the test: a failed ASSERT returns from a test early,
        // and without this reset the next test's forms would raise as well.
        TEditTestFormQz::Fail = false;
    }
    // Looks the control up at each call instead of keeping a pointer, so it follows whatever entry
    // the box holds at that moment.
    TEditButtonControlQz* ButtonControl() const { return Control->GetButtonsBox()->Entry(0).Control; }
    void ClickButton()
    {
        TEditButtonControlQz* control = ButtonControl();
        Driver.Click(control, Point(control->GetWidth() / 2, control->GetHeight() / 2));
    }
    // Gives false while LastForm is null, which lets a test clear the pointer and then ask whether
    // a click made a new form.
    bool FormShown() const { return LastForm && LastForm->GetVisible(); }
};

// Reads the rows of the drop-down list box, that is the entries left after filtering, not all the
// entries the MRU list holds.
std::vector<String> ListItems(TDBEditQz* Edit)
{
    std::vector<String> items;
    TStrings* strings = Edit->GetMRUListBox()->GetItems();
    for (Integer i = 0; i < strings->GetCount(); ++i)
        items.push_back(strings->GetStrings(i));
    return items;
}

} // namespace

TEST(EditButtonsBox, InvisibleButtonsTakeNoWidthAndEveryControlKnowsItsIndex)
{
    BoxFixture f(3);
    f.Buttons->GetItem(1)->SetVisible(false);
    // The visibility changed after the fixture's own layout, so the box is laid out again before
    // it is measured.
    f.Box->LayoutButtons();
    std::vector<Integer> widths, tags;
    for (Integer i = 0; i < 3; ++i) {
        widths.push_back(f.Box->Entry(i).Control->GetWidth());
        tags.push_back(f.Box->Entry(i).Control->GetTag());
        EXPECT_EQ(f.Box->Entry(i).Separator->GetVisible(), false);
    }
    EXPECT_EQ(widths, (std::vector<Integer>{16, 0, 18}));
    EXPECT_EQ(tags, (std::vector<Integer>{0, 1, 2}));
    // 16 + 0 + 18: the hidden 17-pixel button adds nothing, and so the third control starts at 16,
    // right behind the first.
    EXPECT_EQ(f.Box->GetTotalWidth(), 34);
    EXPECT_EQ(f.Box->Entry(2).Control->GetLeft(), 16);

    // Flat without themes: a one-pixel separator after each visible button.
    f.Box->SetFlat(true);
    f.Box->LayoutButtons();
    if (!ThemesEnabledQz()) {
        EXPECT_EQ(f.Box->Entry(0).Separator->GetWidth(), 1);
        EXPECT_FALSE(f.Box->Entry(1).Separator->GetVisible());
        // The widths 16 and 18 with a separator pixel each make 36, and the expected total is one
        // less, 35. The hidden button brings no separator.
        EXPECT_EQ(f.Box->GetTotalWidth(), 16 + 1 + 18 + 1 - 1);
    }
}

TEST(EditButtonsBox, ALowerCountFreesTheSurplus)
{
    BoxFixture f(3);
    const Integer before = f.Box->ControlCount();
    f.Box->SetButtonCount(1);
    // Each entry puts two controls into the box, the button control and its separator, so going
    // from three buttons to one takes away 2 * 2 = 4.
    EXPECT_EQ(f.Box->ControlCount(), before - 4);
    EXPECT_EQ(f.Box->GetButtonCount(), 1);
}

TEST(EditButtonsBox, RightToLeftPutsTheFirstButtonAtTheRightEnd)
{
    BoxFixture f(2);
    f.Box->SetBiDiMode(bdRightToLeft);
    f.Box->LayoutButtons();
    // The widths are 16 and 17. The second button fills 0 to 17 and the first follows from 17 to
    // 33, the right end, although it is still entry 0.
    EXPECT_EQ(f.Box->Entry(0).Control->GetLeft(), 17);
    EXPECT_EQ(f.Box->Entry(1).Control->GetLeft(), 0);
}

// Without themes a flat edit's buttons light up with its border: on mouse
// over and focus.
TEST(EditButtonsBox, TheButtonsFollowTheBorder)
{
    EditOnForm f;
    f.Control->SetFlat(true);
    f.Control->GetEditButton()->SetVisible(true);
    // Starts from an edit without focus; with the focus the button would already be active before
    // the mouse enters.
    f.Leave();
    const TEditButtonsBoxQz::TEntry& entry = f.Control->GetButtonsBox()->Entry(0);
    ASSERT_TRUE(entry.Control && entry.Separator->GetVisible());
    EXPECT_FALSE(entry.Control->GetActive());
    f.Control->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(entry.Control->GetActive());
    EXPECT_EQ(entry.Separator->GetPen()->GetColor(), clBtnFace);
    f.Control->Perform(CM_MOUSELEAVE);
    EXPECT_FALSE(entry.Control->GetActive());
    // An inactive separator takes the box's own colour and so disappears into it, while it stays
    // in place and visible.
    EXPECT_EQ(entry.Separator->GetPen()->GetColor(), f.Control->GetButtonsBox()->GetColor());
    f.Enter();
    EXPECT_TRUE(entry.Control->GetActive());
}

TEST(ControlLabelLocation, TheFourteenPositions)
{
    TLabelledControl control(nullptr);
    // The control spans 100 to 220 across and 100 to 121 down; the expected points below are
    // worked out from these edges.
    control.SetBounds(100, 100, 120, 21);
    TControlLabelLocationQz location(&control);
    location.SetOffset(2);
    EXPECT_EQ(control.Changes, 1);
    // The points are the label's top left corner for a label of 40 by 13, with a spacing of 3 and
    // an offset of 2. Above left and near gives x = 100 + 2 and y = 100 - 13 - 3 = 84; centred
    // gives x = 100 + (120 - 40) / 2 + 2 = 142. The offset moves the label along the side it
    // stands at: across for above and below, down for left and right.
    struct Case {
        TLabelPositionQz Position;
        TPoint Near;
        TPoint Far;
    } cases[] = {
        {lpAboveLeftQz, {102, 84}, {102, 97}},       {lpAboveCenterQz, {142, 84}, {142, 97}},
        {lpAboveRightQz, {182, 84}, {182, 97}},      {lpBelowLeftQz, {102, 124}, {102, 137}},
        {lpBelowCenterQz, {142, 124}, {142, 137}},   {lpBelowRightQz, {182, 124}, {182, 137}},
        {lpLeftTopQz, {57, 102}, {97, 102}},         {lpLeftTextBaselineQz, {57, 106}, {97, 106}},
        {lpLeftCenterQz, {57, 106}, {97, 106}},      {lpLeftBottomQz, {57, 110}, {97, 110}},
        {lpRightTopQz, {223, 102}, {263, 102}},      {lpRightTextBaselineQz, {223, 106}, {263, 106}},
        {lpRightCenterQz, {223, 106}, {263, 106}},   {lpRightBottomQz, {223, 110}, {263, 110}},
    };
    for (const Case& c : cases) {
        location.SetPosition(c.Position);
        location.SetLabelSpacingBound(sbNearBoundQz);
        EXPECT_EQ(location.CalcLabelPosition(40, 13), c.Near) << int(c.Position);
        // The far bound shifts the near result by the label's own size: 13 down for above and
        // below, as from 84 to 97, and 40 across for left and right, as from 57 to 97.
        location.SetLabelSpacingBound(sbFarBoundQz);
        EXPECT_EQ(location.CalcLabelPosition(40, 13), c.Far) << int(c.Position);
    }
}

TEST(ControlLabel, FollowsTheDisplayNameAndTheControl)
{
    EditOnForm f;
    TControlLabelQz* label = f.Control->GetControlLabel();
    // With no field bound the caption falls back to the edit's name; once a field is bound, it is
    // the field's display name.
    EXPECT_EQ(label->GetCaption(), QStringLiteral("Edit1"));
    f.Bind("NAME");
    EXPECT_EQ(label->GetCaption(), QStringLiteral("NAME"));
    // A caption set by hand wins over the derived one, so the change of field below does not touch
    // it, and it counts as stored.
    label->SetCaption(QStringLiteral("名称"));
    f.Control->SetDataField(QStringLiteral("PRICE"));
    EXPECT_EQ(label->GetCaption(), QStringLiteral("名称"));
    EXPECT_TRUE(label->IsCaptionStored());
    // An empty caption means no caption of its own: the label goes back to deriving it, now from
    // PRICE, the field chosen in the meantime.
    label->SetCaption(QString());
    EXPECT_EQ(label->GetCaption(), QStringLiteral("PRICE"));

    // The qualified call reads TControl's own visibility, the one that also follows the edit. A
    // label not yet shown has no parent at all; showing it puts it on the edit's form.
    EXPECT_FALSE(label->TControl::GetVisible());
    EXPECT_EQ(label->GetParent(), nullptr);
    label->SetVisible(true);
    EXPECT_TRUE(label->TControl::GetVisible());
    EXPECT_EQ(label->GetParent(), f.Form.get());
    f.Control->SetVisible(false);
    EXPECT_FALSE(label->TControl::GetVisible());
    f.Control->SetVisible(true);
    EXPECT_TRUE(label->TControl::GetVisible());

    f.Control->SetBounds(60, 80, 200, 21);
    EXPECT_EQ(label->GetLeft(), 60);
    // In the default position the label stands above the edit, flush left, with its bottom 3
    // pixels over the edit's top at 80. It moves along as soon as the edit's bounds change.
    EXPECT_EQ(label->GetTop(), 80 - label->GetHeight() - 3);
    f.Control->GetControlLabelLocation()->SetPosition(lpLeftTopQz);
    EXPECT_EQ(label->GetLeft(), 60 - label->GetWidth() - 3);
    EXPECT_EQ(label->GetTop(), 80);
}

TEST(EditDropDown, AClickOnTheButtonOfAnOpenDropDownClosesIt)
{
    DropDownFixture f;
    f.ClickButton();
    ASSERT_TRUE(f.FormShown());
    EXPECT_TRUE(f.ButtonControl()->GetAlwaysDown());
    // The press that closes the form reaches the button after the form
    // went: it must not open the form again.
    LastForm->Close();
    // The button comes up in Close itself, before any events are processed.
    EXPECT_FALSE(f.ButtonControl()->GetAlwaysDown());
    // Cleared so that FormShown can only report a form made by the next click, not the one just
    // closed.
    LastForm = nullptr;
    f.ClickButton();
    EXPECT_FALSE(f.FormShown());
    // Only after the pending events have run does a click count as a new request; the click before
    // this one was still taken as part of the closing.
    f.Driver.ProcessEvents();
    f.ClickButton();
    EXPECT_TRUE(f.FormShown());
    LastForm->Close();
    f.Driver.ProcessEvents();
}

TEST(EditDropDown, ASharedFormIsReusedAndAMadeOneFreed)
{
    DropDownFixture f;
    const int before = FormsAlive;
    f.ClickButton();
    EXPECT_EQ(FormsAlive, before + 1);
    LastForm->Close();
    // The count is taken only after the events have run, since the form made for the button need
    // not be gone when Close returns.
    f.Driver.ProcessEvents();
    EXPECT_EQ(FormsAlive, before);

    TEditTestFormQz shared(nullptr);
    TCustomDropDownFormQz::SetSharedInstanceGetter(TEditTestFormQz::StaticClass(), [&] { return &shared; });
    // The form takes over the read-only state of the bound field, here set on the field and not on
    // the edit.
    f.Field("NAME")->SetReadOnly(true);
    f.Bind("NAME");
    f.ClickButton();
    EXPECT_TRUE(shared.GetVisible());
    EXPECT_TRUE(shared.GetReadOnly());
    shared.Close();
    f.Driver.ProcessEvents();
    // The one extra form is the shared one on this test's stack: no second form was made for the
    // click, and closing did not free the shared one.
    EXPECT_EQ(FormsAlive, before + 1);
    // The getter refers to a local variable, so it has to be withdrawn before that variable goes
    // out of scope.
    TCustomDropDownFormQz::SetSharedInstanceGetter(TEditTestFormQz::StaticClass(), nullptr);
}

// A size the user gives the form comes back at the next drop-down, while
// the shared form keeps its own size for other callers.
TEST(EditDropDown, TheFormsSizeIsRememberedAndTheSharedFormKeepsItsOwn)
{
    DropDownFixture f;
    TEditTestFormQz shared(nullptr);
    shared.SetBounds(0, 0, 200, 150);
    TCustomDropDownFormQz::SetSharedInstanceGetter(TEditTestFormQz::StaticClass(), [&] { return &shared; });
    // Declared after the shared form and therefore run before its destruction, also when an ASSERT
    // leaves the test early. A getter left behind would return a destroyed form.
    const auto forget = qScopeGuard(
        [] { TCustomDropDownFormQz::SetSharedInstanceGetter(TEditTestFormQz::StaticClass(), nullptr); });
    TDropDownFormCallParamsQz* params = f.Button->GetDropDownFormParams();
    params->SetSaveFormSize(true);
    f.ClickButton();
    ASSERT_TRUE(shared.GetVisible());
    // Stands for the user's resizing: it changes the size while the form is open and keeps its
    // position.
    shared.SetBounds(shared.GetLeft(), shared.GetTop(), 320, 240);
    shared.Close();
    f.Driver.ProcessEvents();
    // The new size goes into the button's parameters when the form closes, and the form itself
    // returns to the 200 by 150 it had before.
    EXPECT_EQ(params->GetFormWidth(), 320);
    EXPECT_EQ(params->GetFormHeight(), 240);
    EXPECT_EQ(shared.GetWidth(), 200);
    EXPECT_EQ(shared.GetHeight(), 150);
    f.ClickButton();
    ASSERT_TRUE(shared.GetVisible());
    // This size comes from the parameters, since the form was back at 200 by 150 just before the
    // click.
    EXPECT_EQ(shared.GetWidth(), 320);
    EXPECT_EQ(shared.GetHeight(), 240);
    shared.Close();
    f.Driver.ProcessEvents();
}

TEST(EditDropDown, AFailureOnTheWayOpenReleasesTheButton)
{
    DropDownFixture f;
    TDropDownFormCallParamsQz* params = f.Button->GetDropDownFormParams();
    const int before = FormsAlive;
    // Each case breaks one step of the opening: finding the class, filling the parameters, the
    // open event, and the form's initialisation. The error text tells that the intended step
    // failed and not another one.
    struct Case {
        const char* Name;
        std::function<void()> Arrange;
        String Error;
    } cases[] = {
        {"unregistered", [&] { params->SetDropDownFormClassName(QStringLiteral("TNoSuchFormQz")); },
         u"Class 'TNoSuchFormQz' is not registered"_qs},
        {"fill",
         [&] {
             params->SetPassFieldNames(QStringLiteral("x"));
             // The field to assign back is looked up while the parameters are filled, so a wrong
             // name already fails on opening. The binding made here stays in place for the cases
             // after it.
             params->SetAssignBackFieldNames(QStringLiteral("Missing"));
             f.Bind("NAME");
         },
         u"Field 'Missing' not found"_qs},
        {"open event",
         [&] {
             f.Control->OnOpenDropDownForm = [](TControl*, TEditButtonQz*, TCustomForm*&, TDynVarsQz*) {
                 throw Exception(QStringLiteral("open failed"));
             };
         },
         u"open failed"_qs},
        {"init", [&] { TEditTestFormQz::Fail = true; }, u"init failed"_qs},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that exactly one exception means this click raised once.
        f.Driver.Exceptions.clear();
        c.Arrange();
        f.ClickButton();
        ASSERT_EQ(f.Driver.Exceptions.size(), 1u) << c.Name;
        EXPECT_EQ(f.Driver.Exceptions[0], c.Error) << c.Name;
        EXPECT_FALSE(f.ButtonControl()->GetAlwaysDown()) << c.Name;
        // A form that was already constructed, as in the init case, must have been freed again.
        EXPECT_EQ(FormsAlive, before) << c.Name;
        // Undoes what any of the cases may have arranged, whichever one ran, so the next click has
        // to succeed and the next case starts from working settings.
        params->SetDropDownFormClassName(QStringLiteral("TEditTestFormQz"));
        params->SetPassFieldNames({});
        params->SetAssignBackFieldNames({});
        f.Control->OnOpenDropDownForm = nullptr;
        TEditTestFormQz::Fail = false;
        f.ClickButton();
        ASSERT_TRUE(f.FormShown()) << c.Name;
        LastForm->Close();
        f.Driver.ProcessEvents();
    }
}

// The buttons are released before the result is written back: a result
// that cannot be written leaves the button working.
TEST(EditDropDown, AFailedWriteBackLeavesTheButtonReleased)
{
    DropDownFixture f;
    f.Bind("NAME");
    f.ClickButton();
    ASSERT_TRUE(f.FormShown());
    TDropDownFormCallParamsQz* params = f.Button->GetDropDownFormParams();
    // Set only after the form is open: the same name set earlier would stop the opening itself.
    // This way the failure falls into the write-back.
    params->SetAssignBackFieldNames(QStringLiteral("Missing"));
    f.Driver.Exceptions.clear();
    // The write-back needs an accepted form, so the result is set before Close.
    LastForm->SetModalResult(mrOk);
    LastForm->Close();
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Driver.Exceptions, (std::vector<String>{u"Field 'Missing' not found"_qs}));
    EXPECT_FALSE(f.ButtonControl()->GetAlwaysDown());
    params->SetAssignBackFieldNames({});
    f.ClickButton();
    EXPECT_TRUE(f.FormShown()) << "the button opens the form again";
    LastForm->Close();
    f.Driver.ProcessEvents();
}

TEST(EditDropDown, TheResultComesBackThroughTheEditsValue)
{
    DropDownFixture f;
    f.Bind("NAME");
    // The close event names the form the parameters name: none here, the
    // form came from its registered class.
    TCustomForm* closedForm = f.Form.get();
    // Starts as false, and the form pointer above starts as a non-null one, so the values checked
    // at the end can only come from the close event.
    bool closedAccepted = false;
    f.Control->OnCloseDropDownForm = [&](TControl*, TEditButtonQz*, bool Accept, TCustomForm* Form, TDynVarsQz*) {
        closedForm = Form;
        closedAccepted = Accept;
    };
    f.ClickButton();
    ASSERT_TRUE(f.FormShown());
    TDynVarsQz* bag = LastForm->GetDynParams();
    // With no field names given in the parameters, the bag holds a single item, named after the
    // bound field and carrying its current value.
    ASSERT_EQ(bag->GetCount(), 1);
    EXPECT_EQ(bag->GetItem(0)->GetName(), QStringLiteral("NAME"));
    EXPECT_EQ(VarToStr(bag->GetItem(0)->GetValue()), QStringLiteral("张三"));
    // The form answers by changing the same item; after mrOk its value goes through the edit into
    // the field.
    bag->GetItem(0)->SetValue(Variant("选中"));
    LastForm->SetModalResult(mrOk);
    LastForm->Close();
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Field("NAME")->GetAsString(), QStringLiteral("选中"));
    EXPECT_TRUE(closedAccepted);
    EXPECT_EQ(closedForm, nullptr);
}

TEST(EditDropDown, TheEllipsisOpensTheMemoEditorModally)
{
    // The window is the application's one: later tests read its size, which
    // a modal showing changes.
    TMemoEditWinQz* shared = TMemoEditWinQz::GetInstance();
    const TSize size{shared->GetClientWidth(), shared->GetClientHeight()};
    const auto restore = qScopeGuard([&] {
        shared->SetClientWidth(size.cx);
        shared->SetClientHeight(size.cy);
    });
    // Runs once accepted and once cancelled, each time with a new edit and the field's original
    // text, so the first run's result does not carry over.
    for (bool ok : {true, false}) {
        EditOnForm f;
        f.Bind("NAME");
        TEditButtonQz* button = f.Control->GetEditButton();
        button->SetVisible(true);
        button->SetStyle(ebsEllipsisQz);
        // The handler is installed before the click, because the click does not return until the
        // modal form has closed. The cast to a reference throws if a form other than the memo
        // editor appears.
        f.Driver.OnModal([&](TCustomForm& Form) {
            auto& memo = dynamic_cast<TMemoEditWinQz&>(Form);
            EXPECT_EQ(memo.Memo1->GetText(), QStringLiteral("张三"));
            memo.Memo1->SetText(QStringLiteral("备忘"));
            Form.SetModalResult(ok ? mrOk : mrCancel);
        });
        TEditButtonControlQz* control = f.Control->GetButtonsBox()->Entry(0).Control;
        f.Driver.Click(control, Point(2, 2));
        EXPECT_EQ(f.Driver.ModalCaptions.size(), 1u);
        // The memo's text was changed in both runs; only mrOk carries it into the field.
        EXPECT_EQ(f.Field("NAME")->GetAsString(), ok ? QStringLiteral("备忘") : QStringLiteral("张三")) << ok;
    }
}

// The memo editor is shared: each edit's ellipsis opens it with its own
// read-only state, whatever the edit before it left.
TEST(EditDropDown, TheEllipsisOpensTheMemoEditorWithTheEditsReadOnlyState)
{
    TMemoEditWinQz* shared = TMemoEditWinQz::GetInstance();
    const TSize size{shared->GetClientWidth(), shared->GetClientHeight()};
    const auto restore = qScopeGuard([&] {
        // The window outlives this test, and the last round leaves it read-only, so later tests
        // need it reset along with its size.
        shared->SetReadOnly(false);
        shared->SetClientWidth(size.cx);
        shared->SetClientHeight(size.cy);
    });
    // The order covers both changes, from read-only to editable and back, so a state left over
    // from the edit before would show.
    for (bool readOnly : {true, false, true}) {
        EditOnForm f;
        f.Bind("NAME");
        f.Control->SetReadOnly(readOnly);
        TEditButtonQz* button = f.Control->GetEditButton();
        button->SetVisible(true);
        button->SetStyle(ebsEllipsisQz);
        f.Driver.OnModal([&](TCustomForm& Form) {
            auto& memo = dynamic_cast<TMemoEditWinQz&>(Form);
            EXPECT_EQ(memo.Memo1->GetReadOnly(), readOnly);
            EXPECT_EQ(memo.sbOk->GetEnabled(), !readOnly);
            memo.Memo1->SetText(QStringLiteral("备忘"));
            // Answers as a user could: with the OK button disabled only cancelling remains, and
            // the text put into the memo must not reach the field.
            Form.SetModalResult(memo.sbOk->GetEnabled() ? mrOk : mrCancel);
        });
        f.Driver.Click(f.Control->GetButtonsBox()->Entry(0).Control, Point(2, 2));
        EXPECT_EQ(f.Field("NAME")->GetAsString(), readOnly ? QStringLiteral("张三") : QStringLiteral("备忘"))
            << readOnly;
    }
}

TEST(EditDropDown, ADropdownMenuPopsUpAtTheCornerItsAlignmentNames)
{
    EditOnForm f;
    TRecordingMenu menu(nullptr);
    TEditButtonQz* button = f.Control->GetEditButton();
    button->SetVisible(true);
    button->SetDropdownMenu(&menu);
    TEditButtonControlQz* control = f.Control->GetButtonsBox()->Entry(0).Control;
    for (TPopupAlignment alignment : {paLeft, paRight}) {
        menu.SetAlignment(alignment);
        f.Driver.Click(control, Point(2, 2));
        // The menu opens under the button: at its bottom left corner for paLeft, at its bottom
        // right corner for paRight. The point is converted, as Popup takes screen coordinates.
        const Integer x = alignment == paRight ? control->GetWidth() : 0;
        EXPECT_EQ(menu.At, control->ClientToScreen(Point(x, control->GetHeight()))) << int(alignment);
    }
}

TEST(EditMRUList, MatchingByPrefixAndCase)
{
    struct Case {
        bool CaseSensitive;
        // The entries expected for the typed "ap", in the order they were added. Without regard to
        // case only "banana" drops out; with it "Apple" and "APPLE pie" differ in their first
        // letter and only "apricot" stays.
        std::vector<String> Listed;
    } cases[] = {
        {false, {u"Apple"_qs, u"apricot"_qs, u"APPLE pie"_qs}},
        {true, {u"apricot"_qs}},
    };
    for (const Case& c : cases) {
        EditOnForm f;
        TMRUListQz* mru = f.Control->GetMRUList();
        mru->SetActive(true);
        mru->SetCaseSensitive(c.CaseSensitive);
        for (const char* item : {"Apple", "banana", "apricot", "APPLE pie"})
            mru->AddItem(QString::fromLatin1(item));
        f.Enter();
        f.Driver.TypeText(QStringLiteral("ap"));
        ASSERT_TRUE(f.Control->MRUListDroppedDown()) << c.CaseSensitive;
        EXPECT_EQ(ListItems(f.Control), c.Listed);
        bool accept = false;
        // Asks the matching directly with the text still "ap": "Apple" is accepted exactly when
        // case does not matter.
        f.Control->IsMRUItemMatching(QStringLiteral("Apple"), accept);
        EXPECT_EQ(accept, !c.CaseSensitive);
    }
}

// Only an emptied text (or a mask's blank text) closes the list: typed
// spaces are searched for like any other text.
TEST(EditMRUList, TypedSpacesAreSearchedForAndAnEmptiedTextCloses)
{
    const struct {
        const char* Mask;
        const char* Typed;
        bool Dropped;
    } cases[] = {
        {"", " ", true},
        {"", "  ", true},
        {"99-99;1;_", "1", false}, // "1 -  " begins no entry
    };
    for (const auto& c : cases) {
        EditOnForm f;
        f.Control->SetEditMask(QString::fromLatin1(c.Mask));
        TMRUListQz* mru = f.Control->GetMRUList();
        mru->SetActive(true);
        // The first entry begins with two spaces, so one typed space and two typed spaces are both
        // a prefix of it.
        for (const char* item : {"  甲", "乙"})
            mru->AddItem(QString::fromUtf8(item));
        f.Enter();
        f.Driver.TypeText(QString::fromLatin1(c.Typed));
        EXPECT_EQ(f.Control->MRUListDroppedDown(), c.Dropped) << c.Typed;
        // One backspace for each typed character empties the text again, or brings the mask back
        // to its blank text.
        for (size_t i = 0; i < strlen(c.Typed); ++i)
            f.Driver.PressKey(VK_BACK);
        EXPECT_FALSE(f.Control->MRUListDroppedDown()) << c.Typed;
    }
}

TEST(EditMRUList, RowsEnterEscapeAndNoEmptyList)
{
    EditOnForm f;
    TMRUListQz* mru = f.Control->GetMRUList();
    mru->SetActive(true);
    mru->SetRows(2);
    for (const char* item : {"北京一", "北京二", "北京三"})
        mru->AddItem(QString::fromUtf8(item));
    f.Enter();
    f.Driver.TypeText(QStringLiteral("北京"));
    ASSERT_TRUE(f.Control->MRUListDroppedDown());
    // Three entries match, but Rows limits the visible ones to two.
    EXPECT_EQ(f.Control->GetMRUListBox()->GetVisibleRowCount(), 2);
    // The list is as wide as the edit's formatting rectangle, the area its text is drawn in, and
    // not as wide as the whole control.
    EXPECT_EQ(f.Control->GetMRUListBox()->GetWidth(), [&] {
        TRect r;
        f.Control->Perform(EM_GETRECT, 0, LPARAM(&r));
        return r.Width();
    }());
    f.Driver.TypeText(QStringLiteral("x"));
    EXPECT_FALSE(f.Control->MRUListDroppedDown()); // nothing matches
    // Taking the "x" away makes the entries match again, so the list comes back without further
    // typing.
    f.Driver.PressKey(VK_BACK);
    ASSERT_TRUE(f.Control->MRUListDroppedDown());
    f.Driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(f.Control->MRUListDroppedDown());
    // Escape closes the list only; the typed text stays.
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("北京"));

    // The third character narrows the list from three entries to one, which Down selects and
    // Return accepts.
    f.Driver.TypeText(QStringLiteral("二"));
    ASSERT_TRUE(f.Control->MRUListDroppedDown());
    f.Driver.PressKey(VK_DOWN);
    f.Driver.PressKey(VK_RETURN);
    EXPECT_FALSE(f.Control->MRUListDroppedDown());
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("北京二"));
}

TEST(EditMRUList, AResizeIsRememberedForTheNextDropDown)
{
    EditOnForm f;
    TMRUListQz* mru = f.Control->GetMRUList();
    mru->SetActive(true);
    for (const char* item : {"a1", "a2", "a3", "a4"})
        mru->AddItem(QString::fromLatin1(item));
    f.Enter();
    f.Driver.TypeText(QStringLiteral("a"));
    ASSERT_TRUE(f.Control->MRUListDroppedDown());
    TMRUListboxQz* list = f.Control->GetMRUListBox();
    const Integer formattingWidth = list->GetWidth();
    // The height is the border plus exactly two rows, from which the list derives Rows = 2; the
    // width of 150 is taken over as it is.
    list->SetBounds(list->GetLeft(), list->GetTop(), 150, list->GetBorderHeight() + 2 * list->GetItemHeight());
    EXPECT_EQ(mru->GetRows(), 2);
    EXPECT_EQ(mru->GetWidth(), 150);
    f.Driver.PressKey(VK_ESCAPE);
    // Empties the text, so that typing the letter again is a new search that drops the list down
    // once more.
    f.Driver.PressKey(VK_BACK);
    f.Driver.TypeText(QStringLiteral("a"));
    ASSERT_TRUE(f.Control->MRUListDroppedDown());
    EXPECT_EQ(list->GetVisibleRowCount(), 2);
    // The two rows are applied to the next drop-down, while the list box is again as wide as at
    // first, although the MRU list still holds 150.
    EXPECT_EQ(list->GetWidth(), formattingWidth);
}

// A password edit never keeps or shows what was typed into it.
TEST(EditMRUList, APasswordEditNeverAddsOrShows)
{
    EditOnForm f;
    f.Control->SetPasswordChar(Char(u'*'));
    TMRUListQz* mru = f.Control->GetMRUList();
    mru->SetActive(true);
    // Put in directly, so the list has an entry to offer, and a count still at 1 later means that
    // leaving the edit added nothing.
    mru->AddItem(QStringLiteral("secret1"));
    f.Enter();
    f.Driver.TypeText(QStringLiteral("secret2"));
    EXPECT_FALSE(f.Control->MRUListDroppedDown());
    f.Leave();
    EXPECT_EQ(mru->GetItems()->GetCount(), 1);
    f.Enter();
    f.Control->SetText(QString());
    f.Driver.PressKey(VK_BACK);
    // Asks for the drop-down outright, this time with an empty text; the password character keeps
    // the list shut here as well.
    mru->NotifyDropDown();
    EXPECT_FALSE(f.Control->MRUListDroppedDown());
}

// A press in the edit's own text closes the list and leaves the text as typed.
TEST(EditMRUList, APressInTheTextClosesWithoutAccepting)
{
    EditOnForm f;
    TMRUListQz* mru = f.Control->GetMRUList();
    mru->SetActive(true);
    for (const char* item : {"上海一", "上海二"})
        mru->AddItem(QString::fromUtf8(item));
    f.Enter();
    f.Driver.TypeText(QStringLiteral("上海"));
    ASSERT_TRUE(f.Control->MRUListDroppedDown());
    // Selects the second row first: had the press accepted it, the text would have become "上海二"
    // instead of staying "上海".
    f.Control->GetMRUListBox()->SetItemIndex(1);
    f.Driver.Click(f.Control, Point(4, f.Control->GetHeight() / 2));
    EXPECT_FALSE(f.Control->MRUListDroppedDown());
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("上海"));
}

// A key waiting while the list is filtered cuts the filtering short: the
// list shows the entries found until then, the key filters again.
TEST(EditMRUList, AWaitingKeyShowsTheEntriesFoundSoFar)
{
    EditOnForm f;
    TMRUListQz* mru = f.Control->GetMRUList();
    mru->SetActive(true);
    // Raised to the number of items added, so that all 150 can be kept and a full filtering would
    // list them all.
    mru->SetLimit(150);
    for (Integer i = 0; i < 150; ++i)
        mru->AddItem(QStringLiteral("k%1").arg(i));
    f.Enter();
    f.Control->SetText(QStringLiteral("k"));
    Integer filtered = 0;
    // Installed after the text was set, so the counter covers only the filtering that
    // NotifyDropDown starts.
    mru->OnFilterItem = [&](TObject*, bool&) {
        // Fires at the 50th item alone, so filtering again later posts no second key. Shift is a
        // key press that types nothing, which leaves the text at "k".
        if (++filtered == 50)
            PostMessage(f.Control->GetHandle(), WM_KEYDOWN, VK_SHIFT, 0);
    };
    mru->NotifyDropDown();
    ASSERT_TRUE(f.Control->MRUListDroppedDown());
    // All items begin with "k", so 150 would mean an uninterrupted run. The key waits from the
    // 50th item on, yet the filtering stops only with 101 entries found.
    EXPECT_EQ(f.Control->GetMRUListBox()->GetItems()->GetCount(), 101);
    // Lets the posted key be handled here, while the counter the filter event refers to still
    // exists.
    f.Driver.ProcessEvents();
}
