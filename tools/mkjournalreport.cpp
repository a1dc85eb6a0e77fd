// Builds the query window's journal report in code and saves it as a
// template: "mkjournalreport FILE". The output is checked in as
// app/Unit5.zmt and compiled into the program, which loads it into the
// query window's report; a test runs this tool and compares its output with
// the embedded file byte for byte.
#include "Forms.h"
#include "zmoClass.h"
#include "zmoDataSets.h"
#include "zmoReportLibrary.h"

#include <cstdio>
#include <span>

namespace {

const TDateTime TemplateDate = EncodeDate(2026, 12, 13);

// A memo of a band: its place, size, text and alignment.
struct TMemoPlace {
    const char* Name;
    Extended Left, Top, Width, Height;
    const char16_t* Text;
    TzmoHAlign Align;
};

// A rectangle of a band: one cell border of the table.
struct TCellPlace {
    const char* Name;
    Extended Left, Top, Width, Height;
};

// Arial of height -13 in the window text colour, the memos' own font.
void SetMemoFont(TzmoMemoView* Memo, Integer Height, TFontStyles Style)
{
    TFont* font = Memo->GetFont();
    font->SetName(QStringLiteral("Arial"));
    font->SetHeight(Height);
    font->SetColor(clWindowText);
    font->SetStyle(Style);
    Memo->SetParentFont(false);
}

TzmoMemoView* AddMemo(TzmoBand* Band, const TMemoPlace& Place)
{
    auto* memo = new TzmoMemoView(Band);
    memo->SetName(QString::fromLatin1(Place.Name));
    memo->SetBounds(Place.Left, Place.Top, Place.Width, Place.Height);
    memo->SetText(QString::fromUtf16(Place.Text));
    memo->HAlign = Place.Align;
    SetMemoFont(memo, -13, {});
    memo->GetDisplayFormat()->DecimalSeparator = QStringLiteral(".");
    return memo;
}

void AddRectangle(TzmoBand* Band, const TCellPlace& Place)
{
    auto* shape = new TzmoShapeView(Band);
    shape->SetName(QString::fromLatin1(Place.Name));
    shape->SetBounds(Place.Left, Place.Top, Place.Width, Place.Height);
    shape->Shape = skRectangle;
}

// One row of the table: its texts, then the cell borders around them.
void AddTableRow(TzmoBand* Band, std::span<const TMemoPlace> Memos, std::span<const TCellPlace> Cells)
{
    for (const TMemoPlace& place : Memos)
        AddMemo(Band, place);
    for (const TCellPlace& place : Cells)
        AddRectangle(Band, place);
}

template <class TBand>
TBand* AddBand(TzmoReportPage* Page, const char* Name, Extended Top, Extended Height)
{
    auto* band = new TBand(Page);
    band->SetName(QString::fromLatin1(Name));
    band->SetBounds(0, Top, 718.1107, Height);
    return band;
}

void BuildHeader(TzmoReportPage* Page)
{
    auto* header = AddBand<TzmoHeader>(Page, "Header1", 18.8976, 71.8111);
    TzmoMemoView* title = AddMemo(header, {"Memo12", 287.2443, 2.4409, 128.5040, 34.0158, u"", haCenter});
    SetMemoFont(title, -24, {fsBold});
    const TMemoPlace memos[] = {
        {"Memo5", 2.0000, 51.0237, 83.1497, 15.1181, u"日期", haCenter},
        {"Memo6", 117.1654, 51.0237, 132.2835, 18.8976, u"摘要", haCenter},
        {"Memo7", 313.7008, 51.0237, 94.4882, 18.8976, u"收入", haCenter},
        {"Memo10", 453.5433, 51.0237, 94.4882, 15.1181, u"支出", haCenter},
        {"Memo11", 582.0472, 51.0237, 94.4882, 18.8976, u"余额", haCenter},
    };
    const TCellPlace cells[] = {
        {"Shape1", 1.7795, 46.0000, 86.9292, 26.4567},
        {"Shape2", 88.7087, 46.0000, 204.0945, 26.4567},
        {"Shape3", 293.2443, 46.0000, 136.0631, 26.4567},
        {"Shape4", 429.0869, 46.0000, 136.0631, 26.4567},
        {"Shape5", 565.1500, 46.0000, 136.0631, 26.4567},
    };
    AddTableRow(header, memos, cells);
}

void BuildMasterData(TzmoReportPage* Page, TzmoDataSet* DataSet)
{
    auto* data = AddBand<TzmoMasterData>(Page, "MasterData1", 113.3858, 30.2362);
    data->SetDataSet(DataSet);
    data->SetRowCount(0);
    const TMemoPlace memos[] = {
        {"Memo2", 3.7795, 5.0000, 83.1496, 18.8976, u"[zmoDBDataset1.\"日期\"]", haLeft},
        {"Memo3", 94.4882, 5.0000, 196.5356, 18.8976, u"[zmoDBDataset1.\"摘要\"]", haLeft},
        {"Memo4", 298.5829, 5.0000, 120.9450, 18.8976, u"[zmoDBDataset1.\"收入金额\"]", haRight},
        {"Memo8", 434.6457, 3.7795, 124.7245, 18.8976, u"[zmoDBDataset1.\"支出金额\"]", haRight},
        {"Memo9", 570.7087, 3.7795, 117.1654, 18.8976, u"[zmoDBDataset1.\"余额\"]", haRight},
    };
    const TCellPlace cells[] = {
        {"Shape6", 1.7795, 0, 86.9292, 30.2362},
        {"Shape7", 88.8189, 0, 204.0945, 30.2362},
        {"Shape8", 293.2913, 0, 136.0631, 30.2362},
        {"Shape9", 428.9764, 0, 136.0630, 30.2362},
        {"Shape10", 565.0394, 0, 136.0631, 30.2362},
    };
    AddTableRow(data, memos, cells);
}

void BuildPageFooter(TzmoReportPage* Page)
{
    auto* footer = AddBand<TzmoPageFooter>(Page, "PageFooter1", 166.2992, 22.6772);
    auto* number = new TzmoMemoView(footer);
    number->SetName(QStringLiteral("Memo1"));
    number->SetBounds(642.5201, 0, 75.5906, 18.8976);
    number->HAlign = haRight;
    number->SetText(QStringLiteral("[Page#]"));
}

void BuildReport(TzmoReport& Report, TzmoDataSet* DataSet)
{
    Report.ScriptLanguage = QStringLiteral("PascalScript");
    Report.GetScriptText()->SetText(QStringLiteral("\r\nbegin\r\n\r\nend."));
    Report.DotMatrixReport = false;
    Report.GetPreviewOptions()->Buttons = TzmoPreviewButtons{pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind,
                                                             pbOutline, pbPageSetup, pbTools, pbEdit, pbNavigator,
                                                             pbExportQuick};
    Report.GetPreviewOptions()->Zoom = 1;
    Report.GetPrintOptions()->Printer = QStringLiteral("Default");
    Report.IniFile = QStringLiteral("\\Software\\Halvorn");
    // Fixed dates, so that every run writes the same file.
    Report.GetReportOptions()->CreateDate = TemplateDate;
    Report.GetReportOptions()->LastChange = TemplateDate;
    Report.DataSets()->Add(DataSet);

    auto* dataPage = new TzmoDataPage(&Report);
    dataPage->SetName(QStringLiteral("Data"));
    dataPage->SetBounds(0, 0, 1000, 1000);

    auto* page = new TzmoReportPage(&Report);
    page->SetName(QStringLiteral("Page1"));
    page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 10;
    page->SetSizeAndDimensions(9, 210, 297);
    BuildHeader(page);
    BuildMasterData(page, DataSet);
    BuildPageFooter(page);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkjournalreport FILE\n");
        return 2;
    }
    Application->Initialize(argc, argv);
    InitializeReportLibrary();
    // The dataset lies on the query window, not in the template: the
    // template names it.
    TComponent form(nullptr);
    auto* dataSet = new TzmoDBDataset(&form);
    dataSet->SetName(QStringLiteral("zmoDBDataset1"));
    TzmoReport report(&form);
    BuildReport(report, dataSet);
    try {
        report.SaveToFile(QString::fromLocal8Bit(argv[1]));
    } catch (const Exception& e) {
        std::fprintf(stderr, "mkjournalreport: %s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
