/*
 * Writes text files in two ways: WriteFileAtomically replaces a whole file through a temporary
 * one, and CappedFile appends lines, moving a full file aside under a ".1" name. Both append calls
 * end in Append, the member one under its object's lock, the static one under a lock shared by all
 * its callers.
 */
#include "engine/core/DataFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace eng {
namespace fs = std::filesystem;
namespace {
std::string Reason(int err) { return std::strerror(err); }
std::atomic<std::uintmax_t> defaultCapOverride{0};
std::mutex sharedMutex;

// Runs under the caller's lock, since the size check, rename and write must not interleave.
bool Append(const fs::path& file, std::uintmax_t cap, const std::string& text) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (cap == CappedFile::kDefaultCap)
        if (auto over = defaultCapOverride.load()) cap = over;
    auto size = fs::file_size(file, ec);
    // The 1 is the newline: with a cap of 100 and 90 bytes present, 9 more fit exactly, while 10
    // rotate the file over any earlier ".1".
    if (!ec && size > 0 && size + text.size() + 1 > cap) fs::rename(file, CappedFile::PreviousOf(file), ec);
    std::ofstream out(file, std::ios::app);
    if (!out) return false;
    // A single line longer than the cap is cut, so the file still stays under it.
    if (text.size() + 1 > cap) out.write(text.data(), static_cast<std::streamsize>(cap > 1 ? cap - 1 : 0));
    else out << text;
    out << '\n';
    out.flush();
    return static_cast<bool>(out);
}
}  // namespace

bool WriteFileAtomically(const fs::path& file, const std::string& text, std::string& why) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::string pattern = file.string() + ".tmp-XXXXXX";
    // mkstemp fills in the X's in place, so pattern becomes the real name; sharing the target's
    // directory lets the rename be atomic.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        why = Reason(errno);
        return false;
    }
    ::fchmod(fd, 0644);
    const char* p = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0 && ok) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = Reason(errno);
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    if (ok && ::fsync(fd) != 0) why = Reason(errno), ok = false;
    if (::close(fd) != 0 && ok) why = Reason(errno), ok = false;
    if (ok && ::rename(pattern.c_str(), file.c_str()) != 0) why = Reason(errno), ok = false;
    if (!ok) {
        ::unlink(pattern.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    // The file is already replaced, so failing to open its directory does not change the result.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

CappedFile::CappedFile(fs::path file, std::uintmax_t cap) : file_(std::move(file)), cap_(cap) {}

bool CappedFile::AppendLine(const std::string& text) {
    std::lock_guard lock(mutex_);
    return Append(file_, cap_, text);
}

fs::path CappedFile::PreviousOf(const fs::path& file) {
    fs::path previous = file;
    previous += ".1";
    return previous;
}

bool CappedFile::AppendLineTo(const fs::path& file, const std::string& text, std::uintmax_t cap) {
    std::lock_guard lock(sharedMutex);
    return Append(file, cap, text);
}

void CappedFile::SetDefaultCapForTests(std::uintmax_t cap) { defaultCapOverride = cap; }

}  // namespace eng
