// The data grid's columns: titles with sort markers, width rules, footers
// and the column list.
#include "DBGridQz.h"

// ---------------------------------------------------------------------------
// Footers

TColumnFooterQz::TColumnFooterQz(TCollection* Collection) : TCollectionItem(Collection) {}

TPersistent* TColumnFootersQz::GetOwner() const
{
    return FColumn;
}

// ---------------------------------------------------------------------------
// TColumnsQzList

TColumnQz* TColumnsQzList::GetColumn(Integer Index) const
{
    // The cast is unchecked, so the list must hold only TColumnQz items.
    return static_cast<TColumnQz*>(GetItems(Index));
}

// ---------------------------------------------------------------------------
// TColumnTitleQz

TColumnQz* TColumnTitleQz::GetColumn() const
{
    return static_cast<TColumnQz*>(GetBar());
}

// ---------------------------------------------------------------------------
// TColumnQz

TColumnQz::TColumnQz(TCollection* Collection) : TBaseColumnQz(Collection)
{
    // Calls made from this constructor run TColumnQz's own Create methods; an override in a
    // derived class has no effect here.
    FFooter.reset(CreateFooter());
    FFooters.reset(CreateFooters());
    FSTFilter.reset(CreateSTFilter());
}

TColumnQz::~TColumnQz()
{
    // The grid's sort-marked list refers to columns by pointer, so the column takes itself out
    // before it is gone. A column without a data grid has no such list to leave.
    if (TCustomDBGridQz* grid = GetGrid())
        grid->GetSortMarkedColumns()->Remove(this);
}

TCustomDBGridQz* TColumnQz::GetGrid() const
{
    // Gives null when the column has no grid or its grid is of another kind, so callers must test
    // the result.
    return dynamic_cast<TCustomDBGridQz*>(TAxisBarQz::GetGrid());
}

TAxisBarTitleQz* TColumnQz::CreateTitle()
{
    return new TColumnTitleQz(this);
}

TColumnFooterQz* TColumnQz::CreateFooter()
{
    // This single footer belongs to no collection; FFooter alone holds it, unlike the items of
    // FFooters.
    return new TColumnFooterQz(nullptr);
}

TColumnFootersQz* TColumnQz::CreateFooters()
{
    return new TColumnFootersQz(this, TColumnFooterQz::StaticClass());
}

Integer TColumnQz::GetWidth()
{
    // Zero or a negative width means unset and reads as 64; a stored 120 reads as 120.
    return FWidth > 0 ? FWidth : 64;
}

void TColumnQz::SetWidth(Integer Value)
{
    // Stored as given, since the fallback is applied on reading: SetWidth(0) brings the column
    // back to 64.
    FWidth = Value;
    BarChanged(false);
}

void TColumnQz::SetAutoFitColWidth(bool Value)
{
    FAutoFitColWidth = Value;
}

void TColumnQz::SetMaxWidth(Integer Value)
{
    FMaxWidth = Value;
}

void TColumnQz::SetMinWidth(Integer Value)
{
    FMinWidth = Value;
}

void TColumnQz::SetTextArea(TRect&) {}

void TColumnQz::GetColCellParams(bool, TAxisColCellParamsQz*) {}

// ---------------------------------------------------------------------------
// TDBGridColumnsQz

TDBGridColumnsQz::TDBGridColumnsQz(TCustomDBGridQz* Grid, TClass ItemClass) : TBaseColumnsQz(Grid, ItemClass) {}

TCustomDBGridQz* TDBGridColumnsQz::GetGrid() const
{
    // An unchecked cast is enough because the constructor accepts only a TCustomDBGridQz.
    return static_cast<TCustomDBGridQz*>(TBaseColumnsQz::GetGrid());
}
