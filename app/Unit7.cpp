/*
 * Defines the global pointer to the data module, initially null.
 */
#include "Unit7.h"

Tdm* dm = nullptr;
