// A bar's in-cell button widths, clearing its cell, its cell menu and the
// text filter of its data list.
#include "DBAxisGridsQz.h"

#include "Math.h"
#include "ToolCtrlsQz.h"

namespace {

bool FlatGrid(TCustomDBAxisGridQz* Grid)
{
    return Grid && Grid->GetFlat();
}

} // namespace

// ---------------------------------------------------------------------------
// Button widths

// The main button's own width, else the toolkit's default on a flat grid
// (one more without themes), else the scroll-bar width.
Integer TAxisBarQz::GetEditButtonDefaultWidth()
{
    if (const Integer width = GetEditButton()->GetWidth(); width != 0)
        return width;
    if (FlatGrid(FGrid))
        return DefaultEditButtonWidthQz() + (ThemesEnabledQz() ? 0 : 1);
    return GetSystemMetrics(SM_CXVSCROLL);
}

Integer TAxisBarQz::GetMainEditButtonWidth()
{
    Integer width = GetEditButton()->GetVisible() ? GetEditButtonDefaultWidth() : 0;
    const bool flat = FlatGrid(FGrid);
    TEditButtonsQz* extra = GetEditButtons();
    for (Integer i = 0; i < extra->GetCount(); ++i) {
        TEditButtonQz* button = extra->GetItem(i);
        if (!button->GetVisible())
            continue;
        if (button->GetWidth() != 0)
            width += button->GetWidth();
        else
            width += flat ? DefaultEditButtonWidthQz() : GetSystemMetrics(SM_CXVSCROLL);
        if (flat && !ThemesEnabledQz())
            ++width;
    }
    return width;
}

// The smallest button width times 3/2, between the grid's button width and
// its row height; the grid's button width when no button has one.
Integer TAxisBarQz::CalcEditButtonsWidth()
{
    const Integer gridWidth = FGrid ? FGrid->GetEditButtonWidth() : 0;
    std::vector<Integer> widths{GetEditButton()->GetWidth()};
    TEditButtonsQz* extra = GetEditButtons();
    for (Integer i = 0; i < extra->GetCount(); ++i)
        widths.push_back(extra->GetItem(i)->GetWidth());
    if (std::all_of(widths.begin(), widths.end(), [](Integer w) { return w == 0; }))
        return gridWidth;
    Integer smallest = std::numeric_limits<Integer>::max();
    for (Integer w : widths)
        smallest = std::min(smallest, Integer(Round(w * 3 / Extended(2))));
    smallest = std::max(smallest, gridWidth);
    return FGrid ? std::min(smallest, FGrid->GetDefaultRowHeight()) : smallest;
}

// ---------------------------------------------------------------------------
// Cell data

void TAxisBarQz::ClearData()
{
    TField* field = GetField();
    if (!field)
        return;
    field->GetDataSet()->Edit();
    field->Clear();
}

// ---------------------------------------------------------------------------
// Cell menu and data-list filter

TPopupMenu* TAxisBarQz::GetPopupMenu()
{
    return FPopupMenu ? FPopupMenu : GetDefaultPopupMenu();
}

TPopupMenu* TAxisBarQz::GetDefaultPopupMenu()
{
    if (!FDefaultPopupMenu)
        FDefaultPopupMenu = std::make_unique<TPopupMenu>(nullptr);
    FillPopupMenu(FDefaultPopupMenu.get());
    return FDefaultPopupMenu.get();
}

void TAxisBarQz::FillPopupMenu(TPopupMenu* Menu)
{
    Menu->GetItems()->Clear();
    if (FGrid)
        FGrid->FillBarPopupMenu(this, Menu);
}

// The typed text as a like-filter of the list, quotes doubled; an empty
// text clears the filter and leaves Filtered as it is.
void TAxisBarQz::DropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, const String& Text,
                                            TLSAutoFilterTypeQz FilterType)
{
    if (!DataSet)
        return;
    if (Text.isEmpty()) {
        DataSet->SetFilter(String());
        return;
    }
    String wildcard;
    FDropDownBox->GetLikeWildcard(wildcard);
    const String prefix = FilterType == lsftContainsQz ? wildcard : String();
    String quoted = Text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    DataSet->SetFilter("[" + FieldName + "] like '" + prefix + quoted + wildcard + "'");
    DataSet->SetFiltered(true);
}
