#include "engine/internal/navigation/mesh_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <elf.h>
#include <link.h>
#endif

#include "engine/internal/cache_file.h"
#include "engine/internal/data_folder.h"

namespace engine {
namespace {

// The file: magic, the identity's length and bytes, the key's float count and floats, the tile's
// length and bytes, then the FNV-1a hash of everything before it. Lengths are 64-bit, native order.
constexpr char kMagic[8] = {'S', 'P', 'N', 'A', 'V', 'M', 'S', '1'};
constexpr uint64_t kMostBytes = uint64_t(64) << 20;  // the largest tile Detour makes of one mesh is far less

constexpr size_t kMostFiles = 16;  // the newest kept; older ones are removed when one is written

void put(std::string& out, const void* data, size_t n) {
    out.append(static_cast<const char*>(data), n);
}

void putLength(std::string& out, uint64_t n) {
    put(out, &n, sizeof n);
}

/// Reads a length at `at`, moving past it; false when the bytes run out.
bool takeLength(const std::string& in, size_t& at, uint64_t& n) {
    if (in.size() - at < sizeof n) return false;
    std::memcpy(&n, in.data() + at, sizeof n);
    at += sizeof n;
    return true;
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
/// The GNU build id in a loaded object's notes, as hex; empty when it has none.
std::string buildIdOf(const dl_phdr_info& info) {
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info.dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        auto* p = reinterpret_cast<const unsigned char*>(info.dlpi_addr + ph.p_vaddr);
        const unsigned char* end = p + ph.p_memsz;
        while (size_t(end - p) >= sizeof(ElfW(Nhdr))) {
            ElfW(Nhdr) note;
            std::memcpy(&note, p, sizeof note);
            const size_t name = (note.n_namesz + 3u) & ~size_t(3), desc = (note.n_descsz + 3u) & ~size_t(3);
            const unsigned char* body = p + sizeof note;
            if (size_t(end - body) < name + desc) break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(body, "GNU", 4) == 0) {
                std::string id;
                for (size_t k = 0; k < note.n_descsz; ++k) {
                    id += hex[body[name + k] >> 4];
                    id += hex[body[name + k] & 15];
                }
                return id;
            }
            p = body + name + desc;
        }
    }
    return {};
}

bool contains(const dl_phdr_info& info, uintptr_t address) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info.dlpi_phdr[i];
        const uintptr_t start = info.dlpi_addr + ph.p_vaddr;
        if (ph.p_type == PT_LOAD && address >= start && address - start < ph.p_memsz) return true;
    }
    return false;
}

struct IdentityWalk {
    uintptr_t self;   // an address in the object that holds this code
    std::string own;  // that object's build id
    std::string libraries;
    bool unknown = false;  // a Recast or Detour library without a build id
};

std::string computeIdentity() {
    IdentityWalk walk{reinterpret_cast<uintptr_t>(&computeIdentity), {}, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& w = *static_cast<IdentityWalk*>(data);
            if (contains(*info, w.self)) w.own = buildIdOf(*info);
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            const std::string file = std::filesystem::path(name).filename().string();
            if (file.rfind("libRecast", 0) == 0 || file.rfind("libDetour", 0) == 0) {
                const std::string id = buildIdOf(*info);
                if (id.empty()) w.unknown = true;
                w.libraries += " " + file + "=" + id;
            }
            return 0;
        },
        &walk);
    if (walk.own.empty() || walk.unknown) return {};
    return walk.own + walk.libraries;
}
#else
std::string computeIdentity() {
    return {};
}
#endif

}  // namespace

MeshCache::MeshCache(std::string folder) : folder_(std::move(folder)) {
    if (codeIdentity().empty()) folder_.clear();
}

std::string MeshCache::defaultFolder() {
    return defaultCacheDir() + "/navigation";
}

const std::string& MeshCache::codeIdentity() {
    static const std::string identity = computeIdentity();
    return identity;
}

std::string MeshCache::fileFor(const std::vector<float>& key) const {
    if (folder_.empty()) return {};
    Fnv f;
    f.add(codeIdentity().data(), codeIdentity().size());
    f.add(key.data(), key.size() * sizeof(float));
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(f.h));
    return (std::filesystem::path(folder_) / name).string();
}

std::optional<std::vector<unsigned char>> MeshCache::load(const std::vector<float>& key) const {
    const std::string path = fileFor(key);
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMostBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) return std::nullopt;

    const std::string& id = codeIdentity();
    size_t at = sizeof kMagic;
    uint64_t idLen = 0, keyLen = 0, tileLen = 0, sum = 0;
    if (bytes.size() < sizeof kMagic + sizeof sum || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    Fnv f;
    f.add(bytes.data(), bytes.size() - sizeof sum);
    std::memcpy(&sum, bytes.data() + bytes.size() - sizeof sum, sizeof sum);
    if (f.h != sum) return std::nullopt;
    const size_t body = bytes.size() - sizeof sum;
    // The same code and exactly the same input, byte for byte (a hash names the file only).
    if (!takeLength(bytes, at, idLen) || idLen != id.size() || body - at < idLen ||
        bytes.compare(at, idLen, id) != 0)
        return std::nullopt;
    at += idLen;
    if (!takeLength(bytes, at, keyLen) || keyLen != key.size() || (body - at) / sizeof(float) < keyLen ||
        std::memcmp(bytes.data() + at, key.data(), key.size() * sizeof(float)) != 0)
        return std::nullopt;
    at += keyLen * sizeof(float);
    if (!takeLength(bytes, at, tileLen) || tileLen == 0 || body - at != tileLen) return std::nullopt;
    return std::vector<unsigned char>(bytes.begin() + std::ptrdiff_t(at),
                                      bytes.begin() + std::ptrdiff_t(body));
}

bool MeshCache::save(const std::vector<float>& key, const std::vector<unsigned char>& tile) const {
    const std::string path = fileFor(key);
    if (path.empty() || tile.empty()) return false;
    std::string err;
    if (!makeDataDir(folder_, err)) return false;
    std::string bytes(kMagic, sizeof kMagic);
    const std::string& id = codeIdentity();
    putLength(bytes, id.size());
    bytes += id;
    putLength(bytes, key.size());
    put(bytes, key.data(), key.size() * sizeof(float));
    putLength(bytes, tile.size());
    put(bytes, tile.data(), tile.size());
    Fnv f;
    f.add(bytes.data(), bytes.size());
    put(bytes, &f.h, sizeof f.h);

    // Written aside and renamed over: two copies of the game starting together never read half
    // a file.
    static std::atomic<unsigned> counter{0};
    const std::string temp = path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    prune();
    return true;
}

void MeshCache::prune() const {
    // Every build of the game has its own identity, so a developer's folder would grow by a
    // file a build: the newest few are kept.
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> kept;
    for (auto& e : std::filesystem::directory_iterator(folder_, ec))
        if (e.path().extension() == ".navmesh" && e.is_regular_file(ec))
            kept.emplace_back(e.last_write_time(ec), e.path());
    if (kept.size() <= kMostFiles) return;
    std::sort(kept.begin(), kept.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (size_t i = kMostFiles; i < kept.size(); ++i) std::filesystem::remove(kept[i].second, ec);
}

}  // namespace engine
