// The C++Script language.
#pragma once

// Registers the C++Script grammar under "C++Script".
void kvRegisterCppScript();
