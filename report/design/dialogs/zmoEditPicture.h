// The designer's picture editor: load, copy, paste and clear a picture.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"

// The caller assigns the picture to Image's picture and reads it back
// after OK. The status bar shows the picture's size or "Empty".
class TzmoPictureEditorForm : public TForm {
    T_CLASS(TzmoPictureEditorForm, TForm)
public:
    explicit TzmoPictureEditorForm(TComponent* AOwner);

    TToolBar* ToolBar;
    TToolButton* LoadB;
    TToolButton* CopyB;
    TToolButton* PasteB;
    TToolButton* ClearB;
    TToolButton* CancelB;
    TToolButton* OkB;
    TScrollBox* Box;
    TImage* Image;
    TStatusBar* StatusBar;

    // The file filter of the open dialog.
    static String PictureFilter();
    // Loads FileName into the picture; a file of an unknown kind raises
    // and leaves the picture as it was.
    void LoadPicture(const String& FileName);
    // Shows the picture's size and stretches it when it is larger than
    // the box.
    void UpdateImage();

protected:
    void DoShow() override;

private:
    void LoadBClick();
    void CopyBClick();
    void PasteBClick();
    void ClearBClick();
};
