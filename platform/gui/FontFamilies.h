// The font families of the screen, and a notice when the set of installed
// fonts changes.
#pragma once

#include "SysUtils.h"

#include <functional>
#include <vector>

// Font type bits of a family.
constexpr Integer DEVICE_FONTTYPE = 0x0002;
constexpr Integer TRUETYPE_FONTTYPE = 0x0004;

struct TFontFamilyInfo {
    String Name;
    // TRUETYPE_FONTTYPE for outline fonts; there are no device fonts here.
    Integer FontType = 0;
};

// The families, sorted by name.
std::vector<TFontFamilyInfo> ScreenFontFamilies();

// Listener runs whenever fonts are added or removed; the id removes it.
Integer AddFontSetListener(std::function<void()> Listener);
void RemoveFontSetListener(Integer Id);
