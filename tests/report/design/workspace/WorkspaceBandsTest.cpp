// Band layout: stacking in report order with captions and group gaps,
// child chains, and handing objects to the band or container they lie in.
#include "WorkspaceFixture.h"

#include "zmoClassDialog.h"

#include <QWidget>

namespace {

using WorkspaceBands = TWorkspaceFixture;

// Where a band goes below Prior: a caption and the gaps on, then the
// nearest grid line.
Extended StackedBelow(TzmoBand* Prior, Extended Caption, Extended Gap)
{
    return zmoRound8(Round((Prior->GetTop() + Prior->GetHeight() + Caption) / jq01cm) * jq01cm + Gap);
}

// A dialog control over a panel, which takes child controls.
class TzmoTestGroupControl : public TzmoDialogControl {
    T_CLASS(TzmoTestGroupControl, TzmoDialogControl)
public:
    explicit TzmoTestGroupControl(TComponent* AOwner) : TzmoDialogControl(AOwner) { SetControl(new TPanel(nullptr)); }
};

class TzmoTestButtonControl : public TzmoDialogControl {
    T_CLASS(TzmoTestButtonControl, TzmoDialogControl)
public:
    explicit TzmoTestButtonControl(TComponent* AOwner) : TzmoDialogControl(AOwner)
    {
        SetControl(new TButton(nullptr));
    }
};

} // namespace

TEST_F(WorkspaceBands, StacksHeaderDataAndFooterGroups)
{
    Workspace->SetShowBandCaptions(true);
    const Extended caption = 5 * jq01cm;
    EXPECT_NEAR(Workspace->BandCaptionHeight, caption, 1e-12);
    EXPECT_DOUBLE_EQ(Header->GetTop(), zmoRound8(caption));
    EXPECT_DOUBLE_EQ(Master->GetTop(), StackedBelow(Header, caption, jq1cm));
    EXPECT_DOUBLE_EQ(Child->GetTop(), StackedBelow(Master, caption, 0)); // a child keeps its band's group
    EXPECT_DOUBLE_EQ(Footer->GetTop(), StackedBelow(Child, caption, jq1cm));
    // The bands come first in Objects, each view in its band.
    for (Integer i = 0; i < 4; ++i)
        EXPECT_NE(ObjectCast<TzmoBand>(static_cast<TObject*>(Objects.GetItems(i))), nullptr);
    EXPECT_EQ(Memo1->Parent(), Master);
    EXPECT_NEAR(Memo1->GetTop(), 10, 1e-9);

    // Hidden captions: no strip, and an extra gap between all bands.
    Workspace->SetShowBandCaptions(false);
    Workspace->BandsGap = 8;
    Workspace->AdjustBands();
    EXPECT_DOUBLE_EQ(Header->GetTop(), 0);
    EXPECT_DOUBLE_EQ(Master->GetTop(), StackedBelow(Header, 8, jq1cm));
}

TEST_F(WorkspaceBands, GroupGapFollowsTheGrid)
{
    const struct {
        Byte GridType;
        Extended Gap;
    } cases[] = {{0, 40}, {1, jq1cm}, {2, 0.4 * jq1in}, {4, jq1CharY}, {3, 0}, {5, 0}};
    for (const auto& c : cases) {
        Workspace->SetGridType(c.GridType);
        Workspace->SetShowBandCaptions(false);
        EXPECT_DOUBLE_EQ(Master->GetTop(), StackedBelow(Header, 0, c.Gap)) << int(c.GridType);
    }
    // The caption strip by grid.
    const struct {
        Byte GridType;
        Extended Caption;
    } captions[] = {{0, 16}, {1, 5 * jq01cm}, {2, 2 * jq01in}, {3, 16}, {4, jq1CharY}};
    Workspace->SetShowBandCaptions(true);
    for (const auto& c : captions) {
        Workspace->SetGridType(c.GridType);
        EXPECT_DOUBLE_EQ(Workspace->BandCaptionHeight, c.Caption) << int(c.GridType);
    }
}

TEST_F(WorkspaceBands, TitleAndChildChains)
{
    auto* title = Add<TzmoReportTitle>(Page, QStringLiteral("ReportTitle1"), 0, 900, 718, 30);
    auto* footerChild = Add<TzmoChild>(Page, QStringLiteral("Child2"), 0, 5, 718, 20);
    Footer->SetChild(footerChild);
    Child->SetTop(1); // above the master data band it follows
    Refill();
    Workspace->SetShowBandCaptions(false);
    EXPECT_LT(title->GetTop(), Header->GetTop());
    EXPECT_DOUBLE_EQ(Child->GetTop(), StackedBelow(Master, 0, 0));
    // The footer's child follows it, both in the bottom group: no gap.
    EXPECT_DOUBLE_EQ(footerChild->GetTop(), StackedBelow(Footer, 0, 0));

    Page->TitleBeforeHeader = false;
    Workspace->AdjustBands();
    EXPECT_LT(Header->GetTop(), title->GetTop());
    EXPECT_DOUBLE_EQ(title->GetTop(), StackedBelow(Header, 0, 0)); // both top
}

TEST_F(WorkspaceBands, OrderIsNumericAndStable)
{
    for (TzmoBand* band : std::vector<TzmoBand*>{Header, Master, Child, Footer})
        delete band;
    auto band = [&](const char* Name, Extended Top) {
        return Add<TzmoHeader>(Page, QString::fromLatin1(Name), 0, Top, 718, 10);
    };
    TzmoBand* million = band("Million", 1000000);
    TzmoBand* below = band("Below", 999999);
    TzmoBand* negative = band("Negative", -50);
    TzmoBand* forty = band("Forty", 40);
    TzmoBand* sixty = band("Sixty", 60);
    TzmoBand* first = band("First", 200);
    TzmoBand* second = band("Second", 200);
    Refill();
    Workspace->SetShowBandCaptions(false);
    // Stacked in key order; of equal keys the later one first.
    const std::vector<TzmoBand*> expected{forty, negative, sixty, second, first, below, million};
    for (size_t i = 1; i < expected.size(); ++i)
        EXPECT_LT(expected[i - 1]->GetTop(), expected[i]->GetTop()) << expected[i]->GetName().toStdString();
}

TEST_F(WorkspaceBands, FreeBandsKeepTheirPlaceWhileViewsMove)
{
    Workspace->FreeBands = true;
    const Extended footerTop = Footer->GetTop();
    Footer->SetTop(footerTop + 7);
    Memo1->SetTop(Footer->GetTop() + 7 - Master->GetTop());
    Workspace->AdjustBands();
    EXPECT_DOUBLE_EQ(Footer->GetTop(), footerTop + 7);
    EXPECT_EQ(Memo1->Parent(), Footer);
    EXPECT_NEAR(Memo1->GetTop(), 7, 1e-9);
}

// What nobody moved keeps its parent and its place among the band's
// views, even where it lies outside the band; what moved goes to the band
// it lies in, or onto the page.
TEST_F(WorkspaceBands, TheLayoutHandsOverOnlyWhatMoved)
{
    using TViews = std::vector<TzmoComponent*>;
    Memo1->SetParentFont(true);
    Master->GetFont()->SetSize(14);
    Line->SetTop(Master->GetHeight() + 5);
    Objects.Remove(Memo2);
    Objects.Insert(Objects.IndexOf(Memo1), Memo2);
    Workspace->KeepPlaces();
    Workspace->AdjustBands();
    EXPECT_EQ(Master->Objects(), (TViews{Memo1, Memo2, Line}));
    EXPECT_EQ(Memo1->GetFont()->GetSize(), 14) << "a child following its band's font takes it";
    EXPECT_NEAR(Memo1->GetTop(), 10, 1e-9);

    Memo1->SetTop(Footer->GetTop() + 3 - Master->GetTop());
    Memo2->SetTop(Footer->GetTop() + Footer->GetHeight() + 50 - Master->GetTop());
    Workspace->AdjustBands();
    EXPECT_EQ(Memo1->Parent(), Footer);
    EXPECT_NEAR(Memo1->GetTop(), 3, 1e-9);
    EXPECT_EQ(Memo2->Parent(), Page) << "in no band";
    EXPECT_EQ(Master->Objects(), (TViews{Line}));
}

TEST_F(WorkspaceBands, ViewDraggedIntoTheFooterJoinsIt)
{
    Workspace->GridAlign = false;
    Workspace->SetShowBandCaptions(true);
    const Extended masterTop = Master->GetTop();
    const TPoint from = At(Memo2, 50, 10);
    const Integer down = Integer(Round(Footer->GetTop() + 5 - Memo2->AbsTop()));
    Drag(from, {Point(0, down / 2), Point(0, down)});
    EXPECT_EQ(Memo2->Parent(), Footer);
    EXPECT_NEAR(Memo2->AbsTop(), masterTop + 10 + down, 1e-6);
    EXPECT_NEAR(Memo2->GetTop(), Memo2->AbsTop() - Footer->GetTop(), 1e-9);
    // The bands stand where the stacking puts them.
    EXPECT_DOUBLE_EQ(Master->GetTop(), masterTop);
}

TEST_F(WorkspaceBands, RestrictedViewsAreStillHandedOver)
{
    // Re-parenting lifts rfDontMove for the move and puts it back.
    Memo1->SetRestrictions(TzmoRestrictions{rfDontMove});
    Workspace->FreeBands = true;
    Memo1->SetTopField(Footer->GetTop() + 3 - Master->GetTop());
    Workspace->AdjustBands();
    EXPECT_EQ(Memo1->Parent(), Footer);
    EXPECT_NEAR(Memo1->GetTop(), 3, 1e-9);
    EXPECT_TRUE(Memo1->GetRestrictions().Contains(rfDontMove));
}

TEST_F(WorkspaceBands, DialogControlsGoIntoTheContainerTheyLieIn)
{
    auto* page = new TzmoDialogPage(Report.get());
    page->SetName(QStringLiteral("Dialog1"));
    auto* group = new TzmoTestGroupControl(page);
    group->SetName(QStringLiteral("Group1"));
    group->SetBounds(20, 20, 200, 120);
    auto* button = new TzmoTestButtonControl(page);
    button->SetName(QStringLiteral("Button1"));
    button->SetBounds(50, 60, 75, 25);
    Workspace->Page = page;
    Objects.Clear();
    for (TzmoComponent* o : page->AllObjects())
        Objects.Add(o);
    Objects.Add(page);
    Workspace->AdjustBands();
    EXPECT_EQ(button->Parent(), group);
    EXPECT_DOUBLE_EQ(button->GetLeft(), 30);
    EXPECT_DOUBLE_EQ(button->GetTop(), 40);
    EXPECT_EQ(button->Control()->GetParent(), group->Control());

    // Out again: back on the page, and the workspace above the dialog.
    auto* other = new TPanel(Form.get());
    other->SetParent(Box);
    button->SetLeft(250);
    Workspace->AdjustBands();
    EXPECT_EQ(button->Parent(), page);
    EXPECT_DOUBLE_EQ(button->GetLeft(), 270);
    EXPECT_DOUBLE_EQ(button->GetTop(), 60);
    const QObjectList& stack = Workspace->Widget()->parentWidget()->children();
    EXPECT_EQ(stack.last(), Workspace->Widget());
    Workspace->Page = Page;
}

// The layout gives each band its place and width and the aligned views
// theirs; a paint shows the report as it stands and writes nothing back.
TEST_F(WorkspaceBands, TheLayoutPlacesBandsAndAlignedViewsAndAPaintOnlyReads)
{
    Master->SetLeft(12);
    Memo2->SetAlign(baRight);
    Workspace->AdjustBands();
    const Extended printable = (Page->GetPaperWidth() - Page->LeftMargin - Page->RightMargin) * jq01cm;
    EXPECT_DOUBLE_EQ(Master->GetLeft(), 0);
    EXPECT_DOUBLE_EQ(Master->GetWidth(), printable);
    EXPECT_DOUBLE_EQ(Memo2->GetLeft(), printable - 100);

    Page->SetColumns(2);
    Workspace->AdjustBands();
    EXPECT_DOUBLE_EQ(Master->GetWidth(), Page->ColumnWidth * jq01cm) << "a column of the page";
    EXPECT_DOUBLE_EQ(Header->GetWidth(), printable) << "a page header spans the columns";

    // Moved off its place without the layout: the paint leaves it there.
    Memo2->SetLeft(30);
    const auto bytes = [&] {
        TMemoryStream stream;
        Report->SaveToStream(&stream);
        return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    };
    const QByteArray before = bytes();
    Workspace->Invalidate();
    Driver.Grab(Workspace);
    EXPECT_EQ(bytes().toStdString(), before.toStdString());
}
