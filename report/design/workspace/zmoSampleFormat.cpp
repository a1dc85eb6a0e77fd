/*
 * Keeps a memo without an owner as the carrier of a format: taking copies a memo's look into it,
 * applying copies the look back out. Both directions share one copy routine, so they cover the
 * same properties.
 */
#include "zmoSampleFormat.h"

#include "zmoClassMemo.h"
#include "zmoDMPClass.h"
#include "zmoDesigner.h"

TSampleFormat::TSampleFormat()
{
    Reset();
}

TSampleFormat::~TSampleFormat() = default;

void TSampleFormat::Reset()
{
    // Replacing the memo drops whatever was taken before; without a current designer the new one
    // keeps its constructor values.
    FMemo = std::make_unique<TzmoMemoView>(nullptr);
    if (TzmoDesigner* settings = zmoCurrentDesigner()) {
        FMemo->SetFont(settings->GetDefaultFont());
        FMemo->RTLReading = settings->RTLLanguage;
    }
}

namespace {

void CopyFormat(TzmoCustomMemoView* From, TzmoCustomMemoView* To, bool Font)
{
    To->SetColor(From->GetColor());
    To->SetFrame(From->GetFrame());
    To->HAlign = From->HAlign;
    To->VAlign = From->VAlign;
    To->RTLReading = From->RTLReading;
    if (Font)
        To->SetFont(From->GetFont());
}

} // namespace

void TSampleFormat::ApplyTo(TzmoCustomMemoView* Memo) const
{
    CopyFormat(FMemo.get(), Memo, !ObjectCast<TzmoDMPMemoView>(Memo));
}

void TSampleFormat::TakeFrom(TzmoCustomMemoView* Memo)
{
    CopyFormat(Memo, FMemo.get(), !ObjectCast<TzmoDMPMemoView>(Memo));
}
