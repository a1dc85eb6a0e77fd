// The data grid's cell hints go to its hints object.
#include "DBGridQzGrid.h"
#include "DBGridQzHints.h"

TFont* TCustomDBGridQz::GetCellHintFont() { return FHints->GetCellHintFont(); }

void TCustomDBGridQz::CMHintShowPause(TMessageView& Message) { FHints->CMHintShowPause(Message); }

void TCustomDBGridQz::CMHintShow(TMessageView& Message) { FHints->CMHintShow(Message); }
