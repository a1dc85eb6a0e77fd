// The RTF writer of the export engine. Its document is RTF 1 in code page
// 936 and every text in it is escaped the RTF way (\, { and } escaped, the
// characters past ASCII written as \u escapes, a font with a Chinese name
// given its character set), so that a brace or a Chinese character in a
// cell cannot break the document or come out garbled.
#include "DBGridQzImpExp.h"

#include "Cleanup.h"
#include "DBGridQzGrid.h"
#include "DBGridQzHeadTree.h"
#include "KestrumVCL.h"
#include "RichText.h"
#include "WinGdi.h"

#include <charconv>
#include <cmath>
#include <set>

struct TDBGridQzExportAsRTF::TFooterCell {
    String Text;
    TAlignment Alignment;
    TColor Background;
    std::unique_ptr<TFont> Font;
};

namespace {

// Appends Value in decimal without a QByteArray of its own.
void AppendNumber(QByteArray& Out, Integer Value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, Value).ptr;
    Out.append(digits, end - digits);
}

// Appends Text to Out with its line ends (CR LF, a lone CR or LF) made line
// breaks, so a table row stays on its line; the escaping is the layer's.
void AppendText(QByteArray& Out, const String& Text)
{
    if (!Text.contains(u'\r') && !Text.contains(u'\n')) {
        WriteRtfText(Out, Text);
        return;
    }
    String text = Text;
    text.replace(QStringLiteral("\r\n"), QString(RichLineBreak));
    text.replace(u'\r', RichLineBreak);
    text.replace(u'\n', RichLineBreak);
    WriteRtfText(Out, text);
}

bool IsAsciiText(const String& Text)
{
    for (const QChar c : Text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

TDBGridQzExportAsRTF::TDBGridQzExportAsRTF() = default;
TDBGridQzExportAsRTF::~TDBGridQzExportAsRTF() = default;

// The body's small pieces are gathered in one reused buffer and moved into
// the body stream in blocks; the stream grows in place, where a growing
// QByteArray is copied at every step.
TStream* TDBGridQzExportAsRTF::StartWriting(TStream* Stream)
{
    FBodyStream = std::make_unique<TMemoryStreamQz>();
    FBodyStream->SetHalfMemoryDelta(65536);
    FBody.resize(0);
    FCellWidths.clear();
    const QByteArray pad = GetGrid()->GetFlat() ? "12" : "24";
    FCellFormats[taLeftJustify] = "\\ql\\sb" + pad + "\\sa" + pad;
    FCellFormats[taRightJustify] = "\\qr\\sb" + pad + "\\sa" + pad;
    FCellFormats[taCenter] = "\\qc\\sb" + pad + "\\sa" + pad;
    FColorTable = std::make_unique<TStringList>();
    FFontTable = std::make_unique<TStringList>();
    FColorIndexes.clear();
    FFontIndexes.clear();
    FFooterCells.clear();
    for (TColor color : {clBlack, clWhite, clBtnFace})
        ColorIndex(color);
    FDpi = GetDeviceCaps(GetGrid()->GetCanvas()->GetHandle(), LOGPIXELSX);
    if (FDpi <= 0)
        FDpi = 96;
    return Stream;
}

void TDBGridQzExportAsRTF::FinishWriting(TStream* Stream)
{
    FlushBody(0);
    WriteDocument(Stream);
    FBodyStream.reset();
    FBody = QByteArray();
    FColorTable.reset();
    FFontTable.reset();
}

void TDBGridQzExportAsRTF::WriteDocument(TStream* Stream)
{
    QByteArray head = "{\\rtf1\\ansi\\ansicpg936\r\n{\\colortbl";
    for (Integer i = 0; i < FColorTable->GetCount(); ++i) {
        const String key = FColorTable->GetStrings(i);
        head += "\\red";
        AppendNumber(head, key.mid(0, 3).trimmed().toInt());
        head += "\\green";
        AppendNumber(head, key.mid(3, 3).trimmed().toInt());
        head += "\\blue";
        AppendNumber(head, key.mid(6, 3).trimmed().toInt());
        head += ';';
    }
    head += "}\r\n{\\fonttbl";
    for (Integer i = 0; i < FFontTable->GetCount(); ++i) {
        const String name = FFontTable->GetStrings(i);
        head += "\\f";
        AppendNumber(head, i);
        head += QByteArray("\\fnil") + (IsAsciiText(name) ? "" : "\\fcharset134") + ' ';
        WriteRtfText(head, name, true);
        head += ';';
    }
    head += "}\r\n";
    Stream->WriteBuffer(head.constData(), Integer(head.size()));
    Stream->WriteBuffer(FBodyStream->GetMemory(), Integer(FBodyStream->GetSize()));
}

// Every cell asks for three colours; those seen before are found by their
// value without building their table text.
Integer TDBGridQzExportAsRTF::ColorIndex(TColor Color)
{
    for (const auto& [known, index] : FColorIndexes)
        if (known == Color)
            return index;
    const Integer index = ColorTableIndex(Color);
    FColorIndexes.emplace_back(Color, index);
    return index;
}

Integer TDBGridQzExportAsRTF::ColorTableIndex(TColor Color)
{
    const Integer rgb = ColorToRGB(Color);
    const String key = String::asprintf("%3d%3d%3d", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    Integer index = FColorTable->IndexOf(key);
    if (index < 0)
        index = FColorTable->Add(key);
    return index;
}

// Every cell asks for its font; names seen before are found without the
// table's search.
Integer TDBGridQzExportAsRTF::FontIndex(const String& Name)
{
    for (const auto& [known, index] : FFontIndexes)
        if (known == Name)
            return index;
    Integer index = FFontTable->IndexOf(Name);
    if (index < 0)
        index = FFontTable->Add(Name);
    FFontIndexes.emplace_back(Name, index);
    return index;
}

const QByteArray& TDBGridQzExportAsRTF::CellFormat(TAlignment Alignment) const
{
    return FCellFormats[Alignment];
}

// A column's default width is measured on the grid's canvas, which costs
// more than writing its cells: each width is taken once per export.
Integer TDBGridQzExportAsRTF::CellWidth(TColumnQz* Column)
{
    for (const auto& [known, width] : FCellWidths)
        if (known == Column)
            return width;
    const Integer width = Integer(std::trunc(double(Column->GetWidth()) * 1440 / FDpi));
    FCellWidths.emplace_back(Column, width);
    return width;
}

void TDBGridQzExportAsRTF::StartRow()
{
    FBody += "\\trowd\\trgaph40\r\n";
    FRowRight = 0;
}

void TDBGridQzExportAsRTF::DefineCell(TColumnQz* Column, TColor Shading, bool Left, bool Top, bool Right,
                                      bool Bottom)
{
    const struct {
        bool Set;
        const char* Word;
    } sides[] = {{Left, "\\clbrdrl"}, {Top, "\\clbrdrt"}, {Bottom, "\\clbrdrb"}, {Right, "\\clbrdrr"}};
    for (const auto& side : sides)
        if (side.Set) {
            FBody += side.Word;
            FBody += "\\brdrs\\brdrcf0";
        }
    FBody += "\\clshdng10000\\clcfpat";
    AppendNumber(FBody, ColorIndex(Shading));
    FRowRight += CellWidth(Column);
    FBody += "\\cellx";
    AppendNumber(FBody, FRowRight);
    FBody += "\r\n";
}

void TDBGridQzExportAsRTF::StartCells()
{
    FBody += "{\\trrh0\r\n";
}

void TDBGridQzExportAsRTF::EndRow()
{
    FBody += "\\pard\\intbl\\row}\r\n";
    FlushBody(65536);
}

void TDBGridQzExportAsRTF::FlushBody(qsizetype Least)
{
    if (FBody.size() < Least)
        return;
    FBodyStream->WriteBuffer(FBody.constData(), Integer(FBody.size()));
    FBody.resize(0);
}

void TDBGridQzExportAsRTF::Cell(const QByteArray& Format, TFont* Font, const String& Text, TColor Background)
{
    FBody += "\\pard\\intbl{";
    FBody += Format;
    AppendTextRun(FBody, Font, Text, Background);
    FBody += "\\cell}\r\n";
}

void TDBGridQzExportAsRTF::AppendTextRun(QByteArray& Out, TFont* Font, const String& Text, TColor Background)
{
    Out += "\\fs";
    AppendNumber(Out, Font->GetSize() * 2);
    const TFontStyles style = Font->GetStyle();
    if (style.Contains(fsBold))
        Out += "\\b";
    if (style.Contains(fsItalic))
        Out += "\\i";
    if (style.Contains(fsStrikeOut))
        Out += "\\strike";
    if (style.Contains(fsUnderline))
        Out += "\\ul";
    Out += "\\f";
    AppendNumber(Out, FontIndex(Font->GetName()));
    Out += "\\cf";
    AppendNumber(Out, ColorIndex(Font->GetColor()));
    Out += "\\cb";
    AppendNumber(Out, ColorIndex(Background));
    Out += ' ';
    AppendText(Out, Text);
}

void TDBGridQzExportAsRTF::EndDocument()
{
    FBody += '}';
}

// ---------------------------------------------------------------------------
// Rows

void TDBGridQzExportAsRTF::EmitDataRow(TColumnsQzList* Columns)
{
    StartRow();
    TFont font;
    for (Integer i = 0; i < Columns->GetCount(); ++i) {
        TColumnQz* column = Columns->GetColumn(i);
        TColor shading = column->GetColor();
        if (GetGrid()->OnGetCellParams) {
            font.Assign(column->GetFont());
            GetGrid()->OnGetCellParams(GetGrid(), column, &font, shading, TGridDrawState());
        }
        DefineCell(column, shading, true, true, true, true);
    }
    StartCells();
    TDBGridQzExport::EmitDataRow(Columns);
    EndRow();
}

void TDBGridQzExportAsRTF::EmitDataCell(TColumnQz*, TColCellParamsQz* CellParams)
{
    Cell(CellFormat(CellParams->Alignment), CellParams->Font, CellParams->Text, CellParams->Background);
}

// The base computes the footer cells into FFooterCells; their backgrounds
// shade the definitions written before them.
void TDBGridQzExportAsRTF::EmitFooterRow(TColumnsQzList* Columns, Integer FooterRow)
{
    FFooterCells.clear();
    TDBGridQzExport::EmitFooterRow(Columns, FooterRow);
    StartRow();
    for (Integer i = 0; i < Columns->GetCount(); ++i)
        DefineCell(Columns->GetColumn(i), FFooterCells[size_t(i)].Background, true, true, true, true);
    StartCells();
    for (const TFooterCell& cell : FFooterCells)
        Cell(CellFormat(cell.Alignment), cell.Font.get(), cell.Text, cell.Background);
    EndRow();
    FFooterCells.clear();
}

void TDBGridQzExportAsRTF::EmitFooterCell(Integer, Integer, const String& Text, TAlignment Alignment,
                                          TColor Background, TFont* Font, TColumnQz*)
{
    auto font = std::make_unique<TFont>();
    font->Assign(Font);
    FFooterCells.push_back({Text, Alignment, Background, std::move(font)});
}

void TDBGridQzExportAsRTF::EmitTitleRow(TColumnsQzList* Columns)
{
    if (GetGrid()->IsMultiTitleActive()) {
        EmitMultiTitleRows(Columns);
        return;
    }
    StartRow();
    for (Integer i = 0; i < Columns->GetCount(); ++i)
        DefineCell(Columns->GetColumn(i), Columns->GetColumn(i)->GetTitle()->GetColor(), true, true, true, true);
    StartCells();
    for (Integer i = 0; i < Columns->GetCount(); ++i) {
        TColumnTitleQz* title = Columns->GetColumn(i)->GetTitle();
        Cell(CellFormat(title->GetAlignment()), title->GetFont(), title->GetCaption(), title->GetColor());
    }
    EndRow();
}

// Multi-line titles: a matrix of header nodes, row 0 the leaves, the last
// row the topmost level. A node spanning columns or rows fills the first
// cell of its block; the covered cells are defined but empty, and the
// block's inner borders are left out.
void TDBGridQzExportAsRTF::EmitMultiTitleRows(TColumnsQzList* Columns)
{
    TCustomDBGridQz* grid = GetGrid();
    const Integer count = Columns->GetCount();
    // The node above a node, nil at the top level.
    auto host = [](THeadTreeNode* Node) {
        return Node->Parent && Node->Parent->Parent ? Node->Parent : nullptr;
    };
    std::vector<THeadTreeNode*> current(static_cast<size_t>(count));
    std::vector<Integer> height(static_cast<size_t>(count));
    for (Integer c = 0; c < count; ++c) {
        current[size_t(c)] = grid->GetColumnLeaf(Columns->GetColumn(c)->GetIndex());
        height[size_t(c)] = current[size_t(c)] ? current[size_t(c)]->Height : 0;
    }
    std::vector<std::vector<THeadTreeNode*>> matrix;
    for (bool moved = true; moved;) {
        matrix.push_back(current);
        const Integer lowest = count > 0 ? *std::min_element(height.begin(), height.end()) : 0;
        moved = false;
        for (Integer c = 0; c < count; ++c) {
            THeadTreeNode*& node = current[size_t(c)];
            if (node && height[size_t(c)] == lowest && host(node)) {
                node = host(node);
                height[size_t(c)] += node->Height;
                moved = true;
            }
        }
    }
    const Integer rows = Integer(matrix.size());
    const double margin = double(grid->GetTitleParams()->GetVTitleMargin()) / 2 * 1440 / FDpi - 20;
    const QByteArray pad = QByteArray::number(std::abs(Integer(std::trunc(margin))));
    using TCellKey = std::pair<Integer, Integer>; // column, row
    std::set<TCellKey> noLeft, noTop, noRight, noBottom;
    auto at = [&](Integer Row, Integer Col) -> THeadTreeNode*& { return matrix[size_t(Row)][size_t(Col)]; };
    for (Integer r = rows - 1; r >= 0; --r) {
        std::vector<bool> filled(static_cast<size_t>(count));
        StartRow();
        for (Integer c = 0; c < count; ++c) {
            THeadTreeNode* node = at(r, c);
            if (node) {
                Integer rowSpan = 1, colSpan = 1;
                while (r - rowSpan >= 0 && at(r - rowSpan, c) == node)
                    ++rowSpan;
                while (c + colSpan < count && at(r, c + colSpan) == node)
                    ++colSpan;
                for (Integer k = 0; k < colSpan; ++k)
                    for (Integer j = 0; j < rowSpan; ++j) {
                        const TCellKey key{c + k, r - j};
                        if (k > 0)
                            noLeft.insert(key);
                        if (k < colSpan - 1)
                            noRight.insert(key);
                        if (j > 0)
                            noTop.insert(key);
                        if (j < rowSpan - 1)
                            noBottom.insert(key);
                        if (j > 0 || k > 0)
                            at(r - j, c + k) = nullptr;
                    }
                filled[size_t(c)] = true;
            }
            const TCellKey key{c, r};
            TColumnQz* column = Columns->GetColumn(c);
            DefineCell(column, r > 0 ? grid->GetFixedColor() : column->GetTitle()->GetColor(), !noLeft.count(key),
                       !noTop.count(key), !noRight.count(key), !noBottom.count(key));
        }
        StartCells();
        for (Integer c = 0; c < count; ++c) {
            TColumnTitleQz* title = Columns->GetColumn(c)->GetTitle();
            TFont* font = r > 0 ? grid->GetTitleFont() : title->GetFont();
            const TColor background = r > 0 ? grid->GetFixedColor() : title->GetColor();
            if (filled[size_t(c)])
                Cell("\\qc\\sb" + pad + "\\sa" + pad, font, at(r, c)->Caption, background);
            else
                Cell("\\qc", font, String(), background);
        }
        EndRow();
    }
}
