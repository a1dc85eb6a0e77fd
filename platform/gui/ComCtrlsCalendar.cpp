// TMonthCalendar: a custom-drawn window showing Qt's calendar widget, which
// lives off screen. Input comes through the layer's path; what the control
// leaves to the default handling goes on to the Qt calendar.
#include "ComCtrls.h"

#include "Forms.h"
#include "Math.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>

namespace {

// Draws a month calendar by rendering a Qt calendar widget, shown off screen, into the control's
// own canvas. Messages that reach the default handler become Qt mouse and key events for the
// matching child widget. A change of the selected day or the shown month comes back as a signal
// that asks for a repaint. Resize gives the widget the size of the client area, so painting, hit
// testing and mouse input share one set of coordinates. Dates cross over as whole days counted
// from 30 December 1899.
QDate QtDateOfDay(TDateTime Day)
{
    // The cast drops the time of day: 45000.75 becomes day 45000, which is 15 March 2023.
    return QDate(1899, 12, 30).addDays(qint64(Day));
}

TDateTime DayOfQtDate(const QDate& Date)
{
    return TDateTime(QDate(1899, 12, 30).daysTo(Date));
}

Qt::MouseButton QtButtonOfMessage(Cardinal Msg)
{
    switch (Msg) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return Qt::RightButton;
    default: return Qt::LeftButton;
    }
}

int QtKeyOf(Word Key)
{
    switch (Key) {
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    default: return 0;
    }
}

} // namespace

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TCustomControl(AOwner)
{
    Application->Initialize();
    FCalendar = new QCalendarWidget();
    // The widget then counts as shown and lays out its children for render and childAt, yet no
    // window appears on the desktop.
    FCalendar->setAttribute(Qt::WA_DontShowOnScreen);
    FCalendar->setSelectedDate(QtDateOfDay(Trunc(Now())));
    FCalendar->show();
    const QSize size = FCalendar->minimumSizeHint();
    SetBounds(GetLeft(), GetTop(), size.width(), size.height());
    // With FCalendar as context object the connection ends with the calendar, so the captured this
    // is not used after the destructor has deleted it.
    QObject::connect(FCalendar, &QCalendarWidget::selectionChanged, FCalendar, [this] { Invalidate(); });
    QObject::connect(FCalendar, &QCalendarWidget::currentPageChanged, FCalendar, [this] { Invalidate(); });
}

TMonthCalendar::~TMonthCalendar()
{
    // The calendar was made without a Qt parent, so the control owns it and has to delete it.
    delete FCalendar;
}

TDateTime TMonthCalendar::GetDate() const
{
    return DayOfQtDate(FCalendar->selectedDate());
}

void TMonthCalendar::SetDate(TDateTime Value)
{
    FCalendar->setSelectedDate(QtDateOfDay(Trunc(Value)));
    Invalidate();
}

bool TMonthCalendar::GetCurSel(TDateTime& Day) const
{
    // Without a window handle Day keeps its old value, although the calendar already holds a date.
    if (!HandleAllocated())
        return false;
    Day = GetDate();
    return true;
}

TSize TMonthCalendar::GetMinReqSize() const
{
    const QSize size = FCalendar->minimumSizeHint();
    return {size.width(), size.height()};
}

void TMonthCalendar::Resize()
{
    inherited::Resize();
    FCalendar->resize(GetClientWidth(), GetClientHeight());
}

void TMonthCalendar::Paint()
{
    QImage image(FCalendar->size(), QImage::Format_RGB32);
    FCalendar->render(&image);
    TBitmap bitmap;
    bitmap.SetImage(image);
    GetCanvas()->Draw(0, 0, &bitmap);
}

// The day a cell of the month table shows: days of the first week above 15
// belong to the month before, days of the last two weeks below 15 to the
// month after.
DWORD TMonthCalendar::DayCellHitCode(Integer Row, Integer Day) const
{
    if (Row <= 1 && Day > 15)
        return MCHT_CALENDARDATEPREV;
    // The table has six weeks, 42 cells. After a month of 28 days at most 14 cells are left for
    // the next one, so its numbers stay below 15.
    if (Row >= 5 && Day < 15)
        return MCHT_CALENDARDATENEXT;
    return MCHT_CALENDARDATE;
}

DWORD TMonthCalendar::HitTest(const TPoint& Pos) const
{
    // childAt gives the innermost child, so a button is found before the navigation bar that holds
    // it; the bar itself is hit only between the buttons.
    QWidget* child = FCalendar->childAt(Pos.X, Pos.Y);
    if (!child)
        return MCHT_NOWHERE;
    const QString name = child->objectName();
    if (name == QLatin1String("qt_calendar_prevmonth"))
        return MCHT_TITLEBTNPREV;
    if (name == QLatin1String("qt_calendar_nextmonth"))
        return MCHT_TITLEBTNNEXT;
    if (name == QLatin1String("qt_calendar_monthbutton"))
        return MCHT_TITLEMONTH;
    if (name == QLatin1String("qt_calendar_yearbutton") || name == QLatin1String("qt_calendar_yearedit"))
        return MCHT_TITLEYEAR;
    if (name == QLatin1String("qt_calendar_navigationbar"))
        return MCHT_TITLEBK;
    auto* view = FCalendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (!view || (child != view->viewport() && !view->isAncestorOf(child)))
        return MCHT_NOWHERE;
    // indexAt expects viewport coordinates, while Pos counts from the calendar's corner.
    const QPoint at = view->viewport()->mapFrom(FCalendar, QPoint(Pos.X, Pos.Y));
    const QModelIndex index = view->indexAt(at);
    if (!index.isValid())
        return MCHT_CALENDARBK;
    // Day names and week numbers are cells of the same table, in row 0 and column 0, and take up
    // that row or column only while they are shown.
    const bool dayNames = FCalendar->horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader;
    const bool weekNumbers = FCalendar->verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader;
    if (dayNames && index.row() == 0)
        return weekNumbers && index.column() == 0 ? MCHT_CALENDARBK : MCHT_CALENDARDAY;
    if (weekNumbers && index.column() == 0)
        return MCHT_CALENDARWEEKNUM;
    // Weeks count from 1 either way: with day names the first week is table row 1, giving 1 - 1 +
    // 1 = 1; without them it is row 0, giving 0 + 1 = 1.
    return DayCellHitCode(index.row() - (dayNames ? 1 : 0) + 1, index.data(Qt::DisplayRole).toInt());
}

// Mouse and keys the control leaves go to the Qt calendar's part under the
// point, or to its month table.
void TMonthCalendar::DefaultHandler(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE: ForwardMouse(Message); break;
    case WM_KEYDOWN: ForwardKey(Word(Message.WParam)); break;
    default: break;
    }
    inherited::DefaultHandler(Message);
}

void TMonthCalendar::ForwardMouse(const TMessage& Message)
{
    const TSmallPoint p = LParamToSmallPoint(Message.LParam);
    QWidget* child = FCalendar->childAt(p.x, p.y);
    if (!child)
        return;
    const QPoint local = child->mapFrom(FCalendar, QPoint(p.x, p.y));
    const QPoint global = child->mapToGlobal(local);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    // This value serves moves, where the message tells whether the left button is held during a
    // drag. Press and release replace it below.
    Qt::MouseButtons buttons = Message.WParam & MK_LBUTTON ? Qt::LeftButton : Qt::NoButton;
    if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
        type = Message.Msg == WM_LBUTTONDOWN ? QEvent::MouseButtonPress : QEvent::MouseButtonDblClick;
        button = QtButtonOfMessage(Message.Msg);
        // Qt counts the button being pressed among those held down, but leaves out the one being
        // released.
        buttons = button;
    } else if (Message.Msg == WM_LBUTTONUP) {
        type = QEvent::MouseButtonRelease;
        button = QtButtonOfMessage(Message.Msg);
        buttons = Qt::NoButton;
    }
    QMouseEvent event(type, QPointF(local), QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(child, &event);
    Invalidate();
}

void TMonthCalendar::ForwardKey(Word Key)
{
    const int qtKey = QtKeyOf(Key);
    auto* view = FCalendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    // QtKeyOf gives 0 for a key without a counterpart, and such keys stop here.
    if (!qtKey || !view)
        return;
    QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
    Invalidate();
}
