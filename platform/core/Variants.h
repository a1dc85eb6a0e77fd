// The Variant value type.
#pragma once

#include "SysUtils.h"

class Variant {
};
