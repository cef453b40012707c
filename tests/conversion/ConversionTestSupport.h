// What the value conversions post, written the way the tables of the tests
// read: the SQLSTATE and, for the results that have one, the side or
// rounding in brackets ("22003(0)", "01S07(1)", "01004"); several posts are
// joined with ",", none is "".
#ifndef KOLVO_TESTS_CONVERSION_CONVERSIONTESTSUPPORT_H
#define KOLVO_TESTS_CONVERSION_CONVERSIONTESTSUPPORT_H

#include "typeddata/ConversionResult.h"
#include "typeddata/IConversionListener.h"

#include <string>

namespace KolvoTest
{
    using namespace Kolvo::Support;

    inline std::string Outcome(const ConversionResult& in_result)
    {
        switch (in_result.GetState())
        {
        case CONV_NUMERIC_OUT_OF_RANGE:
            return "22003(" + std::to_string(in_result.GetOverflowSpecifier()) + ")";
        case CONV_INTERVAL_FIELD_OVERFLOW:
            return "22015(" + std::to_string(in_result.GetOverflowSpecifier()) + ")";
        case CONV_FRACTIONAL_TRUNCATION:
            return "01S07(" + std::to_string(in_result.GetFractionalTruncationSpecifier()) + ")";
        case CONV_STRING_TRUNCATION:
            return "01004";
        case CONV_STRING_TRUNCATION_ERROR:
            return "22001";
        case CONV_INVALID_CHAR_VALUE_FOR_CAST:
            return "22018";
        case CONV_DATETIME_FIELD_OVERFLOW:
            return "22008";
        default:
            return "state " + std::to_string(in_result.GetState());
        }
    }

    class RecordingConversionListener : public IConversionListener
    {
    public:
        void Post(const ConversionResult& in_result) override
        {
            m_posts += (m_posts.empty() ? "" : ",") + Outcome(in_result);
        }

        std::string m_posts;
    };
}

#endif
