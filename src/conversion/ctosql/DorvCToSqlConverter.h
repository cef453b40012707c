// The converter that every cell of the C-to-SQL table builds: one parameter
// value of one C type into an SQL value. The part that is the same for every
// pair lives here (NULL, sizing the SQL value, the length, the outcome); the
// pair's kernel F does the rest and posts what it finds wrong.
//
// The kernel contract, for every F:
//   void operator()(const void* source, long long sourceLength, void* target,
//                   int64_t& targetLength, IConversionListener& listener);
// source is the application's value (data plus offset), sourceLength its
// byte length as the statement layer set it; target is the SQL value's
// buffer, never null; targetLength holds the room in bytes on entry and the
// value's length on return. A kernel writes at most the room it is given.
//   unsigned long long GetMaxSqlLength(long long sourceLength) const;
// is the room to give it, in bytes.
#ifndef KOLVO_CONVERSION_CTOSQL_DORVCTOSQLCONVERTER_H
#define KOLVO_CONVERSION_CTOSQL_DORVCTOSQLCONVERTER_H

#include "conversion/ICToSqlConverter.h"
#include "conversion/ctosql/CToSqlKernelSupport.h"
#include "typeddata/SingleRowConversionListener.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlData.h"

#include <limits>
#include <utility>
#include <cstdint>

namespace Kolvo
{
namespace Support
{
    template <typename F>
    class DorvCToSqlConverter : public ICToSqlConverter, private F
    {
    public:
        // The arguments make the kernel: its settings, copied once.
        template <typename... Args>
        explicit DorvCToSqlConverter(Args&&... in_args) : F(std::forward<Args>(in_args)...)
        {
        }

        AutoPtr<ConversionResult> Convert(SqlCData& in_source, SqlData& io_target) override
        {
            if (in_source.IsNull())
            {
                io_target.SetNull(true);
                return AutoPtr<ConversionResult>();
            }
            io_target.SetNull(false);

            const long long sourceLength = in_source.GetDataLength();
            const unsigned long long preSize = F::GetMaxSqlLength(sourceLength);
            if (preSize > std::numeric_limits<unsigned int>::max())
            {
                // The holder counts its bytes in 32 bits: a value that needs
                // more room is refused rather than given a cut size.
                return ConversionResult::STRING_TRUNCATION_ERR_CONV_RESULT();
            }
            io_target.SetLength(static_cast<unsigned int>(preSize));
            const long long capacity = io_target.GetLength();
            if (static_cast<unsigned long long>(capacity) < preSize)
            {
                // A holder that cannot take the room (a fixed-size one of
                // another type) gets nothing.
                return ConversionResult::STRING_TRUNCATION_ERR_CONV_RESULT();
            }

            SingleRowConversionListener listener;
            const unsigned char* source = CToSqlDetail::SourceAddress(in_source);
            int64_t length = capacity;
            F::operator()(source, sourceLength, io_target.GetBuffer(), length, listener);

            length = CToSqlDetail::Magnitude(length);
            io_target.SetConvertedLength(length);
            // The holder never claims more bytes than the kernel could write;
            // the converted length keeps the full count.
            io_target.SetLength(static_cast<unsigned int>(length < capacity ? length : capacity));
            return listener.TakeResult();
        }

        const F& GetFunctor() const { return *this; }
    };
}
}

#endif
