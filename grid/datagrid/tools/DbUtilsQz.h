// Data utilities of the data grid: the grid text search, the column filter
// language and its parser, the filter text built from the grid's column
// filters, and the registry of dataset-feature providers that the grid's
// behaviour centre asks before doing the work itself. The search walks the
// grid's rows and columns (DbUtilsQzLocate.cpp); providers are looked up
// by the data set's nearest registered class.
#pragma once

#include "DB.h"

#include <memory>
#include <vector>

class TCustomDBGridQz;
class TColumnQz;
class TBMListQz;
class TStrings;

// Bit flags of a text search.
enum : Byte {
    tsoCaseInsensitiveQz = 1,
    tsoAllColumnsQz = 2,
    tsoDisplayTextQz = 4,
    tsoStopOnEscapeQz = 16,
    tsoInSelectionQz = 32,
};
using TTextSearchOptionsQz = Byte;
enum TTextSearchDirectionQz : Byte { tsdUpQz, tsdDownQz, tsdAllQz };
enum TTextSearchMatchQz : Byte { tsmAnyPartQz, tsmWholeFieldQz, tsmFromBeginningQz };
enum TTreeSearchRangeQz : Byte { tsrAllNodesQz, tsrExpandedNodesQz, tsrCurrentLevelQz, tsrCurrentNodeQz };

// ---- The column filter language ------------------------------------------------
// A filter cell holds a short text such as "> 100", "=null", "in ('A','B')",
// "~abc%" or "< 5 AND > 1": at most two conditions on one column.

// The operators of a column filter's conditions; stfoValueQz is a plain
// operand and is never stored.
enum TSTFilterOperatorQz : Byte {
    stfoNoneQz, stfoEqualQz, stfoNotEqualQz, stfoGreaterQz, stfoLessQz, stfoGreaterOrEqualQz, stfoLessOrEqualQz,
    stfoLikeQz, stfoNotLikeQz, stfoInQz, stfoNotInQz, stfoNullQz, stfoNotNullQz, stfoAndQz, stfoOrQz, stfoValueQz,
    stfoEqualNullQz, stfoNotEqualNullQz
};

// The kind of a column's values: none (not filtered by value), string,
// number, date-time, Boolean.
using TSTFilterValueKindQz = Byte;
enum : TSTFilterValueKindQz { stfvkNoneQz, stfvkStringQz, stfvkNumberQz, stfvkDateTimeQz, stfvkBooleanQz };

// What a bare operand means: 0 none (like for strings, else equal), 1..10
// the operator of that code, 11 begins with, 12 does not begin with, 13
// ends with, 14 does not end with, 15 contains, 16 does not contain.
using TSTFilterDefaultOperatorQz = Byte;

// The value kind of each field type, indexed in TFieldType order.
extern const TSTFilterValueKindQz FieldTypeToSTFilterValueKind[ftFMTBcd + 1];

// The parsed filter of one column: at most two conditions joined by AND
// or OR. Operands are Null, strings, Doubles, date-times or one-dimensional
// arrays (IN lists).
struct TSTFilterExpressionQz {
    TSTFilterValueKindQz DataKind = stfvkNoneQz; // set by the owner before parsing
    TSTFilterOperatorQz FirstOp = stfoNoneQz;
    Variant FirstValue = Null();
    TSTFilterOperatorQz Connective = stfoNoneQz; // stfoNoneQz, stfoAndQz or stfoOrQz
    TSTFilterOperatorQz SecondOp = stfoNoneQz;
    Variant SecondValue = Null();
};

// Clears the conditions; DataKind stays.
void ResetSTFilterExpression(TSTFilterExpressionQz& Expression);
// Fills Expression from Text; malformed text raises Exception with the
// text appended. The caller sets DataKind first.
void ParseSTFilterExpression(const String& Text, TSTFilterExpressionQz& Expression,
                             TSTFilterDefaultOperatorQz DefaultOperator);
// The display text of an operator ("~", "!In", "Null", ...).
String STFilterOperatorDisplayText(TSTFilterOperatorQz Operator);
// The filter-string text of an operator ("LIKE", "IS NULL", ...).
String STFilterOperatorText(TSTFilterOperatorQz Operator);

// The parser's steps. Positions are 1-based indexes of UTF-16 characters.
// The position of the first non-space at or after Pos; Pos itself when only
// spaces follow.
Integer SkipSTFilterSpaces(const String& Text, Integer Pos);
// The run of word characters at Pos; empty when the first stops it.
String ReadSTFilterWord(const String& Text, Integer Pos);
// 12 NOT, 9 AND, 10 OR, 7 LIKE, 8 IN, 17 NULL (English or the local word,
// any case); 0 for any other word.
Byte STFilterOperatorFromWord(const String& Word);
void ReadSTFilterOperand(const String& Text, Integer& Pos, bool AllowComma, Variant& Value);
void ReadSTFilterOperands(const String& Text, Integer& Pos, bool AllowList, Variant& Value);
// Token enters as the previous token.
void ReadSTFilterToken(const String& Text, Integer& Pos, TSTFilterOperatorQz& Token, bool AllowList, Variant& Value);
void ConvertSTFilterOperand(Variant& Value, TSTFilterValueKindQz Kind);
void STFilterDateOperand(const String& Text, Variant& Value);

// ---- The data-set filter text of a grid ------------------------------------------

// Writes a date-time operand as some data-set class's filter syntax wants it.
using TSTFilterDateLiteralProcQz = void (*)(TDataSet* DataSet, const Variant& Value, String& Text);
// Writes one condition of one column.
using TSTFilterConditionWriterQz = void (*)(TSTFilterOperatorQz Operator, const Variant& Operand,
                                            const String& FieldName, TDataSet* DataSet,
                                            TSTFilterDateLiteralProcQz DateLiteral, bool LikeSyntax, bool NullStyle,
                                            bool InSyntax, String& Text);

// The grid's column filters joined by AND into one data-set filter text,
// field names in brackets; empty without a data set or a filtered column.
void BuildGridFilterString(TCustomDBGridQz* Grid, TSTFilterConditionWriterQz Writer,
                           TSTFilterDateLiteralProcQz DateLiteral, bool UseFieldOrigin, bool LikeSyntax,
                           bool NullStyle, String& Text);
// The standard condition writer; every piece starts with a blank.
void WriteSTFilterCondition(TSTFilterOperatorQz Operator, const Variant& Operand, const String& FieldName,
                            TDataSet* DataSet, TSTFilterDateLiteralProcQz DateLiteral, bool LikeSyntax,
                            bool NullStyle, bool InSyntax, String& Text);
// One operand as a filter literal: Doubles bare with "."; date-times
// through DateLiteral, else quoted as yyyy-mm-dd[ hh:nn:ss]; everything
// else quoted with inner quotes doubled.
void FormatSTFilterValue(const Variant& Value, String& Text, TSTFilterDateLiteralProcQz DateLiteral,
                         TDataSet* DataSet);
// One condition over several key fields (names separated by ";"), each
// compared with the element of Values at its index.
void WriteSTFilterMultiFieldCondition(const String& FieldNames, TSTFilterOperatorQz Operator, const Variant& Values,
                                      String& Text);

// Searches the grid's cells for Text from the current cell (see
// TTextSearchOptionsQz), wrapping once; on a match the data set stays on
// the matched record and its column becomes current. When nothing matches,
// or Esc (tsoStopOnEscapeQz) or the time limit stops the scan, the grid
// returns to the record and screen row it had. A field name without a
// column raises the grid's field-not-found error.
bool LocateTextInGrid(TCustomDBGridQz* Grid, const String& FieldName, const String& Text, TTextSearchOptionsQz Options,
                      TTextSearchDirectionQz Direction, TTextSearchMatchQz Matching, Cardinal TimeLimit);

// What a data set of some class adds to the grid: each operation is asked
// by the grid's behaviour centre before its own default. The bases do
// nothing and answer False.
class TDataSetFeaturesProviderQz : public TObject {
    T_CLASS(TDataSetFeaturesProviderQz, TObject)
public:
    explicit TDataSetFeaturesProviderQz(TClass DataSetClass) : FDataSetClass(DataSetClass) {}
    TClass GetDataSetClass() const { return FDataSetClass; }

    // The wildcard for several characters in like-patterns.
    virtual String GetLikeWildcardForSeveralCharacters() { return QStringLiteral("*"); }
    virtual bool LocateText(TCustomDBGridQz* Grid, const String& FieldName, const String& Text,
                            TTextSearchOptionsQz Options, TTextSearchDirectionQz Direction,
                            TTextSearchMatchQz Matching, TTreeSearchRangeQz TreeRange, Cardinal TimeLimit)
    {
        return false;
    }
    virtual bool MoveRecords(TCustomDBGridQz* Grid, TBMListQz* BookmarkList, Integer ToRecNo, bool CheckOnly,
                             Integer TreeLevel)
    {
        return false;
    }
    virtual bool ApplyFilter(TCustomDBGridQz* Grid, TDataSet* DataSet, bool IsReopen) { return false; }
    virtual void ApplyFilterText(TDataSet* DataSet, const String& Text1, const String& Text2, bool Flag) {}
    virtual void ApplySorting(TCustomDBGridQz* Grid, TDataSet* DataSet, bool IsReopen) {}
    virtual void ShowFindDialog(TCustomDBGridQz* Grid, const String& Text, bool Modal, const String& FieldName) {}
    virtual void FillSTFilterListValues(TCustomDBGridQz* Grid, TColumnQz* Column, TStrings* Items) {}

private:
    TClass FDataSetClass;
};

// The registry owns its providers until FreeDataSetFeaturesProvidersQz
// (the grid library's shutdown); one per data-set class (a second
// registration for the same class replaces the first).
void RegisterDataSetFeaturesProviderQz(std::unique_ptr<TDataSetFeaturesProviderQz> Provider);
void UnregisterDataSetFeaturesProviderQz(TClass DataSetClass);
// The provider whose class is DataSetClass or its nearest ancestor; on
// equal distance the first registered. nil when none applies.
TDataSetFeaturesProviderQz* FindFeaturesForDataSetClass(TClass DataSetClass);
TDataSetFeaturesProviderQz* FindFeaturesForDataSet(TDataSet* DataSet);
void FreeDataSetFeaturesProvidersQz();
