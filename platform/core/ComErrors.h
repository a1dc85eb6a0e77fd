// Errors of automation objects and of the database provider. They live in
// the core so that the data layer and the automation registry raise them
// without depending on each other.
#pragma once

#include "SysUtils.h"

using HRESULT = Integer;

// Result codes the layer reports.
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = HRESULT(0x80004005);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT(0x80020003);
constexpr HRESULT DISP_E_UNKNOWNNAME = HRESULT(0x80020006);
constexpr HRESULT CO_E_CLASSSTRING = HRESULT(0x800401F3);
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001);
constexpr HRESULT DISP_E_TYPEMISMATCH = HRESULT(0x80020005);
constexpr HRESULT DISP_E_EXCEPTION = HRESULT(0x80020009);
constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000E);

// The usual English text of a result code above ("Member not found."); an
// empty text for any other code.
String OleErrorText(HRESULT Code);

DECLARE_EXCEPTION(EOleError, Exception)

// A failing system call, identified by its result code.
class EOleSysError : public EOleError {
    T_CLASS(EOleSysError, EOleError)
public:
    EOleSysError(const String& msg, HRESULT errorCode) : EOleError(msg), FErrorCode(errorCode) {}
    HRESULT ErrorCode() const { return FErrorCode; }

private:
    HRESULT FErrorCode;
};

// An error an automation object or the provider reported, with its source.
class EOleException : public EOleSysError {
    T_CLASS(EOleException, EOleSysError)
public:
    EOleException(const String& msg, HRESULT errorCode, const String& source, const String& helpFile = String())
        : EOleSysError(msg, errorCode), FSource(source), FHelpFile(helpFile)
    {
    }
    const String& Source() const { return FSource; }
    const String& HelpFile() const { return FHelpFile; }

private:
    String FSource;
    String FHelpFile;
};
