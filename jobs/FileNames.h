// Output file names as typed into the forms.
#pragma once

// Rebuilds fileName (room for 20 characters and the terminator) from the text
// split the way a DOS path splits: drive (2), directory up to the last '\' or
// '/' (65), name (8) and extension from the last dot (4 with the dot), each
// cut to that length. An empty text, an empty name part or a result that does
// not fit leave fileName unchanged.
void normaliseFileName(char* fileName, const char* text);
