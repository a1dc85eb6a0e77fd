// The held in-cell edit button as the user sees it, the same in the
// ordinary layout and in the row panel: a left press on a cell's button
// paints it pressed while the mouse stays over it, up again off it and
// when released; a press on the main button that shows the editor leaves
// the cell's button to the editor's own.
#pragma once

#include "DBGridQzGrid.h"
#include "GuiDriver.h"

#include <QImage>

#include <gtest/gtest.h>

// CellOf(RecNo): the client rectangle of Column's cell in record RecNo,
// its buttons at its end; OffOf(RecNo): a point off that cell's buttons.
template <class TCellOf, class TOffOf>
void ExpectHeldEditButtonsPaintPressed(TGuiDriver& Driver, TCustomDBGridQz* Grid, TColumnQz* Column, TCellOf CellOf,
                                       TOffOf OffOf)
{
    const TDBGridOptions editing{dgEditing};
    const struct {
        const char* Name;
        Integer RecNo, Part;
        bool Editing;
    } cases[] = {
        {"extra button", 2, 1, true},
        {"main button of a grid that does not edit", 3, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid->SetOptions(c.Editing ? Grid->GetOptions() + editing : Grid->GetOptions() - editing);
        const TRect cell = CellOf(c.RecNo);
        const Integer left = cell.Right - Column->GetMainEditButtonWidth();
        const Integer mainWidth = Column->GetEditButtonDefaultWidth();
        const TPoint onButton{c.Part == 0 ? left + mainWidth / 2 : left + mainWidth + 3, cell.Top + 4};
        const TPoint off = OffOf(c.RecNo);
        const QRect strip(left, cell.Top, cell.Right - left, Column->GetEditButtonsWidth());
        auto buttons = [&] { return Driver.Grab(Grid).copy(strip); };

        Driver.MouseDown(Grid, onButton);
        ASSERT_FALSE(Grid->IsInplaceEditorVisible());
        const QImage down = buttons();
        Driver.MouseMove(Grid, off, {ssLeft});
        const QImage up = buttons();
        EXPECT_NE(up, down) << "the mouse left the button";
        Driver.MouseMove(Grid, onButton, {ssLeft});
        EXPECT_EQ(buttons(), down) << "the mouse came back";
        Driver.MouseUp(Grid, onButton);
        EXPECT_EQ(buttons(), up) << "released";
        EXPECT_FALSE(Grid->IsCellEditButtonHeld());
    }

    SCOPED_TRACE("the editor's button");
    Grid->SetOptions(Grid->GetOptions() + editing);
    const TRect cell = CellOf(1);
    const TPoint onMain{cell.Right - Column->GetMainEditButtonWidth() + 3, cell.Top + 4};
    Driver.MouseDown(Grid, onMain);
    ASSERT_TRUE(Grid->IsInplaceEditorVisible());
    EXPECT_FALSE(Grid->IsCellEditButtonHeld());
    Driver.MouseUp(Grid, onMain);
}
