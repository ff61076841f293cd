// The program's title, version and date, as the console banner, --version
// and the bulletin headers show them. CMakeLists.txt reads the version from
// here for project(), and a test checks the manual page against it.
#pragma once

namespace logtally {

inline constexpr const char* kProgramTitle = "Logtally";
inline constexpr const char* kProgramVersion = "2.0";
inline constexpr const char* kProgramDate = "12-27-91";

}  // namespace logtally
