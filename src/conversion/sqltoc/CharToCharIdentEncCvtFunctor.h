// The kernel of character data whose SQL and C encodings are the same: a
// copy of whole code units of N bytes with a zero unit after them.
#ifndef KOLVO_CONVERSION_SQLTOC_CHARTOCHARIDENTENCCVTFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_CHARTOCHARIDENTENCCVTFUNCTOR_H

#include "conversion/sqltoc/SqlToCKernelHelpers.h"

namespace Kolvo
{
namespace Support
{
    template <int N>
    struct CharToCharIdentEncCvtFunctor : SqlToCSettings<TargetLengthSetting>
    {
        // The whole text when it fits with its zero unit; else as many whole
        // units as leave room for the zero unit, and 01004; nothing when not
        // even the zero unit fits. The length is the text's, in bytes.
        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            const int64_t sourceLength = (in_sourceLength < 0) ? 0 : in_sourceLength;
            io_targetLength = sourceLength;
            if (nullptr == out_target)
            {
                return;
            }
            const int64_t capacity = this->m_targetLength;
            int64_t copied = sourceLength;
            if (capacity < sourceLength + N)
            {
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
                if (capacity < N)
                {
                    return;
                }
                copied = ((capacity - N) / N) * N;
            }
            unsigned char* target = static_cast<unsigned char*>(out_target);
            std::memcpy(target, in_source, static_cast<size_t>(copied));
            std::memset(target + copied, 0, N);
        }
    };
}
}

#endif
