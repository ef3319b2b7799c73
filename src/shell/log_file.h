#pragma once
// The window program's own log. libjxl prints lines of its own about files it refuses, and GTK
// its warnings; a program started from a desktop has no one to read them on its terminal, so
// they go to $XDG_STATE_HOME/Tavrin/tavrin.log (emptied at each start) instead.

#include <cstdio>
#include <string>

namespace tavrin::shell {

std::string LogFilePath();

// Points standard error at the log (or the null device when the log cannot be opened) and
// returns a stream to where it pointed before, for the few lines meant for the terminal; stderr
// itself when nothing could be changed. Called once, at start-up.
std::FILE* SendStandardErrorToLog();

}  // namespace tavrin::shell
