/*
 * Checks how property editors turn values into text and back, list and step through choices, open
 * dialogs and draw samples, and how rows are built for one object or a selection. A property list
 * makes one row for each property it shows. Every row owns an editor, which keeps the objects it
 * serves beside their property infos, and a row for a set or a nested object has a child list of
 * its own. Text goes through the editor's SetValue into all of its objects. Editor registrations
 * and hidden properties are shared by the whole program, so the fixture resets them around each
 * test.
 */
#include "zmoDsgnIntf.h"

#include "GuiDriver.h"
#include "SysUtils.h"
#include "zmoRes.h"
#include "zmoClassRoot.h"

#include <gtest/gtest.h>

// Sorted by name, sjAlpha comes first, but its value is the last. That lets the tests tell name
// order from value order.
enum TSubjectKind { sjPlain, sjBold, sjFancy, sjAlpha };
DECLARE_ENUM_TYPEINFO(TSubjectKind, sjPlain, sjBold, sjFancy, sjAlpha)

namespace {

// One published property of each kind the editors serve.
class TEditorSubject : public TComponent {
    T_CLASS(TEditorSubject, TComponent)
public:
    using TComponent::TComponent;
    // The type names separate properties whose C++ type is the same. Count and Result are both
    // Integer, yet Result gets the modal result editor, and Stamp, Day and Hour are all TDateTime
    // with three different editors.
    static void PublishProperties(TPropPublisher& p)
    {
        p.Add("Count", &TEditorSubject::Count, &TEditorSubject::Count);
        p.Add("Letter", &TEditorSubject::Letter, &TEditorSubject::Letter);
        p.Add("Ratio", &TEditorSubject::Ratio, &TEditorSubject::Ratio);
        p.Add("Caption", &TEditorSubject::Caption, &TEditorSubject::Caption);
        p.Add("Kind", &TEditorSubject::Kind, &TEditorSubject::Kind);
        p.Add("Anchors", &TEditorSubject::Anchors, &TEditorSubject::Anchors);
        p.Add("Color", &TEditorSubject::Color, &TEditorSubject::Color).TypeName("TColor");
        p.Add("Result", &TEditorSubject::Result, &TEditorSubject::Result).TypeName("TModalResult");
        p.Add("Key", &TEditorSubject::Key, &TEditorSubject::Key).TypeName("TShortCut");
        p.Add("Pointer", &TEditorSubject::Pointer, &TEditorSubject::Pointer).TypeName("TCursor");
        p.Add("Stamp", &TEditorSubject::Stamp, &TEditorSubject::Stamp).TypeName("TDateTime");
        p.Add("Day", &TEditorSubject::Day, &TEditorSubject::Day).TypeName("TDate");
        p.Add("Hour", &TEditorSubject::Hour, &TEditorSubject::Hour).TypeName("TTime");
        p.Add("Font", &TEditorSubject::GetFont, &TEditorSubject::SetFont);
    }
    TFont* GetFont() const { return FFont.get(); }
    // Copies the contents into the existing font, so nested rows that hold a pointer to it stay
    // valid.
    void SetFont(TFont* Value) { FFont->Assign(Value); }

    Integer Count = 0;
    Char Letter = u'x';
    Extended Ratio = 0;
    String Caption;
    TSubjectKind Kind = sjPlain;
    TAnchors Anchors;
    TColor Color = clBlack;
    Integer Result = 0;
    TShortCut Key = 0;
    TCursor Pointer = 0;
    TDateTime Stamp = 0;
    TDateTime Day = 0;
    TDateTime Hour = 0;

private:
    std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
};

// A view as the designer's memo is: a font, a set, an event, a reference.
class TListedView : public TzmoView {
    T_CLASS(TListedView, TzmoView)
public:
    using TzmoView::TzmoView;
    static void PublishProperties(TPropPublisher& p)
    {
        p.Add("Color", &TzmoView::GetColor, &TzmoView::SetColor).TypeName("TColor");
        p.Add("Font", &TzmoComponent::GetFont, &TzmoComponent::SetFont);
        p.Add("Frame", &TzmoView::GetFrame, &TzmoView::SetFrame);
        // An ordinary string property, there so that a test can hide it by name.
        p.Add("Secret", &TListedView::Secret, &TListedView::Secret);
        p.Add("Partner", &TListedView::GetPartner, &TListedView::SetPartner);
        p.Event("OnChange", "TNotifyEvent", &TListedView::OnChange);
    }
    TzmoView* GetPartner() const { return FPartner; }
    // A plain reference: the view does not own its partner and setting null clears it.
    void SetPartner(TzmoView* Value) { FPartner = Value; }

    String Secret;
    TNotifyEvent OnChange;

private:
    TzmoView* FPartner = nullptr;
};

// An object whose font may be missing.
class TFontHolder : public TComponent {
    T_CLASS(TFontHolder, TComponent)
public:
    using TComponent::TComponent;
    static void PublishProperties(TPropPublisher& p)
    {
        p.Add("Font", &TFontHolder::GetFont, &TFontHolder::SetFont);
        p.Add("Tag2", &TFontHolder::Tag2, &TFontHolder::Tag2);
    }
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    // Afterwards GetFont returns null, which is the case this class exists for. SetFont must not
    // be called from then on, as it writes through the missing font.
    void DropFont() { FFont.reset(); }

    Integer Tag2 = 0;

private:
    std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
};

// Member order matters: List is declared after Subject and so destroyed before it, and its editors
// never outlive the object they point to.
struct PropertyEditors : testing::Test {
    TGuiDriver Driver;
    TEditorSubject Subject{nullptr};

    PropertyEditors()
    {
        // Runs before the list is built, so the rows come from the default registrations even if
        // an earlier test registered editors or hid properties.
        zmoDsgnIntfFinalization();
        List.SetComponent(&Subject);
    }
    // Runs while List is still alive, since members are destroyed after the destructor's body.
    ~PropertyEditors() override { zmoDsgnIntfFinalization(); }

    // The name must be that of a top-level row, as the result of Find is used unchecked. The list
    // keeps ownership of the editor.
    TzmoPropertyEditor* Editor(const char* Name) { return List.Find(QString::fromLatin1(Name))->Editor.get(); }

    TzmoPropertyList List{nullptr};
};

QStringList ValueList(TzmoPropertyEditor* Editor)
{
    // Values is empty or out of date until GetValues has run.
    Editor->GetValues();
    QStringList list;
    for (Integer i = 0; i < Editor->Values->GetCount(); ++i)
        list << Editor->Values->GetStrings(i);
    return list;
}

// Names of the top-level rows only, in display order; child lists have to be asked separately.
QStringList RowNames(const TzmoPropertyList* List)
{
    QStringList names;
    for (Integer i = 0; i < List->GetCount(); ++i)
        names << List->Items(i)->Editor->GetName();
    return names;
}

// Every editor of List and of its nested lists serves Count objects, each
// through the property of the row's name.
void ExpectRowsServe(const TzmoPropertyList* List, std::size_t Count)
{
    for (Integer i = 0; i < List->GetCount(); ++i) {
        const TzmoPropertyItem* item = List->Items(i);
        const String name = item->Editor->GetPropInfo()->Name;
        EXPECT_EQ(item->Editor->Components.size(), Count) << name.toStdString();
        // The infos can come from different classes, so it is their names that are compared, not
        // the pointers.
        for (PPropInfo info : item->Editor->PropList)
            EXPECT_EQ(info->Name, name);
        if (item->ChildProperty)
            ExpectRowsServe(item->ChildProperty.get(), Count);
    }
}

} // namespace

TEST_F(PropertyEditors, ValueTextsReadAndSet)
{
    // The cases run in order on one object, so later ones overwrite earlier ones. Text is what is
    // typed and Shown is how the stored value is written: "#65" becomes A, "#9" has no visible
    // character and stays a code, and " 2,5 " loses its spaces and has its comma taken as the
    // decimal point.
    const struct {
        const char* Property;
        TClass Editor;
        const char* Text;  // set
        const char* Shown; // read back
    } cases[] = {
        {"Count", TzmoIntegerProperty::StaticClass(), "-42", "-42"},
        {"Letter", TzmoCharProperty::StaticClass(), "#65", "A"},
        {"Letter", TzmoCharProperty::StaticClass(), "#9", "#9"},
        {"Letter", TzmoCharProperty::StaticClass(), "", "#0"},
        {"Letter", TzmoCharProperty::StaticClass(), "中", "中"},
        {"Ratio", TzmoFloatProperty::StaticClass(), " 2,5 ", "2.5"},
        {"Caption", TzmoStringProperty::StaticClass(), "现金", "现金"},
        {"Kind", TzmoEnumProperty::StaticClass(), "SJFANCY", "sjFancy"},
        {"Color", TzmoColorProperty::StaticClass(), "clRed", "clRed"},
        {"Color", TzmoColorProperty::StaticClass(), "12345", "12345"},
        {"Result", TzmoModalResultProperty::StaticClass(), "mrcancel", "mrCancel"},
        {"Result", TzmoModalResultProperty::StaticClass(), "", "mrNone"},
        {"Result", TzmoModalResultProperty::StaticClass(), "11", "11"},
        {"Key", TzmoShortCutProperty::StaticClass(), "Ctrl+S", "Ctrl+S"},
        {"Key", TzmoShortCutProperty::StaticClass(), "(none)", "(None)"},
        {"Key", TzmoShortCutProperty::StaticClass(), "", "(None)"},
        {"Pointer", TzmoCursorProperty::StaticClass(), "crHourGlass", "crHourGlass"},
        {"Pointer", TzmoCursorProperty::StaticClass(), "7", "7"},
        {"Stamp", TzmoDateTimeProperty::StaticClass(), "2026-12-13 10:30:00", "2026-12-13 10:30:00"},
        {"Stamp", TzmoDateTimeProperty::StaticClass(), "", ""},
        {"Day", TzmoDateProperty::StaticClass(), "2026-01-02", "2026-01-02"},
        {"Hour", TzmoTimeProperty::StaticClass(), "08:15:00", "08:15:00"},
    };
    for (const auto& c : cases) {
        TzmoPropertyEditor* editor = Editor(c.Property);
        ASSERT_EQ(editor->ClassType(), c.Editor) << c.Property;
        editor->SetValue(QString::fromUtf8(c.Text));
        EXPECT_EQ(editor->GetValue(), QString::fromUtf8(c.Shown)) << c.Property << " " << c.Text;
    }
    // Checks the stored value and not its text, so a matching mistake in reading and writing would
    // still be noticed.
    EXPECT_EQ(Subject.Ratio, 2.5);
    // The last Key case sets empty text, which means no shortcut and is stored as 0.
    EXPECT_EQ(Subject.Key, 0);
    EXPECT_EQ(Editor("Font")->GetValue(), QStringLiteral("(TFont)"));
    EXPECT_EQ(Editor("Font")->GetName(), QStringLiteral("Font"));

    TFont* font = Subject.GetFont();
    // The child list works on the subject's font directly, so a value set in it is seen at once
    // through GetFont.
    TzmoPropertyList* fontRows = List.Find(QStringLiteral("Font"))->ChildProperty.get();
    fontRows->Find(QStringLiteral("Charset"))->Editor->SetValue(QStringLiteral("GB2312_CHARSET"));
    EXPECT_EQ(font->GetCharset(), GB2312_CHARSET);
    // A charset may also be typed as a number, and 3 is then shown as that number.
    fontRows->Find(QStringLiteral("Charset"))->Editor->SetValue(QStringLiteral("3"));
    EXPECT_EQ(fontRows->Find(QStringLiteral("Charset"))->Editor->GetValue(), QStringLiteral("3"));
}

TEST_F(PropertyEditors, InvalidTextRaisesAndKeepsTheValue)
{
    // Known starting values, mostly different from the defaults, so that a failed edit that resets
    // the property is caught as well as one that stores something wrong.
    Subject.Count = 7;
    Subject.Kind = sjBold;
    Subject.Letter = u'q';
    Subject.Color = clBlue;
    Subject.Stamp = 100;
    Subject.Anchors = TAnchors{akTop};
    // Two kinds of failure are told apart: the editor's own message for an invalid value, and the
    // conversion error raised when a color, cursor, modal result or date cannot be read.
    const struct {
        const char* Property;
        const char* Text;
        bool Resource; // the "Invalid property value" text, else a conversion error
    } cases[] = {
        {"Count", "seven", true},  {"Ratio", "1.2.3", true},     {"Kind", "sjNone", true},
        {"Letter", "AB", true},    {"Letter", "#x", true},       {"Color", "clNoSuch", false},
        {"Result", "mrMaybe", false}, {"Pointer", "crNoSuch", false}, {"Stamp", "yesterday", false},
    };
    for (const auto& c : cases) {
        TzmoPropertyEditor* editor = Editor(c.Property);
        const String before = editor->GetValue();
        try {
            editor->SetValue(QString::fromUtf8(c.Text));
            ADD_FAILURE() << c.Property << " took " << c.Text;
        } catch (const EConvertError&) {
            // This handler has to stand before the general one, because a conversion error is an
            // Exception too and would be caught there first.
            EXPECT_FALSE(c.Resource) << c.Property;
        } catch (const Exception& e) {
            EXPECT_TRUE(c.Resource) << c.Property;
            EXPECT_EQ(e.Message(), zmoResources()->Get(QStringLiteral("prInvProp"))) << c.Property;
        }
        // The value is compared as text with the one read just before, so this works for every
        // type in the table.
        EXPECT_EQ(editor->GetValue(), before) << c.Property;
    }
    // A row for one member of a set accepts only the two boolean words, and a refused text must
    // leave the member in the set.
    TzmoPropertyEditor* top = List.Find(QStringLiteral("Anchors"))->ChildProperty->Find(QStringLiteral("akTop"))->Editor.get();
    EXPECT_THROW(top->SetValue(QStringLiteral("maybe")), Exception);
    EXPECT_EQ(top->GetValue(), QStringLiteral("True"));
}

TEST_F(PropertyEditors, SetShowsMembersAndEditsThemRowByRow)
{
    Subject.Anchors = TAnchors{akLeft, akTop};
    TzmoPropertyItem* row = List.Find(QStringLiteral("Anchors"));
    EXPECT_EQ(row->Editor->GetValue(), QStringLiteral("[akLeft,akTop]"));
    EXPECT_TRUE(row->Editor->GetAttributes().Contains(attrSubProperties));
    ASSERT_NE(row->ChildProperty, nullptr);
    EXPECT_EQ(row->ChildProperty->Parent(), &List);
    // The members keep the order of their declaration. Sorted by name, akBottom would come first.
    EXPECT_EQ(RowNames(row->ChildProperty.get()), QStringList({"akLeft", "akTop", "akRight", "akBottom"}));
    TzmoPropertyEditor* top = row->ChildProperty->Find(QStringLiteral("akTop"))->Editor.get();
    EXPECT_EQ(top->GetValue(), QStringLiteral("True"));
    EXPECT_EQ(ValueList(top), QStringList({"False", "True"}));
    // The case of the word does not matter, as "false" here and "TRUE" below both work. Each
    // member row changes its own member only, so akLeft stays.
    top->SetValue(QStringLiteral("false"));
    EXPECT_EQ(Subject.Anchors, TAnchors{akLeft});
    row->ChildProperty->Find(QStringLiteral("akBottom"))->Editor->SetValue(QStringLiteral("TRUE"));
    // The row of the whole set reads the property again: taking akTop out and putting akBottom in
    // leaves [akLeft,akBottom].
    EXPECT_EQ(row->Editor->GetValue(), QStringLiteral("[akLeft,akBottom]"));
}

TEST_F(PropertyEditors, ValueLists)
{
    // Enum names are sorted, so sjAlpha is first although it is declared last.
    EXPECT_EQ(ValueList(Editor("Kind")), QStringList({"sjAlpha", "sjBold", "sjFancy", "sjPlain"}));
    const QStringList results = ValueList(Editor("Result"));
    EXPECT_EQ(results.size(), 11);
    // Modal results are not sorted by name, or mrCancel would stand ahead of mrNone.
    EXPECT_EQ(results.front(), "mrNone");
    EXPECT_EQ(results.back(), "mrYesToAll");

    const QStringList keys = ValueList(Editor("Key"));
    // The total is 1 for "(None)", 26 for Ctrl with a letter, 26 for Ctrl+Alt with a letter, four
    // groups of 12 function keys and 8 editing keys: 1 + 52 + 48 + 8 = 109. The indexes below are
    // the starts of these groups, so Ctrl+Alt+A is at 1 + 26 = 27 and F1 at 53.
    ASSERT_EQ(keys.size(), 109);
    EXPECT_EQ(keys.mid(0, 3), QStringList({"(None)", "Ctrl+A", "Ctrl+B"}));
    EXPECT_EQ(keys[27], "Ctrl+Alt+A");
    EXPECT_EQ(keys[53], "F1");
    EXPECT_EQ(keys[65], "Ctrl+F1");
    EXPECT_EQ(keys[77], "Shift+F1");
    EXPECT_EQ(keys[89], "Shift+Ctrl+F1");
    EXPECT_EQ(keys.mid(101), QStringList({"Ins", "Shift+Ins", "Ctrl+Ins", "Del", "Shift+Del", "Ctrl+Del", "Alt+BkSp",
                                          "Shift+Alt+BkSp"}));
    // Every offered text must be readable as a shortcut again. The first entry is left out because
    // "(None)" stands for 0.
    for (const String& key : keys.mid(1))
        EXPECT_NE(TextToShortCut(key), 0) << key.toStdString();

    const QStringList colors = ValueList(Editor("Color"));
    EXPECT_EQ(colors.size(), 52);
    EXPECT_EQ(colors.front(), "clBlack");
    const QStringList cursors = ValueList(Editor("Pointer"));
    // The order ignores case, as CompareText does.
    EXPECT_TRUE(std::is_sorted(cursors.begin(), cursors.end(), [](auto& a, auto& b) { return CompareText(a, b) < 0; }));
    EXPECT_TRUE(cursors.contains("crHandPoint"));
    EXPECT_TRUE(ValueList(Editor("Count")).isEmpty());
}

TEST_F(PropertyEditors, EditStepsThroughTheListAndOpensDialogs)
{
    TzmoPropertyEditor* kind = Editor("Kind");
    Subject.Kind = sjBold; // sorted: sjAlpha, sjBold, sjFancy, sjPlain
    // With no dialog to open, Edit takes the next entry of the sorted list.
    EXPECT_TRUE(kind->Edit());
    EXPECT_EQ(Subject.Kind, sjFancy);
    // By value the successor of sjPlain would be sjBold, so ending at sjAlpha proves that the
    // sorted list is followed and that it wraps.
    Subject.Kind = sjPlain; // the last in the list wraps to the first
    EXPECT_TRUE(kind->Edit());
    EXPECT_EQ(Subject.Kind, sjAlpha);
    // An integer has neither a list nor a dialog, so Edit has nothing to do and reports no change.
    EXPECT_FALSE(Editor("Count")->Edit());

    Subject.Color = clLime;
    TColor shown = 0;
    // The handler plays the user: it notes the color the dialog opens with, picks another and
    // confirms.
    SetDialogHandler([&](TDialogRequest& r) {
        EXPECT_EQ(r.Kind, TDialogKind::Color);
        auto* dialog = static_cast<TColorDialog*>(r.Dialog);
        shown = dialog->GetColor();
        dialog->SetColor(clNavy);
        return Integer(mrOk);
    });
    EXPECT_TRUE(Editor("Color")->Edit());
    EXPECT_EQ(shown, clLime);
    EXPECT_EQ(Subject.Color, clNavy);
    SetDialogHandler([](TDialogRequest& r) {
        // The dialog's color does change here, so only the cancelled result keeps red away from
        // the property.
        static_cast<TColorDialog*>(r.Dialog)->SetColor(clRed);
        return Integer(mrCancel);
    });
    EXPECT_FALSE(Editor("Color")->Edit());
    EXPECT_EQ(Subject.Color, clNavy);

    SetDialogHandler([](TDialogRequest& r) {
        auto* dialog = static_cast<TFontDialog*>(r.Dialog);
        EXPECT_TRUE(dialog->GetOptions().Contains(fdForceFontExist));
        EXPECT_EQ(dialog->GetDevice(), fdBoth);
        dialog->GetFont()->SetSize(20);
        return Integer(mrOk);
    });
    EXPECT_TRUE(Editor("Font")->Edit());
    EXPECT_EQ(Subject.GetFont()->GetSize(), 20);
    // The handler is set by a free function and not through the fixture, so it would stay in force
    // after this test.
    SetDialogHandler(nullptr);
}

TEST_F(PropertyEditors, ColorSwatches)
{
    TBitmap bitmap;
    bitmap.SetSize(100, 40);
    TCanvas* canvas = bitmap.GetCanvas();
    TzmoPropertyEditor* color = Editor("Color");
    color->ItemHeight = 16;
    // The index of clRed is looked up in Values, which must be filled first.
    color->GetValues();
    canvas->GetBrush()->SetColor(clWhite);
    color->OnDrawLBItem(canvas, color->Values->IndexOf(QStringLiteral("clRed")), Rect(0, 0, 100, 16));
    EXPECT_EQ(canvas->GetPixel(6, 8), clRed);   // inside (2, 2) - (14, 14)
    // A point two pixels past the swatch's right edge, which shows that the color fills a square
    // and not the whole 100 pixel row.
    EXPECT_EQ(canvas->GetPixel(16, 8), clWhite); // past the swatch

    Subject.Color = clBlue;
    // Drawn 20 pixels lower, clear of the list item above. The swatch of the row itself is smaller
    // and starts at the left edge, one pixel below the top at 20.
    color->OnDrawItem(canvas, Rect(0, 20, 100, 36));
    EXPECT_EQ(canvas->GetPixel(4, 26), clBlue); // inside (0, 21) - (11, 32)
}

TEST_F(PropertyEditors, ListOfOneObject)
{
    TzmoReportPage page(nullptr);
    auto* view = new TListedView(&page);
    view->SetName(QStringLiteral("Memo1"));
    auto* partner = new TzmoShapeView(&page);
    partner->SetName(QStringLiteral("Shape1"));
    auto* other = new TzmoLineView(&page);
    other->SetName(QStringLiteral("Line1"));
    // Names are separated by semicolons. They have to be hidden before SetComponent builds the
    // rows of the list below.
    zmoHideProperties(TListedView::StaticClass(), QStringLiteral("Secret;TagStr"));

    TzmoPropertyList list(nullptr);
    list.SetComponent(view);
    const QStringList names = RowNames(&list);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](auto& a, auto& b) { return CompareText(a, b) < 0; }));
    // OnChange was never hidden. It is gone because an event of its type gets no row, whereas
    // OnBeforePrint stays.
    for (const char* gone : {"Secret", "TagStr", "OnChange"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(gone))) << gone;
    for (const char* kept : {"Name", "Font", "Restrictions", "Frame", "Partner", "OnBeforePrint", "Color"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(kept))) << kept;
    EXPECT_EQ(list.Find(QStringLiteral("Name"))->Editor->ClassType(), TzmoNameProperty::StaticClass());
    EXPECT_EQ(list.GetComponent(), view);

    TzmoPropertyList* font = list.Find(QStringLiteral("Font"))->ChildProperty.get();
    ASSERT_NE(font, nullptr);
    // The child list is built on the view's own font, so its rows edit that font and not a copy.
    EXPECT_EQ(font->GetComponent(), view->GetFont());
    EXPECT_EQ(font->Find(QStringLiteral("Name"))->Editor->ClassType(), TzmoFontNameProperty::StaticClass());
    // One row for each member a restriction set can have, whether or not it is in the set.
    EXPECT_EQ(list.Find(QStringLiteral("Restrictions"))->ChildProperty->GetCount(), 5);

    TzmoPropertyEditor* ref = list.Find(QStringLiteral("Partner"))->Editor.get();
    EXPECT_EQ(ref->ClassType(), TzmoComponentProperty::StaticClass());
    EXPECT_EQ(ValueList(ref), QStringList({"Line1", "Shape1"})); // never the object itself
    // A reference that is not set reads as empty text.
    EXPECT_EQ(ref->GetValue(), QString());
}

TEST_F(PropertyEditors, ReferenceByNameWithinTheReport)
{
    TzmoReport report(nullptr);
    auto* page = new TzmoReportPage(&report);
    auto* view = new TListedView(page);
    auto* shape = new TzmoShapeView(page);
    shape->SetName(QStringLiteral("Shape1"));
    auto* band = new TzmoBand(page);
    band->SetName(QStringLiteral("Band1"));
    TzmoPropertyList list(nullptr);
    list.SetComponent(view);
    TzmoPropertyEditor* ref = list.Find(QStringLiteral("Partner"))->Editor.get();
    // The name is matched without regard to case, and the row then shows it as the shape itself
    // spells it.
    ref->SetValue(QStringLiteral("shape1"));
    EXPECT_EQ(view->GetPartner(), shape);
    EXPECT_EQ(ref->GetValue(), QStringLiteral("Shape1"));
    EXPECT_THROW(ref->SetValue(QStringLiteral("Nothing")), Exception);
    // The name is found in the report, but Partner takes a TzmoView and a band is none, so it is
    // refused like an unknown name.
    EXPECT_THROW(ref->SetValue(QStringLiteral("Band1")), Exception); // no view
    EXPECT_EQ(view->GetPartner(), shape);
    // Empty text is not an unknown name: it clears the reference.
    ref->SetValue(String());
    EXPECT_EQ(view->GetPartner(), nullptr);
}

TEST_F(PropertyEditors, SelectionListsSharedRowsAndWritesEveryObject)
{
    // No objects give no list at all, so a caller must check for null before using the result.
    EXPECT_EQ(zmoCreatePropertyList({}, nullptr), nullptr);
    TzmoReportPage page(nullptr);
    auto* view = new TListedView(&page);
    auto* shape = new TzmoShapeView(&page);
    // With a single object the row for the name is kept. It goes as soon as a second object joins.
    auto single = zmoCreatePropertyList({view}, nullptr);
    EXPECT_NE(single->Find(QStringLiteral("Name")), nullptr);

    auto shared = zmoCreatePropertyList({view, shape}, nullptr);
    const QStringList names = RowNames(shared.get());
    EXPECT_FALSE(names.contains("Name"));
    EXPECT_FALSE(names.contains("Font"));  // the shape has none
    EXPECT_FALSE(names.contains("Shape")); // the view has none
    EXPECT_TRUE(names.contains("Color"));
    EXPECT_TRUE(names.contains("Frame"));

    TzmoPropertyEditor* color = shared->Find(QStringLiteral("Color"))->Editor.get();
    // The objects stand in the order in which they were selected.
    EXPECT_EQ(color->Components, (std::vector<TObject*>{view, shape}));
    color->SetValue(QStringLiteral("clYellow"));
    EXPECT_EQ(view->GetColor(), clYellow);
    EXPECT_EQ(shape->GetColor(), clYellow);

    TzmoPropertyList* restrictions = shared->Find(QStringLiteral("Restrictions"))->ChildProperty.get();
    // Adds one restriction to each object's own set and does not copy the first object's set to
    // the others.
    restrictions->Find(QStringLiteral("rfDontMove"))->Editor->SetValue(QStringLiteral("True"));
    EXPECT_TRUE(view->GetRestrictions().Contains(rfDontMove));
    EXPECT_TRUE(shape->GetRestrictions().Contains(rfDontMove));

    TzmoPropertyList* frame = shared->Find(QStringLiteral("Frame"))->ChildProperty.get();
    // Each view has its own frame, and the nested row writes to both.
    frame->Find(QStringLiteral("Width"))->Editor->SetValue(QStringLiteral("3"));
    EXPECT_EQ(view->GetFrame()->GetWidth(), 3);
    EXPECT_EQ(shape->GetFrame()->GetWidth(), 3);
}

// Objects of one shape share one list of rows: the rows for one object
// alone go all the same, nested ones too, and every row left serves all.
TEST_F(PropertyEditors, ASelectionOfOneShapeKeepsNoSingleObjectRows)
{
    // Gives the frame's width the editor of the name row, which serves one object only. That puts
    // such a row inside a nested list, where it must be dropped as well.
    zmoPropertyEditors()->Register(nullptr, TzmoFrame::StaticClass(), QStringLiteral("Width"),
                                   TzmoNameProperty::StaticClass());
    TzmoReportPage page(nullptr);
    auto* view1 = new TListedView(&page);
    auto* view2 = new TListedView(&page);
    auto* shape1 = new TzmoShapeView(&page);
    auto* shape2 = new TzmoShapeView(&page);
    // Two selections of one class each and one that mixes them, as the rule must not depend on
    // whether the classes differ.
    const std::vector<TObject*> selections[] = {{view1, view2}, {shape1, shape2}, {shape1, shape2, view1}};
    for (const std::vector<TObject*>& objects : selections) {
        auto shared = zmoCreatePropertyList(objects, nullptr);
        EXPECT_EQ(shared->Find(QStringLiteral("Name")), nullptr) << objects.size();
        const TzmoPropertyItem* frame = shared->Find(QStringLiteral("Frame"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->ChildProperty->Find(QStringLiteral("Width")), nullptr);
        // Its neighbour in the same child list stays, so only the single row was removed and not
        // the whole frame.
        EXPECT_NE(frame->ChildProperty->Find(QStringLiteral("Color")), nullptr);
        ExpectRowsServe(shared.get(), objects.size());
    }
}

TEST_F(PropertyEditors, ALargeMixedSelectionServesEveryObjectInItsOrder)
{
    TzmoReportPage page(nullptr);
    std::vector<TObject*> objects;
    std::vector<TzmoView*> views;
    // Objects 1 and 4 are shapes and 0, 2, 3 and 5 are listed views, so the classes alternate and
    // are not grouped.
    for (int i = 0; i < 6; ++i) {
        // The cast gives both branches of the conditional one common type, which two unrelated
        // pointer types would lack.
        TzmoView* view = i % 3 == 1 ? static_cast<TzmoView*>(new TzmoShapeView(&page)) : new TListedView(&page);
        objects.push_back(view);
        views.push_back(view);
    }
    auto shared = zmoCreatePropertyList(objects, nullptr);
    // Which rows are left depends on the classes and not on the number of objects: the first two
    // are one of each class and already give the same rows.
    EXPECT_EQ(RowNames(shared.get()), RowNames(zmoCreatePropertyList({objects[0], objects[1]}, nullptr).get()));
    ExpectRowsServe(shared.get(), objects.size());
    EXPECT_EQ(shared->Find(QStringLiteral("Color"))->Editor->Components, objects);

    TzmoPropertyEditor* width = shared->Find(QStringLiteral("Frame"))->ChildProperty->Find(QStringLiteral("Width"))->Editor.get();
    // In a nested row the components are the frames, each at the index of the view it belongs to.
    for (std::size_t i = 0; i < views.size(); ++i)
        EXPECT_EQ(width->Components[i], views[i]->GetFrame());
    width->SetValue(QStringLiteral("4"));
    shared->Find(QStringLiteral("Restrictions"))->ChildProperty->Find(QStringLiteral("rfDontSize"))->Editor->SetValue(
        QStringLiteral("True"));
    for (TzmoView* view : views) {
        EXPECT_EQ(view->GetFrame()->GetWidth(), 4);
        EXPECT_TRUE(view->GetRestrictions().Contains(rfDontSize));
    }
}

TEST_F(PropertyEditors, AMissingNestedObjectDropsTheNestedRowsOfTheSelection)
{
    TFontHolder with(nullptr), without(nullptr), other(nullptr);
    // This holder's GetFont now returns null, so there is no object from which nested rows could
    // be built.
    without.DropFont();
    // One missing font is enough to lose the nested rows, whether its holder is first, last or in
    // the middle. The Font row itself stays in every case.
    const struct {
        std::vector<TObject*> Objects;
        bool Nested;
    } cases[] = {
        {{&with, &other}, true},
        {{&with, &without}, false},
        {{&without, &with}, false},
        {{&with, &without, &other}, false},
    };
    for (const auto& c : cases) {
        auto shared = zmoCreatePropertyList(c.Objects, nullptr);
        const TzmoPropertyItem* font = shared->Find(QStringLiteral("Font"));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->ChildProperty != nullptr, c.Nested);
        // The unrelated row still serves all the objects, the one without a font included.
        EXPECT_EQ(shared->Find(QStringLiteral("Tag2"))->Editor->Components, c.Objects);
        if (font->ChildProperty) {
            TzmoPropertyEditor* size = font->ChildProperty->Find(QStringLiteral("Size"))->Editor.get();
            EXPECT_EQ(size->Components, (std::vector<TObject*>{with.GetFont(), other.GetFont()}));
        }
    }
}

TEST_F(PropertyEditors, ARowOneClassEditsAloneLeavesTheSelectionAndTheOtherRowsPaired)
{
    // Color on a shape now has an editor for one object only, while the listed view keeps the
    // normal color editor. The two no longer agree on that row.
    zmoPropertyEditors()->Register(nullptr, TzmoShapeView::StaticClass(), QStringLiteral("Color"),
                                   TzmoNameProperty::StaticClass());
    TzmoReportPage page(nullptr);
    auto* view = new TListedView(&page);
    auto* shape = new TzmoShapeView(&page);
    // Both orders are tried, as the result must not depend on which object is taken first.
    for (const std::vector<TObject*>& objects : {std::vector<TObject*>{view, shape}, std::vector<TObject*>{shape, view}}) {
        auto shared = zmoCreatePropertyList(objects, nullptr);
        EXPECT_EQ(shared->Find(QStringLiteral("Color")), nullptr);
        EXPECT_NE(shared->Find(QStringLiteral("Frame")), nullptr);
        // With Color gone from the middle of the list, the rows after it must still pair the same
        // property of both objects and not slip by one.
        ExpectRowsServe(shared.get(), 2);
    }
}
