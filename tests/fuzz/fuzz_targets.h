#pragma once

#include <cstddef>
#include <cstdint>

namespace tallyscope::fuzzing {

// The fuzz targets. libFuzzer calls each through LLVMFuzzerTestOneInput (libfuzzer/), the
// corpus suite with every file of the target's corpus. A broken promise aborts the process
// with a message that names it, which is what both look for.

// Year-file bytes: the byte parser gives exactly the records of decoding first, however the
// bytes are cut for threads, and every timestamp lies in range.
void yearFileBytes(const std::uint8_t* data, std::size_t size);
// The same bytes streamed in pieces: placed across the 64 KiB piece boundary (the first
// two bytes choose where it falls), and in small pieces, they give the records of the whole.
void yearFilePieces(const std::uint8_t* data, std::size_t size);
// The text and number helpers on any UTF-16 text (pairs of bytes), lone surrogates
// included: no undefined behaviour, and a real number reads as a C library reads it.
void numberTexts(const std::uint8_t* data, std::size_t size);
// The preferences store's reader on any file: it answers what the file's JSON holds, or
// nothing, or a type failure; it never crashes.
void preferencesReader(const std::uint8_t* data, std::size_t size);

// Aborts with `promise` when `kept` is false.
void require(bool kept, const char* promise);

} // namespace tallyscope::fuzzing
