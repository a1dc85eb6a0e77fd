// The designer's code page: the dialogs of script files.
#pragma once

#include "Dialogs.h"

// The open and save dialogs of script files: their filters in the
// designer's texts, and the filter and default extension of the report's
// script language.
class TzmoScriptFileDialogs {
public:
    // The dialogs are Owner's components, "OpenScriptDialog" and
    // "SaveScriptDialog"; saving over a file asks first.
    explicit TzmoScriptFileDialogs(TComponent* Owner);
    TzmoScriptFileDialogs(const TzmoScriptFileDialogs&) = delete;
    TzmoScriptFileDialogs& operator=(const TzmoScriptFileDialogs&) = delete;

    // The filters from the language table.
    void Localize();
    // The filter index and default extension of Language's files; any
    // other language: the last filter, no extension.
    void SetLanguage(const String& Language);
    // The file chosen to open, or to save to; empty when cancelled.
    String ChooseOpen();
    String ChooseSave();

private:
    TOpenDialog* FOpen;
    TSaveDialog* FSave;
    String FOpenFilter;
    String FSaveFilter;
};
