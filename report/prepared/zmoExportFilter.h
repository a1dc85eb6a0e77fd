// The base of export filters: what the prepared pages' export loop asks of
// a filter; and the export-filter registry, in which a filter registers
// itself and the preview finds it. Its output format is its own.
#pragma once

#include "Forms.h"
#include "zmoClassRoot.h"

class TzmoExportFilter : public TComponent {
    T_CLASS(TzmoExportFilter, TComponent)
public:
    using TComponent::TComponent;

    // The text of the preview's export menu item.
    virtual String GetDescription() const { return String(); }
    // The filter's settings dialog; mrOk goes on with the export.
    virtual TModalResult ShowModal() { return mrOk; }
    // False: nothing is exported.
    virtual bool Start() { return true; }
    virtual void StartPage(TzmoPage* Page, Integer Index) {}
    // The page's background first (a picture view "_pagebackground"), then
    // its bands, each followed by its objects.
    virtual void ExportObject(TzmoComponent* Object) {}
    virtual void FinishPage(TzmoPage* Page, Integer Index) {}
    virtual void Finish() {}

    // Set by the export; nil once that report is gone.
    TObjectRef<TzmoReport> Report;
    bool ShowDialog = true;
    // Only the page the preview shows (the first without a preview).
    bool CurPage = false;
    // "1,3,5-12"; empty for all pages.
    String PageNumbers;
    bool ShowProgress = true;
    // Page headers after the first page and page footers before the last
    // are left out.
    bool SuppressPageHeadersFooters = false;
};

class TzmoExportFilterItem : public TCollectionItem {
    T_CLASS(TzmoExportFilterItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    // The filter, a component of its own; nil once it is freed.
    TObjectRef<TzmoExportFilter> Filter;
};

// Filled by the export filters themselves.
class TzmoExportFilterCollection : public TCollection {
    T_CLASS(TzmoExportFilterCollection, TCollection)
public:
    TzmoExportFilterCollection() : TCollection(TzmoExportFilterItem::StaticClass()) {}
    TzmoExportFilterItem* Items(Integer Index) const { return static_cast<TzmoExportFilterItem*>(GetItem(Index)); }
};

// The registry, made on first use.
TzmoExportFilterCollection* zmoExportFilters();
// Frees the registry with its items (the module's end).
void zmoFreeExportFilters();
