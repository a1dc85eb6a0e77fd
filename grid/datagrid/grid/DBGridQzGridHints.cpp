// The data grid's cell hints go to its hints object.
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzHints.h"

TFont* TCustomDBGridQz::GetCellHintFont() { return FPrivate->Hints->GetCellHintFont(); }

void TCustomDBGridQz::CMHintShowPause(TMessageView& Message) { FPrivate->Hints->CMHintShowPause(Message); }

void TCustomDBGridQz::CMHintShow(TMessageView& Message) { FPrivate->Hints->CMHintShow(Message); }
