// The designer's data tree: a dockable tool window with four tabs of what
// a report expression or script can refer to: the report's datasets with
// their fields, the variables with the system variables, the script's
// functions by category and the script classes with their members. An
// item dragged onto the page or into the code, or double-clicked, gives
// the text to insert (GetFieldText). The variables and expression editors
// make one of their own and move its tabs and panels into a panel.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "ObjectRef.h"
#include "Splitter.h"
#include "StdCtrls.h"
#include "TreeView.h"
#include "zmoDesgnWorkspaceTools.h"

class TkvXMLDocument;
class TzmoReport;

// Names of the collapsed dataset nodes, each followed by ",": written when
// a designer's data tree goes, read by the next data tree's first fill.
extern String zmoCollapsedDatasets;

class TzmoDataTreeForm : public TForm, public TzmoDataTreeFields {
    T_CLASS(TzmoDataTreeForm, TForm)
public:
    enum TTab { DataTab, VariablesTab, FunctionsTab, ClassesTab };

    explicit TzmoDataTreeForm(TComponent* AOwner);
    ~TzmoDataTreeForm() override;

    // Rebuilds the data and variables trees.
    void UpdateItems();
    String GetFieldText() override;
    bool IsDataTab() override { return FActiveTab == DataTab; }
    Integer ActiveTab() const { return FActiveTab; }
    // Shows that tab and its panel, filling its tree on first need;
    // indexes outside the tabs are ignored.
    void SetActiveTab(Integer Index);
    // On the data tab: the node of the designer's one selected dataset,
    // or none.
    void UpdateSelection();
    // The colour of the four trees.
    void SetColor(TColor Value);
    // Moves the tab control and the four panels onto Panel.
    void SetControlsParent(TWinControl* Panel);
    // Lays the controls out in their current parent.
    void UpdateSize();
    // The active tab and the absolute index of its tree's top node.
    void GetTreeState(Integer& Tab, Integer& TopIndex) const;
    void SetTreeState(Integer Tab, Integer TopIndex);

    // Set by the owner before filling.
    TzmoReport* Report = nullptr;

    TTabControl* Tabs = nullptr;
    TPanel* DataPn = nullptr;
    TTreeView* DataTree = nullptr;
    TPanel* CBPanel = nullptr;
    TPanel* NoDataPn = nullptr;
    TLabel* NoDataL = nullptr;
    TPanel* VariablesPn = nullptr;
    TTreeView* VariablesTree = nullptr;
    TPanel* FunctionsPn = nullptr;
    TTreeView* FunctionsTree = nullptr;
    TSplitter* FunctionsSplitter = nullptr;
    TPanel* HintPanel = nullptr;
    TLabel* FunctionNameL = nullptr;
    TLabel* FunctionDescL = nullptr;
    TPanel* ClassesPn = nullptr;
    TTreeView* ClassesTree = nullptr;

protected:
    void Resize() override;

private:
    TTreeView* NewTree(TPanel* Panel, const char* Name);
    TTreeView* TreeOfTab(Integer Tab) const;
    void FillDataTree();
    void FillVariablesTree();
    void FillFunctionsTree();
    void FillClassesTree();
    // The member tree of the report's script, built on first need.
    void BuildMemberTree();
    String GetCollapsedDatasets() const;
    void ExpandClass(TTreeNode* Node);
    void ShowFunctionHint(TTreeNode* Node);
    void TreeDblClick(TObject* Sender);

    // The dataset of a dataset's node; nil once it is freed.
    TzmoDataSet* DataSetOf(TTreeNode* Node) const;

    std::unique_ptr<TkvXMLDocument> FMemberTree;
    // The datasets listed, in the order of their nodes.
    std::vector<TObjectRef<TzmoDataSet>> FDataSets;
    Integer FActiveTab = DataTab;
    bool FFirstFill = true;
    bool FUpdating = false;
    bool FFunctionsFilled = false;
    bool FClassesFilled = false;
    // The owner is a designer window, whose tree keeps the collapsed
    // datasets for the next one.
    const bool FOwnedByDesigner;
};
