// Until the process converters are wired in, every conversion goes to the
// Unicode library directly and start-up lines are dropped.
#include "support/WStringConversionRoute.h"

namespace Kolvo
{
namespace Support
{
namespace WStringConversionRoute
{
    bool ToWString(const void*, int, EncodingType, kolvo_wstring&)
    {
        return false;
    }

    bool FromWString(const kolvo_wstring&, EncodingType, std::string&)
    {
        return false;
    }

    void StartupLine(const std::string&)
    {
    }
}
}
}
