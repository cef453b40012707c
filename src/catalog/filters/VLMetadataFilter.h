// A value-list argument (the table types of SQLTables): the cell must equal
// one element of the comma-separated list without regard to case. Elements
// may be quoted; "%" alone is every type.
#ifndef KOLVO_CATALOG_VLMETADATAFILTER_H
#define KOLVO_CATALOG_VLMETADATAFILTER_H

#include "catalog/filters/StringMetadataFilter.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class VLMetadataFilter : public StringMetadataFilter
    {
    public:
        // Parses the list (ParseFilter); an empty element after a comma, an
        // empty or blank text, or a lone comma raises "InvalidFilterVal".
        VLMetadataFilter(
            IConnection& in_connection,
            const Support::kolvo_wstring& in_filter,
            const Support::kolvo_wstring& in_identifierQuote,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide);

        // Takes the list as it stands; the quote is not used.
        VLMetadataFilter(
            IConnection& in_connection,
            const Support::kolvo_wstring& in_filter,
            const std::vector<Support::kolvo_wstring>& in_filterList,
            const Support::kolvo_wstring& in_identifierQuote,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide);

        ~VLMetadataFilter() override;

        // An empty list passes every row; a NULL cell fails any other list.
        bool Filter() const override;
        void LogFilter(Support::ILogger* in_log) const override;
        void Accept(DSIMetadataRestrictionGenerator* in_generator) const override;

        // The text as passed, not the list.
        void GetStringFilterValue(Support::kolvo_wstring& out_value) const { out_value = m_filter; }

        const std::vector<Support::kolvo_wstring>& GetFilterList() const { return m_filterList; }

        // Cuts a copy of the text at the commas: nothing for a null text or
        // the text "%"; otherwise the text trimmed, less one trailing comma.
        // An element missing at the end of the text is a null string.
        static void TrimBlanksAndParseCommaSeparatedStringForTableType(
            const Support::kolvo_wstring& in_text, std::vector<Support::kolvo_wstring>& out_list);

    private:
        void ParseFilter(const Support::kolvo_wstring& in_filter, const Support::kolvo_wstring& in_identifierQuote);

        Support::kolvo_wstring m_filter;
        std::vector<Support::kolvo_wstring> m_filterList;
    };
}
}

#endif
