// The lookup drop-down grid of a column's list cells. Present here as the
// settings the column and the grid's editor hand it: it keeps them, finds
// its key in the list and paints nothing.
#pragma once

#include "GridsQz.h"
#include "ToolCtrlsQz.h"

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

class TDBLookupGridQz : public TCustomControlQz {
    T_CLASS(TDBLookupGridQz, TCustomControlQz)
public:
    explicit TDBLookupGridQz(TComponent* AOwner);
    ~TDBLookupGridQz() override;

    const String& GetListFieldNames() const { return FListFieldNames; }
    virtual void SetListFieldNames(const String& Value) { FListFieldNames = Value; }
    TSpecRowQz* GetSpecRow() const { return FSpecRow.get(); }
    virtual void AssignSpecRow(TSpecRowQz* Source) { FSpecRow->Assign(Source); }
    TDBLookupGridQzOptions GetLookupOptions() const { return FLookupOptions; }
    void SetLookupOptions(TDBLookupGridQzOptions Value) { FLookupOptions = Value; }
    bool GetSortLocal() const { return FSortLocal; }
    void SetSortLocal(bool Value) { FSortLocal = Value; }
    // The list source; the grid hears when it is freed.
    TDataSource* GetDataSource() const { return FDataSource; }
    virtual void SetDataSourceChecked(TDataSource* Value);

    // What the editor sets when the list drops down, in its calling order.
    Integer GetRowCount() const { return FRowCount; }
    // Kept within 1..100.
    virtual void SetRowCount(Integer Value);
    bool GetShowTitles() const { return FShowTitles; }
    virtual void SetShowTitles(bool Value) { FShowTitles = Value; }
    const String& GetKeyFieldNames() const { return FKeyFieldNames; }
    virtual void SetKeyFieldNames(const String& Value) { FKeyFieldNames = Value; }
    Integer GetListFieldIndex() const { return FListFieldIndex; }
    virtual void SetListFieldIndex(Integer Value) { FListFieldIndex = Value; }
    bool GetAutoFitColWidths() const { return FAutoFitColWidths; }
    virtual void SetAutoFitColWidths(bool Value) { FAutoFitColWidths = Value; }
    bool GetUseMultiTitle() const { return FUseMultiTitle; }
    virtual void SetUseMultiTitle(bool Value) { FUseMultiTitle = Value; }
    // The width of the list's columns; 0 while it has none.
    virtual Integer GetColumnsWidth() { return 0; }
    const Variant& GetKeyValue() const { return FKeyValue; }
    virtual void SetKeyValue(const Variant& Value) { FKeyValue = Value; }
    // Moves the list to the record whose key fields hold KeyValue.
    virtual bool LocateKey();
    // The search field's text of the list's current record.
    virtual String SelectedText();
    // The field searched by typing: the list field at ListFieldIndex.
    String GetSearchFieldName() const;
    const String& GetSearchHighlightText() const { return FSearchHighlightText; }
    virtual void SetSearchHighlightText(const String& Value) { FSearchHighlightText = Value; }
    // The rows of data, where a drag from the editor's button may go.
    virtual TRect GetDataRowsRect() { return GetClientRect(); }
    // Set when the user sized the list; the editor clears it on dropping.
    bool GetSizedByUser() const { return FSizedByUser; }
    void SetSizedByUser(bool Value) { FSizedByUser = Value; }
    bool GetSizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool Value) { FSizeGrip = Value; }
    bool GetDrawMemoText() const { return FDrawMemoText; }
    void SetDrawMemoText(bool Value) { FDrawMemoText = Value; }
    Integer GetSortMarkerStyle() const { return FSortMarkerStyle; }
    void SetSortMarkerStyle(Integer Value) { FSortMarkerStyle = Value; }

    // A click or key in the list that closes it, accepting or not.
    std::function<void(TObject* Sender, bool Accept)> OnMouseCloseUp;
    // The user moved a column of the list.
    TNotifyEvent OnColumnMoved;

    TCheckTitleQzBtnEvent OnCheckButton;
    TDrawColumnQzCellEvent OnDrawColumnCell;
    TGetCellQzParamsEvent OnGetCellParams;
    TNotifyEvent OnSortMarkingChanged;
    TTitleQzClickEvent OnTitleBtnClick;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    String FListFieldNames;
    std::unique_ptr<TSpecRowQz> FSpecRow;
    TDBLookupGridQzOptions FLookupOptions{dlgColLinesQz};
    bool FSortLocal = false;
    TDataSource* FDataSource = nullptr;
    Integer FRowCount = 1;
    bool FShowTitles = false;
    String FKeyFieldNames;
    Integer FListFieldIndex = 0;
    bool FAutoFitColWidths = false;
    bool FUseMultiTitle = false;
    Variant FKeyValue;
    String FSearchHighlightText;
    bool FSizedByUser = false;
    bool FSizeGrip = false;
    bool FDrawMemoText = false;
    Integer FSortMarkerStyle = 0;
};

// The popup-window variant, a column's DataList.
class TPopupDataGridQz : public TDBLookupGridQz {
    T_CLASS(TPopupDataGridQz, TDBLookupGridQz)
public:
    using TDBLookupGridQz::TDBLookupGridQz;
};
