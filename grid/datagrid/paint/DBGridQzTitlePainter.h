// The painter's parts of the data grid's title cells: the button-parameter
// event, the background through the style, the sort marker with its index
// and a parent level of a multi-level title.
#pragma once

#include "DBGridQzTypes.h"

class THeadTreeNode;

class TDBGridTitlePainterQz {
public:
    // The room a title keeps for its sort marker.
    static constexpr Integer SortMarkerAreaWidth = 16;
    // What a title too narrow for its marker keeps of the marker's place.
    static constexpr Integer DroppedSortMarkerWidth = 2;

    explicit TDBGridTitlePainterQz(TCustomDBGridQz& Grid) : Grid(Grid) {}
    // Fires OnGetBtnParams for a column with a field.
    void FireGetBtnParams(TColumnQz* Column, TFont* AFont, TDBGirdDrawTitleStateQz& State);
    // Fills the title cell through the style, or with the title colour
    // without one; answers the content rectangle.
    TRect FillBackground(const TRect& Rect, const TDBGirdDrawTitleStateQz& State, TGridDrawState DrawState,
                         bool Themed);
    // The columns in the sort-marked list.
    Integer SortMarkedColumnCount();
    void PaintSortMarker(TColumnQz* Column, const TRect& Content, const TDBGirdDrawTitleStateQz& State, Integer Shift,
                         Integer IndexWidth);
    // A parent level's band: its fill, centred caption and lines.
    void PaintLevel(THeadTreeNode* Node, const TRect& Rect, TColor Color, bool EndEllipsis);

private:
    TCustomDBGridQz& Grid;
};
