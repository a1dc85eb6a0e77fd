// The PascalScript language.
#pragma once

// Registers the PascalScript grammar under "PascalScript".
void kvRegisterPascalScript();
