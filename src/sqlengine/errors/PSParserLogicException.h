// A failure of the parser's own machinery: the scanner could not start, or the
// parser stopped without reporting why.
#ifndef KOLVO_SQLENGINE_PSPARSERLOGICEXCEPTION_H
#define KOLVO_SQLENGINE_PSPARSERLOGICEXCEPTION_H

#include "sqlengine/errors/SESqlEngineException.h"

namespace Kolvo
{
namespace SQLEngine
{
    class PSParserLogicException : public SESqlEngineException
    {
    public:
        explicit PSParserLogicException(const Kolvo::Support::kolvo_wstring& in_msgKey) :
            SESqlEngineException(Kolvo::Support::DIAG_GENERAL_ERROR, in_msgKey, -1, -1)
        {
        }

        PSParserLogicException(
            const Kolvo::Support::kolvo_wstring& in_msgKey,
            const std::vector<Kolvo::Support::kolvo_wstring>& in_msgParams) :
            SESqlEngineException(Kolvo::Support::DIAG_GENERAL_ERROR, in_msgKey, in_msgParams, -1, -1)
        {
        }

        ~PSParserLogicException() override = default;
    };
}
}

#endif
