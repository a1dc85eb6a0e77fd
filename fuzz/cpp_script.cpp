// C++Script source compiled by the script component.
#include "ScriptFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return CompileScript("C++Script", data, size);
}
