// A catalog name that the connection rejects (3D000). Keyed under the raising
// component, or a finished text with its native error code.
#ifndef KOLVO_DSI_INVALIDCATALOGEXCEPTION_H
#define KOLVO_DSI_INVALIDCATALOGEXCEPTION_H

#include "support/ErrorException.h"

namespace Kolvo
{
namespace DSI
{
    class InvalidCatalogException : public Support::ErrorException
    {
    public:
        InvalidCatalogException(int in_componentId, const Support::kolvo_wstring& in_msgKey) :
            ErrorException(Support::DIAG_INVALID_CATALOG_NAME, in_componentId, in_msgKey)
        {
        }

        InvalidCatalogException(
            int in_componentId,
            const Support::kolvo_wstring& in_msgKey,
            const std::vector<Support::kolvo_wstring>& in_msgParams) :
            ErrorException(Support::DIAG_INVALID_CATALOG_NAME, in_componentId, in_msgKey, in_msgParams)
        {
        }

        // A finished text; the flag only selects this form.
        InvalidCatalogException(bool in_isPreformatted, int in_nativeErrCode, const Support::kolvo_wstring& in_msgText) :
            ErrorException(in_isPreformatted, Support::DIAG_INVALID_CATALOG_NAME, in_nativeErrCode, in_msgText)
        {
        }
    };
}
}

#endif
