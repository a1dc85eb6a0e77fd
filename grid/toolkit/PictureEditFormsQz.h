// The modal picture editor: an embedded picture control with buttons to
// load, save and clear the picture, use the clipboard and zoom.
#pragma once

#include "DBCtrlsQzDBImage.h"
#include "ExtCtrls.h"
#include "ExtDlgs.h"
#include "Forms.h"
#include "StdCtrls.h"

// The editor's buttons, by the bits of Execute's Flags.
enum : Integer {
    pefCutQz = 1, pefCopyQz = 2, pefPasteQz = 4, pefLoadQz = 8, pefSaveQz = 16, pefClearQz = 32,
    pefZoomQz = 64, pefResetQz = 128, pefAllQz = 255
};

class TCustomPictureEditorDialog : public TForm {
    T_CLASS(TCustomPictureEditorDialog, TForm)
public:
    using TForm::TForm;
    // Edits Picture; True when accepted. Nothing here.
    virtual bool Execute(TPicture* Picture, Integer Flags) { return false; }
};

class TPictureEditorDialog : public TCustomPictureEditorDialog {
    T_CLASS(TPictureEditorDialog, TCustomPictureEditorDialog)
public:
    explicit TPictureEditorDialog(TComponent* AOwner);
    ~TPictureEditorDialog() override;

    bool Execute(TPicture* Picture, Integer Flags) override;
    // Paints the picture into a paint box (Sender) in the box's colour: a
    // picture that fits centred at its size, a larger one shrunk into the
    // box's top-left corner keeping its proportions, "srNone" without one.
    // No control of the dialog uses it.
    void ImagePaintBoxPaint(TObject* Sender);

    TDBImageQz* GetImage() const { return FImage; }
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;
    TGroupBox* GroupBox = nullptr;
    TShape* ImageShape = nullptr;
    TButton* LoadButton = nullptr;
    TButton* SaveButton = nullptr;
    TButton* ClearButton = nullptr;
    TButton* CutButton = nullptr;
    TButton* CopyButton = nullptr;
    TButton* PasteButton = nullptr;
    TButton* ZoomInButton = nullptr;
    TButton* ZoomOutButton = nullptr;
    TButton* ResetButton = nullptr;
    TOpenPictureDialog* OpenDialog = nullptr;
    TSavePictureDialog* SaveDialog = nullptr;

private:
    TButton* AddButton(TWinControl* Parent, const char* Caption, const TRect& Bounds,
                       std::function<void()> Click);
    void FormCreate();
    void LoadClick();
    void SaveClick();
    void ClearClick();
    void UpdateFileButtons();

    TDBImageQz* FImage = nullptr;
};

// Runs the shared editor (made on first use, owned by the application) with
// every button enabled.
bool ShowPictureEditor(TPicture* Picture);
// Installs ShowPictureEditor as the picture editor hook.
void InitializePictureEditFormsQz();
void FinalizePictureEditFormsQz();
