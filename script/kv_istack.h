// The script engine's own stack. Compiling and running a script recurse
// once per nesting level and per script call; the engine runs them on a
// stack of its own, large enough for kvMaxCallDepth calls in every build,
// and checks the room left before it goes deeper.
#pragma once

#include <functional>

// Host code built for AVX (Qt's hashing of strings among it) may return
// with the upper halves of the vector registers still in use. While they
// are, each switch between the engine's SSE instructions and the maths
// library's AVX code pays a state penalty (a loop of Sin calls ran three
// times slower). Clearing them changes no value; the engine does it
// whenever host code hands control back to it. Inline: every call of a
// host function does it. An engine built for AVX mixes in no SSE
// instructions, and there it does nothing.
extern const bool kvCpuHasAvx;
inline void kvClearUpperVectorState()
{
#if defined(__x86_64__) && !defined(__AVX__)
    if (kvCpuHasAvx)
        asm volatile("vzeroupper");
#endif
}

// Runs Work on the engine's stack of the calling thread; directly when it
// already runs there. An exception Work raises leaves through the caller.
void kvRunOnScriptStack(const std::function<void()>& Work);

// The lowest address a script may go deeper from, on the stack in use; nil
// until the thread's own stack was measured.
extern constinit thread_local const char* kvStackLimit;
// Measures the thread's own stack: sets kvStackLimit and returns it.
const char* kvMeasureStackLimit();

// True when the stack in use has less room left than a script needs for
// one more level with its deepest expression and the host code it calls.
// Inline: every script call checks it.
inline bool kvStackExhausted()
{
    const char* limit = kvStackLimit ? kvStackLimit : kvMeasureStackLimit();
    // The frame's address, not a local's: the address sanitizer may keep
    // locals off the stack (clang's does, to find uses after return).
    return static_cast<const char*>(__builtin_frame_address(0)) < limit;
}
