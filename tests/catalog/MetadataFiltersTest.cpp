// The five filter kinds on rows as a source writes them, including a NULL
// cell after a row whose value would have passed: the holder still carries
// those bytes, and the NULL is judged by its flag.
#include "CatalogTestDataStore.h"
#include "CatalogTestHelpers.h"

#include "catalog/filters/IDMetadataFilter.h"
#include "catalog/filters/OAMetadataFilter.h"
#include "catalog/filters/PVMetadataFilter.h"
#include "catalog/filters/SmallIntMetadataFilter.h"
#include "catalog/filters/VLMetadataFilter.h"
#include "dsi/TestDataStore.h"
#include "dsi/results/DSITypeUtilities.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadata.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace Kolvo::DSI;
using namespace KolvoCatalogTest;

namespace
{
    // A default-constructed string is the null text, which differs from L"": a null ordinary
    // filter passes every row below, while an empty one passes just the empty value.
    const kolvo_wstring NONE;
    const kolvo_wstring QUOTE(L"\"");
    const kolvo_wstring ESCAPE(L"\\");

    // Writes the cell as a source does: NULL by the flag alone.
    bool Passes(DSIMetadataFilter& io_filter, const Cell& in_cell)
    {
        // The filter owns the cell it judges. The test writes the value into that holder and then
        // calls Filter() without arguments, which reads it back from there.
        Kolvo::Support::SqlData* data = io_filter.GetSqlData();
        if (in_cell.m_isNull)
        {
            // The buffer is left as it was, so a filter that looked at the bytes before the flag
            // would judge the previous row again.
            data->SetNull(true);
        }
        else if (in_cell.m_isNumber)
        {
            // The flag has to be cleared for each value, because the same holder may still be
            // marked NULL from the row before.
            data->SetNull(false);
            memcpy(data->GetBuffer(), &in_cell.m_number, sizeof(short));
        }
        else
        {
            data->SetNull(false);
            // Offset 0 and a limit of -1 write the whole text in one piece.
            DSITypeUtilities::OutputWVarCharStringData(in_cell.m_text, data, 0, -1);
        }
        return io_filter.Filter();
    }

    // A recipe for a filter. The case tables can be built before a connection exists, and the test
    // calls the recipe once it has one.
    typedef std::function<std::unique_ptr<DSIMetadataFilter>(IConnection&)> FilterMaker;

    struct Case
    {
        const char* m_what;
        FilterMaker m_make;
        std::vector<std::pair<Cell, bool>> m_rows; // cell, passes
    };

    // An unquoted identifier ignores case and loses trailing blanks and tabs, but keeps leading
    // ones. Once a closed pair of quotes is found, the text between them counts and what is
    // outside is dropped: ab"cd"ef matches cd alone.
    FilterMaker Identifier(const kolvo_wstring& in_text, const kolvo_wstring& in_quote = QUOTE)
    {
        // Captures by value, since the maker is called long after the texts passed in here are
        // gone.
        return [=](IConnection& c) { return std::unique_ptr<DSIMetadataFilter>(new IDMetadataFilter(c, in_text, in_quote, DSI_TABLE_NAME_COLUMN_TAG, true)); };
    }

    // An ordinary argument is compared exactly: case and trailing blanks count, and '%' is a plain
    // character, so TAB% accepts "TAB%" and refuses "TABLE".
    FilterMaker Ordinary(const kolvo_wstring& in_text)
    {
        return [=](IConnection& c) { return std::unique_ptr<DSIMetadataFilter>(new OAMetadataFilter(c, in_text, DSI_TABLE_NAME_COLUMN_TAG, true)); };
    }

    // Patterns respect case but ignore trailing blanks of the value, so ABC accepts "ABC" followed
    // by two blanks and refuses "ABCD". in_isWide is a parameter so that one case can run a narrow
    // pattern.
    FilterMaker Pattern(const kolvo_wstring& in_text, const kolvo_wstring& in_escape = ESCAPE, bool in_isWide = true)
    {
        return [=](IConnection& c) {
            return std::unique_ptr<DSIMetadataFilter>(new PVMetadataFilter(c, in_text, in_escape, DSI_TABLE_NAME_COLUMN_TAG, in_isWide));
        };
    }

    // List entries are compared without regard to case and as whole values: TABLE accepts "table"
    // but not "SYSTEM TABLE". The filter sits on the table type column, unlike the three makers
    // above.
    FilterMaker List(const kolvo_wstring& in_text, const kolvo_wstring& in_quote = QUOTE)
    {
        return [=](IConnection& c) { return std::unique_ptr<DSIMetadataFilter>(new VLMetadataFilter(c, in_text, in_quote, DSI_TABLE_TYPE_COLUMN_TAG, true)); };
    }

    // The tag is a parameter because it decides the comparison. A scope of 1 accepts 1, 2 and NULL
    // and refuses 0, so it is a lower bound; a data type of 4 accepts 4 alone and refuses NULL.
    FilterMaker Number(DSIOutputMetadataColumnTag in_tag, short in_value)
    {
        return [=](IConnection& c) { return std::unique_ptr<DSIMetadataFilter>(new SmallIntMetadataFilter(c, in_tag, in_value)); };
    }

    const Cell NULL_CELL;
}

TEST(MetadataFilters, RowsPassByKind)
{
    // Six quotes in a row are an outer pair around two doubled ones, so the name is two quotes. In
    // "ab"" the last two quotes stand for one, which leaves the opening quote without an end; the
    // whole text is then an unquoted identifier, quotes included, and "AB"" passes. A filter made
    // from a null text passes everything, NULL cells too, and so does the list "%".
    const std::vector<Case> cases = {
        // A quoted identifier is taken literally: its case counts, and a
        // doubled quote stands for one quote.
        { "identifier in quotes", Identifier(L"\"My Table\""),
          { { L"My Table", true }, { L"my table", false }, { L"My Table ", false }, { NULL_CELL, false } } },
        { "identifier between others", Identifier(L"ab\"cd\"ef"), { { L"cd", true }, { L"CD", false }, { L"abcdef", false } } },
        { "quoted identifier with a doubled quote", Identifier(L"\"q\"\"t\""), { { L"q\"t", true }, { L"q", false }, { L"Q\"T", false } } },
        { "quoted identifier of quotes", Identifier(L"\"\"\"\"\"\""), { { L"\"\"", true }, { L"\"", false } } },
        { "quoted identifier in lower case", Identifier(L"\"mixedcase\""), { { L"MixedCase", false }, { L"mixedcase", true } } },
        { "unquoted identifier in lower case", Identifier(L"mixedcase"), { { L"MixedCase", true }, { L"mixedcase", true } } },
        { "quote without its end", Identifier(L"\"ab\"\""), { { L"\"AB\"\"", true }, { L"ab\"", false }, { L"ab", false } } },
        { "identifier with trailing blanks", Identifier(L"MyTable  \t"), { { L"MYTABLE", true }, { L"MyTable  ", false } } },
        { "identifier with leading blanks", Identifier(L"  MyTable"), { { L"MyTable", false }, { L"  mytable", true } } },
        { "identifier without a quote text", Identifier(L"\"x\"", NONE), { { L"\"X\"", true }, { L"x", false } } },
        { "null identifier", Identifier(NONE), { { L"anything", true }, { NULL_CELL, true } } },
        { "ordinary", Ordinary(L"MYTABLE"), { { L"MYTABLE", true }, { L"mytable", false }, { L"MYTABLE ", false }, { NULL_CELL, false } } },
        { "ordinary with wildcards", Ordinary(L"TAB%"), { { L"TABLE", false }, { L"TAB%", true } } },
        { "empty ordinary", Ordinary(L""), { { L"", true }, { L"x", false }, { NULL_CELL, false } } },
        { "null ordinary", Ordinary(NONE), { { L"x", true }, { NULL_CELL, true } } },
        { "prefix pattern", Pattern(L"SALES%"), { { L"SALESMAN", true }, { L"SALES", true }, { L"sales", false }, { NULL_CELL, false } } },
        { "one-character wildcard", Pattern(L"S_LES"), { { L"SALES", true }, { L"SLES", false } } },
        { "escaped wildcard", Pattern(L"A\\_B"), { { L"A_B", true }, { L"AXB", false } } },
        { "trailing blanks of the value", Pattern(L"ABC"), { { L"ABC  ", true }, { L"ABCD", false } } },
        { "narrow pattern", Pattern(L"ta%", ESCAPE, false), { { L"table", true }, { L"TABLE", false } } },
        { "null pattern", Pattern(NONE), { { L"x", true }, { NULL_CELL, true } } },
        { "table types", List(L"TABLE,VIEW"), { { L"table", true }, { L"VIEW", true }, { L"SYSTEM TABLE", false }, { NULL_CELL, false } } },
        { "all table types", List(L"%"), { { L"SYSTEM TABLE", true }, { NULL_CELL, true } } },
        { "null list", List(NONE), { { L"TABLE", true }, { NULL_CELL, true } } },
        { "scope", Number(DSI_SCOPE_COLUMN_TAG, 1), { { short(1), true }, { short(2), true }, { short(0), false }, { NULL_CELL, true } } },
        { "data type", Number(DSI_DATA_TYPE_COLUMN_TAG, 4), { { short(4), true }, { short(5), false }, { NULL_CELL, false } } },
    };
    CatalogDataStore store;
    for (const Case& c : cases)
    {
        // One filter serves all rows of a case, so the rows share a holder and their order
        // matters: a NULL cell at the end follows the bytes of the row before it.
        std::unique_ptr<DSIMetadataFilter> filter = c.m_make(*store.m_connection);
        for (size_t i = 0; i < c.m_rows.size(); ++i)
        {
            EXPECT_EQ(c.m_rows[i].second, Passes(*filter, c.m_rows[i].first)) << c.m_what << ", row " << i;
        }
    }
}

// Uses filters that refuse NULL. A scope filter or one made from a null text would pass it, which
// is why the number filter here is on the data type.
TEST(MetadataFilters, ANullCellAfterAPassingRowFails)
{
    // The holder keeps the bytes of the passing row when the next is NULL.
    const std::vector<std::pair<FilterMaker, Cell>> filters = {
        { Identifier(L"T1"), Cell(L"t1") }, { Ordinary(L"T1"), Cell(L"T1") },          { Pattern(L"T%"), Cell(L"T1") },
        { List(L"T1,T2"), Cell(L"T2") },    { Number(DSI_DATA_TYPE_COLUMN_TAG, 4), Cell(short(4)) },
    };
    CatalogDataStore store;
    for (size_t i = 0; i < filters.size(); ++i)
    {
        std::unique_ptr<DSIMetadataFilter> filter = filters[i].first(*store.m_connection);
        EXPECT_TRUE(Passes(*filter, filters[i].second)) << i;
        EXPECT_FALSE(Passes(*filter, NULL_CELL)) << i;
        // The passing value is written a second time to show that the NULL row leaves no trace in
        // the filter.
        EXPECT_TRUE(Passes(*filter, filters[i].second)) << i;
    }
}

TEST(MetadataFilters, PatternsAndTheirEscape)
{
    CatalogDataStore store;
    // An escape sequence counts as a search pattern even without a wildcard: A, two backslashes, B
    // is true, since the text differs from the name it matches. Without an escape text the
    // backslash is an ordinary character, and an empty escape text is accepted as well.
    const struct
    {
        const wchar_t* m_pattern;
        kolvo_wstring m_escape;
        bool m_hasSearchPattern;
    } cases[] = {
        { L"SALES%", ESCAPE, true }, { L"SALES", ESCAPE, false }, { L"A\\\\B", ESCAPE, true },
        { L"A_B", NONE, true },      { L"A\\B", NONE, false },    { L"AB", kolvo_wstring(L""), false },
    };
    for (const auto& c : cases)
    {
        PVMetadataFilter filter(*store.m_connection, kolvo_wstring(c.m_pattern), c.m_escape, DSI_TABLE_NAME_COLUMN_TAG, true);
        EXPECT_EQ(c.m_hasSearchPattern, filter.HasSearchPattern()) << Narrow(kolvo_wstring(c.m_pattern));
        kolvo_wstring value;
        filter.GetStringFilterValue(value);
        // The value comes back as it was given, with its escapes still in place.
        EXPECT_EQ(kolvo_wstring(c.m_pattern), value);
    }
    PVMetadataFilter none(*store.m_connection, NONE, ESCAPE, DSI_TABLE_NAME_COLUMN_TAG, true);
    EXPECT_FALSE(none.HasSearchPattern());
    // An escape must stand before a wildcard or another escape. Here it precedes a plain B, and in
    // the next check it is the last character with nothing to escape.
    EXPECT_EQ("InvalidEscapeSequence", FailureOf([&] { PVMetadataFilter(*store.m_connection, kolvo_wstring(L"A\\B"), ESCAPE, DSI_TABLE_NAME_COLUMN_TAG, true); }));
    EXPECT_EQ("InvalidEscapeSequence", FailureOf([&] { PVMetadataFilter(*store.m_connection, kolvo_wstring(L"AB\\"), ESCAPE, DSI_TABLE_NAME_COLUMN_TAG, true); }));
    // AB contains neither wildcard nor escape, so what is refused is the escape text itself: a
    // wildcard here, two characters in the next check.
    EXPECT_EQ("InvalidEscapeChar %", FailureOf([&] { PVMetadataFilter(*store.m_connection, kolvo_wstring(L"AB"), kolvo_wstring(L"%"), DSI_TABLE_NAME_COLUMN_TAG, true); }));
    // The first 17 characters are exactly "InvalidEscapeChar"; the remainder of the message is
    // left open.
    EXPECT_EQ("InvalidEscapeChar", FailureOf([&] { PVMetadataFilter(*store.m_connection, kolvo_wstring(L"AB"), kolvo_wstring(L"!!"), DSI_TABLE_NAME_COLUMN_TAG, true); }).substr(0, 17));
}

TEST(MetadataFilters, ValueListParsing)
{
    // Blanks around an element are dropped and those inside quotes stay. One comma at the end is
    // ignored, and an empty element between two others is kept. Single quotes are removed even
    // without a quote text, double quotes just when QUOTE is given. A bare "%" gives an empty
    // list, meaning all types, whereas " % " with blanks gives one element "%".
    const struct
    {
        const wchar_t* m_text;
        kolvo_wstring m_quote;
        std::vector<std::string> m_list; // empty with m_fails: "InvalidFilterVal"
        bool m_fails;
    } cases[] = {
        { L"'TABLE','VIEW'", QUOTE, { "TABLE", "VIEW" }, false },
        { L"TABLE, VIEW,", QUOTE, { "TABLE", "VIEW" }, false },
        { L"TABLE,,VIEW", QUOTE, { "TABLE", "", "VIEW" }, false },
        { L"%", QUOTE, {}, false },
        { L" % ", QUOTE, { "%" }, false },
        { L"\"TABLE\", 'VIEW'", QUOTE, { "TABLE", "VIEW" }, false },
        { L"'TABLE', \" VIEW \"", NONE, { "TABLE", "\" VIEW \"" }, false },
        { L"", QUOTE, {}, true },
        { L"  ", QUOTE, {}, true },
        { L",", QUOTE, {}, true },
        { L"TABLE,,", QUOTE, {}, true },
    };
    CatalogDataStore store;
    for (const auto& c : cases)
    {
        const std::string text = Narrow(kolvo_wstring(c.m_text));
        if (c.m_fails)
        {
            EXPECT_EQ("InvalidFilterVal", FailureOf([&] { VLMetadataFilter(*store.m_connection, kolvo_wstring(c.m_text), c.m_quote, DSI_TABLE_TYPE_COLUMN_TAG, true); }))
                << text;
            // The constructor threw, so there is no filter whose list could be compared.
            continue;
        }
        VLMetadataFilter filter(*store.m_connection, kolvo_wstring(c.m_text), c.m_quote, DSI_TABLE_TYPE_COLUMN_TAG, true);
        std::vector<std::string> list;
        for (const kolvo_wstring& element : filter.GetFilterList())
        {
            list.push_back(Narrow(element));
        }
        EXPECT_EQ(c.m_list, list) << text;
        kolvo_wstring value;
        filter.GetStringFilterValue(value);
        // The string value is the original text with its quotes and blanks, not one rebuilt from
        // the parsed list.
        EXPECT_EQ(kolvo_wstring(c.m_text), value);
    }
}

TEST(MetadataFilters, IdentifierValuesAndLogLines)
{
    CatalogDataStore store;
    KolvoTest::TestLog log(Kolvo::Support::LOG_TRACE);
    // The logged text is the value after parsing: the identifier has lost its quotes, and the list
    // is joined again with a comma and a blank. "100% ok" would come out damaged if the text were
    // used as a format string.
    const struct
    {
        std::function<std::unique_ptr<DSIMetadataFilter>()> m_make;
        std::string m_line;
    } cases[] = {
        { [&] { return Identifier(L"\"My Table\"")(*store.m_connection); }, "IDMetadataFilter::LogFilter: Filter string (in UTF-8) is My Table" },
        { [&] { return Ordinary(NONE)(*store.m_connection); }, "OAMetadataFilter::LogFilter: Filter string (in UTF-8) is <NULL>" },
        { [&] { return Pattern(L"100% ok")(*store.m_connection); }, "PVMetadataFilter::LogFilter: Filter string (in UTF-8) is 100% ok" },
        { [&] { return List(L"'TABLE', VIEW")(*store.m_connection); }, "VLMetadataFilter::LogFilter: Filter strings are (in UTF-8): TABLE, VIEW" },
        { [&] { return Number(DSI_SCOPE_COLUMN_TAG, -2)(*store.m_connection); }, "SmallIntMetadataFilter::LogFilter: Filter value is -2" },
    };
    for (const auto& c : cases)
    {
        log.Clear();
        // The filter is made after Clear, so the single expected line also requires that making a
        // filter at TRACE logs nothing.
        c.m_make()->LogFilter(&log);
        const std::vector<std::string> lines = log.GetLines();
        ASSERT_EQ(1u, lines.size()) << c.m_line;
        // A search instead of a comparison leaves room for what the log puts around the message.
        EXPECT_NE(std::string::npos, lines[0].find(c.m_line)) << lines[0];
    }
    // Below TRACE nothing is written.
    log.Clear();
    log.SetLogLevel(Kolvo::Support::LOG_DEBUG);
    Identifier(L"x")(*store.m_connection)->LogFilter(&log);
    EXPECT_TRUE(log.GetLines().empty());
}
