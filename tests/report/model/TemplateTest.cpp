/*
 * Builds reports in memory, writes them as XML templates and checks the bytes, then reads
 * templates back and checks the objects, links and collected errors. Nearly every test goes
 * through the fixture: NewReport gives a silent report, Save and Load pass it through a memory
 * stream, and Document wraps hand-written XML in the writer's layout. Tests of parent templates
 * use real files in a temporary folder that is set as the program folder before anything is
 * loaded. Password and merge questions are answered by fake windows, which the library reaches
 * through global class pointers. Those pointers and the program folder are process-wide, so
 * TearDown resets them after each test, while the static answers of the fake windows stay until a
 * test sets them again.
 */
#include "zmoClass.h"
#include "zmoClassDialog.h"
#include "zmoReportLibrary.h"

#include "zmoRes.h"
#include "zmoXMLSerializer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The password window of the tests: answers what the test set.
class TFakePasswordForm : public TzmoCustomPasswordForm {
    T_CLASS(TFakePasswordForm, TzmoCustomPasswordForm)
public:
    using TzmoCustomPasswordForm::TzmoCustomPasswordForm;
    // Returns at once with the prepared answer, so a load that asks for a password runs through
    // without a user.
    Integer ShowModal() override
    {
        // Counts the questions, so a test can prove that one was asked once or not at all.
        ++Asked;
        return Answer;
    }
    String Password() const override { return Typed; }
    // The answers are static because the library makes the window itself from the class pointer
    // and the test never holds the instance. The values outlive a test, so each one that relies on
    // them sets them first.
    static inline Integer Asked = 0;
    static inline Integer Answer = mrOk;
    static inline String Typed;
};

// The inherit-error window of the tests: OK with the option the test set.
class TFakeInheritErrorForm : public TzmoCustomInheritErrorForm {
    T_CLASS(TFakeInheritErrorForm, TzmoCustomInheritErrorForm)
public:
    using TzmoCustomInheritErrorForm::TzmoCustomInheritErrorForm;
    Integer ShowModal() override { return mrOk; }
    bool DeleteDuplicates() const override { return Delete; }
    // True answers that clashing objects of the old report are dropped, false that they are kept
    // under another name.
    static inline bool Delete = false;
};

// The bytes before the root element, with CRLF at the end. Output is compared with it byte for
// byte, so a change of case or line end in the writer shows here.
const QByteArray Header = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
// The PropData text expected of a report with nothing in its collections. It is compared as text,
// so the case of the hex digits counts.
const QByteArray EmptyPropData =
    "0844617461736574730100095661726961626C65730100055374796C650100";

class Template : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test, so several tests in one process repeat both calls.
        InitializeReportLibrary();
        RegisterClass(TzmoUserDataSet::StaticClass());
    }
    void TearDown() override
    {
        // gtest runs TearDown also after a failed ASSERT has left the test body, so resetting the
        // globals here keeps a failure from spreading to the next test.
        zmoPasswordFormClass = nullptr;
        zmoInheritErrorFormClass = nullptr;
        SetProgramFolderForTesting(String());
    }
    static QByteArray Save(TzmoReport& Report)
    {
        TMemoryStream stream;
        Report.SaveToStream(&stream);
        // This QByteArray constructor makes its own copy of the bytes, so the result stays valid
        // when the stream is destroyed on return.
        return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    }
    static void Load(TzmoReport& Report, const QByteArray& Bytes)
    {
        TMemoryStream stream;
        stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
        // Writing leaves the position behind the last byte. Without the rewind the report would
        // read from the end and find nothing.
        stream.SetPosition(0);
        Report.LoadFromStream(&stream);
    }
    static QStringList Errors(TzmoReport& Report)
    {
        // Copies the messages into a QStringList, which gtest can compare with an expected list
        // and which can be joined for a failure message.
        QStringList errors;
        for (Integer i = 0; i < Report.Errors()->GetCount(); ++i)
            errors.append(Report.Errors()->GetStrings(i));
        return errors;
    }
    // A report that reports its errors silently.
    static std::unique_ptr<TzmoReport> NewReport(TComponent* Owner = nullptr)
    {
        auto report = std::make_unique<TzmoReport>(Owner);
        // Errors are then only collected, and no box or exception interrupts a load that is meant
        // to fail. Tests of the other modes change this after the call.
        report->GetEngineOptions()->NewSilentMode = simSilent;
        return report;
    }
    static void WriteFile(const String& Name, const QByteArray& Bytes)
    {
        QFile file(Name);
        // ASSERT leaves only this helper, not the test that called it. It also needs a function
        // returning void, which is why nothing is returned here.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
    }
    // A template with a fixed header and the given report attributes and
    // elements, in the writer's own layout.
    static QByteArray Document(const QByteArray& Attributes, const QByteArray& Body)
    {
        // Attributes follow the tag name directly, so a text that isn't empty must start with a
        // space: " A=\"1\"" gives <TzmoReport A="1">. Each line of Body must bring its own CRLF to
        // match what the writer makes.
        return Header + "<TzmoReport" + Attributes + ">\r\n" + Body + "</TzmoReport>\r\n";
    }
};

} // namespace

// A name set on the report stays out of the file, while the collections are written even when they
// are empty.
TEST_F(Template, EmptyReportWritesItsCollectionsAndNoName)
{
    auto report = NewReport();
    report->SetName("Report1");
    const QByteArray bytes = Save(*report);
    EXPECT_TRUE(bytes.startsWith(Header + "<TzmoReport Version=\"4.3\" DotMatrixReport=\"False\""));
    EXPECT_FALSE(bytes.contains("Name=\"Report1\""));
    EXPECT_TRUE(bytes.contains(" PropData=\"" + EmptyPropData + "\"/>\r\n"));
    // The version is fixed: setting 9.9 changes nothing and 4.3 is still returned.
    report->SetVersion("9.9");
    EXPECT_EQ(report->GetVersion(), "4.3");
}

// Saves a report made of many kinds of objects, reads it into a new one and saves that again.
// Equal bytes show that no written property was lost, changed or moved, without a check for each
// of them.
TEST_F(Template, BuiltReportRoundTripsByteForByte)
{
    auto report = NewReport();
    auto* dataPage = new TzmoDataPage(report.get());
    dataPage->SetName("Data");
    auto* page = new TzmoReportPage(report.get());
    page->SetName("Page1");
    page->SetOrientation(poLandscape);
    // A fraction, so that a value cut to a whole number on the way would change the second save.
    page->SetPaperWidth(250.5);
    page->SetColumns(3);
    page->GetHGuides()->Add("12");
    auto* band = new TzmoMasterData(page);
    band->SetName("MasterData1");
    auto* child = new TzmoChild(page);
    child->SetName("Child1");
    // The link is stored as a name and has to lead to the copy's own Child1 after reading, not to
    // this object.
    band->SetChild(child);
    auto* shape = new TzmoShapeView(band);
    shape->SetName("Shape1");
    shape->GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    shape->GetFrame()->SetWidth(2);
    shape->Shape = skEllipse;
    auto* line = new TzmoLineView(band);
    line->SetName("Line1");
    line->GetFrame()->LeftLine()->SetColor(128);
    auto* picture = new TzmoPictureView(band);
    picture->SetName("Picture1");
    picture->GetPicture()->GetBitmap()->SetSize(2, 3);
    auto* data = new TzmoUserDataSet(dataPage);
    data->SetBounds(60, 20, 28, 28);
    data->SetName("Users");
    // Two fields in one text value, so the line break inside an attribute has to survive as well.
    data->GetFields()->SetText("Name\r\nAmount");
    band->SetDataSet(data);
    auto* dialog = new TzmoDialogPage(report.get());
    dialog->SetName("Dialog1");
    // Holds characters outside ASCII, a line break and the characters XML reserves, so both the
    // encoding and the escaping of attribute values are exercised.
    report->GetReportOptions()->GetDescription()->SetText(QStringLiteral("第一\r\nsecond <&>\""));
    // The category entry is named with a leading space, while AddVariable below gets the name
    // without it.
    report->Variables()->Add()->Name = " Category";
    report->Variables()->AddVariable("Category", "A1", "1 + 2");
    report->Variables()->AddVariable("Category", "A2", QStringLiteral("稿"));
    TzmoStyleItem* style = report->Styles()->Add();
    style->SetName("Bold");
    style->Color = 255;

    const QByteArray first = Save(*report);
    auto copy = NewReport();
    Load(*copy, first);
    // Looked at before the bytes, since a message here tells more about a broken load than two
    // long texts that differ.
    EXPECT_EQ(Errors(*copy), QStringList());
    EXPECT_EQ(Save(*copy).toStdString(), first.toStdString());

    // The data page comes first and takes the dataset; links survive.
    EXPECT_TRUE(dynamic_cast<TzmoDataPage*>(copy->Pages(0)));
    // From here on single properties are checked in the copy. The byte comparison alone would not
    // notice a value that is missing from both saves.
    auto* copyBand = dynamic_cast<TzmoMasterData*>(copy->FindObject("MasterData1"));
    ASSERT_TRUE(copyBand);
    EXPECT_EQ(copyBand->GetChild(), copy->FindObject("Child1"));
    // Compared by pointer: the band must hold the very object that the copy finds under that name.
    EXPECT_EQ(copyBand->GetDataSet(), copy->FindObject("Users"));
    EXPECT_EQ(copy->FindObject("Users")->Parent(), copy->Pages(0));
    EXPECT_EQ(copy->Variables()->GetVariable("A2"), Variant(QStringLiteral("稿")));
    // Saved as "Bold" and found as "bold": the search ignores case.
    EXPECT_EQ(copy->Styles()->Find("bold")->Color, 255);
    EXPECT_TRUE(copy->GetEngineOptions()->ConvertNulls);
    auto* copyPicture = static_cast<TzmoPictureView*>(copy->FindObject("Picture1"));
    // The bitmap was 2 wide and 3 high, so a height of 3 shows that the picture itself came back.
    EXPECT_EQ(copyPicture->GetPicture()->GetHeight(), 3);
    EXPECT_TRUE(first.contains("Picture.PropData=\"0444617461"));
}

// The expected text comes from FloatToStr itself, so the test demands agreement with it and not
// one particular notation.
TEST_F(Template, CoordinatesAreWrittenAsFloatToStrWritesThem)
{
    auto report = NewReport();
    auto* page = new TzmoReportPage(report.get());
    page->SetName("Page1");
    auto* memo = new TzmoMemoView(page);
    memo->SetName("Memo1");
    // The values include both zeros, negative numbers, fractions, a very small number and the step
    // from 15 digits (999999999999999) to 16 (1e15). The sum 0.1 + 0.2 adds a value that isn't
    // exact in binary.
    for (const Extended left : {0.0L, 7.0L, -3.0L, 250.5L, -0.25L, 1e-7L, 1e14L, 999999999999999.0L, 1e15L, -1e16L,
                                -0.0L, 0.1L + 0.2L}) {
        memo->SetLeft(left);
        // The memo is written alone, without saving the report around it.
        TzmoXMLSerializer serializer(nullptr);
        const String text = serializer.ObjToXML(memo);
        // The check holds for 0 too, so a zero coordinate must be written and not left out as a
        // default.
        EXPECT_TRUE(text.contains(" Left=\"" + FloatToStr(left) + "\"")) << double(left) << ": " << text.toStdString();
    }
}

// A value may be written in several forms. A boolean is read from "0" as well as from "True", and
// an enumeration from its number, where "2" gives pmJoin, or from its name.
TEST_F(Template, AttributeValueForms)
{
    auto report = NewReport();
    Load(*report, Document(" PrintOptions.Collate=\"0\" PrintOptions.Reverse=\"True\""
                           " PrintOptions.PrintMode=\"2\" PrintOptions.PrintPages=\"ppEven\"",
                           "  <TzmoReportPage Name=\"Page1\" LeftMargin=\" 1 , 25 \" TopMargin=\"1,5\"/>\r\n"));
    EXPECT_EQ(Errors(*report).join('\n').toStdString(), "");
    EXPECT_FALSE(report->GetPrintOptions()->Collate);
    EXPECT_TRUE(report->GetPrintOptions()->Reverse);
    EXPECT_EQ(report->GetPrintOptions()->PrintMode, pmJoin);
    EXPECT_EQ(report->GetPrintOptions()->PrintPages, ppEven);
    auto* page = static_cast<TzmoReportPage*>(report->FindObject("Page1"));
    // The blanks are dropped and the comma is read as the decimal sign: " 1 , 25 " becomes 1.25,
    // and "1,5" in the next check becomes 1.5.
    EXPECT_EQ(page->LeftMargin, 1.25);
    EXPECT_EQ(page->TopMargin, 1.5);
}

// A bad value or an unknown class costs one message, and the reader goes on with the next
// attribute or element.
TEST_F(Template, BadValuesAndClassesAddOneErrorEachAndReadingGoesOn)
{
    auto report = NewReport();
    Load(*report, Document(" PrintOptions.PrintMode=\"pmNothing\" PrintOptions.Copies=\"many\" PrintOptions.Reverse=\"True\"",
                           "  <TzmoReportPage Name=\"Page1\">\r\n"
                           "    <TzmoNoSuchBand Name=\"Lost1\">\r\n"
                           "      <TzmoShapeView Name=\"Lost2\"/>\r\n"
                           "    </TzmoNoSuchBand>\r\n"
                           "    <TzmoXMLSerializer Name=\"Lost3\"/>\r\n"
                           "    <inherited Name=\"Missing\">\r\n"
                           "      <TzmoShapeView Name=\"Lost4\"/>\r\n"
                           "    </inherited>\r\n"
                           "    <TzmoMasterData Name=\"Kept\"/>\r\n"
                           "  </TzmoReportPage>\r\n"));
    const QStringList errors = Errors(*report);
    // The four are PrintMode, Copies, TzmoNoSuchBand and TzmoXMLSerializer. Elements inside a
    // skipped one add no message of their own, nor does an inherited element whose name isn't
    // found.
    ASSERT_EQ(errors.size(), 4) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors.contains("Cannot find class TzmoNoSuchBand"));
    // The class exists in the library, yet as an element of a template it gets the same message as
    // an unknown one.
    EXPECT_TRUE(errors.contains("Cannot find class TzmoXMLSerializer"));
    EXPECT_TRUE(errors.contains("PrintOptions.PrintMode: Invalid value 'pmNothing' of property PrintMode"));
    // Reverse comes after both bad attributes, so its value proves that reading went on within the
    // same element.
    EXPECT_TRUE(report->GetPrintOptions()->Reverse);
    // Kept comes after all the skipped siblings, so their contents were passed over up to the
    // right closing tag.
    EXPECT_TRUE(report->FindObject("Kept"));
    for (const char* lost : {"Lost1", "Lost2", "Lost3", "Lost4", "Missing"})
        EXPECT_FALSE(report->FindObject(lost)) << lost;
}

TEST_F(Template, NumbersAndCountsBeyondTheirLimitsAreErrors)
{
    auto report = NewReport();
    Load(*report, Document(" PrintOptions.Copies=\"2147483647\"",
                           "  <TzmoReportPage Name=\"Page1\" Columns=\"2147483647\" LeftMargin=\"1e300\">\r\n"
                           "    <TzmoMasterData Name=\"Data1\" Columns=\"-1\" Height=\"nan\" RowCount=\"2147483647\">\r\n"
                           "      <TzmoShapeView Name=\"Far\" l=\"2147483000\" t=\"-1e8\" w=\"10000000\"/>\r\n"
                           "    </TzmoMasterData>\r\n"
                           "  </TzmoReportPage>\r\n"));
    const QStringList errors = Errors(*report);
    // The eight are Copies, the Columns, Height and RowCount of Data1, the Columns and LeftMargin
    // of Page1, and l and t of Far. The w of Far lies exactly on the limit and is accepted.
    EXPECT_EQ(errors.size(), 8) << errors.join("|").toStdString();
    EXPECT_TRUE(errors.contains("Page1.Columns: Columns 2147483647 is out of range 0..1000"));
    EXPECT_TRUE(errors.contains("Data1.RowCount: RowCount 2147483647 is out of range 0..1000000"));
    EXPECT_TRUE(errors.contains("PrintOptions.Copies: Copies 2147483647 is out of range 0..32767"));
    // A refused value leaves the property as it was, here at 1.
    EXPECT_EQ(report->GetPrintOptions()->Copies, 1);
    // Each error names the object and the property.
    EXPECT_TRUE(errors.contains("Far.l: '2147483000' is out of range -10000000..10000000"));
    EXPECT_TRUE(errors.contains("Page1.LeftMargin: '1e300' is out of range -10000000..10000000"));
    auto* page = ObjectCast<TzmoReportPage>(report->FindObject("Page1"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetColumns(), 0);
    // Only shows that the huge value did not get in; the margin keeps whatever a new page has.
    EXPECT_LT(page->LeftMargin, 1000);
    TzmoComponent* far = report->FindObject("Far");
    ASSERT_TRUE(far);
    EXPECT_EQ(far->GetLeft(), 0);
    // The limit itself is allowed: 10000000 is taken, while 2147483000 for l is refused and Left
    // stays 0.
    EXPECT_EQ(far->GetWidth(), 10000000);
}

// The elements are never closed. Load does not throw, the one message is collected, and the report
// still has its data page as the first page.
TEST_F(Template, MalformedXmlIsCollectedLikeAnyError)
{
    auto report = NewReport();
    Load(*report, Header + "<TzmoReport><TzmoReportPage Name=\"P\">");
    EXPECT_EQ(Errors(*report), QStringList{"Invalid file format"});
    EXPECT_TRUE(dynamic_cast<TzmoDataPage*>(report->Pages(0)));
}

TEST_F(Template, ReferencesResolveOnlyToTheReportItsOwnerAndRegisteredNames)
{
    TForm form(nullptr);
    form.SetName("Form7");
    auto* onForm = new TzmoUserDataSet(&form);
    onForm->SetName("FormData");
    TForm other(nullptr);
    other.SetName("Other");
    auto* registered = new TzmoUserDataSet(&other);
    registered->SetName("Shared");
    auto* hidden = new TzmoUserDataSet(&other);
    hidden->SetName("Hidden");
    // Hidden lies on the same form but isn't registered, so the registration is the only
    // difference between the two datasets.
    zmoRegisterReferenceTarget(registered);

    // The report is declared after the form that owns it, so it is destroyed first. In the other
    // order the form would free the report before the unique_ptr does.
    auto report = NewReport(&form);
    report->SetName("Report1");
    // B1 names C1 before C1 has been read, so links can only be resolved once the objects exist.
    // B2 and Sub1 name an object that exists but has the wrong type for the property.
    Load(*report, Document("", "  <TzmoReportPage Name=\"Page1\" DataSet=\"FormData\">\r\n"
                               "    <TzmoMasterData Name=\"B1\" DataSet=\"Other.Shared\" Child=\"C1\"/>\r\n"
                               "    <TzmoMasterData Name=\"B2\" DataSet=\"Other.Hidden\" Child=\"B1\"/>\r\n"
                               "    <TzmoChild Name=\"C1\"/>\r\n"
                               "    <TzmoSubreport Name=\"Sub1\" Page=\"B1\"/>\r\n"
                               "  </TzmoReportPage>\r\n"));
    auto* page = static_cast<TzmoReportPage*>(report->FindObject("Page1"));
    EXPECT_EQ(page->GetDataSet(), onForm);
    auto* b1 = static_cast<TzmoDataBand*>(report->FindObject("B1"));
    auto* b2 = static_cast<TzmoDataBand*>(report->FindObject("B2"));
    EXPECT_EQ(b1->GetDataSet(), registered);
    EXPECT_EQ(b1->GetChild(), report->FindObject("C1"));
    EXPECT_EQ(b2->GetDataSet(), nullptr);  // not registered
    EXPECT_EQ(b2->GetChild(), nullptr);    // a data band is no child band
    // B1 is found but is a band, not a page, so the link stays empty.
    EXPECT_EQ(static_cast<TzmoSubreport*>(report->FindObject("Sub1"))->GetPage(), nullptr);

    // Written back: the owner's component by name, another form's by its
    // dotted name.
    const QByteArray bytes = Save(*report);
    EXPECT_TRUE(bytes.contains("DataSet=\"FormData\""));
    EXPECT_TRUE(bytes.contains("DataSet=\"Other.Shared\""));
    // Done while the dataset still exists, because its form frees it at the end of the test.
    zmoUnregisterReferenceTarget(registered);
}

// Part of the options belongs to the report that loads and part to the file. MaxMemSize, Modal and
// IniFile keep the report's own values, while ConvertNulls, DoublePass and OutlineWidth follow the
// template.
TEST_F(Template, LoadingKeepsTheReportsOwnEngineAndPreviewOptions)
{
    auto source = NewReport();
    // Each value set on the source differs from what a new report has, so either outcome can be
    // told apart: 100 would mean taken from the file, 10 means kept.
    source->GetEngineOptions()->MaxMemSize = 100;
    source->GetEngineOptions()->ConvertNulls = false;
    source->GetEngineOptions()->DoublePass = true;
    source->GetPreviewOptions()->OutlineWidth = 300;
    source->GetPreviewOptions()->Modal = false;
    source->IniFile = "saved.ini";
    const QByteArray bytes = Save(*source);

    auto report = NewReport();
    Load(*report, bytes);
    EXPECT_EQ(report->GetEngineOptions()->MaxMemSize, 10);
    EXPECT_FALSE(report->GetEngineOptions()->ConvertNulls);
    EXPECT_TRUE(report->GetEngineOptions()->DoublePass);
    EXPECT_EQ(report->GetPreviewOptions()->OutlineWidth, 300);
    EXPECT_TRUE(report->GetPreviewOptions()->Modal);
    EXPECT_EQ(report->IniFile, "\\Software\\Halvorn");
}

TEST_F(Template, ADataPageIsAddedFirstWithAUniqueName)
{
    auto report = NewReport();
    // The file has no data page, but its report page already uses the name Data. The page that is
    // added becomes DataPage1, and the loaded page keeps its name.
    Load(*report, Document("", "  <TzmoReportPage Name=\"Data\"/>\r\n"));
    ASSERT_EQ(report->PagesCount(), 2);
    EXPECT_TRUE(dynamic_cast<TzmoDataPage*>(report->Pages(0)));
    EXPECT_EQ(report->Pages(0)->GetName(), "DataPage1");
    EXPECT_EQ(report->Pages(1)->GetName(), "Data");

    // Datasets found elsewhere move onto it, in a row.
    auto loose = NewReport();
    Load(*loose, Document("", "  <TzmoReportPage Name=\"Page1\">\r\n"
                              "    <TzmoUserDataSet Name=\"D1\"/>\r\n"
                              "    <TzmoUserDataSet Name=\"D2\"/>\r\n"
                              "  </TzmoReportPage>\r\n"));
    TzmoComponent* d2 = loose->FindObject("D2");
    EXPECT_EQ(d2->Parent(), loose->Pages(0));
    EXPECT_EQ(loose->FindObject("D1")->GetLeft(), 60);
    // Each dataset moves 64 to the right of the one before: D1 lies at 60 and D2 at 60 + 64 = 124.
    EXPECT_EQ(d2->GetLeft(), 124);
    EXPECT_EQ(d2->GetTop(), 20);
}

TEST_F(Template, UnattendedReadingHoldsTheModelLock)
{
    auto report = NewReport();
    report->GetEngineOptions()->Unattended = true;
    // Starts as false, so the test also fails when the handler is never called.
    bool lockedElsewhere = false;
    report->OnLoadTemplate = [&](TzmoReport*, const String&) {
        // The mutex is recursive, so a try on the loading thread would succeed even while it holds
        // the lock. Only another thread can see that it is taken.
        std::thread([&] {
            std::unique_lock<std::recursive_mutex> lock(zmoGlobalLock(), std::try_to_lock);
            lockedElsewhere = !lock.owns_lock();
        }).join();
    };
    // Naming a parent template is what makes the load call OnLoadTemplate. The handler loads
    // nothing; it only uses the moment in the middle of the load.
    Load(*report, Document(" ParentReport=\"parent.zmt\"", ""));
    EXPECT_TRUE(lockedElsewhere);
    auto* dialog = new TzmoDialogPage(report.get());
    // The form of a dialog page made in an unattended report is marked too, here outside any load.
    EXPECT_TRUE(dialog->Form()->LockedAccess);
}

// Follows one stored password through each way a load can go: known already, refused, typed
// correctly, skipped and restored.
TEST_F(Template, PasswordIsStoredAsAHashAndAskedOnce)
{
    zmoPasswordFormClass = TFakePasswordForm::StaticClass();
    // The counter is static and may still hold the questions of an earlier test.
    TFakePasswordForm::Asked = 0;
    TFakePasswordForm::Answer = mrOk;
    auto report = NewReport();
    new TzmoReportPage(report.get());
    report->GetReportOptions()->SetPassword("s3cret");
    const String stored = report->GetReportOptions()->GetPassword();
    // Only the hashed form is kept, so the getter returns the hash and not the text that was set.
    EXPECT_TRUE(stored.startsWith("$argon2"));
    const QByteArray bytes = Save(*report);
    EXPECT_FALSE(bytes.contains("s3cret"));
    EXPECT_FALSE(bytes.contains("i)Yh[j")); // the old shifted form

    // Saved with it: loading again does not ask; the dialog's write-back of
    // the stored form keeps it.
    Load(*report, bytes);
    // The report already holds the password that the file was saved with, so there is nothing to
    // ask.
    EXPECT_EQ(TFakePasswordForm::Asked, 0);
    // A text that is already the stored form is taken over unchanged. Hashing it again would lock
    // the template under a password that nobody knows.
    report->GetReportOptions()->SetPassword(stored);
    EXPECT_EQ(report->GetReportOptions()->GetPassword(), stored);

    // Another report asks; a wrong or cancelled entry clears it.
    for (auto [answer, typed] : {std::pair{mrCancel, "s3cret"}, std::pair{mrOk, "wrong"}}) {
        // The first round cancels although the right text was typed, so the result of the window
        // counts and not its text. The second confirms a wrong text.
        TFakePasswordForm::Answer = answer;
        TFakePasswordForm::Typed = typed;
        auto other = NewReport();
        Load(*other, bytes);
        EXPECT_EQ(other->PagesCount(), 0);
    }
    TFakePasswordForm::Answer = mrOk;
    TFakePasswordForm::Typed = "s3cret";
    // The loop above asked as well, so the count starts again for the two loads that follow.
    TFakePasswordForm::Asked = 0;
    auto other = NewReport();
    Load(*other, bytes);
    // The data page and the saved report page.
    EXPECT_EQ(other->PagesCount(), 2);
    Load(*other, bytes);
    // The second load finds the password remembered from the first, so one question serves both.
    EXPECT_EQ(TFakePasswordForm::Asked, 1);

    // Unattended and Reloading skip the question.
    TFakePasswordForm::Answer = mrCancel;
    // The answer is now a cancel. If the question came up after all, the report would end with no
    // pages instead of two.
    auto unattended = NewReport();
    unattended->GetEngineOptions()->Unattended = true;
    Load(*unattended, bytes);
    EXPECT_EQ(unattended->PagesCount(), 2);
    auto reloading = NewReport();
    reloading->Reloading = true;
    Load(*reloading, bytes);
    EXPECT_EQ(reloading->PagesCount(), 2);

    // Restoring a remembered stored form keeps the same password; an empty
    // text sets none.
    other->GetReportOptions()->SetStoredPassword(stored);
    // Checks that the plain text still opens the restored form, which shows that the hash was not
    // hashed again.
    EXPECT_TRUE(zmoPasswordMatches(other->GetReportOptions()->GetPassword(), "s3cret"));
    other->GetReportOptions()->SetPassword("");
    EXPECT_EQ(other->GetReportOptions()->GetPassword(), "");
}

TEST_F(Template, LegacyShiftedPasswordOpensAndIsSavedHashed)
{
    zmoPasswordFormClass = TFakePasswordForm::StaticClass();
    TFakePasswordForm::Answer = mrOk;
    // The old form lowers each code by 10: a is 97 and becomes 87, which is W, and b is 98 and
    // becomes 88, which is X. The code 5 gives 5 - 10 + 256 = 251.
    TFakePasswordForm::Typed = QString(QChar(5)) + "ab";
    // Each code lowered by 10, modulo 256: code 5 wraps to 251.
    const QByteArray legacy = (QString(QChar(251)) + "WX").toUtf8();
    auto report = NewReport();
    // Such a password still opens the template when its plain text is typed. Right after the load
    // the report holds it hashed, so the next save no longer writes the old form.
    Load(*report, Document(" ReportOptions.Password=\"" + legacy + "\"", "  <TzmoReportPage Name=\"Page1\"/>\r\n"));
    EXPECT_EQ(report->PagesCount(), 2);
    EXPECT_TRUE(zmoPasswordMatches(report->GetReportOptions()->GetPassword(), TFakePasswordForm::Typed));
    EXPECT_TRUE(Save(*report).contains("ReportOptions.Password=\"$argon2"));
}

TEST_F(Template, FailedSavesLeaveReportAndFileWhole)
{
    auto report = NewReport();
    new TzmoReportPage(report.get());
    // The reference for both halves: the report must still save to these bytes after the failed
    // stream, and the file must still hold them after the failed replacement.
    const QByteArray before = Save(*report);
    // A stream that refuses writes.
    class TFullStream : public TMemoryStream {
    public:
        // Reports that nothing was written. The save has to notice the short count and throw,
        // since the stream itself raises nothing.
        Integer Write(const void*, Integer) override { return 0; }
    } full;
    EXPECT_ANY_THROW(report->SaveToStream(&full));
    EXPECT_EQ(Save(*report), before);

    QTemporaryDir dir;
    const String name = dir.filePath("report.zmt");
    report->SaveToFile(name);
    // Changes the report so that a new save would differ from the old file. Without it, a wrongly
    // replaced file would look the same.
    report->ScriptLanguage = "JScript";
    // Forces the failure at the rename, the step that would put the new file in the old one's
    // place.
    SetReplaceFailureForTesting(TReplaceStep::Rename);
    EXPECT_THROW(report->SaveToFile(name), EFCreateError);
    // The setting is global and TearDown doesn't reset it, so it is cleared before anything else
    // saves.
    SetReplaceFailureForTesting(std::nullopt);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(Template, TrustDependsOnWhereTheTemplatesLie)
{
    QTemporaryDir app, elsewhere;
    // Must come before the loads, because TrustedTemplate is worked out from this folder.
    SetProgramFolderForTesting(app.path());
    auto report = NewReport();
    EXPECT_TRUE(report->TrustedTemplate);
    new TzmoReportPage(report.get());
    report->SaveToFile(elsewhere.filePath("t.zmt"));
    report->SaveToFile(app.filePath("t.zmt"));

    EXPECT_TRUE(report->LoadFromFile(elsewhere.filePath("t.zmt")));
    // A new report starts with true, so false here is the work of the load. The next load sets it
    // back, which shows that each one decides anew.
    EXPECT_FALSE(report->TrustedTemplate);
    EXPECT_TRUE(report->LoadFromFile(app.filePath("t.zmt")));
    EXPECT_TRUE(report->TrustedTemplate);

    // A parent that a link inside the folder places outside it.
    ASSERT_TRUE(QFile::link(elsewhere.filePath("t.zmt"), app.filePath("link.zmt")));
    WriteFile(app.filePath("child.zmt"), Document(" ParentReport=\"link.zmt\"", ""));
    // The child lies inside the folder and so does the name of its parent, but the link leads
    // outside. Where the parent really lies decides, and one such parent is enough to clear the
    // flag for the whole report.
    EXPECT_TRUE(report->LoadFromFile(app.filePath("child.zmt")));
    EXPECT_FALSE(report->TrustedTemplate);
    // Reading the parent must not leave its name behind as the name of the report.
    EXPECT_EQ(report->FileName, app.filePath("child.zmt"));
    // A missing file is told by the result and not by an exception.
    EXPECT_FALSE(report->LoadFromFile(app.filePath("none.zmt")));
}

TEST_F(Template, InheritedTemplatesStoreOnlyTheirDifferences)
{
    QTemporaryDir app;
    SetProgramFolderForTesting(app.path());
    auto parent = NewReport();
    auto* page = new TzmoReportPage(parent.get());
    page->SetName("Page1");
    auto* shape = new TzmoShapeView(page);
    shape->SetName("Shape1");
    // Set only in the parent, so the child gets 10 without writing it.
    shape->SetLeft(10);
    // Dates a whole day old: a fresh report's dates (now) never match them,
    // so every copy of the parent carries them and the output does not depend
    // on how fast the test runs.
    parent->GetReportOptions()->CreateDate = parent->GetReportOptions()->LastChange = Now() - 1;
    parent->SaveToFile(app.filePath("parent.zmt"));

    auto child = NewReport();
    // Reads the parent at once, from the program folder, so its objects can be looked up right
    // after.
    child->SetParentReport("parent.zmt");
    ASSERT_TRUE(child->FindObject("Shape1"));
    EXPECT_TRUE(child->FindObject("Shape1")->IsAncestor());
    // The only change to the inherited shape, and so the only attribute beside its name in the
    // saved child.
    child->FindObject("Shape1")->SetTop(33);
    auto* own = new TzmoShapeView(child->FindObject("Page1"));
    own->SetName("Own1");
    const QByteArray bytes = Save(*child);
    EXPECT_TRUE(bytes.contains("<inherited Name=\"Shape1\" Top=\"33\"/>")) << bytes.constData();
    // An object of the child's own is written with its class name, since the parent has nothing to
    // compare it with.
    EXPECT_TRUE(bytes.contains("<TzmoShapeView Name=\"Own1\""));
    EXPECT_FALSE(bytes.contains("Left=\"10\""));

    auto reloaded = NewReport();
    Load(*reloaded, bytes);
    EXPECT_EQ(Errors(*reloaded), QStringList());
    // Left comes from the parent's file and Top from the child's, so the two layers were put
    // together.
    EXPECT_EQ(reloaded->FindObject("Shape1")->GetLeft(), 10);
    EXPECT_EQ(reloaded->FindObject("Shape1")->GetTop(), 33);
    EXPECT_TRUE(reloaded->FindObject("Own1"));
    // Saving what was just read gives the same differences again; nothing inherited slips into the
    // child's file.
    EXPECT_EQ(Save(*reloaded), bytes);

    // A missing parent only records its name.
    auto orphan = NewReport();
    Load(*orphan, Document(" ParentReport=\"gone.zmt\"", ""));
    EXPECT_EQ(orphan->GetParentReport(), "gone.zmt");
    EXPECT_FALSE(orphan->FindObject("Shape1"));
}

// A reference the child cleared over its parent's is written as "nil" and
// stays cleared when the child is read again; one it keeps comes back.
TEST_F(Template, AReferenceClearedOverTheParentsStaysCleared)
{
    QTemporaryDir app;
    SetProgramFolderForTesting(app.path());
    auto parent = NewReport();
    auto* page = new TzmoReportPage(parent.get());
    page->SetName("Page1");
    // Two equal pairs: the child clears the link of the first and leaves the second alone, so one
    // load shows both outcomes.
    for (const char* name : {"Master1", "Master2"}) {
        auto* master = new TzmoMasterData(page);
        master->SetName(name);
        auto* child = new TzmoChild(page);
        child->SetName(QString::fromLatin1(name) + "Child");
        master->SetChild(child);
    }
    // A day old, as above: the output does not depend on how fast the test runs.
    parent->GetReportOptions()->CreateDate = parent->GetReportOptions()->LastChange = Now() - 1;
    parent->SaveToFile(app.filePath("parent.zmt"));

    auto child = NewReport();
    child->SetParentReport("parent.zmt");
    static_cast<TzmoBand*>(child->FindObject("Master1"))->SetChild(nullptr);
    const QByteArray bytes = Save(*child);
    // An attribute left out means "as in the parent", so a cleared link needs a written value of
    // its own. Without "nil" the parent's link would return at the next load.
    EXPECT_TRUE(bytes.contains("<inherited Name=\"Master1\" Child=\"nil\"/>")) << bytes.constData();

    auto reloaded = NewReport();
    Load(*reloaded, bytes);
    EXPECT_EQ(Errors(*reloaded), QStringList());
    EXPECT_EQ(static_cast<TzmoBand*>(reloaded->FindObject("Master1"))->GetChild(), nullptr);
    EXPECT_EQ(static_cast<TzmoBand*>(reloaded->FindObject("Master2"))->GetChild(), reloaded->FindObject("Master2Child"));
    // The cleared link must count as a difference again, or the second save would lose it.
    EXPECT_EQ(Save(*reloaded), bytes);
}

// A parent template read by its child's load asks its own password and
// shows its own errors when it is read; refused, it leaves the child closed.
TEST_F(Template, AChildReadsItsProtectedParentAsAnyLoadReadsATemplate)
{
    QTemporaryDir app;
    SetProgramFolderForTesting(app.path());
    zmoPasswordFormClass = TFakePasswordForm::StaticClass();
    // This report only serves to turn the plain password into its stored form, for a parent file
    // written by hand.
    auto hashing = NewReport();
    hashing->GetReportOptions()->SetPassword("s3cret");
    const QByteArray hash = hashing->GetReportOptions()->GetPassword().toUtf8();
    // The parent has a bad value and the child an unknown class, so each message can be traced to
    // the file it comes from.
    WriteFile(app.filePath("parent.zmt"),
              Document(" ReportOptions.Password=\"" + hash + "\" PrintOptions.PrintMode=\"pmNothing\"",
                       "  <TzmoReportPage Name=\"Page1\">\r\n"
                       "    <TzmoShapeView Name=\"Logo\"/>\r\n"
                       "  </TzmoReportPage>\r\n"));
    WriteFile(app.filePath("child.zmt"),
              Document(" ParentReport=\"parent.zmt\"", "  <TzmoNoSuchBand Name=\"Lost1\"/>\r\n"));
    const String parentError = "PrintOptions.PrintMode: Invalid value 'pmNothing' of property PrintMode";
    const String childError = "Cannot find class TzmoNoSuchBand";
    QStringList shown;
    // Stands in for the message box: it notes the text and answers at once, so nothing waits for a
    // user.
    SetMessageBoxHook([&](const TMessageBoxInfo& info) {
        shown << info.Text;
        return IDOK;
    });
    const struct {
        Integer Answer;
        bool Opens;
    } cases[] = {{mrOk, true}, {mrCancel, false}};
    for (const auto& c : cases) {
        TFakePasswordForm::Asked = 0;
        TFakePasswordForm::Answer = c.Answer;
        TFakePasswordForm::Typed = "s3cret";
        shown.clear();
        auto child = NewReport();
        // Replaces the silent mode of NewReport, as the boxes have to reach the hook to show when
        // each message appears.
        child->GetEngineOptions()->NewSilentMode = simMessageBoxes;
        child->LoadFromFile(app.filePath("child.zmt"));
        EXPECT_EQ(TFakePasswordForm::Asked, 1) << "the parent's password, once";
        EXPECT_EQ(child->FindObject("Logo") != nullptr, c.Opens);
        // With the password refused the load stops before either error is shown: no page, no box,
        // not even for the unknown class in the child's own file.
        if (!c.Opens) {
            EXPECT_EQ(child->PagesCount(), 0);
            EXPECT_EQ(shown, QStringList());
            continue;
        }
        EXPECT_TRUE(child->FindObject("Logo")->IsAncestor());
        ASSERT_EQ(shown.size(), 2) << shown.join("|").toStdString();
        EXPECT_TRUE(shown[0].contains(parentError) && !shown[0].contains(childError)) << "the parent's, as it is read";
        EXPECT_TRUE(shown[1].contains(childError) && !shown[1].contains(parentError)) << "then the child's own";
        // The collected list has the child's message first, the reverse of the order in which the
        // boxes came.
        EXPECT_EQ(Errors(*child), (QStringList{childError, parentError}));
    }

    // Inheriting from the protected template asks its password too; refused,
    // the report stays as it was.
    for (const auto& c : cases) {
        TFakePasswordForm::Asked = 0;
        TFakePasswordForm::Answer = c.Answer;
        auto report = NewReport();
        auto* page = new TzmoReportPage(report.get());
        page->SetName("Page2");
        (new TzmoShapeView(page))->SetName("Mine");
        EXPECT_EQ(report->InheritFromTemplate(app.filePath("parent.zmt")), c.Opens);
        EXPECT_EQ(TFakePasswordForm::Asked, 1);
        // The full path was passed, but the report keeps the name relative to the program folder,
        // as a ParentReport attribute would hold it.
        EXPECT_EQ(report->GetParentReport(), c.Opens ? "parent.zmt" : "");
        EXPECT_EQ(report->FindObject("Logo") != nullptr, c.Opens);
        // Holds in both rounds: the report's own object survives a merge as well as a refusal.
        EXPECT_TRUE(report->FindObject("Mine"));
    }
    // The hook refers to the local list, so it is taken off while the list still exists.
    SetMessageBoxHook(nullptr);
}

TEST_F(Template, ParentNamesAreConfinedAndCyclesStop)
{
    QTemporaryDir app;
    SetProgramFolderForTesting(app.path());
    WriteFile(app.filePath("self.zmt"), Document(" ParentReport=\"self.zmt\"", ""));
    WriteFile(app.filePath("a.zmt"), Document(" ParentReport=\"b.zmt\"", ""));
    WriteFile(app.filePath("b.zmt"), Document(" ParentReport=\"a.zmt\"", ""));
    // The shortest circle, a file that names itself, and one of two files, where a leads to b and
    // b back to a. Each ends with a single error and not with endless reading.
    for (const char* name : {"self.zmt", "a.zmt"}) {
        auto report = NewReport();
        report->LoadFromFile(app.filePath(name));
        const QStringList errors = Errors(*report);
        ASSERT_EQ(errors.size(), 1) << name;
        EXPECT_TRUE(errors[0].startsWith("Circular parent template: ")) << name;
    }
    // The first name is refused for being a full path, although the file exists inside the folder.
    // In the third, sub/.. cancels out and the second .. leads above the folder, so looking only
    // at the start of a name would not be enough.
    for (const String& name : {app.filePath("a.zmt"), String("../a.zmt"), String("sub/../../a.zmt")}) {
        auto report = NewReport();
        report->SetParentReport(name);
        EXPECT_EQ(Errors(*report), QStringList{"Parent template not allowed: " + name});
        EXPECT_EQ(report->ParentReportObject(), nullptr);
    }

    QTemporaryDir elsewhere;
    WriteFile(elsewhere.filePath("outside.zmt"), Document("", ""));
    auto report = NewReport();
    // InheritFromTemplate does take a full path, but the file has to lie in the program folder.
    // When it doesn't, the result is false and no parent name is set.
    EXPECT_FALSE(report->InheritFromTemplate(elsewhere.filePath("outside.zmt")));
    EXPECT_EQ(report->GetParentReport(), "");
}

TEST_F(Template, InheritFromTemplateMergesTheOldReport)
{
    QTemporaryDir app;
    SetProgramFolderForTesting(app.path());
    auto base = NewReport();
    auto* basePage = new TzmoReportPage(base.get());
    basePage->SetName("Page1");
    (new TzmoShapeView(basePage))->SetName("Logo");
    // The language and the text of the script differ from the report's, so it is visible whose
    // script remains.
    base->ScriptLanguage = "JScript";
    base->GetScriptText()->SetText("var y = 2;");
    base->SaveToFile(app.filePath("base.zmt"));

    auto report = NewReport();
    auto* page = new TzmoReportPage(report.get());
    // The same name as the template's page, so the two pages meet in the merge.
    page->SetName("Page1");
    auto* mine = new TzmoShapeView(page);
    mine->SetName("Mine");
    mine->SetLeft(77);
    report->GetScriptText()->SetText("begin\r\n  x := 1;\r\nend.");
    EXPECT_TRUE(report->InheritFromTemplate(app.filePath("base.zmt")));
    EXPECT_EQ(report->GetParentReport(), "base.zmt");
    EXPECT_TRUE(report->FindObject("Logo")->IsAncestor());
    ASSERT_TRUE(report->FindObject("Mine"));
    EXPECT_EQ(report->FindObject("Mine")->GetLeft(), 77);
    // What the report brought along stays its own. Only objects that come from the template count
    // as inherited.
    EXPECT_FALSE(report->FindObject("Mine")->IsAncestor());
    // The report's script is replaced and not joined to the template's. The line break at the end
    // comes from reading the text back line by line.
    EXPECT_EQ(report->GetScriptText()->GetText(), "var y = 2;\r\n") << "the template's script";
    EXPECT_EQ(report->ScriptLanguage, "JScript");
}

// The links between the old report's own objects hold after the merge,
// also to an object a name clash made anew under another name; with the
// duplicates dropped they go to the template's object of that name.
TEST_F(Template, InheritFromTemplateKeepsTheOldReportsLinks)
{
    QTemporaryDir app;
    SetProgramFolderForTesting(app.path());
    RegisterClass(TFakeInheritErrorForm::StaticClass());
    // The merge finds a second Child1 and asks through this class what to do with it.
    zmoInheritErrorFormClass = TFakeInheritErrorForm::StaticClass();
    auto base = NewReport();
    auto* basePage = new TzmoReportPage(base.get());
    basePage->SetName("Page1");
    (new TzmoChild(basePage))->SetName("Child1");
    base->SaveToFile(app.filePath("base.zmt"));

    for (const bool dropDuplicates : {false, true}) {
        SCOPED_TRACE(dropDuplicates ? "duplicates dropped" : "duplicates kept");
        // Set before the merge, because the window is asked during it.
        TFakeInheritErrorForm::Delete = dropDuplicates;
        auto report = NewReport();
        auto* page = new TzmoReportPage(report.get());
        page->SetName("Page1");
        auto* rows = new TzmoUserDataSet(report.get());
        rows->SetName("Rows");
        report->DataSets()->Add(rows);
        report->SetDataSet(rows);
        auto* master = new TzmoMasterData(page);
        master->SetName("Master1");
        master->SetDataSet(rows);
        auto* child = new TzmoChild(page);
        // The same name as the template's child band, which makes the clash. The master's link to
        // it is the one whose target depends on the answer.
        child->SetName("Child1");
        master->SetChild(child);
        auto* first = new TzmoMemoView(master);
        first->SetName("Memo1");
        auto* second = new TzmoMemoView(master);
        second->SetName("Memo2");
        first->SetFlowTo(second);
        auto* detailPage = new TzmoReportPage(report.get());
        detailPage->SetName("Page2");
        auto* subreport = new TzmoSubreport(master);
        subreport->SetName("Subreport1");
        subreport->SetPage(detailPage);

        ASSERT_TRUE(report->InheritFromTemplate(app.filePath("base.zmt")));
        // All objects are looked up again by name. The pointers from before the merge are not used
        // after it, since the merge makes objects anew.
        auto* merged = static_cast<TzmoMasterData*>(report->FindObject("Master1"));
        auto* mergedRows = static_cast<TzmoDataSet*>(report->FindObject("Rows"));
        ASSERT_TRUE(merged && mergedRows);
        EXPECT_EQ(merged->GetDataSet(), mergedRows);
        EXPECT_EQ(report->GetDataSet(), mergedRows);
        // The dataset list must neither lose its entry nor gain a second one.
        ASSERT_EQ(report->DataSets()->GetCount(), 1);
        EXPECT_EQ(report->DataSets()->Items(0)->GetDataSet(), mergedRows);
        EXPECT_EQ(static_cast<TzmoCustomMemoView*>(report->FindObject("Memo1"))->GetFlowTo(), report->FindObject("Memo2"));
        EXPECT_EQ(static_cast<TzmoSubreport*>(report->FindObject("Subreport1"))->GetPage(), report->FindObject("Page2"));
        TzmoChild* linked = merged->GetChild();
        ASSERT_TRUE(linked);
        EXPECT_EQ(linked->IsAncestor(), dropDuplicates) << linked->GetName().toStdString();
        // Child1 is the template's object in both rounds. With duplicates dropped the master links
        // to it; with duplicates kept the master links to the report's own child, which now has
        // another name.
        EXPECT_EQ(linked == report->FindObject("Child1"), dropDuplicates);
    }
}

TEST_F(Template, AssignCopiesPropertiesAndAssignAllTheSubtree)
{
    auto report = NewReport();
    auto* page = new TzmoReportPage(report.get());
    page->SetName("Page1");
    page->LeftMargin = 12;
    (new TzmoShapeView(page))->SetName("Shape1");
    auto* copy = new TzmoReportPage(report.get());
    // Copies the properties of the page alone: the margin arrives, but the shape on it doesn't.
    copy->Assign(page);
    EXPECT_EQ(copy->LeftMargin, 12);
    EXPECT_EQ(copy->ObjectCount(), 0);

    auto whole = NewReport();
    whole->AssignAll(report.get());
    EXPECT_TRUE(whole->FindObject("Shape1"));
    EXPECT_EQ(static_cast<TzmoReportPage*>(whole->FindObject("Page1"))->LeftMargin, 12);

    auto* shape = static_cast<TzmoShapeView*>(report->FindObject("Shape1"));
    shape->SetLeft(3);
    // With nothing to compare against, every property counts as different, so even Top="0" is
    // written. The result is the bare attribute text, without the end of an element.
    const String full = shape->FullDiff(nullptr);
    EXPECT_TRUE(full.startsWith("Left=\"3\" Top=\"0\"")) << full.toStdString();
    EXPECT_FALSE(full.endsWith("/>"));
}

TEST_F(Template, ShowReportErrorByTheSilentMode)
{
    auto report = NewReport();
    // In silent mode the call returns normally; an exception here would end the test.
    ShowReportError(report.get(), "quiet");
    report->GetEngineOptions()->NewSilentMode = simReThrow;
    EXPECT_THROW(ShowReportError(report.get(), "raised"), Exception);
    report->GetEngineOptions()->NewSilentMode = simMessageBoxes;
    String shown;
    SetMessageBoxHook([&](const TMessageBoxInfo& info) {
        shown = info.Text;
        return IDOK;
    });
    ShowReportError(report.get(), "boxed");
    // Taken off before the check, while the local text that the hook writes to still exists.
    SetMessageBoxHook(nullptr);
    EXPECT_EQ(shown, "boxed");
}

// An object made from a class string read once is the object that reading
// the string each time makes: the same stored text, the same references
// and the same messages for bad values, with the object's own differences
// read after it. One prototype makes the objects of all differences in
// turn, so names it met before are set again with other values.
TEST_F(Template, APrototypeMakesWhatItsClassStringMakes)
{
    auto report = NewReport();
    auto* page = new TzmoReportPage(report.get());
    page->SetName("Page1");
    auto* band = new TzmoMasterData(page);
    band->SetName("MasterData1");
    auto* child = new TzmoChild(page);
    child->SetName("Child1");
    // Gives the band's class string a reference, so making an object from it also has to resolve a
    // name.
    band->SetChild(child);
    auto* memo = new TzmoMemoView(band);
    memo->SetName("Memo1");
    memo->SetBounds(3.5, 5, 196.25, 18.9);
    memo->GetFont()->SetStyle(TFontStyles{fsBold});
    memo->HAlign = haRight;
    memo->GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftTop});
    memo->SetText(QStringLiteral("第一\r\nsecond <&>\""));
    auto* shape = new TzmoShapeView(band);
    shape->Shape = skEllipse;

    TzmoXMLSerializer writer(nullptr);
    // Gives the serializer the report in which the names of references are looked up.
    writer.Root = report.get();
    // Two values that cannot be read, one good value between them and an unknown property. It is
    // appended to other attributes, so it starts with a space.
    const String bad = QStringLiteral(" HAlign=\"haNothing\" Font.Size=\"big\" Frame.Width=\"2\" Nothing=\"1\"");
    // The last text has the bad values in the class string itself. They are met once when the
    // prototype is read, yet their messages must appear for each object made from it.
    const String classTexts[] = {writer.ObjToClassStr(band), writer.ObjToClassStr(memo), writer.ObjToClassStr(shape),
                                 writer.ObjToClassStr(memo) + bad};
    // The order matters, as one prototype goes through all four. HAlign is set by name, then
    // badly, then by number, and Font.Size fails before it is given a good value, so anything left
    // over from an earlier round would show.
    const String differences[] = {String(),
                                  QStringLiteral(" l=\"7\" u=\"第三\" Font.Style=\"0\" HAlign=\"haCenter\""), bad,
                                  QStringLiteral(" u=\"第四\" Font.Size=\"12\" HAlign=\"2\" Frame.Width=\"1.5\"")};
    for (const String& classText : classTexts) {
        // Read once for each class string, outside the inner loop. Four class strings with four
        // differences make 16 comparisons.
        const std::unique_ptr<TzmoClassPrototype> prototype = writer.ReadClassPrototype(classText);
        for (const String& difference : differences) {
            SCOPED_TRACE((classText + difference).toStdString());
            // A new serializer on each side in every round, so the two error lists hold the
            // messages of this one object only.
            TzmoXMLSerializer byText(nullptr);
            byText.Root = report.get();
            // The slow way serves as the measure: class string and differences are read as one
            // text, with the differences last.
            auto* expected = dynamic_cast<TzmoComponent*>(byText.ObjFromClassStr(page, classText + difference));
            TzmoXMLSerializer byPrototype(nullptr);
            byPrototype.Root = report.get();
            TzmoComponent* made = byPrototype.ObjFromPrototype(page, *prototype, difference);
            ASSERT_TRUE(expected && made);
            EXPECT_EQ(made->ClassType(), expected->ClassType());
            // Both objects are written out by the same writer, so any stored property that differs
            // shows up as different text.
            EXPECT_EQ(writer.ObjToClassStr(made).toStdString(), writer.ObjToClassStr(expected).toStdString());
            EXPECT_EQ(byPrototype.Errors()->GetText().toStdString(), byText.Errors()->GetText().toStdString());
            if (auto* madeBand = dynamic_cast<TzmoMasterData*>(made))
                EXPECT_EQ(madeBand->GetChild(), child);
        }
    }
    // Here an unknown class throws at once, unlike in a template, where it is collected as an
    // error and reading goes on.
    EXPECT_THROW(writer.ReadClassPrototype(QStringLiteral("TzmoNoSuchView l=\"1\"")), EClassNotFound);
}
