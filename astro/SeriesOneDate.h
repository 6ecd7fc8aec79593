// The terms of one chunk of a planetary series at one date, summed in file
// order: what theoryPosition adds up for each series.
#pragma once

// sum + amplitude[i] cos(phase[i] + frequency[i] tau) for i = 0 .. n-1, in
// that order (n <= SERIES_CHUNK_TERMS; tau in Julian millennia of TD from
// J2000.0, amplitude in the unit of the series, phase in rad, frequency in
// rad per Julian millennium). The cosines come from kernelCosine, or with
// the same bits from its hand-written vector form where the processor has
// AVX-512; a chunk with an argument out of the kernel's range is summed
// with the library cosine (astro/Elementary.h) from `sum` instead.
double seriesChunkSum(const double* amplitude, const double* phase, const double* frequency, int n, double tau,
                      double sum);
