// A 1 MB EMF (shapes and text written with libuemf) loaded from its file
// beside reading the file, and drawn on a preview page at 100 % beside Qt
// SVG rendering the same drawing as SVG (the SVG that libemf2svg makes of
// it) on the same page; and the costliest metafile of each kind the reader
// accepts (as many rectangles filling the frame, lines of text, states
// saved, bitmap pixels, bitmaps stretched over the frame, gradients,
// polygon points or rectangles that text adds to the SVG as its budget
// allows), loaded and drawn once on the same picture, first and again, and
// loaded and drawn on 4096 x 4096 pixels: metafile_bench.
#include "Classes.h"
#include "Forms.h"
#include "Graphics.h"

#include <benchmark/benchmark.h>
#include <emf2svg.h>
#include <uemf.h>
#include <uemf_utf.h>

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>

namespace {

// The frame: 180 x 120 mm, drawn in pixels of a 96-dpi reference device.
constexpr int FrameWidth = 680, FrameHeight = 454;
// The page's picture area at 100 %: A4 within 10 mm margins.
const TRect PictureArea = Rect(38, 38, 38 + FrameWidth, 38 + FrameHeight);

void Append(EMFTRACK* Track, char* Record) { emf_append(reinterpret_cast<U_ENHMETARECORD*>(Record), Track, 1); }

// Groups of a brush, a polygon, a rectangle, an ellipse and a line of text
// until the file passes 1 MB.
QString WriteEmf(const QTemporaryDir& Folder)
{
    const QByteArray name = Folder.filePath(QStringLiteral("drawing.emf")).toLocal8Bit();
    EMFTRACK* track = nullptr;
    EMFHANDLES* handles = nullptr;
    emf_start(name.constData(), 1 << 20, 1 << 18, &track);
    emf_htable_create(16, 16, &handles);
    U_SIZEL device = sizel_set(960, 480), millimetres = sizel_set(254, 127);
    const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(FrameWidth - 1, FrameHeight - 1));
    const U_RECTL frame = rectl_set(pointl_set(0, 0), pointl_set(18000, 12000));
    Append(track, U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, device, millimetres, 0));
    uint16_t* text = U_Utf8ToUtf16le("Cash 123.45", 0, nullptr);
    uint16_t* face = U_Utf8ToUtf16le("Liberation Sans", 0, nullptr);
    uint32_t font = 0;
    U_LOGFONT logfont = logfont_set(-12, 0, 0, 0, U_FW_NORMAL, 0, 0, 0, U_DEFAULT_CHARSET, U_OUT_DEFAULT_PRECIS,
                                    U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH, face);
    Append(track, extcreatefontindirectw_set(&font, handles, nullptr, reinterpret_cast<char*>(&logfont)));
    Append(track, selectobject_set(font, handles));
    for (int group = 0; track->used < (1u << 20); ++group) {
        const int x = group * 37 % (FrameWidth - 60), y = group * 53 % (FrameHeight - 40);
        uint32_t brush = 0;
        Append(track, createbrushindirect_set(&brush, handles,
                                              logbrush_set(U_BS_SOLID, colorref_set(group % 256, 80, 160), 0)));
        Append(track, selectobject_set(brush, handles));
        U_POINT16 points[8];
        for (int i = 0; i < 8; ++i)
            points[i] = point16_set(int16_t(x + (i * 7) % 40), int16_t(y + (i * 13) % 30));
        Append(track, U_EMRPOLYGON16_set(rectl_set(pointl_set(x, y), pointl_set(x + 40, y + 30)), 8, points));
        Append(track, U_EMRRECTANGLE_set(rectl_set(pointl_set(x + 5, y + 5), pointl_set(x + 25, y + 20))));
        Append(track, U_EMRELLIPSE_set(rectl_set(pointl_set(x + 20, y + 10), pointl_set(x + 50, y + 35))));
        const U_RECTL none = U_RCL_DEF;
        uint32_t* advances = dx_set(-12, U_FW_NORMAL, 11);
        char* emrText = emrtext_set(pointl_set(x, y + 30), 11, 2, text, U_ETO_NONE, U_RCL_DEF, advances);
        Append(track, U_EMREXTTEXTOUTW_set(none, U_GM_COMPATIBLE, 1.0f, 1.0f, reinterpret_cast<PU_EMRTEXT>(emrText)));
        std::free(advances);
        std::free(emrText);
        Append(track, deleteobject_set(&brush, handles));
    }
    std::free(text);
    std::free(face);
    Append(track, U_EMREOF_set(0, nullptr, track));
    emf_finish(track, handles);
    emf_free(&track);
    emf_htable_free(&handles);
    return QString::fromLocal8Bit(name);
}

struct TWorkload {
    QTemporaryDir Folder;
    QString File = WriteEmf(Folder);
    QByteArray Svg;
    TWorkload()
    {
        QFile file(File);
        file.open(QIODevice::ReadOnly);
        QByteArray data = file.readAll();
        generatorOptions options{};
        char noNamespace[] = "";
        options.nameSpace = noNamespace;
        options.svgDelimiter = true;
        options.emfplus = true;
        char* out = nullptr;
        size_t length = 0;
        if (emf2svg(data.data(), size_t(data.size()), &out, &length, &options))
            Svg = QByteArray(out, qsizetype(length));
        std::free(out);
    }
};

TWorkload& Workload()
{
    static TWorkload workload;
    return workload;
}

// A4 at 100 %.
TBitmap& PreviewPage()
{
    static TBitmap* page = [] {
        auto* made = new TBitmap;
        made->SetSize(794, 1123);
        return made;
    }();
    return *page;
}

void ReadTheFile(benchmark::State& State)
{
    for (auto _ : State) {
        QFile file(Workload().File);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
    State.counters["bytes"] = double(QFile(Workload().File).size());
}

void LoadTheMetafile(benchmark::State& State)
{
    for (auto _ : State) {
        TMetafile metafile;
        metafile.LoadFromFile(Workload().File);
        benchmark::DoNotOptimize(metafile.GetWidth());
    }
}

void QtSvgRendersTheDrawing(benchmark::State& State)
{
    QSvgRenderer renderer(Workload().Svg);
    if (!renderer.isValid())
        State.SkipWithError("no SVG");
    for (auto _ : State) {
        QPainter painter(const_cast<QImage*>(&PreviewPage().Image()));
        renderer.render(&painter, QRectF(PictureArea.Left, PictureArea.Top, FrameWidth, FrameHeight));
    }
}

void MetafileDrawsOnThePage(benchmark::State& State)
{
    TMetafile metafile;
    metafile.LoadFromFile(Workload().File);
    TCanvas* canvas = PreviewPage().GetCanvas();
    canvas->StretchDraw(PictureArea, &metafile); // converted on the first drawing
    for (auto _ : State)
        canvas->StretchDraw(PictureArea, &metafile);
}

void QtSvgReadsAndRendersTheDrawing(benchmark::State& State)
{
    for (auto _ : State) {
        QSvgRenderer renderer(Workload().Svg);
        QPainter painter(const_cast<QImage*>(&PreviewPage().Image()));
        renderer.render(&painter, QRectF(PictureArea.Left, PictureArea.Top, FrameWidth, FrameHeight));
    }
}

void MetafileLoadsAndDrawsFirstTime(benchmark::State& State)
{
    TCanvas* canvas = PreviewPage().GetCanvas();
    for (auto _ : State) {
        TMetafile metafile;
        metafile.LoadFromFile(Workload().File);
        canvas->StretchDraw(PictureArea, &metafile);
    }
}

// A WMF record: its function, parameter words and further bytes.
QByteArray WmfRecord(quint16 Function, std::initializer_list<qint16> Words, const QByteArray& Raw = {})
{
    QByteArray bytes;
    const quint32 size = quint32(3 + Words.size() + Raw.size() / 2);
    bytes.append(reinterpret_cast<const char*>(&size), 4).append(reinterpret_cast<const char*>(&Function), 2);
    for (const qint16 word : Words)
        bytes.append(reinterpret_cast<const char*>(&word), 2);
    return bytes + Raw;
}

// A plain WMF mapping a 192 x 96 window onto its frame, with a font
// selected, then Records.
QByteArray Wmf(const QByteArray& Records)
{
    const QByteArray face = QByteArray("Liberation Sans").leftJustified(32, '\0');
    const QByteArray font = WmfRecord(0x02FB, {-16, 0, 0, 0, 400}, QByteArray("\0\0\0\1\0\0\0\0", 8) + face);
    const QByteArray body = WmfRecord(0x0103, {8}) + WmfRecord(0x020C, {96, 192}) + font + WmfRecord(0x012D, {0})
        + Records + WmfRecord(0x0000, {});
    QByteArray header(18, '\0');
    const quint16 start[] = {1, 9, 0x300};
    const quint32 words = quint32((18 + body.size()) / 2);
    quint32 largest = quint32(font.size() / 2);
    for (qsizetype at = 0, size = 1; size > 0 && at + 4 <= Records.size(); at += size * 2) {
        const quint32 recordWords = qFromLittleEndian<quint32>(Records.constData() + at);
        largest = std::max(largest, recordWords);
        size = qsizetype(recordWords);
    }
    std::memcpy(header.data(), start, sizeof start);
    std::memcpy(header.data() + 6, &words, 4);
    header[10] = 1; // objects
    std::memcpy(header.data() + 12, &largest, 4);
    return header + body;
}

// A plain EMF on a 192 x 96 pixel frame: its header, Records, the end.
QByteArray EmfRecord(quint32 Type, std::initializer_list<qint32> Values, const QByteArray& Raw = {})
{
    QByteArray bytes;
    const quint32 size = quint32(8 + 4 * Values.size() + Raw.size());
    bytes.append(reinterpret_cast<const char*>(&Type), 4).append(reinterpret_cast<const char*>(&size), 4);
    for (const qint32 value : Values)
        bytes.append(reinterpret_cast<const char*>(&value), 4);
    return bytes + Raw;
}

QByteArray Emf(const QByteArray& Records)
{
    const QByteArray body = Records + EmfRecord(14, {0, 16, 20});
    const qint32 bytes = qint32(108 + body.size());
    QByteArray header = EmfRecord(1, {0, 0, 191, 95, 0, 0, 5080, 2540, 0x464D4520, 0x10000, bytes, 2, 4, 0, 0, 0,
                                      960, 480, 254, 127, 0, 0, 0, 254000, 127000});
    return header + body;
}

// A text record: Text at (20, 60), in Unicode for an EMF.
QByteArray EmfText(const QString& Text = QStringLiteral("Cash 123.45 "))
{
    QByteArray chars(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    chars.append(chars.size() % 4, '\0');
    const QByteArray advances = QByteArray("\x09\0\0\0", 4).repeated(Text.size());
    const qint32 count = qint32(Text.size()), dx = qint32(76 + chars.size());
    return EmfRecord(84, {20, 44, 120, 64, 1, 0, 0, 20, 60, count, 76, 0, 0, 0, -1, -1, dx}, chars + advances);
}

QByteArray EmfFont(qint32 Height = -16)
{
    const QByteArray face = QByteArray("L\0i\0b\0e\0r\0a\0t\0i\0o\0n\0 \0S\0a\0n\0s\0", 30).leftJustified(64, '\0');
    return EmfRecord(82, {1, Height, 0, 0, 0, 400}, QByteArray("\0\0\0\1\0\0\0\0", 8) + face) + EmfRecord(37, {1});
}

// Text that ends the converter's text element and adds a radial gradient
// and Count rectangles filling the frame with it at half opacity, in
// characters a pixel high.
QByteArray EmfTextAddingRectangles(int Count)
{
    const QString gradient = QStringLiteral("]]></text><defs><radialGradient id='g' cx='0.5' cy='0.5' r='0.5'>"
                                            "<stop offset='0' stop-color='lime'/><stop offset='1' stop-color='blue'/>"
                                            "</radialGradient></defs>");
    const QString rectangle = QStringLiteral("<rect width='192' height='96' fill='url(#g)' opacity='0.5'/>");
    return EmfFont(-1) + EmfText(gradient + rectangle.repeated(Count) + QStringLiteral("<text><![CDATA["));
}

// A square bitmap of Side pixels of noise, 24 bits each, stretched over
// the frame.
QByteArray EmfBitmap(int Side)
{
    const qint32 row = (Side * 3 + 3) / 4 * 4, bits = row * Side;
    QByteArray pixels(bits, '\0');
    quint32 noise = 2463534242u;
    for (char& byte : pixels) {
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        byte = char(noise);
    }
    QByteArray info;
    for (const qint32 value : {40, Side, Side, 24 << 16 | 1, 0, bits, 0, 0, 0, 0})
        info.append(reinterpret_cast<const char*>(&value), 4);
    return EmfRecord(81, {0, 0, 191, 95, 0, 0, 0, 0, Side, Side, 80, 40, 120, bits, 0, 0x00CC0020, 192, 96},
                     info + pixels);
}

// A bitmap of one pixel stretched over the frame.
const QByteArray OnePixelInfo = [] {
    QByteArray info;
    for (const qint32 value : {40, 1, 1, 24 << 16 | 1, 0, 4, 0, 0, 0, 0})
        info.append(reinterpret_cast<const char*>(&value), 4);
    return info + QByteArray("\0\xC0\0\0", 4);
}();

QByteArray EmfStretchedPixel()
{
    return EmfRecord(81, {0, 0, 191, 95, 0, 0, 0, 0, 1, 1, 80, 40, 120, 4, 0, 0x00CC0020, 192, 96}, OnePixelInfo);
}

QByteArray WmfStretchedPixel()
{
    return WmfRecord(0x0F43, {0x0020, 0x00CC, 0, 1, 1, 0, 0, 96, 192, 0, 0}, OnePixelInfo);
}

// A gradient from left to right over the frame.
QByteArray EmfGradient()
{
    const qint32 vertices[] = {0, 0, 0, 0x8000, 192, 96, 0, 0xFF00};
    const QByteArray rectangle("\0\0\0\0\1\0\0\0", 8); // from the first vertex to the second
    return EmfRecord(118, {0, 0, 192, 96, 2, 1, 0},
                     QByteArray(reinterpret_cast<const char*>(vertices), sizeof vertices) + rectangle);
}

// A polygon of Count points zigzagging from the frame's top to its bottom.
QByteArray EmfZigzag(int Count)
{
    QByteArray points;
    for (int i = 0; i < Count; ++i) {
        const qint16 point[] = {qint16(qint64(i) * 192 / Count), qint16(i % 2 * 96)};
        points.append(reinterpret_cast<const char*>(point), 4);
    }
    return EmfRecord(86, {0, 0, 192, 96, Count}, points);
}

// The costliest metafiles of each kind: Make(Count) with Count as large
// as the reader accepts.
struct TCostliest {
    const char* Name;
    QByteArray (*Make)(int Count);
    int Largest; // within 32 MB
    bool Shows = false; // accepted only when drawn: the SVG's own cost may refuse it
};

const TCostliest Kinds[] = {
    {"EMF rectangles filling the frame",
     [](int Count) { return Emf(EmfRecord(43, {0, 0, 192, 96}).repeated(Count)); }, (32 << 20) / 24},
    {"WMF rectangles filling the frame",
     [](int Count) { return Wmf(WmfRecord(0x041B, {96, 192, 0, 0}).repeated(Count)); }, (32 << 20) / 14},
    {"EMF lines of text", [](int Count) { return Emf(EmfFont() + EmfText().repeated(Count)); }, (32 << 20) / 148},
    {"WMF lines of text",
     [](int Count) {
         return Wmf(WmfRecord(0x0521, {12}, QByteArray("Cash 123.45 ") + QByteArray("\x3C\0\x14\0", 4)).repeated(Count));
     },
     (32 << 20) / 24},
    {"WMF states saved, 256 deep and restored",
     [](int Count) { return Wmf((WmfRecord(0x001E, {}).repeated(256) + WmfRecord(0x0127, {-256})).repeated(Count)); },
     (32 << 20) / 1544},
    {"EMF bitmap (side)", [](int Count) { return Emf(EmfBitmap(Count)); }, 3300},
    {"EMF polygon zigzagging (points)", [](int Count) { return Emf(EmfZigzag(Count)); }, (32 << 20) / 4},
    {"EMF bitmaps of a pixel stretched over the frame",
     [](int Count) { return Emf(EmfStretchedPixel().repeated(Count)); }, (32 << 20) / 132},
    {"WMF bitmaps of a pixel stretched over the frame",
     [](int Count) { return Wmf(WmfStretchedPixel().repeated(Count)); }, (32 << 20) / 72},
    {"EMF gradients filling the frame", [](int Count) { return Emf(EmfGradient().repeated(Count)); },
     (32 << 20) / 68},
    {"EMF text adding gradient rectangles to the SVG", [](int Count) { return Emf(EmfTextAddingRectangles(Count)); },
     (32 << 20) / 120, true},
};

bool Accepted(const QByteArray& Data, bool Shows)
{
    TMetafile metafile;
    try {
        metafile.LoadFromBytes(Data);
    } catch (const EInvalidGraphic&) {
        return false;
    }
    if (!Shows)
        return true;
    TBitmap probe;
    probe.SetSize(8, 8);
    probe.GetCanvas()->StretchDraw(Rect(0, 0, 8, 8), &metafile);
    return probe.GetCanvas()->GetPixel(4, 4) != clWhite;
}

const QByteArray& Costliest(int Kind)
{
    static std::map<int, QByteArray> found;
    if (!found.count(Kind)) {
        const TCostliest& kind = Kinds[Kind];
        int accepted = 0, refused = kind.Largest + 1;
        while (refused - accepted > 1) {
            const int middle = accepted + (refused - accepted) / 2;
            (Accepted(kind.Make(middle), kind.Shows) ? accepted : refused) = middle;
        }
        found[Kind] = kind.Make(accepted);
        std::printf("%s: %d, %lld bytes\n", kind.Name, accepted, static_cast<long long>(found[Kind].size()));
    }
    return found[Kind];
}

void CostliestMetafileLoadsAndDrawsFirstTime(benchmark::State& State)
{
    const QByteArray& data = Costliest(int(State.range(0)));
    TCanvas* canvas = PreviewPage().GetCanvas();
    for (auto _ : State) {
        TMetafile metafile;
        metafile.LoadFromBytes(data);
        canvas->StretchDraw(PictureArea, &metafile);
    }
    State.SetLabel(Kinds[State.range(0)].Name);
}

void CostliestMetafileDrawsAgain(benchmark::State& State)
{
    TMetafile metafile;
    metafile.LoadFromBytes(Costliest(int(State.range(0))));
    TCanvas* canvas = PreviewPage().GetCanvas();
    canvas->StretchDraw(PictureArea, &metafile); // converted on the first drawing
    for (auto _ : State)
        canvas->StretchDraw(PictureArea, &metafile);
    State.SetLabel(Kinds[State.range(0)].Name);
}

// On 4096 x 4096 pixels, where a picture costlier than the budget is
// drawn on fewer pixels and stretched.
void CostliestMetafileLoadsAndDrawsOnAPoster(benchmark::State& State)
{
    const QByteArray& data = Costliest(int(State.range(0)));
    static TBitmap* poster = [] {
        auto* made = new TBitmap;
        made->SetSize(4096, 4096);
        return made;
    }();
    for (auto _ : State) {
        TMetafile metafile;
        metafile.LoadFromBytes(data);
        poster->GetCanvas()->StretchDraw(Rect(0, 0, 4096, 4096), &metafile);
    }
    State.SetLabel(Kinds[State.range(0)].Name);
}

BENCHMARK(ReadTheFile)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTheMetafile)->Unit(benchmark::kMillisecond);
BENCHMARK(QtSvgRendersTheDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(MetafileDrawsOnThePage)->Unit(benchmark::kMillisecond);
BENCHMARK(QtSvgReadsAndRendersTheDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(MetafileLoadsAndDrawsFirstTime)->Unit(benchmark::kMillisecond);
// Each kind of Kinds, once.
constexpr int LastKind = int(std::size(Kinds)) - 1;
BENCHMARK(CostliestMetafileLoadsAndDrawsFirstTime)->DenseRange(0, LastKind)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CostliestMetafileDrawsAgain)->DenseRange(0, LastKind)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CostliestMetafileLoadsAndDrawsOnAPoster)
    ->DenseRange(0, LastKind)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
