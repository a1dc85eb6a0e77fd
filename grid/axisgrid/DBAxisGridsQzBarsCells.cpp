// What a bar's cell is for the current record: its kind, the texts it shows
// and edits, the check-box state, whether it may be edited, how its value
// steps, and the one path through which every edit is written back.
#include "DBAxisGridsQzGrid.h"
#include "DBAxisGridsQzHelpers_p.h"
#include <QHash>
#include <QScopeGuard>

namespace {

// Works out what a bar's cell shows and edits for the current record and carries edits back to the
// dataset. The cell kind, chosen from the bar's settings in a fixed order of precedence, steers
// the texts, the edit style and the stepping. Permission comes first: CanModify and SteppableField
// ask the grid, the link, the field and the cell-parameter event, and can put the link into edit
// mode. The value then passes through WriteCellData, WriteToField and WriteValue, which raise the
// link's in-update flag, offer the value to OnUpdateData and store it. WriteCellData does not
// start editing itself, so the caller must have done so.
bool IsMemoType(TFieldType Type)
{
    return Type == ftMemo || Type == ftOraClob;
}

bool IsDateType(TFieldType Type)
{
    return Type == ftDate || Type == ftDateTime || Type == ftTimeStamp;
}

// The numeric types whose values step and index images.
bool IsStepNumberType(TFieldType Type)
{
    switch (Type) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

// A key-list entry matches a text equal, ignoring case, to one of its
// ";"-separated values; an entry ending in ";" also matches the empty text.
bool KeyEntryMatches(const String& Entry, const String& Text)
{
    if (Entry.isEmpty())
        return Text.isEmpty();
    // Empty parts are kept by the split: "Y;Yes;" gives "Y", "Yes" and an empty text, and that
    // last part is what matches an empty field.
    const QStringList values = Entry.split(QLatin1Char(';'));
    return std::any_of(values.begin(), values.end(),
                       [&](const String& value) { return AnsiCompareText(value, Text) == 0; });
}

// Gives the one value to write for an entry that may list several to match: "Y;Yes" gives "Y". An
// index past the end gives an empty text.
String FirstKeyValue(TStrings* KeyList, Integer Index)
{
    if (Index >= KeyList->GetCount())
        return String();
    return KeyList->GetStrings(Index).section(QLatin1Char(';'), 0, 0);
}

// The numeric types a check box reads as 1 or 0.
bool IsCheckNumberType(TFieldType Type)
{
    // Word fields step but do not act as check numbers, so without a key list GetCheckboxState
    // reports 2 for them.
    return IsStepNumberType(Type) && Type != ftWord;
}

bool HasItems(TStrings* List)
{
    return List && List->GetCount() > 0;
}

// The neighbour of Index in a list of Count items: forward (Delta = 1) from
// the last item or from outside the list wraps to the first; backward from
// the first item or from outside wraps to the last.
Integer StepIndex(Integer Index, Integer Count, bool Forward, bool& Wrapped)
{
    // Count must be at least 1, since a backward step in an empty list would give -1. An Index of
    // -1, which IndexOf returns for a text not in the list, counts as outside.
    const bool outside = Index < 0 || Index >= Count;
    if (Forward) {
        // With three items, forward from 1 gives 2, and from 2 or -1 gives 0 with Wrapped set.
        Wrapped = outside || Index == Count - 1;
        return Wrapped ? 0 : Index + 1;
    }
    Wrapped = outside || Index == 0;
    return Wrapped ? Count - 1 : Index - 1;
}

} // namespace

// Gives every line break the CR LF form, whether it came as CR LF, CR or LF. Text already in that
// form comes back unchanged.
String WithCrLf(String Text)
{
    // Pairs are reduced first; otherwise the CR and the LF of one pair would each become a break
    // of their own. "a\r\nb\rc" becomes "a\nb\nc" here and "a\r\nb\r\nc" at the end.
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return Text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------------------
// Kinds and styles

Integer TAxisBarQz::GetCellKind()
{
    // The first test that holds decides, so the order is the precedence: a bar with both a lookup
    // and a key list is kind 2, and one with check boxes is 5 whatever else it has. Moving a test
    // changes the texts, the editor and the stepping of such mixed bars.
    if (GetCheckboxes())
        return 5;
    if (GetLookupData()->GetLookupDefined())
        return 2;
    if (FDropDownBox->GetListSource())
        return 7;
    TField* field = GetField();
    // A graphic field counts as a picture only while the grid draws graphics; otherwise it goes on
    // to the list tests below.
    if (field && field->IsBlob() && field->GetDataType() == ftGraphic && FGrid && FGrid->GetDrawGraphicData())
        return 6;
    const bool keys = HasItems(FKeyList.get());
    if (HasItems(FPickList.get()) && !keys)
        return 1;
    // This comes before the test for keys with picks, so a bar with both lists and an image list
    // is 4 while FShowImageAndText is off and 3 once it is on.
    if (FImageList && !FShowImageAndText)
        return 4;
    if (keys && HasItems(FPickList.get()))
        return 3;
    return 0;
}

TAxisEditStyleQz TAxisBarQz::GetBarEditStyle()
{
    // This asks whether the lookup is active, while GetCellKind asks whether it is defined, so a
    // cell can be kind 2 and still not get a lookup style here.
    const bool lookup = GetLookupData()->GetLookupActive();
    const Integer kind = GetCellKind();
    // A read-only bar does not offer its pick list; the style then falls through to the later
    // choices of its button style.
    const bool pickList = (kind == 1 || kind == 3) && !GetReadOnly();
    TField* field = GetField();
    switch (GetButtonStyle()) {
    case cbsAuto:
        if (lookup)
            return aesLookup;
        if (pickList)
            return aesPickList;
        if (kind == 7)
            return aesDataList;
        if (field && IsDateType(field->GetDataType()) && !GetReadOnly())
            return aesDateCalendar;
        // Either a form or just a class name is enough to give the cell a drop-down form.
        if (FDropDownFormParams->GetDropDownForm() || !FDropDownFormParams->GetDropDownFormClassName().isEmpty())
            return aesDropDown;
        return aesSimple;
    case cbsEllipsis: return aesEllipsis;
    case cbsNone: return aesSimple;
    case cbsUpDown: return aesUpDown;
    case cbsAltUpDown: return aesAltUpDown;
    case cbsDropDown:
        // An explicit drop-down button keeps a drop-down style even when no list is found, where
        // cbsAuto would end in aesSimple.
        if (lookup)
            return aesLookup;
        if (pickList)
            return aesPickList;
        return kind == 7 ? aesDataList : aesDropDown;
    case cbsAltDropDown:
        if (lookup)
            return aesAltLookup;
        if (pickList)
            return aesAltPickList;
        if (kind == 7)
            return aesAltDataList;
        if (field && IsDateType(field->GetDataType()))
            return aesAltDateCalendar;
        return aesAltDropDown;
    }
    return aesSimple;
}

Integer TAxisBarQz::GetKeyIndex()
{
    TField* field = GetField();
    if (!field)
        return -1;
    // A key list is searched first, then a pick list, and failing both a numeric value serves as
    // the index itself: an integer field holding 3 gives 3. FillColCellParams uses the result as
    // the image index.
    Integer index = -1;
    if (HasItems(FKeyList.get()))
        index = FKeyList->IndexOf(field->GetText());
    else if (HasItems(FPickList.get()))
        index = FPickList->IndexOf(field->GetText());
    else if (IsStepNumberType(field->GetDataType()) && !field->IsNull())
        index = FieldIntegerValue(field, -1);
    // A text that is not listed, a null number and a stored -1 all end up as FNotInKeyListIndex.
    return index == -1 ? FNotInKeyListIndex : index;
}

// ---------------------------------------------------------------------------
// Texts

String TAxisBarQz::FormatWithDisplayFormat(TField* Field) const
{
    if (FDisplayFormat.isEmpty())
        return Field->GetDisplayText();
    // A null must leave before the formatting calls, which would otherwise print a number or a
    // date for a field that has no value.
    if (Field->IsNull())
        return String();
    if (dynamic_cast<TNumericField*>(Field))
        return FormatFloat(FDisplayFormat, Field->GetAsFloat());
    if (dynamic_cast<TDateTimeField*>(Field)) {
        String text;
        DateTimeToString(text, FDisplayFormat, Field->GetAsDateTime());
        return text;
    }
    return String();
}

// This also widens the editing rights: FieldAcceptsEdit lets a blob be edited when it is shown as
// text, and WriteValue then stores it as a string.
bool TAxisBarQz::ShowsMemoAsText(TField* Field) const
{
    return FGrid && FGrid->GetDrawMemoText() && IsMemoType(Field->GetDataType());
}

// The special row stands for the key: its value, or, with
// ShowIfNotInKeyList, a key whose lookup finds nothing.
bool TAxisBarQz::SpecRowStandsForKey(bool KeyMissing)
{
    // With the row hidden the grid is not touched. Otherwise FGrid must be set, which the callers
    // ensure by checking GridLinkActive first.
    if (!FDropDownSpecRow->GetVisible())
        return false;
    TDataSet* dataSet = FGrid->GetDataLink()->GetDataSet();
    const Variant keys = dataSet->GetFieldValues(GetLookupData()->GetKeyFieldNames());
    return VarValuesEqual(keys, FDropDownSpecRow->GetValue()) ||
           (FDropDownSpecRow->GetShowIfNotInKeyList() && KeyMissing);
}

String TAxisBarQz::GetPickListText()
{
    TDBLookupDataQz* lookup = GetLookupData();
    TField* field = GetField();
    if (lookup->GetLookupActive() && GridLinkActive()) {
        // A null field, or one whose lookup dataset is absent or closed, counts as a key that
        // finds nothing, which can bring in the special row's text.
        const bool noResult = !field || !field->GetLookupDataSet() || !field->GetLookupDataSet()->GetActive() ||
                              field->IsNull();
        if (SpecRowStandsForKey(noResult))
            return FDropDownSpecRow->CellTextByIndex(0);
        Variant value;
        lookup->GetDisplayValue(value);
        return VarToStr(value);
    }
    if (!field || GetCellKind() == 4)
        return String();
    if (HasItems(FKeyList.get())) {
        // The two lists pair up by position: with keys "1", "2" and picks "Low", "High", a field
        // text of "2" has index 1 and shows "High".
        const Integer index = FKeyList->IndexOf(field->GetText());
        TStrings* pick = GetPickList();
        if (index >= 0 && index < pick->GetCount())
            return pick->GetStrings(index);
        // Reached for an unknown key and also for a key beyond the end of a shorter pick list.
        // FNotInKeyListIndex is range-checked too, so -1 gives an empty text.
        if (FNotInKeyListIndex >= 0 && FNotInKeyListIndex < pick->GetCount())
            return pick->GetStrings(FNotInKeyListIndex);
        return String();
    }
    if (ShowsMemoAsText(field))
        return field->GetAsString();
    return FormatWithDisplayFormat(field);
}

String TAxisBarQz::GetDisplayText()
{
    const Integer kind = GetCellKind();
    if (kind == 4)
        return String();
    // Keys are tested before memo and lookup, so a memo field with a key list shows the pick text
    // rather than its own contents.
    if (HasItems(FKeyList.get()))
        return GetPickListText();
    TField* field = GetField();
    if (field && ShowsMemoAsText(field))
        return field->GetAsString();
    if (kind == 2)
        return GetPickListText();
    // The field's own text is used here; FDisplayFormat is applied in GetPickListText instead.
    return field ? field->GetText() : String();
}

Variant TAxisBarQz::GetKeyListValue()
{
    // Takes the same order of choices as GetDisplayText, but a plain field keeps its own type, so
    // a number comes back as a number and not as text. Without a field the result is Null.
    if (HasItems(FKeyList.get()))
        return Variant(GetPickListText());
    TField* field = GetField();
    if (field && ShowsMemoAsText(field))
        return Variant(field->GetAsString());
    if (GetCellKind() == 2)
        return Variant(GetPickListText());
    return field ? field->GetAsVariant() : Null();
}

String TAxisBarQz::GetLookupDisplayFieldName() const
{
    // GetCellKind is not const, so the const is cast away to call it.
    auto* self = const_cast<TAxisBarQz*>(this);
    if (self->GetCellKind() != 7)
        return GetLookupData()->GetLookupDisplayFieldName();
    const String listField = FDropDownBox->GetListField();
    if (!listField.isEmpty())
        return listField;
    // Kind 7 is returned only when a list source is set, so the source can be used without a null
    // test; its dataset may still be absent.
    TDataSet* dataSet = FDropDownBox->GetListSource()->GetDataSet();
    if (!dataSet)
        return String();
    // With no list field named, a list field with the bar's own name is preferred, then the first
    // field of the list.
    if (dataSet->FindField(FFieldName))
        return FFieldName;
    return dataSet->GetFieldCount() > 0 ? dataSet->Fields()[0]->GetFieldName() : String();
}

// ---------------------------------------------------------------------------
// Check boxes

Byte TAxisBarQz::GetCheckboxState()
{
    // The states are 1 for checked, 0 for unchecked and 2 for neither. A missing field gives 0,
    // while a null Boolean or number without a key list gives 2.
    TField* field = GetField();
    if (!field)
        return 0;
    const bool keys = HasItems(FKeyList.get());
    if (!keys && field->GetDataType() == ftBoolean)
        return field->IsNull() ? 2 : (field->GetAsBoolean() ? 1 : 0);
    // Only exactly 1 is checked; 5 or -1 reads as unchecked.
    if (!keys && IsCheckNumberType(field->GetDataType()))
        return field->IsNull() ? 2 : (field->GetAsFloat() == 1 ? 1 : 0);
    if (!keys)
        return 2;
    // The first entry lists the checked values and the second the unchecked ones. With "Y;Yes" and
    // "N;No;", the text "yes" gives 1, an empty text gives 0 and "maybe" gives 2.
    TStrings* list = GetKeyList();
    const String text = field->GetText();
    if (list->GetCount() > 0 && KeyEntryMatches(list->GetStrings(0), text))
        return 1;
    if (list->GetCount() > 1 && KeyEntryMatches(list->GetStrings(1), text))
        return 0;
    return 2;
}

void TAxisBarQz::SetCheckboxState(Byte State)
{
    TField* field = GetField();
    if (!field)
        return;
    // The undetermined state is written as Null, whatever the field type.
    if (State == 2) {
        WriteCellData(String(), Null(), false);
        return;
    }
    const bool checked = State == 1;
    const bool keys = HasItems(FKeyList.get());
    // A Boolean field gets true or false even with a key list, while a number gets 1 or 0 only
    // without one. Otherwise the first value of the matching entry is written: with "Y;Yes" and
    // "N;No", unchecking writes "N". A missing second entry writes an empty text.
    if (field->GetDataType() == ftBoolean)
        WriteCellData(String(), Variant(checked), false);
    else if (!keys && IsCheckNumberType(field->GetDataType()))
        WriteCellData(String(), Variant(checked ? 1 : 0), false);
    else
        SetDataText(FirstKeyValue(GetKeyList(), checked ? 0 : 1));
}

// ---------------------------------------------------------------------------
// Editing rights

bool TAxisBarQz::FieldAcceptsEdit(TField* Field) const
{
    if (!Field->CanModify())
        return false;
    // A blob is refused unless its OnSetText handler can take the text or the cell shows it as a
    // memo.
    if (Field->IsBlob() && !Field->OnSetText && !ShowsMemoAsText(Field))
        return false;
    return true;
}

bool TAxisBarQz::CanModify(bool StartEdit)
{
    // The grid, its link and the bar can each refuse first, then the field or the lookup's key
    // fields, then the grid's data. The cell-parameter event decides last and may reverse the
    // answer in either direction.
    bool result = true;
    if (FGrid) {
        TAxisGridDataLinkQz* link = FGrid->GetDataLink();
        if (FGrid->GetReadOnly() || !link->GetActive() || link->GetReadOnly())
            result = false;
    }
    if (GetReadOnly())
        result = false;
    TDBLookupDataQz* lookup = GetLookupData();
    TField* field = nullptr;
    // An active lookup is edited through its key fields, which is where WriteValue stores the
    // value, so all of those must be writable rather than the displayed field.
    if (result && lookup->GetLookupActive()) {
        std::vector<TField*> keys;
        TDataSet* dataSet = FGrid ? FGrid->GetDataLink()->GetDataSet() : nullptr;
        if (dataSet && !lookup->GetKeyFieldNames().isEmpty()) {
            // A key name the dataset does not know raises an error; it is turned into an empty
            // list, so the cell is simply not editable.
            try {
                dataSet->GetFieldList(keys, lookup->GetKeyFieldNames());
            } catch (const EDatabaseError&) {
                keys.clear();
            }
        }
        if (keys.empty() || !AllFieldsCanModify(keys))
            result = false;
        else
            field = keys.front();
    } else if (result) {
        field = GetField();
        result = field != nullptr;
    }
    if (result)
        result = FieldAcceptsEdit(field) && (!FGrid || FGrid->DataCanModify());
    if (FColCellParams) {
        FillColCellParams(FColCellParams.get());
        // FillColCellParams sets ReadOnly from the bar alone, so the full result must replace it
        // before the event sees it.
        FColCellParams->ReadOnly = !result;
        GetColCellParams(true, FColCellParams.get());
        result = !FColCellParams->ReadOnly;
    }
    // Starting the edit can fail even when it is allowed, so the answer is read back from the
    // link. Without a grid, StartEdit has no effect.
    if (StartEdit && result && FGrid) {
        TAxisGridDataLinkQz* link = FGrid->GetDataLink();
        link->Edit();
        result = link->GetEditing();
        if (result)
            link->SetModified();
    }
    return result;
}

bool TAxisBarQz::CanFocusForEdit()
{
    // A lighter test than CanModify: it raises no event and starts no edit. An active lookup
    // passes without a look at its key fields.
    if (!FVisible || GetReadOnly() || !GridLinkActive())
        return false;
    if (GetLookupData()->GetLookupActive())
        return true;
    TField* field = GetField();
    return field && field->GetFieldKind() != fkCalculated && !IsFieldReadOnly(field);
}

void TAxisBarQz::GetEditReadOnly(bool& ReadOnly)
{
    ReadOnly = !CanModify(false);
}

bool TAxisBarQz::IsValidChar(Char Ch)
{
    // Without a field a typed character is of use only if an OnUpdateData handler can take it.
    // With a key list the user types pick texts, so the field's own character rules do not apply.
    TField* field = GetField();
    if (!field)
        return bool(OnUpdateData);
    return HasItems(FKeyList.get()) || field->IsValidChar(Ch);
}

String TAxisBarQz::RemoveInvalidChars(const String& Text)
{
    String result;
    for (Char ch : Text)
        if (IsValidChar(ch))
            result += ch;
    return result;
}

Integer TAxisBarQz::FindPickListIndex(const String& Text, bool Prefix)
{
    TStrings* list = GetPickList();
    const Integer options = Prefix ? fsoPrefixQz : 0;
    // The case-sensitive search runs first, so an exact entry wins over an earlier one that
    // differs only in case.
    Integer index = FindStringInStrings(list, Text, options);
    if (index < 0 && FCaseInsensitiveTextSearch)
        index = FindStringInStrings(list, Text, options | fsoIgnoreCaseQz);
    return index;
}

TDataSet* TAxisBarQz::GetListDataSet()
{
    // The drop-down's own source comes before the lookup; a source without a dataset falls through
    // to the lookup. The result is null when neither gives one.
    TDataSource* source = FDropDownBox->GetListSource();
    if (source && source->GetDataSet())
        return source->GetDataSet();
    TDBLookupDataQz* lookup = GetLookupData();
    return lookup->GetLookupDefined() ? lookup->GetLookupDataSet() : nullptr;
}

// ---------------------------------------------------------------------------
// Editor texts and cell parameters

void TAxisBarQz::FillColCellParams(TAxisColCellParamsQz* Params)
{
    // Every value except the font is set again on each call, so what an event handler changed for
    // an earlier cell does not carry over. Without a grid the cell is 0, 0 and the font is left
    // alone.
    Integer col = 0, row = 0;
    if (FGrid) {
        FGrid->GetBarCell(this, col, row);
        Params->Font = FGrid->GetCanvas()->GetFont();
    }
    Params->Col = col;
    Params->Row = row;
    Params->SuppressActiveCellColors = false;
    Params->Background = GetColor();
    Params->Alignment = GetAlignment();
    Params->ImageIndex = GetKeyIndex();
    Params->Text = GetPickListText();
    Params->CheckboxState = GetCheckboxState();
    Params->ReadOnly = GetReadOnly();
    Params->TextEditing = GetTextEditing();
    Params->Blank = false;
}

String TAxisBarQz::GetEditorText()
{
    // Besides returning the text, this stores both the edit value and the edit text in the grid.
    // An inactive link leaves both as they were.
    if (!GridLinkActive())
        return String();
    String text;
    TDBLookupDataQz* lookup = GetLookupData();
    TField* field = GetField();
    if (lookup->GetLookupDefined() && !lookup->GetKeyFieldNames().isEmpty()) {
        TDataSet* dataSet = FGrid->GetDataLink()->GetDataSet();
        const Variant keys = dataSet->GetFieldValues(lookup->GetKeyFieldNames());
        // The key is looked up in the list and asked to return itself, so a Null result means no
        // such record. Without a lookup dataset the key is not treated as missing.
        bool missing = false;
        if (TDataSet* list = lookup->GetLookupDataSet())
            missing = VarIsNull(list->Lookup(lookup->GetLookupKeyFieldNames(), keys, lookup->GetLookupKeyFieldNames()));
        // When the special row stands for the key, its value must be the edit value, so that value
        // and displayed text agree.
        FGrid->SetEditValue(SpecRowStandsForKey(missing) ? FDropDownSpecRow->GetValue() : keys);
        text = GetPickListText();
    } else if (field) {
        // A plain field is edited by its text, so a value left from a lookup cell is cleared.
        FGrid->SetEditValue(Null());
        if (HasItems(FKeyList.get())) {
            const Integer index = FKeyList->IndexOf(field->GetText());
            TStrings* pick = GetPickList();
            // An unknown key gives an empty editor, without the FNotInKeyListIndex substitute that
            // GetPickListText uses for display.
            text = index >= 0 && index < pick->GetCount() ? pick->GetStrings(index) : String();
        } else if (ShowsMemoAsText(field)) {
            text = WithCrLf(field->GetAsString());
        } else {
            text = field->GetText();
        }
        // Local parameters are used, so the event can change the editor's text without disturbing
        // those the bar keeps in FColCellParams.
        TAxisColCellParamsQz params;
        params.Text = text;
        params.Font = FGrid->GetCanvas()->GetFont();
        GetColCellParams(true, &params);
        text = params.Text;
    }
    FGrid->SetEditText(text);
    return text;
}

void TAxisBarQz::SetEditorText(const String& Text)
{
    if (FGrid)
        FGrid->SetEditText(Text);
}

bool TAxisBarQz::GetEditorTextEditing()
{
    TAxisColCellParamsQz* params = FColCellParams.get();
    if (!params)
        return GetTextEditing();
    FillColCellParams(params);
    // The event is held back while the grid is loading; the bar's own setting then stands.
    if (!FGrid->GetComponentState().Contains(csLoading))
        GetColCellParams(false, params);
    return params->TextEditing;
}

String TAxisBarQz::GetEditMaskText()
{
    if (!GridLinkActive())
        return String();
    // The bar's mask goes before the field's. With a key list the field's mask is dropped, because
    // the editor holds pick texts that need not fit it.
    if (!FEditMask.isEmpty())
        return FEditMask;
    TField* field = GetField();
    return field && !HasItems(FKeyList.get()) ? field->GetEditMask() : String();
}

namespace {

// The height of a line of text in the font: its leadings and height.
Integer LineHeightOf(TCanvas* Canvas, TFont* Font)
{
    // The canvas belongs to the grid, so its font is saved here and put back after measuring;
    // painting would otherwise continue in the bar's font.
    TFontDataQz saved;
    AssignFontToFontData(Canvas->GetFont(), saved);
    if (Canvas->GetFont()->GetHandle() != Font->GetHandle())
        Canvas->GetFont()->Assign(Font);
    TEXTMETRIC metrics{};
    GetTextMetrics(Canvas->GetHandle(), metrics);
    AssignFontDataToFont(saved, Canvas->GetFont());
    return metrics.tmExternalLeading + metrics.tmHeight + metrics.tmInternalLeading;
}

} // namespace

bool TAxisBarQz::CanWordWrap(Integer CellHeight)
{
    if (!GetWordWrap() || !FGrid)
        return false;
    // Painting asks for every cell: the line height is measured once per
    // font handle (the layer never gives a handle number out twice).
    static QHash<HFONT, Integer> lineHeights;
    TFont* font = GetFont();
    const HFONT handle = font->GetHandle();
    auto found = lineHeights.constFind(handle);
    if (found == lineHeights.constEnd())
        found = lineHeights.insert(handle, LineHeightOf(FGrid->GetCanvas(), font));
    // The comparison is strict: with a margin of 2 and a line of 16, a cell 18 high does not wrap
    // and one 19 high does.
    return FGrid->GetHintTextMargin() + found.value() < CellHeight;
}

// ---------------------------------------------------------------------------
// Writing

void TAxisBarQz::WriteCellData(const String& Text, const Variant& Value, bool UseText)
{
    if (!FGrid)
        return;
    TAxisGridDataLinkQz* link = FGrid->GetDataLink();
    // The former flag is kept rather than assumed false, so a nested write, such as one made by an
    // OnUpdateData handler, does not lower the flag for the outer one.
    const bool wasInUpdate = link->GetInUpdateData();
    link->SetInUpdateData(true);
    {
        // The guard restores the flag even if the write throws, as it can when a field rejects a
        // value.
        const auto restore = qScopeGuard([&] { link->SetInUpdateData(wasInUpdate); });
        WriteToField(Text, Value, UseText);
    }
}

void TAxisBarQz::WriteToField(String Text, Variant Value, bool UseText)
{
    // Text, Value and UseText are copies the handler may change; the default write then uses the
    // changed ones. Setting handled skips that write altogether.
    bool handled = false;
    if (OnUpdateData)
        OnUpdateData(this, Text, Value, UseText, handled);
    if (!handled)
        WriteValue(Text, Value, UseText);
    // The recent-values list is updated only after the write, so a text whose write throws is not
    // remembered.
    if (FMRUList->GetActive() && FMRUList->GetAutoAdd() && FGrid->IsInplaceEditorVisible())
        FMRUList->AddItem(Text);
}

void TAxisBarQz::WriteValue(const String& Text, const Variant& Value, bool UseText)
{
    TDBLookupDataQz* lookup = GetLookupData();
    TField* field = GetField();
    if (!field && !lookup->GetLookupActive())
        return;
    if (!UseText) {
        // A value for an active lookup is a key and goes to the key fields; otherwise it goes to
        // the bar's field in its own type.
        if (lookup->GetLookupActive())
            FGrid->GetDataLink()->GetDataSet()->SetFieldValues(lookup->GetKeyFieldNames(), Value);
        else
            field->SetValue(Value);
    } else if (ShowsMemoAsText(field)) {
        field->SetAsString(Text);
    } else {
        field->SetText(Text);
    }
}

void TAxisBarQz::SetDataText(const String& Text)
{
    // The text is passed as a variant too, so a handler can use either form.
    WriteCellData(Text, Variant(Text), true);
}

void TAxisBarQz::SetDataValue(const Variant& Value)
{
    WriteCellData(String(), Value, false);
}

// ---------------------------------------------------------------------------
// Stepping

TField* TAxisBarQz::SteppableField()
{
    // Gives the field to step with the link already in edit mode, or null when any check refuses.
    // A caller that gets a field must therefore go on to write.
    if (!FGrid || FGrid->GetReadOnly() || GetReadOnly())
        return nullptr;
    TAxisGridDataLinkQz* link = FGrid->GetDataLink();
    if (!link->GetActive() || link->GetReadOnly())
        return nullptr;
    TField* field = GetField();
    // A lookup field takes its value from its keys, so the first key field is checked and returned
    // in its place.
    if (field && field->GetLookup()) {
        std::vector<TField*> keys;
        if (field->GetKeyFields().isEmpty())
            return nullptr;
        field->GetDataSet()->GetFieldList(keys, field->GetKeyFields());
        // Key names of separators alone name no key field to step.
        if (keys.empty() || !AllFieldsCanModify(keys))
            return nullptr;
        field = keys.front();
    }
    if (!field || !FieldAcceptsEdit(field) || !FGrid->DataCanModify())
        return nullptr;
    TAxisColCellParamsQz* params = FGrid->GetColCellParams();
    FillColCellParams(params);
    // CanModify is called without starting an edit, because the event below may still refuse and
    // the dataset should not be in edit mode by then.
    params->ReadOnly = !CanModify(false);
    GetColCellParams(true, params);
    if (params->ReadOnly)
        return nullptr;
    link->Edit();
    if (!link->GetEditing())
        return nullptr;
    link->SetModified();
    return field;
}

void TAxisBarQz::StepValue(Extended Delta)
{
    TField* stepped = SteppableField();
    if (!stepped)
        return;
    TField* field = GetField();
    const String text = FGrid->IsInplaceEditorVisible() ? FGrid->GetEditText() : field->GetText();
    // Only a Delta of exactly 1 moves forward in lists; anything else moves backward by one.
    // Numbers add the whole Delta.
    const bool forward = Delta == 1;
    const Integer kind = GetCellKind();
    bool wrapped = false;
    if (kind == 5) {
        // Direction is ignored: 1 becomes 0, while 0 and 2 both become 1.
        SetCheckboxState(GetCheckboxState() == 1 ? 0 : 1);
    } else if (kind == 3 || kind == 4) {
        // An image cell may lack a key list, and then there is nothing to step through.
        if (!HasItems(FKeyList.get()))
            return;
        const Integer index = StepIndex(FKeyList->IndexOf(field->GetText()), FKeyList->GetCount(), forward, wrapped);
        WriteCellData(text, Variant(FKeyList->GetStrings(index)), false);
    } else if (kind == 1) {
        const Integer index = StepIndex(FPickList->IndexOf(field->GetText()), FPickList->GetCount(), forward, wrapped);
        const String item = FPickList->GetStrings(index);
        if (wrapped)
            field->SetText(item);
        else
            WriteCellData(item, Variant(item), true);
    } else if (kind == 2 && field->GetLookup()) {
        StepLookupValue(field, text, forward);
    } else if (IsStepNumberType(stepped->GetDataType())) {
        // A null number starts at 0 whatever the Delta; 5 with a Delta of -1 gives 4.
        const Extended value = stepped->IsNull() ? 0 : Extended(stepped->GetAsFloat()) + Delta;
        // A value the field refuses, such as one out of its range, leaves the field as it was
        // instead of showing an error on each step.
        try {
            WriteCellData(text, Variant(double(value)), false);
        } catch (const EDatabaseError&) {
        }
    }
}

// Walks the lookup list by one record, wrapping at either end, and writes
// the key of the record reached.
void TAxisBarQz::StepLookupValue(TField* Field, const String& Text, bool Forward)
{
    TDataSet* list = Field->GetLookupDataSet();
    if (!list)
        return;
    TDataSet* dataSet = Field->GetDataSet();
    const Variant keys = dataSet->GetFieldValues(Field->GetKeyFields());
    bool nullKey = VarIsNull(keys);
    // Locate also moves the lookup dataset to the current key, which is the starting point for the
    // step. A key it cannot find is treated like a null one.
    if (!nullKey && !list->Locate(Field->GetLookupKeyFields(), keys, {}))
        nullKey = true;
    // Without a starting record both directions begin at the first record.
    if (nullKey) {
        list->First();
    } else if (Forward) {
        // Eof turns true only when Next finds no further record. On the last of three records Next
        // sets it, and First then takes the list to record one; the backward branch mirrors this
        // with Bof.
        if (list->GetEof())
            list->First();
        else if (list->Next(), list->GetEof())
            list->First();
    } else {
        if (list->GetBof())
            list->Last();
        else if (list->Prior(), list->GetBof())
            list->Last();
    }
    WriteCellData(Text, list->GetFieldValues(Field->GetLookupKeyFields()), false);
}
