// The report object tree, whole: every header of its parts. The library's
// own sources include only the parts they use.
#pragma once

#include "zmoClassBands.h"
#include "zmoClassComponent.h"
#include "zmoClassDataSets.h"
#include "zmoClassMemo.h"
#include "zmoClassOptions.h"
#include "zmoClassPages.h"
#include "zmoClassRoot.h"
#include "zmoClassStyles.h"
#include "zmoClassVariables.h"
#include "zmoClassViews.h"
