// Once the platform object exists, wide strings convert through its shared
// converter and start-up lines go to its standard-error copy.
#include "support/WStringConversionRoute.h"

#include "support/IWStringConverter.h"
#include "support/Platform.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace Support
{
namespace WStringConversionRoute
{
    bool ToWString(const void* in_bytes, int in_length, EncodingType in_encoding, kolvo_wstring& out_text)
    {
        Platform* platform = Platform::s_platform;
        if (platform == nullptr)
        {
            return false;
        }
        platform->GetWStringConverter()->ConvertToWString(in_bytes, in_length, in_encoding, out_text);
        return true;
    }

    bool FromWString(const kolvo_wstring& in_text, EncodingType in_encoding, std::string& out_bytes)
    {
        Platform* platform = Platform::s_platform;
        if (platform == nullptr)
        {
            return false;
        }
        // Sized once from an upper bound, then shrunk to what was written.
        IWStringConverter* converter = platform->GetWStringConverter();
        out_bytes.assign(static_cast<size_t>(converter->GetUpperBoundLengthAsEncoding(in_text, in_encoding)), '\0');
        bool truncated = false;
        int32_t written = converter->ConvertFromWString(
            in_text, &out_bytes[0], static_cast<int32_t>(out_bytes.size()), in_encoding, truncated);
        if (truncated)
        {
            // The bound was not one after all: the result says what is needed.
            out_bytes.assign(static_cast<size_t>(written), '\0');
            written = converter->ConvertFromWString(
                in_text, &out_bytes[0], static_cast<int32_t>(out_bytes.size()), in_encoding, truncated);
        }
        out_bytes.resize(static_cast<size_t>(written));
        return true;
    }

    void StartupLine(const std::string& in_line)
    {
        Platform::LogToStdErr(in_line);
    }
}
}
}
