// The designer window's report files: a new report, opening and saving, the
// save question before a report is replaced, the window caption and the
// File menu's recent files.
#pragma once

#include "Classes.h"

#include <memory>

class TzmoDesignerForm;

// The file commands of one designer window, and its recent files: full
// names, oldest first, at most 8. The File menu shows them newest first,
// each entry tagged 100, between its recent-files separator
// (RecentFilesLineMI, hidden while there are none) and the separator before
// Exit (ExitLineMI).
class TzmoDesignerFiles {
public:
    explicit TzmoDesignerFiles(TzmoDesignerForm* AForm) : FForm(AForm) {}

    // The closing question; Yes, No or Cancel.
    Integer AskSave();
    // Saves the report: with UseEvent through the settings component's
    // OnSaveReport when assigned (its answer is the result); else through
    // the save dialog when SaveAs is set or the report has no file name
    // (False when cancelled), or to its file. A successful save leaves the
    // report unmodified; the caption and the recent files follow.
    bool SaveReport(bool SaveAs, bool UseEvent);
    // Before the report is replaced: when it is modified, the save
    // question. True to go on (No, or Yes with a successful save); Cancel
    // and a Yes whose save fails stop.
    bool MayReplaceReport(bool UseEvent);
    // Replaces the report by a new one: a data page and a report page
    // with a title, a master data band and a page footer showing the page
    // number, sized by the current units.
    void NewReport();
    // Loads a report: by name, through the settings component's
    // OnLoadReport (with UseEvent), or through the open dialog. Refused,
    // with an error, while a run is under way.
    void OpenReport(const String& FileName, bool UseEvent);
    // The report file's name and extension; "Untitled.zmt" for none.
    String ReportTitleName() const;
    // The window caption: "Brevane - " and the report's title name.
    void UpdateCaption();
    // Moves FileName (when not empty) to the end of the recent files and
    // rebuilds the File menu's entries for them.
    void UpdateRecentFiles(const String& FileName);
    TStringList* RecentFiles() const { return FRecentFiles.get(); }

private:
    void RebuildRecentMenu();

    TzmoDesignerForm* FForm;
    std::unique_ptr<TStringList> FRecentFiles = std::make_unique<TStringList>();
};
