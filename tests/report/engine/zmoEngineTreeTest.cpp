// The band tree of a report page and the shift tree of a band.
#include "zmoEngine.h"

#include "GuiDriver.h"
#include "zmoRes.h"
#include "zmorcClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// One band of a test layout. Top alone decides its place in the tree, so the rows of a case may be
// listed in any order.
struct TBandRow {
    TClass Class;
    const char* Name;
    Extended Top;
};

// Calls the tree builders directly on a page made by hand, without running a report. Bands are
// placed by AddBand, and Build turns the resulting links into one line of text that a test can
// compare.
class BandTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        zmorcClassInitialization();
        report = std::make_unique<TzmoReport>(nullptr);
        page = new TzmoReportPage(report.get());
        page->SetName(QStringLiteral("Page1"));
    }

    TzmoBand* AddBand(TClass Class, const char* Name, Extended Top)
    {
        // Class must be a band class: the cast result is used unchecked. The band is constructed
        // on the page, so the page's Clear can remove it between cases.
        auto* band = dynamic_cast<TzmoBand*>(Class->Construct(page));
        band->SetName(QString::fromLatin1(Name));
        band->SetBounds(0, Top, 700, 20);
        if (auto* data = dynamic_cast<TzmoDataBand*>(band))
            data->SetRowCount(1);
        return band;
    }
    // Writes a band and what hangs on it as text: h= for its header, f= for its footer, g=(...)
    // for its group headers from outer to inner, and [...] for its sub-bands. It calls itself for
    // nested bands, so MasterData1[DetailData1[SubdetailData1]] shows three levels.
    static String Describe(const TzmoBand* Band)
    {
        String text = Band->GetName();
        if (const TzmoBand* header = Band->Header)
            text += QStringLiteral(" h=") + header->GetName();
        if (const TzmoBand* footer = Band->Footer)
            text += QStringLiteral(" f=") + footer->GetName();
        if (const TzmoBand* group = Band->Group) {
            QStringList run;
            for (const TzmoBand* header : group->SubBands)
                run << Describe(header);
            text += QStringLiteral(" g=(") + run.join(QStringLiteral(", ")) + u')';
        }
        // A group header's SubBands are listed through the data band's Group above. Going through
        // them here as well would repeat the run, and would never end for a header that stands in
        // its own list.
        if (!dynamic_cast<const TzmoGroupHeader*>(Band) && !Band->SubBands.empty()) {
            QStringList subs;
            for (const TzmoBand* sub : Band->SubBands)
                subs << Describe(sub);
            text += u'[' + subs.join(QStringLiteral(", ")) + u']';
        }
        return text;
    }
    // The masters with their trees, then the errors.
    String Build()
    {
        TStringList errors;
        // With false the builder fills MasterBands from the horizontal bands; with true it fills
        // VMasterBands from the vertical ones.
        zmoBuildBandTree(page, false, &errors);
        QStringList masters;
        for (const TzmoBand* band : page->MasterBands)
            masters << Describe(band);
        QStringList messages;
        for (Integer i = 0; i < errors.GetCount(); ++i)
            messages << errors.GetStrings(i);
        // The separator is written even when there are no errors, so the text for a faultless
        // layout ends in " | ".
        return masters.join(QStringLiteral("; ")) + QStringLiteral(" | ") + messages.join(QStringLiteral("; "));
    }

    // Members are destroyed in reverse order, so the report goes before the driver. The page is
    // created with the report as its owner and is not deleted here.
    TGuiDriver driver;
    std::unique_ptr<TzmoReport> report;
    TzmoReportPage* page = nullptr;
};

const TClass Master = TzmoMasterData::StaticClass();
const TClass Detail = TzmoDetailData::StaticClass();
const TClass Subdetail = TzmoSubdetailData::StaticClass();
const TClass GroupHeader = TzmoGroupHeader::StaticClass();
const TClass GroupFooter = TzmoGroupFooter::StaticClass();
const TClass Header = TzmoHeader::StaticClass();
const TClass Footer = TzmoFooter::StaticClass();

} // namespace

TEST_F(BandTree, LayoutsGiveTheirTreeOrErrors)
{
    // Footers pair with the nearest open group header: GroupFooter1 closes GroupHeader2,
    // GroupFooter2 closes GroupHeader1, and GroupFooter3 finds none left. Tops 10 and 10.001 count
    // as one position, so DetailData1 drops out without an error. In the last case the order by
    // value is -50, -20, 999999, 1500000, 2000000, which puts DetailData3 under MasterData2.
    const struct {
        const char* What;
        std::vector<TBandRow> Bands;
        const char* Expected;
    } cases[] = {
        {"detail before any master", {{Detail, "DetailData1", 10}, {Master, "MasterData1", 50}},
         "MasterData1 | Incorrect band position: DetailData1"},
        {"group without data band", {{Master, "MasterData1", 10}, {GroupHeader, "GroupHeader1", 50}},
         "MasterData1 | No data band for the group GroupHeader1"},
        {"header not above a data band",
         {{Header, "Header1", 10}, {Master, "MasterData1", 50}, {Footer, "Footer1", 80}, {Header, "Header2", 100}},
         "MasterData1 h=Header1 f=Footer1 | Unconnected header/footer Header2"},
        {"group footers attach inside out",
         {{GroupHeader, "GroupHeader1", 10},
          {GroupHeader, "GroupHeader2", 30},
          {Master, "MasterData1", 50},
          {GroupFooter, "GroupFooter1", 80},
          {GroupFooter, "GroupFooter2", 110},
          {GroupFooter, "GroupFooter3", 140}},
         "MasterData1 g=(GroupHeader1 f=GroupFooter2, GroupHeader2 f=GroupFooter1) | No group header for GroupFooter3"},
        {"nesting by kind",
         {{Master, "MasterData1", 10},
          {Detail, "DetailData1", 40},
          {Subdetail, "SubdetailData1", 70},
          {Detail, "DetailData2", 100},
          {Master, "MasterData2", 130},
          {Detail, "DetailData3", 160}},
         "MasterData1[DetailData1[SubdetailData1], DetailData2]; MasterData2[DetailData3] | "},
        {"same position: the first takes part",
         {{Master, "MasterData1", 10}, {Detail, "DetailData1", 10.001L}, {Detail, "DetailData2", 40}},
         "MasterData1[DetailData2] | "},
        {"negative and far positions by value",
         {{Master, "MasterData1", 1500000},
          {Detail, "DetailData1", 2000000},
          {Master, "MasterData2", -50},
          {Detail, "DetailData2", -20},
          {Detail, "DetailData3", 999999}},
         "MasterData2[DetailData2, DetailData3]; MasterData1[DetailData1] | "},
    };
    for (const auto& c : cases) {
        // Bands left from the case before would join the next tree, and the cases reuse the same
        // names.
        page->Clear();
        for (const TBandRow& band : c.Bands)
            AddBand(band.Class, band.Name, band.Top);
        EXPECT_EQ(Build(), QString::fromLatin1(c.Expected)) << c.What;
    }
    EXPECT_EQ(zmoResources()->Get(QStringLiteral("enUnconnGFooter")), QStringLiteral("No group header for"));
}

TEST_F(BandTree, ObjectsInsideAVerticalBandMoveIntoIt)
{
    TzmoBand* master = AddBand(Master, "MasterData1", 10);
    TzmoBand* vertical = AddBand(Master, "MasterData2", 0);
    vertical->SetVertical(true);
    // The vertical band covers 300 to 500. The first memo spans 350 to 450 and fits; the second
    // spans 450 to 550, crosses the right edge and has to stay on the master.
    vertical->SetBounds(300, 0, 200, 400);
    auto* inside = new TzmoMemoView(master);
    inside->SetBounds(350, 2, 100, 16);
    auto* across = new TzmoMemoView(master);
    across->SetBounds(450, 2, 100, 16);

    // MasterData2 is a master too, but being vertical it is missing from the horizontal tree.
    EXPECT_EQ(Build(), QStringLiteral("MasterData1 | "));
    EXPECT_EQ(inside->Parent(), vertical);
    // Left is converted to the new parent: 350 - 300 = 50. MovedFromBand keeps the band the memo
    // came from.
    EXPECT_EQ(inside->GetLeft(), 50);
    EXPECT_EQ(inside->MovedFromBand.Get(), master);
    EXPECT_EQ(across->Parent(), master);
    EXPECT_TRUE(master->HasVBands);

    TStringList errors;
    zmoBuildBandTree(page, true, &errors);
    ASSERT_EQ(page->VMasterBands.size(), 1u);
    EXPECT_EQ(page->VMasterBands[0], vertical);
    EXPECT_EQ(errors.GetCount(), 0);
}

TEST_F(BandTree, GrownObjectsShiftTheObjectsBelowThem)
{
    TzmoBand* band = AddBand(Master, "MasterData1", 100);
    band->SetHeight(400);
    auto view = [&](Extended Left, Extended Top, TzmoShiftMode Mode) {
        auto* shape = new TzmoShapeView(band);
        shape->SetBounds(Left, Top, 100, 20);
        shape->SetShiftMode(Mode);
        return shape;
    };
    // Four columns, each headed by an object that grows by 30.
    TzmoShapeView* grows[4];
    for (int i = 0; i < 4; ++i)
        grows[i] = view(200 * i, 10, smAlways);
    TzmoShapeView* always = view(0, 40, smAlways);
    // Stands at 35, just under the head that ends at 30, so growth of that head to 60 covers it.
    // The next one at 70 stays clear of its own head, which grows to 40.
    TzmoShapeView* overlapped = view(200, 35, smWhenOverlapped);
    TzmoShapeView* clear = view(400, 70, smWhenOverlapped);
    TzmoShapeView* fixed = view(600, 40, smDontShift);
    TzmoShapeView* belowFixed = view(600, 70, smAlways);
    auto* wide = new TzmoShapeView(band);
    wide->SetBounds(0, 200, 300, 20);

    zmoBuildShiftTree(band);
    const std::vector<TzmoComponent*> top = band->LinkedObjects();
    // The four heads have nothing above them, so they hang on the band itself and are where a
    // shift starts.
    EXPECT_EQ(top, std::vector<TzmoComponent*>(grows, grows + 4)) << "side by side below the top edge";
    auto linkedBelow = [](TzmoReportComponent* Above, TzmoComponent* Below) {
        const std::vector<TzmoComponent*> list = Above->LinkedObjects();
        // Counts instead of searching, so a link entered twice fails as well.
        return std::count(list.begin(), list.end(), Below) == 1;
    };
    EXPECT_TRUE(linkedBelow(always, wide));
    EXPECT_TRUE(linkedBelow(overlapped, wide));
    EXPECT_FALSE(linkedBelow(grows[0], wide)) << "the object between them stands in the way";

    // Height and ShiftAmount are set by hand as stretching would leave them. The third head grows
    // by 10, the others by 30.
    grows[0]->SetHeight(50);
    grows[1]->SetHeight(50);
    grows[2]->SetHeight(30);
    grows[3]->SetHeight(50);
    for (int i = 0; i < 4; ++i)
        grows[i]->ShiftAmount = i == 2 ? 10 : 30;
    zmoShiftObjects(band, 0);
    EXPECT_EQ(always->GetTop(), 70);
    // Moves from 35 to 60, by 25 and not by the full 30, since smWhenOverlapped goes just far
    // enough to clear the grown object.
    EXPECT_EQ(overlapped->GetTop(), 60) << "just below the grown object";
    EXPECT_EQ(clear->GetTop(), 70) << "no overlap, no move";
    EXPECT_EQ(fixed->GetTop(), 40);
    EXPECT_EQ(belowFixed->GetTop(), 100) << "dependants of a fixed object move";
    // wide hangs below always, moved by 30, and overlapped, moved by 25. The larger move counts
    // and the two are not added up: 200 + 30.
    EXPECT_EQ(wide->GetTop(), 230) << "below objects moved by 30 and 25: the further move";
    // The amount is used up by the shift, so a second shift would not apply the same growth again.
    EXPECT_EQ(grows[0]->ShiftAmount, 0);

    // Built once: later calls keep the links.
    auto* late = new TzmoShapeView(band);
    late->SetBounds(0, 300, 100, 20);
    zmoBuildShiftTree(band);
    EXPECT_EQ(band->LinkedObjects(), top);
}

// Rows of two overlapping objects, each linked below both of the row above:
// every row moves by what the rows above it grew, once, however many ways
// lead down to it.
TEST_F(BandTree, RowsBelowRowsMoveOnceByTheirGrowth)
{
    // The ways down double with each row: 32 from one object to the sixth row, 2 to the power of
    // 59 to the sixtieth. Following each way separately would not finish, so the large case also
    // guards the running time.
    for (const Integer rows : {6, 60}) {
        SCOPED_TRACE(rows);
        page->Clear();
        TzmoBand* band = AddBand(Master, "MasterData1", 100);
        band->SetHeight(20 * rows);
        std::vector<TzmoShapeView*> views;
        for (Integer row = 0; row < rows; ++row)
            for (const Extended left : {0, 100}) {
                views.push_back(new TzmoShapeView(band));
                views.back()->SetBounds(left, 20 * row, 150, 20);
            }
        zmoBuildShiftTree(band);
        // Object number is twice the row plus 0 or 1, so views[2] is in the second row and must
        // lead to both objects of the third.
        ASSERT_EQ(views[2]->LinkedObjects(), (std::vector<TzmoComponent*>{views[4], views[5]}));
        for (TzmoShapeView* view : views) {
            view->SetHeight(30);
            view->ShiftAmount = 10;
        }
        zmoShiftObjects(band, 0);
        // Row r starts at 20 * r and moves by 10 for each row above it, which gives 30 * r. The
        // sixth row goes from 100 to 150.
        for (Integer i = 0; i < Integer(views.size()); ++i)
            ASSERT_EQ(views[size_t(i)]->GetTop(), 30 * (i / 2)) << "object " << i;
    }
}

namespace {

// The links the rule gives, pair by pair: C below A unless an object between
// them in the order overlaps neither vertically and overlaps their common
// horizontal extent. Areas are in the order the builder sorts them, the
// band's top edge first.
std::vector<std::vector<size_t>> LinksByTheRule(const std::vector<std::unique_ptr<TzmoRectArea>>& Areas)
{
    std::vector<std::vector<size_t>> links(Areas.size());
    for (size_t a = 0; a < Areas.size(); ++a)
        for (size_t c = a + 1; c < Areas.size(); ++c) {
            const TzmoRectArea& above = *Areas[a];
            const TzmoRectArea& below = *Areas[c];
            // A pair is a candidate when the second lies strictly lower, shares no vertical extent
            // with the first and has some horizontal extent in common with it.
            if (above.InterceptsY(below) || !(above.Top < below.Top) || !above.InterceptsX(below))
                continue;
            const std::unique_ptr<TzmoRectArea> overlap = above.InterceptX(below);
            bool blocked = false;
            // An object blocks when it is clear of both vertically and reaches into the extent
            // they share. With boxes at 0, 20 and 40 in one column, the middle one cuts the link
            // from first to last; moved sideways out of that extent, it does not.
            for (size_t k = a + 1; k < c && !blocked; ++k)
                blocked = !Areas[k]->InterceptsY(above) && !Areas[k]->InterceptsY(below)
                          && Areas[k]->InterceptsX(*overlap);
            if (!blocked)
                links[a].push_back(c);
        }
    return links;
}

// Random source for the layouts, seeded per layout so that a failing seed can be run again. The
// generator's sequence is fixed by the C++ standard but the distributions are not, so another
// standard library may build other layouts from the same seed.
struct TLayoutRandom {
    std::mt19937 Engine;
    Extended Pick(std::initializer_list<Extended> Values)
    {
        // Each entry is equally likely, so repeating a value raises its weight: {0, 0, 0, x, y}
        // gives 0 three times in five. The list must not be empty, as its size minus 1 is the
        // upper bound.
        return Values.begin()[std::uniform_int_distribution<size_t>(0, Values.size() - 1)(Engine)];
    }
    Integer Below(Integer Limit) { return std::uniform_int_distribution<Integer>(0, Limit - 1)(Engine); }
};

// The band's links against the rule's, object by object.
::testing::AssertionResult LinksFollowTheRule(TzmoBand* Band)
{
    std::vector<TzmoReportComponent*> objects;
    for (TzmoComponent* object : Band->Objects())
        objects.push_back(dynamic_cast<TzmoReportComponent*>(object));
    // Tops are compared in whole hundredths and ties keep the object order, so 0.004 sorts
    // together with 0. The areas keep the exact values, and the rule still sees that difference.
    std::stable_sort(objects.begin(), objects.end(), [](const TzmoComponent* a, const TzmoComponent* b) {
        return std::llround(double(a->GetTop()) * 100) < std::llround(double(b->GetTop()) * 100);
    });
    std::vector<std::unique_ptr<TzmoRectArea>> areas;
    // The band's top edge becomes a strip from 2 to 1 above the band, as wide as the band. Being
    // first, it has index 0 and every object moves up by one.
    areas.push_back(std::make_unique<TzmoRectArea>(Band->AbsLeft(), Band->AbsTop() - 2,
                                                   Band->AbsLeft() + Band->GetWidth(), Band->AbsTop() - 1));
    for (const TzmoReportComponent* object : objects)
        areas.push_back(std::make_unique<TzmoRectArea>(object));
    const std::vector<std::vector<size_t>> expected = LinksByTheRule(areas);

    zmoBuildShiftTree(Band);
    auto linkedOf = [&](const TzmoReportComponent* Object) {
        std::vector<size_t> list;
        // Turns links into area indexes, with 1 added for the strip. An object missing from the
        // list gives one more than the last valid index and so can't match by chance. The vectors
        // are compared as they stand, so the order of links counts too.
        for (const TzmoComponent* linked : Object->LinkedObjects())
            list.push_back(size_t(std::find(objects.begin(), objects.end(), linked) - objects.begin()) + 1);
        return list;
    };
    if (linkedOf(Band) != expected[0])
        return ::testing::AssertionFailure() << "the band's top edge";
    for (size_t i = 0; i < objects.size(); ++i)
        if (linkedOf(objects[i]) != expected[i + 1])
            return ::testing::AssertionFailure() << "object " << i + 1;
    return ::testing::AssertionSuccess();
}

} // namespace

// Random layouts on a coarse grid, so that edges touch, tops tie, objects
// overlap and some are empty or inverted, each checked link by link against
// the rule; in every third layout objects stand over each other in stacks
// of up to four. The huge positions take the builder's pairwise path.
TEST_F(BandTree, ShiftTreeLinksWhatTheRuleLinks)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        TLayoutRandom random{std::mt19937(seed)};
        page->Clear();
        TzmoBand* band = AddBand(Master, "MasterData1", 100);
        band->SetHeight(1000);
        // Between 5 and 44 objects, before any copies.
        const Integer count = 5 + random.Below(40);
        const bool stacked = seed % 3 == 0;
        for (Integer i = 0; i < count; ++i) {
            auto* view = new TzmoShapeView(band);
            // The tiny offsets move an edge just past or just short of a grid line, to test where
            // touching ends and overlapping begins.
            const Extended left = 10 * random.Below(12) + random.Pick({0, 0, 0, 0.00005L, -0.00005L});
            const Extended top = 5 * random.Below(30) + random.Pick({0, 0, 0, 0.00005L, 0.004L});
            view->SetBounds(left, top, random.Pick({0, 10, 10, 20, 20, 30, 60, -10}),
                            random.Pick({0, 5, 10, 10, 20, 40, -5}));
            // Seeds 50, 100 and so on to 300 get one object far to the right. It is moved before
            // the copies are made, so they share its position.
            if (seed % 50 == 0 && i == 0)
                view->SetLeft(1e12L);
            // Up to three copies on top of the object itself make the stack of four.
            for (Integer copies = stacked ? random.Below(4) : 0; copies > 0; --copies) {
                auto* copy = new TzmoShapeView(band);
                copy->SetBounds(view->GetLeft(), view->GetTop(), view->GetWidth(), view->GetHeight());
            }
        }
        ASSERT_TRUE(LinksFollowTheRule(band)) << "seed " << seed;
    }
}

// Rows whose positions wrap onto earlier rows, so that whole rows stand
// over each other up to five deep: boxes that touch their neighbours, boxes
// that overlap them, and lines.
TEST_F(BandTree, RowsStackedOverEachOtherLinkWhatTheRuleLinks)
{
    const struct {
        Extended Width;
        Extended Height;
    } shapes[] = {{14, 2}, {20, 2}, {14, 0}};
    for (const auto& shape : shapes) {
        page->Clear();
        TzmoBand* band = AddBand(Master, "MasterData1", 100);
        band->SetHeight(100);
        // Eight objects stand 14 apart in each of 40 rows. Tops run from 0 to 80 and the tenth row
        // wraps back to 0, so tops 0 to 30 hold five rows and tops 40 to 80 hold four.
        for (Integer i = 0; i < 8 * 40; ++i)
            (new TzmoShapeView(band))->SetBounds((i % 8) * 14, (i / 8) * 10 % 90, shape.Width, shape.Height);
        EXPECT_TRUE(LinksFollowTheRule(band)) << shape.Width << " x " << shape.Height;
    }
}
