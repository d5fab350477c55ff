// The installer's script, SETUP.INF, read from the file and asked every query.

#include "setup/SetupInf.h"
#include "tests/fuzz/FuzzInput.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Write(data, size, "SETUP.INF");
    std::string path = fuzz::Stored("SETUP.INF").CStr();
    if (QuerySetupInf(kQueryLoad, 0, &path) != kInfLoaded)
        return 0;
    const int counts[][2] = {
        {kQueryDiskCount, kQueryDiskIndex},       {kQueryDirectoryCount, kQueryDirectoryIndex},
        {kQueryFileCount, kQueryFileDirectoryIndex}, {kQueryItemCount, kQueryItemIcon},
        {kQueryProjectCount, kQueryProjectPath},  {kQueryFontCount, kQueryFontDiskLabel},
    };
    for (const auto& [countCode, lastCode] : counts) {
        const int count = QuerySetupInf(countCode, 0, nullptr);
        // Every query for each entry, and one past the last.
        for (int index = 0; index <= count && index < 1000; ++index) {
            for (int code = kQueryAppName; code <= lastCode; ++code) {
                std::string text = "TEST.ZIP";
                QuerySetupInf(code, index, &text);
            }
        }
    }
    return 0;
}
