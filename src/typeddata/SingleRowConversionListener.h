// Keeps the last outcome posted during one conversion (an error over any
// later warning); the converter hands it to its caller afterwards. Lives on
// the converting thread's stack.
#ifndef KOLVO_TYPEDDATA_SINGLEROWCONVERSIONLISTENER_H
#define KOLVO_TYPEDDATA_SINGLEROWCONVERSIONLISTENER_H

#include "support/AutoPtr.h"
#include "typeddata/ConversionResult.h"
#include "typeddata/IConversionListener.h"

namespace Kolvo
{
namespace Support
{
    class SingleRowConversionListener : public IConversionListener
    {
    public:
        SingleRowConversionListener();
        ~SingleRowConversionListener() override;

        // Holds a copy in place of the result held before, except that a
        // warning never replaces an error; when the copy cannot be made the
        // earlier result stays.
        void Post(const ConversionResult& in_result) override;

        bool HasResult() const { return !m_result.IsNull(); }

        // The held result, now the caller's (null when none was posted); the
        // listener is left empty.
        AutoPtr<ConversionResult> TakeResult();

    private:
        AutoPtr<ConversionResult> m_result;
    };
}
}

#endif
