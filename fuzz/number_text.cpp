// A number edit's display format and a pasted text, as a stored form and
// the clipboard hand them over: the first line is the format, the rest the
// text. The text is cleaned, grouped and read; the format gives the editing
// pattern, and both format the reading.
#include "DBCtrlsQzNumber.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartApplication();
    const String input = String::fromUtf8(FuzzBytes(data, size));
    const qsizetype lineEnd = input.indexOf(u'\n');
    const String displayFormat = input.left(lineEnd < 0 ? input.size() : lineEnd);
    const String pasted = lineEnd < 0 ? String() : input.mid(lineEnd + 1);
    const String cleaned = CleanNumberText(pasted);
    GroupThousands(cleaned, true);
    Extended number = 0;
    if (!TryStrToFloat(cleaned, number))
        return 0;
    TDBNumberEditQz edit(nullptr);
    edit.SetDecimalPlaces(Cardinal(size % 45));
    const Extended rounded = edit.ClampAndRound(number);
    try {
        FormatFloat(displayFormat, rounded);
        GroupThousands(CleanNumberText(FormatFloat(DisplayFormatToEditFormat(displayFormat), rounded)), true);
    } catch (const Exception&) {
    }
    return 0;
}
