// The data grid's cell hints: how long a hint waits at a point, and the
// tooltip of a cell, a clipped text laid over its cell or a title's hint,
// with the font that carries the cell's font into the tooltip window.
#pragma once

#include "DBGridQzTypes.h"

class TDBGridHintsQz {
public:
    explicit TDBGridHintsQz(TCustomDBGridQz& Grid) : Grid(Grid) { }
    // Made on first use.
    TFont* GetCellHintFont();
    void CMHintShowPause(TMessageView& Message);
    void CMHintShow(TMessageView& Message);

private:
    bool HintCellAt(const TPoint& Point, TGridCoord& Cell, TColumnQz*& Column);
    Integer HintPauseFor(const TPoint& Point);
    void DataCellHint(const TGridCoord& Cell, TColumnQz* Column, THintInfo& Info, TRect Rect);
    bool RowPanelHintCell(const TGridCoord& Cell, const TPoint& Point, bool TitleRow, TColumnQz*& Column, TRect& Rect);
    bool FooterHintText(const TGridCoord& Cell, TColumnQz* Column, String& Text, TAlignment& Alignment, bool& WordWrap);
    bool TitleHintText(TColumnQz* Column, const TPoint& Point, TRect& Rect, Integer& TextRight, String& Text,
                       TAlignment& Alignment, bool& WordWrap, bool& Vertical);
    void PlaceClippedTextHint(const TRect& Rect, Integer TextRight, const String& Text, TAlignment Alignment,
                              bool WordWrap, bool Mirror, THintInfo& Info);

    TCustomDBGridQz& Grid;
    std::unique_ptr<TFont> FCellHintFont;
};
