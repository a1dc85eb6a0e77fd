// The designer's own property editors: which rows get them, data binding,
// printers and papers, and the owner-drawn samples.
#include "InspectorFixture.h"
#include "Printers.h"
#include "zmoClassOptions.h"
#include "zmoDesgnEditors.h"
#include "zmoPrinter.h"

namespace {

// A fixture whose printer list holds one made-up device, so the printer and paper tests give the
// same result on every machine.
class ReportPropertyEditors : public InspectorTest {
protected:
    // The made-up device is installed and the cached printers are dropped before the base SetUp,
    // so whatever that builds already finds the made-up list.
    void SetUp() override
    {
        TPrinterDeviceInfo device;
        device.Name = "Desk";
        // Each paper is a number, a name, a width and a height. The tests select A3 by name and
        // expect number 8.
        device.Papers = {{8, "A3", 297, 420}, {9, "A4", 210, 297}};
        device.DefaultPaper = 9;
        device.DpiX = device.DpiY = 96;
        // The function is called long after SetUp has returned, so it holds its own copy of the
        // device.
        SetPrinterDevicesForTesting([device] { return TPrinterDeviceList{{device}, "Desk"}; });
        zmoFreePrinters();
        InspectorTest::SetUp();
        // The data set editors offer what is in the report's list, so without this line Data1
        // could be neither listed nor chosen.
        Report->DataSets()->Add(Data);
    }
    void TearDown() override
    {
        // The source is reset before the printers are freed. In the other order, a list built in
        // between would again hold the made-up device.
        SetPrinterDevicesForTesting(nullptr);
        zmoFreePrinters();
    }
    // The editor the registry gives the property, serving Object.
    std::unique_ptr<TzmoPropertyEditor> EditorOf(TObject* Object, const char* Property)
    {
        const PPropInfo info = GetPropInfo(Object, QString::fromLatin1(Property));
        EXPECT_NE(info, nullptr) << Property;
        const Integer index = zmoPropertyEditors()->GetPropertyEditor(info->PropType, Object, info->Name);
        EXPECT_GE(index, 0) << Property;
        auto editor = TzmoPropertyEditor::Create(zmoPropertyEditors()->Items(index)->EditorClass, Designer.get());
        editor->AddComponent(Object, info);
        return editor;
    }
    // GetValues fills the editor's Values, so it must run before they are read. The strings are
    // copied out, which lets a caller pass an editor that lives only for the one statement.
    QStringList ValuesOf(TzmoPropertyEditor& Editor)
    {
        Editor.GetValues();
        QStringList values;
        for (Integer i = 0; i < Editor.Values->GetCount(); ++i)
            values << Editor.Values->GetStrings(i);
        return values;
    }
};

} // namespace

// The editor depends on the name and the owner class as well as on the type: Left and Height get
// the horizontal and the vertical variant, and PaperWidth and TopMargin do the same with the paper
// editors. PaperSize and PrintOnSheet, on different objects, share one class.
TEST_F(ReportPropertyEditors, RowsGetTheDesignersEditorsByClassNameAndType)
{
    // OnShow, OnCloseQuery and the key events are looked up on a dialog page, so the table needs
    // one.
    auto* dialog = Add<TzmoDialogPage>(Report.get(), "Dialog1", 0, 0, 200, 100);
    const struct {
        TObject* Object;
        const char* Property;
        TClass Editor;
    } cases[] = {
        {Memo1, "Left", TzmoLocSizeXProperty::StaticClass()},
        {Memo1, "Height", TzmoLocSizeYProperty::StaticClass()},
        {Page, "PaperWidth", TzmoPaperXProperty::StaticClass()},
        {Page, "TopMargin", TzmoPaperYProperty::StaticClass()},
        {Page, "PaperSize", TzmoPaperProperty::StaticClass()},
        {Memo1, "Visible", TzmoBooleanProperty::StaticClass()},
        {Memo1, "DataSet", TzmoDataSetProperty::StaticClass()},
        {Picture, "DataField", TzmoDataFieldProperty::StaticClass()},
        {Shape, "BrushStyle", TzmoBrushProperty::StaticClass()},
        {Memo1, "Style", TzmoStyleProperty::StaticClass()},
        {Memo1, "OnBeforePrint", TzmoEventProperty::StaticClass()},
        {Report.get(), "OnRunDialogs", TzmoEventProperty::StaticClass()},
        {Band, "OnMasterDetail", TzmoEventProperty::StaticClass()},
        {dialog, "OnShow", TzmoEventProperty::StaticClass()},
        {dialog, "OnCloseQuery", TzmoEventProperty::StaticClass()},
        {dialog, "OnKeyDown", TzmoEventProperty::StaticClass()},
        {dialog, "OnKeyPress", TzmoEventProperty::StaticClass()},
        {Memo1, "Cursor", TzmoCursorProperty::StaticClass()},
        {Report->GetPrintOptions(), "Printer", TzmoPrinterProperty::StaticClass()},
        {Report->GetPrintOptions(), "PrintOnSheet", TzmoPaperProperty::StaticClass()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorOf(c.Object, c.Property)->ClassType(), c.Editor) << c.Property;
}

TEST_F(ReportPropertyEditors, HiddenPropertiesHaveNoRows)
{
    const struct {
        TObject* Object;
        std::vector<const char*> Hidden;
    } cases[] = {
        {Memo1, {"FirstParaBreak", "LastParaBreak", "DataSetName", "GroupIndex"}},
        {Picture, {"ImageIndex", "DataSetName"}},
        {Band, {"Vertical", "DataSetName"}},
        {Page, {"Bin", "BinOtherPages", "ColumnWidth", "HGuides", "VGuides", "DataSetName"}},
        {Report.get(), {"Name", "ScriptText", "Tag", "ParentReport"}},
        {Report->GetReportOptions(), {"Password", "CreateDate", "LastChange", "Compressed"}},
    };
    for (const auto& c : cases) {
        TzmoPropertyList list(Designer.get());
        list.SetComponent(c.Object);
        // An empty list would make every Find below return null and the test pass for nothing.
        ASSERT_GT(list.GetCount(), 0);
        for (const char* name : c.Hidden)
            EXPECT_EQ(list.Find(QString::fromLatin1(name)), nullptr) << name;
    }
    // The same rule seen through the inspector itself, where a negative index means no row.
    // WordWrap shows that the memo's other rows are there.
    Select({Memo1});
    EXPECT_LT(Row("FirstParaBreak"), 0);
    EXPECT_GE(Row("WordWrap"), 0);
}

TEST_F(ReportPropertyEditors, BindingATextToAFieldRewritesItsText)
{
    auto dataSet = EditorOf(Memo1, "DataSet");
    EXPECT_EQ(dataSet->GetValue(), QStringLiteral("(Not assigned)"));
    EXPECT_TRUE(ValuesOf(*dataSet).contains(QStringLiteral("Data1")));
    // A known text, so that the two steps can be told apart: choosing the data set must leave it
    // alone, and only choosing the field replaces it.
    Memo1->SetText(QStringLiteral("old"));
    dataSet->SetValue(QStringLiteral("Data1"));
    EXPECT_EQ(Memo1->GetDataSet(), Data);
    EXPECT_EQ(dataSet->GetValue(), QStringLiteral("Data1"));
    // The memo's text ends in a line break, hence the trimming.
    EXPECT_EQ(Memo1->GetMemo()->GetText().trimmed(), QStringLiteral("old")) << "no field yet";

    auto field = EditorOf(Memo1, "DataField");
    // The field names come from the bound data set, so DataSet has to be set before this list has
    // anything in it.
    EXPECT_EQ(ValuesOf(*field), (QStringList{QStringLiteral("Name"), QStringLiteral("Amount")}));
    field->SetValue(QStringLiteral("Name"));
    // The new text is an expression made of the data set's alias and the quoted field name: Data1
    // and Name give [Data1."Name"].
    EXPECT_EQ(Memo1->GetMemo()->GetText().trimmed(), QStringLiteral("[Data1.\"Name\"]"));

    // A picture has no text to rewrite.
    EditorOf(Picture, "DataSet")->SetValue(QStringLiteral("Data1"));
    EditorOf(Picture, "DataField")->SetValue(QStringLiteral("Amount"));
    EXPECT_EQ(Picture->GetDataField(), QStringLiteral("Amount"));

    // Empty text clears the data set.
    EditorOf(Picture, "DataSet")->SetValue(String());
    EXPECT_EQ(Picture->GetDataSet(), nullptr);
    // With no data set there are no fields to offer. The unnamed editor lives until the end of the
    // statement, long enough for its values to be copied.
    EXPECT_TRUE(ValuesOf(*EditorOf(Picture, "DataField")).isEmpty());
}

TEST_F(ReportPropertyEditors, AnUnknownAliasIsRefusedAndADataSetIsNotOfferedItself)
{
    EditorOf(Memo1, "DataSet")->SetValue(QStringLiteral("Data1"));
    // Caught by hand and not with EXPECT_THROW, because the message is checked too.
    try {
        EditorOf(Memo1, "DataSet")->SetValue(QStringLiteral("Nowhere"));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Invalid property value"));
    }
    // The refused alias must leave the earlier binding in place, not clear it.
    EXPECT_EQ(Memo1->GetDataSet(), Data);

    // The data set list of a data set object leaves that object out.
    auto* other = new TzmoUserDataSet(Report.get());
    other->SetName(QStringLiteral("Data2"));
    Report->DataSets()->Add(other);
    // Built by hand so that a data set can be its object. The property info is borrowed from Memo1
    // and tells the editor only which property is meant, while the object to leave out is the
    // added component, Data.
    TzmoDataSetProperty editor;
    editor.AddComponent(Data, GetPropInfo(Memo1, QStringLiteral("DataSet")));
    const QStringList names = ValuesOf(editor);
    EXPECT_TRUE(names.contains(QStringLiteral("Data2")));
    EXPECT_FALSE(names.contains(QStringLiteral("Data1")));
}

TEST_F(ReportPropertyEditors, PrintersAndPapersComeFromThePrinterList)
{
    auto printer = EditorOf(Report->GetPrintOptions(), "Printer");
    const QStringList printers = ValuesOf(*printer);
    ASSERT_FALSE(printers.isEmpty());
    // The entry for the default printer stands ahead of the devices, so Desk may come anywhere
    // after it.
    EXPECT_EQ(printers.front(), QStringLiteral("Default"));
    EXPECT_TRUE(printers.contains(QStringLiteral("Desk")));

    auto paper = EditorOf(Page, "PaperSize");
    EXPECT_TRUE(ValuesOf(*paper).contains(QStringLiteral("A3")));
    // The text is turned into the paper's number: A3 is stored as 8, the number the made-up device
    // gives it.
    paper->SetValue(QStringLiteral("A3"));
    EXPECT_EQ(Page->GetPaperSize(), 8);
    EXPECT_EQ(paper->GetValue(), QStringLiteral("A3"));
    // A number the printer does not list shows the custom paper.
    Report->GetPrintOptions()->PrintOnSheet = 77;
    // 77 is neither 8 nor 9, the two papers of the made-up device, so no paper name can be found
    // for it.
    EXPECT_EQ(EditorOf(Report->GetPrintOptions(), "PrintOnSheet")->GetValue(),
              zmoResources()->Get(QStringLiteral("prCustom")));
}

TEST_F(ReportPropertyEditors, TheBooleanRowTogglesAndShowsACheckMarkWhenTrue)
{
    Memo1->SetVisible(true);
    auto visible = EditorOf(Memo1, "Visible");
    EXPECT_EQ(ValuesOf(*visible), (QStringList{QStringLiteral("False"), QStringLiteral("True")}));

    // Draws the row on a fresh white bitmap each time, so a mark left from an earlier call cannot
    // count and an undrawn box reads as false.
    const auto darkPixels = [&] {
        TBitmap bitmap;
        bitmap.SetSize(40, 16);
        bitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
        bitmap.GetCanvas()->FillRect(Rect(0, 0, 40, 16));
        visible->OnDrawItem(bitmap.GetCanvas(), Rect(0, 0, 16, 16));
        // The check mark's corner point inside the box.
        return bitmap.GetCanvas()->GetPixel(4, 7) == clBlack;
    };
    EXPECT_TRUE(darkPixels());
    // Edit opens no dialog here: it takes the other of the two values, so True becomes False.
    EXPECT_TRUE(visible->Edit());
    EXPECT_FALSE(Memo1->GetVisible());
    EXPECT_FALSE(darkPixels());
}

TEST_F(ReportPropertyEditors, FrameStyleSamplesDrawTheDoubleStyleAsTwoLinesTwoPixelsApart)
{
    auto style = EditorOf(Memo1->GetFrame(), "Style");
    ASSERT_EQ(style->ClassType(), TzmoFrameStyleProperty::StaticClass());
    EXPECT_EQ(style->GetExtraLBSize(), 36);
    // Draws the sample for Value and returns the rows that are black in column 10. One column is
    // enough because the sample lines are horizontal.
    const auto blackRows = [&](TzmoFrameStyle Value) {
        Memo1->GetFrame()->SetStyle(Value);
        TBitmap bitmap;
        bitmap.SetSize(100, 16);
        bitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
        bitmap.GetCanvas()->FillRect(Rect(0, 0, 100, 16));
        style->OnDrawItem(bitmap.GetCanvas(), Rect(0, 0, 100, 16));
        std::vector<Integer> rows;
        // Looks at rows 2 to 11 of the 16, which covers the middle of the item where the lines are
        // expected.
        for (Integer y = 2; y < 12; ++y)
            if (bitmap.GetCanvas()->GetPixel(10, y) == clBlack)
                rows.push_back(y);
        return rows;
    };
    // The double style leaves row 6 white between its lines at 5 and 7, while the solid one fills
    // the neighbouring rows 6 and 7 and so reads as one line two pixels thick.
    EXPECT_EQ(blackRows(fsDouble), (std::vector<Integer>{5, 7}));
    EXPECT_EQ(blackRows(fsSolid), (std::vector<Integer>{6, 7}));
}
