/*
 * Checks the datasets and bands of the report model directly, with no engine running. The dataset
 * tests walk a dataset through First, Eof and Next, then look datasets up by user name and bind
 * them to a band, a view and a report's dataset list. The band tests cover child links, column
 * positions, difference texts and published properties. Objects built on a null owner stand alone
 * on the stack, while the binding test needs real owners, because the lookup depends on who owns a
 * dataset. Tests that compare a message or caption from zmoResources() add its text first, so they
 * can run alone.
 */
#include "zmoClass.h"

#include "zmoRes.h"

#include <gtest/gtest.h>

namespace {

// Walks a dataset as the engine does; the number of records.
int Walk(TzmoDataSet& dataSet)
{
    int records = 0;
    dataSet.First();
    // The limit stops a dataset whose Eof stays false, so a result of 100 means the walk was cut
    // off.
    while (!dataSet.Eof() && records < 100) {
        ++records;
        dataSet.Next();
    }
    return records;
}

} // namespace

TEST(ReportDataSet, RangeOfACountedDataSet)
{
    TzmoUserDataSet data(nullptr);
    int nexts = 0;
    data.OnNext = [&](TObject*) { ++nexts; };
    EXPECT_EQ(Walk(data), 100); // reLast: the base never ends by itself
    data.SetRangeEnd(reCount);
    data.SetRangeEndCount(3);
    nexts = 0;
    // First stands on record 0, two Next calls reach records 1 and 2, and the third Next ends the
    // walk.
    EXPECT_EQ(Walk(data), 3);
    EXPECT_EQ(nexts, 2); // the step past the end fires nothing
    // The record number counts from 0 and stays on the last record after the walk has stepped past
    // it.
    EXPECT_EQ(data.RecNo(), 2);
    EXPECT_EQ(data.RecordCount(), 3);
    // The end count is still 3 here, yet a range that begins at the current record reports a count
    // of 0.
    data.SetRangeBegin(rbCurrent);
    EXPECT_EQ(data.RecordCount(), 0);

    // The handler answers at the first Eof check, before Walk has counted anything.
    data.OnCheckEOF = [](TObject*, bool& eof) { eof = true; };
    EXPECT_EQ(Walk(data), 0);
}

TEST(ReportDataSet, UserNamesAndFields)
{
    zmoResources()->Add(QStringLiteral("prInvProp"), QStringLiteral("Invalid property value"));
    TzmoUserDataSet data(nullptr);
    // The user name follows the component name until it is given a value of its own; later renames
    // then leave it alone.
    data.SetName(QStringLiteral("Rows"));
    EXPECT_EQ(data.GetUserName(), QStringLiteral("Rows"));
    data.SetName(QStringLiteral("Rows2"));
    EXPECT_EQ(data.GetUserName(), QStringLiteral("Rows2"));
    data.SetUserName(QStringLiteral(u"明细"));
    data.SetName(QStringLiteral("Rows3"));
    EXPECT_EQ(data.GetUserName(), QStringLiteral(u"明细"));
    // A blank user name throws and the old one is kept; FAIL() is reached when nothing was thrown.
    try {
        data.SetUserName(QStringLiteral("  "));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid property value"));
    }
    EXPECT_EQ(data.GetUserName(), QStringLiteral(u"明细"));

    // The fields are one name per line, and HasField ignores case.
    data.GetFields()->SetText(QStringLiteral("Date\r\nAmount"));
    EXPECT_TRUE(data.HasField(QStringLiteral("amount")));
    EXPECT_FALSE(data.HasField(QStringLiteral("Balance")));
    EXPECT_EQ(data.FieldsCount(), 2);
    // A listed field that no handler has answered reads as Null and displays as an empty text.
    EXPECT_TRUE(VarIsNull(data.Value(QStringLiteral("Amount"))));
    EXPECT_EQ(data.DisplayText(QStringLiteral("Amount")), String());
    data.OnGetValue = [](const String& name, Variant& value) {
        if (name == QStringLiteral("Amount"))
            value = 12.5;
    };
    EXPECT_EQ(data.Value(QStringLiteral("Amount")).AsDouble(), 12.5);
    EXPECT_EQ(data.DisplayText(QStringLiteral("Amount")), QStringLiteral("12.5"));
    // The handler leaves Date untouched, so it still displays as empty.
    EXPECT_EQ(data.DisplayText(QStringLiteral("Date")), String());
}

TEST(ReportDataSet, GlobalListAndReportBindings)
{
    TzmoReport report(nullptr), other(nullptr);
    TComponent form(nullptr);
    auto* own = new TzmoUserDataSet(&report);
    own->SetUserName(QStringLiteral("Journal"));
    auto* foreign = new TzmoUserDataSet(&other);
    foreign->SetUserName(QStringLiteral("Foreign"));
    auto* onForm = new TzmoUserDataSet(&form);
    onForm->SetUserName(QStringLiteral("Query"));

    // The first argument is the dataset already held. It comes back when the name is not visible
    // to the report, or when no report is given; an empty name gives null even so. A dataset owned
    // by another report is not visible, while one owned by a form is.
    EXPECT_EQ(zmoFindGlobalDataSet(nullptr, QStringLiteral("journal"), &report), own);
    EXPECT_EQ(zmoFindGlobalDataSet(nullptr, QStringLiteral("Foreign"), &report), nullptr);
    EXPECT_EQ(zmoFindGlobalDataSet(own, QStringLiteral("Foreign"), &report), own);
    EXPECT_EQ(zmoFindGlobalDataSet(nullptr, QStringLiteral("Query"), &report), onForm);
    EXPECT_EQ(zmoFindGlobalDataSet(own, QStringLiteral("Query"), nullptr), own);
    EXPECT_EQ(zmoFindGlobalDataSet(own, String(), &report), nullptr);

    TStringList names;
    onForm->SetEnabled(false);
    zmoGetDataSetList(&names);
    // The list is not tied to one report, so the test checks for presence and absence and not for
    // exact contents.
    EXPECT_GE(names.IndexOf(QStringLiteral("Journal")), 0);
    EXPECT_LT(names.IndexOf(QStringLiteral("Query")), 0);

    auto* page = new TzmoPage(&report);
    auto* band = new TzmoMasterData(page);
    auto* view = new TzmoView(band);
    // Query is disabled by now, which keeps it out of the list but does not stop a band from
    // binding to it.
    band->SetDataSetName(QStringLiteral("Query"));
    view->SetDataSetName(QStringLiteral("JOURNAL"));
    view->SetDataField(QStringLiteral("Amount"));
    EXPECT_EQ(band->GetDataSet(), onForm);
    EXPECT_EQ(view->GetDataSet(), own);
    EXPECT_TRUE(view->IsDataField());
    // The name reads back in the dataset's own spelling, not as it was typed.
    EXPECT_EQ(view->GetDataSetName(), QStringLiteral("Journal"));

    TzmoReportDataSets used(&report);
    used.Add(own);
    // An item added without a dataset finds one later through its name.
    TzmoDataSetItem* byName = used.Add(nullptr);
    byName->SetDataSetName(QStringLiteral("query"));
    EXPECT_EQ(byName->GetDataSet(), onForm);
    EXPECT_EQ(used.Find(QStringLiteral("QUERY")), byName);
    EXPECT_EQ(used.Find(own)->GetDataSetName(), QStringLiteral("Journal"));
    used.Initialize();
    EXPECT_EQ(onForm->RunReport.Get(), &report);

    // The band, the view and the list item still refer to these datasets, and must read null
    // afterwards instead of a dangling pointer.
    delete onForm;
    EXPECT_EQ(band->GetDataSet(), nullptr);
    EXPECT_EQ(byName->GetDataSet(), nullptr);
    delete own;
    EXPECT_EQ(view->GetDataSet(), nullptr);
    // The field name is still set; without a dataset the view no longer counts as a data field.
    EXPECT_FALSE(view->IsDataField());
}

TEST(ReportBands, KindsAndCaptions)
{
    // The band captions belong to the designer's texts.
    zmoResources()->Add(QStringLiteral("obBand"), QStringLiteral("Band"));
    zmoResources()->Add(QStringLiteral("obDataBand"), QStringLiteral("Data band"));
    TzmoMasterData master(nullptr);
    TzmoNullBand null(nullptr);
    TzmoOverlay overlay(nullptr);
    TzmoPageHeader header(nullptr);
    EXPECT_EQ(master.BandKindIndex(), 6);
    EXPECT_EQ(null.BandKindIndex(), 0);
    EXPECT_EQ(overlay.BandKindIndex(), 17);
    EXPECT_EQ(master.GetKindCaption(), QStringLiteral("Data band"));
    EXPECT_EQ(header.GetKindCaption(), QStringLiteral("Band"));
    EXPECT_EQ(master.KindName(), QStringLiteral("MasterData"));
    EXPECT_EQ(header.KindName(), QStringLiteral("PageHeader"));
    EXPECT_TRUE(header.PrintOnFirstPage);
    EXPECT_EQ(master.NameStem(), QStringLiteral("MasterData"));
}

TEST(ReportBands, ChildChainsStayAcyclic)
{
    TzmoChild a(nullptr), b(nullptr), c(nullptr);
    a.SetChild(&b);
    b.SetChild(&c);
    // With a, b and c chained, linking c back to a would close a loop, so the call throws and c
    // keeps no child.
    EXPECT_THROW(c.SetChild(&a), Exception);
    EXPECT_EQ(c.GetChild(), nullptr);
    try {
        b.SetChild(&b);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Circular child reference is not allowed"));
    }
    // The refused self-link has not replaced the child set earlier.
    EXPECT_EQ(b.GetChild(), &c);
    {
        TzmoChild temporary(nullptr);
        c.SetChild(&temporary);
    }
    EXPECT_EQ(c.GetChild(), nullptr); // a freed child is forgotten
}

TEST(ReportBands, DataBandRowsAndColumns)
{
    TzmoMasterData band(nullptr);
    band.SetRowCount(5);
    EXPECT_EQ(Walk(*band.VirtualDataSet()), 5);
    band.SetRowCount(3); // the dataset made follows the band
    EXPECT_EQ(Walk(*band.VirtualDataSet()), 3);

    band.SetColumns(2);
    band.SetColumnWidth(100);
    band.SetColumnGap(10);
    band.SetCurColumn(2);
    // Column 2 starts after one column and one gap: 100 + 10 = 110.
    EXPECT_EQ(band.GetLeft(), 110);
    band.ColumnValues[0] = 7;
    // Column 3 is past the two columns, so the band wraps to column 1 at left 0 and clears the
    // value stored above.
    band.SetCurColumn(3);
    EXPECT_EQ(band.CurColumn(), 1);
    EXPECT_EQ(band.GetLeft(), 0);
    EXPECT_EQ(band.ColumnValues[0], 0);
}

TEST(ReportBands, DiffWritesTopAlways)
{
    TzmoMasterData band(nullptr), source(nullptr);
    EXPECT_EQ(band.Diff(&source), QStringLiteral(" t=\"0\""));
    TzmoGroupHeader group(nullptr), groupSource(nullptr);
    group.DrillDown = true;
    group.LineThrough = 4;
    // LineThrough is written under the name Tag, while DrillDown does not appear in the text.
    EXPECT_EQ(group.Diff(&groupSource), QStringLiteral(" t=\"0\" Tag=\"4\""));
}

TEST(ReportBands, PublishedSets)
{
    TzmoDataBand band(nullptr);
    for (const char* name : {"Columns", "DataSetName", "RowCount", "KeepFooter", "OnMasterDetail", "Child", "Font"})
        EXPECT_NE(GetPropInfo(&band, QString::fromLatin1(name)), nullptr) << name;
    TzmoPageFooter footer(nullptr);
    EXPECT_EQ(GetPropInfo(&footer, QStringLiteral("Child")), nullptr);
    EXPECT_EQ(GetPropInfo(&footer, QStringLiteral("PrintOnLastPage"))->Default, 1);
    // The font counts as stored once it has been changed on the band itself.
    EXPECT_FALSE(IsStoredProp(&band, QStringLiteral("Font")));
    band.GetFont()->SetSize(12);
    EXPECT_TRUE(IsStoredProp(&band, QStringLiteral("Font")));
}
