// Cell hints of the data grid: how long the hint waits, and the tooltip
// that shows a clipped cell text laid over the cell, or a title's hint.
#include "DBGridQz.h"

TFont* TCustomDBGridQz::GetCellHintFont()
{
    if (!FCellHintFont)
        FCellHintFont = std::make_unique<TFont>();
    return FCellHintFont.get();
}

void TCustomDBGridQz::CMHintShowPause(TMessageView& Message)
{
    TCustomDBAxisGridQz::Dispatch(Message.Message);
}

void TCustomDBGridQz::CMHintShow(TMessageView& Message)
{
    TCustomDBAxisGridQz::Dispatch(Message.Message);
}
