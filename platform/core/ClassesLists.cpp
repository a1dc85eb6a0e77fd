/*
 * Keeps ordered lists of raw pointers, of optionally owned objects and of text lines with an
 * object beside each line. The pointer lists report items entering and leaving through Notify, and
 * TObjectList frees deleted objects there. TStrings builds text, comma text, Name=Value access,
 * file and component streaming on a few storage methods that TStringList implements over a vector.
 * Loading a file runs from LoadFromFile through LoadFromStream, DecodeText and SetText down to
 * AddObject. Changes are bracketed by BeginUpdate and EndUpdate, which share one counter and must
 * be paired.
 */
#include "ClassesLists.h"

#include "ClassesFiler.h"

#include "Cleanup.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <numeric>

namespace {

String IndexErrorText(Integer index) { return QStringLiteral("List index out of bounds (%1)").arg(index); }

} // namespace

// ---------------------------------------------------------------------------
// TList

Integer TList::Add(Pointer Item)
{
    FList.push_back(Item);
    if (Item)
        Notify(Item, lnAdded);
    return GetCount() - 1;
}

void TList::Insert(Integer Index, Pointer Item)
{
    // Index equal to the count is let through because it means append; CheckIndex alone would
    // refuse it.
    if (Index != GetCount())
        CheckIndex(Index);
    FList.insert(FList.begin() + Index, Item);
    if (Item)
        Notify(Item, lnAdded);
}

void TList::Delete(Integer Index)
{
    CheckIndex(Index);
    const Pointer item = FList[Index];
    // The item leaves the vector before Notify runs, so a descendant that frees it there does so
    // when this slot no longer refers to it.
    FList.erase(FList.begin() + Index);
    if (item)
        Notify(item, lnDeleted);
}

Integer TList::Remove(Pointer Item)
{
    const Integer index = IndexOf(Item);
    if (index >= 0)
        Delete(index);
    return index;
}

Pointer TList::Extract(Pointer Item)
{
    const Integer index = IndexOf(Item);
    if (index < 0)
        return nullptr;
    // Erases directly instead of calling Delete, so that Notify gets lnExtracted and an owning
    // TObjectList leaves the object alive for the caller.
    FList.erase(FList.begin() + index);
    Notify(Item, lnExtracted);
    return Item;
}

Integer TList::IndexOf(Pointer Item) const
{
    const auto it = std::find(FList.begin(), FList.end(), Item);
    return it == FList.end() ? -1 : Integer(it - FList.begin());
}

void TList::Clear()
{
    // One item at a time from the end, so a descendant that frees items
    // never sees a list that still holds a freed one.
    while (!FList.empty())
        Delete(GetCount() - 1);
}

void TList::Exchange(Integer Index1, Integer Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FList[Index1], FList[Index2]);
}

// NewIndex is the position after the removal: with a, b, c, d, Move(0, 2) takes a out, leaving b,
// c, d, and inserts it at 2, giving b, c, a, d. No Notify is sent, since nothing enters or leaves
// the list.
void TList::Move(Integer CurIndex, Integer NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    const Pointer item = FList[CurIndex];
    FList.erase(FList.begin() + CurIndex);
    FList.insert(FList.begin() + NewIndex, item);
}

void TList::Sort(const TListSortCompare& Compare)
{
    // The sort is stable, so items that compare equal keep their relative order. Null items are
    // passed to Compare like the rest.
    std::stable_sort(FList.begin(), FList.end(), [&](Pointer a, Pointer b) { return Compare(a, b) < 0; });
}

Pointer TList::GetItems(Integer Index) const
{
    CheckIndex(Index);
    return FList[Index];
}

void TList::SetItems(Integer Index, Pointer Item)
{
    CheckIndex(Index);
    const Pointer old = FList[Index];
    // Storing the same pointer again must do nothing; otherwise an owning list would free the very
    // object it goes on holding.
    if (old == Item)
        return;
    FList[Index] = Item;
    if (old)
        Notify(old, lnDeleted);
    if (Item)
        Notify(Item, lnAdded);
}

void TList::Notify(Pointer, TListNotification) {}

void TList::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EListError(IndexErrorText(Index));
}

// ---------------------------------------------------------------------------
// TObjectList

TObjectList::~TObjectList() { Clear(); }

// Frees on lnDeleted alone, which Delete, Remove, Clear and a replacing SetItems all send. The
// destructor calls Clear itself because, once it has finished, virtual calls reach TList::Notify,
// which frees nothing.
void TObjectList::Notify(Pointer Item, TListNotification Action)
{
    if (FOwnsObjects && Action == lnDeleted)
        delete static_cast<TObject*>(Item);
}

// ---------------------------------------------------------------------------
// TStrings

void TStrings::SetStrings(Integer Index, const String& S)
{
    // The object is fetched first, because Delete discards it together with the line.
    TObject* const object = GetObjects(Index);
    BeginUpdate();
    Delete(Index);
    InsertObject(Index, S, object);
    EndUpdate();
}

TObject* TStrings::GetObjects(Integer) const { return nullptr; }

void TStrings::SetObjects(Integer, TObject*) {}

// Inserts the line and then attaches the object in a second step; the batch makes the two steps
// count as one change.
void TStrings::InsertObject(Integer Index, const String& S, TObject* AObject)
{
    BeginUpdate();
    Insert(Index, S);
    SetObjects(Index, AObject);
    EndUpdate();
}

Integer TStrings::AddObject(const String& S, TObject* AObject)
{
    const Integer index = GetCount();
    InsertObject(index, S, AObject);
    return index;
}

// Linear search through the virtual CompareStrings, so a descendant's rule on case applies here
// and in IndexOfName too.
Integer TStrings::IndexOf(const String& S) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (CompareStrings(GetStrings(i), S) == 0)
            return i;
    return -1;
}

Integer TStrings::IndexOfName(const String& Name) const
{
    for (Integer i = 0; i < GetCount(); ++i) {
        const String line = GetStrings(i);
        const qsizetype separator = line.indexOf(u'=');
        // A line without '=' has no name and is skipped, whereas "=x" has an empty name and
        // matches an empty Name.
        if (separator >= 0 && CompareStrings(line.left(separator), Name) == 0)
            return i;
    }
    return -1;
}

Integer TStrings::IndexOfObject(TObject* AObject) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetObjects(i) == AObject)
            return i;
    return -1;
}

void TStrings::Move(Integer CurIndex, Integer NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    const String line = GetStrings(CurIndex);
    TObject* const object = GetObjects(CurIndex);
    BeginUpdate();
    // The line and its object were read above because Delete drops both. NewIndex counts positions
    // in the list without the moved line.
    Delete(CurIndex);
    InsertObject(NewIndex, line, object);
    EndUpdate();
}

String TStrings::GetNames(Integer Index) const
{
    const String line = GetStrings(Index);
    const qsizetype separator = line.indexOf(u'=');
    return separator >= 0 ? line.left(separator) : String();
}

String TStrings::GetValues(const String& Name) const
{
    const Integer index = IndexOfName(Name);
    if (index < 0)
        return String();
    const String line = GetStrings(index);
    // Cuts at the first '=', so the line "a=b=c" yields "b=c" for the name a.
    return line.mid(line.indexOf(u'=') + 1);
}

void TStrings::SetValues(const String& Name, const String& Value)
{
    const Integer index = IndexOfName(Name);
    if (Value.isEmpty()) {
        if (index >= 0)
            Delete(index);
    } else if (index >= 0) {
        // Replacing through SetStrings keeps the object attached to the line. It also means that a
        // sorted TStringList raises its exception here, while adding a new name to one is allowed.
        SetStrings(index, Name + u'=' + Value);
    } else {
        Add(Name + u'=' + Value);
    }
}

String TStrings::GetText() const
{
    String result;
    for (Integer i = 0; i < GetCount(); ++i)
        result += GetStrings(i) + QStringLiteral("\r\n");
    return result;
}

// Each line ending closes one line, and text left after the last ending forms a final line.
// "a\r\nb" gives a and b; "a\n" gives just a, so the ending GetText puts after the last line adds
// no empty line when read back; "a\n\nb" keeps the empty line in the middle.
void TStrings::SetText(const String& Value)
{
    BeginUpdate();
    Clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < Value.size(); ++i) {
        const Char c = Value[i];
        if (c != u'\r' && c != u'\n')
            continue;
        Add(Value.mid(start, i - start));
        // CR LF is one ending: the LF is stepped over here, or it would close an extra empty line.
        if (c == u'\r' && i + 1 < Value.size() && Value[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < Value.size())
        Add(Value.mid(start));
    EndUpdate();
}

namespace {

constexpr Char commaDelimiter = u',';
constexpr Char commaQuote = u'"';

// Control characters such as tab, CR and LF count as blanks along with the space. Quoting and
// parsing share this test, so a line that the parser would split is also one that gets quoted.
bool IsBlank(Char c) { return c.unicode() <= u' '; }

String QuoteItem(const String& s)
{
    String doubled = s;
    // Inner quotes are doubled before the outer pair is added, so a"b becomes "a""b".
    doubled.replace(commaQuote, QStringLiteral("\"\""));
    return commaQuote + doubled + commaQuote;
}

bool NeedsQuotes(const String& s)
{
    return std::any_of(s.begin(), s.end(), [](Char c) { return IsBlank(c) || c == commaQuote || c == commaDelimiter; });
}

} // namespace

String TStrings::GetCommaText() const
{
    // A single empty line would otherwise give empty text, the same as a list with no lines; the
    // pair of quotes keeps them apart.
    if (GetCount() == 1 && GetStrings(0).isEmpty())
        return QStringLiteral("\"\"");
    QStringList items;
    for (Integer i = 0; i < GetCount(); ++i) {
        const String line = GetStrings(i);
        items << (NeedsQuotes(line) ? QuoteItem(line) : line);
    }
    return items.join(commaDelimiter);
}

// Parses one item per pass, then skips blanks and at most one comma. For a,"b c", the passes add a
// and b c, and the comma at the end adds an empty third item. Two commas in a row give an empty
// item between them, because the unquoted branch then stops at once.
void TStrings::SetCommaText(const String& Value)
{
    BeginUpdate();
    Clear();
    const qsizetype n = Value.size();
    qsizetype p = 0;
    const auto skipBlanks = [&] {
        while (p < n && IsBlank(Value[p]))
            ++p;
    };
    skipBlanks();
    while (p < n) {
        if (Value[p] == commaQuote) {
            String rest = Value.mid(p);
            Add(AnsiExtractQuotedStr(rest, commaQuote));
            // What remains in rest is the unparsed tail, so its length gives the position just
            // after the quoted item.
            p = n - rest.size();
        } else {
            const qsizetype start = p;
            while (p < n && !IsBlank(Value[p]) && Value[p] != commaDelimiter)
                ++p;
            Add(Value.mid(start, p - start));
        }
        skipBlanks();
        if (p < n && Value[p] == commaDelimiter) {
            // A comma that ends the text closes one more, empty, item.
            if (p + 1 == n)
                Add(String());
            ++p;
            skipBlanks();
        }
    }
    EndUpdate();
}

void TStrings::BeginUpdate()
{
    // The state change is announced while the count is still zero; TStringList::Changing stays
    // silent at any other count, so raising the count first would lose OnChanging.
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    // The count drops before the state change is announced, so that TStringList::Changed sees zero
    // and fires OnChange. In nested batches just the outermost call gets that far.
    --FUpdateCount;
    if (FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::LoadFromFile(const String& FileName)
{
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

void TStrings::SaveToFile(const String& FileName)
{
    TFileStream file(FileName, fmCreate);
    SaveToStream(&file);
}

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");
const QByteArray utf16LeBom("\xFF\xFE");
const QByteArray utf16BeBom("\xFE\xFF");

// Picks the decoding by the leading byte order mark and strips the mark, so that it does not turn
// up as a character in the first line. Bytes without a known mark go to AnsiToString.
String DecodeText(const QByteArray& bytes)
{
    if (bytes.startsWith(utf8Bom))
        return QString::fromUtf8(bytes.mid(utf8Bom.size()));
    if (bytes.startsWith(utf16LeBom))
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(utf16LeBom.size()));
    if (bytes.startsWith(utf16BeBom))
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(utf16BeBom.size()));
    return AnsiToString(bytes);
}

QByteArray EncodeText(const String& text)
{
    // The mark is what lets DecodeText recognise UTF-8 on the next load; without it the bytes
    // would be taken for ANSI text.
    return IsAnsiEncodable(text) ? StringToAnsi(text) : utf8Bom + text.toUtf8();
}

} // namespace

void TStrings::LoadFromStream(TStream* Stream)
{
    // The buffer covers what lies between the position and the end of the stream, and zero bytes
    // when the position is already past the end.
    QByteArray bytes(std::max<Int64>(Stream->GetSize() - Stream->GetPosition(), 0), Qt::Uninitialized);
    // A failed read can return -1, which is treated as no data. Truncating to the count read drops
    // the uninitialized rest of the buffer.
    bytes.truncate(std::max(Stream->Read(bytes.data(), Integer(bytes.size())), 0));
    SetText(DecodeText(bytes));
}

void TStrings::SaveToStream(TStream* Stream)
{
    const QByteArray bytes = EncodeText(GetText());
    Stream->WriteBuffer(bytes.constData(), Integer(bytes.size()));
}

void TStrings::SetUpdateState(bool) {}

Integer TStrings::CompareStrings(const String& S1, const String& S2) const { return AnsiCompareText(S1, S2); }

// ---------------------------------------------------------------------------
// TStringList

String TStringList::GetStrings(Integer Index) const
{
    CheckIndex(Index);
    return FList[Index].FString;
}

// Changes the text in place, so the object stays with it. Refused on a sorted list, where new text
// could break the order Find depends on.
void TStringList::SetStrings(Integer Index, const String& S)
{
    CheckNotSorted();
    CheckIndex(Index);
    Changing();
    FList[Index].FString = S;
    Changed();
}

TObject* TStringList::GetObjects(Integer Index) const
{
    CheckIndex(Index);
    return FList[Index].FObject;
}

// Allowed on a sorted list, since objects play no part in the order.
void TStringList::SetObjects(Integer Index, TObject* AObject)
{
    CheckIndex(Index);
    Changing();
    FList[Index].FObject = AObject;
    Changed();
}

void TStringList::Insert(Integer Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(Integer Index, const String& S, TObject* AObject)
{
    // The checks come before Changing, so a refused insertion fires no event and leaves the list
    // as it was.
    CheckNotSorted();
    if (Index != GetCount())
        CheckIndex(Index);
    Changing();
    FList.insert(FList.begin() + Index, TStringItem{S, AObject});
    Changed();
}

void TStringList::Delete(Integer Index)
{
    CheckIndex(Index);
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TStringList::Clear()
{
    // Clearing an empty list fires no events.
    if (FList.empty())
        return;
    Changing();
    FList.clear();
    Changed();
}

Integer TStringList::AddObject(const String& S, TObject* AObject)
{
    // An unsorted list appends at this index and does not look at FDuplicates. On a sorted list
    // Find overwrites it with the first equal line or the place to insert.
    Integer index = GetCount();
    if (FSorted && Find(S, index)) {
        // The ignored line's AObject is dropped as well: the existing line keeps its own object,
        // and no event fires.
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            throw EStringListError(QStringLiteral("String list does not allow duplicates"));
    }
    Changing();
    FList.insert(FList.begin() + index, TStringItem{S, AObject});
    Changed();
    return index;
}

Integer TStringList::IndexOf(const String& S) const
{
    if (!FSorted)
        return TStrings::IndexOf(S);
    Integer index;
    return Find(S, index) ? index : -1;
}

void TStringList::Move(Integer CurIndex, Integer NewIndex)
{
    // Checked before anything changes, so a refused move loses no line.
    CheckNotSorted();
    if (CurIndex == NewIndex)
        return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    Changing();
    const TStringItem item = FList[CurIndex];
    FList.erase(FList.begin() + CurIndex);
    FList.insert(FList.begin() + NewIndex, item);
    Changed();
}

// Relies on the lines being ordered by CompareStrings; after a CustomSort with another order the
// result means nothing. With lines a and c, looking for b gives false and index 1, and looking for
// d gives false and index 2, the count.
bool TStringList::Find(const String& S, Integer& Index) const
{
    const auto it = std::lower_bound(FList.begin(), FList.end(), S, [this](const TStringItem& item, const String& s) {
        return CompareStrings(item.FString, s) < 0;
    });
    Index = Integer(it - FList.begin());
    return it != FList.end() && CompareStrings(it->FString, S) == 0;
}

// Does nothing while FSorted is set, because AddObject already keeps the lines in order.
void TStringList::Sort()
{
    if (!FSorted)
        SortItems(CompareLines);
}

void TStringList::CustomSort(const TStringListSortCompare& Compare)
{
    if (!FSorted)
        SortItems(Compare);
}

void TStringList::SetSorted(bool Value)
{
    if (Value == FSorted)
        return;
    // Has to run before FSorted is set, since Sort returns at once on a sorted list. Equal lines
    // already present are kept, whatever FDuplicates says.
    if (Value)
        Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (Value == FCaseSensitive)
        return;
    FCaseSensitive = Value;
    // The comparison has just changed, so a sorted list must be reordered to match or Find could
    // miss lines. SortItems is called directly because Sort would do nothing here.
    if (FSorted)
        SortItems(CompareLines);
}

void TStringList::SetUpdateState(bool Updating)
{
    if (Updating)
        Changing();
    else
        Changed();
}

Integer TStringList::CompareStrings(const String& S1, const String& S2) const
{
    return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

void TStringList::Changing()
{
    // Silent inside a batch; the outermost BeginUpdate and EndUpdate reach this pair of methods
    // through SetUpdateState.
    if (GetUpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::Changed()
{
    if (GetUpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TStringList::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EStringListError(IndexErrorText(Index));
}

void TStringList::CheckNotSorted() const
{
    if (FSorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
}

Integer TStringList::CompareLines(TStringList* List, Integer Index1, Integer Index2)
{
    return List->CompareStrings(List->FList[Index1].FString, List->FList[Index2].FString);
}

// Sorts a list of indexes and then builds the new order from it: lines c, a, b give the indexes 1,
// 2, 0 and so a, b, c. Equal lines keep their relative order. If Compare throws, the list is still
// untouched and no event has fired.
void TStringList::SortItems(const TStringListSortCompare& Compare)
{
    if (FList.size() < 2)
        return;
    // Orders the indexes first, so Compare sees the list unchanged.
    std::vector<Integer> order(FList.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](Integer a, Integer b) { return Compare(this, a, b) < 0; });
    std::vector<TStringItem> sorted;
    sorted.reserve(FList.size());
    for (Integer i : order)
        sorted.push_back(FList[i]);
    Changing();
    FList = std::move(sorted);
    Changed();
}

void TStrings::Assign(TPersistent* Source)
{
    // The cast yields null for a null Source as well as for another type, and both are left to
    // TPersistent::Assign.
    auto* source = dynamic_cast<TStrings*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    BeginUpdate();
    RunThen(
        [&] {
            Clear();
            for (Integer i = 0; i < source->GetCount(); ++i)
                AddObject(source->GetStrings(i), source->GetObjects(i));
        },
        [&] { EndUpdate(); });
}

bool TStrings::Equals(const TStrings* Strings) const
{
    if (Strings->GetCount() != GetCount())
        return false;
    // Compares the exact text, not through CompareStrings, so lines that differ just in case make
    // the lists unequal even where searches ignore case.
    for (Integer i = 0; i < GetCount(); ++i)
        if (Strings->GetStrings(i) != GetStrings(i))
            return false;
    return true;
}

void TStrings::DefineProperties(TFiler* Filer)
{
    TPersistent::DefineProperties(Filer);
    auto* ancestor = dynamic_cast<TStrings*>(Filer->GetAncestor());
    // An empty list whose ancestor has lines still counts as having data: the empty list gets
    // written, and reading it back clears the inherited lines.
    const bool hasData = ancestor ? !Equals(ancestor) : GetCount() > 0;
    Filer->DefineProperty(
        QStringLiteral("Strings"),
        [this](TReader* Reader) {
            BeginUpdate();
            RunThen(
                [&] {
                    // The stored lines replace what the list holds instead of being added to it.
                    // They pass through Add, so a sorted list places them by its own order.
                    Clear();
                    Reader->ReadListBegin();
                    while (!Reader->EndOfList())
                        Add(Reader->ReadString());
                    Reader->ReadListEnd();
                },
                [&] { EndUpdate(); });
        },
        [this](TWriter* Writer) {
            Writer->WriteListBegin();
            for (Integer i = 0; i < GetCount(); ++i)
                Writer->WriteString(GetStrings(i));
            Writer->WriteListEnd();
        },
        hasData);
}
