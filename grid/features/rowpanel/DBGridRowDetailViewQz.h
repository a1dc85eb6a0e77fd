// The data grid's row detail panel view: it places the panel's window
// under the current row with the look the settings give and makes that
// row taller to hold it, scrolls an opened panel into view, paints the
// plus/minus button at the start of each data row and takes its presses,
// keeps the editor off the button and the panel, and moves the focus into
// the panel. The grid owns one and forwards its operations of the same
// names to it.
#pragma once

#include "IDBGridRowDetailViewQz.h"

class TRowDetailPanelControlQz;

class TDBGridRowDetailViewQz : public IDBGridRowDetailViewQz {
public:
    explicit TDBGridRowDetailViewQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}

    // Places the panel under the current row, or hides it, and sizes the
    // current row to hold it.
    void UpdateRowDetailPanelBounds() override;
    // Row by row until the bottom of the current row with the whole panel
    // shows, its top staying in view.
    void ScrollRowDetailPanelIntoView() override;
    Integer GetRowDetailPanelRow() const override { return FPanelRow; }

    Integer RowDetailButtonOffset(TColumnQz* Column) override;
    void LeaveRowDetailButton(TColumnQz* Column, TRect& Rect, bool RightToLeft) override;
    void LeaveRowDetailInEditRect(Integer ACol, Integer ARow, TRect& Rect) override;

    // Draws the plus/minus button at the start of Rect, the first visible
    // column's data cell of grid row ARow; the pixels it took.
    Integer PaintRowDetailButton(const TRect& Rect, Integer ARow, bool Selected) override;
    // The client point lies on the button of a data row that has a panel.
    bool IsRowDetailButtonHit(Integer X, Integer Y) override;
    // Makes the record of the button's row current and toggles its panel.
    void RowDetailButtonClick(Integer X, Integer Y) override;
    bool RowHasDetailPanel() override;
    void FocusRowDetailPanel() override;

private:
    // The room of the panel under grid row Row: from the data row's bottom
    // to where the footer rows begin, from the button's right end to the
    // right end of the columns, in left-to-right client coordinates; empty
    // when the row is not a data row in full view.
    TRect RowDetailArea(Integer Row);
    // The panel's height: Height within Room (all of it for Height 0),
    // then within MinHeight and MaxHeight, which hold even against the
    // room, as they hold for the sizing bar.
    Integer PanelHeight(Integer Room);
    // The settings' sizing bar, bevels, border and colour given to the
    // panel's window.
    void PassLookToControl(TRowDetailPanelControlQz* Control);
    // The client rectangle of the first visible column's data cell in the
    // grid row of Coord; false when there is none or Coord lies in another
    // column.
    bool FirstColumnCell(const TGridCoord& Coord, TRect& Cell);

    TCustomDBGridQz* FGrid;
    // The grid row made taller to hold the open panel, -1 when none.
    Integer FPanelRow = -1;
};
