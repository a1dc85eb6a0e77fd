// Edit painting: the text the control paints in display mode, the
// required-field mark, the placeholder, the flat frame and the tooltip of a
// long text.
#include "EditFixtures.h"

#include "HintWindow.h"
#include "WinGdi.h"

namespace {

using EditOnForm = TControlOnForm<TDBEditQz>;

// The text runs Control paints on a fresh paint of its window.
std::vector<TGdiCall> TextRunsOf(EditOnForm& f)
{
    // The recorder has to exist before the grab, because it collects the calls made while it is
    // alive.
    TGdiCallRecorder recorder;
    f.Driver.Grab(f.Control);
    return recorder.Of(TGdiCall::TextRun);
}

// The same fresh paint as in TextRunsOf, filtered for lines. The required-field mark is drawn as
// one, so an empty result means no mark.
std::vector<TGdiCall> LinesOf(EditOnForm& f)
{
    TGdiCallRecorder recorder;
    f.Driver.Grab(f.Control);
    return recorder.Of(TGdiCall::LineCall);
}

// Measures on a bitmap canvas with the given font, so the expected positions follow the installed
// fonts instead of relying on fixed pixel counts.
Integer TextWidthIn(TFont* Font, const String& Text)
{
    TBitmap measure;
    measure.GetCanvas()->SetFont(Font);
    return measure.GetCanvas()->TextWidth(Text);
}

// Leaves some tolerance around pure red, yet rejects the greys, black and white that the rest of
// an edit is painted in.
bool IsRed(QRgb Pixel)
{
    return qRed(Pixel) > 200 && qGreen(Pixel) < 60 && qBlue(Pixel) < 60;
}

} // namespace

TEST(EditPaint, DisplayModeTextIsPaintedByTheControl)
{
    // ControlPaints tells who draws the text. The control does so for an unfocused edit that is
    // right-aligned, centred, masked or disabled; a focused or plainly left-aligned one is left to
    // its window and records no text run.
    const struct {
        const char* Name;
        TAlignment Alignment;
        bool Focused;
        Char Password;
        bool Enabled;
        bool ControlPaints;
    } cases[] = {
        {"right", taRightJustify, false, Char(), true, true},
        {"right focused", taRightJustify, true, Char(), true, false},
        {"centre", taCenter, false, Char(), true, true},
        {"left", taLeftJustify, false, Char(), true, false},
        {"password", taRightJustify, false, Char(u'*'), true, true},
        {"disabled", taRightJustify, false, Char(), false, true},
    };
    for (const auto& c : cases) {
        EditOnForm f;
        f.Bind("PRICE");
        f.Control->SetAlignment(c.Alignment);
        f.Control->SetPasswordChar(c.Password);
        f.Control->SetEnabled(c.Enabled);
        if (c.Focused)
            f.Enter();
        else
            f.Leave();
        const std::vector<TGdiCall> runs = TextRunsOf(f);
        if (!c.ControlPaints) {
            EXPECT_TRUE(runs.empty()) << c.Name;
            // Nothing was recorded, so the text itself is checked: the focused edit holds the bare
            // 2.5, the unfocused one the display text.
            EXPECT_EQ(f.Control->GetText(), c.Focused ? QStringLiteral("2.5") : QStringLiteral("2.50 元")) << c.Name;
            continue;
        }
        ASSERT_EQ(runs.size(), 1u) << c.Name;
        // The mask has one star for each of the six characters of the display text, counting the
        // point and the blank.
        const String shown = c.Password.unicode() ? QStringLiteral("******") : QStringLiteral("2.50 元");
        EXPECT_EQ(runs[0].Text, shown) << c.Name;
        const Integer width = TextWidthIn(f.Control->GetFont(), shown);
        // The painted text rectangle ends 1 pixel before the client area's
        // right edge (196 wide); the margins are 0 and, with Ctl3D, 1.
        const Integer right = 196 - 1;
        // For a text 35 pixels wide this expects 195 - 35 = 160 when right-aligned and (195 - 35)
        // / 2 = 80 when centred.
        EXPECT_EQ(runs[0].From.X, c.Alignment == taCenter ? (right - width) / 2 : right - width) << c.Name;
        EXPECT_EQ(runs[0].From.Y, 1) << c.Name;
        EXPECT_EQ(runs[0].Clip, Rect(0, 0, 195, f.Control->GetClientHeight())) << c.Name;
        if (!c.Enabled)
            EXPECT_EQ(runs[0].Color, GetSysColor(COLOR_GRAYTEXT)) << c.Name;
    }
}

TEST(EditPaint, ARequiredEmptyFieldIsUnderlinedInRedWhileEdited)
{
    EditOnForm f;
    f.Field("NAME")->SetRequired(true);
    f.Bind("NAME");
    f.Control->SetHighlightRequired(true);
    f.Leave();
    // The field is required, but no record is being edited, so there is no mark.
    EXPECT_TRUE(LinesOf(f).empty()) << "browsing";
    // The appended record is in edit and its NAME is empty, which are the two conditions for the
    // mark.
    f.Customers->Append();
    const Integer bottom = f.Control->GetClientHeight() - 1;
    const std::vector<TGdiCall> lines = LinesOf(f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].From, Point(2, bottom));
    // The end point is not part of a GDI line, so the last red pixel is at 192. The pixel loop
    // below relies on this when it expects no red from 193 on.
    EXPECT_EQ(lines[0].To, Point(193, bottom));
    // A COLORREF holds red in its lowest byte, so this value is pure red.
    EXPECT_EQ(lines[0].Color, COLORREF(0x0000FF));
    // The bottom row of the client area (2 pixels into the widget).
    const QImage image = f.Driver.Grab(f.Control);
    const int y = 2 + bottom;
    EXPECT_TRUE(IsRed(image.pixel(2 + 2, y)));
    // Checks the rest of the row, so a line that starts too early or runs on to the border is
    // noticed.
    for (int x = 0; x < image.width(); ++x)
        if (x < 2 + 2 || x >= 2 + 193)
            EXPECT_FALSE(IsRed(image.pixel(x, y))) << x;

    // Filling the field and posting ends both conditions at once: the value is there and the
    // record is no longer edited.
    f.Field("NAME")->SetAsString(QStringLiteral("赵六"));
    f.Customers->Post();
    EXPECT_TRUE(LinesOf(f).empty()) << "posted";
}

TEST(EditPaint, AnUnboundEmptyEditIsMarkedUnlessTheEventSaysNo)
{
    EditOnForm f;
    f.Leave();
    f.Control->SetHighlightRequired(true);
    // There is no field to be required and no record to be edited here, so being empty is enough.
    EXPECT_EQ(LinesOf(f).size(), 1u);
    f.Control->GetEmptyDataInfo()->SetText(QStringLiteral("请输入"));
    EXPECT_TRUE(IsRed(f.Driver.Grab(f.Control).pixel(2 + 2, 2 + f.Control->GetClientHeight() - 1)))
        << "the placeholder leaves the mark visible";
    f.Control->SetText(QStringLiteral("有"));
    EXPECT_TRUE(LinesOf(f).empty());
    // Emptied again, so that only the event below can be what keeps the mark away.
    f.Control->SetText(String());
    // The event receives the decision by reference and has the last word on it.
    f.Control->OnCheckDrawRequiredState = [](TObject*, bool& Draw) { Draw = false; };
    EXPECT_TRUE(LinesOf(f).empty());
}

TEST(EditPaint, ThePlaceholderShowsInAnEmptyUnfocusedEdit)
{
    EditOnForm f;
    f.Leave();
    TControlEmptyDataInfoQz* info = f.Control->GetEmptyDataInfo();
    info->SetText(QStringLiteral("请输入"));
    std::vector<TGdiCall> runs = TextRunsOf(f);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Text, QStringLiteral("请输入"));
    EXPECT_TRUE(runs[0].Font.lfItalic);
    EXPECT_EQ(runs[0].Color, COLORREF(0xC0C0C0));
    EXPECT_EQ(runs[0].From.X, 0);

    // The placeholder has no font of its own yet, so its height follows the edit's font.
    f.Control->GetFont()->SetSize(16);
    const Integer followed = TextRunsOf(f).at(0).Font.lfHeight;
    // Changing the placeholder's font detaches it: GetParentFont turns false, and later changes to
    // the edit's font no longer reach it.
    info->GetFont()->SetSize(9);
    f.Control->GetFont()->SetSize(20);
    EXPECT_NE(TextRunsOf(f).at(0).Font.lfHeight, followed) << "its own font now";
    EXPECT_FALSE(info->GetParentFont());

    info->SetAlignment(taRightJustify);
    EXPECT_TRUE(info->GetAlignmentIsStored());
    runs = TextRunsOf(f);
    // The text has to end at the right side of the edit rectangle, so its start is that edge less
    // its width in the placeholder's own font.
    EXPECT_EQ(runs.at(0).From.X, f.Control->GetEditRect().Right - TextWidthIn(info->GetFont(), info->GetText()));

    // Focus and text are tried one after the other, since either alone must hide the placeholder.
    f.Enter();
    EXPECT_TRUE(TextRunsOf(f).empty()) << "focused";
    f.Leave();
    f.Control->SetText(QStringLiteral("x"));
    EXPECT_TRUE(TextRunsOf(f).empty()) << "not empty";
}

TEST(EditPaint, TheFlatFrameIsSunkenWhileTheBorderShows)
{
    EditOnForm f;
    f.Leave();
    f.Control->SetFlat(true);
    // Each call paints anew, so it shows the state at that moment. The alpha byte is masked off
    // for the comparison.
    auto outerRing = [&] { return f.Driver.Grab(f.Control).pixel(0, 0) & 0xFFFFFF; };
    // One pixel in from the left edge and well below the corner, which lies on the second ring of
    // the frame.
    auto innerRing = [&] { return f.Driver.Grab(f.Control).pixel(1, 5) & 0xFFFFFF; };
    // COLORREF and QRgb keep red and blue in opposite places, so the colour is taken apart and put
    // together again.
    auto rgbOf = [](Integer SysColor) {
        const COLORREF c = GetSysColor(SysColor);
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
    };
    const QRgb face = rgbOf(COLOR_BTNFACE);
    const QRgb shadow = rgbOf(COLOR_BTNSHADOW);
    EXPECT_EQ(outerRing(), face);
    EXPECT_EQ(innerRing(), face);
    // The message is sent straight to the control, so the test does not depend on where the real
    // mouse pointer is.
    f.Control->Perform(CM_MOUSEENTER);
    EXPECT_EQ(outerRing(), shadow) << "mouse over";
    f.Control->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(outerRing(), face);
    f.Enter();
    EXPECT_EQ(outerRing(), shadow) << "focused";
    // Only the outer ring changes; the inner one keeps the face colour even with the focus.
    EXPECT_EQ(innerRing(), face);
    f.Leave();
    f.Control->SetAlwaysShowBorder(true);
    EXPECT_EQ(outerRing(), shadow) << "always";
}

TEST(EditPaint, ALongTextShowsWholeInATooltip)
{
    const String longText = QStringLiteral("这是一段很长很长的文字，放不进这个编辑框里面，所以要用提示显示出来");
    // A result of 0 lets the hint appear and 1 suppresses it. A text that fits needs no tooltip,
    // so the edit's normal hint shows only if OwnShowHint allows it. A masked text must not be
    // given away by the tooltip, however long it is.
    const struct {
        const char* Name;
        String Text;
        Char Password;
        bool OwnShowHint;
        bool Whole;
        LRESULT Result;
    } cases[] = {
        {"clipped", longText, Char(), false, true, 0},
        {"fits, no hint", QStringLiteral("短"), Char(), false, false, 1},
        {"fits, normal hint", QStringLiteral("短"), Char(), true, false, 0},
        {"password", longText, Char(u'*'), false, false, 1},
    };
    for (const auto& c : cases) {
        EditOnForm f;
        f.Control->SetHint(QStringLiteral("编辑框"));
        f.Control->SetTooltips(true);
        f.Control->SetOwnShowHint(c.OwnShowHint);
        f.Control->SetPasswordChar(c.Password);
        f.Control->SetText(c.Text);
        THintInfo info;
        // Filled with the normal hint beforehand, as the control only replaces it when the text is
        // clipped.
        info.HintStr = f.Control->GetHint();
        const LRESULT result = f.Control->Perform(CM_HINTSHOW, 0, LPARAM(&info));
        EXPECT_EQ(result, c.Result) << c.Name;
        EXPECT_EQ(info.HintStr, c.Whole ? c.Text : QStringLiteral("编辑框")) << c.Name;
        if (!c.Whole)
            continue;
        // The edit sits at (40, 40) on the form, so the tooltip starts at its lower left corner in
        // screen coordinates.
        EXPECT_EQ(info.HintPos, f.Form->ClientToScreen(Point(40, 40 + f.Control->GetHeight()))) << c.Name;
        EXPECT_EQ(info.HintWindowClass, TToolTipsWindow::StaticClass());
        // The font travels along as the hint data, which lets the tooltip window measure the text
        // as the edit shows it.
        EXPECT_EQ(info.HintData, static_cast<void*>(f.Control->GetFont()));
    }
}

TEST(EditPaint, TheTooltipWindowMeasuresInTheEditsFont)
{
    TGuiDriver driver;
    TFont small;
    small.SetSize(8);
    TFont large;
    large.SetSize(24);
    TToolTipsWindow window(nullptr);
    // Text and maximum width are the same in both calls, so only the font passed as hint data can
    // make the difference.
    const TRect smallRect = window.CalcHintRect(1000, QStringLiteral("提示文字"), &small);
    const TRect largeRect = window.CalcHintRect(1000, QStringLiteral("提示文字"), &large);
    EXPECT_GT(largeRect.Width(), smallRect.Width());
    EXPECT_GT(largeRect.Height(), smallRect.Height());
}
