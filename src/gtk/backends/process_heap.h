#pragma once

namespace brevalon::gtk {

// How the process's heap gives memory back to the system (glibc's malloc; elsewhere nothing).
// Set once in main, before any thread starts.
void tuneProcessHeap();
// Gives back the freed pages inside the heap and in the threads' arenas, which the trim
// threshold never reaches (it only trims the top of the main heap).
void releaseFreedHeap();

}  // namespace brevalon::gtk
