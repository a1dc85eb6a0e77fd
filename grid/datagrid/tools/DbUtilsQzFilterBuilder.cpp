// The data-set filter text of a grid: every column's filter condition in
// the data set's filter syntax, joined by AND.
#include "DBGridQzColumns.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DbUtilsQz.h"

namespace {

// A field name in brackets; a "]" inside is doubled so that it cannot end
// the bracket early.
String Bracketed(const String& FieldName)
{
    String name = FieldName;
    name.replace(u']', QStringLiteral("]]"));
    return u'[' + name + u']';
}

bool IsNullOperator(TSTFilterOperatorQz Op)
{
    // The operator texts of these four already contain NULL, so the writers append no operand
    // after them.
    return Op == stfoNullQz || Op == stfoNotNullQz || Op == stfoEqualNullQz || Op == stfoNotEqualNullQz;
}

// Filter literals do not follow the locale: "." and ISO dates.
const TFormatSettings& InvariantFormat()
{
    static const TFormatSettings format = [] {
        TFormatSettings fs;
        fs.DecimalSeparator = u'.';
        fs.ThousandSeparator = u',';
        fs.DateSeparator = u'-';
        fs.TimeSeparator = u':';
        return fs;
    }();
    return format;
}

// The value at Index of a list; a single value stands for itself.
Variant ElementAt(const Variant& Values, Integer Index)
{
    if (!VarIsArray(Values))
        return Index == 0 ? Values : Null();
    // Index counts from 0 whatever the array's low bound is: with bounds 1 to 2, Index 1 reads
    // element 2. Past the high bound the answer is Null.
    const Integer at = VarArrayLowBound(Values, 1) + Index;
    return at <= VarArrayHighBound(Values, 1) ? VarArrayGet(Values, at) : Null();
}

String Formatted(const Variant& Value, TSTFilterDateLiteralProcQz DateLiteral, TDataSet* DataSet)
{
    String text;
    FormatSTFilterValue(Value, text, DateLiteral, DataSet);
    return text;
}

// The IN list as one OR of equalities, in parentheses.
String InListCondition(TSTFilterOperatorQz Op, const Variant& Operand, const String& FieldName, TDataSet* DataSet,
                       TSTFilterDateLiteralProcQz DateLiteral)
{
    String text = Op == stfoNotInQz ? QStringLiteral(" NOT (") : QStringLiteral(" (");
    const bool multiField = FieldName.contains(u';');
    // A list of one item arrives as a plain value, because ReadSTFilterOperands builds an array
    // only from two items on. It counts as one element here.
    const Integer count = VarIsArray(Operand) ? VarArrayHighBound(Operand, 1) - VarArrayLowBound(Operand, 1) + 1 : 1;
    for (Integer i = 0; i < count; ++i) {
        const Variant element = ElementAt(Operand, i);
        // With several key fields an element carries one value per field. The condition written
        // for it has its own parentheses, so its ANDs stay together between the ORs.
        if (multiField) {
            String part;
            WriteSTFilterMultiFieldCondition(FieldName, stfoEqualQz, element, part);
            text += part;
        } else if (VarIsNull(element)) {
            // FormatSTFilterValue has no literal for Null and would write a quoted string, so a
            // Null item becomes a null test.
            text += Bracketed(FieldName) + QStringLiteral(" Is Null");
        } else {
            text += Bracketed(FieldName) + QStringLiteral(" = ") + Formatted(element, DateLiteral, DataSet);
        }
        text += QStringLiteral(" OR ");
    }
    // Takes off the last " OR ", which relies on the loop having run at least once. Items A and B
    // on field F give " ([F] = 'A' OR [F] = 'B')".
    text.chop(4);
    return text + u')';
}

// The field whose value a column filters: the first key field of a lookup
// column, else the column's field.
TField* ColumnValueField(TColumnQz* Column)
{
    TDBLookupDataQz* lookup = Column->GetLookupData();
    if (lookup->GetLookupActive()) {
        const TFieldsArrQz keys = lookup->GetKeyFields();
        // A null result makes ColumnPiece leave the column out of the filter.
        return keys.empty() ? nullptr : keys.front();
    }
    return Column->GetField();
}

String ColumnPiece(TColumnQz* Column, TDataSet* DataSet, TSTFilterConditionWriterQz Writer,
                   TSTFilterDateLiteralProcQz DateLiteral, bool UseFieldOrigin, bool LikeSyntax, bool NullStyle)
{
    TField* field = ColumnValueField(Column);
    TSTColumnFilterQz* filter = Column->GetSTFilter();
    if (!field)
        return {};
    // The origin is used only when the caller asks for it, the field has one and the filter names
    // no data field of its own. In the other cases the filter's field name stands.
    const String fieldName = UseFieldOrigin && !field->GetOrigin().isEmpty() && filter->GetDataField().isEmpty()
                                 ? field->GetOrigin()
                                 : filter->GetFilterFieldName();
    const TSTFilterExpressionQz expression = filter->GetExpression();
    // A filter without a value kind is left out even when it holds conditions.
    if (expression.DataKind == stfvkNoneQz || expression.FirstOp == stfoNoneQz)
        return {};
    String piece;
    Writer(expression.FirstOp, expression.FirstValue, fieldName, DataSet, DateLiteral, LikeSyntax, NullStyle, false,
           piece);
    if (expression.Connective != stfoNoneQz) {
        String second;
        Writer(expression.SecondOp, expression.SecondValue, fieldName, DataSet, DateLiteral, LikeSyntax, NullStyle,
               false, second);
        // The second condition brings its own leading blank, so the pieces join as " [Price] < 5
        // AND [Price] > 1".
        piece += u' ' + STFilterOperatorText(expression.Connective) + second;
    }
    // The columns are joined by AND, which binds tighter than OR. Without the parentheses the
    // other columns' conditions would attach to only one side of this OR.
    if (expression.Connective == stfoOrQz)
        piece = u'(' + piece + u')';
    return piece;
}

} // namespace

void BuildGridFilterString(TCustomDBGridQz* Grid, TSTFilterConditionWriterQz Writer,
                           TSTFilterDateLiteralProcQz DateLiteral, bool UseFieldOrigin, bool LikeSyntax,
                           bool NullStyle, String& Text)
{
    // Cleared before the data-set test, so a grid without a data set returns empty text and not
    // what the caller passed in.
    Text.clear();
    TDataSet* dataSet = Grid->GetDataSource() ? Grid->GetDataSource()->GetDataSet() : nullptr;
    if (!dataSet)
        return;
    TDBGridColumnsQz* columns = Grid->GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        const String piece = ColumnPiece(columns->GetColumn(i), dataSet, Writer, DateLiteral, UseFieldOrigin,
                                         LikeSyntax, NullStyle);
        if (!piece.isEmpty())
            Text += piece + QStringLiteral(" AND ");
    }
    // Removes the "AND " of the last joint, so a filter text ends in one blank. An empty text
    // stays empty.
    Text.chop(4);
}

void WriteSTFilterCondition(TSTFilterOperatorQz Operator, const Variant& Operand, const String& FieldName,
                            TDataSet* DataSet, TSTFilterDateLiteralProcQz DateLiteral, bool LikeSyntax,
                            bool NullStyle, bool, String& Text)
{
    // Switches between two spellings of the null test: "IS NULL" becomes "= NULL" and "IS NOT
    // NULL" becomes "<> NULL". Operator is a copy, so the column's expression does not change.
    if (NullStyle && Operator == stfoNullQz)
        Operator = stfoEqualNullQz;
    else if (NullStyle && Operator == stfoNotNullQz)
        Operator = stfoNotEqualNullQz;
    const String field = Bracketed(FieldName);
    switch (Operator) {
    case stfoInQz:
    case stfoNotInQz:
        // Comes before the test for several field names, since the list code splits them itself
        // for each item.
        Text = InListCondition(Operator, Operand, FieldName, DataSet, DateLiteral);
        return;
    case stfoLikeQz:
    case stfoNotLikeQz: {
        const String value = Formatted(Operand, DateLiteral, DataSet);
        // Without LIKE in the target syntax the pattern goes unchanged into an equality, wildcards
        // included.
        if (!LikeSyntax)
            Text = u' ' + field + (Operator == stfoLikeQz ? QStringLiteral(" = ") : QStringLiteral(" <> ")) + value;
        else if (Operator == stfoLikeQz)
            Text = u' ' + field + QStringLiteral(" Like ") + value;
        else
            Text = QStringLiteral(" Not ( ") + field + QStringLiteral(" Like ") + value + u')';
        return;
    }
    default:
        break;
    }
    if (FieldName.contains(u';')) {
        WriteSTFilterMultiFieldCondition(FieldName, Operator, Operand, Text);
        return;
    }
    Text = u' ' + field + u' ' + STFilterOperatorText(Operator);
    if (!IsNullOperator(Operator))
        Text += u' ' + Formatted(Operand, DateLiteral, DataSet);
}

void FormatSTFilterValue(const Variant& Value, String& Text, TSTFilterDateLiteralProcQz DateLiteral,
                         TDataSet* DataSet)
{
    // Number operands reach this as Doubles because ConvertedElement makes them so. A number held
    // in another variant type would be quoted as text further down.
    if (VarType(Value) == varDouble) {
        Text = FloatToStr(Value.AsDouble(), InvariantFormat());
        return;
    }
    if (VarType(Value) == varDate) {
        // The callback writes the whole literal, with any quotes it needs.
        if (DateLiteral) {
            DateLiteral(DataSet, Value, Text);
            return;
        }
        const TDateTime dateTime = VarToDateTime(Value);
        // The whole part of a date-time is the day and the fraction the time: 45000.0 is written
        // as a date alone, 45000.5 gets " 12:00:00" added.
        const bool dateOnly = dateTime == std::trunc(double(dateTime));
        Text = u'\'' +
               FormatDateTime(dateOnly ? QStringLiteral("yyyy-mm-dd") : QStringLiteral("yyyy-mm-dd hh:nn:ss"), dateTime,
                              InvariantFormat()) +
               u'\'';
        return;
    }
    // Takes whatever is neither Double nor date-time, including the word NOW that
    // STFilterDateOperand leaves as text. O'Brien becomes 'O''Brien'.
    String text = VarToStr(Value);
    text.replace(u'\'', QStringLiteral("''"));
    Text = u'\'' + text + u'\'';
}

void WriteSTFilterMultiFieldCondition(const String& FieldNames, TSTFilterOperatorQz Operator, const Variant& Values,
                                      String& Text)
{
    Text = QStringLiteral("( ");
    Integer pos = 0;
    for (Integer i = 0; pos < FieldNames.size(); ++i) {
        // ExtractFieldName moves pos behind the name it returns, which is what ends the loop.
        // "A;B" with the values 1.0 and x gives "(  [A] = 1 AND  [B] = 'x' )".
        const String name = ExtractFieldName(FieldNames, pos);
        if (i > 0)
            Text += QStringLiteral(" AND ");
        Text += u' ' + Bracketed(name) + u' ' + STFilterOperatorText(Operator);
        // No date callback is passed on, so dates in a condition over several fields take the
        // quoted ISO form.
        if (!IsNullOperator(Operator))
            Text += u' ' + Formatted(ElementAt(Values, i), nullptr, nullptr);
    }
    Text += QStringLiteral(" )");
}
