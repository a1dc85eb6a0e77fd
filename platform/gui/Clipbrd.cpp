/*
 * Puts data on Qt's clipboard and reads it back as MIME data whose bytes are made at their first
 * read. A format number maps to a private MIME type that carries the bytes unchanged, and the
 * text, Csv and rich text formats also get public types derived from the same bytes. Puts go
 * through Put, which gathers them in FPending between Open and Close or publishes a fresh set at
 * once outside them. Reads ask the system clipboard directly, so a pending set is not seen before
 * the outermost Close. The registered names and the read limit are shared by the whole program.
 */
#include "Clipbrd.h"

#include "Forms.h"
#include "Graphics.h"
#include "ImageDecoding_p.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <memory>
#include <vector>

namespace {

// Qt's clipboard needs the application object, so the application is initialized before the
// clipboard is asked for.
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

// The name of a registered format; empty for any other number.
QString RegisteredName(Word Format)
{
    // The number is the name's position in the list plus 0xC000: 0xC001 gives index 1, the second
    // name. Numbers below the base or beyond the list give an empty name.
    const Integer index = Integer(Format) - FirstRegisteredFormat;
    if (Format < FirstRegisteredFormat || index >= RegisteredFormatNames().size())
        return {};
    return RegisteredFormatNames()[index];
}

// The MIME type that keeps a format's bytes exactly within the program;
// empty for a number that is neither a text format nor registered.
QString PrivateMimeType(Word Format)
{
    // CF_BITMAP and CF_OEMTEXT fall through to RegisteredName and come out empty, so they have no
    // private type.
    QString name = Format == CF_TEXT ? QStringLiteral("CF_TEXT")
                   : Format == CF_UNICODETEXT ? QStringLiteral("CF_UNICODETEXT")
                                              : RegisteredName(Format);
    if (name.isEmpty())
        return {};
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(name);
}

const QString PlainText = QStringLiteral("text/plain");

qint64& ReadLimit()
{
    static qint64 limit = 64 * 1024 * 1024;
    return limit;
}

QByteArray UpToZero(const QByteArray& Data)
{
    const qsizetype end = Data.indexOf('\0');
    return end < 0 ? Data : Data.left(end);
}

// Size / 2 counts whole 16-bit units, so an odd last byte is ignored. Without a zero unit the
// whole text is kept.
String WideUpToZero(const QByteArray& Data)
{
    String text = QString::fromUtf16(reinterpret_cast<const char16_t*>(Data.constData()), Data.size() / 2);
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

} // namespace

// Mime data whose formats are made when first read: Qt asks retrieveData
// for each format a reader wants, in this program or another.
class TDeferredMimeData : public QMimeData {
public:
    // Bytes made by a render at their first use; the render runs once.
    class TLazyBytes {
    public:
        explicit TLazyBytes(std::function<QByteArray()> Render) : FRender(std::move(Render)) {}
        const QByteArray& Get()
        {
            // The exchange empties FRender before the call, so a render that raises is not tried
            // again: the exception passes on once, and later calls return the empty FBytes.
            if (FRender)
                FBytes = std::exchange(FRender, nullptr)();
            return FBytes;
        }

    private:
        std::function<QByteArray()> FRender;
        QByteArray FBytes;
    };

    // Mime's bytes come from Render at its first read, in place of any
    // data Mime had.
    void Defer(const QString& Mime, std::function<QByteArray()> Render)
    {
        // Stored data of the same type is dropped first, since formats() would otherwise list the
        // type twice. An earlier deferred entry is replaced in place, so the last put wins and the
        // order of the types stays.
        removeFormat(Mime);
        auto bytes = std::make_shared<TLazyBytes>(std::move(Render));
        for (auto& [mime, lazy] : FDeferred)
            if (mime == Mime) {
                lazy = std::move(bytes);
                return;
            }
        FDeferred.emplace_back(Mime, std::move(bytes));
    }
    QStringList formats() const override
    {
        QStringList list = QMimeData::formats();
        for (const auto& entry : FDeferred)
            list << entry.first;
        return list;
    }
    bool hasFormat(const QString& Mime) const override { return Find(Mime) || QMimeData::hasFormat(Mime); }

protected:
    // Exceptions stay out of Qt: a render that raises gives no data.
    QVariant retrieveData(const QString& Mime, QMetaType Type) const override
    {
        // Deferred types are answered here; others, such as a picture set with setImageData, are
        // left to QMimeData.
        TLazyBytes* lazy = Find(Mime);
        if (!lazy)
            return QMimeData::retrieveData(Mime, Type);
        try {
            return lazy->Get();
        } catch (...) {
            return QVariant();
        }
    }

private:
    TLazyBytes* Find(const QString& Mime) const
    {
        for (const auto& [mime, lazy] : FDeferred)
            if (mime == Mime)
                return lazy.get();
        return nullptr;
    }

    std::vector<std::pair<QString, std::shared_ptr<TLazyBytes>>> FDeferred;
};

namespace {

using TLazyBytes = TDeferredMimeData::TLazyBytes;

// What other programs read of a format: text without its terminator,
// converted when read.
void DeferPublicForms(TDeferredMimeData* Mime, Word Format, const std::shared_ptr<TLazyBytes>& Data)
{
    // Each closure holds the same Data as the private type, so whichever form is read first runs
    // the render and the others convert the bytes it left.
    const QString name = RegisteredName(Format);
    const auto ansiText = [Data] { return AnsiToString(UpToZero(Data->Get())).toUtf8(); };
    if (Format == CF_TEXT) {
        Mime->Defer(PlainText, ansiText);
    } else if (Format == CF_UNICODETEXT) {
        Mime->Defer(PlainText, [Data] { return WideUpToZero(Data->Get()).toUtf8(); });
    } else if (name.compare(QStringLiteral("Csv"), Qt::CaseInsensitive) == 0) {
        Mime->Defer(QStringLiteral("text/csv"), ansiText);
    } else if (name.compare(QStringLiteral("Rich Text Format"), Qt::CaseInsensitive) == 0) {
        Mime->Defer(QStringLiteral("text/rtf"), [Data] { return UpToZero(Data->Get()); });
        Mime->Defer(QStringLiteral("application/rtf"), [Data] { return UpToZero(Data->Get()); });
    }
}

// An offer of another program, refused above the read limit.
QByteArray BoundedOffer(const QMimeData* Data, const QString& Mime)
{
    // The size is known only once the bytes have been fetched, so the limit spares the conversion
    // or decoding that follows, not the transfer.
    QByteArray bytes = Data->data(Mime);
    if (bytes.size() > ReadLimit())
        throw Exception(QStringLiteral("剪贴板中的数据太大：%1 字节，超过上限 %2 字节").arg(bytes.size()).arg(ReadLimit()));
    return bytes;
}

// Every LF not preceded by CR gets one, so Linux text splits into rows.
String WithCrLf(const String& Text)
{
    // "a\nb\r\nc" becomes "a\r\nb\r\nc": the first LF gets a CR, the second already has one. An LF
    // at the very start also gets one.
    String result;
    result.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'\n' && (i == 0 || Text[i - 1] != u'\r'))
            result += u'\r';
        result += Text[i];
    }
    return result;
}

} // namespace

qint64 ClipboardReadLimit()
{
    return ReadLimit();
}

void SetClipboardReadLimit(qint64 Bytes)
{
    ReadLimit() = Bytes;
}

// A set that was gathered but never published still belongs to this object.
TClipboard::~TClipboard()
{
    delete FPending;
}

void TClipboard::Open()
{
    ++FOpenCount;
}

void TClipboard::Close()
{
    // A Close without an Open does nothing, an inner Close just lowers the count, and an outermost
    // Close with nothing put leaves the clipboard as it was.
    if (FOpenCount == 0 || --FOpenCount > 0 || !FPending)
        return;
    // setMimeData takes ownership, so FPending is cleared in the same step; otherwise the
    // destructor would delete an object Qt owns.
    SystemClipboard()->setMimeData(std::exchange(FPending, nullptr));
}

// Fill runs before Put returns, so callers may capture their locals by reference in it. Closures
// handed to Defer outlive the call and must hold copies.
void TClipboard::Put(const std::function<void(TDeferredMimeData*)>& Fill)
{
    if (FOpenCount > 0) {
        if (!FPending)
            FPending = new TDeferredMimeData();
        Fill(FPending);
        return;
    }
    auto* mime = new TDeferredMimeData();
    Fill(mime);
    SystemClipboard()->setMimeData(mime);
}

String TClipboard::GetAsText() const
{
    const QMimeData* data = SystemClipboard()->mimeData();
    // The limit is measured on the text/plain bytes, not on characters. Too large a text gives ""
    // here, whereas GetBuffer raises.
    if (!data || !data->hasText() || data->data(PlainText).size() > ReadLimit())
        return {};
    return data->text();
}

void TClipboard::SetAsText(const String& Value)
{
    // The text is encoded now and the closure keeps the bytes, so later changes to Value do not
    // matter. No private type is put; GetBuffer converts this text as it does another program's.
    Put([&](TDeferredMimeData* Mime) { Mime->Defer(PlainText, [Bytes = Value.toUtf8()] { return Bytes; }); });
}

bool TClipboard::HasFormat(Word Format) const
{
    switch (Format) {
    case CF_TEXT:
    case CF_OEMTEXT:
    case CF_UNICODETEXT: {
        const QMimeData* data = SystemClipboard()->mimeData();
        return data && (data->hasText() || data->hasFormat(PrivateMimeType(Format)));
    }
    case CF_BITMAP: {
        const QMimeData* data = SystemClipboard()->mimeData();
        return data && data->hasImage();
    }
    default: {
        const QString mime = PrivateMimeType(Format);
        const QMimeData* data = SystemClipboard()->mimeData();
        return !mime.isEmpty() && data && data->hasFormat(mime);
    }
    }
}

void TClipboard::SetBuffer(Word Format, const QByteArray& Data)
{
    SetBufferLater(Format, [Data] { return Data; });
}

void TClipboard::SetBufferLater(Word Format, std::function<QByteArray()> Render)
{
    const QString mime = PrivateMimeType(Format);
    if (mime.isEmpty())
        throw Exception(QStringLiteral("Clipboard format %1 is not registered").arg(Format));
    // One shared TLazyBytes stands behind the private type and the public forms, which keeps
    // Render to a single run however many of them are read.
    auto bytes = std::make_shared<TLazyBytes>(std::move(Render));
    Put([&](TDeferredMimeData* Mime) {
        Mime->Defer(mime, [bytes] { return bytes->Get(); });
        DeferPublicForms(Mime, Format, bytes);
    });
}

QByteArray TClipboard::GetBuffer(Word Format) const
{
    const QString mime = PrivateMimeType(Format);
    const QMimeData* data = SystemClipboard()->mimeData();
    if (mime.isEmpty() || !data)
        return {};
    // The private type comes first because it returns the bytes as they were put, including
    // anything after a zero. Only without it is text/plain converted.
    if (data->hasFormat(mime))
        return BoundedOffer(data, mime);
    if ((Format != CF_TEXT && Format != CF_UNICODETEXT) || !data->hasFormat(PlainText))
        return {};
    const String text = WithCrLf(QString::fromUtf8(BoundedOffer(data, PlainText)));
    // The text "a\n" becomes "a\r\n" and a zero byte, 4 bytes in all; as CF_UNICODETEXT it takes 3
    // * 2 + 2 = 8 bytes.
    if (Format == CF_TEXT)
        return StringToAnsi(text) + '\0';
    QByteArray wide(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return wide + QByteArray(2, '\0');
}

void TClipboard::Assign(TPersistent* Source)
{
    // A picture is replaced by the graphic it holds; if it holds none, the cast below gives null
    // and the inherited Assign deals with it.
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
        // A graphic that is not a bitmap is drawn at its own size onto a temporary one.
        bitmap.SetSize(graphic->GetWidth(), graphic->GetHeight());
        graphic->Draw(bitmap.GetCanvas(), TRect(0, 0, graphic->GetWidth(), graphic->GetHeight()));
    }
    const QImage image = bitmap.Image();
    Put([&](TDeferredMimeData* Mime) { Mime->setImageData(image); });
}

void TClipboard::GetBitmap(TBitmap* Bitmap) const
{
    const QMimeData* data = SystemClipboard()->mimeData();
    if (dynamic_cast<const TDeferredMimeData*>(data)) { // the picture this program put, as it was
        Bitmap->SetImage(SystemClipboard()->image());
        return;
    }
    // Another program's picture is taken as PNG, JPEG or BMP and decoded
    // here: Qt would read any format it knows, an SVG naming files too.
    for (const char* mime : {"image/png", "image/jpeg", "image/bmp"}) {
        if (!data || !data->hasFormat(QLatin1String(mime)))
            continue;
        // Bytes that cannot be decoded lead on to the next type. The exception BoundedOffer raises
        // for too large an offer is not caught here and reaches the caller.
        try {
            Bitmap->SetImage(DecodeImage(BoundedOffer(data, QLatin1String(mime))));
            return;
        } catch (const EInvalidGraphic&) {
        }
    }
    Bitmap->SetImage(QImage());
}

Word RegisterClipboardFormat(const String& Name)
{
    if (Name.isEmpty())
        return 0;
    QStringList& names = RegisteredFormatNames();
    Integer index = 0;
    // Names are only appended, never removed or moved, which keeps a number valid for the
    // program's life. The first name gets 0xC000, the second 0xC001, and a name differing only in
    // case gets the number already given.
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

QMetaObject::Connection TClipboard::OnChange(std::function<void()> Notify)
{
    // There is no receiver object whose destruction would end the connection, so whatever Notify
    // captures must live until the caller disconnects.
    return QObject::connect(SystemClipboard(), &QClipboard::dataChanged, std::move(Notify));
}
