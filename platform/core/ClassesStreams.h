// Streams: the abstract byte stream, files, memory blocks and strings.
#pragma once

#include "SysUtils.h"

DECLARE_EXCEPTION(EStreamError, Exception)
// CannotCreateFileText: the file's name and the system's reason.
DECLARE_EXCEPTION(EFCreateError, EStreamError)
// CannotOpenFileText: the file's name and the system's reason.
DECLARE_EXCEPTION(EFOpenError, EStreamError)
DECLARE_EXCEPTION_TEXT(EReadError, EStreamError, "读取数据流出错")
DECLARE_EXCEPTION_TEXT(EWriteError, EStreamError, "写入数据流出错")

// File stream modes: one access mode, optionally or'ed with a share flag
// (accepted and ignored), or fmCreate alone.
constexpr Word fmCreate = 0xFFFF;
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyNone = 0x0040;

// Seek origins.
constexpr Word soFromBeginning = 0;
constexpr Word soFromCurrent = 1;
constexpr Word soFromEnd = 2;

class TComponent;

class TStream : public TObject {
    T_CLASS(TStream, TObject)
public:
    // Reads up to Count bytes at the position; returns how many were read.
    virtual Integer Read(void* Buffer, Integer Count) = 0;
    // Writes Count bytes at the position; returns how many were written.
    virtual Integer Write(const void* Buffer, Integer Count) = 0;
    // Moves the position to Offset from the beginning, the current position
    // or the end (soFrom...) and returns the new position.
    virtual Int64 Seek(Int64 Offset, Word Origin) = 0;

    Int64 GetPosition();
    void SetPosition(Int64 Pos);
    virtual Int64 GetSize();
    virtual void SetSize(Int64 NewSize);

    // Read or write exactly Count bytes, raising EReadError / EWriteError.
    void ReadBuffer(void* Buffer, Integer Count);
    void WriteBuffer(const void* Buffer, Integer Count);
    // Copies Count bytes from Source's position; a Count of 0 copies the
    // whole of Source from its beginning. Returns the number copied.
    Int64 CopyFrom(TStream* Source, Int64 Count);

    // Component streaming (ClassesFiler): writes Instance with its children
    // at the position, storing only what differs from Ancestor when given.
    void WriteComponent(TComponent* Instance);
    void WriteDescendent(TComponent* Instance, TComponent* Ancestor);
    // Reads a stored component into Instance, or into a new component of
    // the stored class when Instance is nil; returns it.
    TComponent* ReadComponent(TComponent* Instance);
};

// A stream over a file of the file system.
class TFileStream : public TStream {
    T_CLASS(TFileStream, TStream)
public:
    // Mode is fmCreate (create or truncate, then read and write) or
    // fmOpenRead / fmOpenWrite / fmOpenReadWrite with an optional share
    // flag. Raises EFCreateError / EFOpenError.
    TFileStream(const String& FileName, Word Mode);
    ~TFileStream() override;

    Integer Read(void* Buffer, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;
    // Returns -1 when the system refuses the position.
    Int64 Seek(Int64 Offset, Word Origin) override;
    void SetSize(Int64 NewSize) override;

    const String& GetFileName() const { return FFileName; }

private:
    String FFileName;
    int FHandle = -1;
};

// A stream over one growable block of memory.
class TMemoryStream : public TStream {
    T_CLASS(TMemoryStream, TStream)
public:
    ~TMemoryStream() override;

    Integer Read(void* Buffer, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;
    Int64 Seek(Int64 Offset, Word Origin) override;
    Int64 GetSize() override { return FSize; }
    // Bytes added at the end read as zero.
    void SetSize(Int64 NewSize) override;

    Pointer GetMemory() const { return FMemory; }
    void Clear();
    // Replaces the contents with the whole of Stream / the file.
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    void SaveToStream(TStream* Stream);
    void SaveToFile(const String& FileName);

protected:
    Int64 GetCapacity() const { return FCapacity; }
    void SetCapacity(Int64 NewCapacity);
    // Every change of capacity asks this hook. It may adjust NewCapacity
    // (the capacity the stream then records) and returns the block that
    // holds it. The default rounds a request other than the current size up
    // to a multiple of 8192 bytes.
    virtual Pointer Realloc(Int64& NewCapacity);
    // The block resized to exactly NewCapacity bytes (0 frees it and gives
    // nullptr); the current block when the capacity is unchanged. Raises
    // EStreamError when memory runs out.
    Pointer ResizeMemory(Int64 NewCapacity);

private:
    Pointer FMemory = nullptr;
    Int64 FSize = 0;
    Int64 FPosition = 0;
    Int64 FCapacity = 0;
};

// A memory stream over the code page 936 bytes of a text.
class TStringStream : public TMemoryStream {
    T_CLASS(TStringStream, TMemoryStream)
public:
    explicit TStringStream(const String& AString = String());

    // The whole contents as text.
    String GetDataString();
    // Reads up to Count bytes at the position as text.
    String ReadString(Integer Count);
    void WriteString(const String& AString);
};
