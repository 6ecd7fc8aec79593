# The Debian package: `cpack -G DEB` in the build folder writes
# velorbis_<version>_<arch>.deb from what `cmake --install` installs, below /usr.
# Included from the top-level CMakeLists.txt, so that cpack finds its
# configuration in the top of the build folder.
set(VELORBIS_PACKAGE_MAINTAINER "Seed 27845be0 maintainers <maintainers@users.noreply.c-seed-27845be0.example>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velorbis)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "positions of the Sun, Moon, planets, minor planets and comets for star charts")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "VELORBIS is a full-screen 80 x 25 text-mode program that computes\n\
astrometric right ascension and declination (J2000.0, corrected once for\n\
light time) and the magnitudes of the Sun, the Moon, the planets, a minor\n\
planet or a comet, and saves them in binary .STR position files for the\n\
star-chart program CELGRAPH. The same runs work from the command line, and\n\
orbital elements can be given as one line in the Minor Planet Center's\n\
formats.\n\
.\n\
The package also holds strdump, which checks a .STR file and prints it as a\n\
table, CSV or JSON, and strchart, which draws the tracks of its bodies on a\n\
finder chart among the stars, as SVG, PDF or PNG.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELORBIS_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from dpkg-shlibdeps, from the libraries the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The finder charts ask for DejaVu Sans by name; without it they fall back to
# another sans-serif font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-core)
# With Stellarium's star catalogue installed the finder charts show the
# Tycho-2 stars down to magnitude 10.5; without it the shipped Hipparcos stars.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS stellarium-data)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
