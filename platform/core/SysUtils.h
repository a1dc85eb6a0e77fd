// Exceptions, format settings, conversions, strings, dates and files.
#pragma once

#include "System.h"

// Base of every exception the layer and the libraries raise. Copyable so it
// can be thrown by value; catch it by reference.
class Exception : public TObject {
    T_CLASS(Exception, TObject)
public:
    explicit Exception(const String& msg) : FMessage(msg) {}
    Exception(const Exception& other) : TObject(), FMessage(other.FMessage), FHelpContext(other.FHelpContext) {}
    const String& Message() const { return FMessage; }
    void SetMessage(const String& msg) { FMessage = msg; }
    Integer HelpContext() const { return FHelpContext; }
    void SetHelpContext(Integer ctx) { FHelpContext = ctx; }

private:
    String FMessage;
    Integer FHelpContext = 0;
};

// Declares an exception class that adds nothing but its name.
#define DECLARE_EXCEPTION(Self, Parent)                                         \
    class Self : public Parent {                                                \
        T_CLASS(Self, Parent)                                                   \
    public:                                                                     \
        using Parent::Parent;                                                   \
    };

class Variant;

// One argument of Format and of other open-array calls. The constructors are
// implicit so that callers write Format("%d: %s", {n, text}). A Variant entry
// refers to a value that lives for the duration of the call.
struct TVarRec {
    enum Kind : Byte {
        vtInteger = 0,
        vtBoolean = 1,
        vtChar = 2,
        vtExtended = 3,
        vtString = 4,
        vtPointer = 5,
        vtObject = 7,
        vtCurrency = 12,
        vtVariant = 13,
        vtInt64 = 16,
    };
    Kind VType = vtInteger;
    Int64 VInt = 0;                 // vtInteger, vtInt64, vtBoolean
    Extended VExtended = 0;         // vtExtended
    Currency VCurrency;             // vtCurrency
    String VString;                 // vtString, vtChar
    const void* VPointer = nullptr; // vtPointer
    TObject* VObject = nullptr;     // vtObject
    const Variant* VVariant = nullptr;

    TVarRec(int v) : VType(vtInteger), VInt(v) {}
    TVarRec(Int64 v) : VType(vtInt64), VInt(v) {}
    TVarRec(bool v) : VType(vtBoolean), VInt(v) {}
    TVarRec(double v) : VType(vtExtended), VExtended(v) {}
    TVarRec(Extended v) : VType(vtExtended), VExtended(v) {}
    TVarRec(Currency v) : VType(vtCurrency), VCurrency(v) {}
    TVarRec(const String& v) : VType(vtString), VString(v) {}
    TVarRec(const char* v) : VType(vtString), VString(QString::fromUtf8(v)) {}
    TVarRec(const char16_t* v) : VType(vtString), VString(QString::fromUtf16(v)) {}
    TVarRec(QChar v) : VType(vtChar), VString(v) {}
    TVarRec(const void* v) : VType(vtPointer), VPointer(v) {}
    TVarRec(TObject* v) : VType(vtObject), VObject(v) {}
    TVarRec(const Variant& v) : VType(vtVariant), VVariant(&v) {}
};

// Turns a Variant argument into the plain entry of the value it holds
// (implemented with the Variant type).
TVarRec VariantToVarRec(const Variant& v);
