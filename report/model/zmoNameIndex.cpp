/*
 * Finds components by name, ignoring case, through a hash keyed by lower-case name instead of a
 * walk over the tree. Each entry counts the objects bearing its name and points to one only while
 * that object is known to be the sole bearer; otherwise a lookup falls back to walking the scope.
 * The index follows the tree only through Add, Remove and Renamed, so changes must be reported to
 * it.
 */
#include "zmoNameIndex.h"

namespace {

// The number a name ends in, and the name before it; -1 without one.
Integer TrailingNumber(const String& Name, String& Stem)
{
    // Only ASCII digits count: "memo12" gives stem "memo" and 12, while a name without digits, or
    // with a number too large for toInt, gives -1.
    qsizetype digits = Name.size();
    while (digits > 0 && Name[digits - 1].isDigit() && Name[digits - 1].unicode() < 128)
        --digits;
    Stem = Name.left(digits);
    bool ok = false;
    const Integer number = Name.mid(digits).toInt(&ok);
    return ok ? number : -1;
}

} // namespace

TzmoComponent* zmoFindByWalking(const TzmoComponent* Scope, const String& Name)
{
    for (TzmoComponent* c : Scope->AllObjects())
        if (SameText(c->GetName(), Name))
            return c;
    return nullptr;
}

TzmoNameIndex::TzmoNameIndex(const TzmoComponent* Root) : FRoot(Root) { Add(Root); }

TzmoComponent* TzmoNameIndex::Find(const TzmoComponent* Scope, const String& Name) const
{
    const auto found = FNames.constFind(LowerCase(Name));
    if (found == FNames.constEnd())
        return nullptr;
    if (!found->Object)
        return zmoFindByWalking(Scope, Name);
    // The walk starts at the parent, so an object is not found within itself as Scope.
    for (const TzmoComponent* p = found->Object->Parent(); p; p = p->Parent())
        if (p == Scope)
            return found->Object;
    return nullptr;
}

void TzmoNameIndex::Add(const TzmoComponent* Object)
{
    if (Object != FRoot)
        AddName(const_cast<TzmoComponent*>(Object));
    for (TzmoComponent* c : Object->AllObjects())
        AddName(c);
}

void TzmoNameIndex::Remove(const TzmoComponent* Object)
{
    RemoveName(Object, Object->GetName());
    for (const TzmoComponent* c : Object->AllObjects())
        RemoveName(c, c->GetName());
}

// Call this once Object bears its new name, since AddName reads the current one.
void TzmoNameIndex::Renamed(TzmoComponent* Object, const String& OldName)
{
    RemoveName(Object, OldName);
    AddName(Object);
}

// Reserved must hold lower-case names, as the probes are lower case.
String TzmoNameIndex::UniqueName(const String& Stem, const QSet<String>& Reserved)
{
    const String stem = LowerCase(Stem);
    Integer number = FFreeFrom.value(stem, 1);
    while (FNames.contains(stem + QString::number(number)) || Reserved.contains(stem + QString::number(number)))
        ++number;
    // The number itself is stored, not its successor, because the name is not in use until it is
    // added.
    FFreeFrom.insert(stem, number);
    return Stem + QString::number(number);
}

void TzmoNameIndex::AddName(TzmoComponent* Object)
{
    if (Object->GetName().isEmpty())
        return;
    TEntry& entry = FNames[LowerCase(Object->GetName())];
    entry.Object = entry.Count == 0 ? Object : nullptr;
    ++entry.Count;
}

void TzmoNameIndex::RemoveName(const TzmoComponent* Object, const String& Name)
{
    if (Name.isEmpty())
        return;
    const String key = LowerCase(Name);
    const auto found = FNames.find(key);
    if (found == FNames.end())
        return;
    // With two bearers Object is already null and stays so when one leaves, so Find keeps walking
    // for the survivor.
    if (--found->Count == 0)
        FNames.erase(found);
    else if (found->Object == Object)
        found->Object = nullptr;
    // The number is free again.
    String stem;
    const Integer number = TrailingNumber(key, stem);
    const auto freeFrom = FFreeFrom.find(stem);
    // With the search starting at 5, removing "memo3" moves it back to 3.
    if (number >= 1 && freeFrom != FFreeFrom.end() && number < *freeFrom)
        *freeFrom = number;
}

// ---------------------------------------------------------------------------

TzmoNameIndexScope::TzmoNameIndexScope(TzmoReport* Report)
{
    // A nested scope leaves the outer index in place and owns none.
    if (!Report || Report->NameIndex)
        return;
    FReport = Report;
    FIndex = std::make_unique<TzmoNameIndex>(Report);
    Report->NameIndex = FIndex.get();
}

TzmoNameIndexScope::~TzmoNameIndexScope()
{
    if (!FIndex)
        return;
    TzmoReport* report = FReport.Get();
    if (report && report->NameIndex == FIndex.get())
        report->NameIndex = nullptr;
}
