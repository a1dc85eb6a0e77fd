// Memo text with markup tags, as a data value may bring it: laid out with
// tags on at several widths and rotations, split at a height, and drawn.
#include "FuzzInput.h"
#include "zmoDrawText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (StartApplication(), true);
    (void)ready;
    TWideStrings text;
    text.SetText(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    TzmoDrawText layout;
    TFont font;
    TBitmap target;
    target.SetSize(64, 64);
    for (Integer rotation : {0, 90, -45}) {
        layout.SetFont(&font);
        layout.SetOptions(true, true, rotation, true, true, true, rotation < 0);
        layout.SetGaps(1, 0.5, 4);
        layout.SetDimensions({0, 0, 60, 40}, {0, 0, 60, 40}, 1, 1, 1);
        layout.SetText(&text);
        layout.CalcWidth();
        layout.DrawText(target.GetCanvas(), rotation == 0 ? haBlock : haRight, vaCenter);
        layout.SetText(&text);
        bool paraBreak = false;
        layout.SplitAtFit(paraBreak);
    }
    return 0;
}
