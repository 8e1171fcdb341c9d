#pragma once

#include <QString>

#include <map>
#include <string>

namespace toolkr {

class SettingsStore;

// Maps the port names the tool searches ("COM1".."COM32") to device paths.
// Default: COM1..COM16 are /dev/ttyS0..15, COM17..COM24 /dev/ttyUSB0..7 and COM25..COM32
// /dev/ttyACM0..7. Any COMn can be moved elsewhere (a pseudo-terminal, another adapter)
// by a start-up switch "--map COMn=PATH" or by the setting "Portas/COMn".
class PortMap {
  public:
    static constexpr int kPortCount = 32;

    PortMap();

    // The device path that `name` stands for; a name that is already a path stays as it is.
    std::string devicePath(const std::string& name) const;
    void setPath(int number, const std::string& path);
    // Applies "COMn=PATH"; false when the text has another shape.
    bool applyMapping(const std::string& mapping);
    void loadOverrides(SettingsStore& settings);

    static std::string portName(int number);         // "COM" + number
    static int portNumber(const std::string& name);  // 1..32, or 0 when not a COM name

  private:
    std::map<int, std::string> paths_;
};

}  // namespace toolkr
