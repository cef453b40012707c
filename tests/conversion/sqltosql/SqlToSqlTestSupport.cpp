/*
 * Turns a table row into a real conversion and compares what comes out. The small set-up functions
 * return closures that MakeMetadata runs on a new description after its default encodings, so a
 * case overrides only what it names. Run builds source and target that way, has the factory choose
 * the converter, and reduces the target to null flag, length, result text and rendered value.
 * RunTable repeats this for each case with fresh objects, so no state passes from one case to the
 * next.
 */
#include "SqlToSqlTestSupport.h"

namespace KolvoTest
{
    Describe Length(unsigned long long in_length)
    {
        return [in_length](SqlTypeMetadata& m) { m.SetLengthOrIntervalPrecision(in_length); };
    }

    Describe Precision(short in_precision, short in_scale)
    {
        return [in_precision, in_scale](SqlTypeMetadata& m) {
            m.SetPrecision(in_precision);
            m.SetScale(in_scale);
        };
    }

    Describe Encoding(EncodingType in_encoding)
    {
        return [in_encoding](SqlTypeMetadata& m) { m.SetEncoding(in_encoding); };
    }

    Describe Leading(unsigned long long in_leading, short in_seconds)
    {
        // A negative seconds precision, the default, leaves the description's own value in place;
        // 0 is a real setting and is applied.
        return [in_leading, in_seconds](SqlTypeMetadata& m) {
            m.SetLengthOrIntervalPrecision(in_leading);
            if (in_seconds >= 0)
            {
                m.SetPrecision(in_seconds);
            }
        };
    }

    SqlSource WideText(short in_type, const std::u16string& in_text, Describe in_describe)
    {
        std::string bytes;
        for (char16_t unit : in_text)
        {
            // The low byte goes first, as UTF-16LE asks: the unit 0x20AC becomes the bytes AC 20.
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        // The caller's set-up is captured by value because the closure runs after this function
        // has returned. It is applied last, so it can replace the encoding.
        return SqlSource{in_type, bytes, [in_describe](SqlTypeMetadata& m) {
                             m.SetEncoding(ENC_UTF16_LE);
                             if (in_describe)
                             {
                                 in_describe(m);
                             }
                         }};
    }

    AutoPtr<SqlTypeMetadata> SqlToSqlTest::MakeMetadata(short in_type, const Describe& in_describe)
    {
        // Unsigned integer types are asked for with the code less 1000.
        AutoPtr<SqlTypeMetadata> metadata =
            Sql(static_cast<short>(in_type < -100 ? in_type + 1000 : in_type), in_type < -100);
        // Wide types are tested first. Types that carry no encoding fall through both branches and
        // stay at ENC_NONE.
        if (metadata->IsWideType())
        {
            metadata->SetEncoding(ENC_UTF16_LE);
        }
        else if (metadata->GetEncoding() != ENC_NONE)
        {
            metadata->SetEncoding(ENC_UTF8);
        }
        // Calling an empty std::function would throw, so a case without a set-up is skipped here.
        if (in_describe)
        {
            in_describe(*metadata);
        }
        return metadata;
    }

    AutoPtr<SqlData> SqlToSqlTest::MakeSource(const SqlSource& in_source, AutoPtr<SqlTypeMetadata>& out_metadata)
    {
        // Handed out to the caller, who must keep it alive as long as the value created from it.
        out_metadata = MakeMetadata(in_source.type, in_source.describe);
        AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(out_metadata.Get());
        const unsigned int length = static_cast<unsigned int>(in_source.bytes.size());
        // The length is set before the copy, so that the buffer is sized for the bytes written
        // next.
        data->SetLength(length);
        std::memcpy(data->GetBuffer(), in_source.bytes.data(), in_source.bytes.size());
        data->SetNull(in_source.isNull);
        return data;
    }

    CToSqlOutcome SqlToSqlTest::Run(const SqlSource& in_source, const SqlTarget& in_target)
    {
        AutoPtr<SqlTypeMetadata> sourceMetadata;
        AutoPtr<SqlData> source = MakeSource(in_source, sourceMetadata);
        AutoPtr<SqlTypeMetadata> targetMetadata = MakeMetadata(in_target.type, in_target.describe);
        AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(targetMetadata.Get());
        AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *target, nullptr);
        AutoPtr<ConversionResult> result = converter->Convert(*source, *target);
        CToSqlOutcome outcome;
        outcome.isNull = target->IsNull();
        outcome.length = target->GetConvertedLength();
        outcome.result = DescribeResult(result.Get());
        // A NULL target keeps its old bytes, so rendering it would show stale content.
        outcome.value = outcome.isNull ? "NULL" : Render(*target);
        return outcome;
    }

    void SqlToSqlTest::RunTable(const SqlToSqlCase* in_cases, size_t in_count)
    {
        for (size_t i = 0; i < in_count; ++i)
        {
            const SqlToSqlCase& c = in_cases[i];
            SCOPED_TRACE(c.name);
            const CToSqlOutcome outcome = Run(c.source, c.target);
            // back() on an empty string is undefined, hence the first test. An expected "12*"
            // compares "12" with the first two characters; a shorter actual value is compared
            // whole and fails.
            if (!c.value.empty() && '*' == c.value.back())
            {
                // Bytes past the prefix are not defined (padding, an abandoned value).
                EXPECT_EQ(c.value.substr(0, c.value.size() - 1), outcome.value.substr(0, c.value.size() - 1));
            }
            else
            {
                EXPECT_EQ(c.value, outcome.value);
            }
            EXPECT_EQ(c.length, outcome.length);
            EXPECT_EQ(c.result, outcome.result);
        }
    }
}
