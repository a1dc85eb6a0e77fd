// What the report fuzz targets share: the report library started once, with
// windows that close at once and message boxes answered, and a prepared
// page store drawn page by page onto a small bitmap.
#pragma once

#include "FuzzInput.h"
#include "Graphics.h"
#include "Windows.h"
#include "kv_iinterpreter.h"
#include "zmoPreviewPages.h"
#include "zmoReportLibrary.h"

inline void StartReports()
{
    static const bool started = [] {
        StartApplication();
        SetShowModalHook([](TCustomForm& Form) { Form.SetModalResult(mrCancel); });
        SetMessageBoxHook([](const TMessageBoxInfo& Box) { return Box.EscapeId ? Box.EscapeId : Box.DefaultId; });
        kvscriptInitialization();
        InitializeReportLibrary();
        RegisterClass(TzmoUserDataSet::StaticClass());
        return true;
    }();
    (void)started;
}

// Draws the first pages of the store at full size, the page's corner a
// little off the bitmap's: drawing is where positions and sizes from the
// file become device coordinates. The small bitmap keeps it quick.
inline void DrawPages(TzmoCustomPreviewPages* Pages)
{
    static TBitmap* bitmap = [] {
        auto* made = new TBitmap;
        made->SetSize(64, 64);
        return made;
    }();
    const Integer count = std::min<Integer>(Pages->Count(), 4);
    for (Integer i = 0; i < count; ++i) {
        Pages->GetPageSize(i);
        Pages->DrawPage(i, bitmap->GetCanvas(), 1, 1, -10, -10);
    }
}
