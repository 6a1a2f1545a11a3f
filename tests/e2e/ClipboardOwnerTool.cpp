// clipboard_owner TARGET FILE
//
// Another program that copies: takes the CLIPBOARD selection on a connection of its own and
// offers the bytes of FILE ("-" for standard input) as TARGET. Once it owns the selection it
// prints "owned <ns>" with the monotonic clock's time in nanoseconds, so that a caller can time
// what follows from the very moment of the change; it then answers requests until another
// client takes the selection over, and exits. Exit code 1 when it could not take the selection.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include "SelectionOwner.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: clipboard_owner TARGET FILE\n");
        return 2;
    }
    const std::string path = argv[2];
    std::string bytes;
    if (path == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    quillet::e2e::SelectionOwner owner({{argv[1], bytes}});
    if (!owner.owns())
        return 1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("owned %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    while (!owner.replaced())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 0;
}
