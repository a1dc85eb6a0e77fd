// Windows metafiles played by libwmf into SVG. Apart from the other
// readers: libwmf and libuemf declare functions of the same names.
#include "MetafileReaders_p.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <iconv.h>

extern "C" {
#include <libwmf/api.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>
#include <libwmf/svg.h>
}

namespace metafile {

namespace {

// libwmf formats each piece of its SVG into a buffer that it grows and
// formats again, reusing its arguments, which faults: the buffer is made
// large enough at once for the largest piece, a text record's 65535
// characters in UTF-8 and escaped.
constexpr std::size_t WmfStringBufferBytes = std::size_t(1) << 20;

using TextDrawer = void (*)(wmfAPI*, wmfDrawText_t*);

// The encoding of text in a font's character set. The default set is the
// system's code page, which for this program is the Chinese one.
const char* CharsetEncoding(unsigned charset)
{
    switch (charset) {
    case 1: // DEFAULT_CHARSET
    case 134: return "GBK";
    case 128: return "SHIFT_JIS";
    case 129: return "CP949";
    case 136: return "BIG5";
    case 161: return "CP1253";
    case 162: return "CP1254";
    case 177: return "CP1255";
    case 178: return "CP1256";
    case 186: return "CP1257";
    case 204: return "CP1251";
    case 222: return "CP874";
    case 238: return "CP1250";
    default: return "CP1252";
    }
}

void AppendLatin1(std::string& out, unsigned char byte)
{
    if (byte < 0x80) {
        out += char(byte);
    } else {
        out += char(0xC0 | byte >> 6);
        out += char(0x80 | (byte & 0x3F));
    }
}

// A record's text in UTF-8; a byte the encoding does not know is taken as
// Latin-1.
std::string ToUtf8(const char* text, const char* encoding)
{
    std::string out;
    std::size_t left = std::strlen(text);
    char* in = const_cast<char*>(text);
    iconv_t codec = iconv_open("UTF-8", encoding);
    if (codec == iconv_t(-1)) {
        for (; left > 0; --left)
            AppendLatin1(out, static_cast<unsigned char>(*in++));
        return out;
    }
    while (left > 0) {
        char buffer[256];
        char* written = buffer;
        std::size_t room = sizeof buffer;
        const bool failed = iconv(codec, &in, &left, &written, &room) == std::size_t(-1) && errno != E2BIG;
        out.append(buffer, std::size_t(written - buffer));
        if (failed) {
            AppendLatin1(out, static_cast<unsigned char>(*in++));
            --left;
        }
    }
    iconv_close(codec);
    return out;
}

// A record's text as XML character data: libwmf writes it into the SVG as
// it stands. Control characters, which XML cannot hold, are left out.
std::string EscapedText(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
            escaped += c;
    }
    return escaped;
}

// Draws text through the SVG device's own drawer, kept in the API's user
// data, with the text in UTF-8 and escaped.
void DrawEscapedText(wmfAPI* api, wmfDrawText_t* text)
{
    const wmfFont* font = text->dc ? WMF_DC_FONT(text->dc) : nullptr;
    std::string escaped = EscapedText(ToUtf8(text->str, CharsetEncoding(font ? WMF_FONT_CHARSET(font) : 0)));
    char* original = text->str;
    text->str = escaped.data();
    reinterpret_cast<TextDrawer>(api->user_data)(api, text);
    text->str = original;
}

bool PrepareSvgDevice(wmfAPI* api)
{
    void* buffer = wmf_realloc(api, api->string_buffer.buffer, WmfStringBufferBytes);
    if (!buffer)
        return false;
    api->string_buffer.buffer = static_cast<char*>(buffer);
    api->string_buffer.length = WmfStringBufferBytes;
    auto* functions = static_cast<wmfFunctionReference*>(api->function_reference);
    api->user_data = reinterpret_cast<void*>(functions->draw_text);
    functions->draw_text = DrawEscapedText;
    return true;
}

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
        if (wmf_api_create(&Api, flags, &options) != wmf_E_None || !PrepareSvgDevice(Api))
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
