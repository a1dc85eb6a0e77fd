#include "Forms.h"
#include "Graphics.h"

#include <gtest/gtest.h>

namespace {

class MetafileTest : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }
};

// What a metafile shows when drawn scaled on a white 40 x 40 bitmap.
TColor DrawnAt(TMetafile& Metafile, Integer X, Integer Y)
{
    TBitmap target;
    target.SetSize(40, 40);
    target.GetCanvas()->StretchDraw(Rect(0, 0, 40, 40), &Metafile);
    return target.GetCanvas()->GetPixel(X, Y);
}

} // namespace

TEST_F(MetafileTest, RecordsUntilTheCanvasIsFreedAndDrawsScaled)
{
    TMetafile metafile;
    metafile.SetWidth(20);
    metafile.SetHeight(20);
    Integer changes = 0;
    metafile.OnChange = [&](TObject*) { ++changes; };
    {
        TMetafileCanvas canvas(&metafile, 0);
        canvas.GetBrush()->SetColor(clRed);
        canvas.GetPen()->SetColor(clRed);
        canvas.Rectangle(5, 5, 15, 15);
        EXPECT_EQ(changes, 0);
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(DrawnAt(metafile, 20, 20), clRed);
    EXPECT_EQ(DrawnAt(metafile, 2, 2), clWhite); // nothing recorded there

    TMemoryStream stream;
    metafile.SaveToStream(&stream);
    stream.SetPosition(0);
    TMetafile copy;
    copy.LoadFromStream(&stream);
    EXPECT_EQ(copy.GetWidth(), 20);
    EXPECT_EQ(DrawnAt(copy, 20, 20), clRed);
    EXPECT_EQ(DrawnAt(copy, 2, 2), clWhite);

    TMemoryStream bad;
    bad.WriteBuffer("BM", 2);
    bad.SetPosition(0);
    EXPECT_THROW(copy.LoadFromStream(&bad), EInvalidGraphic);
}

TEST_F(MetafileTest, ACanvasOutlivingItsMetafileIsHarmless)
{
    auto* metafile = new TMetafile;
    metafile->SetWidth(10);
    metafile->SetHeight(10);
    TMetafileCanvas canvas(metafile, 0);
    delete metafile;
    canvas.Rectangle(1, 1, 5, 5);
}

TEST_F(MetafileTest, AnEmptyMetafileGivesACanvasThatCannotDraw)
{
    TMetafile metafile;
    TMetafileCanvas canvas(&metafile, 0);
    EXPECT_THROW(canvas.Rectangle(1, 1, 5, 5), EInvalidGraphicOperation);
}
