// The data-aware check box: states from the field and its lists, writing
// the state, toggling by mouse, keys and accelerator, where the check
// square sits, the side its contents keep to, and its background.
#include "EditFixtures.h"

#include "ClassesStreams.h"
#include "DBCtrlsQzCheckBox.h"
#include "GridFormFixture.h"
#include "Themes.h"

#include <QScopeGuard>

namespace {

// A box that remembers where it drew its check square.
class TProbeCheckBox : public TDBCheckBoxQz {
    T_CLASS(TProbeCheckBox, TDBCheckBoxQz)
public:
    using TDBCheckBoxQz::TDBCheckBoxQz;
    using TDBCheckBoxQz::GetControlsAlignment;
    // Written by DrawCheckGlyph alone, so a test has to have the box painted, for instance through
    // Driver.Grab, before it reads this.
    TRect CheckRect;
    void DrawCheckGlyph(const TRect& Rect, TCheckBoxState State, bool Pressed, bool Hot, bool Focused) override
    {
        // The inherited drawing still runs after the rectangle is noted, so a grabbed image looks
        // like that of a plain box.
        CheckRect = Rect;
        TDBCheckBoxQz::DrawCheckGlyph(Rect, State, Pressed, Hot, Focused);
    }
    // Has CreateParams fill a fresh structure on each call, so the answer reflects the alignment
    // and reading order set just before, not the style a window was created with.
    DWORD ExStyle()
    {
        TCreateParams params;
        CreateParams(params);
        return params.ExStyle;
    }
};

using BoxOnForm = TControlOnForm<TProbeCheckBox>;

// Edit comes first because a data set in browse state refuses a new field value. Nothing is
// posted, so a bound box has to follow the value while the record is still being edited.
void SetFieldValue(TField* Field, const Variant& Value)
{
    Field->GetDataSet()->Edit();
    Field->SetAsVariant(Value);
}

const char* StateName(TCheckBoxState State)
{
    return State == cbChecked ? "checked" : State == cbGrayed ? "grayed" : "unchecked";
}

} // namespace

TEST(DBCheckBox, TheStateFollowsTheFieldThroughTheLists)
{
    // The lists hold alternatives parted by semicolons. "yes" finds the second entry of "Y;Yes"
    // whatever its case, "No" finds " No" without the blank, and "maybe", found in neither list,
    // grays the box. The trailing semicolon of "N;" adds an empty entry, so null and the empty
    // string count as unchecked there, while with "N ; No" null stays grayed.
    const struct {
        const char* Field;
        const char16_t* Checked;
        const char16_t* Unchecked;
        Variant Value;
        TCheckBoxState State;
    } cases[] = {
        {"ACTIVE", u"True", u"False", Variant(true), cbChecked},
        {"ACTIVE", u"True", u"False", Variant(false), cbUnchecked},
        {"ACTIVE", u"True", u"False", Null(), cbGrayed},
        {"NAME", u"Y;Yes", u"N ; No", Variant("yes"), cbChecked},
        {"NAME", u"Y;Yes", u"N ; No", Variant("n"), cbUnchecked},
        {"NAME", u"Y;Yes", u"N ; No", Variant("No"), cbUnchecked},
        {"NAME", u"Y;Yes", u"N ; No", Variant("maybe"), cbGrayed},
        {"NAME", u"Y;Yes", u"N ; No", Null(), cbGrayed},
        {"NAME", u"Y", u"N;", Null(), cbUnchecked},
        {"NAME", u"Y", u"N;", Variant(""), cbUnchecked},
    };
    for (const auto& c : cases) {
        BoxOnForm f;
        f.Control->SetValueChecked(QString::fromUtf16(c.Checked));
        f.Control->SetValueUnchecked(QString::fromUtf16(c.Unchecked));
        f.Bind(c.Field);
        SetFieldValue(f.Field(c.Field), c.Value);
        EXPECT_EQ(f.Control->GetState(), c.State) << c.Field << " " << VarToStr(c.Value).toStdString();
    }
}

TEST(DBCheckBox, WritingTheState)
{
    // Checking writes the first entry of a list, trimmed: " Y ;Yes" stores "Y" and "N;No" stores
    // "N". Grayed stores null. A row without a field name leaves the box unbound, and the value
    // goes into the data link's own value instead.
    const struct {
        const char* Field;
        const char16_t* Checked;
        TCheckBoxState State;
        Variant Stored;
    } cases[] = {
        {"ACTIVE", u"True", cbUnchecked, Variant(false)},
        {"ACTIVE", u"True", cbChecked, Variant(true)},
        {"NAME", u" Y ;Yes", cbChecked, Variant("Y")},
        {"NAME", u" Y ;Yes", cbUnchecked, Variant("N")},
        {"NAME", u" Y ;Yes", cbGrayed, Null()},
        {"", u"True", cbChecked, Variant(true)},
        {"", u"True", cbUnchecked, Variant(false)},
        {"", u"True", cbGrayed, Null()},
    };
    for (const auto& c : cases) {
        BoxOnForm f;
        f.Control->SetValueChecked(QString::fromUtf16(c.Checked));
        if (QString::fromUtf16(c.Checked) != QStringLiteral("True"))
            f.Control->SetValueUnchecked(QStringLiteral("N;No"));
        const bool bound = *c.Field != 0;
        if (bound)
            f.Bind(c.Field);
        // No Edit call precedes this, so SetState has to bring the bound data set into edit state
        // itself. The field is then read back without a post or a change of focus.
        f.Control->SetState(c.State);
        const Variant stored = bound ? f.Field(c.Field)->GetValue() : f.Control->GetDataLink()->GetOwnValue();
        EXPECT_TRUE(VarValuesEqual(stored, c.Stored))
            << c.Field << " " << StateName(c.State) << " stored " << VarToStr(stored).toStdString();
        // The stored value has to lead back to the same state: "Y" must be found again in " Y
        // ;Yes", where the entry has blanks around it.
        EXPECT_EQ(f.Control->GetState(), c.State) << c.Field << " " << StateName(c.State);
    }
}

TEST(DBCheckBox, ClicksCycleThroughGrayedOnlyWhenAllowed)
{
    // The unbound box starts unchecked. With grayed allowed, three clicks pass through grayed to
    // checked and back to unchecked; without it they just alternate, so the third click ends on
    // checked.
    for (bool allowGrayed : {true, false}) {
        BoxOnForm f;
        f.Control->SetAllowGrayed(allowGrayed);
        std::vector<TCheckBoxState> seen;
        for (int i = 0; i < 3; ++i) {
            f.Driver.Click(f.Control, Point(5, 8));
            seen.push_back(f.Control->GetState());
        }
        const std::vector<TCheckBoxState> expected = allowGrayed
                                                         ? std::vector{cbGrayed, cbChecked, cbUnchecked}
                                                         : std::vector{cbChecked, cbUnchecked, cbChecked};
        EXPECT_EQ(seen, expected) << allowGrayed;
    }
}

TEST(DBCheckBox, OneUserActionGivesOneToggleAndOneClickEvent)
{
    // Space goes to the focused control, so that case enters the box first. The click and the
    // accelerator, the K marked in the caption, have to move the focus themselves, which the last
    // check confirms.
    const struct {
        const char* How;
        std::function<void(BoxOnForm&)> Act;
    } cases[] = {
        {"click", [](BoxOnForm& f) { f.Driver.Click(f.Control, Point(5, 8)); }},
        {"space", [](BoxOnForm& f) {
             f.Enter();
             f.Driver.PressKey(VK_SPACE);
         }},
        {"accelerator", [](BoxOnForm& f) { f.Driver.PressKey('K', {ssAlt}); }},
    };
    for (const auto& c : cases) {
        BoxOnForm f;
        f.Control->SetCaption(QStringLiteral("Chec&k"));
        int clicks = 0;
        // The count must end at exactly 1: a box that raised the event for the user's action and
        // again for the state change would reach 2.
        f.Control->OnClick = [&](TObject*) { ++clicks; };
        c.Act(f);
        EXPECT_EQ(f.Control->GetState(), cbChecked) << c.How;
        EXPECT_EQ(clicks, 1) << c.How;
        EXPECT_TRUE(f.Control->Focused()) << c.How;
    }
}

TEST(DBCheckBox, EscapeAfterAClickRevertsAndStaysOnTheForm)
{
    BoxOnForm f;
    auto* cancel = new TButton(f.Form.get());
    cancel->SetParent(f.Form.get());
    cancel->SetBounds(40, 180, 75, 25);
    // A cancel button is what Escape triggers on a form when the focused control does not take the
    // key, so its counter tells who handled each press.
    cancel->SetCancel(true);
    int cancelled = 0;
    cancel->OnClick = [&](TObject*) { ++cancelled; };
    f.Bind("ACTIVE");
    // The clicks and reverts below only mean something if the first customer starts out active, so
    // the test stops here otherwise.
    ASSERT_EQ(f.Control->GetState(), cbChecked);
    f.Driver.Click(f.Control, Point(5, 8));
    EXPECT_EQ(f.Control->GetState(), cbUnchecked);
    f.Driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(f.Control->GetState(), cbChecked);
    EXPECT_EQ(cancelled, 0);
    f.Driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(cancelled, 1) << "an unchanged box lets Escape go to the form";
}

TEST(DBCheckBox, AFailingWriteOnLeavingKeepsTheFocus)
{
    BoxOnForm f;
    f.Bind("ACTIVE");
    // The handler runs when the box hands its pending change to the field. The click below is
    // needed for that, as an unchanged box has nothing to write when it is left.
    f.Control->OnUpdateData = [](TObject*, bool&) { throw Exception(QStringLiteral("not now")); };
    f.Driver.Click(f.Control, Point(5, 8));
    f.Leave();
    EXPECT_TRUE(f.Control->Focused());
    ASSERT_FALSE(f.Driver.Exceptions.empty());
    EXPECT_EQ(f.Driver.Exceptions.back(), QStringLiteral("not now"));
}

// A field name without a data source is neither bound nor free: unlike a box with no field name,
// it does not fall back on the data link's own value, so both setters leave it unchecked.
TEST(DBCheckBox, AStateForAFieldNameWithoutASourceWritesNothing)
{
    BoxOnForm f;
    f.Control->SetDataField(QStringLiteral("ACTIVE"));
    f.Control->SetState(cbChecked);
    f.Control->SetChecked(true);
    EXPECT_EQ(f.Control->GetState(), cbUnchecked);
    EXPECT_EQ(f.Customers->GetState(), dsBrowse);
}

TEST(DBCheckBox, TheCheckSquareSideFollowsAlignmentAndReadingOrder)
{
    // taRightJustify keeps the caption to the right of the square, which therefore sits at the
    // left edge. Right-to-left reading mirrors this, so the same alignment then gives the right
    // edge.
    const struct {
        TAlignment Alignment;
        TBiDiMode BiDiMode;
        bool AtRight;
    } cases[] = {
        {taRightJustify, bdLeftToRight, false},
        {taLeftJustify, bdLeftToRight, true},
        {taRightJustify, bdRightToLeft, true},
        {taLeftJustify, bdRightToLeft, false},
    };
    for (const auto& c : cases) {
        BoxOnForm f;
        f.Control->SetCaption(QStringLiteral("勾选"));
        f.Control->SetAlignment(c.Alignment);
        f.Control->SetBiDiMode(c.BiDiMode);
        // The grab paints the box, which fills CheckRect; the caption, alignment and reading order
        // have to be set before it.
        f.Driver.Grab(f.Control);
        const TRect check = f.Control->CheckRect;
        EXPECT_EQ(c.AtRight ? check.Right : check.Left, c.AtRight ? f.Control->GetClientWidth() : 0)
            << c.Alignment << " " << c.BiDiMode;
        // Rules out an empty rectangle, whose left edge of 0 would satisfy the left-hand cases.
        EXPECT_GT(check.Width(), 0);
    }
}

TEST(DBCheckBox, ControlsAlignmentKeepsTheCaptionsSide)
{
    // Just one combination, taRightJustify read from right to left, answers taLeftJustify and
    // carries WS_EX_RIGHT. The other three answer taRightJustify without the style.
    const struct {
        TAlignment Alignment;
        TBiDiMode BiDiMode;
        TAlignment Controls;
        bool ExRight;
    } cases[] = {
        {taRightJustify, bdLeftToRight, taRightJustify, false},
        {taLeftJustify, bdLeftToRight, taRightJustify, false},
        {taRightJustify, bdRightToLeft, taLeftJustify, true},
        {taLeftJustify, bdRightToLeft, taRightJustify, false},
    };
    for (const auto& c : cases) {
        BoxOnForm f;
        f.Control->SetAlignment(c.Alignment);
        f.Control->SetBiDiMode(c.BiDiMode);
        EXPECT_EQ(f.Control->GetControlsAlignment(), c.Controls) << c.Alignment << " " << c.BiDiMode;
        EXPECT_EQ((f.Control->ExStyle() & WS_EX_RIGHT) != 0, c.ExRight) << c.Alignment << " " << c.BiDiMode;
    }
}

// Under visual themes the box stands on what its parent shows; without
// them it is filled in its own colour.
TEST(DBCheckBox, ThemedBackgroundIsTheParents)
{
    for (bool themed : {false, true}) {
        ThemeServices()->SetEnabledForTesting(themed);
        // The theme switch is shared by the whole process, so it is put back even if the test
        // returns early. Being declared before the form, the guard runs after the form is gone.
        const auto restore = qScopeGuard([] { ThemeServices()->SetEnabledForTesting(false); });
        BoxOnForm f;
        f.Form->SetColor(clRed);
        f.Control->SetColor(clBlue);
        f.Driver.ProcessEvents();
        const QImage image = f.Driver.Grab(f.Control);
        // A point near the top right, away from the check square at the left, shows plain
        // background. Red and blue tell whether it came from the form or from the box.
        const QRgb corner = image.pixel(f.Control->GetWidth() - 3, 1);
        EXPECT_EQ(corner, Rgb(themed ? clRed : clBlue)) << (themed ? "themed" : "classic");
    }
}

TEST(DBCheckBox, TheListsAreStreamedOnlyWhenTheyDifferFromTrueAndFalse)
{
    for (bool changed : {false, true}) {
        TGuiDriver driver;
        TDBCheckBoxQz box(nullptr);
        if (changed)
            box.SetValueChecked(QStringLiteral("是"));
        TMemoryStream stream;
        stream.WriteComponent(&box);
        // The stream is searched for the property names as plain text. "ValueChecked" is not part
        // of "ValueUnchecked", so neither search can hit the other name.
        const QByteArray bytes(static_cast<const char*>(stream.GetMemory()), int(stream.GetSize()));
        EXPECT_EQ(bytes.contains("ValueChecked"), changed);
        EXPECT_FALSE(bytes.contains("ValueUnchecked"));
        // Writing leaves the position at the end of the stream; reading has to start from the
        // beginning.
        stream.SetPosition(0);
        TDBCheckBoxQz read(nullptr);
        stream.ReadComponent(&read);
        EXPECT_EQ(read.GetValueChecked(), changed ? QStringLiteral("是") : QStringLiteral("True"));
    }
}
