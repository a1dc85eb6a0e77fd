// What the workspace paints, sampled from its picture: the grids, the
// bands' frames and captions, the marks on objects, the selection's
// handles and the rubber band; the margins panel under it.
#include "WorkspaceFixture.h"

#include "zmoClassDataSets.h"

#include <QImage>

namespace {

// Renders the workspace to a QImage and compares single pixels or small rectangles with the
// expected colours. Each test sets up state through the fixture, takes a picture, then converts
// logical positions to pixels with P and samples there. Picture forces a complete repaint, while a
// bare Driver.Grab takes what earlier painting has left, and the tests on traces and partial
// repaints depend on that difference. P uses the scale in force when it is called, so positions
// must be computed after SetScale. Locking is not undone within a test, so pictures of objects
// have to come before it.
struct WorkspacePaint : TWorkspaceFixture {
    // The page's printable width is the workspace's: A4 less 10 mm each side.
    WorkspacePaint()
    {
        Page->LeftMargin = Page->RightMargin = Page->TopMargin = Page->BottomMargin = 10;
        Workspace->AdjustBands();
    }
    QImage Picture()
    {
        // Without this, a change made through a plain field such as ShowGrid or Condition might
        // not be in the picture, since nothing else here asks for a repaint.
        Workspace->Invalidate();
        return Driver.Grab(Workspace);
    }
    void SetScale(Extended S)
    {
        // Bands are adjusted after the scale is set, so the geometry read by the tests belongs to
        // the new scale.
        Workspace->SetScale(S);
        Workspace->AdjustBands();
    }
    // A locked workspace shows its background and grid only.
    QImage GridPicture(Byte Type, Extended Scale)
    {
        Workspace->Lock();
        Workspace->GridType = Type;
        SetScale(Scale);
        return Picture();
    }
    // Rounds the product, not the factors: 620 at scale 0.75 gives 465. A pixel position kept from
    // before a scale change is stale.
    Integer P(Extended Logical) const { return Integer(Round(Logical * Workspace->Scale)); }
};

TColor ColorAt(const QImage& Image, Integer X, Integer Y)
{
    // TColor holds red in the low byte and blue in the high one, the reverse of QRgb. The constant
    // 0x30A7E0 therefore means red E0, green A7, blue 30.
    const QRgb c = Image.pixel(X, Y);
    return TColor(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
}

// The pixels of Rect (workspace pixels) that are neither white nor the
// light grays of grids and frames: ink.
Integer InkCount(const QImage& Image, const TRect& Rect)
{
    // The limit of 100 applies to qGray, which weights the channels. Pure red comes to 87 and
    // counts as ink, while the gray 0x808080 comes to 128 and does not. Right and Bottom are
    // exclusive.
    Integer count = 0;
    for (Integer y = Rect.Top; y < Rect.Bottom; ++y)
        for (Integer x = Rect.Left; x < Rect.Right; ++x)
            if (qGray(Image.pixel(x, y)) < 100)
                ++count;
    return count;
}

// The bounding box of ink in Rect.
TRect InkBox(const QImage& Image, const TRect& Rect)
{
    // Starts inside out, so the first ink pixel sets all four edges: one at 5,7 gives 5,7,6,8.
    // With no ink the box stays inverted and its width and height are negative. The global Rect
    // function needs the :: because the parameter hides it.
    TRect box = ::Rect(Rect.Right, Rect.Bottom, Rect.Left, Rect.Top);
    for (Integer y = Rect.Top; y < Rect.Bottom; ++y)
        for (Integer x = Rect.Left; x < Rect.Right; ++x)
            if (qGray(Image.pixel(x, y)) < 100)
                box = ::Rect(std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                             std::max(box.Bottom, y + 1));
    return box;
}

// Needs an exact match, so a blended shade of Color does not count. An empty rectangle gives
// false.
bool HasColor(const QImage& Image, const TRect& Rect, TColor Color)
{
    for (Integer y = Rect.Top; y < Rect.Bottom; ++y)
        for (Integer x = Rect.Left; x < Rect.Right; ++x)
            if (ColorAt(Image, x, y) == Color)
                return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Grids

TEST_F(WorkspacePaint, DotGrids)
{
    Workspace->GridX = Workspace->GridY = jq01cm;
    // A 1 mm grid at half size: a step under two pixels, no dots.
    QImage image = GridPicture(0, 0.5);
    // Gray dots are too light for InkCount, so HasColor adds one if any are there. The sum is zero
    // when neither black nor gray dots were drawn.
    EXPECT_EQ(InkCount(image, Rect(0, 0, 200, 200)) + (HasColor(image, Rect(0, 0, 200, 200), 0x808080) ? 1 : 0), 0);
    // At full size a gray dot at every step, nothing between.
    image = GridPicture(0, 1);
    for (Integer i : {0, 1, 7, 40})
        for (Integer j : {0, 3, 25}) {
            // Each dot is expected at the rounded multiple of the step, so rounding errors must
            // not add up: with about 3.78 pixels per millimetre the 40th dot lies at 151, not at
            // 40 times 4 = 160.
            const Integer x = Integer(Round(i * jq01cm)), y = Integer(Round(j * jq01cm));
            EXPECT_EQ(ColorAt(image, x, y), TColor(0x808080)) << i << "," << j;
            // Two pixels on in both directions is about the middle of a cell nearly four pixels
            // wide, clear of the neighbouring dots.
            EXPECT_EQ(ColorAt(image, x + 2, y + 2), clWhite) << i << "," << j;
        }
    // A dialog grid's dots are black.
    image = GridPicture(3, 1);
    EXPECT_EQ(ColorAt(image, Integer(Round(5 * jq01cm)), Integer(Round(5 * jq01cm))), clBlack);
}

TEST_F(WorkspacePaint, LineGridsAndNone)
{
    const TColor base = 0xE8E8E8, light = 0xF8F8F8;
    // With lines at rows 0 and 4, row 3 crosses vertical lines alone, so a sample there cannot hit
    // a horizontal one by accident.
    const Integer y = 3; // between horizontal lines
    QImage image = GridPicture(1, 1);
    // In grid type 1 the tenth millimetre line has the darker shade, the fifth and fifteenth the
    // lighter one, and the third is not drawn at all.
    EXPECT_EQ(ColorAt(image, Integer(Round(5 * jq01cm)), y), light);
    EXPECT_EQ(ColorAt(image, Integer(Round(10 * jq01cm)), y), base);
    EXPECT_EQ(ColorAt(image, Integer(Round(15 * jq01cm)), y), light);
    EXPECT_EQ(ColorAt(image, Integer(Round(3 * jq01cm)), y), clWhite);
    // Here y serves as the column: three pixels in, between two vertical lines, so the colour must
    // come from the horizontal line.
    EXPECT_EQ(ColorAt(image, y, Integer(Round(20 * jq01cm))), base); // the horizontal lines too

    image = GridPicture(2, 1);
    // Grid type 2 draws a light line at each sampled step of jq01in and a darker one at the tenth.
    // Four pixels past a line is still short of the next.
    EXPECT_EQ(ColorAt(image, Integer(Round(jq01in)), y), light);
    EXPECT_EQ(ColorAt(image, Integer(Round(3 * jq01in)), y), light);
    EXPECT_EQ(ColorAt(image, Integer(Round(10 * jq01in)), y), base);
    EXPECT_EQ(ColorAt(image, Integer(Round(jq01in)) + 4, y), clWhite);

    Workspace->GridLCD = true;
    image = GridPicture(1, 1);
    // GridLCD darkens the main lines from 0xE8E8E8 to 0xE2E2E2; the same tenth line is sampled as
    // before.
    EXPECT_EQ(ColorAt(image, Integer(Round(10 * jq01cm)), y), TColor(0xE2E2E2));

    image = GridPicture(5, 1);
    // Type 5 must draw no grid, so the whole picture is searched for the shades of the line grids
    // and the gray of the dots.
    const TRect all = Rect(0, 0, image.width(), image.height());
    EXPECT_FALSE(HasColor(image, all, base) || HasColor(image, all, light) || HasColor(image, all, 0x808080));
}

TEST_F(WorkspacePaint, LockedWorkspaceShowsNoObjects)
{
    Workspace->ShowGrid = false;
    const TRect memo = Rect(P(Memo1->AbsLeft()) - 1, P(Memo1->AbsTop()) - 1, P(Memo1->AbsLeft()) + 6,
                            P(Memo1->AbsTop()) + 6);
    // This first count is the control: without it, the zero after Lock would also pass if the
    // rectangle missed the memo's corner.
    EXPECT_GT(InkCount(Picture(), memo), 0); // its corner marks
    Workspace->Lock();
    EXPECT_EQ(InkCount(Picture(), memo), 0);
}

// ---------------------------------------------------------------------------
// Bands

TEST_F(WorkspacePaint, CaptionStripsNameTheBands)
{
    Workspace->ShowGrid = false;
    Workspace->SetShowBandCaptions(true);
    auto* vertical = Add<TzmoMasterData>(Page, QStringLiteral("Cross1"), 500, 0, 30, 200);
    vertical->SetVertical(true);
    Refill();
    // Adjusting can move bands, so it comes before the picture and before stripOf reads their
    // tops.
    Workspace->AdjustBands();
    QImage image = Picture();
    const Extended caption = Workspace->BandCaptionHeight;

    auto stripOf = [&](TzmoBand* Band) {
        // The strip lies directly above the band's top, one caption height tall. Starting one
        // pixel in from the left and top keeps its border out of the ink search.
        return Rect(1, P(Band->GetTop() - caption) + 1, P(Band->GetWidth()), P(Band->GetTop()));
    };
    const TRect master = stripOf(Master), header = stripOf(Header);
    // Column 400 lies to the right of the caption text, which is searched for up to 300, so the
    // sample shows the strip's bare fill.
    EXPECT_EQ(ColorAt(image, 400, (master.Top + master.Bottom) / 2), TColor(0x30A7E0));
    EXPECT_EQ(ColorAt(image, 400, (header.Top + header.Bottom) / 2), ColorToRGB(clBtnFace));

    // "MasterData: MasterData1" in the font it is drawn with.
    TBitmap measure;
    TCanvas* c = measure.GetCanvas();
    c->GetFont()->SetName(QStringLiteral("Tahoma"));
    c->GetFont()->SetSize(8);
    // The type name is bold and the rest regular, so the two runs are measured separately and
    // added. Measuring the whole caption in one style would give a different width.
    c->GetFont()->SetStyle(TFontStyles{fsBold});
    Integer expected = c->TextWidth(QStringLiteral("MasterData"));
    c->GetFont()->SetStyle({});
    expected += c->TextWidth(QStringLiteral(": MasterData1"));
    const TRect text = InkBox(image, Rect(master.Left, master.Top, 300, master.Bottom));
    EXPECT_LE(text.Left, 8);
    // The ink box leaves out the blank space at either end of the text, which TextWidth includes,
    // hence the tolerance of 3 pixels.
    EXPECT_NEAR(text.Width(), expected, 3);
    EXPECT_LT(text.Height(), text.Width());

    // The vertical band's caption runs upwards: taller than wide.
    const Integer x1 = P(vertical->GetLeft() - caption);
    // The strip is expected to be filled as far down as row 600, although the band was added with
    // a height of 200.
    EXPECT_EQ(ColorAt(image, x1 + 3, 600), TColor(0xEEBB00));
    const TRect turned = InkBox(image, Rect(x1 + 1, 1, P(vertical->GetLeft()), P(vertical->GetHeight())));
    EXPECT_GT(turned.Height(), 3 * turned.Width());
}

TEST_F(WorkspacePaint, DataBandSourceAndColumns)
{
    Workspace->ShowGrid = false;
    TzmoUserDataSet dataSet(nullptr);
    dataSet.SetUserName(QStringLiteral("Journal"));
    Master->SetDataSet(&dataSet);
    // Two columns of 300 with a gap of 20 cover 0 to 300 and 320 to 620. The second one's right
    // outline is therefore sampled at 620, and the source text is sought from 640 on, clear of it.
    Master->SetColumns(2);
    Master->SetColumnWidth(300);
    Master->SetColumnGap(20);
    // A lambda, because the band's top has to be read afresh for each picture: the captions are
    // switched on between the two.
    const auto sourceArea = [&] {
        const Integer y1 = P(Master->GetTop() - Workspace->BandCaptionHeight);
        return Rect(P(640), y1 + 1, P(Master->GetWidth()) - 1, y1 + P(16));
    };

    // Captions hidden: no source text, but the columns' dotted outlines.
    QImage image = Picture();
    EXPECT_EQ(InkCount(image, sourceArea()), 0);
    Integer dots = 0;
    // Counts black pixels down the outline, starting one row below the top so that a horizontal
    // edge there adds nothing.
    for (Integer y = P(Master->GetTop()) + 1; y < P(Master->GetTop() + Master->GetHeight()); ++y)
        dots += ColorAt(image, P(620), y) == clBlack;
    EXPECT_GT(dots, 5);

    Workspace->SetShowBandCaptions(true);
    image = Picture();
    EXPECT_GT(InkCount(image, sourceArea()), 10);
    // The data set is a local of this test while Master belongs to the fixture, so it is detached
    // before it is destroyed.
    Master->SetDataSet(nullptr);
}

TEST_F(WorkspacePaint, DatasetMarkFromThreeQuartersScale)
{
    Workspace->ShowGrid = false;
    Workspace->SetShowBandCaptions(true);
    Master->SetRowCount(5);
    const TColor navy = 0x903000; // the mark's header row
    // The two scales sit on either side of the limit, and 0.75 itself must already show the mark.
    // Binary floating point holds 0.75 exactly, so no rounding blurs the comparison.
    for (const auto& [scale, shown] : {std::pair{0.7, false}, std::pair{0.75, true}}) {
        SetScale(scale);
        const QImage image = Picture();
        // Computed inside the loop because P depends on the scale just set.
        const Integer y1 = P(Master->GetTop() - Workspace->BandCaptionHeight);
        EXPECT_EQ(HasColor(image, Rect(0, y1, image.width(), P(Master->GetTop())), navy), shown) << scale;
    }
}

TEST_F(WorkspacePaint, GroupHeaderShowsItsCondition)
{
    Workspace->ShowGrid = false;
    Workspace->SetShowBandCaptions(true);
    auto* group = Add<TzmoGroupHeader>(Page, QStringLiteral("GroupHeader1"), 0, 200, 718, 30);
    Refill();
    Workspace->AdjustBands();
    const auto conditionArea = [&] {
        const Integer y1 = P(group->GetTop() - Workspace->BandCaptionHeight);
        // The condition stands at the right end of the strip, so the last 150 pixels are searched,
        // away from the caption on the left.
        return Rect(P(group->GetWidth()) - 150, y1 + 1, P(group->GetWidth()) - 1, P(group->GetTop()));
    };
    // With no condition the area must be empty. That proves the ink found afterwards comes from
    // the condition and not from the caption.
    EXPECT_EQ(InkCount(Picture(), conditionArea()), 0);
    group->Condition = QStringLiteral("[Journal.\"Month\"]");
    EXPECT_GT(InkCount(Picture(), conditionArea()), 10);
}

// ---------------------------------------------------------------------------
// Objects

TEST_F(WorkspacePaint, CornerMarksWhereNoFrameShows)
{
    Workspace->ShowGrid = false;
    // Red frames keep the frame lines apart from the black corner marks that are searched for.
    Memo1->GetFrame()->SetColor(clRed);
    Memo1->GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    Memo2->GetFrame()->SetColor(clRed);
    Memo2->GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftTop, ftBottom});
    const QImage image = Picture();
    auto topRight = [&](TzmoComponent* O) {
        // Three pixels wide and six tall around the top right corner, running down the right edge,
        // the one side Memo2 has no frame line on.
        const Integer r = P(O->AbsLeft() + O->GetWidth()), t = P(O->AbsTop());
        return Rect(r - 1, t - 1, r + 2, t + 5);
    };
    EXPECT_FALSE(HasColor(image, topRight(Memo1), clBlack)); // a full frame: none
    EXPECT_TRUE(HasColor(image, topRight(Memo2), clBlack));  // three lines: marks
    // A line never: nothing above or below its start.
    const Integer l = P(Line->AbsLeft()), t = P(Line->AbsTop());
    EXPECT_EQ(InkCount(image, Rect(l - 1, t - 4, l + 2, t - 1)) + InkCount(image, Rect(l - 1, t + 2, l + 2, t + 4)), 0);
}

TEST_F(WorkspacePaint, EventAndInheritedMarks)
{
    Workspace->ShowGrid = false;
    Workspace->SetShowBandCaptions(true);
    Memo1->OnBeforePrint = QStringLiteral("Memo1OnBeforePrint");
    Master->OnAfterCalcHeight = QStringLiteral("MasterData1OnAfterCalcHeight");
    Memo2->IsInherited = true;
    const QImage image = Picture();
    EXPECT_EQ(ColorAt(image, P(Memo1->AbsLeft() + 2), P(Memo1->AbsTop() + 4)), clRed);
    // Memo2 has no event assigned, so the spot that is red in Memo1 stays white here.
    EXPECT_EQ(ColorAt(image, P(Memo2->AbsLeft() + 2), P(Memo2->AbsTop() + 4)), clWhite);
    // A band's marker sits in its caption strip.
    const Integer y1 = P(Master->GetTop() - Workspace->BandCaptionHeight);
    EXPECT_EQ(ColorAt(image, 2, y1 + 5), clRed);
    const TColor green = 0x008000; // the inherited mark's arrow
    const Integer x = P(Memo2->AbsLeft() + 2), y = P(Memo2->AbsTop() + 1);
    EXPECT_TRUE(HasColor(image, Rect(x, y, x + 16, y + 16), green));
    // The row is taken from Memo2, so this check needs both memos to start at the same height.
    EXPECT_FALSE(HasColor(image, Rect(P(Memo1->AbsLeft()), y, P(Memo1->AbsLeft()) + 18, y + 16), green));
}

// ---------------------------------------------------------------------------
// Handles

TEST_F(WorkspacePaint, HandleSizeFollowsTheScale)
{
    Workspace->ShowGrid = false;
    for (const auto& [scale, size] : {std::pair{0.5, 3}, std::pair{1.0, 5}, std::pair{2.0, 7}}) {
        SetScale(scale);
        // Selecting the page gives a picture without handles on the memo. Whatever differs from it
        // in the next picture is the handle.
        Select({Page});
        const QImage plain = Picture();
        Select({Memo2});
        const QImage selected = Picture();
        // The handle at the middle of the top edge: a square of inverted pixels.
        const Integer x = P(Memo2->AbsLeft() + Memo2->GetWidth() / 2), y = P(Memo2->AbsTop());
        // Counts the changed pixels along the row and the column through the handle's centre.
        // Thirteen pixels are looked at each way, so a handle larger than the expected 7 would be
        // noticed too.
        Integer width = 0, height = 0;
        for (Integer dx = -6; dx <= 6; ++dx)
            width += selected.pixel(x + dx, y) != plain.pixel(x + dx, y);
        for (Integer dy = -6; dy <= 6; ++dy)
            height += selected.pixel(x, y + dy) != plain.pixel(x, y + dy);
        EXPECT_EQ(width, size) << scale;
        EXPECT_EQ(height, size) << scale;
    }
}

TEST_F(WorkspacePaint, WhichHandlesShow)
{
    Workspace->ShowGrid = false;
    Select({Page});
    const QImage plain = Picture();
    // Exclusive or with 0xFFFFFF flips all colour bits, so a handle over white is black. The
    // sample lies one pixel right of and below the nominal point, still inside a handle of 5
    // pixels, which reaches 2 to each side.
    auto inverted = [&](const QImage& Image, Extended X, Extended Y) {
        const Integer x = P(X) + 1, y = P(Y) + 1;
        return ColorAt(Image, x, y) == (ColorAt(plain, x, y) ^ 0xFFFFFF);
    };
    const Extended l = Memo2->AbsLeft(), t = Memo2->AbsTop(), w = Memo2->GetWidth(), h = Memo2->GetHeight();
    Select({Memo2});
    QImage image = Picture();
    for (const auto& [x, y] : {std::pair{l, t}, {l + w / 2, t}, {l + w, t}, {l, t + h / 2}, {l + w, t + h / 2},
                               {l, t + h}, {l + w / 2, t + h}, {l + w, t + h}})
        EXPECT_TRUE(inverted(image, x, y)) << x << "," << y;

    // A line: its two ends only.
    Select({Line});
    image = Picture();
    const Extended ll = Line->AbsLeft(), lt = Line->AbsTop(), lw = Line->GetWidth();
    EXPECT_TRUE(inverted(image, ll, lt));
    EXPECT_TRUE(inverted(image, ll + lw, lt));
    EXPECT_FALSE(inverted(image, ll + lw / 2, lt));

    // Two selected: the corner object's bottom-right handle in its own colour.
    Select({Memo1, Memo2});
    image = Picture();
    // The corner handle is drawn by exclusive or with 0x808000, which over white gives 0x7F7FFF.
    const TColor corner = 0x808000 ^ 0xFFFFFF;
    EXPECT_EQ(ColorAt(image, P(l + w), P(t + h)), corner);
    // Memo1's corner is computed with Memo2's width and bottom edge, so the check needs both memos
    // in one row and of one size.
    EXPECT_NE(ColorAt(image, P(Memo1->AbsLeft() + w), P(t + h)), corner);
    EXPECT_FALSE(inverted(image, l + w / 2, t)); // no edge handles
}

// Handles invert: those of objects stacked on one place cancel in pairs.
TEST_F(WorkspacePaint, HandlesOfStackedObjectsCancelInPairs)
{
    Workspace->ShowGrid = false;
    std::vector<TzmoComponent*> stack{Memo2};
    for (const char* name : {"Copy1", "Copy2"}) {
        auto* copy = Add<TzmoMemoView>(Master, QString::fromLatin1(name), 0, 0, 0, 0);
        // The copies take exactly Memo2's bounds; a shift of a few pixels would keep the handles
        // from coinciding.
        copy->SetBounds(Memo2->GetLeft(), Memo2->GetTop(), Memo2->GetWidth(), Memo2->GetHeight());
        stack.push_back(copy);
    }
    Refill();
    const QImage plain = Picture();
    const Integer x = P(Memo2->AbsLeft()) + 1, y = P(Memo2->AbsTop()) + 1;
    const TColor inverted = ColorAt(plain, x, y) ^ 0xFFFFFF;
    // Over white, two inversions go from FFFFFF to 000000 and back, so the pixel matches the plain
    // picture. The third copy flips it once more.
    Select({Memo1, stack[0], stack[1]});
    EXPECT_EQ(ColorAt(Picture(), x, y), ColorAt(plain, x, y)) << "two";
    Select({Memo1, stack[0], stack[1], stack[2]});
    EXPECT_EQ(ColorAt(Picture(), x, y), inverted) << "three";
}

TEST_F(WorkspacePaint, RubberBandDrawnTwiceLeavesNoTrace)
{
    Workspace->ShowGrid = false;
    Picture();
    // Taken without invalidating, as are the later pictures. A full repaint would wipe leftovers
    // and hide a band that was not erased properly.
    const QImage before = Driver.Grab(Workspace);
    const TPoint from = Point(50, 700);
    Hover(from);
    Driver.MouseDown(Workspace, from);
    Driver.MouseMove(Workspace, Point(250, 800), {ssLeft});
    QImage image = Driver.Grab(Workspace);
    EXPECT_NE(image.pixel(150, 700), before.pixel(150, 700)); // the band's top edge shows
    Driver.MouseMove(Workspace, Point(120, 760), {ssLeft});
    image = Driver.Grab(Workspace);
    // Column 200 was on the first band's top edge, from 50 to 250, but lies beyond the second's,
    // which ends at 120. The next sample is on the old right edge.
    EXPECT_EQ(image.pixel(200, 700), before.pixel(200, 700)); // the old edge is gone
    EXPECT_EQ(image.pixel(250, 780), before.pixel(250, 780));
    Driver.MouseUp(Workspace, Point(120, 760));
}

TEST_F(WorkspacePaint, InsertionOutlineAndLineCross)
{
    Workspace->ShowGrid = false;
    // With alignment off, the outline starts exactly at the pointer and is not pulled to a grid
    // step, so row 700 can be sampled.
    Workspace->GridAlign = false;
    Picture();
    const QImage plain = Driver.Grab(Workspace);
    // An object being inserted: a dotted black outline of its size.
    Workspace->SetInsertion(TzmoMemoView::StaticClass(), 100, 40, 0);
    Hover(Point(300, 700));
    QImage image = Driver.Grab(Workspace);
    Integer dots = 0;
    // The top edge covers 101 pixels. More than 20 black ones rule out a missing outline, fewer
    // than 90 a solid one.
    for (Integer x = 300; x <= 400; ++x)
        dots += ColorAt(image, x, 700) == clBlack;
    EXPECT_GT(dots, 20);
    EXPECT_LT(dots, 90);
    // A point in the middle of the 100 by 40 outline is unchanged, so its inside is not filled.
    EXPECT_EQ(ColorAt(image, 350, 720), ColorAt(plain, 350, 720));
    // A line: a cross at the pointer that moves with it and leaves no trace.
    Workspace->SetInsertion(TzmoLineView::StaticClass(), 0, 0, 0);
    Hover(Point(300, 700));
    // The second move makes the workspace take back the cross at the first place before it draws
    // the next.
    Hover(Point(310, 710));
    image = Driver.Grab(Workspace);
    // Three pixels to the right of the centre and three above it, one sample on each arm of the
    // cross.
    EXPECT_NE(image.pixel(313, 710), plain.pixel(313, 710));
    EXPECT_NE(image.pixel(310, 707), plain.pixel(310, 707));
    Hover(Point(400, 800));
    image = Driver.Grab(Workspace);
    EXPECT_EQ(image.pixel(313, 710), plain.pixel(313, 710));
    EXPECT_EQ(image.pixel(310, 707), plain.pixel(310, 707));
    EXPECT_NE(image.pixel(403, 800), plain.pixel(403, 800));
}

// ---------------------------------------------------------------------------
// Margins panel

TEST_F(WorkspacePaint, MarginsPanelFrameAndMarginLine)
{
    // The frame's offsets are the same at both scales, so its thickness must not grow with the
    // zoom; the margin line's position does.
    for (Extended scale : {1.0, 2.0}) {
        SetScale(scale);
        TMarginsPanel* panel = Workspace->MarginsPanel;
        panel->Invalidate();
        const QImage image = Driver.Grab(panel);
        const Integer w = panel->GetWidth(), h = panel->GetHeight();
        EXPECT_EQ(ColorAt(image, 0, 5), TColor(0x505050)) << scale;
        EXPECT_EQ(ColorAt(image, w - 1, 5), TColor(0x505050)) << scale;
        EXPECT_EQ(ColorAt(image, w - 2, 5), TColor(0x505050)) << scale; // thicker right edge
        EXPECT_EQ(ColorAt(image, 5, h - 2), TColor(0x505050)) << scale;
        // The bottom left and top right corner pixels are expected in the lighter gray, not in the
        // colour of the frame.
        EXPECT_EQ(ColorAt(image, 0, h - 1), TColor(0x808080)) << scale;
        EXPECT_EQ(ColorAt(image, w - 1, 0), TColor(0x808080)) << scale;
        // The dotted margin line left of the printable area.
        const Integer x = Integer(Round(Workspace->MarginLeft * scale)) - 1;
        Integer dots = 0, gaps = 0;
        // The expression picks the counter to raise. Of the 40 rows more than 10 must be dots and
        // more than 10 gaps, which excludes both a solid line and none.
        for (Integer y = h / 3; y < h / 3 + 40; ++y)
            (ColorAt(image, x, y) == TColor(0xC0C0C0) ? dots : gaps) += 1;
        EXPECT_GT(dots, 10) << scale;
        EXPECT_GT(gaps, 10) << scale;
    }
}

TEST_F(WorkspacePaint, MouseOnTheMarginsWorksTheWorkspace)
{
    TMarginsPanel* panel = Workspace->MarginsPanel;
    Driver.MouseMove(panel, Point(10, 20));
    ASSERT_FALSE(Positions.empty());
    // The panel reports positions in the workspace's coordinates, so the margins are subtracted,
    // and a point on the paper left of the printable area has a negative Left.
    EXPECT_NEAR(Positions.back().Left, 10 - Workspace->MarginLeft, 1e-9);
    EXPECT_NEAR(Positions.back().Top, 20 - Workspace->MarginTop, 1e-9);
    // A press on the paper beside a memo, dragged in, selects it.
    const TPoint start = Point(5, Workspace->GetTop() - panel->GetTop() + At(Memo1).Y + 5);
    Driver.MouseDown(panel, start);
    Driver.MouseMove(panel, Point(start.X + Workspace->MarginLeft + 130, start.Y + 10), {ssLeft});
    Driver.MouseUp(panel, Point(start.X + Workspace->MarginLeft + 130, start.Y + 10));
    EXPECT_EQ(Selection(), (std::vector<TzmoComponent*>{Memo1}));
    // With an insertion armed, the paper parks its outline off the page and
    // shows the workspace's cursor.
    Workspace->SetInsertion(TzmoMemoView::StaticClass(), 50, 20, 0);
    // Hovering over the page first gives the insertion a normal position, so the negative one
    // below must come from moving onto the panel.
    Hover(Point(300, 9));
    EXPECT_GT(Workspace->Insertion.Left, 0);
    Driver.MouseMove(panel, Point(10, 20));
    EXPECT_LT(Workspace->Insertion.Left, -100);
    EXPECT_EQ(panel->GetCursor(), crCross);
}

TEST_F(WorkspacePaint, PartialRepaintMatchesTheFullPicture)
{
    // With line grids on, a partial repaint that shifted or skipped grid lines would differ from
    // the full picture.
    Workspace->GridType = 1;
    const QImage full = Picture();
    // A rubber band leaves marks that only a repaint of its area removes.
    Hover(Point(50, 700));
    Driver.MouseDown(Workspace, Point(50, 700));
    Driver.MouseMove(Workspace, Point(250, 800), {ssLeft});
    // Encloses the rubber band, from 50,700 to 250,800, with 10 pixels to spare. The button stays
    // down until the comparison is done.
    const TRect area = Rect(40, 690, 260, 810);
    InvalidateRect(Workspace->GetHandle(), &area, false);
    Workspace->Update();
    const QImage image = Driver.Grab(Workspace);
    // The assertion stops at the first differing pixel, which saves thousands of failure messages
    // for one fault.
    for (Integer y = area.Top; y < area.Bottom; ++y)
        for (Integer x = area.Left; x < area.Right; ++x)
            ASSERT_EQ(image.pixel(x, y), full.pixel(x, y)) << x << "," << y;
    Driver.MouseUp(Workspace, Point(250, 800));
}

// A change repaints only what it touched; the picture it leaves is the one
// a full repaint gives, old places wiped and new ones drawn.
TEST_F(WorkspacePaint, ChangeRepaintsWhatAFullRepaintShows)
{
    // The key is set again before KeyUp, in case KeyDown has changed the variable it was given.
    const auto press = [this](Word Key, TShiftState Shift) {
        Word key = Key;
        Workspace->KeyDown(key, Shift);
        key = Key;
        Workspace->KeyUp(key, Shift);
    };
    struct TCase {
        const char* What;
        std::function<void()> Change;
    };
    // The cases run in order on one workspace, so each starts from what the earlier ones left
    // behind.
    const TCase cases[] = {
        // Docked against the memo to its right: its old place lies outside
        // the new one's extent.
        {"memo docked by the keys", [&] { press(VK_RIGHT, {ssAlt}); }},
        {"memo moved by the keys", [&] { press(VK_LEFT, {ssCtrl, ssShift}); }},
        {"memo sized by the keys", [&] { press(VK_UP, {ssShift}); }},
        {"memo framed and coloured",
         [&] {
             Memo1->GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
             Memo1->GetFrame()->SetWidth(4);
             Memo1->SetColor(clRed);
             // The setters are called directly on the memo, so the workspace has to be told; the
             // cases using keys go through its own key handling.
             Workspace->UpdateObjects(&Selected);
         }},
        {"band grown, the one below restacked",
         [&] {
             // The loop has selected Memo1 and painted it so. Changing the selection is therefore
             // part of what must be repainted.
             Select({Master});
             Master->SetHeight(Master->GetHeight() + 40);
             Workspace->AdjustBands();
             Workspace->UpdateObjects(&Selected);
         }},
        {"line moved by the keys",
         [&] {
             Select({Line});
             press(VK_DOWN, {ssCtrl, ssShift});
         }},
    };
    Memo1->SetText(QStringLiteral("金额 100"));
    for (const TCase& c : cases) {
        Select({Memo1});
        // The picture is thrown away; the call leaves the workspace freshly painted, so the next
        // Update has just the change to deal with.
        Picture();
        c.Change();
        Workspace->Update();
        // Must be grabbed before Picture is called again, because that repaints everything and
        // would hide what the partial repaint missed.
        const QImage partial = Driver.Grab(Workspace);
        EXPECT_TRUE(partial == Picture()) << c.What;
    }
}
