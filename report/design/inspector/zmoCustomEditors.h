// The context-menu commands shared by every view and every text object:
// shift, visibility and printing of views; formats, flags and stretching of
// text objects. They act on the whole selection and skip objects that may
// not be modified.
#pragma once

#include "zmoClassBases.h"
#include "zmoDsgnIntf.h"

#include <vector>

class TzmoView;

class TzmoViewEditor : public TzmoComponentEditor {
    T_CLASS(TzmoViewEditor, TzmoComponentEditor)
public:
    using TzmoComponentEditor::TzmoComponentEditor;
    // Shift, Shift When Overlapped, Visible, Printable (tags 50-53).
    void GetMenuItems() override;
    // True when a selected view took a value.
    bool Execute(Integer Tag, bool Checked) override;

protected:
    // The selected objects of class T that may be modified.
    template <class T>
    std::vector<T*> ModifiableSelection() const;
};

class TzmoCustomMemoEditor : public TzmoViewEditor {
    T_CLASS(TzmoCustomMemoEditor, TzmoViewEditor)
public:
    using TzmoViewEditor::TzmoViewEditor;
    // Its own items, then the view's.
    void GetMenuItems() override;
    // The view's commands first; "Display Format..." goes on only when its
    // dialog is confirmed.
    bool Execute(Integer Tag, bool Checked) override;
};

// True when the object may be changed by menu commands.
bool zmoIsModifiable(TObject* Object);

template <class T>
std::vector<T*> TzmoViewEditor::ModifiableSelection() const
{
    std::vector<T*> result;
    TList* selected = Designer->SelectedObjects();
    for (Integer i = 0; i < selected->GetCount(); ++i) {
        auto* object = ObjectCast<T>(static_cast<TObject*>(selected->GetItems(i)));
        if (object && zmoIsModifiable(object))
            result.push_back(object);
    }
    return result;
}
