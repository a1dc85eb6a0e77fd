/*
 * Sends each message to the installed handler or, failing one, to standard output as UTF-8.
 */
#include "ShowMessage.h"

#include <cstdio>

namespace {

TShowMessageHandler& Handler()
{
    static TShowMessageHandler handler;
    return handler;
}

} // namespace

void ShowMessage(const String& Msg)
{
    if (Handler()) {
        Handler()(Msg);
        return;
    }
    const QByteArray text = Msg.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    // Flushed so a later crash cannot lose buffered text.
    std::fflush(stdout);
}

void SetShowMessageHandler(TShowMessageHandler NewHandler)
{
    Handler() = std::move(NewHandler);
}
