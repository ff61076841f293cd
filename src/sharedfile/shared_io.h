// Reads, writes, seeks and closes on the handles of shared files. A failed
// call is reported on the console with a pause; reads that meet another
// node's lock are retried.
#pragma once

#include <cstdint>

namespace logtally {

// Returns the bytes read (0 at the end of the file) or -1.
int SharedRead(int handle, uint8_t* buffer, uint16_t count);
// Returns 0, or -1 after reporting a failed write.
int SharedWrite(int handle, const uint8_t* buffer, uint16_t count);
// One seek, reported when it fails; SeekPosition gives the new position.
void SharedSeek(int handle, int32_t offset, uint8_t method);
int32_t SeekPosition();
// Positions a read-write file where appended text must begin: on the end
// mark 26 in its last 128-byte block, else at its end.
void SeekBeforeEofMark(int handle);
// Returns 0, or -1 when the close failed; never reports.
int SharedClose(int handle);

}  // namespace logtally
