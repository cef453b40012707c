// The filters of every catalog call, as the connection's factory makes them:
// kinds by the ODBC rules, SQL_ATTR_METADATA_ID, the ODBC 2 catalog of
// SQLTables; and the restrictions the data store receives.
#include "CatalogTestDataStore.h"
#include "CatalogTestHelpers.h"

#include "catalog/DSIMetadataRestrictionGenerator.h"
#include "catalog/filters/DSIDefaultMetadataFilterFactory.h"
#include "catalog/filters/DSIMetadataFilterFactory.h"
#include "catalog/filters/IDMetadataFilter.h"
#include "catalog/filters/OAMetadataFilter.h"
#include "catalog/filters/PVMetadataFilter.h"
#include "catalog/filters/SmallIntMetadataFilter.h"
#include "catalog/filters/VLMetadataFilter.h"
#include "support/AutoVector.h"

#include <gtest/gtest.h>

using namespace Kolvo::DSI;
using namespace KolvoCatalogTest;
using Kolvo::Support::Variant;

namespace
{
    // The escape and quote texts given to the factory calls in this file: one backslash and one
    // double quote. The cases below are written for them, such as the schema A, backslash,
    // underscore, B, and the catalog "My Cat", which loses its quotes.
    const kolvo_wstring ESCAPE(L"\\");
    const kolvo_wstring QUOTE(L"\"");

    // "<kind><tag>" per filter: I identifier, O ordinary, P pattern, V list, S number.
    std::string Describe(const std::vector<DSIMetadataFilter*>& in_filters)
    {
        std::string text;
        for (const DSIMetadataFilter* filter : in_filters)
        {
            // The casts are tried in order and the first that succeeds names the kind. A filter of
            // none of the five kinds gives '?', so a new kind shows up as a mismatch in the
            // compared text.
            const char kind = dynamic_cast<const IDMetadataFilter*>(filter)   ? 'I'
                : dynamic_cast<const OAMetadataFilter*>(filter)               ? 'O'
                : dynamic_cast<const PVMetadataFilter*>(filter)               ? 'P'
                : dynamic_cast<const VLMetadataFilter*>(filter)               ? 'V'
                : dynamic_cast<const SmallIntMetadataFilter*>(filter)         ? 'S'
                                                                              : '?';
            // The blank goes before every filter but the first, so three filters read "P0 P1 P2"
            // with nothing at either end. Filters appear in list order, which makes that order
            // part of what the tests compare.
            text += (text.empty() ? "" : " ") + std::string(1, kind) + std::to_string(filter->GetTag());
        }
        return text;
    }

    // Takes the table as an int and casts it here, so that tests can also pass numbers such as 18
    // and -1, which the factory has to refuse. The exception of a refusal passes through to
    // FailureOf, which turns it into text.
    std::string Filters(CatalogDataStore& in_store, int in_tableId, const std::vector<Variant>& in_arguments, bool in_isMetadataID, bool in_isODBC3 = true)
    {
        Kolvo::Support::AutoVector<DSIMetadataFilter> filters;
        DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
            in_arguments, static_cast<DSIMetadataTableID>(in_tableId), ESCAPE, QUOTE, in_isMetadataID, in_isODBC3, filters, in_store.m_connection.get());
        return Describe(filters);
    }

    // Six texts cover the longest case, table 7, which makes six filters. The other tables get the
    // same list and make fewer filters from it, down to none for tables 2 and 3.
    const std::vector<Variant> SIX = Texts({ L"a", L"b", L"c", L"d", L"e", L"f" });
}

TEST(FilterFactory, FiltersOfEveryCatalogResult)
{
    // The arguments in the order of SQLSpecialColumns: identifier type, catalog, schema, table,
    // scope, nullable. The catalog is at index 1 here, yet its filter must carry tag 0. The
    // numbers keep their exact types, short and unsigned short; six texts in their place are
    // refused at the end of this test.
    const std::vector<Variant> specialColumns = { Variant(static_cast<unsigned short>(1)), Variant(kolvo_wstring(L"c")),
                                                  Variant(kolvo_wstring(L"s")),            Variant(kolvo_wstring(L"t")),
                                                  Variant(static_cast<short>(2)),          Variant(static_cast<unsigned short>(1)) };
    // Between the two expected columns the tags and their order stay the same and just the letters
    // change: O and P both turn into I, while V and S remain. Table 13 has two rows because type
    // 0, SQL_ALL_TYPES in ODBC, asks for no filter, while type 4 makes S15.
    const struct
    {
        int m_tableId;
        std::vector<Variant> m_arguments;
        const char* m_patterns;    // SQL_ATTR_METADATA_ID off
        const char* m_identifiers; // on
    } cases[] = {
        { 0, SIX, "P0 P1 P2 V3", "I0 I1 I2 V3" },
        { 1, SIX, "P0", "I0" },
        { 2, SIX, "", "" },
        { 3, SIX, "", "" },
        { 4, SIX, "O0 P1 P2", "I0 I1 I2" },
        { 5, SIX, "O0 P1 P2 P10", "I0 I1 I2 I10" },
        { 6, SIX, "O0 O1 O2 P10", "I0 I1 I2 I10" },
        { 7, SIX, "O29 O30 O31 O34 O35 O36", "I29 I30 I31 I34 I35 I36" },
        { 8, SIX, "O29 O30 O31", "I29 I30 I31" },
        { 9, specialColumns, "O0 O1 O2 S65", "I0 I1 I2 S65" },
        { 10, SIX, "O0 O1 O2", "I0 I1 I2" },
        { 11, SIX, "O0 P1 P5", "I0 I1 I5" },
        { 12, SIX, "O0 P1 P5 P10", "I0 I1 I5 I10" },
        { 13, { Variant(static_cast<short>(4)) }, "S15", "S15" },
        { 13, { Variant(static_cast<short>(0)) }, "", "" },
        { 14, SIX, "P0 P1", "I0 I1" },
        { 15, SIX, "O0 P1 P5", "I0 I1 I5" },
        { 16, SIX, "O0 P1 P5 P10", "I0 I1 I5 I10" },
        { 17, SIX, "O0 P1 P2 P10", "I0 I1 I2 I10" },
    };
    CatalogDataStore store;
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_patterns, Filters(store, c.m_tableId, c.m_arguments, false)) << c.m_tableId;
        EXPECT_EQ(c.m_identifiers, Filters(store, c.m_tableId, c.m_arguments, true)) << c.m_tableId;
    }
    // ODBC 2: the catalog of SQLTables is an ordinary argument.
    EXPECT_EQ("O0 P1 P2 V3", Filters(store, 0, SIX, false, false));
    // The cases above run from table 0 to 17, so 18 and -1 lie just outside both ends. The message
    // carries the refused number.
    EXPECT_EQ("InvalidMetadataTableID 18", FailureOf([&] { Filters(store, 18, SIX, false); }));
    EXPECT_EQ("InvalidMetadataTableID -1", FailureOf([&] { Filters(store, -1, SIX, false); }));
    EXPECT_NE("<none>", FailureOf([&] { Filters(store, 13, Texts({ L"x" }), false); }));
    EXPECT_NE("<none>", FailureOf([&] { Filters(store, 9, SIX, false); }));
}

TEST(FilterFactory, ArgumentsReachTheirFilters)
{
    CatalogDataStore store;
    // ODBC 2: a catalog ending in '%' matches only itself; ODBC 3 takes it as a pattern.
    for (bool isODBC3 : { false, true })
    {
        Kolvo::Support::AutoVector<DSIMetadataFilter> filters;
        DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
            Texts({ L"CAT%", nullptr, nullptr, nullptr }), DSI_TABLES_METADATA, ESCAPE, QUOTE, false, isODBC3, filters, store.m_connection.get());
        // Three of the four arguments are null and still make filters, so a filter's position
        // matches its argument. The assertion ends the test on a wrong size, because the lines
        // below index the list.
        ASSERT_EQ(4u, filters.size());
        // True in both rounds, for different reasons: under ODBC 2 the texts are equal, under ODBC
        // 3 the wildcard matches the character '%' itself.
        EXPECT_TRUE(filters[0]->Filter(kolvo_wstring(L"CAT%")));
        // The loop's flag is the expected value: "CATALOG" passes the ODBC 3 pattern CAT% and
        // fails the ODBC 2 comparison with the literal text.
        EXPECT_EQ(isODBC3, filters[0]->Filter(kolvo_wstring(L"CATALOG")));
        // Absent arguments make filters that accept every row.
        for (size_t i = 1; i < filters.size(); ++i)
        {
            EXPECT_TRUE(filters[i]->Filter(kolvo_wstring(L"ANY"))) << i;
        }
    }
    // Identifiers: "%" is a name, not a pattern.
    Kolvo::Support::AutoVector<DSIMetadataFilter> filters;
    // Of the two true arguments the first turns SQL_ATTR_METADATA_ID on and the second selects
    // ODBC 3. The first is what makes the column name an identifier.
    DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
        Texts({ L"c", L"s", L"t", L"%" }), DSI_COLUMNS_METADATA, ESCAPE, QUOTE, true, true, filters, store.m_connection.get());
    ASSERT_EQ(4u, filters.size());
    EXPECT_FALSE(filters[3]->Filter(kolvo_wstring(L"COL")));
    EXPECT_TRUE(filters[3]->Filter(kolvo_wstring(L"%")));
    // The connection base hands out one factory, this layer's.
    IMetadataFilterFactory* factory = store.m_connection->GetMetadataFilterFactory();
    // The getter returns the interface, so the cast checks the concrete type, on which the
    // static_cast below depends. Comparing the pointers of two calls shows that the second call
    // makes no new factory.
    EXPECT_NE(nullptr, dynamic_cast<DSIDefaultMetadataFilterFactory*>(factory));
    EXPECT_EQ(factory, store.m_connection->GetMetadataFilterFactory());
    EXPECT_EQ(store.m_connection.get(), static_cast<DSIDefaultMetadataFilterFactory*>(factory)->GetConnection());
}

namespace
{
    // Runs the two steps behind a catalog call, the factory and then the generator, on the same
    // arguments, and prints the result as "tag=value" pairs such as "1=SALES 2=ORD% 3=TABLE". The
    // ODBC version is fixed at 3.
    std::string Restrictions(
        CatalogDataStore& in_store, int in_tableId, const std::vector<Variant>& in_arguments, bool in_isFilteringOn, bool in_isMetadataID = false)
    {
        Kolvo::Support::AutoVector<DSIMetadataFilter> filters;
        const DSIMetadataTableID tableId = static_cast<DSIMetadataTableID>(in_tableId);
        DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
            in_arguments, tableId, ESCAPE, QUOTE, in_isMetadataID, true, filters, in_store.m_connection.get());
        DSIMetadataRestrictions restrictions;
        DSIMetadataRestrictionGenerator generator(restrictions, in_isFilteringOn);
        // The generator needs the arguments as well as the filters, since some restrictions have
        // no filter. Special columns make the filters O0 O1 O2 S65, yet tags 67 and 68 are
        // expected in the output too.
        generator.PopulateDSIInputFilterMap(tableId, in_arguments, filters);
        std::string text;
        for (const auto& entry : restrictions)
        {
            // A null value prints as <null>. That keeps three outcomes apart: "0=<null>", the
            // empty text "1=", and a tag that is not in the map.
            text += (text.empty() ? "" : " ") + std::to_string(entry.first) + "=" + Narrow(entry.second);
        }
        return text;
    }
}

TEST(RestrictionGenerator, WhatReachesTheDataStore)
{
    // With filtering on just "1=SALES" remains: the null catalog gives no entry, ORD% has a
    // wildcard, and TABLE belongs to the type list. With filtering off the last two are passed on
    // as they stand.
    const std::vector<Variant> tables = Texts({ nullptr, L"SALES", L"ORD%", L"TABLE" });
    const std::vector<Variant> specialColumns = { Variant(static_cast<unsigned short>(1)), Variant(kolvo_wstring(L"c")),
                                                  Variant(kolvo_wstring(L"s")),            Variant(kolvo_wstring(L"t")),
                                                  Variant(static_cast<short>(2)),          Variant(static_cast<unsigned short>(1)) };
    // The arguments of SQLStatistics: catalog, schema, table, unique, reserved. The null schema
    // leaves tag 1 out, and the two numbers arrive under tags 69 and 70.
    const std::vector<Variant> statistics = { Variant(kolvo_wstring(L"c")), Variant(), Variant(kolvo_wstring(L"t")),
                                              Variant(static_cast<unsigned short>(1)), Variant(static_cast<unsigned short>(0)) };
    // Schemas, table 2, make no filters but still restrict the catalog, and there a null argument
    // yields an entry instead of being dropped. For foreign keys the nulls at the second and
    // fourth place remove tags 30 and 34 without shifting the others.
    const struct
    {
        const char* m_what;
        int m_tableId;
        std::vector<Variant> m_arguments;
        bool m_isFilteringOn;
        bool m_isMetadataID;
        const char* m_restrictions;
    } cases[] = {
        // Patterns with wildcards and the type list are left to the result's filters.
        { "tables, filtering", 0, tables, true, false, "1=SALES" },
        { "tables, no filtering", 0, tables, false, false, "1=SALES 2=ORD% 3=TABLE" },
        { "empty schema", 0, Texts({ nullptr, L"", nullptr, nullptr }), true, false, "1=" },
        { "escape in a pattern", 0, Texts({ nullptr, L"A\\_B", nullptr, nullptr }), true, false, "" },
        { "identifiers lose their quotes", 0, Texts({ L"\"My Cat\"", L"S%", nullptr, nullptr }), true, true, "0=My Cat 1=S%" },
        { "schemas: the current catalog", 2, Texts({ L"CURRENT" }), true, false, "0=CURRENT" },
        { "schemas: no current catalog", 2, Texts({ nullptr }), true, false, "0=<null>" },
        { "table types", 3, Texts({ L"x" }), true, false, "" },
        { "special columns", 9, specialColumns, true, false, "0=c 1=s 2=t 65=2 67=1 68=1" },
        { "statistics", 10, statistics, true, false, "0=c 2=t 69=1 70=0" },
        { "type information", 13, { Variant(static_cast<short>(-9)) }, true, false, "15=-9" },
        { "foreign keys", 7, Texts({ L"a", nullptr, L"c", nullptr, L"e", L"f" }), true, false, "29=a 31=c 35=e 36=f" },
    };
    CatalogDataStore store;
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_restrictions, Restrictions(store, c.m_tableId, c.m_arguments, c.m_isFilteringOn, c.m_isMetadataID)) << c.m_what;
    }
    std::vector<Variant> badUnique = statistics;
    // Index 3 is the unique argument, an unsigned short in the good list. The factory accepts a
    // text at this place, as table 10 shows with the six texts above, so the refusal is the
    // generator's.
    badUnique[3] = Variant(kolvo_wstring(L"-1"));
    EXPECT_NE("<none>", FailureOf([&] { Restrictions(store, 10, badUnique, true); }));
}

TEST(RestrictionGenerator, NullFiltersAreRefused)
{
    DSIMetadataRestrictions restrictions;
    DSIMetadataRestrictionGenerator generator(restrictions, true);
    // The static_cast selects the overload of Visit, which a bare nullptr could not do. Both the
    // overload for a kind and the one for the base class must refuse null.
    EXPECT_EQ("InvalidFilterInMetadataRestrictionGenerator", FailureOf([&] { generator.Visit(static_cast<const PVMetadataFilter*>(nullptr)); }));
    EXPECT_EQ("InvalidFilterInMetadataRestrictionGenerator", FailureOf([&] { generator.Visit(static_cast<const DSIMetadataFilter*>(nullptr)); }));
    // A list with one null entry, in contrast to an empty list. The expected message is the one
    // for the filter, although the argument list is empty as well.
    EXPECT_EQ("InvalidFilterInMetadataRestrictionGenerator",
              FailureOf([&] { generator.PopulateDSIInputFilterMap(DSI_TABLES_METADATA, {}, std::vector<DSIMetadataFilter*>(1, nullptr)); }));
}
