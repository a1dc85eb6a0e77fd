// The report: the root of the object tree.
#pragma once

#include "zmoClassDataSets.h"
#include "zmoClassOptions.h"
#include "zmoClassPages.h"
#include "zmoClassStyles.h"
#include "zmoClassVariables.h"

#include <QSet>

enum TzmoProgressType { ptRunning, ptExporting, ptPrinting };
DECLARE_ENUM_TYPEINFO(TzmoProgressType, ptRunning, ptExporting, ptPrinting)

using TzmoBeforePrintEvent = std::function<void(TzmoReportComponent* Sender)>;
using TzmoBeforeConnectEvent = std::function<void(TzmoCustomDatabase* Sender, bool& Connected)>;
using TzmoClickObjectEvent =
    std::function<void(TzmoView* Sender, TMouseButton Button, TShiftState Shift, bool& Modified)>;
using TzmoManualBuildEvent = std::function<void(TzmoPage* Page)>;
using TzmoMouseOverObjectEvent = std::function<void(TzmoView* Sender)>;
using TzmoPrintPageEvent = std::function<void(TzmoReportPage* Page, Integer CopyNo)>;
using TzmoProgressEvent = std::function<void(TzmoReport* Sender, TzmoProgressType ProgressType, Integer Progress)>;
using TzmoUserFunctionEvent = std::function<Variant(const String& MethodName, Variant& Params)>;
using TzmoLoadTemplateEvent = std::function<void(TzmoReport* Report, const String& TemplateName)>;
// Given a connection string, answers the edited one.
using TzmoEditConnectionEvent = std::function<String(const String& ConnectionString)>;

// The root of the tree; its children are its pages. It stores and reads
// itself as a template with its options, datasets, variables and styles,
// and can inherit from a parent template.
class TzmoItemTextCache;

class TzmoReport : public TzmoComponent {
    T_CLASS(TzmoReport, TzmoComponent)
public:
    explicit TzmoReport(TComponent* AOwner);
    ~TzmoReport() override;
    static void PublishProperties(TPropPublisher& p);

    Integer PagesCount() const;
    // Raises EListError outside 0 .. PagesCount - 1.
    TzmoPage* Pages(Integer Index) const;
    // Moves page CurIndex to NewIndex in page order.
    void MovePage(Integer CurIndex, Integer NewIndex);

    // Frees the pages and objects, empties the collections and returns the
    // options to their clear state.
    void Clear() override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream, bool SaveChildren = true, bool SaveDefaultValues = false) override;
    // The whole report as SaveToStream writes it, the objects' texts that
    // TextCache holds taken from it.
    void SaveToStream(TStream* Stream, TzmoItemTextCache* TextCache);
    // False when the file does not exist (raised with ExceptionIfNotFound).
    bool LoadFromFile(const String& AFileName, bool ExceptionIfNotFound = false);
    // Through an atomic replace: a failed save leaves the old file whole.
    void SaveToFile(const String& AFileName);
    // False when the user cancels or the template lies outside the
    // application folder.
    bool InheritFromTemplate(const String& TemplateName);
    // The template lies inside the application folder, the only place a
    // report inherits from.
    bool MayInheritFrom(const String& TemplateName) const;
    String GetApplicationFolder() const;
    // A data page in first place, holding the dialog components.
    void CheckDataPage();

    const String& GetVersion() const { return FVersion; }
    void SetVersion(const String&) {}
    const String& GetParentReport() const { return FParentReport; }
    void SetParentReport(const String& Value);
    TzmoDataSet* GetDataSet() const { return FDataSet.Get(); }
    void SetDataSet(TzmoDataSet* Value);
    String GetDataSetName() const;
    void SetDataSetName(const String& Value);
    TzmoEngineOptions* GetEngineOptions() const { return FEngineOptions.get(); }
    void SetEngineOptions(TzmoEngineOptions* Value) { FEngineOptions->Assign(Value); }
    TzmoPreviewOptions* GetPreviewOptions() const { return FPreviewOptions.get(); }
    void SetPreviewOptions(TzmoPreviewOptions* Value) { FPreviewOptions->Assign(Value); }
    TzmoPrintOptions* GetPrintOptions() const { return FPrintOptions.get(); }
    void SetPrintOptions(TzmoPrintOptions* Value) { FPrintOptions->Assign(Value); }
    TzmoReportOptions* GetReportOptions() const { return FReportOptions.get(); }
    void SetReportOptions(TzmoReportOptions* Value) { FReportOptions->Assign(Value); }
    TStrings* GetScriptText() const { return FScriptText.get(); }
    void SetScriptText(TStrings* Value) { FScriptText->Assign(Value); }
    TzmoReportDataSets* DataSets() const { return FDataSets.get(); }
    TzmoVariables* Variables() const { return FVariables.get(); }
    TzmoStyles* Styles() const { return FStyles.get(); }
    // The layout object of the report's memos.
    TzmoDrawText* DrawText() const { return FDrawText.get(); }
    // A copy of Value (nil: none), applied to the memos.
    void SetStyles(TzmoStyles* Value);
    // Error texts of the last load, sorted, without duplicates.
    TStringList* Errors() const { return FErrors.get(); }
    TzmoReport* ParentReportObject() const { return FParentReportObject.get(); }

    // The report script.
    TkvScript* Script() const { return FScript.get(); }
    // Made through zmoEngineClass and zmoPreviewPagesClass; nil without them.
    TzmoCustomEngine* Engine() const { return FEngine.get(); }
    TzmoCustomPreviewPages* PreviewPages() const { return FPreviewPages.get(); }
    // The stop request of the current run; True also stops the script.
    bool GetTerminated() const { return FTerminated; }
    // PrepareReport runs (a refresh of the preview is one): the objects
    // must stay as they are, and the pages are being built.
    bool Preparing() const { return FPreparing; }
    void SetTerminated(bool Value);
    // Expressions. The value of Expr: a plain name when LookupName knows
    // it, else the expression compiled in Script's scope (nil: the report's
    // script). An error is added to Errors and raised.
    Variant Calc(const String& Expr, TkvScript* AScript = nullptr);
    // The value of a bare name: a field reference, a system name, the
    // application's OnGetValue, a report variable, a global variable or an
    // item of the report script; False when none knows it.
    bool LookupName(const String& Name, Variant& Value);
    // The dataset of DataSets with the user name Alias (ignoring case).
    TzmoDataSet* GetDataset(const String& Alias) const;
    // Splits Alias."Field" (optionally in angle brackets) into the dataset
    // and the field name; nil and empty when it is none.
    void GetDatasetAndField(const String& Name, TzmoDataSet*& DataSet, String& FieldName) const;
    String GetAlias(TzmoDataSet* DataSet) const;
    void GetDatasetList(TStrings* List, bool NoUserDataSets) const;
    // Registers the objects and host functions the script sees and
    // compiles the report script; False, with the error in Errors, when it
    // does not compile.
    bool PrepareScript();
    // Text with every expression between Open and Close replaced by the
    // text of its value; an Open without its Close is left as it stands.
    String ExpandExpressions(const String& Text, const String& Open = QStringLiteral("["),
                             const String& Close = QStringLiteral("]"));
    // Writes the script item "Value".
    void SetScriptValue(const Variant& Value);
    TzmoExpressionCache* ExpressionCache() const { return FExpressionCache.get(); }
    // "Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line",
    // "Line#", "CopyName#".
    TStringList* SysVariables() const { return FSysVariables.get(); }
    // The band or object being processed; prefixes error texts.
    String CurrentObjectName;
    TzmoGetValueEvent OnGetValue;
    // The script's "Value" variable; nil once the script's items are cleared.
    TObjectRef<TkvCustomVariable> ScriptValue;

    // Set when the designer marks the report modified.
    bool Modified = false;
    // The open designer window, nil when none.
    TzmoCustomDesigner* Designer = nullptr;

    bool DotMatrixReport = false;
    String IniFile;
    void SetIniFile(const String& Value);
    bool OldStyleProgress = false;
    String ScriptLanguage;
    bool ShowProgress = true;
    bool StoreInDFM = true;
    String OnRunDialogs;
    String OnStartReport;
    String OnStopReport;
    TzmoBeforePrintEvent OnAfterPrint;
    TzmoBeforeConnectEvent OnBeforeConnect;
    TzmoBeforePrintEvent OnBeforePrint;
    TNotifyEvent OnBeginDoc;
    TzmoClickObjectEvent OnClickObject;
    TNotifyEvent OnEndDoc;
    TzmoManualBuildEvent OnManualBuild;
    TzmoMouseOverObjectEvent OnMouseOverObject;
    TNotifyEvent OnPreview;
    TzmoPrintPageEvent OnPrintPage;
    TNotifyEvent OnPrintReport;
    TNotifyEvent OnAfterPrintReport;
    TzmoProgressEvent OnProgressStart;
    TzmoProgressEvent OnProgress;
    TzmoProgressEvent OnProgressStop;
    TzmoUserFunctionEvent OnUserFunction;
    TzmoLoadTemplateEvent OnLoadTemplate;
    TNotifyEvent OnClosePreview;
    // Given a connection string, answers an edited one: the connections
    // editor's "..." button asks it, and the ConnectionName of the report
    // options passes it the stored string of a name. Not stored.
    TzmoEditConnectionEvent OnEditConnection;

    // Builds the prepared pages; errors are collected in Errors and shown
    // once. True on success, and for a run stopped through Terminated.
    // False at once while the report is Preparing.
    bool PrepareReport(bool ClearLastReport = true);
    // Opens the preview and prepares inside it 50 ms later; with
    // OldStyleProgress prepares first and opens only on success. Nothing
    // while the report is Preparing.
    void ShowReport(bool ClearLastReport = true);
    // False at once while the report is Preparing.
    bool Print();
    void DesignReport(bool Modal = true, bool MDIChild = false);
    // Opens the designer on a prepared page, modally; True when it changed it.
    bool DesignPreviewPage();
    // Called by the engine and the prepared pages.
    virtual void DoProgressStart(TzmoProgressType ProgressType);
    virtual void DoProgress(TzmoProgressType ProgressType, Integer Progress);
    virtual void DoProgressStop(TzmoProgressType ProgressType);
    void SetProgressMessage(const String& Text);
    // A preview control on the application's own form; nil: ShowReport
    // opens a preview window.
    TzmoCustomPreview* GetPreview() const;
    void SetPreview(TzmoCustomPreview* Value);
    TzmoCustomPreviewForm* PreviewForm() const;
    TzmoCustomProgress* ProgressForm() const { return FProgressForm.get(); }
    TTimer* ShowTimer() const { return FShowTimer.get(); }
    // The settings store: under the key IniFile names when it begins with
    // "\Software\" (the program's key when the name would not read back as
    // that key, or is empty), otherwise the ini file of that name, its
    // values quoted. The caller frees it.
    TCustomIniFile* GetIniFile() const;
    // Makes PrintOptions.Printer the current printer when it is listed.
    void SelectPrinter();
    // Script procedures named by objects' event properties, called with
    // the object while the engine runs, or always with Force.
    void DoNotifyEvent(TObject* Obj, const String& ProcName, bool Force = false);
    void DoParamEvent(const String& ProcName, Variant& Params, bool Force = false);
    void DoBeforePrint(TzmoReportComponent* Obj);
    void DoAfterPrint(TzmoReportComponent* Obj);
    void DoPreviewClick(TzmoView* View, TMouseButton Button, TShiftState Shift, bool& Modified);
    String GetKindCaption() const override;
    // Keys of the group headers whose drill-down state the preview toggled.
    TStringList* DrillState() const { return FDrillState.get(); }
    // The datasets the designer's data dialog offers; empty: all of them.
    TzmoReportDataSets* DesignerDataSets() const { return FDesignerDataSets.get(); }

    String FileName;
    TStream* LoadStream = nullptr;
    TzmoXMLSerializer* CurrentSerializer = nullptr;
    // The objects by name while a load or save keeps an index (zmoNameIndex.h).
    TzmoNameIndex* NameIndex = nullptr;
    bool Reloading = false;
    // While set, a load hands it the text each object is read from.
    TzmoItemTextCache* LoadTextCache = nullptr;
    // May the template's script reach files and automation objects: a
    // report made in code may; one loaded from a file only when the
    // template and every parent template lie in the program's folder; one
    // made while an untrusted script runs never.
    bool TrustedTemplate = true;
    // The report lends a prepared report's template pages to the designer:
    // it may hold only what the prepared-page store writes.
    bool PreparedTemplates = false;
    // Names (lower case) no new object takes: those the prepared pages'
    // aliases are bound to while their template pages are edited.
    QSet<String> ReservedNames;
    // The report is untrusted, or an untrusted script runs: its paths are
    // kept to the template's folder.
    bool Sandboxed() const;
    // The folder of the report's template, or the program's folder when the
    // report was not loaded from a file.
    String TemplateFolder() const;
    // A template is being read into the report.
    bool TemplateLoading() const;
    // A read ends: the current serializer goes back to Previous, and the
    // read's errors join Errors.
    void EndRead(TzmoXMLSerializer* Previous, TStrings* ReadErrors);

protected:
    // "Datasets", "Variables" and "Style".
    void DefineProperties(TFiler* Filer) override;
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Write(TStream* Stream, bool SaveChildren, bool SaveDefaultValues, TzmoItemTextCache* TextCache);
    void OpenPreview();
    void ShowTimerFired();
    // While the script runs long: the windows get their events, and a stop
    // asked for there (the progress window's Cancel, the designer's Stop,
    // the preview closed) ends the script with EkvScriptStopped.
    void LetScriptEventsThrough();
    void RunPreparation(bool& Result);
    // The main program, then the engine's run; the engine's result.
    bool RunScriptAndEngine();
    // Progress windows are used for this type of progress.
    bool UsesProgressWindow(TzmoProgressType ProgressType) const;
    void SaveTemplate(TStream* Stream, bool SaveChildren, bool SaveDefaultValues);
    void ReadTemplate(TStream* Stream);
    void GetAncestor(const String& AName, TPersistent*& Ancestor) const;
    void MarkInherited(bool Value);
    void CopyQuietly(TzmoReport* Source);
    bool LoadParentTemplate(const String& Value);
    // The end of a load that may keep what it read: shows the errors that
    // no load inside this one showed.
    void ShowLoadErrors();
    // Merges the old report into the template the report now inherits.
    void MergeFrom(TzmoReport* Old, bool DeleteDuplicates);

    String FVersion;
    String FParentReport;
    TObjectRef<TzmoDataSet> FDataSet;
    String FDataSetName;
    std::unique_ptr<TzmoEngineOptions> FEngineOptions;
    std::unique_ptr<TzmoPreviewOptions> FPreviewOptions;
    std::unique_ptr<TzmoPrintOptions> FPrintOptions;
    std::unique_ptr<TzmoReportOptions> FReportOptions;
    std::unique_ptr<TStringList> FScriptText;
    std::unique_ptr<TzmoReportDataSets> FDataSets;
    std::unique_ptr<TzmoVariables> FVariables;
    std::unique_ptr<TzmoStyles> FStyles;
    std::unique_ptr<TzmoDrawText> FDrawText = std::make_unique<TzmoDrawText>();
    std::unique_ptr<TStringList> FErrors;
    std::unique_ptr<TzmoReport> FParentReportObject;
    std::unique_ptr<TkvScript> FScript;
    std::unique_ptr<TzmoCustomEngine> FEngine;
    std::unique_ptr<TzmoCustomPreviewPages> FPreviewPages;
    bool FTerminated = false;
    bool FPreparing = false;
    // Nesting of the brackets of ptRunning progress.
    Integer FRunProgressDepth = 0;
    std::unique_ptr<TzmoExpressionCache> FExpressionCache;
    std::unique_ptr<TStringList> FSysVariables;
    // Variables whose value is being evaluated, by upper-case name.
    std::set<String> FEvaluatingVariables;
    std::unique_ptr<TTimer> FShowTimer;
    std::unique_ptr<TStringList> FDrillState;
    std::unique_ptr<TzmoReportDataSets> FDesignerDataSets;
    std::unique_ptr<TzmoCustomProgress> FProgressForm;
    TObjectRef<TzmoCustomPreview> FPreview;
    TObjectRef<TzmoCustomPreviewForm> FPreviewForm;

    void AddHostFunctions();
    bool LookupSystemName(const String& Name, Variant& Value);
    bool LookupVariable(const String& Name, Variant& Value);
    Variant HostMacro(const String& Name, Variant& Params);
    Variant HostGet(const String& Name);
    // The templates being loaded, against parent cycles, and the depth of
    // loads (a parent template loads inside its child's).
    std::vector<String> FLoadingTemplates;
    Integer FLoadDepth = 0;
    // The errors the loads of this outermost load have shown, and whether
    // its password, or a parent template's inside it, was refused.
    QStringList FShownLoadErrors;
    bool FPasswordRefused = false;
    // Loading a template may make the report trusted again.
    bool FMayBeTrusted = true;
};

// Reports Text by the report's silent mode: a message box, nothing, or a
// raised Exception.
void ShowReportError(TzmoReport* Report, const String& Text);

// The report model's start: the cursors crHand, crZoom and crFormat, the
// script engine's messages from the language table and the classes of the
// object tree in the class registry. InitializeReportLibrary calls it.
void zmoClassInitialization();
