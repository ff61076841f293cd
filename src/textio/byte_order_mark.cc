/*
 * Skips the mark only when all its bytes match; otherwise the read position stays put.
 */
#include "textio/byte_order_mark.h"

#include "textio/io_check.h"
#include "textio/text_file.h"

namespace logtally {

void SkipByteOrderMark(TextFile& file, std::string_view operation) {
  SkipIfNext(file, "\xEF\xBB\xBF");
  CheckIo(file, operation);
}

}  // namespace logtally
