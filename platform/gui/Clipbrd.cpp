#include "Clipbrd.h"

#include "Forms.h"
#include "Graphics.h"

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
    case CF_BITMAP: {
        const QMimeData* data = SystemClipboard()->mimeData();
        return data && data->hasImage();
    }
    default: return false;
    }
}

void TClipboard::Assign(TPersistent* Source)
{
    if (auto* picture = dynamic_cast<TPicture*>(Source))
        Source = picture->GetGraphic();
    auto* graphic = dynamic_cast<TGraphic*>(Source);
    if (!graphic) {
        TPersistent::Assign(Source);
        return;
    }
    TBitmap bitmap;
    if (auto* source = dynamic_cast<TBitmap*>(graphic)) {
        bitmap.Assign(source);
    } else {
        bitmap.SetSize(graphic->GetWidth(), graphic->GetHeight());
        graphic->Draw(bitmap.GetCanvas(), TRect(0, 0, graphic->GetWidth(), graphic->GetHeight()));
    }
    SystemClipboard()->setImage(bitmap.Image());
}

void TClipboard::GetBitmap(TBitmap* Bitmap) const
{
    Bitmap->SetImage(SystemClipboard()->image());
}

TClipboard* Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}
