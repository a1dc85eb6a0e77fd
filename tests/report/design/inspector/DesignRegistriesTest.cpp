/*
 * Tests the design-time registries: which editor a component or a property gets, how a later
 * registration changes the answer, and how the wizard list treats repeats and removals. The
 * registries are global, so the fixture empties them around a test, which then sees its own
 * registrations and the standard property editors, present without the test adding them. The
 * property checks use EditorFor, which turns an object and a property name into the type
 * information the lookup needs.
 */
#include "zmoDsgnIntf.h"
#include "zmoExportFilter.h"

#include "ComCtrls.h"
#include "GuiDriver.h"
#include "StdCtrls.h"
#include "zmoRes.h"
#include "zmoClassBands.h"
#include "zmoClassOptions.h"
#include "zmoClassViews.h"

#include <gtest/gtest.h>

namespace {

// Every test starts from empty registries.
struct Registries : testing::Test {
    // Emptied here because tests that ran earlier in the same program may have left entries, and
    // in the destructor so that the editor classes below do not stay registered.
    Registries() { Free(); }
    ~Registries() override { Free(); }
    static void Free()
    {
        zmoDsgnIntfFinalization();
        zmoFreeExportFilters();
    }
};

// Despite the names, this and TDerivedEditor are unrelated; both come straight from
// TzmoComponentEditor. Only their class identity is used, to tell which registration won.
class TBaseEditor : public TzmoComponentEditor {
    T_CLASS(TBaseEditor, TzmoComponentEditor)
public:
    using TzmoComponentEditor::TzmoComponentEditor;
};

class TDerivedEditor : public TzmoComponentEditor {
    T_CLASS(TDerivedEditor, TzmoComponentEditor)
public:
    using TzmoComponentEditor::TzmoComponentEditor;
};

class TWizardA : public TObject {
    T_CLASS(TWizardA, TObject)
};

class TWizardB : public TObject {
    T_CLASS(TWizardB, TObject)
};

// The class of the editor the registry gives a property; nil when none.
TClass EditorFor(TObject* Object, const char* PropertyName)
{
    PPropInfo info = GetPropInfo(Object, QString::fromLatin1(PropertyName));
    const Integer index = zmoPropertyEditors()->GetPropertyEditor(info->PropType, Object, info->Name);
    // Null has two causes: no entry was found (index below 0), or the entry found has no editor
    // class, as with hidden properties.
    return index < 0 ? nullptr : zmoPropertyEditors()->Items(index)->EditorClass;
}

} // namespace

TEST_F(Registries, ComponentEditorExactClassElseLastAncestor)
{
    TGuiDriver driver;
    // The more general class is registered first. TzmoStretcheable comes later and wins for
    // objects that are both, while a shape, a view but not stretcheable, falls back to this entry.
    zmoComponentEditors()->Register(TzmoView::StaticClass(), TBaseEditor::StaticClass());
    zmoComponentEditors()->Register(TzmoStretcheable::StaticClass(), TDerivedEditor::StaticClass());
    TPopupMenu menu(nullptr);

    TzmoStretcheable derived(nullptr);
    auto exact = zmoComponentEditors()->GetComponentEditor(&derived, nullptr, &menu);
    EXPECT_EQ(exact->ClassType(), TDerivedEditor::StaticClass());
    EXPECT_EQ(exact->Component, &derived);
    EXPECT_EQ(exact->Menu, &menu);

    TzmoLineView further(nullptr); // a TzmoStretcheable too: the later ancestor wins
    EXPECT_EQ(zmoComponentEditors()->GetComponentEditor(&further, nullptr, &menu)->ClassType(),
              TDerivedEditor::StaticClass());
    TzmoShapeView shape(nullptr);
    EXPECT_EQ(zmoComponentEditors()->GetComponentEditor(&shape, nullptr, &menu)->ClassType(),
              TBaseEditor::StaticClass());
    TzmoUserDataSet data(nullptr);
    EXPECT_EQ(zmoComponentEditors()->GetComponentEditor(&data, nullptr, &menu), nullptr);

    exact->AddMenuItem(QStringLiteral("编辑..."), 3, true);
    exact->AddMenuItem(QStringLiteral("-"), 0, false);
    ASSERT_EQ(menu.GetItems()->Count(), 2);
    EXPECT_EQ(menu.GetItems()->Items(0)->GetCaption(), QStringLiteral("编辑..."));
    EXPECT_EQ(menu.GetItems()->Items(0)->GetTag(), 3);
    EXPECT_TRUE(menu.GetItems()->Items(0)->GetChecked());
    EXPECT_TRUE(menu.GetItems()->Items(1)->IsLine());
    // The menu owns the items, so they do not go away with the editor that added them.
    EXPECT_EQ(menu.GetItems()->Items(0)->GetOwner(), &menu);
}

TEST_F(Registries, StandardPropertyEditorsFoundForTheirProperties)
{
    TGuiDriver driver;
    TzmoShapeView shape(nullptr);
    TFont font;
    TzmoBand band(nullptr);
    TzmoReportOptions options;
    TButton button(nullptr);
    TMenuItem item(nullptr);
    TDateTimePicker picker(nullptr);
    // The property's type and class decide, not its name: "Name" gives three results, for a
    // component, a font and the options object.
    const struct {
        TObject* Object;
        const char* Property;
        TClass Editor;
    } cases[] = {
        {&shape, "Name", TzmoNameProperty::StaticClass()},
        {&shape, "Color", TzmoColorProperty::StaticClass()},
        {&font, "Color", TzmoColorProperty::StaticClass()},
        {&band, "Font", TzmoFontProperty::StaticClass()},
        {&font, "Name", TzmoFontNameProperty::StaticClass()},
        {&font, "Charset", TzmoFontCharsetProperty::StaticClass()},
        {&button, "ModalResult", TzmoModalResultProperty::StaticClass()},
        {&item, "ShortCut", TzmoShortCutProperty::StaticClass()},
        {&shape, "Cursor", TzmoCursorProperty::StaticClass()},
        {&options, "CreateDate", TzmoDateTimeProperty::StaticClass()},
        {&picker, "Date", TzmoDateProperty::StaticClass()},
        {&picker, "Time", TzmoTimeProperty::StaticClass()},
        {&shape, "Curve", nullptr}, // a plain Integer: the default editor
        {&options, "Name", nullptr}, // a String, not a component's name
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorFor(c.Object, c.Property), c.Editor) << c.Property;
    // Matches the table: 14 rows less the two without an editor and the repeated colour editor
    // leave 11. The assertion also guards Items(10) below.
    ASSERT_EQ(zmoPropertyEditors()->GetCount(), 11);
    EXPECT_EQ(zmoPropertyEditors()->Items(0)->PropertyType->Name, QStringLiteral("TComponentName"));
    EXPECT_EQ(zmoPropertyEditors()->Items(10)->PropertyType->Name, QStringLiteral("TTime"));
}

TEST_F(Registries, PropertyEditorLookupRules)
{
    TzmoPropertyEditorCollection* editors = zmoPropertyEditors();
    const PTypeInfo integer = TypeInfo<Integer>();
    // No class and no name make this a general entry for Integer properties.
    editors->Register(integer, nullptr, String(), TzmoFloatProperty::StaticClass());
    editors->Register(integer, nullptr, String(), TzmoStringProperty::StaticClass());
    TzmoShapeView shape(nullptr);
    EXPECT_EQ(EditorFor(&shape, "Curve"), TzmoFloatProperty::StaticClass()); // the first general one

    // Registered last, yet it beats the general entries because it names the property; "curve"
    // finds "Curve", so case does not matter.
    editors->Register(integer, nullptr, QStringLiteral("curve"), TzmoCharProperty::StaticClass());
    EXPECT_EQ(EditorFor(&shape, "Curve"), TzmoCharProperty::StaticClass()); // by type and name

    zmoHideProperties(TzmoView::StaticClass(), QStringLiteral("Curve;Color"));
    EXPECT_EQ(EditorFor(&shape, "Curve"), nullptr);
    EXPECT_EQ(EditorFor(&shape, "Color"), nullptr);
    // Asks the registry directly, since EditorFor gives null both for a hidden property and for
    // one without an entry.
    const Integer hidden = editors->GetPropertyEditor(GetPropInfo(&shape, QStringLiteral("Color"))->PropType, &shape,
                                                      QStringLiteral("Color"));
    EXPECT_GE(hidden, 0); // found, without an editor
    TzmoBand band(nullptr); // no view: nothing of it is hidden
    EXPECT_EQ(EditorFor(&band, "Font"), TzmoFontProperty::StaticClass());

    const PTypeInfo event = MethodTypeInfo("TzmoNotifyEvent");
    EXPECT_EQ(editors->GetPropertyEditor(event, &shape, QStringLiteral("OnX")), -1);
    editors->RegisterEventEditor(TzmoStringProperty::StaticClass());
    EXPECT_EQ(editors->EventItem, editors->GetCount() - 1);
    // The method type alone leads here: the entry was registered without a property name, and
    // before that the same lookup gave -1.
    EXPECT_EQ(editors->GetPropertyEditor(event, &shape, QStringLiteral("OnX")), editors->EventItem);
    TzmoUserDataSet data(nullptr);
    EXPECT_EQ(EditorFor(&data, "OnGetValue"), TzmoStringProperty::StaticClass());
}

TEST_F(Registries, WizardsIgnoreRepeatsAndUnregister)
{
    TzmoWizardCollection* wizards = zmoWizards();
    wizards->Register(TWizardA::StaticClass(), true);
    // Ignored as a whole: the first registration's toolbar flag stays true and its image index
    // stays -1, not 4.
    wizards->Register(TWizardA::StaticClass(), false, nullptr, 4);
    wizards->Register(TWizardB::StaticClass(), false, nullptr, 2);
    ASSERT_EQ(wizards->GetCount(), 2);
    EXPECT_TRUE(wizards->GetItem(0)->IsToolbarWizard);
    EXPECT_EQ(wizards->GetItem(0)->ImageIndex, -1);
    EXPECT_EQ(wizards->GetItem(1)->ImageIndex, 2);
    wizards->Unregister(TWizardA::StaticClass());
    ASSERT_EQ(wizards->GetCount(), 1);
    // Removal closes the gap: TWizardB moves from index 1 to 0.
    EXPECT_EQ(wizards->GetItem(0)->ClassRef, TWizardB::StaticClass());
    EXPECT_EQ(zmoExportFilters()->GetCount(), 0);
}
