// The designer window's text search.
#pragma once

#include "System.h"

class TzmoDesignerForm;

// Find and Replace over the text objects of the shown page, or over the
// code on the code page; Find Next repeats the last search from where it
// stopped.
class TzmoDesignerSearch {
public:
    explicit TzmoDesignerSearch(TzmoDesignerForm* AForm) : FForm(AForm) {}
    TzmoDesignerSearch(const TzmoDesignerSearch&) = delete;
    TzmoDesignerSearch& operator=(const TzmoDesignerSearch&) = delete;

    // The search dialog; with OK the search runs.
    void ShowDialog(bool Replace);
    // Searches (and in replace mode replaces) with the stored state.
    void Search();
    // True for Yes and All; after All, ReplaceAll answers True until the
    // search ends.
    bool ConfirmReplace(bool& ReplaceAll);
    // A search dialog ended with OK: Find Next may repeat it.
    bool FindNextEnabled() const { return FFindNextEnabled; }

private:
    bool SearchPage(bool& ReplaceAll);
    bool SearchCode(bool& ReplaceAll);

    TzmoDesignerForm* FForm;
    String FFindText;
    String FReplaceText;
    bool FCaseSensitive = false;
    bool FReplaceMode = false;
    // The object (on a page) or the text offset (in the code) the next
    // search starts at.
    Integer FStartIndex = 0;
    bool FFindNextEnabled = false;
};
