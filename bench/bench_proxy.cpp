// A simulated remote link for the benchmarks: a TCP proxy on 127.0.0.1 to a local port that
// passes every byte on after a fixed delay each way. Prints the port it listens on, then runs
// until its standard input closes.
#include "TcpProxy.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: bench_proxy TARGET_PORT DELAY_MICROSECONDS\n", stderr);
        return 64;
    }
    garvina::test::TcpProxy proxy(std::atoi(argv[1]),
                                  std::chrono::microseconds(std::atol(argv[2])));
    std::printf("%d\n", proxy.port());
    std::fflush(stdout);
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
