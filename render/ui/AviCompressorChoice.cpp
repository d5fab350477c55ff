/*
 * Carries the stored compressor options into the system's dialog record and back, so that the
 * dialog opens on the current choice.
 */
#include "render/ui/AviCompressorChoice.h"

#include "platform/VideoCompression.h"

bool ChooseAviCompressor(AviOptionsRecord* options, win::HWND owner) {
    win::COMPVARS choice{};
    choice.cbSize = sizeof choice;
    // Marks the fields below as filled in; without it the dialog would not start from them.
    choice.dwFlags = win::ICMF_COMPVARS_VALID;
    choice.fccType = win::ICTYPE_VIDEO;
    choice.fccHandler = static_cast<win::DWORD>(options->handler);
    choice.lKey = options->key;
    choice.lQ = options->quality;
    choice.lDataRate = options->bytes;
    // False leaves before the first write to the options, so they are never half changed.
    if (!win::ICCompressorChoose(owner,
                                 win::ICMF_CHOOSE_KEYFRAME | win::ICMF_CHOOSE_DATARATE |
                                     win::ICMF_CHOOSE_PREVIEW | win::ICMF_CHOOSE_ALLCOMPRESSORS,
                                 nullptr, nullptr, &choice, "Compression Options"))
        return false;
    options->handler = static_cast<std::int32_t>(choice.fccHandler);
    options->key = choice.lKey;
    options->quality = choice.lQ;
    options->bytes = choice.lDataRate;
    options->flags = static_cast<std::int32_t>(choice.dwFlags);
    return true;
}
