#include "data/cache/text_sink.h"

namespace tallyscope {

TextSink::~TextSink() = default;

void TextSink::expect(qint64) {}

} // namespace tallyscope
