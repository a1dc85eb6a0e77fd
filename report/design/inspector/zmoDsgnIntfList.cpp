// The inspector's property list: the rows of one object, and the rows a
// selection of objects has in common.
#include "zmoDsgnIntf.h"

namespace {

// The editor a property gets when no registration names one; nil for
// kinds without one.
TClass DefaultEditorClass(PTypeInfo Type)
{
    switch (Type->Kind) {
    case tkInteger: return TzmoIntegerProperty::StaticClass();
    case tkChar:
    case tkWChar: return TzmoCharProperty::StaticClass();
    case tkEnumeration: return TzmoEnumProperty::StaticClass();
    case tkFloat: return TzmoFloatProperty::StaticClass();
    case tkString:
    case tkLString:
    case tkWString: return TzmoStringProperty::StaticClass();
    case tkSet: return TzmoSetProperty::StaticClass();
    case tkClass:
        if (ClassInheritsFrom(Type->ClassRef, TComponent::StaticClass()))
            return TzmoComponentProperty::StaticClass();
        if (ClassInheritsFrom(Type->ClassRef, TPersistent::StaticClass()))
            return TzmoClassProperty::StaticClass();
        return nullptr;
    default: return nullptr;
    }
}

// A property whose rows nest the properties of its current object.
bool HasNestedObject(PTypeInfo Type)
{
    return Type->Kind == tkClass && ClassInheritsFrom(Type->ClassRef, TPersistent::StaticClass()) &&
           !ClassInheritsFrom(Type->ClassRef, TComponent::StaticClass());
}

// Keeps the rows of List that serve several objects and that Other has
// too, by name and kind.
void Reduce(TzmoPropertyList* List, const TzmoPropertyList* Other)
{
    for (Integer i = List->GetCount() - 1; i >= 0; --i) {
        TzmoPropertyEditor* editor = List->Items(i)->Editor.get();
        const TzmoPropertyItem* match = Other->Find(editor->GetName());
        if (!editor->GetAttributes().Contains(attrMultiSelect) || !match ||
            match->Editor->GetPropInfo()->PropType->Kind != editor->GetPropInfo()->PropType->Kind)
            List->Delete(i);
    }
}

// Makes Target's rows serve Source's objects too; both end with the same
// rows in the same order.
void Merge(TzmoPropertyList* Target, TzmoPropertyList* Source)
{
    Reduce(Target, Source);
    Reduce(Source, Target);
    for (Integer i = 0; i < Target->GetCount(); ++i) {
        TzmoPropertyItem* target = Target->Items(i);
        TzmoPropertyItem* source = Source->Items(i);
        TzmoPropertyEditor* from = source->Editor.get();
        for (std::size_t k = 0; k < from->Components.size(); ++k)
            target->Editor->AddComponent(from->Components[k], from->PropList[k]);
        if (target->ChildProperty && source->ChildProperty)
            Merge(target->ChildProperty.get(), source->ChildProperty.get());
        else
            target->ChildProperty.reset();
    }
}

} // namespace

TzmoPropertyItem::~TzmoPropertyItem() = default;

TzmoPropertyList::TzmoPropertyList(TzmoCustomDesigner* ADesigner, TzmoPropertyList* AParent)
    : TCollection(TzmoPropertyItem::StaticClass()), FDesigner(ADesigner), FParent(AParent)
{
}

TzmoPropertyItem* TzmoPropertyList::Find(const String& PropertyName) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (SameText(Items(i)->Editor->GetName(), PropertyName))
            return Items(i);
    return nullptr;
}

void TzmoPropertyList::SetComponent(TObject* Value)
{
    Clear();
    FComponent = Value;
    if (!Value)
        return;
    for (PPropInfo info : GetPropList(Value))
        if (info->PropType->Kind != tkMethod)
            AddProperty(Value, info);
}

TzmoPropertyItem* TzmoPropertyList::AddRow(TClass EditorClass, TObject* Object, PPropInfo PropInfo)
{
    auto* item = static_cast<TzmoPropertyItem*>(Add());
    item->Editor = TzmoPropertyEditor::Create(EditorClass, FDesigner);
    item->Editor->AddComponent(Object, PropInfo);
    return item;
}

TzmoPropertyItem* TzmoPropertyList::AddProperty(TObject* Object, PPropInfo PropInfo)
{
    const PTypeInfo type = PropInfo->PropType;
    const TzmoPropertyEditorCollection* registry = zmoPropertyEditors();
    const Integer index = registry->GetPropertyEditor(type, Object, PropInfo->Name);
    const TClass editorClass = index >= 0 ? registry->Items(index)->EditorClass : DefaultEditorClass(type);
    if (!editorClass)
        return nullptr;
    TzmoPropertyItem* item = AddRow(editorClass, Object, PropInfo);
    if (type->Kind == tkSet) {
        item->ChildProperty = std::make_unique<TzmoPropertyList>(FDesigner, this);
        item->ChildProperty->FComponent = Object;
        for (Integer element = 0; element < type->CompType->ElementNames.size(); ++element) {
            TzmoPropertyItem* row = item->ChildProperty->AddRow(TzmoSetElementProperty::StaticClass(), Object, PropInfo);
            static_cast<TzmoSetElementProperty*>(row->Editor.get())->Element = element;
        }
    } else if (HasNestedObject(type)) {
        if (TObject* nested = GetObjectProp(Object, PropInfo)) {
            item->ChildProperty = std::make_unique<TzmoPropertyList>(FDesigner, this);
            item->ChildProperty->SetComponent(nested);
            if (item->ChildProperty->GetCount() == 0)
                item->ChildProperty.reset();
        }
    }
    return item;
}

std::unique_ptr<TzmoPropertyList> zmoCreatePropertyList(const std::vector<TObject*>& Objects,
                                                        TzmoCustomDesigner* Designer)
{
    if (Objects.empty())
        return nullptr;
    auto result = std::make_unique<TzmoPropertyList>(Designer);
    result->SetComponent(Objects.front());
    for (std::size_t i = 1; i < Objects.size(); ++i) {
        TzmoPropertyList other(Designer);
        other.SetComponent(Objects[i]);
        Merge(result.get(), &other);
    }
    return result;
}
