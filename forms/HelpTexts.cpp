#include "forms/HelpTexts.h"

// "\x7F" is the house sign of code page 437, standing for the comet's distance.

const char* const helpTexts[HELP_TEXT_COUNT] = {
    // 0: field 0 ("Sun, moon and planets")
    "Use the tab key to move forwards between options, and Shift-tab to move\n"
    "backwards, then press Enter to choose an option.\n"
    "\n"
    "This option allows you to calculate Sun, Moon and Planet positions, which\n"
    "are then saved to a CELGRAPH compatible \".STR\" file.",
    // 1: field 1 ("Minor planets")
    "This option chooses a set up screen for calculating a minor planets position\n"
    "over a six month period.  However you must input the orbitel elements of the\n"
    "minor planet.  These are generally available from astronomical clubs and\n"
    "publications.",
    // 2: field 2 ("Comets")
    "This option chooses a set up screen for calculating a comets\n"
    "position over a six month period.  However you must input the\n"
    "orbitel elements of the comet.  These are generally available\n"
    "from astronomical clubs and publications.",
    // 3: field 3 ("Information")
    "Choose this option for a brief information message.",
    // 4: field 4 ("Quit program")
    "Press Enter to quit the program.",
    // 5: field 40 (planet year)
    "The planetary positions will be calculated on the days shown, for each\n"
    "month in this year.  On choosing the Execute Calculation option the results\n"
    "will be saved to a CELGRAPH compatible file.\n"
    "If you want a different year type any year between 1890 and 2090.\n"
    "If you wish to change any other parameter use the tab key to move forward\n"
    "and Shift-tab to move backwards.",
    // 6: fields 41 to 50 (schedules)
    "Press the space bar to toggle the intervals at which the positions will be\n"
    "calculated for each month.  For example, setting Pluto to \" 1st and 15th \"\n"
    "means positions for Pluto will be calculated twice a month, 24 in total.\n"
    "Rapidly moving bodies should have their positions calculated at briefer time\n"
    "intervals than the slower bodies.  \"None\" indicates you do not wish any\n"
    "positions for that particular body to be calculated.",
    // 7: field 51 (planet file name)
    "This is the CELGRAPH compatible file to which the results will be written.\n"
    "The positions can then be displayed at any day of the year using CELGRAPH's\n"
    "Planet File Merge option which can pick out any single day by interpolating\n"
    "between the calculated positions in this file.\n"
    "If you wish to change the filename, type in a new name and press Enter.",
    // 8: field 52 (planet "Execute Calculation")
    "If all the above parameters are correct, press Enter and the calculation\n"
    "will proceed, and the file saved to disc.  If you have specified all the \n"
    "bodies positions to be calculated this could take some time.\n"
    "Warning:  If another file exists with the same name it will be overwritten!",
    // 9: fields 53, 96, 135 and 160 ("Previous Menu")
    "Press Enter for previous menu",
    // 10: field 80 (minor planet name)
    "You may change the minor planets name, or use tab and Shift-tab to move\n"
    "onto any other parameter.  The orbitel elements describe the bodies orbit,\n"
    "this program uses them to calculate where the minor planet will appear in the\n"
    "sky over a six months period.  The elements are different for each minor\n"
    "planet and can be obtained from astronomical clubs and publications. When all\n"
    "the elements are correct, press Enter on the Execute Calculation option.",
    // 11: field 81 (epoch year)
    "Type in the year of the epoch of the orbitel elements.\n"
    "This is the date on which the elements are valid.  Before and after this date\n"
    "the elements become increasingly innaccurate since they describe an ellipse,\n"
    "whereas the true orbit is perturbed from an ellipse by the other planets.",
    // 12: fields 82 and 122 (epoch month, perihelion month)
    "Press the space bar to toggle the month.",
    // 13: fields 83 and 123 (epoch day, perihelion day)
    "Type in the day of the month in decimal format.",
    // 14: field 84 (mean anomaly)
    "Type in the mean anomaly at the epoch.\n"
    "This is the angle, measured at the sun, from the perihelion, which is the\n"
    "point on the orbit where the body is nearest the sun, to the point where it\n"
    "would be on the above date, if its orbit was a circle.  For example, if the\n"
    "period of the orbit was 100 days, and the epoch was 25 days after perihelion,\n"
    "then the Mean anomaly would be 90 degrees, a quarter way round the circle.",
    // 15: fields 85 and 124 (eccentricity)
    "Type in the eccentricity of the orbit.\n"
    "This value describes the shape of the ellipse.",
    // 16: field 86 (semi-major axis)
    "Type in the semimajor axis in astronomical units.\n"
    "This is also sometimes called the mean distance.  The long axis of an ellipse\n"
    "is called the major axis, the short axis is the minor axis, the semimajor\n"
    "axis is half the major axis.  Diagrammatically, it is the distance from the\n"
    "centre of the ellipse to the furthest point on the ellipse.",
    // 17: fields 87 and 126 (inclination)
    "Type in the inclination of the orbit in degrees.\n"
    "This is the angle between the plane of the orbit, and the plane of the\n"
    "ecliptic.  The ecliptic is taken as at J2000.0 so the final calculated\n"
    "positions can be plotted directly on an epoch J2000.0 star chart.",
    // 18: fields 88 and 127 (node)
    "Type in the longitude of the ascending node.\n"
    "The ascending node is the point on the orbit at which the body passes\n"
    "upwards through the plane of the ecliptic.  The longitude of this node is\n"
    "the angle, measured at the sun, from the Vernal equinox to the node.\n"
    "This value is taken for an ecliptic and equinox of J2000.0",
    // 19: fields 89 and 128 (argument of perihelion)
    "Type in the argument of the perhelion.\n"
    "This is the angle, measured at the sun, between the ascending node, which\n"
    "is the point at which the orbit passes upwards through the plane of the\n"
    "ecliptic, and the perihelion, which is the point on the orbit nearest to the\n"
    "sun.  It should not be confused with the longitude of the perhelion which is\n"
    "the sum of this angle plus the longitude of the ascending node.",
    // 20: fields 90 and 91 (H and G)
    "The two magnitude parameters H and G are used to calculate the magnitude\n"
    "of the minor planet;\n"
    "\n"
    "H = Absolute visual magnitude at zero phase angle\n"
    "G = Slope parameter, which depends on the albedo ",
    // 21: fields 92 and 131 (start month)
    "Press the space bar to toggle the month.\n"
    "Orbitel elements are given for an epoch at which they are valid, and become\n"
    "increasingly inaccurate away from this epoch due to planetary perturbations.\n"
    "Calculations should only be done for a limited time around the date of the\n"
    "epoch.  This program will calculate the positions over a six month period\n"
    "starting from the date you input here.",
    // 22: fields 93 and 132 (start year)
    "Type in the year.\n"
    "Orbitel elements are given for an epoch at which they are valid, and become\n"
    "increasingly inaccurate away from this epoch due to planetary perturbations.\n"
    "Calculations should only be done for a limited time around the date of the\n"
    "epoch.  This program will calculate the positions over a six month period\n"
    "starting from the date you input here.",
    // 23: fields 94 and 133 (file names)
    "Type in the file name to which the results will be saved.\n"
    "This file will be CELGRAPH compatible and can be loaded into CELGRAPH to\n"
    "show the bodies positions over the six month period.  Alternatively,\n"
    "CELGRAPH's Planet File Merge option can be used to pick out the bodies\n"
    "position on any given day over the six months.",
    // 24: fields 95 and 134 ("Execute Calculation")
    "Press Enter to start the calculation and to create the file.\n"
    "\n"
    "The resultant positions will be calculated for the ecliptic and equinox of\n"
    "J2000.0, and can be plotted directly onto a CELGRAPH J2000.0 star chart.",
    // 25: field 120 (comet name)
    "You may change the comet name, or use tab and Shift-tab to move onto any\n"
    "other parameter.  The orbitel elements describe the bodies orbit, this\n"
    "program uses them to calculate where the comet will appear in the sky over a\n"
    "six months period.  The elements are different for each comet and can be\n"
    "obtained from astronomical clubs and publications. When all the elements are\n"
    "correct, press Enter on the Execute Calculation option.",
    // 26: field 121 (perihelion year)
    "Type in the year of the passage through perihelion.\n"
    "This is the date at which the comet reaches perihelion.  Perihelion is the\n"
    "point on the comets orbit at which it is closest to the sun.  This date\n"
    "should not be confused with the epoch of the orbitel elements, which is the\n"
    "date on which the elements are valid.",
    // 27: field 125 (perihelion distance)
    "Type in the perihelion distance in astronomical units.\n"
    "Perihelion is the point at which the comet is closest to the sun, perihelion\n"
    "distance is the distance between sun and comet at this point.  If instead\n"
    "you have the value 'a', called the semimajor axis or mean distance, then q\n"
    "can be found from the equation  q = a.(1-e)",
    // 28: fields 129 and 130 (g and k)
    "The two magnitude parameters g and k are used to calculate the magnitude\n"
    "of the comet using the formula;\n"
    "\n"
    "magnitude = g + 5.log(\x7F) + k.log(r)",
};
