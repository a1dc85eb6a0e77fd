#include "zmoPageCopy.h"

#include "EngineFixture.h"
#include "zmoClassViews.h"
#include "zmoDMPClass.h"
#include "zmoObjectRegistry.h"
#include "zmoReportLibrary.h"

#include <gtest/gtest.h>

namespace {

// What the designer's copy of a page was made of: each object assigned
// from its source, one by one.
void CopyByAssign(TzmoComponent* Source, TzmoComponent* Copy)
{
    for (TzmoComponent* child : Source->Objects()) {
        auto* copy = ObjectCast<TzmoComponent>(child->ClassType()->Construct(Copy));
        copy->Assign(child);
        copy->SetName(child->GetName());
        CopyByAssign(child, copy);
    }
}

QByteArray Written(TzmoComponent* Page)
{
    TMemoryStream stream;
    Page->SaveToStream(&stream, true, true);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

TzmoMemoView* NewMemo(TzmoComponent* Parent, const String& Name, Extended Top, const String& Text)
{
    auto* memo = new TzmoMemoView(Parent);
    memo->SetName(Name);
    memo->SetBounds(10, Top, 200, 18.5);
    memo->SetText(Text);
    return memo;
}

// A prepared page's kind of tree: a band's objects on every row under one
// name, objects of several classes, non-default properties, sub-objects and
// texts that need escaping.
std::unique_ptr<TzmoReportPage> SourcePage()
{
    auto page = std::make_unique<TzmoReportPage>(nullptr);
    page->SetName(QStringLiteral("Page1"));
    page->LeftMargin = 15;
    for (Integer row = 0; row < 3; ++row) {
        auto* band = new TzmoMasterData(page.get());
        band->SetName(QStringLiteral("MasterData1"));
        band->SetBounds(0, 40 + row * 30, 700, 30);
        NewMemo(band, QStringLiteral("Memo1"), 0, QStringLiteral("row %1").arg(row));
        TzmoMemoView* rich = NewMemo(band, QStringLiteral("Memo2"), 2,
                                     QStringLiteral("a \"quoted\" <b>&</b>\n现金日记帐 %1").arg(row));
        rich->GetFrame()->SetTyp({ftLeft, ftBottom});
        rich->GetFrame()->SetWidth(1.5);
        rich->GetFont()->SetName(QStringLiteral("Tahoma"));
        rich->GetFont()->SetSize(12 + row);
        rich->GetHighlight()->SetCondition(QStringLiteral("Value > 0"));
        rich->SetRotation(90);
        rich->HAlign = haRight;
    }
    auto* line = new TzmoLineView(page.get());
    line->SetName(QStringLiteral("Line1"));
    line->SetBounds(0, 200, 300, 0);
    auto* shape = new TzmoShapeView(page.get());
    shape->SetName(QStringLiteral("Shape1"));
    shape->SetBounds(0, 220, 50, 40);
    shape->Shape = skEllipse;
    shape->SetColor(clRed);
    auto* dmp = new TzmoDMPMemoView(page.get());
    dmp->SetName(QStringLiteral("DMPMemo1"));
    dmp->SetBounds(0, 270, 120, 20);
    dmp->SetText(QStringLiteral("dot matrix"));
    return page;
}

// The copy and the one assigned object by object write the same bytes.
void ExpectCopiedAsAssigned(TzmoComponent* Source)
{
    TzmoReportPage expected(nullptr);
    expected.Assign(Source);
    CopyByAssign(Source, &expected);
    TzmoReportPage copy(nullptr);
    copy.Assign(Source);
    zmoCopyObjects(Source, &copy);
    EXPECT_EQ(copy.AllObjects().size(), Source->AllObjects().size()) << "objects of one name stay apart";
    EXPECT_EQ(Written(&copy), Written(&expected));
}

} // namespace

TEST(PageCopy, CopiesEveryObjectAsAssigningEachOneDid)
{
    InitializeReportLibrary();
    ExpectCopiedAsAssigned(SourcePage().get());
}

// Each palette object a page can hold, as it starts: a copy that leaves
// the defaults to the new object needs every class to start at them.
TEST(PageCopy, CopiesEveryPaletteObjectAtItsDefaults)
{
    // The library's own palette, not what another test registered.
    zmoFreeObjects();
    InitializeReportLibrary();
    TzmoReportPage page(nullptr);
    page.SetName(QStringLiteral("Page1"));
    for (Integer i = 0; i < zmoObjects()->GetCount(); ++i) {
        const TzmoObjectItem* item = zmoObjects()->Items(i);
        if (!item->ClassRef || !(item->Pages & (2 | 8)))
            continue;
        auto* object = ObjectCast<TzmoComponent>(item->ClassRef->Construct(&page));
        ASSERT_NE(object, nullptr) << item->ClassRef->Name;
        object->SetName(QStringLiteral("Object%1").arg(i));
    }
    ASSERT_GT(page.Objects().size(), 5u);
    ExpectCopiedAsAssigned(&page);
}

class PageCopyOfPrepared : public TEngineFixture {};

TEST_F(PageCopyOfPrepared, CopiesAPreparedPageAsAssigningEachObjectDid)
{
    FillRows(4);
    TzmoReportPage* page = AddPage(QStringLiteral("Page1"));
    TzmoDBDataset* rows = Query(QStringLiteral("Rows"), QStringLiteral("select * from t"));
    TzmoDataBand* band = AddMaster(page, QStringLiteral("Band"), 40, 24, rows);
    AddMemo(band, QStringLiteral("No"), 0, 2, QStringLiteral("[Rows.\"no\"]"));
    TzmoMemoView* amount = AddMemo(band, QStringLiteral("Amount"), 100, 2, QStringLiteral("[Rows.\"amount\"]"));
    amount->GetFrame()->SetTyp({ftTop, ftBottom});
    amount->HAlign = haRight;
    ASSERT_TRUE(Prepare());
    TzmoComponent* prepared = report->PreviewPages()->GetPage(0);
    ASSERT_NE(prepared, nullptr);
    ExpectCopiedAsAssigned(prepared);
}
