// An in-memory table container read from a component stream: its
// definitions, its records' values, then an index over the first field and
// the container written back.
#include "FuzzInput.h"
#include "MemTableDataQz.h"

namespace {

bool Setup()
{
    InitializeMemTableDataQz();
    return true;
}

void Exercise(TMemTableDataQz& data)
{
    TMTDataStructQz* structure = data.GetDataStruct();
    if (structure->GetFieldCount() > 0) {
        TMTIndexQz* index = data.GetRecordsList()->GetIndexes()->Add();
        index->Fields = structure->GetField(0)->GetFieldName();
        index->Active = true;
        index->Rebuild();
    }
    TMemoryStream out;
    out.WriteComponent(&data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    (void)ready;
    TMemoryStream stream;
    FillStream(stream, data, size);
    TMemTableDataQz table(nullptr);
    try {
        stream.ReadComponent(&table);
        table.StreamDataStruct = true;
        table.StreamRecordsList = true;
        Exercise(table);
    } catch (const Exception&) {
    }
    return 0;
}
