// Theme services: the layer draws the classic look only, so themes are
// reported off and the libraries take their classic branches.
#pragma once

#include "SysUtils.h"

class TThemeServices : public TObject {
    T_CLASS(TThemeServices, TObject)
public:
    bool ThemesAvailable() const { return false; }
    bool ThemesEnabled() const { return false; }
};

// The one theme-services object of the program.
TThemeServices* ThemeServices();
