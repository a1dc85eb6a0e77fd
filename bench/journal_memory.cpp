// journal_memory FILE: the memory the entry window's query takes for the
// journal at FILE. Prints the resident memory the read rows add, per row,
// the process's peak resident memory, and the file's size per row.

#include "BenchJournal.h"

#include <QFileInfo>
#include <iostream>
#include <sys/resource.h>

namespace {

long long PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024LL;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: journal_memory FILE\n";
        return 2;
    }
    try {
        const QString file = QString::fromLocal8Bit(argv[1]);
        TADOConnection connection(nullptr);
        connection.SetConnectionString(JournalConnectionString(file));
        connection.Open();
        TADOQuery journal(nullptr);
        journal.SetConnection(&connection);
        journal.SQL()->Add(QStringLiteral("select * from xianjing"));
        const long long before = ResidentBytes();
        journal.Open();
        const long long after = ResidentBytes();
        const double rows = journal.GetRecordCount();
        std::cout << "rows " << journal.GetRecordCount() << "\n"
                  << "resident bytes per row " << (after - before) / rows << "\n"
                  << "peak resident MB " << PeakResidentBytes() / 1048576.0 << "\n"
                  << "file bytes per row " << QFileInfo(file).size() / rows << "\n";
    } catch (const Exception& e) {
        std::cerr << "journal_memory: " << e.Message().toStdString() << "\n";
        return 1;
    }
    return 0;
}
