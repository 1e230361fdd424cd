#pragma once

// The normal matrix of the full-matrix job as a well-kept BLAS forms it, which keeps the reason for our own
// kernel measured.

namespace korvan::bench {

/// OpenBLAS's ssyrk adds the rows of 50,000 reflections, 256 at a time, to one upper triangle, as the
/// full-matrix job does. Returns the flop, counted as for the job. Throws where OpenBLAS is not installed.
double blas_normal_matrix(int thread_count);

}  // namespace korvan::bench
