/*
 * Keeps a registry pairing target classes with interceptor classes, and implements the interceptor
 * for forms. That interceptor takes a snapshot of the form's placement, state and active control
 * when constructed, and publishes the values as properties. Values read from storage collect in
 * its fields, and Readed then scales them to the current screen and applies them to the form
 * together. Readed therefore has to run after the last property is read.
 */
#include "PropFilerQz.h"

#include "Math.h"

#include <memory>

namespace {

// Two parallel lists, made at the first registration and freed when the
// library ends.
struct TInterceptorRegistry {
    // Entries at the same index in the two lists belong together, so every insertion or removal
    // must touch both.
    std::vector<TClass> Targets;
    std::vector<TClass> Interceptors;
};
std::unique_ptr<TInterceptorRegistry> Registry;

void RemoveRegistrations(TClass TargetClass, TClass InterceptorClass)
{
    // Walks backwards because an erase shifts later entries down: removing A from A, B, A drops
    // index 2, skips B, then drops index 0. The signed cast makes an empty list start at -1 and
    // skip the loop. Registry must exist, which both callers ensure.
    for (auto i = Integer(Registry->Targets.size()) - 1; i >= 0; --i)
        if (Registry->Targets[i] == TargetClass && (!InterceptorClass || Registry->Interceptors[i] == InterceptorClass)) {
            Registry->Targets.erase(Registry->Targets.begin() + i);
            Registry->Interceptors.erase(Registry->Interceptors.begin() + i);
        }
}

} // namespace

void RegisterStoragePropertyInterceptor(TClass TargetClass, TClass InterceptorClass)
{
    if (!Registry)
        Registry = std::make_unique<TInterceptorRegistry>();
    // Removing earlier entries first keeps one interceptor per target class; registering a class
    // again replaces its interceptor and moves the pair to the end.
    RemoveRegistrations(TargetClass, nullptr);
    Registry->Targets.push_back(TargetClass);
    Registry->Interceptors.push_back(InterceptorClass);
}

void RegisterFormStoragePropertyInterceptor()
{
    RegisterStoragePropertyInterceptor(TCustomForm::StaticClass(), TFormStoragePropertyInterceptor::StaticClass());
}

void FreeStoragePropertyInterceptors()
{
    Registry.reset();
}

void UnregisterStoragePropertyInterceptor(TClass TargetClass, TClass InterceptorClass)
{
    // Does nothing before the first registration. A null InterceptorClass removes the target's
    // entry whatever its interceptor.
    if (Registry)
        RemoveRegistrations(TargetClass, InterceptorClass);
}

std::vector<std::pair<TClass, TClass>> StoragePropertyInterceptors()
{
    // The result is a copy in registration order, so later registrations do not change it.
    std::vector<std::pair<TClass, TClass>> pairs;
    if (Registry)
        for (size_t i = 0; i < Registry->Targets.size(); ++i)
            pairs.emplace_back(Registry->Targets[i], Registry->Interceptors[i]);
    return pairs;
}

// ---------------------------------------------------------------------------
// TFormStoragePropertyInterceptor

TFormStoragePropertyInterceptor::TFormStoragePropertyInterceptor(TObject* Target)
    : TStoragePropertyInterceptor(Target)
{
    const TRect normal = NormalPlacement();
    FLeft = normal.Left;
    FTop = normal.Top;
    FWidth = normal.Width();
    FHeight = normal.Height();
    // A form here has no resolution of its own: its placement is in the
    // screen's pixels, so the snapshot takes the screen's resolution.
    FPixelsPerInch = Screen->GetPixelsPerInch();
    if (TCustomForm* form = Form()) {
        FWindowState = form->GetWindowState();
        FActiveControl = form->GetActiveControl();
    }
}

void TFormStoragePropertyInterceptor::PublishProperties(TPropPublisher& p)
{
    p.Add("ActiveControl", &TFormStoragePropertyInterceptor::GetActiveControl,
          &TFormStoragePropertyInterceptor::SetActiveControl);
    p.Add("Height", &TFormStoragePropertyInterceptor::GetHeight, &TFormStoragePropertyInterceptor::SetHeight);
    p.Add("Left", &TFormStoragePropertyInterceptor::GetLeft, &TFormStoragePropertyInterceptor::SetLeft);
    p.Add("PixelsPerInch", &TFormStoragePropertyInterceptor::GetPixelsPerInch,
          &TFormStoragePropertyInterceptor::SetPixelsPerInch);
    p.Add("Top", &TFormStoragePropertyInterceptor::GetTop, &TFormStoragePropertyInterceptor::SetTop);
    p.Add("Width", &TFormStoragePropertyInterceptor::GetWidth, &TFormStoragePropertyInterceptor::SetWidth);
    p.Add("WindowState", &TFormStoragePropertyInterceptor::GetWindowState,
          &TFormStoragePropertyInterceptor::SetWindowState);
}

void TFormStoragePropertyInterceptor::SetLeft(Integer Value)
{
    FLeft = Value;
    // Records that a position came from storage; Readed needs this to decide whether the form's
    // automatic centring must give way.
    FPositionRead = true;
}

void TFormStoragePropertyInterceptor::SetTop(Integer Value)
{
    FTop = Value;
    FPositionRead = true;
}

TRect TFormStoragePropertyInterceptor::NormalPlacement() const
{
    TCustomForm* form = Form();
    if (!form)
        return {};
    WINDOWPLACEMENT placement;
    // The bounds of a maximized or minimized form are not its restored ones, so Windows is asked
    // for those. HandleAllocated comes first because GetHandle would create the window; without a
    // handle, or if the call fails, the plain bounds are used.
    if (form->GetWindowState() != wsNormal && form->HandleAllocated()
        && GetWindowPlacement(form->GetHandle(), &placement))
        return placement.rcNormalPosition;
    return form->GetBoundsRect();
}

// A stored resolution that is not positive leaves the values unscaled.
void TFormStoragePropertyInterceptor::Readed()
{
    const Integer screenPpi = Screen->GetPixelsPerInch();
    if (FPixelsPerInch > 0) {
        // Values stored at 96 pixels per inch and read at 144 grow by half, so a height of 400
        // becomes 600. The fields are scaled in place and the stored resolution is kept, so a
        // second call would scale them again.
        FHeight = MulDiv(FHeight, screenPpi, FPixelsPerInch);
        FLeft = MulDiv(FLeft, screenPpi, FPixelsPerInch);
        FTop = MulDiv(FTop, screenPpi, FPixelsPerInch);
        FWidth = MulDiv(FWidth, screenPpi, FPixelsPerInch);
    }
    TCustomForm* form = Form();
    if (!form)
        return;
    // The state is applied before the placement because the branch below depends on the state the
    // form then has.
    form->SetWindowState(FWindowState);
    form->SetActiveControl(FActiveControl);
    if (form->GetWindowState() != wsNormal) {
        WINDOWPLACEMENT placement;
        // Bounds takes a width and height and works out the far edges: left 10 and width 300 give
        // right 310.
        placement.rcNormalPosition = Bounds(FLeft, FTop, FWidth, FHeight);
        SetWindowPlacement(form->GetHandle(), &placement);
    } else {
        form->SetBounds(FLeft, FTop, FWidth, FHeight);
    }
    // A centring position would move the form when it is shown and discard the stored Left and
    // Top, so it is switched to poDesigned. This is skipped when no position was read, and at
    // design time, where it would alter the form being designed.
    const TPosition position = form->GetPosition();
    if ((position == poScreenCenter || position == poDesktopCenter)
        && !form->GetComponentState().Contains(csDesigning) && FPositionRead)
        form->SetPosition(poDesigned);
}
