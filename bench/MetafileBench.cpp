// A 1 MB EMF (shapes and text written with libuemf) loaded from its file
// beside reading the file, and drawn on a preview page at 100 % beside Qt
// SVG rendering the same drawing as SVG (the SVG that libemf2svg makes of
// it) on the same page; and the costliest WMFs the reader accepts (as many
// rectangles or lines of text as its budget allows) loaded and drawn:
// metafile_bench.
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

#include <cstring>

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
    const quint32 words = quint32((18 + body.size()) / 2), largest = quint32(font.size() / 2);
    std::memcpy(header.data(), start, sizeof start);
    std::memcpy(header.data() + 6, &words, 4);
    header[10] = 1; // objects
    std::memcpy(header.data() + 12, &largest, 4);
    return header + body;
}

// Rectangles (17 units of the budget each) or lines of text (403): about
// the most the budget of 900,000 units allows.
const QByteArray& CostliestWmf(int Kind)
{
    static const QByteArray rectangles = Wmf(WmfRecord(0x041B, {88, 88, 8, 8}).repeated(52500));
    static const QByteArray texts = Wmf(WmfRecord(0x0521, {12}, QByteArray("Cash 123.45 ") + QByteArray("\x3C\0\x14\0", 4))
                                            .repeated(2200));
    return Kind == 0 ? rectangles : texts;
}

void CostliestMetafileLoadsAndDrawsFirstTime(benchmark::State& State)
{
    TCanvas* canvas = PreviewPage().GetCanvas();
    for (auto _ : State) {
        TMetafile metafile;
        metafile.LoadFromBytes(CostliestWmf(int(State.range(0))));
        canvas->StretchDraw(PictureArea, &metafile);
    }
}

void CostliestMetafileDrawsAgain(benchmark::State& State)
{
    TMetafile metafile;
    metafile.LoadFromBytes(CostliestWmf(int(State.range(0))));
    TCanvas* canvas = PreviewPage().GetCanvas();
    canvas->StretchDraw(PictureArea, &metafile); // converted on the first drawing
    for (auto _ : State)
        canvas->StretchDraw(PictureArea, &metafile);
}

BENCHMARK(ReadTheFile)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTheMetafile)->Unit(benchmark::kMillisecond);
BENCHMARK(QtSvgRendersTheDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(MetafileDrawsOnThePage)->Unit(benchmark::kMillisecond);
BENCHMARK(QtSvgReadsAndRendersTheDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(MetafileLoadsAndDrawsFirstTime)->Unit(benchmark::kMillisecond);
// 0: rectangles, 1: text.
BENCHMARK(CostliestMetafileLoadsAndDrawsFirstTime)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CostliestMetafileDrawsAgain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
