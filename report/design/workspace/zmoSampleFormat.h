#pragma once

#include "System.h"

#include <memory>

class TzmoCustomMemoView;
class TzmoMemoView;

// The text format new text objects take: colour, frame, alignments,
// right-to-left reading and font of the last formatted one.
class TSampleFormat : public TObject {
    T_CLASS(TSampleFormat, TObject)
public:
    TSampleFormat();
    ~TSampleFormat() override;
    // The defaults: the settings component's default font and reading.
    void Reset();
    // A dot-matrix memo keeps its own font either way.
    void ApplyTo(TzmoCustomMemoView* Memo) const;
    void TakeFrom(TzmoCustomMemoView* Memo);

private:
    std::unique_ptr<TzmoMemoView> FMemo;
};
