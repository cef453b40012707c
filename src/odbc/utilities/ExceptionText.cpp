/*
 * Renders the exception being handled through Support's error type, settling for an empty string
 * when that fails.
 */
#include "odbc/utilities/ExceptionText.h"

#include "support/ComponentIds.h"
#include "support/ErrorException.h"

namespace Kolvo
{
namespace ODBC
{
    std::string ExceptionText::Current() noexcept
    {
        try
        {
            return Support::ErrorException::GetCurrentExceptionAsErrorException(Support::ODBC_ERROR)
                .ToString()
                .GetAsAnsiString(Support::ENC_UTF8);
        }
        catch (...)
        {
            // Anything escaping a noexcept function would end the process.
            return std::string();
        }
    }
}
}
