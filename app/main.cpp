// The program's entry: the libraries' initialisation, the application
// object with Qt's own texts in Chinese, every window of the run, then the
// message loop until the main window closes.
#include "Startup.h"

#include "Forms.h"

int main(int argc, char** argv)
{
    InitializeLibraries();
    Application->Initialize(argc, argv);
    InstallQtTranslations(QStringLiteral("zh_CN"));
    CreateApplicationForms();
    Application->Run();
    FinalizeLibraries();
    return 0;
}
