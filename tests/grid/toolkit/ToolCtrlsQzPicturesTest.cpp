// Graphic providers, pictures loaded from blob fields and picture placement.
#include "GridFixtures.h"
#include "ToolCtrlsQz.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

// Providers registered by these tests answer only while a test enables
// them, so a registration left behind changes nothing for other tests.
bool TestProvidersOn = false;
// Raised and lowered by the constructor and destructor below, so a test can tell whether a graphic
// was freed after its loading failed.
int LiveFailingGraphics = 0;

// A graphic whose loading fails with an error that is not about bad data.
class TFailingGraphic : public TBitmap {
    T_CLASS(TFailingGraphic, TBitmap)
public:
    TFailingGraphic() { ++LiveFailingGraphics; }
    ~TFailingGraphic() override { --LiveFailingGraphics; }
    void LoadFromStream(TStream*) override { throw EInvalidOperation("disk gone"); }
};

// Knows data that begins with "XX".
class TXXProvider : public TGraphicProviderQz {
    T_CLASS(TXXProvider, TGraphicProviderQz)
public:
    // Returning nullptr passes the data on to the next provider; a class ends the search.
    TClass GetGraphicClass(const QByteArray& Data) const override
    {
        return TestProvidersOn && Data.startsWith("XX") ? TFailingGraphic::StaticClass() : nullptr;
    }
};

// Claims bitmap data too; registered after the bitmap provider.
class TBMClaimingProvider : public TGraphicProviderQz {
    T_CLASS(TBMClaimingProvider, TGraphicProviderQz)
public:
    TClass GetGraphicClass(const QByteArray& Data) const override
    {
        // The JPEG class is wrong for such data on purpose: it tells this provider's answer from
        // that of the bitmap provider.
        return TestProvidersOn && Data.startsWith("BM") ? TJPEGImage::StaticClass() : nullptr;
    }
};

// Switches the test providers on for one scope. The destructor switches them off again even when a
// failed ASSERT leaves the test early.
struct ProvidersOn {
    ProvidersOn() { TestProvidersOn = true; }
    ~ProvidersOn() { TestProvidersOn = false; }
};

// Returns the stream form of a bitmap in one colour. The byte array copies the memory, which ends
// with the local stream.
QByteArray BitmapBytes(Integer width, Integer height, TColor color = clRed)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    bitmap.GetCanvas()->GetBrush()->SetColor(color);
    bitmap.GetCanvas()->FillRect(Rect(0, 0, width, height));
    TMemoryStream stream;
    bitmap.SaveToStream(&stream);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

// Puts an 8-byte little-endian header before the data: the words 1 and 256, then the data size. A
// sizeDelta other than 0 makes that size wrong; 100 bytes with a delta of 1 are declared as 101.
QByteArray WithGraphicHeader(const QByteArray& data, qint32 sizeDelta = 0)
{
    QByteArray header(8, '\0');
    qToLittleEndian<quint16>(1, header.data());
    qToLittleEndian<quint16>(256, header.data() + 2);
    qToLittleEndian<quint32>(quint32(data.size() + sizeDelta), header.data() + 4);
    return header + data;
}

// A bitmap header that declares a huge picture and holds no pixels.
QByteArray HugeBitmapHeader()
{
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so the pixel offset
    // written below points right at the end of the data.
    QByteArray data(54, '\0');
    auto* p = reinterpret_cast<uchar*>(data.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(54, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    // 100000 x 100000 pixels at 24 bits would take about 30 GB, so a loader that trusted the
    // header would try to allocate that much.
    qToLittleEndian<qint32>(100000, p + 18);
    qToLittleEndian<qint32>(100000, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(24, p + 28);
    return data;
}

// Holds a single record whose picture field starts as Null. Each Load overwrites that field, so a
// later read of Pic() sees the bytes loaded last.
struct BlobFixture : ::testing::Test {
    std::unique_ptr<TMemDataSet> DataSet;

    BlobFixture()
    {
        DataSet = std::make_unique<TMemDataSet>(nullptr);
        DataSet->AddColumn("NAME", ftString, 10);
        DataSet->AddColumn("PIC", ftGraphic);
        DataSet->AddRow({Variant("a"), Null()});
        DataSet->Open();
    }
    // The cast relies on PIC being created as ftGraphic, which makes it a blob field.
    TBlobField* Pic() { return static_cast<TBlobField*>(DataSet->FieldByName("PIC")); }
    // Stores the bytes, posts the record and loads the graphic back from the field. The loader
    // hands over ownership, which the unique_ptr takes.
    std::unique_ptr<TGraphic> Load(const QByteArray& bytes)
    {
        DataSet->Edit();
        Pic()->SetAsBytes(bytes);
        DataSet->Post();
        return std::unique_ptr<TGraphic>(LoadGraphicFromBlobField(Pic()));
    }
};

} // namespace

TEST(GraphicProviders, RegisteringTwiceKeepsOneAndTheNewestIsAskedFirst)
{
    ProvidersOn on;
    EXPECT_GE(GraphicProviderCount(), 1); // the bitmap provider, registered at start-up
    RegisterGraphicProvider(TXXProvider::StaticClass());
    // The count is taken after the first registration, so the test also holds when another test
    // has registered the class already.
    const Integer count = GraphicProviderCount();
    RegisterGraphicProvider(TXXProvider::StaticClass());
    EXPECT_EQ(GraphicProviderCount(), count);
    EXPECT_EQ(FindGraphicClassForData("XXdata"), TFailingGraphic::StaticClass());
    // The newer XX provider is asked first but does not know this data, so the search goes on to
    // the bitmap provider.
    EXPECT_EQ(FindGraphicClassForData("BMdata"), TBitmap::StaticClass());
    EXPECT_EQ(FindGraphicClassForData("??"), nullptr);

    RegisterGraphicProvider(TBMClaimingProvider::StaticClass());
    // Both providers now claim the data, and the one registered later wins.
    EXPECT_EQ(FindGraphicClassForData("BMdata"), TJPEGImage::StaticClass());
}

TEST_F(BlobFixture, ABitmapBlobLoadsAsABitmapWithIgnorePalette)
{
    auto graphic = Load(BitmapBytes(4, 3));
    auto* bitmap = dynamic_cast<TBitmap*>(graphic.get());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 4);
    EXPECT_EQ(bitmap->GetHeight(), 3);
    EXPECT_TRUE(bitmap->GetIgnorePalette());
}

TEST_F(BlobFixture, TheGraphicHeaderIsSkippedOnlyWhenItsSizeIsRight)
{
    auto graphic = Load(WithGraphicHeader(BitmapBytes(5, 2)));
    ASSERT_NE(graphic, nullptr);
    // The width can be read only if the 8 header bytes were skipped before the bitmap was parsed.
    EXPECT_EQ(graphic->GetWidth(), 5);

    // A near miss leaves the data as it is: it then starts with the header
    // bytes, which no provider knows, and the bitmap stays empty.
    graphic = Load(WithGraphicHeader(BitmapBytes(5, 2), 1));
    EXPECT_TRUE(graphic->GetEmpty());

    // With the flag off even a correct header is treated as picture data, so no provider
    // recognizes it.
    Pic()->SetGraphicHeader(false);
    graphic = Load(WithGraphicHeader(BitmapBytes(5, 2)));
    EXPECT_TRUE(graphic->GetEmpty());
}

TEST_F(BlobFixture, UnknownDataGivesAnEmptyBitmapAndANonBlobFieldNil)
{
    // Two kinds of failure are kept apart: unknown bytes in a blob field give an empty bitmap,
    // while a field of another type or no field gives nullptr.
    auto graphic = Load("plain text");
    EXPECT_NE(dynamic_cast<TBitmap*>(graphic.get()), nullptr);
    EXPECT_TRUE(graphic->GetEmpty());
    EXPECT_EQ(LoadGraphicFromBlobField(DataSet->FieldByName("NAME")), nullptr);
    EXPECT_EQ(LoadGraphicFromBlobField(nullptr), nullptr);
}

TEST_F(BlobFixture, BrokenBlobsGiveEmptyPictures)
{
    const QByteArray valid = BitmapBytes(8, 8);
    QByteArray random(300, '\0');
    // The formula yields the same bytes in each run. They start with 13 and 151, so they match
    // neither "BM" nor a graphic header.
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    // The cases fail at different stages. Plain random bytes find no provider, whereas "BM" and
    // random bytes pass the signature test and fail while loading. The header alone declares size
    // 0, which is right, so skipping it leaves no data at all.
    const struct {
        const char* Name;
        QByteArray Data;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated bitmap header", valid.left(20)},
        {"huge declared size", HugeBitmapHeader()},
        {"huge size behind a graphic header", WithGraphicHeader(HugeBitmapHeader())},
        {"random bytes", random},
        {"BM and random bytes", "BM" + random},
        {"graphic header alone", WithGraphicHeader(QByteArray())},
    };
    for (const auto& c : cases) {
        auto graphic = Load(c.Data);
        ASSERT_NE(graphic, nullptr) << c.Name;
        EXPECT_TRUE(graphic->GetEmpty()) << c.Name;
        TPicture picture;
        // The field still holds the bytes of this case, so the same data is tried through the
        // second entry point too.
        AssignBlobFieldToPicture(Pic(), &picture);
        EXPECT_EQ(picture.GetWidth(), 0) << c.Name;
    }
}

TEST_F(BlobFixture, AnotherErrorOfTheGraphicPassesWithTheGraphicFreed)
{
    ProvidersOn on;
    // Registered here again so that the test does not depend on another one having run before it.
    RegisterGraphicProvider(TXXProvider::StaticClass());
    // Broken data ends in an empty picture, but an error of another kind must reach the caller.
    // The half-made graphic has to be freed on the way out, which the live count checks.
    EXPECT_THROW(Load("XXpicture"), EInvalidOperation);
    EXPECT_EQ(LiveFailingGraphics, 0);
}

TEST_F(BlobFixture, AssignBlobFieldToPictureCopiesTheGraphic)
{
    // Called just to fill the field; the graphic it returns is dropped at once.
    Load(BitmapBytes(6, 4));
    TPicture picture;
    AssignBlobFieldToPicture(Pic(), &picture);
    EXPECT_EQ(picture.GetWidth(), 6);
    // A field that is not a blob clears the picture, so the graphic assigned before must be gone.
    AssignBlobFieldToPicture(DataSet->FieldByName("NAME"), &picture);
    EXPECT_EQ(picture.GetGraphic(), nullptr);
}

// ---------------------------------------------------------------------------
// Placement

namespace {

// A width of 0 gives a picture without any graphic. The local bitmap ends with its block, so the
// picture must not depend on it afterwards.
std::unique_ptr<TPictureQz> PictureOfSize(Integer width, Integer height)
{
    auto picture = std::make_unique<TPictureQz>();
    if (width > 0) {
        TBitmap bitmap;
        bitmap.SetSize(width, height);
        picture->SetGraphic(&bitmap);
    }
    return picture;
}

} // namespace

TEST(PicturePlacement, EveryPlacementOnWideTallSmallAndEmptyPictures)
{
    // The area is 50 x 50, so the wide and the tall picture each fit it exactly in one direction
    // and are twice its size in the other.
    const TRect area = Rect(10, 20, 60, 70);
    struct Row {
        TImagePlacementQz Placement;
        TRect Wide, Tall, Small, Empty; // 100 x 50, 50 x 100, 10 x 20, none
    };
    // Centring the wide picture gives left = 10 + (50 - 100) / 2 = -15. Fit scales it by 0.5 to 50
    // x 25, with top = 20 + 25 / 2 = 32. For the small one Fill takes the larger factor 5 (50 x
    // 100) and Fit the smaller 2.5 (25 x 50), while ReduceFit never enlarges and centres it at 10
    // x 20. An empty picture gives a rectangle without size at the anchor point, except for Fill,
    // Fit and Stretch, which give the whole area.
    const Row rows[] = {
        {ipTopLeftQz, {10, 20, 110, 70}, {10, 20, 60, 120}, {10, 20, 20, 40}, {10, 20, 10, 20}},
        {ipTopCenterQz, {-15, 20, 85, 70}, {10, 20, 60, 120}, {30, 20, 40, 40}, {35, 20, 35, 20}},
        {ipTopRightQz, {-40, 20, 60, 70}, {10, 20, 60, 120}, {50, 20, 60, 40}, {60, 20, 60, 20}},
        {ipCenterLeftQz, {10, 20, 110, 70}, {10, -5, 60, 95}, {10, 35, 20, 55}, {10, 45, 10, 45}},
        {ipCenterCenterQz, {-15, 20, 85, 70}, {10, -5, 60, 95}, {30, 35, 40, 55}, {35, 45, 35, 45}},
        {ipCenterRightQz, {-40, 20, 60, 70}, {10, -5, 60, 95}, {50, 35, 60, 55}, {60, 45, 60, 45}},
        {ipBottomLeftQz, {10, 20, 110, 70}, {10, -30, 60, 70}, {10, 50, 20, 70}, {10, 70, 10, 70}},
        {ipBottomCenterQz, {-15, 20, 85, 70}, {10, -30, 60, 70}, {30, 50, 40, 70}, {35, 70, 35, 70}},
        {ipBottomRightQz, {-40, 20, 60, 70}, {10, -30, 60, 70}, {50, 50, 60, 70}, {60, 70, 60, 70}},
        {ipFillQz, {-15, 20, 85, 70}, {10, -5, 60, 95}, {10, -5, 60, 95}, {10, 20, 60, 70}},
        {ipReduceFitQz, {10, 32, 60, 57}, {22, 20, 47, 70}, {30, 35, 40, 55}, {35, 45, 35, 45}},
        {ipFitQz, {10, 32, 60, 57}, {22, 20, 47, 70}, {22, 20, 47, 70}, {10, 20, 60, 70}},
        {ipStretchQz, {10, 20, 60, 70}, {10, 20, 60, 70}, {10, 20, 60, 70}, {10, 20, 60, 70}},
        {ipTileQz, {10, 20, 110, 70}, {10, 20, 60, 120}, {10, 20, 20, 40}, {10, 20, 10, 20}},
    };
    const auto wide = PictureOfSize(100, 50);
    const auto tall = PictureOfSize(50, 100);
    const auto small = PictureOfSize(10, 20);
    const auto empty = PictureOfSize(0, 0);
    for (const Row& row : rows) {
        TRect dest;
        wide->CalcPlacementRect(area, row.Placement, dest);
        EXPECT_EQ(dest, row.Wide) << "wide, placement " << row.Placement;
        tall->CalcPlacementRect(area, row.Placement, dest);
        EXPECT_EQ(dest, row.Tall) << "tall, placement " << row.Placement;
        small->CalcPlacementRect(area, row.Placement, dest);
        EXPECT_EQ(dest, row.Small) << "small, placement " << row.Placement;
        empty->CalcPlacementRect(area, row.Placement, dest);
        EXPECT_EQ(dest, row.Empty) << "empty, placement " << row.Placement;
    }
    // Halves of negative differences are truncated toward zero.
    TRect dest;
    // The left edge is 10 + (50 - 51) / 2 = 10, because -1 / 2 becomes 0; rounding down would give
    // 9. The top is 20 + (50 - 10) / 2 = 40.
    PictureOfSize(51, 10)->CalcPlacementRect(area, ipCenterCenterQz, dest);
    EXPECT_EQ(dest, (TRect{10, 40, 61, 50}));
}

TEST(PicturePlacement, StretchAndTilePixels)
{
    TBitmap quarters;
    // Four different colours make a swapped, mirrored or shifted drawing visible.
    quarters.SetSize(2, 2);
    quarters.GetCanvas()->SetPixel(0, 0, clRed);
    quarters.GetCanvas()->SetPixel(1, 0, clLime);
    quarters.GetCanvas()->SetPixel(0, 1, clBlue);
    quarters.GetCanvas()->SetPixel(1, 1, clYellow);
    TPictureQz picture;
    picture.SetGraphic(&quarters);

    TBitmap target;
    target.SetSize(12, 12);
    TCanvas* canvas = target.GetCanvas();
    canvas->GetBrush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, 12, 12));
    // Each source pixel becomes a 2 x 2 block. The right and bottom edges are exclusive, so the
    // drawing ends at pixel 5 and (6, 6) stays white.
    picture.DrawPlaced(canvas, Rect(2, 2, 6, 6), ipStretchQz);
    EXPECT_EQ(canvas->GetPixel(2, 2), clRed);
    EXPECT_EQ(canvas->GetPixel(5, 2), clLime);
    EXPECT_EQ(canvas->GetPixel(2, 5), clBlue);
    EXPECT_EQ(canvas->GetPixel(5, 5), clYellow);
    EXPECT_EQ(canvas->GetPixel(6, 6), clWhite);

    canvas->FillRect(Rect(0, 0, 12, 12));
    // Tiles start at x = 1, 3, 5 and y = 1, 3 and are drawn whole, so they cover pixels 1 to 6 and
    // 1 to 4. That is one pixel past the exclusive edges, which is why the loops include 6 and 4.
    picture.DrawPlaced(canvas, Rect(1, 1, 6, 4), ipTileQz);
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 6; ++x) {
            // The pattern is counted from the corner of the area, not from the canvas origin,
            // hence the - 1.
            const TColor expected = (y - 1) % 2 == 0 ? ((x - 1) % 2 == 0 ? clRed : clLime)
                                                     : ((x - 1) % 2 == 0 ? clBlue : clYellow);
            EXPECT_EQ(canvas->GetPixel(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(canvas->GetPixel(0, 0), clWhite);
    // Column 7 would begin a fourth tile, and none starts beyond the right edge.
    EXPECT_EQ(canvas->GetPixel(7, 1), clWhite);
}
