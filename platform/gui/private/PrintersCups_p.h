// What the print device asks of CUPS directly, past Qt Print Support: the
// paper sources a queue reports and raw jobs.
#pragma once

#include "Printers.h"

// The queue's "media-source" values but "auto" (the automatic bin stands
// first in every bin list), numbered from 256 in the queue's order; none
// when the queue reports none or cannot be asked.
std::vector<TPrinterBin> CupsPaperSources(const String& Queue);

// Submits Bytes to the queue as one raw document; nothing is submitted
// when any step fails, and the failure is raised.
void SubmitCupsRawJob(const String& Queue, const String& Title, const QByteArray& Bytes);

// The value of the job option "media-source" for a bin of the queue's
// list; "" for the automatic bin and any number the queue does not list.
String CupsPaperSourceName(const std::vector<TPrinterBin>& Sources, Integer Bin);
