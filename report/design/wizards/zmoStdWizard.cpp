/*
 * Lays out a report from a wizard's choices, makes empty reports, and supplies the style sets and
 * sample reports as XML text. zmoBuildWizardReport measures the fields, settles the column widths
 * and hands a running top position from one band helper to the next. It fills the page at index 1,
 * the place where zmoMakeEmptyWizardReport puts the report page. The memos only name styles such
 * as "Header" and "Data", so each style set has to define them under these names. The wizards for
 * empty reports ask first, then lock the designer, replace the report and reload.
 */
#include "zmoStdWizard.h"

#include "ClassesStreams.h"
#include "Cleanup.h"
#include "SysUtils.h"
#include "zmoDMPClass.h"
#include "zmoDesignerWindow.h"
#include "zmoDsgnIntf.h"
#include "zmoRes.h"

#include <numeric>

namespace {

// Besides the title, this is the first height of the column header, group header and page footer
// bands; the column header's is replaced once its rows are laid.
constexpr Extended TitleHeight = 7 * jq01cm;
constexpr Extended HeaderRowHeight = 6 * jq01cm;
constexpr Extended DataRowHeight = 5 * jq01cm;
// The step between band tops; the designer's arrangement places the bands
// in that order when the report is reloaded.
constexpr Extended BandStep = 30;
constexpr Extended FooterTop = 1000;

// A text the wizard writes, from the language table.
String WizardText(const char* Key) { return zmoResources()->Get(QString::fromLatin1(Key)); }

// The sum is carried in the type of the start value, so a plain 0 would cut every step to an
// integer.
Extended Sum(const std::vector<Extended>& Values) { return std::accumulate(Values.begin(), Values.end(), Extended(0)); }

// A memo of the report's kind with a name no object of the report has.
TzmoCustomMemoView* NewMemo(TzmoComponent* Parent, bool DotMatrix)
{
    // The cast gives both branches of the conditional one pointer type.
    TzmoCustomMemoView* memo =
        DotMatrix ? static_cast<TzmoCustomMemoView*>(new TzmoDMPMemoView(Parent)) : new TzmoMemoView(Parent);
    memo->CreateUniqueName();
    return memo;
}

// Some callers pass a provisional height and set the final one when the band's rows are known.
template <class TBand>
TBand* NewBand(TzmoReportPage* Page, Extended Top, Extended Height)
{
    auto* band = new TBand(Page);
    band->CreateUniqueName();
    band->SetTop(Top);
    band->SetHeight(Height);
    return band;
}

// The widths the wizard measures with scratch memos of the report's kind,
// in the chosen set's "Header" and "Data" styles.
struct TMeasuredWidths {
    // Both lists run parallel to the choice's Fields: entry i belongs to field i.
    std::vector<Extended> Header;
    std::vector<Extended> Data;
};

// Needs a data set, as it asks it for each field's display width. One header memo and one data
// memo serve all the fields in turn and are freed on return.
TMeasuredWidths MeasureColumns(const TzmoWizardChoice& Choice)
{
    TMeasuredWidths widths;
    std::unique_ptr<TzmoCustomMemoView> header(NewMemo(nullptr, Choice.DotMatrix));
    std::unique_ptr<TzmoCustomMemoView> data(NewMemo(nullptr, Choice.DotMatrix));
    // The styles go on before the texts are measured, because the font decides the width.
    // Dot-matrix memos are measured without one.
    if (!Choice.DotMatrix && Choice.StyleSet) {
        header->ApplyStyle(Choice.StyleSet->Find(QStringLiteral("Header")));
        data->ApplyStyle(Choice.StyleSet->Find(QStringLiteral("Data")));
    }
    for (const String& field : Choice.Fields) {
        header->SetText(field);
        widths.Header.push_back(header->CalcWidth());
        // No record is read: a run of zeros as long as the field's display width stands for the
        // data, so a display width of 10 is measured as "0000000000".
        data->SetText(String(Choice.DataSet->DisplayWidth(field), u'0'));
        widths.Data.push_back(data->CalcWidth());
    }
    return widths;
}

// The running position of memos laid in rows that wrap at the page width.
struct TRowCursor {
    Extended PageWidth;
    Extended RowHeight;
    Extended X = 0;
    Extended Y = 0;
    // The place of the next memo Width wide.
    QPointF Next(Extended Width)
    {
        // One unit of overrun is allowed, so rounding does not force a wrap. With a page 700 wide
        // and X at 500, a memo of 200.5 stays in the row, while one of 202 goes to X 0 of the next
        // row.
        if (PageWidth + 1 < X + Width) {
            X = 0;
            Y += RowHeight;
        }
        const QPointF place(X, Y);
        X += Width;
        return place;
    }
};

// ColumnWidth must have an entry for each of Choice.Fields. CurY comes back moved on by the band's
// final height, not by BandStep, since the captions may take several rows.
void AddColumnHeader(TzmoReportPage* Page, const TzmoWizardChoice& Choice, const std::vector<Extended>& ColumnWidth,
                     Extended PageWidth, Extended& CurY)
{
    auto* band = NewBand<TzmoPageHeader>(Page, CurY, TitleHeight);
    TzmoCustomMemoView* line = NewMemo(band, Choice.DotMatrix);
    line->SetBounds(0, 0, PageWidth, HeaderRowHeight);
    line->SetStyle(QStringLiteral("Header line"));
    TRowCursor row{PageWidth, HeaderRowHeight};
    for (size_t i = 0; i < Choice.Fields.size(); ++i) {
        const QPointF at = row.Next(ColumnWidth[i]);
        TzmoCustomMemoView* memo = NewMemo(band, Choice.DotMatrix);
        memo->SetBounds(at.x(), at.y(), ColumnWidth[i], HeaderRowHeight);
        memo->SetText(Choice.Fields[i]);
        memo->SetStyle(QStringLiteral("Header"));
    }
    // Y is the top of the last row, so one more row height closes the band: captions in two rows
    // leave Y at one row height and make the band two high.
    band->SetHeight(row.Y + HeaderRowHeight);
    // The line lives from its "Header line" style, and a dot-matrix report is given no style set,
    // so there the memo is dropped. Elsewhere it is stretched over all caption rows.
    if (Choice.DotMatrix)
        delete line;
    else
        line->SetHeight(band->GetHeight());
    CurY += band->GetHeight();
}

// One header band for each group field, in the order chosen, which makes the first field the
// outermost group.
void AddGroupHeaders(TzmoReportPage* Page, const TzmoWizardChoice& Choice, Extended& CurY)
{
    const String alias = Choice.DataSet ? Choice.DataSet->GetUserName() : String();
    for (const String& field : Choice.Groups) {
        auto* band = NewBand<TzmoGroupHeader>(Page, CurY, TitleHeight);
        // For a data set named Orders and the field City the condition reads Orders."City"; the
        // quotes let a field name hold spaces.
        band->Condition = alias + u'.' + u'"' + field + u'"';
        CurY += BandStep;
        TzmoCustomMemoView* memo = NewMemo(band, Choice.DotMatrix);
        memo->SetHeight(HeaderRowHeight);
        memo->SetAlign(baWidth);
        memo->VAlign = vaCenter;
        memo->SetDataSet(Choice.DataSet);
        memo->SetDataField(field);
        memo->SetStyle(QStringLiteral("Group header"));
    }
}

// The bounds are left to the caller, since the tabular and the columnar layout place the memo
// differently.
TzmoCustomMemoView* NewDataMemo(TzmoComponent* Band, const TzmoWizardChoice& Choice, const String& Field)
{
    TzmoCustomMemoView* memo = NewMemo(Band, Choice.DotMatrix);
    memo->SetDataSet(Choice.DataSet);
    memo->SetDataField(Field);
    memo->SetStyle(QStringLiteral("Data"));
    return memo;
}

// Tabular puts the fields side by side, wrapping like the column header above them; columnar gives
// each field a row of its own with its caption to the left. Only the tabular layout uses
// ColumnWidth.
void AddDataBand(TzmoReportPage* Page, const TzmoWizardChoice& Choice, const TMeasuredWidths& Measured,
                 const std::vector<Extended>& ColumnWidth, Extended PageWidth, Extended& CurY)
{
    auto* band = NewBand<TzmoMasterData>(Page, CurY, 0);
    band->SetDataSet(Choice.DataSet);
    CurY += BandStep;
    TRowCursor row{PageWidth, DataRowHeight};
    if (Choice.Tabular) {
        for (size_t i = 0; i < Choice.Fields.size(); ++i) {
            // The same widths and the same wrapping rule as in AddColumnHeader keep each value
            // under its caption.
            const QPointF at = row.Next(ColumnWidth[i]);
            NewDataMemo(band, Choice, Choice.Fields[i])->SetBounds(at.x(), at.y(), ColumnWidth[i], DataRowHeight);
        }
    } else {
        // The widest caption sets one left edge for all the values. The list is empty when nothing
        // was measured, and then there is no largest element to read.
        const Extended captionWidth =
            Measured.Header.empty() ? 0 : *std::max_element(Measured.Header.begin(), Measured.Header.end());
        for (size_t i = 0; i < Choice.Fields.size(); ++i) {
            TzmoCustomMemoView* caption = NewMemo(band, Choice.DotMatrix);
            caption->SetBounds(0, row.Y, captionWidth, DataRowHeight);
            caption->SetText(Choice.Fields[i]);
            caption->SetStyle(QStringLiteral("Header"));
            // The value gets its measured width, not the fitted one: alone in its row, it does not
            // share the page width with other columns.
            NewDataMemo(band, Choice, Choice.Fields[i])
                ->SetBounds(captionWidth + 5 * jq01cm, row.Y, Measured.Data[i], DataRowHeight);
            row.Y += DataRowHeight;
        }
    }
    // In the tabular layout Y is still the top of the last row, so the band ends with that row. In
    // the columnar one Y has already passed it: three fields make a band four rows high, and the
    // spare row separates the records.
    band->SetHeight(row.Y + DataRowHeight);
    CurY += band->GetHeight();
}

void AddPageFooter(TzmoReportPage* Page, bool DotMatrix)
{
    auto* band = NewBand<TzmoPageFooter>(Page, FooterTop, TitleHeight);
    // This memo has no text; its top frame alone draws the rule above the footer.
    TzmoCustomMemoView* line = NewMemo(band, DotMatrix);
    line->SetAlign(baWidth);
    line->GetFrame()->SetTyp(TzmoFrameTypes{ftTop});
    line->GetFrame()->SetWidth(2);

    TzmoCustomMemoView* date = NewMemo(band, DotMatrix);
    date->SetLeft(0);
    date->SetTop(1);
    date->SetHeight(HeaderRowHeight);
    // No width is set for this memo, as AutoWidth lets its text decide.
    date->AutoWidth = true;
    date->SetText(QStringLiteral("[Date] [Time]"));

    TzmoCustomMemoView* page = NewMemo(band, DotMatrix);
    page->SetBounds(100, 1, 2 * jq1cm, HeaderRowHeight);
    page->SetAlign(baRight);
    page->HAlign = haRight;
    page->SetText(WizardText("wzPageNo"));
}

} // namespace

// Both lists must be equally long. Each column first gets the wider of its header and its data;
// only with FitWidth, and only when the sum is over PageWidth, are columns narrowed. An empty
// choice gives an empty result.
std::vector<Extended> zmoWizardColumnWidths(const std::vector<Extended>& HeaderWidth,
                                            const std::vector<Extended>& DataWidth, Extended PageWidth,
                                            bool FitWidth)
{
    std::vector<Extended> column(HeaderWidth.size());
    Extended excess = 0;
    for (size_t i = 0; i < column.size(); ++i) {
        column[i] = std::max(HeaderWidth[i], DataWidth[i]);
        // The excess is the room that data takes beyond the captions, which can be given up
        // without cutting a caption.
        if (HeaderWidth[i] <= DataWidth[i])
            excess += DataWidth[i] - HeaderWidth[i];
    }
    const Extended total = Sum(column);
    if (!FitWidth || total <= PageWidth)
        return column;
    // Where the captions alone are too wide, all are scaled by one factor and the data widths no
    // longer count: captions of 300 and 100 on a page of 200 become 150 and 50.
    const Extended headerTotal = Sum(HeaderWidth);
    // Otherwise the columns whose data is wider share the overrun in proportion. Headers 50 and
    // 80, data 150 and 60, page 200: the columns 150 and 80 are 30 too wide, the excess is 100,
    // and the first shrinks to 120. The excess is at least the overrun here, so it is not zero and
    // no column falls below its caption.
    for (size_t i = 0; i < column.size(); ++i)
        if (headerTotal > PageWidth)
            column[i] = HeaderWidth[i] / (headerTotal / PageWidth);
        else if (HeaderWidth[i] < DataWidth[i])
            column[i] -= (total - PageWidth) * (DataWidth[i] - HeaderWidth[i]) / excess;
    return column;
}

void zmoMakeEmptyWizardReport(TzmoReport* Report, bool DotMatrix)
{
    Report->Clear();
    Report->FileName.clear();
    Report->DotMatrixReport = DotMatrix;
    (new TzmoDataPage(Report))->SetName(QStringLiteral("Data"));
    // Made after the data page, so that it stands at index 1, where zmoBuildWizardReport looks for
    // it.
    TzmoReportPage* page = DotMatrix ? new TzmoDMPPage(Report) : new TzmoReportPage(Report);
    page->SetName(QStringLiteral("Page1"));
    page->SetDefaults();
}

// Report must already have a report page at index 1, because the cast below does not check it. The
// report is not cleared here, so bands already on that page would stay beside the new ones.
void zmoBuildWizardReport(TzmoReport* Report, const TzmoWizardChoice& Choice)
{
    Report->FileName.clear();
    Report->DotMatrixReport = Choice.DotMatrix;
    Report->DataSets()->Clear();
    if (Choice.DataSet)
        Report->DataSets()->Add(Choice.DataSet);

    auto* page = static_cast<TzmoReportPage*>(Report->Pages(1));
    // The orientation comes first, since the paper width read next depends on it.
    page->SetOrientation(Choice.Portrait ? poPortrait : poLandscape);
    // Paper and margins are in millimetres, the bands in units of 1/96 inch: a width of 210 with
    // margins of 10 each gives 190 * 96 / 25.4, about 718.
    const Extended pageWidth = (page->GetPaperWidth() - page->LeftMargin - page->RightMargin) * 96 / 25.4;

    // Without a data set both lists stay empty, and so do the column widths made from them.
    const TMeasuredWidths measured =
        Choice.DataSet ? MeasureColumns(Choice) : TMeasuredWidths{};
    const std::vector<Extended> columnWidth =
        zmoWizardColumnWidths(measured.Header, measured.Data, pageWidth, Choice.FitWidth);
    // The helpers index the width lists by field, so without a data set the fields are dropped
    // from this copy to match the empty lists. The caller's choice stays as it was.
    TzmoWizardChoice choice = Choice;
    if (!Choice.DataSet)
        choice.Fields.clear();

    auto* title = NewBand<TzmoReportTitle>(page, 0, TitleHeight);
    TzmoCustomMemoView* titleMemo = NewMemo(title, Choice.DotMatrix);
    titleMemo->SetHeight(HeaderRowHeight);
    titleMemo->SetAlign(baWidth);
    titleMemo->HAlign = haCenter;
    titleMemo->VAlign = vaCenter;
    titleMemo->SetText(WizardText("wzReport"));
    titleMemo->SetStyle(QStringLiteral("Title"));
    Extended curY = BandStep;

    // The columnar layout has its captions in the data band and gets no column header.
    if (Choice.Tabular)
        AddColumnHeader(page, choice, columnWidth, pageWidth, curY);
    AddGroupHeaders(page, choice, curY);
    AddDataBand(page, choice, measured, columnWidth, pageWidth, curY);
    // The footers step upwards from FooterTop, one for each group: two groups give the tops 1000
    // and 970. They are made empty and without height, so nothing but their number comes from the
    // groups.
    curY = FooterTop;
    for (auto group = Choice.Groups.rbegin(); group != Choice.Groups.rend(); ++group) {
        NewBand<TzmoGroupFooter>(page, curY, 0);
        curY -= BandStep;
    }
    AddPageFooter(page, Choice.DotMatrix);
    // The set is handed over last, when all the memos that name its styles exist.
    if (!Choice.DotMatrix)
        Report->SetStyles(Choice.StyleSet);
}

// ---------------------------------------------------------------------------
// Style sheet and samples

namespace {

// The sets' names are shown to the user, so they come from the language
// table; their styles' names are what the wizard's memos name.
String BuiltInStyleSheet()
{
    // Colours are platform colour values (536870911: transparent); Font.Style 1
    // is bold; Frame.Typ 4 the top line, 8 the bottom line.
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<stylesheet>\r\n"
        "<style Name=\"Brevane\">\r\n"
        "<item Name=\"Title\" Color=\"8421504\" Font.Color=\"16777215\" Font.Height=\"-16\" Font.Style=\"1\"/>\r\n"
        "<item Name=\"Header\" Color=\"536870911\" Font.Color=\"128\" Font.Style=\"1\"/>\r\n"
        "<item Name=\"Group header\" Color=\"16053492\" Font.Color=\"128\" Font.Style=\"1\"/>\r\n"
        "<item Name=\"Data\" Color=\"536870911\"/>\r\n"
        "<item Name=\"Group footer\" Color=\"536870911\" Font.Style=\"1\"/>\r\n"
        "<item Name=\"Header line\" Color=\"536870911\" Frame.Typ=\"8\" Frame.Width=\"2\"/>\r\n"
        "</style>\r\n"
        "<style Name=\"%1\">\r\n"
        "<item Name=\"Title\" Color=\"536870911\" Font.Height=\"-16\" Font.Style=\"1\"/>\r\n"
        "<item Name=\"Header\" Color=\"536870911\" Font.Style=\"1\"/>\r\n"
        "<item Name=\"Group header\" Color=\"536870911\" Frame.Typ=\"8\"/>\r\n"
        "<item Name=\"Data\" Color=\"536870911\"/>\r\n"
        "<item Name=\"Group footer\" Color=\"536870911\" Frame.Typ=\"4\"/>\r\n"
        "<item Name=\"Header line\" Color=\"536870911\" Frame.Typ=\"8\" Frame.Width=\"2\"/>\r\n"
        "</style>\r\n"
        "<style Name=\"%2\">\r\n"
        "<item Name=\"Title\" Color=\"14211288\" Font.Height=\"-16\" Font.Style=\"1\"/>\r\n"
        "<item Name=\"Header\" Color=\"15790320\" Font.Style=\"1\"/>\r\n"
        "<item Name=\"Group header\" Color=\"15790320\" Font.Style=\"1\"/>\r\n"
        "<item Name=\"Data\" Color=\"536870911\" Font.Style=\"0\"/>\r\n"
        "<item Name=\"Group footer\" Color=\"536870911\" Frame.Typ=\"4\"/>\r\n"
        "<item Name=\"Header line\" Color=\"536870911\" Frame.Width=\"2\"/>\r\n"
        "</style>\r\n"
        "<style Name=\"%3\">\r\n"
        "<item Name=\"Title\" Color=\"0\" Font.Color=\"16777215\" Font.Height=\"-16\" Font.Style=\"1\"/>\r\n"
        "<item Name=\"Header\" Color=\"0\" Font.Color=\"16777215\" Font.Style=\"1\"/>\r\n"
        "<item Name=\"Group header\" Color=\"52479\" Font.Style=\"1\"/>\r\n"
        "<item Name=\"Data\" Color=\"536870911\"/>\r\n"
        "<item Name=\"Group footer\" Color=\"536870911\" Font.Style=\"1\"/>\r\n"
        "<item Name=\"Header line\" Color=\"536870911\" Frame.Width=\"2\"/>\r\n"
        "</style>\r\n"
        "</stylesheet>\r\n")
        .arg(WizardText("wzStyleStandard").toHtmlEscaped(), WizardText("wzStyleSoftGray").toHtmlEscaped(),
             WizardText("wzStyleCorporate").toHtmlEscaped());
}

// One memo of a sample report; numbers keep the decimal comma of the
// templates these samples come from.
String SampleMemo(const char* Bounds, const char* Style, const String& Text, const char* Extra = "")
{
    // Bounds and Extra are ready-made attribute text and go in as they are, while Text is escaped,
    // since a quote in a translation would end the attribute. All four values go in by one call,
    // so a percent sign in Text is not taken for a placeholder.
    return QStringLiteral("<TzmoMemoView %1 Style=\"%2\" %3 Text=\"%4\"/>\r\n")
        .arg(QLatin1String(Bounds), QLatin1String(Style), QLatin1String(Extra), Text.toHtmlEscaped());
}

String SampleReport(const String& Memos)
{
    // Memos is joined on rather than put in by a placeholder, so percent signs in its texts stay
    // as they are.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                          "<TzmoReport>\r\n<TzmoReportPage Name=\"Page1\">\r\n") +
           Memos + QStringLiteral("</TzmoReportPage>\r\n</TzmoReport>\r\n");
}

String SampleTitle(const char* Bounds, const char* Key)
{
    return SampleMemo(Bounds, "Title", WizardText(Key), "HAlign=\"haCenter\" VAlign=\"vaCenter\"");
}

// The sample rows: a company, its address and its phone and fax numbers.
struct TSampleRow {
    // Company and Address hold keys of the language table and need WizardText; Phone and Fax hold
    // the text to show.
    const char* Company;
    const char* Address;
    const char* Phone;
    const char* Fax;
};
// The samples read from the top: the tabular one all six rows, the style one three, the columnar
// one two. Only the columnar one shows phone numbers, so the later rows have none.
constexpr TSampleRow SampleRows[] = {
    {"wzCompany1", "wzAddress1", "808-555-0134", "808-555-0135"},
    {"wzCompany2", "wzAddress2", "808-555-0172", ""},
    {"wzCompany3", "wzAddress3", "", ""},
    {"wzCompany4", "wzAddress4", "", ""},
    {"wzCompany5", "wzAddress5", "", ""},
    {"wzCompany6", "wzAddress6", "", ""},
};

} // namespace

// Has one memo for each style name that the sets define, so that a change of set shows in every
// part. The "Header line" memo covers the same strip as the two captions.
String zmoWizardStyleSample()
{
    String memos = SampleTitle("Left=\"0\" Top=\"0\" Width=\"439,65337\" Height=\"26,45671\"", "wzCustomers") +
                   SampleMemo("Left=\"0\" Top=\"34\" Width=\"439,65337\" Height=\"22,67718\"", "Header line", String()) +
                   SampleMemo("Left=\"0\" Top=\"34\" Width=\"200\" Height=\"22,67718\"", "Header",
                              WizardText("wzCompany")) +
                   SampleMemo("Left=\"200\" Top=\"34\" Width=\"239,65337\" Height=\"22,67718\"", "Header",
                              WizardText("wzAddress")) +
                   SampleMemo("Left=\"0\" Top=\"60\" Width=\"439,65337\" Height=\"18,89765\"", "Group header",
                              WizardText("wzSampleGroup"));
    for (int i = 0; i < 3; ++i) {
        // The tops are 82, 101 and 120. The last row ends just below 139, which leaves a small gap
        // before the group footer at 142.
        const QByteArray top = QByteArray::number(82 + 19 * i);
        memos += SampleMemo(("Left=\"0\" Top=\"" + top + "\" Width=\"200\" Height=\"18,89765\"").constData(), "Data",
                            WizardText(SampleRows[i].Company));
        memos += SampleMemo(("Left=\"200\" Top=\"" + top + "\" Width=\"239,65337\" Height=\"18,89765\"").constData(),
                            "Data", WizardText(SampleRows[i].Address));
    }
    memos += SampleMemo("Left=\"0\" Top=\"142\" Width=\"439,65337\" Height=\"18,89765\"", "Group footer",
                        WizardText("wzSampleCount"));
    return SampleReport(memos);
}

String zmoWizardTabularSample()
{
    String memos = SampleTitle("Left=\"0\" Top=\"0\" Width=\"338,11\" Height=\"22,67718\"", "wzReport") +
                   SampleMemo("Left=\"0\" Top=\"30\" Width=\"151,1812\" Height=\"22,67718\"", "Header",
                              WizardText("wzCompany")) +
                   SampleMemo("Left=\"151,1812\" Top=\"30\" Width=\"139,84261\" Height=\"22,67718\"", "Header",
                              WizardText("wzAddress"));
    for (int i = 0; i < 6; ++i) {
        // The first row starts where the captions end, 30 + 22.67718, and the step equals the row
        // height, so the rows touch: "52,67718", then "71,57483". The number is formatted with a
        // point, then changed to the comma that the other bounds use.
        const QByteArray top = QByteArray::number(52.67718 + 18.89765 * i, 'f', 5).replace('.', ',');
        memos += SampleMemo(("Left=\"0\" Top=\"" + top + "\" Width=\"151,1812\" Height=\"18,89765\"").constData(),
                            "Data", WizardText(SampleRows[i].Company));
        memos += SampleMemo(
            ("Left=\"151,1812\" Top=\"" + top + "\" Width=\"139,84261\" Height=\"18,89765\"").constData(), "Data",
            WizardText(SampleRows[i].Address));
    }
    return SampleReport(memos);
}

String zmoWizardColumnarSample()
{
    // Captions, widths and each record's values share one index, the line within the record.
    static const char* const captions[] = {"wzCompany", "wzAddress", "wzPhone", "wzFax"};
    static const char* const widths[] = {"225", "225", "114", "114"};
    String memos = SampleTitle("Left=\"0\" Top=\"0\" Width=\"338,11\" Height=\"22,67718\"", "wzReport");
    Extended top = 30;
    for (int record = 0; record < 2; ++record) {
        const TSampleRow& row = SampleRows[record];
        const String values[] = {WizardText(row.Company), WizardText(row.Address), QLatin1String(row.Phone),
                                 QLatin1String(row.Fax)};
        // The second record stops after its phone number, as its fax is empty.
        for (int line = 0; line < (record == 0 ? 4 : 3); ++line) {
            const QByteArray y = QByteArray::number(top, 'f', 5).replace('.', ',');
            memos += SampleMemo(("Left=\"0\" Top=\"" + y + "\" Width=\"64\" Height=\"18,89765\"").constData(),
                                "Header", WizardText(captions[line]));
            memos += SampleMemo(("Left=\"82,89765\" Top=\"" + y + "\" Width=\"" + widths[line] +
                                 "\" Height=\"18,89765\"")
                                    .constData(),
                                "Data", values[line]);
            top += 18.89765;
        }
        // One more step leaves a blank line between the records: the first starts at 30 and fills
        // four lines, so the second starts at 124.48825.
        top += 18.89765;
    }
    return SampleReport(memos);
}

// A wizstyle.xml in the program folder replaces the built-in sets as a whole; the two are not
// merged.
void zmoLoadWizardStyleSheet(TzmoStyleSheet* Sheet)
{
    const String file = ProgramFolder() + QStringLiteral("wizstyle.xml");
    if (FileExists(file)) {
        Sheet->LoadFromFile(file);
        return;
    }
    // The bytes must be UTF-8, as the XML declaration in the text says so.
    const QByteArray text = BuiltInStyleSheet().toUtf8();
    TMemoryStream stream;
    stream.Write(text.constData(), text.size());
    // Writing leaves the position at the end, and loading from there would find nothing.
    stream.SetPosition(0);
    Sheet->LoadFromStream(&stream);
}

// ---------------------------------------------------------------------------
// The wizards

String TzmoStdWizard::GetDescription() const { return zmoResources()->Get(QStringLiteral("wzStd")); }
String TzmoStdEmptyWizard::GetDescription() const { return zmoResources()->Get(QStringLiteral("wzStdEmpty")); }
String TzmoDotMatrixWizard::GetDescription() const { return zmoResources()->Get(QStringLiteral("wzDMP")); }
String TzmoDMPEmptyWizard::GetDescription() const { return zmoResources()->Get(QStringLiteral("wzDMPEmpty")); }

// A designer that is not a designer window has no save question to ask, so the answer is yes.
bool zmoMayReplaceReport(TzmoCustomDesigner* Designer)
{
    auto* window = dynamic_cast<TzmoDesignerWindow*>(Designer);
    return !window || window->MayReplaceReport(false);
}

namespace {

// The report replaced by an empty one, after the designer's save question;
// False when the user stopped there.
bool ReplaceByEmptyReport(TzmoCustomWizard* Wizard, bool DotMatrix)
{
    // The question comes before the lock, so a refusal leaves the designer as it was.
    if (!zmoMayReplaceReport(Wizard->Designer))
        return false;
    Wizard->Designer->Lock();
    // The designer still holds the old pages after the replacement; the second step makes it take
    // up the new ones.
    RunThen([&] { zmoMakeEmptyWizardReport(Wizard->Report, DotMatrix); }, [&] { Wizard->Designer->ReloadReport(); });
    return true;
}

} // namespace

// The result matters to the gallery, which marks the designer as modified only after a true one.
bool TzmoStdEmptyWizard::Execute() { return ReplaceByEmptyReport(this, false); }
bool TzmoDMPEmptyWizard::Execute() { return ReplaceByEmptyReport(this, true); }

// The gallery lists wizards by their registry index. The classes registered here must match those
// that zmoStdWizardFinalization takes out again.
void zmoStdWizardInitialization()
{
    TzmoWizardCollection* wizards = zmoWizards();
    wizards->Register(TzmoStdWizard::StaticClass(), false, nullptr, 1);
    wizards->Register(TzmoStdEmptyWizard::StaticClass(), false, nullptr, 0);
    wizards->Register(TzmoDotMatrixWizard::StaticClass(), false, nullptr, 1);
    wizards->Register(TzmoDMPEmptyWizard::StaticClass(), false, nullptr, 0);
}

void zmoStdWizardFinalization()
{
    TzmoWizardCollection* wizards = zmoWizards();
    for (TClass wizard : {TzmoStdWizard::StaticClass(), TzmoStdEmptyWizard::StaticClass(),
                          TzmoDotMatrixWizard::StaticClass(), TzmoDMPEmptyWizard::StaticClass()})
        wizards->Unregister(wizard);
}
