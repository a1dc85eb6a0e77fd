// The inspector's property list: the rows of one object, and the rows a
// selection of objects has in common.
#include "zmoDsgnIntf.h"

#include <map>
#include <unordered_map>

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

// The editor class of a property of Object: the registered one, else the
// default of its kind; nil for a property without rows.
TClass EditorClassOf(TObject* Object, PPropInfo PropInfo)
{
    const TzmoPropertyEditorCollection* registry = zmoPropertyEditors();
    const Integer index = registry->GetPropertyEditor(PropInfo->PropType, Object, PropInfo->Name);
    return index >= 0 ? registry->Items(index)->EditorClass : DefaultEditorClass(PropInfo->PropType);
}

// A property whose rows nest the properties of its current object.
bool HasNestedObject(PTypeInfo Type)
{
    return Type->Kind == tkClass && ClassInheritsFrom(Type->ClassRef, TPersistent::StaticClass()) &&
           !ClassInheritsFrom(Type->ClassRef, TComponent::StaticClass());
}

bool Serves(TzmoPropertyItem* Item)
{
    return Item->Editor->GetAttributes().Contains(attrMultiSelect);
}

// Keeps the rows of Target that serve several objects and whose match in
// Source, by name and kind, does too; nested rows likewise.
void Reduce(TzmoPropertyList* Target, const TzmoPropertyList* Source)
{
    for (Integer i = Target->GetCount() - 1; i >= 0; --i) {
        TzmoPropertyItem* target = Target->Items(i);
        TzmoPropertyItem* match = Source->Find(target->Editor->GetName());
        if (!match || !Serves(target) || !Serves(match) ||
            match->Editor->GetPropInfo()->PropType->Kind != target->Editor->GetPropInfo()->PropType->Kind)
            Target->Delete(i);
        else if (target->ChildProperty && match->ChildProperty)
            Reduce(target->ChildProperty.get(), match->ChildProperty.get());
        else
            target->ChildProperty.reset();
    }
}

// Drops the rows of List that Target lacks, so that both hold the same
// rows in the same order wherever Target has rows.
void KeepRowsOf(TzmoPropertyList* List, const TzmoPropertyList* Target)
{
    for (Integer i = List->GetCount() - 1; i >= 0; --i) {
        TzmoPropertyItem* item = List->Items(i);
        const TzmoPropertyItem* match = Target->Find(item->Editor->GetName());
        if (!match)
            List->Delete(i);
        else if (match->ChildProperty)
            KeepRowsOf(item->ChildProperty.get(), match->ChildProperty.get());
    }
}

// The object whose properties the nested rows of a property show: the
// same object for a set's elements, else the property's current object.
TObject* NestedObject(TObject* Object, PPropInfo Info)
{
    return Info->PropType->Kind == tkSet ? Object : GetObjectProp(Object, Info);
}

// Makes Target's rows serve Objects too, row by row: each row's editor
// takes all the objects at once. Like[i], a list of Objects[i]'s shape
// holding Target's rows in Target's order, gives each row's property; like
// objects come in runs of one list, whose row is looked up once a run.
void AddObjects(TzmoPropertyList* Target, const std::vector<const TzmoPropertyList*>& Like,
                const std::vector<TObject*>& Objects)
{
    std::vector<const TzmoPropertyItem*> likeRows(Objects.size());
    std::vector<PPropInfo> infos(Objects.size());
    std::vector<const TzmoPropertyList*> nestedLike;
    std::vector<TObject*> nested;
    for (Integer row = 0; row < Target->GetCount(); ++row) {
        TzmoPropertyItem* target = Target->Items(row);
        for (std::size_t i = 0; i < Objects.size(); ++i) {
            likeRows[i] = i > 0 && Like[i] == Like[i - 1] ? likeRows[i - 1] : Like[i]->Items(row);
            infos[i] = likeRows[i]->Editor->GetPropInfo();
        }
        target->Editor->AddComponents(Objects, infos);
        if (!target->ChildProperty)
            continue;
        nestedLike.clear();
        nested.clear();
        for (std::size_t i = 0; i < Objects.size(); ++i) {
            nestedLike.push_back(likeRows[i]->ChildProperty.get());
            nested.push_back(NestedObject(Objects[i], infos[i]));
        }
        AddObjects(target->ChildProperty.get(), nestedLike, nested);
    }
}

// Walks an object and, depth first, each object its rows nest (nil where
// a nesting property holds none).
class TNestingWalk {
public:
    template <class Visit>
    void Walk(TObject* Object, const Visit& Visitor)
    {
        Visitor(Object);
        if (Object)
            for (PPropInfo info : NestingProperties(Object))
                Walk(GetObjectProp(Object, info), Visitor);
    }

private:
    // The properties of Object's class whose rows nest an object's rows.
    const std::vector<PPropInfo>& NestingProperties(TObject* Object);

    std::unordered_map<TClass, std::vector<PPropInfo>> FNesting;
};

const std::vector<PPropInfo>& TNestingWalk::NestingProperties(TObject* Object)
{
    auto [entry, added] = FNesting.try_emplace(Object->ClassType());
    if (added)
        for (PPropInfo info : GetPropList(Object))
            if (HasNestedObject(info->PropType) && EditorClassOf(Object, info))
                entry->second.push_back(info);
    return entry->second;
}

TClass ClassOf(const TObject* Object)
{
    return Object ? Object->ClassType() : nullptr;
}

// What selected object Index's rows depend on besides the editor registry:
// the classes of its walk. Objects of one shape get the same rows with the
// same properties.
using TShape = std::vector<TClass>;

TShape ShapeOf(const TzmoSelectionPrint& Print, std::size_t Index)
{
    const std::size_t end = Index + 1 < Print.Starts.size() ? Print.Starts[Index + 1] : Print.Objects.size();
    TShape shape;
    for (std::size_t k = Print.Starts[Index]; k < end; ++k)
        shape.push_back(Print.Objects[k].second);
    return shape;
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
    const TClass editorClass = EditorClassOf(Object, PropInfo);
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

// Builds one list per shape of object, not one per object: the rows of a
// large selection of like objects cost about what one object's rows do.
std::unique_ptr<TzmoPropertyList> zmoCreatePropertyList(const std::vector<TObject*>& Objects,
                                                        const TzmoSelectionPrint& Print,
                                                        TzmoCustomDesigner* Designer)
{
    if (Objects.empty())
        return nullptr;
    auto result = std::make_unique<TzmoPropertyList>(Designer);
    result->SetComponent(Objects.front());
    // Rows that serve one object only go for any selection of several, of
    // one shape too.
    if (Objects.size() > 1)
        Reduce(result.get(), result.get());
    std::map<TShape, TzmoPropertyList*> lists{{ShapeOf(Print, 0), result.get()}};
    std::vector<std::unique_ptr<TzmoPropertyList>> others;
    std::vector<const TzmoPropertyList*> like(Objects.size(), result.get());
    for (std::size_t i = 1; i < Objects.size(); ++i) {
        auto [entry, added] = lists.try_emplace(ShapeOf(Print, i));
        if (added) {
            others.push_back(std::make_unique<TzmoPropertyList>(Designer));
            others.back()->SetComponent(Objects[i]);
            entry->second = others.back().get();
            Reduce(result.get(), entry->second);
        }
        like[i] = entry->second;
    }
    for (const auto& other : others)
        KeepRowsOf(other.get(), result.get());
    like.erase(like.begin());
    AddObjects(result.get(), like, std::vector<TObject*>(Objects.begin() + 1, Objects.end()));
    return result;
}

TzmoSelectionPrint zmoSelectionPrint(const std::vector<TObject*>& Objects)
{
    TzmoSelectionPrint print;
    print.Registrations = zmoPropertyEditors()->GetCount();
    TNestingWalk walk;
    for (TObject* object : Objects) {
        print.Starts.push_back(print.Objects.size());
        walk.Walk(object, [&](TObject* Nested) { print.Objects.emplace_back(Nested, ClassOf(Nested)); });
    }
    return print;
}
