#include "WindowProgram.h"

#include "CommandLineOptions.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace garvina {

int startWindowProgram(char* argv[]) {
    // Found from this program's own file, so that the pair works wherever it is installed.
    char self[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string program = size > 0 ? std::string(self, size_t(size)) : std::string();
    program = program.substr(0, program.rfind('/') + 1) + GARVINA_WINDOW_PROGRAM;
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "Hata: pencere programı başlatılamadı: %s: %s\n", program.c_str(),
                 std::strerror(errno));
    return ExitNotRun;
}

} // namespace garvina
