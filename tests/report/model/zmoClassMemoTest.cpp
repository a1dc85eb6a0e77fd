/*
 * Checks how a memo turns its template text into output and how that output is measured, drawn,
 * split and stored. The fixture sets up a report with a page, a band and one memo, and its helper
 * Output takes a text through the steps for one record, while Draw records the text calls made on
 * a bitmap. Variables set on the report feed the expressions. Tests that need the state left after
 * a single step call the memo's methods directly instead of using Output. The last test works
 * without the fixture and looks up class names in the registry.
 */
#include "fakes/ReportFakes.h"

#include "GuiDriver.h"
#include "Math.h"
#include "kv_iinterpreter.h"
#include "zmoClass.h"
#include "zmoReportLibrary.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A memo's text reads back with a line break after its last line, so abc comes back as abc and CR
// LF. This removes one such break, and a text without one is returned as it is.
String WithoutFinalBreak(const String& Text)
{
    return Text.endsWith(QStringLiteral("\r\n")) ? Text.left(Text.size() - 2) : Text;
}

// A dataset of one record whose fields the test sets.
class TFieldsDataSet : public TzmoDataSet {
    T_CLASS(TFieldsDataSet, TzmoDataSet)
public:
    using TzmoDataSet::TzmoDataSet;
    // The map's at throws for a field that was never set, so a test has to fill Values before the
    // memo asks for its data.
    Variant Value(const String& FieldName) override { return Values.at(FieldName); }
    String DisplayText(const String& FieldName) override { return VarToStr(Values.at(FieldName)); }
    std::map<String, Variant> Values;
};

// A report with a page, a band and a memo Memo1 on it (10, 10, 100 x 40).
class MemoView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script and report libraries are initialised before the first report object is
        // created.
        kvscriptInitialization();
        InitializeReportLibrary();
        Report = std::make_unique<TzmoReport>(nullptr);
        Report->GetEngineOptions()->NewSilentMode = simSilent;
        // Page, band and memo are each created on the object above them. The fixture keeps plain
        // pointers and deletes none of them itself.
        Page = new TzmoReportPage(Report.get());
        Page->SetName("Page1");
        Band = new TzmoMasterData(Page);
        Band->SetName("MasterData1");
        Memo = new TzmoMemoView(Band);
        Memo->SetName("Memo1");
        Memo->SetBounds(10, 10, 100, 40);
        Canvas.SetSize(300, 300);
    }
    // The memo's output for one record, as the engine asks for it, without
    // the final line break.
    String Output(const String& Text)
    {
        Memo->SetText(Text);
        // The order is part of the contract: BeforePrint comes ahead of GetData, which replaces
        // the template text with the output, and AfterPrint brings the template back.
        Memo->BeforePrint();
        Memo->GetData();
        // Must be read before AfterPrint, after which the memo holds its template text again.
        String shown = WithoutFinalBreak(Memo->GetText());
        Memo->AfterPrint();
        return shown;
    }
    // Draws the memo as it stands, without fetching data, and returns the text runs alone. Tests
    // interested in lines or rectangles create a recorder of their own.
    std::vector<TGdiCall> Draw()
    {
        TGdiCallRecorder recorder;
        Memo->Draw(Canvas.GetCanvas(), 1, 1, 0, 0);
        return recorder.Of(TGdiCall::TextRun);
    }

    // Members are destroyed in reverse order, so the driver and the services, declared first,
    // outlive the report and its objects.
    TGuiDriver Driver;
    TFakeServices Services;
    std::unique_ptr<TzmoReport> Report;
    TzmoReportPage* Page = nullptr;
    TzmoMasterData* Band = nullptr;
    TzmoMemoView* Memo = nullptr;
    TBitmap Canvas;
};

TEST_F(MemoView, Defaults)
{
    EXPECT_TRUE(Memo->AllowExpressions);
    EXPECT_TRUE(Memo->WordWrap);
    EXPECT_EQ(Memo->ExpressionDelimiters, QStringLiteral("[,]"));
    EXPECT_DOUBLE_EQ(double(Memo->GapX), 2);
    EXPECT_DOUBLE_EQ(double(Memo->LineSpacing), 2);
    EXPECT_TRUE(Memo->GetParentFont());
    EXPECT_TRUE(VarIsNull(Memo->PrevOutputValue));
    EXPECT_EQ(Memo->GetHighlight()->GetFont()->GetColor(), clRed);
    EXPECT_EQ(Memo->GetHighlight()->GetColor(), clTransparent);
    EXPECT_FALSE(Memo->ObjectStyle.Contains(csoAliasByClass));
    // A full turn is taken off, 450 - 360 = 90, while a negative angle keeps its sign.
    Memo->SetRotation(450);
    EXPECT_EQ(Memo->GetRotation(), 90);
    Memo->SetRotation(-90);
    EXPECT_EQ(Memo->GetRotation(), -90);
}

// Runs a table of values through FormatValue. Whatever the pattern, the call must give text and
// not fail: a value that does not suit its pattern comes back as plain text, and Null as an empty
// text.
TEST_F(MemoView, FormatValue)
{
    const TDateTime date = EncodeDate(2026, 12, 13);
    const struct {
        TzmoFormatKind Kind;
        // For fkBoolean the pattern holds the texts for true and false, separated by a comma.
        const char16_t* Pattern;
        // An empty separator leaves the usual one in place; a comma turns 12.50 into 12,50.
        const char16_t* Separator;
        Variant Value;
        const char16_t* Expected;
    } cases[] = {
        {fkText, u"", u"", Variant(12.5), u"12.5"},
        {fkNumeric, u"#,##0.00", u"", Variant(1234.5), u"1,234.50"},
        {fkNumeric, u"%d", u"", Variant(42), u"42"},
        {fkNumeric, u"%2.2f", u"", Variant(12.5), u"12.50"},
        {fkNumeric, u"%2.2f", u",", Variant(12.5), u"12,50"},
        {fkDateTime, u"yyyy-mm-dd", u"", VarFromDateTime(date), u"2026-12-13"},
        {fkBoolean, u"是,否", u"", Variant(true), u"是"},
        {fkBoolean, u"是,否", u"", Variant(false), u"否"},
        // A pattern that does not fit the value gives the value as text.
        {fkNumeric, u"%s", u"", Variant(12.5), u"12.5"},
        {fkNumeric, u"%d", u"", Variant(QStringLiteral("abc")), u"abc"},
        {fkDateTime, u"yyyy", u"", Variant(QStringLiteral("现金")), u"现金"},
        {fkNumeric, u"%d", u"", Null(), u""},
        // So does a width or precision longer than any value may be.
        {fkNumeric, u"%2000000000d", u"", Variant(42), u"42"},
        {fkNumeric, u"%.2000000000f", u"", Variant(2.5), u"2.5"},
    };
    for (const auto& c : cases) {
        // A new format for each case, so that no setting carries over from the case before.
        TzmoFormat format;
        format.Kind = c.Kind;
        format.FormatStr = QString::fromUtf16(c.Pattern);
        format.DecimalSeparator = QString::fromUtf16(c.Separator);
        EXPECT_EQ(Memo->FormatValue(c.Value, &format), QString::fromUtf16(c.Expected))
            << QString::fromUtf16(c.Pattern).toStdString();
    }
}

// Expands expressions in running text. A format can follow the expression after a # sign, with N
// in front of a numeric pattern, and applies to that expression alone, so two formats can stand in
// one text.
TEST_F(MemoView, ExpressionsAndInlineFormats)
{
    Report->Variables()->SetVariable("Sum", 12.5);
    Report->Variables()->SetVariable("Zero", 0);
    Report->Variables()->SetVariable(QStringLiteral("金额"), 1234.5);
    EXPECT_EQ(Output("Total: [Sum]"), "Total: 12.5");
    // The same text again gives the value of this record.
    Report->Variables()->SetVariable("Sum", 7);
    EXPECT_EQ(Output("Total: [Sum]"), "Total: 7");
    Report->Variables()->SetVariable("Sum", 12.5);
    // "N#,##0.00" becomes "#.##0.00" with "." as the decimal separator.
    EXPECT_EQ(Output("[Sum #N%2.2f] [Sum #N#,##0.00]"), "12.50 " + FormatFloat("#.##0.00", 12.5));
    EXPECT_EQ(Output(QStringLiteral("合计：[金额 #N#,##0.00] 元")),
              QStringLiteral("合计：") + FormatFloat("#.##0.00", 1234.5) + QStringLiteral(" 元"));
    Memo->HideZeros = true;
    // The zero disappears but the text around it stays, because the setting acts on the value of
    // the expression and not on the whole memo.
    EXPECT_EQ(Output("Total: [Zero]"), "Total: ");
    Memo->HideZeros = false;
    // Unmatched delimiters stay as they stand; what follows still expands.
    EXPECT_EQ(Output("a [b"), "a [b");
    EXPECT_EQ(Output("a [ b [Sum]"), "a [ b 12.5");
    // One string holds both delimiters, separated by a comma. Once they are changed, square
    // brackets are ordinary text, and the reverse holds after changing back.
    Memo->ExpressionDelimiters = "<%,%>";
    EXPECT_EQ(Output("<%Sum%> [Sum]"), "12.5 [Sum]");
    Memo->ExpressionDelimiters = "[,]";
    EXPECT_EQ(Output("<%Sum%> [Sum]"), "<%Sum%> 12.5");
    Memo->AllowExpressions = false;
    EXPECT_EQ(Output("Total: [Sum]"), "Total: [Sum]");
    // The template text is back after each record.
    EXPECT_EQ(Memo->GetText(), "Total: [Sum]\r\n");
}

// Brackets inside quoted text do not end the expression; Chinese text
// around and inside an expression is kept.
TEST_F(MemoView, QuotedBracketsAndChineseText)
{
    // The expression calls a function, so the script is prepared first; the tests above that
    // merely read variables do without this step.
    ASSERT_TRUE(Report->PrepareScript()) << Report->Errors()->GetText().toStdString();
    try {
        // The first closing bracket stands inside the quoted text. Ending the expression there
        // would cut the call in half. As 2 > 1 holds, the first text is the result, with its own
        // brackets kept.
        EXPECT_EQ(Output(QStringLiteral("合计：[IIF(2 > 1, '[大额]', '小额')]。")), QStringLiteral("合计：[大额]。"));
    } catch (const Exception& e) {
        FAIL() << e.Message().toStdString();
    }
}

// Macros ending in # pass through GetData untouched and are filled in later by ExpandPageMacros,
// from the TotalPages and CopyNo stored in the memo.
TEST_F(MemoView, PageMacros)
{
    EXPECT_EQ(Output("[TotalPages#] of [TotalPages#]"), "[TotalPages#] of [TotalPages#]");
    Memo->SetText(QStringLiteral("共[TotalPages#]页 [TotalPages#] [CopyName#]"));
    Memo->TotalPages = 7;
    Memo->CopyNo = 1;
    zmoGlobalVariables()->SetVariable("CopyName1", QStringLiteral("副本"));
    Memo->ExpandPageMacros();
    // One call replaces the first page total and leaves the second. The copy name comes from the
    // global variable whose name is CopyName followed by CopyNo, here CopyName1.
    EXPECT_EQ(Memo->GetText(), QStringLiteral("共7页 [TotalPages#] 副本\r\n"));
    // Global variables do not belong to the fixture's report, so the test removes its own. The
    // next lines then show that a missing copy name expands to nothing.
    zmoGlobalVariables()->DeleteVariable("CopyName1");
    Memo->SetText("[CopyName#]");
    Memo->ExpandPageMacros();
    EXPECT_EQ(Memo->GetText(), "\r\n");
    Memo->SetText("[TotalPages] pages");
    EXPECT_EQ(Memo->GetComponentText(), "7 pages\r\n");
}

// A value equal to the previous one is left blank, so A, A, B shows A, nothing, B. After
// ResetLastValue the same B is shown once more.
TEST_F(MemoView, SuppressRepeated)
{
    Memo->SuppressRepeated = true;
    QStringList shown;
    for (const char* text : {"A", "A", "B"})
        shown << Output(text);
    Memo->ResetLastValue();
    shown << Output("B");
    EXPECT_EQ(shown, (QStringList{"A", "", "B", "B"}));
}

TEST_F(MemoView, DataBoundMemoHidesNumericZeros)
{
    TFieldsDataSet data(nullptr);
    data.SetUserName("Data");
    Memo->SetDataSet(&data);
    Memo->SetDataField("Amount");
    Memo->HideZeros = true;
    data.Values["Amount"] = 0;
    // With a data field set, the field supplies the output and the text x plays no part. A numeric
    // 0 is hidden, whereas the string 0 in the next case is not a number and stays.
    EXPECT_EQ(Output("x"), "");
    data.Values["Amount"] = QStringLiteral("0");
    EXPECT_EQ(Output("x"), "0");
    Memo->GetDisplayFormat()->Kind = fkNumeric;
    Memo->GetDisplayFormat()->FormatStr = "#,##0.00";
    data.Values["Amount"] = 1234.5;
    EXPECT_EQ(Output("x"), "1,234.50");
    // The format affects the text alone; Value keeps the number as the field delivered it.
    EXPECT_EQ(Memo->Value, Variant(1234.5));
    // The dataset is a local that is destroyed before the fixture's report, so the memo must let
    // go of it here.
    Memo->SetDataSet(nullptr);
}

TEST_F(MemoView, HeightsAndWidths)
{
    EXPECT_EQ(Memo->CalcHeight(), Round(Memo->VertGaps())); // empty
    Memo->SetText(QStringLiteral("现金日记帐"));
    const Extended one = Memo->CalcHeight();
    Memo->SetText(QStringLiteral("现金日记帐\r\n现金日记帐"));
    const Extended two = Memo->CalcHeight();
    // A second line adds the font height plus the line spacing of 2. At size 10 the whole-number
    // part gives 83, and 83 / 6.25 + 2 = 15.28. The tolerance of about one pixel leaves room for
    // heights rounded to whole pixels.
    EXPECT_NEAR(double(two - one), double(Memo->GetFont()->GetSize() * 600 / 72 / 6.25 + 2), 1.01);
    Memo->GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftRight});
    Memo->GetFrame()->SetWidth(3);
    // The 4 is the gap of 2 on both sides. The frame lines of width 3 add 1 and 1.5, so the two
    // sides do not count alike.
    EXPECT_DOUBLE_EQ(double(Memo->HorzGaps()), 4 + 1 + 1.5);
    EXPECT_GT(Memo->CalcWidth(), 50);
}

TEST_F(MemoView, DrawsInsideItsGaps)
{
    Memo->SetText(QStringLiteral("现金日记帐"));
    auto runs = Draw();
    ASSERT_EQ(runs.size(), 1u);
    // The memo starts at 10, 10, and the horizontal gap of 2 puts the text at column 12.
    EXPECT_EQ(runs[0].From, Point(12, 11));
    EXPECT_EQ(runs[0].Clip, Rect(12, 11, 109, 50));
    Memo->Underlines = true;
    TGdiCallRecorder recorder;
    Memo->Draw(Canvas.GetCanvas(), 1, 1, 0, 0);
    // Lines fall at 15.28 and 30.56; the next, at 45.84, would lie below the memo.
    EXPECT_EQ(recorder.Of(TGdiCall::LineCall).size(), 2u); // every 15.28 pixels down 40
}

TEST_F(MemoView, HighlightSwitchesFontAndColour)
{
    Report->Variables()->SetVariable("Flag", true);
    Memo->GetHighlight()->SetCondition("Flag");
    Memo->GetHighlight()->SetColor(clYellow);
    // Called for its side effect: the condition is evaluated while the record is processed, and
    // Active keeps the outcome for the drawing that follows.
    Output("abc");
    EXPECT_TRUE(Memo->GetHighlight()->Active);
    Memo->SetText("abc");
    TGdiCallRecorder recorder;
    Memo->Draw(Canvas.GetCanvas(), 1, 1, 0, 0);
    ASSERT_EQ(recorder.Of(TGdiCall::TextRun).size(), 1u);
    // The red comes from the highlight's own default font, as the test sets nothing but its fill
    // colour.
    EXPECT_EQ(recorder.Of(TGdiCall::TextRun)[0].Color, RGB(255, 0, 0));
    ASSERT_FALSE(recorder.Of(TGdiCall::RectCall).empty());
    EXPECT_EQ(recorder.Of(TGdiCall::RectCall)[0].Color, RGB(255, 255, 0));
    EXPECT_EQ(Memo->GetColor(), clTransparent); // only for the drawing
    Report->Variables()->SetVariable("Flag", false);
    Output("abc");
    EXPECT_FALSE(Memo->GetHighlight()->Active);
}

// A memo drawn while the layout object is held lays out with one of its
// own and draws all the same.
TEST_F(MemoView, DrawsWhileTheLayoutIsHeld)
{
    Memo->SetText("abc");
    const auto expected = Draw();
    ASSERT_TRUE(Report->DrawText()->Lock());
    const auto runs = Draw();
    // Drawing must not release a lock that somebody else holds.
    EXPECT_TRUE(Report->DrawText()->Busy);
    // Unlocked ahead of the next ASSERT, which would leave the test early and skip it.
    Report->DrawText()->Unlock();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].From, expected[0].From);
    EXPECT_EQ(runs[0].Advances, expected[0].Advances);
}

TEST_F(MemoView, FlowToTakesWhatDoesNotFit)
{
    auto* target = new TzmoMemoView(Band);
    target->SetName("Memo2");
    Report->Variables()->SetVariable("Sum", 12.5);
    // Room for one line of about 15 pixels but not for two, so the second line has to move on.
    Memo->SetHeight(20);
    Memo->SetFlowTo(target);
    Memo->SetText("first [Sum]\r\nsecond [Sum]");
    Memo->GetData();
    EXPECT_EQ(Memo->GetText(), "first 12.5\r\n");
    EXPECT_EQ(target->GetText(), "second 12.5\r\n");
    // The text handed over is already expanded. With expressions left on, the target would search
    // it for expressions a second time.
    EXPECT_FALSE(target->AllowExpressions);
}

// Three paragraphs split inside the second: the parts record where the
// paragraph goes on.
TEST_F(MemoView, SplitOverPagesCarriesTheParagraphBreaks)
{
    // Two lines of 15.28 and a little for the gaps: the first part takes the first paragraph and
    // the beginning of the wrapped second one.
    Memo->SetHeight(2 * 15.28 + 2.5);
    Memo->SetText(QStringLiteral("one\r\ntwo two two two two two two two two two two two two\r\nthree"));
    // Starts the splitting; each DrawPart after it takes the next portion of the text.
    Memo->InitPart();
    Memo->DrawPart();
    EXPECT_TRUE(Memo->LastParaBreak);
    EXPECT_FALSE(Memo->FirstParaBreak);
    TzmoMemoView templateMemo(nullptr);
    // Compared with a fresh memo, the difference lists a flag when it is set, which is why the
    // other flag must be absent here.
    const String first = Memo->Diff(&templateMemo);
    EXPECT_TRUE(first.contains(" LastParaBreak=\"1\""));
    EXPECT_FALSE(first.contains("FirstParaBreak"));
    Memo->DrawPart();
    const String second = Memo->Diff(&templateMemo);
    EXPECT_TRUE(second.contains(" FirstParaBreak=\"1\""));
    // The second part's first line has no paragraph indent.
    Memo->ParagraphGap = 20;
    auto runs = Draw();
    ASSERT_FALSE(runs.empty());
    // Column 12 is the memo's left edge plus the gap of 2. With the paragraph indent of 20 the
    // line would start further right.
    EXPECT_EQ(runs[0].From.X, 12);
}

TEST_F(MemoView, DiffCarriesTheText)
{
    TzmoMemoView templateMemo(nullptr);
    EXPECT_TRUE(Memo->Diff(&templateMemo).endsWith(" u=\"\""));
    Memo->SetText(QStringLiteral("现金\r\n日记帐"));
    Memo->HAlign = haRight;
    const String diff = Memo->Diff(&templateMemo);
    // The text comes last, in the attribute u, with its line break written as character codes and
    // no break after the last line. The alignment is stored as a number.
    EXPECT_TRUE(diff.contains(QStringLiteral(" HAlign=\"1\" u=\"现金&#13;&#10;日记帐\""))) << diff.toStdString();
}

// A memo that sizes itself to its text leaves its width out: drawing the
// prepared page sizes it again. Its other bounds are written as always.
TEST_F(MemoView, DiffLeavesTheWidthOfAnAutoWidthMemoOut)
{
    TzmoMemoView templateMemo(nullptr);
    // Left and width differ from the template while top and height match, so l and w are the
    // bounds to be expected in the difference.
    Memo->SetBounds(templateMemo.GetLeft() + 5, templateMemo.GetTop(), templateMemo.GetWidth() + 40,
                    templateMemo.GetHeight());
    EXPECT_TRUE(Memo->Diff(&templateMemo).contains(QStringLiteral(" w=\"")));
    Memo->AutoWidth = true;
    const String diff = Memo->Diff(&templateMemo);
    EXPECT_FALSE(diff.contains(QStringLiteral(" w=\""))) << diff.toStdString();
    EXPECT_TRUE(diff.contains(QStringLiteral(" l=\""))) << diff.toStdString();
    EXPECT_TRUE(diff.contains(QStringLiteral(" AutoWidth=\"1\""))) << diff.toStdString();
}

TEST_F(MemoView, StylesApply)
{
    TzmoStyleItem* title = Report->Styles()->Add();
    title->SetName("Title");
    title->Color = clAqua;
    title->GetFont()->SetSize(20);
    // The name is found regardless of case. Applying the style also turns the parent font off, so
    // that the style's font counts.
    Memo->SetStyle("title");
    EXPECT_EQ(Memo->GetColor(), clAqua);
    EXPECT_EQ(Memo->GetFont()->GetSize(), 20);
    EXPECT_FALSE(Memo->GetParentFont());

    // A style file without that style clears the memo's.
    TzmoStyles other(nullptr);
    other.Add()->SetName("Other");
    TMemoryStream stream;
    other.SaveToStream(&stream);
    stream.SetPosition(0);
    // Loading replaces the report's styles with the file's, and memos that name a style no longer
    // present lose that name.
    Report->Styles()->LoadFromStream(&stream);
    EXPECT_EQ(Memo->GetStyle(), String());

    Memo->SetStyle("Title");
    TzmoStyles copy(nullptr);
    copy.Add()->SetName("Title");
    copy.Items(0)->Color = clLime;
    // Changing the whole set applies it to the memos again: Title now means the new colour.
    // Passing null empties the set but keeps the collection object.
    Report->SetStyles(&copy);
    EXPECT_EQ(Memo->GetColor(), clLime);
    Report->SetStyles(nullptr);
    EXPECT_EQ(Report->Styles()->GetCount(), 0);
}

TEST_F(MemoView, TemplatesKeepTheText)
{
    Memo->SetText(QStringLiteral("现金日记帐\r\n<b>合计</b>\r\n"));
    Memo->HAlign = haCenter;
    Memo->GapX = 3;
    TMemoryStream stream;
    Report->SaveToStream(&stream);
    const QByteArray bytes(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    EXPECT_TRUE(bytes.contains(QStringLiteral(" GapX=\"3\"").toUtf8()));
    // Angle brackets and line breaks inside the attribute are written as numeric character codes,
    // so markup in a memo cannot disturb the XML around it.
    EXPECT_TRUE(bytes.contains(QStringLiteral(" Text=\"现金日记帐&#13;&#10;&#60;b&#62;合计&#60;/b&#62;\"").toUtf8()))
        << bytes.toStdString();
    stream.SetPosition(0);
    TzmoReport copy(nullptr);
    copy.LoadFromStream(&stream);
    // The cast gives null both when the object is missing and when it has another class, so the
    // following ASSERT covers the two cases.
    auto* memo = dynamic_cast<TzmoMemoView*>(copy.FindObject("Memo1"));
    ASSERT_TRUE(memo);
    // The final line break is not kept.
    EXPECT_EQ(memo->GetMemo()->GetCount(), 2);
    EXPECT_EQ(memo->GetText(), QStringLiteral("现金日记帐\r\n<b>合计</b>\r\n"));
    EXPECT_EQ(memo->HAlign, haCenter);
    EXPECT_DOUBLE_EQ(double(memo->GapX), 3);
}

TEST(ReportClasses, AllAreRegistered)
{
    // This test does not use the fixture, so it registers the classes itself.
    InitializeReportLibrary();
    // Each name is checked on its own and reported on failure, so one run shows all that are
    // absent.
    for (const char* name :
         {"TzmoChild", "TzmoColumnFooter", "TzmoColumnHeader", "TzmoCustomMemoView", "TzmoMasterData",
          "TzmoDetailData", "TzmoSubdetailData", "TzmoDataBand4", "TzmoDataBand5", "TzmoDataBand6",
          "TzmoDialogPage", "TzmoFooter", "TzmoFrame", "TzmoGroupFooter", "TzmoGroupHeader", "TzmoHeader",
          "TzmoHighlight", "TzmoLineView", "TzmoMemoView", "TzmoOverlay", "TzmoPageFooter", "TzmoPageHeader",
          "TzmoPictureView", "TzmoReport", "TzmoReportPage", "TzmoReportSummary", "TzmoReportTitle",
          "TzmoShapeView", "TzmoSubreport", "TzmoSysMemoView", "TzmoStyleItem", "TzmoNullBand",
          "TzmoCustomLineView", "TzmoDataPage"})
        EXPECT_TRUE(GetClass(QString::fromLatin1(name))) << name;
}

} // namespace
