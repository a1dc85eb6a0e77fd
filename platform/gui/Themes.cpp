/*
 * Turns an element and a state into a picture painted by the application's current Qt style on the
 * surface behind a device context. DrawElement checks the context, the application and the
 * rectangle, sets the clip and hands over to DrawWithStyle, which picks the drawing by element;
 * the drawing helpers pass their options through MakeOption and do no checks of their own.
 * DrawParentBackground takes another way: it shifts the context's origin and has the parent
 * control erase and paint itself there. The one shared object holds the switch that ThemesEnabled
 * reports.
 */
#include "Themes.h"

#include "Controls.h"

#include "WinGdiObjects_p.h"

#include <QApplication>
#include <QScopeGuard>
#include <QIcon>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>

namespace {

// Only tsDisabled lacks State_Enabled, and MakeOption reads that flag to choose the palette's
// colour group, so a new state without it would come out in disabled colours.
QStyle::State ButtonState(TThemedState State)
{
    switch (State) {
    case tsHot: return QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_MouseOver;
    case tsPressed: return QStyle::State_Enabled | QStyle::State_Sunken;
    case tsDisabled: return QStyle::State_Raised;
    case tsChecked: return QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_On;
    // Leaves the switch for the raised, enabled look below, which also serves a value outside the
    // enumeration.
    case tsNormal: break;
    }
    return QStyle::State_Enabled | QStyle::State_Raised;
}

// An option over Rect in State, with the application's palette in the
// colour group the state asks for.
template <class Option>
Option MakeOption(const QRect& Rect, QStyle::State State)
{
    Option option;
    option.rect = Rect;
    option.state = State;
    option.palette = QApplication::palette();
    // A disabled button arrives here as State_Raised alone, so it takes the Disabled group; what
    // carries State_Enabled takes Active.
    option.palette.setCurrentColorGroup(State & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled);
    return option;
}

// A command-button panel with an indicator (arrow) drawn over its middle.
void DrawButtonWithIndicator(QStyle* Style, QPainter& Painter, const QRect& Rect, TThemedState State,
                             QStyle::PrimitiveElement Indicator)
{
    const auto option = MakeOption<QStyleOptionButton>(Rect, ButtonState(State));
    Style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &Painter);
    // The arrow keeps two pixels clear of each edge, so a 16 by 16 button leaves it 12 by 12. When
    // pressed it moves one pixel right and down, to follow the sunken face.
    auto arrow = MakeOption<QStyleOption>(Rect.adjusted(2, 2, -2, -2), option.state);
    if (State == tsPressed)
        arrow.rect.translate(1, 1);
    Style->drawPrimitive(Indicator, &arrow, &Painter);
}

void DrawCheckBox(QStyle* Style, QPainter& Painter, const QRect& Rect, TThemedState State, QStyle::State Check)
{
    // The mark comes from Check, which the caller derives from the element, while State adds the
    // hot, pressed or disabled look.
    const auto option = MakeOption<QStyleOptionButton>(Rect, ButtonState(State) | Check);
    Style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &Painter);
}

void DrawTreeGlyph(QStyle* Style, QPainter& Painter, const QRect& Rect, bool Opened)
{
    // State_Children is what makes the style draw the expand mark. Neither State_Item nor
    // State_Sibling is set, so no connecting lines are asked for.
    QStyle::State state = QStyle::State_Enabled | QStyle::State_Children;
    if (Opened)
        state |= QStyle::State_Open;
    const auto option = MakeOption<QStyleOption>(Rect, state);
    Style->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &Painter);
}

void DrawItemViewSelection(QStyle* Style, QPainter& Painter, const QRect& Rect, bool Focused)
{
    QStyle::State state = QStyle::State_Enabled | QStyle::State_Selected;
    if (Focused)
        state |= QStyle::State_Active;
    auto option = MakeOption<QStyleOptionViewItem>(Rect, state);
    // MakeOption has chosen Active because the state is enabled; a selection without the focus
    // needs the Inactive highlight instead, so the group is set again here.
    option.palette.setCurrentColorGroup(Focused ? QPalette::Active : QPalette::Inactive);
    // Makes the highlight fill the whole rectangle, not just the part an item's text would take.
    option.showDecorationSelected = true;
    Style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &Painter);
}

void DrawSmallWindowPart(QStyle* Style, QPainter& Painter, const QRect& Rect, TThemedElement Element,
                         TThemedState State)
{
    // Caption and frame are drawn as those of an active window whatever State says; only the close
    // button below looks at State.
    const QStyle::State active = QStyle::State_Enabled | QStyle::State_Active;
    if (Element == teWindowSmallCaption) {
        auto option = MakeOption<QStyleOptionTitleBar>(Rect, active);
        option.titleBarFlags = Qt::Tool;
        option.titleBarState = Qt::WindowActive;
        Style->drawComplexControl(QStyle::CC_TitleBar, &option, &Painter);
        return;
    }
    if (Element == teWindowSmallFrameBottom) {
        auto option = MakeOption<QStyleOptionFrame>(Rect, active);
        option.lineWidth = 1;
        Style->drawPrimitive(QStyle::PE_FrameWindow, &option, &Painter);
        return;
    }
    const auto option = MakeOption<QStyleOptionButton>(Rect, ButtonState(State));
    Style->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &Painter);
    const QIcon icon = Style->standardIcon(QStyle::SP_TitleBarCloseButton, &option);
    // The cross is inset by two pixels and, when pressed, shifted by one, like the arrows in
    // DrawButtonWithIndicator.
    const QRect glyph = Rect.adjusted(2, 2, -2, -2).translated(State == tsPressed ? 1 : 0, State == tsPressed ? 1 : 0);
    icon.paint(&Painter, glyph);
}

void DrawHeaderSection(QStyle* Style, QPainter& Painter, const QRect& Rect, TThemedState State)
{
    QStyle::State state = QStyle::State_Enabled | QStyle::State_Horizontal;
    state |= State == tsPressed ? QStyle::State_Sunken : QStyle::State_Raised;
    const auto option = MakeOption<QStyleOptionHeader>(Rect, state);
    Style->drawControl(QStyle::CE_HeaderSection, &option, &Painter);
}

void DrawWithStyle(QStyle* Style, QPainter& Painter, TThemedElement Element, TThemedState State, const QRect& Rect)
{
    // There is no default branch: each element has its own case, and a value without one draws
    // nothing. A new element therefore needs a case here.
    switch (Element) {
    case teButton: {
        const auto option = MakeOption<QStyleOptionButton>(Rect, ButtonState(State));
        Style->drawControl(QStyle::CE_PushButtonBevel, &option, &Painter);
        break;
    }
    case teToolBarButton: {
        const auto option = MakeOption<QStyleOptionToolButton>(Rect, ButtonState(State));
        Style->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &Painter);
        // A latched button: the pressed face, its inside checkered in the
        // light shade, as a checked tool button shows.
        if (State == tsChecked)
            Painter.fillRect(Rect.adjusted(2, 2, -2, -2), QBrush(option.palette.light().color(), Qt::Dense4Pattern));
        break;
    }
    case teComboDropDown: DrawButtonWithIndicator(Style, Painter, Rect, State, QStyle::PE_IndicatorArrowDown); break;
    case teSpinUp: DrawButtonWithIndicator(Style, Painter, Rect, State, QStyle::PE_IndicatorSpinUp); break;
    case teSpinDown: DrawButtonWithIndicator(Style, Painter, Rect, State, QStyle::PE_IndicatorSpinDown); break;
    case teCheckBoxUnchecked: DrawCheckBox(Style, Painter, Rect, State, QStyle::State_Off); break;
    case teCheckBoxChecked: DrawCheckBox(Style, Painter, Rect, State, QStyle::State_On); break;
    case teCheckBoxMixed: DrawCheckBox(Style, Painter, Rect, State, QStyle::State_NoChange); break;
    case teTreeGlyphOpened: DrawTreeGlyph(Style, Painter, Rect, true); break;
    case teTreeGlyphClosed: DrawTreeGlyph(Style, Painter, Rect, false); break;
    case teItemViewSelected: DrawItemViewSelection(Style, Painter, Rect, true); break;
    case teItemViewSelectedNotFocus: DrawItemViewSelection(Style, Painter, Rect, false); break;
    case teWindowSmallCaption:
    case teWindowSmallFrameBottom:
    case teWindowSmallCloseButton: DrawSmallWindowPart(Style, Painter, Rect, Element, State); break;
    case teHeaderItem: DrawHeaderSection(Style, Painter, Rect, State); break;
    }
}

} // namespace

// The cast gives null when there is no application object or when it is not a QApplication, the
// kind that owns a widget style.
bool TThemeServices::ThemesAvailable() const { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

// DrawElement asks only ThemesAvailable, so FEnabled steers the callers' choice of branch and does
// not stop the drawing itself.
bool TThemeServices::ThemesEnabled() const { return FEnabled && ThemesAvailable(); }

COLORREF TThemeServices::GetHeaderEdgeFillColor() const
{
    // COLORREF keeps red in its lowest byte, unlike Qt's packed colour, so the channels are handed
    // over one by one.
    const QColor mid = QApplication::palette().color(QPalette::Mid);
    return RGB(mid.red(), mid.green(), mid.blue());
}

void TThemeServices::DrawElement(HDC DC, TThemedElement Element, TThemedState State, const TRect& R,
                                 const TRect& Clip)
{
    gdi::DeviceContext* dc = gdi::FindDC(DC);
    // An unknown context, a missing application or an empty or inverted rectangle ends the call
    // quietly, with nothing drawn.
    if (!dc || !ThemesAvailable() || R.Right <= R.Left || R.Bottom <= R.Top)
        return;
    gdi::DCPainter painter(*dc);
    if (!painter.IsActive())
        return;
    const QRect rect = gdi::ToQRect(R);
    // Both clips narrow what the context already allows. The first keeps a style from painting
    // beyond R; the second is left out for the default empty Clip, which would otherwise hide
    // everything.
    painter.IntersectClip(rect);
    if (!IsRectEmpty(Clip))
        painter.IntersectClip(gdi::ToQRect(Clip));
    DrawWithStyle(QApplication::style(), *painter, Element, State, rect);
    // Reported after the drawing and for the whole of R, even when Clip let less through.
    painter.ChangedLogical(rect, 0);
}

void TThemeServices::DrawParentBackground(TWinControl* Control, HDC DC, const TRect* R)
{
    TWinControl* parent = Control->GetParent();
    if (!parent)
        return;
    const TRect area = R ? *R : Control->GetClientRect();
    // Only the difference of the two origins counts. With the child at (50, 40) and the parent at
    // (20, 10), the viewport moves by (-30, -30), so the parent's point (30, 30) lands on the
    // child's (0, 0).
    const TPoint child = Control->GetClientOrigin();
    const TPoint origin = parent->GetClientOrigin();
    const Integer saved = SaveDC(DC);
    // The guard puts origin and clip back on every way out, also when a parent's handler throws.
    const auto restore = qScopeGuard([DC, saved] { RestoreDC(DC, saved); });
    // R is in the child's coordinates, so the clip must be set before the origin moves to the
    // parent's.
    IntersectClipRect(DC, area.Left, area.Top, area.Right, area.Bottom);
    TPoint viewport;
    GetViewportOrgEx(DC, viewport);
    SetViewportOrgEx(DC, viewport.X + origin.X - child.X, viewport.Y + origin.Y - child.Y);
    // Erasing comes first, since the painting goes over the background. Both messages carry the
    // context, so the parent draws into it.
    parent->Perform(WM_ERASEBKGND, WPARAM(DC));
    parent->Perform(WM_PAINT, WPARAM(DC));
}

TThemeServices* ThemeServices()
{
    static TThemeServices services;
    return &services;
}
