// The axis grid's cell-action centre and the library's start and end for
// the axis grid.
#pragma once

#include "DBAxisGridsQzBars.h"

// The cell-action centre: the default actions of in-cell edit buttons and
// the popup menu of picture cells, one object for every axis grid.

// An item of a cell menu; it carries its bar.
class TAxisBarQzMenuItem : public TMenuItemQz {
    T_CLASS(TAxisBarQzMenuItem, TMenuItemQz)
public:
    TAxisBarQzMenuItem(TComponent* AOwner, TAxisBarQz* Bar);
    TAxisBarQz* GetBar() const { return FBar; }

private:
    TAxisBarQz* FBar;
};

class TDBAxisGridQzCenter : public TPersistent {
    T_CLASS(TDBAxisGridQzCenter, TPersistent)
public:
    // The virtual operations, in their fixed order; the first one is empty.
    virtual void Reserved();
    // A picture cell without TextEditing, or a text cell of a string type.
    virtual void ExecuteEditButtonAction(TCustomDBAxisGridQz* Grid, TAxisBarQz* Bar, TEditButtonQz* Button,
                                         TEditButtonControlQz* Control, bool Down, bool& Handled);
    // A drop-down press pops up the bar's menu under the button; an ellipsis
    // click edits the picture in the picture editor.
    virtual void GraphicCellButtonAction(TCustomDBAxisGridQz* Grid, TAxisBarQz* Bar, TEditButtonQz* Button,
                                         TEditButtonControlQz* Control, bool Down, bool& Handled);
    // A drop-down press runs the button's drop-down form on the editor's
    // value; an ellipsis click edits the editor's text in the memo editor.
    virtual void TextCellButtonAction(TCustomDBAxisGridQz* Grid, TAxisBarQz* Bar, TEditButtonQz* Button,
                                      TEditButtonControlQz* Control, bool Down, bool& Handled);
    // Cut, Copy, Paste, Delete, -, Load..., Save..., each under its condition.
    virtual void FillBarPopupMenu(TCustomDBAxisGridQz* Grid, TAxisBarQz* Bar, TPopupMenu* Menu);
    virtual void CopyMenuClick(TObject* Sender);
    virtual void CutMenuClick(TObject* Sender);
    virtual void PasteMenuClick(TObject* Sender);
    virtual void DeleteMenuClick(TObject* Sender);
    virtual void LoadMenuClick(TObject* Sender);
    virtual void SaveMenuClick(TObject* Sender);
};

// Made at library start-up, freed at shut-down.
extern TDBAxisGridQzCenter* DBAxisGridQzCenter;
// The data grid's cursors: DOWNCURQZ, RIGHTCURQZ and LEFTCURQZ.
extern HCURSOR DownCursorQz;
extern HCURSOR RightCursorQz;
extern HCURSOR LeftCursorQz;

void InitializeDBAxisGridsQz();
void FinalizeDBAxisGridsQz();
