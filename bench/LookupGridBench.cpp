// Dropping the lookup list down over 100,000 records on a key near the end
// (locating the key and the first paint), interleaved round by round with
// a plain loop that finds the same key in the same data set. Prints the
// median of each and their ratio.
#include "DBLookupGridsQz.h"
#include "Forms.h"
#include "GridLibraryQz.h"
#include "MemDataSet.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int RecordCount = 100000;
constexpr int Rounds = 15;
// The ids run from 1 to RecordCount in record order, so this is 99,990 and the plain loop needs
// 99,989 calls of Next to reach it.
constexpr int Key = RecordCount - 10;

// Takes a copy, so sorting leaves the caller's times in their order. The list must not be empty;
// 15 values give the element at index 7, and an even count gives the upper of the two middle ones.
double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize();
    InitializeGridLibraryQz();
    {
        // The inner block destroys the form, the source and the data set before
        // FinalizeGridLibraryQz runs.
        TMemDataSet data(nullptr);
        data.AddColumn("ID", ftInteger);
        data.AddColumn("NAME", ftWideString, 30);
        for (int id = 1; id <= RecordCount; ++id)
            data.AddRow({Variant(id), Variant(QStringLiteral("客户%1").arg(id))});
        data.Open();
        TDataSource source(nullptr);
        source.SetDataSet(&data);
        std::unique_ptr<TForm> form{new TForm(nullptr)};
        form->SetBounds(0, 0, 400, 400);
        form->Show();
        auto* list = new TPopupDataGridQz(nullptr);
        list->SetParent(form.get());
        list->SetKeyFieldNames("ID");
        list->SetListFieldNames("NAME");
        list->SetRowCount(12);
        list->SetWidth(240);

        std::vector<double> dropDown, plainLoop;
        for (int round = 0; round < Rounds; ++round) {
            // Each round starts from the same state: no source, no key, the cursor on the first
            // record. Events still pending are handled here so that they don't fall into the
            // measured time.
            list->SetDataSourceChecked(nullptr);
            list->SetKeyValue(Null());
            data.First();
            QApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            list->SetDataSourceChecked(&source);
            list->SetKeyValue(Variant(Key));
            list->SetVisible(true);
            list->Repaint();
            dropDown.push_back(timer.nsecsElapsed() / 1e6);
            // Checked after the time is taken. The data set itself must stand on the key, which
            // shows that the list located the record and did not merely store the value.
            if (list->GetKeyValue() != Variant(Key) || data.FieldByName("ID")->GetAsInteger() != Key)
                return 1;
            list->SetVisible(false);
            list->SetDataSourceChecked(nullptr); // the loop runs with no control attached

            // The drop-down left the cursor on the key; without this step the loop would end at
            // once.
            data.First();
            timer.restart();
            TField* id = data.FieldByName("ID");
            while (!data.GetEof() && id->GetAsInteger() != Key)
                data.Next();
            plainLoop.push_back(timer.nsecsElapsed() / 1e6);
            // The loop also stops at the end of the data, so this tells a found key from a missing
            // one.
            if (id->GetAsInteger() != Key)
                return 1;
        }
        const double a = Median(dropDown);
        const double b = Median(plainLoop);
        std::printf("records %d, key %d, rounds %d\n", RecordCount, Key, Rounds);
        std::printf("drop-down (LocateKey + first paint): %.3f ms\n", a);
        std::printf("plain loop finding the key:          %.3f ms\n", b);
        std::printf("ratio drop-down / loop:              %.3f\n", a / b);
        // The list has no owner and is deleted by hand, detached first, while its source and
        // parent form still exist.
        list->SetDataSourceChecked(nullptr);
        delete list;
    }
    FinalizeGridLibraryQz();
    (void)argc;
    (void)argv;
    return 0;
}
