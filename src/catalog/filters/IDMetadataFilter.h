// An identifier argument (SQL_ATTR_METADATA_ID on): the cell must equal the
// identifier without regard to case. A quoted identifier loses its quotes;
// an unquoted one its trailing blanks.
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

        // The text between the first two quotes, when the quote is not empty
        // and occurs twice; else the text less its trailing spaces and tabs.
        static Support::kolvo_wstring ProcessFilter(const Support::kolvo_wstring& in_filter, const Support::kolvo_wstring& in_identifierQuote);

    private:
        Support::kolvo_wstring m_filter;
    };
}
}

#endif
