// Start-up of the script engine's windowing adapters (dialogs, graphics,
// forms). The program calls it once, after kvscriptInitialization.
#pragma once

void kvscriptGuiInitialization();
