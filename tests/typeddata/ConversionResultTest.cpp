// Conversion outcomes: the shared results, what Check makes of each against
// a recording listener, custom states, the listener of one conversion and
// the small helpers of the conversion code.
#include "RecordingWarningListener.h"
#include "TypedDataTestSupport.h"

#include "support/InvalidArgumentException.h"
#include "support/InvalidOperationException.h"
#include "support/SupportException.h"
#include "typeddata/ConversionResult.h"
#include "typeddata/ConversionUtilities.h"
#include "typeddata/SingleRowConversionListener.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // One row of the table that drives the first test: two ways to obtain a result, the fields it
    // must carry, and what Check must do with it for column 2, row 7. The specifier cases take one
    // row per specifier value, so the same state can appear three times.
    struct SharedCase
    {
        const char* name;
        // Returns a reference, so the test can call it twice and compare addresses. The next field
        // returns an owned object instead, which has to be a different one.
        std::function<const ConversionResult&()> make;
        std::function<AutoPtr<ConversionResult>()> copy;
        int state;
        const char* key;
        int component;
        // False in each row here. Preformatted texts are built by hand in CustomStates and
        // PreformattedWarning.
        bool preformatted;
        // 0 is too large, 1 too small and 2 invalid. Results that have no overflow side also
        // report 2, and the fraction field follows the same pattern with rounded up, rounded down
        // and invalid.
        int overflow;
        int fraction;
        // What Check posts without raising: "warning", "error", "preformatted
        // error", or "" when it always raises.
        const char* post;
        // Compared with the state of the post and with that of the raised exception. The row that
        // always raises holds -1 here and an empty SQLSTATE, and neither is read for it.
        int diagState;
        const char* sqlState;
    };

    // These three wrappers turn a plain int into the specifier type, so that the table can be
    // written with 0, 1 and 2. They return the shared object by reference and must go on doing so,
    // because the test compares addresses.
    const ConversionResult& Numeric(int s) { return ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(TypeConversionOverflowSpecifier(s)); }
    const ConversionResult& Interval(int s) { return ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(TypeConversionOverflowSpecifier(s)); }
    const ConversionResult& Fraction(int s)
    {
        return ConversionResult::MAKE_FRACTIONAL_TRUNCATION(TypeConversionFractionalTruncationSpecifier(s));
    }

// One use fills two neighbouring fields, make and copy, since the expansion holds a comma between
// two lambdas. The explicit reference return type matters: without it the lambda would return a
// copy, and the address comparison on the shared object would lose its meaning.
#define PAIR(make, copy) [] () -> const ConversionResult& { return ConversionResult::make(); }, [] { return ConversionResult::copy(); }
// Same two fields for results that take a specifier. The first lambda goes through one of the int
// wrappers above, while the second casts the number itself with the given type. The specifier is a
// literal in the table, so neither lambda captures anything.
#define SPEC(fn, copyFn, type, s) [] () -> const ConversionResult& { return fn(s); }, [] { return ConversionResult::copyFn(type(s)); }

    // clang-format off
    const SharedCase SHARED_CASES[] = {
        {"LOGIC_ERROR", PAIR(MAKE_LOGIC_ERROR, LOGIC_ERROR_CONV_RESULT), 0, "ConvLogicError", 3, false, 2, 2, "error", 63, "HY000"},
        {"INVALID_DATETIME_FORMAT", PAIR(MAKE_INVALID_DATETIME_FORMAT, INVALID_DATETIME_FORMAT_CONV_RESULT), 1, "InvalidDatetimeFormat", 3, false, 2, 2, "error", 33, "22007"},
        {"INVALID_DATETIME_VALUE", PAIR(MAKE_INVALID_DATETIME_VALUE, INVALID_DATETIME_VALUE_CONV_RESULT), 2, "InvalidDatetimeValue", 3, false, 2, 2, "error", 33, "22007"},
        {"DATETIME_FIELD_OVERFLOW", PAIR(MAKE_DATETIME_FIELD_OVERFLOW, DATETIME_FIELD_OVERFLOW_CONV_RESULT), 3, "DatetimeFieldOverflow", 3, false, 2, 2, "error", 34, "22008"},
        {"INVALID_DATA", PAIR(MAKE_INVALID_DATA, INVALID_DATA_CONV_RESULT), 4, "ConvInvalidData", 3, false, 2, 2, "error", 63, "HY000"},
        {"NUMERIC_OUT_OF_RANGE_TOO_LARGE", SPEC(Numeric, NUMERIC_OUT_OF_RANGE_CONV_RESULT, TypeConversionOverflowSpecifier, 0), 5, "NumericValOutOfRange", 3, false, 0, 2, "error", 32, "22003"},
        {"NUMERIC_OUT_OF_RANGE_TOO_SMALL", SPEC(Numeric, NUMERIC_OUT_OF_RANGE_CONV_RESULT, TypeConversionOverflowSpecifier, 1), 5, "NumericValOutOfRange", 3, false, 1, 2, "error", 32, "22003"},
        {"NUMERIC_OUT_OF_RANGE_INVALID", SPEC(Numeric, NUMERIC_OUT_OF_RANGE_CONV_RESULT, TypeConversionOverflowSpecifier, 2), 5, "NumericValOutOfRange", 3, false, 2, 2, "error", 32, "22003"},
        {"INVALID_MULTI_FIELD_INTERVAL_CONVERSION", PAIR(MAKE_INVALID_MULTI_FIELD_INTERVAL_CONVERSION, INVALID_MULTI_FIELD_INTERVAL_CONVERSION), 6, "InvalidMultiFieldIntervalConversion", 3, false, 2, 2, "error", 18, "07006"},
        {"STRING_TRUNCATION", PAIR(MAKE_STRING_TRUNCATION, STRING_TRUNCATION_CONV_RESULT), 7, "StrRightTrunc", 3, false, 2, 2, "warning", 4, "01004"},
        {"STRING_TRUNCATION_ERR", PAIR(MAKE_STRING_TRUNCATION_ERR, STRING_TRUNCATION_ERR_CONV_RESULT), 8, "StrRightTruncErr", 3, false, 2, 2, "error", 30, "22001"},
        {"FRACTIONAL_TRUNCATION_ROUNDED_UP", SPEC(Fraction, FRACTIONAL_TRUNCATION_CONV_RESULT, TypeConversionFractionalTruncationSpecifier, 0), 9, "FractionalTrunc", 3, false, 2, 0, "warning", 12, "01S07"},
        {"FRACTIONAL_TRUNCATION_ROUNDED_DOWN", SPEC(Fraction, FRACTIONAL_TRUNCATION_CONV_RESULT, TypeConversionFractionalTruncationSpecifier, 1), 9, "FractionalTrunc", 3, false, 2, 1, "warning", 12, "01S07"},
        {"FRACTIONAL_TRUNCATION_INVALID", SPEC(Fraction, FRACTIONAL_TRUNCATION_CONV_RESULT, TypeConversionFractionalTruncationSpecifier, 2), 9, "FractionalTrunc", 3, false, 2, 2, "warning", 12, "01S07"},
        {"INTERVAL_FIELD_OVERFLOW_TOO_LARGE", SPEC(Interval, INTERVAL_FIELD_OVERFLOW_CONV_RESULT, TypeConversionOverflowSpecifier, 0), 10, "IntervalFieldOverflow", 3, false, 0, 2, "error", 36, "22015"},
        {"INTERVAL_FIELD_OVERFLOW_TOO_SMALL", SPEC(Interval, INTERVAL_FIELD_OVERFLOW_CONV_RESULT, TypeConversionOverflowSpecifier, 1), 10, "IntervalFieldOverflow", 3, false, 1, 2, "error", 36, "22015"},
        {"INTERVAL_FIELD_OVERFLOW_INVALID", SPEC(Interval, INTERVAL_FIELD_OVERFLOW_CONV_RESULT, TypeConversionOverflowSpecifier, 2), 10, "IntervalFieldOverflow", 3, false, 2, 2, "error", 36, "22015"},
        {"INVALID_LEADING_PRECISION", PAIR(MAKE_INVALID_LEADING_PRECISION, INVALID_LEADING_PRECISION_CONV_RESULT), 10, "InvalidLeadingPrecision", 3, false, 2, 2, "error", 36, "22015"},
        {"INVALID_CHAR_VAL_FOR_CAST", PAIR(MAKE_INVALID_CHAR_VAL_FOR_CAST, INVALID_CHAR_VAL_FOR_CAST), 11, "InvalidCharValForCast", 3, false, 2, 2, "error", 37, "22018"},
        {"OUT_OF_MEMORY", PAIR(MAKE_OUT_OF_MEMORY, OUT_OF_MEMORY_CONV_RESULT), 12, "OutOfMemoryError", 3, false, 2, 2, "error", 73, "HY013"},
        {"INDICATOR_VAR_NOT_SUPPLIED", PAIR(MAKE_INDICATOR_VAR_NOT_SUPPLIED, INDICATOR_VAR_NOT_SUPPLIED_CONV_RESULT), 13, "NullIndPtrNotSupplied", 1, false, 2, 2, "error", 31, "22002"},
        {"RETRIEVAL_ERROR", PAIR(MAKE_RETRIEVAL_ERROR, RETRIEVAL_ERROR_CONV_RESULT), 14, "InvalidMultiFieldIntervalConversion", 2, false, 2, 2, "", -1, ""},
    };
    // clang-format on
#undef PAIR
#undef SPEC

    // Column 2, row 7: only the out-of-range error names them.
    std::vector<std::string> ExpectedParams(int in_state)
    {
        // The column comes first, then the row, both as text. Interval overflow also carries a
        // specifier but has a different state, so it expects an empty list.
        return in_state == CONV_NUMERIC_OUT_OF_RANGE ? std::vector<std::string>{"2", "7"} : std::vector<std::string>{};
    }

    // Walks the table and checks each shared object, then its fresh copy, then Check with raise
    // off and on. Three outcomes are possible: it throws whatever the flag says, it throws because
    // raising was asked for an error, or it posts exactly once.
    TEST(ConversionResultTest, SharedResultsAndWhatCheckMakesOfThem)
    {
        // Adding or dropping a row fails here until the count is changed too, so a case cannot
        // vanish from the table unnoticed.
        ASSERT_EQ(22u, sizeof(SHARED_CASES) / sizeof(SHARED_CASES[0]));
        for (const SharedCase& c : SHARED_CASES)
        {
            // Adds the row's name to each failure message below, which would otherwise show only a
            // line inside a loop.
            SCOPED_TRACE(c.name);
            const ConversionResult& shared = c.make();
            EXPECT_EQ(&shared, &c.make()); // one object, no allocation per post
            EXPECT_EQ(c.state, shared.GetState());
            EXPECT_EQ(c.key, Utf8(shared.GetMessageKey()));
            EXPECT_EQ(c.component, shared.GetComponentId());
            EXPECT_EQ(c.preformatted, shared.IsPreformatted());
            EXPECT_EQ(c.overflow, shared.GetOverflowSpecifier());
            EXPECT_EQ(c.fraction, shared.GetFractionalTruncationSpecifier());
            EXPECT_FALSE(shared.GetCustomState().IsSet());
            EXPECT_EQ(0u, shared.GetExtraValue());

            // The caller owns this object and may change it through setters such as
            // SetOverflowSpecifier, so it must never be the shared one.
            AutoPtr<ConversionResult> copy = c.copy();
            EXPECT_NE(&shared, copy.Get());
            EXPECT_EQ(c.state, copy->GetState());
            EXPECT_EQ(c.overflow, copy->GetOverflowSpecifier());
            EXPECT_EQ(c.key, Utf8(copy->GetMessageKey()));

            // The field is a plain char pointer. Going through std::string compares the characters
            // and not the addresses.
            const bool warning = std::string(c.post) == "warning";
            for (bool raise : {false, true})
            {
                SCOPED_TRACE(raise ? "raising" : "posting");
                // Made anew for each pass, so that the check for exactly one post does not count
                // posts from the pass before.
                RecordingWarningListener listener;
                if (std::string(c.post).empty())
                {
                    // Taken with the flag off as well as on: this result ends in a
                    // SupportException, not the ErrorException of the other rows, and nothing may
                    // reach the listener.
                    Raised r = Catch<SupportException>([&] { shared.Check(listener, 2, 7, raise); });
                    EXPECT_EQ("DataConvAlgorithmError", r.key);
                    EXPECT_EQ(DIAG_GENERAL_ERROR, r.state);
                    EXPECT_TRUE(listener.m_posts.empty());
                    continue;
                }
                // The flag concerns errors only. A warning with raise set falls through to the
                // posting checks below, because it is still posted and never thrown.
                if (raise && !warning)
                {
                    Raised r = Catch<ErrorException>([&] { shared.Check(listener, 2, 7, raise); });
                    // An error that is thrown must not be posted as well, or it would be reported
                    // twice.
                    EXPECT_TRUE(listener.m_posts.empty());
                    EXPECT_EQ(c.diagState, r.state);
                    EXPECT_EQ(c.key, r.key);
                    EXPECT_EQ(c.preformatted, r.preformatted);
                    EXPECT_EQ(7, r.row);
                    EXPECT_EQ(2, r.column);
                    EXPECT_EQ(ExpectedParams(c.state), r.params);
                    continue;
                }
                // The return value tells whether an error was posted. STRING_TRUNCATION gives
                // false with the flag on or off, while INVALID_DATA gives true with it off.
                EXPECT_EQ(!warning, shared.Check(listener, 2, 7, raise));
                // An assertion that ends the test, because the next line indexes the first post.
                ASSERT_EQ(1u, listener.m_posts.size());
                const Post& post = listener.m_posts[0];
                EXPECT_EQ(c.post, post.kind);
                EXPECT_EQ(c.diagState, post.state);
                EXPECT_STREQ(c.sqlState, GetDiagStateSqlState(post.state));
                EXPECT_EQ(c.key, post.keyOrText);
                EXPECT_EQ(7, post.row);
                EXPECT_EQ(2, post.column);
                if (c.preformatted)
                {
                    EXPECT_EQ(-1, post.nativeCode);
                }
                else
                {
                    EXPECT_EQ(c.component, post.component);
                }
                EXPECT_EQ(ExpectedParams(c.state), post.params);
            }
        }
    }

    TEST(ConversionResultTest, OutOfRangeNamesUnknownColumnAndRow)
    {
        RecordingWarningListener listener;
        EXPECT_TRUE(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL).Check(listener, 2, 0, false));
        ASSERT_EQ(1u, listener.m_posts.size());
        // A row or column number of 0 means it is not known and is spelled out as a word. Here
        // column 2 with row 0 gives "2" and "Unknown"; the raising call below has column 0 with
        // row 12 and gives "Unknown" and "12".
        EXPECT_EQ((std::vector<std::string>{"2", "Unknown"}), listener.m_posts[0].params);
        EXPECT_EQ("22003", std::string(GetDiagStateSqlState(listener.m_posts[0].state)));

        Raised r = Catch<ErrorException>(
            [&] { ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL).Check(listener, 0, 12, true); });
        EXPECT_EQ((std::vector<std::string>{"Unknown", "12"}), r.params);
        EXPECT_EQ(DIAG_NUMERIC_VALUE_OUT_OF_RANGE, r.state);
    }

    TEST(ConversionResultTest, CustomStates)
    {
        const SQLState state22003 = SQLState::FromString("22003");
        const SQLState state42X = SQLState::FromString("42X01");

        // The out-of-range key takes the out-of-range path with the custom state.
        ConversionResult outOfRange(kolvo_wstring(L"NumericValOutOfRange"), false, 101, state22003);
        // The constructor that takes an SQLState sets this state itself. The numeric out-of-range
        // state is therefore absent, and only the message key can lead Check to the parameters
        // expected below.
        EXPECT_EQ(CONV_CUSTOM_STATE, outOfRange.GetState());
        RecordingWarningListener listener;
        // Returns true, so a custom state counts as an error. The raising call further down
        // confirms it by throwing.
        EXPECT_TRUE(outOfRange.Check(listener, 3, 4, false));
        ASSERT_EQ(1u, listener.m_posts.size());
        EXPECT_EQ("22003", listener.m_posts[0].customState);
        EXPECT_EQ(101, listener.m_posts[0].component);
        EXPECT_EQ((std::vector<std::string>{"3", "4"}), listener.m_posts[0].params);
        Raised r = Catch<ErrorException>([&] { outOfRange.Check(listener, 3, 4, true); });
        EXPECT_EQ("22003", r.customState);
        EXPECT_EQ((std::vector<std::string>{"3", "4"}), r.params);

        // Any other key: the custom state without parameters.
        ConversionResult other(kolvo_wstring(L"ServerSaysNo"), false, 101, state42X);
        // The listener is used again, so the earlier post has to go before the size is checked for
        // 1.
        listener.m_posts.clear();
        EXPECT_TRUE(other.Check(listener, 3, 4, false));
        ASSERT_EQ(1u, listener.m_posts.size());
        EXPECT_EQ("error", listener.m_posts[0].kind);
        EXPECT_EQ("42X01", listener.m_posts[0].customState);
        EXPECT_TRUE(listener.m_posts[0].params.empty());
        r = Catch<ErrorException>([&] { other.Check(listener, 3, 4, true); });
        EXPECT_EQ("42X01", r.customState);
        EXPECT_EQ("ServerSaysNo", r.key);

        // Preformatted: the text with native code -1.
        ConversionResult text(kolvo_wstring(L"the server's own words"), true, 0, state42X);
        listener.m_posts.clear();
        text.Check(listener, 1, 1, false);
        ASSERT_EQ(1u, listener.m_posts.size());
        EXPECT_EQ("preformatted error", listener.m_posts[0].kind);
        EXPECT_EQ(-1, listener.m_posts[0].nativeCode);
        EXPECT_EQ("the server's own words", listener.m_posts[0].keyOrText);
        r = Catch<ErrorException>([&] { text.Check(listener, 1, 1, true); });
        EXPECT_TRUE(r.preformatted);
        EXPECT_EQ("42X01", r.customState);
    }

    TEST(ConversionResultTest, PreformattedWarning)
    {
        ConversionResult warning(kolvo_wstring(L"cut short"), true, 0, CONV_STRING_TRUNCATION);
        RecordingWarningListener listener;
        // False although raising was asked for: the string truncation state makes this a warning,
        // and the preformatted text changes only the kind of post, not how severe it is.
        EXPECT_FALSE(warning.Check(listener, 1, 2, true));
        ASSERT_EQ(1u, listener.m_posts.size());
        EXPECT_EQ("preformatted warning", listener.m_posts[0].kind);
        EXPECT_EQ(DIAG_STR_RIGHT_TRUNC, listener.m_posts[0].state);
        EXPECT_EQ(-1, listener.m_posts[0].nativeCode);
    }

    TEST(ConversionResultTest, ValueSemantics)
    {
        // The last argument is the extra value, read back as 9 after the assignment. It and the
        // overflow specifier are set to values the shared result does not have, so a field left
        // out of the assignment would show.
        ConversionResult a(kolvo_wstring(L"A"), false, 3, CONV_INVALID_DATA, 9);
        a.SetOverflowSpecifier(CONV_OVERFLOW_TOO_SMALL);
        // Starts as a copy of a shared result, so the assignment has to replace values already
        // there. If the copy were tied to its source, every later string truncation would turn
        // into invalid data.
        ConversionResult b(ConversionResult::MAKE_STRING_TRUNCATION());
        b = a;
        EXPECT_EQ("A", Utf8(b.GetMessageKey()));
        EXPECT_EQ(CONV_INVALID_DATA, b.GetState());
        EXPECT_EQ(CONV_OVERFLOW_TOO_SMALL, b.GetOverflowSpecifier());
        EXPECT_EQ(9u, b.GetExtraValue());
        // The shared object is untouched.
        EXPECT_EQ(CONV_STRING_TRUNCATION, ConversionResult::MAKE_STRING_TRUNCATION().GetState());
    }

    TEST(ConversionResultTest, SpecifierOutsideItsRangeIsRefused)
    {
        // The table above uses 0 to 2, so 3 is the first value past the range. Both the shared and
        // the copying functions must refuse it.
        const TypeConversionOverflowSpecifier badOverflow = static_cast<TypeConversionOverflowSpecifier>(3);
        const TypeConversionFractionalTruncationSpecifier badFraction =
            static_cast<TypeConversionFractionalTruncationSpecifier>(3);
        const struct
        {
            // Returns nothing, so each lambda simply drops the result of its call. The lambdas
            // capture the two bad values by reference, which works because those are declared
            // before the table and outlive it.
            std::function<void()> call;
            const char* argument;
        } cases[] = {
            {[&] { ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(badOverflow); }, "in_overflowInfo"},
            {[&] { ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(badOverflow); }, "in_overflowInfo"},
            {[&] { ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(badOverflow); }, "in_overflowInfo"},
            {[&] { ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(badOverflow); }, "in_overflowInfo"},
            {[&] { ConversionResult::MAKE_FRACTIONAL_TRUNCATION(badFraction); }, "in_fractionalTruncationInfo"},
            {[&] { ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(badFraction); }, "in_fractionalTruncationInfo"},
        };
        for (const auto& c : cases)
        {
            Raised r = Catch<InvalidArgumentException>(c.call);
            EXPECT_EQ("InvalidArgumentParam", r.key);
            // The first of the three parameters is the name of the refused argument. The size is
            // asserted first so that indexing an empty list cannot crash the test.
            ASSERT_EQ(3u, r.params.size());
            EXPECT_EQ(c.argument, r.params[0]);
        }
    }

    TEST(ConversionResultTest, SingleRowListenerKeepsTheLastPostButNeverAWarningOverAnError)
    {
        SingleRowConversionListener listener;
        EXPECT_FALSE(listener.HasResult());
        // With nothing posted, the result is a null pointer and not an exception.
        EXPECT_TRUE(listener.TakeResult().IsNull());
        listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
        // Hands the result over to the caller and empties the listener, as the HasResult check
        // below shows. The error has replaced the warning posted before it.
        AutoPtr<ConversionResult> held = listener.TakeResult();
        ASSERT_FALSE(held.IsNull());
        EXPECT_EQ(CONV_NUMERIC_OUT_OF_RANGE, held->GetState());
        EXPECT_EQ(CONV_OVERFLOW_TOO_LARGE, held->GetOverflowSpecifier());
        // The listener must hold a copy. AutoPtr owns what it is given, so handing out the shared
        // object would have it deleted at the end of this test.
        EXPECT_NE(&ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE), held.Get());
        EXPECT_FALSE(listener.HasResult());

        // A later warning does not hide an error; a later error replaces one.
        listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
        listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTION_ROUNDED_UP));
        listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        // Two warnings came after the error and neither replaced it. Taking the result also clears
        // the listener, so the next pair of posts starts from empty.
        EXPECT_EQ(CONV_INTERVAL_FIELD_OVERFLOW, listener.TakeResult()->GetState());
        listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
        listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
        EXPECT_EQ(CONV_INVALID_CHAR_VALUE_FOR_CAST, listener.TakeResult()->GetState());
    }

    TEST(ConversionResultTest, CheckUnsafeRaisesErrorsAndPostsWarnings)
    {
        RecordingWarningListener listener;
        // A null result means there is nothing to report: the call returns false and posts
        // nothing, which the count of one post after the second call confirms.
        EXPECT_FALSE(ConversionUtilities::CheckConversionResultUnsafe(&listener, nullptr, 1, 1));
        EXPECT_FALSE(ConversionUtilities::CheckConversionResultUnsafe(
            &listener, &ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTION_ROUNDED_UP), 4, 5));
        ASSERT_EQ(1u, listener.m_posts.size());
        EXPECT_EQ(DIAG_FRACTIONAL_TRUNC, listener.m_posts[0].state);
        EXPECT_EQ(4, listener.m_posts[0].column);

        Raised r = Catch<ErrorException>([&] {
            ConversionUtilities::CheckConversionResultUnsafe(&listener, &ConversionResult::MAKE_INVALID_DATA(), 4, 5);
        });
        EXPECT_EQ("ConvInvalidData", r.key);

        // Without a listener errors are still raised; a warning cannot be posted.
        r = Catch<ErrorException>([&] {
            ConversionUtilities::CheckConversionResultUnsafe(nullptr, &ConversionResult::MAKE_INVALID_DATA(), 4, 5);
        });
        EXPECT_EQ("ConvInvalidData", r.key);
        r = Catch<SupportException>([&] {
            ConversionUtilities::CheckConversionResultUnsafe(nullptr, &ConversionResult::MAKE_STRING_TRUNCATION(), 4, 5);
        });
        EXPECT_EQ("WarningListenerNotValid", r.key);
    }

    // Sets a process-wide switch for one test and puts it back.
    class SwitchScope
    {
    public:
        // The old value is read in the initialiser list, before the body overwrites it. The switch
        // is held by reference and has to outlive this object.
        SwitchScope(std::atomic<bool>& io_switch, bool in_value) : m_switch(io_switch), m_old(io_switch.load())
        {
            m_switch = in_value;
        }
        // Runs on every way out of the scope, including the early return of a failed ASSERT, so a
        // failure here does not change the setting for later tests.
        ~SwitchScope() { m_switch = m_old; }

    private:
        std::atomic<bool>& m_switch;
        bool m_old;
    };

    struct LeadingFieldCase
    {
        unsigned int value;
        bool negative;
        // The least number of digits when padding is on, not a limit: 12345 with a precision of 2
        // is written whole. The sign is not counted, so -7 with a precision of 3 becomes "-007".
        unsigned long long leadingPrecision;
        bool pad;
        const char* text;
    };

    TEST(ConversionResultTest, LeadingIntervalField)
    {
        const LeadingFieldCase cases[] = {
            {7, true, 3, true, "-007"},
            {7, true, 3, false, "-7"},
            {7, false, 3, true, "007"},
            {12345, false, 2, true, "12345"},
            {0, false, 2, true, "00"},
            {0, false, 2, false, "0"},
            {4294967295u, true, 9, true, "-4294967295"},
            {5, false, 0, true, "5"},
        };
        for (const LeadingFieldCase& c : cases)
        {
            // Set per row and restored at the end of each pass, since padding is a process-wide
            // switch and not an argument of the function.
            SwitchScope scope(ConversionUtilities::s_padIntervalLeadingField, c.pad);
            char buffer[16];
            // Filling with a visible character makes a missing terminator or a stray byte show up
            // in the string comparison.
            std::memset(buffer, 'x', sizeof(buffer));
            const char* first = GetLeadingIntervalField(c.value, c.negative, c.leadingPrecision, buffer, sizeof(buffer));
            EXPECT_STREQ(c.text, first) << c.value;
            // The text is written backwards from the end of the buffer, with the terminator in the
            // last byte. For "-007" the start is 16 - 1 - 4 = 11 bytes in, so callers must use the
            // returned pointer and not the buffer's start.
            EXPECT_EQ(buffer + sizeof(buffer) - 1 - std::strlen(c.text), first);
        }

        // Never before the buffer: only what fits of the zeros and the sign.
        SwitchScope scope(ConversionUtilities::s_padIntervalLeadingField, true);
        // Four bytes leave room for three characters and the terminator. Nine digits and a sign
        // were asked for, so two zeros and the 7 fit and the minus sign is dropped.
        char small[4];
        const char* first = GetLeadingIntervalField(7, true, 9, small, sizeof(small));
        EXPECT_EQ(small, first);
        EXPECT_STREQ("007", first);
    }

    // The function returns false for a minus sign and true otherwise, and moves the text past the
    // blanks and one sign. Only spaces before the sign are skipped: a tab stays, and " - 3" leaves
    // " 3" with its blank.
    TEST(ConversionResultTest, LeftTrimAndSign)
    {
        const struct
        {
            const char* text;
            bool result;
            const char* rest;
        } cases[] = {
            {"  -12", false, "12"}, {"+5", true, "5"}, {"  7", true, "7"}, {"", true, ""}, {"   ", true, ""},
            {"-", false, ""}, {"\t1", true, "\t1"}, {" - 3", false, " 3"},
        };
        for (const auto& c : cases)
        {
            // Copies, because the function changes both arguments. For "  -12" the pointer moves
            // on by three and the length drops from 5 to 2.
            const char* text = c.text;
            unsigned long length = std::strlen(c.text);
            EXPECT_EQ(c.result, LTrimAndGetSign(text, length)) << c.text;
            // Builds the string from pointer and length, so it fails if the two were not moved
            // together.
            EXPECT_EQ(std::string(c.rest), std::string(text, length)) << c.text;
        }
    }

    // A holder whose buffer grows with SetLength, as a character holder's does.
    class GrowingData : public SqlData
    {
    public:
        explicit GrowingData(SqlTypeMetadata* in_metadata) : SqlData(in_metadata) {}
        // The pointer holds only until the next SetLength, since resizing may move the bytes. Code
        // that fills the holder has to set the length first and fetch the buffer afterwards.
        void* GetBuffer() override { return m_bytes.data(); }
        void SetLength(unsigned int in_length) override
        {
            m_bytes.resize(in_length);
            // Keeps the length recorded in the base class in step with the vector; GetLength is
            // checked against it below.
            StoreLength(in_length);
        }
        // Built from the range and not from a C string, so the zero bytes of UTF-16 text survive.
        std::string Bytes() const { return std::string(m_bytes.begin(), m_bytes.end()); }

    private:
        std::vector<char> m_bytes;
    };

    class FixedData : public SqlData
    {
    public:
        // The length is fixed at four bytes to match the int behind GetBuffer, and SetLength is
        // not overridden, so this holder has no way to make room for longer text.
        explicit FixedData(SqlTypeMetadata* in_metadata) : SqlData(in_metadata) { StoreLength(4); }
        void* GetBuffer() override { return &m_value; }

    private:
        int m_value = 0;
    };

    TEST(ConversionResultTest, WideTextIntoSqlData)
    {
        SqlTypeMetadataFactory factory;
        factory.SetSqlCharEncoding(ENC_UTF8);
        factory.SetSqlWCharEncoding(ENC_UTF16_LE);
        AutoPtr<SqlTypeMetadata> narrow = factory.CreateNewSqlTypeMetadata(SQL_VARCHAR);
        AutoPtr<SqlTypeMetadata> wide = factory.CreateNewSqlTypeMetadata(SQL_WVARCHAR);

        GrowingData text(narrow.Get());
        ConvertWStringToSqlData(kolvo_wstring(L"\u00e9t\u00e9"), text);
        EXPECT_FALSE(text.IsNull());
        // The three characters become five bytes in UTF-8, because each accented letter takes two.
        EXPECT_EQ("\xc3\xa9t\xc3\xa9", text.Bytes());

        GrowingData wideText(wide.Get());
        ConvertWStringToSqlData(kolvo_wstring(L"ab"), wideText);
        // The explicit length is needed: without it the string would end at the first zero byte
        // and hold only "a".
        EXPECT_EQ(std::string("a\0b\0", 4), wideText.Bytes());

        // Reuses the holder that still has five bytes, so the length must shrink to 0. Empty text
        // stays distinct from null, which the default-constructed string produces next.
        ConvertWStringToSqlData(kolvo_wstring(L""), text);
        EXPECT_EQ(0u, text.GetLength());
        EXPECT_FALSE(text.IsNull());

        ConvertWStringToSqlData(kolvo_wstring(), text);
        EXPECT_TRUE(text.IsNull());

        // A holder that cannot take the text is refused, not overrun.
        AutoPtr<SqlTypeMetadata> integer = factory.CreateNewSqlTypeMetadata(SQL_INTEGER);
        // Gives the integer type a character encoding, so that the text can be encoded at all. Its
        // nine digits then need nine bytes where the holder has four.
        integer->SetEncoding(ENC_UTF8);
        FixedData fixed(integer.Get());
        EXPECT_EQ("InvalidOperation",
            Catch<InvalidOperationException>([&] { ConvertWStringToSqlData(kolvo_wstring(L"123456789"), fixed); }).key);
        AutoPtr<SqlTypeMetadata> binary = factory.CreateNewSqlTypeMetadata(SQL_VARBINARY);
        binary->SetEncoding(ENC_NONE);
        // This holder can grow, so lack of room cannot be the reason for the refusal. What differs
        // from the character holders above is the binary type, with its encoding set to none.
        GrowingData bytes(binary.Get());
        EXPECT_EQ("InvalidOperation",
            Catch<InvalidOperationException>([&] { ConvertWStringToSqlData(kolvo_wstring(L"1"), bytes); }).key);
    }
}
