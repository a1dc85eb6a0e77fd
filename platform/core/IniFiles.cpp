/*
 * Reads and writes settings files of "[Section]" headers and "Ident=Value" lines. TIniSections
 * holds the parsed text as an ordered list of sections, each with its lines, and does the
 * searching and editing. TCustomIniFile converts numbers, dates and binary data to and from text
 * through ReadString and WriteString, which the file classes supply. TMemIniFile parses the file
 * once and saves only on UpdateFile, while TIniFile parses it anew for each call and saves after
 * each change. TQuotedIniFile adds quoting and escaping on top of TIniFile.
 */
#include "IniFiles.h"

#include "ClassesStreams.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

bool SameName(const String& a, const String& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

// The index of the line "Ident=..." in Lines, or -1.
qsizetype FindKey(const QStringList& lines, const String& ident)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The first "=" ends the name, so a value may contain more of them. Lines without "="
        // never match, and of duplicate names the first is found.
        const qsizetype separator = lines[i].indexOf(u'=');
        if (separator >= 0 && SameName(lines[i].left(separator), ident))
            return i;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// TIniSections

void TIniSections::SetStrings(TStrings* List)
{
    Clear();
    // Sections by case-folded name, so that reading stays linear.
    QHash<String, size_t> sections;
    TSection* current = nullptr;
    for (Integer i = 0; i < List->GetCount(); ++i) {
        // Blank lines and comments are not kept, so a later save writes the file without them.
        const String line = Trim(List->GetStrings(i));
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // "[ Main ]" gives the name "Main".
            const String name = Trim(line.mid(1, line.size() - 2));
            const String key = name.toCaseFolded();
            // A repeated header, in whatever case, continues the first section of that name and
            // keeps its first spelling: the lines under "[A]" and a later "[a]" end up together.
            if (!sections.contains(key)) {
                sections.insert(key, FSections.size());
                FSections.push_back(TSection{name, {}});
            }
            // Adding a section may move the others in memory, so the pointer is taken again after
            // every header. It stays good until the next one because only headers add sections.
            current = &FSections[sections.value(key)];
        } else if (current) {
            // Lines before the first header belong to no section and are dropped. Blanks around
            // the first "=" go: "Path = a = b" is stored as "Path=a = b". FindKey relies on this,
            // as it compares names without trimming.
            const qsizetype separator = line.indexOf(u'=');
            current->Lines << (separator < 0 ? line : Trim(line.left(separator)) + u'=' + Trim(line.mid(separator + 1)));
        }
    }
}

void TIniSections::GetStrings(TStrings* List) const
{
    // Appends to List without clearing it, unlike the Read... methods below. The empty line after
    // each section is skipped when the text is parsed again.
    List->BeginUpdate();
    for (const TSection& section : FSections) {
        List->Add(u'[' + section.Name + u']');
        for (const String& line : section.Lines)
            List->Add(line);
        List->Add(String());
    }
    List->EndUpdate();
}

QByteArray TIniSections::ReadFile(const String& FileName)
{
    // A file that does not exist reads as empty, so settings can start without one and the first
    // save creates it.
    if (!FileExists(FileName))
        return QByteArray();
    // The size is checked before a buffer of that size is allocated.
    if (QFileInfo(FileName).size() > MaxIniFileSize)
        throw EReadError(QStringLiteral("Settings file too large (over %1 bytes): %2").arg(MaxIniFileSize).arg(FileName));
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    QByteArray bytes(file.GetSize(), Qt::Uninitialized);
    // Read may deliver fewer bytes than asked, or a negative count on failure. Cutting to what
    // arrived keeps uninitialized bytes out of the result.
    bytes.truncate(std::max(file.Read(bytes.data(), Integer(bytes.size())), 0));
    return bytes;
}

void TIniSections::LoadFromBytes(const QByteArray& Bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
    // Writing left the position at the end, and the list loads from the current position.
    stream.SetPosition(0);
    TStringList lines;
    lines.LoadFromStream(&stream);
    SetStrings(&lines);
}

void TIniSections::LoadFromFile(const String& FileName) { LoadFromBytes(ReadFile(FileName)); }

void TIniSections::SaveToFile(const String& FileName) const
{
    TStringList lines;
    GetStrings(&lines);
    lines.SaveToFile(FileName);
}

bool TIniSections::SectionExists(const String& Section) const { return FindSection(Section) != nullptr; }

bool TIniSections::ValueExists(const String& Section, const String& Ident) const
{
    const TSection* section = FindSection(Section);
    return section && FindKey(section->Lines, Ident) >= 0;
}

String TIniSections::ReadString(const String& Section, const String& Ident, const String& Default) const
{
    const TSection* section = FindSection(Section);
    const qsizetype index = section ? FindKey(section->Lines, Ident) : -1;
    // Default stands in only for a missing section or key. A line "Ident=" has a value, the empty
    // text, and that is what is returned.
    if (index < 0)
        return Default;
    const String& line = section->Lines[index];
    return line.mid(line.indexOf(u'=') + 1);
}

void TIniSections::WriteString(const String& Section, const String& Ident, const String& Value)
{
    // Creates the section when needed. An existing key is replaced where it stands, so the order
    // of lines is kept, and it takes on the spelling of Ident given here. Value is stored
    // untrimmed, but blanks around it are lost once the text is saved and parsed again.
    TSection& section = AddOrFindSection(Section);
    const String line = Ident + u'=' + Value;
    const qsizetype index = FindKey(section.Lines, Ident);
    if (index >= 0)
        section.Lines[index] = line;
    else
        section.Lines << line;
}

void TIniSections::AddSection(const String& Section) { AddOrFindSection(Section); }

void TIniSections::ReadSection(const String& Section, TStrings* Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    // An unknown section leaves the list empty. Lines without "=" have no name and are left out
    // here, though ReadSectionValues returns them.
    if (const TSection* section = FindSection(Section))
        for (const String& line : section->Lines)
            if (line.contains(u'='))
                Strings->Add(line.left(line.indexOf(u'=')));
    Strings->EndUpdate();
}

void TIniSections::ReadSections(TStrings* Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    for (const TSection& section : FSections)
        Strings->Add(section.Name);
    Strings->EndUpdate();
}

void TIniSections::ReadSectionValues(const String& Section, TStrings* Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    if (const TSection* section = FindSection(Section))
        for (const String& line : section->Lines)
            Strings->Add(line);
    Strings->EndUpdate();
}

bool TIniSections::EraseSection(const String& Section)
{
    // The answer tells whether anything was removed; TIniFile uses it to decide if the file must
    // be written.
    return std::erase_if(FSections, [&](const TSection& s) { return SameName(s.Name, Section); }) > 0;
}

bool TIniSections::DeleteKey(const String& Section, const String& Ident)
{
    TSection* section = FindSection(Section);
    const qsizetype index = section ? FindKey(section->Lines, Ident) : -1;
    if (index < 0)
        return false;
    // Removes the first line with that name and keeps the section, even when it is now empty.
    section->Lines.removeAt(index);
    return true;
}

const TIniSections::TSection* TIniSections::FindSection(const String& Section) const
{
    const auto it = std::find_if(FSections.begin(), FSections.end(), [&](const TSection& s) { return SameName(s.Name, Section); });
    return it == FSections.end() ? nullptr : &*it;
}

TIniSections::TSection* TIniSections::FindSection(const String& Section)
{
    // The cast only takes back the const added on this line, since the object itself is not const
    // here.
    return const_cast<TSection*>(std::as_const(*this).FindSection(Section));
}

TIniSections::TSection& TIniSections::AddOrFindSection(const String& Section)
{
    if (TSection* section = FindSection(Section))
        return *section;
    // The reference holds only until a section is added or erased, so callers use it at once.
    return FSections.emplace_back(TSection{Section, {}});
}

// ---------------------------------------------------------------------------
// TCustomIniFile

LongInt TCustomIniFile::ReadInteger(const String& Section, const String& Ident, LongInt Default)
{
    // A missing key and a text that is no number both end in Default.
    return StrToIntDef(ReadString(Section, Ident, String()), Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, LongInt Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default)
{
    // Any nonzero number counts as true, so "2" is true. A word such as "yes" is no number and
    // gives Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

Double TCustomIniFile::ReadFloat(const String& Section, const String& Name, Double Default)
{
    Extended value;
    // The value is uninitialized until the conversion succeeds, so it is used only then. The date
    // and time readers below follow the same pattern.
    return TryStrToFloat(ReadString(Section, Name, String()), value) ? Double(value) : Default;
}

void TCustomIniFile::WriteFloat(const String& Section, const String& Name, Double Value)
{
    WriteString(Section, Name, FloatToStr(Value));
}

TDateTime TCustomIniFile::ReadDate(const String& Section, const String& Name, TDateTime Default)
{
    TDateTime value;
    return TryStrToDate(ReadString(Section, Name, String()), value) ? value : Default;
}

void TCustomIniFile::WriteDate(const String& Section, const String& Name, TDateTime Value)
{
    // Stores the date alone; a time of day in Value does not come back from ReadDate.
    WriteString(Section, Name, DateToStr(Value));
}

TDateTime TCustomIniFile::ReadTime(const String& Section, const String& Name, TDateTime Default)
{
    TDateTime value;
    return TryStrToTime(ReadString(Section, Name, String()), value) ? value : Default;
}

void TCustomIniFile::WriteTime(const String& Section, const String& Name, TDateTime Value)
{
    WriteString(Section, Name, TimeToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(const String& Section, const String& Name, TDateTime Default)
{
    TDateTime value;
    return TryStrToDateTime(ReadString(Section, Name, String()), value) ? value : Default;
}

void TCustomIniFile::WriteDateTime(const String& Section, const String& Name, TDateTime Value)
{
    WriteString(Section, Name, DateTimeToStr(Value));
}

namespace {

bool IsHexDigit(Char c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Two digits make one byte, hence the even length. The empty text passes and stands for no bytes.
bool IsHexText(const String& text) { return text.size() % 2 == 0 && std::all_of(text.begin(), text.end(), IsHexDigit); }

} // namespace

Integer TCustomIniFile::ReadBinaryStream(const String& Section, const String& Name, TStream* Value)
{
    const String text = ReadString(Section, Name, String());
    // QByteArray::fromHex skips characters that are not hex digits, so damaged text would turn
    // into wrong bytes unnoticed. It is refused first, with the stream untouched and 0 returned.
    if (!IsHexText(text))
        return 0;
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    const Int64 start = Value->GetPosition();
    Value->WriteBuffer(bytes.constData(), Integer(bytes.size()));
    // The position goes back to where the data begins, so the caller can read it straight away.
    // "0AFF" writes two bytes, returns 2 and leaves the position in front of them.
    Value->SetPosition(start);
    return Integer(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const String& Section, const String& Name, TStream* Value)
{
    // Takes the bytes from the position to the end: size 10 and position 4 store 6 bytes as 12
    // digits. A position past the end counts as nothing left. The stream is left at the end of
    // what was read.
    QByteArray bytes(std::max<Int64>(Value->GetSize() - Value->GetPosition(), 0), Qt::Uninitialized);
    Value->ReadBuffer(bytes.data(), Integer(bytes.size()));
    WriteString(Section, Name, QString::fromLatin1(bytes.toHex().toUpper()));
}

// ---------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(const String& FileName) : TCustomIniFile(FileName) { FSections.LoadFromFile(FileName); }

String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default)
{
    return FSections.ReadString(Section, Ident, Default);
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value)
{
    FSections.WriteString(Section, Ident, Value);
}

void TMemIniFile::ReadSection(const String& Section, TStrings* Strings) { FSections.ReadSection(Section, Strings); }

void TMemIniFile::ReadSections(TStrings* Strings) { FSections.ReadSections(Strings); }

void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings)
{
    FSections.ReadSectionValues(Section, Strings);
}

void TMemIniFile::EraseSection(const String& Section) { FSections.EraseSection(Section); }

void TMemIniFile::DeleteKey(const String& Section, const String& Ident) { FSections.DeleteKey(Section, Ident); }

bool TMemIniFile::SectionExists(const String& Section) { return FSections.SectionExists(Section); }

bool TMemIniFile::ValueExists(const String& Section, const String& Ident)
{
    return FSections.ValueExists(Section, Ident);
}

// Writes, erasures, Clear and SetStrings change only the sections in memory; this call puts them
// into the file, replacing its whole contents.
void TMemIniFile::UpdateFile() { FSections.SaveToFile(GetFileName()); }

void TMemIniFile::Clear() { FSections.Clear(); }

void TMemIniFile::GetStrings(TStrings* List) { FSections.GetStrings(List); }

void TMemIniFile::SetStrings(TStrings* List) { FSections.SetStrings(List); }

// ---------------------------------------------------------------------------
// TIniFile

TIniSections TIniFile::Load() const
{
    TIniSections sections;
    sections.LoadFromFile(GetFileName());
    return sections;
}

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default)
{
    return Load().ReadString(Section, Ident, Default);
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value)
{
    // Changes a private copy and writes it back whole; the change is in the file when the call
    // returns.
    TIniSections sections = Load();
    sections.WriteString(Section, Ident, Value);
    sections.SaveToFile(GetFileName());
}

void TIniFile::ReadSection(const String& Section, TStrings* Strings) { Load().ReadSection(Section, Strings); }

void TIniFile::ReadSections(TStrings* Strings) { Load().ReadSections(Strings); }

void TIniFile::ReadSectionValues(const String& Section, TStrings* Strings)
{
    Load().ReadSectionValues(Section, Strings);
}

void TIniFile::EraseSection(const String& Section)
{
    TIniSections sections = Load();
    // Saving only after a real change leaves the file alone otherwise, and does not create one
    // just because a section was to be erased. DeleteKey does the same.
    if (sections.EraseSection(Section))
        sections.SaveToFile(GetFileName());
}

void TIniFile::DeleteKey(const String& Section, const String& Ident)
{
    TIniSections sections = Load();
    if (sections.DeleteKey(Section, Ident))
        sections.SaveToFile(GetFileName());
}

bool TIniFile::SectionExists(const String& Section) { return Load().SectionExists(Section); }

bool TIniFile::ValueExists(const String& Section, const String& Ident) { return Load().ValueExists(Section, Ident); }

// ---------------------------------------------------------------------------
// Quoted values and TQuotedIniFile

String QuotedIniValue(const String& Value)
{
    String quoted = QStringLiteral("\"");
    for (const Char c : Value) {
        switch (c.unicode()) {
        case u'"': quoted += QStringLiteral("\\\""); break;
        case u'\\': quoted += QStringLiteral("\\\\"); break;
        case u'\n': quoted += QStringLiteral("\\n"); break;
        case u'\r': quoted += QStringLiteral("\\r"); break;
        default: quoted += c;
        }
    }
    return quoted + u'"';
}

String UnquotedIniValue(const String& Stored)
{
    // Text without both quotes is returned as it stands, so values written without quoting can
    // still be read. The length test matters for a single quote character, which both starts and
    // ends with one.
    if (Stored.size() < 2 || !Stored.startsWith(u'"') || !Stored.endsWith(u'"'))
        return Stored;
    String value;
    for (qsizetype i = 1; i < Stored.size() - 1; ++i) {
        Char c = Stored[i];
        // A backslash right before the closing quote has nothing to escape and is kept as a
        // character.
        if (c == u'\\' && i + 1 < Stored.size() - 1) {
            c = Stored[++i];
            // Any character other than n and r stands for itself, which covers the escaped quote
            // and backslash. Skipping both characters of a pair matters: two backslashes and an n
            // give one backslash and an n, not a line feed.
            c = c == u'n' ? Char(u'\n') : c == u'r' ? Char(u'\r') : c;
        }
        value += c;
    }
    return value;
}

String TQuotedIniFile::ReadString(const String& Section, const String& Ident, const String& Default)
{
    const TIniSections sections = Load();
    // Asks whether the key exists first, so that Default is returned as given and never unquoted.
    // Both questions go to the same loaded copy.
    return sections.ValueExists(Section, Ident) ? UnquotedIniValue(sections.ReadString(Section, Ident, String()))
                                                : Default;
}

void TQuotedIniFile::WriteString(const String& Section, const String& Ident, const String& Value)
{
    // The typed writers pass through here as well, so WriteInteger with 5 stores the digit in
    // quotes, and ReadInteger gets it back without them.
    TIniFile::WriteString(Section, Ident, QuotedIniValue(Value));
}

void TQuotedIniFile::ReadSectionValues(const String& Section, TStrings* Strings)
{
    TIniFile::ReadSectionValues(Section, Strings);
    for (Integer i = 0; i < Strings->GetCount(); ++i) {
        const String line = Strings->GetStrings(i);
        const qsizetype separator = line.indexOf(u'=');
        // Only the part after the first "=" is unquoted. Without an "=" the separator is -1, so
        // the left part is empty and the whole line is treated as the value.
        Strings->SetStrings(i, line.left(separator + 1) + UnquotedIniValue(line.mid(separator + 1)));
    }
}
