// The device-layout table reader over arbitrary input: the first line is the device's model
// name, the rest the table's text. A decision always comes from an entry that names the model.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/DeviceLayoutTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t lineEnd = input.find('\n');
    std::string modelName = input.substr(0, lineEnd);
    std::string text = lineEnd == std::string::npos ? "" : input.substr(lineEnd + 1);

    DeviceLayoutTable table;
    bool parsed = table.parse(text);
    DeviceLayoutTable::Layout layout = table.layoutFor(modelName);
    if (!parsed && layout != DeviceLayoutTable::Layout::Undecided) {
        std::abort();
    }
    return 0;
}
