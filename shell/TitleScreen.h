#pragma once

// Draws the title screen in a freshly selected text mode and waits for a key;
// true when that key was Esc. An extended key's second code is consumed.
bool showTitleScreen();
