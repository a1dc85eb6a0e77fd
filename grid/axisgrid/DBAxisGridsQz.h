// The axis grid, whole: every public header of its parts. The library's
// own sources include only the parts they use.
#pragma once

#include "DBAxisGridsQzBars.h"
#include "DBAxisGridsQzBorder.h"
#include "DBAxisGridsQzCenter.h"
#include "DBAxisGridsQzGrid.h"
#include "DBAxisGridsQzInplace.h"
#include "DBAxisGridsQzLines.h"
#include "DBAxisGridsQzLink.h"
