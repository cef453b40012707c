#include "conversion/shared/NumericTypesConversion.h"

#include "typeddata/ConversionResult.h"
#include "typeddata/ConversionUtilities.h"
#include "typeddata/IConversionListener.h"
#include "typeddata/TDWExactNumericType.h"

#include <cstring>
#include <string>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        std::string TextOf(const TDWExactNumericType& in_value, bool in_leadingZero)
        {
            if (!in_value.IsZero())
            {
                return in_value.ToString(in_leadingZero);
            }
            const short scale = in_value.GetScale();
            if (scale <= 0 || ConversionUtilities::s_numstringTruncateZero.load(std::memory_order_relaxed))
            {
                return "0";
            }
            return (in_leadingZero ? "0." : ".") + std::string(static_cast<size_t>(scale), '0');
        }
    }

    void NumericTypesConversion::ConvertExactNumericToChar(
        const TDWExactNumericType* in_value,
        int64_t in_unused,
        char* out_target,
        int64_t& io_length,
        IConversionListener& in_listener,
        bool in_addNul)
    {
        (void)in_unused;
        const std::string text =
            TextOf(*in_value, ConversionUtilities::s_keepNumstringLeadingZero.load(std::memory_order_relaxed));
        const int64_t textLength = static_cast<int64_t>(text.size());
        const int64_t nul = in_addNul ? 1 : 0;
        const size_t pointAt = text.find('.');
        // What must fit: the characters before the point; a value below 1
        // written without its "0" keeps its first fraction digit; a zero keeps
        // one character, written as "0" when it is all that fits. So a cut
        // text is always a number.
        const int64_t sign = ('-' == text[0]) ? 1 : 0;
        int64_t essential = textLength;
        if (in_value->IsZero())
        {
            essential = 1;
        }
        else if (std::string::npos != pointAt)
        {
            essential = (static_cast<int64_t>(pointAt) == sign) ? sign + 2 : static_cast<int64_t>(pointAt);
        }
        if (essential + nul > io_length)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_UNSPECIFIED));
            return;
        }
        if (textLength + nul <= io_length)
        {
            if (nullptr != out_target)
            {
                std::memcpy(out_target, text.data(), text.size());
                if (in_addNul)
                {
                    out_target[textLength] = '\0';
                }
            }
            io_length = textLength;
            return;
        }
        int64_t kept = io_length - nul;
        const char* written = text.data();
        if (in_value->IsZero() && 1 == kept)
        {
            written = "0";
        }
        else if (std::string::npos != pointAt && kept == static_cast<int64_t>(pointAt) + 1)
        {
            --kept;
        }
        if (nullptr != out_target)
        {
            std::memcpy(out_target, written, static_cast<size_t>(kept));
            if (in_addNul)
            {
                out_target[kept] = '\0';
            }
        }
        in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        io_length = textLength;
    }
}
}
