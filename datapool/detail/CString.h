#pragma once
// A NUL-terminated copy of a text for the library's C interface, on the stack when short.
#include <cstring>
#include <string>
#include <string_view>

namespace script::detail {

class CString {
public:
    explicit CString(std::string_view s) {
        if (s.size() < sizeof m_small) {
            std::memcpy(m_small, s.data(), s.size());
            m_small[s.size()] = '\0';
            m_p = m_small;
        } else {
            m_big.assign(s);
            m_p = m_big.c_str();
        }
    }
    CString(const CString&) = delete;
    CString& operator=(const CString&) = delete;
    const char* c_str() const { return m_p; }
    // Bytes above 0x7F become '?', as names are read as ASCII.
    void MaskNonAscii() {
        for (char* c = const_cast<char*>(m_p); *c; ++c) {
            if (static_cast<unsigned char>(*c) > 0x7F) *c = '?';
        }
    }

private:
    char m_small[64];
    std::string m_big;
    const char* m_p;
};

}  // namespace script::detail
