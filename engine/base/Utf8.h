#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Length in bytes of the well-formed UTF-8 sequence (shortest form, a Unicode scalar value)
// that starts at `index`, or 0 when the bytes there do not form one.
size_t utf8SequenceLength(const std::string& text, size_t index);

bool isWellFormedUtf8(const std::string& text);

// The characters of the text, each as its bytes; bytes that form no character are dropped.
std::vector<std::string> utf8Characters(const std::string& text);

// The offset where the character holding byte `index` begins: `index` itself, or the nearest
// byte before it that is not a continuation byte. Cutting there never splits a character.
size_t utf8CharacterStart(const std::string& text, size_t index);

// Byte offsets at which a character begins, in order.
std::vector<size_t> utf8CharacterStarts(const std::string& text);

}  // namespace engine
