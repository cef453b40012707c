// The primary-keys schema rowset: an unsigned ORDINAL.
#ifndef KOLVO_CATALOG_PRIMARYKEYSRESULTADAPTER_H
#define KOLVO_CATALOG_PRIMARYKEYSRESULTADAPTER_H

#include "catalog/oledb/ConvertingSchemaResultAdapter.h"

namespace Kolvo
{
namespace DSI
{
    // Passes a single replacement table to the base class and leaves all reading and cursor work
    // to it.
    class PrimaryKeysResultAdapter : public ConvertingSchemaResultAdapter
    {
    public:
        PrimaryKeysResultAdapter();
        ~PrimaryKeysResultAdapter() override {}
    };
}
}

#endif
