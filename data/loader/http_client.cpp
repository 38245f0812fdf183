#include "data/loader/http_client.h"

namespace tallyscope {

HttpClient::~HttpClient() = default;

} // namespace tallyscope
