// An SQL-level error of the error table, or a keyed general error.
#ifndef KOLVO_SQLENGINE_SESQLERROREXCEPTION_H
#define KOLVO_SQLENGINE_SESQLERROREXCEPTION_H

#include "sqlengine/errors/SESqlEngineException.h"
#include "sqlengine/errors/SESqlError.h"

namespace Kolvo
{
namespace SQLEngine
{
    // Lets SQL-level errors be thrown in two ways: from an SESqlError, which brings its own state
    // and position, or from a bare key, which is reported as a general error without a position.
    class SESqlErrorException : public SESqlEngineException
    {
    public:
        // Unpacks the error into the base class, so the SESqlError may be a temporary in the throw
        // expression.
        explicit SESqlErrorException(const SESqlError& in_error) :
            SESqlEngineException(
                in_error.GetDiagState(), in_error.GetMsgKey(), in_error.GetRowNumber(), in_error.GetColNumber())
        {
        }

        // The parameters travel separately because SESqlError holds a key but no parameters.
        SESqlErrorException(const SESqlError& in_error, const std::vector<Kolvo::Support::kolvo_wstring>& in_msgParams) :
            SESqlEngineException(
                in_error.GetDiagState(),
                in_error.GetMsgKey(),
                in_msgParams,
                in_error.GetRowNumber(),
                in_error.GetColNumber())
        {
        }

        // No table row is involved here, so row and column are -1.
        explicit SESqlErrorException(const Kolvo::Support::kolvo_wstring& in_msgKey) :
            SESqlEngineException(Kolvo::Support::DIAG_GENERAL_ERROR, in_msgKey, -1, -1)
        {
        }

        SESqlErrorException(
            const Kolvo::Support::kolvo_wstring& in_msgKey,
            const std::vector<Kolvo::Support::kolvo_wstring>& in_msgParams) :
            SESqlEngineException(Kolvo::Support::DIAG_GENERAL_ERROR, in_msgKey, in_msgParams, -1, -1)
        {
        }

        ~SESqlErrorException() override = default;
    };
}
}

#endif
