// What the data grid knows of its row detail panel's view object: the
// panel's window placed under the current row, the row made taller to
// hold it, the plus/minus button at the start of each data row with its
// painting and presses, the editor kept off the button and the panel, and
// the focus entering the panel.
#pragma once

#include "DBGridQzColumns.h"

#include <memory>

// The grid keeps it as Private().RowDetailView; a member the grid also has
// forwards from the grid's.
class IDBGridRowDetailViewQz {
public:
    virtual ~IDBGridRowDetailViewQz() = default;

    virtual void UpdateRowDetailPanelBounds() = 0;
    // Brings the bottom of the current row into view after the panel
    // opened, keeping the row's top in view.
    virtual void ScrollRowDetailPanelIntoView() = 0;
    // The grid row made taller to hold the open panel, -1 when none.
    virtual Integer GetRowDetailPanelRow() const = 0;

    // The width the plus/minus button takes at the start of Column's data
    // cells: 18 on the first visible column while the panel is active,
    // else 0.
    virtual Integer RowDetailButtonOffset(TColumnQz* Column) = 0;
    // Rect made to start right of the button (left of it right to left)
    // when the button lies in Column's cells and the rectangle is wider.
    virtual void LeaveRowDetailButton(TColumnQz* Column, TRect& Rect, bool RightToLeft) = 0;
    // The editor's rectangle of cell (ACol, ARow) made to leave the button
    // and, on the open row, the panel.
    virtual void LeaveRowDetailInEditRect(Integer ACol, Integer ARow, TRect& Rect) = 0;

    // Draws the plus/minus button at the start of Rect, the part of the
    // first visible column's data cell of grid row ARow after its grouping
    // and tree indents; the pixels it took.
    virtual Integer PaintRowDetailButton(const TRect& Rect, Integer ARow, bool Selected) = 0;
    // The client point lies on the button of a data row.
    virtual bool IsRowDetailButtonHit(Integer X, Integer Y) = 0;
    // Makes the record of the button's row current and toggles its panel.
    virtual void RowDetailButtonClick(Integer X, Integer Y) = 0;
    // OnCheckRowHaveDetailPanel's answer for the row the grid asks about,
    // starting from yes.
    virtual bool RowHasDetailPanel() = 0;
    // Opens the panel and focuses its active control, else its first
    // control in tab order that takes the focus.
    virtual void FocusRowDetailPanel() = 0;
};

// Made by the row detail panel's module for each grid.
std::unique_ptr<IDBGridRowDetailViewQz> NewDBGridRowDetailViewQz(TCustomDBGridQz* Grid);
