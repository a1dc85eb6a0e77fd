// The report wizard's building: column widths, the bands and memos of the
// tabular and columnar layouts, groups, page footer, style sets and the
// style sheet it reads.
#include "DesignerFixture.h"
#include "SysUtils.h"
#include "WizardFixture.h"
#include "zmoDMPClass.h"
#include "zmoStdWizard.h"

#include <QFile>
#include <QSet>

namespace {

// Builds wizard reports directly from a TzmoWizardChoice, with no dialog, and measures the bands
// and memos that come out. SetUp supplies the paper and the style sheet, ChoiceOf turns a dataset
// into a choice, and a test alters the one or two members it is about. Build then makes the report
// and returns its page, which Bands and Memos take apart in object order. Many checks rely on that
// order, as they address memos by index.
class WizardBuild : public DesignerFixture {
protected:
    // An A4 printer at 96 dots per inch gives the page its paper.
    void SetUp() override
    {
        DesignerFixture::SetUp();
        TPrinterDeviceInfo device;
        device.Name = "Desk";
        device.Papers = {{9, "A4", 210, 297}};
        // The default paper is given by number and must match the 9 in the line above.
        device.DefaultPaper = 9;
        device.DpiX = device.DpiY = 96;
        // The device is captured by value because the function is called after SetUp has returned.
        // It is installed before zmoFreePrinters, so that the printers are next read from it.
        SetPrinterDevicesForTesting([device] { return TPrinterDeviceList{{device}, "Desk"}; });
        zmoFreePrinters();
        // Has to run before ChoiceOf, which takes its style set from Sheet.
        zmoLoadWizardStyleSheet(&Sheet);
    }
    // Wide enough that no two columns share a row of the A4 page, narrow
    // enough that each fits on it.
    TWizardUserDataSet Wide{QStringLiteral("Wide"),
                            {{QStringLiteral("a"), 65}, {QStringLiteral("b"), 65}, {QStringLiteral("c"), 65}}};
    // 18 characters in a row against the 195 of Wide, for the tests where the column widths do not
    // matter.
    TWizardUserDataSet Narrow{QStringLiteral("Narrow"),
                              {{QStringLiteral("no"), 4}, {QStringLiteral("name"), 8}, {QStringLiteral("sum"), 6}}};
    TzmoStyleSheet Sheet;

    // Takes all fields of the dataset in its own order and the first style set. The other members
    // keep their defaults, which the tests rely on: tabular, fitted to the page, and not
    // dot-matrix.
    TzmoWizardChoice ChoiceOf(TzmoDataSet* DataSet)
    {
        TzmoWizardChoice choice;
        choice.DataSet = DataSet;
        // GetFieldList fills a list that the caller provides and, here, deletes.
        std::unique_ptr<TStringList> fields(new TStringList);
        DataSet->GetFieldList(fields.get());
        for (Integer i = 0; i < fields->GetCount(); ++i)
            choice.Fields.push_back(fields->GetStrings(i));
        // The set belongs to Sheet, a member of the fixture, so it lives as long as the test.
        choice.StyleSet = Sheet.Items(0);
        return choice;
    }
    // The report is emptied first, so a test can build twice. Page pointers from the earlier build
    // should then be replaced by the new result.
    TzmoReportPage* Build(const TzmoWizardChoice& Choice)
    {
        zmoMakeEmptyWizardReport(Report.get(), Choice.DotMatrix);
        zmoBuildWizardReport(Report.get(), Choice);
        // Page 0 is the data page, so the wizard's page is number 1. The cast is unchecked and
        // relies on that.
        return static_cast<TzmoReportPage*>(Report->Pages(1));
    }
    // Looks at the direct children of the page and compares the exact class: dynamic_cast alone
    // would also let in bands of a derived class. The result is in object order, not sorted by
    // position.
    template <class T>
    static std::vector<T*> Bands(TzmoReportPage* Page)
    {
        std::vector<T*> bands;
        for (TzmoComponent* c : Page->Objects())
            if (auto* band = dynamic_cast<T*>(c); band && band->ClassType() == T::StaticClass())
                bands.push_back(band);
        return bands;
    }
    // Unlike Bands, this accepts descendants, so dot-matrix memos are found too. Memos nested
    // deeper than the band's own children are not.
    static std::vector<TzmoCustomMemoView*> Memos(TzmoComponent* Band)
    {
        std::vector<TzmoCustomMemoView*> memos;
        for (TzmoComponent* c : Band->Objects())
            if (auto* memo = dynamic_cast<TzmoCustomMemoView*>(c))
                memos.push_back(memo);
        return memos;
    }
};

} // namespace

TEST(WizardColumnWidths, FitTheColumnsToThePage)
{
    // One row of the table. Header and Data are the widths each column needs for its caption and
    // its values, and What is printed when a check fails.
    struct Case {
        const char* What;
        std::vector<Extended> Header;
        std::vector<Extended> Data;
        Extended PageWidth;
        bool Fit;
        std::vector<Extended> Expected;
    };
    // In the first case the columns want 120, 90 and 60, the larger of header and data, which is
    // 270 and so 70 too many for 200. The first and third have 80 and 30 to spare above their
    // headers, 110 in all, and lose 70 * 80 / 110 = 50.9 and 70 * 30 / 110 = 19.1. The second is
    // held by its header and stays at 90. In the fifth case the overflow of 90 falls on the second
    // column alone: 200 - 90 = 110.
    const Case cases[] = {
        {"data-bound columns give up their share of the overflow; the header-bound one keeps its width",
         {40, 90, 30}, {120, 80, 60}, 200, true, {120 - 70.0 * 80 / 110, 90, 60 - 70.0 * 30 / 110}},
        {"headers wider than the page: every column its header scaled", {300, 100}, {50, 500}, 200, true,
         {150, 50}},
        {"fitting off keeps the widths", {40, 90, 30}, {120, 80, 60}, 200, false, {120, 90, 60}},
        {"within the page nothing changes", {40, 90}, {60, 80}, 200, true, {60, 90}},
        {"a single header-bound column keeps its width", {90, 40}, {80, 200}, 200, true, {90, 110}},
        {"no columns", {}, {}, 200, true, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Extended> widths = zmoWizardColumnWidths(c.Header, c.Data, c.PageWidth, c.Fit);
        // Checked before the loop, which indexes both vectors. With no columns the loop does not
        // run at all.
        ASSERT_EQ(widths.size(), c.Expected.size()) << c.What;
        for (size_t i = 0; i < widths.size(); ++i)
            EXPECT_NEAR(widths[i], c.Expected[i], 1e-9) << c.What << ", column " << i;
    }
    // Whatever the shares are, the fitted columns have to add up to the page width: 69.1 + 90 +
    // 40.9 = 200.
    const std::vector<Extended> fitted = zmoWizardColumnWidths({40, 90, 30}, {120, 80, 60}, 200, true);
    EXPECT_NEAR(fitted[0] + fitted[1] + fitted[2], 200, 1e-9);
}

TEST_F(WizardBuild, TabularRowsWrapAtThePageWidthWhenNotFitted)
{
    TzmoWizardChoice choice = ChoiceOf(&Wide);
    // Unfitted, each 65-character column takes a row of its own, so rows and columns count the
    // same here.
    choice.FitWidth = false;
    TzmoReportPage* page = Build(choice);

    auto headers = Bands<TzmoPageHeader>(page);
    ASSERT_EQ(headers.size(), 1u);
    // Memo 0 is the header line, so the caption of field i - 1 is memo i.
    const auto headerMemos = Memos(headers[0]);
    ASSERT_EQ(headerMemos.size(), 4u) << "the header line and one caption per field";
    EXPECT_EQ(headerMemos[0]->GetStyle(), QStringLiteral("Header line"));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(headerMemos[i]->GetText().trimmed(), choice.Fields[i - 1]);
        EXPECT_DOUBLE_EQ(headerMemos[i]->GetLeft(), 0);
        EXPECT_NEAR(headerMemos[i]->GetTop(), (i - 1) * 6 * jq01cm, 1e-6);
        EXPECT_NEAR(headerMemos[i]->GetHeight(), 6 * jq01cm, 1e-6);
    }
    // Three caption rows of 6 units make 18. The header line is stretched to the full height of
    // the band.
    EXPECT_NEAR(headers[0]->GetHeight(), 18 * jq01cm, 1e-6);
    EXPECT_NEAR(headerMemos[0]->GetHeight(), headers[0]->GetHeight(), 1e-6);

    auto data = Bands<TzmoMasterData>(page);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0]->GetDataSet(), &Wide);
    const auto dataMemos = Memos(data[0]);
    ASSERT_EQ(dataMemos.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Data rows are 5 units high against the 6 of the caption rows, so the data band ends at
        // 15.
        EXPECT_NEAR(dataMemos[i]->GetTop(), i * 5 * jq01cm, 1e-6);
        EXPECT_EQ(dataMemos[i]->GetDataField(), choice.Fields[i]);
        EXPECT_EQ(dataMemos[i]->GetDataSet(), &Wide);
        // Captions and values must share their widths to line up. The index is shifted by one for
        // the header line.
        EXPECT_NEAR(dataMemos[i]->GetWidth(), headerMemos[i + 1]->GetWidth(), 1e-6);
    }
    EXPECT_NEAR(data[0]->GetHeight(), 15 * jq01cm, 1e-6);
    EXPECT_EQ(Report->DataSets()->GetCount(), 1);
    EXPECT_TRUE(Report->FileName.isEmpty());
}

TEST_F(WizardBuild, FittedColumnsShareOneRowAcrossThePage)
{
    TzmoReportPage* page = Build(ChoiceOf(&Wide));
    const auto dataMemos = Memos(Bands<TzmoMasterData>(page)[0]);
    ASSERT_EQ(dataMemos.size(), 3u);
    // Paper and margins are in millimetres and memos in pixels: 25.4 mm make an inch of 96 pixels,
    // so 190 mm would be about 718.1.
    const Extended pageWidth = (page->GetPaperWidth() - page->LeftMargin - page->RightMargin) * 96 / 25.4;
    EXPECT_DOUBLE_EQ(dataMemos[0]->GetTop(), dataMemos[2]->GetTop());
    // The right edge of the last column lands exactly on the page's right margin, so the widths
    // were shrunk to fill the row and no further.
    EXPECT_NEAR(dataMemos[2]->GetLeft() + dataMemos[2]->GetWidth(), pageWidth, 1e-6);
}

TEST_F(WizardBuild, ColumnarLayoutIsOneLinePerFieldWithoutPageHeader)
{
    TzmoWizardChoice choice = ChoiceOf(&Narrow);
    choice.Tabular = false;
    TzmoReportPage* page = Build(choice);
    EXPECT_TRUE(Bands<TzmoPageHeader>(page).empty());
    // at(0) throws when there is no such band, which fails the test instead of reading past the
    // end.
    auto* band = Bands<TzmoMasterData>(page).at(0);
    // The memos come in pairs, caption then value: field i has its caption at 2 * i and its value
    // at 2 * i + 1, six for three fields.
    const auto memos = Memos(band);
    ASSERT_EQ(memos.size(), 6u);
    // The widest caption is found first, because each caption must have that width and each value
    // starts 5 units to the right of it.
    Extended captionWidth = 0;
    for (int i = 0; i < 3; ++i)
        captionWidth = std::max(captionWidth, memos[2 * i]->GetWidth());
    for (int i = 0; i < 3; ++i) {
        TzmoCustomMemoView* caption = memos[2 * i];
        TzmoCustomMemoView* value = memos[2 * i + 1];
        EXPECT_EQ(caption->GetText().trimmed(), choice.Fields[i]);
        EXPECT_EQ(caption->GetStyle(), QStringLiteral("Header"));
        EXPECT_DOUBLE_EQ(caption->GetWidth(), captionWidth) << "every caption as wide as the widest";
        EXPECT_NEAR(value->GetLeft(), captionWidth + 5 * jq01cm, 1e-6);
        EXPECT_NEAR(caption->GetTop(), i * 5 * jq01cm, 1e-6);
        EXPECT_DOUBLE_EQ(value->GetTop(), caption->GetTop());
        EXPECT_EQ(value->GetDataField(), choice.Fields[i]);
    }
    // Three field lines and one empty line of 5 units each give 20.
    EXPECT_NEAR(band->GetHeight(), 4 * 5 * jq01cm, 1e-6) << "one empty line after the last field";
}

TEST_F(WizardBuild, GroupsGiveConditionsInOrderAndFootersFromTheBottom)
{
    TzmoWizardChoice choice = ChoiceOf(&Narrow);
    // The grouped fields are left out of Fields, so they appear in the group headers alone.
    choice.Fields = {QStringLiteral("sum")};
    choice.Groups = {QStringLiteral("no"), QStringLiteral("name")};
    TzmoReportPage* page = Build(choice);

    const auto headers = Bands<TzmoGroupHeader>(page);
    ASSERT_EQ(headers.size(), 2u);
    // A condition is the dataset's name, a dot and the field in double quotes. The headers follow
    // the order of Groups, the first one outermost and highest on the page.
    EXPECT_EQ(headers[0]->Condition, QStringLiteral("Narrow.\"no\""));
    EXPECT_EQ(headers[1]->Condition, QStringLiteral("Narrow.\"name\""));
    EXPECT_LT(headers[0]->GetTop(), headers[1]->GetTop());
    // The vector is a temporary, but the memo pointer copied out of it stays valid because the
    // report owns the memo.
    const auto groupMemo = Memos(headers[1]).at(0);
    EXPECT_EQ(groupMemo->GetDataField(), QStringLiteral("name"));
    EXPECT_EQ(groupMemo->GetAlign(), baWidth);
    EXPECT_EQ(groupMemo->GetStyle(), QStringLiteral("Group header"));

    const auto footers = Bands<TzmoGroupFooter>(page);
    ASSERT_EQ(footers.size(), 2u);
    // In object order the tops step down by 30, from 1000 to 970.
    EXPECT_DOUBLE_EQ(footers[0]->GetTop(), 1000) << "the inner group's footer first";
    EXPECT_DOUBLE_EQ(footers[1]->GetTop(), 970);
}

TEST_F(WizardBuild, PageFooterTitleAndUniqueNames)
{
    TzmoReportPage* page = Build(ChoiceOf(&Narrow));
    const auto titles = Bands<TzmoReportTitle>(page);
    ASSERT_EQ(titles.size(), 1u);
    const auto title = Memos(titles[0]).at(0);
    EXPECT_EQ(title->GetText().trimmed(), QStringLiteral("Report"));
    EXPECT_EQ(title->HAlign, haCenter);

    const auto footers = Bands<TzmoPageFooter>(page);
    ASSERT_EQ(footers.size(), 1u);
    // Memo 0 is a line drawn by the top frame, memo 1 the date and time on the left, memo 2 the
    // page number on the right.
    const auto memos = Memos(footers[0]);
    ASSERT_EQ(memos.size(), 3u);
    EXPECT_EQ(memos[0]->GetAlign(), baWidth);
    EXPECT_TRUE(memos[0]->GetFrame()->GetTyp().Contains(ftTop));
    EXPECT_DOUBLE_EQ(memos[0]->GetFrame()->GetWidth(), 2);
    // The expressions in brackets are compared as stored, since nothing is printed here.
    EXPECT_EQ(memos[1]->GetText().trimmed(), QStringLiteral("[Date] [Time]"));
    EXPECT_TRUE(memos[1]->AutoWidth);
    EXPECT_EQ(memos[2]->GetText().trimmed(), QStringLiteral("Page [Page#]"));
    EXPECT_EQ(memos[2]->GetAlign(), baRight);
    EXPECT_EQ(memos[2]->HAlign, haRight);

    // The set drops duplicates, so a name used twice makes it smaller than the object list. Names
    // are put in upper case first, which makes two names that differ in case alone count as a
    // clash.
    QSet<String> names;
    const auto all = Report->AllObjects();
    for (TzmoComponent* c : all) {
        EXPECT_FALSE(c->GetName().isEmpty());
        names.insert(c->GetName().toUpper());
    }
    EXPECT_EQ(names.size(), qsizetype(all.size()));
}

TEST_F(WizardBuild, StyleSetOnlyForStandardReportsAndDotMatrixMemos)
{
    TzmoReportPage* page = Build(ChoiceOf(&Narrow));
    // The six styles of the chosen set are copied into the report.
    EXPECT_EQ(Report->Styles()->GetCount(), 6);
    const auto title = Memos(Bands<TzmoReportTitle>(page).at(0)).at(0);
    EXPECT_EQ(title->GetColor(), TColor(8421504)) << "the first set's title colour";

    TzmoWizardChoice choice = ChoiceOf(&Narrow);
    // The choice still carries a style set, and the first build left six styles behind. The count
    // of 0 below shows that a dot-matrix report takes none and keeps none.
    choice.DotMatrix = true;
    page = Build(choice);
    EXPECT_TRUE(Report->DotMatrixReport);
    EXPECT_TRUE(dynamic_cast<TzmoDMPPage*>(page));
    EXPECT_EQ(Report->Styles()->GetCount(), 0);
    // Counted so that the loop cannot pass just because the report has no memos.
    Integer memos = 0;
    for (TzmoComponent* c : Report->AllObjects())
        if (dynamic_cast<TzmoCustomMemoView*>(c)) {
            ++memos;
            EXPECT_TRUE(dynamic_cast<TzmoDMPMemoView*>(c)) << c->GetName().toStdString();
        }
    EXPECT_GT(memos, 0);
    // One caption per field, where a standard report would have four memos with the line.
    EXPECT_EQ(Memos(Bands<TzmoPageHeader>(page).at(0)).size(), 3u) << "no header line";
}

TEST_F(WizardBuild, WithoutDataSetTheDataBandIsOneLineHigh)
{
    // Neither dataset nor fields are set. The style set is still given, as for any standard
    // report.
    TzmoWizardChoice choice;
    choice.StyleSet = Sheet.Items(0);
    TzmoReportPage* page = Build(choice);
    auto* band = Bands<TzmoMasterData>(page).at(0);
    EXPECT_TRUE(Memos(band).empty());
    // The same 5 units as one row of data, so an empty band still has a height to work with. No
    // dataset is added to the report either.
    EXPECT_NEAR(band->GetHeight(), 5 * jq01cm, 1e-6);
    EXPECT_EQ(Report->DataSets()->GetCount(), 0);
}

TEST_F(WizardBuild, StyleSheetFromTheProgramsFolderOrBuiltIn)
{
    TStringList names;
    Sheet.GetList(&names);
    // SetUp loaded these built-in sets before any program folder was set here. Comma text puts
    // quotes around a name with a space in it.
    EXPECT_EQ(names.GetCommaText(), QStringLiteral("Brevane,Standard,\"Soft gray\",Corporate"));
    for (Integer i = 0; i < Sheet.Count(); ++i)
        EXPECT_EQ(Sheet.Items(i)->GetCount(), 6);
    EXPECT_EQ(Sheet.Items(3)->Find(QStringLiteral("Header"))->GetFont()->GetColor(), TColor(16777215));

    QTemporaryDir folder;
    SetProgramFolderForTesting(folder.path());
    // Opening with WriteOnly truncates, so the second call replaces the first file. The file is
    // closed when the lambda returns, in time for the load that follows.
    const auto write = [&](const QByteArray& Text) {
        QFile file(folder.filePath(QStringLiteral("wizstyle.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
    };
    write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<stylesheet><style Name=\"Mine\">"
          "<item Name=\"Title\" Color=\"255\"/></style></stylesheet>\r\n");
    TzmoStyleSheet own;
    zmoLoadWizardStyleSheet(&own);
    // A single set: the file takes the place of the four built-in ones and is not added to them.
    ASSERT_EQ(own.Count(), 1);
    EXPECT_EQ(own.Items(0)->Name, QStringLiteral("Mine"));

    // The root is a style and not a stylesheet. As own still holds "Mine" at this point, the count
    // of 0 also shows that loading clears what was there.
    write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<style Name=\"Other\"/>\r\n");
    zmoLoadWizardStyleSheet(&own);
    EXPECT_EQ(own.Count(), 0) << "a file of another kind gives no sets";
    SetProgramFolderForTesting(String());
}

TEST_F(WizardBuild, SamplesLoadWithTheirStyles)
{
    for (const String& text : {zmoWizardStyleSample(), zmoWizardTabularSample(), zmoWizardColumnarSample()}) {
        TzmoReport sample(nullptr);
        // Kept in a variable so that the pointer from constData stays valid during Write.
        const QByteArray bytes = text.toUtf8();
        TMemoryStream stream;
        stream.Write(bytes.constData(), bytes.size());
        // Writing leaves the position at the end, and loading reads from the current position.
        stream.SetPosition(0);
        sample.LoadFromStream(&stream);
        EXPECT_TRUE(sample.Errors()->GetCount() == 0) << sample.Errors()->GetText().toStdString();
        TzmoMemoView* title = nullptr;
        // Keeps the first memo in object order, which has to be the title, and passes over the
        // rest.
        for (TzmoComponent* c : sample.AllObjects())
            if (!title)
                title = dynamic_cast<TzmoMemoView*>(c);
        ASSERT_TRUE(title);
        EXPECT_EQ(title->GetStyle(), QStringLiteral("Title"));
        EXPECT_GT(title->GetWidth(), 338) << "decimal commas read";
        EXPECT_LT(title->GetWidth(), 440);
    }
}
