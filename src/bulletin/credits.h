// The credit line's texts in the bulletin footer, fixed when the program is
// built (CMake cache variables LOGTALLY_CREDIT_AUTHOR, _BOARD and _PHONE).
#pragma once

#include <string_view>

#if !defined(LOGTALLY_CREDIT_AUTHOR) || !defined(LOGTALLY_CREDIT_BOARD) || \
    !defined(LOGTALLY_CREDIT_PHONE)
#error "LOGTALLY_CREDIT_AUTHOR, _BOARD and _PHONE must be defined by the build"
#endif

namespace logtally {

inline constexpr std::string_view CreditAuthor = LOGTALLY_CREDIT_AUTHOR;
inline constexpr std::string_view CreditBoard = LOGTALLY_CREDIT_BOARD;
inline constexpr std::string_view CreditPhone = LOGTALLY_CREDIT_PHONE;

}  // namespace logtally
