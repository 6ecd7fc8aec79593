// Projections of the J2000.0 sky onto the chart plane. Both keep shapes
// (they are conformal), so star patterns and the angles between tracks look
// as they do at the eyepiece:
// - stereographic, centred on the field, for every field up to 180 degrees:
//   the only conformal azimuthal projection, and unlike the gnomonic one it
//   stays usable far from the centre; at the edge of a 5-degree finder field
//   the two place a star within 0.05 % of each other;
// - Mercator along the equator for wider fields (a planet's year around the
//   ecliptic), where no azimuthal projection keeps the edges readable.
#pragma once

namespace strtools {

enum class ProjectionKind { Stereographic, Mercator };

struct SkyProjection {
    ProjectionKind kind = ProjectionKind::Stereographic;
    double centreRa = 0.0;   // degrees, J2000.0
    double centreDec = 0.0;  // degrees, J2000.0; Mercator: ignored (the equator is its line of true scale)
};

// Plane coordinates in units of the sphere's radius: x grows towards the east
// (increasing right ascension) and y towards the north, both 0 at the centre;
// near the centre one unit is one radian of the sky.
struct PlanePoint {
    double x = 0.0;
    double y = 0.0;
};

// Inputs: right ascension and declination in degrees (J2000.0). Output in
// plane. False (plane untouched) where the projection has no useful image:
// stereographic, farther than 160 degrees from the centre; Mercator, within
// one degree of a pole.
bool projectSky(const SkyProjection& projection, double raDegrees, double decDegrees, PlanePoint& plane);

// The inverse of projectSky: the direction (degrees) of a plane point. False
// where the plane point has no direction (Mercator beyond its strip is fine).
bool unprojectSky(const SkyProjection& projection, const PlanePoint& plane, double& raDegrees, double& decDegrees);

// Angular distance in degrees between two J2000.0 directions given in degrees.
double angularSeparation(double ra1, double dec1, double ra2, double dec2);

// Stereographic: the angle in degrees from the centre of a point at distance r
// (sphere radii) on the plane.
double stereographicAngle(double r);

// Scale of the projection at a declination relative to the centre's: 1 for
// stereographic at its centre; sec(dec) for Mercator.
double mercatorScaleAt(double decDegrees);

}  // namespace strtools
