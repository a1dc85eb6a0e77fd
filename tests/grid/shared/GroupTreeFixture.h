// A group tree built by hand for the grid's tests: the rows are given in
// flat order; a group row opens a group (expanded) that the next footer
// row closes, records between them are its data rows.
#pragma once

#include "DBGridQzGrouping.h"

#include <utility>
#include <vector>

using GroupTreeRows = std::vector<std::pair<TGroupDataTreeNodeKindQz, Integer>>;

inline void BuildGroupTree(TDBGridQzDataGroupsQz* Grouping, const GroupTreeRows& Rows)
{
    TGridDataGroupFootersQz* footers = Grouping->GetFooters();
    TGridDataGroupFooterQz* footer = footers->GetCount() > 0 ? footers->GetItem(0) : footers->Add();
    footer->SetVisible(true);
    TGridGroupDataTreeQz* tree = Grouping->GetGroupDataTree();
    tree->Clear();
    TBaseTreeNodeQz* parent = tree->GetRoot();
    for (const auto& [kind, record] : Rows) {
        auto* node = static_cast<TGroupDataTreeNodeQz*>(tree->CreateNode(String(), 0));
        node->SetNodeType(kind);
        node->SetRecordIndex(record);
        if (kind == dntDataGroupFooterQz)
            node->SetFooter(footer);
        tree->AttachNode(node, parent, true, TNodeAttachModeQz::AddChild);
        if (kind == dntDataGroupQz) {
            node->SetExpanded(true);
            parent = node;
        } else if (kind == dntDataGroupFooterQz) {
            parent = parent->GetParent();
        }
    }
    tree->RebuildFlatList();
}
