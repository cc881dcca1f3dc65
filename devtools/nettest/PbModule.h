#pragma once
// The "pb" script module of the network test harness: protocol-buffer messages for scripts, in
// the manner of the usual protobuf-for-Lua module. Schemas come from compiled descriptor sets
// (the bytes of a google.protobuf.FileDescriptorSet, as protoc -o writes them); the descriptor
// schema itself is built in, so scripts can also write a descriptor set as a table.
//
//   pb.load(bytes)          -> true, or false and the reason; adds every message and enum
//   pb.encode(type, table)  -> the message's bytes (fields by name; enums by name or number;
//                              repeated fields as arrays, map fields as tables)
//   pb.decode(type, bytes)  -> a table (enums by name when known, 64-bit integers as numbers)
//   pb.type(name)           -> full name, base name and "message" or "enum"; nothing if unknown
//   pb.clear()              -> forgets every loaded schema (the built-in one stays)
//
// Type names are full names with or without a leading dot. Groups are not supported.
#include <luajit-2.1/lua.hpp>

namespace Orvane::Network::Test {

// Opens the module: the table goes into package.loaded["pb"] and the global "pb".
int luaopen_pb(lua_State* L);

}  // namespace Orvane::Network::Test
