#pragma once
// Reading a whole text file that comes from outside (a level file, an input script): only a
// regular file is read, and only up to a size limit, so a device, a FIFO or a folder gives a
// clear error instead of a read without end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dt {

inline constexpr std::size_t kMaxTextFileBytes = 16u << 20;

// Reads the file at path into text; false with error ("is not a regular file", ...) otherwise.
[[nodiscard]] bool ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& text,
                                std::string& error);

// A 64-bit digest of a file's bytes, to tell whether a file changed. Not for hostile input, and
// only compared within one build (the library's hash may differ between builds).
[[nodiscard]] std::uint64_t ContentDigest(std::string_view bytes);

}  // namespace dt
