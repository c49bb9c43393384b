// Builds expected file images item by item, from the file layouts, for the
// tests. Independent of the code under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace testbytes {

class Bytes {
public:
    Bytes &i32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            m_s.push_back(char((u >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes &f64(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            m_s.push_back(char((u >> (8 * i)) & 0xFF));
        return *this;
    }
    // A short string field: length byte, then `capacity` bytes, zero behind the text.
    Bytes &shortString(std::size_t capacity, std::string_view text)
    {
        m_s.push_back(char(text.size()));
        m_s.append(text);
        m_s.append(capacity - text.size(), '\0');
        return *this;
    }
    Bytes &zeros(std::size_t n)
    {
        m_s.append(n, '\0');
        return *this;
    }
    Bytes &raw(std::string_view s)
    {
        m_s.append(s);
        return *this;
    }
    Bytes &repeatI32(std::int32_t v, int times)
    {
        for (int i = 0; i < times; ++i)
            i32(v);
        return *this;
    }
    const std::string &str() const { return m_s; }
    std::size_t size() const { return m_s.size(); }

private:
    std::string m_s;
};

} // namespace testbytes
