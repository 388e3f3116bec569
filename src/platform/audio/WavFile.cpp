/*
 * Converts between float samples in memory and a 16-bit PCM RIFF/WAVE file. Writing builds the
 * complete file image in a string and hands it to the stream in one call; reading loads the whole
 * file and walks its chunks until it reaches the sample data. Both go through byte helpers that
 * fix little-endian order, so the host's byte order does not matter.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace {
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
// The unsigned char cast keeps bytes of 0x80 and up from sign-extending over the higher ones. The
// index is not checked, so callers must know that four bytes are there.
std::uint32_t Get32(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
    return v;
}
std::uint16_t Get16(const std::string& in, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                      (static_cast<unsigned char>(in[at + 1]) << 8));
}
}  // namespace

Result<void> WriteWav16(const std::string& path, const WavData& wav) {
    const auto dataBytes = static_cast<std::uint32_t>(wav.samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts what follows this field: 36 header bytes plus the data. 100 samples give 200 data
    // bytes, 236 here and a file of 244.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<std::uint16_t>(wav.channels));
    Put32(out, static_cast<std::uint32_t>(wav.sampleRate));
    Put32(out, static_cast<std::uint32_t>(wav.sampleRate * wav.channels * 2));
    Put16(out, static_cast<std::uint16_t>(wav.channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (float s : wav.samples) {
        // NaN and infinities become silence. After the clamp the product stays within ±32767 and
        // fits an int16: 0.5 gives 16383.5, which rounds to 16384.
        const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        Put16(out,
              static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
    }
    std::ofstream f(path, std::ios::binary);
    if (!f) return Error{"cannot write " + path};
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f) return Error{"cannot write " + path};
    return {};
}

Result<WavData> ReadWav16(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return Error{"cannot read " + path};
    const std::string in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (in.size() < 44 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0)
        return Error{path + ": not a WAV file"};
    WavData wav;
    std::size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= in.size()) {
        const std::string id = in.substr(at, 4);
        const std::uint32_t size = Get32(in, at + 4);
        const std::size_t body = at + 8;
        // Must precede the reads from the body, as Get16 does not check its index.
        if (body + size > in.size()) return Error{path + ": a chunk runs past the end"};
        if (id == "fmt ") {
            if (size < 16 || Get16(in, body) != 1 || Get16(in, body + 14) != 16)
                return Error{path + ": not 16-bit PCM"};
            wav.channels = Get16(in, body + 2);
            wav.sampleRate = static_cast<int>(Get32(in, body + 4));
            haveFormat = true;
        } else if (id == "data") {
            // Without a format chunk first, the defaults in WavData would pass for the file's own
            // rate and channels.
            if (!haveFormat) return Error{path + ": data before format"};
            wav.samples.resize(size / 2);
            for (std::size_t i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] =
                    static_cast<float>(static_cast<std::int16_t>(Get16(in, body + 2 * i))) /
                    32767.0f;
            return wav;
        }
        // An odd-sized chunk is followed by a pad byte that its size leaves out: 5 bytes at offset
        // 12 put the next chunk at 26.
        at = body + size + (size & 1);
    }
    return Error{path + ": no sound data"};
}
