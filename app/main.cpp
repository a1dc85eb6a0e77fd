// The program's entry: the application object, the libraries' initialisation
// with the program's language Chinese, every window of the run, then the
// message loop until the main window closes.
#include "Startup.h"

#include "Forms.h"

int main(int argc, char** argv)
{
    Application->Initialize(argc, argv);
    InitializeLibraries();
    CreateApplicationForms();
    Application->Run();
    FinalizeLibraries();
    return 0;
}
