// makebenchjournal PATH [ROWS]: writes a journal database of ROWS rows
// (else JOURNAL_ROWS, else 100000) with the database password setting, for
// the benchmarks and for comparisons with the sqlite3 shell.

#include "BenchJournal.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: makebenchjournal PATH [ROWS]\n";
        return 2;
    }
    try {
        const int rows = argc == 3 ? std::atoi(argv[2]) : BenchRows(argc, argv);
        MakeBenchJournal(QString::fromLocal8Bit(argv[1]), DatabasePassword(), rows);
    } catch (const Exception& e) {
        std::cerr << "makebenchjournal: " << e.Message().toStdString() << "\n";
        return 1;
    }
    return 0;
}
