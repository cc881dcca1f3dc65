// Writes one seed per registered message id into the folder given: the id as two big-endian
// bytes, then the message's default encoding (what a server sends for an empty message), or a bare
// end of structure for a message whose required records cannot be left empty.
#include <thrift/Thrift.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "MessageIds.h"
#include "protocol/MsgCodec.h"
#include "protocol/TBase.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seedgen <folder>\n");
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::filesystem::create_directories(out);
    for (std::int32_t id : fuzz::MessageIds()) {
        auto msg = Orvane::Network::Thrift::ThriftMapping::MsgFactory(id);
        std::vector<std::uint8_t> body{0};
        try {
            body = orvane::msg::MsgCodec::Encode(*msg);
        } catch (const apache::thrift::TException&) {
        }
        std::ofstream file(out / ("msg_" + std::to_string(id)), std::ios::binary);
        const char head[2] = {static_cast<char>(id >> 8), static_cast<char>(id & 0xFF)};
        file.write(head, 2);
        file.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
    }
    return 0;
}
