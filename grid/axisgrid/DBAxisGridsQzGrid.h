// The axis grid: the data-aware middle layer of the grid stack, with its
// bars (columns), their titles, the data link that maps bars to fields, and
// the small routines its bars, editor, data link and drawing share.
#pragma once

#include "DBAxisGridsQzBorder.h"
#include "DBAxisGridsQzLines.h"
#include "DBAxisGridsQzLink.h"
#include "DBAxisGridsQzCenter.h"

// The axis grid.

enum TAllowedOperationQz { alopInsertQz, alopUpdateQz, alopDeleteQz, alopAppendQz };
using TAllowedOperationsQz = Set<TAllowedOperationQz>;
enum TIncludeImageModuleQz { iimJpegImageModuleQz };
using TIncludeImageModulesQz = Set<TIncludeImageModuleQz>;

class TCustomDBAxisGridQz : public TCustomGridQz {
    T_CLASS(TCustomDBAxisGridQz, TCustomGridQz)
public:
    explicit TCustomDBAxisGridQz(TComponent* AOwner);
    ~TCustomDBAxisGridQz() override;

    // Owned objects, made by their factories on first use, in the order
    // defaults, bars, bar list, data link, cell parameters, DynProps.
    TAxisBarDefValuesQz* GetAxisBarDefValues();
    TGridAxisBarsQz* GetAxisBars();
    TAxisBarsQzList* GetBarsList();
    TAxisGridDataLinkQz* GetDataLink();
    TAxisColCellParamsQz* GetColCellParams();
    TDynVarsQz* GetDynProps();
    TControlBorderQz* GetBorder() const { return FBorder.get(); }
    // 1 while the extended border is drawn with a single border style.
    Integer GetBorderWidth() const { return FBorderWidth; }
    // The non-client border a drop-down window draws itself.
    void SetBorderWidth(Integer Value) { FBorderWidth = Value; }
    // The window context while the border paints, else 0.
    HDC GetNonClientDC() const { return FNonClientDC; }

    TDataSource* GetDataSource();
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TAllowedOperationsQz GetAllowedOperations() const { return FAllowedOperations; }
    void SetAllowedOperations(TAllowedOperationsQz Value);
    // The owned objects take a copy.
    void SetAxisBarDefValues(TAxisBarDefValuesQz* Value) { GetAxisBarDefValues()->Assign(Value); }
    void SetDynProps(TDynVarsQz* Value) { GetDynProps()->Assign(Value); }
    bool GetDefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }
    bool GetDrawGraphicData() const { return FDrawGraphicData; }
    void SetDrawGraphicData(bool Value);
    bool GetDrawMemoText() const { return FDrawMemoText; }
    void SetDrawMemoText(bool Value);
    TIncludeImageModulesQz GetIncludeImageModules() const { return FIncludeImageModules; }
    void SetIncludeImageModules(TIncludeImageModulesQz Value) { FIncludeImageModules = Value; }
    const String& GetEditText() const { return FEditText; }
    void SetEditText(const String& Value) { FEditText = Value; }
    // The editor exists and is shown.
    bool IsInplaceEditorVisible() const { return GetInplaceEditor() && GetEditorMode(); }
    const Variant& GetEditValue() const { return FEditValue; }
    void SetEditValue(const Variant& Value) { FEditValue = Value; }
    Integer GetHintTextMargin() const { return FHintTextMargin; }
    // True while a layout runs at the data link's request.
    bool GetLayoutFromDataLink() const { return FLayoutFromDataLink; }

    // Locks: any number of changes under BeginUpdate end in one layout.
    void BeginLayout();
    void EndLayout();
    void BeginUpdate();
    void EndUpdate();
    bool AcquireLayoutLock();
    void ReleaseUpdateLock();
    bool IsUpdateLocked() const { return FUpdateLock > 0; }
    bool IsLayoutLocked() const { return FLayoutLock > 0; }
    // Ends a BeginUpdate bracket and lays out later, from the window's
    // queue: at most one deferred-layout message waits per window.
    void DeferLayout();
    // Posts the deferred-layout message unless one waits already.
    void PostDeferredLayout();
    static constexpr Cardinal DeferredLayoutMessage = WM_USER + 100;

    // While the editor-update lock is held the data grid leaves its editor
    // alone; with NoImmediateUpdate scrolling does not repaint at once.
    void LockEditorUpdate() { ++FEditorUpdateLock; }
    void UnlockEditorUpdate();
    Integer GetEditorUpdateLock() const { return FEditorUpdateLock; }
    bool GetNoImmediateUpdate() const { return FNoImmediateUpdate; }
    void SetNoImmediateUpdate(bool Value) { FNoImmediateUpdate = Value; }

    // Window timer 1.
    void StartTimer(Integer Interval);
    void StopTimer();
    bool GetTimerActive() const { return FTimerActive; }
    // -1 while stopped.
    Integer GetTimerInterval() const { return FTimerInterval; }

    // Cell geometry: Visible gives the visible part of the cell, else the
    // whole cell.
    void GetCellRect(Integer ACol, Integer ARow, TRect& Rect, bool Visible = true);
    void GetBoxRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom, TRect& Rect);
    bool IsCellBorderVisible(Integer ACol, Integer ARow, Integer Side);
    // The cursor lies in Rect (client coordinates).
    bool IsMouseInRect(const TRect& Rect);
    // The in-cell edit button held by the left mouse button, named by its
    // part: 0 the cell's main button, n its n-th visible extra one. It
    // paints pressed while it is down, that is while the mouse stays over it.
    void PressCellEditButton(Integer ACol, Integer ARow, Integer Part);
    void SetCellEditButtonDown(bool Down);
    void ReleaseCellEditButton();
    bool IsCellEditButtonHeld() const { return FPressedEditButtonPart >= 0; }
    const TGridCoord& GetPressedEditButtonCell() const { return FPressedEditButtonCell; }
    Integer GetPressedEditButtonPart() const { return FPressedEditButtonPart; }
    bool IsCellEditButtonPressed(Integer ACol, Integer ARow, Integer Part) const;
    // The edit-button width taken when the window is made.
    Integer GetEditButtonWidth() const { return FEditButtonWidth; }
    void SetEditButtonWidth(Integer Value) { FEditButtonWidth = Value; }
    // A lookup field can be modified when all its key fields can.
    static bool FieldCanModify(TField* Field);
    // The key fields of the bar's lookup exist and can all be modified.
    bool LookupKeysModifiable(TAxisBarQz* Bar);
    bool IsFirstVisibleBar(TAxisBarQz* Bar);
    // Runs the inherited reload with the editor's change notice suppressed.
    void InvalidateEditor() override;

    // Drawing helpers of the data cells. Right to left they draw in device
    // coordinates with the canvas mirroring off.
    void DrawCellText(TAxisBarQz* Bar, bool Fill, bool SingleLine, Integer LeftMargin, Integer RightMargin,
                      bool EndEllipsis, bool WordWrap, TTextLayout Layout, TAlignment Alignment, const String& Text,
                      Integer DX, Integer DY, const TRect& Rect);
    // An image of the list, or without one Graphic, placed in Rect as
    // DrawClippedImage places it; right to left the picture itself is not
    // mirrored.
    void DrawImageListCell(TCanvas* Canvas, TCustomImageList* ImageList, TGraphic* Graphic, const TRect& Rect,
                           TAlignment Alignment, Integer DX, Integer ImageIndex);
    void DrawCellEdges(TCanvas* Canvas, const TRect& Rect, bool Flat, bool RightBottom, bool LeftTop, bool Sunken);
    // The content of a 3D cell: themed, the style's frame adjustment; flat,
    // one pixel off the left and top; else one pixel off every side.
    void Inset3DCellRect(TRect& Rect, bool Themed);
    // An in-cell button; with Transparency above 0 painted into the shared
    // bitmap and blended onto Canvas. Drawn inside ClipRect only.
    void DrawEditButton(TAxisBarQz* Bar, TCanvas* Canvas, Integer ImageIndex, TCustomImageList* ImageList,
                        Integer Transparency, TBitmap* Glyph, TColor Color, bool DataLinkActive, bool Flat, bool Hot,
                        bool Pressed, const TRect& ClipRect, const TRect& ButtonRect, TEditButtonStyleQz ButtonStyle);
    void DrawCheckBox(TCanvas* Canvas, const TRect& Rect, Integer CheckState, bool Enabled, bool Flat, TColor Color);
    // The text a cell's hint shows for the current record.
    String GetCellHintText(TAxisBarQz* Bar);
    // A right-to-left locale and a right-to-left mode.
    bool UseRightToLeftReading() const;

    // Bars and fields.
    TField* GetSelectedField();
    // Ignores case; nil when none.
    TAxisBarQz* FindBarByFieldName(const String& Name);
    // Raises the grid error "字段名 '%s' 没有找到" when none.
    TAxisBarQz* BarByFieldName(const String& Name);
    void SelectBarByField(TField* Field);
    bool IsFieldMapped(TField* Field);
    bool IsDataSetActive();
    bool MemTableSupported() const { return FMemTable != nullptr; }
    TDBAxisGridQzCenter* GetCenter() const { return DBAxisGridQzCenter; }
    IMemTableQz* GetMemTable() const { return FMemTable; }
    void SetMemTable(IMemTableQz* Value) { FMemTable = Value; }

    TNotifyEvent OnEditButtonClick;

    // The virtual operations, in their fixed order.
    /*  1 */ virtual bool InplaceEditCanModify();
    /*  2 */ virtual void GetMouseDownInfo(TPoint& Pos, DWORD& Time);
    /*  3 */ virtual void InplaceEditWndProc(TMessage& Message);
    /*  4 */ virtual void InplaceEditKeyDown(Word& Key, TShiftState Shift);
    /*  5 */ virtual void InplaceEditKeyPress(Char& Key);
    /*  6 */ virtual void InplaceEditKeyUp(Word& Key, TShiftState Shift);
    /*  7 */ virtual bool AcquireFocus();
    /*  8 */ virtual bool DataCanModify();
    /*  9 */ virtual bool CanEditBar(TAxisBarQz* Bar);
    /* 10 */ virtual bool BeginEditData();
    /* 11 */ virtual bool AlwaysShowEditor();
    /* 12 */ virtual bool IsDrawCell3D(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect);
    /* 13 */ virtual TAxisBarDefValuesQz* CreateAxisBarDefValues();
    /* 14 */ virtual TGridAxisBarsQz* CreateAxisBars();
    /* 15 */ virtual Integer GetCellButtonStyle();
    /* 16 */ virtual Integer GetSortMarkerStyle();
    /* 17 */ virtual bool ContainsFocus();
    /* 18 */ virtual void GetBarsPropertyName(String& Name);
    /* 19 */ virtual TAxisColCellParamsQz* CreateColCellParams();
    /* 20 */ virtual TAxisGridDataLinkQz* CreateDataLink();
    /* 21 */ virtual TAlignment GetDefaultTitleAlignment();
    /* 22 */ virtual TColor GetFixedColor();
    /* 23 */ virtual TAxisBarQz* GetTitleBarAt(Integer X, Integer Y);
    /* 24 */ virtual TAxisColCellParamsQz* GetColCellParamsObject();
    /* 25 */ virtual Integer GetEditTextLeftMargin();
    /* 26 */ virtual Integer GetEditButtonTransparency(Integer ACol, Integer ARow, TAxisColCellParamsQz* Params,
                                                       const TRect& Rect);
    /* 27 */ virtual TEditButtonsBoxQz* GetEditButtonsBox();
    /* 28 */ virtual WPARAM GetDeferredLayoutParam();
    /* 29 */ virtual Integer GetSelectedIndex();
    /* 30 */ virtual TColor GetGrayHighlightColor();
    /* 31 */ virtual TFont* GetTitleFont();
    /* 32 */ virtual bool IsCustomStyleElementColors();
    /* 33 */ virtual bool IsEditButtonsBoxShowing();
    /* 34 */ virtual bool IsFixed3D();
    /* 35 */ virtual void BarRemoved(TAxisBarQz* Bar);
    /* 36 */ virtual void DataChanged();
    /* 37 */ virtual void DefineFieldMap();
    /* 38 */ virtual void PaintBorder();
    /* 39 */ virtual void DrawThemedElement(Integer Style, const TRect& Rect, TColor Color, bool Flag1, bool Flag2,
                                            const TRect& OuterRect, bool Pressed, bool Hot);
    /* 40 */ virtual void DrawGraphicCell(TField* Field, const TRect& Rect, bool Fill, TColor Color);
    /* 41 */ virtual void EditButtonClick();
    /* 42 */ virtual void GetCellParams(TAxisBarQz* Bar, TFont* AFont, TGridDrawState State, TColor& Background);
    /* 43 */ virtual void FillFieldList(TStrings* List);
    /* 44 */ virtual void LayoutChanged();
    /* 45 */ virtual void LinkActive(bool Value);
    /* 46 */ virtual void FocusChanged();
    /* 47 */ virtual void Scroll(Integer Distance);
    /* 48 */ virtual void SetColumnAttributes();
    /* 49 */ virtual void UpdateActive();
    /* 50 */ virtual void CreateEditButtonControl(TEditButtonControlQz*& Control);
    /* 51 */ virtual void ExecuteEditButtonAction(TEditButtonQz* Button, bool& Handled, bool Down,
                                                  TEditButtonControlQz* Control);
    /* 52 */ virtual void EditingChanged();
    /* 53 */ virtual void DrawCellButtonFace(const TRect& Rect, bool Highlighted, TAxisColCellParamsQz* Params,
                                             bool Flag);
    /* 54 */ virtual void FillBarPopupMenu(TAxisBarQz* Bar, TPopupMenu* Menu);
    /* 55 */ virtual void GetBarCell(TAxisBarQz* Bar, Integer& ACol, Integer& ARow);
    /* 56 */ virtual bool GetStyleElementColors(TColor& Color1, TColor& Color2, TColor& Color3, TColor& Color4,
                                                Integer ElementKind, Integer Flags);
    /* 57 */ virtual void GetStyleFillColors(TColor& Color1, TColor& Color2, bool Flag1, bool Flag2);
    /* 58 */ virtual void AdjustFrameRect(TRect& Rect, bool WidenRight, bool WidenBottom);
    /* 59 */ virtual void HideEditButtonsBox();
    /* 60 */ virtual void InternalLayout();
    /* 61 */ virtual void BarLookupChanged(TAxisBarQz* Bar);
    /* 62 */ virtual void RecordChanged(TField* Field);
    /* 63 */ virtual void SetDataSource(TDataSource* Value);
    /* 64 */ virtual void UpdateImeSettings();
    /* 65 */ virtual void SetSelectedIndex(Integer Value);
    /* 66 */ virtual void SetTitleFont(TFont* Value);
    /* 67 */ virtual void UpdateEditButtonsBox();
    /* 68 */ virtual void UpdateIme();
    /* 69 */ virtual bool DrawCell3DFrame(Integer ACol, Integer ARow, Integer DataCol, Integer DataRow,
                                          TAxisColCellParamsQz* Params, const TRect& Rect, TAxisBarQz* Bar);
    /* 70 */ virtual Integer GetCellTreeIndent();
    /* 71 */ virtual bool HighlightCell(Integer DataCol, Integer DataRow, TFont* AFont, TColor& Background,
                                        TGridDrawState State);
    /* 72 */ virtual void CancelEdit();
    /* 73 */ virtual bool DrawDataCellContent(Integer ACol, Integer ARow, Integer DataCol, Integer DataRow,
                                              TAxisColCellParamsQz* Params, const TRect& Rect, TAxisBarQz* Bar);
    /* 74 */ virtual void FillCellHintParams(const TPoint& Point, THintInfo& Params, TAxisBarQz* Bar);
    /* 75 */ virtual void UpdateData();

protected:
    // Paints over the text just drawn in a data cell (Rect, DX and DY as
    // the text had them); the data grid highlights found texts here.
    virtual void DrawCellTextHighlights(TAxisBarQz* Bar, const String& Text, Integer DX, Integer DY,
                                        TAlignment Alignment, bool WordWrap, const TRect& Rect)
    {
    }
    // Whether a flat 3D cell without themes fills the pixel column left of
    // every edit button; the axis grid fills it beside the main button
    // only, the data grid beside each.
    virtual bool FillsBesideEveryEditButton() const { return false; }
    // Remembers whether the focus lies in the grid.
    void StoreFocusContained() { FFocusContained = ContainsFocus(); }
    // Overrides of the base grid.
    bool UseDoubleBuffering() override { return true; }
    TGridLineColorsQz* CreateGridLineColors() override;
    void CreateParams(TCreateParams& Params) override;
    void FlatChanged() override;
    void GetEditMask(Integer ACol, Integer ARow, String& Mask) override;
    void GetEditText(Integer ACol, Integer ARow, String& Text) override;
    void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
    bool CanEditModify() override { return false; }
    bool CanEditAcceptKey(Char Key) override;
    bool CanEditShow() override;
    Integer GetEditLimit() override;
    void StartVisPosChanged(Int64 OldColPos, Int64 OldRowPos) override;
    void CurrentCellMoved(const TGridCoord& OldCell) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    void DefineProperties(TFiler* Filer) override;
    void CreateWnd() override;
    void DoEnter() override;
    void DoExit() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void ChangeScale(Integer M, Integer D) override;
    TInplaceEdit* CreateEditor() override;

public:
    // Also repaints the child windows.
    void Invalidate() override;
    // Whether a data cell draws its edit buttons: the bar's
    // AlwaysShowEditButton; the data grid adds its conditions.
    virtual bool ShowEditButtonsInCell(TAxisBarQz* Bar, Integer ACol, Integer ARow)
    {
        return Bar->IsAlwaysShowEditButton();
    }
    // The cell that names Bar's cell at (ACol, ARow) in the held edit
    // button's state, and the repainting of a cell so named: the grid cell;
    // the data grid names a row panel's cells by their columns.
    virtual TGridCoord EditButtonCellOf(TAxisBarQz* Bar, Integer ACol, Integer ARow) { return GridCoord(ACol, ARow); }
    virtual void InvalidateEditButtonCell(const TGridCoord& Cell) { InvalidateCell(Cell.Col, Cell.Row); }
    // The horizontal and vertical text margins of a data cell of Bar in
    // row ARow: the bar's frame inset (one less in a 3D cell) down and at
    // most 2 across, one less on a flat grid; the data grid has its own.
    virtual void GetDataCellTextMargins(TAxisBarQz* Bar, Integer ARow, bool Is3D, Integer& Horz, Integer& Vert);

private:
    friend class TAxisGridDataLinkQz;
    friend class TDBAxisGridInplaceEdit;
    void CreateOwnedObjects();
    // The editor when the cell-parameter events changed its read-only state.
    TDBAxisGridInplaceEdit* ReadOnlyByParamsEditor();
    void WMNCCalcSize(TMessageView& Message);
    void WMNCPaint(TWMNCPaint& Message);
    void WMEraseBkgnd(TWMEraseBkgnd& Message);
    void WMSetFocus(TWMSetFocus& Message);
    void WMKillFocus(TWMKillFocus& Message);
    void WMImeStartComposition(TMessageView& Message);
    void CMWantSpecialKey(TCMWantSpecialKey& Message);
    void CMSysColorChange(TMessageView& Message);
    void CMFontChanged(TMessageView& Message);
    void WMDeferredLayout(TMessageView& Message);
    void WMCommand(TMessageView& Message);
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_NCCALCSIZE, TMessageView, WMNCCalcSize)
        MESSAGE_HANDLER(WM_NCPAINT, TWMNCPaint, WMNCPaint)
        MESSAGE_HANDLER(WM_ERASEBKGND, TWMEraseBkgnd, WMEraseBkgnd)
        MESSAGE_HANDLER(WM_SETFOCUS, TWMSetFocus, WMSetFocus)
        MESSAGE_HANDLER(WM_KILLFOCUS, TWMKillFocus, WMKillFocus)
        MESSAGE_HANDLER(WM_IME_STARTCOMPOSITION, TMessageView, WMImeStartComposition)
        MESSAGE_HANDLER(CM_WANTSPECIALKEY, TCMWantSpecialKey, CMWantSpecialKey)
        MESSAGE_HANDLER(CM_SYSCOLORCHANGE, TMessageView, CMSysColorChange)
        MESSAGE_HANDLER(CM_FONTCHANGED, TMessageView, CMFontChanged)
        MESSAGE_HANDLER(DeferredLayoutMessage, TMessageView, WMDeferredLayout)
        MESSAGE_HANDLER(WM_COMMAND, TMessageView, WMCommand)
    END_MESSAGE_MAP
    void ForEachBar(const std::function<void(TAxisBarQz*)>& Action);
    // Cell drawing steps.
    void DrawCellInside(Integer ACol, Integer ARow, TAxisColCellParamsQz* Params, const TRect& TextRect, TRect& Rect,
                        Integer Margin, Integer Inset, bool Highlighted, bool Filled, TAxisBarQz* Bar);
    void DrawCellEditButtons(Integer ACol, Integer ARow, TAxisColCellParamsQz* Params, const TRect& FullRect,
                             const TRect& Rect, bool Is3D, Integer OnePixel, TAxisEditStyleQz MainKind,
                             TAxisBarQz* Bar);
    void PaintEditButtonFace(TCanvas* Canvas, TRect Rect, Integer ImageIndex, TCustomImageList* ImageList,
                             TBitmap* Glyph, TColor Color, bool DataLinkActive, bool Flat, bool Hot, bool Pressed,
                             TEditButtonStyleQz ButtonStyle);
    TAxisBarQz* SelectedBar();
    // Layout steps.
    void RemoveDeferredLayoutMessages();
    bool DeferredLayoutQueued();
    void FreeGeneratedBarsBeforeStored();
    void BindGeneratedBars();
    // Editing steps.
    bool SelectedBarFieldEditable(TAxisBarQz* Bar);
    void UpdateLookupBarData(TAxisBarQz* Bar);
    void UpdateKeyListBarData(TAxisBarQz* Bar);
    bool NotInListAccepted(TAxisBarQz* Bar, const String& Text);
    String FieldTextForEditor(TAxisBarQz* Bar, TField* Field);
    void CheckFocusChange();
    void UnbindFreedField(TComponent* Field);

    std::unique_ptr<TAxisBarDefValuesQz> FAxisBarDefValues;
    std::unique_ptr<TGridAxisBarsQz> FAxisBars;
    std::unique_ptr<TAxisBarsQzList> FBarsList;
    std::unique_ptr<TAxisGridDataLinkQz> FDataLink;
    std::unique_ptr<TAxisColCellParamsQz> FColCellParams;
    std::unique_ptr<TDynVarsQz> FDynProps;
    std::unique_ptr<TControlBorderQz> FBorder;
    Integer FBorderWidth = 0;
    HDC FNonClientDC = 0;

    TAllowedOperationsQz FAllowedOperations{alopInsertQz, alopUpdateQz, alopDeleteQz, alopAppendQz};
    bool FDefaultDrawing = true;
    bool FReadOnly = false;
    bool FDrawGraphicData = false;
    bool FDrawMemoText = false;
    TIncludeImageModulesQz FIncludeImageModules;
    Byte FLayoutLock = 0;
    Byte FUpdateLock = 0;
    bool FLayoutPending = false;
    String FEditText;
    Variant FEditValue;
    IMemTableQz* FMemTable = nullptr;
    Integer FHintTextMargin = 4;
    bool FLayoutFromDataLink = false;
    TPoint FMouseDownPos;
    DWORD FMouseDownTime = 0;
    String FSavedImeName;
    TImeMode FSavedImeMode = imDontCare;
    bool FFocusContained = false;
    bool FTimerActive = false;
    Integer FTimerInterval = -1;
    Integer FEditButtonWidth = 0;
    TGridCoord FPressedEditButtonCell{-1, -1};
    Integer FPressedEditButtonPart = -1;
    bool FPressedEditButtonDown = false;
    Integer FEditorUpdateLock = 0;
    bool FNoImmediateUpdate = false;
    TEditButtonsBoxQz* FEditButtonsBox = nullptr; // owned as a component
    bool FEditorChangeSuppressed = false;
};
