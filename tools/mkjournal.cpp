// mkjournal [--user NAME] [PATH]: makes a new, empty journal database at PATH
// (default wvk.mdb in this program's folder) with one first user. The user's
// password is read from standard input, so it never shows in process lists;
// empty input gives an empty password.

#include "JournalDatabase.h"
#include "SysUtils.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

int Usage()
{
    std::cerr << "usage: mkjournal [--user NAME] [PATH]\n"
                 "The first user's password is read from standard input.\n";
    return 2;
}

String ReadPassword()
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace

int main(int argc, char** argv)
{
    String user = QStringLiteral("admin");
    String path;
    for (int i = 1; i < argc; ++i) {
        String arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--user") && i + 1 < argc)
            user = QString::fromLocal8Bit(argv[++i]);
        else if (arg.startsWith(u'-') || !path.isEmpty())
            return Usage();
        else
            path = arg;
    }
    if (path.isEmpty())
        path = ProgramFolder() + QStringLiteral("wvk.mdb");
    if (FileExists(path)) {
        std::cerr << "mkjournal: " << path.toStdString() << " already exists; it was left untouched.\n";
        return 1;
    }
    try {
        CreateJournalDatabase(path, DatabasePassword(), user, ReadPassword());
    } catch (const Exception& e) {
        std::cerr << "mkjournal: " << e.Message().toStdString() << "\n";
        return 1;
    }
    std::cout << "mkjournal: made " << path.toStdString() << " with the user " << user.toStdString() << "\n";
    return 0;
}
