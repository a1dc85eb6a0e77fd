// The designer's settings component, the part of the designer a program
// places on its form: default page and font, folders, restrictions and
// the events a designer window asks. The windows read the current one.
#pragma once

#include "Classes.h"
#include "Graphics.h"
#include "Printers.h"
#include "TypInfo.h"

class TzmoReport;

enum TzmoDesignerRestriction {
    drDontInsertObject,
    drDontDeletePage,
    drDontCreatePage,
    drDontChangePageOptions,
    drDontCreateReport,
    drDontLoadReport,
    drDontSaveReport,
    drDontPreviewReport,
    drDontEditVariables,
    drDontChangeReportOptions,
    drDontEditReportData,
    drDontShowRecentFiles
};
using TzmoDesignerRestrictions = Set<TzmoDesignerRestriction>;
DECLARE_ENUM_TYPEINFO(TzmoDesignerRestriction, drDontInsertObject, drDontDeletePage, drDontCreatePage,
                      drDontChangePageOptions, drDontCreateReport, drDontLoadReport, drDontSaveReport,
                      drDontPreviewReport, drDontEditVariables, drDontChangeReportOptions, drDontEditReportData,
                      drDontShowRecentFiles)
DECLARE_SET_TYPEINFO(TzmoDesignerRestrictions, TzmoDesignerRestriction)

using TzmoLoadReportEvent = std::function<bool(TzmoReport* Report)>;
using TzmoSaveReportEvent = std::function<bool(TzmoReport* Report, bool SaveAs)>;
using TzmoGetTemplateListEvent = std::function<void(TStrings* List)>;

// Settings a program gives every designer window. The most recently
// created one is current; freeing it leaves none current (not the one
// made before it), and without one every restricted command is allowed.
class TzmoDesigner : public TComponent {
    T_CLASS(TzmoDesigner, TComponent)
public:
    explicit TzmoDesigner(TComponent* AOwner);
    ~TzmoDesigner() override;
    static void PublishProperties(TPropPublisher& p);

    TFont* GetDefaultFont() const { return FDefaultFont.get(); }
    void SetDefaultFont(TFont* Value) { FDefaultFont->Assign(Value); }

    bool CloseQuery = true;
    String DefaultScriptLanguage = QStringLiteral("PascalScript");
    Extended DefaultLeftMargin = 10;
    Extended DefaultRightMargin = 10;
    Extended DefaultTopMargin = 10;
    Extended DefaultBottomMargin = 10;
    Integer DefaultPaperSize = 9;
    TPrinterOrientation DefaultOrientation = poPortrait;
    String OpenDir;
    String SaveDir;
    String TemplateDir;
    bool Standalone = false;
    TzmoDesignerRestrictions Restrictions;
    bool RTLLanguage = false;
    TzmoLoadReportEvent OnLoadReport;
    TzmoSaveReportEvent OnSaveReport;
    TNotifyEvent OnShow;
    TNotifyEvent OnInsertObject;
    TNotifyEvent OnShowStartupScreen;
    TzmoGetTemplateListEvent OnGetTemplateList;

private:
    std::unique_ptr<TFont> FDefaultFont;
};

// The current settings component; nil when none.
TzmoDesigner* zmoCurrentDesigner();
// Makes Designer (nil: none) current again, as a preview-page designer
// does with the one its own replaced.
void zmoSetCurrentDesigner(TzmoDesigner* Designer);
