// Lists, strings, streams, persistent objects, components and collections.
#pragma once

#include "ClassesLists.h"
#include "ClassesStreams.h"
#include "ClassesComponents.h"
