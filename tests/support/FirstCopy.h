#pragma once
// A second process in a test, playing a first copy of the program that runs
// beside the copy under test.

#include <QByteArray>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// A child process that plays a first copy of the program: it runs `work`,
// sends its words to the parent and stays alive until the parent lets it end
// (or ends itself). The work may send its words midway through `pause`: it
// then waits there until the parent lets it go on, finishes and ends.
using Pause = std::function<void(const QByteArray& words)>;
struct FirstCopy {
    pid_t Pid = -1;
    int Go = -1;
    QByteArray Words;
    explicit FirstCopy(const std::function<QByteArray(const Pause& pause)>& work) {
        int report[2], go[2];
        if (::pipe(report) != 0 || ::pipe(go) != 0)
            return;
        std::fflush(nullptr);
        Pid = ::fork();
        if (Pid == 0) {
            ::close(report[0]);
            ::close(go[1]);
            bool reported = false;
            const Pause pause = [&](const QByteArray& words) {
                if (::write(report[1], words.constData(), size_t(words.size())) != words.size())
                    ::_exit(1);
                ::close(report[1]);
                reported = true;
                char byte;
                while (::read(go[0], &byte, 1) > 0) {
                }
            };
            const QByteArray words = work(pause);
            if (!reported)
                pause(words);
            ::_exit(0);
        }
        ::close(report[1]);
        ::close(go[0]);
        Go = go[1];
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(report[0], buffer, sizeof buffer)) > 0)
            Words.append(buffer, n);
        ::close(report[0]);
    }
    // Lets the child end and waits for it.
    void End() {
        if (Go >= 0)
            ::close(Go);
        Go = -1;
        if (Pid > 0)
            ::waitpid(Pid, nullptr, 0);
        Pid = -1;
    }
    ~FirstCopy() { End(); }
};
