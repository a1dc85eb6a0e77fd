#include "Clipbrd.h"

#include "Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

QClipboard* SystemClipboard()
{
    Application->Initialize();
    return QApplication::clipboard();
}

} // namespace

String TClipboard::GetAsText() const
{
    return SystemClipboard()->text();
}

void TClipboard::SetAsText(const String& Value)
{
    SystemClipboard()->setText(Value);
}

bool TClipboard::HasFormat(Word Format) const
{
    switch (Format) {
    case CF_TEXT:
    case CF_OEMTEXT:
    case CF_UNICODETEXT: {
        const QMimeData* data = SystemClipboard()->mimeData();
        return data && data->hasText();
    }
    default: return false;
    }
}

TClipboard* Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}
