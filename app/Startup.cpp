#include "Startup.h"

#include "AppFolder.h"
#include "Forms.h"
#include "Unit1.h"
#include "Unit10.h"
#include "Unit12.h"
#include "Unit13.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"
#include "Unit9.h"

#include "GridLibraryQz.h"
#include "kv_iguirtti.h"
#include "kv_iinterpreter.h"
#include "zmoReportLibrary.h"

void InitializeLibraries()
{
    InstallQtTranslations(QStringLiteral("zh_CN"));
    // The report designer registers here, last, once it is built.
    InitializeGridLibraryQz();
    kvscriptInitialization();
    kvscriptGuiInitialization();
    InitializeReportLibrary();
}

void FinalizeLibraries()
{
    // The windows still use the libraries' shared objects: they go first.
    Application->DestroyComponents();
    FinalizeReportLibrary();
    FinalizeGridLibraryQz();
}

void CreateApplicationForms()
{
    Application->CreateForm(dm);
    Application->CreateForm(Form1);
    // Boxes without a caption of their own carry the program's title.
    Application->SetTitle(Form1->GetCaption());
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    Application->CreateForm(Form4);
    Application->CreateForm(Form5);
    Application->CreateForm(Form6);
    Application->CreateForm(Form8);
    Application->CreateForm(Form9);
    Application->CreateForm(Form10);
    Application->CreateForm(Form12);
    Application->CreateForm(Form13);
    RemoveRepairLeftovers(AppFolder() + QStringLiteral("wvk.mdb"));
}
