// The rich-text model mapped to and from Qt's text document.
#include "RichDocument_p.h"
#include "Graphics.h"
#include "ImageDecoding_p.h"
#include "WinGdiObjects_p.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

// Lets a QVariant hold the source, so that it can travel as a dynamic property of the
// QTextDocument.
Q_DECLARE_METATYPE(TRichSource)

namespace {

// The object type of a kept group and the property holding its RTF.
constexpr int KeptObjectType = QTextFormat::UserObject + 1;
// The user property numbers must differ from one another, and from CharsetProperty and
// FaceNameProperty, which sit on the same character formats.
constexpr int KeptProperty = QTextFormat::UserProperty + 4;
// A table's row definitions, one QByteArray for each row.
constexpr int RowDefinitionsProperty = QTextFormat::UserProperty + 5;
// What Qt's formats do not hold passes through them as the RTF it was: a
// run's and a paragraph's kept words, a paragraph's numbering and number
// text.
constexpr int CharWordsProperty = QTextFormat::UserProperty + 6;
constexpr int ParagraphWordsProperty = QTextFormat::UserProperty + 7;
constexpr int NumberTextProperty = QTextFormat::UserProperty + 8;
constexpr int NumberingProperty = QTextFormat::UserProperty + 9;
// The empty block Qt keeps before a table that begins a cell or the
// document: not one of the document's paragraphs.
constexpr int TableLeadProperty = QTextFormat::UserProperty + 10;
// The document's TRichSource.
constexpr char SourceName[] = "richSource";

// Twips and pixels: a pixel is 15 twips.
qreal PixelsOfTwips(Integer twips) { return twips / 15.0; }
// Rounding makes the way back exact: 100 twips are 6.67 pixels, and times 15 that is 100 again.
Integer TwipsOfPixels(qreal pixels) { return Integer(std::lround(pixels * 15)); }

// Red is the lowest byte: 0xFF8000 is red 0, green 128, blue 255.
QColor ColorOfRef(Integer color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// RichCharFormat reads back what is set here, so an attribute added to one needs its counterpart
// in the other.
QTextCharFormat QtCharFormat(const TRichCharFormat& run)
{
    QTextCharFormat format;
    SetFace(format, run.FontName);
    format.setProperty(CharsetProperty, run.Charset);
    format.setFontPointSize(run.HalfPoints / 2.0);
    format.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.Italic);
    format.setFontUnderline(run.Underline);
    format.setFontStrikeOut(run.StrikeOut);
    // Indexed by the model's value, so the order has to follow the enumeration: normal,
    // superscript, subscript.
    static const QTextCharFormat::VerticalAlignment alignments[] = {
        QTextCharFormat::AlignNormal, QTextCharFormat::AlignSuperScript, QTextCharFormat::AlignSubScript};
    format.setVerticalAlignment(alignments[run.VerticalAlignment]);
    // An automatic colour sets no brush; reading back then finds none and keeps the default
    // colour.
    if (run.Color != RichAutoColor)
        format.setForeground(ColorOfRef(run.Color));
    if (run.Highlight != RichAutoColor)
        format.setBackground(ColorOfRef(run.Highlight));
    if (!run.KeptWords.isEmpty())
        format.setProperty(CharWordsProperty, run.KeptWords);
    return format;
}

QTextBlockFormat QtBlockFormat(const TRichParaFormat& paragraph)
{
    QTextBlockFormat format;
    // Indexed by the paragraph's Alignment, so the order must match that enumeration.
    static const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    // Absolute keeps left and right as they are in right-to-left text, where Qt would otherwise
    // swap them.
    format.setAlignment(alignments[paragraph.Alignment] | Qt::AlignAbsolute);
    format.setLeftMargin(PixelsOfTwips(paragraph.LeftIndent));
    format.setTextIndent(PixelsOfTwips(paragraph.FirstIndent));
    format.setRightMargin(PixelsOfTwips(paragraph.RightIndent));
    format.setTopMargin(PixelsOfTwips(paragraph.SpaceBefore));
    format.setBottomMargin(PixelsOfTwips(paragraph.SpaceAfter));
    // A multiple counts 240 for a single line, so 360 is 150 percent. Otherwise the sign decides:
    // -300 is exactly 20 pixels, 300 at least 20 pixels, and 0 leaves the line its natural height.
    const Integer spacing = paragraph.LineSpacing;
    if (paragraph.LineMultiple && spacing > 0)
        format.setLineHeight(spacing * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
    else if (spacing != 0)
        format.setLineHeight(PixelsOfTwips(std::abs(spacing)),
                             spacing < 0 ? QTextBlockFormat::FixedHeight : QTextBlockFormat::MinimumHeight);
    if (!paragraph.KeptWords.isEmpty())
        format.setProperty(ParagraphWordsProperty, paragraph.KeptWords);
    if (!paragraph.Numbering.isEmpty())
        format.setProperty(NumberingProperty, paragraph.Numbering);
    if (!paragraph.NumberText.isEmpty())
        format.setProperty(NumberTextProperty, paragraph.NumberText);
    return format;
}

TRichSource SourceOf(const QTextDocument& document)
{
    // Without the property this is an empty TRichSource.
    return document.property(SourceName).value<TRichSource>();
}

// ---------------------------------------------------------------------------
// Kept groups as objects

// What a kept group shows: its picture, a box of the picture's size when
// the picture cannot be read, or its text (a field's result).
struct TKeptView {
    // In pixels. With a null Image and an empty Text, a size that is not empty draws as a box.
    QSizeF Size;
    QImage Image;
    String Text;
};

// A PNG, JPEG or BMP picture as its signature says, whatever the text
// calls it; null for any other data.
QImage RasterImage(const QByteArray& data)
{
    try {
        return DecodeImage(data);
    } catch (const EInvalidGraphic&) {
        return QImage();
    }
}

// A device-independent bitmap as a BMP file: the file header before it.
QImage DibImage(const QByteArray& dib)
{
    // The header fields read below lie within the first 40 bytes, so shorter data is refused
    // first.
    if (dib.size() < 40)
        return QImage();
    const auto* bytes = reinterpret_cast<const uchar*>(dib.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(bytes);
    const quint16 bitCount = qFromLittleEndian<quint16>(bytes + 14);
    const quint32 compression = qFromLittleEndian<quint32>(bytes + 16);
    const quint32 used = qFromLittleEndian<quint32>(bytes + 32);
    // Zero colours used means a full palette up to 8 bits a pixel, such as 256 entries at 8 bits,
    // and no palette above that.
    const quint32 colors = used ? used : bitCount <= 8 ? 1u << bitCount : 0;
    // A 40-byte header with bit-field compression is followed by three 4-byte colour masks; a
    // longer header is not given this extra room.
    const quint32 masks = headerSize == 40 && compression == 3 ? 12 : 0;
    // Where the pixels start in the file: 14 + 40 = 54 for plain 24-bit data, 14 + 40 + 256 * 4 =
    // 1078 with a full 8-bit palette. The sum is 64-bit because header size and colour count come
    // from the data and could overflow 32 bits.
    const quint64 offset = 14 + quint64(headerSize) + masks + quint64(colors) * 4;
    QByteArray file("BM");
    uchar field[4];
    qToLittleEndian<quint32>(quint32(14 + dib.size()), field);
    // The file size, then the four reserved bytes of the BMP file header, which are zero.
    file.append(reinterpret_cast<const char*>(field), 4).append(4, '\0');
    qToLittleEndian<quint32>(quint32(std::min<quint64>(offset, UINT32_MAX)), field);
    file.append(reinterpret_cast<const char*>(field), 4).append(dib);
    return RasterImage(file);
}

// An EMF or WMF drawn once, at the size it shows at (its frame's when the
// text gives none); null for a metafile that cannot be read.
QImage MetafileImage(const QByteArray& data, QSizeF size)
{
    TMetafile metafile;
    try {
        metafile.LoadFromBytes(data);
    } catch (const EInvalidGraphic&) {
        return QImage();
    }
    if (size.isEmpty())
        size = QSizeF(metafile.GetWidth(), metafile.GetHeight());
    // Limits the memory a large stated size can take. The sides are limited separately, so 8000 by
    // 1000 becomes 4096 by 1000; drawing into the object's rectangle stretches it back.
    const QSize pixels = size.toSize().boundedTo(QSize(4096, 4096));
    // A size that rounds to zero pixels has nothing to draw on.
    if (pixels.isEmpty())
        return QImage();
    TBitmap bitmap;
    bitmap.SetSize(pixels.width(), pixels.height());
    bitmap.GetCanvas()->StretchDraw(Rect(0, 0, pixels.width(), pixels.height()), &metafile);
    return bitmap.Image();
}

// The picture's image; Size is the size the text gives it (empty if none).
QImage PictureImage(const TRichPicture& picture, QSizeF size)
{
    // Just the metafiles need the size, because they are drawn here; raster pictures keep their
    // own pixels and are scaled when painted.
    switch (picture.Format) {
    case rpPng:
    case rpJpeg: return RasterImage(picture.Data);
    case rpDib: return DibImage(picture.Data);
    case rpEmf:
    case rpWmf: return MetafileImage(picture.Data, size);
    default: return QImage();
    }
}

TKeptView ViewOf(const QByteArray& kept, const QTextDocument& document, const QTextCharFormat& format)
{
    TKeptView view;
    // A group is tried as a picture first; its text counts when it holds none.
    const TRichPicture picture = ReadRtfPicture(kept);
    if (picture.Format != rpNone) {
        view.Size = QSizeF(PixelsOfTwips(picture.WidthTwips), PixelsOfTwips(picture.HeightTwips));
        view.Image = PictureImage(picture, view.Size);
        // Without a stated size the picture shows at its own, and one that cannot be read gets a
        // box of 32 by 32.
        if (view.Size.isEmpty())
            view.Size = view.Image.isNull() ? QSizeF(32, 32) : view.Image.deviceIndependentSize();
        return view;
    }
    view.Text = KeptRtfText(kept, SourceOf(document));
    // A group with neither picture nor text keeps an empty size and so takes no room and draws
    // nothing.
    if (!view.Text.isEmpty()) {
        const QFontMetricsF metrics(format.font());
        view.Size = QSizeF(metrics.horizontalAdvance(view.Text), metrics.height());
    }
    return view;
}

// Draws the kept groups of one document; what each shows is worked out once.
class TKeptObjects : public QObject, public QTextObjectInterface {
public:
    using QObject::QObject;
    // Layout and drawing go through the same View, so the room reserved fits what is drawn.
    QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override
    {
        return View(*document, format.toCharFormat()).Size;
    }
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                    const QTextFormat& format) override
    {
        const TKeptView& view = View(*document, format.toCharFormat());
        if (!view.Image.isNull()) {
            painter->drawImage(rect, view.Image);
        } else if (!view.Text.isEmpty()) {
            painter->setFont(format.toCharFormat().font());
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, view.Text);
        } else if (!rect.isEmpty()) {
            painter->setPen(QPen(Qt::gray, 0));
            painter->setBrush(Qt::NoBrush);
            // The outline is drawn one pixel beyond the rectangle at the right and bottom, so it
            // is drawn in by that much.
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        }
    }
    // Qt finds the interface through the meta-object cast.
    void* qt_metacast(const char* name) override
    {
        // The class has no Q_OBJECT macro, so the cast is answered by hand. Without this,
        // registerHandler would find no interface and the objects would not be drawn.
        if (name && qstrcmp(name, qobject_interface_iid<QTextObjectInterface*>()) == 0)
            return static_cast<QTextObjectInterface*>(this);
        return QObject::qt_metacast(name);
    }

private:
    // Equal groups share one view, as the key is the group's bytes. The reference points into the
    // hash and holds just until the next insertion.
    const TKeptView& View(const QTextDocument& document, const QTextCharFormat& format)
    {
        const QByteArray kept = format.property(KeptProperty).toByteArray();
        auto found = FViews.find(kept);
        if (found == FViews.end())
            found = FViews.insert(kept, ViewOf(kept, document, format));
        return *found;
    }

    QHash<QByteArray, TKeptView> FViews;
};

QTextCharFormat KeptFormat(const TRichRun& run)
{
    // Starts from the run's ordinary format, so that the font and the kept words survive on the
    // object too. The object type makes Qt ask TKeptObjects for the size and drawing of the
    // character.
    QTextCharFormat format = QtCharFormat(run.Format);
    format.setObjectType(KeptObjectType);
    format.setProperty(KeptProperty, run.Kept);
    return format;
}

// ---------------------------------------------------------------------------
// Tables: the rows' definitions laid on one grid of columns

// A definition's cell on the grid; a covered cell is merged into another.
struct TGridCell {
    TRichCellDefinition Definition;
    int Column = 0;
    int ColumnSpan = 1;
    int RowSpan = 1;
    bool Covered = false;
};

// Rows and their cells keep the order of the definitions, covered cells included, so an index here
// also fits the model's rows and cells.
struct TTableGrid {
    std::vector<Integer> Edges; // twips, one more than the columns
    std::vector<std::vector<TGridCell>> Rows;
};

// Each row's cells, as many as its definition names or as it holds, their
// edges within what a page can hold.
std::vector<TRichCellDefinition> RowCells(const QByteArray& definition, size_t count)
{
    // 316800 twips, which is 220 inches.
    constexpr Integer MaxEdgeTwips = 20 * 1440 * 11;
    std::vector<TRichCellDefinition> cells = ReadRowDefinition(definition);
    // A row may hold more cells than its definition names; each extra one is an inch wide, so
    // after a right edge at 4320 the next cell runs from 4320 to 5760.
    for (size_t i = cells.size(); i < count; ++i) {
        const Integer left = cells.empty() ? 0 : cells.back().Right;
        // The limit is applied before adding, so a huge edge cannot overflow.
        cells.push_back(TRichCellDefinition{.Left = left, .Right = std::min(left, MaxEdgeTwips) + 1440});
    }
    for (TRichCellDefinition& cell : cells) {
        // The right edge is at least one twip past the left, which gives each cell at least one
        // grid column. The upper limit is one higher for the right edge so that the clamp's bounds
        // stay in order.
        cell.Left = std::clamp(cell.Left, -MaxEdgeTwips, MaxEdgeTwips);
        cell.Right = std::clamp(cell.Right, cell.Left + 1, MaxEdgeTwips + 1);
    }
    return cells;
}

TTableGrid GridOf(const std::vector<QByteArray>& definitions, const std::vector<size_t>& counts)
{
    TTableGrid grid;
    std::vector<std::vector<TRichCellDefinition>> rows;
    std::set<Integer> edges;
    for (size_t r = 0; r < definitions.size(); ++r) {
        rows.push_back(RowCells(definitions[r], counts[r]));
        for (const TRichCellDefinition& cell : rows.back())
            edges.insert({cell.Left, cell.Right});
    }
    grid.Edges.assign(edges.begin(), edges.end());
    // Each edge asked for is in the set, so the lower bound finds that very edge and not a
    // neighbour.
    const auto column = [&](Integer edge) {
        return int(std::lower_bound(grid.Edges.begin(), grid.Edges.end(), edge) - grid.Edges.begin());
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<TGridCell>& cells = grid.Rows.emplace_back();
        for (const TRichCellDefinition& definition : rows[r]) {
            TGridCell cell{definition, column(definition.Left), column(definition.Right) - column(definition.Left)};
            TGridCell* owner = nullptr;
            if (definition.MergedLeft && !cells.empty()) {
                // The nearest cell to the left that is not merged itself;
                // with every cell to the left merged up, none.
                const auto left = std::find_if(cells.rbegin(), cells.rend(),
                                               [](const TGridCell& candidate) { return !candidate.Covered; });
                if (left != cells.rend()) {
                    owner = &*left;
                    // The owner grows to this cell's right edge, taking in any gap between them.
                    owner->ColumnSpan = column(definition.Right) - owner->Column;
                }
            } else if (definition.MergedUp) {
                // Looks upwards for a cell in the same column whose span ends just above this row.
                // In a merge of three rows, row 2 passes over the covered cell of row 1 and finds
                // row 0, where 0 + 2 equals 2, and its span becomes 3. In the first row there is
                // nothing above, so the cell stands by itself.
                for (size_t above = r; above-- > 0 && !owner;)
                    for (TGridCell& candidate : grid.Rows[above])
                        if (!candidate.Covered && candidate.Column == cell.Column &&
                            int(above) + candidate.RowSpan == int(r)) {
                            owner = &candidate;
                            ++owner->RowSpan;
                            // Leaves the loop over cells; the test of owner in the outer loop ends
                            // the search.
                            break;
                        }
            }
            // Read before push_back, which may move the cells and leave owner dangling.
            cell.Covered = owner != nullptr;
            cells.push_back(cell);
        }
    }
    return grid;
}

QTextTableCellFormat CellFormat(const TRichCellDefinition& definition)
{
    QTextTableCellFormat format;
    // A thin border still shows: 10 twips would be 0.67 pixels and become 1. Zero stays without a
    // border. The four widths are stored as left, top, right, bottom.
    const auto border = [](Integer twips) { return twips > 0 ? std::max(1.0, PixelsOfTwips(twips)) : 0.0; };
    format.setLeftBorder(border(definition.Borders[0]));
    format.setTopBorder(border(definition.Borders[1]));
    format.setRightBorder(border(definition.Borders[2]));
    format.setBottomBorder(border(definition.Borders[3]));
    format.setBorderBrush(QBrush(Qt::black));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    return format;
}

// Declared ahead because a table's cells hold blocks, which may be tables again.
void FillBlocks(QTextCursor& cursor, const std::vector<TRichParagraph>& blocks, const TRichSource& source);

void InsertTable(QTextCursor& cursor, const TRichParagraph& table, const TRichSource& source)
{
    std::vector<QByteArray> definitions;
    std::vector<size_t> counts;
    QVariantList kept;
    for (const TRichRow& row : table.Rows) {
        definitions.push_back(row.Definition);
        counts.push_back(row.Cells.size());
        kept << row.Definition;
    }
    const TTableGrid grid = GridOf(definitions, counts);
    QTextTableFormat tableFormat;
    tableFormat.setBorderCollapse(true);
    tableFormat.setBorder(0);
    tableFormat.setCellSpacing(0);
    tableFormat.setCellPadding(3);
    tableFormat.setAlignment(Qt::AlignLeft);
    QList<QTextLength> widths;
    // One column lies between two neighbouring grid lines, so there is one width fewer than edges.
    for (size_t i = 1; i < grid.Edges.size(); ++i)
        widths << QTextLength(QTextLength::FixedLength, PixelsOfTwips(grid.Edges[i] - grid.Edges[i - 1]));
    tableFormat.setColumnWidthConstraints(widths);
    // TableOf reads the definitions back from here, so row properties that Qt has no format for
    // are not lost.
    tableFormat.setProperty(RowDefinitionsProperty, kept);
    QTextTable* qtTable = cursor.insertTable(int(table.Rows.size()), int(widths.size()), tableFormat);
    for (size_t r = 0; r < grid.Rows.size(); ++r)
        for (size_t c = 0; c < grid.Rows[r].size(); ++c) {
            const TGridCell& cell = grid.Rows[r][c];
            // Its place belongs to the owner, which has been or will be merged over it.
            if (cell.Covered)
                continue;
            // Merged before the cell is fetched, so that the format read below already holds the
            // spans.
            qtTable->mergeCells(int(r), cell.Column, cell.RowSpan, cell.ColumnSpan);
            QTextTableCell qtCell = qtTable->cellAt(int(r), cell.Column);
            // The cell's format holds its spans: the borders are merged in.
            QTextCharFormat format = qtCell.format();
            format.merge(CellFormat(cell.Definition));
            qtCell.setFormat(format);
            QTextCursor inCell = qtCell.firstCursorPosition();
            FillBlocks(inCell, table.Rows[r].Cells[c].Paragraphs, source);
        }
    // Steps from the last cell into the block Qt keeps after a table, which is empty and ready for
    // the next paragraph.
    cursor = qtTable->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

// A list of the style and level the numbering names.
QTextListFormat ListFormat(const QByteArray& numbering, const TRichSource& source)
{
    // Indexed by the list's Style, so the order has to follow that enumeration.
    static const QTextListFormat::Style styles[] = {
        QTextListFormat::ListDisc,     QTextListFormat::ListDecimal,    QTextListFormat::ListLowerAlpha,
        QTextListFormat::ListUpperAlpha, QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperRoman,
    };
    const TRichList list = RichListOf(numbering, source);
    QTextListFormat format;
    format.setStyle(styles[list.Style]);
    // Levels count from 0 and Qt's indents from 1.
    format.setIndent(list.Level + 1);
    return format;
}

// The first paragraph takes the cursor's block, each other one a new block.
// Paragraphs of one numbering in a stretch of list paragraphs are one list.
void FillBlocks(QTextCursor& cursor, const std::vector<TRichParagraph>& blocks, const TRichSource& source)
{
    // True while the cursor stands in an empty block that no paragraph has taken yet: at the start
    // and after a table.
    bool fresh = true;
    // The lists open in the current stretch, by numbering.
    std::map<QByteArray, QTextList*> lists;
    for (const TRichParagraph& paragraph : blocks) {
        if (paragraph.IsTable()) {
            if (fresh) {
                // A table inserted at an unused block leaves that block empty before it. The mark
                // lets BlocksOf leave it out when the table begins its frame.
                QTextBlockFormat lead;
                lead.setProperty(TableLeadProperty, true);
                cursor.setBlockFormat(lead);
            }
            InsertTable(cursor, paragraph, source);
            fresh = true;
            // A list does not run on across a table; the same numbering after it starts a new one.
            lists.clear();
            continue;
        }
        // Given to the block itself as well, so that the paragraph's first font also applies where
        // the block has no text of its own.
        const QTextCharFormat first = paragraph.Runs.empty() ? QTextCharFormat() : QtCharFormat(paragraph.Runs[0].Format);
        if (fresh) {
            cursor.setBlockFormat(QtBlockFormat(paragraph.Format));
            cursor.mergeBlockCharFormat(first);
        } else {
            cursor.insertBlock(QtBlockFormat(paragraph.Format), first);
        }
        fresh = false;
        const QByteArray& numbering = paragraph.Format.Numbering;
        // A plain paragraph ends the stretch: two paragraphs of one numbering, a plain one and a
        // third of that numbering make two lists.
        if (!paragraph.Format.InList())
            lists.clear();
        else if (const auto found = lists.find(numbering); found != lists.end())
            found->second->add(cursor.block());
        else
            lists[numbering] = cursor.createList(ListFormat(numbering, source));
        for (const TRichRun& run : paragraph.Runs) {
            // A kept group goes in as one object character, with its RTF in the format; the run's
            // own text is not inserted.
            if (run.Kept.isEmpty())
                cursor.insertText(run.Text, QtCharFormat(run.Format));
            else
                cursor.insertText(QString(QChar(RichObjectChar)), KeptFormat(run));
        }
    }
}

// ---------------------------------------------------------------------------
// Back to the model

TRichParagraph ParagraphOf(const QTextBlock& block, const TRichCharFormat& defaults)
{
    // A fragment is a stretch of one character format and becomes one run, except for kept
    // objects. An empty block gives a paragraph without runs.
    TRichParagraph paragraph;
    paragraph.Format = RichParaFormat(block);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        const TRichCharFormat run = RichCharFormat(format, defaults);
        if (format.objectType() != KeptObjectType) {
            paragraph.Runs.push_back({fragment.text(), run, {}});
            continue;
        }
        // Equal objects side by side share a fragment.
        for (qsizetype i = 0; i < fragment.text().size(); ++i)
            paragraph.Runs.push_back({String(QChar(RichObjectChar)), run, format.property(KeptProperty).toByteArray()});
    }
    return paragraph;
}

// Declared ahead because tables and the blocks in their cells are read by calling each other.
std::vector<TRichParagraph> BlocksOf(QTextFrame::iterator it, const TRichCharFormat& defaults);

// Each row as its definition names its cells; a cell merged into another is
// written empty, as the definition expects it.
TRichParagraph TableOf(QTextTable& table, const TRichCharFormat& defaults)
{
    // Rows are matched to the definitions by index.
    const QVariantList kept = table.format().property(RowDefinitionsProperty).toList();
    std::vector<QByteArray> definitions;
    std::vector<size_t> counts;
    for (int r = 0; r < table.rows(); ++r) {
        std::vector<Integer> edges;
        // Serves a row without a stored definition, such as one added in the editor: three columns
        // get right edges at 1440, 2880 and 4320 twips.
        for (int c = 0; c < table.columns(); ++c)
            edges.push_back((c + 1) * 1440);
        definitions.push_back(r < kept.size() ? kept[r].toByteArray() : RowDefinitionOf(edges));
        // A stored definition names its cells itself, so no extra ones are asked for.
        counts.push_back(r < kept.size() ? 0 : edges.size());
    }
    // The same calculation that laid out the table, so the columns found here are the ones its
    // cells were put in.
    const TTableGrid grid = GridOf(definitions, counts);
    TRichParagraph rich;
    for (size_t r = 0; r < grid.Rows.size(); ++r) {
        TRichRow& row = rich.Rows.emplace_back(TRichRow{definitions[r], {}});
        for (const TGridCell& cell : grid.Rows[r]) {
            TRichCell& richCell = row.Cells.emplace_back();
            const QTextTableCell qtCell = table.cellAt(int(r), cell.Column);
            // For a merged place, cellAt returns the cell that covers it. Comparing row and column
            // detects this; otherwise the covering cell's text would be written again in each
            // place it covers.
            if (cell.Covered || !qtCell.isValid() || qtCell.row() != int(r) || qtCell.column() != cell.Column)
                continue;
            richCell.Paragraphs = BlocksOf(qtCell.begin(), defaults);
            // A cell that is written out holds at least one paragraph, even without text.
            if (richCell.Paragraphs.empty())
                richCell.Paragraphs.emplace_back();
        }
    }
    return rich;
}

// The empty block Qt keeps before a table that begins a frame.
bool IsTableLead(QTextFrame::iterator it)
{
    const QTextBlock block = it.currentBlock();
    // A block's length counts its separator, so 1 means empty. Once text has been typed into the
    // block it is an ordinary paragraph and must be kept.
    if (!block.isValid() || !block.blockFormat().hasProperty(TableLeadProperty) || block.length() > 1)
        return false;
    // The iterator is a copy, so the caller's position does not move.
    ++it;
    return !it.atEnd() && qobject_cast<QTextTable*>(it.currentFrame());
}

// Blocks and tables, tables within cells too.
std::vector<TRichParagraph> BlocksOf(QTextFrame::iterator it, const TRichCharFormat& defaults)
{
    std::vector<TRichParagraph> blocks;
    for (; !it.atEnd(); ++it) {
        // At each step the iterator stands on either a child frame or a block; a frame that is not
        // a table has no current block and is passed over.
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            blocks.push_back(TableOf(*table, defaults));
        else if (it.currentBlock().isValid() && !(blocks.empty() && IsTableLead(it)))
            blocks.push_back(ParagraphOf(it.currentBlock(), defaults));
    }
    return blocks;
}

} // namespace

void SetFace(QTextCharFormat& format, const String& name)
{
    // The mapped families are for drawing, while the property keeps the name as given.
    // RichCharFormat prefers the property, so a substituted font is not written back in its place.
    format.setFontFamilies(MappedFontFamilies(name));
    format.setProperty(FaceNameProperty, name);
}

// The reverse of ColorOfRef: red 0, green 128, blue 255 gives 0xFF8000.
Integer RefOfColor(const QColor& color) { return color.red() | color.green() << 8 | color.blue() << 16; }

TRichCharFormat RichCharFormat(const QTextCharFormat& format, const TRichCharFormat& defaults)
{
    // Starts from the defaults and replaces what the format sets, so an attribute the format
    // leaves open keeps its default instead of Qt's.
    TRichCharFormat run = defaults;
    if (format.hasProperty(FaceNameProperty))
        run.FontName = format.property(FaceNameProperty).toString();
    else if (!format.fontFamilies().toStringList().isEmpty())
        run.FontName = format.fontFamilies().toStringList().first();
    if (format.hasProperty(CharsetProperty))
        run.Charset = format.property(CharsetProperty).toInt();
    // Qt gives 0 when no point size is set. 10.5 points become 21 half-points.
    if (format.fontPointSize() > 0)
        run.HalfPoints = Integer(std::lround(format.fontPointSize() * 2));
    // Any weight from bold upwards counts as bold, since the model knows just the two.
    if (format.hasProperty(QTextFormat::FontWeight))
        run.Bold = format.fontWeight() >= QFont::Bold;
    if (format.hasProperty(QTextFormat::FontItalic))
        run.Italic = format.fontItalic();
    // Underlining may be stored under either property, so both are checked.
    if (format.hasProperty(QTextFormat::TextUnderlineStyle) || format.hasProperty(QTextFormat::FontUnderline))
        run.Underline = format.fontUnderline();
    if (format.hasProperty(QTextFormat::FontStrikeOut))
        run.StrikeOut = format.fontStrikeOut();
    if (format.hasProperty(QTextFormat::TextVerticalAlignment))
        run.VerticalAlignment = format.verticalAlignment() == QTextCharFormat::AlignSuperScript ? rvSuperscript
                                : format.verticalAlignment() == QTextCharFormat::AlignSubScript ? rvSubscript
                                                                                               : rvNormal;
    // No brush means that no colour was set, which is how QtCharFormat leaves an automatic one.
    if (format.foreground().style() != Qt::NoBrush)
        run.Color = RefOfColor(format.foreground().color());
    if (format.background().style() != Qt::NoBrush)
        run.Highlight = RefOfColor(format.background().color());
    if (format.hasProperty(CharWordsProperty))
        run.KeptWords = format.property(CharWordsProperty).toByteArray();
    return run;
}

TRichParaFormat RichParaFormat(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    TRichParaFormat paragraph;
    // The mask removes the absolute flag and any vertical part, leaving one horizontal direction
    // to test.
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    paragraph.Alignment = alignment & Qt::AlignRight     ? raRight
                          : alignment & Qt::AlignHCenter ? raCenter
                          : alignment & Qt::AlignJustify ? raJustify
                                                         : raLeft;
    paragraph.LeftIndent = TwipsOfPixels(format.leftMargin());
    paragraph.FirstIndent = TwipsOfPixels(format.textIndent());
    paragraph.RightIndent = TwipsOfPixels(format.rightMargin());
    paragraph.SpaceBefore = TwipsOfPixels(format.topMargin());
    paragraph.SpaceAfter = TwipsOfPixels(format.bottomMargin());
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // 150 percent goes back to 360. The cases below restore the sign that QtBlockFormat
        // decoded: a fixed height of 20 pixels is -300, a minimum of 20 pixels is 300.
        paragraph.LineSpacing = Integer(std::lround(format.lineHeight() * 240 / 100));
        paragraph.LineMultiple = true;
        break;
    case QTextBlockFormat::FixedHeight: paragraph.LineSpacing = -TwipsOfPixels(format.lineHeight()); break;
    case QTextBlockFormat::MinimumHeight: paragraph.LineSpacing = TwipsOfPixels(format.lineHeight()); break;
    default: break;
    }
    paragraph.KeptWords = format.property(ParagraphWordsProperty).toByteArray();
    // A list the editor made has the bullets the writer writes for it; a
    // list the editor ended is no more.
    paragraph.Numbering = format.property(NumberingProperty).toByteArray();
    paragraph.NumberText = format.property(NumberTextProperty).toByteArray();
    const bool listed = block.textList() != nullptr;
    // While Qt's list and the stored numbering agree, the numbering and its text stay as they were
    // read.
    if (listed != paragraph.InList()) {
        paragraph.Numbering = listed ? RichBulletNumbering : QByteArray();
        paragraph.NumberText = listed ? RichBulletText : QByteArray();
    }
    return paragraph;
}

// Matches what ListFormat gives for a disc list at level 0.
QTextListFormat BulletFormat()
{
    QTextListFormat format;
    format.setStyle(QTextListFormat::ListDisc);
    format.setIndent(1);
    return format;
}

void ShowKeptObjects(QTextDocument& document)
{
    // The document is the handler's parent and deletes it. The registration is held by the current
    // layout, so a document given another layout needs this call again.
    document.documentLayout()->registerHandler(KeptObjectType, new TKeptObjects(&document));
}

std::unique_ptr<QTextDocument> CloneRichDocument(const QTextDocument& document)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    // clone() copies the contents and formats but neither dynamic properties nor handlers, so the
    // source and the kept objects' handler are set on the copy again.
    copy->setProperty(SourceName, document.property(SourceName));
    ShowKeptObjects(*copy);
    KeepDocumentImages(*copy);
    return copy;
}

void FillDocument(QTextDocument& document, const TRichDocument& rich)
{
    document.clear();
    // Set before the blocks go in, because ViewOf reads the source to find a kept group's text and
    // its result is cached.
    document.setProperty(SourceName, QVariant::fromValue(rich.Source));
    QTextCursor cursor(&document);
    // Groups the insertions into one change, so the layout is not updated for each of them.
    cursor.beginEditBlock();
    FillBlocks(cursor, rich.Paragraphs, rich.Source);
    cursor.endEditBlock();
}

TRichDocument RichDocumentOf(const QTextDocument& document, const TRichCharFormat& defaults)
{
    TRichDocument rich;
    // The root frame's blocks are the document's top level; what lies inside tables is reached
    // through TableOf.
    rich.Paragraphs = BlocksOf(document.rootFrame()->begin(), defaults);
    rich.Source = SourceOf(document);
    rich.Normalize();
    return rich;
}

void ForgetRichSource(QTextDocument& document)
{
    // An invalid variant removes the dynamic property, after which SourceOf returns an empty
    // source.
    document.setProperty(SourceName, QVariant());
}

bool MoveToCell(QTextCursor& cursor, bool next)
{
    // With nested tables this is the innermost one around the cursor.
    QTextTable* table = cursor.currentTable();
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(cursor);
    int row = cell.row();
    // Forward skips the columns the cell spans: in a table of three, a cell at column 1 spanning 2
    // leads to 3, which wraps to column 0 of the next row. Backward from column 0 gives -1, which
    // wraps to the last column of the row above.
    int column = next ? cell.column() + cell.columnSpan() : cell.column() - 1;
    if (column >= table->columns()) {
        ++row;
        column = 0;
    } else if (column < 0) {
        --row;
        column = table->columns() - 1;
    }
    // Past either end of the table the cursor stays where it is. The result is true all the same,
    // as it tells that the cursor is in a table, not that it moved.
    if (row >= 0 && row < table->rows())
        cursor = table->cellAt(row, column).firstCursorPosition();
    return true;
}
