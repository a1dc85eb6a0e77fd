// The lookup drop-down grid of a column's list cells. Present here as the
// settings the column hands it: it keeps them and paints nothing.
#pragma once

#include "GridsQz.h"
#include "ToolCtrlsQz.h"

// A forward declaration is enough, since the event signatures below use only pointers to the bar.
class TAxisBarQz;

enum TDBLookupGridQzOption { dlgColumnResizeQz, dlgColLinesQz, dlgRowLinesQz, dlgAutoSortMarkingQz,
                             dlgMultiSortMarkingQz };
using TDBLookupGridQzOptions = Set<TDBLookupGridQzOption>;

// Events of the list's columns and titles.
using TCheckTitleQzBtnEvent = std::function<void(TObject* Sender, Integer ACol, TAxisBarQz* Column, bool& Enabled)>;
using TDrawColumnQzCellEvent = std::function<void(TObject* Sender, const TRect& Rect, Integer DataCol,
                                                  TAxisBarQz* Column, TGridDrawState State)>;
using TGetCellQzParamsEvent =
    std::function<void(TObject* Sender, TAxisBarQz* Column, TFont* AFont, TColor& Background, TGridDrawState State)>;
using TTitleQzClickEvent = std::function<void(TObject* Sender, Integer ACol, TAxisBarQz* Column)>;

// A bar creates its list on first request and hands out references to the event members below, so
// handlers set through the bar are stored here and last as long as this object does.
class TDBLookupGridQz : public TCustomControlQz {
    T_CLASS(TDBLookupGridQz, TCustomControlQz)
public:
    explicit TDBLookupGridQz(TComponent* AOwner);
    ~TDBLookupGridQz() override;

    const String& GetListFieldNames() const { return FListFieldNames; }
    void SetListFieldNames(const String& Value) { FListFieldNames = Value; }
    // The row stays owned by the grid and exists from construction on, so callers must not delete
    // it.
    TSpecRowQz* GetSpecRow() const { return FSpecRow.get(); }
    // Values are taken over through Assign and the grid keeps its own row object; Source stays
    // with its caller.
    void AssignSpecRow(TSpecRowQz* Source) { FSpecRow->Assign(Source); }
    TDBLookupGridQzOptions GetLookupOptions() const { return FLookupOptions; }
    void SetLookupOptions(TDBLookupGridQzOptions Value) { FLookupOptions = Value; }

    // Handlers are empty until someone sets them, so test one before calling it: an empty
    // std::function throws when called.
    TCheckTitleQzBtnEvent OnCheckButton;
    TDrawColumnQzCellEvent OnDrawColumnCell;
    TGetCellQzParamsEvent OnGetCellParams;
    TNotifyEvent OnSortMarkingChanged;
    TTitleQzClickEvent OnTitleBtnClick;

private:
    String FListFieldNames;
    std::unique_ptr<TSpecRowQz> FSpecRow;
    // Column lines are the one option switched on at the start.
    TDBLookupGridQzOptions FLookupOptions{dlgColLinesQz};
};

// The popup-window variant, a column's DataList.
class TPopupDataGridQz : public TDBLookupGridQz {
    T_CLASS(TPopupDataGridQz, TDBLookupGridQz)
public:
    using TDBLookupGridQz::TDBLookupGridQz;
};
