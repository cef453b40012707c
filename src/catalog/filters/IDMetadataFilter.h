// An identifier argument (SQL_ATTR_METADATA_ID on). A quoted identifier is
// read as SQL reads it (a doubled quote stands for one quote) and the cell
// must equal it exactly; an unquoted one loses its trailing blanks and the
// cell must equal it without regard to case.
#ifndef KOLVO_CATALOG_IDMETADATAFILTER_H
#define KOLVO_CATALOG_IDMETADATAFILTER_H

#include "catalog/filters/StringMetadataFilter.h"

namespace Kolvo
{
namespace DSI
{
    class IDMetadataFilter : public StringMetadataFilter
    {
    public:
        // The text processed with the quote (ProcessFilter).
        IDMetadataFilter(
            IConnection& in_connection,
            const Support::kolvo_wstring& in_filter,
            const Support::kolvo_wstring& in_identifierQuote,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide);

        // The text as it stands.
        IDMetadataFilter(IConnection& in_connection, const Support::kolvo_wstring& in_filter, DSIOutputMetadataColumnTag in_tag, bool in_isWide);

        ~IDMetadataFilter() override;

        // A null value passes every row; a NULL cell fails any other value.
        bool Filter() const override;
        void LogFilter(Support::ILogger* in_log) const override;
        void Accept(DSIMetadataRestrictionGenerator* in_generator) const override;

        void GetStringFilterValue(Support::kolvo_wstring& out_value) const { out_value = m_filter; }

        // When the quote is not empty and the text holds a quoted
        // identifier from its first quote on: that identifier, a doubled
        // quote inside it read as one quote (what lies outside is dropped),
        // and out_isQuoted set. Else the text less its trailing spaces and
        // tabs, and out_isQuoted cleared.
        static Support::kolvo_wstring ProcessFilter(
            const Support::kolvo_wstring& in_filter, const Support::kolvo_wstring& in_identifierQuote, bool& out_isQuoted);

    private:
        bool m_isQuoted;
        Support::kolvo_wstring m_filter;
    };
}
}

#endif
