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

constexpr Word FirstRegisteredFormat = 0xC000;

QStringList& RegisteredFormatNames()
{
    static QStringList names;
    return names;
}

// The MIME type of a registered format; empty for any other number.
QString RegisteredMimeType(Word Format)
{
    const Integer index = Integer(Format) - FirstRegisteredFormat;
    if (Format < FirstRegisteredFormat || index >= RegisteredFormatNames().size())
        return {};
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(RegisteredFormatNames()[index]);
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
    default: {
        const QString mime = RegisteredMimeType(Format);
        const QMimeData* data = SystemClipboard()->mimeData();
        return !mime.isEmpty() && data && data->hasFormat(mime);
    }
    }
}

void TClipboard::SetBuffer(Word Format, const QByteArray& Data)
{
    const QString mime = RegisteredMimeType(Format);
    if (mime.isEmpty())
        throw Exception(QStringLiteral("Clipboard format %1 is not registered").arg(Format));
    auto* data = new QMimeData();
    data->setData(mime, Data);
    SystemClipboard()->setMimeData(data);
}

QByteArray TClipboard::GetBuffer(Word Format) const
{
    const QString mime = RegisteredMimeType(Format);
    const QMimeData* data = SystemClipboard()->mimeData();
    if (mime.isEmpty() || !data)
        return {};
    return data->data(mime);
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

Word RegisterClipboardFormat(const String& Name)
{
    if (Name.isEmpty())
        return 0;
    QStringList& names = RegisteredFormatNames();
    Integer index = 0;
    while (index < names.size() && names[index].compare(Name, Qt::CaseInsensitive) != 0)
        ++index;
    if (index == names.size())
        names.append(Name);
    return Word(FirstRegisteredFormat + index);
}

TClipboard* Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}
