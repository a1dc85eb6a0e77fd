// Fonts, text metrics, text measuring and text output (TextOut,
// ExtTextOut, DrawText). Measuring and drawing share one layout, so the
// lines DT_CALCRECT measures are the lines that are drawn.
#include "WinGdiObjects_p.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numeric>

using namespace gdi;

// ---- Font table and font objects ------------------------------------------

namespace {

// The Simplified Chinese Song face: its cell is one em high, as the windows
// were designed, and it writes the Chinese text of every other face too.
constexpr char16_t ChineseFace[] = u"AR PL SungtiL GB";
// Its Latin letters and digits are unhinted and run together at the sizes
// of the windows: on the screen they come from this hinted face.
constexpr char16_t ScreenLatinFace[] = u"Liberation Sans";
// Up to this em the screen draws the Song face's text unsmoothed, as the
// bitmaps of the face the windows were designed with: every stroke whole
// and neighbouring digits apart.
constexpr Integer LargestCrispEm = 16;
// Unsmoothed at these ems, the Latin face's zero grows stubs at its sides
// that join it to its neighbours; this face of the same advances draws
// the digits there.
constexpr char16_t SmallDigitFace[] = u"Nimbus Sans";
constexpr Integer SmallDigitEms[] = {12, 13};

// A font of the name sits on the Chinese face's one-em line.
bool OnChineseLine(const String& name)
{
    return MapFontFace(name) == QString::fromUtf16(ChineseFace)
           && (!qGuiApp || QFontDatabase::hasFamily(QString::fromUtf16(ChineseFace)));
}

// The font with the Chinese face alone, whose metrics make the line.
QFont ChineseFaceOf(const QFont& font)
{
    QFont chinese(font);
    chinese.setFamilies({QString::fromUtf16(ChineseFace)});
    return chinese;
}

} // namespace

String MapFontFace(const String& name)
{
    static const struct {
        const char16_t* Name;
        const char16_t* Face;
    } table[] = {
        {u"宋体", ChineseFace},
        {u"新宋体", ChineseFace},
        {u"Arial", u"Liberation Sans"},
        {u"Tahoma", u"Liberation Sans"},
        {u"MS Sans Serif", u"Liberation Sans"},
        {u"Default", u"Liberation Sans"},
        {u"Times New Roman", u"Liberation Serif"},
        {u"Courier New", u"Liberation Mono"},
    };
    if (name.trimmed().isEmpty())
        return QStringLiteral("Liberation Sans");
    for (const auto& entry : table)
        if (name.compare(QString::fromUtf16(entry.Name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(entry.Face);
    return name;
}

QStringList MappedFontFamilies(const String& name, bool paper)
{
    const String face = MapFontFace(name);
    // A face that is not installed is left to the system's substitute, as
    // a whole: the Chinese face would otherwise take its Latin text too.
    if (qGuiApp && !QFontDatabase::hasFamily(face))
        return {face};
    const String chinese = QString::fromUtf16(ChineseFace);
    const String latin = QString::fromUtf16(ScreenLatinFace);
    if (face == chinese && !paper && (!qGuiApp || QFontDatabase::hasFamily(latin)))
        return {latin, chinese};
    return {face, chinese};
}

namespace {

constexpr Integer DefaultEmPixels = 12;
// The largest height, either sign, that a font is made with; a damaged
// stream may carry any integer.
constexpr Integer MaxFontHeight = 32767;

QFont MakeQFont(const LOGFONT& data, bool paper)
{
    QFont font;
    font.setFamilies(MappedFontFamilies(data.lfFaceName, paper));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    font.setWeight(QFont::Weight(std::clamp(data.lfWeight == 0 ? Integer(FW_NORMAL) : data.lfWeight, 100, 900)));
    font.setItalic(data.lfItalic);
    font.setUnderline(data.lfUnderline);
    font.setStrikeOut(data.lfStrikeOut);
    const Integer height = std::clamp(data.lfHeight, -MaxFontHeight, MaxFontHeight);
    Integer em = DefaultEmPixels;
    const bool chineseLine = OnChineseLine(data.lfFaceName);
    if (height < 0) {
        em = -height;
    } else if (height > 0) {
        // A positive height is the cell height: scale the em to fit it.
        font.setPixelSize(100);
        QFontMetricsF m(chineseLine ? ChineseFaceOf(font) : font);
        em = std::max(1, Integer(std::lround(height * 100 / (m.ascent() + m.descent()))));
    }
    font.setPixelSize(std::max(em, 1));
    if (chineseLine && !paper && font.pixelSize() <= LargestCrispEm)
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
    return font;
}

// The screen's 宋体 takes its digits at the smallest crisp ems from a face
// that keeps them apart.
std::optional<QFont> MakeDigitFont(const LOGFONT& data, const QFont& font, bool paper)
{
    const String face = QString::fromUtf16(SmallDigitFace);
    if (paper || !OnChineseLine(data.lfFaceName) || !std::ranges::count(SmallDigitEms, font.pixelSize())
        || (qGuiApp && !QFontDatabase::hasFamily(face)))
        return std::nullopt;
    QFont digits(font);
    digits.setFamilies({face, QString::fromUtf16(ChineseFace)});
    return digits;
}

// The text a count selects: negative counts take it all.
String Prefix(const String& text, Integer count)
{
    return count < 0 || count >= text.size() ? text : text.left(count);
}

std::vector<Integer> Advances(const FontObject& font, const String& text)
{
    std::vector<Integer> advances(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i)
        advances[size_t(i)] = font.Advance(text, i);
    return advances;
}

Integer Sum(const std::vector<Integer>& values) { return std::accumulate(values.begin(), values.end(), 0); }

TEXTMETRIC MetricsOf(const FontObject& font)
{
    const QFontMetrics& m = font.Metrics;
    TEXTMETRIC tm;
    tm.tmAscent = font.Ascent();
    tm.tmDescent = font.Descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - font.EmPixels);
    tm.tmExternalLeading = std::max(0, m.leading());
    tm.tmAveCharWidth = m.averageCharWidth();
    tm.tmMaxCharWidth = m.maxWidth();
    tm.tmWeight = font.Data.lfWeight == 0 ? Integer(FW_NORMAL) : font.Data.lfWeight;
    tm.tmOverhang = 0;
    tm.tmItalic = font.Data.lfItalic;
    tm.tmUnderlined = font.Data.lfUnderline;
    tm.tmStruckOut = font.Data.lfStrikeOut;
    bool fixed = QFontInfo(font.Font).fixedPitch();
    tm.tmPitchAndFamily = Byte(TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = font.Data.lfCharSet;
    return tm;
}

// Italic angle of the face in degrees (negative leans right), from its
// PostScript table; Qt slants a face without an italic of its own by the
// usual synthetic oblique.
double ItalicAngle(const FontObject& font)
{
    if (!font.Data.lfItalic)
        return 0;
    QByteArray post = QRawFont::fromFont(font.Font).fontTable("post");
    if (post.size() >= 8) {
        qint32 fixed = qFromBigEndian<qint32>(post.constData() + 4);
        if (fixed != 0)
            return fixed / 65536.0;
    }
    constexpr double SyntheticObliqueSlope = 0.2126;
    return -std::atan(SyntheticObliqueSlope) * 180 / M_PI;
}

} // namespace

namespace gdi {

FontObject::FontObject(const LOGFONT& data, bool paper)
    : GdiObject(OBJ_FONT), Data(data), Font(MakeQFont(data, paper)), DigitFont(MakeDigitFont(data, Font, paper)),
      Metrics(Font), EmPixels(Font.pixelSize()), OnPaper(paper)
{
}

const FontObject& FontObject::ForPaper() const
{
    if (OnPaper)
        return *this;
    if (!FPaperTwin)
        FPaperTwin = std::make_unique<FontObject>(Data, true);
    return *FPaperTwin;
}

const std::pair<Integer, Integer>& FontObject::VerticalMetrics() const
{
    if (FVerticalMetrics)
        return *FVerticalMetrics;
    if (OnChineseLine(Data.lfFaceName)) {
        // The Chinese face fills its em: the ascent is the em box's rounded
        // down, so that the strokes at a character's foot stay in the cell.
        const Integer ascent = Integer(QFontMetricsF(ChineseFaceOf(Font)).ascent());
        FVerticalMetrics.emplace(ascent, EmPixels - ascent);
    } else {
        FVerticalMetrics.emplace(Metrics.ascent(), Metrics.descent());
    }
    return *FVerticalMetrics;
}

Integer FontObject::Advance(const String& text, qsizetype index) const
{
    Char c = text[index];
    if (c.isLowSurrogate() && index > 0 && text[index - 1].isHighSurrogate())
        return 0;
    bool pair = c.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate();
    if (!pair) {
        std::unique_ptr<AdvanceBlock>& block = FPlaneAdvances[c.unicode() >> 8];
        if (!block) {
            block = std::make_unique<AdvanceBlock>();
            block->fill(-1);
        }
        Integer& width = (*block)[c.unicode() & 0xFF];
        if (width < 0)
            width = Metrics.horizontalAdvance(QString(c));
        return width;
    }
    char32_t code = QChar::surrogateToUcs4(c, text[index + 1]);
    auto it = FAdvances.constFind(code);
    if (it != FAdvances.constEnd())
        return *it;
    Integer width = Metrics.horizontalAdvance(text.mid(index, 2));
    FAdvances.insert(code, width);
    return width;
}

namespace {

// Characters of scripts that map each character to one glyph of its own:
// their glyph drawn alone is their glyph in any text.
bool ShapedAlone(QChar c)
{
    if (c.isSurrogate() || c.unicode() < 0x20)
        return false;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Control:
        return false;
    default:
        break;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

} // namespace

const FontObject::LoneGlyph& FontObject::GlyphAlone(QChar c) const
{
    std::unique_ptr<GlyphBlock>& block = FGlyphs[c.unicode() >> 8];
    if (!block)
        block = std::make_unique<GlyphBlock>();
    LoneGlyph& glyph = (*block)[c.unicode() & 0xFF];
    if (glyph.Known)
        return glyph;
    glyph.Known = true;
    if (ShapedAlone(c)) {
        QTextLayout layout(QString(c), FontFor(c));
        layout.setCacheEnabled(true);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() == 1 && runs[0].glyphIndexes().size() == 1 && !runs[0].isRightToLeft()) {
            glyph.Face = runs[0].rawFont();
            glyph.Index = runs[0].glyphIndexes()[0];
            glyph.Ink = glyph.Face->boundingRect(glyph.Index);
        }
    }
    return glyph;
}

Integer TextAdvanceWidth(const FontObject& font, const String& text) { return Sum(Advances(font, text)); }

} // namespace gdi

HFONT CreateFontIndirect(const LOGFONT& font) { return AddObject(std::make_unique<FontObject>(font)); }

bool GetFontData(HFONT font, LOGFONT& data)
{
    FontObject* f = FindFont(font);
    if (f)
        data = f->Data;
    return f;
}

// ---- Metrics and measuring -------------------------------------------------

bool GetTextMetrics(HDC dc, TEXTMETRIC& tm)
{
    DeviceContext* d = FindDC(dc);
    if (d)
        tm = MetricsOf(d->Font());
    return d;
}

UINT GetOutlineTextMetrics(HDC dc, UINT, OUTLINETEXTMETRIC* otm)
{
    DeviceContext* d = FindDC(dc);
    if (!d || !otm)
        return 0;
    const FontObject& font = d->Font();
    otm->otmTextMetrics = MetricsOf(font);
    double angle = ItalicAngle(font);
    constexpr Integer SlopeRise = 1000;
    otm->otmsCharSlopeRise = angle == 0 ? 1 : SlopeRise;
    otm->otmsCharSlopeRun = angle == 0 ? 0 : Integer(std::lround(std::tan(-angle * M_PI / 180) * SlopeRise));
    otm->otmItalicAngle = Integer(std::lround(angle * 10));
    otm->otmEMSquare = Cardinal(font.EmPixels);
    otm->otmAscent = otm->otmTextMetrics.tmAscent;
    otm->otmDescent = -otm->otmTextMetrics.tmDescent;
    return UINT(sizeof(OUTLINETEXTMETRIC));
}

bool GetTextExtentPoint32(HDC dc, const String& text, Integer count, TSize& size)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return false;
    const FontObject& font = d->Font();
    size = {TextAdvanceWidth(font, Prefix(text, count)), font.Ascent() + font.Descent()};
    return true;
}

bool GetTextExtentExPoint(HDC dc, const String& text, Integer count, Integer maxExtent, Integer* fit, Integer* dx,
                          TSize& size)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return false;
    const FontObject& font = d->Font();
    const String shown = Prefix(text, count);
    Integer total = 0;
    Integer fitting = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        total += font.Advance(shown, i);
        if (dx)
            dx[i] = total;
        if (total <= maxExtent)
            fitting = Integer(i) + 1;
    }
    if (fit)
        *fit = fitting;
    size = {total, font.Ascent() + font.Descent()};
    return true;
}

// ---- Drawing text ----------------------------------------------------------

namespace {

// Draws one run of text whose cell's top-left corner is the logical point;
// advances place each character. The text keeps its reading direction under
// a mirrored mapping; an escapement rotates it about the point.
void PaintRun(DCPainter& p, DeviceContext& d, Integer x, Integer y, const String& text,
              const std::vector<Integer>& advances, bool opaque)
{
    const FontObject& font = d.Font();
    QRect cell(0, 0, Sum(advances), font.Ascent() + font.Descent());
    QTransform mapping = d.Mapping();
    QTransform placement;
    if (font.Data.lfEscapement == 0) {
        QPointF origin = mapping.mapRect(QRectF(QPointF(x, y), cell.size())).topLeft();
        placement = QTransform::fromTranslate(origin.x(), origin.y());
    } else {
        QPointF origin = mapping.map(QPointF(x, y));
        placement = QTransform::fromTranslate(origin.x(), origin.y()).rotate(-font.Data.lfEscapement / 10.0);
    }
    p->setTransform(placement);
    p.SetComposition(QPainter::CompositionMode_SourceOver);
    if (opaque)
        p->fillRect(cell, ToQColor(d.State.BkColor));
    p->setPen(ToQColor(d.State.TextColor));
    Integer left = 0;
    qsizetype start = 0;
    // Runs of characters of one font whose advances Qt reproduces are drawn
    // at once; a tab, an explicit advance or a change of font starts a new run.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        bool end = i == text.size();
        if (!end && text[i] != u'\t' && (i == start || &font.FontFor(text[i]) == &font.FontFor(text[start])))
            continue;
        String part = text.mid(start, i - start);
        if (!part.isEmpty()) {
            p->setFont(font.FontFor(part[0]));
            p->drawText(QPoint(left, font.Ascent()), part);
        }
        const bool tab = !end && text[i] == u'\t';
        for (qsizetype k = start; k < i + (tab ? 1 : 0); ++k)
            left += advances[size_t(k)];
        start = i + (tab ? 1 : 0);
    }
    d.Changed(p->transform().mapRect(cell));
}

// The characters of a text as drawn one by one: the index of each glyph's
// first character and its length (a surrogate pair is one glyph).
struct Glyph {
    qsizetype Start = 0;
    qsizetype Length = 1;
};

std::vector<Glyph> Glyphs(const String& text)
{
    std::vector<Glyph> glyphs;
    glyphs.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        glyphs.push_back({i, length});
        i += length - 1;
    }
    return glyphs;
}

// Reorders the glyphs of a right-to-left paragraph into visual order, left
// to right: right-to-left letters take level 1, left-to-right letters and
// digits level 2, and the other characters the level of the letters around
// them when both sides agree, else the paragraph's level 1. Runs of level 2
// are reversed, then the whole line.
void ReorderRightToLeft(const String& text, std::vector<Glyph>& glyphs)
{
    auto strongLevel = [&](const Glyph& g) -> Integer {
        switch (QChar::direction(text.mid(g.Start, g.Length).toUcs4().value(0))) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirAN:
            return 2;
        case QChar::DirR:
        case QChar::DirAL:
            return 1;
        default:
            return 0;
        }
    };
    const size_t n = glyphs.size();
    std::vector<Integer> levels(n);
    for (size_t i = 0; i < n; ++i)
        levels[i] = strongLevel(glyphs[i]);
    for (size_t i = 0; i < n; ++i) {
        if (levels[i] != 0)
            continue;
        size_t end = i;
        while (end < n && levels[end] == 0)
            ++end;
        Integer before = i > 0 ? levels[i - 1] : 1;
        Integer after = end < n ? levels[end] : 1;
        std::fill(levels.begin() + qsizetype(i), levels.begin() + qsizetype(end), before == after ? before : 1);
        i = end - 1;
    }
    for (size_t i = 0; i < n;) {
        size_t end = i;
        while (end < n && levels[end] == 2)
            ++end;
        std::reverse(glyphs.begin() + qsizetype(i), glyphs.begin() + qsizetype(end));
        i = end == i ? i + 1 : end;
    }
    std::reverse(glyphs.begin(), glyphs.end());
}

// Draws text glyph by glyph with per-character advances, in the given
// order from (x, y), along the baseline the font's escapement turns.
void PaintSpaced(DCPainter& p, DeviceContext& d, Integer x, Integer y, const String& text, const Integer* dx,
                 const std::vector<Glyph>& order, bool opaque)
{
    const double angle = d.Font().Data.lfEscapement / 10.0 * M_PI / 180;
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    Integer along = 0;
    for (const Glyph& g : order) {
        std::vector<Integer> advance(dx + g.Start, dx + g.Start + g.Length);
        const Integer gx = x + Integer(std::lround(along * cosine));
        const Integer gy = y - Integer(std::lround(along * sine));
        PaintRun(p, d, gx, gy, text.mid(g.Start, g.Length), advance, opaque);
        along += Sum(advance);
    }
}

// One glyph of a placed text: its face, its index there and its ink about
// the baseline origin. The face is the font's glyph table's or one the text
// was shaped with, not copied per glyph.
struct PlacedGlyph {
    const QRawFont* Face = nullptr;
    quint32 Index = 0;
    QRectF Ink;
};

// The glyphs of a text whose characters all are drawn alone as one glyph;
// empty when one is not.
std::vector<PlacedGlyph> GlyphsAlone(const FontObject& font, const String& text, const std::vector<Glyph>& glyphs)
{
    std::vector<PlacedGlyph> placed;
    placed.reserve(glyphs.size());
    for (const Glyph& g : glyphs) {
        if (g.Length != 1)
            return {};
        const FontObject::LoneGlyph& lone = font.GlyphAlone(text[g.Start]);
        if (!lone.Face)
            return {};
        placed.push_back({&*lone.Face, lone.Index, lone.Ink});
    }
    return placed;
}

// The glyphs of the text shaped whole, in reading order; empty unless it
// gives one glyph per character, left to right. faces holds their faces.
std::vector<PlacedGlyph> GlyphsShaped(const FontObject& font, const String& text, const std::vector<Glyph>& glyphs,
                                      std::vector<QRawFont>& faces)
{
    QTextLayout layout(text, font.Font);
    // Kept after the layout, so that the glyph runs are not shaped again.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // A run holds the glyphs of one font, wherever they stand in the line:
    // the glyphs' natural places give their order in it.
    struct Shaped {
        qreal NaturalX;
        PlacedGlyph Glyph;
    };
    std::vector<Shaped> shaped;
    // Reserved whole: the glyphs point at their faces in it.
    faces.reserve(size_t(runs.size()));
    for (const QGlyphRun& run : runs) {
        if (run.isRightToLeft())
            return {};
        const QRawFont& face = faces.emplace_back(run.rawFont());
        const QList<QPointF> natural = run.positions();
        const QList<quint32> indexes = run.glyphIndexes();
        for (qsizetype i = 0; i < natural.size(); ++i)
            shaped.push_back({natural[i].x(), {&face, indexes[i], face.boundingRect(indexes[i])}});
    }
    if (shaped.size() != glyphs.size())
        return {};
    std::sort(shaped.begin(), shaped.end(), [](const Shaped& a, const Shaped& b) { return a.NaturalX < b.NaturalX; });
    std::vector<PlacedGlyph> placed;
    for (size_t k = 0; k < shaped.size(); ++k) {
        if (k > 0 && shaped[k].NaturalX <= shaped[k - 1].NaturalX)
            return {};
        placed.push_back(shaped[k].Glyph);
    }
    return placed;
}

// Draws a left-to-right run with per-character advances as one glyph run
// per face, each glyph at its own advance: a printed page then holds a
// line of text as one text object instead of one per character. Each
// character gets the glyph it gets drawn alone; a text with characters
// that are shaped with their neighbours is shaped whole. The clip
// (logical) is set only when the glyphs reach out of it: on a printer
// every clip change is written to the page. False, with nothing drawn,
// where the glyph-by-glyph path must draw it: a turned, mirrored or filled
// run, decorations, control characters, or shaping that does not give one
// glyph per character in reading order.
bool PaintPlaced(DCPainter& p, DeviceContext& d, Integer x, Integer y, const String& text, const Integer* dx,
                 const std::vector<Glyph>& glyphs, bool opaque, const std::optional<QRect>& clip)
{
    const FontObject& font = d.Font();
    const QTransform mapping = d.Mapping();
    if (opaque || font.Data.lfEscapement != 0 || font.Font.underline() || font.Font.strikeOut()
        || mapping.type() > QTransform::TxScale || mapping.m11() <= 0 || mapping.m22() <= 0
        || std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; }))
        return false;
    std::vector<QRawFont> shapedFaces;
    std::vector<PlacedGlyph> placed = GlyphsAlone(font, text, glyphs);
    if (placed.empty())
        placed = GlyphsShaped(font, text, glyphs, shapedFaces);
    if (placed.empty())
        return false;
    const QPointF origin = mapping.map(QPointF(x, y));
    const qreal baseline = font.Ascent();
    // Each stretch of one face is drawn in reading order, so that a reader
    // of the printed file meets the characters in the order of the text.
    std::vector<QGlyphRun> stretches;
    QRectF ink;
    Integer along = 0;
    qreal right = 0;
    for (size_t k = 0; k < placed.size();) {
        const QRawFont& face = *placed[k].Face;
        QList<quint32> indexes;
        QList<QPointF> positions;
        indexes.reserve(qsizetype(placed.size() - k));
        positions.reserve(qsizetype(placed.size() - k));
        for (; k < placed.size() && *placed[k].Face == face; ++k) {
            const qreal left = mapping.map(QPointF(x + along, y)).x() - origin.x();
            const Integer advance = std::accumulate(dx + glyphs[k].Start, dx + glyphs[k].Start + glyphs[k].Length, 0);
            indexes << placed[k].Index;
            positions << QPointF(left, baseline);
            ink |= placed[k].Ink.translated(left, baseline);
            right = std::max(right, left + advance);
            along += advance;
        }
        QGlyphRun stretch;
        stretch.setRawFont(face);
        stretch.setGlyphIndexes(indexes);
        stretch.setPositions(positions);
        stretches.push_back(std::move(stretch));
    }
    if (clip && !mapping.mapRect(QRectF(*clip)).contains(ink.translated(origin)))
        p.IntersectClip(*clip);
    // Drawn in device pixels: on a printer, whose mapping is the device's,
    // the transform then stays as it is from text to text.
    if (!p->transform().isIdentity())
        p->resetTransform();
    p.SetComposition(QPainter::CompositionMode_SourceOver);
    p.SetTextPen(ToQColor(d.State.TextColor));
    for (const QGlyphRun& stretch : stretches)
        p->drawGlyphRun(origin, stretch);
    const QRectF cell(0, 0, right, font.Ascent() + font.Descent());
    d.Changed(AlignedRect(cell.translated(origin)));
    return true;
}

} // namespace

bool TextOut(HDC dc, Integer x, Integer y, const String& text, Integer count)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return false;
    DCPainter p(*d);
    if (!p.IsActive())
        return false;
    String shown = Prefix(text, count);
    std::vector<Integer> advances = Advances(d->Font(), shown);
    if (Recording())
        RecordCall({.Kind = TGdiCall::TextRun, .DC = dc, .From = {x, y}, .Text = shown, .Font = d->Font().Data,
                    .Color = d->State.TextColor});
    PaintRun(p, *d, x, y, shown, advances, d->State.BkMode == OPAQUE);
    return true;
}

bool ExtTextOut(HDC dc, Integer x, Integer y, UINT options, const TRect* rect, const String& text, Integer count,
                const Integer* dx)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return false;
    // Clipped text wholly outside the visible area draws nothing: it is
    // neither shaped nor painted.
    if (rect && (options & ETO_CLIPPED) && !d->Shows(ToQRect(*rect)))
        return true;
    DCPainter p(*d);
    if (!p.IsActive())
        return false;
    if (rect && (options & ETO_OPAQUE)) {
        p->fillRect(ToQRect(*rect), ToQColor(d->State.BkColor));
        p.ChangedLogical(ToQRect(*rect), 0);
    }
    const std::optional<QRect> clip =
        rect && (options & ETO_CLIPPED) ? std::optional<QRect>(ToQRect(*rect)) : std::nullopt;
    String shown = Prefix(text, count);
    if (Recording())
        RecordCall({.Kind = TGdiCall::TextRun,
                    .DC = dc,
                    .From = {x, y},
                    .Text = shown,
                    .Advances = dx ? std::vector<Integer>(dx, dx + shown.size()) : std::vector<Integer>(),
                    .Options = options,
                    .Clip = rect ? std::optional<TRect>(*rect) : std::nullopt,
                    .Font = d->Font().Data,
                    .Color = d->State.TextColor});
    bool opaque = d->State.BkMode == OPAQUE;
    std::vector<Glyph> order = Glyphs(shown);
    if (dx && !(options & ETO_RTLREADING) && PaintPlaced(p, *d, x, y, shown, dx, order, opaque, clip))
        return true;
    if (clip)
        p.IntersectClip(*clip);
    if (options & ETO_RTLREADING) {
        std::vector<Integer> advances = dx ? std::vector<Integer>(dx, dx + shown.size()) : Advances(d->Font(), shown);
        ReorderRightToLeft(shown, order);
        PaintSpaced(p, *d, x, y, shown, advances.data(), order, opaque);
    } else if (dx) {
        PaintSpaced(p, *d, x, y, shown, dx, order, opaque);
    } else {
        PaintRun(p, *d, x, y, shown, Advances(d->Font(), shown), opaque);
    }
    return true;
}

// ---- DrawText layout -------------------------------------------------------

namespace {

struct TextLine {
    String Text;
    std::vector<Integer> Advances;
    Integer Width = 0;
};

struct TextLayout {
    std::vector<TextLine> Lines;
    Integer LineHeight = 0;
    Integer Width() const
    {
        Integer w = 0;
        for (const TextLine& line : Lines)
            w = std::max(w, line.Width);
        return w;
    }
    Integer Height() const { return Integer(Lines.size()) * LineHeight; }
};

// "&x" shows x; "&&" shows one ampersand.
String StripPrefixes(const String& text)
{
    String out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        out += text[i];
    }
    return out;
}

bool IsIdeograph(Char c)
{
    ushort u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

class LineBuilder {
public:
    LineBuilder(const FontObject& font, UINT format, Integer tabWidth)
        : FFont(font), FExpandTabs(format & DT_EXPANDTABS), FTabWidth(std::max(tabWidth, 1))
    {
    }

    // The advance of text[i] when the line so far is x wide.
    Integer Advance(const String& text, qsizetype i, Integer x) const
    {
        if (FExpandTabs && text[i] == u'\t')
            return (x / FTabWidth + 1) * FTabWidth - x;
        return FFont.Advance(text, i);
    }

    TextLine Make(const String& text, qsizetype start, qsizetype end) const
    {
        TextLine line;
        line.Text = text.mid(start, end - start);
        for (qsizetype i = 0; i < line.Text.size(); ++i) {
            line.Advances.push_back(Advance(line.Text, i, line.Width));
            line.Width += line.Advances.back();
        }
        return line;
    }

    // Breaks one paragraph into lines no wider than width where it can:
    // after blanks and around ideographs, else inside an over-long word.
    void Wrap(const String& text, Integer width, std::vector<TextLine>& out) const
    {
        qsizetype pos = 0;
        do {
            qsizetype end = text.size();
            qsizetype next = text.size();
            qsizetype breakEnd = -1, breakNext = -1;
            Integer x = 0;
            for (qsizetype i = pos; i < text.size(); ++i) {
                Integer advance = Advance(text, i, x);
                if (x + advance > width && i > pos) {
                    if (text[i] == u' ') {
                        end = i;
                        next = i;
                    } else if (breakEnd > pos) {
                        end = breakEnd;
                        next = breakNext;
                    } else {
                        end = text[i].isLowSurrogate() && i - 1 > pos ? i - 1 : i;
                        next = end;
                    }
                    break;
                }
                if (text[i] == u' ' && i > pos) {
                    breakEnd = i;
                    breakNext = i;
                } else if (IsIdeograph(text[i]) && i > pos && text[i - 1] != u' ') {
                    breakEnd = i;
                    breakNext = i;
                }
                x += advance;
                if (IsIdeograph(text[i])) {
                    breakEnd = i + 1;
                    breakNext = i + 1;
                }
            }
            while (end > pos && text[end - 1] == u' ' && end < text.size())
                --end;
            out.push_back(Make(text, pos, end));
            while (next < text.size() && text[next] == u' ')
                ++next;
            pos = next;
        } while (pos < text.size());
    }

    // Shortens a line to fit width, ending it with "...".
    TextLine Ellipsize(const TextLine& line, Integer width) const
    {
        const String dots = QStringLiteral("...");
        Integer dotsWidth = TextAdvanceWidth(FFont, dots);
        qsizetype keep = line.Text.size();
        Integer w = line.Width;
        while (keep > 0 && w + dotsWidth > width)
            w -= line.Advances[size_t(--keep)];
        if (keep > 0 && line.Text[keep - 1].isHighSurrogate())
            --keep;
        return Make(line.Text.left(keep) + dots, 0, keep + dots.size());
    }

private:
    const FontObject& FFont;
    bool FExpandTabs;
    Integer FTabWidth;
};

TextLayout LayoutText(const FontObject& font, const String& source, UINT format, Integer width, Integer tabChars)
{
    TextLayout layout;
    TEXTMETRIC tm = MetricsOf(font);
    layout.LineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    LineBuilder builder(font, format, (tabChars > 0 ? tabChars : 8) * std::max(tm.tmAveCharWidth, 1));
    String text = (format & DT_NOPREFIX) ? source : StripPrefixes(source);

    QStringList paragraphs;
    if (format & DT_SINGLELINE) {
        text.remove(u'\r');
        text.remove(u'\n');
        paragraphs << text;
    } else {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        paragraphs = text.split(u'\n');
    }
    for (const String& paragraph : paragraphs) {
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
            builder.Wrap(paragraph, width, layout.Lines);
        else
            layout.Lines.push_back(builder.Make(paragraph, 0, paragraph.size()));
    }
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
        for (TextLine& line : layout.Lines)
            if (line.Width > width)
                line = builder.Ellipsize(line, width);
    return layout;
}

} // namespace

Integer DrawText(HDC dc, const String& text, Integer count, TRect& rect, UINT format)
{
    return DrawTextEx(dc, text, count, rect, format, nullptr);
}

Integer DrawTextEx(HDC dc, const String& text, Integer count, TRect& rect, UINT format, DRAWTEXTPARAMS* params)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return 0;
    Integer leftMargin = params ? params->iLeftMargin : 0;
    Integer rightMargin = params ? params->iRightMargin : 0;
    String shown = Prefix(text, count);
    Integer width = rect.Width() - leftMargin - rightMargin;
    TextLayout layout = LayoutText(d->Font(), shown, format, width, params ? params->iTabLength : 0);
    if (params)
        params->uiLengthDrawn = UINT(shown.size());

    if (format & DT_CALCRECT) {
        rect.Right = rect.Left + leftMargin + layout.Width() + rightMargin;
        rect.Bottom = rect.Top + layout.Height();
        return layout.Height();
    }

    Integer top = rect.Top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect.Top + (rect.Height() - layout.LineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect.Bottom - layout.LineHeight;
    }
    DCPainter p(*d);
    if (!p.IsActive())
        return 0;
    if (!(format & DT_NOCLIP))
        p.IntersectClip(ToQRect(rect));
    bool opaque = d->State.BkMode == OPAQUE;
    Integer y = top;
    for (const TextLine& line : layout.Lines) {
        Integer x = rect.Left + leftMargin;
        if (format & DT_RIGHT)
            x = rect.Right - rightMargin - line.Width;
        else if (format & DT_CENTER)
            x = rect.Left + leftMargin + (width - line.Width) / 2;
        PaintRun(p, *d, x, y, line.Text, line.Advances, opaque);
        y += layout.LineHeight;
    }
    return y - rect.Top;
}
