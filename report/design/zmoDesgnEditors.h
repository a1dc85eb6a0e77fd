// The designer's property editors for the report's own properties:
// positions and sizes in the designer's units, data binding, events,
// printers, papers, styles and the owner-drawn Boolean, brush and frame
// style lists; with their registrations and the hidden properties.
#pragma once

#include "zmoClassComponent.h"
#include "zmoDsgnIntf.h"

// The units the designer window shows now (0 cm, 1 inches, 2 pixels, 3
// characters); pixels for a designer without units.
Integer zmoDesignerUnits(TzmoCustomDesigner* Designer);

// Pixels shown in the designer's units; Ratio is one character cell.
class TzmoLocSizeXProperty : public TzmoFloatProperty {
    T_CLASS(TzmoLocSizeXProperty, TzmoFloatProperty)
public:
    String GetValue() override;
    void SetValue(const String& Value) override;

    Extended Ratio = jq1CharX;
};

class TzmoLocSizeYProperty : public TzmoLocSizeXProperty {
    T_CLASS(TzmoLocSizeYProperty, TzmoLocSizeXProperty)
public:
    TzmoLocSizeYProperty() { Ratio = jq1CharY; }
};

// Millimetres shown in the designer's units.
class TzmoPaperXProperty : public TzmoFloatProperty {
    T_CLASS(TzmoPaperXProperty, TzmoFloatProperty)
public:
    String GetValue() override;
    void SetValue(const String& Value) override;

    Extended Ratio = jq1CharX;
};

class TzmoPaperYProperty : public TzmoPaperXProperty {
    T_CLASS(TzmoPaperYProperty, TzmoPaperXProperty)
public:
    TzmoPaperYProperty() { Ratio = jq1CharY; }
};

// A data set by its alias in the report.
class TzmoDataSetProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoDataSetProperty, TzmoPropertyEditor)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrValueList, attrMultiSelect}; }
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Value) override;
};

// A field of the first object's data set.
class TzmoDataFieldProperty : public TzmoPropertyEditor {
    T_CLASS(TzmoDataFieldProperty, TzmoPropertyEditor)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrValueList, attrMultiSelect}; }
    String GetValue() override { return GetStrValue(); }
    void GetValues() override;
    void SetValue(const String& Value) override;
};

// The handler procedure of an event in the report's script.
class TzmoEventProperty : public TzmoStringProperty {
    T_CLASS(TzmoEventProperty, TzmoStringProperty)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrValueList, attrMultiSelect}; }
    // Shows the handler in the code page, inserting it first when the row
    // names none; True when the property changed.
    bool Edit() override;
    void GetValues() override;
};

class TzmoBooleanProperty : public TzmoEnumProperty {
    T_CLASS(TzmoBooleanProperty, TzmoEnumProperty)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrValueList, attrMultiSelect, attrOwnerDraw}; }
    void OnDrawLBItem(TCanvas* Canvas, Integer Index, const TRect& ARect) override;
    void OnDrawItem(TCanvas* Canvas, const TRect& ARect) override;
};

class TzmoBrushProperty : public TzmoEnumProperty {
    T_CLASS(TzmoBrushProperty, TzmoEnumProperty)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrValueList, attrMultiSelect, attrOwnerDraw}; }
    void OnDrawLBItem(TCanvas* Canvas, Integer Index, const TRect& ARect) override;
    void OnDrawItem(TCanvas* Canvas, const TRect& ARect) override;
};

class TzmoFrameStyleProperty : public TzmoEnumProperty {
    T_CLASS(TzmoFrameStyleProperty, TzmoEnumProperty)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrValueList, attrMultiSelect, attrOwnerDraw}; }
    Integer GetExtraLBSize() override { return 36; }
    void OnDrawLBItem(TCanvas* Canvas, Integer Index, const TRect& ARect) override;
    void OnDrawItem(TCanvas* Canvas, const TRect& ARect) override;
};

// A text object's lines, edited in the text object editor.
class TzmoMemoProperty : public TzmoClassProperty {
    T_CLASS(TzmoMemoProperty, TzmoClassProperty)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrDialog, attrReadOnly}; }
    // The first object's text becomes the edited text on OK; True then.
    bool Edit() override;
};

// A text object's display format, edited in the display-format dialog and
// given to every text object of the selection that may be modified.
class TzmoDisplayFormatProperty : public TzmoStringProperty {
    T_CLASS(TzmoDisplayFormatProperty, TzmoStringProperty)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrDialog, attrMultiSelect, attrReadOnly}; }
    bool Edit() override;
};

// "Default", then the printers.
class TzmoPrinterProperty : public TzmoStringProperty {
    T_CLASS(TzmoPrinterProperty, TzmoStringProperty)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrValueList}; }
    void GetValues() override;
};

// A paper number by its name in the current printer's paper list.
class TzmoPaperProperty : public TzmoIntegerProperty {
    T_CLASS(TzmoPaperProperty, TzmoIntegerProperty)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrValueList}; }
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Value) override;
};

// The report's style names.
class TzmoStyleProperty : public TzmoStringProperty {
    T_CLASS(TzmoStyleProperty, TzmoStringProperty)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrValueList, attrMultiSelect}; }
    void GetValues() override;
};

// The frame editor dialog: the first object's frame in, on OK the
// dialog's frame to every object of the row.
class TzmoFrameProperty : public TzmoClassProperty {
    T_CLASS(TzmoFrameProperty, TzmoClassProperty)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrDialog, attrMultiSelect, attrReadOnly}; }
    bool Edit() override;
};

// The picture editor dialog on the first object's picture.
class TzmoPictureProperty : public TzmoClassProperty {
    T_CLASS(TzmoPictureProperty, TzmoClassProperty)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrDialog, attrReadOnly}; }
    bool Edit() override;
    String GetValue() override;
};

// The picture editor dialog; the result is stored as a bitmap.
class TzmoBitmapProperty : public TzmoClassProperty {
    T_CLASS(TzmoBitmapProperty, TzmoClassProperty)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrDialog, attrReadOnly}; }
    bool Edit() override;
    String GetValue() override;
};

// The lines editor dialog on the first object's lines.
class TzmoStringsProperty : public TzmoClassProperty {
    T_CLASS(TzmoStringsProperty, TzmoClassProperty)
public:
    TzmoPropertyAttributes GetAttributes() override { return {attrDialog, attrReadOnly}; }
    bool Edit() override;
};

// Registers the editors and hides the properties the designer does not
// show; after the standard registrations, once per registry.
void zmoDesgnEditorsInitialization();
