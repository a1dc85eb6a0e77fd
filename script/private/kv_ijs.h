// The JScript language.
#pragma once

// Registers the JScript grammar under "JScript".
void kvRegisterJScript();
