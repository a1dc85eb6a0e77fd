// The steps of the data grid's layout: the visible columns, the column
// counts, the data row and text line heights with the edit button's width,
// and the title row's height with the band heights of a multi-level title.
#pragma once

#include "DBGridQzTypes.h"

class THeadTreeNode;

class TDBGridLayoutQz {
public:
    explicit TDBGridLayoutQz(TCustomDBGridQz& Grid) : Grid(Grid) {}
    void RebuildVisibleColumns();
    // Frozen and far-side columns count only while the link is active or
    // the columns are persistent.
    void LayoutColumnCounts();
    // The data row and text line heights from the grid font, RowHeight and
    // RowLines; dghFitRowHeightToText rounds to whole lines and keeps the
    // result in RowLines and RowHeight.
    void LayoutRowHeights();
    // The title row's height: from the title fonts, from TitleParams'
    // RowHeight and RowLines, or from the multi-level title tree.
    void LayoutTitleHeight();
    // Sets the band heights below Node and answers the height of its
    // subtree.
    Integer SubtreeHeights(TCanvas* Canvas, THeadTreeNode* Node);
    // A row no higher than one and a half default buttons sets the button
    // width; a higher one keeps the button at its default width.
    void UpdateEditButtonWidth();

private:
    Integer TitleParamsHeight();
    Integer MeasureNodeCaption(TCanvas* Canvas, THeadTreeNode* Node);

    TCustomDBGridQz& Grid;
};
