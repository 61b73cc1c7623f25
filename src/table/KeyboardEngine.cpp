/*
 * Turns key-press records from Linux input devices into queued KeyPressed signals. The constructor
 * opens the devices and a stop eventfd before it starts the reader thread, which then has the
 * descriptors to itself until Dispose has joined it. The reader polls, drains each ready device
 * into that device's record buffer and posts completed records to the engine's thread.
 */
#include "table/KeyboardEngine.h"

#include "process/Logger.h"
#include "process/OSHelpers.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Mirrors the kernel's 64-bit input_event: 8 + 8 + 2 + 2 + 4 = 24 bytes. Fields must keep their
// order and width, since raw bytes are copied over them.
struct InputEvent {
    int64_t timeSec;
    int64_t timeUSec;
    uint16_t type;
    uint16_t code;
    int32_t value;
};
static_assert(sizeof(InputEvent) == KeyboardEngine::RecordSize);

constexpr uint16_t EV_KEY_TYPE = 1;
// The kernel reports 1 for a press, 0 for a release and 2 for auto-repeat, so holding a key down
// raises one signal.
constexpr int32_t KEY_PRESSED = 1;

int OpenDevice(const std::string& path)
{
    // Non-blocking so that opening a FIFO without a writer never waits; close-on-exec so that the
    // programs we start never inherit the keyboard.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// A folder that cannot be opened sets ec and yields an empty list. Sorting gives a stable order,
// which directory iteration does not promise.
std::vector<std::string> OtherKeyboards(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= 10 && name.ends_with("-event-kbd"))
            found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

KeyboardEngine::KeyboardEngine(std::string devicePath, std::string keyboardFolder)
    : devicePath_(std::move(devicePath)), keyboardFolder_(std::move(keyboardFolder))
{
    if (!LinuxUtils::IsRoot())
        return;
    if (!OpenDevices()) {
        Logger::Error(ListenFailedMessage);
        return;
    }
    // Must exist before the reader starts, because its first poll already includes this
    // descriptor.
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) {
        Logger::Error(ListenFailedMessage);
        Dispose();
        return;
    }
    reader_ = std::jthread([this](std::stop_token stop) { Read(stop); });
}

KeyboardEngine::~KeyboardEngine()
{
    Dispose();
}

bool KeyboardEngine::OpenDevices()
{
    const int fd = OpenDevice(devicePath_);
    if (fd >= 0) {
        devices_.push_back(Device{devicePath_, fd});
        return true;
    }
    // Only a missing path leads to the fallback. Any other error, such as denied access, means the
    // keyboard is there but unusable, and listening fails.
    if (errno != ENOENT && errno != ENOTDIR)
        return false;
    // The built-in keyboard is missing: read every other keyboard there is (USB ones).
    for (const std::string& path : OtherKeyboards(keyboardFolder_)) {
        const int other = OpenDevice(path);
        if (other >= 0)
            devices_.push_back(Device{path, other});
    }
    return !devices_.empty();
}

// The reader sleeps in poll without a timeout and would not notice the stop token, so the eventfd
// write wakes it. Descriptors are closed after the join; otherwise their numbers could be reused
// while the reader still polls them.
void KeyboardEngine::Dispose()
{
    if (reader_.joinable()) {
        reader_.request_stop();
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);
        reader_.join();
    }
    for (Device& device : devices_) {
        if (device.fd >= 0)
            ::close(device.fd);
    }
    devices_.clear();
    if (stopFd_ >= 0) {
        ::close(stopFd_);
        stopFd_ = -1;
    }
}

void KeyboardEngine::Read(std::stop_token stop)
{
    std::vector<pollfd> fds;
    while (!stop.stop_requested()) {
        // Rebuilt every round, since Drain may have reopened a device under another number or a
        // device may have been dropped. Slot 0 is the stop signal.
        fds.clear();
        fds.push_back(pollfd{stopFd_, POLLIN, 0});
        for (const Device& device : devices_) {
            if (device.fd >= 0)
                fds.push_back(pollfd{device.fd, POLLIN, 0});
        }
        if (fds.size() == 1)
            return; // every device is gone
        const int ready = ::poll(fds.data(), fds.size(), -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents != 0)
            return;
        size_t at = 1;
        // Skips closed devices exactly as the loop that filled fds did, which keeps `at` in step.
        // With descriptors 5, -1, 7 the slots are stop, 5, 7, so the third device reads slot 2.
        for (Device& device : devices_) {
            if (device.fd < 0)
                continue;
            const short revents = fds[at++].revents;
            if (revents == 0)
                continue;
            // After a failed reopen Drain has already closed the descriptor and left a negative
            // one, which must not be closed again.
            if (!Drain(device) && device.fd >= 0) {
                ::close(device.fd);
                device.fd = -1;
            }
        }
    }
}

// Reads until the device would block, which relies on O_NONBLOCK. A record may arrive in pieces:
// after 10 bytes, the next read asks for 14 and stores them at offset 10.
bool KeyboardEngine::Drain(Device& device)
{
    for (;;) {
        const ssize_t n = ::read(device.fd, device.record + device.filled, RecordSize - device.filled);
        if (n > 0) {
            device.filled += static_cast<int>(n);
            if (device.filled == RecordSize) {
                Post(device.record);
                device.filled = 0;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n == 0) {
            // The writer of a pipe has gone; reopen so that poll waits for the next one instead of
            // reporting the hang-up again and again. A half record is dropped with it.
            ::close(device.fd);
            device.fd = OpenDevice(device.path);
            device.filled = 0;
            return device.fd >= 0;
        }
        return false;
    }
}

void KeyboardEngine::Post(const unsigned char* record)
{
    InputEvent event;
    // Copied because the byte buffer has no alignment guarantee for the struct.
    std::memcpy(&event, record, sizeof event);
    if (event.type != EV_KEY_TYPE || event.value != KEY_PRESSED)
        return;
    const auto key = static_cast<EventCodes>(event.code);
    QMetaObject::invokeMethod(this, [this, key] { emit KeyPressed(key); }, Qt::QueuedConnection);
}
