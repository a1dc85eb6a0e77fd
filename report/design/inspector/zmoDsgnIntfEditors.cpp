// The property editors of the inspector.
#include "zmoDsgnIntf.h"

#include "Controls.h"
#include "Dialogs.h"
#include "Forms.h"
#include "zmoClassRoot.h"
#include "zmoRes.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// The base

TzmoPropertyEditor::TzmoPropertyEditor() : Values(std::make_unique<TStringList>()) {}

TzmoPropertyEditor::~TzmoPropertyEditor() = default;

// EditorClass has to descend from TzmoPropertyEditor, as the cast is unchecked. The new editor
// serves no object yet: AddComponent or AddComponents has to follow before a name, type or value
// is read, since those take the front of Components and PropList.
std::unique_ptr<TzmoPropertyEditor> TzmoPropertyEditor::Create(TClass EditorClass, TzmoCustomDesigner* ADesigner)
{
    std::unique_ptr<TzmoPropertyEditor> editor(static_cast<TzmoPropertyEditor*>(CreateInstance(EditorClass)));
    editor->Designer = ADesigner;
    return editor;
}

bool TzmoPropertyEditor::Edit()
{
    // The base GetValues leaves the list empty, so an editor that does not override it ends here
    // with False.
    GetValues();
    const Integer count = Values->GetCount();
    if (count == 0)
        return false;
    // With False and True in the list, False at 0 moves to 1, and True, being last, wraps to 0.
    // Text that is not in the list gives -1 and also starts at 0.
    const Integer current = Values->IndexOf(GetValue());
    SetValue(Values->GetStrings(current < 0 || current == count - 1 ? 0 : current + 1));
    return true;
}

TzmoPropertyAttributes TzmoPropertyEditor::GetAttributes() { return {attrMultiSelect}; }

String TzmoPropertyEditor::GetName() { return GetPropInfo()->Name; }

// Overrides call this first and then add their texts. The sort flag has to be set by then, so that
// each added text goes to its sorted place.
void TzmoPropertyEditor::GetValues()
{
    Values->Clear();
    Values->SetSorted(GetAttributes().Contains(attrSortList));
}

void TzmoPropertyEditor::OnDrawLBItem(TCanvas* Canvas, Integer Index, const TRect& ARect)
{
    Canvas->FillRect(ARect);
    // The indent leaves a square at the left for a sample of the value: with an ItemHeight of 16
    // the text starts 20 pixels in. The grey pen set afterwards is for the outline an override
    // draws there.
    Canvas->TextOut(ARect.Left + ItemHeight + 4, ARect.Top + 1, Values->GetStrings(Index));
    Canvas->GetPen()->SetColor(clGray);
}

void TzmoPropertyEditor::OnDrawItem(TCanvas* Canvas, const TRect& ARect)
{
    Canvas->TextOut(ARect.Left + ItemHeight - 2, ARect.Top, GetValue());
    Canvas->GetPen()->SetColor(clGray);
}

TzmoComponent* TzmoPropertyEditor::GetReportComponent() const { return dynamic_cast<TzmoComponent*>(GetComponent()); }

Int64 TzmoPropertyEditor::GetOrdValue() const { return GetInt64Prop(GetComponent(), GetPropInfo()); }
Extended TzmoPropertyEditor::GetFloatValue() const { return GetFloatProp(GetComponent(), GetPropInfo()); }
TObject* TzmoPropertyEditor::GetObjectValue() const { return GetObjectProp(GetComponent(), GetPropInfo()); }

// A property of another kind reads as empty text instead of being passed to GetStrProp.
String TzmoPropertyEditor::GetStrValue() const
{
    return IsStringKind(GetPropInfo()->PropType->Kind) ? GetStrProp(GetComponent(), GetPropInfo()) : String();
}

// Entry i of PropList belongs to entry i of Components. Each object is written through its own
// record, as the selected objects may be of different classes, and one whose property has no
// setter is passed over.
template <class Write>
void TzmoPropertyEditor::ForEachWritable(Write write)
{
    for (std::size_t i = 0; i < Components.size(); ++i)
        if (PropList[i]->SetProc)
            write(Components[i], PropList[i]);
}

void TzmoPropertyEditor::SetOrdValue(Int64 Value)
{
    ForEachWritable([&](TObject* object, PPropInfo info) { SetInt64Prop(object, info, Value); });
}

void TzmoPropertyEditor::SetFloatValue(Extended Value)
{
    ForEachWritable([&](TObject* object, PPropInfo info) { SetFloatProp(object, info, Value); });
}

void TzmoPropertyEditor::SetStrValue(const String& Value)
{
    ForEachWritable([&](TObject* object, PPropInfo info) { SetStrProp(object, info, Value); });
}

void TzmoPropertyEditor::SetObjectValue(TObject* Value)
{
    ForEachWritable([&](TObject* object, PPropInfo info) { SetObjectProp(object, info, Value); });
}

void TzmoPropertyEditor::AddComponent(TObject* Component, PPropInfo PropInfo)
{
    Components.push_back(Component);
    PropList.push_back(PropInfo);
}

// Both vectors need the same length, or the pairing by index that the writes rely on is lost.
void TzmoPropertyEditor::AddComponents(const std::vector<TObject*>& Objects, const std::vector<PPropInfo>& PropInfos)
{
    Components.insert(Components.end(), Objects.begin(), Objects.end());
    PropList.insert(PropList.end(), PropInfos.begin(), PropInfos.end());
}

bool TzmoPropertyEditor::RunDialog(const std::function<bool()>& Dialog)
{
    // These references are taken before the dialog opens and live on the stack, so they can still
    // be asked once the editor itself is gone. They turn null when their object is freed.
    const TObjectRef<TzmoPropertyEditor> self(this);
    const std::vector<TObjectRef<TObject>> objects(Components.begin(), Components.end());
    const bool answered = Dialog();
    // This test has to come before any use of a member, since the lists below belong to the
    // editor.
    if (!self)
        return false;
    std::vector<TObject*> components;
    std::vector<PPropInfo> properties;
    // Objects and records are kept in step: if the second of three was freed, the first and third
    // stay with records 0 and 2. This is done after a cancelled dialog too, so that no dead
    // pointer is left in Components.
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (TObject* object = objects[i]) {
            components.push_back(object);
            properties.push_back(PropList[i]);
        }
    Components.swap(components);
    PropList.swap(properties);
    return answered && !Components.empty();
}

void TzmoPropertyEditor::InvalidValue() { throw Exception(zmoResources()->Get(QStringLiteral("prInvProp"))); }

// ---------------------------------------------------------------------------
// Numbers, characters, strings

String TzmoIntegerProperty::GetValue() { return IntToStr(GetOrdValue()); }

void TzmoIntegerProperty::SetValue(const String& Value)
{
    // The text is read completely before anything is written, so text that is no number leaves all
    // the objects as they were.
    Integer number = 0;
    if (!TryStrToInt(Value.trimmed(), number))
        InvalidValue();
    SetOrdValue(number);
}

String TzmoCharProperty::GetValue()
{
    const Int64 code = GetOrdValue();
    // Control characters and the space cannot be seen in the cell, so codes up to 32 are shown as
    // numbers: 13 gives "#13", 32 gives "#32", 65 gives "A".
    return code < 33 ? QStringLiteral("#%1").arg(code) : String(QChar(char16_t(code)));
}

void TzmoCharProperty::SetValue(const String& Value)
{
    if (Value.isEmpty())
        return SetOrdValue(0);
    // A single character stands for itself, so "7" stores 55, the code of the digit, and "#"
    // stores 35. Only longer text is read as "#" and a decimal code, which may not exceed one
    // UTF-16 unit.
    if (Value.size() == 1)
        return SetOrdValue(Value.at(0).unicode());
    bool ok = false;
    const uint code = Value.mid(1).toUInt(&ok);
    if (!Value.startsWith(u'#') || !ok || code > 0xFFFF)
        InvalidValue();
    SetOrdValue(code);
}

String TzmoFloatProperty::GetValue() { return FloatToStr(GetFloatValue()); }

void TzmoFloatProperty::SetValue(const String& Value) { SetFloatValue(ReadNumber(Value)); }

Extended TzmoFloatProperty::ReadNumber(const String& Text)
{
    // Only a conversion error is turned into the inspector's own message; other exceptions pass
    // through. No return is needed after the catch because InvalidValue never returns.
    try {
        return zmoStrToFloat(Text.trimmed());
    } catch (const EConvertError&) {
        InvalidValue();
    }
}

namespace {

// What a component may be named: letters A-Z and a-z, digits and "_", not
// starting with a digit.
bool IsComponentName(const String& Name)
{
    // The ranges are spelled out because QChar's own letter and digit tests also accept other
    // scripts. "_1" passes, "1a" does not.
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto allowed = [&](QChar c) { return digit(c) || c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    return !Name.isEmpty() && !digit(Name.front()) && std::all_of(Name.begin(), Name.end(), allowed);
}

} // namespace

void TzmoNameProperty::SetValue(const String& Value)
{
    // The text is not trimmed, so a name with a blank before or after it is refused. Only the
    // spelling is tested here.
    if (!IsComponentName(Value))
        InvalidValue();
    SetStrValue(Value);
}

// ---------------------------------------------------------------------------
// Enumerations and sets

TzmoPropertyAttributes TzmoEnumProperty::GetAttributes() { return {attrValueList, attrSortList, attrMultiSelect}; }

String TzmoEnumProperty::GetValue() { return GetEnumName(GetPropInfo()->PropType, Integer(GetOrdValue())); }

void TzmoEnumProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    for (const String& name : GetPropInfo()->PropType->ElementNames)
        Values->Add(name);
}

void TzmoEnumProperty::SetValue(const String& Value)
{
    // The value comes from the name, not from the position in the list, which is sorted and so
    // need not follow the ordinals.
    const Integer ordinal = GetEnumValue(GetPropInfo()->PropType, Value);
    if (ordinal < 0)
        InvalidValue();
    SetOrdValue(ordinal);
}

// The text is for display only, and typed text would reach the base SetValue, which does nothing.
// Single elements are changed through TzmoSetElementProperty.
TzmoPropertyAttributes TzmoSetProperty::GetAttributes()
{
    return {attrMultiSelect, attrSubProperties, attrReadOnly};
}

String TzmoSetProperty::GetValue() { return SetToString(GetPropInfo(), Integer(GetOrdValue()), true); }

TzmoPropertyAttributes TzmoSetElementProperty::GetAttributes()
{
    return {attrValueList, attrSortList, attrMultiSelect};
}

// PropInfo describes the whole set, so the base would give the set's name; the element's name
// comes from the set's component type. An Element outside the list gives an empty name.
String TzmoSetElementProperty::GetName() { return GetPropInfo()->PropType->CompType->ElementNames.value(Element); }

String TzmoSetElementProperty::GetValue()
{
    return GetOrdValue() & (Int64(1) << Element) ? QStringLiteral("True") : QStringLiteral("False");
}

void TzmoSetElementProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    Values->Add(QStringLiteral("False"));
    Values->Add(QStringLiteral("True"));
}

void TzmoSetElementProperty::SetValue(const String& Value)
{
    // The one is widened before the shift, so that elements from 31 on also get their own bit.
    // With a value of 5, True for element 1 stores 7 and False for element 2 stores 1.
    const Int64 bit = Int64(1) << Element;
    if (SameText(Value, QStringLiteral("True")))
        SetOrdValue(GetOrdValue() | bit);
    else if (SameText(Value, QStringLiteral("False")))
        SetOrdValue(GetOrdValue() & ~bit);
    else
        InvalidValue();
}

// ---------------------------------------------------------------------------
// Objects

TzmoPropertyAttributes TzmoClassProperty::GetAttributes()
{
    return {attrMultiSelect, attrSubProperties, attrReadOnly};
}

String TzmoClassProperty::GetValue() { return u'(' + GetPropInfo()->PropType->Name + u')'; }

TzmoPropertyAttributes TzmoComponentProperty::GetAttributes()
{
    return {attrValueList, attrSortList, attrMultiSelect};
}

String TzmoComponentProperty::GetValue()
{
    // An unset reference shows as empty text, and SetValue takes empty text as nil, so the two
    // agree.
    auto* object = dynamic_cast<TComponent*>(GetObjectValue());
    return object ? object->GetName() : String();
}

void TzmoComponentProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    TzmoComponent* selected = GetReportComponent();
    if (!selected)
        return;
    // A TzmoReportComponent is offered the objects of its page, any other object those below
    // itself. Without a page the list stays empty, and Edit then changes nothing.
    TzmoComponent* base = dynamic_cast<TzmoReportComponent*>(selected) ? selected->Page() : selected;
    if (!base)
        return;
    const TClass wanted = GetPropInfo()->PropType->ClassRef;
    // Only objects the property's declared class can hold are listed, and the selected object is
    // left out.
    for (TzmoComponent* object : base->AllObjects())
        if (object != selected && object->InheritsFrom(wanted))
            Values->Add(object->GetName());
}

void TzmoComponentProperty::SetValue(const String& Value)
{
    if (Value.isEmpty())
        return SetObjectValue(nullptr);
    // The name is looked up in the whole report, so an object on another page can be typed in
    // although the list does not offer it. The class is tested again because typed text has not
    // passed through the list's filter.
    TzmoComponent* selected = GetReportComponent();
    TzmoReport* report = selected ? selected->Report() : nullptr;
    TzmoComponent* object = report ? report->FindObject(Value) : nullptr;
    if (!object || !object->InheritsFrom(GetPropInfo()->PropType->ClassRef))
        InvalidValue();
    SetObjectValue(object);
}

// ---------------------------------------------------------------------------
// Colours and fonts

TzmoPropertyAttributes TzmoColorProperty::GetAttributes() { return {attrValueList, attrMultiSelect, attrOwnerDraw}; }

String TzmoColorProperty::GetValue()
{
    String ident;
    const Integer color = Integer(GetOrdValue());
    return ColorToIdent(color, ident) ? ident : IntToStr(color);
}

void TzmoColorProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    GetColorValues([this](const String& name) { Values->Add(name); });
}

void TzmoColorProperty::SetValue(const String& Value)
{
    Integer color = 0;
    // Names are tried first, then plain numbers, which are the two forms GetValue shows. StrToInt
    // raises on anything else before SetOrdValue is called.
    SetOrdValue(IdentToColor(Value, color) ? color : StrToInt(Value));
}

bool TzmoColorProperty::Edit()
{
    TColorDialog dialog(nullptr);
    dialog.SetColor(TColor(GetOrdValue()));
    // False can mean that this editor was freed while the dialog ran, so no member may be touched
    // on that path.
    if (!RunDialog([&] { return dialog.Execute(); }))
        return false;
    SetOrdValue(dialog.GetColor());
    return true;
}

void TzmoColorProperty::OnDrawLBItem(TCanvas* Canvas, Integer Index, const TRect& ARect)
{
    // The base goes first: it fills the row with the brush the caller set, and the brush takes the
    // sample's colour only after that.
    TzmoPropertyEditor::OnDrawLBItem(Canvas, Index, ARect);
    Integer color = clBlack;
    IdentToColor(Values->GetStrings(Index), color);
    const Integer height = ARect.Bottom - ARect.Top;
    Canvas->GetBrush()->SetColor(color);
    // The sample is a square 2 pixels inside the row: a row 16 high at the origin gives a box from
    // 2,2 to 14,14. It stays left of the text as long as the row is about ItemHeight high.
    Canvas->Rectangle(ARect.Left + 2, ARect.Top + 2, ARect.Left + height - 2, ARect.Bottom - 2);
}

void TzmoColorProperty::OnDrawItem(TCanvas* Canvas, const TRect& ARect)
{
    TzmoPropertyEditor::OnDrawItem(Canvas, ARect);
    const Integer height = ARect.Bottom - ARect.Top;
    Canvas->GetBrush()->SetColor(TColor(GetOrdValue()));
    // In a cell 16 high at the origin this runs from 0,1 to 11,12, again a square.
    Canvas->Rectangle(ARect.Left, ARect.Top + 1, ARect.Left + height - 5, ARect.Bottom - 4);
}

TzmoPropertyAttributes TzmoFontProperty::GetAttributes()
{
    // The text cannot be typed, but the font can still be changed through the dialog or through
    // its own properties below.
    return {attrDialog, attrMultiSelect, attrSubProperties, attrReadOnly};
}

bool TzmoFontProperty::Edit()
{
    TFontDialog dialog(nullptr);
    if (auto* font = dynamic_cast<TFont*>(GetObjectValue()))
        dialog.SetFont(font);
    // The user has to pick an installed font, and the list covers both screen and printer fonts.
    dialog.SetOptions(dialog.GetOptions().Include(fdForceFontExist));
    dialog.SetDevice(fdBoth);
    if (!RunDialog([&] { return dialog.Execute(); }))
        return false;
    // The font belongs to the dialog and goes with it on return, so the property's setter has to
    // copy its contents and not keep the pointer.
    SetObjectValue(dialog.GetFont());
    return true;
}

TzmoPropertyAttributes TzmoFontNameProperty::GetAttributes()
{
    return {attrValueList, attrSortList, attrMultiSelect};
}

void TzmoFontNameProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    for (const String& name : Screen->Fonts())
        Values->Add(name);
}

TzmoPropertyAttributes TzmoFontCharsetProperty::GetAttributes()
{
    return {attrValueList, attrSortList, attrMultiSelect};
}

String TzmoFontCharsetProperty::GetValue()
{
    String ident;
    const Integer charset = Integer(GetOrdValue());
    // A charset without a name is shown as its number, which SetValue reads back.
    return CharsetToIdent(charset, ident) ? ident : IntToStr(charset);
}

void TzmoFontCharsetProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    GetCharsetValues([this](const String& name) { Values->Add(name); });
}

void TzmoFontCharsetProperty::SetValue(const String& Value)
{
    Integer charset = 0;
    SetOrdValue(IdentToCharset(Value, charset) ? charset : StrToInt(Value));
}

// ---------------------------------------------------------------------------
// Modal results, short cuts, cursors

namespace {

// The position in this table is the stored value, from mrNone at 0 to mrYesToAll at 10, so a name
// may not be moved or put in between.
const char* const ModalResultNames[] = {"mrNone", "mrOk",  "mrCancel", "mrAbort",   "mrRetry",   "mrIgnore",
                                        "mrYes",  "mrNo", "mrAll",    "mrNoToAll", "mrYesToAll"};
constexpr Integer ModalResultCount = Integer(std::size(ModalResultNames));

// Every short cut the inspector offers, after "(None)".
std::vector<TShortCut> OfferedShortCuts()
{
    std::vector<TShortCut> list;
    // A letter's character code is also its virtual key code, and the modifier bits lie above the
    // key, so an OR joins the two. The groups make 108 short cuts: 26, 26, 48, 3, 3 and 2.
    for (Word key = 'A'; key <= 'Z'; ++key)
        list.push_back(Word(scCtrl) | key);
    for (Word key = 'A'; key <= 'Z'; ++key)
        list.push_back(Word(scCtrl | scAlt) | key);
    for (Word modifiers : {Word(0), Word(scCtrl), Word(scShift), Word(scShift | scCtrl)})
        for (Word key = VK_F1; key <= VK_F12; ++key)
            list.push_back(modifiers | key);
    for (Word modifiers : {Word(0), Word(scShift), Word(scCtrl)})
        list.push_back(modifiers | Word(VK_INSERT));
    for (Word modifiers : {Word(0), Word(scShift), Word(scCtrl)})
        list.push_back(modifiers | Word(VK_DELETE));
    list.push_back(Word(scAlt) | Word(VK_BACK));
    list.push_back(Word(scShift | scAlt) | Word(VK_BACK));
    return list;
}

} // namespace

TzmoPropertyAttributes TzmoModalResultProperty::GetAttributes() { return {attrValueList, attrMultiSelect}; }

String TzmoModalResultProperty::GetValue()
{
    const Int64 value = GetOrdValue();
    // The range test guards the table: a value such as 11 or -1 has no name and is shown as a
    // number.
    return value >= 0 && value < ModalResultCount ? QString::fromLatin1(ModalResultNames[value]) : IntToStr(value);
}

void TzmoModalResultProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    for (const char* name : ModalResultNames)
        Values->Add(QString::fromLatin1(name));
}

void TzmoModalResultProperty::SetValue(const String& Value)
{
    // Empty text means 0, which is mrNone. Text that matches no name is read as a number, so
    // results beyond the table can be entered too.
    const String text = Value.isEmpty() ? QStringLiteral("0") : Value;
    for (Integer i = 0; i < ModalResultCount; ++i)
        if (SameText(text, QLatin1String(ModalResultNames[i])))
            return SetOrdValue(i);
    SetOrdValue(StrToInt(text));
}

// No sorting is asked for, so the "(None)" text stays at the top and the short cuts keep their
// groups.
TzmoPropertyAttributes TzmoShortCutProperty::GetAttributes() { return {attrValueList, attrMultiSelect}; }

String TzmoShortCutProperty::GetValue()
{
    const TShortCut shortCut = TShortCut(GetOrdValue());
    return shortCut == 0 ? NoShortCutText() : ShortCutToText(shortCut);
}

void TzmoShortCutProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    Values->Add(NoShortCutText());
    for (TShortCut shortCut : OfferedShortCuts())
        Values->Add(ShortCutToText(shortCut));
}

void TzmoShortCutProperty::SetValue(const String& Value)
{
    // Both empty text and the text GetValue shows for 0 clear the short cut.
    SetOrdValue(Value.isEmpty() || SameText(Value, NoShortCutText()) ? 0 : TextToShortCut(Value));
}

TzmoPropertyAttributes TzmoCursorProperty::GetAttributes()
{
    return {attrValueList, attrSortList, attrMultiSelect};
}

String TzmoCursorProperty::GetValue()
{
    String ident;
    const Integer cursor = Integer(GetOrdValue());
    return CursorToIdent(cursor, ident) ? ident : IntToStr(cursor);
}

void TzmoCursorProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    GetCursorValues([this](const String& name) { Values->Add(name); });
}

void TzmoCursorProperty::SetValue(const String& Value)
{
    Integer cursor = 0;
    // A cursor without a name can be given by its number, including a negative one.
    SetOrdValue(IdentToCursor(Value, cursor) ? cursor : StrToInt(Value));
}

// ---------------------------------------------------------------------------
// Dates and times

namespace {

// Zero counts as not set and shows as empty text, which the SetValue methods below turn back into
// 0. For a time this includes midnight, whose value is 0.
template <class Format>
String DateText(TzmoPropertyEditor* Editor, Format format)
{
    const TDateTime value = Editor->GetFloatValue();
    return value == 0 ? String() : format(value);
}

} // namespace

String TzmoDateTimeProperty::GetValue() { return DateText(this, [](TDateTime v) { return DateTimeToStr(v); }); }
// The text is converted before the first write, so a conversion that raises leaves the property
// alone.
void TzmoDateTimeProperty::SetValue(const String& Value) { SetFloatValue(Value.isEmpty() ? 0 : StrToDateTime(Value)); }

String TzmoDateProperty::GetValue() { return DateText(this, [](TDateTime v) { return DateToStr(v); }); }
// StrToDate gives whole days, so writing through this editor drops a time of day the value had:
// 45000.75 becomes 45000 when its date is entered again.
void TzmoDateProperty::SetValue(const String& Value) { SetFloatValue(Value.isEmpty() ? 0 : StrToDate(Value)); }

String TzmoTimeProperty::GetValue() { return DateText(this, [](TDateTime v) { return TimeToStr(v); }); }
// StrToTime gives only the fraction of a day, 0.75 for 18:00, and this replaces the whole value,
// including a date it held.
void TzmoTimeProperty::SetValue(const String& Value) { SetFloatValue(Value.isEmpty() ? 0 : StrToTime(Value)); }
