/*
 * Checks the tree of report objects, where the report owns the objects and each one's parent
 * decides its position, its inherited font and the scope it is found in. TTree builds one small
 * report, used by the fixture tests and built anew for each case of the name index table. Other
 * tests use views or frames on a null owner to check alignment and the difference text in
 * isolation. The index tests change the tree while a TzmoNameIndexScope is alive and compare its
 * answers with a plain walk. The last tests cover references to freed objects and the registered
 * classes.
 */
#include "zmoClass.h"

#include "zmoNameIndex.h"
#include "zmoReportLibrary.h"
#include "zmoRes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A report with one page holding a band view with two memos.
struct TTree {
    // Members are initialised in the order declared, so each parent must stand above the objects
    // built on it. The pointers own nothing; the report is the owner.
    TzmoReport Report{nullptr};
    TzmoPage* Page = new TzmoPage(&Report);
    TzmoView* Band = new TzmoView(Page);
    TzmoMemoView* Memo1 = new TzmoMemoView(Band);
    TzmoMemoView* Memo2 = new TzmoMemoView(Band);

    TTree()
    {
        Page->SetName(QStringLiteral("Page1"));
        Band->SetName(QStringLiteral("Band1"));
        Memo1->SetName(QStringLiteral("Memo1"));
        // The name skips number 2, which gives the tests of CreateUniqueName a gap to fill.
        Memo2->SetName(QStringLiteral("Memo3"));
    }
};

// Each test gets a fresh tree and can use its members by their bare names.
struct TreeFixture : testing::Test, TTree {};

QStringList Names(const std::vector<TzmoComponent*>& list)
{
    QStringList names;
    for (TzmoComponent* c : list)
        names << c->GetName();
    return names;
}

} // namespace

TEST_F(TreeFixture, OwnershipAndOrder)
{
    // Memo1 was built on the band, yet its owner is the report; the band is only its parent.
    EXPECT_EQ(Memo1->GetOwner(), &Report);
    EXPECT_EQ(Memo1->Parent(), Band);
    EXPECT_EQ(Memo1->Report(), &Report);
    EXPECT_EQ(Memo1->Page(), Page);
    // The list has a parent before its children and leaves out the page it is asked of.
    EXPECT_EQ(Names(Page->AllObjects()), (QStringList{"Band1", "Memo1", "Memo3"}));
    EXPECT_EQ(Report.PagesCount(), 1);
    EXPECT_EQ(Report.Pages(0), Page);
    EXPECT_THROW(Report.Pages(1), EListError);
    EXPECT_EQ(Memo1->NameStem(), QStringLiteral("Memo"));
    EXPECT_EQ(Page->NameStem(), QStringLiteral("Page"));

    // Deleting an object also takes it out of its parent's list and the page's.
    delete Memo1;
    EXPECT_EQ(Names(Page->AllObjects()), (QStringList{"Band1", "Memo3"}));
    EXPECT_EQ(Band->ObjectCount(), 1);
}

TEST_F(TreeFixture, FindingAndNaming)
{
    EXPECT_EQ(Report.FindObject(QStringLiteral("mEmO3")), Memo2);
    EXPECT_EQ(Report.FindObject(QStringLiteral("Memo9")), nullptr);
    // A new name that differs only in case counts as no change, so the old spelling stays.
    Memo1->SetName(QStringLiteral("MEMO1"));
    EXPECT_EQ(Memo1->GetName(), QStringLiteral("Memo1"));

    auto* memo = new TzmoMemoView(Band);
    // Memo1 and Memo3 are taken, so the lowest free number is 2.
    memo->CreateUniqueName();
    EXPECT_EQ(memo->GetName(), QStringLiteral("Memo2"));

    zmoResources()->Add(QStringLiteral("prDupl"), QStringLiteral("Duplicate name"));
    try {
        // The duplicate check ignores case, and a refused rename leaves the old name in place.
        memo->SetName(QStringLiteral("memo3"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Duplicate name"));
    }
    EXPECT_EQ(memo->GetName(), QStringLiteral("Memo2"));
    Report.SetName(QStringLiteral("Report1"));
    // The report shares one set of names with its objects, so it cannot take a memo's name either.
    EXPECT_THROW(Report.SetName(QStringLiteral("MEMO3")), Exception);
    EXPECT_EQ(Report.GetName(), QStringLiteral("Report1"));
    memo->IsInherited = true;
    try {
        memo->SetName(QStringLiteral("Total"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could not rename Memo2, it was introduced in the ancestor report"));
    }
    EXPECT_EQ(memo->GetName(), QStringLiteral("Memo2"));
}

TEST_F(TreeFixture, GeometryAndRestrictions)
{
    Page->SetBounds(10, 20, 500, 700);
    Band->SetBounds(0, 30, 500, 100);
    Memo1->SetBounds(5, 6, 50, 20);
    // Positions add up through the parents: 10 + 0 + 5 = 15 across and 20 + 30 + 6 = 56 down. With
    // a size of 50 by 20 the area ends at 65 and 76.
    EXPECT_EQ(Memo1->AbsLeft(), 15);
    EXPECT_EQ(Memo1->AbsTop(), 56);
    const TzmoRectArea area(Memo1);
    EXPECT_EQ(area.Right, 65);
    EXPECT_EQ(area.Bottom, 76);

    TzmoDialogPage dialog(&Report);
    dialog.SetBounds(100, 100, 300, 200);
    // A dialog page adds nothing to the position, so the control stays at 7 and not 107. It is
    // declared after the dialog and so destroyed before it.
    TzmoView control(&dialog);
    control.SetBounds(7, 8, 10, 10);
    EXPECT_EQ(control.AbsLeft(), 7);
    EXPECT_EQ(control.AbsTop(), 8);

    Memo1->SetRestrictions(TzmoRestrictions{rfDontMove, rfDontSize});
    Memo1->SetLeft(99);
    EXPECT_EQ(Memo1->GetLeft(), 99); // made in code: restrictions do not bind
    TzmoView* designed = TzmoComponent::DesignCreate<TzmoView>(Band, 0);
    EXPECT_TRUE(designed->InDesigner);
    EXPECT_FALSE(Memo1->InDesigner);
    // The bounds are set before the restrictions, which would refuse them on an object made in the
    // designer.
    designed->SetBounds(1, 2, 3, 4);
    designed->SetRestrictions(TzmoRestrictions{rfDontMove, rfDontSize});
    designed->SetBounds(10, 20, 30, 40);
    EXPECT_EQ(designed->GetLeft(), 1);
    EXPECT_EQ(designed->GetHeight(), 4);

    // BeforePrint saves the state and AfterPrint puts it back, so changes made between the two do
    // not last.
    Memo1->BeforePrint();
    Memo1->SetTagStr(QStringLiteral("x"));
    Memo1->SetBounds(0, 0, 1, 1);
    Memo1->AfterPrint();
    EXPECT_EQ(Memo1->GetLeft(), 99);
    EXPECT_EQ(Memo1->GetWidth(), 50);
    EXPECT_EQ(Memo1->GetTagStr(), String());
}

TEST_F(TreeFixture, FontsFlowDownTheTree)
{
    EXPECT_EQ(Memo1->GetFont()->GetName(), QStringLiteral("Arial"));
    EXPECT_EQ(Memo1->GetFont()->GetSize(), 10);
    EXPECT_TRUE(Memo1->GetParentFont());
    EXPECT_FALSE(Memo1->FontStored());
    // Changing the font in place is enough to end the band's use of its parent's font, and the new
    // size reaches the memos that still follow the band.
    Band->GetFont()->SetSize(14);
    EXPECT_FALSE(Band->GetParentFont());
    EXPECT_EQ(Memo1->GetFont()->GetSize(), 14);
    EXPECT_EQ(Memo2->GetFont()->GetSize(), 14);
    Band->GetFont()->SetName(QStringLiteral("SimSun"));
    EXPECT_EQ(Memo1->GetFont()->GetName(), QStringLiteral("SimSun"));

    TFont own;
    own.SetName(QStringLiteral("Tahoma"));
    Memo1->SetFont(&own);
    EXPECT_FALSE(Memo1->GetParentFont());
    EXPECT_TRUE(Memo1->FontStored());
    // Memo1 now has its own font and no longer follows the band; Memo2 still does.
    Band->GetFont()->SetSize(20);
    EXPECT_EQ(Memo1->GetFont()->GetName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(Memo2->GetFont()->GetSize(), 20);
}

TEST_F(TreeFixture, DiffWritesOnlyChangedAttributes)
{
    TzmoView copy(nullptr);
    TzmoView source(nullptr);
    EXPECT_EQ(copy.Diff(&source), String());

    // Top and width equal the source's and are left out of the text.
    copy.SetBounds(1.5, 0, 0, 2);
    copy.SetAlign(baRight);
    copy.SetPrintable(false);
    copy.SetTag(7);
    copy.SetTagStr(QStringLiteral("a\"b"));
    copy.GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftBottom});
    // The attributes come in a fixed order, not the order of the calls above. The frame's two
    // sides are written as one sum of bits, 1 + 8 = 9, and the quote in the tag text is escaped so
    // that it cannot end the attribute.
    EXPECT_EQ(copy.Diff(&source), QStringLiteral(" l=\"1.5\" h=\"2\" Tag=\"7\" Align=\"2\" Frame.Typ=\"9\""
                                                 " Printable=\"0\" TagStr=\"a&#34;b\""));

    TzmoView fonts(nullptr);
    fonts.GetFont()->SetStyle(TFontStyles{fsBold, fsUnderline});
    // The styles are a sum of bits too, 1 + 4 = 5. Touching the font also cleared ParentFont,
    // which is therefore written.
    EXPECT_EQ(fonts.Diff(&source), QStringLiteral(" Font.Style=\"5\" ParentFont=\"0\""));
}

TEST(ReportFrame, LinesFollowTheFrameAndDifferFromIt)
{
    TzmoFrame frame;
    frame.SetWidth(2);
    frame.SetColor(255);
    // A line without a width or colour of its own reads the frame's.
    EXPECT_EQ(frame.LeftLine()->GetWidth(), 2);
    EXPECT_EQ(frame.BottomLine()->GetColor(), 255);
    EXPECT_FALSE(frame.TopLine()->WidthStored());
    frame.TopLine()->SetWidth(3);
    EXPECT_TRUE(frame.TopLine()->WidthStored());
    EXPECT_TRUE(IsStoredProp(&frame, QStringLiteral("Width")));
    TzmoFrame plain;
    EXPECT_FALSE(IsStoredProp(&plain, QStringLiteral("Width")));
    EXPECT_FALSE(IsStoredProp(&plain, QStringLiteral("ShadowWidth")));
    EXPECT_FALSE(IsStoredProp(&plain, QStringLiteral("Typ")));

    // The frame's width changed: lines are written where they differ from it.
    TzmoDiffWriter changed;
    frame.Diff(changed, &plain);
    // The other three lines read 2 like the frame and are not written, though the plain frame's
    // lines differ from them.
    EXPECT_EQ(changed.Text(), QStringLiteral(" Frame.Color=\"255\" Frame.Width=\"2\" Frame.TopLine.Width=\"3\""));

    // The frame's width is unchanged: a line is written where it differs
    // from the same line of the source.
    TzmoFrame source;
    source.TopLine()->SetStyle(fsDash);
    TzmoFrame copy;
    // The copy takes over the dashed top line, which then equals the source's; only the bottom
    // line changed afterwards is written.
    copy.Assign(&source);
    copy.BottomLine()->SetStyle(fsDot);
    TzmoDiffWriter same;
    copy.Diff(same, &source);
    EXPECT_EQ(same.Text(), QStringLiteral(" Frame.BottomLine.Style=\"2\""));
}

TEST(ReportAlign, ChildrenByTheirAlign)
{
    TzmoView band(nullptr);
    band.SetBounds(0, 0, 400, 100);
    auto make = [&](Extended left, Extended top, Extended width, TzmoAlign align) {
        auto* v = new TzmoView(&band);
        v->SetBounds(left, top, width, 20);
        v->SetAlign(align);
        return v;
    };
    // The first two share the row at top 0; each of the others has a top of its own.
    TzmoView* a = make(0, 0, 50, baLeft);
    TzmoView* b = make(100, 0, 30, baWidth);
    TzmoView* other = make(10, 50, 30, baWidth); // another row
    TzmoView* neg = make(-20, 25, 10, baLeft);
    TzmoView* right = make(-5, 100, 10, baRight);
    TzmoView* centre = make(0, 75, 100, baCenter);
    TzmoView* bottom = make(0, 200, 10, baBottom);
    band.AlignChildren();
    EXPECT_EQ(a->GetLeft(), 0);
    EXPECT_EQ(b->GetLeft(), 50);
    // The view starts where its left neighbour ends, at 50, and takes the rest of the band: 400 -
    // 50 = 350.
    EXPECT_EQ(b->GetWidth(), 350);
    EXPECT_EQ(other->GetLeft(), 0);
    EXPECT_EQ(other->GetWidth(), 400 - 0); // its own row holds no right neighbour
    // A left-aligned view that starts outside the band is pulled back to its edge.
    EXPECT_EQ(neg->GetLeft(), 0);
    // The far edges come from the band's size less the view's own: 400 - 10 = 390 across and, for
    // the bottom one, 100 - 20 = 80 down. The centred view gets (400 - 100) / 2 = 150.
    EXPECT_EQ(right->GetLeft(), 390);
    EXPECT_EQ(centre->GetLeft(), 150);
    EXPECT_EQ(bottom->GetTop(), 80);

    // A client view fills the whole band, whatever the other children already occupy.
    TzmoView* client = make(3, 3, 3, baClient);
    band.AlignChildren();
    EXPECT_EQ(client->GetLeft(), 0);
    EXPECT_EQ(client->GetWidth(), 400);
    EXPECT_EQ(client->GetHeight(), 100);
}

// While a load keeps the name index, objects renamed, added, moved and
// freed are found (or not) as a walk over the objects finds them.
TEST(NameIndex, FindsWhatAWalkFinds)
{
    // Change alters a fresh tree; afterwards the names in Found must lead to an object and those
    // in Gone to none.
    struct TCase {
        const char* What;
        std::function<void(TTree&)> Change;
        QStringList Found;
        QStringList Gone;
    };
    // Without an owner the memo gets its name outside the report, so the index first meets it when
    // SetParent brings it in.
    const auto detached = [](const char* Name) {
        auto* memo = new TzmoMemoView(nullptr);
        memo->SetName(QString::fromLatin1(Name));
        return memo;
    };
    const std::vector<TCase> cases{
        {"renamed", [](TTree& f) { f.Memo1->SetName("Total"); }, {"Total", "Memo3"}, {"Memo1"}},
        {"added", [](TTree& f) { (new TzmoMemoView(f.Band))->SetName("Memo9"); }, {"Memo9", "Memo1"}, {}},
        {"moved in with its objects",
         [&](TTree& f) {
             // The band already holds its memo when it moves in, so one SetParent must make both
             // names known.
             auto* band = new TzmoView(nullptr);
             band->SetName("Outer");
             detached("Inner")->SetParent(band);
             band->SetParent(f.Page);
         },
         {"Outer", "Inner"},
         {}},
        {"moved within", [](TTree& f) { f.Memo1->SetParent(f.Page); }, {"Memo1"}, {}},
        {"moved out", [](TTree& f) { f.Memo1->SetParent(nullptr); }, {"Memo3"}, {"Memo1"}},
        {"renamed outside and back",
         [](TTree& f) {
             // The rename happens while the memo is outside the report, so its return must enter
             // the new name and not bring back the old one.
             f.Memo1->SetParent(nullptr);
             f.Memo1->SetName("Away");
             f.Memo1->SetParent(f.Band);
         },
         {"Away"},
         {"Memo1"}},
        {"freed", [](TTree& f) { delete f.Memo1; }, {"Memo3", "Band1"}, {"Memo1"}},
        {"freed with its objects", [](TTree& f) { delete f.Band; }, {"Page1"}, {"Band1", "Memo1", "Memo3"}},
        {"a second of one name, moved in", [&](TTree& f) { detached("Memo3")->SetParent(f.Page); }, {"Memo3"}, {}},
        {"the first of two names freed",
         [&](TTree& f) {
             // Two objects now share a name, and freeing one must not make the other impossible to
             // find.
             detached("Memo3")->SetParent(f.Page);
             delete f.Memo2;
         },
         {"Memo3"},
         {}},
        {"the report reloaded", [](TTree& f) { f.Report.Clear(); }, {}, {"Page1", "Memo1"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTree f;
        // The index starts on the finished tree and must then keep up with Change. Declared after
        // the tree, it ends before the report does.
        const TzmoNameIndexScope index(&f.Report);
        ASSERT_NE(f.Report.NameIndex, nullptr);
        c.Change(f);
        for (const String& name : c.Found)
            EXPECT_NE(f.Report.FindObject(name), nullptr) << name.toStdString();
        for (const String& name : c.Gone)
            EXPECT_EQ(f.Report.FindObject(name), nullptr) << name.toStdString();
        // The search is repeated from the report and from each object left in it, since a search
        // covers only the scope it starts from.
        std::vector<const TzmoComponent*> scopes{&f.Report};
        for (const TzmoComponent* object : f.Report.AllObjects())
            scopes.push_back(object);
        // The same object must come back, not just any of that name, which matters where two share
        // one. The extra names try other letter case and a name nobody has.
        for (const TzmoComponent* scope : scopes)
            for (const String& name : c.Found + c.Gone + QStringList{"MEMO3", "memo1", "Nothing"})
                EXPECT_EQ(scope->FindObject(name), zmoFindByWalking(scope, name))
                    << scope->GetName().toStdString() << " " << name.toStdString();
    }
}

TEST_F(TreeFixture, TheIndexFillsFreedNumbersAndEndsWithItsScope)
{
    {
        const TzmoNameIndexScope index(&Report);
        TzmoNameIndex* kept = Report.NameIndex;
        {
            // An inner scope uses the index already there and leaves it in place when it ends.
            const TzmoNameIndexScope inner(&Report);
            EXPECT_EQ(Report.NameIndex, kept);
        }
        EXPECT_EQ(Report.NameIndex, kept);
        QStringList made;
        const auto make = [&] {
            auto* memo = new TzmoMemoView(Band);
            memo->CreateUniqueName();
            made << memo->GetName();
        };
        make();
        // The first memo took number 2. Freeing Memo1 opens number 1, the next memo finds 1 to 3
        // taken and gets 4, and renaming the object called Memo3 opens 3 for the last.
        delete Memo1;
        make();
        make();
        Memo2->SetName("Renamed");
        make();
        EXPECT_EQ(made, (QStringList{"Memo2", "Memo1", "Memo4", "Memo3"}));
    }
    EXPECT_EQ(Report.NameIndex, nullptr);
}

TEST_F(TreeFixture, ReferencesReadNilOnceTheirObjectIsFreed)
{
    // The copy lives outside the report, so the references to it must be cleared without the
    // report's help.
    auto* copy = new TzmoView(nullptr);
    Memo1->TwinComponent = copy;
    copy->TwinComponent = Memo1;
    Memo2->MovedFromBand = Band;
    Memo2->AddLinkedObject(Memo1);
    Memo2->AddLinkedObject(copy);
    TObjectRef<TzmoView> weak(Memo1);
    const std::vector<TzmoComponent*> before = Report.AllObjects();

    new TzmoMemoView(Band);
    EXPECT_EQ(before.size(), 4u); // a list once read stays as it was

    // A single reference reads null once its object is gone, while a list of linked objects drops
    // the entry and keeps the rest.
    delete copy;
    EXPECT_EQ(Memo1->TwinComponent.Get(), nullptr);
    EXPECT_EQ(Memo2->LinkedObjects(), std::vector<TzmoComponent*>{Memo1});
    delete Memo1;
    EXPECT_EQ(weak.Get(), nullptr);
    EXPECT_TRUE(Memo2->LinkedObjects().empty());
    // The band is still alive, so the reference to it is unaffected.
    EXPECT_EQ(Memo2->MovedFromBand.Get(), Band);
}

TEST(ReportClasses, RegisteredAndPublished)
{
    // Called before the lookups by class name, so this test does not rely on another having done
    // it.
    InitializeReportLibrary();
    EXPECT_EQ(GetClass(QStringLiteral("TzmoReport")), TzmoReport::StaticClass());
    EXPECT_EQ(GetClass(QStringLiteral("TzmoView")), TzmoView::StaticClass());
    TzmoView view(nullptr);
    EXPECT_EQ(GetOrdProp(&view, QStringLiteral("ShiftMode")), smAlways);
    // This is the default declared for the property, not the view's current value.
    EXPECT_EQ(GetPropInfo(&view, QStringLiteral("Printable"))->Default, 1);
    EXPECT_TRUE(view.ObjectStyle.Contains(csoAliasByClass));
    EXPECT_TRUE(view.ObjectStyle.Contains(csoCopyToPreview));
    EXPECT_EQ(view.GetColor(), clTransparent);
    EXPECT_NE(GetPropInfo(&view, QStringLiteral("Description")), nullptr);
}
