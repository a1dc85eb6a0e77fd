// The properties dialog of a print device: its paper sources.
#pragma once

#include "Printers.h"

// Shows the device's paper sources with Bin selected (the automatic bin
// when Bin is not among them). True with OK, Bin then the source chosen.
bool ExecutePrinterPropertiesDialog(const TPrinter& Device, Integer& Bin);
