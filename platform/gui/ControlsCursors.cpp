// Cursors: standard shapes, named cursors with their hot spots from the
// program's resources, the cursor ids of the controls and the widget that
// shows the current cursor.
#include "ControlsWidget_p.h"
#include "Forms.h"

#include <QFile>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>

#include <map>

namespace {

// A standard cursor's handle is its Qt shape moved past 0; named cursors
// get handles from NamedBase on.
constexpr HCURSOR ShapeBase = 0x100;
// Shape handles end at ShapeBase + Qt::LastCursor, far below this value, so the number alone tells
// a standard cursor from a named one.
constexpr HCURSOR NamedBase = 0x10000;

struct IdShape {
    Integer Id;
    Qt::CursorShape Shape;
};

constexpr IdShape SystemCursors[] = {
    {IDC_ARROW, Qt::ArrowCursor},        {IDC_IBEAM, Qt::IBeamCursor},          {IDC_WAIT, Qt::WaitCursor},
    {IDC_CROSS, Qt::CrossCursor},        {IDC_UPARROW, Qt::UpArrowCursor},      {IDC_SIZENWSE, Qt::SizeFDiagCursor},
    {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},       {IDC_SIZENS, Qt::SizeVerCursor},
    {IDC_SIZEALL, Qt::SizeAllCursor},    {IDC_NO, Qt::ForbiddenCursor},         {IDC_HAND, Qt::PointingHandCursor},
    {IDC_APPSTARTING, Qt::BusyCursor},   {IDC_HELP, Qt::WhatsThisCursor},
};

// Several ids share a shape, as crHourGlass and crSQLWait do, so a handle can't be turned back
// into one id. crNone has no row because StandardCursorHandle answers it separately.
constexpr IdShape ControlCursors[] = {
    {crDefault, Qt::ArrowCursor},      {crArrow, Qt::ArrowCursor},         {crCross, Qt::CrossCursor},
    {crIBeam, Qt::IBeamCursor},        {crSizeNESW, Qt::SizeBDiagCursor},  {crSizeNS, Qt::SizeVerCursor},
    {crSizeNWSE, Qt::SizeFDiagCursor}, {crSizeWE, Qt::SizeHorCursor},      {crUpArrow, Qt::UpArrowCursor},
    {crHourGlass, Qt::WaitCursor},     {crDrag, Qt::DragMoveCursor},       {crNoDrop, Qt::ForbiddenCursor},
    {crHSplit, Qt::SplitHCursor},      {crVSplit, Qt::SplitVCursor},       {crMultiDrag, Qt::DragCopyCursor},
    {crSQLWait, Qt::WaitCursor},       {crNo, Qt::ForbiddenCursor},        {crAppStart, Qt::BusyCursor},
    {crHelp, Qt::WhatsThisCursor},     {crHandPoint, Qt::PointingHandCursor}, {crSizeAll, Qt::SizeAllCursor},
};

// Entries are added but not removed, so a handle once given out stays valid until the program
// ends.
struct CursorTable {
    std::map<HCURSOR, QCursor> Named;
    std::map<String, HCURSOR> ByName;
    HCURSOR Next = NamedBase;
    HCURSOR Current = 0;
    // Not owned. The QPointer turns null when the widget is destroyed, which lets SetCursor test
    // it before use.
    QPointer<QWidget> Widget;
};

// The table is built on the first call, so code that runs during static initialisation can use it
// too.
CursorTable& Table()
{
    static CursorTable table;
    return table;
}

// The hot spot an XPM image carries after its size and colours:
// "width height colours chars x y".
QPoint XpmHotSpot(const QByteArray& xpm)
{
    // Six numbers must follow the opening quote: "32 32 3 1 15 7" gives the hot spot (15, 7),
    // while a header of only four numbers doesn't match and gives (0, 0).
    static const QRegularExpression header(QStringLiteral("\"\\s*\\d+\\s+\\d+\\s+\\d+\\s+\\d+\\s+(\\d+)\\s+(\\d+)"));
    const QRegularExpressionMatch m = header.match(QString::fromLatin1(xpm));
    return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint(0, 0);
}

constexpr TIdentMapEntry CursorNames[] = {
    {crDefault, "crDefault"},   {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},       {crIBeam, "crIBeam"},         {crSizeAll, "crSizeAll"},
    {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},
    {crSizeWE, "crSizeWE"},     {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"},
    {crDrag, "crDrag"},         {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},
    {crVSplit, "crVSplit"},     {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},
    {crNo, "crNo"},             {crAppStart, "crAppStart"},   {crHelp, "crHelp"},
    {crHandPoint, "crHandPoint"}, {crSize, "crSize"},
};

} // namespace

// Proc is called once for each name, in table order, before this returns.
void GetCursorValues(const std::function<void(const String&)>& Proc)
{
    for (const TIdentMapEntry& entry : CursorNames)
        Proc(QString::fromLatin1(entry.Name));
}

bool CursorToIdent(Integer Cursor, String& Ident) { return IntToIdent(Cursor, Ident, CursorNames); }
bool IdentToCursor(const String& Ident, Integer& Cursor) { return IdentToInt(Ident, Cursor, CursorNames); }

HCURSOR HandleOfCursorShape(Qt::CursorShape shape)
{
    return ShapeBase + HCURSOR(shape);
}

QCursor CursorOfHandle(HCURSOR cursor)
{
    // Handle 0 means no visible cursor. LoadCursor also returns 0 on failure, so passing a failed
    // load on to SetCursor shows a blank cursor.
    if (cursor == 0)
        return QCursor(Qt::BlankCursor);
    if (auto it = Table().Named.find(cursor); it != Table().Named.end())
        return it->second;
    // The range check keeps the cast within Qt's standard shapes; any other unknown handle falls
    // through to the arrow.
    if (cursor >= ShapeBase && cursor <= ShapeBase + Qt::LastCursor)
        return QCursor(Qt::CursorShape(cursor - ShapeBase));
    return QCursor(Qt::ArrowCursor);
}

HCURSOR StandardCursorHandle(TCursor id)
{
    for (const IdShape& c : ControlCursors)
        if (c.Id == id)
            return HandleOfCursorShape(c.Shape);
    // An id without a row gets the arrow, unlike in LoadCursor, where an unknown id gives 0.
    return id == crNone ? 0 : HandleOfCursorShape(Qt::ArrowCursor);
}

// This only stores the widget; the current cursor reaches it with the next SetCursor call. With
// null, SetCursor just records the handle.
void SetCursorWidget(QWidget* widget)
{
    Table().Widget = widget;
}

HCURSOR LoadCursor(HINSTANCE, Integer id)
{
    for (const IdShape& c : SystemCursors)
        if (c.Id == id)
            return HandleOfCursorShape(c.Shape);
    return 0;
}

HCURSOR LoadCursor(HINSTANCE, const String& name)
{
    CursorTable& t = Table();
    // Upper case makes names case-insensitive, so "Hand" and "HAND" share one handle. Resource
    // paths are case-sensitive, so the file's base name must be in upper case.
    const String key = name.toUpper();
    if (auto it = t.ByName.find(key); it != t.ByName.end())
        return it->second;
    QFile file(QStringLiteral(":/cursors/") + key + QStringLiteral(".xpm"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray data = file.readAll();
    // Must come before the pixmap, since Qt needs a GUI application object before it can create
    // one.
    Application->Initialize();
    QPixmap pixmap;
    if (!pixmap.loadFromData(data, "XPM"))
        return 0;
    const QPoint hot = XpmHotSpot(data);
    // Taken only once the image has loaded, so a failure uses up no handle and leaves no entry,
    // and a later call tries again. The first named cursor gets 0x10000, the next 0x10001.
    const HCURSOR handle = t.Next++;
    t.Named.emplace(handle, QCursor(pixmap, hot.x(), hot.y()));
    t.ByName.emplace(key, handle);
    return handle;
}

// Returns the handle set before, so a caller can show another cursor for a while and then restore
// the old one.
HCURSOR SetCursor(HCURSOR cursor)
{
    CursorTable& t = Table();
    const HCURSOR previous = t.Current;
    t.Current = cursor;
    if (t.Widget)
        t.Widget->setCursor(CursorOfHandle(cursor));
    return previous;
}

HCURSOR GetCursor()
{
    return Table().Current;
}

// Qt reports (0, 0) for its standard shapes, so only named cursors can give another point here.
TPoint CursorHotSpot(HCURSOR cursor)
{
    const QPoint hot = CursorOfHandle(cursor).hotSpot();
    return Point(hot.x(), hot.y());
}
