#include "observer/Atmosphere.h"

#include "astro/Elementary.h"

Atmosphere standardAtmosphere(double heightMetres) {
    constexpr double SEA_LEVEL_PRESSURE = 1013.25;   // hPa
    constexpr double SEA_LEVEL_KELVIN = 288.15;
    constexpr double LAPSE = 0.0065;                  // K per metre
    constexpr double EXPONENT = 5.25588;              // g M / (R L)
    const double kelvin = SEA_LEVEL_KELVIN - LAPSE * heightMetres;
    return {SEA_LEVEL_PRESSURE * power(kelvin / SEA_LEVEL_KELVIN, EXPONENT), kelvin - 273.15, 0.0, 0.55};
}
