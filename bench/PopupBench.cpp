// The popups' speed beside Qt's own widgets:
// - type-ahead in a popup list of 10,000 items (the typed prefix matches
//   the last item, so each character searches the whole list), ms per
//   character, beside QListView::keyboardSearch over the same texts;
// - an edit button's click to the memo editor's first paint, beside
//   QComboBox::showPopup to its first paint.
#include "DropDownFormQz.h"
#include "DynVarsQz.h"
#include "GridLibraryQz.h"
#include "ListboxesQz.h"
#include "MemoEditFormsQz.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QStringListModel>

namespace {

constexpr int ItemCount = 10000;

// Padding to five digits makes every list text ten characters long and puts text order in step
// with index order: 7 gives "item 00007" and 9999 gives "item 09999".
QString ItemText(int Index) { return QStringLiteral("item %1").arg(Index, 5, 10, QLatin1Char('0')); }

void TypeAheadPopupList(benchmark::State& State)
{
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    auto* list = new TPopupListboxQz(form.get());
    list->SetItemHeight(16);
    for (int i = 0; i < ItemCount; ++i)
        list->GetItems()->Add(ItemText(i));
    list->SetBounds(0, 0, 200, 200);
    list->HandleNeeded();
    // All items share "item 0", so the early characters already fit item 0; "item 09" first fits
    // item 9000, "item 099" item 9900, "item 0999" item 9990, and only the full text singles out
    // item 9999.
    const QString typed = ItemText(ItemCount - 1);
    for (auto _ : State) {
        list->Perform(WM_CHAR, 27); // a fresh search
        for (QChar c : typed)
            list->Perform(WM_CHAR, c.unicode());
    }
    // One iteration types ten characters, so the reported time covers ten and the items rate
    // counts single characters. The Escape that starts each pass is timed but not counted.
    State.SetItemsProcessed(State.iterations() * typed.size());
}

void TypeAheadQListView(benchmark::State& State)
{
    QStringList texts;
    for (int i = 0; i < ItemCount; ++i)
        texts << ItemText(i);
    // The view does not own its model, so the model is declared first and outlives it.
    QStringListModel model(texts);
    QListView view;
    view.setModel(&model);
    view.resize(200, 200);
    const QString typed = ItemText(ItemCount - 1);
    for (auto _ : State) {
        view.keyboardSearch(QString()); // a fresh search
        // The view joins successive keys into a prefix itself, so it is handed one character at a
        // time, not the growing text.
        for (int n = 1; n <= typed.size(); ++n)
            view.keyboardSearch(typed.mid(n - 1, 1));
    }
    State.SetItemsProcessed(State.iterations() * typed.size());
}

void MemoEditorFirstPaint(benchmark::State& State)
{
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    form->SetBounds(100, 100, 300, 100);
    auto* edit = new TCustomControl(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 150, 22);
    form->Show();
    std::unique_ptr<TEditButtonQz> button{TEditButtonQz::CreateForControl(edit)};
    TDropDownFormCallParamsQz* params = button->GetDropDownFormParams();
    params->EditControl = edit;
    Variant value(QStringLiteral("text"));
    // The getter captures value by reference, so value must exist whenever the getter runs.
    params->ValueGetter = [&] { return value; };
    params->SetDropDownFormClassName(QStringLiteral("TMemoEditWinQz"));
    // Fetched once, ahead of the timed loop, which repaints and closes this same instance on each
    // pass.
    TMemoEditWinQz* memo = TMemoEditWinQz::GetInstance();
    for (auto _ : State) {
        bool handled = false;
        params->ShowDropDownForm(handled);
        memo->Repaint();
        QApplication::processEvents();
        // Closing is untimed, and its events are drained here so that they do not run inside the
        // next pass's measurement.
        State.PauseTiming();
        memo->SetModalResult(mrCancel);
        memo->Close();
        QApplication::processEvents();
        State.ResumeTiming();
    }
}

void ComboBoxFirstPaint(benchmark::State& State)
{
    QComboBox combo;
    for (int i = 0; i < 20; ++i)
        combo.addItem(ItemText(i));
    combo.show();
    for (auto _ : State) {
        combo.showPopup();
        // The list view sits inside the popup, so its window() is the popup itself; repaint()
        // paints at once instead of queuing an update.
        if (QWidget* popup = combo.view()->window())
            popup->repaint();
        QApplication::processEvents();
        State.PauseTiming();
        combo.hidePopup();
        QApplication::processEvents();
        State.ResumeTiming();
    }
}

BENCHMARK(TypeAheadPopupList)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeAheadQListView)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoEditorFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(ComboBoxFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is constructed, so it must be set first.
    // It replaces any value from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize();
    InitializeGridLibraryQz();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    FinalizeGridLibraryQz();
    return 0;
}
