// The data grid TDBGridQz: INTERFACE ONLY. The control paints nothing and
// shows no rows yet; it holds exactly the settings that the application's
// windows give it (data source, columns with titles and footers, options,
// fonts and colours) so that they can be read back, and it fires its click
// events through CellClick and DblClick, the points the grid's mouse
// handling will call. The grid itself fills this class later without
// changing what the application sees.
#pragma once

#include "KestrumVCL.h"

#include <memory>
#include <vector>

// Options, members in bit order (the stored integer forms depend on it).
enum TDBGridOption {
    dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
    dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect
};
using TDBGridOptions = Set<TDBGridOption>;

enum TDBGridQzOption {
    dghFixed3D, dghFrozen3D, dghFooter3D, dghData3D, dghResizeWholeRightPart, dghHighlightFocus,
    dghClearSelection, dghFitRowHeightToText, dghAutoSortMarking, dghMultiSortMarking, dghEnterAsTab,
    dghTraceColSizing, dghIncSearch, dghPreferIncSearch, dghRowHighlight, dghDblClickOptimizeColWidth,
    dghDialogFind, dghRecordMoving, dghShowRecNo, dghColumnResize, dghColumnMove, dghAutoFitRowHeight,
    dghHotTrack, dghExtendVertLines
};
using TDBGridQzOptions = Set<TDBGridQzOption>;

enum TDBGridQzIndicatorOption { gioShowRowIndicatorQz, gioShowRecNoQz, gioShowRowselCheckboxesQz };
using TDBGridQzIndicatorOptions = Set<TDBGridQzIndicatorOption>;

enum TDBGridQzAllowedOperation { alopInsertQz, alopUpdateQz, alopDeleteQz, alopAppendQz };
using TDBGridQzAllowedOperations = Set<TDBGridQzAllowedOperation>;

enum TDrawEmptySpaceStyle { dessNonQz, dessSolidQz, dessGradiendQz };

enum TFooterValueType { fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText };

class TDBGridColumnQz;
using TDBGridClickEventQz = std::function<void(TDBGridColumnQz* Column)>;

// A column's footer: a static text shown when ValueType is fvtStaticText.
class TColumnFooterQz : public TPersistent {
    T_CLASS(TColumnFooterQz, TPersistent)
public:
    String GetValue() const { return FValue; }
    void SetValue(const String& Value) { FValue = Value; }
    TFooterValueType GetValueType() const { return FValueType; }
    void SetValueType(TFooterValueType Value) { FValueType = Value; }

private:
    String FValue;
    TFooterValueType FValueType = fvtNon;
};

class TColumnTitleQz : public TPersistent {
    T_CLASS(TColumnTitleQz, TPersistent)
public:
    TColumnTitleQz();
    ~TColumnTitleQz() override;
    String GetCaption() const { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    TFont* GetFont() const { return FFont.get(); }

private:
    String FCaption;
    TAlignment FAlignment = taLeftJustify;
    std::unique_ptr<TFont> FFont;
};

class TDBGridColumnQz : public TPersistent {
    T_CLASS(TDBGridColumnQz, TPersistent)
public:
    TDBGridColumnQz();
    ~TDBGridColumnQz() override;
    String GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value) { FFieldName = Value; }
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    TFont* GetFont() const { return FFont.get(); }
    TColumnTitleQz* GetTitle() const { return FTitle.get(); }
    TColumnFooterQz* GetFooter() const { return FFooter.get(); }

private:
    String FFieldName;
    Integer FWidth = 64;
    TAlignment FAlignment = taLeftJustify;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TColumnTitleQz> FTitle;
    std::unique_ptr<TColumnFooterQz> FFooter;
};

// The grid's columns, in display order; the list owns them.
class TDBGridColumnsQz : public TPersistent {
    T_CLASS(TDBGridColumnsQz, TPersistent)
public:
    TDBGridColumnQz* Add();
    Integer Count() const { return Integer(FColumns.size()); }
    TDBGridColumnQz* GetColumn(Integer Index) const { return FColumns.at(Index).get(); }

private:
    std::vector<std::unique_ptr<TDBGridColumnQz>> FColumns;
};

struct TDBGridFooterParamsQz {
    TColor Color = clWindow;
};

struct TDBGridLineParamsQz {
    TDrawEmptySpaceStyle VertEmptySpaceStyle = dessGradiendQz;
};

class TDBGridQz : public TCustomControlQz {
    T_CLASS(TDBGridQz, TCustomControlQz)
public:
    explicit TDBGridQz(TComponent* AOwner);
    ~TDBGridQz() override;

    TDataSource* GetDataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Value);
    TDBGridColumnsQz* GetColumns() const { return FColumns.get(); }

    TDBGridOptions GetOptions() const { return FOptions; }
    void SetOptions(TDBGridOptions Value) { FOptions = Value; }
    TDBGridQzOptions GetOptionsQz() const { return FOptionsQz; }
    void SetOptionsQz(TDBGridQzOptions Value) { FOptionsQz = Value; }
    TDBGridQzIndicatorOptions GetIndicatorOptions() const { return FIndicatorOptions; }
    void SetIndicatorOptions(TDBGridQzIndicatorOptions Value) { FIndicatorOptions = Value; }
    TDBGridQzAllowedOperations GetAllowedOperations() const { return FAllowedOperations; }
    void SetAllowedOperations(TDBGridQzAllowedOperations Value) { FAllowedOperations = Value; }

    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value) { FFlat = Value; }
    TFont* GetTitleFont() const { return FTitleFont.get(); }
    TColor GetEvenRowColor() const { return FEvenRowColor; }
    void SetEvenRowColor(TColor Value) { FEvenRowColor = Value; }
    TColor GetOddRowColor() const { return FOddRowColor; }
    void SetOddRowColor(TColor Value) { FOddRowColor = Value; }
    TDBGridFooterParamsQz& FooterParams() { return FFooterParams; }
    Integer GetFooterRowCount() const { return FFooterRowCount; }
    void SetFooterRowCount(Integer Value) { FFooterRowCount = Value; }
    TDBGridLineParamsQz& GridLineParams() { return FGridLineParams; }

    TDBGridClickEventQz OnCellClick;
    // OnDblClick is the control's own event.

    // Called by the grid's mouse handling: a click on a data cell of Column,
    // and a double click on the grid.
    void CellClick(TDBGridColumnQz* Column, TMouseButton Button);
    using TCustomControlQz::DblClick;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TDataSource* FDataSource = nullptr;
    std::unique_ptr<TDBGridColumnsQz> FColumns;
    TDBGridOptions FOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines,
                            dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit};
    TDBGridQzOptions FOptionsQz{dghFixed3D, dghHighlightFocus, dghClearSelection, dghDialogFind,
                                dghColumnResize, dghColumnMove, dghExtendVertLines};
    TDBGridQzIndicatorOptions FIndicatorOptions{gioShowRowIndicatorQz};
    TDBGridQzAllowedOperations FAllowedOperations{alopInsertQz, alopUpdateQz, alopDeleteQz, alopAppendQz};
    bool FFlat = false;
    std::unique_ptr<TFont> FTitleFont;
    TColor FEvenRowColor = clWindow;
    TColor FOddRowColor = clWindow;
    TDBGridFooterParamsQz FFooterParams;
    Integer FFooterRowCount = 0;
    TDBGridLineParamsQz FGridLineParams;
};
