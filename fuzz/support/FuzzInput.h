// What the fuzz targets share: the input as a stream or as bytes, and the
// application object that fonts, pictures and controls need.
#pragma once

#include "Classes.h"
#include "Forms.h"

#include <cstddef>
#include <cstdint>

inline QByteArray FuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input read a byte at a time; zero once it is used up.
class TFuzzInput {
public:
    TFuzzInput(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
    bool Empty() const { return FPos >= FSize; }
    uint8_t Next() { return FPos < FSize ? FData[FPos++] : 0; }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

// Fills a memory stream with the input and puts it at its start.
inline void FillStream(TMemoryStream& stream, const uint8_t* data, size_t size)
{
    stream.WriteBuffer(data, Integer(size));
    stream.SetPosition(0);
}

// Makes the application object once, without a display.
inline void StartApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize();
}
