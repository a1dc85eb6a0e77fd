/*
 * Keeps registry keys and values in one ini file, where a section is named by the root key and the
 * key path, and values are quoted lines. TRegistry holds only the root, the current path and the
 * open and read-only flags; the data is loaded from the file for each operation. A change edits a
 * loaded copy of the sections and saves it whole. All objects share the last parsed file, guarded
 * by a mutex. TRegistryIniFile offers the ini interface on top, opening a section's key before it
 * works on the values.
 */
#include "Registry.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr Char keyDelimiter = u'\\';

String RootName(HKEY root)
{
    // Any root other than HKEY_LOCAL_MACHINE is stored under HKEY_CURRENT_USER.
    return root == HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER");
}

bool IsSameOrBelow(const String& section, const String& key)
{
    // The delimiter is added before the prefix test so that "App2" does not count as lying below
    // "App".
    return QString::compare(section, key, Qt::CaseInsensitive) == 0 ||
           section.startsWith(key + keyDelimiter, Qt::CaseInsensitive);
}

QStringList SectionNames(const TIniSections& sections)
{
    TStringList names;
    sections.ReadSections(&names);
    QStringList result;
    for (Integer i = 0; i < names.GetCount(); ++i)
        result << names.GetStrings(i);
    return result;
}

// The settings file as last read, parsed. Each value read or written loads
// the file, often several times (the designer reads dozens as it opens): a
// load that finds the same bytes takes their sections from here rather than
// decode and parse them again. Comparing the bytes keeps every load exact,
// whoever wrote the file and however soon after the last load.
struct TParsedFile {
    String FileName;
    QByteArray Bytes;
    TIniSections Sections;
};
TParsedFile LastParsed;
std::mutex LastParsedGuard;

// Whether the section's first line named Name (in any case, as a write
// finds it) reads Name=Value as it is: writing it would change nothing.
bool HoldsLine(const TIniSections& sections, const String& section, const String& name, const String& value)
{
    TStringList lines;
    sections.ReadSectionValues(section, &lines);
    for (Integer i = 0; i < lines.GetCount(); ++i) {
        const String& line = lines.GetStrings(i);
        const qsizetype separator = line.indexOf(u'=');
        // The name matches in any case, but the line must then match exactly. With "Color=1"
        // stored, writing 1 to "color" returns false, and the write goes ahead.
        if (separator >= 0 && QString::compare(line.left(separator), name, Qt::CaseInsensitive) == 0)
            return line == name + u'=' + value;
    }
    return false;
}

ERegistryException DataError(const char* text, const String& name)
{
    return ERegistryException(QString::fromLatin1(text).arg(name));
}

} // namespace

String RegistryFileName() { return UserConfigDir() + ProgramName() + QStringLiteral("-registry.ini"); }

TRegistry::TRegistry() : FFileName(RegistryFileName()) {}

void TRegistry::SetRootKey(HKEY Value)
{
    // The current path belongs to the old root, so the key is closed before the root changes.
    CloseKey();
    FRootKey = Value;
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate)
{
    const String path = ResolvePath(Key);
    TIniSections sections = Load();
    // A key also exists when only a key below it has a section, and then no section is added for
    // it.
    if (!KeyExistsIn(sections, path)) {
        if (!CanCreate)
            return false;
        sections.AddSection(SectionName(path));
        Save(sections);
    }
    // The state changes last, so a refused open or an exception from Save leaves the earlier key
    // open.
    FCurrentPath = path;
    FKeyOpen = true;
    FReadOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const String& Key)
{
    const String path = ResolvePath(Key);
    if (!KeyExistsIn(Load(), path))
        return false;
    // As in OpenKey, a missing key leaves the current one open. The read-only flag makes
    // DeleteValue and WriteData refuse.
    FCurrentPath = path;
    FKeyOpen = true;
    FReadOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    FKeyOpen = false;
    FReadOnly = false;
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const String& Key) { return KeyExistsIn(Load(), ResolvePath(Key)); }

bool TRegistry::DeleteKey(const String& Key)
{
    const String path = ResolvePath(Key);
    if (path.isEmpty())
        return false; // a root key is never deleted
    TIniSections sections = Load();
    const String key = SectionName(path);
    bool deleted = false;
    // The names are a separate list, so erasing sections does not disturb the loop. EraseSection
    // stands first in the "or" because it must run even after an earlier section was deleted.
    for (const String& section : SectionNames(sections))
        if (IsSameOrBelow(section, key))
            deleted = sections.EraseSection(section) || deleted;
    if (deleted)
        Save(sections);
    return deleted;
}

void TRegistry::GetKeyNames(TStrings* Strings)
{
    QStringList children;
    if (FKeyOpen) {
        const String prefix = CurrentSection() + keyDelimiter;
        for (const String& section : SectionNames(Load())) {
            if (!section.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            // Only the first part after the prefix is a direct child: below "Software", both
            // "Software\App\Main" and "Software\App\Recent" give "App", listed once.
            const String child = section.mid(prefix.size()).section(keyDelimiter, 0, 0);
            if (!child.isEmpty() && !children.contains(child, Qt::CaseInsensitive))
                children << child;
        }
    }
    // The names are gathered first, so an exception while loading leaves Strings as it was.
    Strings->BeginUpdate();
    Strings->Clear();
    for (const String& child : children)
        Strings->Add(child);
    Strings->EndUpdate();
}

bool TRegistry::ValueExists(const String& Name) { return FKeyOpen && Load().ValueExists(CurrentSection(), Name); }

bool TRegistry::DeleteValue(const String& Name)
{
    if (!FKeyOpen || FReadOnly)
        return false;
    TIniSections sections = Load();
    if (!sections.DeleteKey(CurrentSection(), Name))
        return false;
    Save(sections);
    return true;
}

void TRegistry::GetValueNames(TStrings* Strings)
{
    if (FKeyOpen)
        Load().ReadSection(CurrentSection(), Strings);
    else
        Strings->Clear();
}

String TRegistry::ReadString(const String& Name)
{
    // A missing value or a closed key gives an empty string here, while the reads that go through
    // ReadData raise.
    return FKeyOpen ? UnquotedIniValue(Load().ReadString(CurrentSection(), Name, String())) : String();
}

void TRegistry::WriteString(const String& Name, const String& Value) { WriteData(Name, Value); }

Integer TRegistry::ReadInteger(const String& Name)
{
    bool ok = false;
    // Text that is not a decimal number, or that lies outside the Integer range, raises rather
    // than giving 0.
    const Integer value = ReadData(Name).toInt(&ok);
    if (!ok)
        throw DataError("Invalid data type for '%1'", Name);
    return value;
}

void TRegistry::WriteInteger(const String& Name, Integer Value) { WriteData(Name, QString::number(Value)); }

bool TRegistry::ReadBool(const String& Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

// Floats are kept exactly and independently of the format settings.
Double TRegistry::ReadFloat(const String& Name)
{
    bool ok = false;
    const Double value = ReadData(Name).toDouble(&ok);
    if (!ok)
        throw DataError("Invalid data type for '%1'", Name);
    return value;
}

// Seventeen significant digits are enough for any Double to read back as the same value.
void TRegistry::WriteFloat(const String& Name, Double Value) { WriteData(Name, QString::number(Value, 'g', 17)); }

TDateTime TRegistry::ReadDateTime(const String& Name) { return ReadFloat(Name); }

void TRegistry::WriteDateTime(const String& Name, TDateTime Value) { WriteFloat(Name, Value); }

String TRegistry::ResolvePath(const String& Key) const
{
    // A leading backslash starts from the root key, otherwise the path continues the open key.
    // With "Software" open, "App\" gives "Software\App", "\App" gives "App", and an empty Key
    // gives "Software" itself.
    const bool relative = !Key.startsWith(keyDelimiter);
    String path = Key;
    while (path.startsWith(keyDelimiter))
        path.remove(0, 1);
    while (path.endsWith(keyDelimiter))
        path.chop(1);
    if (relative && FKeyOpen && !FCurrentPath.isEmpty())
        return path.isEmpty() ? FCurrentPath : FCurrentPath + keyDelimiter + path;
    return path;
}

String TRegistry::SectionName(const String& Path) const
{
    return Path.isEmpty() ? RootName(FRootKey) : RootName(FRootKey) + keyDelimiter + Path;
}

bool TRegistry::KeyExistsIn(const TIniSections& Sections, const String& Path) const
{
    // The root key exists even when the file is missing or empty.
    if (Path.isEmpty())
        return true;
    const String key = SectionName(Path);
    const QStringList names = SectionNames(Sections);
    return std::any_of(names.begin(), names.end(), [&](const String& section) { return IsSameOrBelow(section, key); });
}

TIniSections TRegistry::Load() const
{
    const QByteArray bytes = TIniSections::ReadFile(FFileName);
    const std::lock_guard lock(LastParsedGuard);
    // The name is compared as well as the bytes, since another file with equal contents must not
    // pass for this one.
    if (LastParsed.FileName != FFileName || LastParsed.Bytes != bytes) {
        TIniSections sections;
        sections.LoadFromBytes(bytes);
        LastParsed = TParsedFile{FFileName, bytes, std::move(sections)};
    }
    // The copy is made while the lock is still held, and callers may edit it without touching the
    // shared sections.
    return LastParsed.Sections;
}

void TRegistry::Save(const TIniSections& Sections) const
{
    // The first save may come before the settings folder exists. LastParsed is not updated here:
    // the next Load sees different bytes and parses them.
    ForceDirectories(ExtractFilePath(FFileName));
    Sections.SaveToFile(FFileName);
}

String TRegistry::ReadData(const String& Name)
{
    // The existence check and the read use the same loaded sections, so a change to the file
    // between them cannot make them disagree.
    const TIniSections sections = Load();
    if (!FKeyOpen || !sections.ValueExists(CurrentSection(), Name))
        throw DataError("Failed to get data for '%1'", Name);
    return UnquotedIniValue(sections.ReadString(CurrentSection(), Name, String()));
}

void TRegistry::WriteData(const String& Name, const String& Data)
{
    if (!FKeyOpen || FReadOnly)
        throw DataError("Failed to set data for '%1'", Name);
    // A value stored as it is written leaves the file as it is: settings
    // saved as a window closes are mostly the ones it read.
    TIniSections sections = Load();
    // The comparison needs the stored form, as the lines in the file hold quoted text.
    const String value = QuotedIniValue(Data);
    if (HoldsLine(sections, CurrentSection(), Name, value))
        return;
    sections.WriteString(CurrentSection(), Name, value);
    Save(sections);
}

// ---------------------------------------------------------------------------
// TRegistryIniFile

TRegistryIniFile::TRegistryIniFile(const String& Key) : TCustomIniFile(Key) {}

String TRegistryIniFile::SectionKey(const String& Section) const
{
    return GetFileName() + QStringLiteral("\\") + Section;
}

String TRegistryIniFile::ReadString(const String& Section, const String& Ident, const String& Default)
{
    // The value is checked first because TRegistry::ReadString would give an empty string, not
    // Default, for a missing one. A value stored empty is returned as empty. The read-only open
    // never creates the key.
    if (!FRegistry.OpenKeyReadOnly(SectionKey(Section)) || !FRegistry.ValueExists(Ident))
        return Default;
    return FRegistry.ReadString(Ident);
}

void TRegistryIniFile::WriteString(const String& Section, const String& Ident, const String& Value)
{
    // Unlike the reads, a write creates the section's key when it is missing.
    if (!FRegistry.OpenKey(SectionKey(Section), true))
        throw ERegistryException(Format(QStringLiteral("Failed to set data for '%s'"), {Ident}));
    FRegistry.WriteString(Ident, Value);
}

void TRegistryIniFile::ReadSection(const String& Section, TStrings* Strings)
{
    // Clearing first leaves an empty list when the key cannot be opened.
    Strings->Clear();
    if (FRegistry.OpenKeyReadOnly(SectionKey(Section)))
        FRegistry.GetValueNames(Strings);
}

void TRegistryIniFile::ReadSections(TStrings* Strings)
{
    Strings->Clear();
    if (FRegistry.OpenKeyReadOnly(GetFileName()))
        FRegistry.GetKeyNames(Strings);
}

void TRegistryIniFile::ReadSectionValues(const String& Section, TStrings* Strings)
{
    Strings->Clear();
    if (!FRegistry.OpenKeyReadOnly(SectionKey(Section)))
        return;
    TStringList names;
    FRegistry.GetValueNames(&names);
    // Each value is read through ReadString, so the lines carry plain text without the stored
    // quotes and escapes.
    for (Integer i = 0; i < names.GetCount(); ++i)
        Strings->Add(names.GetStrings(i) + QStringLiteral("=") + FRegistry.ReadString(names.GetStrings(i)));
}

void TRegistryIniFile::EraseSection(const String& Section)
{
    // Keys below the section's key are removed with it.
    FRegistry.DeleteKey(SectionKey(Section));
}

void TRegistryIniFile::DeleteKey(const String& Section, const String& Ident)
{
    // DeleteValue refuses on a read-only key, so this opens for writing, but without creating a
    // key just to delete from it.
    if (FRegistry.OpenKey(SectionKey(Section), false))
        FRegistry.DeleteValue(Ident);
}

bool TRegistryIniFile::SectionExists(const String& Section)
{
    // KeyExists only looks, so the key open in FRegistry stays as it is, whereas ValueExists opens
    // the section's key.
    return FRegistry.KeyExists(SectionKey(Section));
}

bool TRegistryIniFile::ValueExists(const String& Section, const String& Ident)
{
    return FRegistry.OpenKeyReadOnly(SectionKey(Section)) && FRegistry.ValueExists(Ident);
}
