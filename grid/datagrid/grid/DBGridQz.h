// The data grid, whole: every header of the data grid's parts. The
// library's own sources include only the parts they use.
#pragma once

#include "DBGridQzTypes.h"
#include "DBGridQzColumns.h"
#include "DBGridQzUnit.h"
#include "DBGridQzKeys.h"
#include "DBGridQzParams.h"
#include "DBGridQzScrollBars.h"
#include "DBGridQzSelection.h"
#include "DBGridQzHeadTree.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzEdit.h"
#include "DBGridQzSearch.h"
#include "DBGridQzGrid.h"
#include "DBGridQzStyle.h"
#include "DBGridQzMenus.h"
#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzToolCtrls.h"
