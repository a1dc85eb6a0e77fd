// The class-library adapter: objects, lists, string lists, streams,
// components and the script engine's own XML tree, for scripts.
#pragma once

#include "kv_iinterpreter.h"

namespace kv_iclassesrtti {

class TFunctions : public TkvRTTIModule {
    T_CLASS(TFunctions, TkvRTTIModule)
public:
    explicit TFunctions(TkvScript* AScript);

private:
    void AddConstants();
    void AddObjects();
    void AddLists();
    void AddStrings();
    void AddStreams();
    void AddComponents();
    void AddXML();
};

// The classes the adapter names, entered in the class registry.
void RegisterAdapterClasses();

} // namespace kv_iclassesrtti
