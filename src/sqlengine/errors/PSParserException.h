// A parse error: a syntax error with the marked statement, or a precision out
// of range. It keeps a copy of the builder's error record.
#ifndef KOLVO_SQLENGINE_PSPARSEREXCEPTION_H
#define KOLVO_SQLENGINE_PSPARSEREXCEPTION_H

#include "sqlengine/errors/PSErrorInfo.h"
#include "sqlengine/errors/SESqlEngineException.h"

namespace Kolvo
{
namespace SQLEngine
{
    class PSParserException : public SESqlEngineException
    {
    public:
        // Without parameters: HY000.
        PSParserException(const PSErrorInfo& in_errorInfo, const Kolvo::Support::kolvo_wstring& in_msgKey) :
            SESqlEngineException(Kolvo::Support::DIAG_GENERAL_ERROR, in_msgKey, -1, -1),
            m_errorInfo(in_errorInfo)
        {
        }

        // With parameters: 42000.
        PSParserException(
            const PSErrorInfo& in_errorInfo,
            const Kolvo::Support::kolvo_wstring& in_msgKey,
            const std::vector<Kolvo::Support::kolvo_wstring>& in_msgParams) :
            SESqlEngineException(Kolvo::Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, in_msgKey, in_msgParams, -1, -1),
            m_errorInfo(in_errorInfo)
        {
        }

        ~PSParserException() override = default;

        const PSErrorInfo& GetErrorInfo() const { return m_errorInfo; }

    private:
        PSErrorInfo m_errorInfo;
    };
}
}

#endif
