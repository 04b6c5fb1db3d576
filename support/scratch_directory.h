// A fresh directory that is the working directory while the object lives, and whole files read
// and written as bytes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nuclide3d::support {

class ScratchDirectory {
   public:
    ScratchDirectory() {
        // TMPDIR is used only when it is set and not empty; otherwise the directory goes under
        // /tmp.
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern =
            std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
            "/nuclide3d-XXXXXX";
        // mkdtemp fills in the six X's in place, which is why it takes the string's writable
        // buffer.
        path_ = ::mkdtemp(pattern.data());
        // The old working directory is saved before switching so that the destructor can go back
        // to it.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        // The error_code overloads keep the destructor from throwing; the process leaves the
        // directory first and then removes it.
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // Copying is deleted because two copies would each restore the directory and remove the same
    // path.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

   private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // trunc replaces the whole file, and binary writes every byte unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads to the end of the stream; a file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> ReadByteVector(const std::filesystem::path& path) {
    const std::string bytes = ReadBytes(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline void WriteByteVector(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace nuclide3d::support
