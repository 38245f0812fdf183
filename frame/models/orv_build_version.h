#pragma once

namespace tallyscope {

// The application's build version; this application provides the empty constant.
struct OrvBuildVersion {
    friend bool operator==(const OrvBuildVersion&, const OrvBuildVersion&) = default;
};

} // namespace tallyscope
