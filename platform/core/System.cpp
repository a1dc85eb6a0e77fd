#include "System.h"

TObject::TObject() = default;
TObject::~TObject() = default;

TClass TObject::StaticClass()
{
    static TClassRec rec{"TObject", nullptr};
    return &rec;
}

String TObject::ClassName() const { return ClassNameOf(ClassType()); }

TClass TObject::ClassParent() const { return ClassType()->Parent; }

bool TObject::InheritsFrom(TClass cls) const { return ClassInheritsFrom(ClassType(), cls); }

bool ClassInheritsFrom(TClass cls, TClass ancestor)
{
    for (; cls; cls = cls->Parent)
        if (cls == ancestor)
            return true;
    return false;
}

String ClassNameOf(TClass cls) { return cls ? QString::fromLatin1(cls->Name) : QString(); }
