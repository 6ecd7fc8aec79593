#include "observer/ObservedToAstrometric.h"

AstrometricPlace astrometricPlaceOf(const ObserverInstant& frame, double azimuth, double altitude, bool refracted) {
    // ERFA takes the parameters by a pointer it only reads.
    eraASTROM astrom = frame.astrom;
    if (!refracted) astrom.refa = astrom.refb = 0.0;
    double ri = 0, di = 0, ra = 0, dec = 0;
    eraAtoiq("A", azimuth, ERFA_DPI / 2 - altitude, &astrom, &ri, &di);
    eraAticq(ri, di, &astrom, &ra, &dec);
    return {eraAnp(ra), dec};
}
