// What a converter's SVG costs to fill, element by element.
#include "MetafileSvgCost_p.h"
#include "MetafileCost_p.h"

#include <QRegularExpression>
#include <QTransform>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace metafile {

namespace {

// What an element passes to those within it: a costly paint, its
// transform (unknown when it cannot be read), or being no drawing at all
// (definitions and clip paths).
struct Inherited {
    // Stays set for everything below the element that sets it, so a group's opacity or filter
    // makes each shape in it costly.
    bool Costly = false;
    QTransform Transform;
    // Once set it holds for the whole subtree, since no transform further in can make the mapping
    // known again; shapes there count as covering the whole frame.
    bool Unknown = false;
    bool Hidden = false;
};

// A linear search by name; a missing attribute gives a null view, which Property tests before it
// turns to the style.
QStringView Attribute(const QXmlStreamAttributes& attributes, QStringView name)
{
    for (const QXmlStreamAttribute& attribute : attributes)
        if (attribute.name() == name)
            return attribute.value();
    return {};
}

// A presentation property, from its attribute or the style attribute.
QStringView Property(const QXmlStreamAttributes& attributes, QStringView name)
{
    if (const QStringView value = Attribute(attributes, name); !value.isNull())
        return value;
    const QStringView style = Attribute(attributes, u"style");
    for (QStringView declaration : style.split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        // A colon at 0 leaves no name and -1 means no colon; both are passed over. The first
        // declaration of the name wins.
        if (colon > 0 && declaration.left(colon).trimmed() == name)
            return declaration.mid(colon + 1).trimmed();
    }
    return {};
}

// An absent property is opaque. A value that is not a plain number, such as "50%", counts as
// translucent, so that doubt raises the cost.
bool Translucent(QStringView opacity)
{
    bool ok = false;
    const double value = opacity.toDouble(&ok);
    return !opacity.isEmpty() && !(ok && value >= 1);
}

bool CostlyPaint(const QXmlStreamAttributes& attributes)
{
    for (const QStringView paint : {u"fill", u"stroke"})
        if (Property(attributes, paint).contains(u"url(", Qt::CaseInsensitive))
            return true;
    for (const QStringView opacity : {u"opacity", u"fill-opacity", u"stroke-opacity"})
        if (Translucent(Property(attributes, opacity)))
            return true;
    // Any non-empty value counts here, even "none".
    return Property(attributes, u"filter").size() + Property(attributes, u"mask").size() > 0;
}

// A transform attribute's list of transforms; false for one that cannot
// be read.
bool ReadTransform(QStringView text, QTransform& transform)
{
    static const QRegularExpression step(QStringLiteral("\\s*,?\\s*([a-zA-Z]+)\\s*\\(([^)]*)\\)"));
    qsizetype at = 0;
    // Blank or missing text skips the loop and leaves the transform as inherited.
    while (at < text.size() && !text.mid(at).trimmed().isEmpty()) {
        // Anchored at the offset, so that stray text between two steps fails the match instead of
        // being skipped.
        const QRegularExpressionMatch match = step.match(text, at, QRegularExpression::NormalMatch,
                                                             QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            return false;
        std::vector<double> values;
        for (const QStringView value : match.capturedView(2).split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                                                  Qt::SkipEmptyParts)) {
            bool ok = false;
            values.push_back(value.toDouble(&ok));
            if (!ok)
                return false;
        }
        const QStringView name = match.capturedView(1);
        const std::size_t count = values.size();
        QTransform next;
        if (name == u"matrix" && count == 6)
            next = QTransform(values[0], values[1], values[2], values[3], values[4], values[5]);
        else if (name == u"scale" && (count == 1 || count == 2))
            next.scale(values[0], values[count - 1]);
        else if (name == u"rotate" && (count == 1 || count == 3))
            next.rotate(values[0]);
        else if (name != u"translate" || count < 1 || count > 2)
            return false;
        // Qt maps a point through the left factor first, so the last step in the text acts first
        // and the parent's transform last. For "scale(2,1) rotate(90)" a 10 by 20 box turns to 20
        // by 10, then becomes 40 by 10.
        transform = next * transform;
        at = match.capturedEnd();
    }
    return true;
}

// A length of the frame's units; a negative value for one that cannot be
// told (a percentage, another unit, not a number).
double Length(QStringView text)
{
    bool ok = false;
    const double value = (text.endsWith(u"px") ? text.chopped(2) : text).toDouble(&ok);
    return ok && value >= 0 ? value : -1;
}

// The share of the frame that a shape's box covers, as Transform maps it:
// 0 for a shape whose box the attributes do not give.
double BoxShare(QStringView element, const QXmlStreamAttributes& attributes, const QTransform& transform,
                QSizeF frame)
{
    double width = -1, height = -1;
    if (element == u"rect" || element == u"image" || element == u"use") {
        width = Length(Attribute(attributes, u"width"));
        height = Length(Attribute(attributes, u"height"));
    } else if (element == u"circle") {
        // An unreadable radius gives -2, still negative, and so takes the whole-frame answer
        // below.
        width = height = 2 * Length(Attribute(attributes, u"r"));
    } else if (element == u"ellipse") {
        width = 2 * Length(Attribute(attributes, u"rx"));
        height = 2 * Length(Attribute(attributes, u"ry"));
    } else {
        return 0;
    }
    if (width < 0 || height < 0)
        return 1;
    // Only the size of the mapped box counts, not its place: a shape outside the frame costs as
    // much as one within it.
    const QSizeF box = transform.mapRect(QRectF(0, 0, width, height)).size();
    // Each side is capped by itself: in a frame of 100 by 100, a box of 200 by 50 gives 1 * 0.5 =
    // 0.5.
    const double share = std::min(1.0, box.width() / frame.width()) * std::min(1.0, box.height() / frame.height());
    return share >= 0 ? share : 1; // NaN too
}

bool Draws(QStringView element)
{
    for (const QStringView shape : {u"rect", u"circle", u"ellipse", u"line", u"polyline", u"polygon", u"path", u"text",
                                    u"image", u"use"})
        if (element == shape)
            return true;
    return false;
}

// Content of these elements is not counted where it stands; a "use" element that draws it is
// counted instead.
bool Defines(QStringView element)
{
    for (const QStringView definition : {u"defs", u"clipPath", u"mask", u"pattern", u"marker", u"symbol",
                                         u"linearGradient", u"radialGradient"})
        if (element == definition)
            return true;
    return false;
}

} // namespace

// Sums the cost in one pass over the XML, with a stack of what the open elements pass down. A
// reading error ends the loop, and the work counted up to there is returned.
double SvgFillCost(const QByteArray& svg, QSizeF frame)
{
    // Keeps BoxShare from dividing by zero; the negated test catches NaN as well.
    if (!(frame.width() > 0 && frame.height() > 0))
        frame = QSizeF(1, 1);
    QXmlStreamReader reader(svg);
    reader.setNamespaceProcessing(false);
    // The entry at the bottom stands for no element and is never popped, so back() is valid for
    // the root element too.
    std::vector<Inherited> open{Inherited{}};
    double work = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && open.size() > 1) {
            open.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        Inherited here = open.back();
        here.Costly = here.Costly || CostlyPaint(attributes) || element == u"image";
        // A failed read may leave the transform half changed; Unknown then keeps it from being
        // used, here and further in.
        here.Unknown = here.Unknown || !ReadTransform(Attribute(attributes, u"transform"), here.Transform);
        here.Hidden = here.Hidden || Defines(element);
        // Pushed before the element can be skipped, because its end tag pops an entry whether or
        // not it draws.
        open.push_back(here);
        if (here.Hidden || !Draws(element))
            continue;
        const double share = here.Unknown ? 1 : BoxShare(element, attributes, here.Transform, frame);
        // A costly shape with share 0, such as a path filled from a gradient, is charged a whole
        // frame, while a plain path adds nothing here. A plain rect over a quarter of the frame
        // adds FrameFill * 0.25.
        work += here.Costly ? ImageFill * (share > 0 ? share : 1) : FrameFill * share;
    }
    return work;
}

} // namespace metafile
