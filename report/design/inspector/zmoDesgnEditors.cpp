// The designer's property editors and their registrations.
#include "zmoDesgnEditors.h"

#include "Forms.h"
#include "zmoClassDataSets.h"
#include "zmoClassMemo.h"
#include "zmoClassBands.h"
#include "zmoClassOptions.h"
#include "zmoClassPages.h"
#include "zmoClassRoot.h"
#include "zmoClassViews.h"
#include "zmoDMPClass.h"
#include "zmoCodeUtils.h"
#include "zmoDesignerWindow.h"
#include "zmoSynMemo.h"
#include "zmoEditFormat.h"
#include "zmoEditMemo.h"
#include "zmoEditFrame.h"
#include "zmoEditPicture.h"
#include "zmoEditStrings.h"
#include "zmoPrinter.h"
#include "zmoRes.h"
#include "zmoUtils.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QScopeGuard>

namespace {

String ResText(const char* Key) { return zmoResources()->Get(QString::fromLatin1(Key)); }

// Whole numbers without decimals, others with two; rounded to the two
// decimals first, so that a conversion's last bit does not show.
String UnitsText(Extended Value)
{
    // 2.9999 becomes 3 and shows without decimals; 1.456 becomes 146 / 100 and shows as 1.46.
    const Extended shown = std::round(Value * 100) / 100;
    return shown == std::trunc(shown) ? FloatToStr(shown) : Format(QStringLiteral("%f"), {shown});
}

// Pixels per unit: centimetres, inches, pixels, characters.
Extended PixelsPerUnit(TzmoCustomDesigner* Designer, Extended Ratio)
{
    // A centimetre is 96 / 2.54, about 37.8 pixels. Ratio counts for characters alone; the other
    // units ignore it.
    switch (zmoDesignerUnits(Designer)) {
    case 0:
        return 96 / 2.54;
    case 1:
        return 96;
    case 3:
        return Ratio;
    // Unit 2 lands here, and so does a designer that is no TzmoDesignerWindow, for which
    // zmoDesignerUnits answers 2; values then pass through unchanged.
    default:
        return 1;
    }
}

TzmoReport* ReportOf(TObject* Object)
{
    auto* component = dynamic_cast<TzmoComponent*>(Object);
    return component ? component->Report() : nullptr;
}

// A text object bound to a field shows the field reference as its text.
void RewriteFieldText(TObject* Object)
{
    // Objects that are no text object, or are not bound to a field, keep their text, so callers
    // need not test first.
    auto* memo = dynamic_cast<TzmoCustomMemoView*>(Object);
    if (!memo || !memo->IsDataField())
        return;
    // Data set Customers with field City gives [Customers."City"]. Both arguments go into one arg
    // call, so a percent sign with a digit inside a name is not taken for a placeholder.
    memo->SetText(QStringLiteral("[%1.\"%2\"]").arg(memo->GetDataSet()->GetUserName(), memo->GetDataField()));
}

// Three parallel strokes relative to the origin.
void DrawCheckMark(TCanvas* Canvas, Integer X, Integer Y)
{
    Canvas->GetPen()->SetColor(clBlack);
    // Each pass repeats the stroke one pixel lower, which makes the mark three pixels thick. From
    // origin (3, 1) the first stroke runs (5, 6), (7, 8), (12, 3).
    for (Integer dy = 0; dy < 3; ++dy) {
        const std::array<TPoint, 3> stroke{Point(X + 2, Y + 5 + dy), Point(X + 4, Y + 7 + dy), Point(X + 9, Y + 2 + dy)};
        Canvas->Polyline(stroke);
    }
}

// Two lines in the frame style's pen; the double style as two solid lines
// 2 pixels apart.
void DrawFrameSample(TCanvas* Canvas, Integer X, Integer Y, Integer Style)
{
    TPen* pen = Canvas->GetPen();
    pen->SetColor(clBlack);
    const bool isDouble = Style == fsDouble;
    // Other styles are cast by number, so TzmoFrameStyle must keep the order of TPenStyle for
    // them.
    pen->SetStyle(isDouble ? psSolid : TPenStyle(Style));
    // A single style draws rows Y - 1 and Y, which touch and read as one thick line; the double
    // style draws Y - 2 and Y with a free row between.
    for (const Integer lineY : {isDouble ? Y - 2 : Y - 1, Y}) {
        Canvas->MoveTo(X, lineY);
        Canvas->LineTo(X + 32, lineY);
    }
    // The canvas is shared with the drawing that follows, which would otherwise inherit a dashed
    // or dotted pen.
    pen->SetStyle(psSolid);
}

void DrawSampleBox(TCanvas* Canvas, const TRect& Box)
{
    Canvas->GetBrush()->SetColor(clWhite);
    Canvas->GetPen()->SetColor(clGray);
    Canvas->Rectangle(Box);
}

// Runs Write, which sets a row of Objects, and keeps what it set when every
// report page among them can hold its paper and margins; otherwise each
// page gets back the paper it had (a paper number or a side can move the
// margins off the paper) and the answer is False.
bool WritePaper(const std::vector<TObject*>& Objects, const std::function<void()>& Write)
{
    // The papers must be taken before Write runs. Objects that are no report page are not
    // recorded; a row without pages therefore counts as fitting and keeps its value.
    std::vector<std::pair<TzmoReportPage*, TzmoPaper>> before;
    for (TObject* object : Objects)
        if (auto* page = dynamic_cast<TzmoReportPage*>(object))
            before.emplace_back(page, page->GetPaper());
    // As a scope guard this also runs when Write throws, so an exception halfway through the row
    // does not leave some pages with the new paper.
    auto restore = qScopeGuard([&] {
        for (const auto& [page, paper] : before)
            page->SetPaper(paper);
    });
    Write();
    // One page at fault is enough to give every recorded page its old paper back, so a row of
    // pages changes together or not at all.
    const bool fits = std::none_of(before.begin(), before.end(),
                                   [](const auto& kept) { return kept.first->Geometry().Fault(); });
    if (fits)
        restore.dismiss();
    return fits;
}

} // namespace

// The answer is the unit code that PixelsPerUnit switches on; 2 means pixels and serves when no
// designer window is there to ask.
Integer zmoDesignerUnits(TzmoCustomDesigner* Designer)
{
    auto* form = dynamic_cast<TzmoDesignerWindow*>(Designer);
    return form ? form->CurrentUnits : 2;
}

// ---------------------------------------------------------------------------
// Units

String TzmoLocSizeXProperty::GetValue() { return UnitsText(GetFloatValue() / PixelsPerUnit(Designer, Ratio)); }

void TzmoLocSizeXProperty::SetValue(const String& Value)
{
    // The property is stored in pixels whatever the unit shown: 2 typed in centimetres becomes
    // about 75.59.
    const Extended pixels = ReadNumber(Value) * PixelsPerUnit(Designer, Ratio);
    // SetFloatValue follows without an else, so the refusal rests on InvalidValue not returning.
    if (!Takes(pixels))
        InvalidValue();
    SetFloatValue(pixels);
}

// Within the longest paper either way; a size is not negative, but a
// diagonal line's, whose sign is its direction.
bool TzmoLocSizeXProperty::Takes(Extended Pixels)
{
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // refused together with values that are too large.
    if (!(std::abs(Pixels) <= zmoMaxPaperSide * jq01cm))
        return false;
    const String name = GetName();
    // Left and Top may be negative. The other properties using this editor, such as ColumnGap or
    // AddWidth, go on to the test for lines when the value is below zero.
    if (Pixels >= 0 || name == QStringLiteral("Left") || name == QStringLiteral("Top"))
        return true;
    // The value goes to the whole row, so a single object that is no diagonal line refuses a
    // negative size for all of them.
    return std::all_of(Components.begin(), Components.end(), [](TObject* Object) {
        auto* line = dynamic_cast<TzmoCustomLineView*>(Object);
        return line && line->Diagonal;
    });
}

// Millimetres per unit follow from the pixels per unit at 96 per inch.
String TzmoPaperXProperty::GetValue()
{
    // The property holds millimetres. A width of 210 is 210 * 96 / 25.4 = 793.7 pixels, and
    // divided by 37.795 pixels per centimetre it shows as 21.
    return UnitsText(GetFloatValue() * 96 / 25.4 / PixelsPerUnit(Designer, Ratio));
}

void TzmoPaperXProperty::SetValue(const String& Value)
{
    // The reverse of GetValue: 8.5 typed in inches is 8.5 * 96 * 25.4 / 96 = 215.9 millimetres.
    const Extended mm = ReadNumber(Value) * PixelsPerUnit(Designer, Ratio) * 25.4 / 96;
    // By the time InvalidValue is called WritePaper has already put the old papers back, so the
    // pages are unchanged when the error is reported.
    if (!WritePaper(Components, [&] { SetFloatValue(mm); }))
        InvalidValue();
}

// ---------------------------------------------------------------------------
// Data binding

String TzmoDataSetProperty::GetValue()
{
    auto* dataSet = dynamic_cast<TzmoDataSet*>(GetObjectValue());
    TzmoReport* report = ReportOf(GetComponent());
    // The alias comes from the report, so a data set whose component has no report also shows as
    // not assigned.
    return dataSet && report ? report->GetAlias(dataSet) : ResText("prNotAssigned");
}

void TzmoDataSetProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    TzmoReport* report = ReportOf(GetComponent());
    if (!report)
        return;
    report->GetDatasetList(Values.get(), false);
    // When the component is itself a data set, its own name is taken out of the list, so that it
    // is not offered as its own source.
    if (auto* self = dynamic_cast<TzmoDataSet*>(GetComponent())) {
        const Integer index = Values->IndexOf(self->GetUserName());
        if (index >= 0)
            Values->Delete(index);
    }
}

void TzmoDataSetProperty::SetValue(const String& Value)
{
    TzmoDataSet* dataSet = nullptr;
    // An empty text clears the binding by storing null. Any other text must name a data set the
    // report knows; without a report no name can be resolved and the value is refused.
    if (!Value.isEmpty()) {
        TzmoReport* report = ReportOf(GetComponent());
        dataSet = report ? report->GetDataset(Value) : nullptr;
        if (!dataSet)
            InvalidValue();
    }
    SetObjectValue(dataSet);
    // This must come after the data set is stored, because the new text is composed from the
    // object's current data set and field.
    RewriteFieldText(GetComponent());
}

void TzmoDataFieldProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    auto* view = dynamic_cast<TzmoView*>(GetComponent());
    // Fields can be listed only once the view has a data set; until then nothing is added to the
    // list.
    if (view && view->GetDataSet())
        view->GetDataSet()->GetFieldList(Values.get());
}

void TzmoDataFieldProperty::SetValue(const String& Value)
{
    // Stored first, since RewriteFieldText reads the field back from the object.
    SetStrValue(Value);
    RewriteFieldText(GetComponent());
}

// ---------------------------------------------------------------------------
// Events

void zmoGoToEventHandler(TzmoDesignerWindow* Form, const String& Name)
{
    // A negative result means the script has no handler of that name. The page is then still
    // switched, but the caret stays where it was.
    const Integer header = zmoFindEventHandler(Form->CodeEditor()->GetLines(), Form->Report->ScriptLanguage, Name);
    Form->SetPage(nullptr);
    if (header >= 0)
        Form->CodeEditor()->SetCaretPos(1, header + 3);
}

void zmoWriteEventHandler(TzmoDesignerWindow* Form, PTypeInfo EventType, const String& Name,
                          const std::function<void()>& Store)
{
    // The procedure first: a script without a place for it raises and the
    // property keeps its value.
    const Integer line =
        zmoFindOrInsertEventHandler(Form->CodeEditor()->GetLines(), Form->Report->ScriptLanguage, EventType, Name);
    // Store is the caller's own way of keeping the name, so this function serves any owner of an
    // event, not just the property editor.
    Store();
    Form->SetPage(nullptr);
    Form->CodeEditor()->Repaint();
    Form->CodeEditor()->SetCaretPos(3, line);
}

bool TzmoEventProperty::Edit()
{
    auto* form = dynamic_cast<TzmoDesignerWindow*>(Designer);
    if (!form)
        return false;
    const String current = GetStrValue();
    // A property that already names a handler is not changed; the editor merely goes there and
    // answers False, while True further down reports a newly stored name.
    if (!current.isEmpty()) {
        zmoGoToEventHandler(form, current);
        return false;
    }
    auto* component = dynamic_cast<TComponent*>(GetComponent());
    // The name joins component and property, so Memo1 with OnBeforePrint gives Memo1OnBeforePrint.
    // An object that is no TComponent contributes nothing, and the property's name stands alone.
    const String name = (component ? component->GetName() : String()) + GetPropInfo()->Name;
    zmoWriteEventHandler(form, GetPropInfo()->PropType, name, [&] { SetStrValue(name); });
    return true;
}

void TzmoEventProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    // The candidates are read from the lines in the code editor, so edits there count at once;
    // without a designer window there is no script to search.
    if (auto* form = dynamic_cast<TzmoDesignerWindow*>(Designer))
        zmoGetEventHandlers(form->CodeEditor()->GetLines(), Designer->Report->ScriptLanguage,
                            GetPropInfo()->PropType, Values.get());
}

// ---------------------------------------------------------------------------
// Owner-drawn lists

void TzmoBooleanProperty::OnDrawLBItem(TCanvas* Canvas, Integer Index, const TRect& ARect)
{
    TzmoPropertyEditor::OnDrawLBItem(Canvas, Index, ARect);
    const Integer height = ARect.Bottom - ARect.Top;
    // Gives the box the window colour whatever brush the row was drawn with.
    Canvas->GetBrush()->SetColor(clWindow);
    // Both sides come from the row height: a row 16 high gets a square from 2 to 14, and the text
    // beside it does not affect the size.
    Canvas->Rectangle(ARect.Left + 2, ARect.Top + 2, ARect.Left + height - 2, ARect.Bottom - 2);
    // Index 1 is the True entry, which relies on the list being in the order False, True.
    if (Index == 1)
        DrawCheckMark(Canvas, ARect.Left + 3, ARect.Top + 1);
}

void TzmoBooleanProperty::OnDrawItem(TCanvas* Canvas, const TRect& ARect)
{
    TzmoPropertyEditor::OnDrawItem(Canvas, ARect);
    const Integer height = ARect.Bottom - ARect.Top;
    // Again a square, height - 5 on each side: a row 16 high gives 11 by 11 pixels, starting one
    // pixel below the top.
    Canvas->Rectangle(ARect.Left, ARect.Top + 1, ARect.Left + height - 5, ARect.Bottom - 4);
    // Above 96 pixels per inch the row and its box are larger, so the mark moves two pixels in and
    // down.
    const Integer d = Screen->GetPixelsPerInch() > 96 ? 2 : 0;
    if (GetOrdValue() != 0)
        DrawCheckMark(Canvas, ARect.Left + d, ARect.Top + d);
}

void TzmoBrushProperty::OnDrawLBItem(TCanvas* Canvas, Integer Index, const TRect& ARect)
{
    TzmoPropertyEditor::OnDrawLBItem(Canvas, Index, ARect);
    const Integer height = ARect.Bottom - ARect.Top;
    // The colour first: a colour given to a clear brush makes it solid.
    Canvas->GetBrush()->SetColor(clBlack);
    // The row number is used as the style itself, so the list must stay in the order of
    // TBrushStyle; sorting it would put the wrong pattern beside a name.
    Canvas->GetBrush()->SetStyle(TBrushStyle(Index));
    Canvas->Rectangle(ARect.Left + 2, ARect.Top + 2, ARect.Left + height - 2, ARect.Bottom - 2);
    // Put back so that the next fill on this canvas is not drawn with the pattern.
    Canvas->GetBrush()->SetStyle(bsSolid);
}

void TzmoBrushProperty::OnDrawItem(TCanvas* Canvas, const TRect& ARect)
{
    TzmoPropertyEditor::OnDrawItem(Canvas, ARect);
    const Integer height = ARect.Bottom - ARect.Top;
    // The colour first: a colour given to a clear brush makes it solid.
    Canvas->GetBrush()->SetColor(clBlack);
    // Here the pattern comes from the property's current value, not from a row number.
    Canvas->GetBrush()->SetStyle(TBrushStyle(GetOrdValue()));
    Canvas->Rectangle(ARect.Left, ARect.Top + 1, ARect.Left + height - 5, ARect.Bottom - 4);
    Canvas->GetBrush()->SetStyle(bsSolid);
}

void TzmoFrameStyleProperty::OnDrawLBItem(TCanvas* Canvas, Integer Index, const TRect& ARect)
{
    // The inherited drawing is not called, so the row has to clear its own background before the
    // text and the sample go on.
    Canvas->FillRect(ARect);
    Canvas->TextOut(ARect.Left + 40, ARect.Top + 1, Values->GetStrings(Index));
    DrawSampleBox(Canvas, Rect(ARect.Left + 2, ARect.Top + 2, ARect.Left + 36, ARect.Bottom - 2));
    // The 32 pixel sample starts one pixel inside the box, from 3 to 35 within 2 to 36. The row
    // number serves as the frame style, so the list must keep the order of TzmoFrameStyle.
    DrawFrameSample(Canvas, ARect.Left + 3, ARect.Top + (ARect.Bottom - ARect.Top) / 2, Index);
}

void TzmoFrameStyleProperty::OnDrawItem(TCanvas* Canvas, const TRect& ARect)
{
    Canvas->TextOut(ARect.Left + 38, ARect.Top, GetValue());
    // The box goes before the sample, as its white fill would cover the lines.
    DrawSampleBox(Canvas, Rect(ARect.Left, ARect.Top + 1, ARect.Left + 34, ARect.Bottom - 4));
    DrawFrameSample(Canvas, ARect.Left + 1, ARect.Top + (ARect.Bottom - ARect.Top) / 2 - 1, Integer(GetOrdValue()));
}

// ---------------------------------------------------------------------------
// Printers, papers, styles

void TzmoPrinterProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    // The default entry comes first, ahead of the installed printers; it is a translated text and
    // not a printer's name.
    Values->Add(ResText("prDefault"));
    for (const String& name : zmoPrinters()->Printers())
        Values->Add(name);
}

String TzmoPaperProperty::GetValue()
{
    const TzmoCustomPrinter* printer = zmoPrinters()->Printer();
    Integer index = printer->PaperIndex(Integer(GetOrdValue()));
    // A paper number missing from the current printer's list shows under the name of entry 256; if
    // the printer lacks that as well, the value is empty.
    if (index < 0)
        index = printer->PaperIndex(256);
    return index < 0 ? String() : printer->PaperList[std::size_t(index)].Name;
}

void TzmoPaperProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    // Offers the names of the current printer, the same one SetValue asks to turn a name back into
    // a number.
    for (const TzmoPrinterChoice& paper : zmoPrinters()->Printer()->PaperList)
        Values->Add(paper.Name);
}

void TzmoPaperProperty::SetValue(const String& Value)
{
    const Integer paper = zmoPrinters()->Printer()->PaperNameToNumber(Value);
    // The editor also serves PrintOnSheet of the print options. No report page is in that row, so
    // WritePaper has nothing to check and keeps the number.
    if (!WritePaper(Components, [&] { SetOrdValue(paper); }))
        InvalidValue();
}

void TzmoStyleProperty::GetValues()
{
    TzmoPropertyEditor::GetValues();
    // The styles belong to the report, so an object outside one gets no style names.
    if (TzmoReport* report = ReportOf(GetComponent()))
        report->Styles()->GetList(Values.get());
}

// ---------------------------------------------------------------------------
// Text object dialogs

bool TzmoMemoProperty::Edit()
{
    // A TObjectRef and not a plain pointer, because the object may be gone by the time the dialog
    // closes; it is therefore tested again before the text is written.
    const TObjectRef<TzmoCustomMemoView> memo = dynamic_cast<TzmoCustomMemoView*>(GetComponent());
    if (!memo)
        return false;
    auto editor = std::make_unique<TzmoMemoEditorForm>(Designer);
    editor->MemoView = memo;
    if (!RunDialog([&] { return editor->ShowModal() == mrOk; }) || !memo)
        return false;
    memo->SetText(editor->Text);
    return true;
}

bool TzmoDisplayFormatProperty::Edit()
{
    auto* first = dynamic_cast<TzmoCustomMemoView*>(GetComponent());
    if (!first)
        return false;
    auto editor = std::make_unique<TzmoFormatEditorForm>(Designer);
    // The dialog starts from the format of the first object, even when the selected ones differ.
    editor->Format->Assign(first->GetDisplayFormat());
    if (editor->ShowModal() != mrOk)
        return false;
    TList* selected = Designer ? Designer->SelectedObjects() : nullptr;
    // OK gives the format to every modifiable text object selected in the designer, replacing
    // their different formats; other kinds of object are passed over. Without a designer the list
    // is null and the loop does not run.
    for (Integer i = 0; selected && i < selected->GetCount(); ++i) {
        auto* memo = dynamic_cast<TzmoCustomMemoView*>(static_cast<TObject*>(selected->GetItems(i)));
        if (memo && !memo->GetRestrictions().Contains(rfDontModify))
            memo->SetDisplayFormat(editor->Format.get());
    }
    return true;
}

// The dialog editors: each answers True exactly on OK.

namespace {

// The unique_ptr destroys the dialog on each way out of an editor's Edit, so the result has to be
// handed to the property before returning.
template <class Dialog>
std::unique_ptr<Dialog> NewDialog(TzmoCustomDesigner* Designer)
{
    return std::make_unique<Dialog>(Designer);
}

bool HoldsGraphic(const TPicture* Picture)
{
    // The order matters: each test makes the next dereference possible. A missing picture, one
    // without a graphic and one with an empty graphic all count as not assigned.
    return Picture && Picture->GetGraphic() && !Picture->GetGraphic()->GetEmpty();
}

} // namespace

bool TzmoFrameProperty::Edit()
{
    auto dialog = NewDialog<TzmoFrameEditorForm>(Designer);
    // The dialog edits its own frame, filled from the property, so cancelling leaves the property
    // as it was.
    dialog->Frame()->Assign(static_cast<TzmoFrame*>(GetObjectValue()));
    if (!RunDialog([&] { return dialog->ShowModal() == mrOk; }))
        return false;
    SetObjectValue(dialog->Frame());
    return true;
}

String TzmoPictureProperty::GetValue()
{
    // The cast is unchecked and relies on this editor being registered for TPicture properties
    // alone; a null value is handled by HoldsGraphic.
    return ResText(HoldsGraphic(static_cast<TPicture*>(GetObjectValue())) ? "prPict" : "prNotAssigned");
}

bool TzmoPictureProperty::Edit()
{
    auto dialog = NewDialog<TzmoPictureEditorForm>(Designer);
    dialog->Image->GetPicture()->Assign(static_cast<TPicture*>(GetObjectValue()));
    if (!RunDialog([&] { return dialog->ShowModal() == mrOk; }))
        return false;
    SetObjectValue(dialog->Image->GetPicture());
    return true;
}

String TzmoBitmapProperty::GetValue()
{
    // Unlike a picture property, a bitmap property shows the same text whether or not it holds an
    // image.
    return ResText("prPict");
}

bool TzmoBitmapProperty::Edit()
{
    auto dialog = NewDialog<TzmoPictureEditorForm>(Designer);
    dialog->Image->GetPicture()->Assign(static_cast<TBitmap*>(GetObjectValue()));
    if (!RunDialog([&] { return dialog->ShowModal() == mrOk; }))
        return false;
    // The picture dialog is shared with TPicture properties, so the bitmap is taken out of its
    // picture to match the type of this property.
    SetObjectValue(dialog->Image->GetPicture()->GetBitmap());
    return true;
}

bool TzmoStringsProperty::Edit()
{
    auto dialog = NewDialog<TzmoStringsEditorForm>(Designer);
    // The lines are edited in the dialog's memo and go back to the property as a whole, after OK.
    dialog->Memo->GetLines()->Assign(static_cast<TStrings*>(GetObjectValue()));
    if (!RunDialog([&] { return dialog->ShowModal() == mrOk; }))
        return false;
    SetObjectValue(dialog->Memo->GetLines());
    return true;
}

// ---------------------------------------------------------------------------
// Registrations

namespace {

void RegisterEditors(TzmoPropertyEditorCollection* Editors)
{
    const PTypeInfo extended = TypeInfo<Extended>();
    const PTypeInfo integer = TypeInfo<Integer>();
    const PTypeInfo string = TypeInfo<String>();
    const TClass component = TzmoComponent::StaticClass();
    const TClass page = TzmoReportPage::StaticClass();
    const TClass dataBand = TzmoDataBand::StaticClass();
    const TClass printOptions = TzmoPrintOptions::StaticClass();
    const TClass locX = TzmoLocSizeXProperty::StaticClass();
    const TClass locY = TzmoLocSizeYProperty::StaticClass();
    const TClass paperX = TzmoPaperXProperty::StaticClass();
    const TClass paperY = TzmoPaperYProperty::StaticClass();
    // A row with a class and a property name binds the editor to that property; a null class with
    // an empty name leaves the type alone to decide. A null name is something else again: it marks
    // the event editor.
    const struct {
        PTypeInfo Type;
        TClass ComponentClass;
        const char* PropertyName;
        TClass Editor;
    } table[] = {
        {extended, component, "Left", locX},
        {extended, component, "Top", locY},
        {extended, component, "Width", locX},
        {extended, component, "Height", locY},
        {extended, page, "PaperWidth", paperX},
        {extended, page, "PaperHeight", paperY},
        {extended, page, "LeftMargin", paperX},
        {extended, page, "RightMargin", paperX},
        {extended, page, "TopMargin", paperY},
        {extended, page, "BottomMargin", paperY},
        {integer, page, "PaperSize", TzmoPaperProperty::StaticClass()},
        {nullptr, nullptr, nullptr, TzmoEventProperty::StaticClass()},
        {TypeInfo<bool>(), nullptr, "", TzmoBooleanProperty::StaticClass()},
        {TypeInfo<TzmoFrame*>(), nullptr, "", TzmoFrameProperty::StaticClass()},
        {TypeInfo<TPicture*>(), nullptr, "", TzmoPictureProperty::StaticClass()},
        {TypeInfo<TBitmap*>(), nullptr, "", TzmoBitmapProperty::StaticClass()},
        {TypeInfo<TzmoDataSet*>(), nullptr, "", TzmoDataSetProperty::StaticClass()},
        {string, TzmoView::StaticClass(), "DataField", TzmoDataFieldProperty::StaticClass()},
        {TypeInfo<TWideStrings*>(), TzmoCustomMemoView::StaticClass(), "Memo", TzmoMemoProperty::StaticClass()},
        {TypeInfo<TStrings*>(), nullptr, "", TzmoStringsProperty::StaticClass()},
        {TypeInfo<TBrushStyle>(), nullptr, "", TzmoBrushProperty::StaticClass()},
        {TypeInfo<TzmoFrameStyle>(), nullptr, "", TzmoFrameStyleProperty::StaticClass()},
        {string, TzmoMemoView::StaticClass(), "DisplayFormat", TzmoDisplayFormatProperty::StaticClass()},
        {string, TzmoMemoView::StaticClass(), "Style", TzmoStyleProperty::StaticClass()},
        {extended, dataBand, "ColumnWidth", locX},
        {extended, dataBand, "ColumnGap", locX},
        {string, printOptions, "Printer", TzmoPrinterProperty::StaticClass()},
        {integer, printOptions, "PrintOnSheet", TzmoPaperProperty::StaticClass()},
        {extended, nullptr, "NextCrossGap", locX},
        {extended, nullptr, "AddWidth", locX},
        {extended, nullptr, "AddHeight", locY},
    };
    for (const auto& entry : table) {
        // Null and empty names must not be swapped: an empty one goes to Register like any other
        // name, a null one to RegisterEventEditor, which takes neither type nor class.
        if (!entry.PropertyName)
            Editors->RegisterEventEditor(entry.Editor);
        else
            Editors->Register(entry.Type, entry.ComponentClass, QString::fromLatin1(entry.PropertyName), entry.Editor);
    }
}

void HideProperties()
{
    // One row per class, its property names in a single string separated by semicolons.
    const struct {
        TClass ComponentClass;
        const char* Names;
    } hidden[] = {
        {TzmoReport::StaticClass(), "DefaultLanguage;IniFile;Name;Preview;ScriptLanguage;ScriptText;Tag;Variables;"
                                    "DataSetName;DotMatrixReport;OldStyleProgress;ShowProgress;StoreInDFM;ParentReport"},
        {TzmoEngineOptions::StaticClass(), "NewSilentMode;MaxMemSize;PrintIfEmpty;SilentMode;TempDir;UseFileCache"},
        {TzmoPreviewOptions::StaticClass(),
         "AllowEdit;Buttons;DoubleBuffered;Maximized;MDIChild;Modal;ShowCaptions;Zoom;ZoomMode"},
        // The password is stored as a salted hash and never shown.
        {TzmoReportOptions::StaticClass(), "CreateDate;LastChange;Compressed;Password"},
        {TzmoReportPage::StaticClass(), "Bin;BinOtherPages;ColumnWidth;ColumnPositions;DataSetName;HGuides;VGuides"},
        {TzmoDMPPage::StaticClass(), "BackPicture;Color;Font;Frame"},
        {TzmoReportComponent::StaticClass(), "GroupIndex"},
        {TzmoView::StaticClass(), "DataSetName"},
        {TzmoBand::StaticClass(), "Vertical"},
        {TzmoDataBand::StaticClass(), "DataSetName"},
        {TFont::StaticClass(), "Height;Pitch"},
        {TzmoHighlight::StaticClass(), "Active"},
        {TzmoPictureView::StaticClass(), "ImageIndex"},
        {TzmoSubreport::StaticClass(), "Page"},
        {TzmoDataPage::StaticClass(), "Left;Tag;Top;Visible"},
        {TzmoCustomMemoView::StaticClass(), "FirstParaBreak;LastParaBreak"},
    };
    for (const auto& entry : hidden)
        zmoHideProperties(entry.ComponentClass, QString::fromLatin1(entry.Names));
}

bool AlreadyRegistered(TzmoPropertyEditorCollection* Editors)
{
    // The editor for bool stands for the whole table, since RegisterEditors adds it together with
    // the rest. Without its row in the table this test would fail each time and the editors would
    // be registered again on every call.
    for (Integer i = 0; i < Editors->GetCount(); ++i)
        if (Editors->Items(i)->EditorClass == TzmoBooleanProperty::StaticClass())
            return true;
    return false;
}

} // namespace

void zmoDesgnEditorsInitialization()
{
    // Runs on each call, ahead of the test, which guards just the property editors and the hidden
    // properties.
    zmoRegisterComponentEditors();
    TzmoPropertyEditorCollection* editors = zmoPropertyEditors();
    if (AlreadyRegistered(editors))
        return;
    // Registering and hiding happen together under the one test, so a later call repeats neither.
    RegisterEditors(editors);
    HideProperties();
}
