/*
 * Compiles the JSON source form into the bytes of a data file. The text is parsed with repeated
 * names refused, then a compiler declares the types, adds the tables and asks the writer for the
 * result. Each type is held twice, as the writer's id and as a shape kept here; the shape is what
 * JSON values are checked against and put in member order by. Types must be declared before
 * anything that uses them, and the code page must be known before the compiler is made. Bad input
 * ends the run with an exception that says where in the source it lies.
 */
#include "DpcJson.h"

#include <iconv.h>

#include <charconv>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "varnhold/DpcWriter.h"

namespace dpcc {
namespace {

using Json = nlohmann::ordered_json;
using varnhold::Category;
using varnhold::DpcError;
using varnhold::DpcValue;
using varnhold::DpcWriter;

// The shape of a type, kept beside the writer's id so that JSON values can be checked and put
// in member order.
struct Shape {
    enum Kind { Scalar, Record, Array } kind = Scalar;
    // STRUCT for records; an array carries the category of its element.
    Category category = Category::UNDEFINE;
    // In declared order, which fixes both the order of values given to the writer and the meaning
    // of a row written as a list.
    std::vector<std::pair<std::string, const Shape*>> members;
    // Set for arrays only.
    const Shape* element = nullptr;
    uint32_t count = 0;  // fixed arrays; 0 for dynamic ones
    DpcWriter::TypeId id = 0;
};

// The scalar words of the source. DeclareType refuses them as type names, since Resolve looks here
// first and would never reach a record of the same name.
const std::map<std::string, Category> kScalars = {
    {"byte", Category::BYTE},     {"word", Category::WORD},       {"dword", Category::DWORD},
    {"qword", Category::QWORD},   {"sbyte", Category::SBYTE},     {"sword", Category::SWORD},
    {"sdword", Category::SDWORD}, {"sqword", Category::SQWORD},   {"float", Category::FLOAT},
    {"string", Category::STRING}, {"stringa", Category::STRINGA}, {"enum", Category::ENUM},
    {"flag", Category::FLAG},
};

// UTF-8 -> the code page of STRINGA texts.
class CodePageEncoder {
public:
    // Opens nothing yet: the converter is made by the first Encode, so a source without STRINGA
    // texts never asks iconv for its code page.
    explicit CodePageEncoder(uint32_t codePage) : m_codePage(codePage) {}
    ~CodePageEncoder() {
        // iconv_open reports failure as -1, not null, so the same value marks a converter that was
        // never opened.
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    // A copy would close the same converter a second time.
    CodePageEncoder(const CodePageEncoder&) = delete;
    CodePageEncoder& operator=(const CodePageEncoder&) = delete;

    std::string Encode(const std::string& utf8) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            // Code page 65001 is UTF-8 and is asked for by that name; others become names such as
            // "CP936".
            const std::string name = m_codePage == 65001 ? "UTF-8" : "CP" + std::to_string(m_codePage);
            m_cd = iconv_open(name.c_str(), "UTF-8");
            if (m_cd == reinterpret_cast<iconv_t>(-1))
                throw DpcError("code page " + std::to_string(m_codePage) + " is not known");
        }
        // Puts the converter back in its starting state, so nothing carries over from the text
        // before.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // Room for four output bytes per input byte and four more: a text of 10 bytes gets 44.
        std::string out(utf8.size() * 4 + 4, '\0');
        // iconv wants a pointer to non-const characters but only moves it along; the text isn't
        // changed.
        char* in = const_cast<char*>(utf8.data());
        std::size_t inLeft = utf8.size(), outLeft = out.size();
        char* o = out.data();
        // A character that the code page lacks, or input that isn't valid UTF-8, ends here as an
        // error instead of yielding a shortened text.
        if (iconv(m_cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1))
            throw DpcError("text \"" + utf8 + "\" has no form in code page " + std::to_string(m_codePage));
        // outLeft is the unused room: of 44 bytes with 38 left, the first 6 are the text.
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    uint32_t m_codePage;
    iconv_t m_cd = reinterpret_cast<iconv_t>(-1);
};

// Calls go in the order DeclareType, AddTable, Build. One code page serves both the writer and the
// encoder, so STRINGA texts are stored in the code page that the writer was given.
class Compiler {
public:
    explicit Compiler(uint32_t codePage) : m_writer(codePage), m_encoder(codePage) {}

    void DeclareType(const std::string& name, const Json& fields) {
        if (m_named.count(name) || kScalars.count(name))
            throw DpcError("type \"" + name + "\" declared twice");
        // Registered only after its fields are resolved, so a type can use the ones declared above
        // it but neither itself nor a later one; those come out as unknown types.
        m_named[name] = RecordShape(fields, "type " + name);
    }

    void AddTable(const std::string& name, const Json& table) {
        const std::string where = "table " + name;
        if (!table.is_object()) throw DpcError(where + ": must be an object");
        // Without this check a misspelt "rows" would give an empty table and no error.
        for (const auto& [key, value] : table.items()) {
            if (key != "row" && key != "keys" && key != "rows")
                throw DpcError(where + ": unknown entry \"" + key + "\"");
        }
        if (!table.contains("row")) throw DpcError(where + ": no \"row\"");
        const Json& row = table["row"];
        // The row is either the name of a type or the fields written in place.
        const Shape* shape =
            row.is_string() ? Resolve(row.get<std::string>(), where) : RecordShape(row, where);
        // Resolve also accepts "dword" or "item[]", which are types but can't be rows.
        if (shape->kind != Shape::Record) throw DpcError(where + ": rows must be records");
        std::vector<std::string> keys;
        if (table.contains("keys")) {
            if (!table["keys"].is_array())
                throw DpcError(where + ": \"keys\" must be a list of column names");
            for (const Json& k : table["keys"]) {
                if (!k.is_string()) throw DpcError(where + ": \"keys\" must be a list of column names");
                keys.push_back(k.get<std::string>());
            }
        }
        std::vector<DpcValue> rows;
        // A table without "rows" is valid and is written empty.
        if (table.contains("rows")) {
            const Json& src = table["rows"];
            if (!src.is_array()) throw DpcError(where + ": \"rows\" must be a list");
            rows.reserve(src.size());
            // The label, such as "items[3]", grows on the way down, so an error deep in a row can
            // read "items[3].pos.x".
            for (std::size_t i = 0; i < src.size(); ++i)
                rows.push_back(Value(*shape, src[i], name + "[" + std::to_string(i) + "]"));
        }
        // Runs after the conversion, so every row has already been checked against the shape, and
        // works on the JSON rows, not on the converted ones.
        if (table.contains("rows")) CheckUniqueKeys(*shape, table["rows"], keys, where);
        try {
            m_writer.AddTable(name, shape->id, std::move(rows), keys);
        } catch (const DpcError& e) {
            // Puts the table in front of the writer's message; RecordShape and Resolve do the same
            // with their own place.
            throw DpcError(where + ": " + e.what());
        }
    }

    std::vector<uint8_t> Build() const { return m_writer.Build(); }

private:
    // A key index finds the first row of a key only, so a repeated key hides the later rows: the
    // source is wrong. Keys are compared as the index stores them, as 32-bit integers.
    static void CheckUniqueKeys(const Shape& row, const Json& rows, const std::vector<std::string>& keys,
                                const std::string& where) {
        for (const std::string& key : keys) {
            // The number of members stands for "not found", as no column has that index.
            std::size_t column = row.members.size();
            for (std::size_t m = 0; m < row.members.size(); ++m)
                if (row.members[m].first == key) column = m;
            if (column == row.members.size()) continue;  // the writer names an unknown key column
            std::map<int32_t, std::size_t> firstRow;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const Json& r = rows[i];
                // Follows the two row forms: by name in an object, by position in a list. It stays
                // null for a null row and for a key that was left out.
                const Json* v = nullptr;
                if (r.is_object() && r.contains(key)) v = &r[key];
                if (r.is_array() && column < r.size()) v = &r[column];
                // A key that isn't given counts as 0, so two rows without one clash with each
                // other and with a row whose key is 0.
                int64_t wide = 0;
                if (v && v->is_number_unsigned()) wide = static_cast<int64_t>(v->get<uint64_t>());
                // In this library an unsigned number is also an integer, hence the second test.
                if (v && v->is_number_integer() && !v->is_number_unsigned()) wide = v->get<int64_t>();
                // Keeps the low 32 bits: 4294967295 and -1 both become -1 and are reported as the
                // same key.
                const auto k = static_cast<int32_t>(static_cast<uint32_t>(wide));
                // emplace keeps the row that came first, so the message names the earlier row
                // before the later one.
                if (auto [at, fresh] = firstRow.emplace(k, i); !fresh)
                    throw DpcError(where + ": rows " + std::to_string(at->second) + " and " +
                                   std::to_string(i) + " have the same key " + key + " = " +
                                   std::to_string(k));
            }
        }
    }

    // Shapes point at one another, so each has its own allocation: its address holds while the
    // vector grows, and it lives as long as the compiler.
    Shape* NewShape() {
        m_shapes.push_back(std::make_unique<Shape>());
        return m_shapes.back().get();
    }

    const Shape* RecordShape(const Json& fields, const std::string& where) {
        if (!fields.is_object()) throw DpcError(where + ": fields must be an object of name: type");
        Shape* s = NewShape();
        s->kind = Shape::Record;
        s->category = Category::STRUCT;
        std::vector<std::pair<std::string, DpcWriter::TypeId>> members;
        for (const auto& [name, type] : fields.items()) {
            const std::string at = where + "." + name;
            // A field can be a type text or a record written in place, to any depth. It's resolved
            // first because the writer's Record call needs the ids of its members.
            const Shape* m = type.is_string() ? Resolve(type.get<std::string>(), at) : RecordShape(type, at);
            s->members.emplace_back(name, m);
            members.emplace_back(name, m->id);
        }
        try {
            s->id = m_writer.Record(members);
        } catch (const DpcError& e) {
            throw DpcError(where + ": " + e.what());
        }
        return s;
    }

    // "name", "name[]" (dynamic array), "name[4]" (fixed array); suffixes apply left to right.
    const Shape* Resolve(const std::string& typeText, const std::string& where) {
        // Without a bracket this is npos: substr then takes the whole text and the suffix loop
        // below is never entered.
        const std::size_t bracket = typeText.find('[');
        const std::string base = typeText.substr(0, bracket);
        const Shape* shape;
        if (auto sc = kScalars.find(base); sc != kScalars.end()) {
            // A reference to the map's slot, null at first use, so each scalar is registered with
            // the writer once and later uses share its shape.
            const Shape*& cached = m_scalars[sc->second];
            if (!cached) {
                Shape* s = NewShape();
                s->category = sc->second;
                s->id = m_writer.Scalar(sc->second);
                cached = s;
            }
            shape = cached;
        } else if (auto named = m_named.find(base); named != m_named.end()) {
            shape = named->second;
        } else {
            throw DpcError(where + ": unknown type \"" + base + "\"");
        }
        std::size_t i = bracket;
        // For "word[4][]" the first pass takes "[4]" and wraps word in a fixed array; the second
        // takes "[]" and wraps that in a dynamic one.
        while (i != std::string::npos && i < typeText.size()) {
            const std::size_t close = typeText.find(']', i);
            // Each suffix must start right where the last one ended: in "word[4]x" the x is found
            // in place of a bracket and refused.
            if (typeText[i] != '[' || close == std::string::npos)
                throw DpcError(where + ": bad type \"" + typeText + "\"");
            Shape* arr = NewShape();
            arr->kind = Shape::Array;
            arr->category = shape->category;
            arr->element = shape;
            try {
                if (close == i + 1) {
                    arr->id = m_writer.DynamicArray(shape->id);
                } else {
                    uint32_t n = 0;
                    auto [p, ec] = std::from_chars(typeText.data() + i + 1, typeText.data() + close, n);
                    // The number must fill the brackets, so "[4x]" fails. 0 is refused because a
                    // count of 0 marks a dynamic array in Shape.
                    if (ec != std::errc() || p != typeText.data() + close || n == 0)
                        throw DpcError("bad array length in \"" + typeText + "\"");
                    arr->count = n;
                    arr->id = m_writer.FixedArray(shape->id, n);
                }
            } catch (const DpcError& e) {
                throw DpcError(where + ": " + e.what());
            }
            shape = arr;
            i = close + 1;
        }
        return shape;
    }

    // Checks one JSON value against its shape and converts it, calling itself for members and
    // elements. The label where is used only in error messages.
    DpcValue Value(const Shape& shape, const Json& v, const std::string& where) {
        // Null is accepted for every shape and gives a default DpcValue, the same as a member left
        // out of an object.
        if (v.is_null()) return {};
        switch (shape.kind) {
            case Shape::Record: {
                std::vector<DpcValue> items;
                // Values in a list go to the members by position. A shorter list is passed on at
                // its own length; a longer one has values with no member and is refused.
                if (v.is_array()) {
                    if (v.size() > shape.members.size()) throw DpcError(where + ": more values than members");
                    for (std::size_t i = 0; i < v.size(); ++i)
                        items.push_back(
                            Value(*shape.members[i].second, v[i], where + "." + shape.members[i].first));
                    return DpcValue::List(std::move(items));
                }
                if (!v.is_object()) throw DpcError(where + ": a record needs an object or a list");
                // Checked first, because the loop below looks up only known members and would pass
                // over a misspelt name.
                for (const auto& [key, value] : v.items()) {
                    bool known = false;
                    for (const auto& m : shape.members) known = known || m.first == key;
                    if (!known) throw DpcError(where + ": no member \"" + key + "\"");
                }
                // One slot per member in declared order, whatever the order in the source. With
                // members x, y and z and the source {"z": 3, "x": 1}, the slot of y keeps its
                // default value.
                items.resize(shape.members.size());
                for (std::size_t i = 0; i < shape.members.size(); ++i) {
                    const auto& [name, type] = shape.members[i];
                    if (v.contains(name)) items[i] = Value(*type, v[name], where + "." + name);
                }
                return DpcValue::List(std::move(items));
            }
            case Shape::Array: {
                if (!v.is_array()) throw DpcError(where + ": an array needs a list");
                // Applies to fixed arrays only, as the count of a dynamic one is 0. Fewer elements
                // than the count are let through.
                if (shape.count && v.size() > shape.count)
                    throw DpcError(where + ": more elements than the array holds");
                std::vector<DpcValue> items;
                items.reserve(v.size());
                for (std::size_t i = 0; i < v.size(); ++i)
                    items.push_back(Value(*shape.element, v[i], where + "[" + std::to_string(i) + "]"));
                return DpcValue::List(std::move(items));
            }
            case Shape::Scalar:
                if (shape.category == Category::STRING || shape.category == Category::STRINGA) {
                    if (!v.is_string()) throw DpcError(where + ": a text field needs a string");
                    const auto& s = v.get_ref<const std::string&>();
                    // Only STRINGA is converted here; the writer gets a STRING as UTF-8.
                    return DpcValue::Text(shape.category == Category::STRINGA ? m_encoder.Encode(s) : s);
                }
                // Asked first because is_number_integer is true for unsigned numbers too; 7 goes
                // on as UInt and -7 as Int. Both are accepted for a float field as well.
                if (v.is_number_unsigned()) return DpcValue::UInt(v.get<uint64_t>());
                if (v.is_number_integer()) return DpcValue::Int(v.get<int64_t>());
                // A number with a fraction or exponent is taken for float fields only; elsewhere
                // 1.0 is refused even though its value is whole.
                if (v.is_number_float() && shape.category == Category::FLOAT)
                    return DpcValue::Float(v.get<double>());
                throw DpcError(where + ": needs " +
                               (shape.category == Category::FLOAT ? "a number" : "an integer"));
        }
        return {};
    }

    DpcWriter m_writer;
    CodePageEncoder m_encoder;
    // Owns every shape; the plain pointers in the maps and in other shapes rely on it.
    std::vector<std::unique_ptr<Shape>> m_shapes;
    std::map<std::string, const Shape*> m_named;
    std::map<Category, const Shape*> m_scalars;
};

}  // namespace

// JSON objects keep the last of two equal names; a source must not lean on that (two tables or
// types of one name are a mistake), so every repeated name is an error.
Json ParseWithoutRepeatedNames(const std::string& jsonText) {
    // One level per open object. Arrays add none, so an error path shows names but no positions.
    struct Level {
        std::set<std::string> names;
        std::string key;  // the name whose value is being read
    };
    std::vector<Level> levels;
    // Holds the first repeat only. It's thrown after the parse, so a syntax error later in the
    // text takes precedence.
    std::string repeated;
    auto check = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                levels.emplace_back();
                break;
            case Json::parse_event_t::object_end:
                if (!levels.empty()) levels.pop_back();
                break;
            case Json::parse_event_t::key: {
                std::string name = parsed.get<std::string>();
                if (!levels.empty() && !levels.back().names.insert(name).second && repeated.empty()) {
                    std::string where;
                    // Leaves out the innermost level, whose repeated name the message quotes
                    // itself. With "row" given twice in table items, the outer keys are "tables"
                    // and "items", and the result is: tables.items: "row" is given twice.
                    for (std::size_t i = 0; i + 1 < levels.size(); ++i)
                        where += (where.empty() ? "" : ".") + levels[i].key;
                    repeated = (where.empty() ? "" : where + ": ") + "\"" + name + "\" is given twice";
                }
                // Stored after the check and for repeated names too, so that objects inside the
                // value know their path.
                if (!levels.empty()) levels.back().key = std::move(name);
                break;
            }
            default:
                break;
        }
        // Returning false would drop the value from the document; the callback only watches.
        return true;
    };
    Json doc;
    try {
        doc = Json::parse(jsonText, check);
    } catch (const Json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 2, column 1: what" -> "2:1: what"
        const std::string text = e.what();
        const std::string at = "parse error at line ";
        const std::size_t line = text.find(at);
        // A search that starts at npos finds nothing, so one missing piece makes the later
        // positions npos too, and the test below catches it.
        const std::size_t comma = text.find(", column ", line);
        const std::size_t colon = text.find(": ", comma);
        if (line == std::string::npos || comma == std::string::npos || colon == std::string::npos)
            throw DpcError(text.substr(text.find(']') + 2));
        // "syntax error while parsing value - ..." -> "parse error while parsing value - ..."
        std::string what = text.substr(colon + 2);
        // "syntax error " has 13 characters.
        if (what.starts_with("syntax error ")) what = "parse error " + what.substr(13);
        throw JsonSyntaxError(text.substr(line + at.size(), comma - line - at.size()) + ":" +
                              text.substr(comma + 9, colon - comma - 9) + ": " + what);
    }
    if (!repeated.empty()) throw DpcError(repeated);
    return doc;
}

std::vector<uint8_t> CompileJson(const std::string& jsonText) {
    const Json doc = ParseWithoutRepeatedNames(jsonText);
    if (!doc.is_object()) throw DpcError("the source must be a JSON object");
    // Like the checks inside tables, this turns a misspelt name into an error where it would
    // otherwise be ignored.
    for (const auto& [key, value] : doc.items()) {
        if (key != "codepage" && key != "types" && key != "tables")
            throw DpcError("unknown entry \"" + key + "\"");
    }
    // The code page of a source that names none.
    uint32_t codePage = 936;
    if (doc.contains("codepage")) {
        // Refuses negative numbers and those with a fraction, such as 936.0.
        if (!doc["codepage"].is_number_unsigned()) throw DpcError("\"codepage\" must be a number");
        codePage = doc["codepage"].get<uint32_t>();
    }
    Compiler c(codePage);
    // Handled before the tables wherever it stands in the source, because row types are looked up
    // by name. Within "types" the source order counts, which the ordered JSON type preserves.
    if (doc.contains("types")) {
        if (!doc["types"].is_object()) throw DpcError("\"types\" must be an object of name: fields");
        for (const auto& [name, fields] : doc["types"].items()) c.DeclareType(name, fields);
    }
    if (doc.contains("tables")) {
        if (!doc["tables"].is_object()) throw DpcError("\"tables\" must be an object of name: table");
        for (const auto& [name, table] : doc["tables"].items()) c.AddTable(name, table);
    }
    // Errors from the writer already name the table and the value.
    return c.Build();
}

}  // namespace dpcc
