// An ordinary argument: the cell must equal the text byte for byte in the
// column's encoding (case, blanks, '%' and '_' all count).
#ifndef KOLVO_CATALOG_OAMETADATAFILTER_H
#define KOLVO_CATALOG_OAMETADATAFILTER_H

#include "catalog/filters/StringMetadataFilter.h"

namespace Kolvo
{
namespace DSI
{
    class OAMetadataFilter : public StringMetadataFilter
    {
    public:
        // Converts the text once into the column's encoding.
        OAMetadataFilter(IConnection& in_connection, const Support::kolvo_wstring& in_filter, DSIOutputMetadataColumnTag in_tag, bool in_isWide);

        // Takes the bytes already converted.
        OAMetadataFilter(
            IConnection& in_connection,
            const Support::kolvo_wstring& in_filter,
            Support::AutoArrayPtr<unsigned char> in_encodedFilter,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide);

        ~OAMetadataFilter() override;

        // A null text passes every row; a NULL cell fails any other text.
        bool Filter() const override;
        void LogFilter(Support::ILogger* in_log) const override;
        void Accept(DSIMetadataRestrictionGenerator* in_generator) const override;

        void GetStringFilterValue(Support::kolvo_wstring& out_value) const { out_value = m_filter; }

    private:
        Support::kolvo_wstring m_filter;
        Support::AutoArrayPtr<unsigned char> m_encodedFilter;
    };
}
}

#endif
