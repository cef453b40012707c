/*
 * Matches the rows of a catalog result against a list of accepted strings. The first constructor
 * cuts its text at the commas, strips quotes and blanks from each element and keeps the result as
 * the list; the second is handed a finished list. Filter then tests the current row's cell through
 * the base class, and an empty list stands for no restriction. The text as passed is kept beside
 * the list, so callers can get either one.
 */
#include "catalog/filters/VLMetadataFilter.h"

#include "catalog/DSIMetadataRestrictionGenerator.h"
#include "dsi/exceptions/DSIException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("catalog/filters/VLMetadataFilter");

namespace Kolvo
{
namespace DSI
{
    using Support::kolvo_wstring;

    namespace
    {
        const wchar_t ALL_TABLE_TYPES[] = L"%";
        const wchar_t COMMA[] = L",";
        const wchar_t COMMA_WITH_SPACE[] = L", ";
        const wchar_t SINGLE_QUOTE[] = L"'";

        // Keeps what lies strictly between the first two occurrences of the
        // quote; false, and the text unchanged, without such a pair.
        bool StripQuotes(kolvo_wstring& io_text, const kolvo_wstring& in_quote)
        {
            // Example with a double quote as the quote: in "TABLE" with its quotes, open is 0 and
            // close is 6, so start is 1 and the five characters of TABLE remain. Text outside the
            // pair is dropped.
            const int32_t open = io_text.Find(in_quote, 0);
            if (open < 0)
            {
                return false;
            }
            const int32_t close = io_text.Find(in_quote, open + 1);
            if (close < 0)
            {
                return false;
            }
            const int32_t start = open + in_quote.GetLength();
            // An empty pair gives close equal to start, and with a quote of several characters the
            // second match may even overlap the first; both cases yield an empty string instead of
            // a Substr with a length of zero or less.
            io_text = (close > start) ? io_text.Substr(start, close - start) : kolvo_wstring(L"");
            return true;
        }
    }

    VLMetadataFilter::VLMetadataFilter(
        IConnection& in_connection,
        const kolvo_wstring& in_filter,
        const kolvo_wstring& in_identifierQuote,
        DSIOutputMetadataColumnTag in_tag,
        bool in_isWide) :
        StringMetadataFilter(in_connection, in_tag, in_isWide),
        m_filter(in_filter)
    {
        KOLVO_ENTRANCE();
        ParseFilter(m_filter, in_identifierQuote);
    }

    // Nothing is trimmed, unquoted or checked here, so the elements are compared with the cell
    // exactly as the caller wrote them.
    VLMetadataFilter::VLMetadataFilter(
        IConnection& in_connection,
        const kolvo_wstring& in_filter,
        const std::vector<kolvo_wstring>& in_filterList,
        const kolvo_wstring&,
        DSIOutputMetadataColumnTag in_tag,
        bool in_isWide) :
        StringMetadataFilter(in_connection, in_tag, in_isWide),
        m_filter(in_filter),
        m_filterList(in_filterList)
    {
        KOLVO_ENTRANCE();
    }

    VLMetadataFilter::~VLMetadataFilter()
    {
    }

    void VLMetadataFilter::TrimBlanksAndParseCommaSeparatedStringForTableType(
        const kolvo_wstring& in_text, std::vector<kolvo_wstring>& out_list)
    {
        const kolvo_wstring all(ALL_TABLE_TYPES);
        // Leaving the list untouched is how "every type" is expressed: ParseFilter ends with an
        // empty list, which Filter passes for every row.
        if (in_text.IsNull() || (in_text == all))
        {
            return;
        }
        kolvo_wstring text(in_text);
        text.Trim();
        const kolvo_wstring comma(COMMA);
        const int32_t length = text.GetLength();
        // The length test also keeps CharAt from being asked for position -1. "TABLE,VIEW,"
        // becomes "TABLE,VIEW" and gives two elements; a lone "," becomes an empty text.
        if ((length > 0) && (text.CharAt(length - 1) == static_cast<UChar32>(L',')))
        {
            text = text.Substr(0, length - 1);
        }
        int32_t position = 0;
        // Tokenize moves the position on and sets it to -1 after the last element. The body runs
        // at least once, so an empty text still adds one null element, which ParseFilter rejects.
        while (position != -1)
        {
            out_list.push_back(text.Tokenize(position, comma));
        }
    }

    void VLMetadataFilter::ParseFilter(const kolvo_wstring& in_filter, const kolvo_wstring& in_identifierQuote)
    {
        // The work is done on a local list that is swapped in at the end, so an exception never
        // leaves a half-parsed list in the member.
        std::vector<kolvo_wstring> list;
        TrimBlanksAndParseCommaSeparatedStringForTableType(in_filter, list);
        const kolvo_wstring singleQuote(SINGLE_QUOTE);
        const bool hasQuote = !in_identifierQuote.IsNull() && !in_identifierQuote.IsEmpty();
        for (kolvo_wstring& element : list)
        {
            if (element.IsNull())
            {
                KOLVO_THROW(DSIException(kolvo_wstring(L"InvalidFilterVal")));
            }
            // The single quote is tried only when the identifier quote is missing or finds no
            // pair, so at most one pair of quotes is removed from an element.
            if (!hasQuote || !StripQuotes(element, in_identifierQuote))
            {
                StripQuotes(element, singleQuote);
            }
            // Trimming comes after unquoting, so it removes blanks inside the quotes as well as
            // the one after the comma in "TABLE, VIEW".
            element.Trim();
        }
        m_filterList.swap(list);
    }

    bool VLMetadataFilter::Filter() const
    {
        KOLVO_ENTRANCE();
        // The false argument asks for a comparison without regard to case.
        return m_filterList.empty() || CellEqualsOneOf(m_filterList.data(), m_filterList.size(), false);
    }

    void VLMetadataFilter::LogFilter(Support::ILogger* in_log) const
    {
        WriteFilterLine(in_log, "VLMetadataFilter", [this]() {
            return "Filter strings are (in UTF-8): " +
                kolvo_wstring::Join(m_filterList.begin(), m_filterList.end(), kolvo_wstring(COMMA_WITH_SPACE))
                    .GetAsAnsiString(Support::ENC_UTF8);
        });
    }

    void VLMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_generator) const
    {
        // Passing this with its own type lets the generator choose the Visit meant for value
        // lists.
        in_generator->Visit(this);
    }
}
}
