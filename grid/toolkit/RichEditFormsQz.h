// The popup rich-text editor: one small word-processor window for the
// whole application, dropped down under an edit control or shown as a
// modal dialog. The text travels in the first entry of the call's bag, in
// as RTF or plain text, out as RTF.
#pragma once

#include "ComCtrls.h"
#include "Dialogs.h"
#include "DropDownFormQz.h"
#include "Menus.h"

// A ruler's indent marker: a small triangle pointing down (the first-line
// marker) or up.
class TRulerMarkerQz : public TGraphicControl {
    T_CLASS(TRulerMarkerQz, TGraphicControl)
public:
    explicit TRulerMarkerQz(TComponent* AOwner);
    bool PointsDown = false;

protected:
    void Paint() override;
};

class TRichEditWinQz : public TCustomDropDownFormQz {
    T_CLASS(TRichEditWinQz, TCustomDropDownFormQz)
public:
    explicit TRichEditWinQz(TComponent* AOwner);
    ~TRichEditWinQz() override;

    // The application's one window, made on first use and owned by the
    // application; hidden, not destroyed, between calls.
    static TRichEditWinQz* GetInstance();

    // Storing a bag also loads its first entry; handing it out first stores
    // the editor's RTF text there. A nil bag loads and stores nothing.
    void SetDynParams(TDynVarsQz* DynParams) override;
    TDynVarsQz* GetDynParams() override;

    // A text beginning with an RTF header loads as RTF, any other as plain
    // text.
    void LoadEditorText(const String& Text);
    // The editor's content as RTF.
    String EditorRtfText();

    TToolBar* StandardToolBar;
    TToolButton* OpenButton;
    TToolButton* SaveButton;
    TToolButton* PrintButton;
    TToolButton* CutButton;
    TToolButton* CopyButton;
    TToolButton* PasteButton;
    TToolButton* UndoButton;
    TComboBox* FontName;
    TComboBox* FontSize;
    TToolButton* BoldButton;
    TToolButton* ItalicButton;
    TToolButton* UnderlineButton;
    TToolButton* LeftAlign;
    TToolButton* CenterAlign;
    TToolButton* RightAlign;
    TToolButton* BulletsButton;
    TEdit* FontSizeOld;
    TUpDown* UpDown1;
    TToolButton* tbSelectFont;
    TPanel* Ruler;
    TRulerMarkerQz* FirstInd;
    TRulerMarkerQz* LeftInd;
    TRulerMarkerQz* RightInd;
    TBevel* RulerLine;
    TBevel* Bevel1;
    TRichEdit* Editor;
    TStatusBar* StatusBar;
    TPanel* Panel1;
    TPanel* Panel2;
    TButton* OKButton;
    TButton* CancelButton;
    TMainMenu* MainMenu;
    TMenuItem* EditCutItem;
    TMenuItem* EditCopyItem;
    TOpenDialog* OpenDialog;
    TSaveDialog* SaveDialog;
    TPrintDialog* PrintDialog;
    TFontDialog* FontDialog1;
    TImageList* ToolbarImages;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormResize(TObject* Sender);
    void FormPaint(TObject* Sender);
    void CustomDropDownFormQzInitForm(TCustomDropDownFormQz* Sender, TDynVarsQz* DynParams);
    void CustomDropDownFormQzReturnParams(TCustomDropDownFormQz* Sender, TDynVarsQz* DynParams);
    void OKButtonClick(TObject* Sender);
    void CancelButtonClick(TObject* Sender);
    void EditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FileOpen(TObject* Sender);
    void FileSave(TObject* Sender);
    void FileSaveAs(TObject* Sender);
    void FilePrint(TObject* Sender);
    void FileExit(TObject* Sender);
    void EditUndo(TObject* Sender);
    void EditCut(TObject* Sender);
    void EditCopy(TObject* Sender);
    void EditPaste(TObject* Sender);
    void SelectFont(TObject* Sender);
    void BoldButtonClick(TObject* Sender);
    void ItalicButtonClick(TObject* Sender);
    void UnderlineButtonClick(TObject* Sender);
    void AlignButtonClick(TObject* Sender);
    void BulletsButtonClick(TObject* Sender);
    void FontNameChange(TObject* Sender);
    void FontSizeChange(TObject* Sender);
    void FontSizeOldChange(TObject* Sender);
    // The ruler, the toolbar and the status follow the selection.
    void SelectionChange(TObject* Sender);
    void RichEditChange(TObject* Sender);
    void ShowHint(TObject* Sender);
    void RulerResize(TObject* Sender);
    void RulerItemMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void RulerItemMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
    void FirstIndMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void LeftIndMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void RightIndMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);

protected:
    void DoHide() override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_DROPFILES, TMessageView, WMDropFiles)
    END_MESSAGE_MAP

private:
    void WMDropFiles(TMessageView& Message);
    void CreateToolBar();
    void CreateRuler();
    void CreateMenu();
    TToolButton* AddToolButton(const String& Name, const String& Caption, const String& Hint, Integer ImageIndex,
                               TToolButtonStyle Style, TNotifyEvent OnClick);
    void AddSeparator(const String& Name);
    TMenuItem* AddMenuItem(TMenuItem* Parent, const String& Caption, TShortCut ShortCut, TNotifyEvent OnClick);
    void CloseWithResult(TModalResult Result);
    void LoadFile(const String& FileName);
    void SetModifiedPanel(bool Modified);
    void UpdateCursorPos();
    void SetEditRect();

    bool FUpdating = false;
    bool FDragging = false;
    Integer FDragOfs = 0;
    // While shown, the window takes the application's hints; the handler
    // it replaced goes back when it hides or goes.
    bool FHintHooked = false;
    TNotifyEvent FPreviousHintHandler;
};

// Registers the window class and its shared-instance getter; the second
// undoes it and frees the window.
void InitializeRichEditFormsQz();
void FinalizeRichEditFormsQz();
