/*
 * Checks the object registry that zmoObjects() hands out. The tests register classes and
 * categories, then read the resulting items back by index or with Find(). They cover when a second
 * registration is dropped, which page value an item gets when none is given, and how a dialog
 * component takes its picture from its own registry entry. The registry is shared by the whole
 * program, so the fixture empties it before and after a test.
 */
#include "zmoObjectRegistry.h"

#include "GuiDriver.h"
#include "ImgList.h"
#include "zmoClassDataSets.h"
#include "zmoClassViews.h"
#include "zmoRes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test starts from an empty registry.
struct ObjectRegistry : testing::Test {
    ObjectRegistry() { zmoFreeObjects(); }
    ~ObjectRegistry() override { zmoFreeObjects(); }
};

class TRegistryIcon : public TzmoDialogComponent {
    T_CLASS(TRegistryIcon, TzmoDialogComponent)
public:
    using TzmoDialogComponent::TzmoDialogComponent;
};

} // namespace

TEST_F(ObjectRegistry, PaletteKeepsOneItemPerClassAndFlags)
{
    TzmoObjectCollection* objects = zmoObjects();
    objects->RegisterObject(TzmoLineView::StaticClass(), nullptr, 0, 5);
    objects->RegisterObject(TzmoLineView::StaticClass(), nullptr, 0, 6);
    // The differing flags make this a second item. The call before it repeats class and flags, so
    // it is dropped and the first item keeps image 5, not 6.
    objects->RegisterObject(TzmoLineView::StaticClass(), nullptr, 0, 7, 1);
    ASSERT_EQ(objects->GetCount(), 2);
    EXPECT_EQ(objects->Items(0)->ButtonImageIndex, 5);
    EXPECT_EQ(objects->Items(1)->Flags, 1);
    EXPECT_EQ(GetClass(QStringLiteral("TzmoLineView")), TzmoLineView::StaticClass());

    objects->RegisterCategory(QStringLiteral("Shapes"), nullptr, 9, QStringLiteral("hintKey"));
    objects->RegisterCategory(QStringLiteral("Shapes"), nullptr, 9, QStringLiteral("hintKey"));
    ASSERT_EQ(objects->GetCount(), 4); // categories are never duplicates
    const TzmoObjectItem* category = objects->Items(2);
    EXPECT_EQ(category->ClassRef, nullptr);
    EXPECT_EQ(category->CategoryName, QStringLiteral("Shapes"));
    EXPECT_EQ(category->ButtonHint, QStringLiteral("hintKey"));
    EXPECT_EQ(category->ButtonImageIndex, 9);
    EXPECT_EQ(category->Pages, 0);
}

TEST_F(ObjectRegistry, PaletteDefaultPagesByKind)
{
    // No page value is passed for these classes, so the registry picks it from the kind of class:
    // 1, 4 and 2 here.
    const struct {
        TClass Class;
        Byte Pages;
    } cases[] = {
        {TzmoUserDataSet::StaticClass(), 1},
        {TRegistryIcon::StaticClass(), 4},
        {TzmoShapeView::StaticClass(), 2},
    };
    for (const auto& c : cases) {
        zmoObjects()->RegisterObject(c.Class, nullptr);
        EXPECT_EQ(zmoObjects()->Find(c.Class)->Pages, c.Pages) << ClassNameOf(c.Class).toStdString();
    }
    zmoObjects()->RegisterObject(TzmoPictureView::StaticClass(), nullptr, 8);
    EXPECT_EQ(zmoObjects()->Find(TzmoPictureView::StaticClass())->Pages, 8);
}

TEST_F(ObjectRegistry, DialogComponentDrawsItsPaletteImage)
{
    TGuiDriver driver;
    TCustomImageList* images = zmoResources()->ObjectImages();
    ASSERT_GT(images->Count(), 3);
    auto draw = [](TzmoDialogComponent& icon) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetSize(60, 60);
        icon.SetLeft(10);
        icon.SetTop(10);
        icon.Draw(bitmap->GetCanvas(), 1, 1, 0, 0);
        return bitmap;
    };
    // The class is not registered yet, so this drawing is the baseline without a palette image.
    TRegistryIcon icon(nullptr);
    auto plain = draw(icon);
    zmoObjects()->RegisterObject(TRegistryIcon::StaticClass(), nullptr, 0, 3);
    auto withImage = draw(icon);

    // The component stands at 10, 10 and its image starts 6 pixels further in, hence the offset 16
    // below.
    TBitmap expected;
    expected.SetSize(16, 16);
    expected.GetCanvas()->GetBrush()->SetColor(clBtnFace);
    expected.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    images->Draw(expected.GetCanvas(), 0, 0, 3);
    int differing = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(withImage->GetCanvas()->GetPixel(16 + x, 16 + y), expected.GetCanvas()->GetPixel(x, y));
            // Counts the pixels that registering changed; with none, the comparison above would
            // prove nothing about the image.
            differing += plain->GetCanvas()->GetPixel(16 + x, 16 + y) != withImage->GetCanvas()->GetPixel(16 + x, 16 + y);
        }
    EXPECT_GT(differing, 0);
}
