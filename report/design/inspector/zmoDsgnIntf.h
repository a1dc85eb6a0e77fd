// What the designer finds through registries: the component and property
// editors and the wizards; and the two editor families the designer's
// inspector and its context menus work through, with the inspector's
// property list. The palette objects and the export filters have registries
// of their own below (zmoObjectRegistry, zmoExportFilter).
#pragma once

#include "zmoClassComponent.h"

#include "Menus.h"

#include <functional>
#include <memory>
#include <vector>

class TzmoCustomDesigner; // the designer form

// ---------------------------------------------------------------------------
// Component editors: the double-click action and the context-menu commands
// of one object.

class TzmoComponentEditor : public TObject {
    T_CLASS(TzmoComponentEditor, TObject)
public:
    TzmoComponentEditor(TComponent* AComponent, TzmoCustomDesigner* ADesigner, TPopupMenu* AMenu)
        : Component(AComponent), Designer(ADesigner), Menu(AMenu)
    {
    }
    // Made from a class reference, then given its object by the registry.
    template <class T>
    static TObject* ConstructInstance(TObject*)
    {
        if constexpr (std::is_constructible_v<T, TComponent*, TzmoCustomDesigner*, TPopupMenu*>)
            return new T(nullptr, nullptr, nullptr);
        else
            return nullptr;
    }

    // True when the report was modified.
    virtual bool Edit() { return false; }
    virtual bool HasEditor() { return false; }
    virtual void GetMenuItems() {}
    virtual bool Execute(Integer Tag, bool Checked) { return false; }

    // A new item of Menu ("-" makes a separator), appended to it.
    TMenuItem* AddMenuItem(const String& Caption, Integer Tag, bool Checked);

    TComponent* Component;
    TzmoCustomDesigner* Designer;
    TPopupMenu* Menu;
};

class TzmoComponentEditorItem : public TCollectionItem {
    T_CLASS(TzmoComponentEditorItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    TClass ComponentClass = nullptr;
    TClass EditorClass = nullptr;
};

class TzmoComponentEditorCollection : public TCollection {
    T_CLASS(TzmoComponentEditorCollection, TCollection)
public:
    TzmoComponentEditorCollection() : TCollection(TzmoComponentEditorItem::StaticClass()) {}
    void Register(TClass ComponentClass, TClass EditorClass);
    // The editor of the entry of Component's exact class, else of the last
    // registered ancestor class; nil when none.
    std::unique_ptr<TzmoComponentEditor> GetComponentEditor(TComponent* Component, TzmoCustomDesigner* Designer,
                                                            TPopupMenu* Menu) const;
    TzmoComponentEditorItem* Items(Integer Index) const
    {
        return static_cast<TzmoComponentEditorItem*>(GetItem(Index));
    }
};

// ---------------------------------------------------------------------------
// Property editors: one published property of the selected objects as
// text, a list of allowed texts, a dialog and painted list items.

enum TzmoPropertyAttribute {
    attrValueList, attrSortList, attrDialog, attrMultiSelect, attrSubProperties, attrReadOnly, attrOwnerDraw
};
using TzmoPropertyAttributes = Set<TzmoPropertyAttribute>;

class TzmoPropertyEditor : public TObject {
    T_CLASS(TzmoPropertyEditor, TObject)
public:
    TzmoPropertyEditor();
    ~TzmoPropertyEditor() override;
    // An editor of EditorClass for the designer.
    static std::unique_ptr<TzmoPropertyEditor> Create(TClass EditorClass, TzmoCustomDesigner* ADesigner);

    // Fills Values and sets the value after the current one (the first
    // after the last or an unlisted one); False with no values.
    virtual bool Edit();
    virtual TzmoPropertyAttributes GetAttributes();
    virtual String GetName();
    virtual Integer GetExtraLBSize() { return ItemHeight + 2; }
    virtual String GetValue() { return QStringLiteral("(Unknown)"); }
    // Empties Values, sorted when the attributes ask for it.
    virtual void GetValues();
    // Invalid text raises, and the property keeps its value.
    virtual void SetValue(const String& Value) {}
    // Paints item Index of Values in the inspector's value list.
    virtual void OnDrawLBItem(TCanvas* Canvas, Integer Index, const TRect& ARect);
    // Paints the value cell.
    virtual void OnDrawItem(TCanvas* Canvas, const TRect& ARect);

    TObject* GetComponent() const { return Components.front(); }
    // The first object when it is a report object; nil otherwise.
    TzmoComponent* GetReportComponent() const;
    PPropInfo GetPropInfo() const { return PropList.front(); }
    // Read from the first object.
    Int64 GetOrdValue() const;
    Extended GetFloatValue() const;
    String GetStrValue() const;
    TObject* GetObjectValue() const;
    // Write to every object whose property has a setter.
    void SetOrdValue(Int64 Value);
    void SetFloatValue(Extended Value);
    void SetStrValue(const String& Value);
    void SetObjectValue(TObject* Value);
    // One more object this editor serves, with its property's record.
    void AddComponent(TObject* Component, PPropInfo PropInfo);
    // More objects, each with its property's record in PropInfos.
    void AddComponents(const std::vector<TObject*>& Objects, const std::vector<PPropInfo>& PropInfos);

    TzmoCustomDesigner* Designer = nullptr;
    std::vector<TObject*> Components;
    std::vector<PPropInfo> PropList;
    Integer ItemHeight = 0;
    std::unique_ptr<TStringList> Values;

protected:
    // Raises the "Invalid property value" text.
    [[noreturn]] static void InvalidValue();
    // Runs Dialog, a modal loop in which any object may be freed; the
    // objects freed meanwhile no longer belong to this editor. True when
    // Dialog answered True and this editor and one of its objects are left.
    bool RunDialog(const std::function<bool()>& Dialog);

private:
    template <class Write>
    void ForEachWritable(Write write);
};

class TzmoIntegerProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoIntegerProperty, TzmoPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Value) override;
};

class TzmoCharProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoCharProperty, TzmoPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Value) override;
};

class TzmoEnumProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoEnumProperty, TzmoPropertyEditor)
public:
    TzmoPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Value) override;
};

class TzmoFloatProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoFloatProperty, TzmoPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Value) override;

protected:
    // Text as a number, "," and "." both the decimal mark; a text that is
    // none, or one beyond what a report holds, raises "Invalid property
    // value".
    static Extended ReadNumber(const String& Text);
};

class TzmoStringProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoStringProperty, TzmoPropertyEditor)
public:
    String GetValue() override { return GetStrValue(); }
    void SetValue(const String& Value) override { SetStrValue(Value); }
};

class TzmoSetProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoSetProperty, TzmoPropertyEditor)
public:
    TzmoPropertyAttributes GetAttributes() override;
    String GetValue() override;
};

class TzmoSetElementProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoSetElementProperty, TzmoPropertyEditor)
public:
    TzmoPropertyAttributes GetAttributes() override;
    String GetName() override;
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Value) override;

    Integer Element = 0;
};

class TzmoClassProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoClassProperty, TzmoPropertyEditor)
public:
    TzmoPropertyAttributes GetAttributes() override;
    String GetValue() override;
};

class TzmoComponentProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoComponentProperty, TzmoPropertyEditor)
public:
    TzmoPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Value) override;
};

class TzmoNameProperty : public TzmoStringProperty {
    T_CLASS(TzmoNameProperty, TzmoStringProperty)
public:
    // A single object only.
    TzmoPropertyAttributes GetAttributes() override { return {}; }
    // An identifier; an empty name or any other text raises "Invalid
    // property value", a name another object has "Duplicate name".
    void SetValue(const String& Value) override;
};

class TzmoColorProperty : public TzmoIntegerProperty {
    T_CLASS(TzmoColorProperty, TzmoIntegerProperty)
public:
    // The colour dialog with the current colour.
    bool Edit() override;
    TzmoPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Value) override;
    void OnDrawLBItem(TCanvas* Canvas, Integer Index, const TRect& ARect) override;
    void OnDrawItem(TCanvas* Canvas, const TRect& ARect) override;
};

class TzmoFontProperty : public TzmoClassProperty {
    T_CLASS(TzmoFontProperty, TzmoClassProperty)
public:
    // The font dialog with the current font.
    bool Edit() override;
    TzmoPropertyAttributes GetAttributes() override;
};

class TzmoFontNameProperty : public TzmoStringProperty {
    T_CLASS(TzmoFontNameProperty, TzmoStringProperty)
public:
    TzmoPropertyAttributes GetAttributes() override;
    void GetValues() override;
};

class TzmoFontCharsetProperty : public TzmoIntegerProperty {
    T_CLASS(TzmoFontCharsetProperty, TzmoIntegerProperty)
public:
    TzmoPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Value) override;
};

class TzmoModalResultProperty : public TzmoIntegerProperty {
    T_CLASS(TzmoModalResultProperty, TzmoIntegerProperty)
public:
    TzmoPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Value) override;
};

class TzmoShortCutProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoShortCutProperty, TzmoPropertyEditor)
public:
    TzmoPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Value) override;
};

class TzmoCursorProperty : public TzmoIntegerProperty {
    T_CLASS(TzmoCursorProperty, TzmoIntegerProperty)
public:
    TzmoPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Value) override;
};

// Dates and times: empty text for 0.
class TzmoDateTimeProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoDateTimeProperty, TzmoPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Value) override;
};

class TzmoDateProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoDateProperty, TzmoPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Value) override;
};

class TzmoTimeProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoTimeProperty, TzmoPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Value) override;
};

class TzmoPropertyEditorItem : public TCollectionItem {
    T_CLASS(TzmoPropertyEditorItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    PTypeInfo PropertyType = nullptr;
    TClass ComponentClass = nullptr;
    String PropertyName;
    TClass EditorClass = nullptr; // nil: the property is hidden
};

class TzmoPropertyEditorCollection : public TCollection {
    T_CLASS(TzmoPropertyEditorCollection, TCollection)
public:
    TzmoPropertyEditorCollection() : TCollection(TzmoPropertyEditorItem::StaticClass()) {}
    void Register(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName, TClass EditorClass);
    // The editor of every event property.
    void RegisterEventEditor(TClass EditorClass);
    // The index of the entry that edits the property; -1 when none.
    Integer GetPropertyEditor(PTypeInfo PropertyType, const TObject* Component, const String& PropertyName) const;
    TzmoPropertyEditorItem* Items(Integer Index) const { return static_cast<TzmoPropertyEditorItem*>(GetItem(Index)); }

    Integer EventItem = -1;
};

// An event property's type: its name, in any case, begins with "tzmo" and
// ends with "event".
bool zmoIsEventType(PTypeInfo Type);

// Hides the ";"-separated properties of ComponentClass and its descendants.
void zmoHideProperties(TClass ComponentClass, const String& PropertyNames);

// ---------------------------------------------------------------------------
// The property list of the inspector.

class TzmoPropertyList;

class TzmoPropertyItem : public TCollectionItem {
    T_CLASS(TzmoPropertyItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    ~TzmoPropertyItem() override;

    std::unique_ptr<TzmoPropertyEditor> Editor;
    bool Expanded = false;
    std::unique_ptr<TzmoPropertyList> ChildProperty;
};

class TzmoPropertyList : public TCollection {
    T_CLASS(TzmoPropertyList, TCollection)
public:
    explicit TzmoPropertyList(TzmoCustomDesigner* ADesigner, TzmoPropertyList* AParent = nullptr);
    TzmoPropertyItem* Items(Integer Index) const { return static_cast<TzmoPropertyItem*>(GetItem(Index)); }
    TzmoPropertyItem* Find(const String& PropertyName) const;

    TObject* GetComponent() const { return FComponent; }
    // Clears the list and fills it with the object's published properties
    // that have an editor, sorted by name.
    void SetComponent(TObject* Value);
    TzmoCustomDesigner* Designer() const { return FDesigner; }
    TzmoPropertyList* Parent() const { return FParent; }

private:
    TzmoPropertyItem* AddProperty(TObject* Object, PPropInfo PropInfo);
    TzmoPropertyItem* AddRow(TClass EditorClass, TObject* Object, PPropInfo PropInfo);

    TObject* FComponent = nullptr;
    TzmoCustomDesigner* FDesigner;
    TzmoPropertyList* FParent;
};

// What the rows of a selection are made from: the size of the editor
// registry, and each object and, depth first, each object its rows nest,
// with their classes. Equal prints give the same rows.
struct TzmoSelectionPrint {
    Integer Registrations = -1;
    std::vector<std::pair<const TObject*, TClass>> Objects;
    // Where the walk of each selected object begins in Objects.
    std::vector<std::size_t> Starts;
    bool operator==(const TzmoSelectionPrint&) const = default;
};
TzmoSelectionPrint zmoSelectionPrint(const std::vector<TObject*>& Objects);

// The rows common to the whole selection, each editor serving every
// object; nil for an empty selection. Print: the selection's own.
std::unique_ptr<TzmoPropertyList> zmoCreatePropertyList(const std::vector<TObject*>& Objects,
                                                        const TzmoSelectionPrint& Print,
                                                        TzmoCustomDesigner* Designer);
inline std::unique_ptr<TzmoPropertyList> zmoCreatePropertyList(const std::vector<TObject*>& Objects,
                                                               TzmoCustomDesigner* Designer)
{
    return zmoCreatePropertyList(Objects, zmoSelectionPrint(Objects), Designer);
}

// ---------------------------------------------------------------------------
// Wizards

class TzmoWizardItem : public TCollectionItem {
    T_CLASS(TzmoWizardItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    TClass ClassRef = nullptr;
    TBitmap* ButtonBmp = nullptr;
    Integer ImageIndex = -1; // set when the designer adds the bitmap
    bool IsToolbarWizard = false;
};

class TzmoWizardCollection : public TCollection {
    T_CLASS(TzmoWizardCollection, TCollection)
public:
    TzmoWizardCollection() : TCollection(TzmoWizardItem::StaticClass()) {}
    // Nothing for a class already registered.
    void Register(TClass WizardClass, bool IsToolbarWizard, TBitmap* ButtonBmp = nullptr, Integer ImageIndex = -1);
    void Unregister(TClass WizardClass);
    TzmoWizardItem* GetItem(Integer Index) const
    {
        return static_cast<TzmoWizardItem*>(TCollection::GetItem(Index));
    }
};

// ---------------------------------------------------------------------------
// The designer's registries, made on first use; the property editors'
// starts with the standard editors registered.

TzmoComponentEditorCollection* zmoComponentEditors();
TzmoPropertyEditorCollection* zmoPropertyEditors();
TzmoWizardCollection* zmoWizards();
// Frees the three registries with their items.
void zmoDsgnIntfFinalization();
