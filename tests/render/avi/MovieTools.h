#pragma once
// The movie tests' outside view: ffprobe and ffmpeg run as tools, without a shell, to make
// movies of the kinds other programs write and to tell what our movies hold; and frames
// compared as the tools give them (rows from the top, 3 bytes a pixel, no padding).

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace test {

struct ToolRun {
    int status = -1; // the exit status; -1 when the tool could not run
    std::string out;
    std::string err;
};

inline ToolRun RunTool(const std::vector<std::string>& arguments) {
    ToolRun run;
    int out[2];
    int err[2];
    if (pipe(out) != 0)
        return run;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    if (spawned == 0) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* into[2] = {&run.out, &run.err};
        int open = 2;
        while (open > 0) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                    continue;
                char buffer[65536];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    into[i]->append(buffer, static_cast<std::size_t>(n));
                } else {
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(out[0]);
    close(err[0]);
    return run;
}

// What ffprobe tells of the first video stream, the frames counted by decoding them all:
// codec_name, codec_tag_string, width, height, pix_fmt, r_frame_rate, nb_read_frames.
inline std::map<std::string, std::string> Probe(const std::filesystem::path& movie) {
    const ToolRun run = RunTool({"ffprobe", "-v", "error", "-select_streams", "v:0",
                                 "-count_frames", "-show_entries",
                                 "stream=codec_name,codec_tag_string,width,height,pix_fmt,"
                                 "r_frame_rate,nb_read_frames",
                                 "-of", "default=noprint_wrappers=1", movie.string()});
    std::map<std::string, std::string> fields;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    if (run.status != 0 || !run.err.empty())
        fields["error"] = run.err.empty() ? "ffprobe failed" : run.err;
    return fields;
}

// Every frame as ffmpeg decodes it, rows from the top, blue, green, red; empty (with a
// failure reported) when ffmpeg says anything about the file.
inline std::vector<std::vector<std::uint8_t>> DecodeWithFfmpeg(const std::filesystem::path& movie,
                                                               int width, int height) {
    const ToolRun run = RunTool({"ffmpeg", "-v", "error", "-i", movie.string(), "-f", "rawvideo",
                                 "-pix_fmt", "bgr24", "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "") << "ffmpeg complains of " << movie;
    std::vector<std::vector<std::uint8_t>> frames;
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 3;
    for (std::size_t at = 0; bytes > 0 && at + bytes <= run.out.size(); at += bytes)
        frames.emplace_back(run.out.begin() + static_cast<std::ptrdiff_t>(at),
                            run.out.begin() + static_cast<std::ptrdiff_t>(at + bytes));
    return frames;
}

// Makes a movie with ffmpeg from its test pattern; the arguments go after the input.
inline void MakeWithFfmpeg(const std::filesystem::path& movie, const std::string& size, int frames,
                           const std::vector<std::string>& output) {
    std::vector<std::string> arguments = {"ffmpeg",    "-v",
                                          "error",     "-y",
                                          "-f",        "lavfi",
                                          "-i",        "testsrc=size=" + size + ":rate=10",
                                          "-frames:v", std::to_string(frames)};
    arguments.insert(arguments.end(), output.begin(), output.end());
    arguments.push_back(movie.string());
    const ToolRun run = RunTool(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
}

// Rows from the bottom, each padded to 4 bytes, as rows from the top without padding.
inline std::vector<std::uint8_t> TopDownRows(const std::uint8_t* bits, int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    const std::size_t stride = (row + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> rows;
    rows.reserve(row * height);
    for (int y = height - 1; y >= 0; --y)
        rows.insert(rows.end(), bits + stride * y, bits + stride * y + row);
    return rows;
}

// Peak signal-to-noise ratio of 8-bit samples in decibels; 99 for equal ones.
inline double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size() || a.empty())
        return 0.0;
    double squares = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        squares += d * d;
    }
    if (squares == 0.0)
        return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (squares / static_cast<double>(a.size())));
}

} // namespace test
