// The listener of conversions over arrays of rows: diagnostics named by
// column and row, never an exception, and the sets of rows with warnings and
// with errors.
#include "typeddata/RecordingWarningListener.h"

#include "conversion/ctosql/MultiRowsConversionListener.h"
#include "support/SupportException.h"
#include "typeddata/ConversionResult.h"

#include <gtest/gtest.h>

#include <set>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Exercises a listener that turns conversion results into posted diagnostics and sorts the
    // affected rows into a warning set and an error set. The listener reads the row from a counter
    // owned by the caller, so changing that counter moves later results to another row. Posting an
    // error leaves the warning set as it was, and a reset empties both sets.
    typedef std::set<unsigned long long> Rows;

    TEST(MultiRowsConversionListenerTest, PostsAndRecordsRows)
    {
        RecordingWarningListener diagnostics;
        // The listener keeps a reference to this counter, so it must outlive the listener.
        // Assigning it below is all that is needed to move on to the next row.
        unsigned long long row = 7;
        MultiRowsConversionListener listener(0, row, diagnostics);
        EXPECT_EQ(1, listener.GetColumnNumber());

        listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTION_ROUNDED_DOWN));
        EXPECT_EQ(Rows{7}, listener.GetRowsWithWarnings());
        EXPECT_TRUE(listener.GetRowsWithErrors().empty());
        listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
        EXPECT_EQ(Rows{7}, listener.GetRowsWithErrors());
        // A row may stand in both sets: row 7 had warnings first and an error afterwards.
        EXPECT_EQ(Rows{7}, listener.GetRowsWithWarnings());

        row = 12;
        EXPECT_NO_THROW(listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE)));
        EXPECT_EQ((Rows{7, 12}), listener.GetRowsWithErrors());
        ASSERT_EQ(4u, diagnostics.m_posts.size());
        EXPECT_EQ("warning", diagnostics.m_posts[0].kind);
        EXPECT_EQ(7, diagnostics.m_posts[0].row);
        EXPECT_EQ(1, diagnostics.m_posts[0].column);
        // The fourth post is the first one made after the counter moved to 12. Its parameters give
        // the column, then the row.
        const Post& outOfRange = diagnostics.m_posts[3];
        EXPECT_EQ("error", outOfRange.kind);
        EXPECT_EQ("NumericValOutOfRange", outOfRange.keyOrText);
        EXPECT_EQ((std::vector<std::string>{"1", "12"}), outOfRange.params);
        EXPECT_EQ(12, outOfRange.row);
    }

    TEST(MultiRowsConversionListenerTest, RowCounterWarningsAndReset)
    {
        RecordingWarningListener diagnostics;
        unsigned long long row = 3;
        MultiRowsConversionListener listener(4, row, diagnostics);
        EXPECT_EQ(5, listener.GetColumnNumber());
        EXPECT_EQ(&row, &listener.GetRowNumberSource());

        // Marks the current row without posting a diagnostic.
        listener.OnWarning();
        EXPECT_EQ(Rows{3}, listener.GetRowsWithWarnings());
        EXPECT_TRUE(diagnostics.m_posts.empty());

        unsigned long long other = 9;
        // Registering another counter copies its value into the first one, 9 over 3, and the
        // listener keeps reading the first.
        listener.RegisterRowNumberSource(other);
        EXPECT_EQ(9u, row);
        EXPECT_EQ(&row, &listener.GetRowNumberSource());

        row = 1;
        listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
        row = 2;
        listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
        EXPECT_EQ((Rows{1, 2}), listener.GetRowsWithErrors());
        // Clears the row sets only; the column number and the row counter stay in use.
        listener.Reset();
        EXPECT_TRUE(listener.GetRowsWithErrors().empty());
        EXPECT_TRUE(listener.GetRowsWithWarnings().empty());
        row = 4;
        listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
        EXPECT_EQ(Rows{4}, listener.GetRowsWithErrors());
        EXPECT_EQ(5, listener.GetColumnNumber());
    }

    // The column number is 1-based in 16 bits.
    TEST(MultiRowsConversionListenerTest, RetrievalErrorsPassWithoutARow)
    {
        RecordingWarningListener diagnostics;
        unsigned long long row = 1;
        // The zero-based column 65535 plus one is 65536, which wraps to 0 in 16 bits.
        MultiRowsConversionListener listener(65535, row, diagnostics);
        EXPECT_EQ(0, listener.GetColumnNumber());
        // This result leaves as an exception, and the row enters neither set.
        EXPECT_THROW(listener.Post(ConversionResult::MAKE_RETRIEVAL_ERROR()), SupportException);
        EXPECT_TRUE(listener.GetRowsWithErrors().empty());
        EXPECT_TRUE(listener.GetRowsWithWarnings().empty());
    }
}
