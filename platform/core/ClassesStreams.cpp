/*
 * Moves bytes to and from files and memory blocks behind one stream interface. TFileStream and
 * TMemoryStream supply Read, Write and Seek, and TStream derives position, size, exact-length
 * transfers and copying from them. TMemoryStream tracks the used size, the allocated capacity and
 * the position separately; growth goes from SetCapacity through Realloc, which rounds, to
 * ResizeMemory, which allocates. TStringStream adds conversion between strings and ANSI bytes on
 * top of that memory.
 */
#include "ClassesStreams.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

// ---------------------------------------------------------------------------
// TStream

Int64 TStream::GetPosition() { return Seek(0, soFromCurrent); }

void TStream::SetPosition(Int64 Pos) { Seek(Pos, soFromBeginning); }

Int64 TStream::GetSize()
{
    // The size is found by seeking to the end, so the old position is noted first and restored
    // afterwards.
    const Int64 pos = Seek(0, soFromCurrent);
    const Int64 size = Seek(0, soFromEnd);
    Seek(pos, soFromBeginning);
    return size;
}

void TStream::SetSize(Int64) {}

// Turns a short or failed Read into an exception. A zero Count skips the call, so Buffer may then
// be null.
void TStream::ReadBuffer(void* Buffer, Integer Count)
{
    if (Count != 0 && Read(Buffer, Count) != Count)
        throw EReadError();
}

void TStream::WriteBuffer(const void* Buffer, Integer Count)
{
    if (Count != 0 && Write(Buffer, Count) != Count)
        throw EWriteError();
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count)
{
    // Zero means the whole source from its start; any other Count copies from the source's current
    // position.
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->GetSize();
    }
    constexpr Int64 chunkSize = 64 * 1024;
    std::vector<char> buffer(std::min(std::max<Int64>(Count, 0), chunkSize));
    for (Int64 left = Count; left > 0;) {
        // Copies at most 64 KB at a time: 150000 bytes go as 65536, 65536 and 18928. If the source
        // ends early, ReadBuffer throws and the chunks already written stay in the target.
        const auto n = Integer(std::min(left, chunkSize));
        Source->ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return Count;
}

// ---------------------------------------------------------------------------
// TFileStream

namespace {

int OpenFlags(Word mode)
{
    // fmCreate is matched as a whole value before the low two bits choose the access. The
    // remaining mode bits have no effect on the flags.
    if (mode == fmCreate)
        return O_RDWR | O_CREAT | O_TRUNC;
    switch (mode & 3) {
    case fmOpenWrite:
        return O_WRONLY;
    case fmOpenReadWrite:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

int SeekWhence(Word origin)
{
    switch (origin) {
    case soFromCurrent:
        return SEEK_CUR;
    case soFromEnd:
        return SEEK_END;
    default:
        return SEEK_SET;
    }
}

} // namespace

TFileStream::TFileStream(const String& FileName, Word Mode) : FFileName(FileName)
{
    FHandle = ::open(QFile::encodeName(FileName).constData(), OpenFlags(Mode) | O_CLOEXEC, 0666);
    if (FHandle >= 0)
        return;
    // Saved at once, because the path lookup below may make system calls that overwrite errno.
    // Throwing from the constructor means the destructor does not run, so no invalid handle gets
    // closed.
    const int error = errno;
    const String path = QFileInfo(FileName).absoluteFilePath();
    if (Mode == fmCreate)
        throw EFCreateError(CannotCreateFileText(path, error));
    throw EFOpenError(CannotOpenFileText(path, error));
}

TFileStream::~TFileStream() { ::close(FHandle); }

Integer TFileStream::Read(void* Buffer, Integer Count)
{
    // The system call takes an unsigned size, so a negative Count is raised to 0 instead of
    // turning into a huge one. An error comes back as -1, which ReadBuffer reports as an
    // exception.
    return Integer(::read(FHandle, Buffer, std::max(Count, 0)));
}

Integer TFileStream::Write(const void* Buffer, Integer Count)
{
    return Integer(::write(FHandle, Buffer, std::max(Count, 0)));
}

Int64 TFileStream::Seek(Int64 Offset, Word Origin) { return ::lseek(FHandle, Offset, SeekWhence(Origin)); }

// Growing the file fills the new part with zeros; the stream position does not move either way.
void TFileStream::SetSize(Int64 NewSize)
{
    if (::ftruncate(FHandle, NewSize) != 0)
        throw EStreamError(SysErrorMessage(errno));
}

// ---------------------------------------------------------------------------
// TMemoryStream

TMemoryStream::~TMemoryStream() { std::free(FMemory); }

Integer TMemoryStream::Read(void* Buffer, Integer Count)
{
    // Seek does not limit the position, so it may be negative or past the end here; both read
    // nothing. With 10 bytes stored and the position at 8, a request for 5 returns 2.
    if (FPosition < 0 || Count <= 0 || FPosition >= FSize)
        return 0;
    const auto n = Integer(std::min<Int64>(FSize - FPosition, Count));
    std::memcpy(Buffer, static_cast<char*>(FMemory) + FPosition, n);
    FPosition += n;
    return n;
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count)
{
    if (FPosition < 0 || Count <= 0)
        return 0;
    const Int64 end = FPosition + Count;
    if (end > FSize) {
        // Must come before the copying below, since the block may move. FSize is raised after it,
        // so a failed allocation leaves the stream's contents and size intact.
        if (end > FCapacity)
            SetCapacity(end);
        // A write past the end leaves no stale bytes in the gap.
        if (FPosition > FSize)
            std::memset(static_cast<char*>(FMemory) + FSize, 0, FPosition - FSize);
        FSize = end;
    }
    std::memcpy(static_cast<char*>(FMemory) + FPosition, Buffer, Count);
    FPosition = end;
    return Count;
}

// Sets the position without limiting it to the data. Offset is added for soFromEnd too, so going
// back from the end takes a negative one.
Int64 TMemoryStream::Seek(Int64 Offset, Word Origin)
{
    switch (Origin) {
    case soFromBeginning:
        FPosition = Offset;
        break;
    case soFromCurrent:
        FPosition += Offset;
        break;
    case soFromEnd:
        FPosition = FSize + Offset;
        break;
    }
    return FPosition;
}

void TMemoryStream::SetSize(Int64 NewSize)
{
    const Int64 oldPosition = FPosition;
    // Capacity comes first so that the zero fill below has room. Size 0 frees the block and leaves
    // FMemory null.
    SetCapacity(NewSize);
    if (NewSize > FSize)
        std::memset(static_cast<char*>(FMemory) + FSize, 0, NewSize - FSize);
    FSize = NewSize;
    if (oldPosition > NewSize)
        FPosition = NewSize;
}

void TMemoryStream::Clear()
{
    SetCapacity(0);
    FSize = 0;
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream)
{
    Stream->SetPosition(0);
    const Int64 count = Stream->GetSize();
    // Sizes the stream to match the source, so old contents are overwritten or cut off. An empty
    // source leaves FMemory null, which is fine because ReadBuffer ignores a zero count.
    SetSize(count);
    Stream->ReadBuffer(FMemory, Integer(count));
}

void TMemoryStream::LoadFromFile(const String& FileName)
{
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

// Writes the whole contents, whatever the current position is, and does not move it.
void TMemoryStream::SaveToStream(TStream* Stream) { Stream->WriteBuffer(FMemory, Integer(FSize)); }

void TMemoryStream::SaveToFile(const String& FileName)
{
    TFileStream file(FileName, fmCreate);
    SaveToStream(&file);
}

void TMemoryStream::SetCapacity(Int64 NewCapacity)
{
    // Realloc takes the capacity by reference and may round it up, so FCapacity is stored
    // afterwards. If it throws, the old block and capacity both stay in place.
    FMemory = Realloc(NewCapacity);
    FCapacity = NewCapacity;
}

Pointer TMemoryStream::Realloc(Int64& NewCapacity)
{
    constexpr Int64 memoryDelta = 8192;
    if (NewCapacity > 0 && NewCapacity != FSize)
        NewCapacity = (NewCapacity + memoryDelta - 1) & ~(memoryDelta - 1);
    return ResizeMemory(NewCapacity);
}

Pointer TMemoryStream::ResizeMemory(Int64 NewCapacity)
{
    if (NewCapacity == FCapacity)
        return FMemory;
    if (NewCapacity == 0) {
        std::free(FMemory);
        return nullptr;
    }
    // A null FMemory makes realloc allocate afresh. A negative capacity takes the null path and
    // ends in the exception, and a failed realloc leaves the old block valid.
    Pointer block = NewCapacity > 0 ? std::realloc(FMemory, size_t(NewCapacity)) : nullptr;
    if (!block)
        throw EStreamError(QStringLiteral("Out of memory while expanding memory stream"));
    return block;
}

// ---------------------------------------------------------------------------
// TStringStream

TStringStream::TStringStream(const String& AString)
{
    WriteString(AString);
    // Writing leaves the position after the text, so it is moved back for reading to begin at the
    // first byte.
    SetPosition(0);
}

// Converts the whole contents, wherever the position is.
String TStringStream::GetDataString()
{
    return AnsiToString(QByteArray(static_cast<const char*>(GetMemory()), qsizetype(GetSize())));
}

// Count is in bytes, not characters. Near the end fewer are read, and the buffer is cut to what
// arrived before it is converted.
String TStringStream::ReadString(Integer Count)
{
    QByteArray bytes(std::max(Count, 0), Qt::Uninitialized);
    bytes.truncate(Read(bytes.data(), Integer(bytes.size())));
    return AnsiToString(bytes);
}

void TStringStream::WriteString(const String& AString)
{
    const QByteArray bytes = StringToAnsi(AString);
    WriteBuffer(bytes.constData(), Integer(bytes.size()));
}
