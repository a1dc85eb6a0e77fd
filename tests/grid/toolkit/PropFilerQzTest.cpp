// The registry of storage interceptors and the form interceptor.
#include "GridFixtures.h"
#include "PropFilerQz.h"

#include <gtest/gtest.h>

namespace {

// Checks the registry that pairs a target class with its interceptor class, and the interceptor
// that carries a form's placement. The registry tests use a private target class and filter the
// shared list through PairsFor. The form tests construct an interceptor, which takes a snapshot of
// the form, then set values as if they had been read and call Readed last, because that step
// applies them to the form.
class TTargetA : public TPersistent {
    T_CLASS(TTargetA, TPersistent)
};
class TInterceptorA1 : public TStoragePropertyInterceptor {
    T_CLASS(TInterceptorA1, TStoragePropertyInterceptor)
};
class TInterceptorA2 : public TStoragePropertyInterceptor {
    T_CLASS(TInterceptorA2, TStoragePropertyInterceptor)
};

using TPairs = std::vector<std::pair<TClass, TClass>>;

// Returns each match in registry order, so a duplicate registration would show up as a second
// pair.
TPairs PairsFor(TClass target)
{
    TPairs pairs;
    for (const auto& pair : StoragePropertyInterceptors())
        if (pair.first == target)
            pairs.push_back(pair);
    return pairs;
}

struct ScreenPpiGuard {
    // Screen is shared between tests, so the resolution is put back however the test ends.
    ~ScreenPpiGuard() { Screen->SetPixelsPerInch(96); }
};

} // namespace

TEST(StorageInterceptors, TheFormInterceptorIsRegisteredAtStartUp)
{
    EXPECT_EQ(PairsFor(TCustomForm::StaticClass()),
              (TPairs{{TCustomForm::StaticClass(), TFormStoragePropertyInterceptor::StaticClass()}}));
}

TEST(StorageInterceptors, ALaterRegistrationReplacesAndUnregisteringTakesExactlyThePair)
{
    const TClass target = TTargetA::StaticClass();
    RegisterStoragePropertyInterceptor(target, TInterceptorA1::StaticClass());
    RegisterStoragePropertyInterceptor(target, TInterceptorA2::StaticClass());
    EXPECT_EQ(PairsFor(target), (TPairs{{target, TInterceptorA2::StaticClass()}}));

    // A1 was replaced, so this pair is no longer registered; the call must leave A2 in place even
    // though the target matches.
    UnregisterStoragePropertyInterceptor(target, TInterceptorA1::StaticClass());
    EXPECT_EQ(PairsFor(target).size(), 1u);
    UnregisterStoragePropertyInterceptor(target, TInterceptorA2::StaticClass());
    EXPECT_TRUE(PairsFor(target).empty());
    EXPECT_EQ(PairsFor(TCustomForm::StaticClass()).size(), 1u);
}

TEST(FormInterceptor, SnapshotsANormalAndAMaximisedForm)
{
    TGuiDriver driver;
    TForm form(nullptr);
    form.SetBounds(40, 50, 320, 240);
    form.Show();
    TFormStoragePropertyInterceptor normal(&form);
    EXPECT_EQ(normal.GetLeft(), 40);
    EXPECT_EQ(normal.GetTop(), 50);
    EXPECT_EQ(normal.GetWidth(), 320);
    EXPECT_EQ(normal.GetHeight(), 240);
    EXPECT_EQ(normal.GetPixelsPerInch(), 96);
    EXPECT_EQ(normal.GetWindowState(), wsNormal);
    EXPECT_TRUE(normal.NeedIntercept());

    // The snapshot of a maximised form keeps the normal rectangle, 40 and 320, not the bounds that
    // fill the screen.
    form.SetWindowState(wsMaximized);
    TFormStoragePropertyInterceptor maximised(&form);
    EXPECT_EQ(maximised.GetWindowState(), wsMaximized);
    EXPECT_EQ(maximised.GetLeft(), 40);
    EXPECT_EQ(maximised.GetWidth(), 320);

    TFormStoragePropertyInterceptor noForm(nullptr);
    EXPECT_EQ(noForm.GetLeft(), 0);
    EXPECT_EQ(noForm.GetWidth(), 0);
}

TEST(FormInterceptor, ReadedRescalesValuesStoredAt96To120)
{
    TGuiDriver driver;
    // Declared before the form, the guard is destroyed after it, so the form is gone when the
    // resolution returns to 96.
    ScreenPpiGuard guard;
    TForm form(nullptr);
    form.Show();
    TFormStoragePropertyInterceptor interceptor(&form);
    interceptor.SetPixelsPerInch(96);
    interceptor.SetLeft(10);
    interceptor.SetTop(3);
    interceptor.SetWidth(401);
    interceptor.SetHeight(302);
    // The stored values keep their 96 while the screen moves to 120, so Readed scales by 1.25:
    // Left 10 becomes 12.5 and rounds to 13.
    Screen->SetPixelsPerInch(120);
    interceptor.Readed();
    // MulDiv rounds halves away from zero: 3.75 -> 4, 501.25 -> 501, 377.5 -> 378.
    EXPECT_EQ(form.GetBoundsRect(), Bounds(13, 4, 501, 378));
}

TEST(FormInterceptor, AMaximisedFormStaysMaximisedAndGetsItsNormalRectangle)
{
    TGuiDriver driver;
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    form.Show();
    TFormStoragePropertyInterceptor interceptor(&form);
    interceptor.SetWindowState(wsMaximized);
    interceptor.SetLeft(30);
    interceptor.SetTop(40);
    interceptor.SetWidth(300);
    interceptor.SetHeight(200);
    interceptor.Readed();
    EXPECT_EQ(form.GetWindowState(), wsMaximized);
    EXPECT_EQ(form.GetBoundsRect(), Screen->GetWorkAreaRect());
    EXPECT_EQ(form.GetNormalBounds(), Bounds(30, 40, 300, 200));
    // Leaving the maximised state shows that the stored rectangle really is the one the form
    // returns to.
    form.SetWindowState(wsNormal);
    EXPECT_EQ(form.GetBoundsRect(), Bounds(30, 40, 300, 200));
}

TEST(FormInterceptor, ACentredFormBecomesDesignedOnlyWhenAPositionWasRead)
{
    TGuiDriver driver;
    // Reading either coordinate is enough to turn a centred form into poDesigned, while poDefault
    // stays even when both are read.
    const struct {
        TPosition Position;
        bool WriteLeft, WriteTop;
        TPosition Expected;
    } cases[] = {
        {poScreenCenter, false, false, poScreenCenter}, {poScreenCenter, true, false, poDesigned},
        {poDesktopCenter, false, true, poDesigned},     {poDefault, true, true, poDefault},
    };
    for (const auto& c : cases) {
        TForm form(nullptr);
        form.SetPosition(c.Position);
        TFormStoragePropertyInterceptor interceptor(&form);
        if (c.WriteLeft)
            interceptor.SetLeft(5);
        if (c.WriteTop)
            interceptor.SetTop(5);
        // The size is set in each case, so the first row proves that a size alone does not end the
        // centring.
        interceptor.SetWidth(100);
        interceptor.SetHeight(80);
        interceptor.Readed();
        EXPECT_EQ(form.GetPosition(), c.Expected) << c.Position << c.WriteLeft << c.WriteTop;
    }
}
