// serve-and-run HOST FOLDER -- PROGRAM ARGS...: serves FOLDER over HTTP on the loopback address
// HOST at a free port, runs PROGRAM with every "{url}" in its arguments replaced by the server's
// address ("http://HOST:PORT/"), and exits with the program's exit code. Once the program has
// ended, the requests for the server's lists go to standard error as "served <path>: <count>",
// so the program's last line of standard output stays its own.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "testing/http/TestHttpServer.h"

int main(int argc, char** argv) {
    if (argc < 5 || std::string(argv[3]) != "--") {
        std::cerr << "usage: serve-and-run HOST FOLDER -- PROGRAM ARGS...\n";
        return 2;
    }
    Orvane::Testing::TestServerOptions options;
    options.host = argv[1];
    Orvane::Testing::TestHttpServer server(options);
    server.ServeFolder("/", argv[2]);
    const std::string url = server.BaseUrl() + "/";

    std::vector<std::string> args;
    for (int i = 4; i < argc; ++i) {
        std::string a = argv[i];
        for (std::size_t at; (at = a.find("{url}")) != std::string::npos;) a.replace(at, 5, url);
        args.push_back(std::move(a));
    }
    std::vector<char*> childArgv;
    for (auto& a : args) childArgv.push_back(a.data());
    childArgv.push_back(nullptr);

    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("serve-and-run: fork");
        return 2;
    }
    if (pid == 0) {
        ::execv(childArgv[0], childArgv.data());
        std::perror("serve-and-run: exec");
        _exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    for (const char* path : {"/AppNo.txt", "/BuildNo.txt", "/FilesMD5.txt"})
        std::cerr << "served " << path << ": " << server.RequestCount(path) << "\n";
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
