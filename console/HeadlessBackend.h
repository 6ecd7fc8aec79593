// The scripted backend behind Headless.h.
#pragma once

#include <memory>

#include "console/Backend.h"

std::unique_ptr<ConsoleBackend> makeHeadlessBackend();
