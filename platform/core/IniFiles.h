// Settings stores in ini files: sections of Name=Value lines.
#pragma once

#include "ClassesLists.h"

#include <QStringList>

#include <vector>

// The largest settings file read: settings take a few kilobytes.
constexpr qint64 MaxIniFileSize = 4 * 1024 * 1024;

// The sections of an ini text in file order. Section names and keys compare
// ignoring case; each section keeps its lines as "Name=Value".
class TIniSections {
public:
    void Clear() { FSections.clear(); }
    // Reads ini lines: "[Name]" starts a section (a repeated name continues
    // the earlier one); blank lines, ";" comments and lines before the first
    // section are skipped.
    void SetStrings(TStrings* List);
    // Appends the ini lines, each section followed by an empty line.
    void GetStrings(TStrings* List) const;
    // A missing file reads as empty. Files are code page 936 unless they
    // start with a byte order mark. A file over MaxIniFileSize raises
    // EReadError.
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName) const;
    // LoadFromFile in two steps, for a store that keeps what it parsed: the
    // file's bytes (empty for a missing file), and reading them.
    static QByteArray ReadFile(const String& FileName);
    void LoadFromBytes(const QByteArray& Bytes);

    bool SectionExists(const String& Section) const;
    bool ValueExists(const String& Section, const String& Ident) const;
    String ReadString(const String& Section, const String& Ident, const String& Default) const;
    void WriteString(const String& Section, const String& Ident, const String& Value);
    void AddSection(const String& Section);
    // These replace the contents of Strings: the key names, the section
    // names, the section's lines.
    void ReadSection(const String& Section, TStrings* Strings) const;
    void ReadSections(TStrings* Strings) const;
    void ReadSectionValues(const String& Section, TStrings* Strings) const;
    // Return whether anything was removed.
    bool EraseSection(const String& Section);
    bool DeleteKey(const String& Section, const String& Ident);

private:
    struct TSection {
        String Name;
        QStringList Lines;
    };

    const TSection* FindSection(const String& Section) const;
    TSection* FindSection(const String& Section);
    TSection& AddOrFindSection(const String& Section);

    std::vector<TSection> FSections;
};

// An ini store: typed values are kept as text, and text that does not read
// as the type gives the caller's default.
class TCustomIniFile : public TObject {
    T_CLASS(TCustomIniFile, TObject)
public:
    explicit TCustomIniFile(const String& FileName) : FFileName(FileName) {}
    const String& GetFileName() const { return FFileName; }

    virtual String ReadString(const String& Section, const String& Ident, const String& Default) = 0;
    virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
    virtual void ReadSection(const String& Section, TStrings* Strings) = 0;
    virtual void ReadSections(TStrings* Strings) = 0;
    virtual void ReadSectionValues(const String& Section, TStrings* Strings) = 0;
    virtual void EraseSection(const String& Section) = 0;
    virtual void DeleteKey(const String& Section, const String& Ident) = 0;
    virtual bool SectionExists(const String& Section) = 0;
    virtual bool ValueExists(const String& Section, const String& Ident) = 0;
    // Writes pending changes to the file.
    virtual void UpdateFile() = 0;

    LongInt ReadInteger(const String& Section, const String& Ident, LongInt Default);
    void WriteInteger(const String& Section, const String& Ident, LongInt Value);
    // Stored as "1" / "0"; any integer other than 0 reads as true.
    bool ReadBool(const String& Section, const String& Ident, bool Default);
    void WriteBool(const String& Section, const String& Ident, bool Value);
    Double ReadFloat(const String& Section, const String& Name, Double Default);
    void WriteFloat(const String& Section, const String& Name, Double Value);
    TDateTime ReadDate(const String& Section, const String& Name, TDateTime Default);
    void WriteDate(const String& Section, const String& Name, TDateTime Value);
    TDateTime ReadTime(const String& Section, const String& Name, TDateTime Default);
    void WriteTime(const String& Section, const String& Name, TDateTime Value);
    TDateTime ReadDateTime(const String& Section, const String& Name, TDateTime Default);
    void WriteDateTime(const String& Section, const String& Name, TDateTime Value);
    // Writes the bytes of Value at its position as hexadecimal digits, and
    // back: the bytes go to Value at its position, which is left at their
    // start. Returns the number of bytes read; 0 when the text is not hex.
    Integer ReadBinaryStream(const String& Section, const String& Name, TStream* Value);
    void WriteBinaryStream(const String& Section, const String& Name, TStream* Value);

private:
    String FFileName;
};

// An ini store in memory: the file is read when the object is made and
// written only by UpdateFile.
class TMemIniFile : public TCustomIniFile {
    T_CLASS(TMemIniFile, TCustomIniFile)
public:
    explicit TMemIniFile(const String& FileName);

    String ReadString(const String& Section, const String& Ident, const String& Default) override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    void ReadSection(const String& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void ReadSectionValues(const String& Section, TStrings* Strings) override;
    void EraseSection(const String& Section) override;
    void DeleteKey(const String& Section, const String& Ident) override;
    bool SectionExists(const String& Section) override;
    bool ValueExists(const String& Section, const String& Ident) override;
    void UpdateFile() override;

    void Clear();
    // Appends the contents as ini lines to List.
    void GetStrings(TStrings* List);
    // Replaces the contents with the ini lines of List.
    void SetStrings(TStrings* List);

private:
    TIniSections FSections;
};

// An ini store that reads the file at every call and writes every change
// through to it at once.
class TIniFile : public TCustomIniFile {
    T_CLASS(TIniFile, TCustomIniFile)
public:
    using TCustomIniFile::TCustomIniFile;

    String ReadString(const String& Section, const String& Ident, const String& Default) override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    void ReadSection(const String& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void ReadSectionValues(const String& Section, TStrings* Strings) override;
    void EraseSection(const String& Section) override;
    void DeleteKey(const String& Section, const String& Ident) override;
    bool SectionExists(const String& Section) override;
    bool ValueExists(const String& Section, const String& Ident) override;
    // Nothing is pending: every change is already in the file.
    void UpdateFile() override {}

protected:
    TIniSections Load() const;
};

// A value as a settings store keeps it: quoted, with backslash escapes for
// the quote, the backslash and line breaks, so that no value reads back as
// a key or a section of its own; and the reverse, which reads a value
// stored unquoted as it stands.
String QuotedIniValue(const String& Value);
String UnquotedIniValue(const String& Stored);

// An ini file whose values are written quoted (QuotedIniValue), as the
// registry keeps them; values stored unquoted read as they stand.
class TQuotedIniFile : public TIniFile {
    T_CLASS(TQuotedIniFile, TIniFile)
public:
    using TIniFile::TIniFile;

    String ReadString(const String& Section, const String& Ident, const String& Default) override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    void ReadSectionValues(const String& Section, TStrings* Strings) override;
};
