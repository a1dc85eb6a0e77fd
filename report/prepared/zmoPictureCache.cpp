// The pictures of the prepared pages, kept apart from the page elements.
#include "zmoPictureCache.h"

namespace {

bool IsHexDigit(QChar C)
{
    return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'F') || (C >= u'a' && C <= u'f');
}

bool IsEvenHex(const String& Text)
{
    // An empty text passes too, so an item without data still loads as an empty stream and keeps
    // its number.
    return Text.size() % 2 == 0 && std::all_of(Text.begin(), Text.end(), IsHexDigit);
}

} // namespace

TzmoPictureCache::TzmoPictureCache() = default;

TzmoPictureCache::~TzmoPictureCache() = default;

void TzmoPictureCache::Clear()
{
    FStreams.clear();
}

void TzmoPictureCache::AddPicture(TzmoPictureView* PictureView)
{
    TGraphic* graphic = PictureView->GetPicture()->GetGraphic();
    if (!graphic || graphic->GetEmpty()) {
        // 0 is free to mean "no picture" because stored pictures are numbered from 1.
        PictureView->ImageIndex = 0;
        return;
    }
    auto stream = std::make_unique<TMemoryStream>();
    graphic->SaveToStream(stream.get());
    FStreams.push_back(std::move(stream));
    // Taken after the push, so the first picture gets 1 and its stream sits at index 0; GetPicture
    // subtracts the 1 again.
    PictureView->ImageIndex = Count();
}

void TzmoPictureCache::GetPicture(TzmoPictureView* PictureView)
{
    const Integer index = PictureView->ImageIndex;
    if (index <= 0 || index > Count()) {
        PictureView->GetPicture()->SetGraphic(nullptr);
        return;
    }
    TMemoryStream* stream = FStreams[size_t(index - 1)].get();
    // The stream stands at its end after saving or an earlier load, and several views may read the
    // same picture, so each read starts by rewinding.
    stream->SetPosition(0);
    PictureView->LoadPictureFromStream(stream);
}

void TzmoPictureCache::SaveToXML(TzmoXMLItem* Element)
{
    Element->Clear();
    for (const auto& stream : FStreams) {
        TzmoXMLItem* item = Element->Add();
        item->Name = QStringLiteral("item");
        item->SetProp(QStringLiteral("stream"), zmoStreamToHex(stream.get()));
    }
}

void TzmoPictureCache::LoadFromXML(TzmoXMLItem* Element)
{
    Clear();
    for (Integer i = 0; i < Element->Count(); ++i) {
        const String hex = Element->Items(i)->GetProp(QStringLiteral("stream"));
        if (!IsEvenHex(hex)) {
            // Items read before the bad one are dropped as well, so no half-filled cache is left
            // behind the exception.
            Clear();
            throw TzmoInvalidXMLException();
        }
        auto stream = std::make_unique<TMemoryStream>();
        zmoHexToStream(hex, stream.get());
        FStreams.push_back(std::move(stream));
    }
}
