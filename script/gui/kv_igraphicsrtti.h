// The graphics adapter: colours, fonts, pens, brushes, canvases and
// pictures for scripts.
#pragma once

#include "kv_iinterpreter.h"

namespace kv_igraphicsrtti {

class TFunctions : public TkvRTTIModule {
    T_CLASS(TFunctions, TkvRTTIModule)
public:
    explicit TFunctions(TkvScript* AScript);

private:
    void AddColors();
    void AddTypes();
    void AddDrawingObjects();
    void AddCanvas();
    void AddGraphics();
};

} // namespace kv_igraphicsrtti
