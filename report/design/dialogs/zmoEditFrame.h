// The designer's frame editor: lines, colour, style, width and shadow of a
// frame, with a sample.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "zmoClassComponent.h"

#include <memory>

// The caller assigns a frame to Frame and reads it back after OK. Every
// control has a tag and one handler acts on it; the colour and line-style
// pickers answer with tags 70 (frame colour), 80 (style) and 110 (shadow
// colour). The controls show Frame again after every action.
class TzmoFrameEditorForm : public TForm {
    T_CLASS(TzmoFrameEditorForm, TForm)
public:
    explicit TzmoFrameEditorForm(TComponent* AOwner);
    ~TzmoFrameEditorForm() override;

    TzmoFrame* Frame() const { return FFrame.get(); }

    TToolBar* FrameTB;
    TToolButton* FrameTopB;
    TToolButton* FrameBottomB;
    TToolButton* FrameLeftB;
    TToolButton* FrameRightB;
    TToolButton* FrameAllB;
    TToolButton* FrameNoB;
    TToolButton* FrameColorB;
    TToolButton* FrameStyleB;
    TComboBox* FrameWidthCB;
    TToolBar* ShadowTB;
    TToolButton* ShadowB;
    TToolButton* ShadowColorB;
    TComboBox* ShadowWidthCB;
    TPaintBox* SamplePB;
    TButton* OkB;
    TButton* CancelB;

    // The action of the control tagged Tag (the pickers' tags included);
    // Sender gives the button state or the picker's choice.
    void ControlClick(TObject* Sender);

protected:
    void DoShow() override;

private:
    void UpdateControls();
    void PaintSample();

    std::unique_ptr<TzmoFrame> FFrame;
};
