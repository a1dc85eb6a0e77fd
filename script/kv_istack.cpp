#include "kv_istack.h"

#include "SysUtils.h"

#include <exception>
#include <new>
#include <utility>

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>

// gcc names the address sanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define KV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_ASAN 1
#endif
#endif
#ifndef KV_ASAN
#define KV_ASAN 0
#endif
#if KV_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

constinit thread_local const char* kvStackLimit = nullptr;

#if defined(__x86_64__)
const bool kvCpuHasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();
#else
const bool kvCpuHasAvx = false;
#endif

namespace {

// Work, with an allocation failure turned into the platform's error.
void RunWork(const std::function<void()>& Work)
{
    try {
        Work();
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

// Address space only: pages are committed as the recursion reaches them.
constexpr size_t StackSize = size_t(256) << 20;
constexpr size_t GuardSize = size_t(64) << 10;
// Room kept free below the deepest script level: an expression nested to
// the limit, a host function and the error raised there.
constexpr size_t Reserve = size_t(8) << 20;

// A script run off the engine's stack (a host calling a procedure
// directly) keeps a quarter of the thread's stack free.
const char* ThreadStackLimit()
{
    pthread_attr_t attr;
    void* low = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &low, &size);
        pthread_attr_destroy(&attr);
    }
    return static_cast<const char*>(low) + size / 4;
}

class TScriptStack {
public:
    ~TScriptStack()
    {
        if (FBase)
            munmap(FBase, StackSize);
    }

    bool Active() const { return FActive; }

    void Run(const std::function<void()>& Work)
    {
        if (!Reserved()) {
            RunWork(Work);
            return;
        }
        getcontext(&FContext);
        FContext.uc_stack.ss_sp = FBase;
        FContext.uc_stack.ss_size = StackSize;
        FContext.uc_link = &FCaller;
        makecontext(&FContext, &TScriptStack::Entry, 0);
        FWork = &Work;
        FError = nullptr;
        FActive = true;
        Current = this;
        const char* threadLimit = kvStackLimit;
        kvStackLimit = FBase + GuardSize + Reserve;
        SwitchIn();
        kvStackLimit = threadLimit;
        FActive = false;
        if (FError)
            std::rethrow_exception(std::exchange(FError, nullptr));
    }

private:
    bool Reserved()
    {
        if (FBase)
            return true;
        void* base = mmap(nullptr, StackSize, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (base == MAP_FAILED)
            return false;
        // An overflow past the reserve ends in a fault, never in other memory.
        mprotect(base, GuardSize, PROT_NONE);
        FBase = static_cast<char*>(base);
        return true;
    }

    void SwitchIn()
    {
#if KV_ASAN
        void* fakeStack = nullptr;
        __sanitizer_start_switch_fiber(&fakeStack, FBase, StackSize);
        swapcontext(&FCaller, &FContext);
        __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#else
        swapcontext(&FCaller, &FContext);
#endif
    }

    static void Entry()
    {
        TScriptStack* self = Current;
#if KV_ASAN
        __sanitizer_finish_switch_fiber(nullptr, &self->FCallerBottom, &self->FCallerSize);
#endif
        try {
            RunWork(*self->FWork);
        } catch (...) {
            self->FError = std::current_exception();
        }
#if KV_ASAN
        // The context ends here; uc_link resumes the caller.
        __sanitizer_start_switch_fiber(nullptr, self->FCallerBottom, self->FCallerSize);
#endif
    }

    static thread_local TScriptStack* Current;

    char* FBase = nullptr;
    bool FActive = false;
    ucontext_t FCaller{};
    ucontext_t FContext{};
    const std::function<void()>* FWork = nullptr;
    std::exception_ptr FError;
#if KV_ASAN
    const void* FCallerBottom = nullptr;
    size_t FCallerSize = 0;
#endif
};

thread_local TScriptStack* TScriptStack::Current = nullptr;

TScriptStack& ThreadStack()
{
    static thread_local TScriptStack stack;
    return stack;
}

} // namespace

void kvRunOnScriptStack(const std::function<void()>& Work)
{
    kvClearUpperVectorState();
    TScriptStack& stack = ThreadStack();
    if (stack.Active())
        Work();
    else
        stack.Run(Work);
}

const char* kvMeasureStackLimit()
{
    kvStackLimit = ThreadStackLimit();
    return kvStackLimit;
}
