// TCustomRichEdit over Qt's rich-text editor; the document it shows maps to
// and from the rich-text model that the RTF reader and writer work on.
#include "ComCtrls.h"
#include "Dialogs.h"
#include "ImageDecoding_p.h"
#include "RichDocument_p.h"
#include "RichEdit.h"
#include "StdCtrlsQt_p.h"
#include "WinGdiObjects_p.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace {

// Points and pixels: a point is 4/3 pixels.
qreal PixelsOfPoints(Integer points) { return points * 4.0 / 3.0; }
// Rounds to the nearest point, so whole points survive the way to pixels and back: 11 points are
// 14.67 pixels, which give 11 again.
Integer PointsOfPixels(qreal pixels) { return Integer(std::lround(pixels * 3 / 4)); }

// Line breaks within a paragraph as the text shows them.
String PlainTextOf(String text)
{
    // Order matters here. The separators become CR LF first, the next replacement then doubles the
    // CR before their LF, and the last one removes the extra CR. A lone LF goes through the same
    // steps and also ends up as one CR LF.
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1String("\r\n"));
    text.replace(QChar(QChar::LineSeparator), QLatin1String("\r\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    text.replace(QLatin1String("\r\r\n"), QLatin1String("\r\n"));
    return text;
}

// Qt's rich-text editor with its viewport margins open to the edit. Tab
// and Shift+Tab within a table move between its cells. A picture of
// pasted or dropped HTML comes from a data link alone, never a file.
class TQtRichEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;
    using QTextEdit::setViewportMargins;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Qt reports Shift+Tab as Key_Backtab, or as Key_Tab with the Shift modifier, so both
        // forms are checked. With Ctrl held the key goes to the editor's own handling.
        const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
        QTextCursor cursor = textCursor();
        if (tab && !(event->modifiers() & Qt::ControlModifier) &&
            MoveToCell(cursor, event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier))) {
            setTextCursor(cursor);
            return;
        }
        QTextEdit::keyPressEvent(event);
    }
    QVariant loadResource(int, const QUrl& name) override { return DocumentImage(name); }
    bool focusNextPrevChild(bool next) override
    {
        // Qt offers Tab here as a focus change before it reaches keyPressEvent, so the move
        // between cells has to be tried here too. Returning true tells Qt that the key is used up
        // and the focus stays.
        QTextCursor cursor = textCursor();
        if (!hasFocus() || !MoveToCell(cursor, next))
            return QTextEdit::focusNextPrevChild(next);
        setTextCursor(cursor);
        return true;
    }
};

// Adapts the Qt editor to the interface the edit controls work with. Positions and lengths are
// those of the Qt document, where a paragraph end counts as one character, while Text and SelText
// return it as CR LF. In two lines "a" and "b" the "b" is at position 2, not 3.
class TRichEditWidget : public TEditWidget {
public:
    explicit TRichEditWidget(TQtRichEdit* edit) : FEdit(edit) {}
    QWidget* Widget() const override { return FEdit; }
    String Text() const override { return PlainTextOf(FEdit->toPlainText()); }
    void SetText(const String& Text) override
    {
        String text = Text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        FEdit->setPlainText(text);
        ForgetRichSource(*FEdit->document());
        // Text set by code does not count as an edit.
        FEdit->document()->setModified(false);
    }
    Integer SelStart() const override { return FEdit->textCursor().selectionStart(); }
    Integer SelLength() const override
    {
        const QTextCursor c = FEdit->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    String SelText() const override { return PlainTextOf(FEdit->textCursor().selectedText()); }
    Integer CaretPos() const override { return FEdit->textCursor().position(); }
    void SetSel(Integer Start, Integer Length) override
    {
        QTextCursor c = FEdit->textCursor();
        // The character count includes the final paragraph mark, so the last cursor position is
        // one less: "abc" counts 4 and ends at 3. Both ends are clamped to it, so Start 2 with
        // Length 100 selects only the "c".
        const Integer last = FEdit->document()->characterCount() - 1;
        c.setPosition(std::clamp(Start, 0, last));
        c.setPosition(std::clamp(Start + Length, 0, last), QTextCursor::KeepAnchor);
        FEdit->setTextCursor(c);
    }
    void ReplaceSel(const String& Text) override
    {
        String text = Text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // Inserting replaces the selection, if there is one, and can be undone.
        FEdit->textCursor().insertText(text);
    }
    void Copy() override { FEdit->copy(); }
    void Paste() override { FEdit->paste(); }
    void Undo() override { FEdit->undo(); }
    bool CanUndo() const override { return FEdit->document()->isUndoAvailable(); }
    void EmptyUndoBuffer() override { FEdit->document()->clearUndoRedoStacks(); }
    bool Modified() const override { return FEdit->document()->isModified(); }
    void SetModified(bool Value) override { FEdit->document()->setModified(Value); }
    void SetReadOnly(bool Value) override { FEdit->setReadOnly(Value); }
    void SetMaxLength(Integer) override {}
    void SetPasswordChar(Char) override {}
    void SetCharCase(TEditCharCase) override {}
    void SetTextMargins(const QMargins& Margins) override
    {
        // Negative margins are raised to 0.
        FEdit->setViewportMargins(std::max(0, Margins.left()), std::max(0, Margins.top()),
                                  std::max(0, Margins.right()), std::max(0, Margins.bottom()));
    }
    void ScrollCaret() override { FEdit->ensureCursorVisible(); }
    void ConnectChanged(std::function<void()> Handler) override
    {
        // Receiver is the context object, so the handler is no longer called once Receiver is
        // gone.
        QObject::connect(FEdit, &QTextEdit::textChanged, &Receiver, std::move(Handler));
    }

private:
    TQtRichEdit* FEdit;
};

// The lines of a rich edit: its paragraphs.
class TRichEditStrings : public TStrings {
public:
    explicit TRichEditStrings(TCustomRichEdit* edit) : FEdit(edit) {}
    Integer GetCount() const override
    {
        QTextDocument* document = Document();
        // An empty Qt document still has one block, but it counts as no lines.
        return document->isEmpty() ? 0 : document->blockCount();
    }
    String GetStrings(Integer Index) const override
    {
        const QTextBlock block = Document()->findBlockByNumber(Index);
        // Reading past the end gives an empty string, whereas SetStrings and Delete throw through
        // Block.
        return block.isValid() ? PlainTextOf(block.text()) : String();
    }
    void SetStrings(Integer Index, const String& S) override
    {
        QTextCursor cursor(Block(Index));
        // The selection stops before the paragraph mark, so the line's text is replaced and the
        // number of lines stays the same as long as S has no line break.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(S);
    }
    void Insert(Integer Index, const String& S) override
    {
        const Integer count = GetCount();
        if (Index < 0 || Index > count)
            throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
        // The block an empty document already has takes the first line; a new block would leave an
        // empty line beside it.
        if (count == 0) {
            QTextCursor(Document()).insertText(S);
        } else if (Index == count) {
            // After the last line the break comes first and the text second.
            QTextCursor cursor(Document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertBlock();
            cursor.insertText(S);
        } else {
            // Before an existing line the text comes first and the break second. Inserting "x"
            // before "a" gives "xa" for a moment, then the break parts them again.
            QTextCursor cursor(Block(Index));
            cursor.insertText(S);
            cursor.insertBlock();
        }
    }
    void Delete(Integer Index) override
    {
        const QTextBlock block = Block(Index);
        QTextCursor cursor(block);
        // A line with a successor is removed up to the start of the next one, which takes its own
        // paragraph mark along.
        if (block.next().isValid()) {
            cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
        } else {
            // The last line has no removable mark of its own, so the one before it goes instead.
            // For "a" and "b" the selection runs from 1, the end of "a", to 3. A single line only
            // loses its text.
            if (block.previous().isValid())
                cursor.setPosition(block.previous().position() + block.previous().length() - 1);
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
    }
    void Clear() override { FEdit->SetText(String()); }

    void LoadFromStream(TStream* Stream) override
    {
        const Int64 start = Stream->GetPosition();
        QByteArray bytes(std::max<Int64>(Stream->GetSize() - start, 0), Qt::Uninitialized);
        // Read may deliver fewer bytes than asked for, or a negative result; only what arrived is
        // kept.
        bytes.truncate(std::max(Stream->Read(bytes.data(), Integer(bytes.size())), 0));
        // With PlainText set, RTF is loaded as the characters it is written in.
        if (!FEdit->GetPlainText() && IsRtfText(bytes)) {
            FEdit->SetDocument(ReadRtf(bytes));
            return;
        }
        // The bytes were read only to recognise the format, so the plain loader starts again from
        // the same place.
        Stream->SetPosition(start);
        TStrings::LoadFromStream(Stream);
        FEdit->SetModified(false);
    }
    void SaveToStream(TStream* Stream) override
    {
        if (FEdit->GetPlainText()) {
            TStrings::SaveToStream(Stream);
            return;
        }
        const QByteArray bytes = WriteRtf(FEdit->GetDocument());
        Stream->WriteBuffer(bytes.constData(), Integer(bytes.size()));
    }

private:
    QTextDocument* Document() const
    {
        // The text lives in the Qt editor, which exists only with the window, so any access to the
        // lines creates it.
        FEdit->HandleNeeded();
        return FEdit->Editor()->document();
    }
    QTextBlock Block(Integer Index) const
    {
        const QTextBlock block = Document()->findBlockByNumber(Index);
        // The count has to be checked as well: an empty document has a valid block 0 but no lines.
        if (!block.isValid() || Index >= GetCount())
            throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
        return block;
    }

    TCustomRichEdit* FEdit;
};


// Prints a copy of the document on the printable part of the device's
// pages, 2 cm inside each page's border: laid out as the screen shows it,
// drawn scaled to the device's resolution.
void PrintDocument(const QTextDocument& Document, TPrinter& Printer, const String& Caption)
{
    // Page size and margins are set on a copy, so the document on the screen keeps its layout.
    std::unique_ptr<QTextDocument> copy = CloneRichDocument(Document);
    const qreal screenDpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96;
    // At 600 dots per inch and a 96 dpi screen the scale is 6.25, so a page 4800 dots wide is laid
    // out 768 units wide.
    const qreal scale = Printer.Resolution().Y / screenDpi;
    const TRect page = Printer.PageRect();
    const QSizeF laidOut(page.Width() / scale, page.Height() / scale);
    copy->setPageSize(laidOut);
    QTextFrameFormat border = copy->rootFrame()->frameFormat();
    // 2 cm in screen units: at 96 dpi this is 96 * 2 / 2.54, about 75.6.
    border.setMargin(screenDpi * 2 / 2.54);
    copy->rootFrame()->setFrameFormat(border);
    const int pages = std::max(copy->pageCount(), 1);
    Printer.BeginDoc(Caption);
    try {
        for (int i = 0; i < pages; ++i) {
            QPainter* painter = Printer.NewPage();
            // The copy is one tall strip of pages. Each round cuts out one page height and moves
            // it up to the top of the paper.
            const QRectF shown(QPointF(0, i * laidOut.height()), laidOut);
            painter->save();
            painter->scale(scale, scale);
            painter->translate(0, -shown.top());
            copy->drawContents(painter, shown);
            painter->restore();
        }
    } catch (...) {
        // A failure while drawing drops the print job before the exception goes on; EndDoc runs
        // only when all pages are drawn.
        Printer.Abort();
        throw;
    }
    Printer.EndDoc();
}
} // namespace

// ---------------------------------------------------------------------------
// TCustomRichEdit

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TCustomMemo(AOwner, std::make_unique<TRichEditStrings>(this)),
      FSelAttributes(std::make_unique<TTextAttributes>(this, atSelected)),
      FDefAttributes(std::make_unique<TTextAttributes>(this, atDefaultText)),
      FParagraph(std::make_unique<TParaAttributes>(this))
{
}

TCustomRichEdit::~TCustomRichEdit() = default;

void TCustomRichEdit::PublishProperties(TPropPublisher& p)
{
    p.Add("PlainText", &TCustomRichEdit::GetPlainText, &TCustomRichEdit::SetPlainText).Default(false);
    p.Event("OnSelectionChange", "TNotifyEvent", &TCustomRichEdit::OnSelectionChange);
}

std::unique_ptr<TEditWidget> TCustomRichEdit::CreateEditWidget(const TCreateParams& Params)
{
    auto* edit = new TQtRichEdit(ParentWidgetOf(Params));
    const bool framed = (Params.ExStyle & WS_EX_CLIENTEDGE) || (Params.Style & WS_BORDER);
    edit->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
    edit->setLineWrapMode((Params.Style & ES_AUTOHSCROLL) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    edit->setHorizontalScrollBarPolicy((Params.Style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy((Params.Style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Tab leaves the control, except within a table, where TQtRichEdit takes it to move between
    // cells.
    edit->setTabChangesFocus(true);
    edit->setAcceptRichText(true);
    edit->document()->setDocumentMargin(2);
    ShowKeptObjects(*edit->document());
    return std::make_unique<TRichEditWidget>(edit);
}

// The selection is reported once the window is made with its content.
QWidget* TCustomRichEdit::CreateWidget(const TCreateParams& Params)
{
    QWidget* widget = inherited::CreateWidget(Params);
    if (FSavedDocument) {
        // Putting back the saved content is not an edit, so the widget's signals are held during
        // it.
        const QSignalBlocker blocker(widget);
        FillDocument(*Editor()->document(), *FSavedDocument);
        FSavedDocument.reset();
    }
    auto selectionChanged = [this] { RunGuarded([&] { SelectionChange(); }); };
    QObject::connect(Editor(), &QTextEdit::cursorPositionChanged, &EditWidget()->Receiver, selectionChanged);
    QObject::connect(Editor(), &QTextEdit::selectionChanged, &EditWidget()->Receiver, selectionChanged);
    return widget;
}

void TCustomRichEdit::DestroyWnd()
{
    // The document goes away with the Qt editor, so it is copied before the window is destroyed.
    // CreateWidget fills the next editor from the copy, which lets the text outlive a recreated
    // window.
    if (Editor())
        FSavedDocument = GetDocument();
    inherited::DestroyWnd();
}

QTextEdit* TCustomRichEdit::Editor() const
{
    // The cast holds because CreateEditWidget wraps a TQtRichEdit. Before the window exists the
    // result is null, so callers run HandleNeeded first or check.
    return EditWidget() ? static_cast<QTextEdit*>(EditWidget()->Widget()) : nullptr;
}

TRichCharFormat TCustomRichEdit::DefaultFormat()
{
    // Describes the control's font as a character format, which the conversions take as their
    // default. Sizes are in half points: 12 points become 24.
    TRichCharFormat format;
    TFont* font = GetFont();
    format.FontName = font->GetName();
    format.Charset = font->GetCharset();
    format.HalfPoints = font->GetSize() * 2;
    format.Bold = font->GetStyle().Contains(fsBold);
    format.Italic = font->GetStyle().Contains(fsItalic);
    format.Underline = font->GetStyle().Contains(fsUnderline);
    return format;
}

TRichDocument TCustomRichEdit::GetDocument()
{
    HandleNeeded();
    return RichDocumentOf(*Editor()->document(), DefaultFormat());
}

void TCustomRichEdit::SetDocument(const TRichDocument& Document)
{
    HandleNeeded();
    FillDocument(*Editor()->document(), Document);
    // Loaded content counts as unmodified, also for the RTF that TRichEditStrings reads.
    SetModified(false);
}

void TCustomRichEdit::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // The inherited handling runs first, as it sets the Result that the flag is added to.
    inherited::Dispatch(Message.Message);
    // Inside a table the control asks for Tab itself, so dialog navigation does not take the key
    // away from the move between cells.
    if (Editor() && Editor()->textCursor().currentTable())
        Message.Result |= DLGC_WANTTAB;
}

void TCustomRichEdit::SelectionChange()
{
    if (OnSelectionChange)
        OnSelectionChange(this);
}

void TCustomRichEdit::Print(const String& Caption)
{
    const TPrintDestination& destination = CurrentPrintDestination();
    TPrinter printer(FindPrinterDevice(destination.PrinterName));
    const auto& papers = printer.Papers();
    const bool listed = std::any_of(papers.begin(), papers.end(),
                                    [&](const TPrinterPaper& paper) { return paper.Number == destination.Paper; });
    // A paper the chosen printer does not list is replaced by that printer's default.
    printer.SetLayout(listed ? destination.Paper : printer.DefaultPaper(), 0, 0, destination.Orientation);
    printer.Copies = destination.Copies;
    printer.OutputFile = destination.FileName;
    HandleNeeded();
    PrintDocument(*Editor()->document(), printer, Caption);
}

// ---------------------------------------------------------------------------
// Display lines

QTextEdit* TCustomRichEdit::LaidOutEditor()
{
    HandleNeeded();
    QTextEdit* edit = Editor();
    QTextDocument* document = edit->document();
    // Lines are counted as they wrap on the screen, so the layout gets the viewport's width.
    // Without wrapping a paragraph's width does not matter.
    if (edit->lineWrapMode() == QTextEdit::WidgetWidth)
        document->setTextWidth(edit->viewport()->width());
    document->documentLayout()->documentSize(); // lays out every block
    return edit;
}

Integer TCustomRichEdit::CaretPosition()
{
    HandleNeeded();
    return Editor()->textCursor().position();
}

Integer TCustomRichEdit::LineFromChar(Integer Index)
{
    QTextDocument* document = LaidOutEditor()->document();
    // Clamping lets callers pass any index: a negative one means the start, and INT_MAX the last
    // position.
    const Integer position = std::clamp(Index, 0, document->characterCount() - 1);
    Integer line = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        if (position < block.position() + block.length())
            return line + std::max(0, layout->lineForTextPosition(position - block.position()).lineNumber());
        // A block without laid-out lines still counts as one, here and in LineIndex, so that both
        // number the lines alike.
        line += std::max(1, layout->lineCount());
    }
    return std::max(0, line - 1);
}

// -1 for a line past the last.
Integer TCustomRichEdit::LineIndex(Integer Line)
{
    QTextDocument* document = LaidOutEditor()->document();
    Integer first = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        const Integer count = std::max(1, layout->lineCount());
        if (Line < first + count)
            return block.position() + (layout->lineCount() > 0 ? layout->lineAt(Line - first).textStart() : 0);
        first += count;
    }
    return -1;
}

void TCustomRichEdit::EMGetLineCount(TMessageView& Message)
{
    // INT_MAX is clamped to the last position, whose line number plus one is the count. Empty text
    // has 1 line.
    Message.Result = LineFromChar(INT_MAX) + 1;
}

// WParam -1: the caret's line.
void TCustomRichEdit::EMLineIndex(TMessageView& Message)
{
    const Integer line = Integer(Message.Message.WParam);
    Message.Result = LineIndex(line < 0 ? LineFromChar(CaretPosition()) : line);
}

void TCustomRichEdit::EMLineFromChar(TMessageView& Message)
{
    const Integer index = Integer(Message.Message.WParam);
    // A negative index asks for the line of the caret.
    Message.Result = LineFromChar(index < 0 ? CaretPosition() : index);
}

void TCustomRichEdit::EMExLineFromChar(TMessageView& Message)
{
    // Here the index comes in LParam, and a negative one is clamped to 0 rather than meaning the
    // caret.
    Message.Result = LineFromChar(Integer(Message.Message.LParam));
}

// ---------------------------------------------------------------------------
// TTextAttributes

QTextCharFormat TTextAttributes::Format() const
{
    // Creates the window if needed, as the formats live in the Qt editor.
    FRichEdit->HandleNeeded();
    QTextEdit* edit = FRichEdit->Editor();
    const QTextCursor cursor = edit->textCursor();
    // Without a selection this is the format the next typed character gets.
    if (!cursor.hasSelection())
        return edit->currentCharFormat();
    // The format of the selection's first character.
    QTextCursor first(edit->document());
    // charFormat describes the character before the cursor, so the cursor goes one past the start.
    // A mixed selection thus reports its first character.
    first.setPosition(cursor.selectionStart() + 1);
    return first.charFormat();
}

void TTextAttributes::Merge(const QTextCharFormat& Format)
{
    FRichEdit->HandleNeeded();
    // The control gets the message before the change is made, so its message handling can notice
    // it.
    FRichEdit->Perform(EM_SETCHARFORMAT, FType == atSelected ? SCF_SELECTION : SCF_DEFAULT, 0);
    // Merging changes only the properties set in Format, which is why the setters start from an
    // empty one. Without a selection it applies to text typed next.
    FRichEdit->Editor()->mergeCurrentCharFormat(Format);
}

String TTextAttributes::GetName() const
{
    // The default attributes are the control's font itself, so they are read from and written to
    // it, not the document.
    if (FType == atDefaultText)
        return FRichEdit->GetFont()->GetName();
    return RichCharFormat(Format(), FRichEdit->DefaultFormat()).FontName;
}

void TTextAttributes::SetName(const String& Value)
{
    if (FType == atDefaultText) {
        FRichEdit->GetFont()->SetName(Value);
        return;
    }
    QTextCharFormat format;
    SetFace(format, Value);
    Merge(format);
}

Integer TTextAttributes::GetSize() const
{
    if (FType == atDefaultText)
        return FRichEdit->GetFont()->GetSize();
    // Half points are cut to whole ones: a run of 10.5 points, 21 halves, reads as 10.
    return RichCharFormat(Format(), FRichEdit->DefaultFormat()).HalfPoints / 2;
}

void TTextAttributes::SetSize(Integer Value)
{
    if (FType == atDefaultText) {
        FRichEdit->GetFont()->SetSize(Value);
        return;
    }
    QTextCharFormat format;
    // Qt refuses point sizes of 0 or less, so the smallest is 1.
    format.setFontPointSize(std::clamp(Value, 1, 1638));
    Merge(format);
}

Integer TTextAttributes::GetHeight() const
{
    // A negative height is the character height without internal leading, as in Windows fonts. At
    // 96 pixels per inch 12 points give -16.
    return -Integer(std::lround(GetSize() * TFont::DefaultPixelsPerInch / 72.0));
}

void TTextAttributes::SetHeight(Integer Value)
{
    // The inverse of GetHeight: at 96 pixels per inch -16 gives 12 points.
    SetSize(Integer(std::lround(-Value * 72.0 / TFont::DefaultPixelsPerInch)));
}

TFontStyles TTextAttributes::GetStyle() const
{
    if (FType == atDefaultText)
        return FRichEdit->GetFont()->GetStyle();
    const TRichCharFormat run = RichCharFormat(Format(), FRichEdit->DefaultFormat());
    TFontStyles style;
    if (run.Bold)
        style.Include(fsBold);
    if (run.Italic)
        style.Include(fsItalic);
    if (run.Underline)
        style.Include(fsUnderline);
    return style;
}

void TTextAttributes::SetStyle(TFontStyles Value)
{
    if (FType == atDefaultText) {
        FRichEdit->GetFont()->SetStyle(Value);
        return;
    }
    QTextCharFormat format;
    // All three properties are written, also when off, so a style missing from Value is removed
    // from the selection.
    format.setFontWeight(Value.Contains(fsBold) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(Value.Contains(fsItalic));
    format.setFontUnderline(Value.Contains(fsUnderline));
    Merge(format);
}

TColor TTextAttributes::GetColor() const
{
    if (FType == atDefaultText)
        return FRichEdit->GetFont()->GetColor();
    const QTextCharFormat format = Format();
    // A run without a colour of its own shows the control's font colour.
    if (format.foreground().style() == Qt::NoBrush)
        return FRichEdit->GetFont()->GetColor();
    return TColor(RefOfColor(format.foreground().color()));
}

void TTextAttributes::SetColor(TColor Value)
{
    if (FType == atDefaultText) {
        FRichEdit->GetFont()->SetColor(Value);
        return;
    }
    QTextCharFormat format;
    format.setForeground(QtColorOf(Value));
    Merge(format);
}

TFontCharset TTextAttributes::GetCharset() const
{
    if (FType == atDefaultText)
        return FRichEdit->GetFont()->GetCharset();
    const QTextCharFormat format = Format();
    // The charset is a custom property on the run, as Qt's format has none. Runs that lack it take
    // the font's.
    return format.hasProperty(CharsetProperty) ? TFontCharset(format.property(CharsetProperty).toInt())
                                               : FRichEdit->GetFont()->GetCharset();
}

void TTextAttributes::SetCharset(TFontCharset Value)
{
    if (FType == atDefaultText) {
        FRichEdit->GetFont()->SetCharset(Value);
        return;
    }
    QTextCharFormat format;
    format.setProperty(CharsetProperty, Integer(Value));
    Merge(format);
}

TFontPitch TTextAttributes::GetPitch() const
{
    if (FType == atDefaultText)
        return FRichEdit->GetFont()->GetPitch();
    const QTextCharFormat format = Format();
    // The pitch is kept the same way as the charset, with the font's value for runs without one.
    return format.hasProperty(PitchProperty) ? TFontPitch(format.property(PitchProperty).toInt())
                                             : FRichEdit->GetFont()->GetPitch();
}

void TTextAttributes::SetPitch(TFontPitch Value)
{
    if (FType == atDefaultText) {
        FRichEdit->GetFont()->SetPitch(Value);
        return;
    }
    QTextCharFormat format;
    format.setProperty(PitchProperty, Integer(Value));
    Merge(format);
}

void TTextAttributes::Assign(TPersistent* Source)
{
    // Everything goes through the setters, so the same code fills the default font or the
    // selection, depending on FType of the target.
    if (auto* font = dynamic_cast<TFont*>(Source)) {
        SetName(font->GetName());
        SetSize(font->GetSize());
        SetStyle(font->GetStyle());
        SetColor(font->GetColor());
        SetCharset(font->GetCharset());
        SetPitch(font->GetPitch());
    } else if (auto* attributes = dynamic_cast<TTextAttributes*>(Source)) {
        SetName(attributes->GetName());
        SetSize(attributes->GetSize());
        SetStyle(attributes->GetStyle());
        SetColor(attributes->GetColor());
        SetCharset(attributes->GetCharset());
        SetPitch(attributes->GetPitch());
    } else {
        inherited::Assign(Source);
    }
}

void TTextAttributes::AssignTo(TPersistent* Dest) const
{
    auto* font = dynamic_cast<TFont*>(Dest);
    // Only a font can receive the attributes here; other targets go to the inherited method.
    if (!font) {
        inherited::AssignTo(Dest);
        return;
    }
    font->SetName(GetName());
    font->SetSize(GetSize());
    font->SetStyle(GetStyle());
    font->SetColor(GetColor());
    font->SetCharset(GetCharset());
    font->SetPitch(GetPitch());
}

// ---------------------------------------------------------------------------
// TParaAttributes

namespace {

// Every block the editor's selection touches.
std::vector<QTextBlock> SelectedBlocks(QTextEdit* edit)
{
    const QTextCursor cursor = edit->textCursor();
    QTextDocument* document = edit->document();
    std::vector<QTextBlock> blocks;
    // A selection that ends right at the start of a paragraph includes that paragraph. Without a
    // selection both ends are the caret, giving just its own block.
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    for (QTextBlock block = document->findBlock(cursor.selectionStart()); block.isValid(); block = block.next()) {
        blocks.push_back(block);
        if (block == last)
            break;
    }
    return blocks;
}

// Applies a change to each selected block's format, as one undo step.
// The control hears EM_SETPARAFORMAT first.
void ChangeBlocks(TCustomRichEdit* richEdit, const std::function<void(QTextBlockFormat&)>& change)
{
    richEdit->Perform(EM_SETPARAFORMAT, 0, 0);
    // Editor() is null before the window exists, so callers must have run HandleNeeded.
    QTextEdit* edit = richEdit->Editor();
    // A cursor of its own does the work, so the user's selection stays as it is.
    QTextCursor cursor(edit->document());
    cursor.beginEditBlock();
    for (const QTextBlock& block : SelectedBlocks(edit)) {
        // The current format is taken, changed and written back, which keeps the properties that
        // change does not touch.
        QTextBlockFormat format = block.blockFormat();
        change(format);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

} // namespace

TAlignment TParaAttributes::GetAlignment() const
{
    FRichEdit->HandleNeeded();
    // With several paragraphs selected, the one with the caret decides.
    switch (RichParaFormat(FRichEdit->Editor()->textCursor().block()).Alignment) {
    case raRight: return taRightJustify;
    case raCenter: return taCenter;
    default: return taLeftJustify;
    }
}

void TParaAttributes::SetAlignment(TAlignment Value)
{
    FRichEdit->HandleNeeded();
    const Qt::Alignment alignment = Value == taRightJustify ? Qt::AlignRight
                                    : Value == taCenter     ? Qt::AlignHCenter
                                                            : Qt::AlignLeft;
    // AlignAbsolute keeps left and right from being swapped in right-to-left paragraphs.
    ChangeBlocks(FRichEdit, [&](QTextBlockFormat& f) { f.setAlignment(alignment | Qt::AlignAbsolute); });
}

// Qt keeps the left margin of every line but the first, and the first
// line's offset from it.
Integer TParaAttributes::GetFirstIndent() const
{
    FRichEdit->HandleNeeded();
    const QTextBlockFormat f = FRichEdit->Editor()->textCursor().blockFormat();
    // A left margin of 48 pixels and a text indent of -24 put the first line at 24 pixels, which
    // is 18 points.
    return PointsOfPixels(f.leftMargin() + f.textIndent());
}

void TParaAttributes::SetFirstIndent(Integer Value)
{
    FRichEdit->HandleNeeded();
    ChangeBlocks(FRichEdit, [&](QTextBlockFormat& f) {
        // The text indent stays, so the other lines move along with the first. For 18 points and
        // an indent of -24 the margin becomes 24 + 24 = 48 pixels.
        f.setLeftMargin(PixelsOfPoints(Value) - f.textIndent());
    });
}

Integer TParaAttributes::GetLeftIndent() const
{
    FRichEdit->HandleNeeded();
    // The left indent is measured from the first line, hence the sign: a text indent of -24 pixels
    // reads as 18 points.
    return PointsOfPixels(-FRichEdit->Editor()->textCursor().blockFormat().textIndent());
}

void TParaAttributes::SetLeftIndent(Integer Value)
{
    FRichEdit->HandleNeeded();
    ChangeBlocks(FRichEdit, [&](QTextBlockFormat& f) {
        // Taken before the margin changes, so the first line stays in place. With it at 24 pixels,
        // a value of 36 points sets the margin to 72 and the indent to -48.
        const qreal first = f.leftMargin() + f.textIndent();
        f.setLeftMargin(first + PixelsOfPoints(Value));
        f.setTextIndent(-PixelsOfPoints(Value));
    });
}

Integer TParaAttributes::GetRightIndent() const
{
    FRichEdit->HandleNeeded();
    return PointsOfPixels(FRichEdit->Editor()->textCursor().blockFormat().rightMargin());
}

void TParaAttributes::SetRightIndent(Integer Value)
{
    FRichEdit->HandleNeeded();
    ChangeBlocks(FRichEdit, [&](QTextBlockFormat& f) { f.setRightMargin(PixelsOfPoints(Value)); });
}

TNumberingStyle TParaAttributes::GetNumbering() const
{
    FRichEdit->HandleNeeded();
    // Any list counts as bullets, whatever its marker.
    return FRichEdit->Editor()->textCursor().currentList() ? nsBullet : nsNone;
}

void TParaAttributes::SetNumbering(TNumberingStyle Value)
{
    FRichEdit->HandleNeeded();
    FRichEdit->Perform(EM_SETPARAFORMAT, 0, 0);
    QTextEdit* edit = FRichEdit->Editor();
    QTextCursor cursor = edit->textCursor();
    cursor.beginEditBlock();
    if (Value == nsBullet) {
        // The caret's block and the last selected one are tested; if both are in a list already,
        // nothing is created. back() relies on SelectedBlocks holding at least the caret's block.
        if (!cursor.currentList() || !SelectedBlocks(edit).back().textList())
            cursor.createList(BulletFormat());
    } else {
        for (const QTextBlock& block : SelectedBlocks(edit)) {
            QTextList* list = block.textList();
            if (!list)
                continue;
            list->remove(block);
            // Qt leaves the list's indent on the block.
            QTextBlockFormat format = block.blockFormat();
            format.setIndent(0);
            // This cursor is a different one, but edit blocks belong to the document, so the
            // change joins the same undo step.
            QTextCursor(block).setBlockFormat(format);
        }
    }
    cursor.endEditBlock();
}

void TParaAttributes::Assign(TPersistent* Source)
{
    auto* paragraph = dynamic_cast<TParaAttributes*>(Source);
    if (!paragraph) {
        inherited::Assign(Source);
        return;
    }
    SetAlignment(paragraph->GetAlignment());
    // SetFirstIndent keeps the offset of the other lines and SetLeftIndent keeps the first line,
    // so the second call does not undo the first.
    SetFirstIndent(paragraph->GetFirstIndent());
    SetLeftIndent(paragraph->GetLeftIndent());
    SetRightIndent(paragraph->GetRightIndent());
    SetNumbering(paragraph->GetNumbering());
}
