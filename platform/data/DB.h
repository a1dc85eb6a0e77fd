// Datasets, fields, data sources and data links. A dataset subclass supplies
// its rows when it opens and writes changed rows back; this layer keeps the
// state machine, positions, bookmarks, editing, filtering and the
// notification of data-aware controls.
#pragma once

#include "BasicActions.h"
#include "Classes.h"
#include "DBFilter.h"
#include "RowValues.h"
#include "SysUtils.h"
#include "Variants.h"

#include <QByteArray>
#include <memory>
#include <unordered_map>
#include <vector>

class TDataSet;
class TDataSource;
class TDataLink;
class TField;

// ---------------------------------------------------------------------------
// Errors and their texts

DECLARE_EXCEPTION(EDatabaseError, Exception)
// Raises EDatabaseError; with a named component the text begins "Name: ".
[[noreturn]] void DatabaseError(const String& Message, TComponent* Component = nullptr);

extern const char* const SFieldNotFound;      // "Field '%s' not found"
extern const char* const SDataSetClosed;      // "Cannot perform this operation on a closed dataset"
extern const char* const SDataSetOpen;        // "Cannot perform this operation on an open dataset"
extern const char* const SDataSetEmpty;       // "Cannot perform this operation on an empty dataset"
extern const char* const SNotEditing;         // "Dataset not in edit or insert mode"
extern const char* const SDataSetReadOnly;    // "Cannot modify a read-only dataset"
extern const char* const SFieldReadOnly;      // "Field '%s' cannot be modified"
extern const char* const SFieldRequired;      // "Field '%s' must have a value"
extern const char* const SRecordNotFound;     // "Record not found"
extern const char* const SCircularDataLink;   // "Circular datalinks are not allowed"
extern const char* const SPropDefByLookup;    // "Property already defined by lookup field"
extern const char* const SDataSourceFixed;    // "Operation not allowed in a DBCtrlGrid"

// ---------------------------------------------------------------------------
// Enumerations, in their documented order

enum TDataSetState {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue, dsOldValue,
    dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

enum TDataEvent {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
    deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange, deFocusControl, deParentScroll,
    deConnectChange, deReconcileError, deDisabledStateChange
};

enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate, ftTime,
    ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle,
    ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet,
    ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

// How the source fills a field's value on its own: not at all, as an
// auto-increment number, or from its default.
enum TAutoRefreshFlag { arNone, arAutoInc, arDefault };

enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = Set<TLocateOption>;

enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = Set<TFilterOption>;

// A bookmark names one row: equal byte for byte for the same row, valid
// until that row is deleted. Order bookmarks only with CompareBookmarks.
using TBookmark = QByteArray;
// The lossless pair for keeping a bookmark in a String (a character per byte).
String BookmarkToString(const TBookmark& Bookmark);
TBookmark StringToBookmark(const String& Text);

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, String& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const String& Text)>;
using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

// ---------------------------------------------------------------------------
// Fields

class TField : public TComponent {
    T_CLASS(TField, TComponent)
public:
    explicit TField(TComponent* AOwner);
    ~TField() override;

    TDataSet* GetDataSet() const { return FDataSet; }
    // Adds the field to a closed dataset's fields (nil removes it).
    void SetDataSet(TDataSet* Value);
    TFieldType GetDataType() const { return FDataType; }
    TFieldKind GetFieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind Value) { FFieldKind = Value; }
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value) { FFieldName = Value; }
    // Position of the field's value in the dataset's rows, from 1; 0 for
    // calculated and lookup fields.
    Integer GetFieldNo() const { return FFieldNo; }
    Integer GetIndex() const;
    void SetIndex(Integer Value);
    bool IsCalculated() const { return FFieldKind != fkData; }

    String GetDisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const String& Value) { FDisplayLabel = Value; }
    Integer GetDisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultDisplayWidth(); }
    void SetDisplayWidth(Integer Value) { FDisplayWidth = Value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    bool GetRequired() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    Integer GetSize() const { return FSize; }
    void SetSize(Integer Value) { FSize = Value; }
    const String& GetEditMask() const { return FEditMask; }
    void SetEditMask(const String& Value) { FEditMask = Value; }
    // The source's default for the column, as SQL text; kept, not evaluated.
    const String& GetDefaultExpression() const { return FDefaultExpression; }
    void SetDefaultExpression(const String& Value) { FDefaultExpression = Value; }
    TAutoRefreshFlag GetAutoGenerateValue() const { return FAutoGenerateValue; }
    void SetAutoGenerateValue(TAutoRefreshFlag Value) { FAutoGenerateValue = Value; }
    // The field's name in the data set's source (table.column), for filters
    // that go to the source; empty when unknown.
    const String& GetOrigin() const { return FOrigin; }
    void SetOrigin(const String& Value) { FOrigin = Value; }

    // Lookup fields: the value of LookupResultField in LookupDataSet at the
    // row whose LookupKeyFields equal this dataset's KeyFields.
    const String& GetKeyFields() const { return FKeyFields; }
    void SetKeyFields(const String& Value) { FKeyFields = Value; }
    TDataSet* GetLookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet* Value);
    const String& GetLookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const String& Value) { FLookupKeyFields = Value; }
    const String& GetLookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const String& Value) { FLookupResultField = Value; }
    bool GetLookup() const { return FFieldKind == fkLookup; }
    // True for the fields that hold binary large objects.
    virtual bool IsBlob() const { return false; }

    // The edit text (Text) and the display text, through OnGetText when set.
    String GetText() const { return TextFor(false); }
    void SetText(const String& Value);
    String GetDisplayText() const { return TextFor(true); }

    bool IsNull() const;
    // Null reads as "", 0, False.
    virtual String GetAsString() const;
    virtual void SetAsString(const String& Value);
    virtual Integer GetAsInteger() const;
    virtual void SetAsInteger(Integer Value);
    virtual Int64 GetAsLargeInt() const;
    virtual void SetAsLargeInt(Int64 Value);
    virtual double GetAsFloat() const;
    virtual void SetAsFloat(double Value);
    Currency GetAsCurrency() const;
    void SetAsCurrency(Currency Value);
    virtual bool GetAsBoolean() const;
    virtual void SetAsBoolean(bool Value);
    virtual TDateTime GetAsDateTime() const;
    virtual void SetAsDateTime(TDateTime Value);
    Variant GetAsVariant() const;
    void SetAsVariant(const Variant& Value);
    Variant GetValue() const { return GetAsVariant(); }
    void SetValue(const Variant& Value) { SetAsVariant(Value); }
    void Clear() { SetAsVariant(Null()); }

    // The field can take a value now: not read-only, a data field (or
    // calculated while its dataset calculates), and the dataset can modify.
    bool CanModify() const;
    virtual bool IsValidChar(Char InputChar) const;
    // Asks the data-aware control that shows this field to take the focus.
    void FocusControl();

    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The text of a non-null value; DisplayText chooses the display form.
    virtual String FormatValue(const Variant& Value, bool DisplayText) const;
    // Converts a value to what this field stores; raises when it cannot.
    virtual Variant ConvertValue(const Variant& Value) const;
    virtual Integer DefaultDisplayWidth() const { return 10; }
    void SetDataType(TFieldType Value) { FDataType = Value; }

private:
    friend class TDataSet;
    String TextFor(bool DisplayText) const;
    Variant LookupValue() const;

    TDataSet* FDataSet = nullptr;
    TFieldType FDataType = ftUnknown;
    TFieldKind FFieldKind = fkData;
    String FFieldName;
    Integer FFieldNo = 0;
    Integer FCalcSlot = -1; // calculated fields: position in the row's calculated values
    String FDisplayLabel;
    Integer FDisplayWidth = 0;
    bool FVisible = true;
    TAlignment FAlignment = taLeftJustify;
    bool FRequired = false;
    bool FReadOnly = false;
    Integer FSize = 0;
    String FEditMask;
    String FDefaultExpression;
    TAutoRefreshFlag FAutoGenerateValue = arNone;
    String FKeyFields;
    String FOrigin;
    TDataSet* FLookupDataSet = nullptr;
    String FLookupKeyFields;
    String FLookupResultField;
};

// FixedChar and Transliterate describe the source's column (blank-padded;
// translated between character sets); texts here are Unicode either way.
class TStringField : public TField {
    T_CLASS(TStringField, TField)
public:
    explicit TStringField(TComponent* AOwner);
    bool GetFixedChar() const { return FFixedChar; }
    void SetFixedChar(bool Value) { FFixedChar = Value; }
    bool GetTransliterate() const { return FTransliterate; }
    void SetTransliterate(bool Value) { FTransliterate = Value; }

protected:
    Variant ConvertValue(const Variant& Value) const override;
    Integer DefaultDisplayWidth() const override { return GetSize() > 0 ? GetSize() : 20; }

private:
    bool FFixedChar = false;
    bool FTransliterate = true;
};

class TWideStringField : public TStringField {
    T_CLASS(TWideStringField, TStringField)
public:
    explicit TWideStringField(TComponent* AOwner);
};

class TMemoField : public TStringField {
    T_CLASS(TMemoField, TStringField)
public:
    explicit TMemoField(TComponent* AOwner);

protected:
    Integer DefaultDisplayWidth() const override { return 10; }
};

// Numbers: right-aligned; DisplayFormat and EditFormat go through FormatFloat.
class TNumericField : public TField {
    T_CLASS(TNumericField, TField)
public:
    explicit TNumericField(TComponent* AOwner);
    const String& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value) { FDisplayFormat = Value; }
    const String& GetEditFormat() const { return FEditFormat; }
    void SetEditFormat(const String& Value) { FEditFormat = Value; }
    bool IsValidChar(Char InputChar) const override;

protected:
    String FormatValue(const Variant& Value, bool DisplayText) const override;
    // The plain text of a value when no format applies.
    virtual String PlainText(const Variant& Value) const = 0;

private:
    String FDisplayFormat;
    String FEditFormat;
};

// MinValue and MaxValue are limits that editors may take as defaults (0: none).
class TIntegerField : public TNumericField {
    T_CLASS(TIntegerField, TNumericField)
public:
    explicit TIntegerField(TComponent* AOwner);
    Integer GetMinValue() const { return FMinValue; }
    void SetMinValue(Integer Value) { FMinValue = Value; }
    Integer GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(Integer Value) { FMaxValue = Value; }

protected:
    Variant ConvertValue(const Variant& Value) const override;
    String PlainText(const Variant& Value) const override;
    Integer DefaultDisplayWidth() const override { return 11; }

private:
    Integer FMinValue = 0;
    Integer FMaxValue = 0;
};

class TLargeintField : public TNumericField {
    T_CLASS(TLargeintField, TNumericField)
public:
    explicit TLargeintField(TComponent* AOwner);

protected:
    Variant ConvertValue(const Variant& Value) const override;
    String PlainText(const Variant& Value) const override;
    Integer DefaultDisplayWidth() const override { return 15; }
};

// With the currency flag the plain text is in the locale's money format.
class TFloatField : public TNumericField {
    T_CLASS(TFloatField, TNumericField)
public:
    explicit TFloatField(TComponent* AOwner);
    bool IsValidChar(Char InputChar) const override;
    bool GetCurrency() const { return FCurrency; }
    void SetCurrency(bool Value) { FCurrency = Value; }
    // Significant digits of a formatted value.
    Integer GetPrecision() const { return FPrecision; }
    void SetPrecision(Integer Value) { FPrecision = Value; }
    Double GetMinValue() const { return FMinValue; }
    void SetMinValue(Double Value) { FMinValue = Value; }
    Double GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(Double Value) { FMaxValue = Value; }

protected:
    Variant ConvertValue(const Variant& Value) const override;
    String PlainText(const Variant& Value) const override;

private:
    bool FCurrency = false;
    Integer FPrecision = 15;
    Double FMinValue = 0;
    Double FMaxValue = 0;
};

// Whole numbers of the narrower column types, read and written as Integer.
class TSmallintField : public TIntegerField {
    T_CLASS(TSmallintField, TIntegerField)
public:
    explicit TSmallintField(TComponent* AOwner);
};

class TWordField : public TIntegerField {
    T_CLASS(TWordField, TIntegerField)
public:
    explicit TWordField(TComponent* AOwner);
};

// Money kept as a Double, as the float field keeps it.
class TCurrencyField : public TFloatField {
    T_CLASS(TCurrencyField, TFloatField)
public:
    explicit TCurrencyField(TComponent* AOwner);
};

// Fixed-point numbers: the value is a Currency (four decimals).
class TBCDField : public TNumericField {
    T_CLASS(TBCDField, TNumericField)
public:
    explicit TBCDField(TComponent* AOwner, TFieldType DataType = ftBCD);
    bool IsValidChar(Char InputChar) const override;
    bool GetCurrency() const { return FCurrency; }
    void SetCurrency(bool Value) { FCurrency = Value; }
    Currency GetMinValue() const { return FMinValue; }
    void SetMinValue(Currency Value) { FMinValue = Value; }
    Currency GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(Currency Value) { FMaxValue = Value; }
    // Digits of the source's column (0: not given).
    Integer GetPrecision() const { return FPrecision; }
    void SetPrecision(Integer Value) { FPrecision = Value; }

protected:
    Variant ConvertValue(const Variant& Value) const override;
    String PlainText(const Variant& Value) const override;

private:
    bool FCurrency = false;
    Integer FPrecision = 0;
    Currency FMinValue{};
    Currency FMaxValue{};
};

class TFMTBCDField : public TBCDField {
    T_CLASS(TFMTBCDField, TBCDField)
public:
    explicit TFMTBCDField(TComponent* AOwner);
};

// DisplayValues "Yes;No" gives the texts of True and of False; an empty
// part keeps "True" or "False". Text equal to either, ignoring case, sets it.
class TBooleanField : public TField {
    T_CLASS(TBooleanField, TField)
public:
    explicit TBooleanField(TComponent* AOwner);
    const String& GetDisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const String& Value) { FDisplayValues = Value; }

protected:
    Variant ConvertValue(const Variant& Value) const override;
    String FormatValue(const Variant& Value, bool DisplayText) const override;
    Integer DefaultDisplayWidth() const override { return 5; }

private:
    String BooleanText(bool Value) const;

    String FDisplayValues;
};

// Dates and times: DisplayFormat goes through FormatDateTime.
class TDateTimeField : public TField {
    T_CLASS(TDateTimeField, TField)
public:
    explicit TDateTimeField(TComponent* AOwner);
    const String& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value) { FDisplayFormat = Value; }

protected:
    Variant ConvertValue(const Variant& Value) const override;
    String FormatValue(const Variant& Value, bool DisplayText) const override;
    Integer DefaultDisplayWidth() const override { return 18; }

private:
    String FDisplayFormat;
};

// A time stamp of an SQL source: a date-time field of type ftTimeStamp.
class TSQLTimeStampField : public TDateTimeField {
    T_CLASS(TSQLTimeStampField, TDateTimeField)
public:
    explicit TSQLTimeStampField(TComponent* AOwner);
};

// Binary data (ftBlob, ftGraphic). The value is a String of one character
// per byte, the form BookmarkToString uses, so it passes through Variants
// and rows unchanged.
class TBlobField : public TField {
    T_CLASS(TBlobField, TField)
public:
    explicit TBlobField(TComponent* AOwner, TFieldType DataType = ftBlob);
    bool IsBlob() const override { return true; }
    QByteArray GetAsBytes() const;
    void SetAsBytes(const QByteArray& Value);
    // Writes the bytes at the stream's position.
    void SaveToStream(TStream* Stream) const;
    // Graphic data may begin with an 8-byte header (count 1, type $0100,
    // size of the rest); True by default.
    bool GetGraphicHeader() const { return FGraphicHeader; }
    void SetGraphicHeader(bool Value) { FGraphicHeader = Value; }
    // The blob's kind is its data type (ftBlob, ftGraphic, ftMemo …).
    TFieldType GetBlobType() const { return GetDataType(); }
    void SetBlobType(TFieldType Value) { SetDataType(Value); }
    bool GetTransliterate() const { return FTransliterate; }
    void SetTransliterate(bool Value) { FTransliterate = Value; }

protected:
    Variant ConvertValue(const Variant& Value) const override;

private:
    bool FGraphicHeader = true;
    bool FTransliterate = false;
};

// The field class a dataset creates for a column of the given type.
TField* CreateFieldOfType(TFieldType DataType, TComponent* Owner);

// The name at Pos (0-based) of a ';'-separated list, blanks around it
// trimmed; Pos moves past the ';' that ends it.
String ExtractFieldName(const String& Fields, Integer& Pos);

// The fields of a dataset, in their Index order.
class TFields {
public:
    Integer GetCount() const { return Integer(FList.size()); }
    TField* GetField(Integer Index) const;
    TField* operator[](Integer Index) const { return GetField(Index); }
    TField* FindField(const String& FieldName) const;
    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }

private:
    friend class TDataSet;
    friend class TField;
    std::vector<TField*> FList;
};

// ---------------------------------------------------------------------------
// The dataset

class TDataSet : public TComponent {
    T_CLASS(TDataSet, TComponent)
public:
    explicit TDataSet(TComponent* AOwner);
    ~TDataSet() override;

    void Open();
    void Close();
    bool GetActive() const { return FState != dsInactive; }
    void SetActive(bool Value);
    TDataSetState GetState() const { return FState; }

    // Navigation
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Moves up to Distance rows and returns how many it moved.
    Integer MoveBy(Integer Distance);
    bool GetEof() const { return FEof; }
    bool GetBof() const { return FBof; }
    // The active record's number from 1; -1 for an unposted new row.
    Integer GetRecNo() const;
    void SetRecNo(Integer Value);
    Integer GetRecordCount() const;
    bool IsEmpty() const;
    // Record numbers count every row: false while a filter hides rows.
    virtual bool IsSequenced() const;

    // Bookmarks
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& Bookmark);
    void FreeBookmark(TBookmark& Bookmark) { Bookmark.clear(); }
    bool BookmarkValid(const TBookmark& Bookmark) const;
    // Negative, zero or positive in record order; an empty bookmark sorts first.
    Integer CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const;

    // Editing
    void Edit();
    void Insert();
    void Append();
    // Writes the edited row to the source. Checks and handlers that refuse
    // it leave the edit as it is; a row the source refuses is cancelled and
    // its error goes on.
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    // Reads the rows again from their source, staying on the current record
    // where it still exists; an edit is posted or cancelled first.
    void Refresh();
    void UpdateRecord();
    bool GetModified() const { return FModified; }
    virtual bool CanModify() const { return true; }
    // Makes the cursor stand on the record the fields read (a link may have
    // moved that for drawing), so that moves and deletes start from it.
    // Nothing while a record is edited or inserted.
    void UpdateCursorPos();

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // Fields
    TFields& Fields() { return FFields; }
    const TFields& Fields() const { return FFields; }
    Integer GetFieldCount() const { return FFields.GetCount(); }
    TField* FindField(const String& FieldName) const { return FFields.FindField(FieldName); }
    // True while the dataset makes its own fields on open (none were added).
    bool GetDefaultFields() const { return FFields.GetCount() == 0 || !FDefaultFields.empty(); }
    // Raises "Field '%s' not found".
    TField* FieldByName(const String& FieldName) const;
    // ";"-separated names, trimmed; an unknown name raises.
    // The fields of a ';'-separated list of names (ExtractFieldName).
    void GetFieldList(std::vector<TField*>& List, const String& FieldNames) const;
    // One name gives the value, several a Variant array of the values.
    Variant GetFieldValues(const String& FieldNames) const;
    void SetFieldValues(const String& FieldNames, const Variant& Value);

    // Searching in memory: values never become SQL.
    bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
    Variant Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields);

    // Filtering in memory by the dataset's own expression parser.
    const String& GetFilter() const { return FFilterText; }
    void SetFilter(const String& Value);
    bool GetFiltered() const { return FFiltered; }
    void SetFiltered(bool Value);
    TFilterOptions GetFilterOptions() const { return FFilterOptions; }
    void SetFilterOptions(TFilterOptions Value);

    // The master source of a detail dataset; nil here.
    virtual TDataSource* GetDataSource() const { return nullptr; }
    // True when DataSource's dataset is this one or leads to it through
    // master sources.
    bool IsLinkedTo(TDataSource* DataSource) const;

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;

    // A column the dataset gives: its name, type and size (of a text).
    struct TColumnDef {
        String Name;
        TFieldType DataType = ftUnknown;
        Integer Size = 0;
    };
    // The field definitions: the columns of the last open, or those that
    // UpdateFieldDefs read; they stay while the dataset is closed.
    const std::vector<TColumnDef>& FieldDefs() const { return FFieldDefs; }
    // Reads the field definitions from the source without opening the
    // dataset; an open dataset's are up to date already.
    void UpdateFieldDefs();

protected:
    // Subclasses: InternalOpen gives the rows in record order and calls
    // SetColumns, before or after the rows. A row is given whole
    // (AppendRow), or value by value into RowArena() after its BeginRow and
    // then appended by AppendArenaRow; each row has an Id that names it for
    // bookmarks and writes. InternalPost writes a new (Inserting) or changed
    // row; `Changed` flags the changed columns; a new row gets its Id there.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    // The columns InternalOpen would give, read without the rows.
    virtual std::vector<TColumnDef> InternalFieldDefs() { return FFieldDefs; }
    virtual void InternalPost(Int64& Id, const TRowValues& Values, bool Inserting,
                              const std::vector<bool>& Changed) = 0;
    virtual void InternalDelete(Int64 Id) = 0;

    void SetColumns(const std::vector<TColumnDef>& Columns);
    const std::vector<TColumnDef>& Columns() const { return FColumns; }
    void AppendRow(Int64 Id, const TRowValues& Values);
    TRowArena& RowArena() { return FArena; }
    TRowView AppendArenaRow();
    // Reads the rows again from the subclass and returns to the current row
    // when it still exists.
    void ReloadRows();
    void CheckActive() const;
    // A new row's Id when the subclass has none of its own.
    Int64 NextRowId() { return ++FLastRowId; }

private:
    friend class TField;
    friend class TDataSource;
    friend class TDataLink;

    // Rows and positions. The rows read are kept in the arena; a row posted
    // since has a block of its own, which the dataset frees.
    TRowView CurrentRow() const;
    TRowView ActiveRow() const;
    // The row the fields read for the active record. Inline: reading a
    // journal asks it for every field.
    TRowView ReadRow() const
    {
        if (FOverrideRow)
            return FOverrideRow;
        if (FActive < 0 || FActive >= Integer(FView.size()))
            return TRowView();
        return FView[FActive];
    }
    // Row is read as the edit buffer: the row being edited or inserted, its
    // changed values from FEditValues, unless a search reads it as stored.
    bool IsEditBuffer(TRowView Row) const { return Row && Row == FEditedRow && !FReadingStored; }
    // The key of Row's calculated values.
    const unsigned char* CalcKey(TRowView Row) const;
    void FreeRow(TRowView Row);
    void FreeRows();
    void DropEditRow();
    // A new row of Nulls, for the edit buffer.
    TRowValues NewRow();
    TRowValues CopyOfRow(TRowView Row, Int64 Id);
    void KeepAllRows();
    Integer IndexOfRow(Int64 Id) const;
    void RebuildView();
    // Read gives the filter's fields (FilterReader).
    bool RowPassesFilter(TRowView Row, const TFilterFieldReader& Read);
    void SetCurrent(Integer ViewIndex);
    void MoveTo(Integer ViewIndex, bool Scrolled);
    void SetState(TDataSetState Value);
    void DataEvent(TDataEvent Event, NativeInt Info);
    void Fire(const TDataSetNotifyEvent& Event)
    {
        if (Event)
            Event(this);
    }
    void DoOpen();
    void DoClose();
    void CheckCanModify() const;
    void CheckRequiredFields() const;
    void FinishCancel();
    void PostToSource(Int64& Id, const TRowValues& Row, bool Inserting);
    void PlaceInsertedRow(Int64 Id, TRowValues& Row);
    void ReplaceCurrentRow(TRowValues& Row);
    void RemovePendingRow();

    // Fields
    void BindFields();
    void AddField(TField* Field);
    void RemoveField(TField* Field);
    Variant GetFieldData(const TField* Field) const;
    // GetFieldData's value is Null; a stored value is not made for it.
    bool FieldIsNull(const TField* Field) const;
    // The field's stored text, made without a Variant; false when its value
    // is not a stored text.
    bool FieldText(const TField* Field, String& Text) const;
    // The row whose cell holds Field's value as stored; none for a
    // calculated field or a value changed in the edit buffer.
    TRowView StoredRowOf(const TField* Field) const;
    void SetFieldData(TField* Field, const Variant& Value);
    std::vector<Variant>& CalculateFields(TRowView Row);
    // Reads the filter's fields of the row being tested, the fields found
    // once for all rows; a name the dataset lacks raises when it is read.
    TFilterFieldReader FilterReader() const;
    TFilterValue FilterValueOf(const TField* Field) const;
    bool RowMatches(TRowView Row, const std::vector<TField*>& Fields, const Variant& Values,
                    TLocateOptions Options);
    Integer FindRow(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);

    // Data sources
    void AddDataSource(TDataSource* Source);
    void RemoveDataSource(TDataSource* Source);

    TDataSetState FState = dsInactive;
    TFields FFields;
    std::vector<TField*> FDefaultFields; // fields this dataset made and frees on close
    std::vector<TColumnDef> FColumns;
    std::vector<TColumnDef> FFieldDefs;
    Integer FCalcFieldCount = 0;
    TRowArena FArena;
    // The rows the filter lets through, in record order, with a new row
    // while it is inserted. While the filter hides rows, FRows holds every
    // row; else it is empty and the view holds every row.
    std::vector<TRowView> FView;
    std::vector<TRowView> FRows;
    mutable std::unordered_map<Int64, Integer> FViewIndex; // row Id -> position in FView
    mutable bool FViewIndexValid = false;
    Integer FCurrent = -1;                        // the current row in FView
    Integer FActive = -1;                         // the row fields read, in FView
    TRowView FEditedRow;                          // the row being edited (as stored) or inserted
    TRowValues FNewRow;                           // the new row while inserting
    std::vector<Variant> FEditValues;             // the edit buffer's values where FChanged
    std::vector<bool> FChanged;
    TRowValuesBuilder FRowBuilder;
    // The values of calculated fields, made when a row's are first read.
    mutable std::unordered_map<const unsigned char*, std::vector<Variant>> FCalcValues;
    bool FModified = false;
    bool FBof = true;
    bool FEof = true;
    Int64 FLastRowId = 0;
    Integer FDisableCount = 0;
    TDataSetState FDisableState = dsInactive;
    TRowView FOverrideRow; // the row fields read while calculating or filtering
    bool FReadingStored = false; // a search reads the edited row as it is stored
    String FFilterText;
    std::unique_ptr<TFilterExpression> FFilterExpr;
    bool FFiltered = false;
    TFilterOptions FFilterOptions;
    std::vector<TDataSource*> FDataSources;
};

// ---------------------------------------------------------------------------
// Data sources and links

class TDataSource : public TComponent {
    T_CLASS(TDataSource, TComponent)
public:
    explicit TDataSource(TComponent* AOwner);
    ~TDataSource() override;

    TDataSet* GetDataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* Value);
    TDataSetState GetState() const { return FState; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool GetAutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool Value) { FAutoEdit = Value; }
    // Starts editing when AutoEdit is on and the dataset is browsing.
    void Edit();
    bool IsLinkedTo(TDataSet* DataSet) const;

    TDataChangeEvent OnDataChange;
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent Event, NativeInt Info);
    void NotifyLinks(TDataEvent Event, NativeInt Info);
    void UpdateState();
    void AddLink(TDataLink* Link);
    void RemoveLink(TDataLink* Link);

    TDataSet* FDataSet = nullptr;
    TDataSetState FState = dsInactive;
    bool FEnabled = true;
    bool FAutoEdit = true;
    std::vector<TDataLink*> FLinks;
};

class TDataLink : public TPersistent {
    T_CLASS(TDataLink, TPersistent)
public:
    TDataLink();
    ~TDataLink() override;

    bool GetActive() const { return FActive; }
    bool GetEditing() const { return FEditing; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TDataSource* GetDataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Value);
    TDataSet* GetDataSet() const;
    bool GetDataSourceFixed() const { return FDataSourceFixed; }
    void SetDataSourceFixed(bool Value) { FDataSourceFixed = Value; }
    // The dataset's active record as a position in this link's window of
    // BufferCount records; setting it makes the fields read that record.
    Integer GetActiveRecord() const;
    void SetActiveRecord(Integer Value);
    Integer GetBufferCount() const { return FBufferCount; }
    void SetBufferCount(Integer Value);
    // The records in the window.
    Integer GetRecordCount() const;
    bool GetVisualControl() const { return FVisualControl; }
    void SetVisualControl(bool Value) { FVisualControl = Value; }

    bool Edit();
    void UpdateRecord();
    Integer MoveBy(Integer Distance);
    // Offers Action to the data source: an action that handles it as its
    // target runs (or updates) on it, and the answer is True.
    virtual bool ExecuteAction(TBasicAction* Action);
    virtual bool UpdateAction(TBasicAction* Action);

protected:
    // Notifications, in their documented order.
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataEvent(TDataEvent Event, NativeInt Info);
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(Integer Distance) { DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField*& Field) {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* Field) {}
    virtual void UpdateData() {}

private:
    friend class TDataSource;
    friend class TDataSet;
    void UpdateState();
    // Moves the window so that it holds the current record; returns by how
    // many records it moved.
    Integer UpdateWindow();

    TDataSource* FDataSource = nullptr;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FDataSourceFixed = false;
    bool FVisualControl = false;
    bool FUpdating = false;
    Integer FBufferCount = 1;
    Integer FFirst = 0; // the dataset row at the top of the window
};

// Whether a right-to-left layout may mirror the field's alignment: not for
// numbers, dates and times; without a field, any alignment but centred.
bool OkToChangeFieldAlignment(TField* Field, TAlignment Alignment);

// The field of DataSet named FieldName; a missing one raises
// "Field '%s' not found" naming Control.
TField* GetFieldProperty(TDataSet* DataSet, TComponent* Control, const String& FieldName);
