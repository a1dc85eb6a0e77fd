// Taking a report from one undo snapshot's state to another's by remaking
// only the objects that differ.
#pragma once

#include "zmoXML.h"

#include <vector>

class TzmoComponent;
class TzmoItemTextCache;
class TzmoReport;

// The difference of two snapshots of one report, object by object: the
// bands and views of report pages whose elements differ (their class,
// attributes or parent), with their children, are freed and made anew from
// the target; the others stay. It applies only where that gives the state
// a whole reload gives: the report's own element, the pages and the
// objects of other pages must be equal, and no object kept may name one
// remade (its reference would be lost with it). Where most objects differ
// a whole reload costs less, and the patch does not apply.
class TzmoSnapshotPatch {
public:
    // Current: the snapshot of the report's present state, read; both
    // documents must outlive the patch.
    TzmoSnapshotPatch(const TzmoXMLDocument& Current, const TzmoXMLDocument& Target);

    bool Applicable() const { return FApplicable; }
    // Report, as Current holds it, takes Target's state; TextCache gets
    // the texts of the objects made. The objects made, and the parents
    // whose kept children changed order: what the workspace repaints.
    std::vector<TzmoComponent*> Apply(TzmoReport* Report, TzmoItemTextCache* TextCache);

private:
    bool ComparePages(TzmoXMLItem* Now, TzmoXMLItem* Target);
    bool CompareChildren(TzmoXMLItem* Now, TzmoXMLItem* Target);
    bool FewRemade() const;
    static bool Remakable(const TzmoXMLItem* Item);

    const TzmoXMLDocument& FCurrent;
    const TzmoXMLDocument& FTarget;
    std::vector<TzmoXMLItem*> FRemoved;   // current elements to free
    std::vector<TzmoXMLItem*> FAdded;     // target elements to make
    std::vector<TzmoXMLItem*> FReordered; // target parents of changed children
    std::vector<TzmoXMLItem*> FRestacked; // those whose kept children changed order
    bool FApplicable = false;
};
