// Expanding one member: stored, shrunk, reduced, imploded and deflated data, streamed from the
// archive into a sink with its CRC-32 checked.

#include "setup/ZipArchive.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <unistd.h>

namespace {

constexpr std::size_t kInputBlock = 64 * 1024;
constexpr std::uint16_t kFlagLargeWindow = 0x0002;
constexpr std::uint16_t kFlagLiteralTree = 0x0004;

// What ends an expansion before the output is complete.
struct Damaged {};
struct SinkRefused {};

// The member's compressed bytes, read in blocks; past their end it gives nothing.
class MemberInput {
public:
    MemberInput(int descriptor, std::uint64_t offset, std::uint64_t size)
        : descriptor(descriptor), offset(offset), remaining(size), block(new unsigned char[kInputBlock]) {}

    // The next byte, or -1 at the end.
    int Byte() {
        if (at == filled && !Fill())
            return -1;
        return block[at++];
    }

    // Up to `size` bytes; 0 at the end.
    std::size_t Take(const unsigned char** data, std::size_t size) {
        if (at == filled && !Fill())
            return 0;
        const std::size_t n = std::min(size, filled - at);
        *data = block.get() + at;
        at += n;
        return n;
    }

private:
    bool Fill() {
        if (remaining == 0)
            return false;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kInputBlock));
        ssize_t n;
        do {
            n = pread(descriptor, block.get(), want, static_cast<off_t>(offset));
        } while (n < 0 && errno == EINTR);
        // A short archive is a damaged one.
        if (n <= 0)
            throw Damaged{};
        offset += static_cast<std::uint64_t>(n);
        remaining -= static_cast<std::uint64_t>(n);
        at = 0;
        filled = static_cast<std::size_t>(n);
        return true;
    }

    int descriptor;
    std::uint64_t offset;
    std::uint64_t remaining;
    std::unique_ptr<unsigned char[]> block;
    std::size_t at = 0;
    std::size_t filled = 0;
};

// Bits of the input, least significant first. Reading past the end gives zeros, which a
// decoder may peek at; consuming them means the data is damaged.
class BitReader {
public:
    explicit BitReader(MemberInput& input) : input(input) {}

    std::uint32_t Peek(int n) {
        if (count < n)
            Refill();
        return static_cast<std::uint32_t>(buffer & ((std::uint64_t{1} << n) - 1));
    }
    void Skip(int n) {
        buffer >>= n;
        count -= n;
        if (padding > count)
            throw Damaged{};
    }
    std::uint32_t Bits(int n) {
        const std::uint32_t value = Peek(n);
        Skip(n);
        return value;
    }

private:
    void Refill() {
        while (count <= 56) {
            int byte = padding == 0 ? input.Byte() : -1;
            if (byte < 0) {
                byte = 0;
                padding += 8;
            }
            buffer |= static_cast<std::uint64_t>(byte) << count;
            count += 8;
        }
    }

    MemberInput& input;
    std::uint64_t buffer = 0;
    int count = 0;
    // Bits of zeros at the top of the buffer that lie past the input's end.
    int padding = 0;
};

// The expanded bytes: a ring of the last 32 KB, which the copies of the old methods look back
// into (bytes before the start are zeros), passed on to the sink in 16 KB pieces with their
// CRC. The size stops the output at the member's size.
class Output {
public:
    Output(ZipSink& sink, std::uint64_t size, const ZipProgress& progress)
        : sink(sink), size(size), progress(progress), ring(kRingSize, 0) {}

    bool Done() const { return total >= size; }
    std::uint64_t Total() const { return total; }
    std::uint32_t Crc() const { return crc; }

    void Put(unsigned char byte) {
        ring[total & kRingMask] = byte;
        ++total;
        if (total - flushed == kPiece)
            Flush();
    }

    // `distance` back, `length` bytes, no further than the member's end.
    void Copy(std::uint32_t distance, std::uint32_t length) {
        length = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, size - total));
        for (std::uint32_t i = 0; i < length; ++i)
            Put(ring[(total - distance) & kRingMask]);
    }

    // Bytes that need no history: the stored and deflated members.
    void PutBlock(const unsigned char* data, std::size_t length) {
        if (length > size - total)
            throw Damaged{};
        Flush();
        Pass(data, length);
        total += length;
        flushed = total;
    }

    void Flush() {
        if (flushed == total)
            return;
        Pass(ring.data() + (flushed & kRingMask), static_cast<std::size_t>(total - flushed));
        flushed = total;
    }

private:
    static constexpr std::size_t kRingSize = 32 * 1024;
    static constexpr std::uint64_t kRingMask = kRingSize - 1;
    static constexpr std::uint64_t kPiece = kRingSize / 2;

    void Pass(const unsigned char* data, std::size_t length) {
        crc = static_cast<std::uint32_t>(crc32(crc, data, static_cast<uInt>(length)));
        if (!sink.Write(data, length))
            throw SinkRefused{};
        if (progress)
            progress();
    }

    ZipSink& sink;
    std::uint64_t size;
    const ZipProgress& progress;
    std::vector<unsigned char> ring;
    std::uint64_t total = 0;
    std::uint64_t flushed = 0;
    std::uint32_t crc = 0;
};

void Store(MemberInput& input, Output& out) {
    const unsigned char* data = nullptr;
    while (!out.Done()) {
        const std::size_t n = input.Take(&data, kInputBlock);
        if (n == 0)
            throw Damaged{};
        out.PutBlock(data, n);
    }
}

// ---- shrinking: LZW with codes of 9 to 13 bits and partial clearing ---------------------

// Every code above 256 stands for the string of its prefix code, as that code stands now,
// followed by one byte. A partial clear frees the codes that are no prefix, and the freed
// codes are taken again from the lowest; a new code may name a freed prefix, which means
// whatever that code is given next, as the compressor's tree has it. A chain through a free
// code, or one longer than the table (a loop), is damage.
class Unshrinker {
public:
    Unshrinker(BitReader& bits, Output& out) : bits(bits), out(out) {}

    void Run() {
        int previous = -1;
        while (!out.Done()) {
            const std::uint32_t code = bits.Bits(codeSize);
            if (code == kControl) {
                Control(bits.Bits(codeSize));
                continue;
            }
            const bool known = code < kControl || used[code];
            if (previous < 0) {
                if (!known)
                    throw Damaged{};
                Spell(code, &current);
            } else if (known) {
                Spell(code, &current);
            } else {
                // The code being defined by this very step: the previous string and its
                // own first byte.
                if (code != nextFree)
                    throw Damaged{};
                Spell(static_cast<std::uint32_t>(previous), &current);
                current.push_back(current.front());
            }
            for (unsigned char byte : current) {
                if (out.Done())
                    break;
                out.Put(byte);
            }
            if (previous >= 0)
                Define(static_cast<std::uint32_t>(previous), current.front());
            previous = static_cast<int>(code);
        }
    }

private:
    static constexpr std::uint32_t kControl = 256;
    static constexpr std::uint32_t kFirstCode = 257;
    static constexpr std::uint32_t kCodes = 8192;
    static constexpr int kMaxCodeSize = 13;

    void Control(std::uint32_t command) {
        if (command == 1 && codeSize < kMaxCodeSize)
            ++codeSize;
        else if (command == 2)
            PartialClear();
        else
            throw Damaged{};
    }

    // Frees every code that is no prefix of a code in use.
    void PartialClear() {
        std::array<bool, kCodes> isPrefix{};
        for (std::uint32_t c = kFirstCode; c < kCodes; ++c) {
            if (used[c])
                isPrefix[prefix[c]] = true;
        }
        for (std::uint32_t c = kFirstCode; c < kCodes; ++c) {
            if (used[c] && !isPrefix[c])
                used[c] = false;
        }
        nextFree = kFirstCode;
        FindFree();
    }

    void FindFree() {
        while (nextFree < kCodes && used[nextFree])
            ++nextFree;
    }

    void Define(std::uint32_t previous, unsigned char byte) {
        if (nextFree >= kCodes)
            return;
        prefix[nextFree] = static_cast<std::uint16_t>(previous);
        suffix[nextFree] = byte;
        used[nextFree] = true;
        FindFree();
    }

    // The string of a code in use, through the codes its chain holds now.
    void Spell(std::uint32_t code, std::vector<unsigned char>* text) {
        text->clear();
        while (code >= kFirstCode) {
            if (!used[code] || text->size() >= kCodes)
                throw Damaged{};
            text->push_back(suffix[code]);
            code = prefix[code];
        }
        text->push_back(static_cast<unsigned char>(code));
        std::reverse(text->begin(), text->end());
    }

    BitReader& bits;
    Output& out;
    int codeSize = 9;
    std::uint32_t nextFree = kFirstCode;
    std::array<bool, kCodes> used{};
    std::array<std::uint16_t, kCodes> prefix{};
    std::array<unsigned char, kCodes> suffix{};
    std::vector<unsigned char> current;
};

// ---- reducing: follower sets and repeated sequences --------------------------------------

void Unreduce(BitReader& bits, Output& out, int factor) {
    constexpr unsigned char kMarker = 144;
    std::array<std::array<unsigned char, 32>, 256> followers{};
    std::array<std::uint8_t, 256> counts{};
    std::array<std::uint8_t, 256> indexBits{};
    for (int j = 255; j >= 0; --j) {
        const std::uint32_t n = bits.Bits(6);
        if (n > 32)
            throw Damaged{};
        counts[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(n);
        for (std::uint32_t k = 0; k < n; ++k)
            followers[static_cast<std::size_t>(j)][k] = static_cast<unsigned char>(bits.Bits(8));
        // The bits of an index below n, at least one.
        int b = 1;
        while ((1u << b) < n)
            ++b;
        indexBits[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(b);
    }
    const std::uint32_t lengthMask = 0xFFu >> factor;
    unsigned char last = 0;
    int state = 0;
    std::uint32_t value = 0;
    std::uint32_t length = 0;
    while (!out.Done()) {
        unsigned char c;
        const std::size_t set = last;
        if (counts[set] == 0 || bits.Bits(1) != 0) {
            c = static_cast<unsigned char>(bits.Bits(8));
        } else {
            const std::uint32_t index = bits.Bits(indexBits[set]);
            if (index >= counts[set])
                throw Damaged{};
            c = followers[set][index];
        }
        last = c;
        switch (state) {
        case 0:
            if (c != kMarker)
                out.Put(c);
            else
                state = 1;
            break;
        case 1:
            if (c != 0) {
                value = c;
                length = c & lengthMask;
                state = length == lengthMask ? 2 : 3;
            } else {
                out.Put(kMarker);
                state = 0;
            }
            break;
        case 2:
            length += c;
            state = 3;
            break;
        default: {
            const std::uint32_t distance = ((value >> (8 - factor)) << 8) + c + 1;
            out.Copy(distance, length + 3);
            state = 0;
            break;
        }
        }
    }
}

// ---- imploding: a sliding window with Shannon-Fano coded lengths and distances ------------

class ShannonFanoTree {
public:
    // Reads the tree's description of `symbols` bit lengths and makes the codes.
    void Read(BitReader& bits, std::size_t symbols) {
        std::vector<std::uint8_t> lengths;
        const std::uint32_t bytes = bits.Bits(8) + 1;
        for (std::uint32_t i = 0; i < bytes; ++i) {
            const std::uint32_t entry = bits.Bits(8);
            const std::uint32_t count = (entry >> 4) + 1;
            if (lengths.size() + count > symbols)
                throw Damaged{};
            lengths.insert(lengths.end(), count, static_cast<std::uint8_t>((entry & 0x0F) + 1));
        }
        if (lengths.size() != symbols)
            throw Damaged{};
        Build(lengths);
    }

    std::uint32_t Decode(BitReader& bits) const {
        const Entry e = table[bits.Peek(maxLength)];
        if (e.length == 0)
            throw Damaged{};
        bits.Skip(e.length);
        return e.symbol;
    }

private:
    struct Entry {
        std::uint16_t symbol = 0;
        std::uint8_t length = 0;
    };

    // The codes go to the symbols in order of their bit lengths, longest first, each the one
    // before plus the step of the length before; the stream holds their bits from the top.
    void Build(const std::vector<std::uint8_t>& lengths) {
        std::vector<std::uint16_t> order(lengths.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<std::uint16_t>(i);
        std::stable_sort(order.begin(), order.end(),
                         [&lengths](std::uint16_t a, std::uint16_t b) { return lengths[a] < lengths[b]; });
        maxLength = *std::max_element(lengths.begin(), lengths.end());
        table.assign(std::size_t{1} << maxLength, Entry{});
        std::uint32_t code = 0;
        std::uint32_t step = 0;
        int lastLength = 0;
        for (std::size_t i = order.size(); i-- > 0;) {
            const std::uint16_t symbol = order[i];
            const int length = lengths[symbol];
            code += step;
            if (length != lastLength) {
                lastLength = length;
                step = 1u << (16 - length);
            }
            if (code > 0xFFFF)
                throw Damaged{};
            std::uint32_t reversed = 0;
            for (int b = 0; b < length; ++b)
                reversed |= ((code >> (15 - b)) & 1u) << b;
            for (std::uint32_t fill = reversed; fill < table.size(); fill += 1u << length)
                table[fill] = {symbol, static_cast<std::uint8_t>(length)};
        }
    }

    int maxLength = 0;
    std::vector<Entry> table;
};

void Explode(BitReader& bits, Output& out, std::uint16_t flags) {
    const bool literalTree = (flags & kFlagLiteralTree) != 0;
    const int lowBits = (flags & kFlagLargeWindow) != 0 ? 7 : 6;
    const std::uint32_t minimum = literalTree ? 3 : 2;
    ShannonFanoTree literals;
    ShannonFanoTree lengths;
    ShannonFanoTree distances;
    if (literalTree)
        literals.Read(bits, 256);
    lengths.Read(bits, 64);
    distances.Read(bits, 64);
    while (!out.Done()) {
        if (bits.Bits(1) != 0) {
            out.Put(static_cast<unsigned char>(literalTree ? literals.Decode(bits) : bits.Bits(8)));
            continue;
        }
        const std::uint32_t low = bits.Bits(lowBits);
        const std::uint32_t distance = ((distances.Decode(bits) << lowBits) | low) + 1;
        std::uint32_t length = lengths.Decode(bits);
        if (length == 63)
            length += bits.Bits(8);
        out.Copy(distance, length + minimum);
    }
}

// ---- deflating, through zlib ------------------------------------------------------------

class Inflater {
public:
    Inflater() {
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater() { inflateEnd(&stream); }

    void Run(MemberInput& input, Output& out) {
        std::vector<unsigned char> buffer(kInputBlock);
        for (;;) {
            if (stream.avail_in == 0) {
                const unsigned char* data = nullptr;
                const std::size_t n = input.Take(&data, kInputBlock);
                if (n == 0)
                    throw Damaged{};
                stream.next_in = const_cast<unsigned char*>(data);
                stream.avail_in = static_cast<uInt>(n);
            }
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_MEM_ERROR)
                throw std::bad_alloc();
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                throw Damaged{};
            out.PutBlock(buffer.data(), buffer.size() - stream.avail_out);
            if (result == Z_STREAM_END)
                return;
        }
    }

private:
    z_stream stream{};
};

void Expand(MemberInput& input, const ZipMember& member, Output& out) {
    if (member.method == kZipStored) {
        Store(input, out);
        return;
    }
    if (member.method == kZipDeflated) {
        Inflater().Run(input, out);
        return;
    }
    BitReader bits(input);
    if (member.method == kZipShrunk)
        std::make_unique<Unshrinker>(bits, out)->Run();
    else if (member.method >= kZipReduced1 && member.method <= kZipReduced4)
        Unreduce(bits, out, member.method - kZipReduced1 + 1);
    else if (member.method == kZipImploded)
        Explode(bits, out, member.flags);
    else
        throw Damaged{};
}

// Where the member's data starts: past its local header, whose name and extra field may
// differ in length from the central directory's.
bool DataOffset(int descriptor, const ZipMember& member, std::uint64_t* offset) {
    unsigned char header[30];
    std::size_t got = 0;
    while (got < sizeof header) {
        const ssize_t n = pread(descriptor, header + got, sizeof header - got,
                                static_cast<off_t>(member.localHeaderOffset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    *offset = member.localHeaderOffset + sizeof header + (header[26] | (header[27] << 8)) +
              (header[28] | (header[29] << 8));
    return true;
}

} // namespace

int ExpandZipMember(int descriptor, const ZipMember& member, ZipSink& sink,
                    const ZipProgress& progress) {
    std::uint64_t offset = 0;
    if (!DataOffset(descriptor, member, &offset))
        return kZipDamaged;
    try {
        MemberInput input(descriptor, offset, member.compressedSize);
        Output out(sink, member.size, progress);
        if (member.size > 0)
            Expand(input, member, out);
        out.Flush();
        if (out.Total() != member.size || out.Crc() != member.crc)
            return kZipDamaged;
        return kZipDone;
    } catch (const Damaged&) {
        return kZipDamaged;
    } catch (const SinkRefused&) {
        return kZipWriteFailed;
    } catch (const std::bad_alloc&) {
        return kZipNoMemory;
    }
}
