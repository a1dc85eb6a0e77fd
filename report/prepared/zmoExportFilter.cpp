/*
 * Keeps one export-filter registry for the whole program: the first request builds it, and a
 * request after it was freed builds a new, empty one.
 */
#include "zmoExportFilter.h"

#include <memory>

namespace {

std::unique_ptr<TzmoExportFilterCollection>& ExportFilters()
{
    static std::unique_ptr<TzmoExportFilterCollection> filters;
    return filters;
}

} // namespace

TzmoExportFilterCollection* zmoExportFilters()
{
    if (!ExportFilters())
        ExportFilters() = std::make_unique<TzmoExportFilterCollection>();
    return ExportFilters().get();
}

void zmoFreeExportFilters() { ExportFilters().reset(); }
