// The objects of a report (or of a detached page) by name, for loading and
// saving: finding an object, checking that a name is free and making a
// unique name take constant time instead of a walk over every object. A
// report keeps its index only while a TzmoNameIndexScope lasts; the
// objects' SetName and SetParent keep it true meanwhile.
#pragma once

#include "zmoClass.h"

#include <QHash>

class TzmoNameIndex {
public:
    // Indexes the descendants of Root.
    explicit TzmoNameIndex(const TzmoComponent* Root);

    // The first descendant of Scope named Name, ignoring ASCII case, as
    // Scope->FindObject finds it.
    TzmoComponent* Find(const TzmoComponent* Scope, const String& Name) const;
    // Object and its descendants come or go.
    void Add(const TzmoComponent* Object);
    void Remove(const TzmoComponent* Object);
    // Object, indexed under OldName, is now called by its current name.
    void Renamed(TzmoComponent* Object, const String& OldName);
    // Stem + the first number no object has and Reserved (lower case)
    // does not hold.
    String UniqueName(const String& Stem, const QSet<String>& Reserved);

private:
    // The objects with one name: usually one; with several (a name given
    // outside a report, then moved in) a look-up walks the objects.
    struct TEntry {
        TzmoComponent* Object = nullptr;
        Integer Count = 0;
    };
    void AddName(TzmoComponent* Object);
    void RemoveName(const TzmoComponent* Object, const String& Name);

    const TzmoComponent* FRoot;
    QHash<String, TEntry> FNames;
    // By lower-case stem: every stem + n below this number is taken.
    QHash<String, Integer> FFreeFrom;
};

// The first descendant of Scope named Name, ignoring ASCII case, found by
// walking them all.
TzmoComponent* zmoFindByWalking(const TzmoComponent* Scope, const String& Name);

// The name index of Report for as long as the scope lasts; nothing when
// Report is nil or already has one.
class TzmoNameIndexScope {
public:
    explicit TzmoNameIndexScope(TzmoReport* Report);
    ~TzmoNameIndexScope();
    TzmoNameIndexScope(const TzmoNameIndexScope&) = delete;
    TzmoNameIndexScope& operator=(const TzmoNameIndexScope&) = delete;

private:
    TObjectRef<TzmoReport> FReport;
    std::unique_ptr<TzmoNameIndex> FIndex;
};
