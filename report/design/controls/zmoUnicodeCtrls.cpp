#include "zmoUnicodeCtrls.h"

String GetWideText(const TCustomMemo* Memo) { return Memo->GetText(); }

void SetWideText(TCustomMemo* Memo, const String& Text)
{
    // The control sends its change notice only on a real change.
    Memo->SetText(Text);
}
