/*
 * Finds text in the memos of the open page, or in the code editor when no page is open, and can
 * replace it there. The dialog stores the texts, the options and the start index, and a search
 * pass then works from that stored state. A pass stops at one match, and an answer of All makes
 * the passes repeat until one finds nothing.
 */
#include "zmoDesignerSearch.h"

#include "ActnList.h"
#include "zmoClassMemo.h"
#include "zmoDesgn.h"
#include "zmoRes.h"
#include "zmoSearchDialog.h"

#include <algorithm>

namespace {

// Upper case character by character, so that positions in the result are
// positions in the text.
String UpperChars(const String& Text)
{
    // A sharp s stays one character here, where upper-casing the whole string would make it SS and
    // shift the positions after it.
    String upper = Text;
    for (QChar& c : upper)
        c = c.toUpper();
    return upper;
}

Integer IndexOfText(const String& Text, const String& Find, bool CaseSensitive, Integer From = 0)
{
    return CaseSensitive ? Integer(Text.indexOf(Find, From)) : Integer(UpperChars(Text).indexOf(UpperChars(Find), From));
}

// Every occurrence of Find in Text replaced by By, the rest kept as it is.
String ReplaceAllText(const String& Text, const String& Find, const String& By, bool CaseSensitive)
{
    String result;
    Integer from = 0;
    // The search resumes behind each match in the original text, so a By that contains Find is not
    // matched again. With "abcab", "ab" and "x", matches at 0 and 3 give "xcx". An empty Find ends
    // the loop at once and returns Text unchanged.
    for (Integer at = IndexOfText(Text, Find, CaseSensitive); at >= 0 && !Find.isEmpty();
         at = IndexOfText(Text, Find, CaseSensitive, from)) {
        result += Text.mid(from, at - from) + By;
        from = at + Integer(Find.length());
    }
    return result + Text.mid(from);
}

} // namespace

void TzmoDesignerSearch::ShowDialog(bool Replace)
{
    TzmoSearchDialog dialog(FForm);
    dialog.ReplacePanel->SetVisible(Replace);
    if (Replace)
        dialog.SetCaption(zmoResources()->Get(QStringLiteral("dsReplaceText")));
    FReplaceMode = Replace;
    if (FForm->Page)
        dialog.TopCB->SetEnabled(false);
    if (dialog.ShowModal() != mrOk)
        return;
    FFindText = dialog.TextE->GetText();
    FReplaceText = dialog.ReplaceE->GetText();
    FCaseSensitive = dialog.CaseCB->GetChecked();
    FStartIndex = 0;
    // On a page the search starts at the first object; in the code it starts at the caret unless
    // the top box is checked.
    if (!FForm->Page && !dialog.TopCB->GetChecked())
        FStartIndex = FForm->CodeEditor()->CaretOffset();
    FFindNextEnabled = true;
    static_cast<TAction*>(FForm->FindComponent(QStringLiteral("FindNextCmd")))->SetEnabled(true);
    Search();
}

void TzmoDesignerSearch::Search()
{
    bool replaceAll = false;
    bool foundAny = false;
    bool found = false;
    do {
        found = FForm->Page ? SearchPage(replaceAll) : SearchCode(replaceAll);
        foundAny = foundAny || found;
    } while (replaceAll && found);
    // The last pass of a replace-all finds nothing, so the message depends on whether an earlier
    // pass had a match.
    if (!foundAny)
        zmoInfoMsg(zmoResources()->Get(QStringLiteral("dsTextNotFound")).replace(QStringLiteral("%s"), FFindText));
}

// The next memo from the start index whose text holds the search text
// becomes the selection; in replace mode its every occurrence may be
// replaced.
bool TzmoDesignerSearch::SearchPage(bool& ReplaceAll)
{
    for (Integer i = std::max<Integer>(FStartIndex, 0); i < FForm->Objects()->GetCount(); ++i) {
        auto* memo = ObjectCast<TzmoCustomMemoView>(static_cast<TObject*>(FForm->Objects()->GetItems(i)));
        if (!memo || FFindText.isEmpty() || IndexOfText(memo->GetText(), FFindText, FCaseSensitive) < 0)
            continue;
        // Stored before the question, so a memo answered with No is passed over next time, and one
        // whose new text still holds the search text is not taken again.
        FStartIndex = i + 1;
        FForm->SelectedObjects()->Clear();
        FForm->SelectedObjects()->Add(memo);
        FForm->SelectionChanged(nullptr);
        if (FReplaceMode && ConfirmReplace(ReplaceAll)) {
            memo->SetText(ReplaceAllText(memo->GetText(), FFindText, FReplaceText, FCaseSensitive));
            FForm->SetModified(true);
        }
        return true;
    }
    return false;
}

bool TzmoDesignerSearch::SearchCode(bool& ReplaceAll)
{
    if (!FForm->CodeEditor()->Find(FFindText, FCaseSensitive, FStartIndex))
        return false;
    if (FReplaceMode && ConfirmReplace(ReplaceAll)) {
        FForm->CodeEditor()->InsertText(FReplaceText);
        FForm->SetModified(true);
    }
    return true;
}

bool TzmoDesignerSearch::ConfirmReplace(bool& ReplaceAll)
{
    if (ReplaceAll)
        return true;
    const String text = zmoResources()->Get(QStringLiteral("dsReplace")).replace(QStringLiteral("%s"), FFindText);
    const Integer answer = MessageDlg(text, mtConfirmation, {mbYes, mbNo, mbCancel, mbAll}, 0);
    // No and Cancel both leave this false, which ends the loop in Search after the current match.
    ReplaceAll = answer == mrAll;
    return answer == mrYes || answer == mrAll;
}
