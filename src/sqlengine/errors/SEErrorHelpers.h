// Helpers for raising the SQL engine's errors.
#ifndef KOLVO_SQLENGINE_SEERRORHELPERS_H
#define KOLVO_SQLENGINE_SEERRORHELPERS_H

#include "sqlengine/errors/SEInvalidArgumentException.h"
#include "sqlengine/errors/SEInvalidOperationException.h"
#include "sqlengine/errors/SEInvalidParseTreeException.h"
#include "sqlengine/SETextHelpers.h"
#include "support/ErrorLocation.h"
#include "support/SupportError.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace SQLEngine
{
    // The file name without its directories.
    constexpr const char* SESourceFileName(const char* in_path)
    {
        const char* name = in_path;
        for (const char* p = in_path; *p != '\0'; ++p)
        {
            if (*p == '/')
            {
                name = p + 1;
            }
        }
        return name;
    }
}
}

// Raise "InvalidArgument" with this source file's name and the line.
#define SE_THROW_INVALID_ARG() \
    KOLVO_THROW(::Kolvo::SQLEngine::SEInvalidArgumentException( \
        ::Kolvo::Support::kolvo_wstring(::Kolvo::Support::ZV_EK_INVALID_ARG), \
        ::Kolvo::Support::LocationErrorParams(::Kolvo::SQLEngine::SESourceFileName(__FILE__), __LINE__)))

// Raise "InvalidOperation" with the operation's name, this source file's name
// and the line.
#define SE_THROW_INVALID_OPR(operation) \
    KOLVO_THROW(::Kolvo::SQLEngine::SEInvalidOperationException( \
        ::Kolvo::Support::kolvo_wstring(::Kolvo::Support::ZV_EK_INVALID_OPR), \
        ::Kolvo::Support::OperationErrorParams( \
            (operation), ::Kolvo::SQLEngine::SESourceFileName(__FILE__), __LINE__)))

// Raise "InvalidParseTree" with this source file's name and the line.
#define SE_THROW_INVALID_PT() \
    KOLVO_THROW(::Kolvo::SQLEngine::SEInvalidParseTreeException( \
        ::Kolvo::Support::kolvo_wstring(::Kolvo::SQLEngine::SE_EK_INVALID_PT), \
        ::Kolvo::Support::LocationErrorParams(::Kolvo::SQLEngine::SESourceFileName(__FILE__), __LINE__)))

#endif
