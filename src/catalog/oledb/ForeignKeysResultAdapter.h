// The foreign-keys schema rowset: an unsigned ORDINAL and the referential
// actions as words.
#ifndef KOLVO_CATALOG_FOREIGNKEYSRESULTADAPTER_H
#define KOLVO_CATALOG_FOREIGNKEYSRESULTADAPTER_H

#include "catalog/oledb/ConvertingSchemaResultAdapter.h"

namespace Kolvo
{
namespace DSI
{
    class ForeignKeysResultAdapter : public ConvertingSchemaResultAdapter
    {
    public:
        ForeignKeysResultAdapter();
        ~ForeignKeysResultAdapter() override {}
    };
}
}

#endif
