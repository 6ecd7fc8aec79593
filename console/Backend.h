// What renders the screen model and delivers keys: the terminal, or a
// scripted stand-in for tests. Exactly one is active; everything outside
// console/ only sees Screen.h and Keyboard.h.
#pragma once

#include <memory>

class ConsoleBackend {
public:
    virtual ~ConsoleBackend() = default;
    // Shows the screen model as it is now.
    virtual void present() = 0;
    // One DOS key code; blocks until there is one. The screen has been
    // presented just before.
    virtual int readKey() = 0;
    // Whether a code can be read without blocking.
    virtual bool keyWaiting() = 0;
    // Gives the terminal back; the backend is not used afterwards.
    virtual void end() = 0;
};

// The active backend; a headless one with no keys until another is chosen.
ConsoleBackend& activeBackend();

// Ends the current backend and makes this one active.
void replaceBackend(std::unique_ptr<ConsoleBackend> backend);
