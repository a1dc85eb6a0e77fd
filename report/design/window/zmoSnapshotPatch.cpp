// Taking a report from one undo snapshot's state to another's by remaking
// only the objects that differ.
#include "zmoSnapshotPatch.h"

#include "zmoClassPages.h"
#include "zmoClassRoot.h"
#include "zmoNameIndex.h"
#include "zmoXMLSerializer.h"

#include <QHash>
#include <QSet>

namespace {

// The writer puts the name first; a name with an escaped character is
// read as any attribute.
String NameOf(const TzmoXMLItem* Item)
{
    const QStringView text(Item->Text);
    const QStringView start = u"Name=\"";
    const qsizetype close = text.startsWith(start) ? text.indexOf(u'"', start.size()) : -1;
    const QStringView name = close < 0 ? QStringView() : text.mid(start.size(), close - start.size());
    return close < 0 || name.contains(u'&') ? Item->GetProp(QStringLiteral("Name")) : name.toString();
}

bool SameElement(const TzmoXMLItem* A, const TzmoXMLItem* B)
{
    return A->Name == B->Name && A->Text == B->Text && A->Value == B->Value;
}

bool SameTree(const TzmoXMLItem* A, const TzmoXMLItem* B)
{
    if (!SameElement(A, B) || A->Count() != B->Count())
        return false;
    for (Integer i = 0; i < A->Count(); ++i)
        if (!SameTree(A->Items(i), B->Items(i)))
            return false;
    return true;
}

bool InheritsFrom(const TzmoXMLItem* Item, TClass Base)
{
    TClass cls = GetClass(Item->Name);
    return cls && ClassInheritsFrom(cls, Base);
}

// The children's names in order.
QStringList ChildKeys(const TzmoXMLItem* Item)
{
    QStringList keys;
    for (Integer i = 0; i < Item->Count(); ++i)
        keys.append(NameOf(Item->Items(i)));
    return keys;
}

// Each name an element and its subtree hold, as written.
void CollectNames(const TzmoXMLItem* Item, QSet<String>& Names)
{
    Names.insert(NameOf(Item));
    for (Integer i = 0; i < Item->Count(); ++i)
        CollectNames(Item->Items(i), Names);
}

Integer CountItems(const TzmoXMLItem* Item)
{
    Integer count = 1;
    for (Integer i = 0; i < Item->Count(); ++i)
        count += CountItems(Item->Items(i));
    return count;
}

// A value's length and first character: most values are told apart from
// the names by these alone.
quint64 Signature(QStringView Value)
{
    return Value.isEmpty() ? 0 : quint64(Value.size()) << 16 | Value.front().unicode();
}

// The names sought in the attribute values, and their signatures.
struct TNames {
    QSet<String> Names;
    QSet<quint64> Signatures;
};

// Whether an attribute of Item or of its subtree, outside Skipped and the
// elements' own names, has one of Names as its value. A reference is
// written with the name of the object it holds.
bool NamesAny(const TzmoXMLItem* Item, const TNames& Names, const QSet<const TzmoXMLItem*>& Skipped)
{
    if (Skipped.contains(Item))
        return false;
    const QStringView text(Item->Text);
    qsizetype open = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'"')
            continue;
        if (open < 0) {
            open = i;
            continue;
        }
        const QStringView value = text.mid(open + 1, i - open - 1);
        const bool ownName = open == 5 && text.startsWith(u"Name=");
        open = -1;
        if (!ownName && Names.Signatures.contains(Signature(value)) && Names.Names.contains(value.toString()))
            return true;
    }
    for (Integer i = 0; i < Item->Count(); ++i)
        if (NamesAny(Item->Items(i), Names, Skipped))
            return true;
    return false;
}

TzmoComponent* ObjectOf(TzmoReport* Report, const TzmoXMLItem* Item)
{
    return Report->FindObject(NameOf(Item));
}

} // namespace

TzmoSnapshotPatch::TzmoSnapshotPatch(const TzmoXMLDocument& Current, const TzmoXMLDocument& Target)
    : FCurrent(Current), FTarget(Target)
{
    FApplicable = ComparePages(FCurrent.Root(), FTarget.Root()) && FewRemade();
}

// The report's element and its pages' are equal; the pages other than
// report pages are equal whole.
bool TzmoSnapshotPatch::ComparePages(TzmoXMLItem* Now, TzmoXMLItem* Target)
{
    if (!SameElement(Now, Target) || Now->Count() != Target->Count())
        return false;
    for (Integer i = 0; i < Now->Count(); ++i) {
        TzmoXMLItem* now = Now->Items(i);
        TzmoXMLItem* target = Target->Items(i);
        if (!SameElement(now, target))
            return false;
        const bool compared = InheritsFrom(target, TzmoReportPage::StaticClass()) ? CompareChildren(now, target)
                                                                                   : SameTree(now, target);
        if (!compared)
            return false;
    }
    return true;
}

// Children are matched by name: an equal element stays (its children
// compared in turn), another is remade.
bool TzmoSnapshotPatch::CompareChildren(TzmoXMLItem* Now, TzmoXMLItem* Target)
{
    if (Now->Count() == 0 && Target->Count() == 0)
        return true;
    const QStringList nowKeys = ChildKeys(Now);
    const QStringList targetKeys = ChildKeys(Target);
    QHash<String, Integer> nowAt;
    for (Integer i = 0; i < nowKeys.size(); ++i)
        nowAt.insert(nowKeys[i], i);
    if (nowAt.size() != nowKeys.size() || QSet<String>(targetKeys.begin(), targetKeys.end()).size() != targetKeys.size() ||
        nowAt.contains(String()) || targetKeys.contains(String()))
        return false;
    std::vector<bool> kept(nowKeys.size(), false);
    // The kept children keep their stacking while they come in the same
    // order in both.
    Integer lastKept = -1;
    bool restacked = false;
    bool made = false;
    for (Integer i = 0; i < Target->Count(); ++i) {
        TzmoXMLItem* target = Target->Items(i);
        const Integer at = nowAt.value(targetKeys[i], -1);
        if (at >= 0 && SameElement(Now->Items(at), target)) {
            kept[at] = true;
            restacked = restacked || at < lastKept;
            lastKept = at;
            if (!CompareChildren(Now->Items(at), target))
                return false;
            continue;
        }
        if (!Remakable(target))
            return false;
        FAdded.push_back(target);
        made = true;
    }
    for (Integer i = 0; i < Now->Count(); ++i) {
        if (kept[i])
            continue;
        if (!Remakable(Now->Items(i)))
            return false;
        FRemoved.push_back(Now->Items(i));
    }
    // The objects made come after the others.
    if (made || targetKeys != nowKeys)
        FReordered.push_back(Target);
    if (restacked)
        FRestacked.push_back(Target);
    return true;
}

// Bands and views alone are remade: other objects may be held by the
// designer or the dictionary.
bool TzmoSnapshotPatch::Remakable(const TzmoXMLItem* Item)
{
    return InheritsFrom(Item, TzmoReportComponent::StaticClass());
}

// Remaking pays while it leaves most objects be; no object kept may name
// one remade.
bool TzmoSnapshotPatch::FewRemade() const
{
    TNames remade;
    for (const std::vector<TzmoXMLItem*>* items : {&FAdded, &FRemoved})
        for (const TzmoXMLItem* item : *items)
            CollectNames(item, remade.Names);
    if (remade.Names.isEmpty())
        return true;
    if (2 * remade.Names.size() > CountItems(FTarget.Root()))
        return false;
    for (const String& name : std::as_const(remade.Names))
        remade.Signatures.insert(Signature(name));
    const QSet<const TzmoXMLItem*> added(FAdded.begin(), FAdded.end());
    return !NamesAny(FTarget.Root(), remade, added);
}

std::vector<TzmoComponent*> TzmoSnapshotPatch::Apply(TzmoReport* Report, TzmoItemTextCache* TextCache)
{
    const TzmoNameIndexScope index(Report);
    for (const TzmoXMLItem* item : FRemoved)
        delete ObjectOf(Report, item);
    std::vector<TzmoChildItem> children;
    for (TzmoXMLItem* item : FAdded)
        children.push_back({ObjectOf(Report, item->Parent()), item});
    TzmoXMLSerializer serializer(nullptr);
    serializer.Root = Report;
    serializer.TextCache = TextCache;
    std::vector<TzmoComponent*> changed = serializer.ReadChildren(children);
    for (const TzmoXMLItem* parent : FReordered) {
        std::vector<TzmoComponent*> order;
        for (Integer i = 0; i < parent->Count(); ++i)
            order.push_back(ObjectOf(Report, parent->Items(i)));
        ObjectOf(Report, parent)->SetObjectOrder(order);
    }
    for (const TzmoXMLItem* parent : FRestacked)
        changed.push_back(ObjectOf(Report, parent));
    return changed;
}
