/*
 * Turns script text into a list of answers in the order of the file. parseScript reads line by
 * line and gathers the items of the current entry in an Entry; the next match or regex line, or
 * the end of the text, closes it, and build then makes the ScriptedAnswer. Columns and cells are
 * parsed when their line is read, so a mistake in them is reported with that line's number, while
 * a mistake of the entry as a whole carries the number of its match or regex line.
 */
#include "ScriptFile.h"

#include "ColumnTypes.h"
#include "TextTools.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace PelloxTest {

namespace {

// Empty parts between separators are kept, but a final separator adds none: "a,,b" gives three
// parts, "a,b," two, and empty text none.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) {
        parts.push_back(trim(part));
    }
    return parts;
}

// Name and type are the first two words, so neither can hold a blank. The options after them may
// come in any order, and a repeated one replaces the earlier value.
ResultColumn parseColumn(const std::string& text)
{
    std::istringstream in(text);
    std::string name, typeText, word;
    in >> name >> typeText;
    auto type = columnTypeByName(typeText);
    if (name.empty() || !type) {
        throw std::invalid_argument("column '" + text + "' needs a name and a protocol type");
    }
    ResultColumn column;
    column.name = name;
    column.type = *type;
    while (in >> word) {
        if (word == "raw") {
            column.rawTimestamps = true;
        } else if (word.rfind("table=", 0) == 0) {
            column.tableName = word.substr(6);
        } else if (word.rfind("schema=", 0) == 0) {
            column.schemaName = word.substr(7);
        } else {
            throw std::invalid_argument("column '" + text + "': unknown word '" + word + "'");
        }
    }
    return column;
}

// Decodes escapes and cuts cells in one pass, so an escaped bar does not end a cell. The row a\|b
// | NULL | \NULL gives the text a|b, a null and the text NULL. A backslash that starts no known
// escape stays in the cell as an ordinary character.
std::vector<std::optional<std::string>> parseRow(const std::string& text)
{
    std::vector<std::optional<std::string>> cells;
    std::string cell;
    bool escapedNull = false;
    auto finish = [&] {
        std::string t = trim(cell);
        // Both spellings leave the same four letters in the cell; only the flag, cleared again for
        // the next cell, tells them apart.
        if (t == "NULL" && !escapedNull) {
            cells.emplace_back(std::nullopt);
        } else {
            cells.emplace_back(t);
        }
        cell.clear();
        escapedNull = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            if (next == '|' || next == '\\') {
                cell.push_back(next);
                ++i;
                continue;
            }
            // Both digits must be there, else the backslash is kept as text. \x41 gives the byte
            // A; the step of 3 plus the loop's own step passes all four characters.
            if (next == 'x' && i + 3 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
                std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
                // Any byte, also one that is no text (invalid UTF-8).
                cell.push_back(static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
                i += 3;
                continue;
            }
            if (text.compare(i + 1, 4, "NULL") == 0) {
                cell += "NULL";
                escapedNull = true;
                i += 4;
                continue;
            }
        }
        if (ch == '|') {
            finish();
        } else {
            cell.push_back(ch);
        }
    }
    // The last cell has no bar after it. Empty text therefore gives one empty cell, not zero
    // cells.
    finish();
    return cells;
}

// What has been read of one entry so far. Each kind of answer has its own member, so build can
// tell when an entry gives two kinds.
struct Entry {
    std::string pattern;
    bool regex = false;
    std::optional<ResultTable> table; // rows are checked on their own line
    std::optional<std::string> error;
    bool ok = false;
    bool database = false;
    // Row count first, then the column list: the reverse of the parameter order of
    // ScriptedAnswer::synthetic.
    std::optional<std::pair<std::int64_t, std::string>> synthetic;
    Faults faults;
    int line = 0;
};

ScriptedAnswer build(const Entry& e)
{
    int answers = (e.error ? 1 : 0) + (e.ok ? 1 : 0) + (e.database ? 1 : 0) + (e.synthetic ? 1 : 0) +
                  (e.table ? 1 : 0);
    // With two answers the branches below would silently take the first. Faults do not count, so
    // an entry with only faults is refused and needs a database line.
    if (answers != 1) {
        throw std::invalid_argument("the entry needs exactly one answer (columns/rows, error, ok, synthetic or "
                                    "database)");
    }
    std::optional<ScriptedAnswer> a;
    if (e.error) {
        a = ScriptedAnswer::error(e.pattern, *e.error);
    } else if (e.ok) {
        a = ScriptedAnswer::noResult(e.pattern);
    } else if (e.database) {
        a = ScriptedAnswer::database(e.pattern);
    } else if (e.synthetic) {
        a = ScriptedAnswer::synthetic(e.pattern, e.synthetic->second, e.synthetic->first);
    } else {
        a = ScriptedAnswer::rows(e.pattern, *e.table);
    }
    // The expression is compiled only here, so a bad one is reported when the entry closes, with
    // the line of its regex item.
    if (e.regex) {
        a->asRegex();
    }
    a->withFaults(e.faults);
    return *a;
}

} // namespace

std::vector<ScriptedAnswer> parseScript(const std::string& text)
{
    std::vector<ScriptedAnswer> answers;
    std::optional<Entry> entry;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto close = [&] {
        if (entry) {
            try {
                answers.push_back(build(*entry));
            } catch (const std::exception& ex) {
                throw std::invalid_argument("script line " + std::to_string(entry->line) + ": " + ex.what());
            }
            entry.reset();
        }
    };
    while (std::getline(in, line)) {
        ++number;
        // A carriage return left here would become part of the pattern, which keeps its trailing
        // blanks, and the statement would not match.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') {
            continue;
        }
        try {
            // Only the first colon separates, so values may hold more of them, as in "row: 10:30".
            auto colon = line.find(':');
            std::string key = trim(colon == std::string::npos ? line : line.substr(0, colon));
            std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
            if (key == "match" || key == "regex") {
                close();
                entry.emplace();
                entry->line = number;
                // Cut from the untrimmed line to keep trailing blanks. If the value is blank,
                // find_first_not_of gives npos; min lowers it to the size, so the pattern is empty
                // and substr does not throw.
                entry->pattern = value.substr(std::min(value.size(), value.find_first_not_of(" \t")));
                entry->regex = key == "regex";
                continue;
            }
            if (!entry) {
                throw std::invalid_argument("'" + key + "' before the first match or regex line");
            }
            if (key == "columns") {
                if (entry->table) {
                    throw std::invalid_argument("a second columns line");
                }
                std::vector<ResultColumn> columns;
                for (const std::string& c : split(value, ',')) {
                    columns.push_back(parseColumn(c));
                }
                entry->table.emplace(std::move(columns));
            } else if (key == "row") {
                if (!entry->table) {
                    throw std::invalid_argument("row before columns");
                }
                entry->table->addRow(parseRow(value));
            } else if (key == "error") {
                entry->error = trim(value);
            } else if (key == "ok" && colon == std::string::npos) {
                // Set for the bare word only; "ok:" with a colon ends up as an unknown item.
                entry->ok = true;
            } else if (key == "database" && colon == std::string::npos) {
                entry->database = true;
            } else if (key == "synthetic") {
                std::istringstream words(value);
                std::int64_t rows = -1;
                words >> rows;
                std::string spec;
                std::getline(words, spec);
                // This also catches a count that is no number or exceeds 64 bits: the failed
                // stream makes getline leave spec empty.
                if (rows < 0 || trim(spec).empty()) {
                    throw std::invalid_argument("synthetic needs a row count and a column list");
                }
                SyntheticResult check(trim(spec), rows); // reports a bad column list on this line
                entry->synthetic.emplace(rows, trim(spec));
            } else if (key == "fault") {
                applyFaultSpec(entry->faults, trim(value));
            } else {
                throw std::invalid_argument("unknown item '" + key + "'");
            }
        } catch (const std::invalid_argument& ex) {
            // close runs inside this try when a new entry starts, and its message already names
            // the line of the previous entry. Without this test it would get a second, wrong line
            // number in front.
            if (std::string(ex.what()).rfind("script line", 0) == 0) {
                throw;
            }
            throw std::invalid_argument("script line " + std::to_string(number) + ": " + ex.what());
        } catch (const boost::regex_error& ex) {
            throw std::invalid_argument("script line " + std::to_string(number) + ": " + ex.what());
        }
    }
    // The last entry has no match or regex line after it to close it.
    close();
    return answers;
}

std::vector<ScriptedAnswer> loadScriptFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::invalid_argument("cannot read the script file " + path);
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parseScript(text.str());
}

} // namespace PelloxTest
