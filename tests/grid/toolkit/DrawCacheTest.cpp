/*
 * Checks the bitmap cache behind DrawButtonControl: which draws share an entry, how a key is
 * normalised, and that cached drawing gives the same pixels as direct drawing. The cache and its
 * on/off switch outlive a single test, so tests that count entries empty the cache first and the
 * fixture turns the switch on again afterwards.
 */
#include "DrawFixtures.h"

namespace {

class DrawCacheTest : public DrawTest {
protected:
    void TearDown() override { UseButtonsBitmapCacheQz = true; }
};

TEST_F(DrawCacheTest, EqualDrawsShareOneEntryUntilReset)
{
    ResetButtonsBitmapCache();
    DrawButtonControl(Canvas(), Rect(0, 0, 16, 16), clRed, bdkEllipsisQz, 0, false, false, true, 0);
    // Differs from the first draw in position and in the colour passed, yet must find the same
    // entry. The third draw changes the pressed value and so needs an entry of its own.
    DrawButtonControl(Canvas(), Rect(20, 0, 36, 16), clBlue, bdkEllipsisQz, 0, false, false, true, 0);
    EXPECT_EQ(ButtonsBitmapCache()->Count(), 1);
    DrawButtonControl(Canvas(), Rect(0, 20, 16, 36), clRed, bdkEllipsisQz, 1, false, false, true, 0);
    EXPECT_EQ(ButtonsBitmapCache()->Count(), 2);

    ResetButtonsBitmapCache();
    EXPECT_EQ(ButtonsBitmapCache()->Count(), 0);
    // Taken before Reset, so it holds the first round. The same three draws from an emptied cache
    // must reproduce it.
    const QImage before = Image();
    Reset(64, 48);
    DrawButtonControl(Canvas(), Rect(0, 0, 16, 16), clRed, bdkEllipsisQz, 0, false, false, true, 0);
    DrawButtonControl(Canvas(), Rect(20, 0, 36, 16), clBlue, bdkEllipsisQz, 0, false, false, true, 0);
    DrawButtonControl(Canvas(), Rect(0, 20, 16, 36), clRed, bdkEllipsisQz, 1, false, false, true, 0);
    EXPECT_EQ(ButtonsBitmapCache()->Count(), 2);
    EXPECT_EQ(Image(), before);
}

TEST_F(DrawCacheTest, NegativeSizesAreStoredAsZero)
{
    ResetButtonsBitmapCache();
    TButtonBitmapKeyQz key;
    key.Size = {-3, 5};
    TBitmap* first = ButtonsBitmapCache()->GetButtonBitmap(key);
    key.Size = {0, 5};
    // The width -3 was stored as 0, so asking with 0 returns the very same bitmap and adds no
    // entry.
    EXPECT_EQ(ButtonsBitmapCache()->GetButtonBitmap(key), first);
    EXPECT_EQ(ButtonsBitmapCache()->Count(), 1);
}

// Every kind in every state gives the same pixels through the cache as
// drawn directly.
TEST_F(DrawCacheTest, CachedPicturesEqualDirectOnes)
{
    const TButtonDrawKindQz kinds[] = {bdkDropDownQz, bdkEllipsisQz,  bdkUpDownQz,      bdkCheckBoxQz,
                                       bdkPlusQz,     bdkMinusQz,     bdkAltDropDownQz, bdkAltUpDownQz};
    // One rectangle has odd sides (17 x 15) and one even sides (16 x 16), so both roundings of a
    // centre occur. Both lie off the origin, where a cached picture copied to the wrong place
    // would show.
    const TRect rects[] = {Rect(3, 2, 20, 17), Rect(5, 4, 21, 20)};
    for (TButtonDrawKindQz kind : kinds)
        for (const TRect& r : rects)
            for (Integer pressed : {0, 1, 2})
                for (bool flat : {false, true})
                    for (bool hot : {false, true})
                        for (bool enabled : {false, true})
                            for (Integer check : {0, 1, 2}) {
                                // Only check boxes vary the check state. That leaves 7 * 2 * 24 +
                                // 2 * 72 = 480 comparisons.
                                if (check != 0 && kind != bdkCheckBoxQz)
                                    continue;
                                QImage images[2];
                                // The cache is not emptied between combinations, so a state
                                // missing from the key would fetch an earlier picture and show up
                                // as a difference.
                                for (bool cache : {false, true}) {
                                    Reset(24, 24);
                                    UseButtonsBitmapCacheQz = cache;
                                    DrawButtonControl(Canvas(), r, clRed, kind, pressed, flat, hot, enabled, check);
                                    images[cache] = Image();
                                }
                                EXPECT_EQ(images[0], images[1])
                                    << kind << " " << r.Right << " pressed " << pressed << " flat " << flat
                                    << " hot " << hot << " enabled " << enabled << " check " << check;
                            }
}

} // namespace
