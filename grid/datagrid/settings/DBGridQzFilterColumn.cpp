// A column's filter settings: the field it filters on, the list data set
// that turns shown values into keys, the filter text and its expression.
#include "DBGridQzCenter.h"
#include "DBGridQzColumns.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "IDBGridFilterRowViewQz.h"

#include <QScopeGuard>

// Hears the list source: a change of its data set walks it once and drops
// the column's cached value list.
class TSTColumnFilterQz::TListLink : public TDataLink {
public:
    explicit TListLink(TSTColumnFilterQz* Owner) : FOwner(Owner) {}

protected:
    void ActiveChanged() override { FOwner->ListSourceChanged(); }
    void DataSetChanged() override { FOwner->ListSourceChanged(); }
    // Moving the list's cursor changes none of its values, so the cached value list stays.
    void DataSetScrolled(Integer) override {}

private:
    // Not owned. The filter owns this link and resets it in its destructor, so the pointer holds
    // for as long as the link can call.
    TSTColumnFilterQz* FOwner;
};

namespace {

bool IsComparingOperator(TSTFilterOperatorQz Op)
{
    // Relies on the order in which the operators are declared: the comparing ones must stay
    // together between stfoEqualQz and stfoNotInQz.
    return Op >= stfoEqualQz && Op <= stfoNotInQz;
}

// Applies Change to a value, or to each element of a list.
template <class F>
void ForEachOperand(Variant& Value, F Change)
{
    if (!VarIsArray(Value)) {
        Change(Value);
        return;
    }
    // The bounds are inclusive and are read from the array, so a list need not start at index 0.
    // An empty list runs no step.
    for (Integer i = VarArrayLowBound(Value, 1); i <= VarArrayHighBound(Value, 1); ++i) {
        // Change works on a copy, so the element has to be put back afterwards.
        Variant element = VarArrayGet(Value, i);
        Change(element);
        VarArrayPut(Value, element, i);
    }
}

// Lets callers loop over a single value and a list in the same way: 5 gives one element, an empty
// array gives none.
std::vector<Variant> Elements(const Variant& Value)
{
    if (!VarIsArray(Value))
        return {Value};
    std::vector<Variant> elements;
    for (Integer i = VarArrayLowBound(Value, 1); i <= VarArrayHighBound(Value, 1); ++i)
        elements.push_back(VarArrayGet(Value, i));
    return elements;
}

bool IsValueItem(TStrings* Items, Integer Index)
{
    // A line without an object, or with one of another class, gives null here and counts as no
    // value line.
    auto* item = dynamic_cast<TCustomListboxItemQz*>(Items->GetObjects(Index));
    return item && item->IsValueItem();
}

// Whether an operand text would not read back as itself unquoted.
bool NeedsDialogQuotes(TSTFilterOperatorQz Operator, const String& Text)
{
    const String upper = Text.toUpper();
    // A comma splits operands only in a list, so a,b is quoted for stfoInQz but not for
    // stfoEqualQz. A closing AND or OR counts only as a word of its own: "salt and" is quoted,
    // "sand" is not.
    return ((Operator == stfoInQz || Operator == stfoNotInQz) && Text.contains(u',')) || Text.startsWith(u' ') ||
           Text.startsWith(u'\'') || Text.endsWith(u' ') || upper.endsWith(QLatin1String(" OR")) ||
           upper.endsWith(QLatin1String(" AND")) || upper == QLatin1String("OR") || upper == QLatin1String("AND");
}

String Quoted(const String& Text)
{
    String text = Text;
    // Inner quotes are doubled before the outer ones are added, so O'Neil becomes 'O''Neil'.
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

} // namespace

TSTColumnFilterQz::TSTColumnFilterQz(TColumnQz* Column)
    : FColumn(Column), FListLink(std::make_unique<TListLink>(this)),
      FFormParams(std::make_unique<TDropDownFormCallParamsQz>())
{
}

// The link goes first: it must not report to a half-destroyed filter.
TSTColumnFilterQz::~TSTColumnFilterQz()
{
    FListLink.reset();
}

void TSTColumnFilterQz::PublishProperties(TPropPublisher& p)
{
    using F = TSTColumnFilterQz;
    p.Add("DataField", &F::GetDataField, &F::SetDataField);
    p.Add("KeyField", &F::GetKeyField, &F::SetKeyField);
    p.Add("ListField", &F::GetListField, &F::SetListField);
    p.Add("ListSource", &F::GetListSource, &F::SetListSource);
    p.Add("Visible", &F::GetVisible, &F::SetVisible).Default(true);
}

void TSTColumnFilterQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TSTColumnFilterQz*>(Source);
    if (!source) {
        // A null Source also ends up here, since the cast gives null for it.
        inherited::Assign(Source);
        return;
    }
    // Only the settings are copied. The expression, its text and the key value of this filter stay
    // as they were.
    FDataField = source->FDataField;
    FVisible = source->FVisible;
    FKeyField = source->FKeyField;
    FListField = source->FListField;
    // Comes last because a new source can call ListSourceChanged, which reads FKeyField and
    // FListField.
    SetListSource(source->GetListSource());
}

TPersistent* TSTColumnFilterQz::GetOwner() const
{
    return FColumn;
}

TDataSource* TSTColumnFilterQz::GetListSource() const
{
    return FListLink->GetDataSource();
}

void TSTColumnFilterQz::SetListSource(TDataSource* Value)
{
    FListLink->SetDataSource(Value);
}

// ---- Derived names ---------------------------------------------------------------------

String TSTColumnFilterQz::GetFilterFieldName()
{
    // The name set by hand wins, then the key fields of a lookup field, then those of the column's
    // own lookup. A lookup column is thus filtered on its stored key and not on the text it shows.
    if (!FDataField.isEmpty())
        return FDataField;
    TCustomDBGridQz* grid = FColumn->GetGrid();
    TField* field = FColumn->GetField();
    if (grid && grid->GetDataLink()->GetActive() && field && field->GetLookup())
        return field->GetKeyFields();
    if (FColumn->GetLookupData()->GetLookupActive())
        return FColumn->GetLookupData()->GetKeyFieldNames();
    return FColumn->GetFieldName();
}

String TSTColumnFilterQz::GetKeyFieldName()
{
    // GetListFieldName and GetListDataSet go through the same order of sources, so without
    // settings by hand all three answers come from the same lookup. An empty name means that there
    // are no keys to translate.
    if (!FKeyField.isEmpty())
        return FKeyField;
    if (TField* field = FColumn->GetField(); field && field->GetLookup())
        return field->GetLookupKeyFields();
    if (FColumn->GetLookupData()->GetLookupActive())
        return FColumn->GetLookupData()->GetLookupKeyFieldNames();
    return {};
}

String TSTColumnFilterQz::GetListFieldName()
{
    if (!FListField.isEmpty())
        return FListField;
    if (TField* field = FColumn->GetField(); field && field->GetLookup())
        return field->GetLookupResultField();
    if (FColumn->GetLookupData()->GetLookupActive())
        return FColumn->GetLookupData()->GetLookupDisplayFieldName();
    return {};
}

TDataSet* TSTColumnFilterQz::GetListDataSet()
{
    // A list source that is set wins even when it has no data set. The result is then null and the
    // lookups are not tried.
    if (GetListSource())
        return GetListSource()->GetDataSet();
    if (TField* field = FColumn->GetField(); field && field->GetLookup())
        return field->GetLookupDataSet();
    if (FColumn->GetLookupData()->GetLookupActive())
        return FColumn->GetLookupData()->GetLookupDataSet();
    return nullptr;
}

bool TSTColumnFilterQz::TranslatesKeys()
{
    // Lookup needs both field names and the data set, so one of them missing turns key translation
    // off.
    return !GetKeyFieldName().isEmpty() && !GetListFieldName().isEmpty() && GetListDataSet();
}

Variant TSTColumnFilterQz::GetCurrentValue()
{
    return GetKeyFieldName().isEmpty() ? FExpression.FirstValue : FKeyValue;
}

// ---- Setting the filter ----------------------------------------------------------------

TSTFilterValueKindQz TSTColumnFilterQz::ColumnValueKind() const
{
    // The kind of the current expression is kept when the column has neither an active lookup nor
    // a field.
    TSTFilterValueKindQz kind = FExpression.DataKind;
    if (FColumn->GetLookupData()->GetLookupActive())
        kind = stfvkStringQz;
    else if (TField* field = FColumn->GetField())
        kind = FieldTypeToSTFilterValueKind[field->GetDataType()];
    // With both lists filled the user enters shown texts, so even a number column must take its
    // operands as strings. TranslateSTFilterPickList asks for the same two lists before it turns
    // them into keys.
    if (FColumn->GetKeyList()->GetCount() > 0 && FColumn->GetPickList()->GetCount() > 0)
        kind = stfvkStringQz;
    return kind;
}

void TSTColumnFilterQz::SetExpressionText(const String& Text)
{
    // Parsing and translating work on a local expression, so the current one stays whole if a step
    // throws.
    TSTFilterExpressionQz parsed;
    // Set before the centre is asked, as the default operator depends on the kind.
    parsed.DataKind = ColumnValueKind();
    TCustomDBGridQz* grid = FColumn->GetGrid();
    TDBGridQzCenter* centre = grid ? grid->GetDBGridCenter() : nullptr;
    const TSTFilterDefaultOperatorQz defaultOperator =
        centre ? centre->GetDefaultFilterOperator(grid, FColumn, parsed.DataKind) : 0;
    ParseSTFilterExpression(Text, parsed, defaultOperator);
    // With a list source the pick list is left out, and only the data set may turn text into keys.
    if (!GetListSource())
        TranslateSTFilterPickList(parsed, true);
    if (TranslatesKeys() || FColumn->GetLookupData()->GetLookupActive())
        TranslateToKeys(parsed);
    FExpression = parsed;
    // The text stays as entered, with the shown values, while FExpression may now hold keys. With
    // pick "Open" paired to key "1", the text remains =Open and the operand is "1".
    FExpressionText = Text;
    if (grid)
        grid->InvalidateTitle();
}

void TSTColumnFilterQz::TranslateToKeys(TSTFilterExpressionQz& Expression)
{
    TDataSet* list = GetListDataSet();
    // With a closed list the operands stay as the entered text.
    if (!list || !list->GetActive())
        return;
    const auto toKey = [this](Variant& Operand) {
        // Null asks for missing values and is no shown text, so it is not looked up.
        if (!VarIsNull(Operand))
            Operand = ListKeyOf(Operand);
    };
    // An operand counts only when its operator is set. Each element of a list is turned into its
    // own key.
    if (Expression.FirstOp != stfoNoneQz)
        ForEachOperand(Expression.FirstValue, toKey);
    if (Expression.SecondOp != stfoNoneQz)
        ForEachOperand(Expression.SecondValue, toKey);
}

Variant TSTColumnFilterQz::ListKeyOf(const Variant& Text)
{
    // The list data set must exist; callers check that first. ListTextOf is the same search with
    // the two field names swapped.
    return GetListDataSet()->Lookup(GetListFieldName(), Text, GetKeyFieldName());
}

Variant TSTColumnFilterQz::ListTextOf(const Variant& Key)
{
    return GetListDataSet()->Lookup(GetKeyFieldName(), Key, GetListFieldName());
}

void TSTColumnFilterQz::TranslateSTFilterPickList(TSTFilterExpressionQz& Expression, bool Forward)
{
    TStrings* keys = FColumn->GetKeyList();
    TStrings* picks = FColumn->GetPickList();
    // The lists are paired by position, so one without the other cannot translate anything.
    if (keys->GetCount() == 0 || picks->GetCount() == 0)
        return;
    // With picks Open, Closed and keys 1, 2, Forward turns "Closed" into "2", and the other
    // direction turns "2" into "Closed".
    TStrings* from = Forward ? picks : keys;
    TStrings* to = Forward ? keys : picks;
    const auto translate = [from, to](Variant& Operand) {
        if (VarIsNull(Operand))
            return;
        const Integer at = from->IndexOf(VarToStr(Operand));
        // An operand that is not listed, or whose position has no partner in a shorter list, keeps
        // its value.
        if (at >= 0 && at < to->GetCount())
            Operand = to->GetStrings(at);
    };
    if (IsComparingOperator(Expression.FirstOp))
        ForEachOperand(Expression.FirstValue, translate);
    if (IsComparingOperator(Expression.SecondOp))
        ForEachOperand(Expression.SecondValue, translate);
}

void TSTColumnFilterQz::SetFilterText(const String& Text)
{
    // This stores the expression and refreshes the display but does not filter the data; callers
    // that want that call ApplyFilter themselves.
    SetExpressionText(Text);
    TCustomDBGridQz* grid = FColumn->GetGrid();
    if (!grid)
        return;
    grid->Invalidate();
    if (grid->Private().FilterRowView->ShowFilterEditorText(FColumn->GetIndex(), FExpressionText))
        grid->UpdateFilterEditPosition();
}

void TSTColumnFilterQz::Clear()
{
    // The empty text resets the expression but not the key value, which therefore needs its own
    // reset.
    FKeyValue = Null();
    SetFilterText(String());
}

// ---- The value list ----------------------------------------------------------------------

void TSTColumnFilterQz::SetFilterFromCheckedValues(TStrings* Items, const std::vector<Byte>& States)
{
    TField* field = FColumn->GetField();
    const TSTFilterValueKindQz kind = field ? FieldTypeToSTFilterValueKind[field->GetDataType()] : stfvkNoneQz;
    // For these kinds an empty line can only mean a missing value, so it is written as Null. For
    // other kinds it becomes the quoted empty string.
    const bool emptyIsNull = kind == stfvkNumberQz || kind == stfvkDateTimeQz || kind == stfvkBooleanQz;
    QStringList values;
    // States may be shorter or longer than Items; lines without a state count as unchecked.
    for (Integer i = 0; i < Items->GetCount() && i < Integer(States.size()); ++i) {
        if (States[i] != 1 || !IsValueItem(Items, i))
            continue;
        const String text = Items->GetStrings(i);
        values << (emptyIsNull && text.isEmpty() ? QStringLiteral("Null") : Quoted(text));
    }
    // One checked line Ann gives ='Ann'; Ann and Bob give in ('Ann','Bob'). With nothing checked
    // the text stays empty, which removes this column's condition.
    String text;
    if (values.size() == 1)
        text = u'=' + values.front();
    else if (values.size() > 1)
        text = QStringLiteral("in (") + values.join(u',') + u')';
    // The values go through the same parsing and key translation as entered text, so both ways
    // lead to the same kind of expression.
    SetExpressionText(text);
    TCustomDBGridQz* grid = FColumn->GetGrid();
    if (!grid)
        return;
    grid->Private().FilterRowView->ShowFilterEditorText(FColumn->GetIndex(), FExpressionText);
    if (grid->GetSTFilter()->GetInstantApply())
        grid->ApplyFilter();
}

void TSTColumnFilterQz::GetCheckedStates(TStrings* Items, std::vector<Byte>& States)
{
    std::vector<Variant> selected;
    // Two equalities joined by "or" select values just as a list of two does, so both lines get
    // checked.
    const bool secondToo = FExpression.Connective == stfoOrQz && FExpression.SecondOp == stfoEqualQz;
    switch (FExpression.FirstOp) {
    case stfoInQz:
        selected = Elements(FExpression.FirstValue);
        break;
    case stfoEqualQz:
    case stfoNullQz:
        // Null becomes an empty text below and so matches the empty line.
        selected.push_back(FExpression.FirstOp == stfoNullQz ? Null() : FExpression.FirstValue);
        if (secondToo)
            selected.push_back(FExpression.SecondValue);
        break;
    // Other operators, such as a range, name no single values, so no line is checked.
    default:
        break;
    }
    // The expression holds keys while the lines show texts, so the keys are turned back before
    // comparing.
    if (TranslatesKeys())
        for (Variant& value : selected)
            value = ListTextOf(value);

    TStrings* keys = FColumn->GetKeyList();
    TStrings* picks = FColumn->GetPickList();
    const bool pickKeys = keys->GetCount() > 0 && picks->GetCount() > 0;
    // One state for each line, all unchecked at first, so indexes into Items are valid in States
    // too.
    States.assign(Items->GetCount(), 0);
    for (const Variant& value : selected) {
        const String valueText = VarToStr(value);
        for (Integer i = 0; i < Items->GetCount(); ++i) {
            if (!IsValueItem(Items, i))
                continue;
            String itemText = Items->GetStrings(i);
            // Pick list operands were stored as keys, so here the line is turned into its key
            // instead: with Closed paired to 2, the line Closed matches the value 2.
            if (pickKeys) {
                const Integer at = picks->IndexOf(itemText);
                if (at >= 0 && at < keys->GetCount())
                    itemText = keys->GetStrings(at);
            }
            if (itemText == valueText)
                States[i] = 1;
        }
    }
}

void TSTColumnFilterQz::ValueToDialogText(TSTFilterOperatorQz Operator, const Variant& Value, String& Text)
{
    const bool translates = TranslatesKeys();
    const Integer keyCount = Integer(GetKeyFieldName().split(u';').size());
    const bool tuples = translates && keyCount > 1;
    // A list: an array, or with several key fields an array of key tuples.
    const std::vector<Variant> elements = Elements(Value);
    // With key fields A;B the value [1,2] is one key, while [[1,2],[3,4]] is a list of two keys.
    // Only the first element is looked at to tell them apart.
    const bool isList = VarIsArray(Value) && (!tuples || (!elements.empty() && VarIsArray(elements.front())));
    QStringList texts;
    for (Variant element : isList ? elements : std::vector<Variant>{Value}) {
        if (translates) {
            // A lookup over several key fields needs one value for each, so a single Null is
            // widened to a tuple of Nulls.
            if (tuples && VarIsNull(element))
                element = VarArrayOf(std::vector<Variant>(keyCount, Null()));
            element = ListTextOf(element);
        }
        const String text = VarToStr(element);
        // Quotes are decided for each element before joining: in a list, the texts a,b and c give
        // 'a,b',c.
        texts << (NeedsDialogQuotes(Operator, text) ? Quoted(text) : text);
    }
    Text = texts.join(u',');
}

std::shared_ptr<IMemTableDataFieldValueListQz> TSTColumnFilterQz::GetListValues()
{
    TCustomDBGridQz* grid = FColumn->GetGrid();
    // Only the column's own list source is used here, not the lookups that GetListDataSet falls
    // back on.
    TDataSet* list = GetListSource() ? GetListSource()->GetDataSet() : nullptr;
    if (!grid || !grid->GetDataLink()->GetActive() || !list || !list->GetActive())
        return nullptr;
    // Without a list field, the list is searched for a field named like the column's own.
    const String fieldName = FListField.isEmpty() ? FColumn->GetFieldName() : FListField;
    if (!list->FindField(fieldName))
        return nullptr;
    auto values = std::make_shared<TDatasetFieldValueListQz>();
    values->SetDataSet(list);
    values->SetFieldName(fieldName);
    return values;
}

// The list data set is walked once so that it holds all its records; the
// walk's own notifications are not heard.
void TSTColumnFilterQz::ListSourceChanged()
{
    // Moving through the list notifies the link again, and without this test the walk would start
    // itself anew.
    if (FWalkingList)
        return;
    if (FListLink->GetActive() && !FListField.isEmpty() && !FKeyField.isEmpty()) {
        TDataSet* list = FListLink->GetDataSet();
        FWalkingList = true;
        list->DisableControls();
        // Runs even if the walk throws. The controls are enabled before the flag is cleared, so
        // the notification this may send is still ignored.
        const auto restore = qScopeGuard([this, list] {
            list->EnableControls();
            FWalkingList = false;
        });
        for (list->First(); !list->GetEof(); list->Next()) {
        }
        list->First();
    }
    // Dropped on every change, also when the list was closed or no walk was needed, so that old
    // values are not shown.
    FValueListSource = nullptr;
}

TSTColumnFilterQz* TColumnQz::CreateSTFilter()
{
    return new TSTColumnFilterQz(this);
}

void TColumnQz::SetSTFilter(TSTColumnFilterQz* Value)
{
    // Copies the settings into the column's own filter object; Value itself is not kept.
    FSTFilter->Assign(Value);
}
