// The data repair window: compacts the journal database with the engine's
// own compaction and puts the compacted copy in place of the file.
#pragma once

#include "Buttons.h"
#include "StdCtrls.h"

class TForm13 : public TForm {
    T_CLASS(TForm13, TForm)
public:
    explicit TForm13(TComponent* AOwner);

    TLabel* Label1;
    TLabel* Label2;
    TBitBtn* BitBtn1; // 修复
    TBitBtn* BitBtn2; // 返回

    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);

    // Compacts the database file into a private temporary copy and renames
    // that copy over the file, while no other process has the file open.
    // True when the file was replaced; on failure the file is untouched.
    // Nothing of the copy is left behind.
    bool CompactAndReplace(const String& FileName, const String& Password);
    // A name beginning "~SM" in a new folder of this user only (mode 0700)
    // inside the temporary folder, named with the process id; the file does
    // not exist. The caller removes the folder.
    String GetTempFile();

private:
    TLabel* AddLabel(const String& Caption, Integer Top);
    TBitBtn* AddButton(const String& Caption, const String& Glyph, Integer Left, Integer Width);
};

extern TForm13* Form13;

// Removes what repairs of FileName killed midway left behind: their folders
// in the temporary folder and their copies beside the file. Those of a
// process that still runs stay.
void RemoveRepairLeftovers(const String& FileName);
