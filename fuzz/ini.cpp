// An ini file's bytes, read as the ini classes read a file: decoded into
// lines, then into sections, which are listed and read back.
#include "FuzzInput.h"
#include "IniFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryStream stream;
    FillStream(stream, data, size);
    TStringList lines;
    lines.LoadFromStream(&stream);
    TMemIniFile ini{String()};
    ini.SetStrings(&lines);
    TStringList sections;
    ini.ReadSections(&sections);
    for (Integer i = 0; i < sections.GetCount(); ++i) {
        TStringList values;
        ini.ReadSectionValues(sections.GetStrings(i), &values);
        for (Integer j = 0; j < values.GetCount(); ++j)
            ini.ReadString(sections.GetStrings(i), values.GetNames(j), String());
    }
    TStringList written;
    ini.GetStrings(&written);
    return 0;
}
