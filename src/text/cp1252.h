// The one place where the program turns its single-byte Windows-1252 text
// (record files, bank directory, form template, CSV files) into QString and
// back. Every byte 0..255 has exactly one character and back again, so
// decoding and encoding bytes never changes them: the five bytes that
// Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the
// control characters U+0081 etc. and encode back to the same byte.
//
// Characters outside Windows-1252 are never stored as something else: the
// encoder reports them, and entry fields refuse them as they are typed.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Decodes Windows-1252 bytes. Never fails.
QString fromCp1252(std::string_view bytes);

// True if `c` has a byte in Windows-1252.
bool isCp1252(char16_t c);

// Position of the first character of `s` that Windows-1252 cannot hold, or -1.
qsizetype firstNonCp1252(const QString &s);

// Encodes `s`; std::nullopt if any character has no Windows-1252 byte.
std::optional<std::string> toCp1252(const QString &s);

// Encodes `s`, dropping every character that has no Windows-1252 byte.
// For texts that have already been checked, or come from the program itself.
std::string toCp1252Lossy(const QString &s);

// Keeps only the characters of `s` that Windows-1252 can hold.
QString keepCp1252(const QString &s);

} // namespace text
