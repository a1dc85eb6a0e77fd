#pragma once

#include "SysUtils.h"
