// Base of the SQL engine's exceptions: a keyed error of component 4 (message
// file "SQLEngineMessages"), or a ready message without a component.
#ifndef KOLVO_SQLENGINE_SESQLENGINEEXCEPTION_H
#define KOLVO_SQLENGINE_SESQLENGINEEXCEPTION_H

#include "support/ComponentIds.h"
#include "support/ErrorException.h"

#include <vector>

namespace Kolvo
{
namespace SQLEngine
{
    // Common base that fills in the component: the forms taking a key hand SQLENGINE_ERROR to
    // ErrorException, so a derived class supplies just the state, the key, the parameters and the
    // position. A new keyed exception of the engine should derive from here rather than name the
    // component itself.
    class SESqlEngineException : public Kolvo::Support::ErrorException
    {
    public:
        // For a key whose message needs no parameters. Callers without a position pass -1 for both
        // row and column, as the parser exceptions do.
        SESqlEngineException(
            Kolvo::Support::DiagState in_stateKey,
            const Kolvo::Support::kolvo_wstring& in_msgKey,
            long long in_rowNum,
            int in_colNum) :
            ErrorException(in_stateKey, Kolvo::Support::SQLENGINE_ERROR, in_msgKey, in_rowNum, in_colNum)
        {
        }

        // Same as above, with the parameters handed on beside the key; their order has to match
        // what the message text expects.
        SESqlEngineException(
            Kolvo::Support::DiagState in_stateKey,
            const Kolvo::Support::kolvo_wstring& in_msgKey,
            const std::vector<Kolvo::Support::kolvo_wstring>& in_msgParams,
            long long in_rowNum,
            int in_colNum) :
            ErrorException(in_stateKey, Kolvo::Support::SQLENGINE_ERROR, in_msgKey, in_msgParams, in_rowNum, in_colNum)
        {
        }

        // A ready message; the flag only selects this form.
        SESqlEngineException(
            bool in_isPreformatted,
            Kolvo::Support::DiagState in_stateKey,
            int in_nativeErrCode,
            const Kolvo::Support::kolvo_wstring& in_msgText,
            long long in_rowNum,
            int in_colNum) :
            ErrorException(in_isPreformatted, in_stateKey, in_nativeErrCode, in_msgText, in_rowNum, in_colNum)
        {
        }

        ~SESqlEngineException() override = default;
    };
}
}

#endif
