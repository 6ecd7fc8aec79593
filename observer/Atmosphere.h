// The air at the site, for refraction.
#pragma once

struct Atmosphere {
    double pressure;     // hPa; 0 turns refraction off
    double temperature;  // °C
    double humidity;     // relative, 0..1
    double wavelength;   // µm (0.55: visual)
};

// The International Standard Atmosphere at a height (metres above sea
// level): 1013.25 hPa and 15 °C at sea level, the temperature falling by
// 6.5 °C a kilometre, the pressure with it (p = p0 (1 − L h / T0)^(g M / R L)),
// dry air, visual light.
Atmosphere standardAtmosphere(double heightMetres);
