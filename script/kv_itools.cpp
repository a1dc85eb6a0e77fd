/*
 * Holds the registry of script languages and the byte limit on script values, with the conversions
 * and additions that apply it. Registration and lookup share one list searched without regard to
 * case, so registering a name again replaces its grammar. The string and array checks work out
 * their bounds from the limit at each call, so a new limit counts from the next check.
 */
#include "kv_itools.h"

#include "kv_iconst.h"

#include "Math.h"

#include <QList>

namespace {

struct TLanguageEntry {
    String Name;
    String Grammar;
};

// Filled by the languages' registration at start-up, read afterwards.
QList<TLanguageEntry>& Languages()
{
    // Built on the first call, so registration also works from another file's static
    // initialisation.
    static QList<TLanguageEntry> languages;
    return languages;
}

// The pointer leads into the list itself and is for immediate use: a later append may move the
// entries.
TLanguageEntry* FindLanguage(const String& name)
{
    for (TLanguageEntry& entry : Languages())
        if (entry.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

} // namespace

void kvRegisterLanguage(const String& Name, const String& Grammar)
{
    if (TLanguageEntry* entry = FindLanguage(Name))
        *entry = {Name, Grammar};
    else
        Languages().append({Name, Grammar});
}

String kvGetLanguage(const String& Name)
{
    if (const TLanguageEntry* entry = FindLanguage(Name))
        return entry->Grammar;
    throw Exception(Format(SLangNotFound, {Name}));
}

void kvGetLanguageList(TStrings* List)
{
    List->Clear();
    // A name with "@" is only left out here; kvGetLanguage still finds it.
    for (const TLanguageEntry& entry : Languages())
        if (!entry.Name.startsWith(u'@'))
            List->Add(entry.Name);
}

// ---------------------------------------------------------------------------
// Checked conversions and value sizes.

namespace {

bool IsReal(const Variant& Value)
{
    const TVarType type = VarType(Value);
    return type == varSingle || type == varDouble || type == varDate;
}

Int64 MaxValueSize = Int64(256) << 20;

} // namespace

Int64 kvToInt64(const Variant& Value)
{
    return IsReal(Value) ? Round(Value.AsDouble()) : Value.AsInt64();
}

Integer kvToInteger(const Variant& Value)
{
    if (!IsReal(Value))
        return Value.AsInteger();
    // The range is tested after rounding: 2147483647.4 becomes 2147483647 and passes, 2147483647.5
    // becomes 2147483648 and raises.
    const Int64 value = Round(Value.AsDouble());
    if (value < INT32_MIN || value > INT32_MAX)
        throw EInvalidOp();
    return Integer(value);
}

Int64 kvMaxValueSize()
{
    return MaxValueSize;
}

void kvSetMaxValueSize(Int64 Bytes)
{
    MaxValueSize = Bytes;
}

qsizetype kvMaxStringLength()
{
    return qsizetype(MaxValueSize / Int64(sizeof(QChar)));
}

void kvCheckStringSize(Int64 Chars)
{
    if (Chars > kvMaxStringLength())
        throw EOutOfMemory();
}

void kvCheckArraySize(double Elements)
{
    // Compared as doubles, so an element count beyond the Int64 range is refused instead of
    // wrapping.
    if (Elements > double(MaxValueSize) / double(sizeof(Variant)))
        throw EOutOfMemory();
}

Variant kvAdd(const Variant& Left, const Variant& Right)
{
    const auto isText = [](const Variant& Value) { return Value.VType() == varString || Value.VType() == varOleStr; };
    // Any other pair, a text and a number included, is left to the Variant operator.
    if (isText(Left) && isText(Right))
        return Variant(kvConcat(Left.AsString(), Right.AsString()));
    return Left + Right;
}

String kvConcat(const String& Left, const String& Right)
{
    kvCheckStringSize(Int64(Left.size()) + Right.size());
    return Left + Right;
}
