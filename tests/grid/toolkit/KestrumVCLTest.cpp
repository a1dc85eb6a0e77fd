// The compatibility layer: geometry, messages, proxies, the memory stream,
// Variant and dataset helpers.
#include "GridFixtures.h"
#include "GridFormFixture.h"
#include "KestrumVCL.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Expected has the size of Inner, moved so that its centre meets the centre of Outer. The position
// of Inner plays no part: the third row passes it at (5, 5) and still expects the origin (4, 2).
struct CenterCase {
    TRect Outer;
    TRect Inner;
    TRect Expected;
};

} // namespace

TEST(RectHelpers, CenterRectInRectTruncatesTowardZeroAndGivesTheOddPixelToTheFarSide)
{
    // The expected origin is the halved sum of the outer edges less half the inner size, both as
    // integer divisions. Third row: (0 + 11) / 2 - 3 / 2 = 5 - 1 = 4 across, (0 + 9) / 2 - 4 / 2 =
    // 4 - 2 = 2 down. Halving the free space instead would give (10 - 3) / 2 = 3 in the first row,
    // where 4 is expected.
    const CenterCase cases[] = {
        {Rect(0, 0, 10, 10), Rect(0, 0, 3, 3), Rect(4, 4, 7, 7)},
        {Rect(0, 0, 10, 10), Rect(0, 0, 4, 4), Rect(3, 3, 7, 7)},
        {Rect(0, 0, 11, 9), Rect(5, 5, 8, 9), Rect(4, 2, 7, 6)},
        // Centre (-5 + 0) / 2 = -2, not -3: division truncates toward zero.
        {Rect(-5, -5, 0, 0), Rect(0, 0, 3, 2), Rect(-3, -3, 0, -1)},
        {Rect(-10, -7, -2, -1), Rect(0, 0, 5, 5), Rect(-8, -6, -3, -1)},
    };
    for (const CenterCase& c : cases)
        EXPECT_EQ(CenterRectInRect(c.Outer, c.Inner), c.Expected)
            << c.Outer.Left << "," << c.Outer.Top << " " << c.Inner.Width() << "x" << c.Inner.Height();
}

TEST(RectHelpers, OnlyAProperRectangleIsNotEmpty)
{
    EXPECT_FALSE(IsRectEmptyQz(Rect(0, 0, 1, 1)));
    // Emptiness depends on the order of the edges, not on their sign: this one is 2 wide and 1
    // high.
    EXPECT_FALSE(IsRectEmptyQz(Rect(-3, -3, -1, -2)));
    // One bad axis is enough. An edge pair that is equal (5, 5) or reversed (9, 1) makes the
    // rectangle empty even when the other axis has a positive extent.
    for (const TRect& r : {EmptyRectQz(), Rect(5, 0, 5, 9), Rect(0, 5, 9, 5), Rect(9, 0, 1, 5), Rect(0, 9, 5, 1)})
        EXPECT_TRUE(IsRectEmptyQz(r)) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    EXPECT_EQ(EmptyRectQz(), Rect(0, 0, 0, 0));
}

TEST(MessageHelpers, NegativeSmallPointRoundTripsThroughLParam)
{
    // X goes into the low word and Y into the high word, so this packs to 0x8000FFFB. The value
    // -32768 is the lowest a signed 16-bit coordinate can hold, and it sets the top bit of the 32.
    const LPARAM lp = PointToLParam(-5, -32768);
    const Cardinal packed = LParamToSmallPointQz(lp);
    EXPECT_EQ(SmallPointToPointQz(packed), Point(-5, -32768));
    // Compares the full LPARAM, so both ways of building it must fill the bits above the low 32
    // alike when the top bit of the point is set.
    EXPECT_EQ(SmallPointToLParamQz(packed), lp);
    EXPECT_EQ(SmallPointToPointQz(0x7FFF0001u), Point(1, 32767));
    // Only the low 32 bits of an LParam carry the point.
    EXPECT_EQ(LParamToSmallPointQz(LPARAM(0x1234500020003LL)), 0x00020003u);
}

TEST(MessageHelpers, HandlesAndParametersAbove32BitsSurviveWhole)
{
    // Needs 33 bits: cut to 32 it would become 0x23456789.
    const NativeUInt handle = NativeUInt(0x1'2345'6789ULL);
    EXPECT_EQ(HandleToWParamQz(handle), WPARAM(0x1'2345'6789ULL));

    // WParam, LParam and Result all hold values that do not fit 32 bits, and LParam is negative as
    // well, so a copy that narrows one of them fails the comparison below.
    TMessage source{WM_ERASEBKGND, HandleToWParamQz(handle), LPARAM(-0x7'0000'0001LL), LRESULT(0x5'0000'0000LL)};
    TMessage dest;
    CopyMessageRecordQz(source, dest);
    EXPECT_EQ(dest.Msg, Cardinal(WM_ERASEBKGND));
    EXPECT_EQ(dest.WParam, source.WParam);
    EXPECT_EQ(dest.LParam, source.LParam);
    EXPECT_EQ(dest.Result, source.Result);

    // Goes from the record to the typed paint message and back; the handle must come out of WParam
    // again in full width.
    TWMPaint view(source);
    const TMessage whole = GetMessageRecordQz(view);
    EXPECT_EQ(HDC(whole.WParam), handle);
    EXPECT_EQ(whole.LParam, source.LParam);
}

TEST(ValueHelpers, CharInSetCoversOnlyTheFirst256Codes)
{
    TCharSetQz digits;
    for (char c = '0'; c <= '9'; ++c)
        digits.set(c);
    // 255 is the last code the set can hold, which makes it the upper edge for the lookup.
    digits.set(255);
    EXPECT_TRUE(CharInSetQz(u'7', digits));
    EXPECT_TRUE(CharInSetQz(Char(255), digits));
    EXPECT_FALSE(CharInSetQz(u'a', digits));
    // With all bits set, a false answer can come only from the range check. A lookup that cut the
    // code to 8 bits would turn U+0130 into 0x30 and find it.
    TCharSetQz all;
    all.set();
    for (char16_t c : {u'\u0100', u'\u0130', u'中', u'\uFFFF'})
        EXPECT_FALSE(CharInSetQz(Char(c), all)) << int(c);
}

TEST(ValueHelpers, VarSetNullReleasesWhatTheVariantOwns)
{
    // A string too long for any small-string storage: a leak shows under the
    // sanitizer.
    Variant text(QString(1000, u'x'));
    VarSetNullQz(text);
    EXPECT_TRUE(VarIsNull(text));

    // An array with a string element: setting it to null has to release the element's text along
    // with the array.
    Variant array = VarArrayOf({Variant("a"), Variant(2)});
    VarSetNullQz(array);
    EXPECT_TRUE(VarIsNull(array));

    Variant number(42);
    VarSetNullQz(number);
    EXPECT_TRUE(VarIsNull(number));
}

TEST(LocaleStyleProxies, FormatSettingsAreReadAtEveryCall)
{
    FormatSettingsGuard guard;
    TFormatSettingsProxyQz* proxy = FormatSettingsProxyQz();
    // Both calls give the same object, so callers share one proxy.
    EXPECT_EQ(proxy, FormatSettingsProxyQz());
    EXPECT_EQ(proxy->GetShortDateFormat(), "yyyy-mm-dd");
    EXPECT_EQ(proxy->GetDecimalSeparator(), u'.');

    // The proxy was fetched before these assignments to the global record. One that had copied the
    // settings would still answer with the earlier values.
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.DateSeparator = u'/';
    FormatSettings.TimeSeparator = u'.';
    FormatSettings.ThousandSeparator = u' ';
    FormatSettings.ShortDateFormat = "dd/mm/yyyy";
    FormatSettings.LongTimeFormat = "hh.nn";
    FormatSettings.CurrencyDecimals = 3;
    EXPECT_EQ(proxy->GetDecimalSeparator(), u',');
    EXPECT_EQ(proxy->GetDateSeparator(), u'/');
    EXPECT_EQ(proxy->GetTimeSeparator(), u'.');
    EXPECT_EQ(proxy->GetThousandSeparator(), u' ');
    EXPECT_EQ(proxy->GetShortDateFormat(), "dd/mm/yyyy");
    EXPECT_EQ(proxy->GetLongTimeFormat(), "hh.nn");
    EXPECT_EQ(proxy->GetCurrencyDecimals(), 3);
}

TEST(LocaleStyleProxies, StyleProxyPassesColoursAndBothComeBackAfterFreeing)
{
    EXPECT_EQ(StyleServicesProxyQz()->GetSystemColor(clBtnFace), clBtnFace);
    EXPECT_EQ(StyleServicesProxyQz()->GetSystemColor(0x123456), 0x123456);
    FreeProxySingletons();
    // Fresh proxies, usable as before.
    EXPECT_EQ(FormatSettingsProxyQz()->GetDateSeparator(), u'-');
    // The proxies are fetched again through their functions after the freeing; a pointer kept from
    // before would be stale.
    EXPECT_EQ(StyleServicesProxyQz()->GetSystemColor(clWindow), clWindow);
}

// ---------------------------------------------------------------------------
// Memory stream

namespace {

// Lifts GetCapacity to public so that the tests can see the allocated size next to the logical
// one. It changes no behaviour.
class TProbeStream : public TMemoryStreamQz {
    T_CLASS(TProbeStream, TMemoryStreamQz)
public:
    using TMemoryStreamQz::GetCapacity;
};

// Writes count copies of fill at the current position, so consecutive calls append. The count must
// not be negative: the cast to size_t would turn it into a huge length.
void WriteBytes(TStream& s, Integer count, char fill)
{
    const std::string bytes(std::size_t(count), fill);
    s.WriteBuffer(bytes.data(), count);
}

} // namespace

TEST(MemoryStream, GrowsInFullStepsAndKeepsARequestForTheSizeExact)
{
    TProbeStream s;
    // Capacity grows in steps of twice this value: 2 * 4096 = 8192.
    EXPECT_EQ(s.GetHalfMemoryDelta(), 4096);
    WriteBytes(s, 1, 'a');
    EXPECT_EQ(s.GetCapacity(), 8192);
    // 1 + 8191 bytes fill the block exactly, which must not grow it yet. The next single byte
    // makes 8193 and takes the second step, to 16384.
    WriteBytes(s, 8191, 'b');
    EXPECT_EQ(s.GetCapacity(), 8192);
    WriteBytes(s, 1, 'c');
    EXPECT_EQ(s.GetCapacity(), 16384);

    // Asking for exactly the size trims the block to the data, unrounded.
    s.SetSize(s.GetSize());
    EXPECT_EQ(s.GetCapacity(), 8193);
    // Index 8192 is the last byte, so the trimmed block must still reach to the very end of the
    // data.
    EXPECT_EQ(static_cast<const char*>(s.GetMemory())[8192], 'c');

    s.Clear();
    EXPECT_EQ(s.GetCapacity(), 0);
    EXPECT_EQ(s.GetMemory(), nullptr);
}

TEST(MemoryStream, LargerHalfDeltaGivesLargerSteps)
{
    TProbeStream s;
    s.SetHalfMemoryDelta(65536);
    WriteBytes(s, 1, 'a');
    EXPECT_EQ(s.GetCapacity(), 131072);
    // The position is already 1, so the data ends at 131073, one byte past the first step of 2 *
    // 65536.
    WriteBytes(s, 131072, 'b');
    EXPECT_EQ(s.GetCapacity(), 262144);
}

TEST(MemoryStream, FailedGrowthRaisesAndKeepsTheData)
{
    // The first request is a size that cannot be allocated. The second is 2^63 - 6: rounding it up
    // to a multiple of 8192 would give 2^63, which overflows Int64, so it has to be refused before
    // or during the rounding.
    for (const Int64 request : {Int64(1) << 50, std::numeric_limits<Int64>::max() - 5}) {
        TProbeStream s;
        WriteBytes(s, 100, 'k');
        // Position 40 differs from both the start and the end, so a failed call that resets or
        // moves the position is noticed.
        s.SetPosition(40);
        try {
            s.SetSize(request);
            FAIL() << "no error for " << request;
        } catch (const EStreamError& e) {
            EXPECT_EQ(e.Message(), "Out of memory while expanding memory stream");
        }
        // A failed SetSize leaves size, position, capacity and contents as they were, so the
        // caller can go on using the stream.
        EXPECT_EQ(s.GetSize(), 100);
        EXPECT_EQ(s.GetPosition(), 40);
        EXPECT_EQ(s.GetCapacity(), 8192);
        EXPECT_EQ(std::string(static_cast<const char*>(s.GetMemory()), 100), std::string(100, 'k'));
    }
}

// ---------------------------------------------------------------------------
// Dataset helpers

TEST(DataSetHelpers, BookmarkStringsReachTheDataset)
{
    auto ds = MakeThreeRecords();
    const String first = BookmarkToString(ds->GetBookmark());
    ds->Last();
    const String last = BookmarkToString(ds->GetBookmark());

    // Just the sign of the result is a promise here, not its magnitude.
    EXPECT_LT(DataSetCompareBookmarksQz(ds.get(), first, last), 0);
    EXPECT_GT(DataSetCompareBookmarksQz(ds.get(), last, first), 0);
    EXPECT_EQ(DataSetCompareBookmarksQz(ds.get(), last, last), 0);
    EXPECT_TRUE(DataSetBookmarkValidQz(ds.get(), first));

    ds->First();
    // Removes the record that the string in first refers to. The stale bookmark is then reported
    // as invalid, while the one for a surviving record keeps working.
    ds->Delete();
    EXPECT_FALSE(DataSetBookmarkValidQz(ds.get(), first));
    EXPECT_TRUE(DataSetBookmarkValidQz(ds.get(), last));
}

namespace {

// Offers a property declared as a data source, one declared as a plain component and one that is
// no object, so the lookup can be tried against the declared type and the actual object
// separately.
class TSourceHolder : public TComponent {
    T_CLASS(TSourceHolder, TComponent)
public:
    using TComponent::TComponent;
    // Each property names its field for both reading and writing, so assigning the field directly
    // in a test is what the lookup reads.
    static void PublishProperties(TPropPublisher& p)
    {
        p.Add("MasterSource", &TSourceHolder::MasterSource, &TSourceHolder::MasterSource);
        p.Add("Other", &TSourceHolder::Other, &TSourceHolder::Other);
        p.Add("Count", &TSourceHolder::Count, &TSourceHolder::Count);
    }
    TDataSource* MasterSource = nullptr;
    TComponent* Other = nullptr;
    Integer Count = 3;
};

} // namespace

TEST(DataSetHelpers, DataSetFromSourcePropertyOnlyForADataSource)
{
    // Locals are destroyed in reverse order: the holders go first, then the source they point to,
    // then the dataset behind it.
    auto ds = MakeThreeRecords();
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    TSourceHolder holder(nullptr);
    holder.Other = &source; // a data source, but not where one is expected: still followed
    TSourceHolder other(nullptr);

    EXPECT_EQ(GetDataSetFromSourcePropQz(&holder, GetPropInfo(&holder, "MasterSource")), nullptr);
    holder.MasterSource = &source;
    EXPECT_EQ(GetDataSetFromSourcePropQz(&holder, GetPropInfo(&holder, "MasterSource")), ds.get());
    EXPECT_EQ(GetDataSetFromSourcePropQz(&holder, GetPropInfo(&holder, "Other")), ds.get());

    holder.Other = &other; // an object, not a data source
    EXPECT_EQ(GetDataSetFromSourcePropQz(&holder, GetPropInfo(&holder, "Other")), nullptr);
    // A property that holds no object, and a missing property description, give null instead of
    // raising.
    EXPECT_EQ(GetDataSetFromSourcePropQz(&holder, GetPropInfo(&holder, "Count")), nullptr);
    EXPECT_EQ(GetDataSetFromSourcePropQz(&holder, nullptr), nullptr);
    // The property read itself fails: the instance is not of the property's class.
    EXPECT_EQ(GetDataSetFromSourcePropQz(&source, GetPropInfo(&holder, "MasterSource")), nullptr);
}

TEST(PlatformWrappers, ForwardToThePlatform)
{
    EXPECT_EQ(AnsiUpperCaseQz("straße é"), AnsiUpperCase("straße é"));
    EXPECT_EQ(AnsiLowerCaseQz("ÉCOLE"), "école");
    EXPECT_EQ(AnsiCompareTextQz("abc", "ABC"), 0);
    EXPECT_NE(AnsiCompareStrQz("abc", "ABC"), 0);

    Variant a = VarArrayOf({Variant(1), Variant(2)});
    // The second argument is the new upper bound, not a count. The array ran from 0 to 1 and now
    // runs from 0 to 3, four elements, with the old ones kept.
    VarArrayRedimQz(a, 3);
    EXPECT_EQ(VarArrayHighBound(a, 1), 3);
    EXPECT_EQ(VarArrayGet(a, 1).AsInteger(), 2);

    TFont font;
    font.SetSize(11);
    // A null canvas is accepted and the font's own size comes back.
    EXPECT_EQ(GetFontSizeForCanvasQz(&font, nullptr), 11);
}

// The data grid scrolls its band of data rows with one rectangle as scroll
// and clip rectangle: the band's pixels move, what lies outside stays, and
// the strip the move uncovered comes back as the update region.
TEST(PlatformWrappers, ScrollWindowExMovesOnlyTheBand)
{
    GridOnForm<> form(100, 80);
    TCanvas* canvas = form.Grid->GetCanvas();
    const TColor stripes[] = {clRed, clLime, clBlue, clYellow};
    // Four stripes of 20 pixels fill the height of 80: red from 0, lime from 20, blue from 40,
    // yellow from 60.
    for (int i = 0; i < 4; ++i) {
        canvas->GetBrush()->SetColor(stripes[i]);
        canvas->FillRect(Rect(0, i * 20, 100, i * 20 + 20));
    }
    const TRect band = Rect(0, 20, 100, 60);
    // The region must exist before the call, which fills it. The test owns the handle and deletes
    // it at the end.
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    // Moving the band up by 20 brings blue from 40..59 to 20..39. Lime would land on 0..19, but
    // that lies outside the clip rectangle, so red stays there. Nothing moves into 40..59, which
    // becomes the update region.
    ScrollWindowExQz(form.Grid->GetHandle(), 0, -20, &band, &band, update, SW_INVALIDATE);
    const QImage* image = form.Grid->BackingImage();
    EXPECT_EQ(image->pixel(50, 25), Rgb(clBlue));
    EXPECT_EQ(image->pixel(50, 5), Rgb(clRed));
    EXPECT_EQ(image->pixel(50, 65), Rgb(clYellow));
    TRect uncovered;
    GetRgnBox(update, uncovered);
    EXPECT_EQ(uncovered, Rect(0, 40, 100, 60));
    DeleteObject(update);
}
