// The list of lines that holds the text of every memo: each line a String
// with a 32-bit value.
#pragma once

#include "Classes.h"

#include <vector>

class TWideStrings : public TPersistent {
    T_CLASS(TWideStrings, TPersistent)
public:
    TWideStrings() = default;

    Integer GetCount() const { return Integer(FList.size()); }
    // "" outside the list.
    String GetStrings(Integer Index) const;
    // Replaces the line at Index; Index = Count appends; other indexes
    // raise "Wide String Out of Bounds".
    void SetStrings(Integer Index, const String& S);
    // 0 outside the list.
    Integer GetObjects(Integer Index) const;
    // Ignored outside the list.
    void SetObjects(Integer Index, Integer Value);

    Integer Add(const String& S) { return AddObject(S, 0); }
    Integer AddObject(const String& S, Integer Value);
    // Inserts before Index, shifting the lines that follow (an insert that
    // overwrote the line at Index would lose it); Index = Count appends;
    // other indexes raise "Wide String Out of Bounds".
    void Insert(Integer Index, const String& S);
    // Raises EListError outside the list.
    void Delete(Integer Index);
    void Clear() { FList.clear(); }
    // Case-sensitive; -1 when absent.
    Integer IndexOf(const String& S) const;

    // Every line followed by CR LF.
    String GetText() const;
    // Lines end at CR, LF or U+2028; CR LF counts as one break.
    void SetText(const String& Value);

    // From a TWideStrings or a TStrings, whose objects travel as their
    // object handles.
    void Assign(TPersistent* Source) override;

    // FF FE starts UTF-16LE text; anything else is code page 936.
    void LoadFromStream(TStream* Stream);
    // UTF-16LE, without a byte order mark.
    void SaveToStream(TStream* Stream) const;
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName) const;

protected:
    void AssignTo(TPersistent* Dest) const override;
    // Component streams: "UTF8", the lines UTF-8 encoded, written when
    // there are lines; "Strings", plain lines, read only.
    void DefineProperties(TFiler* Filer) override;

private:
    struct TEntry {
        String S;
        Integer Value = 0;
    };
    [[noreturn]] static void OutOfBounds();

    std::vector<TEntry> FList;
};

// Registers TWideStrings with the class registry.
void zmoWideStringsInitialization();
