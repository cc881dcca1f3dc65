#pragma once

#include <gtest/gtest.h>
#include <thrift/Thrift.h>
#include <thrift/protocol/TProtocolException.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "protocol/MsgCodec.h"

namespace prototest {

using apache::thrift::protocol::TProtocolException;
using orvane::msg::MsgCodec;

inline std::string Hex(const std::vector<uint8_t>& bytes) {
    return MsgCodec::ToHex(bytes);
}
inline std::vector<uint8_t> Bytes(const std::string& hex) {
    return MsgCodec::FromHex(hex);
}

inline std::string EncodeHex(const orvane::msg::TBase& msg) {
    return Hex(MsgCodec::Encode(msg));
}

template <class T>
T DecodeHex(const std::string& hex) {
    T msg;
    MsgCodec::Decode(msg, Bytes(hex));
    return msg;
}

// A type as the schema table spells it, split into its container and element types: "map<i32,list<X>>" gives
// map with i32 and list<X>; a type that is no container gives itself and no arguments.
struct TypeParts {
    std::string kind;
    std::vector<std::string> args;
};

inline TypeParts SplitType(const std::string& type) {
    const size_t open = type.find('<');
    if (open == std::string::npos || type.back() != '>') {
        return {type, {}};
    }
    TypeParts t{type.substr(0, open), {}};
    int depth = 0;
    size_t start = open + 1;
    for (size_t i = start; i + 1 < type.size(); ++i) {
        depth += type[i] == '<';
        depth -= type[i] == '>';
        if (type[i] == ',' && depth == 0) {
            t.args.push_back(type.substr(start, i - start));
            start = i + 1;
        }
    }
    t.args.push_back(type.substr(start, type.size() - 1 - start));
    return t;
}

// The kind of TProtocolException `fn` raises, or -1 when it raises none.
inline int ProtocolErrorOf(const std::function<void()>& fn, std::string* what = nullptr) {
    try {
        fn();
    } catch (const TProtocolException& e) {
        if (what != nullptr) {
            *what = e.what();
        }
        return e.getType();
    }
    return -1;
}

}  // namespace prototest
