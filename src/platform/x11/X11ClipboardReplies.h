#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the X11 clipboard backend makes of the bytes that other programs hand over, and of the
// text it hands over itself. Pure functions: any bytes are safe input.
namespace quillet::platform::x11replies {

// The atoms of a TARGETS answer of `format` (bits per item) holding `bytes`; empty unless the
// format is 32. Atoms that are None are left out, and so are the bytes of a partial last item.
std::vector<std::uint32_t> TargetAtoms(std::uint8_t format, const std::string& bytes);

// True when `bytes` are well-formed UTF-8.
bool IsValidUtf8(const std::string& bytes);

// `bytes` as UTF-8: unchanged when well formed, malformed bytes replaced by U+FFFD.
std::string RepairUtf8(std::string bytes);

// Latin-1 bytes as UTF-8.
std::string Latin1ToUtf8(const std::string& latin1);

// UTF-8 as Latin-1 (ISO 8859-1), the encoding of the STRING target: a character outside it
// becomes '?'. A malformed sequence counts as one such character.
std::string Utf8ToLatin1(const std::string& utf8);

// The text an owner handed over as UTF-8. `target` is the target that was asked for and
// `typeName` the type the owner gave its answer: UTF8_STRING and text/plain;charset=utf-8 are
// UTF-8, STRING is Latin-1; for TEXT, text/plain and COMPOUND_TEXT the owner's type decides
// (UTF-8 types as UTF-8, STRING and COMPOUND_TEXT as Latin-1, any other as UTF-8 when it is well
// formed and as Latin-1 otherwise). What claims to be UTF-8 is repaired.
std::string DecodeText(const std::string& target, const std::string& typeName, std::string bytes);

// True when the value of the x-kde-passwordManagerHint target says "secret" (trailing zero
// bytes aside).
bool IsSecretHint(const std::string& bytes);

// Adds one increment of a transfer in increments (INCR) to what came before. False, leaving
// `whole` as it was, when the whole would grow past `maxBytes`.
bool AppendIncrement(std::string& whole, const std::string& increment, std::size_t maxBytes);

}  // namespace quillet::platform::x11replies
