// A canonical text of a prepared report, for comparing prepared pages
// whatever aliases they were recorded under.
#pragma once

#include "zmoPreviewPages.h"

// One line per object of every page, in order: the page index, the
// object's source name ("Page0.MasterData1", the template of its page
// first; the class name for an object without a template), its absolute left, top, width and height with four
// decimals, and for a memo with text " u=" and the text (line breaks as
// "|").
String DumpPreparedPages(TzmoCustomPreviewPages* Pages);
