// The designer's property editors for the report's own properties:
// positions and sizes in the designer's units, data binding, events,
// printers, papers, styles and the owner-drawn Boolean, brush and frame
// style lists; with their registrations and the hidden properties. The
// component editors of the report objects and the palette's drawing
// objects.
#pragma once

#include "zmoClassComponent.h"
#include "zmoCustomEditors.h"
#include "zmoDsgnIntf.h"

#include <functional>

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

private:
    bool Takes(Extended Pixels);
};

class TzmoLocSizeYProperty : public TzmoLocSizeXProperty {
    T_CLASS(TzmoLocSizeYProperty, TzmoLocSizeXProperty)
public:
    TzmoLocSizeYProperty() { Ratio = jq1CharY; }
};

// Millimetres shown in the designer's units: a page's paper or a margin,
// which takes only what leaves a page that fits.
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

// A paper number by its name in the current printer's paper list; a page
// takes only a paper that holds its margins.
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

// ---------------------------------------------------------------------------
// Component editors: the double-click action and the context-menu commands
// of the report objects.

// The page options dialog of a report page.
class TzmoPageEditor : public TzmoComponentEditor {
    T_CLASS(TzmoPageEditor, TzmoComponentEditor)
public:
    using TzmoComponentEditor::TzmoComponentEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
};

// The text editor of a text object; on OK the object is no longer bound
// to a field.
class TzmoMemoEditor : public TzmoCustomMemoEditor {
    T_CLASS(TzmoMemoEditor, TzmoCustomMemoEditor)
public:
    using TzmoCustomMemoEditor::TzmoCustomMemoEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
};

class TzmoSysMemoEditor : public TzmoCustomMemoEditor {
    T_CLASS(TzmoSysMemoEditor, TzmoCustomMemoEditor)
public:
    using TzmoCustomMemoEditor::TzmoCustomMemoEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
};

// Diagonal (plain lines only) and Stretch, then the view's items.
class TzmoLineEditor : public TzmoViewEditor {
    T_CLASS(TzmoLineEditor, TzmoViewEditor)
public:
    using TzmoViewEditor::TzmoViewEditor;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

// The picture editor; Auto Size, Stretch, Center, Keep Aspect Ratio.
class TzmoPictureEditor : public TzmoViewEditor {
    T_CLASS(TzmoPictureEditor, TzmoViewEditor)
public:
    using TzmoViewEditor::TzmoViewEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

// The options of a band, offered while at most one object is selected and
// applied to the first selected object.
class TzmoBandEditor : public TzmoComponentEditor {
    T_CLASS(TzmoBandEditor, TzmoComponentEditor)
public:
    using TzmoComponentEditor::TzmoComponentEditor;
    void GetMenuItems() override;
    // False when the band may not be modified; True otherwise, for any tag.
    bool Execute(Integer Tag, bool Checked) override;

protected:
    // The band the commands change: the first selected object, nil when it
    // may not be modified.
    template <class T>
    T* Target() const;
    // At most one object is selected.
    bool SingleSelection() const;
};

class TzmoDataBandEditor : public TzmoBandEditor {
    T_CLASS(TzmoDataBandEditor, TzmoBandEditor)
public:
    using TzmoBandEditor::TzmoBandEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

class TzmoHeaderEditor : public TzmoBandEditor {
    T_CLASS(TzmoHeaderEditor, TzmoBandEditor)
public:
    using TzmoBandEditor::TzmoBandEditor;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

class TzmoPageHeaderEditor : public TzmoBandEditor {
    T_CLASS(TzmoPageHeaderEditor, TzmoBandEditor)
public:
    using TzmoBandEditor::TzmoBandEditor;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

class TzmoPageFooterEditor : public TzmoComponentEditor {
    T_CLASS(TzmoPageFooterEditor, TzmoComponentEditor)
public:
    using TzmoComponentEditor::TzmoComponentEditor;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

class TzmoGroupHeaderEditor : public TzmoBandEditor {
    T_CLASS(TzmoGroupHeaderEditor, TzmoBandEditor)
public:
    using TzmoBandEditor::TzmoBandEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

// The script handler of a dialog control's OnClick event, written into the
// code page when it is missing.
class TzmoDialogControlEditor : public TzmoComponentEditor {
    T_CLASS(TzmoDialogControlEditor, TzmoComponentEditor)
public:
    using TzmoComponentEditor::TzmoComponentEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
};

// Shows the subreport's page; Print On Parent.
class TzmoSubreportEditor : public TzmoComponentEditor {
    T_CLASS(TzmoSubreportEditor, TzmoComponentEditor)
public:
    using TzmoComponentEditor::TzmoComponentEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

class TzmoDesignerWindow;
// The code page shown with the caret on the first line of the body of the
// handler Name; only the page when the script has none.
void zmoGoToEventHandler(TzmoDesignerWindow* Form, const String& Name);
// Finds or inserts the handler Name of EventType, then runs Store and puts
// the caret into the handler's body. A script without a place for a new
// handler raises before Store runs.
void zmoWriteEventHandler(TzmoDesignerWindow* Form, PTypeInfo EventType, const String& Name,
                          const std::function<void()>& Store);

// Registers the component editors and the palette's drawing objects, once
// per registry.
void zmoRegisterComponentEditors();

// Registers the editors and hides the properties the designer does not
// show; after the standard registrations, once per registry.
void zmoDesgnEditorsInitialization();
