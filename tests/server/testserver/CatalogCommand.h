// The catalog commands a driver sends as statements: "show full tables ",
// "show full schemas" and "show full columns ", the first and last with an
// optional restriction: "s.t" (schema s, table t; "*" for any schema),
// " in s" / "in s" (schema s alone).
#pragma once

#include <optional>
#include <string>

namespace PelloxTest {

class CatalogCommand {
public:
    enum class Kind { Tables, Schemas, Columns };

    // nullopt when the text is not a catalog command (compared without case).
    static std::optional<CatalogCommand> parse(const std::string& sql);

    Kind kind() const { return m_kind; }
    // Empty: no restriction. Names compare without regard to case.
    const std::string& schema() const { return m_schema; }
    const std::string& table() const { return m_table; }
    bool schemaMatches(const std::string& name) const;
    bool tableMatches(const std::string& name) const;

private:
    Kind m_kind = Kind::Tables;
    std::string m_schema;
    std::string m_table;
};

} // namespace PelloxTest
