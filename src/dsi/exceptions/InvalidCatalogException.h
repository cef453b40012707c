// A catalog name that the connection rejects (3D000).
#ifndef KOLVO_DSI_INVALIDCATALOGEXCEPTION_H
#define KOLVO_DSI_INVALIDCATALOGEXCEPTION_H

#include "dsi/exceptions/KeyedStateException.h"

namespace Kolvo
{
namespace DSI
{
    class InvalidCatalogException : public KeyedStateException<Support::DIAG_INVALID_CATALOG_NAME>
    {
    public:
        using KeyedStateException<Support::DIAG_INVALID_CATALOG_NAME>::KeyedStateException;
    };
}
}

#endif
