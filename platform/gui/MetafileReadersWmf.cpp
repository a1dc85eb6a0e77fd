// Windows metafiles played by libwmf into SVG. Apart from the other
// readers: libwmf and libuemf declare functions of the same names.
#include "MetafileReaders_p.h"

#include <cstring>

extern "C" {
#include <libwmf/api.h>
#include <libwmf/svg.h>
}

namespace metafile {

namespace {

// libwmf over the data, scanned for the bounds of what it draws; its API
// is destroyed with the holder.
struct WmfPlayer {
    wmfAPI* Api = nullptr;
    wmfD_Rect Bounds{};

    explicit WmfPlayer(std::string_view data)
    {
        wmfAPI_Options options;
        std::memset(&options, 0, sizeof options);
        options.function = wmf_svg_function;
        const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (wmf_api_create(&Api, flags, &options) != wmf_E_None)
            return;
        auto* bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(data.data()));
        if (wmf_mem_open(Api, bytes, long(data.size())) != wmf_E_None || wmf_scan(Api, 0, &Bounds) != wmf_E_None)
            Bounds = {};
    }
    ~WmfPlayer()
    {
        if (Api)
            wmf_api_destroy(Api);
    }
    WmfPlayer(const WmfPlayer&) = delete;
    WmfPlayer& operator=(const WmfPlayer&) = delete;
    bool Scanned() const { return Bounds.BR.x > Bounds.TL.x && Bounds.BR.y > Bounds.TL.y; }
};

} // namespace

Box WmfDrawnBounds(std::string_view data)
{
    WmfPlayer player(data);
    if (!player.Scanned())
        return {};
    return {player.Bounds.TL.x, player.Bounds.TL.y, player.Bounds.BR.x, player.Bounds.BR.y};
}

std::string WmfToSvg(std::string_view data, const Header& header)
{
    WmfPlayer player(data);
    if (!player.Scanned())
        return {};
    wmf_svg_t* svg = WMF_SVG_GetData(player.Api);
    svg->out = wmf_stream_create(player.Api, nullptr);
    if (!svg->out)
        return {};
    char description[] = "";
    svg->Description = description;
    const Box& device = header.Device;
    svg->bbox = device.IsEmpty() ? player.Bounds
                                 : wmfD_Rect{{float(device.Left), float(device.Top)},
                                             {float(device.Right), float(device.Bottom)}};
    svg->width = unsigned(header.Width);
    svg->height = unsigned(header.Height);
    svg->flags |= WMF_SVG_INLINE_IMAGES;
    wmfD_Rect bounds = player.Bounds;
    const bool played = wmf_play(player.Api, 0, &bounds) == wmf_E_None;
    char* out = nullptr;
    unsigned long length = 0;
    wmf_stream_destroy(player.Api, svg->out, &out, &length); // freed with the API
    return played && out ? std::string(out, length) : std::string();
}

} // namespace metafile
