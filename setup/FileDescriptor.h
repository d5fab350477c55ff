#pragma once
// An open file descriptor, closed when it goes.

#include <unistd.h>

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0)
            close(fd);
    }
    int Get() const { return fd; }

private:
    int fd;
};
