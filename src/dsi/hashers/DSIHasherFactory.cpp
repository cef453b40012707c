#include "dsi/hashers/DSIHasherFactory.h"

#include "dsi/interfaces/ICollation.h"
#include "dsi/hashers/DSIBinaryHasher.h"
#include "dsi/hashers/ExactNumericHasher.h"
#include "dsi/hashers/FixedLenTypeHasher.h"
#include "dsi/interfaces/IColumn.h"
#include "support/Trace.h"
#include "typeddata/SqlTypeMetadata.h"

KOLVO_TRACE_FILE("dsi/hashers/DSIHasherFactory");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // Besides a byte count: how a type's values are hashed.
        constexpr int BY_COLLATION = -1;
        constexpr int BY_LENGTH = 0;
        constexpr int BY_EXACT_NUMERIC = -2;

        // The hashing of each SQL type, from TDW_SQL_CHAR on; a byte count
        // is the size of the value's fields.
        constexpr int HASHING[] = {
            BY_COLLATION, BY_COLLATION, BY_COLLATION,  // CHAR, VARCHAR, LONGVARCHAR
            BY_COLLATION, BY_COLLATION, BY_COLLATION,  // WCHAR, WVARCHAR, WLONGVARCHAR
            1,                                         // BIT
            BY_LENGTH, BY_LENGTH, BY_LENGTH,           // BINARY, VARBINARY, LONGVARBINARY
            BY_EXACT_NUMERIC, BY_EXACT_NUMERIC,        // NUMERIC, DECIMAL
            1, 1, 2, 2, 4, 4, 8, 8,                    // TINYINT to BIGINT, signed and unsigned
            BY_LENGTH, BY_LENGTH, BY_LENGTH,           // REAL, FLOAT, DOUBLE (never reached)
            6, 6, 16,                                  // DATE, TIME (hour, minute, second), TIMESTAMP
            5, 9, 13, 21,                              // DAY, DAY TO HOUR, DAY TO MINUTE, DAY TO SECOND
            5, 9, 17,                                  // HOUR, HOUR TO MINUTE, HOUR TO SECOND
            5, 13,                                     // MINUTE, MINUTE TO SECOND
            5, 9, 5, 9,                                // MONTH, SECOND, YEAR, YEAR TO MONTH
            16,                                        // GUID
            BY_LENGTH, BY_LENGTH                       // no type, custom
        };
        static_assert(sizeof(HASHING) / sizeof(HASHING[0]) == TDW_TYPE_COUNT - TDW_FIRST_SQL_TYPE,
            "one entry per SQL type");

        IHasher* NewFixedLengthHasher(int in_bytes)
        {
            switch (in_bytes)
            {
                case 1: return new FixedLenTypeHasher<1>();
                case 2: return new FixedLenTypeHasher<2>();
                case 4: return new FixedLenTypeHasher<4>();
                case 5: return new FixedLenTypeHasher<5>();
                case 6: return new FixedLenTypeHasher<6>();
                case 8: return new FixedLenTypeHasher<8>();
                case 9: return new FixedLenTypeHasher<9>();
                case 13: return new FixedLenTypeHasher<13>();
                case 16: return new FixedLenTypeHasher<16>();
                case 17: return new FixedLenTypeHasher<17>();
                case 21: return new FixedLenTypeHasher<21>();
                default: break;
            }
            KOLVO_ABORT("No fixed-length hasher of that size.");
        }
    }

    AutoPtr<IHasher> DSIHasherFactory::CreateHasher(const IColumn& in_column, unsigned int in_seed)
    {
        const SqlTypeMetadata* metadata = in_column.GetMetadata();
        if ((0 != metadata->GetUserDataType()) || metadata->IsApproximateNumericType())
        {
            return AutoPtr<IHasher>();
        }
        const int type = metadata->GetTDWType();
        const int hashing = ((type >= TDW_FIRST_SQL_TYPE) && (type < TDW_TYPE_COUNT))
            ? HASHING[type - TDW_FIRST_SQL_TYPE]
            : BY_LENGTH;
        AutoPtr<IHasher> hasher;
        if (BY_COLLATION == hashing)
        {
            hasher = in_column.GetCollation()->CreateHasher(metadata->GetEncoding());
        }
        else if (BY_EXACT_NUMERIC == hashing)
        {
            hasher.Attach(new ExactNumericHasher());
        }
        else if (BY_LENGTH == hashing)
        {
            hasher.Attach(new DSIBinaryHasher());
        }
        else
        {
            hasher.Attach(NewFixedLengthHasher(hashing));
        }
        hasher->Seed(in_seed);
        return hasher;
    }
}
}
