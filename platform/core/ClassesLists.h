// Lists of pointers and objects, and lists of strings.
#pragma once

#include "ClassesComponents.h"
#include "ClassesStreams.h"

#include <functional>
#include <vector>

// Raised with "List index out of bounds (%d)", "String list does not allow
// duplicates" or "Operation not allowed on sorted list".
DECLARE_EXCEPTION(EStringListError, Exception)

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// Negative, zero or positive as Item1 sorts before, with or after Item2.
using TListSortCompare = std::function<Integer(Pointer Item1, Pointer Item2)>;

// A list of pointers. Descendants hear of every item that enters or leaves
// through Notify (nil items excepted).
class TList : public TObject {
    T_CLASS(TList, TObject)
public:
    Integer Add(Pointer Item);
    void Insert(Integer Index, Pointer Item);
    void Delete(Integer Index);
    // Deletes the first occurrence; returns its former index or -1.
    Integer Remove(Pointer Item);
    // Takes the first occurrence out without deleting it; nil when absent.
    Pointer Extract(Pointer Item);
    Integer IndexOf(Pointer Item) const;
    void Clear();
    void Exchange(Integer Index1, Integer Index2);
    void Move(Integer CurIndex, Integer NewIndex);
    void Sort(const TListSortCompare& Compare);

    Integer GetCount() const { return Integer(FList.size()); }
    Pointer GetItems(Integer Index) const;
    void SetItems(Integer Index, Pointer Item);

protected:
    virtual void Notify(Pointer Item, TListNotification Action);

private:
    void CheckIndex(Integer Index) const;

    std::vector<Pointer> FList;
};

// A list of objects that frees the objects it deletes while OwnsObjects is
// set (the default). Extract takes an object out without freeing it.
class TObjectList : public TList {
    T_CLASS(TObjectList, TList)
public:
    explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
    ~TObjectList() override;

    Integer Add(TObject* AObject) { return TList::Add(AObject); }
    void Insert(Integer Index, TObject* AObject) { TList::Insert(Index, AObject); }
    Integer Remove(TObject* AObject) { return TList::Remove(AObject); }
    TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }
    Integer IndexOf(TObject* AObject) const { return TList::IndexOf(AObject); }
    TObject* GetItems(Integer Index) const { return static_cast<TObject*>(TList::GetItems(Index)); }
    void SetItems(Integer Index, TObject* AObject) { TList::SetItems(Index, AObject); }

    bool GetOwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

protected:
    void Notify(Pointer Item, TListNotification Action) override;

private:
    bool FOwnsObjects;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A list of strings, each with an associated object. Descendants supply the
// storage; lines of the form Name=Value can be reached by name.
class TStrings : public TPersistent {
    T_CLASS(TStrings, TPersistent)
public:
    // Copies the lines and their objects of another TStrings.
    void Assign(TPersistent* Source) override;
    virtual Integer GetCount() const = 0;
    virtual String GetStrings(Integer Index) const = 0;
    // By default deletes the line and inserts the new one with its object.
    virtual void SetStrings(Integer Index, const String& S);
    // By default lines carry no object.
    virtual TObject* GetObjects(Integer Index) const;
    virtual void SetObjects(Integer Index, TObject* AObject);
    virtual void Insert(Integer Index, const String& S) = 0;
    virtual void InsertObject(Integer Index, const String& S, TObject* AObject);
    virtual void Delete(Integer Index) = 0;
    virtual void Clear() = 0;

    Integer Add(const String& S) { return AddObject(S, nullptr); }
    // Appends the line; returns its index.
    virtual Integer AddObject(const String& S, TObject* AObject);
    virtual Integer IndexOf(const String& S) const;
    Integer IndexOfName(const String& Name) const;
    Integer IndexOfObject(TObject* AObject) const;
    virtual void Move(Integer CurIndex, Integer NewIndex);

    // The part of a line before its first '='; "" when it has none.
    String GetNames(Integer Index) const;
    // The part after '=' of the line named Name; "" when there is none.
    String GetValues(const String& Name) const;
    // Replaces or appends the line Name=Value; an empty Value deletes it.
    void SetValues(const String& Name, const String& Value);

    // Every line followed by CR LF. Setting splits at CR LF, LF and CR.
    String GetText() const;
    void SetText(const String& Value);
    // Lines separated by commas; a line holding blanks, commas or quotes is
    // double-quoted with inner quotes doubled. Reading also separates at
    // blanks outside quotes.
    String GetCommaText() const;
    void SetCommaText(const String& Value);

    // Batches changes: the change notifications of a batch come once, when
    // the outermost EndUpdate ends it.
    void BeginUpdate();
    void EndUpdate();

    // Text files are code page 936; a UTF-8 or UTF-16 byte order mark is
    // honoured on reading, and a text code page 936 cannot hold is written
    // as UTF-8 with a byte order mark.
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);
    // Reads from the stream's position to its end.
    virtual void LoadFromStream(TStream* Stream);
    virtual void SaveToStream(TStream* Stream);
    // Same lines in the same order (objects aside).
    bool Equals(const TStrings* Strings) const;

protected:
    // Component streams: "Strings", the list of lines, written when there
    // are lines (with an ancestor: when the lines differ from its).
    void DefineProperties(TFiler* Filer) override;
    // Called when a batch starts (true) and ends (false).
    virtual void SetUpdateState(bool Updating);
    Integer GetUpdateCount() const { return FUpdateCount; }
    // How lines and names are compared; by default ignoring case.
    virtual Integer CompareStrings(const String& S1, const String& S2) const;

private:
    Integer FUpdateCount = 0;
};

// The string list: sortable, with duplicate control and change events
// (fired only when assigned).
class TStringList : public TStrings {
    T_CLASS(TStringList, TStrings)
public:
    // Compares the lines at two indexes of List.
    using TStringListSortCompare = std::function<Integer(TStringList* List, Integer Index1, Integer Index2)>;

    Integer GetCount() const override { return Integer(FList.size()); }
    String GetStrings(Integer Index) const override;
    void SetStrings(Integer Index, const String& S) override;
    TObject* GetObjects(Integer Index) const override;
    void SetObjects(Integer Index, TObject* AObject) override;
    void Insert(Integer Index, const String& S) override;
    void InsertObject(Integer Index, const String& S, TObject* AObject) override;
    void Delete(Integer Index) override;
    void Clear() override;
    // A sorted list puts the line in its place, and by Duplicates ignores
    // (returning the existing index), accepts or refuses an equal line.
    Integer AddObject(const String& S, TObject* AObject) override;
    Integer IndexOf(const String& S) const override;
    void Move(Integer CurIndex, Integer NewIndex) override;

    // Binary search of a sorted list: true with the index of the first
    // equal line, else false with the index where S would go.
    bool Find(const String& S, Integer& Index) const;
    void Sort();
    void CustomSort(const TStringListSortCompare& Compare);

    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates GetDuplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool GetCaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool Updating) override;
    Integer CompareStrings(const String& S1, const String& S2) const override;
    virtual void Changing();
    virtual void Changed();

private:
    struct TStringItem {
        String FString;
        TObject* FObject;
    };

    void CheckIndex(Integer Index) const;
    void CheckNotSorted() const;
    void SortItems(const TStringListSortCompare& Compare);
    static Integer CompareLines(TStringList* List, Integer Index1, Integer Index2);

    std::vector<TStringItem> FList;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
};
