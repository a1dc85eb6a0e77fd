// The BasicScript language.
#pragma once

// Registers the BasicScript grammar under "BasicScript".
void kvRegisterBasicScript();
