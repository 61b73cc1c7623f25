#pragma once

#include <QObject>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// Kernel key codes the program reacts to (linux/input-event-codes.h); other codes pass through.
enum class EventCodes : uint16_t {
    KEY_F9 = 67,
    KEY_F10 = 68,
    KEY_F11 = 87,
    KEY_PAGEUP = 104,
    KEY_PAGEDOWN = 109,
};

// Global hotkeys read from the keyboard event device, so they work while another program has the
// focus. One reader thread waits in poll on the devices and a stop signal; each key press is raised
// on the thread that owns the engine (the UI thread).
class KeyboardEngine : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* DefaultDevicePath = "/dev/input/by-path/platform-i8042-serio-0-event-kbd";
    // Where the other keyboards are looked for when the built-in one is missing.
    static constexpr const char* DefaultKeyboardFolder = "/dev/input/by-path";
    static constexpr const char* ListenFailedMessage = "Failed to listen to keyboard events. Hotkeys are deactivated!";
    static constexpr int RecordSize = 24;

    // Inert unless the process runs as root.
    explicit KeyboardEngine(std::string devicePath = DefaultDevicePath,
                            std::string keyboardFolder = DefaultKeyboardFolder);
    ~KeyboardEngine() override;

    // Whether a device was opened and the reader runs.
    bool IsListening() const { return reader_.joinable(); }

    // Stops the reader and closes the devices; safe to call more than once.
    void Dispose();

signals:
    void KeyPressed(EventCodes key);

private:
    struct Device {
        std::string path;
        int fd = -1;
        unsigned char record[RecordSize] = {};
        int filled = 0; // bytes of the current record read so far
    };

    bool OpenDevices();
    void Read(std::stop_token stop);
    // Reads what the device has; false when it is gone for good.
    bool Drain(Device& device);
    void Post(const unsigned char* record);

    std::string devicePath_;
    std::string keyboardFolder_;
    std::vector<Device> devices_;
    int stopFd_ = -1;
    std::jthread reader_;
};
