// The refusal of a run as root where another user could make a file name
// lead anywhere: before a file is opened or made, the directories on the
// way to it are checked, and an unsafe one ends the run with exit code 77,
// naming the directory and how to run the program instead.
#pragma once

namespace logtally {

// Checks the way to CurrentFileName; returns only when it is safe.
void RefuseIfUnsafeForRoot();

}  // namespace logtally
