// The new-item gallery: a new report from one of the registered wizards or
// from a report template, copied or inherited.
#pragma once

#include "ComCtrls.h"
#include "Forms.h"
#include "ListView.h"
#include "StdCtrls.h"

class TzmoCustomDesigner;
class TzmoDesignerWindow;

class TzmoNewItemForm : public TForm {
    T_CLASS(TzmoNewItemForm, TForm)
public:
    // Owned by the designer window whose report a choice replaces.
    explicit TzmoNewItemForm(TComponent* AOwner);
    ~TzmoNewItemForm() override;

    // After OK: runs the chosen wizard or makes the report from the chosen
    // template; nothing without a choice.
    void PerformChoice();
    // The template files the template page offers.
    TStringList* Templates() const { return FTemplates.get(); }

    TPageControl* Pages;
    TTabSheet* ItemsTab;
    TTabSheet* TemplateTab;
    TListView* ItemsLV;
    TListView* TemplateLV;
    TCheckBox* InheritCB;
    TButton* OkB;
    TButton* CancelB;

protected:
    void DoShow() override;

private:
    void FillItems();
    void FillTemplates();
    void RunWizard(class TzmoWizardItem* Item);

    TzmoDesignerWindow* FDesigner;
    std::unique_ptr<TStringList> FTemplates;
};

// Creates the gallery for the designer window, shows it, performs the
// choice after OK and frees it.
void zmoShowNewItemDialog(TzmoDesignerWindow* Designer);

// The designer's report replaced by the template FileName, copied or
// inherited, after the designer's save question. A template outside the
// program's folder cannot be inherited; one that does not load leaves an
// empty report. False when nothing changed.
bool zmoNewReportFromTemplate(TzmoCustomDesigner* Designer, const String& FileName, bool Inherit);
