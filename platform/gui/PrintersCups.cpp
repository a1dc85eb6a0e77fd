/*
 * Asks CUPS for the paper sources of a queue and sends raw jobs to it. A source gets a number by
 * its place in the list, and the print job later turns that number back into the CUPS name.
 * Failing to reach a queue gives an empty source list, while a raw job that fails raises an
 * Exception.
 */
#include "PrintersCups_p.h"

#include "SysUtils.h"

#include <cups/cups.h>

#include <memory>

namespace {

// Above 7, the automatic bin that TPrinter::Bins puts before these.
constexpr Integer FirstSourceNumber = 256;

struct TDestDeleter {
    void operator()(cups_dest_t* Dest) const { cupsFreeDests(1, Dest); }
};
struct TDinfoDeleter {
    void operator()(cups_dinfo_t* Info) const { cupsFreeDestInfo(Info); }
};
using TDest = std::unique_ptr<cups_dest_t, TDestDeleter>;
using TDestInfo = std::unique_ptr<cups_dinfo_t, TDinfoDeleter>;

// Null when CUPS finds no such queue.
TDest NamedDest(const String& Queue)
{
    return TDest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, Queue.toUtf8().constData(), nullptr));
}

// Reads the text of the latest CUPS error, so no other CUPS call may come between the failure and
// this.
[[noreturn]] void RaiseCupsError(const String& Queue)
{
    throw Exception(QStringLiteral(u"无法在“%1”上打印：%2").arg(Queue, QString::fromUtf8(cupsLastErrorString())));
}

} // namespace

std::vector<TPrinterBin> CupsPaperSources(const String& Queue)
{
    std::vector<TPrinterBin> sources;
    const TDest dest = NamedDest(Queue);
    if (!dest)
        return sources;
    const TDestInfo info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info)
        return sources;
    ipp_attribute_t* supported = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "media-source");
    for (int i = 0; supported && i < ippGetCount(supported); ++i) {
        const String name = QString::fromUtf8(ippGetString(supported, i, nullptr));
        // Numbers count the sources kept: "auto", "tray-1", "tray-2" gives 256 for tray-1 and 257
        // for tray-2.
        if (!name.isEmpty() && name != QLatin1String("auto"))
            sources.push_back({FirstSourceNumber + Integer(sources.size()), name});
    }
    return sources;
}

String CupsPaperSourceName(const std::vector<TPrinterBin>& Sources, Integer Bin)
{
    // Looks in the list the number came from, as numbers depend on position.
    for (const TPrinterBin& source : Sources)
        if (source.Number == Bin)
            return source.Name;
    return String();
}

void SubmitCupsRawJob(const String& Queue, const String& Title, const QByteArray& Bytes)
{
    const TDest dest = NamedDest(Queue);
    if (!dest)
        RaiseCupsError(Queue);
    const TDestInfo info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info)
        RaiseCupsError(Queue);
    const QByteArray title = Title.toUtf8();
    int job = 0;
    if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest.get(), info.get(), &job, title.constData(), 0, nullptr) != IPP_STATUS_OK)
        RaiseCupsError(Queue);
    // The chain stops at the first step that fails. Starting and writing answer CONTINUE while
    // CUPS accepts data, and the raw format sends the bytes unfiltered.
    const bool sent =
        cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest.get(), info.get(), job, title.constData(), CUPS_FORMAT_RAW, 0,
                              nullptr, 1) == HTTP_STATUS_CONTINUE &&
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, Bytes.constData(), size_t(Bytes.size())) == HTTP_STATUS_CONTINUE &&
        cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest.get(), info.get()) == IPP_STATUS_OK;
    if (!sent) {
        // Copied before the cancel, which may replace the error text.
        const String error = QString::fromUtf8(cupsLastErrorString());
        // Otherwise the job just created would stay in the queue incomplete.
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest.get(), job);
        throw Exception(QStringLiteral(u"无法在“%1”上打印：%2").arg(Queue, error));
    }
}
