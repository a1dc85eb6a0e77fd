// The data grid's data link and its in-place editor.
#pragma once

#include "DBGridQzTypes.h"
#include "DBAxisGridsQzInplace.h"

// The grid's data link: opening or closing the dataset also resizes the
// scroll bars.
class TGridDataLinkQz : public TAxisGridDataLinkQz {
    T_CLASS(TGridDataLinkQz, TAxisGridDataLinkQz)
public:
    using TAxisGridDataLinkQz::TAxisGridDataLinkQz;
    void ActiveChanged() override;
};

// The grid's cell editor: the grid-level shortcuts work while it has the
// focus, it shows the tree glyph of a tree-view grid and the dotted red
// mark of an empty required field, and it closes the title-filter list
// when the focus leaves for another control.
class TDBGridInplaceEdit : public TDBAxisGridInplaceEdit {
    T_CLASS(TDBGridInplaceEdit, TDBAxisGridInplaceEdit)
public:
    using TDBAxisGridInplaceEdit::TDBAxisGridInplaceEdit;
    // While the row panel is active the editor repaints through this
    // message.
    static constexpr Cardinal RowPanelRepaintMessage = 0xB034;

    TCustomDBGridQz* GetGrid() const;
    // The grid's current column; nil without one.
    TColumnQz* GetColumn() const;
    void Invalidate() override;

    virtual void PaintRequiredState(TCanvas* Canvas);

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void PaintWindow(HDC DC) override;
    void WndProc(TMessage& Message) override;

private:
    void OpenFindDialog();
    // The in-memory table when the grid shows a tree and the editor is in
    // the first visible column; else nil.
    IMemTableQz* TreeTable();
    bool InTreeGlyph(Integer X);
};
