// Text into BIT: "0", "1" or a number (blank text and the special words are
// 22003 (invalid), below 0 too small, 2 and more too large; between 0 and 2
// the integer part with 01S07; text that is no number is 22018). StringToBit
// serves narrow (C char*) and wide (wchar_t*) text.
#ifndef KOLVO_CONVERSION_SQLTOSQL_CHARTOBITCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_CHARTOBITCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/shared/StringTypesConversion.h"
#include "typeddata/SingleRowConversionListener.h"

namespace Kolvo
{
namespace Support
{
    template <typename C>
    AutoPtr<ConversionResult> StringToBit(SqlData& in_source, SqlData& io_target)
    {
        unsigned char& bit = SqlToSqlDetail::TargetRecord<unsigned char>(io_target);
        return SqlToSqlDetail::WithSourceText<C>(in_source, [&bit](const char* in_text, uint64_t in_length) {
            SingleRowConversionListener listener;
            StringTypesConversion::ConvertCharToBit(in_text, static_cast<int64_t>(in_length), bit, listener);
            return listener.TakeResult();
        });
    }

    template <typename C>
    class CharToBitCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return StringToBit<C>(in_source, io_target);
        }
    };
}
}

#endif
