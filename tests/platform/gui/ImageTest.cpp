// TImage: a JPEG picture shows; Stretch, Center and Proportional place it.
#include "ControlFixtures.h"
#include "ExtCtrls.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Image, JpegPictureShows)
{
    QTemporaryDir dir;
    const String file = dir.filePath(u"photo.jpg"_qs);
    // JPEG is lossy, so the blue of 200 is checked below against limits, not for an exact value.
    QImage source(40, 20, QImage::Format_RGB32);
    source.fill(QColor(0, 0, 200));
    ASSERT_TRUE(source.save(file, "JPEG", 95));

    FormFixture f;
    f.Form->SetClientSize(200, 100);
    auto* image = f.Add<TImage>(0, 0, 200, 100);
    image->GetPicture()->LoadFromFile(file);
    EXPECT_NE(dynamic_cast<TJPEGImage*>(image->GetPicture()->GetGraphic()), nullptr);
    f.ShowForm();
    const QImage shot = f.Driver.Grab(f.Form.get());
    // Goes through screen coordinates to find where the client area starts within the grabbed
    // widget.
    const QPoint origin = f.Form->Widget()->mapFromGlobal(QPoint(f.Form->ClientToScreen(Point(0, 0)).X,
                                                                  f.Form->ClientToScreen(Point(0, 0)).Y));
    EXPECT_GT(qBlue(shot.pixel(origin + QPoint(10, 10))), 150);
    EXPECT_LT(qRed(shot.pixel(origin + QPoint(10, 10))), 60);
    EXPECT_GT(qRed(shot.pixel(origin + QPoint(100, 60))), 150) << "outside the picture the form shows";

    // Centring the 40 x 20 picture in 200 x 100 leaves (200 - 40) / 2 = 80 and (100 - 20) / 2 = 40
    // before it. Proportional alone does not enlarge it. With all three set, both sides scale by 5
    // and fill the control.
    struct Case {
        bool Stretch, Center, Proportional;
        TRect Dest;
    } cases[] = {
        {false, false, false, Rect(0, 0, 40, 20)},
        {true, false, false, Rect(0, 0, 200, 100)},
        {false, true, false, Rect(80, 40, 120, 60)},
        {false, false, true, Rect(0, 0, 40, 20)},
        {true, true, true, Rect(0, 0, 200, 100)},
    };
    for (const Case& c : cases) {
        image->SetStretch(c.Stretch);
        image->SetCenter(c.Center);
        image->SetProportional(c.Proportional);
        EXPECT_EQ(image->DestRect(), c.Dest) << c.Stretch << c.Center << c.Proportional;
    }
    // Stretch and Proportional are still on from the last case. The scale is the smaller of 100 /
    // 40 = 2.5 and 100 / 20 = 5, giving 100 x 50, placed at the top because Center is off.
    image->SetBounds(0, 0, 100, 100);
    image->SetCenter(false);
    EXPECT_EQ(image->DestRect(), Rect(0, 0, 100, 50)) << "proportional keeps the aspect";
}
