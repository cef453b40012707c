// The converter that every cell of the SQL-to-C table builds: one value of a
// result column into one application buffer through the cell's kernel F.
#ifndef KOLVO_CONVERSION_SQLTOC_DORVSQLTOCCONVERTER_H
#define KOLVO_CONVERSION_SQLTOC_DORVSQLTOCCONVERTER_H

#include "conversion/ISqlToCConverter.h"
#include "conversion/sqltoc/SqlToCKernelHelpers.h"
#include "typeddata/SingleRowConversionListener.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlData.h"

#include <cassert>
#include <cstdint>

namespace Kolvo
{
namespace Support
{
    template <typename F>
    class DorvSqlToCConverter : public ISqlToCConverter, public F
    {
    public:
        // The kernel's settings from the two descriptions.
        DorvSqlToCConverter(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata) : F()
        {
            F::CopySettings(in_sqlMetadata, in_cMetadata);
            m_targetLength = TargetLengthOf(in_cMetadata);
        }

        ~DorvSqlToCConverter() override
        {
            if constexpr (HasReleaseResources<F>::value)
            {
                F::ReleaseResources();
            }
        }

        DorvSqlToCConverter(const DorvSqlToCConverter&) = delete;
        DorvSqlToCConverter& operator=(const DorvSqlToCConverter&) = delete;

        // A NULL source makes a NULL target. Otherwise the kernel writes at
        // the target (nothing when no buffer is bound or no data is wanted)
        // within the room the target has now: an application may get data
        // into a smaller buffer, or rebind one, after the converter was
        // built, so the settings are copied again when the room changed.
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlCData& io_target) override
        {
            if (in_source.IsNull())
            {
                io_target.SetNull(true);
                return AutoPtr<ConversionResult>();
            }
            io_target.SetNull(false);
            void* target = io_target.IsDataNeeded() ? io_target.GetTarget() : nullptr;
            const SqlCTypeMetadata& cMetadata = *io_target.GetMetadata();
            const int64_t capacity = TargetLengthOf(cMetadata);
            if (capacity != m_targetLength)
            {
                F::CopySettings(*in_source.GetMetadata(), cMetadata);
                m_targetLength = capacity;
            }
            SingleRowConversionListener listener;
            int64_t length = capacity;
            F::operator()(in_source.GetBuffer(), static_cast<int64_t>(in_source.GetLength()), target, length, listener);
            // -1 and -4 would read as SQL_NULL_DATA and SQL_NO_TOTAL.
            assert(length >= 0);
            io_target.SetConvertedLength(length);
            return listener.TakeResult();
        }

    private:
        // The room the settings were copied for.
        int64_t m_targetLength;
    };
}
}

#endif
