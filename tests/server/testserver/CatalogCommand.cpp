/*
 * Recognises the catalog statements by prefix and splits the rest into a schema and a table
 * restriction. Text that fits no prefix gives nullopt, and ConnectionHandler then runs it as
 * ordinary SQL. The catalog answer can test names with schemaMatches() and tableMatches(), where
 * an empty restriction lets any name through.
 */
#include "CatalogCommand.h"

#include "TextTools.h"

#include <cctype>

namespace PelloxTest {

namespace {

bool sameName(const std::string& restriction, const std::string& name)
{
    return restriction.empty() || toLower(restriction) == toLower(name);
}

} // namespace

std::optional<CatalogCommand> CatalogCommand::parse(const std::string& sql)
{
    const std::string text = toLower(trim(sql));
    struct Prefix {
        const char* text;
        Kind kind;
    };
    static const Prefix kPrefixes[] = {
        {"show full tables", Kind::Tables},
        {"show full schemas", Kind::Schemas},
        {"show full columns", Kind::Columns},
    };
    for (const Prefix& p : kPrefixes) {
        const std::string prefix = p.text;
        // The prefix must end the text or be followed by white space, so "show full tablespaces"
        // is not taken for "show full tables".
        if (text.compare(0, prefix.size(), prefix) != 0 ||
            (text.size() > prefix.size() && !std::isspace(static_cast<unsigned char>(text[prefix.size()])))) {
            continue;
        }
        CatalogCommand command;
        command.m_kind = p.kind;
        // The restriction keeps the case it was sent in.
        std::string rest = trim(trim(sql).substr(prefix.size()));
        if (p.kind == Kind::Schemas || rest.empty()) {
            return command;
        }
        if (toLower(rest.substr(0, 3)) == "in ") {
            command.m_schema = trim(rest.substr(3));
            return command;
        }
        // The first dot splits: "a.b.c" gives schema a and table b.c, and "*.t" gives table t in
        // any schema.
        auto dot = rest.find('.');
        if (dot == std::string::npos) {
            command.m_table = rest;
        } else {
            command.m_schema = rest.substr(0, dot);
            command.m_table = rest.substr(dot + 1);
            if (command.m_schema == "*") {
                command.m_schema.clear();
            }
        }
        return command;
    }
    return std::nullopt;
}

bool CatalogCommand::schemaMatches(const std::string& name) const
{
    return sameName(m_schema, name);
}

bool CatalogCommand::tableMatches(const std::string& name) const
{
    return sameName(m_table, name);
}

} // namespace PelloxTest
