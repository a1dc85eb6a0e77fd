// A component stored into a component stream's bytes (against an ancestor
// or none) and read back from them.
#pragma once

#include "Classes.h"

inline QByteArray Store(TComponent* Root, TComponent* Ancestor = nullptr)
{
    TMemoryStream stream;
    stream.WriteDescendent(Root, Ancestor);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

inline void Load(const QByteArray& Bytes, TComponent* Root)
{
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
    stream.SetPosition(0);
    stream.ReadComponent(Root);
}
