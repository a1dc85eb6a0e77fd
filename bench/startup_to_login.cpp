// startup_to_login FOLDER: the program's start-up as its main runs it, up
// to the first paint of the login window (its group box, which fills it,
// and the fields in it), over the journal FOLDER/wvk.mdb (FOLDER stands in
// for the program's and the configuration folder). The process ends once
// that paint is done, so its whole run, timed from outside, is the time a
// user waits for the login window; it also prints the time from main's
// start.

#include "AppFolder.h"
#include "Forms.h"
#include "Startup.h"
#include "Unit2.h"
#include "Windows.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    if (argc != 2) {
        std::fprintf(stderr, "usage: startup_to_login FOLDER\n");
        return 2;
    }
    SetUserConfigDirForTesting(QString::fromLocal8Bit(argv[1]));
    SetAppFolderForTesting(QString::fromLocal8Bit(argv[1]));
    Application->Initialize(argc, argv);
    InitializeLibraries();
    CreateApplicationForms();
    SetPaintHook([start](HWND Wnd, const std::vector<TRect>&) {
        if (FindControl(Wnd) != Form2->GroupBox1)
            return;
        QMetaObject::invokeMethod(
            qApp,
            [start] {
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                std::printf("login window painted after %.1f ms\n", ms);
                std::fflush(stdout);
                std::_Exit(0);
            },
            Qt::QueuedConnection);
    });
    Application->Run();
    return 1;
}
