/*
 * Walks the chunk list of a RIFF/WAVE file held in memory, bounding every read by the smaller of
 * the buffer size and the length the RIFF header claims. It records the "fmt " fields and a
 * pointer to the "data" chunk's bytes, and copies the result into the caller's WavImage only when
 * both have been found. A later "fmt " chunk overwrites an earlier one, while only the first
 * "data" chunk is kept.
 */
#include "voices/blocks/WavImage.h"

#include <algorithm>
#include <cstring>

namespace kestrum
{

namespace
{
uint16_t readU16(const uint8_t* p) noexcept
{
    // Little-endian, as RIFF stores its integers: the bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t readU32(const uint8_t* p) noexcept
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
           | (static_cast<uint32_t>(p[3]) << 24);
}

bool hasTag(const uint8_t* p, const char* tag) noexcept
{
    return std::memcmp(p, tag, 4) == 0;
}
} // namespace

bool parseWavImage(const uint8_t* bytes, size_t size, WavImage& out) noexcept
{
    if (bytes == nullptr || size < 12 || ! hasTag(bytes, "RIFF") || ! hasTag(bytes + 8, "WAVE"))
        return false;

    // Chunks must lie inside both the buffer and the length the RIFF header claims.
    const uint64_t riffEnd = static_cast<uint64_t>(readU32(bytes + 4)) + 8;
    // The sum is taken in 64 bits, so a claimed length of 0xFFFFFFFF cannot wrap on a 32-bit
    // size_t; a claimed length below 4 leaves no room for "WAVE".
    if (riffEnd < 12 || riffEnd > size)
        return false;
    const size_t end = static_cast<size_t>(riffEnd);

    WavImage found;
    bool haveFormat = false;
    bool haveData = false;
    size_t pos = 12;

    // Needs a whole 8-byte chunk header; pos never passes end, so the subtraction cannot wrap.
    while (end - pos >= 8)
    {
        const uint8_t* header = bytes + pos;
        const size_t chunkSize = readU32(header + 4);
        const size_t bodyStart = pos + 8;

        // Compared as a difference rather than as bodyStart + chunkSize, so a huge size cannot
        // overflow.
        if (chunkSize > end - bodyStart)
            return false;

        const uint8_t* body = bytes + bodyStart;

        if (hasTag(header, "fmt "))
        {
            if (chunkSize < 16)
                return false;
            found.formatTag = readU16(body);
            found.channels = readU16(body + 2);
            found.sampleRate = readU32(body + 4);
            // Bytes 8 to 13 of the format body (byte rate and block align) are not read.
            found.bitsPerSample = readU16(body + 14);
            haveFormat = true;
        }
        else if (hasTag(header, "data") && ! haveData)
        {
            found.data = body;
            found.dataSize = chunkSize;
            haveData = true;
        }

        // Odd-sized chunks are followed by a pad byte; a missing final pad is tolerated.
        const size_t advance = chunkSize + (chunkSize & 1u);
        // A chunk that reaches or passes the end, pad included, is the last: with 5 bytes left, a
        // 5-byte chunk gives an advance of 6 and the loop stops.
        if (advance >= end - bodyStart)
            break;
        pos = bodyStart + advance;
    }

    if (! haveFormat || ! haveData)
        return false;

    out = found;
    return true;
}

} // namespace kestrum
