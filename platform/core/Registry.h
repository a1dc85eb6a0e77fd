// The registry: keys under a root, each holding named values. Here every
// key is a section of one ini-format settings file, named by its root and
// path ("HKEY_CURRENT_USER\Software\Halvorn"), and values are its lines.
#pragma once

#include "IniFiles.h"

using HKEY = Cardinal;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

// Raised with "Failed to get data for '%s'", "Failed to set data for '%s'"
// or "Invalid data type for '%s'".
DECLARE_EXCEPTION(ERegistryException, Exception)

// The settings file behind the registry: registry.ini in the user's
// configuration folder (tests redirect that folder).
String RegistryFileName();

class TRegistry : public TObject {
    T_CLASS(TRegistry, TObject)
public:
    TRegistry();

    HKEY GetRootKey() const { return FRootKey; }
    // Closes the current key.
    void SetRootKey(HKEY Value);
    // The current key's path below the root, without a leading "\".
    const String& GetCurrentPath() const { return FCurrentPath; }

    // Keys beginning with "\" start at the root; others are relative to the
    // current key. OpenKey makes a missing key when CanCreate is set.
    bool OpenKey(const String& Key, bool CanCreate);
    // Opens an existing key whose values can be read but not changed.
    bool OpenKeyReadOnly(const String& Key);
    void CloseKey();
    bool KeyExists(const String& Key);
    // Deletes the key with all keys below it; false when there was none.
    bool DeleteKey(const String& Key);
    // The names of the keys directly below the current key.
    void GetKeyNames(TStrings* Strings);

    // Values of the current key.
    bool ValueExists(const String& Name);
    bool DeleteValue(const String& Name);
    void GetValueNames(TStrings* Strings);
    // A missing value reads as "".
    String ReadString(const String& Name);
    void WriteString(const String& Name, const String& Value);
    // A missing value or one of another type raises ERegistryException.
    Integer ReadInteger(const String& Name);
    void WriteInteger(const String& Name, Integer Value);
    bool ReadBool(const String& Name);
    void WriteBool(const String& Name, bool Value);
    Double ReadFloat(const String& Name);
    void WriteFloat(const String& Name, Double Value);
    TDateTime ReadDateTime(const String& Name);
    void WriteDateTime(const String& Name, TDateTime Value);

private:
    String ResolvePath(const String& Key) const;
    String SectionName(const String& Path) const;
    bool KeyExistsIn(const TIniSections& Sections, const String& Path) const;
    TIniSections Load() const;
    void Save(const TIniSections& Sections) const;
    String CurrentSection() const { return SectionName(FCurrentPath); }
    // The text of a value of the current key; raises when there is none.
    String ReadData(const String& Name);
    void WriteData(const String& Name, const String& Data);

    String FFileName;
    HKEY FRootKey = HKEY_CURRENT_USER;
    bool FKeyOpen = false;
    bool FReadOnly = false;
    String FCurrentPath;
};

// An ini store over a registry key of the current user: its sections are
// the keys directly below it, their values the idents.
class TRegistryIniFile : public TCustomIniFile {
    T_CLASS(TRegistryIniFile, TCustomIniFile)
public:
    // Key: a path from the root, such as "\Software\Halvorn".
    explicit TRegistryIniFile(const String& Key);

    String ReadString(const String& Section, const String& Ident, const String& Default) override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    void ReadSection(const String& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void ReadSectionValues(const String& Section, TStrings* Strings) override;
    void EraseSection(const String& Section) override;
    void DeleteKey(const String& Section, const String& Ident) override;
    bool SectionExists(const String& Section) override;
    bool ValueExists(const String& Section, const String& Ident) override;
    // Every write goes to the store at once.
    void UpdateFile() override {}

private:
    String SectionKey(const String& Section) const;

    TRegistry FRegistry;
};
