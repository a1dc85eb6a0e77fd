// The page workspace the designer window creates: the base workspace plus
// what needs the window and report pages: guides dragged out of the rulers
// with snapping and alignment lines, the tools of the palette (select,
// hand, zoom, edit text, copy format), memos made by dragging fields from
// the data tree, the drop-down list of fields on memos in data bands, and
// pasted objects that follow the mouse until a click drops them.
#pragma once

#include "StdCtrls.h"
#include "zmoDesgnWorkspace.h"

class TzmoDesignerForm;
class TzmoPopupForm;

// What the workspace asks of the designer's data tree while one of its
// items is dragged onto the page. The data tree window implements it; the
// window's DataTree pointer is cast to it.
class TzmoDataTreeFields {
public:
    virtual ~TzmoDataTreeFields() = default;
    // The text to insert for the selected item of the active tab; empty
    // when the selection gives nothing.
    virtual String GetFieldText() = 0;
    // The data tab is the active one.
    virtual bool IsDataTab() = 0;
    // "Insert field" (checked at first) and "Insert caption".
    TCheckBox* InsFieldCB = nullptr;
    TCheckBox* InsCaptionCB = nullptr;
};

class TDesignerWorkspace : public TzmoDesignerWorkspace {
    T_CLASS(TDesignerWorkspace, TzmoDesignerWorkspace)
public:
    // AOwner is the designer window.
    explicit TDesignerWorkspace(TComponent* AOwner);

private:
    TzmoDesignerForm* Designer() const;
    TzmoDataTreeFields* DataTree() const;
};
