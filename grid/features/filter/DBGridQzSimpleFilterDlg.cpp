/*
 * Builds and reads back a column filter made of up to two conditions, each an operator line and a
 * value, joined by AND or OR. The rows of OperatorLines drive both directions: Prepare turns the
 * column's parsed expression into operator codes and value texts, and ConditionText turns the
 * chosen codes and values back into filter text when the dialog closes with OK. One dialog object
 * is created on first use and served to one column after another, so SetColumn and then Prepare
 * have to run before each showing.
 */
#include "DBGridQzSimpleFilterDlg.h"

#include "DBGridQzColumns.h"
#include "DBGridQzFilter.h"
#include "DbUtilsQz.h"

namespace {

// The operator lines: list text, written operator, trailing "%", leading
// "%", enclosed in parentheses. The line's code is its index.
struct TOperatorLine {
    const char* Text;
    const char* Operator;
    bool Trailing;
    bool Leading;
    bool Parenthesised;
};

// The order of the rows is fixed by code elsewhere: IsLikeFamily, OperatorCode, StripLikePattern
// and the two blank constants all use row numbers. A row put in the middle shifts every later
// code, so those places have to change with it.
constexpr TOperatorLine OperatorLines[] = {
    {"", "", false, false, false},
    {"equals", "=", false, false, false},
    {"does not equal", "<>", false, false, false},
    {"is greate than", ">", false, false, false},
    {"is greate than or equall to", ">=", false, false, false},
    {"is less than", "<", false, false, false},
    {"is less than or equall to", "<=", false, false, false},
    {"begins with", "~", true, false, false},
    {"does not begin with", "!~", true, false, false},
    {"ends with", "~", false, true, false},
    {"does not end with", "!~", false, true, false},
    {"contains", "~", true, true, false},
    {"does not contain", "!~", true, true, false},
    {"like", "~", false, false, false},
    {"not like", "!~", false, false, false},
    {"in list", "in", false, false, true},
    {"not in list", "!in", false, false, true},
    {"is blank", "=Null", false, false, false},
    {"is not blank", "<>Null", false, false, false},
};
// The blank tests are complete without a value, so ConditionText returns their operator text and
// ignores the value box.
constexpr Integer IsBlankCode = 17;
constexpr Integer IsNotBlankCode = 18;

bool IsLikeFamily(Integer Code)
{
    // Rows 7 to 14 run from "begins with" to "not like", the text patterns that FillOperators
    // leaves out for non-text fields.
    return Code >= 7 && Code <= 14;
}

TObject* CodeObject(Integer Code)
{
    // The code itself is stored in the pointer. It points at no object and must not be
    // dereferenced or freed.
    return reinterpret_cast<TObject*>(quintptr(Code));
}

Integer CodeOf(TComboBox* Operators, Integer Index)
{
    // Undoes CodeObject. The list index can't stand in for the code, because a list without the
    // like family is shorter: "in list" has code 15 but sits at index 7 there.
    return Integer(reinterpret_cast<quintptr>(Operators->GetItems()->GetObjects(Index)));
}

// The dialog code of a parsed operator (like operators: the plain like
// line, refined by the value's "%").
Integer OperatorCode(TSTFilterOperatorQz Operator)
{
    // Operators without a row of their own fall to 0, the empty line, which the dialog shows as no
    // condition.
    switch (Operator) {
    case stfoEqualQz: return 1;
    case stfoNotEqualQz: return 2;
    case stfoGreaterQz: return 3;
    case stfoGreaterOrEqualQz: return 4;
    case stfoLessQz: return 5;
    case stfoLessOrEqualQz: return 6;
    case stfoLikeQz: return 13;
    case stfoNotLikeQz: return 14;
    case stfoInQz: return 15;
    case stfoNotInQz: return 16;
    case stfoNullQz: return 17;
    case stfoNotNullQz: return 18;
    default: return 0;
    }
}

// Strips a like value's lone leading and trailing "%" and answers the
// code they mean: contains, ends with, begins with, or like itself.
Integer StripLikePattern(Integer LikeCode, String& Text)
{
    // A doubled "%" at either end is left alone, and the length test keeps a lone "%" from being
    // indexed past its end. With LikeCode 13, "%ab%" becomes "ab" with code 11, "%ab" becomes "ab"
    // with code 9, and "%%ab" stays whole with code 13.
    const Integer length = Integer(Text.length());
    const bool leading = Text.startsWith(u'%') && (length < 2 || Text[1] != u'%');
    const bool trailing = Text.endsWith(u'%') && (length < 2 || Text[length - 2] != u'%');
    // In the table each negated row directly follows its plain one, so code 14 with "ab%" gives 7
    // + 1 = 8, "does not begin with".
    const Integer offset = LikeCode == 13 ? 0 : 1; // the negated line follows the plain one
    if (leading && trailing) {
        // A single "%" is both leading and trailing. It has nothing between the two ends, so it
        // becomes "contains" with an empty value.
        Text = length >= 2 ? Text.mid(1, length - 2) : String();
        return 11 + offset;
    }
    if (leading) {
        Text = Text.mid(1);
        return 9 + offset;
    }
    if (trailing) {
        Text.chop(1);
        return 7 + offset;
    }
    return LikeCode;
}

String QuotedValue(const String& Text)
{
    // For example a'b(c) comes out as 'a''b(c)'.
    String text = Text;
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

// Made on the first call of ShowSTFilterSimpleDialog, owned by the application and reused, so
// whatever the controls held for one column is still there until Prepare replaces it.
TDBGridQzSimpleFilterDialog* SimpleFilterDialog = nullptr;

template <class T>
T* AddDialogControl(TWinControl* Parent, Integer Left, Integer Top, Integer Width, Integer Height)
{
    // The parent is also the owner, so the control is freed together with the dialog.
    auto* control = new T(Parent);
    control->SetParent(Parent);
    control->SetBounds(Left, Top, Width, Height);
    return control;
}

} // namespace

TDBGridQzSimpleFilterDialog::TDBGridQzSimpleFilterDialog(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("Custom filter"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(410, 218);

    // The columns share one right edge: the bevel, the value boxes and the Cancel button all end
    // at 402, which leaves the same 8 pixels as on the left of the 410 wide client area.
    Label1 = AddDialogControl<TLabel>(this, 8, 8, 200, 13);
    Label1->SetCaption(QStringLiteral("Show records where:"));
    Bevel1 = AddDialogControl<TBevel>(this, 8, 24, 394, 2);
    Bevel1->SetShape(bsTopLine);
    ComboBox1 = AddDialogControl<TComboBox>(this, 8, 36, 180, 21);
    ComboBox2 = AddDialogControl<TComboBox>(this, 8, 100, 180, 21);
    for (TComboBox* operators : {ComboBox1, ComboBox2})
        operators->SetStyle(csDropDownList);
    // PlaceValueBox reads the positions of these edits, so moving a value box means moving its
    // edit, not the box's own start bounds.
    Edit1 = AddDialogControl<TEdit>(this, 196, 36, 206, 21);
    Edit2 = AddDialogControl<TEdit>(this, 196, 100, 206, 21);
    DBComboBoxQz1 = AddDialogControl<TDBComboBoxQz>(this, 196, 36, 206, 21);
    DBComboBoxQz2 = AddDialogControl<TDBComboBoxQz>(this, 196, 100, 206, 21);
    for (TDBComboBoxQz* box : {DBComboBoxQz1, DBComboBoxQz2}) {
        box->GetDropDownBox()->SetRows(17);
        box->GetDropDownBox()->SetSizable(true);
        box->OnChange = [this](TObject* Sender) { DBComboBoxQz1Change(Sender); };
    }
    DBDateTimeEditQz1 = AddDialogControl<TDBDateTimeEditQz>(this, 196, 36, 206, 21);
    DBDateTimeEditQz2 = AddDialogControl<TDBDateTimeEditQz>(this, 196, 100, 206, 21);
    DBNumberEditQz1 = AddDialogControl<TDBNumberEditQz>(this, 196, 36, 206, 21);
    DBNumberEditQz2 = AddDialogControl<TDBNumberEditQz>(this, 196, 100, 206, 21);
    for (TWinControl* hidden : std::initializer_list<TWinControl*>{
             Edit1, Edit2, DBDateTimeEditQz1, DBDateTimeEditQz2, DBNumberEditQz1, DBNumberEditQz2})
        hidden->SetVisible(false);
    // Both radio buttons have the form as parent and therefore exclude each other.
    rbAnd = AddDialogControl<TRadioButton>(this, 24, 70, 60, 17);
    rbAnd->SetCaption(QStringLiteral("&And"));
    rbAnd->SetChecked(true);
    rbOr = AddDialogControl<TRadioButton>(this, 96, 70, 60, 17);
    rbOr->SetCaption(QStringLiteral("&Or"));
    Label2 = AddDialogControl<TLabel>(this, 8, 136, 300, 13);
    Label2->SetCaption(QStringLiteral("Use '_' to represent any single character"));
    Label3 = AddDialogControl<TLabel>(this, 8, 154, 300, 13);
    Label3->SetCaption(QStringLiteral("Use '%' to represent any series of characters"));
    bOk = AddDialogControl<TButton>(this, 246, 186, 75, 25);
    bOk->SetCaption(QStringLiteral("OK"));
    bOk->SetDefault(true);
    bOk->SetModalResult(mrOk);
    bCancel = AddDialogControl<TButton>(this, 327, 186, 75, 25);
    bCancel->SetCaption(QStringLiteral("Cancel"));
    bCancel->SetCancel(true);
    bCancel->SetModalResult(mrCancel);

    // Hooked here because the modal result of bOk leads to a close request, and FormCloseQuery is
    // where the filter gets applied.
    OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    FormCreate(this);
}

void TDBGridQzSimpleFilterDialog::FormCreate(TObject*)
{
    // A default-constructed font supplies the platform's font name. Just the name is taken over,
    // so the form's font size stays as it is.
    const TFont platformDefault;
    GetFont()->SetName(platformDefault.GetName());
}

void TDBGridQzSimpleFilterDialog::FillOperators(TComboBox* Operators, bool LikeFamily)
{
    // The list is cleared first, since it may still hold the lines of the previous column. Each
    // added line carries its code, as leaving out rows breaks the match between index and code.
    TStrings* items = Operators->GetItems();
    items->Clear();
    for (Integer code = 0; code < Integer(std::size(OperatorLines)); ++code)
        if (LikeFamily || !IsLikeFamily(code))
            items->AddObject(QString::fromUtf8(OperatorLines[code].Text), CodeObject(code));
    // Sized to the number of lines, 19 with the like family and 11 without, so the list can drop
    // down without scrolling.
    Operators->SetDropDownCount(items->GetCount());
}

void TDBGridQzSimpleFilterDialog::PlaceValueBox(TDBComboBoxQz* ValueBox, TEdit* Place, TStrings* Values)
{
    // Just the position comes from the edit; the box keeps its own size. The text is emptied as
    // well, so this has to run before LoadCondition writes the value.
    ValueBox->SetBounds(Place->GetLeft(), Place->GetTop(), ValueBox->GetWidth(), ValueBox->GetHeight());
    ValueBox->SetVisible(true);
    if (Values)
        ValueBox->GetItems()->Assign(Values);
    else
        ValueBox->GetItems()->Clear();
    ValueBox->SetText(String());
}

void TDBGridQzSimpleFilterDialog::Prepare()
{
    // Needs a column, as FColumn is used without a test. The operator lists and value boxes are
    // filled before LoadCondition, which searches the lists for a code and sets the boxes' texts.
    TSTColumnFilterQz* filter = FColumn->GetSTFilter();
    // The like operators go by the field's own kind: a lookup or key-list
    // column over a number field filters numbers.
    const TField* field = FColumn->GetField();
    const TSTFilterValueKindQz kind = field ? FieldTypeToSTFilterValueKind[field->GetDataType()] : stfvkNoneQz;
    // A column without a field gets the full operator list, like one over a text field.
    const bool likeFamily = kind == stfvkNoneQz || kind == stfvkStringQz;
    FillOperators(ComboBox1, likeFamily);
    FillOperators(ComboBox2, likeFamily);

    const auto valueList = FColumn->GetFieldValueList();
    TStrings* values = valueList ? valueList->GetValues() : nullptr;
    PlaceValueBox(DBComboBoxQz1, Edit1, values);
    PlaceValueBox(DBComboBoxQz2, Edit2, values);

    TSTFilterExpressionQz expression = filter->GetExpression();
    // Without a separate list source the expression goes through the filter's pick list
    // translation before it is loaded. Both conditions are then read from the same local
    // expression.
    if (!filter->GetListSource())
        filter->TranslateSTFilterPickList(expression, false);
    LoadCondition(expression.FirstOp, expression.FirstValue, DBComboBoxQz1, ComboBox1);
    // Any connective other than OR, including none for a single condition, selects And.
    rbOr->SetChecked(expression.Connective == stfoOrQz);
    rbAnd->SetChecked(expression.Connective != stfoOrQz);
    LoadCondition(expression.SecondOp, expression.SecondValue, DBComboBoxQz2, ComboBox2);
}

void TDBGridQzSimpleFilterDialog::LoadCondition(TSTFilterOperatorQz Operator, const Variant& Value,
                                                TDBComboBoxQz* ValueBox, TComboBox* Operators)
{
    String text;
    // The text is fetched before the code is refined, because StripLikePattern both reads and
    // shortens it.
    FColumn->GetSTFilter()->ValueToDialogText(Operator, Value, text);
    Integer code = OperatorCode(Operator);
    if (code == 13 || code == 14)
        code = StripLikePattern(code, text);
    ValueBox->SetText(text);
    // A code that isn't in the list, such as a like operator on a number column, leaves the index
    // at -1 and the box without a selection. ConditionText later treats that as the empty line.
    Integer line = -1;
    for (Integer i = 0; i < Operators->GetItems()->GetCount(); ++i)
        if (CodeOf(Operators, i) == code)
            line = i;
    Operators->SetItemIndex(line);
}

String TDBGridQzSimpleFilterDialog::ConditionText(TComboBox* Operators, TDBComboBoxQz* ValueBox)
{
    // With nothing selected the empty line is chosen, so this call can change the combo box. It
    // also makes sure the index passed to CodeOf is valid.
    if (Operators->GetItemIndex() < 0)
        Operators->SetItemIndex(0);
    const Integer code = CodeOf(Operators, Operators->GetItemIndex());
    const TOperatorLine& line = OperatorLines[code];
    // The empty line has no operator text, so together with an empty value it yields an empty
    // string, which FormCloseQuery takes as no second condition.
    String text = QString::fromUtf8(line.Operator);
    if (code == IsBlankCode || code == IsNotBlankCode)
        return text;
    String value = ValueBox->GetText();
    // Quoting goes by the filter's own value kind, while the choice of operators in Prepare goes
    // by the field's type.
    const bool string = FColumn->GetSTFilter()->ColumnValueKind() == stfvkStringQz;
    // Inner quotes are doubled so that the text reads back as the value.
    if ((string && value.startsWith(u' ')) || value.contains(u')') || value.contains(u'('))
        value = QuotedValue(value);
    // The wildcards are added after the quoting. "contains" with the value ab gives ~%ab%, "begins
    // with" gives ~ab%, and "in list" with 1,2 gives in(1,2).
    if (line.Trailing)
        value += u'%';
    if (line.Leading)
        value = u'%' + value;
    if (line.Parenthesised)
        value = u'(' + value + u')';
    return text + value;
}

void TDBGridQzSimpleFilterDialog::FormCloseQuery(TObject*, bool& CanClose)
{
    // Cancel, or a column freed while the dialog was open, closes without touching any filter.
    if (GetModalResult() != mrOk || !FColumn)
        return;
    const String first = ConditionText(ComboBox1, DBComboBoxQz1);
    const String second = ConditionText(ComboBox2, DBComboBoxQz2);
    String text = first;
    if (!second.isEmpty())
        text += (rbOr->GetChecked() ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) + second;
    try {
        // The filter parses the text and throws when it can't accept it. The close is then refused
        // and the message shown from inside the handler, so the user can correct the conditions
        // still on screen.
        FColumn->GetSTFilter()->SetFilterText(text);
    } catch (...) {
        CanClose = false;
        Application->HandleException(this);
    }
}

bool ShowSTFilterSimpleDialog(TColumnQz* Column)
{
    if (!SimpleFilterDialog)
        SimpleFilterDialog = new TDBGridQzSimpleFilterDialog(Application);
    // The column has to be set before Prepare, which reads it at once.
    SimpleFilterDialog->SetColumn(Column);
    SimpleFilterDialog->Prepare();
    // A column freed meanwhile takes no filter.
    return SimpleFilterDialog->ShowModal() == mrOk && SimpleFilterDialog->GetColumn();
}
