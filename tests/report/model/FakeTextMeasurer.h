// A measurer with fixed advances, so that layouts do not depend on the
// installed fonts: 50 for an ASCII character, 100 for any other, 10 more in
// bold.
#pragma once

#include "zmoDrawText.h"

class TFakeTextMeasurer : public TzmoTextMeasurer {
public:
    static constexpr Integer AsciiWidth = 50;
    static constexpr Integer WideWidth = 100;
    static constexpr Integer BoldExtra = 10;

    static Integer Advance(Char C, bool Bold)
    {
        return (C.unicode() < 0x80 ? AsciiWidth : WideWidth) + (Bold ? BoldExtra : 0);
    }
    void SetFont(TFont* Font) override { FBold = Font->GetStyle().Contains(fsBold); }
    void PrefixExtents(const String& Text, std::vector<Integer>& Extents) override
    {
        Extents.clear();
        Integer total = 0;
        for (Char c : Text)
            Extents.push_back(total += Advance(c, FBold));
        ++Calls;
    }
    Integer TextExtent(const String& Text) override
    {
        Integer total = 0;
        for (Char c : Text)
            total += Advance(c, FBold);
        return total;
    }

    // PrefixExtents calls, one per style run.
    inline static Integer Calls = 0;

private:
    bool FBold = false;
};

inline TzmoMeasurerFactory FakeMeasurers()
{
    return [] { return std::make_unique<TFakeTextMeasurer>(); };
}
