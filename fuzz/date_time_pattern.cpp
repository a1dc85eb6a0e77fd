// A date-time edit pattern and a text, as a stored form hands them over:
// the first line is the pattern, the rest the edit text. The pattern is
// parsed into its mask; the text is read, applied and stepped at every
// position.
#include "DBCtrlsQzDateTime.h"
#include "FuzzInput.h"
#include "MaskUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const String input = String::fromUtf8(FuzzBytes(data, size));
    const qsizetype lineEnd = input.indexOf(u'\n');
    const String pattern = input.left(lineEnd < 0 ? input.size() : lineEnd);
    const String text = lineEnd < 0 ? String() : input.mid(lineEnd + 1);
    String mask;
    TDateTimeFormatElementsQz elements;
    try {
        ParseDateTimeEditFormat(pattern, mask, elements);
    } catch (const Exception&) {
        return 0;
    }
    TEditMask editMask(mask);
    const String shown = editMask.TextToEditText(text, u' ');
    TDateTimePartsQz parts;
    ExtractDateTimeParts(shown, elements, parts);
    for (bool fill : {false, true}) {
        for (const Variant& old : {Null(), VarFromDateTime(45356.75)}) {
            Variant value = old;
            if (ApplyDateTimeParts(parts, elements, value, fill) && !VarIsNull(value))
                FormatDateTime(EditFormatToDisplayFormat(pattern), VarToDateTime(value));
        }
    }
    const String tmpl = EditFormatToElementTemplate(pattern);
    for (Integer caret = 1; caret <= shown.size() + 1; ++caret)
        for (bool up : {false, true}) {
            Integer pos = caret;
            Integer len = 0;
            StepDateTimeElement(shown, tmpl, up, pos, len);
        }
    return 0;
}
