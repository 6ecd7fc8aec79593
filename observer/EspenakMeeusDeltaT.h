// ΔT = TT − UT1 from the polynomial expressions of F. Espenak and J. Meeus,
// "Five Millennium Canon of Solar Eclipses: -1999 to +3000", NASA/TP-2006-214141
// (2006), section 2.6, also published on NASA's eclipse web site as
// "Polynomial Expressions for Delta T". They follow the values of Morrison
// and Stephenson (2004) up to 1620, the observed values to 2005, and the
// long-term parabola −20 + 32 u² s (u in centuries from 1820) beyond 2150.
#pragma once

// year: decimal year of the date (2024.5 is the middle of 2024; the authors
// take year + (month − 0.5) / 12). Returns ΔT in seconds.
double espenakMeeusDeltaT(double year);
