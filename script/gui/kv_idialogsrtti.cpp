/*
 * Exposes the standard dialogs to scripts. Building the module registers the option sets and
 * enumerations, then the dialog classes, then three free functions, on the script handed to the
 * constructor. When a script calls one of them, a small lambda unpacks the arguments by zero-based
 * position, calls the native dialog code and wraps the result in a Variant.
 */
#include "kv_idialogsrtti.h"
#include "kv_iadapter.h"

#include "Dialogs.h"

using namespace kvadapter;

namespace kv_idialogsrtti {

// Types go in first because signatures added later name them: MessageDlg takes a TMsgDlgType and a
// TMsgDlgButtons.
TFunctions::TFunctions(TkvScript* AScript)
    : TkvRTTIModule(AScript)
{
    AddTypes();
    AddClasses();
    AddFunctions();
}

void TFunctions::AddTypes()
{
    const std::pair<const char*, const char*> sets[] = {
        {"TOpenOptions",
         "ofReadOnly, ofOverwritePrompt, ofHideReadOnly,ofNoChangeDir, ofShowHelp, ofNoValidate, "
         "ofAllowMultiSelect,ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,ofShareAware, "
         "ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton,ofNoLongNames, ofOldStyleDialog, "
         "ofNoDereferenceLinks, ofEnableIncludeNotify,ofEnableSizing"},
        {"TColorDialogOptions", "cdFullOpen, cdPreventFullOpen, cdShowHelp,cdSolidColor, cdAnyColor"},
        {"TFontDialogOptions",
         "fdAnsiOnly, fdTrueTypeOnly, fdEffects,fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, "
         "fdNoOEMFonts,fdNoSimulations, fdNoSizeSel, fdNoStyleSel,  fdNoVectorFonts,fdShowHelp, fdWysiwyg, "
         "fdLimitSize, fdScalableOnly, fdApplyButton"},
        {"TPrintDialogOptions", "poPrintToFile, poPageNums, poSelection,poWarning, poHelp, poDisablePrintToFile"},
        {"TMsgDlgButtons",
         "mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp"},
    };
    // MessageDlg accepts mtWarning to mtCustom, the first and last names of TMsgDlgType, so a
    // change to that list has to go with its range check.
    const std::pair<const char*, const char*> enums[] = {
        {"TFileEditStyle", "fsEdit, fsComboBox"},
        {"TFontDialogDevice", "fdScreen, fdPrinter, fdBoth"},
        {"TPrintRange", "prAllPages, prSelection, prPageNums"},
        {"TMsgDlgType", "mtWarning, mtError, mtInformation, mtConfirmation, mtCustom"},
    };
    // In the order the sets and enumerations are listed.
    Script->AddEnumSet(QString::fromLatin1(sets[0].first), QString::fromLatin1(sets[0].second));
    // The calls interleave the two tables by index: sets 0, enums 0, sets 1 and 2, enums 1 and 2,
    // sets 3, enums 3, sets 4. A new table row stays unregistered until it gets a call of its own.
    Script->AddEnum(QString::fromLatin1(enums[0].first), QString::fromLatin1(enums[0].second));
    Script->AddEnumSet(QString::fromLatin1(sets[1].first), QString::fromLatin1(sets[1].second));
    Script->AddEnumSet(QString::fromLatin1(sets[2].first), QString::fromLatin1(sets[2].second));
    Script->AddEnum(QString::fromLatin1(enums[1].first), QString::fromLatin1(enums[1].second));
    Script->AddEnum(QString::fromLatin1(enums[2].first), QString::fromLatin1(enums[2].second));
    Script->AddEnumSet(QString::fromLatin1(sets[3].first), QString::fromLatin1(sets[3].second));
    Script->AddEnum(QString::fromLatin1(enums[3].first), QString::fromLatin1(enums[3].second));
    Script->AddEnumSet(QString::fromLatin1(sets[4].first), QString::fromLatin1(sets[4].second));
}

void TFunctions::AddClasses()
{
    // The common ancestor goes in ahead of the six dialogs that name it. Execute is declared just
    // here, and its lambda works on TCommonDialog, so it serves the descendants too.
    TkvClassVariable* dialog = Script->AddClass(TCommonDialog::StaticClass(), QStringLiteral("TComponent"));
    Method(dialog, "function Execute: Boolean",
           [](TObject* I, TkvMethodHelper*) { return Variant(As<TCommonDialog>(I)->Execute()); });
    for (const TClass cls : {TOpenDialog::StaticClass(), TSaveDialog::StaticClass(), TColorDialog::StaticClass(),
                             TFontDialog::StaticClass(), TPrintDialog::StaticClass(),
                             TPrinterSetupDialog::StaticClass()})
        Script->AddClass(cls, QStringLiteral("TCommonDialog"));
}

void TFunctions::AddFunctions()
{
    const String other = QStringLiteral("ctOther");
    Script->AddMethod(
        QStringLiteral("function MessageDlg(Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; HelpCtx: Longint): Integer"),
        [](TObject*, TClass, const String&, TkvMethodHelper* C) {
            // The script passes the enumeration as a plain integer, so a value outside the range
            // raises an error before the cast to TMsgDlgType.
            const Integer type = Int(C, 1);
            if (type < mtWarning || type > mtCustom)
                throw ERangeError(QStringLiteral("Range check error"));
            // The button set arrives as a bit mask. 0x7FF keeps the low eleven bits, one for each
            // of the eleven button names: 0x805 becomes 0x005, and -1 becomes 0x7FF, the full set.
            return Variant(MessageDlg(Text(C, 0), TMsgDlgType(type), TMsgDlgButtons::FromMask(UInt64(Int(C, 2)) & 0x7FF),
                                      Int(C, 3)));
        },
        other);
    Script->AddMethod(QStringLiteral("function InputBox(ACaption, APrompt, ADefault: string): string"),
                      [](TObject*, TClass, const String&, TkvMethodHelper* C) {
                          return Variant(InputBox(Text(C, 0), Text(C, 1), Text(C, 2)));
                      },
                      other);
    Script->AddMethod(QStringLiteral("function InputQuery(ACaption, APrompt: string; var Value: string): Boolean"),
                      [](TObject*, TClass, const String&, TkvMethodHelper* C) {
                          String value = Text(C, 2);
                          const bool accepted = InputQuery(Text(C, 0), Text(C, 1), value);
                          // Value is a var parameter at position 2. It is written back just on
                          // acceptance, so after a cancel the script's variable keeps what it had.
                          if (accepted)
                              C->SetParam(2, Variant(value));
                          return Variant(accepted);
                      },
                      other);
}

} // namespace kv_idialogsrtti
