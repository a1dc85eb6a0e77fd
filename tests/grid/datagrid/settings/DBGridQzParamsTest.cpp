// The data grid's settings objects: values that follow the grid until they
// are set, the repaint or relayout each change causes, the fill-style
// resolution, derived colours and the fonts that copy the grid's.
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzStyle.h"
#include "DBGridQzHelpers_p.h"
#include "Themes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// A data grid that counts its repaints and relayouts.
class TCountingGridQz : public TCustomDBGridQz {
    T_CLASS(TCountingGridQz, TCustomDBGridQz)
public:
    using TCustomDBGridQz::TCustomDBGridQz;
    int Repaints = 0;
    int Relayouts = 0;
    void Invalidate() override
    {
        // Unlike LayoutChanged there is no nesting guard here: two calls for one property change
        // count as two, and a check for exactly 1 fails.
        ++Repaints;
        TCustomDBGridQz::Invalidate();
    }
    // Counts the requests, not the base grid's own calls inside one.
    void LayoutChanged() override
    {
        // A call made from inside the base method still runs, but uncounted: a request that leads
        // to two more nested calls raises Relayouts by 1, not 3.
        if (FInLayout)
            return TCustomDBGridQz::LayoutChanged();
        ++Relayouts;
        FInLayout = true;
        TCustomDBGridQz::LayoutChanged();
        FInLayout = false;
    }
    void ResetCounts() { Repaints = Relayouts = 0; }

private:
    bool FInLayout = false;
};

// Switches theming for one scope. The destructor turns it off instead of restoring the earlier
// state, so the end of an inner instance would also end the themes of an outer one.
struct ThemesOn {
    explicit ThemesOn(bool On) { ThemeServices()->SetEnabledForTesting(On); }
    ~ThemesOn() { ThemeServices()->SetEnabledForTesting(false); }
};

enum TChangeKind { Repaint, Relayout };

// One property with a Stored companion, its source and what a change of it
// causes. Values are read and written as integers.
struct StoredCase {
    const char* Name;
    std::function<Int64()> Get;
    std::function<void(Int64)> Set;
    std::function<bool()> IsStored;
    std::function<void(bool)> SetStored;
    // Moves the source to another value, answers it.
    std::function<Int64()> ChangeSource;
    TChangeKind Change;
};

// The settings objects are members of their own next to those the grid holds, such as the one
// GetFooterParams answers. They get the grid's address, so Grid must stay declared before them,
// and Style before Grid, because members are destroyed in reverse order and the grid has the style
// set until then.
struct ParamsFixture {
    // The grid's own style, so that changing it leaves the global one alone.
    TDBGridQzStyle Style{nullptr};
    TCountingGridQz Grid{nullptr};
    TDBGridTitleParamsQz Title{&Grid};
    TDBGridIndicatorParamsQz Indicator{&Grid};
    TDBGridFooterParamsQz Footer{&Grid};

    ParamsFixture() { Grid.SetStyle(&Style); }

    // Flips one grid option and answers its new state, 1 for on and 0 for off, which is the value
    // a following HorzLines or VertLines should then have.
    Int64 ToggleOption(TDBGridOption Option)
    {
        TDBGridOptions options = Grid.GetOptions();
        options.Contains(Option) ? options.Exclude(Option) : options.Include(Option);
        Grid.SetOptions(options);
        return options.Contains(Option);
    }

    // The cases hold pointers into this fixture, so they may be used only while it is alive.
    // Properties that follow the same grid value share one source: fixedColor moves the title's
    // and the indicator's Color, rowLines each HorzLines and colLines each VertLines.
    std::vector<StoredCase> Cases()
    {
        // Chooses the colour the grid doesn't have at the moment, so each call is a real change:
        // from red it goes to blue, then to red again.
        auto fixedColor = [this] {
            Grid.SetFixedColor(Grid.GetFixedColor() == clRed ? clBlue : clRed);
            return Int64(Grid.GetFixedColor());
        };
        auto rowLines = [this] { return ToggleOption(dgRowLines); };
        auto colLines = [this] { return ToggleOption(dgColLines); };
        using TP = TDBGridTitleParamsQz;
        using IP = TDBGridIndicatorParamsQz;
        using FP = TDBGridFooterParamsQz;
        // Builds the closures from an object and its member function pointers. They capture by
        // value, since they are called after the parameters of this lambda are gone; V, the
        // getter's return type, lets one version serve colours, booleans and the marker style.
        auto propCase = [](const char* name, auto* obj, auto get, auto set, auto isStored, auto setStored,
                           std::function<Int64()> source, TChangeKind change) {
            using V = decltype((obj->*get)());
            return StoredCase{name,
                              [=] { return Int64((obj->*get)()); },
                              [=](Int64 v) { (obj->*set)(static_cast<V>(v)); },
                              [=] { return (obj->*isStored)(); },
                              [=](bool v) { (obj->*setStored)(v); },
                              source,
                              change};
        };
        return {
            propCase("Title.Color", &Title, &TP::GetColor, &TP::SetColor, &TP::GetColorStored,
                      &TP::SetColorStored, fixedColor, Repaint),
            propCase("Title.SecondColor", &Title, &TP::GetSecondColor, &TP::SetSecondColor,
                      &TP::GetSecondColorStored, &TP::SetSecondColorStored,
                      [this] {
                          Grid.SetColor(Grid.GetColor() == clYellow ? clAqua : clYellow);
                          return Int64(Grid.GetColor());
                      },
                      Repaint),
            propCase("Title.SortMarkerStyle", &Title, &TP::GetSortMarkerStyle, &TP::SetSortMarkerStyle,
                      &TP::GetSortMarkerStyleStored, &TP::SetSortMarkerStyleStored,
                      [this] {
                          TDBGridQzStyle* style = Grid.GetStyle();
                          style->SetSortMarkerStyle(style->GetSortMarkerStyle() == smstSolidQz ? smstFrameQz
                                                                                               : smstSolidQz);
                          return Int64(style->GetSortMarkerStyle());
                      },
                      Repaint),
            propCase("Title.HorzLines", &Title, &TP::GetHorzLines, &TP::SetHorzLines, &TP::GetHorzLinesStored,
                     &TP::SetHorzLinesStored, rowLines, Repaint),
            propCase("Title.VertLines", &Title, &TP::GetVertLines, &TP::SetVertLines, &TP::GetVertLinesStored,
                     &TP::SetVertLinesStored, colLines, Repaint),
            propCase("Indicator.Color", &Indicator, &IP::GetColor, &IP::SetColor, &IP::GetColorStored,
                      &IP::SetColorStored, fixedColor, Repaint),
            propCase("Indicator.HorzLines", &Indicator, &IP::GetHorzLines, &IP::SetHorzLines,
                     &IP::GetHorzLinesStored, &IP::SetHorzLinesStored, rowLines, Repaint),
            propCase("Indicator.VertLines", &Indicator, &IP::GetVertLines, &IP::SetVertLines,
                     &IP::GetVertLinesStored, &IP::SetVertLinesStored, colLines, Repaint),
            propCase("Footer.HorzLines", &Footer, &FP::GetHorzLines, &FP::SetHorzLines, &FP::GetHorzLinesStored,
                     &FP::SetHorzLinesStored, rowLines, Repaint),
            propCase("Footer.VertLines", &Footer, &FP::GetVertLines, &FP::SetVertLines, &FP::GetVertLinesStored,
                     &FP::SetVertLinesStored, colLines, Repaint),
        };
    }
};

} // namespace

// Takes each property through one cycle: following, set, following again, frozen, following. If
// the grid doesn't start with red, the source of the title's Color goes red, blue, red, blue; the
// value follows to blue, stays blue when set, goes to red when released, and is frozen at red
// while the source returns to blue.
TEST(GridSettings, StoredCompanionRule)
{
    ParamsFixture f;
    for (const StoredCase& c : f.Cases()) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(c.IsStored());
        // Follows its source until set.
        Int64 source = c.ChangeSource();
        EXPECT_EQ(c.Get(), source);
        source = c.ChangeSource();
        EXPECT_EQ(c.Get(), source);

        // Setting the value marks it stored; the source no longer reaches it.
        f.Grid.ResetCounts();
        // The value set is the one already shown. The single repaint therefore comes from the
        // switch to stored, and a setter that returned early on an equal value would fail here.
        const Int64 explicitValue = c.Get();
        c.Set(explicitValue);
        EXPECT_TRUE(c.IsStored());
        EXPECT_EQ(c.Change == Repaint ? f.Grid.Repaints : f.Grid.Relayouts, 1);
        // The counter was read before this call because moving the source goes through the grid or
        // its style and can repaint too.
        c.ChangeSource();
        EXPECT_EQ(c.Get(), explicitValue);

        // Following again, then freezing the current source value.
        f.Grid.ResetCounts();
        c.SetStored(false);
        EXPECT_FALSE(c.IsStored());
        EXPECT_EQ(c.Change == Repaint ? f.Grid.Repaints : f.Grid.Relayouts, 1);
        source = c.Get();
        EXPECT_NE(source, explicitValue);
        c.SetStored(true);
        EXPECT_TRUE(c.IsStored());
        c.ChangeSource();
        EXPECT_EQ(c.Get(), source);

        // Setting the companion to what it is changes nothing.
        f.Grid.ResetCounts();
        // The source has moved since the freeze, so copying it once more would show as a different
        // value in the next check.
        c.SetStored(true);
        EXPECT_EQ(c.Get(), source);
        EXPECT_EQ(f.Grid.Repaints + f.Grid.Relayouts, 0);
        c.SetStored(false);
    }
}

// With MultiTitle on, a change to the title's lines needs a new layout, more than the repaint
// expected in StoredCompanionRule. One request comes from each of the two setters.
TEST(GridSettings, TitleLinesRelayoutMultiTitles)
{
    ParamsFixture f;
    f.Title.SetMultiTitle(true);
    f.Grid.ResetCounts();
    f.Title.SetVertLines(false);
    f.Title.SetHorzLinesStored(true);
    EXPECT_EQ(f.Grid.Relayouts, 2);
}

TEST(GridSettings, VertLinesStoredKeepsTitleLinesWhenOptionGoes)
{
    ParamsFixture f;
    ASSERT_TRUE(f.Grid.GetOptions().Contains(dgColLines));
    f.Title.SetVertLinesStored(true);
    f.Grid.SetOptions(f.Grid.GetOptions() - TDBGridOptions{dgColLines});
    EXPECT_TRUE(f.Title.GetVertLines());
    EXPECT_FALSE(f.Indicator.GetVertLines());
}

// The expected rules: solid stays solid; a gradient needs themes or GradientInClassic; themed
// survives without themes outside titles, while a title without themes falls back to gradient only
// with Draw3D and GradientInClassic and to solid otherwise. The default style gives a title on a
// themed grid themed when not flat, gradient when flat with Draw3D, and solid when flat without
// it.
TEST(GridSettings, FillStyleResolution)
{
    constexpr bool T = true, F = false;
    struct Case {
        TGridCellFillStyleQz Set;
        bool Title, Themes, Flat, Draw3D, GradientInClassic;
        TGridCellFillStyleQz Expected;
    } cases[] = {
        {cfstDefaultQz, T, T, F, T, F, cfstThemedQz},
        {cfstDefaultQz, T, T, T, T, F, cfstGradientQz},
        {cfstDefaultQz, T, T, T, F, T, cfstSolidQz},
        {cfstDefaultQz, F, F, T, T, T, cfstSolidQz},
        {cfstThemedQz, T, T, F, F, F, cfstThemedQz},
        {cfstThemedQz, T, F, F, T, F, cfstSolidQz},
        {cfstThemedQz, T, F, F, T, T, cfstGradientQz},
        {cfstThemedQz, T, F, T, F, T, cfstSolidQz},
        {cfstThemedQz, F, F, F, T, F, cfstThemedQz},
        {cfstGradientQz, F, F, F, F, F, cfstSolidQz},
        {cfstGradientQz, F, F, F, F, T, cfstGradientQz},
        {cfstGradientQz, T, T, F, F, F, cfstGradientQz},
        {cfstSolidQz, T, T, T, T, T, cfstSolidQz},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Set) << " title " << c.Title << " themes " << c.Themes << " flat "
                                        << c.Flat << " 3D " << c.Draw3D << " gradient " << c.GradientInClassic);
        // The argument order differs from the order of the table's fields: Title comes second
        // there and last here. All five are bool, so a mix-up would still compile.
        EXPECT_EQ(ResolveFillStyleQz(c.Set, c.Flat, c.Draw3D, c.Themes, c.GradientInClassic, c.Title), c.Expected);
    }
}

// The published list as component streams and the inspector read it:
// order, type, default and how storing is decided ("?" a test, "-" never).
QStringList DescribePublished(TClass Class)
{
    QStringList out;
    for (PPropInfo info : GetDeclaredPropList(Class)) {
        String line = info->Name + ":" + info->PropType->Name;
        // Tested before the number case so that colour defaults read by name: HorzLineColor gives
        // HorzLineColor:TColor=clDefault. A property with no default and no rule for storing gets
        // no suffix at all, as PopupMenu:TPopupMenu.
        if (info->Default == clDefault)
            line += "=clDefault";
        else if (info->Default != NoDefault)
            line += "=" + QString::number(info->Default);
        if (!info->Stored)
            line += " -";
        else if (info->StoredTest)
            line += " ?";
        out << line;
    }
    return out;
}

TEST(GridSettings, PublishedPropertiesKeepOrderDefaultsAndStoring)
{
    // Shared pieces, joined below in alphabetical order without regard to case, which puts
    // VertLinesStored before VTitleMargin. A companion is marked as never stored, and its value
    // carries a test in place of a default.
    const QStringList horz = {"HorzLineColor:TColor=clDefault", "HorzLines:Boolean ?", "HorzLinesStored:Boolean -"};
    const QStringList vert = {"VertLineColor:TColor=clDefault", "VertLines:Boolean ?", "VertLinesStored:Boolean -"};
    const QStringList colour = {"Color:TColor ?", "ColorStored:Boolean -"};
    const QStringList fill = {"FillStyle:TGridCellFillStyleQz=0"};
    const QStringList font = {"Font:TFont ?"};
    const QStringList rows = {"RowHeight:Integer=0", "RowLines:Integer=0"};
    const QStringList title = QStringList{"BorderInFillStyle:Boolean=0"} + colour + fill + font + horz +
                              QStringList{"Images:TCustomImageList", "MultiTitle:Boolean=0", "ParentFont:Boolean=1",
                                          "PopupMenu:TPopupMenu"} +
                              rows +
                              QStringList{"SecondColor:TColor ?", "SecondColorStored:Boolean -",
                                          "SortMarkerStyle:TSortMarkerStyleQz ?", "SortMarkerStyleStored:Boolean -"} +
                              vert + QStringList{"VTitleMargin:Integer=10"};
    const QStringList indicator = colour + fill + horz + QStringList{"RecNoShowStep:Integer=1"} + vert;
    const QStringList footer =
        QStringList{"Color:TColor=clDefault"} + fill + font + horz + QStringList{"ParentFont:Boolean=1"} + rows + vert;
    EXPECT_EQ(DescribePublished(TDBGridTitleParamsQz::StaticClass()), title);
    EXPECT_EQ(DescribePublished(TDBGridIndicatorParamsQz::StaticClass()), indicator);
    EXPECT_EQ(DescribePublished(TDBGridFooterParamsQz::StaticClass()), footer);

    // Each companion decides the storing of its own value only.
    ParamsFixture f;
    for (const char* name : {"Color", "HorzLines", "SecondColor", "SortMarkerStyle", "VertLines"}) {
        // A fresh object for each name, so exactly one companion is on when the inner loop asks
        // about all the values.
        TDBGridTitleParamsQz title(&f.Grid);
        SetOrdProp(&title, String(name) + "Stored", 1);
        for (const char* other : {"Color", "HorzLines", "SecondColor", "SortMarkerStyle", "VertLines", "Font"})
            EXPECT_EQ(IsStoredProp(&title, other), std::strcmp(name, other) == 0) << name << " " << other;
    }
}

TEST(GridSettings, AssignCopiesOwnValuesAndLeavesFollowedOnesFollowing)
{
    ParamsFixture f;
    f.Title.SetSecondColor(clRed);
    f.Title.SetHorzLinesStored(true);
    f.Title.SetFillStyle(cfstGradientQz);
    f.Title.SetRowLines(3);
    TFont font;
    font.Assign(f.Grid.GetFont());
    font.SetHeight(-30);
    f.Title.SetFont(&font);

    TDBGridTitleParamsQz copy(&f.Grid);
    copy.Assign(&f.Title);
    EXPECT_TRUE(copy.GetSecondColorStored());
    EXPECT_EQ(copy.GetSecondColor(), clRed);
    EXPECT_TRUE(copy.GetHorzLinesStored());
    EXPECT_FALSE(copy.GetVertLinesStored());
    EXPECT_FALSE(copy.GetColorStored());
    // Changes the source after the copy was made. A copy that had taken over the colour seen at
    // Assign time would not turn lime.
    f.Grid.SetFixedColor(clLime);
    EXPECT_EQ(copy.GetColor(), clLime);
    EXPECT_EQ(copy.GetFillStyle(), cfstGradientQz);
    EXPECT_EQ(copy.GetRowLines(), 3);
    EXPECT_FALSE(copy.GetParentFont());
    EXPECT_EQ(copy.GetFont()->GetHeight(), -30);

    // The indicator is refused as a source although it has a colour, a fill style and lines like
    // the title.
    EXPECT_THROW(copy.Assign(&f.Indicator), EConvertError);
}

// Title and indicator go by dghFixed3D, the footer by dghFooter3D. With only the first set, the
// footer is solid under themes; after the switch to flat with only the second, the title is solid
// and the footer a gradient.
TEST(GridSettings, ObjectsResolveWithTheirOwnThreeDOption)
{
    ParamsFixture f;
    ThemesOn themes(true);
    f.Grid.SetOptionsQz(TDBGridQzOptions{dghFixed3D});
    EXPECT_EQ(f.Title.GetActualFillStyle(), cfstThemedQz);
    EXPECT_EQ(f.Indicator.GetActualFillStyle(), cfstThemedQz);
    EXPECT_EQ(f.Footer.GetActualFillStyle(), cfstSolidQz);
    f.Grid.SetFlat(true);
    f.Grid.SetOptionsQz(TDBGridQzOptions{dghFooter3D});
    EXPECT_EQ(f.Title.GetActualFillStyle(), cfstSolidQz);
    EXPECT_EQ(f.Footer.GetActualFillStyle(), cfstGradientQz);
}

TEST(GridSettings, DerivedColours)
{
    ParamsFixture f;
    const TColor dark = f.Grid.GetGridLineColors()->GetDarkColor();
    EXPECT_EQ(f.Title.GetActualHorzLineColor(), dark);
    EXPECT_EQ(f.Indicator.GetActualVertLineColor(), dark);
    EXPECT_EQ(f.Footer.GetActualHorzLineColor(), dark);
    f.Title.SetHorzLineColor(clRed);
    f.Footer.SetVertLineColor(clGreen);
    EXPECT_EQ(f.Title.GetActualHorzLineColor(), clRed);
    EXPECT_EQ(f.Title.GetActualVertLineColor(), dark);
    EXPECT_EQ(f.Footer.GetActualVertLineColor(), clGreen);

    EXPECT_EQ(f.Footer.GetColor(), clDefault);
    f.Grid.SetColor(clMoneyGreen);
    EXPECT_EQ(f.Footer.GetActualColor(), clMoneyGreen);
    f.Footer.SetColor(clMenu);
    EXPECT_EQ(f.Footer.GetActualColor(), clMenu);
}

// In the table, the default scheme becomes themed or classic, depending on themes, when dghFixed3D
// is set on a grid that isn't flat, and flat in the other two default rows. An explicit scheme is
// kept.
TEST(GridSettings, LineColourSchemeAndFooterSeparator)
{
    constexpr bool T = true, F = false;
    const struct {
        TDBGridLinesColorSchemeQz Set;
        bool Themes, Flat, Fixed3D;
        TDBGridLinesColorSchemeQz Expected;
    } schemes[] = {
        {glcsClassicQz, T, T, T, glcsClassicQz}, {glcsDefaultQz, T, F, T, glcsThemedQz},
        {glcsDefaultQz, T, F, F, glcsFlatQz},    {glcsDefaultQz, F, T, T, glcsFlatQz},
        {glcsDefaultQz, F, F, T, glcsClassicQz},
    };
    for (const auto& c : schemes) {
        ParamsFixture f;
        ThemesOn themes(c.Themes);
        f.Grid.SetFlat(c.Flat);
        f.Grid.SetOptionsQz(c.Fixed3D ? TDBGridQzOptions{dghFixed3D} : TDBGridQzOptions{});
        f.Grid.GetGridLineParams()->SetColorScheme(c.Set);
        EXPECT_EQ(f.Grid.GetGridLineParams()->GetActualColorScheme(), c.Expected)
            << int(c.Set) << " themes " << c.Themes << " flat " << c.Flat << " 3D " << c.Fixed3D;
    }

    // The line above the footers: bright only for a flat footer in the
    // window colour.
    ParamsFixture f;
    TDBGridLineParamsQz* lines = f.Grid.GetGridLineParams();
    lines->SetBrightColor(clYellow);
    lines->SetDarkColor(clNavy);
    f.Grid.SetColor(clWindow);
    f.Grid.SetOptionsQz({});
    EXPECT_EQ(lines->GetContraRowsLineColor(), clYellow);
    f.Grid.SetOptionsQz(TDBGridQzOptions{dghFooter3D});
    EXPECT_EQ(lines->GetContraRowsLineColor(), clNavy);
    f.Grid.SetOptionsQz({});
    // f.Footer is a separate object; the line settings come from the grid, so its own footer is
    // the one to change.
    f.Grid.GetFooterParams()->SetColor(clMoneyGreen);
    EXPECT_EQ(lines->GetContraRowsLineColor(), clNavy);
    lines->ContraRowsLineColor = clRed;
    EXPECT_EQ(lines->GetContraRowsLineColor(), clRed);
}

TEST(GridSettings, ParentFontFollowsTheGridUntilTheFontIsChanged)
{
    ParamsFixture f;
    f.Grid.GetFont()->SetHeight(-20);
    // The fonts are brought up to date by an explicit refresh. It changes the settings' own fonts,
    // yet must not count as a user's change: ParentFont stays true.
    f.Title.RefreshDefaultFont();
    f.Footer.RefreshDefaultFont();
    EXPECT_EQ(f.Title.GetFont()->GetHeight(), -20);
    EXPECT_EQ(f.Footer.GetFont()->GetHeight(), -20);
    EXPECT_TRUE(f.Title.GetParentFont());
    EXPECT_TRUE(f.Footer.GetParentFont());

    // A change by the user leaves the grid's font behind and relays out
    // (the title font only with titles).
    f.Grid.ResetCounts();
    // The change is made on the font object itself, past every setter of the footer, so the footer
    // has to hear of it from the font.
    f.Footer.GetFont()->SetHeight(-9);
    EXPECT_FALSE(f.Footer.GetParentFont());
    EXPECT_EQ(f.Grid.Relayouts, 1);
    // Without titles the font change must still end ParentFont, but there is nothing to lay out.
    f.Grid.SetOptions(f.Grid.GetOptions() - TDBGridOptions{dgTitles});
    f.Grid.ResetCounts();
    f.Title.GetFont()->SetHeight(-9);
    EXPECT_FALSE(f.Title.GetParentFont());
    EXPECT_EQ(f.Grid.Relayouts, 0);
    f.Grid.GetFont()->SetHeight(-30);
    f.Title.RefreshDefaultFont();
    EXPECT_EQ(f.Title.GetFont()->GetHeight(), -9);

    // Switching ParentFont back on takes the grid's font again.
    f.Title.SetParentFont(true);
    // The grid went to -30 while the title kept its own font, so -30 shows that switching back
    // copies the grid's present font, not the one at -20 that the title had followed before.
    EXPECT_EQ(f.Title.GetFont()->GetHeight(), -30);
    EXPECT_TRUE(f.Title.GetParentFont());
}

// Valid counts run from 0 to one less than the scrollable columns. With 3 scrollable columns, 2 is
// accepted, 3 raises the second message and -1 the first. While the grid is loading neither check
// applies.
TEST(GridSettings, ContraColCountChecksOnlyAtRunTime)
{
    TCountingGridQz grid(nullptr);
    for (Integer i = 0; i < 3; ++i)
        grid.GetColumns()->Add()->SetFieldName(QStringLiteral("F%1").arg(i));
    grid.LayoutChanged();
    const Integer scrollable = grid.GetColCount() - grid.GetFixedColCount();
    // With 2 or more, scrollable - 1 is at least 1 and so a real change from 0, which the relayout
    // check below needs.
    ASSERT_GE(scrollable, 2);
    const struct {
        Integer Value;
        const char* Error;
    } errors[] = {
        {-1, "Grid index out of range"},
        {scrollable, "Contra column count must be less than scrollable column count"},
    };
    for (const auto& e : errors) {
        try {
            grid.SetContraColCount(e.Value);
            ADD_FAILURE() << "no error for " << e.Value;
        } catch (const EInvalidGridOperationQz& error) {
            EXPECT_EQ(error.Message(), QString::fromLatin1(e.Error));
        }
        // The check has to run before the value is taken over: after the error the count is still
        // 0.
        EXPECT_EQ(grid.GetContraColCount(), 0);
    }
    grid.ResetCounts();
    grid.SetContraColCount(scrollable - 1);
    EXPECT_EQ(grid.GetContraColCount(), scrollable - 1);
    EXPECT_EQ(grid.Relayouts, 1);
    grid.SetContraColCount(0);

    grid.BeginLoad();
    for (Integer value : {-1, 99}) {
        grid.SetContraColCount(value);
        EXPECT_EQ(grid.GetContraColCount(), value);
    }
    grid.SetContraColCount(0);
    grid.EndLoad();
}

// RowHeight pixels plus RowLines lines of the filter font; without them
// the data rows' height, or one line of a filter font of another size.
TEST(GridSettings, FilterRowHeight)
{
    TCountingGridQz grid(nullptr);
    TSTDBGridQzFilter* filter = grid.GetSTFilter();
    EXPECT_EQ(filter->GetRowHeight(), grid.GetDataRowHeight());

    grid.ResetCounts();
    filter->SetRowHeight(7);
    EXPECT_EQ(filter->GetRowHeight(), 7);
    filter->SetRowLines(1);
    // The height of one line depends on the font, so it is measured and not written down: the
    // total less the 7 fixed pixels. Three lines must then give 7 + 3 * line.
    const Integer line = filter->GetRowHeight() - 7;
    EXPECT_GT(line, 0);
    filter->SetRowLines(3);
    EXPECT_EQ(filter->GetRowHeight(), 7 + 3 * line);
    EXPECT_EQ(grid.Relayouts, 3);

    filter->SetRowHeight(0);
    filter->SetRowLines(0);
    filter->GetFont()->SetSize(grid.GetFont()->GetSize() * 2);
    EXPECT_GT(filter->GetRowHeight(), grid.GetDataRowHeight());
    filter->GetFont()->SetSize(grid.GetFont()->GetSize());
    // Bold makes the font differ from the grid's but not in size, so the row keeps the data rows'
    // height.
    filter->GetFont()->SetStyle(TFontStyles{fsBold});
    EXPECT_EQ(filter->GetRowHeight(), grid.GetDataRowHeight());
}

TEST(GridSettings, TreeGlyphStyleFallsBackToTheStyle)
{
    TCountingGridQz grid(nullptr);
    TGridTreeViewParamsQz tree(&grid);
    EXPECT_EQ(tree.GetActualGlyphStyle(), grid.GetStyle()->GetDefaultTreeGlyphStyle());
    tree.SetGlyphStyle(tvgsExplorerThemedQz);
    EXPECT_EQ(tree.GetActualGlyphStyle(), tvgsExplorerThemedQz);
}
