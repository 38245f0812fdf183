#pragma once

#include <QStringView>

#include <cstdint>

namespace tallyscope {

// The number under which ClickHouse stores a key (an application name, an operating-system
// key, a user key): the first eight bytes of the SHA-256 of its UTF-8, read little-endian,
// which is what ClickHouse computes as reinterpretAsUInt64(SHA256(key)). Ingests on any
// machine give a key the same number without asking each other; the names table keeps the
// text of each, and an ingest checks that no two keys of a dimension share one.
std::uint64_t keyId(QStringView key);

} // namespace tallyscope
