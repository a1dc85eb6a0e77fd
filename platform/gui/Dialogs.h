// Dialogs: message and input boxes, and the file, colour, font and print
// dialogs over Qt's own dialogs. A replaceable handler answers every dialog
// instead of a user (tests); Beep goes through MessageBeep's hook.
#pragma once

#include "Forms.h"
#include "Printers.h"
#include "ShowMessage.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = Set<TMsgDlgBtn>;
DECLARE_ENUM_TYPEINFO(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
DECLARE_ENUM_TYPEINFO(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
                      mbYesToAll, mbHelp)
DECLARE_SET_TYPEINFO(TMsgDlgButtons, TMsgDlgBtn)

inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// Shows Msg with the buttons in their fixed order (是, 否, 确定, 取消, 中止,
// 重试, 忽略, 全部, 全否, 全是, 帮助) under the caption of its type (警告,
// 错误, 信息, 确认; the application title for mtCustom). The pressed
// button's modal result (mrYes ... mrYesToAll), mrCancel on Esc.
Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx);
// Msg with 确定 under the application title: the handler of ShowMessage
// that the application installs.
void ShowMessageDialog(const String& Msg);
// The text typed, or ADefault when cancelled.
String InputBox(const String& ACaption, const String& APrompt, const String& ADefault);
// Asks for a text; Value changes only when 确定 is pressed.
bool InputQuery(const String& ACaption, const String& APrompt, String& Value);

// Sounds the system beep through MessageBeep's hook (SetBeepHook).
void Beep();

class TCommonDialog;

// What a dialog asks. Message and input boxes fill Caption, Text and the
// buttons (Value for the input); the other dialogs pass themselves as
// Dialog, whose properties tell what is asked and take the answer.
enum class TDialogKind { Message, Input, OpenFile, SaveFile, Color, Font, Print, PrinterSetup };
struct TDialogRequest {
    TDialogKind Kind = TDialogKind::Message;
    String Caption;
    String Text;
    std::vector<Integer> ButtonIds;  // modal results, in order
    std::vector<String> ButtonTexts; // 是, 确定, ...
    Integer DefaultId = 0;
    Integer EscapeId = 0;
    String Value;                    // input box: shown, then typed
    TCommonDialog* Dialog = nullptr;
};
// Answers with a modal result (a button's id; mrOk or mrCancel for the
// dialogs) instead of showing the dialog.
using TDialogHandler = std::function<Integer(TDialogRequest& Request)>;
void SetDialogHandler(TDialogHandler Handler);

class TCommonDialog : public TComponent {
    T_CLASS(TCommonDialog, TComponent)
public:
    using TComponent::TComponent;
    // True when the user accepted the dialog.
    virtual bool Execute() = 0;
    Integer GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(Integer Value) { FHelpContext = Value; }
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value) { FCtl3D = Value; }
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

protected:
    // The handler's answer when one is set; else Show runs the Qt dialog.
    bool Run(TDialogKind Kind, const std::function<bool()>& Show);

private:
    Integer FHelpContext = 0;
    bool FCtl3D = true;
};

enum TOpenOption {
    ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
    ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
    ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
    ofEnableIncludeNotify, ofEnableSizing
};
using TOpenOptions = Set<TOpenOption>;
enum TFileEditStyle { fsEdit, fsComboBox };
DECLARE_ENUM_TYPEINFO(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp,
                      ofNoValidate, ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist,
                      ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton,
                      ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing)
DECLARE_SET_TYPEINFO(TOpenOptions, TOpenOption)
DECLARE_ENUM_TYPEINFO(TFileEditStyle, fsEdit, fsComboBox)

class TOpenDialog : public TCommonDialog {
    T_CLASS(TOpenDialog, TCommonDialog)
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;
    static void PublishProperties(TPropPublisher& p);

    // Shows Qt's own file dialog; False on cancel.
    bool Execute() override;

    String GetFileName() const { return FFileName; }
    void SetFileName(const String& Value) { FFileName = Value; }
    // The chosen files (one unless ofAllowMultiSelect).
    TStrings* GetFiles() const { return FFiles.get(); }
    // "Text|*.txt|All|*.*".
    String GetFilter() const { return FFilter; }
    void SetFilter(const String& Value) { FFilter = Value; }
    // 1-based.
    Integer GetFilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(Integer Value) { FFilterIndex = Value; }
    // Added to a chosen name that has no extension.
    String GetDefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const String& Value) { FDefaultExt = Value; }
    String GetInitialDir() const { return FInitialDir; }
    void SetInitialDir(const String& Value) { FInitialDir = Value; }
    String GetTitle() const { return FTitle; }
    void SetTitle(const String& Value) { FTitle = Value; }
    TOpenOptions GetOptions() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }
    TFileEditStyle GetFileEditStyle() const { return FFileEditStyle; }
    void SetFileEditStyle(TFileEditStyle Value) { FFileEditStyle = Value; }

protected:
    virtual bool IsSaveDialog() const { return false; }

private:
    bool ShowQtDialog();
    // Takes the chosen names: DefaultExt added, Files filled.
    void Accept(const QStringList& Names);
    bool ConfirmOverwrite() const;

    String FFileName;
    std::unique_ptr<TStringList> FFiles;
    String FFilter;
    Integer FFilterIndex = 1;
    String FDefaultExt;
    String FInitialDir;
    String FTitle;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
    TFileEditStyle FFileEditStyle = fsEdit;
};

class TSaveDialog : public TOpenDialog {
    T_CLASS(TSaveDialog, TOpenDialog)
public:
    using TOpenDialog::TOpenDialog;

protected:
    bool IsSaveDialog() const override { return true; }
};

enum TColorDialogOption { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = Set<TColorDialogOption>;
DECLARE_ENUM_TYPEINFO(TColorDialogOption, cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor)
DECLARE_SET_TYPEINFO(TColorDialogOptions, TColorDialogOption)

class TColorDialog : public TCommonDialog {
    T_CLASS(TColorDialog, TCommonDialog)
public:
    explicit TColorDialog(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    bool Execute() override;

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TStrings* GetCustomColors() const { return FCustomColors.get(); }
    TColorDialogOptions GetOptions() const { return FOptions; }
    void SetOptions(TColorDialogOptions Value) { FOptions = Value; }

private:
    TColor FColor = clBlack;
    std::unique_ptr<TStringList> FCustomColors;
    TColorDialogOptions FOptions;
};

enum TFontDialogOption {
    fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, fdNoOEMFonts,
    fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize,
    fdScalableOnly, fdApplyButton
};
using TFontDialogOptions = Set<TFontDialogOption>;
enum TFontDialogDevice { fdScreen, fdPrinter, fdBoth };
DECLARE_ENUM_TYPEINFO(TFontDialogOption, fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist,
                      fdNoFaceSel, fdNoOEMFonts, fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts,
                      fdShowHelp, fdWysiwyg, fdLimitSize, fdScalableOnly, fdApplyButton)
DECLARE_SET_TYPEINFO(TFontDialogOptions, TFontDialogOption)
DECLARE_ENUM_TYPEINFO(TFontDialogDevice, fdScreen, fdPrinter, fdBoth)

class TFontDialog : public TCommonDialog {
    T_CLASS(TFontDialog, TCommonDialog)
public:
    explicit TFontDialog(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    bool Execute() override;

    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TFontDialogDevice GetDevice() const { return FDevice; }
    void SetDevice(TFontDialogDevice Value) { FDevice = Value; }
    Integer GetMinFontSize() const { return FMinFontSize; }
    void SetMinFontSize(Integer Value) { FMinFontSize = Value; }
    Integer GetMaxFontSize() const { return FMaxFontSize; }
    void SetMaxFontSize(Integer Value) { FMaxFontSize = Value; }
    TFontDialogOptions GetOptions() const { return FOptions; }
    void SetOptions(TFontDialogOptions Value) { FOptions = Value; }

private:
    std::unique_ptr<TFont> FFont;
    TFontDialogDevice FDevice = fdScreen;
    Integer FMinFontSize = 0;
    Integer FMaxFontSize = 0;
    TFontDialogOptions FOptions{fdEffects};
};

// Where printing goes: what the last accepted print or printer setup dialog
// chose. An empty printer name is the default printer; a file name prints
// into that file; paper 0 is the printer's default paper.
struct TPrintDestination {
    String PrinterName;
    String FileName;
    Integer Copies = 1;
    Integer Paper = 0;
    TPrinterOrientation Orientation = poPortrait;
};
const TPrintDestination& CurrentPrintDestination();
// The destination of a program that has not printed yet (tests sharing a
// process start from it).
void ResetPrintDestinationForTesting();

enum TPrintRange { prAllPages, prSelection, prPageNums };
enum TPrintDialogOption { poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile };
using TPrintDialogOptions = Set<TPrintDialogOption>;
DECLARE_ENUM_TYPEINFO(TPrintRange, prAllPages, prSelection, prPageNums)
DECLARE_ENUM_TYPEINFO(TPrintDialogOption, poPrintToFile, poPageNums, poSelection, poWarning, poHelp,
                      poDisablePrintToFile)
DECLARE_SET_TYPEINFO(TPrintDialogOptions, TPrintDialogOption)

class TPrintDialog : public TCommonDialog {
    T_CLASS(TPrintDialog, TCommonDialog)
public:
    using TCommonDialog::TCommonDialog;
    static void PublishProperties(TPropPublisher& p);
    bool Execute() override;

    bool GetCollate() const { return FCollate; }
    void SetCollate(bool Value) { FCollate = Value; }
    Integer GetCopies() const { return FCopies; }
    void SetCopies(Integer Value) { FCopies = Value; }
    Integer GetFromPage() const { return FFromPage; }
    void SetFromPage(Integer Value) { FFromPage = Value; }
    Integer GetToPage() const { return FToPage; }
    void SetToPage(Integer Value) { FToPage = Value; }
    Integer GetMinPage() const { return FMinPage; }
    void SetMinPage(Integer Value) { FMinPage = Value; }
    Integer GetMaxPage() const { return FMaxPage; }
    void SetMaxPage(Integer Value) { FMaxPage = Value; }
    TPrintDialogOptions GetOptions() const { return FOptions; }
    void SetOptions(TPrintDialogOptions Value) { FOptions = Value; }
    TPrintRange GetPrintRange() const { return FPrintRange; }
    void SetPrintRange(TPrintRange Value) { FPrintRange = Value; }
    bool GetPrintToFile() const { return FPrintToFile; }
    void SetPrintToFile(bool Value) { FPrintToFile = Value; }
    // The chosen printer, and the file printed to with PrintToFile.
    String GetPrinterName() const { return FPrinterName; }
    void SetPrinterName(const String& Value) { FPrinterName = Value; }
    String GetFileName() const { return FFileName; }
    void SetFileName(const String& Value) { FFileName = Value; }

private:
    bool ShowDialog();

    String FPrinterName;
    String FFileName;
    bool FCollate = false;
    Integer FCopies = 0;
    Integer FFromPage = 0;
    Integer FToPage = 0;
    Integer FMinPage = 0;
    Integer FMaxPage = 0;
    TPrintDialogOptions FOptions;
    TPrintRange FPrintRange = prAllPages;
    bool FPrintToFile = false;
};

// Chooses the printer, its paper and orientation for the next print.
class TPrinterSetupDialog : public TCommonDialog {
    T_CLASS(TPrinterSetupDialog, TCommonDialog)
public:
    using TCommonDialog::TCommonDialog;
    bool Execute() override;

private:
    bool ShowDialog();
};
