/*
 * Checks the settings a report carries beside its pages: options, styles and variables. The tests
 * look at the values after construction, at what Clear and Assign touch, at lookups that ignore
 * case, and at saving and loading through temporary files. Variables form one flat list in which a
 * name starting with a space opens a category that lasts until the next such name, so adding,
 * listing and deleting by category are scans over positions. The helpers turn a list into strings
 * so that its contents and their order are compared in one step.
 */
#include "zmoClass.h"

#include "zmoXMLSerializer.h"
#include "zmorcClass.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList Lines(TStrings* List)
{
    QStringList lines;
    for (Integer i = 0; i < List->GetCount(); ++i)
        lines.append(List->GetStrings(i));
    return lines;
}

// Names are returned as stored, including the leading space that marks a category.
QStringList Names(const TzmoVariables& Variables)
{
    QStringList names;
    for (Integer i = 0; i < Variables.GetCount(); ++i)
        names.append(Variables.Items(i)->Name);
    return names;
}

} // namespace

// Goes through the values after construction, changes them, and then calls Clear. Some settings
// return to their defaults while others, such as MaxMemSize, Unattended and Zoom, keep what was
// set.
TEST(ReportOptions, CreateAndClearValues)
{
    zmorcClassInitialization();
    TzmoReport report(nullptr);
    TzmoEngineOptions* engine = report.GetEngineOptions();
    TzmoPreviewOptions* preview = report.GetPreviewOptions();
    TzmoPrintOptions* print = report.GetPrintOptions();
    TzmoReportOptions* options = report.GetReportOptions();
    EXPECT_TRUE(engine->ConvertNulls && engine->RestoreAfterRun && engine->PrintIfEmpty);
    EXPECT_FALSE(engine->DoublePass || engine->Unattended || engine->UseFileCache);
    EXPECT_EQ(engine->MaxMemSize, 10);
    // 4095 is 2 to the power of 12 minus 1, so the twelve lowest members of the set are all
    // present.
    EXPECT_EQ(preview->Buttons.Mask(), 4095u);
    EXPECT_EQ(preview->OutlineWidth, 120);
    EXPECT_EQ(preview->PagesInCache, 50);
    EXPECT_EQ(preview->Zoom, 1);
    EXPECT_EQ(print->Printer, "Default");
    EXPECT_EQ(print->Copies, 1);
    // Dates count days from the end of 1899, and 40000 falls in 2009. The test shows that a
    // current date was filled in without depending on the day it runs.
    EXPECT_GT(options->CreateDate, 40000);
    EXPECT_EQ(report.ScriptLanguage, "PascalScript");
    EXPECT_EQ(Lines(report.GetScriptText()), (QStringList{"begin", "", "end."}));
    EXPECT_EQ(report.IniFile, "\\Software\\Halvorn");

    // Clear resets what the tables say and leaves the rest.
    engine->ConvertNulls = false;
    engine->DoublePass = true;
    engine->MaxMemSize = 99;
    engine->Unattended = true;
    preview->OutlineVisible = true;
    preview->OutlineWidth = 1;
    preview->ThumbnailVisible = true;
    preview->Modal = false;
    preview->Zoom = 2;
    print->Copies = 3;
    print->Printer = "lp0";
    options->Author = "me";
    options->GetDescription()->Add("x");
    options->SetPassword("pw");
    report.ScriptLanguage = "JScript";
    report.OnStartReport = "Start";
    report.DotMatrixReport = true;
    report.Clear();
    EXPECT_TRUE(engine->ConvertNulls);
    EXPECT_FALSE(engine->DoublePass);
    EXPECT_EQ(engine->MaxMemSize, 99);
    EXPECT_TRUE(engine->Unattended);
    EXPECT_FALSE(preview->OutlineVisible || preview->ThumbnailVisible || preview->Modal);
    EXPECT_EQ(preview->OutlineWidth, 120);
    EXPECT_EQ(preview->Zoom, 2);
    EXPECT_EQ(print->Copies, 1);
    EXPECT_EQ(print->Printer, "Default");
    EXPECT_EQ(options->Author, "");
    EXPECT_EQ(options->GetDescription()->GetCount(), 0);
    EXPECT_EQ(options->GetPassword(), "");
    EXPECT_EQ(report.ScriptLanguage, "PascalScript");
    EXPECT_EQ(report.OnStartReport, "");
    EXPECT_FALSE(report.DotMatrixReport);
}

// The yes/no property has no storage of its own. Setting it writes simSilent or simMessageBoxes,
// and reading it is false for simReThrow as well, so setting it to false does not bring an earlier
// simReThrow back.
TEST(ReportOptions, SilentModeIsAViewOfNewSilentMode)
{
    TzmoEngineOptions engine;
    engine.SetSilentMode(true);
    EXPECT_EQ(engine.NewSilentMode, simSilent);
    engine.NewSilentMode = simReThrow;
    EXPECT_FALSE(engine.GetSilentMode());
    engine.SetSilentMode(false);
    EXPECT_EQ(engine.NewSilentMode, simMessageBoxes);

    // Assign copies the stored members only.
    TzmoEngineOptions other;
    other.MaxMemSize = 7;
    other.Unattended = true;
    other.NewSilentMode = simReThrow;
    engine.Assign(&other);
    EXPECT_EQ(engine.MaxMemSize, 7);
    EXPECT_EQ(engine.NewSilentMode, simReThrow);
    // Unattended is set in the source but does not come across, unlike the two values checked
    // above.
    EXPECT_FALSE(engine.Unattended);
}

TEST(ReportStyles, NamesAreUniqueInTheirCollection)
{
    TzmoStyles styles;
    styles.Add()->SetName("Style1");
    styles.Add()->SetName("Style3");
    TzmoStyleItem* third = styles.Add();
    // Takes the lowest free number, not the one after the highest: with Style1 and Style3 present
    // it picks Style2.
    third->CreateUniqueName();
    EXPECT_EQ(third->GetName(), "Style2");
    // Names are compared without regard to case. The refused name leaves the old one in place.
    EXPECT_THROW(third->SetName("style1"), Exception);
    EXPECT_EQ(third->GetName(), "Style2");
    EXPECT_EQ(styles.Find("STYLE3"), styles.Items(1));
    EXPECT_EQ(styles.Find("none"), nullptr);
    EXPECT_EQ(third->Color, clTransparent);
    EXPECT_EQ(third->GetFont()->GetName(), "Arial");
    EXPECT_EQ(third->GetFont()->GetSize(), 10);
}

TEST(ReportStyles, StyleFileAndStyleSheetRoundTrip)
{
    // The directory and the files in it are removed when this object goes out of scope.
    QTemporaryDir dir;
    TzmoStyles styles;
    styles.Name = QStringLiteral("账目");
    TzmoStyleItem* bold = styles.Add();
    bold->SetName("Bold");
    bold->Color = 255;
    bold->GetFont()->SetStyle(TFontStyles{fsBold});
    bold->GetFrame()->SetTyp(TzmoFrameTypes{ftTop});
    styles.SaveToFile(dir.filePath("s.zms"));

    TzmoStyles loaded;
    // Put there to show that loading replaces the contents: afterwards the count is 1, not 2.
    loaded.Add()->SetName("Stale");
    loaded.LoadFromFile(dir.filePath("s.zms"));
    EXPECT_EQ(loaded.Name, QStringLiteral("账目"));
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(loaded.Items(0)->Color, 255);
    EXPECT_TRUE(loaded.Items(0)->GetFont()->GetStyle().Contains(fsBold));
    EXPECT_EQ(loaded.Items(0)->GetFrame()->GetTyp(), TzmoFrameTypes{ftTop});

    TzmoStyleSheet sheet;
    sheet.Add()->Assign(&styles);
    sheet.Items(0)->Name = "One";
    sheet.Add()->Name = "Two";
    sheet.SaveToFile(dir.filePath("sheet.xml"));
    TzmoStyleSheet sheetLoaded;
    sheetLoaded.LoadFromFile(dir.filePath("sheet.xml"));
    std::unique_ptr<TStringList> names = std::make_unique<TStringList>();
    sheetLoaded.GetList(names.get());
    EXPECT_EQ(Lines(names.get()), (QStringList{"One", "Two"}));
    EXPECT_EQ(sheetLoaded.Find("one")->Items(0)->GetName(), "Bold");

    // Another root element loads as an empty collection.
    TzmoVariables variables;
    variables.SaveToFile(dir.filePath("v.xml"));
    // The collection still holds a style at this point, so a count of 0 shows that the load
    // emptied it rather than left it alone.
    loaded.LoadFromFile(dir.filePath("v.xml"));
    EXPECT_EQ(loaded.GetCount(), 0);
}

TEST(ReportVariables, CategoriesAndLookups)
{
    TzmoVariables v;
    // Added ahead of any category header, so it belongs to none and is listed later under the
    // empty category name.
    v.SetVariable("Loose", 1);
    v.Add()->Name = " First";
    v.SetVariable("F1", 2);
    v.Add()->Name = " Second";
    v.SetVariable("S1", 3);

    v.AddVariable("First", "F2", 4);  // before the next header
    v.AddVariable("Second", "S2", 5); // the last category appends
    v.AddVariable("Missing", "X", 6); // nothing
    EXPECT_EQ(Names(v), (QStringList{"Loose", " First", "F1", "F2", " Second", "S1", "S2"}));
    // IndexOf works on the stored name, space included, while the category methods take the name
    // without it. Case is ignored.
    EXPECT_EQ(v.IndexOf(" first"), 1);
    EXPECT_EQ(v.IndexOf("first"), -1);
    EXPECT_TRUE(VarIsNull(v.GetVariable("none")));
    v.SetVariable("New", 7); // appended: it joins the last category
    EXPECT_EQ(v.Items(v.GetCount() - 1)->Name, "New");

    std::unique_ptr<TStringList> list = std::make_unique<TStringList>();
    v.GetCategoriesList(list.get());
    EXPECT_EQ(Lines(list.get()), (QStringList{"First", "Second"}));
    // The list still holds the categories from the call before. Each of these calls replaces its
    // contents, down to an empty list for an unknown category.
    v.GetVariablesList("", list.get());
    EXPECT_EQ(Lines(list.get()), QStringList{"Loose"});
    v.GetVariablesList("Second", list.get());
    EXPECT_EQ(Lines(list.get()), (QStringList{"S1", "S2", "New"}));
    v.GetVariablesList("Missing", list.get());
    EXPECT_EQ(list->GetCount(), 0);

    v.DeleteCategory("Second"); // from its header to the end
    EXPECT_EQ(Names(v), (QStringList{"Loose", " First", "F1", "F2"}));
    v.DeleteCategory("First");
    v.DeleteVariable("loose");
    EXPECT_EQ(v.GetCount(), 0);

    // Empty names count as ordinary variables in the scans.
    v.Add()->Name = " Cat";
    // An entry without a name does not start with a space, so it does not end the category, and
    // the next variable is placed after it.
    v.Add();
    v.AddVariable("Cat", "After", 1);
    EXPECT_EQ(Names(v), (QStringList{" Cat", "", "After"}));
}

TEST(ReportVariables, FileKeepsValuesAsText)
{
    QTemporaryDir dir;
    TzmoVariables v;
    v.Add()->Name = " Category";
    v.SetVariable("Five", 5);
    v.SetVariable(QStringLiteral("名"), QStringLiteral("值 <&>"));
    v.SaveToFile(dir.filePath("v.xml"));
    TzmoVariables loaded;
    loaded.LoadFromFile(dir.filePath("v.xml"));
    EXPECT_EQ(Names(loaded), Names(v));
    // The file keeps no type: the number 5 comes back as the string 5. Code that loads variables
    // has to expect text.
    EXPECT_EQ(loaded.GetVariable("Five"), Variant(String("5")));
    EXPECT_EQ(loaded.GetVariable(QStringLiteral("名")), Variant(QStringLiteral("值 <&>")));
}

TEST(ReportVariables, ArrayIndexesByText)
{
    TzmoArray array;
    array.SetVariable(1, "one");
    array.SetVariable("Key", 2);
    // Differs from the key before in case alone, so it overwrites that value, which is why the
    // count stays at 2.
    array.SetVariable("KEY", 3);
    EXPECT_EQ(array.GetCount(), 2);
    // Stored under the number 1 and found under the text 1, since a numeric index is turned into
    // text.
    EXPECT_EQ(array.GetVariable("1"), Variant(String("one")));
    EXPECT_EQ(array.GetVariable("key"), Variant(3));
    EXPECT_TRUE(VarIsNull(array.GetVariable("none")));
    EXPECT_TRUE(VarIsNull(zmoGlobalVariables()->GetVariable("CopyName0")));
}
