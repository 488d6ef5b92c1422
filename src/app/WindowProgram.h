#pragma once

namespace garvina {

// Replaces this process with the window program, which stands beside the command-line
// program, given the same arguments. Returns only where it cannot be started, with the exit
// status after saying why on standard error.
int startWindowProgram(char* argv[]);

} // namespace garvina
