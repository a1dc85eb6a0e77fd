/*
 * Exercises memory, string and file streams through their public calls: bytes are written, the
 * position is moved, and the content is read back or viewed in the memory block. Two small
 * descendants make the capacity calls public, and one of them also logs its memory requests so
 * that growth can be checked. The file cases work in a temporary folder, where streams opened one
 * after another on the same path build on what the earlier ones left.
 */
#include "ClassesStreams.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Contents(TMemoryStream& stream)
{
    // The bytes are copied, so the result outlives later reallocation. The length is the size, not
    // the capacity, which keeps spare memory out of the comparison.
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

void Write(TStream& stream, const QByteArray& bytes) { stream.WriteBuffer(bytes.constData(), Integer(bytes.size())); }

QByteArray Read(TStream& stream, Integer count)
{
    QByteArray bytes(count, '\0');
    // Read may deliver less than asked for; cutting to its result makes a read at the end return
    // an empty array.
    bytes.truncate(stream.Read(bytes.data(), count));
    return bytes;
}

// A descendant that grows in steps of twice its half delta, as the grid's
// export stream does, and records every capacity request.
class TSteppedStream : public TMemoryStream {
    T_CLASS(TSteppedStream, TMemoryStream)
public:
    explicit TSteppedStream(Integer halfDelta) : FHalfDelta(halfDelta) {}
    using TMemoryStream::GetCapacity;
    using TMemoryStream::SetCapacity;

    std::vector<std::pair<Int64, Int64>> Requests; // asked, answered

protected:
    // NewCapacity is passed by reference, and the value left in it becomes the stream's capacity.
    // With a half delta of 4096 the step is 8192: a request for 1 becomes (1 + 8191) / 8192 * 8192
    // = 8192, and 8193 becomes 16384.
    Pointer Realloc(Int64& NewCapacity) override
    {
        const Int64 asked = NewCapacity;
        const Int64 step = 2 * Int64(FHalfDelta);
        // A request for zero, as Clear makes, or for exactly the current size passes unrounded, so
        // memory can be released or trimmed to the content.
        if (NewCapacity > 0 && NewCapacity != GetSize())
            NewCapacity = (NewCapacity + step - 1) / step * step;
        Requests.emplace_back(asked, NewCapacity);
        return ResizeMemory(NewCapacity);
    }

private:
    Integer FHalfDelta;
};

class TPlainStream : public TMemoryStream {
    T_CLASS(TPlainStream, TMemoryStream)
public:
    using TMemoryStream::GetCapacity;
    using TMemoryStream::SetCapacity;
};

} // namespace

// ---------------------------------------------------------------------------
// Memory streams

TEST(MemoryStream, ReadsWritesAndSeeksFromEachOrigin)
{
    TMemoryStream stream;
    Write(stream, "hello world");
    EXPECT_EQ(stream.GetSize(), 11);
    EXPECT_EQ(stream.GetPosition(), 11);
    // 11 - 5 gives 6, the start of "world". The three bytes read next move the position to 9, so
    // -9 from there is 0.
    EXPECT_EQ(stream.Seek(-5, soFromEnd), 6);
    EXPECT_EQ(Read(stream, 3), "wor");
    EXPECT_EQ(stream.Seek(-9, soFromCurrent), 0);
    EXPECT_EQ(Read(stream, 100), "hello world");
    EXPECT_EQ(Read(stream, 1), "");
    stream.SetPosition(6);
    // Six bytes from position 6 overwrite the five of "world" and extend the stream by one.
    Write(stream, "there!");
    EXPECT_EQ(Contents(stream), "hello there!");
}

TEST(MemoryStream, GapsAndGrowthReadAsZeroAndShrinkingPullsThePositionBack)
{
    TMemoryStream stream;
    stream.SetPosition(3);
    Write(stream, "x");
    // The explicit length is needed because the literal starts with zero bytes, where a C string
    // would end.
    EXPECT_EQ(Contents(stream), QByteArray("\0\0\0x", 4));
    stream.SetSize(6);
    EXPECT_EQ(Contents(stream), QByteArray("\0\0\0x\0\0", 6));
    // The position stood at 4 after the write, so shrinking to 2 has to pull it back to the new
    // end.
    stream.SetSize(2);
    EXPECT_EQ(stream.GetPosition(), 2);
    stream.Clear();
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetPosition(), 0);
}

TEST(MemoryStream, PositionAndSizeAre64Bit)
{
    TMemoryStream stream;
    // 5 GiB would wrap to 1 GiB in 32 bits. Only the position moves there; nothing is written, so
    // no such memory is needed.
    const Int64 far = Int64(5) << 30;
    EXPECT_EQ(stream.Seek(far, soFromBeginning), far);
    EXPECT_EQ(stream.GetPosition(), far);
    EXPECT_EQ(Read(stream, 4), "");
}

TEST(MemoryStream, ReadBufferAndWriteBufferRaiseOnShortTransfers)
{
    TMemoryStream stream;
    Write(stream, "ab");
    stream.SetPosition(0);
    char buffer[4];
    try {
        stream.ReadBuffer(buffer, 3);
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), u"读取数据流出错"_s);
    }
    // Setting a negative position raises nothing by itself; the error comes with the write.
    stream.SetPosition(-1);
    try {
        stream.WriteBuffer("x", 1);
        FAIL() << "no exception";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), u"写入数据流出错"_s);
    }
}

TEST(MemoryStream, DefaultGrowthStepIs8192AndExactSizeStaysUnrounded)
{
    TPlainStream stream;
    Write(stream, "a");
    EXPECT_EQ(stream.GetCapacity(), 8192);
    // The byte written at 8192 makes the size 8193, one more than the first block holds, so a
    // second step of 8192 is added.
    stream.SetPosition(8192);
    Write(stream, "b");
    EXPECT_EQ(stream.GetCapacity(), 16384);
    stream.SetCapacity(stream.GetSize());
    EXPECT_EQ(stream.GetCapacity(), 8193);
    EXPECT_EQ(stream.GetSize(), 8193);
}

TEST(MemoryStream, DescendantSeesEveryCapacityRequestAndItsAnswerIsUsed)
{
    const struct {
        Integer HalfDelta;
        Int64 FirstStep;
    } cases[] = {{4096, 8192}, {65536, 131072}};
    for (const auto& c : cases) {
        TSteppedStream stream(c.HalfDelta);
        Write(stream, "a");
        ASSERT_EQ(stream.Requests.size(), 1u);
        EXPECT_EQ(stream.Requests[0], std::make_pair(Int64(1), c.FirstStep));
        EXPECT_EQ(stream.GetCapacity(), c.FirstStep);

        // Writes inside the capacity ask nothing; the next byte asks again.
        stream.SetPosition(c.FirstStep - 1);
        Write(stream, "b");
        EXPECT_EQ(stream.Requests.size(), 1u);
        // For the first case this is byte 8193, so the logged pair is 8193 asked and 16384
        // answered.
        Write(stream, "c");
        ASSERT_EQ(stream.Requests.size(), 2u);
        EXPECT_EQ(stream.Requests[1], std::make_pair(c.FirstStep + 1, 2 * c.FirstStep));
        EXPECT_EQ(stream.GetCapacity(), 2 * c.FirstStep);
        EXPECT_EQ(Contents(stream).right(2), "bc");

        stream.Clear();
        EXPECT_EQ(stream.Requests.back(), std::make_pair(Int64(0), Int64(0)));
        EXPECT_EQ(stream.GetMemory(), nullptr);
    }
}

TEST(MemoryStream, FailingToGrowRaisesStreamErrorAndKeepsTheContents)
{
    // A size of -1 is tried in every build; the huge one is added only where a failed allocation
    // comes back to the program.
    std::vector<Int64> sizes{-1};
    // The address sanitizer (gcc's macro, clang's feature) stops the process
    // on a failed allocation.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CJ_ASAN
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(CJ_ASAN)
    sizes.push_back(Int64(1) << 62);
#endif
    for (Int64 size : sizes) {
        TMemoryStream stream;
        Write(stream, "keep");
        try {
            stream.SetSize(size);
            // ADD_FAILURE doesn't leave the test, so the content check and the remaining size
            // still run.
            ADD_FAILURE() << "no exception for " << size;
        } catch (const EStreamError& e) {
            EXPECT_EQ(e.Message(), "Out of memory while expanding memory stream");
        }
        EXPECT_EQ(Contents(stream), "keep");
    }
}

TEST(MemoryStream, CopyFromWithCountZeroCopiesTheWholeSource)
{
    TMemoryStream source, target;
    Write(source, "0123456789");
    // A count of zero copies from the start of the source, so position 7 must not reduce the copy
    // to three bytes.
    source.SetPosition(7);
    EXPECT_EQ(target.CopyFrom(&source, 0), 10);
    EXPECT_EQ(Contents(target), "0123456789");

    source.SetPosition(2);
    TMemoryStream part;
    EXPECT_EQ(part.CopyFrom(&source, 3), 3);
    EXPECT_EQ(Contents(part), "234");
    // The copy of three left the source at 5 with five bytes remaining, so six can't be delivered.
    EXPECT_THROW(part.CopyFrom(&source, 6), EReadError);
}

// ---------------------------------------------------------------------------
// String streams

TEST(StringStream, HoldsTextAsCodePage936Bytes)
{
    TStringStream stream(u"现金"_s);
    EXPECT_EQ(Contents(stream), "\xCF\xD6\xBD\xF0");
    EXPECT_EQ(stream.GetPosition(), 0);
    // ReadString counts bytes, not characters: two bytes make one Chinese character here.
    EXPECT_EQ(stream.ReadString(2), u"现"_s);
    stream.Seek(0, soFromEnd);
    stream.WriteString("ok");
    EXPECT_EQ(stream.GetDataString(), u"现金ok"_s);
}

// ---------------------------------------------------------------------------
// File streams

class FileStream : public testing::Test {
protected:
    String Path(const char* name) const { return Folder.filePath(name); }
    // googletest builds a new fixture for each test, so each one gets its own folder, deleted with
    // the fixture.
    QTemporaryDir Folder;
};

TEST_F(FileStream, CreatesReadsAndWritesInPlace)
{
    {
        TFileStream file(Path("data.bin"), fmCreate);
        Write(file, "abcdef");
        EXPECT_EQ(file.GetSize(), 6);
    }
    {
        // Opening for writing keeps the existing bytes, so "XY" at position 2 replaces only "cd".
        TFileStream file(Path("data.bin"), fmOpenWrite | fmShareDenyNone);
        file.SetPosition(2);
        Write(file, "XY");
    }
    TFileStream file(Path("data.bin"), fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(Read(file, 100), "abXYef");
    EXPECT_EQ(file.Seek(-2, soFromEnd), 4);
    EXPECT_EQ(Read(file, 2), "ef");
    EXPECT_THROW(file.WriteBuffer("z", 1), EWriteError);
    EXPECT_EQ(file.GetFileName(), Path("data.bin"));
}

TEST_F(FileStream, ReadWriteTruncatesAndSeeksPast4GiB)
{
    TFileStream file(Path("big.bin"), fmCreate);
    Write(file, "abcdef");
    file.SetSize(3);
    EXPECT_EQ(file.GetSize(), 3);
    const Int64 far = Int64(5) << 30;
    EXPECT_EQ(file.Seek(far, soFromBeginning), far);
    EXPECT_EQ(file.GetPosition(), far);
}

TEST_F(FileStream, FailuresNameTheFileAndTheReason)
{
    const String missing = Path("missing.bin");
    try {
        TFileStream file(missing, fmOpenRead);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), u"无法打开文件“%1”。系统找不到指定的文件。"_s.arg(missing));
    }
    // fmCreate doesn't create missing parent folders. The reason text is the same as for a missing
    // file, but the exception class and the first sentence differ.
    const String nowhere = Path("no/such/folder.bin");
    try {
        TFileStream file(nowhere, fmCreate);
        FAIL() << "no exception";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), u"无法创建文件“%1”。系统找不到指定的文件。"_s.arg(nowhere));
    }
}

TEST_F(FileStream, MemoryStreamLoadsAndSavesFiles)
{
    TMemoryStream stream;
    Write(stream, "payload");
    stream.SaveToFile(Path("out.bin"));
    TMemoryStream back;
    back.LoadFromFile(Path("out.bin"));
    EXPECT_EQ(Contents(back), "payload");
    // Loading leaves the position at the start, so the content can be read without a seek.
    EXPECT_EQ(back.GetPosition(), 0);
}
