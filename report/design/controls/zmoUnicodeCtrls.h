// The designer's wide-text memo and the two operations that read and
// write a memo's text as wide strings. The platform's edits hold UTF-16
// text already, so any character, outside the Basic Multilingual Plane
// included, goes in and out unchanged without converting.
#pragma once

#include "StdCtrls.h"

// A multi-line edit for text of any script.
class TUnicodeMemo : public TMemo {
    T_CLASS(TUnicodeMemo, TMemo)
public:
    using TMemo::TMemo;
};

String GetWideText(const TCustomMemo* Memo);
// Replaces the memo's text; OnChange fires only when the text differs.
void SetWideText(TCustomMemo* Memo, const String& Text);
