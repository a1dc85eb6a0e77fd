// Panels, bevels, shapes, images and paint boxes.
#pragma once

#include "StdCtrls.h"
#include "ExtCtrlsTimer.h"

// A container with a raised bevel and its caption in the middle.
class TCustomPanel : public TCustomFramedControl {
    T_CLASS(TCustomPanel, TCustomFramedControl)
public:
    explicit TCustomPanel(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

protected:
    void Paint() override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_TEXTCHANGED, TMessageView, CMTextChanged)
    END_MESSAGE_MAP

private:
    void CMTextChanged(TMessageView&) { Invalidate(); }

    TAlignment FAlignment = taCenter;
};

class TPanel : public TCustomPanel {
    T_CLASS(TPanel, TCustomPanel)
public:
    using TCustomPanel::TCustomPanel;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };
DECLARE_ENUM_TYPEINFO(TBevelShape, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer)
DECLARE_ENUM_TYPEINFO(TBevelStyle, bsLowered, bsRaised)

// A drawn box, frame or line with a lowered or raised look.
class TBevel : public TGraphicControl {
    T_CLASS(TBevel, TGraphicControl)
public:
    explicit TBevel(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TBevelShape GetShape() const { return FShape; }
    void SetShape(TBevelShape Value);
    TBevelStyle GetStyle() const { return FStyle; }
    void SetStyle(TBevelStyle Value);

protected:
    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
DECLARE_ENUM_TYPEINFO(TShapeType, stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle)

// A shape drawn with Pen and Brush.
class TShape : public TGraphicControl {
    T_CLASS(TShape, TGraphicControl)
public:
    explicit TShape(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TShapeType GetShape() const { return FShape; }
    void SetShape(TShapeType Value);
    TPen* GetPen() const { return FPen.get(); }
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    TBrush* GetBrush() const { return FBrush.get(); }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }

protected:
    void Paint() override;

private:
    TShapeType FShape = stRectangle;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
};

// A picture shown as it is, centred, stretched or scaled in proportion.
class TImage : public TGraphicControl {
    T_CLASS(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    static void PublishProperties(TPropPublisher& p);

    TPicture* GetPicture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    bool GetStretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool GetCenter() const { return FCenter; }
    void SetCenter(bool Value);
    bool GetProportional() const { return FProportional; }
    void SetProportional(bool Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // Where the picture is drawn, in the image's client coordinates.
    TRect DestRect() const;

protected:
    void Paint() override;

private:
    void PictureChanged();

    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FProportional = false;
    bool FTransparent = false;
    bool FAutoSize = false;
};

// A surface its user draws in OnPaint, on the canvas of the paint.
class TPaintBox : public TGraphicControl {
    T_CLASS(TPaintBox, TGraphicControl)
public:
    explicit TPaintBox(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TNotifyEvent OnPaint;

protected:
    // The canvas comes with the box's font and colour as its brush.
    void Paint() override;
};
