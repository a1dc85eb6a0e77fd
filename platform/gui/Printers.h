// The print device.
#pragma once

#include "TypInfo.h"

enum TPrinterOrientation { poPortrait, poLandscape };
DECLARE_ENUM_TYPEINFO(TPrinterOrientation, poPortrait, poLandscape)
