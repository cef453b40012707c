// A tree that the SQL generator cannot handle.
#ifndef KOLVO_SQLENGINE_SEINVALIDPARSETREEEXCEPTION_H
#define KOLVO_SQLENGINE_SEINVALIDPARSETREEEXCEPTION_H

#include "sqlengine/errors/SESqlEngineException.h"

namespace Kolvo
{
namespace SQLEngine
{
    // The message key of an invalid tree.
    constexpr const char SE_EK_INVALID_PT[] = "InvalidParseTree";

    class SEInvalidParseTreeException : public SESqlEngineException
    {
    public:
        SEInvalidParseTreeException(
            const Kolvo::Support::kolvo_wstring& in_msgKey,
            const std::vector<Kolvo::Support::kolvo_wstring>& in_msgParams) :
            SESqlEngineException(Kolvo::Support::DIAG_GENERAL_ERROR, in_msgKey, in_msgParams, -1, -1)
        {
        }

        ~SEInvalidParseTreeException() override = default;
    };
}
}

#endif
