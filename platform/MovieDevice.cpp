// The "avivideo" device: movies decoded by the program's movie reader and drawn frame by
// frame into a window's surface, on a timer whose ticks run from the message loop.

#include "platform/Multimedia.h"

#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "render/avi/AviFrameReader.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <strings.h>
#include <vector>

namespace win {

namespace {

using Clock = std::chrono::steady_clock;

struct Movie {
    bool element = false; // a movie file, not the device alone
    AviFrameReader reader;
    std::vector<std::uint8_t> frame;
    RECT destination{}; // left, top, width, height
    bool placed = false;
    HWND window = nullptr;
    bool playing = false;
    int from = 0;
    int to = 0; // the frame after the last one played
    int shown = -1;
    Clock::time_point start;
    HWND notify = nullptr;
    std::unique_ptr<QTimer> timer;
};

struct Devices {
    std::map<MCIDEVICEID, std::unique_ptr<Movie>> movies;
    MCIDEVICEID next = 1;
};

Devices& TheDevices() {
    static Devices devices;
    return devices;
}

Movie* Find(MCIDEVICEID device) {
    auto found = TheDevices().movies.find(device);
    return found != TheDevices().movies.end() ? found->second.get() : nullptr;
}

void Notify(Movie& movie, MCIDEVICEID device, WPARAM how) {
    if (movie.notify == nullptr)
        return;
    PostMessage(movie.notify, MM_MCINOTIFY, how, static_cast<LPARAM>(device));
    movie.notify = nullptr;
}

void EndPlay(Movie& movie, MCIDEVICEID device, WPARAM how) {
    movie.playing = false;
    if (movie.timer != nullptr)
        movie.timer->stop();
    Notify(movie, device, how);
}

bool Show(Movie& movie, int index) {
    if (movie.reader.ReadFrame(index, movie.frame.data(), movie.frame.size()) != kAviOk)
        return false;
    movie.shown = index;
    if (movie.window == nullptr)
        return true;
    const HDC dc = GetDC(movie.window);
    if (dc == nullptr)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = movie.reader.Width();
    info.bmiHeader.biHeight = movie.reader.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const RECT& place =
        movie.placed ? movie.destination : RECT{0, 0, movie.reader.Width(), movie.reader.Height()};
    StretchDIBits(dc, place.left, place.top, place.right, place.bottom, 0, 0, movie.reader.Width(),
                  movie.reader.Height(), movie.frame.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(movie.window, dc);
    return true;
}

// Shows the frame that is due, and waits for the next one; the movie ends one frame's time
// after its last frame came.
void Advance(MCIDEVICEID device) {
    Movie* movie = Find(device);
    if (movie == nullptr || !movie->playing)
        return;
    if (movie->window != nullptr && !IsWindow(movie->window)) {
        EndPlay(*movie, device, MCI_NOTIFY_ABORTED);
        return;
    }
    const double rate = movie->reader.FramesPerSecond();
    const double elapsed = std::chrono::duration<double>(Clock::now() - movie->start).count();
    const int due = movie->from + static_cast<int>(std::floor(elapsed * rate));
    if (due > movie->shown && movie->shown < movie->to - 1 &&
        !Show(*movie, std::min(due, movie->to - 1))) {
        EndPlay(*movie, device, MCI_NOTIFY_FAILURE);
        return;
    }
    if (due >= movie->to) {
        EndPlay(*movie, device, MCI_NOTIFY_SUCCESSFUL);
        return;
    }
    const double next = static_cast<double>(due + 1 - movie->from) / rate;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        movie->start + std::chrono::duration<double>(next) - Clock::now());
    movie->timer->start(static_cast<int>(std::max<std::int64_t>(wait.count(), 1)));
}

MCIERROR Open(DWORD_PTR flags, MCI_DGV_OPEN_PARMS* parameters) {
    if (parameters == nullptr || (flags & MCI_OPEN_TYPE) == 0 ||
        parameters->lpstrDeviceType == nullptr)
        return MCIERR_MISSING_PARAMETER;
    if (strcasecmp(parameters->lpstrDeviceType, "avivideo") != 0)
        return MCIERR_INVALID_DEVICE_NAME;
    auto movie = std::make_unique<Movie>();
    if ((flags & MCI_OPEN_ELEMENT) != 0) {
        if (parameters->lpstrElementName == nullptr)
            return MCIERR_MISSING_PARAMETER;
        const AviResult opened = movie->reader.Open(String(parameters->lpstrElementName));
        if (opened == kAviFileOpen)
            return MCIERR_FILE_NOT_FOUND;
        if (opened != kAviOk)
            return MCIERR_INVALID_FILE;
        movie->element = true;
        movie->frame.resize(movie->reader.FrameBytes());
        movie->to = movie->reader.FrameCount();
        movie->timer = std::make_unique<QTimer>();
        movie->timer->setSingleShot(true);
    }
    Devices& devices = TheDevices();
    const MCIDEVICEID device = devices.next++;
    if (movie->timer != nullptr)
        QObject::connect(movie->timer.get(), &QTimer::timeout,
                         [device] { detail::NotifyFromLoop([device] { Advance(device); }); });
    devices.movies[device] = std::move(movie);
    parameters->wDeviceID = device;
    return 0;
}

MCIERROR Play(MCIDEVICEID device, Movie& movie, DWORD_PTR flags, const MCI_DGV_PLAY_PARMS* play) {
    const int count = movie.reader.FrameCount();
    int from = 0;
    int to = count;
    if (play != nullptr && (flags & MCI_FROM) != 0)
        from = std::clamp(static_cast<int>(play->dwFrom), 0, count - 1);
    if (play != nullptr && (flags & MCI_TO) != 0)
        to = std::clamp(static_cast<int>(play->dwTo) + 1, from + 1, count);
    if (movie.playing)
        EndPlay(movie, device, MCI_NOTIFY_SUPERSEDED);
    movie.from = from;
    movie.to = to;
    movie.shown = from - 1;
    movie.start = Clock::now();
    movie.playing = true;
    if ((flags & MCI_NOTIFY) != 0 && play != nullptr)
        movie.notify = reinterpret_cast<HWND>(play->dwCallback);
    Advance(device);
    if ((flags & MCI_WAIT) == 0)
        return 0;
    // The call ends with the movie; the program's windows keep running meanwhile.
    while (Movie* playing = Find(device)) {
        if (!playing->playing)
            break;
        MSG message{};
        if (!GetMessage(&message, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return 0;
}

} // namespace

MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters) {
    if (message == MCI_OPEN)
        return Open(flags, reinterpret_cast<MCI_DGV_OPEN_PARMS*>(parameters));
    Movie* movie = Find(device);
    if (movie == nullptr)
        return MCIERR_INVALID_DEVICE_ID;
    switch (message) {
    case MCI_CLOSE:
        EndPlay(*movie, device, MCI_NOTIFY_ABORTED);
        TheDevices().movies.erase(device);
        return 0;
    case MCI_STOP:
        if (!movie->element)
            return MCIERR_UNSUPPORTED_FUNCTION;
        EndPlay(*movie, device, MCI_NOTIFY_ABORTED);
        return 0;
    case MCI_PUT: {
        const auto* put = reinterpret_cast<const MCI_DGV_RECT_PARMS*>(parameters);
        if (!movie->element)
            return MCIERR_UNSUPPORTED_FUNCTION;
        if (put == nullptr || (flags & MCI_DGV_PUT_DESTINATION) == 0 || (flags & MCI_DGV_RECT) == 0)
            return MCIERR_MISSING_PARAMETER;
        movie->destination = put->rc;
        movie->placed = true;
        return 0;
    }
    case MCI_WINDOW: {
        const auto* window = reinterpret_cast<const MCI_DGV_WINDOW_PARMS*>(parameters);
        if (!movie->element)
            return MCIERR_UNSUPPORTED_FUNCTION;
        if (window == nullptr || (flags & MCI_DGV_WINDOW_HWND) == 0)
            return MCIERR_MISSING_PARAMETER;
        movie->window = window->hWnd;
        return 0;
    }
    case MCI_PLAY:
        if (!movie->element)
            return MCIERR_UNSUPPORTED_FUNCTION;
        return Play(device, *movie, flags, reinterpret_cast<const MCI_DGV_PLAY_PARMS*>(parameters));
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

BOOL mciGetErrorString(MCIERROR error, LPSTR text, UINT length) {
    struct Known {
        MCIERROR error;
        const char* text;
    };
    static constexpr Known kTexts[] = {
        {MCIERR_INVALID_DEVICE_ID,
         "Invalid device ID. Use the ID given to the device when it was opened."},
        {MCIERR_UNRECOGNIZED_COMMAND, "The specified command was not recognized."},
        {MCIERR_INVALID_DEVICE_NAME, "The specified device is not open or is not recognized."},
        {MCIERR_OUT_OF_MEMORY, "There is not enough memory available for this task."},
        {MCIERR_MISSING_PARAMETER, "The specified command requires a parameter."},
        {MCIERR_UNSUPPORTED_FUNCTION, "The device cannot carry out the specified command."},
        {MCIERR_FILE_NOT_FOUND, "Cannot find the specified file."},
        {MCIERR_INVALID_FILE, "The file cannot be played on the specified device."},
    };
    const char* found = "Unknown error.";
    BOOL known = FALSE;
    for (const Known& entry : kTexts)
        if (entry.error == error) {
            found = entry.text;
            known = TRUE;
        }
    if (text != nullptr && length > 0) {
        std::strncpy(text, found, length - 1);
        text[length - 1] = 0;
    }
    return known;
}

} // namespace win
