// The copy of a prepared page's objects that the designer edits.
#pragma once

#include "zmoClass.h"

// Copies Source's objects, with theirs, below Copy, one for one and in
// order: each copy is what Assign makes of its object. A prepared page holds
// many objects of one name (a band's memos on every row), which a copy
// through the template format would merge into one.
void zmoCopyObjects(TzmoComponent* Source, TzmoComponent* Copy);
