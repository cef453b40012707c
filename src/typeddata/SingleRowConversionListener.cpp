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

    void SingleRowConversionListener::Post(const ConversionResult& in_result)
    {
        m_result.Attach(new ConversionResult(in_result));
    }

    AutoPtr<ConversionResult> SingleRowConversionListener::TakeResult()
    {
        return std::move(m_result);
    }
}
}
