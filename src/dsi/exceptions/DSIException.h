// The failures of the data-store interface layer: a general error (or the
// given state) under DSI_ERROR, keyed; or a finished text with its native
// error code and no component.
#ifndef KOLVO_DSI_DSIEXCEPTION_H
#define KOLVO_DSI_DSIEXCEPTION_H

#include "support/ErrorException.h"

namespace Kolvo
{
namespace DSI
{
    // The native error code of an error that has none.
    constexpr int DSI_INVALID_ERRORCODE = -1;

    class DSIException : public Support::ErrorException
    {
    public:
        DSIException(const Support::kolvo_wstring& in_msgKey, long long in_rowNum = -1, int in_colNum = -1) :
            ErrorException(Support::DIAG_GENERAL_ERROR, Support::DSI_ERROR, in_msgKey, in_rowNum, in_colNum)
        {
        }

        DSIException(
            const Support::kolvo_wstring& in_msgKey,
            const std::vector<Support::kolvo_wstring>& in_msgParams,
            long long in_rowNum = -1,
            int in_colNum = -1) :
            ErrorException(Support::DIAG_GENERAL_ERROR, Support::DSI_ERROR, in_msgKey, in_msgParams, in_rowNum, in_colNum)
        {
        }

        DSIException(
            Support::DiagState in_stateKey,
            const Support::kolvo_wstring& in_msgKey,
            long long in_rowNum = -1,
            int in_colNum = -1) :
            ErrorException(in_stateKey, Support::DSI_ERROR, in_msgKey, in_rowNum, in_colNum)
        {
        }

        DSIException(
            Support::DiagState in_stateKey,
            const Support::kolvo_wstring& in_msgKey,
            const std::vector<Support::kolvo_wstring>& in_msgParams,
            long long in_rowNum = -1,
            int in_colNum = -1) :
            ErrorException(in_stateKey, Support::DSI_ERROR, in_msgKey, in_msgParams, in_rowNum, in_colNum)
        {
        }

        // A finished text; the flag only selects this form.
        DSIException(
            bool in_isPreformatted,
            const Support::kolvo_wstring& in_msgText,
            int in_nativeErrCode,
            long long in_rowNum,
            int in_colNum) :
            ErrorException(
                in_isPreformatted, Support::DIAG_GENERAL_ERROR, in_nativeErrCode, in_msgText, in_rowNum, in_colNum)
        {
        }
    };
}
}

#endif
