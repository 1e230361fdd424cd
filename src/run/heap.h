#pragma once

namespace korvan {

/// Asks for a heap on large pages that keeps what is freed. A large job otherwise spends more time on the
/// page faults of its lists than on filling them. Nothing changes where the system does not go along.
void prefer_large_pages();

}  // namespace korvan
