/*
 * Creates the lookup grid together with the TSpecRowQz it owns.
 */
#include "DBLookupGridsQz.h"

TDBLookupGridQz::TDBLookupGridQz(TComponent* AOwner)
    : TCustomControlQz(AOwner), FSpecRow(std::make_unique<TSpecRowQz>(this))
{
}

TDBLookupGridQz::~TDBLookupGridQz() = default;
