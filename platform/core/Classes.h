// Lists, strings, streams, persistent objects, components, collections and
// component streaming.
#pragma once

#include "ClassesLists.h"
#include "ClassesStreams.h"
#include "ClassesComponents.h"
#include "ClassesFiler.h"
