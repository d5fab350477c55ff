#pragma once
// Side-file lists written into and read from a scratch stream.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace test {

// What `write` (stream -> bool) puts into a stream; it is expected to succeed.
template <class Write> std::string WrittenText(Write write) {
    std::FILE* f = std::tmpfile();
    EXPECT_TRUE(write(f));
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

// What `read` (stream -> bool) says of a stream holding the content.
template <class Read> bool ReadText(const std::string& content, Read read) {
    std::FILE* f = std::tmpfile();
    std::fwrite(content.data(), 1, content.size(), f);
    std::rewind(f);
    const bool result = read(f);
    std::fclose(f);
    return result;
}

} // namespace test
