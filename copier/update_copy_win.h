// Puts a copy of a downloaded update in place of the file it updates, all or nothing.
#pragma once

namespace quarncopy {

// Copies `source` over `target` (created when missing) through a temporary file in the target's folder, then
// swaps it in with one replacing rename. On any failure (no source, a read-only or locked target, a full disk)
// returns false with `target` exactly as it was and no temporary file left. `source` is never moved.
bool CopyUpdateOver(const char* source, const char* target);

}  // namespace quarncopy
