// Hashers: the trimming hasher of the BINARY collation, the fixed-width
// hashers, the exact numeric hasher, and the choice per column type.
#include "dsi/collation/DSIBinaryCollation.h"
#include "dsi/columns/DSIColumnMetadata.h"
#include "dsi/columns/DSIResultSetColumn.h"
#include "dsi/hashers/DSIBinaryHasher.h"
#include "dsi/hashers/DSIBinaryHasherWithRightTrimmer.h"
#include "dsi/hashers/DSIHasherFactory.h"
#include "support/MurmurHashUtility.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"
#include "typeddata/TDWExactNumericType.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <string>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace
{
    // Hashes the encoded bytes, so the length passed is in bytes, not characters: "abc" is 6 bytes
    // in UTF-16 and 12 in UTF-32. Empty text skips the conversion and is hashed with length 0.
    uint64_t HashText(IHasher& in_hasher, const std::wstring& in_text, EncodingType in_encoding)
    {
        const std::string bytes = in_text.empty() ? std::string() : kolvo_wstring(in_text).GetAsAnsiString(in_encoding);
        return in_hasher.Hash(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
    }

    // Builds a column of the given SQL type with default column metadata. Detach() releases the
    // type metadata from its AutoPtr, since the column takes a plain pointer.
    std::unique_ptr<DSIResultSetColumn> Column(short in_sqlType, bool in_isUnsigned = false)
    {
        SqlTypeMetadataFactory factory;
        return std::unique_ptr<DSIResultSetColumn>(new DSIResultSetColumn(
            factory.CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned).Detach(), new DSIColumnMetadata()));
    }
}

TEST(Hashers, TrimmingHasherIgnoresTrailingBlanksAndTabs)
{
    // Covers code units of one, two and four bytes and both byte orders. A blank is 20 in UTF-8,
    // 20 00 in UTF-16 LE and 00 00 00 20 in UTF-32 BE, so trimming must go by whole units and not
    // by single bytes.
    for (EncodingType encoding : {ENC_UTF8, ENC_UTF16_LE, ENC_UTF32_BE})
    {
        AutoPtr<IHasher> hasher = DSIBinaryCollation().CreateHasher(encoding);
        // Seeded once for all the hashes below. They can be compared because hashing leaves the
        // seed as it was.
        hasher->Seed(7);
        const uint64_t plain = HashText(*hasher, L"abc", encoding);
        EXPECT_EQ(plain, HashText(*hasher, L"abc   ", encoding));
        EXPECT_EQ(plain, HashText(*hasher, L"abc\t", encoding));
        // Case and leading blanks still count; trimming is limited to the right end.
        EXPECT_NE(plain, HashText(*hasher, L"ABC", encoding));
        EXPECT_NE(plain, HashText(*hasher, L" abc", encoding));
        // Text made up of blanks is trimmed to nothing and must hash like empty text.
        EXPECT_EQ(HashText(*hasher, L"", encoding), HashText(*hasher, L"  ", encoding));
    }
}

TEST(Hashers, SeedIsZeroUntilSetAndFactoryHashersCarryTheirs)
{
    const unsigned char data[] = {1, 2, 3};
    DSIBinaryHasher hasher;
    // Without a call to Seed() the result equals a Murmur hash with seed 0.
    EXPECT_EQ(MurmurHashUtility::Hash(data, 3, 0), hasher.Hash(data, 3));
    hasher.Seed(99);
    EXPECT_EQ(MurmurHashUtility::Hash(data, 3, 99), hasher.Hash(data, 3));
    // With null data the seed itself comes back, even though the length says 3, so the pointer is
    // not read.
    EXPECT_EQ(99u, hasher.Hash(nullptr, 3));

    // The temporary column is gone after this statement, so the hasher must work without it. The
    // seed was given to the factory, and no Seed() call follows.
    AutoPtr<IHasher> fromFactory = DSIHasherFactory::CreateHasher(*Column(SQL_VARBINARY), 1234);
    ASSERT_FALSE(fromFactory.IsNull());
    EXPECT_EQ(MurmurHashUtility::Hash(data, 3, 1234), fromFactory->Hash(data, 3));
}

TEST(Hashers, NoHasherForApproximateNumericsOrUserTypes)
{
    // The factory answers null for these types instead of raising an error, so a caller must check
    // before hashing.
    for (short type : {SQL_REAL, SQL_FLOAT, SQL_DOUBLE})
    {
        EXPECT_TRUE(DSIHasherFactory::CreateHasher(*Column(type), 1).IsNull()) << type;
    }
    // An integer column normally has a hasher, as the fixed-width test shows. Setting a user data
    // type on it is enough to lose that hasher.
    std::unique_ptr<DSIResultSetColumn> custom = Column(SQL_INTEGER);
    custom->GetMetadata()->SetUserDataType(5);
    EXPECT_TRUE(custom->CreateHasher(1).IsNull());
}

// Fixed-width types hash exactly the bytes of their fields, whatever length
// they are given.
TEST(Hashers, FixedWidthTypesHashTheirFieldBytes)
{
    struct Case
    {
        short m_sqlType;
        bool m_isUnsigned;
        // How many leading bytes of the data enter the hash, which need not be the full size of
        // the C structure.
        unsigned int m_bytes;
    };
    // An interval counts four bytes per field plus one more, and seconds bring a fraction field
    // along. DAY_TO_SECOND has five fields, so 5 * 4 + 1 = 21, while SECOND has two and gives 9. A
    // date or time is three 2-byte fields, and a timestamp is six of those plus a 4-byte fraction,
    // 16 in all.
    const Case cases[] = {
        {SQL_BIT, false, 1}, {SQL_TINYINT, false, 1}, {SQL_TINYINT, true, 1}, {SQL_SMALLINT, false, 2},
        {SQL_SMALLINT, true, 2}, {SQL_INTEGER, false, 4}, {SQL_INTEGER, true, 4}, {SQL_BIGINT, false, 8},
        {SQL_BIGINT, true, 8}, {SQL_TYPE_DATE, false, 6}, {SQL_TYPE_TIME, false, 6}, {SQL_TYPE_TIMESTAMP, false, 16},
        {SQL_INTERVAL_DAY, false, 5}, {SQL_INTERVAL_DAY_TO_HOUR, false, 9}, {SQL_INTERVAL_DAY_TO_MINUTE, false, 13},
        {SQL_INTERVAL_DAY_TO_SECOND, false, 21}, {SQL_INTERVAL_HOUR, false, 5}, {SQL_INTERVAL_HOUR_TO_MINUTE, false, 9},
        {SQL_INTERVAL_HOUR_TO_SECOND, false, 17}, {SQL_INTERVAL_MINUTE, false, 5},
        {SQL_INTERVAL_MINUTE_TO_SECOND, false, 13}, {SQL_INTERVAL_MONTH, false, 5}, {SQL_INTERVAL_SECOND, false, 9},
        {SQL_INTERVAL_YEAR, false, 5}, {SQL_INTERVAL_YEAR_TO_MONTH, false, 9}, {SQL_GUID, false, 16},
    };
    // Larger than the widest type here, 21 bytes, because a hasher reads its full width even when
    // told the length is 1.
    unsigned char data[32];
    for (unsigned int i = 0; i < sizeof(data); ++i)
    {
        // Multiplying by an odd number modulo 256 makes all 32 bytes different, so a hasher that
        // reads the wrong bytes is very likely to show.
        data[i] = static_cast<unsigned char>(i * 37 + 1);
    }
    for (const Case& c : cases)
    {
        AutoPtr<IHasher> hasher = Column(c.m_sqlType, c.m_isUnsigned)->CreateHasher(11);
        ASSERT_FALSE(hasher.IsNull()) << c.m_sqlType;
        const uint64_t expected = MurmurHashUtility::Hash(data, c.m_bytes, 11);
        // A length of 1 is too short for the wider types and 32 is too long for all of them;
        // neither may change the result.
        EXPECT_EQ(expected, hasher->Hash(data, 1)) << c.m_sqlType;
        EXPECT_EQ(expected, hasher->Hash(data, sizeof(data))) << c.m_sqlType;
    }
}

TEST(Hashers, CharacterColumnsHashThroughTheirCollation)
{
    for (short type : {SQL_VARCHAR, SQL_WVARCHAR})
    {
        std::unique_ptr<DSIResultSetColumn> column = Column(type);
        // Taken from the column, because the text must be encoded the way its hasher expects in
        // order to be trimmed properly.
        const EncodingType encoding = column->GetMetadata()->GetEncoding();
        AutoPtr<IHasher> hasher = column->CreateHasher(3);
        ASSERT_FALSE(hasher.IsNull());
        EXPECT_EQ(HashText(*hasher, L"name", encoding), HashText(*hasher, L"name  ", encoding));
        // A trimming hasher made by hand with the same encoding and seed must agree with the one
        // the column chose.
        DSIBinaryHasherWithRightTrimmer direct(encoding);
        direct.Seed(3);
        EXPECT_EQ(HashText(direct, L"name", encoding), HashText(*hasher, L"name", encoding));
    }
}

// Equal exact numerics hash equally whatever their scale.
TEST(Hashers, ExactNumericsHashTheirValue)
{
    AutoPtr<IHasher> hasher = Column(SQL_DECIMAL)->CreateHasher(5);
    ASSERT_FALSE(hasher.IsNull());
    const TDWExactNumericType a("1.50", true);
    const TDWExactNumericType b("1.5", true);
    const TDWExactNumericType c("1.51", true);
    // The hasher is given the address of a TDWExactNumericType object, not of raw digits. The
    // length has no meaning here, which is why 0 and 99 are both passed.
    const uint64_t hashA = hasher->Hash(reinterpret_cast<const unsigned char*>(&a), 0);
    EXPECT_EQ(hashA, hasher->Hash(reinterpret_cast<const unsigned char*>(&b), 99));
    EXPECT_NE(hashA, hasher->Hash(reinterpret_cast<const unsigned char*>(&c), 0));
    // The result equals the type's own Hash() with the same seed, so hashes from either way can be
    // compared.
    EXPECT_EQ(a.Hash(5), hashA);
    // As with the binary hasher, null data gives back the seed.
    EXPECT_EQ(5u, hasher->Hash(nullptr, 0));
}
