/*
 * Boils the outcomes posted during one conversion down to a single held copy, in which an error
 * outranks a later warning.
 */
#include "typeddata/SingleRowConversionListener.h"

#include <utility>

namespace Kolvo
{
namespace Support
{
    SingleRowConversionListener::SingleRowConversionListener()
    {
    }

    SingleRowConversionListener::~SingleRowConversionListener()
    {
    }

    namespace
    {
        // Only the two truncation states are warnings; Post treats every other state as an error.
        bool IsWarning(const ConversionResult& in_result)
        {
            return CONV_STRING_TRUNCATION == in_result.GetState() || CONV_FRACTIONAL_TRUNCATION == in_result.GetState();
        }
    }

    void SingleRowConversionListener::Post(const ConversionResult& in_result)
    {
        // An error stays over a later warning: the value failed.
        if (!m_result.IsNull() && !IsWarning(*m_result) && IsWarning(in_result))
        {
            return;
        }
        m_result.Attach(new ConversionResult(in_result));
    }

    AutoPtr<ConversionResult> SingleRowConversionListener::TakeResult()
    {
        // A plain return would not move a member, only a local.
        return std::move(m_result);
    }
}
}
