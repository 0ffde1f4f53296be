#pragma once

namespace orvane::sys {

// Lowers the calling thread's processor priority (nice 10 or lower) and its disk priority
// (the lowest best-effort level), for long work that the rest of the machine should not
// feel. Best effort: a refusal leaves the thread as it was.
void lowerThisThreadPriority();

// Only the processor half of that (nice 10 or lower), for work whose disk reads must not be
// made to wait.
void lowerThisThreadProcessorPriority();

} // namespace orvane::sys
