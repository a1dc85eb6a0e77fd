// The standard preview window: a toolbar, the preview control and a status
// bar. The report opens it when no preview control of the application's
// own is attached.
#pragma once

#include "Buttons.h"
#include "ComCtrls.h"
#include "Menus.h"
#include "zmoCtrls.h"
#include "zmoDock.h"
#include "zmoPreview.h"

#include <map>

class TzmoPreviewForm : public TzmoCustomPreviewForm {
    T_CLASS(TzmoPreviewForm, TzmoCustomPreviewForm)
public:
    explicit TzmoPreviewForm(TComponent* AOwner);
    ~TzmoPreviewForm() override;

    TzmoCustomPreview* Preview() override { return FPreview; }
    void Init() override;
    void SetMessage(const String& Text) override;
    void UpdateControls();
    // The zoom combo shows the preview's zoom, rounded, with "%".
    void ShowZoom();
    // The Cancel button's caption by language key.
    void SetCancelCaption(const char* Key);
    bool GetFullScreen() const { return FFullScreen; }
    void SetFullScreen(bool Value);

    TzmoPreview* PreviewControl() const { return FPreview; }
    TToolBar* ToolBar;
    TToolButton* PrintB;
    TToolButton* OpenB;
    TToolButton* SaveB;
    TToolButton* ExportB;
    TToolButton* PdfB;
    TToolButton* EmailB;
    TToolButton* FindB;
    TToolButton* Sep1;
    TToolButton* ZoomPlusB;
    TzmoTBPanel* Sep3;
    TzmoComboBox* ZoomCB;
    TToolButton* ZoomMinusB;
    TToolButton* FullScreenBtn;
    TToolButton* Sep2;
    TToolButton* OutlineB;
    TToolButton* ThumbB;
    TToolButton* PageSettingsB;
    TToolButton* DesignerB;
    TToolButton* Sep5;
    TToolButton* FirstB;
    TToolButton* PriorB;
    TzmoTBPanel* Sep4;
    TEdit* PageE;
    TToolButton* NextB;
    TToolButton* LastB;
    TzmoTBPanel* Spacer;
    TSpeedButton* CancelB;
    TStatusBar* StatusBar;
    TPopupMenu* ExportPopup;
    TPopupMenu* HiddenMenu;
    TPopupMenu* RightMenu;
    TMenuItem* CollapseAllMI;
    TMenuItem* ExpandAllMI;
    TMenuItem* N1;
    // The export filters recognised by class name; nil: none, or freed since.
    TObjectRef<TComponent> PdfExport;
    TObjectRef<TComponent> EmailExport;

protected:
    void DoClose(TCloseAction& Action) override;
    // While the report runs the window stays, and the run is cancelled.
    bool CloseQuery() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_USER + 1, TMessageView, WMShowZoom)
        MESSAGE_HANDLER(WM_SYSCOMMAND, TMessageView, WMSysCommand)
        MESSAGE_HANDLER(WM_CLOSE, TMessageView, WMClose)
    END_MESSAGE_MAP

private:
    void WMShowZoom(TMessageView&) { ShowZoom(); }
    void WMSysCommand(TMessageView& Message);
    void WMClose(TMessageView& Message);
    TToolButton* NewButton(const char* Name, Integer CaptionKey, Integer HintKey, Integer Image,
                           std::function<void()> Action);
    TToolButton* NewSeparator(const char* Name);
    TzmoTBPanel* NewPanel(const char* Name, Integer Width);
    void BuildMenus();
    void ApplyButtonOptions();
    void FillExportMenu();
    void MirrorToolbar();
    void SetButtonEnabled(TToolButton* Button, bool Value);
    void PageChanged(Integer PageNo);
    void ShowZoomText(const String& Text);
    void ZoomChosen();
    void PageTyped();
    void SetDrillDown(bool Expand);
    void ExportThrough(TComponent* Filter);
    TzmoPreviewOptions* Options() const;

    TzmoPreview* FPreview;
    // The context-menu item of each mirrored toolbar button.
    std::map<TToolButton*, TMenuItem*> FMirrored;
    bool FFullScreen = false;
    TFormBorderStyle FSavedBorderStyle = bsSizeable;
    TWindowState FSavedWindowState = wsNormal;
};

// Makes TzmoPreviewForm the report's preview window.
void zmoPreviewFormInitialization();
