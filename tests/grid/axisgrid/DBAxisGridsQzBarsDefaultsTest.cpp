// Grid-level bar defaults, the drop-down box settings and the axis grid's
// line parameters.
#include "AxisGridFixtures.h"
#include "DBLookupGridsQz.h"

#include "Themes.h"

#include <gtest/gtest.h>

namespace {

// Line parameters answering what the data grid's class supplies.
class TTestLineParams : public TDBAxisGridLineParamsQz {
    T_CLASS(TTestLineParams, TDBAxisGridLineParamsQz)
public:
    using TDBAxisGridLineParamsQz::TDBAxisGridLineParamsQz;
    // One switch drives both directions: the vertical default is the opposite of the horizontal
    // one, so a mix-up of the two would show.
    bool HorzDefault = true;
    // GetActualColorScheme returns this, so a test can change the scheme without touching the
    // grid.
    TDBGridLinesColorSchemeQz Scheme = glcsClassicQz;
    bool DefaultDataHorzLines() override { return HorzDefault; }
    bool DefaultDataVertLines() override { return !HorzDefault; }
    TDBGridLinesColorSchemeQz GetActualColorScheme() override { return Scheme; }
};

// The factory override makes the grid build its line parameters as TTestLineParams. The
// static_cast in Lines() relies on that, so the two must change together.
class TLineGrid : public TTestAxisGrid {
    T_CLASS(TLineGrid, TTestAxisGrid)
public:
    TTestLineParams* Lines() { return static_cast<TTestLineParams*>(GetGridLineColors()); }

protected:
    TGridLineColorsQz* CreateGridLineColors() override { return new TTestLineParams(this); }
};

} // namespace

TEST(AxisGridDefaults, TitleDefaultsFollowTheGridUntilAssigned)
{
    TTestAxisGrid grid;
    TAxisBarCaptionDefValuesQz* title = grid.GetAxisBarDefValues()->GetTitle();
    // With no title colour assigned, the getter reads the grid's fixed colour.
    grid.SetFixedColor(clMaroon);
    EXPECT_EQ(title->GetColor(), clMaroon);
    EXPECT_EQ(title->GetAlignment(), taLeftJustify);
    EXPECT_FALSE(title->IsColorStored());
    EXPECT_FALSE(title->IsAlignmentStored());
    // "Stored" needs more than an assigned value: the value must also differ from the default, and
    // here the two are still equal.
    title->SetColor(clMaroon); // assigned, equal to the default
    EXPECT_FALSE(title->IsColorStored());
    title->SetAlignment(taCenter);
    EXPECT_TRUE(title->IsAlignmentStored());
    // The assigned maroon stays while the default moves to navy. The two now differ, so the same
    // value counts as stored without another call to the setter.
    grid.SetFixedColor(clNavy);
    EXPECT_EQ(title->GetColor(), clMaroon);
    EXPECT_TRUE(title->IsColorStored());

    // Copying the title defaults to another grid copies the assigned values.
    TTestAxisGrid other;
    // The other grid has its own title object; the values go into it, and its colour no longer
    // follows its own grid.
    other.GetAxisBarDefValues()->SetTitle(title);
    EXPECT_EQ(other.GetAxisBarDefValues()->GetTitle()->GetAlignment(), taCenter);
    EXPECT_EQ(other.GetAxisBarDefValues()->GetTitle()->GetColor(), clMaroon);
}

TEST(AxisGridDefaults, SettersReactAsTheirTableSays)
{
    TTestAxisGrid grid;
    TAxisBarDefValuesQz* defaults = grid.GetAxisBarDefValues();
    TAxisBarCaptionDefValuesQz* title = defaults->GetTitle();
    // Each row gives the number of layout changes and of repaints one setter may cause. Alignment
    // and Orientation expect a layout change and no counted repaint, purely visual settings a
    // repaint, and behaviour settings such as ToolTips neither.
    const struct {
        const char* Name;
        std::function<void()> Set;
        int Layouts;
        int Repaints;
    } cases[] = {
        {"Title.Alignment", [&] { title->SetAlignment(taRightJustify); }, 1, 0},
        {"Title.Color", [&] { title->SetColor(clRed); }, 0, 1},
        {"Title.EndEllipsis", [&] { title->SetEndEllipsis(true); }, 0, 1},
        {"Title.Orientation", [&] { title->SetOrientation(tohVertical); }, 1, 0},
        {"Title.TitleButton", [&] { title->SetTitleButton(true); }, 0, 0},
        {"Title.ToolTips", [&] { title->SetToolTips(true); }, 0, 0},
        {"AlwaysShowEditButton", [&] { defaults->SetAlwaysShowEditButton(true); }, 0, 1},
        {"AutoDropDown", [&] { defaults->SetAutoDropDown(true); }, 0, 0},
        {"DblClickNextVal", [&] { defaults->SetDblClickNextVal(true); }, 0, 0},
        {"DropDownShowTitles", [&] { defaults->SetDropDownShowTitles(true); }, 0, 0},
        {"DropDownSizing", [&] { defaults->SetDropDownSizing(true); }, 0, 0},
        {"EndEllipsis", [&] { defaults->SetEndEllipsis(true); }, 0, 1},
        {"HighlightRequired", [&] { defaults->SetHighlightRequired(true); }, 0, 1},
        {"Layout", [&] { defaults->SetLayout(tlCenter); }, 0, 1},
        {"ToolTips", [&] { defaults->SetToolTips(true); }, 0, 0},
    };
    for (const auto& c : cases) {
        // The rows share one grid, so both counters are cleared to keep the effects of earlier
        // setters out of this row.
        grid.Log.clear();
        grid.Repaints = 0;
        c.Set();
        c.Set(); // the same value again changes nothing
        // The setter ran twice, so an expected 1 also proves that the second call was silent.
        EXPECT_EQ(grid.Count("LayoutChanged"), c.Layouts) << c.Name;
        EXPECT_EQ(grid.Repaints, c.Repaints) << c.Name;
    }
}

TEST(AxisGridDefaults, AssignCopiesItsList)
{
    TTestAxisGrid from, to;
    TAxisBarDefValuesQz* source = from.GetAxisBarDefValues();
    // Every value set here differs from what a fresh grid has, so each check below can tell a
    // copied setting from an untouched one.
    source->SetAlwaysShowEditButton(true);
    source->SetAutoDropDown(true);
    source->SetDblClickNextVal(true);
    source->SetDropDownShowTitles(true);
    source->SetDropDownSizing(true);
    source->SetEndEllipsis(true);
    source->SetToolTips(true);
    source->SetLayout(tlBottom);
    source->SetHighlightRequired(true);
    source->GetTitle()->SetTitleButton(true);
    source->GetTitle()->SetOrientation(tohVertical);
    TAxisBarDefValuesQz* target = to.GetAxisBarDefValues();
    // The title defaults travel along with the bar defaults, as the two title checks below show.
    target->Assign(source);
    EXPECT_TRUE(target->GetAlwaysShowEditButton());
    EXPECT_TRUE(target->GetAutoDropDown());
    EXPECT_TRUE(target->GetDblClickNextVal());
    EXPECT_TRUE(target->GetDropDownShowTitles());
    EXPECT_TRUE(target->GetDropDownSizing());
    EXPECT_TRUE(target->GetEndEllipsis());
    EXPECT_TRUE(target->GetToolTips());
    EXPECT_EQ(target->GetLayout(), tlTop); // not copied
    EXPECT_FALSE(target->GetHighlightRequired()); // not copied
    EXPECT_TRUE(target->GetTitle()->GetTitleButton());
    EXPECT_EQ(target->GetTitle()->GetOrientation(), tohVertical);
    // The source never assigned an alignment, and copying must not turn its inherited value into
    // an assigned one.
    EXPECT_FALSE(target->GetTitle()->IsAlignmentStored());

    // A font is no source these defaults know how to copy, so Assign raises the library's usual
    // conversion error.
    TFont font;
    EXPECT_THROW(target->Assign(&font), EConvertError);
}

TEST(AxisGridDefaults, DropDownBox)
{
    TTestAxisGrid grid;
    TTestBar* bar = grid.AddBar("NAME");
    TColumnDropDownBoxQz* box = bar->GetDropDownBox();
    EXPECT_EQ(box->GetListField(), "");
    // ListField is the first name in the list: "NAME;ID" gives "NAME", and the empty list above
    // gives "".
    box->SetListFieldNames("NAME;ID");
    EXPECT_EQ(box->GetListField(), "NAME");
    String wildcard;
    box->GetLikeWildcard(wildcard);
    EXPECT_EQ(wildcard, "*");

    // Options and SortLocal live in the bar's drop-down grid.
    EXPECT_EQ(box->GetOptions(), TDBLookupGridQzOptions{dlgColLinesQz});
    // The values are written through the box and read back from the drop-down grid, which shows
    // that both look at the same settings.
    box->SetOptions({dlgRowLinesQz, dlgColumnResizeQz});
    box->SetSortLocal(true);
    EXPECT_EQ(bar->GetDataList()->GetLookupOptions(), (TDBLookupGridQzOptions{dlgRowLinesQz, dlgColumnResizeQz}));
    EXPECT_TRUE(bar->GetDataList()->GetSortLocal());

    // A box without the bar's interface answers [] and False.
    TColumnDropDownBoxQz loose(nullptr);
    EXPECT_EQ(loose.GetOptions(), TDBLookupGridQzOptions());
    // With no bar behind the box the setter has nowhere to put the value; it does nothing and
    // raises no error.
    loose.SetSortLocal(true);
    EXPECT_FALSE(loose.GetSortLocal());

    // The list source reaches the drop-down grid and is cleared when freed.
    auto source = std::make_unique<TDataSource>(nullptr);
    box->SetListSource(source.get());
    EXPECT_EQ(bar->GetDataList()->GetDataSource(), source.get());
    TTestBar* copy = grid.AddBar("ID");
    // These three settings are changed from their defaults so that the checks after Assign show
    // which of them are copied.
    box->SetAutoFitColWidths(false);
    box->SetUseMultiTitle(true);
    box->SetListSourceAutoFilter(true);
    // Assign takes the list source, the options and the display settings, but leaves out the field
    // names, the automatic filter and SortLocal.
    copy->GetDropDownBox()->Assign(box);
    TColumnDropDownBoxQz* copied = copy->GetDropDownBox();
    EXPECT_EQ(copied->GetListSource(), source.get());
    EXPECT_FALSE(copied->GetAutoFitColWidths());
    EXPECT_TRUE(copied->GetUseMultiTitle());
    EXPECT_EQ(copied->GetOptions(), box->GetOptions());
    EXPECT_EQ(copied->GetListFieldNames(), ""); // not copied
    EXPECT_FALSE(copied->GetListSourceAutoFilter());
    EXPECT_FALSE(copied->GetSortLocal());
    // Freeing the source must clear the pointer in both boxes and in the drop-down grid, or they
    // would keep a dangling one.
    source.reset();
    EXPECT_EQ(box->GetListSource(), nullptr);
    EXPECT_EQ(copied->GetListSource(), nullptr);
    EXPECT_EQ(bar->GetDataList()->GetDataSource(), nullptr);
}

TEST(AxisGridLines, AxisClassLeavesDefaultsToDescendants)
{
    TTestAxisGrid grid;
    // The plain test grid does not replace the line parameters, so this is the axis class itself,
    // whose three methods raise.
    auto* lines = dynamic_cast<TDBAxisGridLineParamsQz*>(grid.GetGridLineColors());
    ASSERT_NE(lines, nullptr);
    const struct {
        std::function<void()> Call;
        const char* Text;
    } cases[] = {
        {[&] { lines->DefaultDataHorzLines(); }, "Realize DefaultDataHorzLines in an inherited class"},
        {[&] { lines->DefaultDataVertLines(); }, "Realize DefaultDataVertLines in an inherited class"},
        {[&] { lines->GetActualColorScheme(); }, "Realize GetActualColorScheme in an inherited class"},
    };
    for (const auto& c : cases) {
        try {
            c.Call();
            // Reached only when the call did not raise. ADD_FAILURE records the failure without
            // throwing, so the remaining rows still run.
            ADD_FAILURE() << c.Text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Text);
        }
    }
}

TEST(AxisGridLines, StoredFlagsAndColours)
{
    TLineGrid grid;
    TTestLineParams* lines = grid.Lines();
    EXPECT_TRUE(lines->GetDataHorzLines()); // the default
    // From here on the repaints are added up over several steps: 1 for storing true, 1 for the
    // change to false, 1 for dropping the flag and 1 for setting it again make 4.
    grid.Repaints = 0;
    lines->SetDataHorzLines(true); // equal to the default, but now stored
    EXPECT_TRUE(lines->GetDataHorzLinesStored());
    EXPECT_EQ(grid.Repaints, 1);
    lines->SetDataHorzLines(true);
    EXPECT_EQ(grid.Repaints, 1);
    lines->SetDataHorzLines(false);
    // The default is switched before the flag is dropped, so false is what gets copied. The later
    // true from the getter can then only come from the live default, not from the copied value.
    lines->HorzDefault = false;
    lines->SetDataHorzLinesStored(false); // drops the flag, copies the default
    EXPECT_FALSE(lines->GetDataHorzLinesStored());
    lines->HorzDefault = true;
    EXPECT_TRUE(lines->GetDataHorzLines());
    lines->SetDataHorzLinesStored(true); // copies the default in
    // The flag is set now, so the value copied in holds and the changed default no longer matters.
    lines->HorzDefault = false;
    EXPECT_TRUE(lines->GetDataHorzLines());
    EXPECT_EQ(grid.Repaints, 4);
    lines->SetDataHorzLinesStored(true); // no change
    EXPECT_EQ(grid.Repaints, 4);

    // The dark colour by scheme (themes are off here).
    const struct {
        TDBGridLinesColorSchemeQz Scheme;
        TColor Dark;
    } schemes[] = {{glcsDefaultQz, clBlack}, {glcsClassicQz, clBlack}, {glcsFlatQz, TColor(0x808080)},
                   {glcsThemedQz, TColor(0xB8C7CB)}};
    // The colour is worked out from the current scheme at each call; changing Scheme alone is
    // enough, with no setter in between.
    for (auto s : schemes) {
        lines->Scheme = s.Scheme;
        EXPECT_EQ(lines->GetDarkColor(), s.Dark) << s.Scheme;
    }
    // With themes the themed scheme takes the header's edge colour and a
    // button-face bright colour.
    if (ThemeServices()->ThemesAvailable()) {
        // The switch belongs to the shared theme services, so it must be turned off again below or
        // the later tests would run with themes on.
        ThemeServices()->SetEnabledForTesting(true);
        lines->Scheme = glcsThemedQz;
        EXPECT_EQ(lines->GetDarkColor(), TColor(ThemeServices()->GetHeaderEdgeFillColor()));
        EXPECT_EQ(lines->GetBrightColor(), clBtnFace);
        lines->Scheme = glcsClassicQz;
        EXPECT_EQ(lines->GetDarkColor(), cl3DDkShadow);
        ThemeServices()->SetEnabledForTesting(false);
    }
    // An explicitly set dark colour wins over the one chosen by scheme.
    lines->SetDarkColor(clGreen);
    EXPECT_EQ(lines->GetDarkColor(), clGreen);

    // The data boundary: its own colour, the dark colour for agreeing line
    // colours, else the darker of the two.
    lines->SetDataVertColor(TColor(0x101010));
    // Both line colours are now 0x101010, so the boundary takes the dark colour, which was set to
    // green above.
    lines->SetDataHorzColor(TColor(0x101010));
    EXPECT_EQ(lines->GetDataBoundaryColor(), clGreen);
    // The colours now differ, and of 0x101010 and 0x202020 the first is the darker.
    lines->SetDataHorzColor(TColor(0x202020));
    EXPECT_EQ(lines->GetDataBoundaryColor(), TColor(0x101010));
    // With clNoneQz on both sides the expected value is what DarkerColor answers for that pair.
    lines->SetDataVertColor(clNoneQz);
    lines->SetDataHorzColor(clNoneQz);
    EXPECT_EQ(lines->GetDataBoundaryColor(), DarkerColor(clNoneQz, clNoneQz));
    // A boundary colour of its own is used as it is, whatever the line colours are.
    lines->SetDataBoundaryColor(clPurple);
    EXPECT_EQ(lines->GetDataBoundaryColor(), clPurple);
}
