// Where the controls of a window sit, for comparing a window built for
// left-to-right reading with the same window mirrored for right to left;
// where a tree shows a node, for clicking or dragging it.
#pragma once

#include "Controls.h"
#include "TreeView.h"

#include <ostream>
#include <vector>

struct TControlPlace {
    TRect Bounds;
    Integer ParentWidth = 0;
    bool operator==(const TControlPlace& Other) const
    {
        return Bounds == Other.Bounds && ParentWidth == Other.ParentWidth;
    }
};

inline std::ostream& operator<<(std::ostream& Out, const TControlPlace& Place)
{
    const TRect& r = Place.Bounds;
    return Out << '(' << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << " in " << Place.ParentWidth
               << ')';
}

// Every control's place and the client width of its parent, parents before
// their children.
inline void ControlPlaces(const TWinControl& Parent, std::vector<TControlPlace>& Into)
{
    for (Integer i = 0; i < Parent.ControlCount(); ++i) {
        Into.push_back({Parent.Controls(i)->GetBoundsRect(), Parent.GetClientWidth()});
        if (auto* window = dynamic_cast<const TWinControl*>(Parent.Controls(i)))
            ControlPlaces(*window, Into);
    }
}

inline std::vector<TControlPlace> ControlPlaces(const TWinControl& Window)
{
    std::vector<TControlPlace> places;
    ControlPlaces(Window, places);
    return places;
}

// The places of the mirrored window: each control at the same distance
// from its parent's right edge as it was from the left one.
inline std::vector<TControlPlace> Mirrored(std::vector<TControlPlace> Places)
{
    for (TControlPlace& place : Places) {
        const TRect r = place.Bounds;
        place.Bounds = Rect(place.ParentWidth - r.Right, r.Top, place.ParentWidth - r.Left, r.Bottom);
    }
    return Places;
}

// The middle of Node's text where its tree shows it (client coordinates),
// for a click or a drag: a tree scrolled to its end shows a node brought
// to the top below the top row.
inline TPoint ShownAt(const TTreeNode* Node)
{
    const TRect text = Node->DisplayRect(true);
    return Point((text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2);
}
