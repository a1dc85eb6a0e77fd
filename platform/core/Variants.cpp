#include "Variants.h"

TVarRec VariantToVarRec(const Variant&) { throw Exception(QStringLiteral("Invalid variant operation")); }
