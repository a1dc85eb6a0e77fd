/*
 * Returns the test folder, delimiter added, when one is set, otherwise the executable's folder.
 */
#include "AppFolder.h"

#include "SysUtils.h"

namespace {
String TestFolder;
}

String AppFolder() { return TestFolder.isEmpty() ? ProgramFolder() : IncludeTrailingPathDelimiter(TestFolder); }

void SetAppFolderForTesting(const String& Folder) { TestFolder = Folder; }
