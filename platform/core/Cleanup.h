// The project's cleanup tools, one for each kind of cleanup:
// - qScopeGuard for a cleanup that cannot raise (freeing, unlocking a lock
//   that fires nothing, resetting a pointer);
// - RunThen(body, after) for a cleanup that may raise (EndUpdate and
//   EnableControls fire events, focus changes run handlers): it runs in
//   ordinary code, never in a destructor, where an exception raised during
//   unwinding would end the program;
// - TRestorer for a variable set for a scope and given its old value back.
#pragma once

#include <QScopeGuard>

#include <type_traits>
#include <utility>

// Runs Body, then After, also when Body raises; answers what Body answers.
// When both raise, After's exception is the one that goes on.
template <class TBody, class TAfter>
decltype(auto) RunThen(TBody&& Body, TAfter&& After)
{
    using TResult = std::invoke_result_t<TBody&>;
    auto runBody = [&]() -> TResult {
        try {
            return Body();
        } catch (...) {
            After();
            throw;
        }
    };
    if constexpr (std::is_void_v<TResult>) {
        runBody();
        After();
    } else {
        TResult result = runBody();
        After();
        return result;
    }
}

// Sets a variable for the scope and restores its old value when it ends.
template <class T>
class TRestorer {
public:
    TRestorer(T& Ref, T Value) : FRef(Ref), FOld(Ref) { FRef = std::move(Value); }
    ~TRestorer() { FRef = std::move(FOld); }
    TRestorer(const TRestorer&) = delete;
    TRestorer& operator=(const TRestorer&) = delete;

private:
    T& FRef;
    T FOld;
};
