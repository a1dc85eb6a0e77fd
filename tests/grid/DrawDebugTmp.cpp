/*
 * Draws samples of the button kinds and tree elements onto one bitmap and saves it enlarged as a
 * picture to be judged by eye, with no expectations on the pixels.
 */
#include "DrawFixtures.h"
TEST_F(DrawTest, SaveSamples)
{
    Reset(200, 130);
    Canvas()->GetBrush()->SetColor(clBtnFace);
    Canvas()->FillRect(Rect(0,0,200,130));
    const TButtonDrawKindQz kinds[] = {bdkDropDownQz, bdkEllipsisQz, bdkUpDownQz, bdkCheckBoxQz, bdkPlusQz, bdkMinusQz, bdkAltDropDownQz, bdkAltUpDownQz};
    for (int k = 0; k < 8; ++k) {
        // Samples start 24 pixels apart and are 17 wide, so the last one spans 172 to 189 and fits
        // the 200 pixel width.
        int x = 4 + k * 24;
        DrawButtonControl(Canvas(), Rect(x, 4, x + 17, 21), clWindow, kinds[k], 0, false, false, true, 1);
        DrawButtonControl(Canvas(), Rect(x, 26, x + 17, 43), clWindow, kinds[k], 1, false, false, true, 2);
        DrawButtonControl(Canvas(), Rect(x, 48, x + 17, 65), clWindow, kinds[k], 0, true, false, true, 0);
        DrawButtonControl(Canvas(), Rect(x, 70, x + 17, 87), clWindow, kinds[k], 0, true, true, true, 1);
        DrawButtonControl(Canvas(), Rect(x, 92, x + 17, 109), clWindow, kinds[k], 0, false, false, false, 1);
    }
    Canvas()->GetPen()->SetColor(clBlack);
    for (int k = 0; k < 12; ++k)
        DrawTreeElement(Canvas(), Rect(4 + k * 16, 112, 20 + k * 16, 129), k, tvgsClassicQz, true, false, 1, 1, false);
    // Both sides grow by four, from 200 by 130 to 800 by 520, which keeps the proportions.
    Bitmap->Image().scaled(800, 520).save("/tmp/grid2/buttons.png");
}
