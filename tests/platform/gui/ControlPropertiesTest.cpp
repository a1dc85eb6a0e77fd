// Published properties and events of controls and forms, as streams and
// scripts reach them by name.
#include "ControlFixtures.h"

#include <gtest/gtest.h>

// Each row names a class, a property that its published table must hold, and the type name that
// the property's info must report. Events are looked up in the same way as plain properties.
TEST(ControlProperties, TypesOfThePublishedProperties)
{
    struct Case {
        TClass Class;
        const char* Name;
        const char* TypeName;
    } cases[] = {
        {TControl::StaticClass(), "Align", "TAlign"},
        {TControl::StaticClass(), "Anchors", "TAnchors"},
        {TControl::StaticClass(), "Cursor", "TCursor"},
        {TControl::StaticClass(), "Font", "TFont"},
        {TControl::StaticClass(), "Visible", "Boolean"},
        {TControl::StaticClass(), "OnMouseDown", "TMouseEvent"},
        {TControl::StaticClass(), "OnCanResize", "TCanResizeEvent"},
        {TControl::StaticClass(), "Action", "TBasicAction"},
        {TControl::StaticClass(), "Ctl3D", "Boolean"},
        {TControl::StaticClass(), "Constraints", "TSizeConstraints"},
        {TControl::StaticClass(), "ParentCtl3D", "Boolean"},
        {TWinControl::StaticClass(), "DoubleBuffered", "Boolean"},
        {TWinControl::StaticClass(), "OnKeyPress", "TKeyPressEvent"},
        {TWinControl::StaticClass(), "OnKeyDown", "TKeyEvent"},
        {TWinControl::StaticClass(), "Left", "Integer"},
        {TForm::StaticClass(), "BorderStyle", "TFormBorderStyle"},
        {TForm::StaticClass(), "BorderIcons", "TBorderIcons"},
        {TForm::StaticClass(), "Position", "TPosition"},
        {TForm::StaticClass(), "ActiveControl", "TWinControl"},
        {TForm::StaticClass(), "OnClose", "TCloseEvent"},
        {TForm::StaticClass(), "OnCloseQuery", "TCloseQueryEvent"},
        {TForm::StaticClass(), "Name", "TComponentName"},
    };
    for (const Case& c : cases) {
        PPropInfo info = GetPropInfo(c.Class, String::fromLatin1(c.Name));
        // A missing property ends the test here, because the next line reads through the pointer.
        // A wrong type name only records a failure, so the remaining rows still run.
        ASSERT_NE(info, nullptr) << c.Name;
        EXPECT_EQ(info->PropType->Name, String::fromLatin1(c.TypeName)) << c.Name;
    }
    EXPECT_EQ(GetPropInfo(TControl::StaticClass(), u"Parent"_qs), nullptr) << "public, not published";
}

// Constraints hold the size whichever way it is set; a limit set past its
// counterpart moves the counterpart, and a new limit resizes the control.
TEST(ControlProperties, ConstraintsHoldTheSize)
{
    FormFixture f;
    auto* box = f.Add<TCustomControl>(0, 0, 100, 50);
    TSizeConstraints* limits = box->GetConstraints();
    limits->SetMinWidth(60);
    limits->SetMaxWidth(200);
    limits->SetMinHeight(20);
    limits->SetMaxHeight(80);
    // The rows lie below both minimums, above both maximums and between the limits: 10x10 grows to
    // 60x20, 500x500 shrinks to 200x80, and 120x40 stays.
    const struct {
        Integer Width, Height, WantWidth, WantHeight;
    } sizes[] = {{10, 10, 60, 20}, {500, 500, 200, 80}, {120, 40, 120, 40}};
    for (const auto& c : sizes) {
        // The position 5, 6 is part of the expected rectangle, so holding the size must not shift
        // the top left corner.
        box->SetBounds(5, 6, c.Width, c.Height);
        EXPECT_EQ(box->GetBoundsRect(), Bounds(5, 6, c.WantWidth, c.WantHeight)) << c.Width << "x" << c.Height;
    }
    // The width is 120 after the last row, so reaching 200 shows both that this setter works and
    // that the maximum stops it.
    box->SetClientWidth(1000);
    EXPECT_EQ(box->GetWidth(), 200) << "the client size too";

    // The width limits go from 60..200 to 50..50, and the control shrinks from 200 with them.
    limits->SetMaxWidth(50);
    EXPECT_EQ(limits->GetMinWidth(), 50) << "a maximum below the minimum lowers it";
    EXPECT_EQ(box->GetWidth(), 50) << "a new limit resizes the control";
    // The same from the other side: the height limits go from 20..80 to 90..90, and the height of
    // 40 left by the last row grows to 90.
    limits->SetMinHeight(90);
    EXPECT_EQ(limits->GetMaxHeight(), 90) << "a minimum above the maximum raises it";
    EXPECT_EQ(box->GetHeight(), 90);
    // Only the maximum is lifted; the minimum of 50 still stands and 1000 lies above it.
    limits->SetMaxWidth(0);
    box->SetWidth(1000);
    EXPECT_EQ(box->GetWidth(), 1000) << "0 sets no limit";

    // Writing by name has to go through the setter and not straight to the field, or the control
    // would stay at 1000.
    SetOrdProp(limits, u"MinWidth"_qs, 1200);
    EXPECT_EQ(box->GetWidth(), 1200) << "set by name";
}

TEST(ControlProperties, ReadAndWrittenByNameIncludingEvents)
{
    FormFixture f;
    auto* box = f.Add<TCustomControl>(0, 0, 10, 10);
    // Left gets a value other than 0 first, so that the 0 read after aligning can only come from
    // the alignment.
    SetPropValue(box, u"Left"_qs, 12);
    // An enumeration is written by the name of its value, and reading it back below gives that
    // name rather than its ordinal.
    SetPropValue(box, u"Align"_qs, u"alTop"_qs);
    EXPECT_EQ(box->GetLeft(), 0) << "aligned to the top";
    EXPECT_EQ(box->GetAlign(), alTop);
    EXPECT_EQ(GetPropValue(box, u"Align"_qs), Variant(u"alTop"_qs));
    SetPropValue(box, u"Cursor"_qs, crHandPoint);
    EXPECT_EQ(box->GetCursor(), crHandPoint);

    int clicks = 0;
    // The handler is wrapped twice: TNotifyEvent fixes its signature and TMethod carries it
    // through the untyped setter. It captures the counter by reference, so the counter must
    // outlive the click.
    SetMethodProp(box, u"OnClick"_qs, TMethod(TNotifyEvent([&](TObject*) { ++clicks; })));
    f.ShowForm();
    f.Driver.Click(box, Point(2, 2));
    EXPECT_EQ(clicks, 1);

    SetPropValue(f.Form.get(), u"BorderStyle"_qs, u"bsDialog"_qs);
    SetPropValue(f.Form.get(), u"ClientWidth"_qs, 200);
    SetPropValue(f.Form.get(), u"Caption"_qs, u"登录"_qs);
    EXPECT_EQ(f.Form->GetBorderStyle(), bsDialog);
    // The client width of 200 plus 6 pixels for the frame that goes with bsDialog.
    EXPECT_EQ(f.Form->GetWidth(), 206);
    EXPECT_EQ(f.Form->GetCaption(), u"登录"_qs);
    bool asked = false;
    // The handler refuses the close, so Close must ask first and then leave the form visible.
    SetMethodProp(f.Form.get(), u"OnCloseQuery"_qs,
                  TMethod(TCloseQueryEvent([&](TObject*, bool& canClose) { asked = true; canClose = false; })));
    f.Form->Close();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(f.Form->GetVisible());
    // OnClose takes a TCloseEvent. A handler of another signature must be refused when it is
    // assigned, not when the event fires.
    EXPECT_THROW(SetMethodProp(f.Form.get(), u"OnClose"_qs, TMethod(TNotifyEvent([](TObject*) {}))), EInvalidCast);
}

namespace {

// A bordered control that frames itself as the layer's new-style controls
// do: a sunken client edge with Ctl3D, a single line without.
class TFramedControl : public TCustomControl {
    T_CLASS(TFramedControl, TCustomControl)
public:
    using TCustomControl::TCustomControl;

protected:
    // The inherited call comes first because the flags are added to what it puts in Params. The
    // choice depends on Ctl3D at the time of the call, so a later change shows only once the
    // parameters are built again.
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        if (NewStyleControls() && GetCtl3D())
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
};

} // namespace

TEST(ControlProperties, Ctl3DFollowsTheParentAndSetsTheFrame)
{
    FormFixture f;
    auto* panel = f.Add<TCustomControl>(0, 0, 200, 100);
    auto* framed = new TFramedControl(f.Form.get());
    framed->SetParent(panel);
    framed->SetBounds(10, 10, 50, 40);
    auto* own = new TFramedControl(f.Form.get());
    // Setting a value, even true, ends the following of the parent. It is done before the control
    // gets its parent, so joining the panel must not undo it.
    own->SetCtl3D(true);
    own->SetParent(panel);
    own->SetBounds(70, 10, 50, 40);
    f.ShowForm();
    EXPECT_TRUE(framed->GetCtl3D());
    EXPECT_EQ(framed->GetClientWidth(), 46); // two pixels of sunken edge a side

    // Only the child that follows changes. Its ParentCtl3D stays true, since a value handed down
    // must not count as one of its own.
    panel->SetCtl3D(false);
    EXPECT_FALSE(framed->GetCtl3D());
    EXPECT_TRUE(framed->GetParentCtl3D());
    EXPECT_EQ(framed->GetClientWidth(), 48); // a one-pixel frame
    EXPECT_TRUE(own->GetCtl3D());
    EXPECT_FALSE(own->GetParentCtl3D());
    EXPECT_EQ(own->GetClientWidth(), 46);
    // A COLORREF keeps red in the lowest byte, then green, then blue, hence the shifts. The pixel
    // at 0, 20 lies on the left edge, halfway down the 40 pixel height.
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    EXPECT_EQ(f.Driver.Grab(framed).pixelColor(0, 20), QColor(frame & 0xFF, (frame >> 8) & 0xFF, (frame >> 16) & 0xFF));

    // Following again takes the panel's present value at once, without waiting for its next
    // change.
    own->SetParentCtl3D(true);
    EXPECT_FALSE(own->GetCtl3D());
}

namespace {

// Counts the mode changes it hears.
class TModeWatcher : public TCustomControl {
    T_CLASS(TModeWatcher, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    int Changes = 0;

protected:
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_BIDIMODECHANGED, TMessageView, CMBiDiModeChanged)
    END_MESSAGE_MAP
    void CMBiDiModeChanged(TMessageView& Message)
    {
        ++Changes;
        // The message goes on to the inherited dispatch, without which the base class would never
        // handle the change. The qualified call bypasses this class's own map, so the handler does
        // not call itself.
        TCustomControl::Dispatch(Message.Message);
    }
};

// The application's mode for one test.
struct ApplicationBiDiMode {
    explicit ApplicationBiDiMode(TBiDiMode Mode) { Application->SetBiDiMode(Mode); }
    // The application outlives the test, so the mode must not leak into the next one. The
    // destructor also runs when a failed assertion leaves the test early.
    ~ApplicationBiDiMode() { Application->SetBiDiMode(bdLeftToRight); }
};

} // namespace

TEST(ControlProperties, BiDiModeFollowsTheParentAndTheApplication)
{
    // Declared before the fixture, so the form is created under this mode and is destroyed before
    // the mode is reset.
    ApplicationBiDiMode rightToLeft(bdRightToLeft);
    FormFixture f;
    auto* panel = f.Add<TCustomControl>(0, 0, 200, 100);
    auto* inner = new TModeWatcher(f.Form.get());
    inner->SetParent(panel);
    auto* own = new TCustomControl(f.Form.get());
    own->SetBiDiMode(bdRightToLeftReadingOnly);
    own->SetParent(panel);
    EXPECT_TRUE(f.Form->UseRightToLeftAlignment()) << "a new form takes the application's mode";
    EXPECT_TRUE(inner->UseRightToLeftAlignment()) << "through the panel";
    // The later counts build on this one: each change that reaches the control must be heard
    // exactly once.
    EXPECT_EQ(inner->Changes, 1);
    EXPECT_EQ(own->GetBiDiMode(), bdRightToLeftReadingOnly);
    EXPECT_FALSE(own->GetParentBiDiMode());

    Application->SetBiDiMode(bdLeftToRight); // reaches the forms already made
    EXPECT_EQ(inner->GetBiDiMode(), bdLeftToRight);
    EXPECT_TRUE(inner->GetParentBiDiMode());
    EXPECT_EQ(inner->Changes, 2);
    EXPECT_EQ(own->GetBiDiMode(), bdRightToLeftReadingOnly);

    // A mode of its own ends the following, for the panel and its form.
    panel->SetBiDiMode(bdRightToLeft);
    EXPECT_FALSE(panel->GetParentBiDiMode());
    EXPECT_EQ(inner->GetBiDiMode(), bdRightToLeft);
    // The form follows, but the panel now has a mode of its own and shields its children. The
    // count therefore stops at 3: one before, one from the application, one from the panel.
    Application->SetBiDiMode(bdRightToLeftNoAlign);
    EXPECT_EQ(f.Form->GetBiDiMode(), bdRightToLeftNoAlign);
    EXPECT_EQ(inner->GetBiDiMode(), bdRightToLeft);
    EXPECT_EQ(inner->Changes, 3);
    // The mode comes from the direct parent, the panel, and not from the form, which has
    // bdRightToLeftNoAlign by now.
    own->SetParentBiDiMode(true);
    EXPECT_EQ(own->GetBiDiMode(), bdRightToLeft);
    f.Form->SetBiDiMode(bdLeftToRight);
    Application->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(f.Form->GetBiDiMode(), bdLeftToRight);
    // For a form the parent in this sense is the application. It picks up the mode that was set
    // while it was not following.
    f.Form->SetParentBiDiMode(true);
    EXPECT_EQ(f.Form->GetBiDiMode(), bdRightToLeft);
}

// A mirrored control's new left is the parent's client width less its old left and its own width.
// Tops and sizes stay.
TEST(ControlProperties, FlipChildrenMirrorsPlacesAndSideAlignments)
{
    FormFixture f;
    f.Form->SetClientSize(300, 200);
    auto* bar = f.Add<TCustomControl>(0, 0, 40, 10);
    bar->SetAlign(alLeft);
    auto* panel = f.Add<TCustomControl>(60, 20, 200, 100);
    auto* inner = new TCustomControl(f.Form.get());
    inner->SetParent(panel);
    inner->SetBounds(10, 5, 50, 20);

    // The panel goes to 300 - 60 - 200 = 40. The bar swaps alLeft for alRight and so fills 260 to
    // 300.
    f.Form->FlipChildren(false);
    EXPECT_EQ(bar->GetAlign(), alRight);
    EXPECT_EQ(bar->GetBoundsRect(), Rect(260, 0, 300, 200));
    EXPECT_EQ(panel->GetBoundsRect(), Rect(40, 20, 240, 120));
    EXPECT_EQ(inner->GetBoundsRect(), Rect(10, 5, 60, 25)) << "one level only";

    // A second flip brings the form's own children back. With true the panel's child is mirrored
    // as well, within the panel: 200 - 10 - 50 = 140.
    f.Form->FlipChildren(true);
    EXPECT_EQ(bar->GetAlign(), alLeft);
    EXPECT_EQ(bar->GetBoundsRect(), Rect(0, 0, 40, 200));
    EXPECT_EQ(panel->GetBoundsRect(), Rect(60, 20, 260, 120));
    EXPECT_EQ(inner->GetBoundsRect(), Rect(140, 5, 190, 25));
}

TEST(ControlProperties, ScalingBoundsFontsAndChildren)
{
    FormFixture f;
    auto* panel = f.Add<TCustomControl>(10, 20, 100, 60);
    panel->GetFont()->SetSize(9);
    auto* child = new TCustomControl(f.Form.get());
    child->SetParent(panel);
    child->SetBounds(4, 6, 40, 20);
    // The child needs a font of its own, or its size would come from the panel's font and not be
    // scaled separately.
    child->SetParentFont(false);
    child->GetFont()->SetSize(8);

    // A factor of 3/2 applies to position and size alike: the panel's 10, 20, 100, 60 become 15,
    // 30, 150, 90. The child's values scale the same way within the panel.
    panel->ScaleBy(3, 2);
    EXPECT_EQ(panel->GetBoundsRect(), Rect(15, 30, 165, 120));
    EXPECT_EQ(child->GetBoundsRect(), Rect(6, 9, 66, 39));
    EXPECT_EQ(child->GetFont()->GetSize(), 12);
    // 9 * 3 / 2 is 13.5, which has to come out as 14 and not be cut to 13.
    EXPECT_EQ(panel->GetFont()->GetSize(), 14);
    EXPECT_EQ(f.Form->GetFont()->GetSize(), 8) << "scaling goes down to the children only";

    // While loading only what the scaling flags name, and only once.
    child->BeginLoad();
    // Only the width, 60 to 30, and the font, 12 to 6, may change; left, top and height keep their
    // values.
    child->SetScalingFlags({sfWidth, sfFont});
    child->ScaleBy(1, 2);
    EXPECT_EQ(child->GetBoundsRect(), Rect(6, 9, 36, 39));
    EXPECT_EQ(child->GetFont()->GetSize(), 6);
    // Scaling uses up the flags, which is why the second call below changes nothing.
    EXPECT_EQ(child->GetScalingFlags(), TScalingFlags{});
    child->ScaleBy(1, 2);
    EXPECT_EQ(child->GetBoundsRect(), Rect(6, 9, 36, 39));
    child->EndLoad();
}

TEST(ControlProperties, InputMethodModeSwitchesTheWindowsInputMethod)
{
    FormFixture f;
    auto* control = f.Add<TCustomControl>(0, 0, 50, 20);
    // Set before the form is shown, so the mode has to be remembered until there is a window to
    // apply it to.
    control->SetImeMode(imClose);
    control->SetImeName("中文 (简体) - 拼音");
    f.ShowForm();
    EXPECT_FALSE(control->Widget()->testAttribute(Qt::WA_InputMethodEnabled)) << "taken when the window is made";
    // Enabled and disabled alternate, starting from the disabled state of imClose, so no row can
    // pass on what the one before it left behind.
    const struct {
        TImeMode Mode;
        bool Enabled;
    } cases[] = {{imOpen, true}, {imDisable, false}, {imChinese, true}, {imClose, false}, {imDontCare, true}};
    for (const auto& c : cases) {
        control->SetImeMode(c.Mode);
        EXPECT_EQ(control->Widget()->testAttribute(Qt::WA_InputMethodEnabled), c.Enabled) << c.Mode;
    }
    EXPECT_EQ(control->GetImeName(), "中文 (简体) - 拼音");
}
