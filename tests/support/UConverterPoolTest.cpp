/*
 * Checks the pool that lends ICU converters to one holder at a time, both directly and through a
 * string converter shared by threads. A lease takes a converter on construction and gives it back
 * on destruction, so the block scopes here decide when a converter is free again. A converter
 * carries conversion state between calls, and the tests follow that state from one lease to the
 * next. The last test records the output of one thread first, then requires the same from four
 * threads.
 */
#include "support/EncodingType.h"
#include "support/ErrorException.h"
#include "support/ODBCStringConverter.h"
#include "support/UConverterPool.h"
#include "support/WideStringConverter.h"
#include "support/kolvo_wstring.h"

#include <gtest/gtest.h>

#include <unicode/ucnv.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Kolvo::Support;

namespace
{
    // Leases held at once never share a converter, also beyond the pool's
    // slots; one given back is lent again rather than a new one opened.
    TEST(UConverterPoolTest, LeasesHeldAtOnceNeverShare)
    {
        UConverterPool pool(ENC_UTF16_LE);
        std::set<UConverter*> lent;
        {
            // The vector keeps all 20 leases alive until the block ends; released one by one, they
            // could all have been given the same converter.
            std::vector<std::unique_ptr<UConverterPool::Lease>> leases;
            for (int i = 0; i < 20; ++i)
            {
                leases.push_back(std::make_unique<UConverterPool::Lease>(pool));
                lent.insert(leases.back()->Get());
            }
            EXPECT_EQ(20u, lent.size());
        }
        UConverterPool::Lease again(pool);
        // The set still holds the addresses lent above, so finding this one there shows that no
        // new converter was opened.
        EXPECT_EQ(1u, lent.count(again.Get()));
    }

    // A converter left holding part of a character goes back reset when its
    // lease says so, and as it was otherwise.
    TEST(UConverterPoolTest, AConverterGoesBackResetWhenMarked)
    {
        UConverterPool pool(ENC_UTF8);
        for (const bool reset : {false, true})
        {
            SCOPED_TRACE(reset);
            UConverter* used = nullptr;
            {
                UConverterPool::Lease lease(pool);
                used = lease.Get();
                // This is the first half of a surrogate pair. With flush false, ICU keeps it and
                // waits for the second half, so one unit is pending after the call.
                const UChar lead = 0xD83D;
                const UChar* source = &lead;
                char bytes[8];
                char* target = bytes;
                UErrorCode status = U_ZERO_ERROR;
                ucnv_fromUnicode(lease.Get(), &target, bytes + sizeof bytes, &source, source + 1, nullptr, false, &status);
                ASSERT_TRUE(U_SUCCESS(status));
                UErrorCode countStatus = U_ZERO_ERROR;
                ASSERT_EQ(1, ucnv_fromUCountPending(lease.Get(), &countStatus));
                if (reset)
                {
                    lease.MarkForReset();
                }
            }
            UConverterPool::Lease next(pool);
            // Without the same converter in hand, the pending count below would say nothing about
            // what the release did.
            ASSERT_EQ(used, next.Get());
            UErrorCode countStatus = U_ZERO_ERROR;
            EXPECT_EQ(reset ? 0 : 1, ucnv_fromUCountPending(next.Get(), &countStatus));
            // The pass without a reset leaves a unit pending, which would spoil the next pass if
            // it were not cleared here.
            next.MarkForReset();
        }
    }

    TEST(UConverterPoolTest, AnUnknownEncodingIsRefused)
    {
        EXPECT_THROW(UConverterPool pool(static_cast<EncodingType>(ENCODING_TYPE_COUNT)), ErrorException);
    }

    // Threads converting at once through one converter, into buffers that
    // cut the text (the path that leaves state in a converter) and buffers
    // that hold it, write what one thread alone writes.
    TEST(UConverterPoolTest, ThreadsConvertingAtOnceWriteWhatOneWrites)
    {
        WideStringConverter decoder;
        ODBCStringConverter converter(ENC_UTF16_LE, decoder);
        kolvo_wstring text;
        // The text is 24 UTF-16 units long, with the emoji's pair at units 5 and 6 from zero.
        // Rooms of 4, 7 and 9 therefore cut it, and 64 holds it.
        text.SetFromUTF8("caf\xC3\xA9 \xF0\x9F\x98\x80 text of a driver", -3);
        const int32_t rooms[] = {4, 7, 9, 64};
        std::vector<std::u16string> expected;
        for (int32_t room : rooms)
        {
            std::u16string out(static_cast<size_t>(room), u'\0');
            bool truncated = false;
            const int32_t written = converter.ConvertWStringToSQLWCHARString(text, &out[0], room, false, truncated);
            // Resizing to the returned count makes a wrong count show up as a different string.
            out.resize(static_cast<size_t>(written));
            expected.push_back(out);
        }
        std::vector<std::thread> threads;
        // Each thread adds only to its own element, so the counters need no lock, and they are
        // read only after the joins.
        std::vector<int> mismatches(4, 0);
        for (size_t t = 0; t < mismatches.size(); ++t)
        {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 500; ++i)
                {
                    const size_t at = static_cast<size_t>(i) % (sizeof(rooms) / sizeof(rooms[0]));
                    std::u16string out(static_cast<size_t>(rooms[at]), u'\0');
                    bool truncated = false;
                    const int32_t written = converter.ConvertWStringToSQLWCHARString(text, &out[0], rooms[at], false, truncated);
                    out.resize(static_cast<size_t>(written));
                    if (out != expected[at] || converter.GetLengthAsSQLWCHARString(text, false) != text.GetLength())
                    {
                        ++mismatches[t];
                    }
                }
            });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        EXPECT_EQ(std::vector<int>(4, 0), mismatches);
    }
}
