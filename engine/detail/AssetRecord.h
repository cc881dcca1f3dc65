#pragma once
// The indented "key: value" text that typed bundle entries are stored in (docs/asset-records.md).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/maths/Color.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"

namespace OrlaxEngine::detail {

struct RecordNode {
    std::string key;
    std::string value;
    int line = 0;
    std::vector<RecordNode> children;

    const RecordNode* Child(std::string_view childKey) const;
};

constexpr int kMaxRecordDepth = 64;

// The top-level nodes; false with "line N: reason" in error when malformed.
bool ParseRecord(std::string_view text, std::vector<RecordNode>& roots, std::string& error);

// Field readers: nullopt when the text is not of that form.
std::optional<float> ReadFloat(std::string_view text);
std::optional<int> ReadInt(std::string_view text);
std::optional<bool> ReadBool(std::string_view text);  // "true" / "false"
// n numbers separated by blanks.
bool ReadFloats(std::string_view text, float* out, int n);
std::vector<std::string> ReadList(std::string_view text);  // items separated by ","

// Typed fields of a record: absent fields leave the target as it is, malformed ones fail with
// the reason in error.
class RecordReader {
public:
    RecordReader(const std::vector<RecordNode>& fields, std::string& error)
        : m_fields(fields), m_error(error) {}
    bool Float(std::string_view key, float& out);
    bool Int(std::string_view key, int& out);
    bool Bool(std::string_view key, bool& out);
    bool Text(std::string_view key, std::string& out);
    bool Vec2(std::string_view key, Vector2& out);
    bool Vec3(std::string_view key, Vector3& out);
    bool RectFloats(std::string_view key, float (&out)[4]);
    bool ColorValue(std::string_view key, Color& out);
    bool List(std::string_view key, std::vector<std::string>& out);
    const RecordNode* Find(std::string_view key) const;

    bool Fail(const RecordNode& node, std::string_view reason);

private:
    const std::vector<RecordNode>& m_fields;
    std::string& m_error;
};

}  // namespace OrlaxEngine::detail
