// One draw of a picture into a 16 x 16 cell, as the data grid draws a
// picture field: a tall BMP (7 x 4,194,309 pixels) beside a 16 x 16 one.
// Each is read from its BMP bytes once; only the draw is timed.
#include "Classes.h"
#include "Forms.h"
#include "Graphics.h"

#include <benchmark/benchmark.h>

#include <QtEndian>

namespace {

// A 24-bit BMP of the given size, its rows in a repeating colour ramp.
QByteArray BmpBytes(int Width, int Height)
{
    const int rowBytes = (Width * 3 + 3) & ~3;
    const quint32 pixelBytes = quint32(rowBytes) * quint32(Height);
    QByteArray bmp(54 + qsizetype(pixelBytes), '\0');
    uchar* b = reinterpret_cast<uchar*>(bmp.data());
    b[0] = 'B', b[1] = 'M';
    qToLittleEndian<quint32>(54 + pixelBytes, b + 2);
    qToLittleEndian<quint32>(54, b + 10);
    qToLittleEndian<quint32>(40, b + 14);
    qToLittleEndian<qint32>(Width, b + 18);
    qToLittleEndian<qint32>(Height, b + 22);
    qToLittleEndian<quint16>(1, b + 26);
    qToLittleEndian<quint16>(24, b + 28);
    qToLittleEndian<quint32>(pixelBytes, b + 34);
    for (int y = 0; y < Height; ++y)
        std::fill_n(b + 54 + qsizetype(y) * rowBytes, Width * 3, uchar(y));
    return bmp;
}

std::unique_ptr<TBitmap> LoadBmp(int Width, int Height)
{
    const QByteArray bytes = BmpBytes(Width, Height);
    TMemoryStream stream;
    stream.Write(bytes.constData(), Integer(bytes.size()));
    stream.SetPosition(0);
    auto picture = std::make_unique<TBitmap>();
    picture->LoadFromStream(&stream);
    return picture;
}

void DrawIntoCell(benchmark::State& State, int Width, int Height)
{
    std::unique_ptr<TBitmap> picture = LoadBmp(Width, Height);
    if (picture->GetWidth() != Width || picture->GetHeight() != Height) {
        State.SkipWithError("the BMP was not read");
        return;
    }
    TBitmap cell;
    cell.SetSize(16, 16);
    for (auto _ : State)
        cell.GetCanvas()->StretchDraw(TRect(0, 0, 16, 16), picture.get());
}

void TallPicture(benchmark::State& State) { DrawIntoCell(State, 7, 4194309); }
void SmallPicture(benchmark::State& State) { DrawIntoCell(State, 16, 16); }

BENCHMARK(TallPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(SmallPicture)->Unit(benchmark::kMillisecond);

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
