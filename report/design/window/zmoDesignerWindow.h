// The designer window as the rooms below it see it: its settings, the
// units it shows, the parts of it they use and the few things they ask of
// it. The window (zmoDesgn.h) implements it; the workspace, trees, dialogs,
// inspector and wizards include this header, never the window's.
#pragma once

#include "Graphics.h"
#include "zmoClassBases.h"
#include "zmoDesigner.h"

class TzmoDesignerWorkspace;
class TzmoPage;
class TzmoSyntaxMemo;
class TzmoPictureCache;
class TzmoDataTreeFields;
class TSampleFormat;

// Fills List with the report templates offered for new reports: through
// the settings component's OnGetTemplateList, else every "*.zmt" file of
// its TemplateDir ("" or ".": the program's folder, or the current
// directory while the settings component is being designed).
void zmoGetTemplateList(TStrings* List);
// Dir with a trailing "/" unless it is empty or already ends in "/", "\"
// or ":"; a single drive letter becomes "C:/".
String zmoIncludeTrailingDelimiter(const String& Dir);
// The caption of a page's tab: a subreport's page is named after the
// subreport, the data page reads "Data", a page its name, and a page
// without one "Page" with its place among the report's pages (Index, from
// 0).
String zmoPageCaption(TzmoPage* Page, Integer Index);

// What a command does, for the command gate.
enum TzmoCommandKind {
    // Shows, selects, sets the view or steps a run: passes always.
    ckShows,
    // Changes or replaces the report's objects: refused while a run uses
    // them.
    ckChanges,
};

class TzmoDesignerWindow : public TzmoCustomDesigner {
    T_CLASS(TzmoDesignerWindow, TzmoCustomDesigner)
public:
    TzmoDesignerWindow(TComponent* AOwner, TzmoReport* AReport, bool APreviewDesigner);

    // No current settings component, or Restriction is not among its
    // restrictions.
    static bool IsAllowed(TzmoDesignerRestriction Restriction);

    virtual TzmoDesignerWorkspace* Workspace() const = 0;
    virtual TzmoSyntaxMemo* CodeEditor() const = 0;
    virtual TzmoPictureCache* PictureCache() const = 0;
    // The format of the last formatted text object, which new ones take.
    virtual TSampleFormat* SampleFormat() const = 0;
    // The data tree's fields; nil until the tool window is built.
    virtual TzmoDataTreeFields* DataTreeFields() const = 0;
    // Before the report is replaced: the save question when it is
    // modified. True to go on.
    virtual bool MayReplaceReport(bool UseEvent) = 0;
    // The gate every command of the designer enters first: a held mouse
    // operation on the workspace ends where the pointer is, an edit in
    // place is finished, the inspector's typed value is applied. True
    // when the command may run.
    virtual bool EnterCommand(TzmoCommandKind Kind) = 0;

    // Zoom: 0 becomes 1, above 20 becomes 20; the rulers and the workspace
    // follow and the page is laid out again.
    virtual void SetScale(Extended S) = 0;
    // The units shown (0 cm, 1 inches, 2 pixels, 3 characters): the
    // rulers' scale and the workspace's grid follow.
    virtual void SetUnits(Integer U) = 0;
    // View settings: each is stored and shown at once.
    virtual void SetShowGrid(bool Value) = 0;
    virtual void SetGridAlign(bool Value) = 0;
    // The inspector's, data tree's and report tree's colour.
    virtual void SetToolsColor(TColor C) = 0;
    virtual void SetWorkspaceColor(TColor C) = 0;
    // Reads the settings store (RestoreDefaults: the first-run layout
    // instead); WindowStateOnly: the window's own bounds alone.
    virtual void LoadSettings(bool RestoreDefaults, bool WindowStateOnly) = 0;
    // Millimetres to the current units and back, horizontally or vertically.
    virtual Extended ToUnits(Extended Value, bool Horizontal) const = 0;
    virtual Extended FromUnits(Extended Value, bool Horizontal) const = 0;
    // The workspace's page size and margins in pixels from the shown
    // page, scrolled to the top-left.
    virtual void UpdatePageDimensions() = 0;
    // The size of a new object whose class gives none, by the current
    // units.
    virtual Extended DefaultInsertWidth() const = 0;
    virtual Extended DefaultInsertHeight() const = 0;

    // Settings (read at LoadSettings; these are their defaults). The memo
    // editors' font (MemoFontName, MemoFontSize, UseObjectFont) is the
    // base's.
    Extended Scale = 1;
    Integer Units = 0;
    // The units shown now: Units, characters on dot-matrix pages, pixels
    // on dialog pages and the data page.
    Integer CurrentUnits = 0;
    // Grid steps: centimetre units (cm), inch units (inches), pixel units,
    // and the pixel step of dialog pages and the data page.
    Extended Grid1 = 0.1;
    Extended Grid2 = 0.1;
    Extended Grid3 = 4;
    Extended Grid4 = 4;
    bool ShowGrid = true;
    bool GridAlign = true;
    bool ShowRulers = true;
    bool ShowGuides = true;
    bool ShowStartup = true;
    TColor ToolsColor = clWindow;
    TColor WorkspaceColor = clWindow;
    bool EditAfterInsert = false;
    bool DropFields = true;
    String ScriptFontName = QStringLiteral("Courier New");
    Integer ScriptFontSize = 10;
};
