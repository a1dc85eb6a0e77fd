// The query window's journal report as the window loads it from the
// template compiled into the program, and the generator that writes that
// template.
#include "QueryFixture.h"

#include <QFile>
#include <QProcess>

namespace {

// One object of the report as the window's template must hold it. A shape
// has no font, alignment or text of its own to check.
struct TExpectedObject {
    // The key of the test: objects are looked up by this name, and the names in table order must
    // equal the order in which the report lists its views.
    const char* Name;
    const char* ClassName;
    const char* Band;
    // Counted from the band's top left corner, not the sheet's: the MasterData1 shapes start at
    // Top 0 although a header 71.8111 high lies above them. The unit is 1/96 inch, so 3.7795 is
    // one millimetre.
    double Left, Top, Width, Height;
    // Memos carry a negative height here; the value 0 marks the row as a shape.
    Integer FontHeight;
    bool Bold;
    TzmoHAlign Align;
    const char16_t* Text;
};

// Stands in the FontHeight column. No memo has a font height of 0, so the value alone tells the
// two kinds of row apart.
constexpr Integer Shape = 0;

// The order of the rows is part of the expectation, because the collected view names are compared
// as a sequence. An object added to the template needs its row at the matching place. In shape
// rows the last three values are fillers that no check reads.
const TExpectedObject ExpectedObjects[] = {
    {"Memo12", "TzmoMemoView", "Header1", 287.2443, 2.4409, 128.5040, 34.0158, -24, true, haCenter, u""},
    {"Memo5", "TzmoMemoView", "Header1", 2.0000, 51.0237, 83.1497, 15.1181, -13, false, haCenter, u"日期"},
    {"Memo6", "TzmoMemoView", "Header1", 117.1654, 51.0237, 132.2835, 18.8976, -13, false, haCenter, u"摘要"},
    {"Memo7", "TzmoMemoView", "Header1", 313.7008, 51.0237, 94.4882, 18.8976, -13, false, haCenter, u"收入"},
    {"Memo10", "TzmoMemoView", "Header1", 453.5433, 51.0237, 94.4882, 15.1181, -13, false, haCenter, u"支出"},
    {"Memo11", "TzmoMemoView", "Header1", 582.0472, 51.0237, 94.4882, 18.8976, -13, false, haCenter, u"余额"},
    {"Shape1", "TzmoShapeView", "Header1", 1.7795, 46.0000, 86.9292, 26.4567, Shape, false, haLeft, u""},
    {"Shape2", "TzmoShapeView", "Header1", 88.7087, 46.0000, 204.0945, 26.4567, Shape, false, haLeft, u""},
    {"Shape3", "TzmoShapeView", "Header1", 293.2443, 46.0000, 136.0631, 26.4567, Shape, false, haLeft, u""},
    {"Shape4", "TzmoShapeView", "Header1", 429.0869, 46.0000, 136.0631, 26.4567, Shape, false, haLeft, u""},
    {"Shape5", "TzmoShapeView", "Header1", 565.1500, 46.0000, 136.0631, 26.4567, Shape, false, haLeft, u""},
    {"Memo2", "TzmoMemoView", "MasterData1", 3.7795, 5.0000, 83.1496, 18.8976, -13, false, haLeft,
     u"[zmoDBDataset1.\"日期\"]"},
    {"Memo3", "TzmoMemoView", "MasterData1", 94.4882, 5.0000, 196.5356, 18.8976, -13, false, haLeft,
     u"[zmoDBDataset1.\"摘要\"]"},
    {"Memo4", "TzmoMemoView", "MasterData1", 298.5829, 5.0000, 120.9450, 18.8976, -13, false, haRight,
     u"[zmoDBDataset1.\"收入金额\"]"},
    {"Memo8", "TzmoMemoView", "MasterData1", 434.6457, 3.7795, 124.7245, 18.8976, -13, false, haRight,
     u"[zmoDBDataset1.\"支出金额\"]"},
    {"Memo9", "TzmoMemoView", "MasterData1", 570.7087, 3.7795, 117.1654, 18.8976, -13, false, haRight,
     u"[zmoDBDataset1.\"余额\"]"},
    {"Shape6", "TzmoShapeView", "MasterData1", 1.7795, 0, 86.9292, 30.2362, Shape, false, haLeft, u""},
    {"Shape7", "TzmoShapeView", "MasterData1", 88.8189, 0, 204.0945, 30.2362, Shape, false, haLeft, u""},
    {"Shape8", "TzmoShapeView", "MasterData1", 293.2913, 0, 136.0631, 30.2362, Shape, false, haLeft, u""},
    {"Shape9", "TzmoShapeView", "MasterData1", 428.9764, 0, 136.0630, 30.2362, Shape, false, haLeft, u""},
    {"Shape10", "TzmoShapeView", "MasterData1", 565.0394, 0, 136.0631, 30.2362, Shape, false, haLeft, u""},
    {"Memo1", "TzmoMemoView", "PageFooter1", 642.5201, 0, 75.5906, 18.8976, -13, false, haRight, u"[Page#]"},
};

// Returns an empty array when the resource cannot be opened, so a caller has to rule out emptiness
// before comparing.
QByteArray EmbeddedTemplate()
{
    QFile file(QStringLiteral(":/reports/Unit5.zmt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hands the tests the report that belongs to the query window. They inspect it as the window holds
// it and never load the template into a report of their own.
class JournalReportTemplate : public QueryTest {
protected:
    TzmoReport* Report() const { return Form5->zmoReport1; }
};

} // namespace

// Goes through the table twice over: first each expected object is found by name and compared
// value by value, then the report's own list of views is compared with the collected names, which
// catches extra, lost or reordered objects.
TEST_F(JournalReportTemplate, ObjectsHoldTheirPlacesFontsAndTexts)
{
    std::vector<String> names;
    for (const TExpectedObject& expected : ExpectedObjects) {
        SCOPED_TRACE(expected.Name);
        names.push_back(QString::fromLatin1(expected.Name));
        TzmoComponent* object = Report()->FindObject(names.back());
        // Stops the test at a missing object, since the following checks all dereference it.
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->ClassName(), QString::fromLatin1(expected.ClassName));
        EXPECT_EQ(object->Parent()->GetName(), QString::fromLatin1(expected.Band));
        // The table holds four decimals, so places and sizes are compared to within 0.0001 rather
        // than exactly.
        EXPECT_NEAR(double(object->GetLeft()), expected.Left, 1e-4);
        EXPECT_NEAR(double(object->GetTop()), expected.Top, 1e-4);
        EXPECT_NEAR(double(object->GetWidth()), expected.Width, 1e-4);
        EXPECT_NEAR(double(object->GetHeight()), expected.Height, 1e-4);
        // A shape ends here, because the remaining checks read a memo's font, alignment and lines.
        // The member Shape on the next line is the view's figure, unrelated to the constant.
        if (expected.FontHeight == Shape) {
            EXPECT_EQ(dynamic_cast<TzmoShapeView*>(object)->Shape, skRectangle);
            continue;
        }
        auto* memo = dynamic_cast<TzmoMemoView*>(object);
        EXPECT_EQ(memo->GetFont()->GetName(), QStringLiteral("Arial"));
        EXPECT_EQ(memo->GetFont()->GetHeight(), expected.FontHeight);
        EXPECT_EQ(memo->GetFont()->GetStyle(), expected.Bold ? TFontStyles{fsBold} : TFontStyles{});
        EXPECT_EQ(memo->HAlign, expected.Align);
        EXPECT_EQ(memo->GetMemo()->GetCount(), expected.Text[0] ? 1 : 0);
        EXPECT_EQ(memo->GetMemo()->GetStrings(0), QString::fromUtf16(expected.Text));
    }
    // Nothing else lies on the bands.
    std::vector<String> found;
    // The list may hold components outside the table, such as bands, so only views are collected.
    for (TzmoComponent* object : Report()->AllObjects())
        if (dynamic_cast<TzmoView*>(object))
            found.push_back(object->GetName());
    EXPECT_EQ(found, names);
    // Lookup by name ignores case: both spellings must give the same object, which the loop has
    // already shown to exist.
    EXPECT_EQ(Report()->FindObject(QStringLiteral("memo12")), Report()->FindObject(QStringLiteral("Memo12")));
}

TEST_F(JournalReportTemplate, PagesAndBands)
{
    // The count is asserted because pages are then taken by index: 0 is the data page, 1 the
    // printed sheet.
    ASSERT_EQ(Report()->PagesCount(), 2);
    auto* data = dynamic_cast<TzmoDataPage*>(Report()->Pages(0));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetName(), QStringLiteral("Data"));
    EXPECT_EQ(data->GetWidth(), 1000);
    EXPECT_EQ(data->GetHeight(), 1000);
    auto* page = dynamic_cast<TzmoReportPage*>(Report()->Pages(1));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetName(), QStringLiteral("Page1"));
    // Paper code 9 is A4 in Windows' numbering, and the 210 by 297 millimetres below agree with
    // it.
    EXPECT_EQ(page->GetPaperSize(), 9);
    EXPECT_EQ(page->GetPaperWidth(), 210);
    EXPECT_EQ(page->GetPaperHeight(), 297);
    EXPECT_EQ(page->GetOrientation(), poPortrait);
    for (Extended margin : {page->LeftMargin, page->TopMargin, page->RightMargin, page->BottomMargin})
        EXPECT_EQ(margin, 10);

    struct {
        const char* Name;
        const char* ClassName;
        double Height;
    } const bands[] = {
        {"Header1", "TzmoHeader", 71.8111},
        {"MasterData1", "TzmoMasterData", 30.2362},
        {"PageFooter1", "TzmoPageFooter", 22.6772},
    };
    // Guards the loop, which indexes exactly three bands in page order.
    ASSERT_EQ(page->ObjectCount(), 3);
    for (Integer i = 0; i < 3; ++i) {
        TzmoComponent* band = page->Objects()[i];
        EXPECT_EQ(band->GetName(), QString::fromLatin1(bands[i].Name));
        EXPECT_EQ(band->ClassName(), QString::fromLatin1(bands[i].ClassName));
        EXPECT_NEAR(double(band->GetHeight()), bands[i].Height, 1e-4);
        // A band fills the sheet between its margins: 210 - 10 - 10 = 190 mm, and 190 / 25.4 * 96
        // is about 718.11.
        EXPECT_NEAR(double(band->GetWidth()), 718.1107, 1e-4);
    }
    auto* master = dynamic_cast<TzmoMasterData*>(page->Objects()[1]);
    // Compares pointers, so the band must be tied to the window's own dataset object, not merely
    // to one of the same name.
    EXPECT_EQ(master->GetDataSet(), Form5->zmoDBDataset1);
    EXPECT_EQ(master->GetRowCount(), 0);
}

TEST_F(JournalReportTemplate, ReportSettingsAndDataset)
{
    EXPECT_EQ(Report()->ScriptLanguage, QStringLiteral("PascalScript"));
    EXPECT_EQ(Report()->GetScriptText()->GetText(), QStringLiteral("\r\nbegin\r\n\r\nend.\r\n"));
    EXPECT_FALSE(Report()->DotMatrixReport);
    // 4095 is the twelve lowest bits set.
    EXPECT_EQ(Report()->GetPreviewOptions()->Buttons.Mask(), 4095u);
    EXPECT_EQ(Report()->GetPreviewOptions()->Zoom, 1);
    EXPECT_EQ(Report()->GetPrintOptions()->Printer, QStringLiteral("Default"));
    EXPECT_EQ(Report()->IniFile, QStringLiteral("\\Software\\Halvorn"));
    EXPECT_EQ(Report()->Variables()->GetCount(), 0);
    EXPECT_EQ(Report()->Styles()->GetCount(), 0);
    EXPECT_EQ(Report()->Errors()->GetCount(), 0);
    ASSERT_EQ(Report()->DataSets()->GetCount(), 1);
    EXPECT_EQ(Report()->DataSets()->Items(0)->GetDataSet(), Form5->zmoDBDataset1);

    TzmoDBDataset* dataSet = Form5->zmoDBDataset1;
    EXPECT_EQ(dataSet->GetUserName(), QStringLiteral("zmoDBDataset1"));
    EXPECT_EQ(dataSet->GetDataSet(), Form5->ADOQuery1);
    // With this set, a finished preview or print leaves ADOQuery1 closed, so the journal has to be
    // queried again before the next one.
    EXPECT_TRUE(dataSet->CloseDataSource);
    // Each field is its own alias. The bracketed memo texts in ExpectedObjects use these names, so
    // a changed alias has to be changed there too.
    EXPECT_EQ(dataSet->GetFieldAliases()->GetText(),
              QStringLiteral(u"序号=序号\r\n日期=日期\r\n摘要=摘要\r\n收入金额=收入金额\r\n支出金额=支出金额\r\n"
                             u"余额=余额\r\n备注=备注\r\n经办人=经办人\r\n收入合计=收入合计\r\n支出合计=支出合计\r\n"));
}

// Runs the generator into the test's folder and compares its file with the compiled-in one, so a
// change to either without the other fails.
TEST_F(JournalReportTemplate, GeneratorWritesTheEmbeddedFileByteForByte)
{
    const String output = Folder.path() + QStringLiteral("/Unit5.zmt");
    QProcess tool;
    tool.start(QStringLiteral(CJ_MKJOURNALREPORT), {output});
    // The exit code means something only once the process has ended, hence the wait of up to 60
    // seconds first.
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray embedded = EmbeddedTemplate();
    // Without this, a resource that failed to open would equal an empty output file and the test
    // would pass.
    ASSERT_FALSE(embedded.isEmpty());
    // Compared inside EXPECT_TRUE so that a failure prints the hint instead of two whole files.
    EXPECT_TRUE(file.readAll() == embedded) << "regenerate app/Unit5.zmt with mkjournalreport";
}
