/*
 * Shows a gallery of wizards and report templates and carries out the choice made there. The lists
 * are filled when the form is shown, and each entry's Data leads back to its source: a wizard's
 * registry item, or an index into FTemplates. The choice is performed after the modal loop has
 * ended but while the form still exists, because it reads those lists. A template replaces the
 * designer's report under the designer's lock; a wizard does its own replacing.
 */
#include "zmoNewItem.h"

#include "Cleanup.h"
#include "SysUtils.h"
#include "zmoCtrls.h"
#include "zmoDesignerWindow.h"
#include "zmoDialogParts.h"
#include "zmoDsgnIntf.h"
#include "zmoRes.h"
#include "zmoStdWizard.h"
#include "zmoUtils.h"

#include <QFileInfo>

namespace {

constexpr Integer TemplateImage = 5;

// FileName relative to the report's program folder, links resolved; empty
// when it lies outside that folder or does not exist.
String NameInApplicationFolder(TzmoReport* Report, const String& FileName)
{
    // A path that does not exist has an empty canonical form, which the test below turns into a
    // refusal.
    const String folder = QFileInfo(Report->GetApplicationFolder()).canonicalFilePath();
    const String file = QFileInfo(FileName).canonicalFilePath();
    if (folder.isEmpty() || file.isEmpty())
        return String();
    // With the folder /app, the file /app/tpl/a.xml gives "tpl/a.xml", while /other/b.xml gives
    // "../other/b.xml" and is refused. The trailing delimiter is needed, or the folder's last part
    // would be taken for a file name.
    const String relative = ExtractRelativePath(IncludeTrailingPathDelimiter(folder), file);
    return relative.startsWith(QStringLiteral("../")) || relative.startsWith(PathDelim) ? String() : relative;
}

TListView* AddIconList(TTabSheet* Sheet, TComponent* Owner, Integer Height)
{
    auto* list = AddControl<TListView>(Sheet, Owner, 4, 4, 384, Height);
    list->SetViewStyle(vsIcon);
    list->SetLargeImages(zmoResources()->WizardImages());
    list->SetHideSelection(false);
    return list;
}

} // namespace

bool zmoNewReportFromTemplate(TzmoCustomDesigner* Designer, const String& FileName, bool Inherit)
{
    TzmoReport* report = Designer->Report;
    // The parent is checked before the save question, so a refused one leaves the report and the
    // designer untouched.
    const String parentName = Inherit ? NameInApplicationFolder(report, FileName) : String();
    if (Inherit && parentName.isEmpty()) {
        zmoErrorMsg(QStringLiteral("Parent template not allowed: ") + FileName);
        return false;
    }
    if (!zmoMayReplaceReport(Designer))
        return false;
    Designer->Lock();
    RunThen(
        [&] {
            // The report notes a damaged template's faults in Errors.
            bool loaded = true;
            // An exception, a false result and noted errors all end in the same failure path
            // below.
            try {
                report->Clear();
                // Old errors are dropped, as the count after loading must tell of this template
                // alone.
                report->Errors()->Clear();
                if (Inherit)
                    report->SetParentReport(parentName);
                else if (report->OnLoadTemplate)
                    report->OnLoadTemplate(report, FileName);
                else
                    loaded = report->LoadFromFile(FileName);
                // The inherit and OnLoadTemplate ways give no result, so for them the error count
                // is the only sign of failure besides an exception.
                loaded = loaded && report->Errors()->GetCount() == 0;
            } catch (const Exception&) {
                loaded = false;
            }
            if (!loaded) {
                // Whatever was loaded before the fault is thrown away, so no half-read report
                // reaches the designer.
                report->Clear();
                zmoErrorMsg(zmoResources()->Get(QStringLiteral("dsCantLoad")));
            }
        },
        [&] {
            // The report made is a new one and must not carry the template's file name.
            report->FileName.clear();
            Designer->ReloadReport();
        });
    // True also after a failed load, since the former report is gone by then.
    return true;
}

// AOwner must be a TzmoDesignerWindow: FDesigner is cast from it, and the choice is performed
// through FDesigner.
TzmoNewItemForm::TzmoNewItemForm(TComponent* AOwner)
    : TForm(AOwner)
    , FDesigner(dynamic_cast<TzmoDesignerWindow*>(AOwner))
    , FTemplates(std::make_unique<TStringList>())
{
    FTemplates->SetSorted(true);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientSize(416, 316);
    SetCaption(ResourceText(5300));
    zmoOpenHelpOnF1(this);

    Pages = AddControl<TPageControl>(this, this, 8, 8, 400, 264);
    ItemsTab = new TTabSheet(this);
    ItemsTab->SetCaption(ResourceText(5301));
    ItemsTab->SetPageControl(Pages);
    TemplateTab = new TTabSheet(this);
    TemplateTab->SetCaption(ResourceText(5302));
    TemplateTab->SetPageControl(Pages);
    ItemsLV = AddIconList(ItemsTab, this, 226);
    TemplateLV = AddIconList(TemplateTab, this, 200);
    InheritCB = AddControl<TCheckBox>(TemplateTab, this, 8, 210, 300, 17);
    InheritCB->SetCaption(ResourceText(5303));
    for (TListView* list : {ItemsLV, TemplateLV})
        list->OnDblClick = [this, list](TObject*) {
            // A double click beside the entries has no selection to act on and leaves the dialog
            // open.
            if (list->GetSelected())
                SetModalResult(mrOk);
        };

    zmoAddDialogButtons(this, 252, 282, OkB, CancelB);
    // Mirroring comes last, when all controls have their places.
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

TzmoNewItemForm::~TzmoNewItemForm() = default;

void TzmoNewItemForm::DoShow()
{
    FillItems();
    FillTemplates();
    inherited::DoShow();
}

// A wizard's own picture joins the wizard images once per run.
void TzmoNewItemForm::FillItems()
{
    ItemsLV->Items()->Clear();
    TzmoWizardCollection* wizards = zmoWizards();
    for (Integer i = 0; i < wizards->GetCount(); ++i) {
        TzmoWizardItem* item = wizards->GetItem(i);
        if (item->ButtonBmp && item->ImageIndex == -1) {
            zmoResources()->SetWizardImages(item->ButtonBmp, false);
            // The picture just added is the last one, hence Count - 1. An index other than -1
            // keeps the next showing from adding it again.
            item->ImageIndex = zmoResources()->WizardImages()->Count() - 1;
        }
        // This instance is made only to be asked for its description and is freed at the end of
        // the pass; RunWizard constructs a fresh one.
        std::unique_ptr<TObject> made(item->ClassRef->Construct(FDesigner));
        auto* wizard = dynamic_cast<TzmoCustomWizard*>(made.get());
        TListItem* entry = ItemsLV->Items()->Add();
        entry->Caption = wizard ? wizard->GetDescription() : String();
        entry->ImageIndex = item->ImageIndex;
        entry->Data = item;
    }
}

void TzmoNewItemForm::FillTemplates()
{
    FTemplates->Clear();
    TemplateLV->Items()->Clear();
    if (!zmoCurrentDesigner())
        return;
    zmoGetTemplateList(FTemplates.get());
    for (Integer i = 0; i < FTemplates->GetCount(); ++i) {
        TListItem* entry = TemplateLV->Items()->Add();
        entry->Caption = ExtractFileName(FTemplates->GetStrings(i));
        entry->ImageIndex = TemplateImage;
        // The pointer field carries the index itself, not an address; PerformChoice casts it back.
        // It stays valid while FTemplates is not refilled or changed.
        entry->Data = reinterpret_cast<Pointer>(static_cast<intptr_t>(i));
    }
}

void TzmoNewItemForm::PerformChoice()
{
    if (Pages->GetActivePage() == ItemsTab) {
        if (TListItem* entry = ItemsLV->GetSelected())
            RunWizard(static_cast<TzmoWizardItem*>(entry->Data));
    } else if (TListItem* entry = TemplateLV->GetSelected()) {
        const auto index = static_cast<Integer>(reinterpret_cast<intptr_t>(entry->Data));
        zmoNewReportFromTemplate(FDesigner, FTemplates->GetStrings(index), InheritCB->GetChecked());
    }
}

// The wizard asks the save question itself before it replaces the report.
void TzmoNewItemForm::RunWizard(TzmoWizardItem* Item)
{
    std::unique_ptr<TObject> made(Item->ClassRef->Construct(FDesigner));
    auto* wizard = dynamic_cast<TzmoCustomWizard*>(made.get());
    if (wizard && wizard->Execute())
        FDesigner->SetModified(true);
}

void zmoShowNewItemDialog(TzmoDesignerWindow* Designer)
{
    auto form = std::make_unique<TzmoNewItemForm>(Designer);
    if (form->ShowModal() == mrOk)
        form->PerformChoice();
}
