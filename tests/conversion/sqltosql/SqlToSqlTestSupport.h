// Runs one SQL value through the converter that the real converter factory
// builds for its pair of types, and renders the target value, its converted
// length and the outcome as text for table-driven expectations.
#ifndef KOLVO_TESTS_CONVERSION_SQLTOSQL_SQLTOSQLTESTSUPPORT_H
#define KOLVO_TESTS_CONVERSION_SQLTOSQL_SQLTOSQLTESTSUPPORT_H

#include "../ctosql/CToSqlTestSupport.h"

#include <sqlext.h>

#include <cstring>
#include <functional>
#include <string>

namespace KolvoTest
{
    typedef std::function<void(SqlTypeMetadata&)> Describe;

    // Set-ups of one description.
    Describe Length(unsigned long long in_length);
    Describe Precision(short in_precision, short in_scale = 0);
    Describe Encoding(EncodingType in_encoding);
    // The interval leading precision and, when given, the seconds precision.
    Describe Leading(unsigned long long in_leading, short in_seconds = -1);

    // A source value: the bytes of a text or binary value, or a value
    // record, and the description's set-up.
    struct SqlSource
    {
        short type;
        std::string bytes;
        Describe describe;
        bool isNull = false;
    };

    template <typename T>
    SqlSource Value(short in_type, const T& in_value, Describe in_describe = Describe())
    {
        return SqlSource{in_type, std::string(reinterpret_cast<const char*>(&in_value), sizeof(T)), in_describe};
    }

    inline SqlSource Text(short in_type, const std::string& in_text, Describe in_describe = Describe())
    {
        return SqlSource{in_type, in_text, in_describe};
    }

    // Text in UTF-16LE (each character of in_text one unit; \u escapes for more).
    SqlSource WideText(short in_type, const std::u16string& in_text, Describe in_describe = Describe());

    // The target's type and set-up.
    struct SqlTarget
    {
        short type;
        Describe describe;
    };

    struct SqlToSqlCase
    {
        const char* name;
        SqlSource source;
        SqlTarget target;
        std::string value;
        long long length;
        std::string result;
    };

    // The process encodings of a unixODBC host; text types carry UTF-8
    // (narrow) and UTF-16LE (wide) unless a case sets another.
    class SqlToSqlTest : public CToSqlTest
    {
    public:
        AutoPtr<SqlData> MakeSource(const SqlSource& in_source, AutoPtr<SqlTypeMetadata>& out_metadata);
        AutoPtr<SqlTypeMetadata> MakeMetadata(short in_type, const Describe& in_describe);

        // Converts into a fresh target; value is "NULL" for a NULL target.
        CToSqlOutcome Run(const SqlSource& in_source, const SqlTarget& in_target);

        // Runs every case and compares value, converted length and result; a
        // value ending in "*" is compared up to the star only.
        void RunTable(const SqlToSqlCase* in_cases, size_t in_count);

        template <size_t N>
        void RunTable(const SqlToSqlCase (&in_cases)[N])
        {
            RunTable(in_cases, N);
        }
    };
}

#endif
