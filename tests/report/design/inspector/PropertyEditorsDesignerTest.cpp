// The property editors that work through the designer window: positions,
// sizes and paper measures in the window's units, and the event rows that
// write their handlers into the code page.
#include "DesignerFixture.h"
#include "zmoClassMemo.h"
#include "zmoClassPages.h"
#include "zmoCodeUtils.h"
#include "zmoDesgnEditors.h"

namespace {

// Puts one memo on one page. Its size of 96 by 34 gives round results in most units: 96 pixels are
// 1 inch, 2.54 cm or 10 characters of 9.6, and 34 pixels are 2 character rows of 17.
class PropertyEditorsInDesigner : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        Page = new TzmoReportPage(Report.get());
        Page->SetName(QStringLiteral("Page1"));
        Memo = new TzmoMemoView(Page);
        Memo->SetName(QStringLiteral("Memo1"));
        Memo->SetBounds(10, 10, 96, 34);
    }
    // Finds the editor class registered for the property's type, object and name, and creates it
    // with the form as its designer and Object as its one component. Property must exist on
    // Object, as its info is read at once. The caller owns the editor.
    std::unique_ptr<TzmoPropertyEditor> EditorOf(TzmoDesignerForm& Form, TObject* Object, const String& Property)
    {
        const PPropInfo info = GetPropInfo(Object, Property);
        const Integer index = zmoPropertyEditors()->GetPropertyEditor(info->PropType, Object, info->Name);
        auto editor = TzmoPropertyEditor::Create(zmoPropertyEditors()->Items(index)->EditorClass, &Form);
        editor->AddComponent(Object, info);
        return editor;
    }

    TzmoReportPage* Page = nullptr;
    TzmoMemoView* Memo = nullptr;
};

// The values 0 to 3 are assigned to the form's CurrentUnits, so their order matters.
enum { cm, inch, px, chars };

} // namespace

TEST_F(PropertyEditorsInDesigner, MeasuresShowInTheWindowsUnitsAndReadBack)
{
    // Paper sizes are stored in millimetres while the memo's are in pixels. A width of 210 shows
    // as 21 cm, as 210 / 25.4 = 8.27 inches, and times 96 as 793.70 pixels.
    Page->SetPaperWidth(210);
    Page->SetPaperHeight(297);
    const struct {
        Integer Units;
        const char* Property;
        const char* Shown;
    } shown[] = {
        {cm, "Width", "2.54"},       {inch, "Width", "1"},       {px, "Width", "96"},
        {chars, "Width", "10"},      {chars, "Height", "2"},     {cm, "Height", "0.90"},
        {cm, "PaperWidth", "21"},    {inch, "PaperWidth", "8.27"}, {px, "PaperWidth", "793.70"},
        {chars, "PaperWidth", "82.68"}, {chars, "PaperHeight", "66.03"},
    };
    // Typed text may use a comma or a point and may have blanks around it. Page values are
    // converted back to millimetres: 96 pixels typed for LeftMargin are stored as 25.4.
    const struct {
        Integer Units;
        const char* Property;
        const char* Typed;
        Extended Stored;
    } typed[] = {
        {cm, "Width", "2,5", 2.5 * 96 / 2.54},   {cm, "Width", "2.5", 2.5 * 96 / 2.54},
        {inch, "Left", "1", 96},                 {chars, "Width", "3", 3 * 9.6},
        {chars, "Top", "2", 34},                 {px, "Height", " 40 ", 40},
        {cm, "PaperWidth", "21,5", 215},         {inch, "PaperHeight", "11", 279.4},
        {px, "LeftMargin", "96", 25.4},          {chars, "TopMargin", "1", 17 * 25.4 / 96},
    };
    Design([&](TzmoDesignerForm& Form) {
        // This loop has to come before the typed one, which overwrites the memo and paper sizes
        // expected here.
        for (const auto& c : shown) {
            Form.CurrentUnits = c.Units;
            TObject* object = QLatin1String(c.Property).startsWith(QLatin1String("Paper")) ? static_cast<TObject*>(Page)
                                                                                              : Memo;
            EXPECT_EQ(EditorOf(Form, object, QString::fromLatin1(c.Property))->GetValue(), QString::fromLatin1(c.Shown))
                << c.Property << " in units " << c.Units;
        }
        for (const auto& c : typed) {
            Form.CurrentUnits = c.Units;
            const String property = QString::fromLatin1(c.Property);
            // The memo is asked first, and a property it lacks, such as PaperWidth or TopMargin,
            // goes to the page.
            TObject* object = GetPropInfo(Memo, property) ? static_cast<TObject*>(Memo) : Page;
            EditorOf(Form, object, property)->SetValue(QString::fromLatin1(c.Typed));
            // The conversions run in floating point, hence a tolerance instead of equality.
            EXPECT_NEAR(GetFloatProp(object, GetPropInfo(object, property)), c.Stored, 1e-6) << c.Property;
        }
        Form.Close();
    });
}

TEST_F(PropertyEditorsInDesigner, AnEventRowInsertsItsHandlerOnceAndThenFindsIt)
{
    Report->ScriptLanguage = QStringLiteral("PascalScript");
    Design([&](TzmoDesignerForm& Form) {
        zmoGetEmptyScript(Form.CodeEditor()->GetLines(), Report->ScriptLanguage);
        // With a page showing first, the null Form.Page further down proves that Edit switched to
        // the code page.
        Form.SetPage(Page);
        auto event = EditorOf(Form, Memo, QStringLiteral("OnBeforePrint"));
        // The first Edit writes the handler and reports a change. Its name joins the object's name
        // and the event's: Memo1 and OnBeforePrint.
        EXPECT_TRUE(event->Edit());
        EXPECT_EQ(event->GetValue(), QStringLiteral("Memo1OnBeforePrint"));
        EXPECT_EQ(Form.Page, nullptr) << "the code page shows";
        TStrings* code = Form.CodeEditor()->GetLines();
        EXPECT_EQ(code->GetStrings(0), QStringLiteral("procedure Memo1OnBeforePrint(Sender: TzmoComponent);"));
        EXPECT_EQ(Form.CodeEditor()->GetCaretPos(), Point(3, 3));
        // The second Edit finds the handler and moves the caret to it without inserting. The caret
        // is on the same line both times, at column 3 after inserting and column 1 after finding.
        EXPECT_EQ(event->Edit(), false) << "nothing changed the second time";
        EXPECT_EQ(Form.CodeEditor()->GetCaretPos(), Point(1, 3));
        EXPECT_EQ(zmoFindEventHandler(code, Report->ScriptLanguage, QStringLiteral("Memo1OnBeforePrint")), 0);
        event->GetValues();
        EXPECT_EQ(event->Values->IndexOf(QStringLiteral("Memo1OnBeforePrint")), 0);
        Form.Close();
    });
}

TEST_F(PropertyEditorsInDesigner, AScriptWithoutAPlaceForTheHandlerLeavesTheRowEmpty)
{
    Report->ScriptLanguage = QStringLiteral("PascalScript");
    Design([&](TzmoDesignerForm& Form) {
        // The text has a procedure but no main block after it, so there is no place to insert a
        // handler.
        Form.CodeEditor()->GetLines()->SetText(QStringLiteral("procedure P;\nbegin\nend;\n"));
        // Read after the text is set, so the later comparison covers the failed Edit alone.
        const bool modified = Form.GetModified();
        auto event = EditorOf(Form, Memo, QStringLiteral("OnAfterPrint"));
        // The exception must come before the event is assigned, leaving both the row's value and
        // the modified state as they were.
        EXPECT_THROW(event->Edit(), Exception);
        EXPECT_EQ(event->GetValue(), String());
        EXPECT_EQ(Form.GetModified(), modified);
        Form.Close();
    });
}
