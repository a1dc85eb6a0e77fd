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
