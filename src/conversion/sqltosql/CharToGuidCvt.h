// Text into a GUID: the 36-character form, plain or in braces, or the escape
// "{guid '...'}", blanks around any of them. Bad text is 22003 (invalid);
// wide text with a character above U+00FF is 22018. The class also converts
// an application's C CHAR or C WCHAR text (in the driver manager's
// encoding), where every failure is 22018.
#ifndef KOLVO_CONVERSION_SQLTOSQL_CHARTOGUIDCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_CHARTOGUIDCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/ICToSqlConverter.h"
#include "conversion/ctosql/CToSqlKernelSupport.h"
#include "conversion/shared/StringTypesConversion.h"
#include "support/kolvo_wstring.h"
#include "typeddata/SingleRowConversionListener.h"
#include "typeddata/SqlCData.h"
#include "typeddata/TDWGuid.h"

namespace Kolvo
{
namespace Support
{
    // Offers two Convert overloads, one for SQL values and one for application data, that share
    // the same GUID parser and write straight into the target's record. They differ in how null
    // and length are taken from the source and in what they report. The SQL overload passes on the
    // parser's own result, while the application overload turns every failure into one fixed
    // result.
    template <typename C>
    class CharToGuidCvt : public ISqlToSqlConverter, public ICToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            TDWGuid& target = SqlToSqlDetail::TargetRecord<TDWGuid>(io_target);
            return SqlToSqlDetail::WithSourceText<C>(in_source, [&target](const char* in_text, uint64_t in_length) {
                SingleRowConversionListener listener;
                StringTypesConversion::ConvertCharToGuid(in_text, in_length, target, listener);
                return listener.TakeResult();
            });
        }

        AutoPtr<ConversionResult> Convert(SqlCData& in_source, SqlData& io_target) override
        {
            // Set for both outcomes, so a target that was null before is marked as not null when a
            // value arrives.
            io_target.SetNull(in_source.IsNull());
            if (in_source.IsNull())
            {
                return AutoPtr<ConversionResult>();
            }
            TDWGuid& target = SqlToSqlDetail::TargetRecord<TDWGuid>(io_target);
            const unsigned char* text = CToSqlDetail::SourceAddress(in_source);
            // A negative length counts as empty text. Without this, the cast to uint64_t below
            // would turn -1 into 18446744073709551615 and the parser would be told to read that
            // far.
            const long long length = (in_source.GetDataLength() < 0) ? 0 : in_source.GetDataLength();
            // Declared outside the branches because the return at the end inspects it for narrow
            // and wide text alike.
            SingleRowConversionListener listener;
            if constexpr (SqlToSqlDetail::IS_WIDE<C>)
            {
                // The encoding is loaded anew on each call, so a changed setting applies from the
                // next value. The narrowed object has to stay alive until the parser returns,
                // since the parser reads the text through it.
                const NarrowedText narrow(text, length, kolvo_wstring::s_driverManagerEncoding.load());
                // Text that does not narrow must stop here, before the parser is given any
                // characters.
                if (!narrow.IsNarrow())
                {
                    return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
                }
                StringTypesConversion::ConvertCharToGuid(narrow.GetText(), static_cast<uint64_t>(narrow.GetLength()),
                                                         target, listener);
            }
            else
            {
                StringTypesConversion::ConvertCharToGuid(reinterpret_cast<const char*>(text),
                                                         static_cast<uint64_t>(length), target, listener);
            }
            // Only whether the parser posted something matters here; the kind of result it posted
            // is dropped.
            return listener.HasResult() ? ConversionResult::INVALID_CHAR_VAL_FOR_CAST() : AutoPtr<ConversionResult>();
        }
    };
}
}

#endif
