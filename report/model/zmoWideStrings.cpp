/*
 * Keeps a memo's lines in one vector of string and number pairs and moves them between that
 * vector, a single text, other list classes, streams and component storage. Loading from a file or
 * stream decodes the bytes into one String and hands it to SetText, which cuts it into lines;
 * saving joins the lines with GetText and writes the result as 16-bit units. Reads outside the
 * list give an empty result, while SetStrings, Insert and Delete raise an exception for an index
 * they do not accept. FList is the only state, so a line and its number cannot get out of step.
 */
#include "zmoWideStrings.h"

#include "ClassesFiler.h"

namespace {

constexpr char16_t LineSeparator = 0x2028;

bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar(LineSeparator);
}

} // namespace

void TWideStrings::OutOfBounds()
{
    throw Exception(QStringLiteral("Wide String Out of Bounds"));
}

String TWideStrings::GetStrings(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        return String();
    return FList[Index].S;
}

void TWideStrings::SetStrings(Integer Index, const String& S)
{
    // With three lines, index 2 replaces the last one, index 3 appends and index 4 raises.
    // Replacing leaves the entry's Value as it was.
    if (Index == GetCount())
        Add(S);
    else if (Index >= 0 && Index < GetCount())
        FList[Index].S = S;
    else
        OutOfBounds();
}

Integer TWideStrings::GetObjects(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        return 0;
    return FList[Index].Value;
}

void TWideStrings::SetObjects(Integer Index, Integer Value)
{
    if (Index >= 0 && Index < GetCount())
        FList[Index].Value = Value;
}

Integer TWideStrings::AddObject(const String& S, Integer Value)
{
    FList.push_back(TEntry{S, Value});
    return GetCount() - 1;
}

void TWideStrings::Insert(Integer Index, const String& S)
{
    if (Index < 0 || Index > GetCount())
        OutOfBounds();
    FList.insert(FList.begin() + Index, TEntry{S, 0});
}

void TWideStrings::Delete(Integer Index)
{
    if (Index < 0 || Index >= GetCount())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}));
    FList.erase(FList.begin() + Index);
}

Integer TWideStrings::IndexOf(const String& S) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (FList[i].S == S)
            return i;
    return -1;
}

String TWideStrings::GetText() const
{
    String text;
    if (FList.empty())
        return text;
    qsizetype size = 0;
    for (const TEntry& entry : FList)
        size += entry.S.size() + 2;
    text.reserve(size);
    for (const TEntry& entry : FList) {
        text += entry.S;
        text += u"\r\n";
    }
    return text;
}

// Each pass takes the characters up to a break and then skips at most one CR, one LF and one
// U+2028, in that order. So "a CR LF b" gives two lines, "a LF LF b" gives three with an empty one
// in the middle, and a break at the very end starts no further line.
void TWideStrings::SetText(const String& Value)
{
    Clear();
    qsizetype pos = 0;
    while (pos < Value.size()) {
        const qsizetype start = pos;
        while (pos < Value.size() && !IsLineBreak(Value[pos]))
            ++pos;
        Add(Value.mid(start, pos - start));
        for (QChar skipped : {QChar(u'\r'), QChar(u'\n'), QChar(LineSeparator)})
            if (pos < Value.size() && Value[pos] == skipped)
                ++pos;
    }
}

void TWideStrings::Assign(TPersistent* Source)
{
    if (auto* wide = dynamic_cast<TWideStrings*>(Source)) {
        if (wide != this)
            FList = wide->FList;
        return;
    }
    if (auto* strings = dynamic_cast<TStrings*>(Source)) {
        Clear();
        // The numbers are object handles here; AssignTo turns them back into objects with
        // TryHandleToObject.
        for (Integer i = 0; i < strings->GetCount(); ++i)
            AddObject(strings->GetStrings(i), ObjectToHandle(strings->GetObjects(i)));
        return;
    }
    TPersistent::Assign(Source);
}

void TWideStrings::AssignTo(TPersistent* Dest) const
{
    if (auto* wide = dynamic_cast<TWideStrings*>(Dest)) {
        wide->FList = FList;
        return;
    }
    if (auto* strings = dynamic_cast<TStrings*>(Dest)) {
        // The update bracket lets whoever watches the target see one change instead of one for
        // each line.
        strings->BeginUpdate();
        strings->Clear();
        for (const TEntry& entry : FList)
            strings->AddObject(entry.S, TryHandleToObject(entry.Value));
        strings->EndUpdate();
        return;
    }
    TPersistent::AssignTo(Dest);
}

void TWideStrings::LoadFromStream(TStream* Stream)
{
    const Int64 left = Stream->GetSize() - Stream->GetPosition();
    // A position past the end would give a negative size; it counts as nothing to read.
    QByteArray bytes(qMax<Int64>(left, 0), '\0');
    Stream->ReadBuffer(bytes.data(), Integer(bytes.size()));
    if (bytes.size() > 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
        const qsizetype units = (bytes.size() - 2) / 2;
        String text(units, Qt::Uninitialized);
        // Each unit is put together from its low and its high byte, so the result does not depend
        // on the machine's byte order: 41 00 gives U+0041. An odd last byte was already left out
        // by the division above.
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(char16_t(uchar(bytes[2 + 2 * i]) | uchar(bytes[3 + 2 * i]) << 8));
        SetText(text);
    } else {
        SetText(AnsiToString(bytes));
    }
}

void TWideStrings::SaveToStream(TStream* Stream) const
{
    const String text = GetText();
    QByteArray bytes(text.size() * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        bytes[2 * i] = char(u & 0xFF);
        bytes[2 * i + 1] = char(u >> 8);
    }
    Stream->WriteBuffer(bytes.constData(), Integer(bytes.size()));
}

void TWideStrings::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TWideStrings::SaveToFile(const String& FileName) const
{
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

void TWideStrings::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    // Each element of a stored list becomes a line.
    auto readLines = [this](TReader* Reader, const std::function<String()>& ReadLine) {
        Clear();
        Reader->ReadListBegin();
        while (!Reader->EndOfList())
            Add(ReadLine());
        Reader->ReadListEnd();
    };
    Filer->DefineProperty(
        QStringLiteral("Strings"), [readLines](TReader* r) { readLines(r, [r] { return r->ReadString(); }); },
        nullptr, false);
    Filer->DefineProperty(
        QStringLiteral("UTF8"),
        [readLines](TReader* r) { readLines(r, [r] { return QString::fromUtf8(r->ReadLStringBytes()); }); },
        [this](TWriter* w) {
            // No count is stored: the list closes with an end mark, which EndOfList looks for when
            // reading.
            w->WriteListBegin();
            for (const TEntry& entry : FList)
                w->WriteLStringBytes(entry.S.toUtf8());
            w->WriteListEnd();
        },
        GetCount() > 0);
}

void zmoWideStringsInitialization()
{
    RegisterClass(TWideStrings::StaticClass());
}
