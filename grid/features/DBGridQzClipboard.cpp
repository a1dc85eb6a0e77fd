/*
 * Appends one entry per cut, copy, paste or delete call to a single process-wide list, in call
 * order. An entry keeps the bare grid pointer, so it must not be followed once that grid is freed.
 */
#include "DBGridQzImpExp.h"

#include "Clipbrd.h"

std::vector<TGridImpExpCallQz>& GridImpExpCallsQz()
{
    static std::vector<TGridImpExpCallQz> calls;
    return calls;
}

void CutGridToClipboard(TCustomDBGridQz* Grid, bool WholeGrid)
{
    GridImpExpCallsQz().push_back({QStringLiteral("CutGridToClipboard"), Grid, WholeGrid});
}

void CopyGridToClipboard(TCustomDBGridQz* Grid, bool WholeGrid)
{
    GridImpExpCallsQz().push_back({QStringLiteral("CopyGridToClipboard"), Grid, WholeGrid});
}

void PasteGridFromClipboard(TCustomDBGridQz* Grid, bool ToAll)
{
    // ToAll is stored in the entry's WholeGrid field.
    GridImpExpCallsQz().push_back({QStringLiteral("PasteGridFromClipboard"), Grid, ToAll});
}

void DeleteGridSelection(TCustomDBGridQz* Grid, bool WholeGrid)
{
    GridImpExpCallsQz().push_back({QStringLiteral("DeleteGridSelection"), Grid, WholeGrid});
}

Word DBGridInterchangeClipboardFormatQz()
{
    static const Word format = RegisterClipboardFormat(QStringLiteral("QZDBIF"));
    return format;
}
