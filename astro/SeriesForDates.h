// The planetary series of one record evaluated for many dates at once: the
// dates go into the vector lanes, and each lane does exactly the operations
// of theoryPosition for its date, in the same order, so every result equals
// theoryPosition's to the last bit, whichever instruction set runs it.
#pragma once

#include <span>

#include "astro/AstroTypes.h"
#include "astro/PlanetTheory.h"

// The instruction sets the evaluation can take; Best is what the processor
// offers (AVX-512 where present, else AVX2, else the baseline). The others
// exist so the paths can be held against each other.
enum class SeriesPath { Best, Baseline, Avx2, Avx512 };

// Whether this processor and build can run `path`.
bool seriesPathAvailable(SeriesPath path);

// sums[j] = sum over i of amplitude[i] cos(phase[i] + frequency[i] tau[j]),
// the terms in their order, for every date j (tau in Julian millennia of TD
// from J2000.0; amplitude in the unit of the series, phase in rad, frequency
// in rad per Julian millennium). The three term columns have one length, and
// so have tau and sums. A path that is not available runs the baseline.
void seriesSumsForDates(std::span<const double> amplitude, std::span<const double> phase,
                        std::span<const double> frequency, std::span<const double> tau, std::span<double> sums,
                        SeriesPath path = SeriesPath::Best);

// The heliocentric position of one record for every date: T[j] in Julian
// centuries of TD from J2000.0 -> out[j] with longitude, latitude (rad) and
// radius (AU) in FK5 and the record's frame, as theoryPosition(record, T[j],
// ...) gives them. out has the length of T.
void recordPositionsForDates(const TheoryRecord& record, std::span<const double> T, std::span<SphericalCoord> out,
                             SeriesPath path = SeriesPath::Best);
