// The pictures of the prepared pages, kept apart from the page elements.
#pragma once

#include "zmoClassBases.h"
#include "zmoXML.h"

#include <memory>
#include <vector>

// Pictures of the prepared pages, numbered from 1 in the order stored; a
// picture view on a prepared page refers to its picture by ImageIndex.
class TzmoPictureCache : public TObject {
    T_CLASS(TzmoPictureCache, TObject)
public:
    TzmoPictureCache();
    ~TzmoPictureCache() override;

    void Clear();
    Integer Count() const { return Integer(FStreams.size()); }
    // Stores the view's graphic in its own stream format and numbers the
    // view after it; a view without a graphic gets 0.
    void AddPicture(TzmoPictureView* PictureView);
    // The picture the view's ImageIndex names; cleared when it names none.
    void GetPicture(TzmoPictureView* PictureView);
    // One "item" child per picture, its bytes in upper-case hex.
    void SaveToXML(TzmoXMLItem* Element);
    // Raises TzmoInvalidXMLException for an item that is not even-length
    // hex; the cache is then empty.
    void LoadFromXML(TzmoXMLItem* Element);

private:
    std::vector<std::unique_ptr<TMemoryStream>> FStreams;
};
