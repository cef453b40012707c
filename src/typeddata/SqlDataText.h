// Character data of an SQL value holder as text.
#ifndef KOLVO_TYPEDDATA_SQLDATATEXT_H
#define KOLVO_TYPEDDATA_SQLDATATEXT_H

#include "support/kolvo_wstring.h"

#include <cstdint>
#include <utility>

namespace Kolvo
{
namespace Support
{
    class RightTrimmer;
    class SqlData;

    // The value's bytes (its current length) decoded in the encoding of its
    // description; the null string for a NULL value, the empty string for
    // an empty one. A type without character encoding is refused.
    kolvo_wstring GetWStringFromSqlData(SqlData& in_data);

    // The value through the trimmer; a NULL value passes a null pointer and 0.
    std::pair<const unsigned char*, uint32_t> RightTrimSqlData(RightTrimmer& in_trimmer, SqlData& in_data);
}
}

#endif
