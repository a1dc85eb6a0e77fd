/*
 * Keeps the tables in which the designer looks up editors and wizards by class, and answers the
 * lookups. Registration appends entries; component editors are searched from the first entry on,
 * property editors from the last one back, so the order of registration decides between entries
 * that both fit. The three tables sit in one static holder and are made when first asked for, the
 * property table with its standard entries put in ahead of all others.
 */
#include "zmoDsgnIntf.h"

#include "Controls.h"
#include "Dialogs.h"
#include "Forms.h"
#include "zmoRes.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Component editors

TMenuItem* TzmoComponentEditor::AddMenuItem(const String& Caption, Integer Tag, bool Checked)
{
    auto* item = new TMenuItem(Menu);
    item->SetCaption(Caption);
    item->SetTag(Tag);
    item->SetChecked(Checked);
    Menu->GetItems()->Add(item);
    return item;
}

void TzmoComponentEditorCollection::Register(TClass ComponentClass, TClass EditorClass)
{
    auto* item = static_cast<TzmoComponentEditorItem*>(Add());
    item->ComponentClass = ComponentClass;
    item->EditorClass = EditorClass;
}

std::unique_ptr<TzmoComponentEditor> TzmoComponentEditorCollection::GetComponentEditor(
    TComponent* Component, TzmoCustomDesigner* Designer, TPopupMenu* Menu) const
{
    const TClass objectClass = Component->ClassType();
    TzmoComponentEditorItem* found = nullptr;
    // An exact class ends the search, while an ancestor is only noted and gives way to a later
    // one. If the parent class is registered before the grandparent, the object gets the
    // grandparent's editor, so general classes have to go in before special ones.
    for (Integer i = 0; i < GetCount(); ++i) {
        TzmoComponentEditorItem* item = Items(i);
        if (item->ComponentClass == objectClass) {
            found = item;
            break;
        }
        if (ClassInheritsFrom(objectClass, item->ComponentClass))
            found = item;
    }
    if (!found)
        return nullptr;
    // The editor is built with three nil arguments, so its fields are filled in here before it is
    // handed out. The cast is unchecked: EditorClass has to descend from TzmoComponentEditor.
    std::unique_ptr<TzmoComponentEditor> editor(
        static_cast<TzmoComponentEditor*>(CreateInstance(found->EditorClass)));
    editor->Component = Component;
    editor->Designer = Designer;
    editor->Menu = Menu;
    return editor;
}

// ---------------------------------------------------------------------------
// Property editor registry

void TzmoPropertyEditorCollection::Register(PTypeInfo PropertyType, TClass ComponentClass,
                                            const String& PropertyName, TClass EditorClass)
{
    auto* item = static_cast<TzmoPropertyEditorItem*>(Add());
    item->PropertyType = PropertyType;
    item->ComponentClass = ComponentClass;
    item->PropertyName = PropertyName;
    item->EditorClass = EditorClass;
}

void TzmoPropertyEditorCollection::RegisterEventEditor(TClass EditorClass)
{
    Register(nullptr, nullptr, String(), EditorClass);
    // An index is kept, not the item, so deleting an entry before it would make it point
    // elsewhere. A second call makes the newer entry the event editor.
    EventItem = GetCount() - 1;
}

Integer TzmoPropertyEditorCollection::GetPropertyEditor(PTypeInfo PropertyType, const TObject* Component,
                                                        const String& PropertyName) const
{
    // Events are settled by type alone, before names are compared, so zmoHideProperties has no
    // effect on them.
    if (zmoIsEventType(PropertyType))
        return EventItem;
    Integer result = -1;
    // A fitting entry with a name wins at once, the last registered first. An entry for a whole
    // type is only a fallback that the walk may still overwrite, so the first registered of these
    // is returned.
    for (Integer i = GetCount() - 1; i >= 0; --i) {
        const TzmoPropertyEditorItem* item = Items(i);
        const bool sameName = SameText(item->PropertyName, PropertyName);
        if (!item->ComponentClass) {
            if (item->PropertyType != PropertyType)
                continue;
            if (item->PropertyName.isEmpty())
                result = i;
            else if (sameName)
                return i;
        } else if (sameName && Component->InheritsFrom(item->ComponentClass)) {
            return i;
        }
    }
    return result;
}

bool zmoIsEventType(PTypeInfo Type)
{
    // TzmoClickEvent passes, TNotifyEvent does not.
    const String typeName = Type->Name.toLower();
    return typeName.startsWith(u"tzmo") && typeName.endsWith(u"event");
}

void zmoHideProperties(TClass ComponentClass, const String& PropertyNames)
{
    // The null type does no harm, since entries with a class are matched by name and class only. A
    // later entry with an editor for the same property brings it back.
    for (const String& name : PropertyNames.split(u';', Qt::SkipEmptyParts))
        zmoPropertyEditors()->Register(nullptr, ComponentClass, name.trimmed(), nullptr);
}

// ---------------------------------------------------------------------------
// Export filters and wizards

void TzmoWizardCollection::Register(TClass WizardClass, bool IsToolbarWizard, TBitmap* ButtonBmp, Integer ImageIndex)
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetItem(i)->ClassRef == WizardClass)
            return;
    auto* item = static_cast<TzmoWizardItem*>(Add());
    item->ClassRef = WizardClass;
    item->IsToolbarWizard = IsToolbarWizard;
    // The item keeps the bare pointer and does not free it, so the bitmap has to outlive the item.
    item->ButtonBmp = ButtonBmp;
    item->ImageIndex = ImageIndex;
}

void TzmoWizardCollection::Unregister(TClass WizardClass)
{
    // Backwards, because Delete moves the later items down by one.
    for (Integer i = GetCount() - 1; i >= 0; --i)
        if (GetItem(i)->ClassRef == WizardClass)
            Delete(i);
}

// ---------------------------------------------------------------------------
// The registries

namespace {

struct TzmoRegistries {
    std::unique_ptr<TzmoComponentEditorCollection> ComponentEditors;
    std::unique_ptr<TzmoPropertyEditorCollection> PropertyEditors;
    std::unique_ptr<TzmoWizardCollection> Wizards;
};

TzmoRegistries& Registries()
{
    static TzmoRegistries registries;
    return registries;
}

template <class T>
T* MadeOnFirstUse(std::unique_ptr<T>& Slot)
{
    if (!Slot)
        Slot = std::make_unique<T>();
    return Slot.get();
}

void RegisterStandardEditors(TzmoPropertyEditorCollection* Editors)
{
    // Rows with neither class nor name serve a whole type. The TFont rows need both class and name
    // to fit, so an Integer called Charset in another class is not caught.
    const struct {
        PTypeInfo Type;
        TClass ComponentClass;
        const char* PropertyName;
        TClass Editor;
    } standard[] = {
        {MakeTypeInfo(tkLString, "TComponentName"), nullptr, "Name", TzmoNameProperty::StaticClass()},
        {MakeTypeInfo(tkInteger, "TColor"), nullptr, "", TzmoColorProperty::StaticClass()},
        {TypeInfo<TFont*>(), nullptr, "", TzmoFontProperty::StaticClass()},
        {TypeInfo<String>(), TFont::StaticClass(), "Name", TzmoFontNameProperty::StaticClass()},
        {TypeInfo<Integer>(), TFont::StaticClass(), "Charset", TzmoFontCharsetProperty::StaticClass()},
        {MakeTypeInfo(tkInteger, "TModalResult"), nullptr, "", TzmoModalResultProperty::StaticClass()},
        {MakeTypeInfo(tkInteger, "TShortCut"), nullptr, "", TzmoShortCutProperty::StaticClass()},
        {MakeTypeInfo(tkInteger, "TCursor"), nullptr, "", TzmoCursorProperty::StaticClass()},
        {MakeTypeInfo(tkFloat, "TDateTime"), nullptr, "", TzmoDateTimeProperty::StaticClass()},
        {MakeTypeInfo(tkFloat, "TDate"), nullptr, "", TzmoDateProperty::StaticClass()},
        {MakeTypeInfo(tkFloat, "TTime"), nullptr, "", TzmoTimeProperty::StaticClass()},
    };
    for (const auto& entry : standard)
        Editors->Register(entry.Type, entry.ComponentClass, QString::fromLatin1(entry.PropertyName), entry.Editor);
}

} // namespace

TzmoComponentEditorCollection* zmoComponentEditors() { return MadeOnFirstUse(Registries().ComponentEditors); }

TzmoPropertyEditorCollection* zmoPropertyEditors()
{
    std::unique_ptr<TzmoPropertyEditorCollection>& slot = Registries().PropertyEditors;
    if (!slot) {
        slot = std::make_unique<TzmoPropertyEditorCollection>();
        RegisterStandardEditors(slot.get());
    }
    return slot.get();
}

TzmoWizardCollection* zmoWizards() { return MadeOnFirstUse(Registries().Wizards); }

// Pointers handed out earlier are dead after this. A later call to an accessor builds a new
// registry, the property one with its standard editors but no event editor.
void zmoDsgnIntfFinalization() { Registries() = TzmoRegistries(); }
